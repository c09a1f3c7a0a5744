#include "core/math/KxColor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

namespace {

void expectColorNear(const KxVector4& expected, const KxVector4& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-6f);
    EXPECT_NEAR(expected.y, actual.y, 1e-6f);
    EXPECT_NEAR(expected.z, actual.z, 1e-6f);
    EXPECT_EQ(expected.w, actual.w);
}

void expectChannelsInUnitRange(const KxVector4& c) {
    for (f32 v : {c.x, c.y, c.z}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(KxColor, WordHoldsRedInTheLowByte) {
    const KxColor c = KxColor::fromWord(0x80FF2001u);
    EXPECT_EQ((KxColor{0x01, 0x20, 0xFF, 0x80}), c);
    EXPECT_EQ(0x80FF2001u, c.toWord());
}

TEST(KxColor, NamedColoursAreOpaqueConstants) {
    // Constant-initialised: usable by static objects while they are built.
    static constinit KxColor royalBlue = KxColor::ROYAL_BLUE;
    EXPECT_EQ((KxColor{65, 105, 225, 255}), royalBlue);
    EXPECT_EQ(0xFF000000u, KxColor::BLACK.toWord());
    EXPECT_EQ(0xFFFFFFFFu, KxColor::WHITE.toWord());
    EXPECT_EQ(0xFF0000FFu, KxColor::RED.toWord());
    EXPECT_EQ(KxColor::MAGENTA, KxColor::FUCHSIA);
    EXPECT_EQ((KxColor{46, 139, 87, 255}), KxColor::SEA_GREEN);
    const KxColor* named[] = {
        &KxColor::RED,
        &KxColor::GREEN,
        &KxColor::BLUE,
        &KxColor::MAGENTA,
        &KxColor::FUCHSIA,
        &KxColor::CYAN,
        &KxColor::YELLOW,
        &KxColor::WHITE,
        &KxColor::BLACK,
        &KxColor::GRAY,
        &KxColor::SILVER,
        &KxColor::DARK_GRAY,
        &KxColor::LIGHT_GREEN,
        &KxColor::LIGHT_BLUE,
        &KxColor::LIGHT_RED,
        &KxColor::DARK_GREEN,
        &KxColor::DARK_BLUE,
        &KxColor::DARK_RED,
        &KxColor::DARK_ORANGE,
        &KxColor::DARK_CYAN,
        &KxColor::ORANGE,
        &KxColor::DEEP_PINK,
        &KxColor::SKY_BLUE,
        &KxColor::ROYAL_BLUE,
        &KxColor::MIDNIGHT_BLUE,
        &KxColor::INDIGO,
        &KxColor::NAVY,
        &KxColor::BROWN,
        &KxColor::CRIMSON,
        &KxColor::FOREST_GREEN,
        &KxColor::SEA_GREEN,
    };
    static_assert(std::size(named) == 31);
    for (std::size_t i = 0; i < std::size(named); ++i) {
        EXPECT_EQ(255, named[i]->a) << "colour " << i;
    }
}

TEST(KxHslToRgb, PrimaryHuesAndGrey) {
    expectColorNear({1.0f, 0.0f, 0.0f, 0.25f}, kxHslToRgb({0.0f, 0.5f, 1.0f, 0.25f}));
    expectColorNear({0.0f, 1.0f, 0.0f, 1.0f}, kxHslToRgb({2.0f, 0.5f, 1.0f, 1.0f}));
    expectColorNear({0.0f, 0.0f, 1.0f, 1.0f}, kxHslToRgb({4.0f, 0.5f, 1.0f, 1.0f}));
    // Light and unsaturated: m2 = l + s - l s, m1 = 2l - m2.
    expectColorNear({0.8f, 0.6f, 0.6f, 1.0f}, kxHslToRgb({0.0f, 0.7f, 1.0f / 3.0f, 1.0f}));
    for (f32 hue : {0.0f, 1.7f, 5.9f})
        expectColorNear({0.3f, 0.3f, 0.3f, 1.0f}, kxHslToRgb({hue, 0.3f, 0.0f, 1.0f}));
}

TEST(KxHsvToRgb, EverySectorAndTheUndefinedHue) {
    const KxVector4 expected[6] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1},
                                   {0, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
    for (int sector = 0; sector < 6; ++sector) {
        expectColorNear(expected[sector], kxHsvToRgb({static_cast<f32>(sector), 1.0f, 1.0f, 1.0f}));
    }
    expectColorNear({0.5f, 1.0f, 0.75f, 1.0f}, kxHsvToRgb({2.5f, 0.5f, 1.0f, 1.0f}));
    expectColorNear({0.7f, 0.7f, 0.7f, 0.5f}, kxHsvToRgb({KX_UNDEFINED_HUE, 1.0f, 0.7f, 0.5f}));
}

using Conversion = KxVector4 (*)(const KxVector4&);

TEST(KxColorConversion, HueWrapsAroundTheCircleInBothModels) {
    for (Conversion convert : {&kxHslToRgb, &kxHsvToRgb}) {
        expectColorNear(convert({0.5f, 0.4f, 0.8f, 1.0f}), convert({6.5f, 0.4f, 0.8f, 1.0f}));
        expectColorNear(convert({5.5f, 0.4f, 0.8f, 1.0f}), convert({-0.5f, 0.4f, 0.8f, 1.0f}));
        expectColorNear(convert({3.25f, 0.4f, 0.8f, 1.0f}), convert({-14.75f, 0.4f, 0.8f, 1.0f}));
        for (f32 hue = -20.0f; hue <= 20.0f; hue += 0.37f)
            expectChannelsInUnitRange(convert({hue, 0.6f, 0.9f, 1.0f}));
    }
}

TEST(KxColorConversion, NonFiniteAndHugeHuesGiveDefinedColours) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    for (f32 hue : {nan, inf, -inf}) {
        expectColorNear({0.6f, 0.6f, 0.6f, 1.0f}, kxHsvToRgb({hue, 0.5f, 0.6f, 1.0f}));
        expectColorNear({0.6f, 0.6f, 0.6f, 1.0f}, kxHslToRgb({hue, 0.6f, 0.5f, 1.0f}));
    }
    expectChannelsInUnitRange(kxHsvToRgb({3e9f, 0.5f, 0.6f, 1.0f}));
    expectChannelsInUnitRange(kxHsvToRgb({-3e9f, 0.5f, 0.6f, 1.0f}));
}

}  // namespace
