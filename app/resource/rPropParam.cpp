#include "app/resource/rPropParam.h"


#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxObjectClone.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"

KX_DEFINE_CLASS(rPropParam, cResource, 0);

namespace {

// Arrays of derived classes count as arrays; read-only and transient
// properties are not copied.
constexpr bool kCloneExactArray = false;
constexpr u32 kCloneSkipMask = 3;

}  // namespace

rPropParam::rPropParam() { mAttr = ATTR; }

rPropParam::~rPropParam() { unload(); }

void rPropParam::unload() { setEditObject(nullptr); }

void rPropParam::setEditObject(KxObject* object) {
    if (mpEditObject != nullptr && mpEditObject != object) kxDelete(mpEditObject, KX_DELETE_FREE);
    mpEditObject = object;
}

u16 rPropParam::versionOf(KxObject* object) { return nCollisionUtil::getVersion(object); }

KxDTI* rPropParam::creatableClass(u32 id) {
    KxObjectSerializer policy;
    for (KxDTI* record = KxDTI::findById(id); record != nullptr; record = record->getIdLink()) {
        if (record->getId() == id && policy.mayCreate(record, nullptr)) return record;
    }
    return nullptr;
}

bool rPropParam::load(KxStream& stream) {
    unload();
    u32 classId = 0;
    if (stream.read(&mMagic, 4) != 4 || mMagic != MAGIC) return false;
    if (stream.read(&mFormat, 4) != 4 || mFormat != FORMAT) return false;
    if (stream.read(&classId, 4) != 4) return false;
    KxDTI* record = creatableClass(classId);
    KxObject* object = record != nullptr ? record->newInstance() : nullptr;
    if (object == nullptr) return false;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    if (serializer.readBinary(&stream, versionOf(object), object) == nullptr) {
        kxDelete(object, KX_DELETE_FREE);
        return false;
    }
    mpEditObject = object;
    return true;
}

bool rPropParam::save(KxStream& stream) {
    if (mpEditObject == nullptr) return false;
    const u32 words[3] = {mMagic, mFormat, mpEditObject->getDTI()->getId()};
    if (stream.write(words, sizeof(words)) != sizeof(words)) return false;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeBinary(&stream, getVersion(), mpEditObject, 0, nullptr);
}

KxObject* rPropParam::cloneObject() const { return nCollisionUtil::cloneObject(mpEditObject, kCloneExactArray, kCloneSkipMask); }

void rPropParam::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpEditObject", KX_PROP_TYPE_CLASSREF, &mpEditObject));
}
