#pragma once
// How the sound front packs values into the sound system's 32-bit request
// words and 64-bit callback values.
#include <cstring>

#include "sound/system/SoundRequestRing.h"

namespace nAppSoundValues {

inline u32 bitsOf(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline f32 floatOf(u64 value) {
    const u32 bits = static_cast<u32>(value);
    f32 result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

// Milliseconds as the sound system takes them: finite values inside the
// range, else 0.
inline u32 msOf(f32 ms) { return ms > 0.0f && ms < 4.0e9f ? static_cast<u32>(ms) : 0; }

inline sSound::RequestParams paramOf(u32 x) {
    sSound::RequestParams p;
    p.mX = x;
    return p;
}

}  // namespace nAppSoundValues
