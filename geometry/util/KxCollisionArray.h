#pragma once
// Collision utility classes around object arrays: the class reference
// `KxDtiObject` (by name or id through properties), the abstract element base
// and `KxArrayEx`, an array that can create its elements through a class
// record when it grows and delete them when it shrinks.
#include "core/container/KxArray.h"
#include "core/object/KxObject.h"
#include "core/text/KxString.h"

namespace KxCollisionUtil {

// A reference to a class record; null when unset or when a lookup failed.
class KxDtiObject : public KxObject {
    KX_DECLARE_CLASS(KxCollisionUtil::KxDtiObject)

public:
    KxDtiObject() = default;
    explicit KxDtiObject(KxDTI* record) : mpDti(record) {}

    void buildPropertyList(KxPropertyList& list) override;

    KxDTI* getDTIRecord() const { return mpDti; }
    void setDTIRecord(KxDTI* record) { mpDti = record; }

    // The record's name, the empty text when none.
    const char* getDtiName() const;
    // Looks the name up from the root of the class tree.
    void setDtiName(const KxString& name);
    u32 getDtiID() const;
    void setDtiID(u32 id);

private:
    KxDTI* mpDti = nullptr;
};

// The base of array elements; its record creates nothing.
class KxArrayElement : public KxObject {
    KX_DECLARE_CLASS(KxCollisionUtil::KxArrayElement)
};

class KxArrayEx : public KxArray {
    KX_DECLARE_CLASS(KxCollisionUtil::KxArrayEx)

public:
    // The longest array setLength makes: a length read from a file is not
    // bounded by the file's size, and no collision array comes near it.
    static constexpr u32 MAX_LENGTH = 1u << 20;

    KxArrayEx() = default;

    void buildPropertyList(KxPropertyList& list) override;

    // Shrinking an owning array deletes the surplus elements from the last
    // one down; growing one that creates on growth appends new instances of
    // the element class; then the length is set. A length past MAX_LENGTH
    // changes nothing.
    void setLength(u32 length);
    // The class name of the first element, the empty text when there is none.
    const char* getArrayDTIName() const;
    // Entries at or past the length are refused: nothing is written, and
    // null is read.
    virtual void setElement(KxObject* object, u32 index);
    virtual KxObject* getElement(u32 index) const;

    KxDtiObject& getElementClass() { return mElementClass; }
    void setCreateOnGrow(bool create) { mCreateOnGrow = create; }
    bool isCreateOnGrow() const { return mCreateOnGrow; }

private:
    void createElements(u32 length);

    KxDtiObject mElementClass;
    bool mCreateOnGrow = false;
};

}  // namespace KxCollisionUtil
