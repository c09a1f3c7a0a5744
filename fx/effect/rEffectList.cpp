#include "fx/effect/rEffectList.h"

#include <cmath>
#include <cstring>

#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rEffectList, cResource, 0);

namespace {

template <class T>
T read(const u8* bytes, u32 offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

}  // namespace

bool rEffectList::load(KxStream& stream) {
    unload();
    u8 header[HEADER_BYTES];
    if (stream.read(header, HEADER_BYTES) != HEADER_BYTES) return false;
    const u32 bodySize = read<u32>(header, 8);
    if (read<u32>(header, 0) != MAGIC || read<u32>(header, 4) != VERSION || bodySize == 0 || bodySize > BODY_MAX)
        return false;
    const u32 listNum = read<u16>(header, 16);
    const u32 jointNum = read<u16>(header, 18);
    if (u64(listNum) * DESCRIPTOR_BYTES + u64(jointNum) * 4 > bodySize) return false;
    std::vector<u8> body(bodySize);
    if (stream.read(body.data(), bodySize) != bodySize) return false;
    std::memcpy(mHeader, header, HEADER_BYTES);
    mBody = std::move(body);
    const f32 fps = read<f32>(header, 12);
    mBaseFps = std::isfinite(fps) ? fps : 0.0f;
    mListNum = listNum;
    mJointNum = jointNum;
    return true;
}

bool rEffectList::save(KxStream& stream) {
    if (mBody.empty()) return false;
    return stream.write(mHeader, HEADER_BYTES) == HEADER_BYTES &&
           stream.write(mBody.data(), u32(mBody.size())) == u32(mBody.size());
}

void rEffectList::unload() {
    mBody.clear();
    mListNum = 0;
    mJointNum = 0;
    mBaseFps = 0.0f;
}

u32 rEffectList::getJointOffset(u32 n) const {
    if (n >= mJointNum) return 0;
    return read<u32>(mBody.data(), mListNum * DESCRIPTOR_BYTES + n * 4);
}
