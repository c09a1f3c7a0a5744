#pragma once
// 32-bit colour and the float colour-model conversions.
#include "core/KxVector.h"

// Bytes red, green, blue and alpha from the low byte up of one 32-bit word.
struct KxColor {
    u8 r = 0;
    u8 g = 0;
    u8 b = 0;
    u8 a = 0;

    static constexpr KxColor fromWord(u32 word) {
        return {static_cast<u8>(word), static_cast<u8>(word >> 8), static_cast<u8>(word >> 16),
                static_cast<u8>(word >> 24)};
    }
    constexpr u32 toWord() const { return u32{r} | (u32{g} << 8) | (u32{b} << 16) | (u32{a} << 24); }
    friend constexpr bool operator==(const KxColor&, const KxColor&) = default;
};

static_assert(sizeof(KxColor) == 4);

// Hue is in sixths of a turn (one unit per 60 degrees) and wraps: 6.5 is 0.5
// and -0.5 is 5.5. The other channels are in 0 to 1; alpha is copied.

// The HSV hue that marks a grey.
inline constexpr f32 KX_UNDEFINED_HUE = -65535.0f;

// (hue, lightness, saturation, alpha) -> (red, green, blue, alpha). A
// non-finite hue gives the grey of the lightness.
KxVector4 kxHslToRgb(const KxVector4& hsla);
// (hue, saturation, value, alpha) -> (red, green, blue, alpha). The hue
// KX_UNDEFINED_HUE, or any non-finite hue, gives the grey (value, value, value).
KxVector4 kxHsvToRgb(const KxVector4& hsva);
