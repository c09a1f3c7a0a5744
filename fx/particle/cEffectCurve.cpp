#include "fx/particle/cEffectCurve.h"

namespace {

u32 timeOf(const u8* keys, u32 index, u32 keySize) {
    u32 time;
    std::memcpy(&time, keys + u64(index) * keySize, 4);
    return time;
}

}  // namespace

bool cEffectCurve::keysRise(const u8* keys, u32 count, u32 keySize) {
    for (u32 i = 1; i < count; ++i)
        if (timeOf(keys, i, keySize) <= timeOf(keys, i - 1, keySize)) return false;
    return true;
}

const cEffectCurve* cEffectCurve::at(const u8* bytes, u64 available, u32 keySize) {
    if (bytes == nullptr || available < 4) return nullptr;
    u32 header;
    std::memcpy(&header, bytes, 4);
    const u32 count = header & 0xFF;
    if (4 + u64(count) * keySize > available) return nullptr;
    if (!keysRise(bytes + 4, count, keySize)) return nullptr;
    return reinterpret_cast<const cEffectCurve*>(bytes);
}
