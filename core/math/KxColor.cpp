#include "core/math/KxColor.h"

KxColor kxDefaultBlendFactor = KxColor::WHITE;

namespace {

constexpr f32 kHueTurn = 6.0f;

// Brings a finite hue into 0 to 6 (6 itself may result from rounding and
// names the same colour as 0); hues already in range are left exact.
f32 wrapHue(f32 hue) {
    if (hue >= 0.0f && hue < kHueTurn)
        return hue;
    const f32 wrapped = std::fmod(hue, kHueTurn);
    return wrapped < 0.0f ? wrapped + kHueTurn : wrapped;
}

// One channel of the HSL model at hue position x in 0 to 6.
f32 hslChannel(f32 m1, f32 m2, f32 x) {
    if (x < 1.0f)
        return m1 + (m2 - m1) * x;
    if (x < 3.0f)
        return m2;
    if (x < 4.0f)
        return m1 + (m2 - m1) * (4.0f - x);
    return m1;
}

}  // namespace

KxVector4 kxHslToRgb(const KxVector4& hsla) {
    const f32 lightness = hsla.y;
    const f32 saturation = hsla.z;
    const f32 m2 =
        lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    const f32 m1 = 2.0f * lightness - m2;
    if (saturation == 0.0f || !std::isfinite(hsla.x))
        return {lightness, lightness, lightness, hsla.w};

    const f32 h = wrapHue(hsla.x);
    f32 red = h >= 4.0f ? h - 4.0f : h + 2.0f;
    if (red < 0.0f)
        red += kHueTurn;
    f32 blue = h - 2.0f;
    if (blue < 0.0f)
        blue += kHueTurn;
    return {hslChannel(m1, m2, red), hslChannel(m1, m2, h), hslChannel(m1, m2, blue), hsla.w};
}

KxVector4 kxHsvToRgb(const KxVector4& hsva) {
    const f32 saturation = hsva.y;
    const f32 v = hsva.z;
    if (hsva.x == KX_UNDEFINED_HUE || !std::isfinite(hsva.x))
        return {v, v, v, hsva.w};

    const f32 h = wrapHue(hsva.x);
    const s32 sector = static_cast<s32>(std::floor(h));
    f32 f = h - static_cast<f32>(sector);
    if (sector % 2 == 0)
        f = 1.0f - f;
    const f32 p = v * (1.0f - saturation);
    const f32 n = v * (1.0f - saturation * f);
    switch (sector % 6) {
        case 0: return {v, n, p, hsva.w};
        case 1: return {n, v, p, hsva.w};
        case 2: return {p, v, n, hsva.w};
        case 3: return {p, n, v, hsva.w};
        case 4: return {n, p, v, hsva.w};
        default: return {v, p, n, hsva.w};
    }
}
