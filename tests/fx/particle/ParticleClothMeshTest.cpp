// The cloth mesh: one quad a grid cell, the vertices of a cell in corner
// order, each with its own position, texture coordinates, normal and tangent.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fx/particle/ParticleClothMesh.h"
#include "fx/particle/generators/PolygonQuads.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/cPrimTagList.h"
#include "render/primitive/sPrimitive.h"
#include "render/support/PrimitiveContextFixture.h"

namespace {

class ParticleClothMeshTest : public PrimitiveContextFixture {
protected:
    void SetUp() override {
        PrimitiveContextFixture::SetUp();
        if (HasFatalFailure()) return;
        mSystem.beginPrimitive(mDraw, 3, nullptr);
    }

    u32 quadCount() const { return mpPrim->mpTagList->currentCount(); }
    const cPolygonVertex* vertices(u32 index) const {
        return static_cast<const cPolygonVertex*>(mpPrim->currentItems()[index].mpEntry->mpVertices);
    }

    // An m x n cloth record and its scratch with `points` (strand-major).
    void build(u32 m, u32 n, const std::vector<KxVector3>& points, u32 patternFlags, bool lit,
               const cParticlePatternFrameRecord* frame = nullptr, s32 key = 100) {
        mRecord = cClothRecord{};
        mRecord.setCloth(u8(m), u8(n), u16(32 * m * n));
        mRecord.mFlags = 1u << 24;
        mRecord.mFactor88[0] = 0x100;
        mRecord.mFactor88[1] = 0x200;
        mRecord.mPattern.mFlags = u16(patternFlags);
        mRecord.mFlipSign = 1.0f;
        mRecord.mFlipV = 1;
        mScratch.assign(particleClothScratchBytes(m, n), 0);
        std::memcpy(mScratch.data(), points.data(), points.size() * sizeof(KxVector3));
        cClothDrawParams params;
        params.mColor = 0xFF112233u;
        params.mDepthKey = key;
        params.mKindValue = 5;
        params.mBlendFixed = 128;
        params.mLit = lit;
        particleClothBuildMesh(mRecord, *mpPrim, mScratch.data(), frame, params);
    }

    cClothRecord mRecord{};
    std::vector<u8> mScratch;
};

s8 pack(f32 v) { return polygonPackUnit(v); }

}  // namespace

TEST_F(ParticleClothMeshTest, OneCellDrawsOneQuadLitByItsTwoFaceNormals) {
    // Strand 0 runs down from (0, 0, 0), strand 1 from (1, 0, 0); the tip of
    // strand 1 is lifted toward -z, so the cell's two triangles bend.
    const std::vector<KxVector3> points = {{0, 0, 0, 0}, {0, -1, 0, 0}, {1, 0, 0, 0}, {1, -1, -1, 0}};
    build(2, 2, points, 0, true);
    ASSERT_EQ(quadCount(), 1u);
    const cPolygonVertex* v = vertices(0);
    // Corner order: (0, 0), (1, 0), (0, 1), (1, 1).
    const KxVector3 expectedPositions[4] = {points[0], points[2], points[1], points[3]};
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].mPosition[0], expectedPositions[k].x) << k;
        EXPECT_EQ(v[k].mPosition[1], expectedPositions[k].y) << k;
        EXPECT_EQ(v[k].mPosition[2], expectedPositions[k].z) << k;
        EXPECT_EQ(v[k].mColor, 0xFF112233u);
        EXPECT_EQ(v[k].mKindValue, 32768u + 5u);
        EXPECT_EQ(v[k].mFactor, 0x180u) << "the factor blended halfway";
        EXPECT_EQ(v[k].mHandedness, 1u);
    }
    // First face (B - A) x (C - A) = (0, -1, 0) x (1, 0, 0) = (0, 0, 1); second
    // (C - B) x (B - D) = (1, 1, 0) x (-1, 0, 1) = (1, -1, 1) / sqrt 3.
    const f32 r3 = 0.57735026f;
    EXPECT_EQ(v[0].mNormal[2], pack(1.0f)) << "the anchor of strand 0 takes the first face's normal";
    EXPECT_EQ(v[3].mNormal[0], pack(r3)) << "the far corner takes the second's";
    EXPECT_EQ(v[3].mNormal[1], pack(-r3));
    // B and C lie on both triangles: between the two.
    const KxVector3 between = polygonUnitOrAsIs(KxVector3{r3, -r3, 1.0f + r3, 0.0f});
    for (u32 k : {1u, 2u}) {
        EXPECT_EQ(v[k].mNormal[0], pack(between.x)) << k;
        EXPECT_EQ(v[k].mNormal[2], pack(between.z)) << k;
    }
    // The tangent runs across the strands.
    EXPECT_EQ(v[0].mTangent[0], pack(1.0f));
    EXPECT_EQ(v[2].mTangent[2], pack(-0.70710677f));
}

TEST_F(ParticleClothMeshTest, TextureCoordinatesSpanTheGridAndFollowTheFlipsAndTheQuarterTurn) {
    const std::vector<KxVector3> points = {{0, 0, 0, 0}, {0, -1, 0, 0}, {0, -2, 0, 0},
                                           {1, 0, 0, 0}, {1, -1, 0, 0}, {1, -2, 0, 0}};
    const cParticlePatternFrameRecord frame{0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1.0f};
    struct Case {
        const char* what;
        u32 flags;
        f32 u[4], v[4];  // the second cell's corners
    };
    const Case cases[] = {
        {"U across, V along", 0, {0.25f, 0.75f, 0.25f, 0.75f}, {0.75f, 0.75f, 1.0f, 1.0f}},
        {"both flips mirror both ways", 3u << 8, {0.75f, 0.25f, 0.75f, 0.25f}, {0.75f, 0.75f, 0.5f, 0.5f}},
        {"quarter turn: U along from right, V across", 1u << 12, {0.5f, 0.5f, 0.25f, 0.25f}, {0.5f, 1.0f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        mSystem.beginPrimitive(mDraw, 3, nullptr);
        const u32 before = quadCount();
        build(2, 3, points, c.flags, false, &frame);
        ASSERT_EQ(quadCount(), before + 2) << c.what;
        const cPolygonVertex* v = vertices(before + 1);
        for (u32 k = 0; k < 4; ++k) {
            EXPECT_EQ(v[k].mU, polygonPackTexCoord(c.u[k])) << c.what << " corner " << k;
            EXPECT_EQ(v[k].mV, polygonPackTexCoord(c.v[k])) << c.what << " corner " << k;
        }
    }
}

TEST_F(ParticleClothMeshTest, ANegativeKeySkipsEveryCellAndTheDepthKeyAsksForOneACell) {
    const std::vector<KxVector3> points = {{0, 0, -10, 0}, {0, -1, -10, 0}, {1, 0, -10, 0}, {1, -1, -10, 0}};
    build(2, 2, points, 0, false, nullptr, -1);
    EXPECT_EQ(quadCount(), 0u);
    build(2, 2, points, 0, false, nullptr, 32767);
    EXPECT_EQ(quadCount(), 1u);
}

TEST(particleUvScrollOffset, BlendsTowardTheCurrentSlotAndWrapsIntoMinusOneToOne) {
    struct Case {
        u32 slot;
        f32 blend, base;
        f32 expected[2];
    };
    const f32 record[4] = {0.0f, 1.0f, 1.0f, 1.5f};  // slot 0 (0, 1), slot 1 (1, 1.5)
    const Case cases[] = {
        {1, 0.5f, 0.0f, {0.5f, 1.25f - 2.0f}},
        {0, 1.0f, 0.0f, {0.0f, 1.0f}},
        {1, 1.0f, 1.5f, {-0.5f, 3.0f - 3.0f - 1.0f}},
        {0, 0.0f, -2.5f, {0.5f, -1.0f}},
    };
    for (const Case& c : cases) {
        f32 out[2];
        const f32 base[2] = {c.base, c.base};
        particleUvScrollOffset(record, out, c.slot, c.blend, base);
        EXPECT_FLOAT_EQ(out[0], c.expected[0]) << c.slot << " " << c.blend << " " << c.base;
        EXPECT_FLOAT_EQ(out[1], c.expected[1]) << c.slot << " " << c.blend << " " << c.base;
    }
}
