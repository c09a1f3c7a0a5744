// Generated lists of one cloth entry (type 17): which class the factory
// makes and which entries it refuses, and a cloth hanging straight down
// drawn on the headless device, compared with the rectangle its anchors and
// rest length give: world (x, y, 0) on pixel (32 + 16 x, 32 - 16 y).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/sEffect.h"
#include "fx/particle/generators/cParticleGeneratorClothPolygon.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

constexpr u32 kClothNoFacing = 6u << 8;  // direction axis 6: no alignment

struct ClothCase {
    u8 strands = 2, points = 2;
    f32 size = 0.5f;    // half the anchor line
    f32 length = 1.0f;  // the strands' length
    u8 arches = 0;
    f32 archWidth = 0.0f;
};

// Three strands of three points under one arch of width 0.25.
ClothCase archedCloth() {
    ClothCase cloth;
    cloth.strands = 3;
    cloth.points = 3;
    cloth.arches = 1;
    cloth.archWidth = 0.25f;
    return cloth;
}

class ClothPolygonTest : public ParticleEntryFixture<cParticleGeneratorClothPolygon> {
protected:
    void play(const ClothCase& c, bool bound = true) {
        nEffectFixture::ClothKind kind;
        kind.common.colorA = kind.common.colorB = 0xFFFFFFFFu;
        kind.mode = mPlaneAxis | kClothNoFacing;
        kind.strands = c.strands;
        kind.points = c.points;
        kind.size = {c.size, 0.0f};
        kind.arches = c.arches;
        kind.archWidth = {c.archWidth, 0.0f};
        kind.strand.length = {c.length, 0.0f};
        nEffectFixture::Entry entry;
        entry.type = 17;
        entry.aux = 0;
        entry.motion = 1;
        entry.common = nParticleTest::stillCommonBlock(4);
        entry.typeBlock = nEffectFixture::clothKindBlock(kind);
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        startUnit(bound, std::to_string(c.strands) + " x " + std::to_string(c.points));
        if (!bound || HasFatalFailure()) return;
        bearOne();
    }
    u32 mPlaneAxis = 4;
    cClothRecord& particle() {
        return *static_cast<cClothRecord*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    }
    // The particle's points at the draw blend.
    std::vector<KxVector3> points() {
        cClothRecord& p = particle();
        std::vector<KxVector3> out(size_t(p.clothStrands()) * p.clothPoints());
        KxMatrix44 identity = KxMatrix44::identity();
        mpGenerator->buildClothPoints(p, reinterpret_cast<u8*>(out.data()), identity);
        return out;
    }
};

}  // namespace

TEST_F(ClothPolygonTest, TheFactoryMakesTheClothAndRefusesGridsOutsideTheFormat) {
    play({});
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->getDTI(), &cParticleGeneratorClothPolygon::DTI);
    EXPECT_EQ(mpGenerator->mDrawType, u32(CLOTH_DRAW_MESH));
    EXPECT_EQ(particle().clothStrands(), 2u);
    EXPECT_EQ(particle().clothPoints(), 2u);
    EXPECT_EQ(particle().clothStateOffset(), 128u);
    struct Case {
        const char* what;
        u8 strands, points;
        bool bound;
    };
    // 32 x 32: record and kind data reach 65,536 bytes. 23 x 23: the draw's
    // scratch (64 M - 32) N exceeds the effect system's 32,768-byte slice.
    const Case cases[] = {
        {"one strand", 1, 4, false}, {"one point", 4, 1, false},  {"32 x 32", 32, 32, false},
        {"23 x 23", 23, 23, false},  {"22 x 23", 22, 23, true},
    };
    for (const Case& c : cases) {
        ClothCase cloth;
        cloth.strands = c.strands;
        cloth.points = c.points;
        play(cloth, c.bound);
        if (HasFatalFailure()) return;
        if (c.bound) EXPECT_EQ(mpGenerator->getDTI(), &cParticleGeneratorClothPolygon::DTI) << c.what;
    }
}

TEST_F(ClothPolygonTest, AClothHangingStraightDownCoversItsAnchorsTimesItsLength) {
    struct Case {
        const char* name;
        ClothCase cloth;
        f32 x0, x1, y0, y1;
    };
    // Anchors from x -0.5 to 0.5 on y 0, strands one unit down -Y.
    const Case cases[] = {
        {"one cell", {}, 24, 40, 32, 48},
        {"a 4 x 5 grid", {4, 5, 0.5f, 1.0f}, 24, 40, 32, 48},
        {"wider and shorter", {3, 3, 1.0f, 0.5f}, 16, 48, 32, 40},
    };
    for (const Case& c : cases) {
        play(c.cloth);
        if (HasFatalFailure()) return;
        const std::vector<u8> picture = drawFrame();
        nParticleTest::keepPicture(picture, std::string("cloth_") + c.name + ".png");
        nParticleTest::expectPictureNear(picture, nParticleTest::rectPicture(c.x0, c.x1, c.y0, c.y1), c.name);
    }
}

TEST_F(ClothPolygonTest, ADrawTypeOtherThanTheMeshesDrawsNothing) {
    play({});
    if (HasFatalFailure()) return;
    mpGenerator->mDrawType = POLYGON_DRAW_QUADS;
    nParticleTest::expectPictureNear(drawFrame(), nParticleTest::rectPicture(0, 0, 0, 0), "cloth, draw type 2");
}

TEST_F(ClothPolygonTest, TheAnchorLineArchesAndATranslateMovesTheClothWithoutSwinging) {
    // Three strands, one arch (C = M - 2) of width 0.25 along +Z: 0 at the
    // edge strands, the full width at the middle one.
    play(archedCloth());
    if (HasFatalFailure()) return;
    std::vector<KxVector3> before = points();
    EXPECT_NEAR(before[0].z, 0.0f, 1e-6f);
    EXPECT_NEAR(before[3].z, 0.25f, 1e-6f);
    EXPECT_NEAR(before[6].z, 0.0f, 1e-6f);
    EXPECT_NEAR(before[2].y, -1.0f, 1e-5f) << "the tip one length down";
    const KxVector3 offset{2.0f, 1.0f, 0.0f, 0.0f};
    mpGenerator->translate(offset);
    mpEffect->update();
    const std::vector<KxVector3> after = points();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].x, before[i].x + 2.0f, 1e-5f) << i;
        EXPECT_NEAR(after[i].y, before[i].y + 1.0f, 1e-5f) << i;
    }
}

TEST_F(ClothPolygonTest, TheEdgeFrameFollowsThePlaneAxis) {
    play({});
    if (HasFatalFailure()) return;
    KxMatrix44 frame = KxMatrix44::identity();
    const f32 rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (u32 r = 0; r < 3; ++r) {
        for (u32 i = 0; i < 3; ++i) frame.m[r][i] = rows[r][i];
        frame.m[r][3] = 9.0f;  // the w of the rows is never taken
    }
    struct Case {
        u32 axis;
        s32 edgeRow, edgeSign;  // row and sign of the edge start (-1: none)
        s32 axisRow, axisSign;
    };
    const Case cases[] = {
        {0, 1, -1, 0, 1}, {1, 1, 1, 0, -1},  {2, 0, 1, 1, 1},   {3, 0, -1, 1, -1},  {4, 0, -1, 2, 1},
        {5, 0, 1, 2, -1}, {6, 0, -1, 2, 1},  {7, -1, 0, -1, 0}, {15, -1, 0, -1, 0},
    };
    const f32 w = 2.0f, d = 0.5f;
    for (const Case& c : cases) {
        mpGenerator->mFlags2 = (mpGenerator->mFlags2 & ~(0xFu << 20)) | c.axis << 20;
        KxMatrix44 e;
        mpGenerator->calcEdgeFrame(e, frame, w, d);
        for (u32 i = 0; i < 3; ++i) {
            const f32 edge = c.edgeRow < 0 ? 0.0f : rows[c.edgeRow][i] * w * f32(c.edgeSign);
            const f32 axis = c.axisRow < 0 ? 0.0f : rows[c.axisRow][i] * f32(c.axisSign);
            EXPECT_EQ(e.m[0][i], edge) << "plane axis " << c.axis;
            EXPECT_EQ(e.m[1][i], -edge) << "plane axis " << c.axis;
            EXPECT_EQ(e.m[2][i], axis) << "plane axis " << c.axis;
            EXPECT_EQ(e.m[3][i], axis * d) << "plane axis " << c.axis;
        }
        for (u32 r = 0; r < 4; ++r) EXPECT_EQ(e.m[r][3], 0.0f) << "plane axis " << c.axis;
    }
}

TEST_F(ClothPolygonTest, ThePlaneAxisTurnsTheAnchorLineAndItsArch) {
    // Plane axis 0 (+X): the edge runs from -w R1 to +w R1, the arch bulges
    // along R0.
    mPlaneAxis = 0;
    play(archedCloth());
    if (HasFatalFailure()) return;
    const std::vector<KxVector3> p = points();
    const f32 anchors[3][3] = {{0, -0.5f, 0}, {0.25f, 0, 0}, {0, 0.5f, 0}};
    for (u32 s = 0; s < 3; ++s) {
        EXPECT_NEAR(p[3 * s].x, anchors[s][0], 1e-6f) << "strand " << s;
        EXPECT_NEAR(p[3 * s].y, anchors[s][1], 1e-6f) << "strand " << s;
        EXPECT_NEAR(p[3 * s].z, anchors[s][2], 1e-6f) << "strand " << s;
    }
}
