#include "physics/constraint/rConstraint.h"

#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "physics/constraint/uConstraint.h"

KX_DEFINE_CLASS_NO_CREATE(rConstraint, cResource, KxDTI::ABSTRACT);

namespace {

// The largest fixed body a tagged kind reads in one piece.
constexpr u32 MAX_FIXED_BODY = 256;

}  // namespace

rConstraint::rConstraint() { mAttr = ATTR_NATIVE; }

void rConstraint::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPri", KX_PROP_TYPE_U32, &mPri));
    list.add(KxProperty::field(this, "mID", KX_PROP_TYPE_U32, &mID));
}

void rConstraint::copyFromUnit(const uConstraint* unit) {
    if (unit == nullptr) return;
    mPri = unit->getPriority();
    mID = unit->mID;
}

bool rConstraint::readExact(KxBinaryReader& reader, void* out, u32 size) {
    return size == 0 || reader.readBytes(out, size) == size;
}

bool rConstraint::readTaggedHeader(KxBinaryReader& reader, u32 tag, u32 version, u32& id, u32& priority) {
    u8 header[TAGGED_HEADER_SIZE];
    if (!readExact(reader, header, TAGGED_HEADER_SIZE)) return false;
    u32 words[4];
    std::memcpy(words, header, sizeof(words));
    if (words[0] != tag || words[1] != version) return false;
    id = words[2];
    priority = words[3];
    return true;
}

bool rConstraint::loadTagged(KxStream& stream, u32 tag, u32 version, void* body, u32 bodySize) {
    clear();
    if (bodySize > MAX_FIXED_BODY) return false;
    KxBinaryReader reader(&stream, READER_BUFFER_SIZE);
    u32 id = 0;
    u32 priority = 0;
    u8 bytes[MAX_FIXED_BODY];
    if (!readTaggedHeader(reader, tag, version, id, priority) || !readExact(reader, bytes, bodySize)) return false;
    mID = id;
    mPri = priority;
    if (bodySize != 0) std::memcpy(body, bytes, bodySize);
    return true;
}

bool rConstraint::loadSerialized(KxStream& stream, u16 type, const KxDTI* kind) {
    if (kind == nullptr || !isKindOf(kind)) return false;
    // The file carries the resource base's properties too (manager key,
    // reference count, size, attributes, state): they are the manager's
    // bookkeeping, never the file's to set.
    const u64 key = cResource::mID;
    const s32 references = getRefCount();
    const u32 attributes = mAttr;
    const u32 size = mSize;
    const u32 stateWord = mStateWord.load();
    KxObjectSerializer serializer;
    serializer.init(SERIALIZER_CAPACITY);
    const bool read = serializer.readBinary(&stream, type, this, kind) != nullptr;
    cResource::mID = key;
    std::atomic_ref(mRefCount).store(references);
    mAttr = attributes;
    mSize = size;
    mStateWord.store(stateWord);
    return read;
}

bool rConstraint::saveSerialized(KxStream& stream, u16 type, const KxDTI* kind) {
    if (kind == nullptr || !isKindOf(kind)) return false;
    KxObjectSerializer serializer;
    serializer.init(SERIALIZER_CAPACITY);
    return serializer.writeBinary(&stream, type, this, 0, kind);
}
