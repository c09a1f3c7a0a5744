#include <gtest/gtest.h>

#include <cstring>

#include "fx/particle/generators/PolygonQuads.h"

namespace {

struct Point {
    f32 x, y, z;
};

void expectPositions(const cParticleQuadCorners& q, const Point (&expected)[4], const char* what) {
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_NEAR(q.mCorner[k].mPosition.x, expected[k].x, 1e-6f) << what << " corner " << k;
        EXPECT_NEAR(q.mCorner[k].mPosition.y, expected[k].y, 1e-6f) << what << " corner " << k;
        EXPECT_NEAR(q.mCorner[k].mPosition.z, expected[k].z, 1e-6f) << what << " corner " << k;
    }
}

cParticleQuadParams unitParams(u32 pivotType) {
    cParticleQuadParams p{};
    for (f32& s : p.mCornerScale) s = 1.0f;
    p.mMode = pivotType << 4;
    p.mColor = 0xFF8040C0u;
    return p;
}

cParticleQuadInput input(f32 w, f32 h, u32 plane) {
    cParticleQuadInput in;
    in.mWidth = w;
    in.mHeight = h;
    in.mPlaneAxis = plane;
    return in;
}

}  // namespace

TEST(PolygonQuads, PlaneAxesMapTheQuadIntoTheParticleFrame) {
    struct Case {
        u32 plane;
        Point corners[4];
    };
    const Case cases[] = {
        {4, {{-1, 2, 0}, {1, 2, 0}, {-1, -2, 0}, {1, -2, 0}}},
        {6, {{-1, 2, 0}, {1, 2, 0}, {-1, -2, 0}, {1, -2, 0}}},
        {5, {{1, 2, 0}, {-1, 2, 0}, {1, -2, 0}, {-1, -2, 0}}},
        {2, {{1, 0, 2}, {-1, 0, 2}, {1, 0, -2}, {-1, 0, -2}}},
        {0, {{0, -1, 2}, {0, 1, 2}, {0, -1, -2}, {0, 1, -2}}},
        {9, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        cParticleQuadCorners q{};
        particleBuildQuadCorners(q, input(1.0f, 2.0f, c.plane), KxMatrix44::identity(), unitParams(0));
        expectPositions(q, c.corners, "plane axis");
        const f32 uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (u32 k = 0; k < 4; ++k) {
            EXPECT_EQ(q.mCorner[k].mU, uv[k][0]);
            EXPECT_EQ(q.mCorner[k].mV, uv[k][1]);
            EXPECT_EQ(q.mCorner[k].mColor, 0xFF8040C0u);
        }
    }
}

TEST(PolygonQuads, PivotTypesPlaceTheParticleOnTheQuad) {
    const cParticlePatternFrameRecord frame{0, 0, 64, 32, 0.0f, 0.0f, 1.0f, 1.0f};
    const cParticlePatternFrameRecord flat{0, 0, 0, 32, 0.0f, 0.0f, 1.0f, 1.0f};
    struct Case {
        u32 pivot;
        const cParticlePatternFrameRecord* frame;
        u32 flags;
        f32 xMin, xMax, yMin, yMax;
    };
    // w = 1, h = 2; pivot offset (16, 0).
    const Case cases[] = {
        {1, nullptr, 0, 0, 2, -4, 0},
        {9, &frame, 0, -0.5f, 1.5f, -4, 0},
        {9, &frame, 1u << 8, -1.5f, 0.5f, -4, 0},
        {9, nullptr, 0, -1, 1, -2, 2},
        {9, &flat, 0, -1, 1, -2, 2},  // no division by a zero width
        {12, nullptr, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        cParticleQuadParams p = unitParams(c.pivot);
        p.mPivotOffset[0] = 16;
        cParticleQuadInput in = input(1.0f, 2.0f, 4);
        in.mpFrame = c.frame;
        in.mPatternFlags = c.flags;
        cParticleQuadCorners q{};
        particleBuildQuadCorners(q, in, KxMatrix44::identity(), p);
        // Flag 8 mirrors the pivot only; corners stay in corner order.
        const Point corners[4] = {{c.xMin, c.yMax, 0}, {c.xMax, c.yMax, 0}, {c.xMin, c.yMin, 0}, {c.xMax, c.yMin, 0}};
        expectPositions(q, corners, "pivot type");
    }
}

TEST(PolygonQuads, CornerScalesAndTheQuarterTurnMoveCornersAndTexture) {
    cParticleQuadParams p = unitParams(0);
    p.mCornerScale[3] = 0.0f;
    cParticleQuadCorners q{};
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = 5.0f;
    particleBuildQuadCorners(q, input(1.0f, 2.0f, 4), m, p);
    expectPositions(q, {{4, 2, 0}, {6, 2, 0}, {4, -2, 0}, {5, 0, 0}}, "corner 3 scaled to the pivot");

    cParticleQuadInput in = input(1.0f, 2.0f, 4);
    in.mPatternFlags = 1u << 12;
    particleBuildQuadCorners(q, in, KxMatrix44::identity(), unitParams(0));
    // The texture's top-left stays on corner 0, which now lies bottom-left.
    EXPECT_EQ(q.mCorner[0].mU, 0.0f);
    EXPECT_EQ(q.mCorner[0].mV, 0.0f);
    EXPECT_NEAR(q.mCorner[0].mPosition.x, -1.0f, 1e-6f);
    EXPECT_NEAR(q.mCorner[0].mPosition.y, -2.0f, 1e-6f);

    in.mPatternFlags = 3u << 8;
    const cParticlePatternFrameRecord frame{0, 0, 8, 8, 0.25f, 0.5f, 0.75f, 1.0f};
    in.mpFrame = &frame;
    particleBuildQuadCorners(q, in, KxMatrix44::identity(), unitParams(0));
    EXPECT_EQ(q.mCorner[0].mU, 0.75f);
    EXPECT_EQ(q.mCorner[0].mV, 1.0f);
    EXPECT_EQ(q.mCorner[3].mU, 0.25f);
    EXPECT_EQ(q.mCorner[3].mV, 0.5f);
}

TEST(PolygonQuads, LitCornersCarryTheNormalTangentAndHandedness) {
    cParticleQuadInput in = input(1.0f, 2.0f, 4);
    in.mLit = true;
    in.mFlipSign = -1.0f;
    in.mFlipV = 1;
    KxMatrix44 m = KxMatrix44::identity();
    m.m[2][2] = 3.0f;  // a scaled axis still gives a unit normal
    cParticleQuadCorners q{};
    particleBuildQuadCorners(q, in, m, unitParams(0));
    EXPECT_NEAR(q.mCorner[0].mNormal.z, 1.0f, 1e-6f);
    EXPECT_NEAR(q.mCorner[0].mTangent.x, -1.0f, 1e-6f);
    EXPECT_EQ(q.mCorner[0].mHandedness, 1);

    in.mPlaneAxis = 11;  // zero axis: packed as it is
    particleBuildQuadCorners(q, in, m, unitParams(0));
    EXPECT_EQ(q.mCorner[0].mNormal.x + q.mCorner[0].mNormal.y + q.mCorner[0].mNormal.z, 0.0f);
    EXPECT_EQ(q.mCorner[0].mTangent.x, 0.0f);
}

TEST(PolygonQuads, PackingOfCoordinatesUnitsKindValuesAndScrolls) {
    struct Coord {
        f32 v;
        s16 packed;
    };
    for (const Coord& c : {Coord{0.5f, 2048}, Coord{-0.3f, -1228}, Coord{8.5f, s16(u16(34816))}, Coord{1.0f, 4096}})
        EXPECT_EQ(polygonPackTexCoord(c.v), c.packed) << c.v;
    EXPECT_EQ(polygonPackUnit(1.0f), 127);
    EXPECT_EQ(polygonPackUnit(-1.0f), -127);
    EXPECT_EQ(billboardPackKindValue(0), 0x8000);
    EXPECT_EQ(billboardPackKindValue(-32768), 0);
    // Pivot 5, view axis 9, subdivision 10, frame order and orientation.
    EXPECT_EQ(particleQuadMode(0x3A954321u), 0x30A59u);
    struct Scroll {
        f32 in, out;
    };
    for (const Scroll& s : {Scroll{1.25f, -0.75f}, Scroll{-1.25f, 0.75f}, Scroll{1.0f, 1.0f}, Scroll{-1.0f, -1.0f},
                            Scroll{0.5f, 0.5f}})
        EXPECT_EQ(particleWrapScroll(s.in), s.out) << s.in;
}

TEST(PolygonQuads, VertexBytesFollowTheLayout) {
    cParticleQuadCorners q{};
    cParticleQuadInput in = input(0.5f, 0.25f, 4);
    in.mLit = true;
    in.mFactor = 0x12345u;
    in.mFlipV = 1;
    particleBuildQuadCorners(q, in, KxMatrix44::identity(), unitParams(0));
    cPolygonVertex v[4];
    std::memset(v, 0xAB, sizeof v);
    particleWriteQuadVertices(v, q, 0, 200, true);
    u8 bytes[32];
    std::memcpy(bytes, &v[3], 32);
    f32 x;
    std::memcpy(&x, bytes, 4);
    EXPECT_EQ(x, 0.5f);
    const u8 expectedTail[] = {0xC0, 0x40, 0x80, 0xFF, 0x00, 0x10, 0x00, 0x10, 0x00, 0x80, 0x45, 0x23,
                               0, 0, 127, 1, 127, 0, 0, 72};
    for (u32 i = 0; i < sizeof expectedTail; ++i) EXPECT_EQ(bytes[12 + i], expectedTail[i]) << "byte " << 12 + i;

    // Unlit: bytes 24-30 keep the memory's contents, byte 31 is written.
    std::memset(v, 0xAB, sizeof v);
    particleWriteQuadVertices(v, q, -32768, 128, false);
    std::memcpy(bytes, &v[0], 32);
    for (u32 i = 24; i < 31; ++i) EXPECT_EQ(bytes[i], 0xAB) << "byte " << i;
    EXPECT_EQ(bytes[31], 0);
    EXPECT_EQ(bytes[20] | bytes[21] << 8, 0);
}

TEST(PolygonQuads, OwnerLightQuadsAreClass19WithSixIndices) {
    struct Case {
        u32 generatorFlags;
        u32 primitiveClass, indices;
    };
    const Case cases[] = {{0, 3, 4}, {1u << 27, 3, 4}, {1u << 11, 3, 4}, {1u << 11 | 1u << 27, 19, 6}};
    for (const Case& c : cases) {
        const u64 word = polygonQuadStateWord(0xFFFFFFFFu, c.generatorFlags, 0x7ABCu);
        EXPECT_EQ(word & 0x1Fu, c.primitiveClass) << c.generatorFlags;
        EXPECT_EQ(polygonQuadIndexCount(word), c.indices) << c.generatorFlags;
        EXPECT_EQ(word >> 16 & 0x3FFu, 0x2BCu);
        EXPECT_EQ(word >> 26 & 0x3Fu, 0x3Fu);  // the draw flags above the index stay
        EXPECT_EQ(u32(word >> 32), c.generatorFlags | kPolygonVertexLayout);
    }
}
