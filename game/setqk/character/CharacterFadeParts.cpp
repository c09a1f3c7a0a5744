#include "game/setqk/character/CharacterFadeParts.h"

#include <algorithm>

namespace nCharacterFade {

f32 fadeValue(bool fadeIn, f32 frame, f32 frameMax, f32 delay) {
    if (delay > 0.0f) return fadeIn ? 0.0f : 1.0f;
    if (frameMax == 0.0f) return fadeIn ? 1.0f : 0.0f;
    const f32 t = frame / frameMax;
    if (fadeIn) return std::clamp(t, 0.0f, 1.0f);
    return t > 1.0f ? 0.0f : std::min(1.0f - t, 1.0f);
}

KxVector4 towardWhite(const KxVector4& colour, f32 value) {
    auto channel = [value](f32 c) { return c + (1.0f - c) * value; };
    return KxVector4{channel(colour.x), channel(colour.y), channel(colour.z), 1.0f};
}

}  // namespace nCharacterFade
