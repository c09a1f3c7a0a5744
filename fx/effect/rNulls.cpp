#include "fx/effect/rNulls.h"

#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"

KX_DEFINE_CLASS(rNulls, cResource, 0);

using nEffectFile::readExact;

rNulls::rNulls() { mAttr = ATTR; }

rNulls::~rNulls() { freeData(); }

void rNulls::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "NullsCount", KX_PROP_TYPE_U32, &NullsCount, PROPERTY_ATTR));
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U32, &mType, PROPERTY_ATTR));
}

bool rNulls::load(KxStream& stream) {
    u8 header[HEADER_BYTES];
    if (!readExact(stream, header, HEADER_BYTES)) return false;
    if (nEffectFile::readAt<u32>(header, 0) != MAGIC || nEffectFile::readAt<u16>(header, 4) != VERSION) return false;
    const u32 count = nEffectFile::readAt<u16>(header, 6);
    const u32 size = count * RECORD_BYTES;
    // Read straight into the kept buffer; the previous records stay until
    // the new ones are whole.
    u8* kept = nullptr;
    if (size != 0) {
        kept = nEffectFile::allocBody(&DTI, size);
        if (kept == nullptr) return false;
        if (!readExact(stream, kept, size)) {
            nEffectFile::freeBody(&DTI, kept);
            return false;
        }
    }
    freeData();
    mpData = kept;
    NullsCount = count;
    mType = nEffectFile::readAt<u32>(header, 8);
    return true;
}

bool rNulls::save(KxStream& stream) {
    u8 header[HEADER_BYTES];
    const u32 magic = MAGIC;
    const u16 version = VERSION;
    const u16 count = u16(NullsCount);
    std::memcpy(header, &magic, 4);
    std::memcpy(header + 4, &version, 2);
    std::memcpy(header + 6, &count, 2);
    std::memcpy(header + 8, &mType, 4);
    if (stream.write(header, HEADER_BYTES) != HEADER_BYTES) return false;
    const u32 size = u32(count) * RECORD_BYTES;
    if (size == 0) return true;
    return mpData != nullptr && stream.write(mpData, size) == size;
}

void rNulls::unload() { freeData(); }

void rNulls::freeData() {
    nEffectFile::freeBody(&DTI, mpData);
    mpData = nullptr;
}
