#pragma once
// rPropParam: a resource holding one object of a registered class, stored in
// the serialiser's binary form (a "prp" file). The resource owns the object;
// holders wanting their own copy clone it.
//
// File (little-endian): "PRPZ", the format word 0x77CED14C, the u32 class id
// of the object, then the object written with its version: the value of its
// first property when that is a u16 named "ver", else 0.
#include "app/resource/cResource.h"

class KxPropertyList;

class rPropParam : public cResource {
    KX_DECLARE_CLASS(rPropParam)

public:
    static constexpr u32 MAGIC = 0x5A505250;  // "PRPZ"
    static constexpr u32 FORMAT = 0x77CED14C;
    static constexpr u32 ATTR = ATTR_CLASS_02 | ATTR_NATIVE;

    rPropParam();
    ~rPropParam() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "prp"; }
    bool load(KxStream& stream) override;
    // A failed write keeps the object.
    bool save(KxStream& stream) override;
    void unload() override;

    // A new object of the held object's class with its property values
    // copied (not deep); the caller owns it. Null without an object.
    KxObject* cloneObject() const;
    u16 getVersion() const { return versionOf(mpEditObject); }
    static u16 versionOf(KxObject* object);

    KxObject* getEditObject() const { return mpEditObject; }
    // Takes ownership of the object (the previous one is destroyed).
    void setEditObject(KxObject* object);
    u32 getMagic() const { return mMagic; }
    u32 getFormat() const { return mFormat; }

private:
    // Creatable from a file: a registered, concrete class that the
    // serialiser may create (never a system).
    static KxDTI* creatableClass(u32 id);

    u32 mMagic = 0;
    u32 mFormat = 0;
    KxObject* mpEditObject = nullptr;
};
