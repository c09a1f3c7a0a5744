#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "geometry/shape/KxMatrixOps.h"
#include "fx/particle/effectRandomTables.h"

namespace {

void expectPoint(const KxVector3& v, f32 x, f32 y, f32 z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(effectEulerToMatrix, OrdersApplyTheFirstLetterFirstAndUnknownOrdersGiveTheIdentity) {
    const KxVector3 angles{0.3f, -0.7f, 1.1f, 0.0f};
    KxMatrix44 m;
    effectEulerToMatrix(m, angles, 0);
    const f32 cx = std::cos(0.3f), sx = std::sin(0.3f), cy = std::cos(-0.7f), sy = std::sin(-0.7f);
    const f32 cz = std::cos(1.1f), sz = std::sin(1.1f);
    const f32 row1[3] = {cz * sy * sx - sz * cx, sz * sy * sx + cz * cx, cy * sx};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[1][c], row1[c], 1e-6f);
    EXPECT_NEAR(m.m[0][2], -sy, 1e-6f);
    // Order 4 (Z, X, Y): a row vector is turned about Z first.
    effectEulerToMatrix(m, {0.0f, 1.5707964f, 1.5707964f, 0.0f}, 4);
    expectPoint({m.m[0][0], m.m[0][1], m.m[0][2], 0}, 0, 1, 0);  // +X -> +Y about Z, Y keeps it
    for (u32 order : {6u, 7u, 255u}) {
        effectEulerToMatrix(m, angles, order);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
    }
}

// Every bit as the product of KxMatrix44's rotations in the order's axis
// sequence, a zero angle's turn left out: signed zeros, one, two and three
// turning axes in all six orders.
TEST(effectEulerToMatrix, EqualsTheProductOfTheElementaryRotationsBitForBit) {
    constexpr u8 kSequence[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const KxVector3 cases[] = {{0.0f, 0.0f, 0.0f, 0.0f},   {-0.0f, 0.0f, 1.3f, 0.0f},    {0.0f, -2.1f, 0.0f, 0.0f},
                               {0.7f, -0.0f, -0.0f, 0.0f}, {0.3f, -0.7f, 0.0f, 0.0f},    {0.0f, 2.5f, -3.9f, 0.0f},
                               {0.3f, -0.7f, 1.1f, 0.0f},  {-6.1f, 12.0f, 0.01f, 0.0f},
                               {3.1415927f, 1.5707964f, -1e-7f, 0.0f}};
    for (u32 order = 0; order < 6; ++order) {
        for (const KxVector3& a : cases) {
            const f32 angle[3] = {a.x, a.y, a.z};
            KxMatrix44 expected = KxMatrix44::identity();
            bool turned = false;
            for (u8 axis : kSequence[order]) {
                if (angle[axis] == 0.0f) continue;
                const KxMatrix44 turn = axis == 0   ? KxMatrix44::rotationX(angle[0])
                                        : axis == 1 ? KxMatrix44::rotationY(angle[1])
                                                    : KxMatrix44::rotationZ(angle[2]);
                expected = turned ? expected * turn : turn;
                turned = true;
            }
            KxMatrix44 m;
            std::memset(&m, 0x7F, sizeof m);
            effectEulerToMatrix(m, a, order);
            SCOPED_TRACE(testing::Message() << "order " << order << " angles " << a.x << " " << a.y << " " << a.z);
            EXPECT_EQ(std::memcmp(&m, &expected, sizeof m), 0);
        }
    }
}

TEST(effectAxisVector, TypesSixIsPlusZAndLargerTypesAreZero) {
    const f32 expected[8][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 0, 1}, {0, 0, 0}};
    for (u32 type = 0; type < 8; ++type) {
        KxVector3 v{9, 9, 9, 9};
        expectPoint(effectAxisVector(v, type), expected[type][0], expected[type][1], expected[type][2]);
        EXPECT_EQ(v.w, 0.0f);
    }
    KxVector3 turned;
    effectRotateAxis(turned, {0.0f, 0.0f, 1.5707964f, 0.0f}, 0, 0);
    expectPoint(turned, 0, 1, 0);
}

TEST(effectRotateAxis, TurnsEveryAxisAsTheRowOfTheOrdersMatrixAndLeavesUnknownOrdersUnturned) {
    const KxVector3 angles{0.3f, -0.7f, 1.1f, 0.0f};
    for (u32 order = 0; order < 8; ++order) {
        KxMatrix44 m;
        effectEulerToMatrix(m, angles, order);
        for (u32 type = 0; type < 8; ++type) {
            KxVector3 axis, turned;
            effectAxisVector(axis, type);
            effectRotateAxis(turned, angles, order, type);
            SCOPED_TRACE(testing::Message() << "order " << order << " axis " << type);
            expectPoint(turned, axis.x * m.m[0][0] + axis.y * m.m[1][0] + axis.z * m.m[2][0],
                        axis.x * m.m[0][1] + axis.y * m.m[1][1] + axis.z * m.m[2][1],
                        axis.x * m.m[0][2] + axis.y * m.m[1][2] + axis.z * m.m[2][2]);
            EXPECT_EQ(turned.w, 0.0f);
        }
    }
}

TEST(effectQuadCorners, ShapesPlanesScalesAndTheQuarterTurn) {
    const f32 ones[4] = {1, 1, 1, 1};
    const KxMatrix44 identity = KxMatrix44::identity();
    KxVector3 c[4];
    effectQuadCorners(c, 3, 4, {}, ones, identity, 1, 1, nullptr, 0);
    expectPoint(c[0], 0, 2, 0);
    expectPoint(c[1], 2, 2, 0);
    expectPoint(c[2], 0, 0, 0);
    expectPoint(c[3], 2, 0, 0);
    effectQuadCorners(c, 3, 4, {}, ones, identity, 1, 1, nullptr, 1u << 12);
    expectPoint(c[1], 0, 2, 0);
    expectPoint(c[3], 2, 2, 0);
    expectPoint(c[0], 0, 0, 0);
    expectPoint(c[2], 2, 0, 0);
    // Shape 9, pivot at the top-left texel corner of a 64 x 32 frame.
    const KxVector2 frame{64, 32};
    effectQuadCorners(c, 9, 4, {0, 0}, ones, identity, 1, 1, &frame, 0);
    expectPoint(c[0], 0, 0, 0);
    expectPoint(c[3], 2, -2, 0);
    effectQuadCorners(c, 9, 4, {0, 0}, ones, identity, 1, 1, &frame, 1u << 8);
    expectPoint(c[0], -2, 0, 0);
    // Plane 0 puts the quad in y and z; corner scales and the matrix apply.
    KxMatrix44 moved = identity;
    moved.m[3][0] = 10;
    const f32 scales[4] = {1, 2, 3, 4};
    effectQuadCorners(c, 0, 0, {}, scales, moved, 1, 1, nullptr, 0);
    expectPoint(c[0], 10, -1, 1);
    expectPoint(c[1], 10, 2, 2);
    expectPoint(c[3], 10, 4, -4);
    effectQuadCorners(c, 10, 4, {}, ones, moved, 1, 1, nullptr, 0);
    expectPoint(c[0], 10, 0, 0);
}

// The corners are the scaled local points placed by kxTransformPoint, bit
// for bit, in every plane, for a matrix of signed zeros and mixed signs.
TEST(effectQuadCorners, CornersAreTheScaledLocalPointsTransformedBitForBit) {
    KxMatrix44 m;
    const f32 values[16] = {0.8f, -0.0f, 0.6f, 0.0f, -0.36f, 0.8f, 0.48f, 0.0f,
                            -0.48f, -0.6f, 0.64f, 0.0f, 3.25f, -0.0f, 1e-3f, 1.0f};
    std::memcpy(m.m, values, sizeof values);
    const f32 scales[4] = {1.0f, 0.5f, -2.0f, 3.0f};
    for (u32 plane = 0; plane < 8; ++plane) {
        KxVector3 c[4], unit[4];
        effectQuadCorners(c, 0, plane, {}, scales, m, 0.75f, 0.25f, nullptr, 0);
        // The local points: the corners under the identity with unit scales.
        const f32 ones[4] = {1, 1, 1, 1};
        effectQuadCorners(unit, 0, plane, {}, ones, KxMatrix44::identity(), 0.75f, 0.25f, nullptr, 0);
        for (u32 k = 0; k < 4; ++k) {
            const KxVector3 expected = kxTransformPoint(unit[k] * scales[k], m);
            SCOPED_TRACE(testing::Message() << "plane " << plane << " corner " << k);
            EXPECT_EQ(std::memcmp(&c[k], &expected, sizeof expected), 0);
        }
    }
}

TEST(effectPickColor, ModesDrawAsManyEntriesAsTheyUse) {
    const u8 a[4] = {0, 100, 200, 255};
    const u8 b[4] = {255, 0, 200, 0};
    u8 out[4];
    u32 counter = 7;
    effectPickColor(out, a, b, 0, counter);
    EXPECT_EQ(std::memcmp(out, a, 4), 0);
    EXPECT_EQ(counter, 7u);
    u32 expectedCounter = counter;
    const bool takeA = (effectRandomInteger(expectedCounter) & 1u) != 0;
    effectPickColor(out, a, b, 0x20, counter);
    EXPECT_EQ(std::memcmp(out, takeA ? a : b, 4), 0);
    EXPECT_EQ(counter, expectedCounter);
    // One factor for all bytes.
    u32 replay = counter;
    const s32 f = s32(effectRandomFloat(replay) * 256.0f);
    effectPickColor(out, a, b, 0x01, counter);
    EXPECT_EQ(counter, replay);
    EXPECT_EQ(out[0], u8((255 * f) >> 8));
    EXPECT_EQ(out[1], u8(100 + ((-100 * f) >> 8)));
    EXPECT_EQ(out[2], 200);
    // Four factors: alpha first, red last.
    replay = counter;
    const s32 fa = s32(effectRandomFloat(replay) * 256.0f);
    effectRandomFloat(replay);
    effectRandomFloat(replay);
    const s32 fr = s32(effectRandomFloat(replay) * 256.0f);
    effectPickColor(out, a, b, 0x11, counter);
    EXPECT_EQ(counter, replay);
    EXPECT_EQ(out[0], u8((255 * fr) >> 8));
    EXPECT_EQ(out[3], u8(255 + ((-255 * fa) >> 8)));
}

TEST(effectPickAnimFlags, EachAskDrawsOnceAndClearAsksDrawNothing) {
    u32 counter = 3;
    EXPECT_EQ(effectPickAnimFlags(0, counter), 0u);
    EXPECT_EQ(counter, 3u);
    u32 replay = counter;
    const u32 asks = 1u << 4 | 1u << 11 | 1u << 10;
    u32 expected = asks;
    if (effectRandomInteger(replay) & 1u) expected |= 1u << 2;
    if (effectRandomInteger(replay) & 1u) expected |= 1u << 9;
    if (effectRandomInteger(replay) & 1u) expected |= 1u << 8;
    EXPECT_EQ(effectPickAnimFlags(asks, counter), expected);
    EXPECT_EQ(counter, replay);
}

TEST(effectDrawFlags, WordBitsAndTheFirstMatchingFormatRule) {
    u8 block[80] = {};
    auto setWord = [&](u32 offset, u32 word) { std::memcpy(block + offset, &word, 4); };
    struct Case {
        u32 mWord;
        u32 mMode;
        u8 mVb;
        u32 mFlags;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {0, 0, 1, 0x200},
        {0, 1u << 8, 1, 0},                    // VBInvalidMode
        {1u << 10, 0, 1, 0x800},
        {1u << 3, 0, 1, 0x100000},
        {1u << 29, 0, 1, 0x1000201},
        {1u << 4, 0, 0, 0x1},
        {1u << 28 | 1u << 24, 0, 1, 0x1000200},  // bit 24 comes before bit 28
        {1u << 28, 0, 1, 0x200001},
        {1u << 22 | 1u << 31, 1u << 9, 0, 0x20000 | 0x4 | 0x1000},
    };
    for (const Case& c : cases) {
        setWord(4, c.mWord);
        block[22] = c.mVb;
        EXPECT_EQ(effectDrawFlags(c.mMode, block, sizeof block), c.mFlags) << std::hex << c.mWord;
    }
    setWord(0, 1u << 17);
    setWord(4, 1u << 29);
    EXPECT_EQ(effectDrawFlags(0, block, sizeof block), 0x20u);
    // A sub-block at byte 64: first word 1, else another value; past the block: ignored.
    block[60] = 64;
    setWord(64, 1);
    EXPECT_EQ(effectDrawFlags(0, block, sizeof block), 0x20000020u);
    setWord(64, 2);
    EXPECT_EQ(effectDrawFlags(0, block, sizeof block), 0x40000020u);
    block[60] = 78;
    EXPECT_EQ(effectDrawFlags(0, block, sizeof block), 0x20u);
}

TEST(effectPackPrimitiveState, KeepsTheOwnBitsAndPacksTheRest) {
    u32 state[2] = {0xFFFFFFFFu, 0};
    effectPackPrimitiveState(state, 0xFFFF, 1u << 9 | 1u << 12, 0x1234);
    EXPECT_EQ(state[0], 0x03FF001Fu | 0x7FFu << 5 | 6u << 26);
    EXPECT_EQ(state[1], 0x1234u);
    EXPECT_EQ(effectSetOrientFlags(1ull << 40, 1u << 8), 1ull << 40 | 1u << 26);
}

}  // namespace
