#include "physics/rigid/nPhysicsVectorConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nPhysics;

void expectLanes(const KxVectorLanes& constant, f32 x, f32 y, f32 z, f32 w) {
    const KxVector4 v = constant.asVector4();
    EXPECT_EQ(x, v.x);
    EXPECT_EQ(y, v.y);
    EXPECT_EQ(z, v.z);
    EXPECT_EQ(w, v.w);
}

TEST(nPhysicsVectorConstants, FloatConstantsHoldTheirValues) {
    const f32 epsilon = std::ldexp(1.0f, -23);
    expectLanes(ONE, 1.0f, 1.0f, 1.0f, 1.0f);
    expectLanes(UNIT_X, 1.0f, 0.0f, 0.0f, 0.0f);
    expectLanes(UNIT_W, 0.0f, 0.0f, 0.0f, 1.0f);
    expectLanes(ZERO_ONE_TWO_HALF, 0.0f, 1.0f, 2.0f, 0.5f);
    expectLanes(UNIT_LENGTH_TOLERANCE, epsilon, 1.0f + epsilon, 1.0f - epsilon, 0.0f);
    expectLanes(SOLVER_TOLERANCE, 0.001f, 1.001f, std::cos(5.0f * 3.14159265f / 180.0f), 0.0f);
    const KxVector4 half = HALF_THREE_ROOT_HALF_MINUS_ZERO.asVector4();
    EXPECT_EQ(0.5f, half.x);
    EXPECT_EQ(3.0f, half.y);
    EXPECT_EQ(std::sqrt(0.5f), half.z);
    EXPECT_TRUE(half.w == 0.0f && std::signbit(half.w));
    EXPECT_TRUE(std::isinf(INFINITY_XYZW.asVector4().w));
}

TEST(nPhysicsVectorConstants, MasksSelectTheirLanes) {
    const KxVectorLanes* masks[] = {&MASK_X, &MASK_Y, &MASK_Z, &MASK_W};
    for (u32 lane = 0; lane < 4; ++lane) {
        for (u32 other = 0; other < 4; ++other) {
            EXPECT_EQ(lane == other ? ALL_BITS : 0u, masks[lane]->mLane[other]) << lane << other;
            EXPECT_EQ(other < 3 ? ALL_BITS : 0u, MASK_XYZ.mLane[other]);
            EXPECT_EQ(other < 2 ? ALL_BITS : 0u, MASK_XY.mLane[other]);
            EXPECT_EQ(other < 3 ? SIGN_BIT : 0u, SIGN_XYZ.mLane[other]);
        }
    }
}

}  // namespace
