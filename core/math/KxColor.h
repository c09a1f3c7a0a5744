#pragma once
// 32-bit colour and the float colour-model conversions.
#include "core/math/KxVector.h"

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

    // The named colours, all opaque. They are constants, complete before any
    // code runs, so static objects may read them while they are built.
    static const KxColor RED;
    static const KxColor GREEN;
    static const KxColor BLUE;
    static const KxColor MAGENTA;
    static const KxColor FUCHSIA;
    static const KxColor CYAN;
    static const KxColor YELLOW;
    static const KxColor WHITE;
    static const KxColor BLACK;
    static const KxColor GRAY;
    static const KxColor SILVER;
    static const KxColor DARK_GRAY;
    static const KxColor LIGHT_GREEN;
    static const KxColor LIGHT_BLUE;
    static const KxColor LIGHT_RED;
    static const KxColor DARK_GREEN;
    static const KxColor DARK_BLUE;
    static const KxColor DARK_RED;
    static const KxColor DARK_ORANGE;
    static const KxColor DARK_CYAN;
    static const KxColor ORANGE;
    static const KxColor DEEP_PINK;
    static const KxColor SKY_BLUE;
    static const KxColor ROYAL_BLUE;
    static const KxColor MIDNIGHT_BLUE;
    static const KxColor INDIGO;
    static const KxColor NAVY;
    static const KxColor BROWN;
    static const KxColor CRIMSON;
    static const KxColor FOREST_GREEN;
    static const KxColor SEA_GREEN;
};

static_assert(sizeof(KxColor) == 4);

inline constexpr KxColor KxColor::RED = {255, 0, 0, 255};
inline constexpr KxColor KxColor::GREEN = {0, 255, 0, 255};
inline constexpr KxColor KxColor::BLUE = {0, 0, 255, 255};
inline constexpr KxColor KxColor::MAGENTA = {255, 0, 255, 255};
inline constexpr KxColor KxColor::FUCHSIA = {255, 0, 255, 255};
inline constexpr KxColor KxColor::CYAN = {0, 255, 255, 255};
inline constexpr KxColor KxColor::YELLOW = {255, 255, 0, 255};
inline constexpr KxColor KxColor::WHITE = {255, 255, 255, 255};
inline constexpr KxColor KxColor::BLACK = {0, 0, 0, 255};
inline constexpr KxColor KxColor::GRAY = {128, 128, 128, 255};
inline constexpr KxColor KxColor::SILVER = {192, 192, 192, 255};
inline constexpr KxColor KxColor::DARK_GRAY = {64, 64, 64, 255};
inline constexpr KxColor KxColor::LIGHT_GREEN = {64, 255, 64, 255};
inline constexpr KxColor KxColor::LIGHT_BLUE = {64, 64, 255, 255};
inline constexpr KxColor KxColor::LIGHT_RED = {255, 64, 64, 255};
inline constexpr KxColor KxColor::DARK_GREEN = {0, 100, 0, 255};
inline constexpr KxColor KxColor::DARK_BLUE = {0, 0, 139, 255};
inline constexpr KxColor KxColor::DARK_RED = {139, 0, 0, 255};
inline constexpr KxColor KxColor::DARK_ORANGE = {255, 140, 0, 255};
inline constexpr KxColor KxColor::DARK_CYAN = {0, 139, 139, 255};
inline constexpr KxColor KxColor::ORANGE = {255, 165, 0, 255};
inline constexpr KxColor KxColor::DEEP_PINK = {255, 20, 147, 255};
inline constexpr KxColor KxColor::SKY_BLUE = {135, 206, 235, 255};
inline constexpr KxColor KxColor::ROYAL_BLUE = {65, 105, 225, 255};
inline constexpr KxColor KxColor::MIDNIGHT_BLUE = {25, 25, 112, 255};
inline constexpr KxColor KxColor::INDIGO = {75, 0, 130, 255};
inline constexpr KxColor KxColor::NAVY = {0, 0, 128, 255};
inline constexpr KxColor KxColor::BROWN = {165, 42, 42, 255};
inline constexpr KxColor KxColor::CRIMSON = {220, 20, 60, 255};
inline constexpr KxColor KxColor::FOREST_GREEN = {34, 139, 34, 255};
inline constexpr KxColor KxColor::SEA_GREEN = {46, 139, 87, 255};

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

// The blend factor the screen passes bind with their blend states (and some
// write as a vertex colour): opaque white from start-up on.
extern KxColor kxDefaultBlendFactor;
