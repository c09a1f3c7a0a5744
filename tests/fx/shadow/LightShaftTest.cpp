// The light shaft's projector, its volume clipped in front of the camera,
// the triangles of that volume and the constant block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fx/shadow/uLightShaft.h"
#include "fx/support/TranslatingCarrier.h"

namespace {

using Corners = KxVector3[uLightShaft::CORNER_NUM];

struct ShaftDelete {
    void operator()(uLightShaft* shaft) const { kxDelete(shaft); }
};

class LightShaftTest : public ::testing::Test {
protected:
    uLightShaft::Volume volumeFrom(const KxVector3& camera, const KxVector3& direction, f32 nearClip) {
        const uLightShaft::Projector p = mShaft->placeProjector();
        uLightShaft::Volume volume;
        uLightShaft::buildVolume(p.mCorners, camera, direction, nearClip, volume);
        return volume;
    }
    std::unique_ptr<uLightShaft, ShaftDelete> mShaft{kxNew<uLightShaft>()};
};

TEST_F(LightShaftTest, TheProjectorLooksFromItsPositionAndUsesZUpStraightDown) {
    EXPECT_EQ(mShaft->getDrawMode(), 1u);
    uLightShaft::Projector p = mShaft->placeProjector();
    EXPECT_FLOAT_EQ(p.mUp.z, 1.0f) << "the default looks straight down";
    EXPECT_FLOAT_EQ(p.mUp.y, 0.0f);
    // The near corners lie mLSNear below the projector, the far ones mLSFar.
    EXPECT_NEAR(p.mCorners[0].y, 190.0f, 1e-2f);
    EXPECT_NEAR(p.mCorners[7].y, 0.0f, 1e-2f);
    EXPECT_NEAR(std::fabs(p.mCorners[7].x), 200.0f * std::tan(15.0f * 0.017453292f), 1e-2f);
    mShaft->mLookAt = {1, 0, 0, 0};
    EXPECT_FLOAT_EQ(mShaft->placeProjector().mUp.y, 1.0f);
    mShaft->mLSFar = mShaft->mLSNear;
    EXPECT_FLOAT_EQ(mShaft->placeProjector().mFar, 11.0f);
}

// Placements without a finite frustum are refused, so that nothing not
// finite reaches the volume or the block.
TEST_F(LightShaftTest, APlacementWithoutAFiniteFrustumIsNotValid) {
    EXPECT_TRUE(mShaft->placeProjector().mValid);
    const struct {
        const char* what;
        KxVector3 lookAt;
        f32 fov, aspect;
    } cases[] = {
        {"no field of view", {0, 0, 0, 0}, 0.0f, 1.0f},
        {"no aspect", {0, 0, 0, 0}, 30.0f, 0.0f},
    };
    for (const auto& c : cases) {
        mShaft->mLookAt = c.lookAt;
        mShaft->mLSFov = c.fov;
        mShaft->mLSAspect = c.aspect;
        EXPECT_FALSE(mShaft->placeProjector().mValid) << c.what;
    }
}

TEST_F(LightShaftTest, DecayFactorsRowSixAndThePlanesFaceOutward) {
    const uLightShaft::Projector p = mShaft->placeProjector();
    const KxVector3 outside{0, 500, 0, 0};
    const struct {
        f32 decayStart, a, b;
    } cases[] = {{150, -0.02f, 4.0f}, {200, 0.0f, 1.0f}, {250, 0.0f, 1.0f}};
    for (const auto& c : cases) {
        mShaft->mDecayStart = c.decayStart;
        KxVector4 rows[uLightShaft::BLOCK_ROWS];
        mShaft->writeConstants(p, outside, rows);
        EXPECT_NEAR(rows[6].x, c.a, 1e-6f) << c.decayStart;
        EXPECT_NEAR(rows[6].y, c.b, 1e-5f) << c.decayStart;
        EXPECT_NEAR(rows[6].z, (p.mCorners[7] - p.mCorners[0]).length(), 1e-3f);
        EXPECT_NEAR(rows[5].y, -1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(rows[4].y, 200.0f);
        // The camera lies outside the near plane only; the inside of the
        // frustum gives one sign for all six planes.
        f32 sign = 0.0f;
        const KxVector3 inside{0, 100, 0, 0};
        for (u32 plane = 0; plane < 6; ++plane) {
            const KxVector4& r = rows[8 + plane];
            const f32 d = r.x * inside.x + r.y * inside.y + r.z * inside.z + r.w;
            if (plane == 0) sign = d > 0 ? 1.0f : -1.0f;
            EXPECT_GT(d * sign, 0.0f) << plane;
        }
        EXPECT_LT(sign, 0.0f) << "the normals face out of the frustum, as the shaft's program reads them";
        EXPECT_LT(rows[14].x * sign, 0.0f) << "the camera above the projector is beyond the near plane";
        EXPECT_GT(rows[14].y * sign, 0.0f);
    }
}

TEST_F(LightShaftTest, TheVolumeIsClippedInFrontOfTheCameraAndItsIndicesMatchTheCount) {
    const KxVector3 down{0, -1, 0, 0};
    const struct {
        const char* what;
        KxVector3 camera, direction;
        f32 nearClip;
        bool visible;
        u32 clipCount, indices;
    } cases[] = {
        {"outside, the whole frustum", {0, 500, 0, 0}, down, 1.0f, true, 0, 36},
        {"within near clip + 1", {0, 500, 0, 0}, down, 499.0f, false, 0, 0},
        {"inside, looking along", {0, 100, 0, 0}, down, 0.0f, true, 4, 36},
        {"inside, looking sideways", {0, 100, 0, 0}, {1, 0, 0, 0}, 0.0f, true, 4, 36},
        {"a far corner cut off", {50, 5, 50, 0}, KxVector3{-1, 0, -1, 0}.normalized(), 2.0f, true, 3, 48},
    };
    for (const auto& c : cases) {
        const uLightShaft::Volume v = volumeFrom(c.camera, c.direction, c.nearClip);
        EXPECT_EQ(v.mVisible, c.visible) << c.what;
        EXPECT_EQ(v.mClipCount, c.clipCount) << c.what;
        EXPECT_EQ(v.mIndexCount, c.indices) << c.what;
        if (v.mVisible) {
            EXPECT_EQ(v.mIndexCount, uLightShaft::countIndices(v.mBehind, v.mClipCount)) << c.what;
        }
        for (u32 i = 0; i < v.mIndexCount; ++i) EXPECT_LT(v.mIndices[i], 8 + v.mClipCount) << c.what;
        for (u32 i = 0; i < v.mClipCount; ++i) {
            EXPECT_NEAR(c.direction.dot(v.mVertices[8 + i] - c.camera), c.nearClip + 1.0f, 1e-3f) << c.what;
        }
    }
}

TEST_F(LightShaftTest, CrossingsOutsideThreeToSixDrawTheWholeFrustum) {
    // Corners on x = 0 (behind a plane at x = 0.5) or x = 1: seven crossing
    // edges for corners {0, 1, 6}, twelve for {0, 2, 4, 6}. A closed box's
    // edges never give one or two.
    const struct {
        u32 behindMask, crossings;
    } cases[] = {{0x43, 7}, {0x55, 12}, {0x01, 3}};
    for (const auto& c : cases) {
        Corners corners;
        for (u32 i = 0; i < 8; ++i) corners[i] = {(c.behindMask >> i & 1) != 0 ? 0.0f : 1.0f, f32(i), f32(i % 3), 0};
        uLightShaft::Volume v;
        uLightShaft::buildVolume(corners, {0, 0, 0, 0}, {1, 0, 0, 0}, -0.5f, v);
        bool behind[8] = {};
        for (u32 i = 0; i < 8; ++i) behind[i] = (c.behindMask >> i & 1) != 0;
        uLightShaft::Volume clip;
        EXPECT_EQ(uLightShaft::clipFrustumEdges(corners, behind, clip, {1, 0, 0, 0.5f}), c.crossings);
        EXPECT_LE(clip.mClipCount, 6u);
        const bool whole = c.crossings > 6;
        EXPECT_EQ(v.mClipCount, whole ? 0u : c.crossings) << c.behindMask;
        if (whole) {
            EXPECT_EQ(v.mIndexCount, 36u) << c.behindMask;
        }
    }
}

TEST_F(LightShaftTest, TheFanOrdersAShuffledConvexPolygon) {
    const KxVector3 square[5] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0.5f, 1.5f, 0, 0}};
    const KxVector3 normal{0, 0, 1, 0};
    u16 list[5] = {0, 1, 2, 3, 4};
    u16 indices[9] = {};
    u16* cursor = indices;
    uLightShaft::emitConvexFan(cursor, square, list, 5, normal);
    ASSERT_EQ(cursor - indices, 9);
    for (u32 t = 0; t < 3; ++t) {
        const KxVector3& a = square[indices[3 * t]];
        const KxVector3 n = (square[indices[3 * t + 1]] - a).cross(square[indices[3 * t + 2]] - a);
        EXPECT_GT(n.dot(normal), 0.0f) << t;
    }
    u16 two[2] = {0, 1};
    cursor = indices;
    uLightShaft::emitConvexFan(cursor, square, two, 2, normal);
    EXPECT_EQ(cursor, indices) << "two vertices give no triangle";
}

TEST_F(LightShaftTest, ParentsPlaceTheProjectorWhileRowFourKeepsTheStoredPosition) {
    tTranslatingCarrier carrier;
    carrier.setBeFlag(cUnit::BE_ALIVE);
    mShaft->mpPositionParent.set(&carrier);
    mShaft->mPositionParentNo = 1;
    mShaft->mpLookAtParent.set(&carrier);
    mShaft->mLookAtParentNo = 1;
    const uLightShaft::Projector p = mShaft->placeProjector();
    EXPECT_FLOAT_EQ(p.mPos.x, 100.0f);
    EXPECT_FLOAT_EQ(p.mTarget.x, 100.0f);
    EXPECT_NEAR(p.mCorners[7].y, 0.0f, 1e-2f);
    KxVector4 rows[uLightShaft::BLOCK_ROWS];
    mShaft->writeConstants(p, {0, 500, 0, 0}, rows);
    EXPECT_FLOAT_EQ(rows[4].x, 0.0f);
    carrier.setBeFlag(cUnit::BE_DELETE_REQUESTED);
    EXPECT_FLOAT_EQ(mShaft->placeProjector().mPos.x, 0.0f);
    EXPECT_EQ(mShaft->mpPositionParent.get(), nullptr);
}

}  // namespace
