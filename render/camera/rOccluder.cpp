#include "render/camera/rOccluder.h"

#include <cstring>

#include "render/camera/CameraFileBytes.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/sOccluder.h"

KX_DEFINE_CLASS(rOccluder, cResource, 0);
KX_DEFINE_CLASS_NAMED(rOccluder::cQuad, "rOccluder::cQuad", KxObject, 0);

namespace {

u32 readU32(const u8* at) { return kxReadUnaligned<u32>(at); }

}  // namespace

void rOccluder::cQuad::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    static const char* const names[4] = {"mQuad[0]", "mQuad[1]", "mQuad[2]", "mQuad[3]"};
    for (int k = 0; k < 4; ++k) list.add(KxProperty::field(this, names[k], KX_PROP_TYPE_VECTOR3, &mQuad[k]));
    list.add(KxProperty::event<&cQuad::fit>(this, "fitting"));
    list.add(KxProperty::field(this, "mActive", KX_PROP_TYPE_BOOL, &mActive));
}

void rOccluder::cQuad::fit() { kxFitQuad(mQuad); }

rOccluder::rOccluder() { mAttr = ATTRIBUTES; }

rOccluder::~rOccluder() { setQuadCount(0); }

void rOccluder::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mOccluderCount", KX_PROP_TYPE_U32, &mOccluderCount, KX_PROP_READONLY));
    list.add(KxProperty::arrayAccessor<&rOccluder::getQuadValue, nullptr, &rOccluder::getQuadCountValue>(
        this, "mpOccluder", KX_PROP_TYPE_CLASS));
}

void rOccluder::setQuadCount(u32 count) {
    for (cQuad* quad : mpOccluder) kxDelete(quad);
    mpOccluder.clear();
    mOccluderCount = 0;
    for (u32 i = 0; i < count; ++i) {
        cQuad* quad = kxNew<cQuad>();
        if (quad == nullptr) break;
        mpOccluder.push_back(quad);
        ++mOccluderCount;
    }
}

bool rOccluder::load(KxStream& stream) {
    const u32 size = stream.getSize() - std::min(stream.tell(), stream.getSize());
    u8 header[HEADER_SIZE];
    if (size < HEADER_SIZE || !kxReadExactly(stream, header, HEADER_SIZE)) return false;
    if (readU32(header) != MAGIC || readU32(header + 4) != VERSION) return false;
    const u32 count = readU32(header + 8);
    // The records must lie inside the file before anything is allocated.
    if (static_cast<u64>(count) * RECORD_SIZE > size - HEADER_SIZE) return false;
    std::vector<u8> records(static_cast<size_t>(count) * RECORD_SIZE);
    if (!kxReadExactly(stream, records.data(), static_cast<u32>(records.size()))) return false;
    setQuadCount(count);
    if (mOccluderCount != count) {
        setQuadCount(0);
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        const u8* record = records.data() + static_cast<size_t>(i) * RECORD_SIZE;
        mpOccluder[i]->mActive = record[0] != 0;
        std::memcpy(mpOccluder[i]->mQuad, record + 1, sizeof(mpOccluder[i]->mQuad));
    }
    return true;
}

bool rOccluder::save(KxStream& stream) {
    u8 header[HEADER_SIZE];
    const u32 words[3] = {MAGIC, VERSION, mOccluderCount};
    std::memcpy(header, words, sizeof(header));
    bool written = stream.write(header, HEADER_SIZE) == HEADER_SIZE;
    for (u32 i = 0; i < mOccluderCount && written; ++i) {
        u8 record[RECORD_SIZE];
        record[0] = mpOccluder[i]->mActive ? 1 : 0;
        std::memcpy(record + 1, mpOccluder[i]->mQuad, sizeof(mpOccluder[i]->mQuad));
        written = stream.write(record, RECORD_SIZE) == RECORD_SIZE;
    }
    return written;
}
