#include "physics/collision/nCollisionImage.h"

#include <cfloat>
#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxStream.h"
#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "geometry/tree/cDynamicBVHCollision.h"

namespace nCollision {

namespace {

// The form type the user objects are written under; any reader of these
// images expects the same.
constexpr u16 kUserObjectFormType = 0;

}  // namespace

bool isRecordKindOf(const KxDTI* record, const KxDTI& base) {
    for (const KxDTI* own = record; own != nullptr; own = own->getParent()) {
        if (own->getName() != nullptr && std::strcmp(own->getName(), base.getName()) == 0) return true;
    }
    return false;
}

KxDTI* findCreatableRecord(u32 id, const KxDTI& base) {
    if (id == 0) return nullptr;
    KxObjectSerializer policy;
    for (KxDTI* record = KxDTI::findById(id); record != nullptr; record = record->getIdLink()) {
        if (record->getId() == id && record->canCreate() && isRecordKindOf(record, base) &&
            policy.mayCreate(record, nullptr)) {
            return record;
        }
    }
    return nullptr;
}

u32 storedClassId(const KxObject* object) { return object != nullptr ? object->getDTI()->getId() & 0x7FFFFFFF : 0; }

u32 remainingBytes(const KxBinaryReader& reader, const KxStream& stream) {
    const u32 size = stream.getSize();
    const u32 position = reader.tell();
    return size > position ? size - position : 0;
}

void writeBox(KxBinaryWriter& writer, const KxAABB& box) {
    const f32 values[8] = {box.minpos.x, box.minpos.y, box.minpos.z, box.minpos.w,
                           box.maxpos.x, box.maxpos.y, box.maxpos.z, box.maxpos.w};
    for (f32 value : values) writer.writeF32(value);
}

void readBox(KxBinaryReader& reader, KxAABB& box) {
    f32* targets[8] = {&box.minpos.x, &box.minpos.y, &box.minpos.z, &box.minpos.w,
                       &box.maxpos.x, &box.maxpos.y, &box.maxpos.z, &box.maxpos.w};
    for (f32* target : targets) *target = reader.readF32();
}

KxAABB emptyBox() { return {{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f}}; }

void widenBox(KxAABB& box, const KxAABB& other) { box = cDynamicBVHCollision::unite(box, other); }

bool boxesTouch(const KxAABB& a, const KxAABB& b) { return cDynamicBVHCollision::overlaps(a, b); }

namespace {

u16 userFormType(KxObject&) { return kUserObjectFormType; }

bool saveObjectForm(KxBinaryWriter& writer, KxStream& stream, KxObject* object, u16 (*typeOf)(KxObject&), s32 mode) {
    writer.writeU32(storedClassId(object));
    if (object == nullptr) return true;
    if (!writer.flush()) return false;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeBinary(&stream, typeOf(*object), object, mode, nullptr);
}

bool loadObjectForm(KxBinaryReader& reader, KxStream& stream, KxObject*& object, u16 (*typeOf)(KxObject&)) {
    const u32 id = reader.readU32();
    if (id == 0) return true;
    KxDTI* record = findCreatableRecord(id, KxObject::DTI);
    object = record != nullptr ? record->newInstance() : nullptr;
    if (object == nullptr) return false;
    // The stream goes back to the reader's logical position and the reader's
    // read-ahead is dropped, so both continue right after the form.
    reader.seek(0, 1);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.readBinary(&stream, typeOf(*object), object) != nullptr;
}

}  // namespace

bool saveUserObject(KxBinaryWriter& writer, KxStream& stream, KxObject* object) {
    return saveObjectForm(writer, stream, object, userFormType, KxObjectSerializer::MODE_NORMAL);
}

bool loadUserObject(KxBinaryReader& reader, KxStream& stream, KxObject*& object) {
    return loadObjectForm(reader, stream, object, userFormType);
}

u16 addonVersionOf(KxObject& object) {
    KxPropertyList list;
    object.buildPropertyList(list);
    const KxProperty* first = list.first();
    if (first == nullptr || first->getType() != KX_PROP_TYPE_U16 || first->mName == nullptr ||
        std::strcmp(first->mName, "ver") != 0) {
        return 0;
    }
    return first->getU16();
}

bool saveAddonObject(KxBinaryWriter& writer, KxStream& stream, KxObject* object) {
    return saveObjectForm(writer, stream, object, addonVersionOf, KxObjectSerializer::MODE_ALL);
}

bool loadAddonObject(KxBinaryReader& reader, KxStream& stream, KxObject*& object) {
    if (loadObjectForm(reader, stream, object, addonVersionOf)) return true;
    dropUserObject(object, true);
    return false;
}

void dropUserObject(KxObject*& object, bool owned) {
    if (owned && object != nullptr) kxDelete(object);
    object = nullptr;
}

}  // namespace nCollision
