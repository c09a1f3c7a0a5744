#include "core/math/KxVectorConstants.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

TEST(KxVectorConstants, BroadcastValuesInEveryLane) {
    struct Case {
        const KxVector4& mConstant;
        f32 mValue;
    };
    const Case cases[] = {
        {KX_SPLAT_ZERO, 0.0f},
        {KX_SPLAT_ONE, 1.0f},
        {KX_SPLAT_MINUS_ONE, -1.0f},
        {KX_SPLAT_HALF, 0.5f},
        {KX_SPLAT_TENTH, 0.1f},
        {KX_SPLAT_MINUS_TENTH, -0.1f},
        {KX_SPLAT_EPSILON, std::ldexp(1.0f, -23)},
        {KX_SPLAT_THOUSANDTH, 0.001f},
        {KX_SPLAT_BELOW_ONE, 1.0f - std::ldexp(1.0f, -23)},
        {KX_SPLAT_U16_MAX, 65535.0f},
        {KX_SPLAT_U16_STEP, 1.0f / 65535.0f},
    };
    for (const Case& c : cases) {
        const KxVector4& v = c.mConstant;
        EXPECT_EQ(c.mValue, v.x) << c.mValue;
        EXPECT_EQ(c.mValue, v.y) << c.mValue;
        EXPECT_EQ(c.mValue, v.z) << c.mValue;
        EXPECT_EQ(c.mValue, v.w) << c.mValue;
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(&v) % 16) << c.mValue;
    }
}

TEST(KxVectorConstants, LanesReadAsFloats) {
    constexpr KxVectorLanes lanes{{0x3F800000, 0x80000000, 0x7F800000, 0x40400000}};
    constexpr KxVector4 v = lanes.asVector4();
    EXPECT_EQ(1.0f, v.x);
    EXPECT_TRUE(std::signbit(v.y) && v.y == 0.0f);
    EXPECT_TRUE(std::isinf(v.z) && v.z > 0.0f);
    EXPECT_EQ(3.0f, v.w);
}

}  // namespace
