#pragma once
// cMetaSetPropertyData: the initial value of one property of an object
// that an object set describes: the property's name, its type code, the
// element count and the element values. It assigns its values to a live
// property of the same type (apply) and reads them back from one
// (capture); bound to a live object, it captures that object's current
// values before it is bound to another.
//
// Least form: values of the types with a fixed element layout (numbers,
// colours, vectors, points, rectangles and the like) in that layout;
// strings, class references, matrices and resources carry no values yet,
// and the values are not yet exposed through properties of their own.
#include "core/object/KxObject.h"
#include "core/text/KxString.h"

struct KxProperty;

class cMetaSetPropertyData : public KxObject {
    KX_DECLARE_CLASS(cMetaSetPropertyData)

public:
    // Attribute bit of properties an object set does not list.
    static constexpr u32 ATTR_NOT_LISTED = 0x10000;

    cMetaSetPropertyData() = default;
    ~cMetaSetPropertyData() override;

    // Sets name, type and count and copies `size` bytes of element values
    // (the rest of the elements zero); false when there is no memory.
    bool set(const char* name, u16 type, u32 count, const void* data, u32 size);

    // Writes every element into `property` when its type code is mType.
    void applyTo(KxProperty& property) const;
    // Reads every element from `property` when its type code is mType.
    void captureFrom(const KxProperty& property);
    // Captures from the object bound before, then binds `object` (null unbinds).
    void bind(KxObject* object);
    // Captures from the bound object.
    void refresh();
    KxObject* getBoundObject() const { return mpBound; }
    // Whether an object set may initialise the property.
    static bool isSettable(const KxProperty& property);

    const u8* getValues() const { return mpValues; }
    // Bytes of one element of mType; 0 for a type without values here.
    u32 getElementSize() const;

    KxString mName;
    u32 mType = 0;
    u32 mCount = 0;

private:
    void freeValues();
    // Every element of the property named mName with type mType of the bound object.
    template <class Visit>
    void visitBound(const Visit& visit) const;

    u8* mpValues = nullptr;
    u32 mValueSize = 0;
    KxObject* mpBound = nullptr;
};
