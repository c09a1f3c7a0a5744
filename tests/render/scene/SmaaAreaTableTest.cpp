// The SMAA area table: its geometry checked against areas worked out by
// hand, its symmetries and its layout.
#include <gtest/gtest.h>

#include <cmath>

#include "render/scene/SmaaAreaTable.h"

namespace {

using nSmaa::Areas;

const u8* texel(u32 x, u32 y) { return nSmaa::areaTable() + (size_t(y) * nSmaa::kAreaWidth + x) * 2; }

}  // namespace

TEST(SmaaAreaTable, OrthogonalAreasMatchTheirTriangles) {
    struct Case {
        u32 mPattern;
        double mLeft, mRight, mOffset;
        double mFirst, mSecond;
    };
    const Case cases[] = {
        {1, 0, 0, 0.0, 0.125, 0.0},     // a unit L: the triangle of 1/2 by 1/2 below the edge
        {4, 0, 0, 0.0, 0.0, 0.125},     // the same from above
        {6, 0, 0, 0.0, 0.125, 0.125},   // a unit Z crosses in the middle of its pixel
        {1, 4, 0, 0.0, 0.0, 0.0},       // an L seen from its far side is left alone
        {0, 3, 5, 0.0, 0.0, 0.0},       // no crossing edge
        {5, 3, 5, 0.25, 0.0, 0.0},      // crossings on both sides of an end
        {15, 3, 5, 0.0, 0.0, 0.0},
        {7, 0, 9, 0.0, 0.0, 0.45},      // the first pixel of a long Z: 1/2 less half a step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.mPattern << " " << c.mLeft << "/" << c.mRight);
        const Areas areas = nSmaa::orthogonalAreas(c.mPattern, c.mLeft, c.mRight, c.mOffset);
        EXPECT_NEAR(areas.mFirst, c.mFirst, 1e-9);
        EXPECT_NEAR(areas.mSecond, c.mSecond, 1e-9);
    }
}

TEST(SmaaAreaTable, MirroredPatternsGiveTheSameAreas) {
    const std::pair<u32, u32> mirrors[] = {{1, 2}, {4, 8}, {3, 3}, {12, 12}, {6, 9}};
    for (const auto& [pattern, mirror] : mirrors) {
        for (double left : {0.0, 1.0, 4.0, 49.0}) {
            for (double right : {0.0, 4.0, 100.0}) {
                const Areas a = nSmaa::orthogonalAreas(pattern, left, right, 0.0);
                const Areas b = nSmaa::orthogonalAreas(mirror, right, left, 0.0);
                EXPECT_NEAR(a.mFirst, b.mFirst, 1e-9) << pattern << " " << left << "/" << right;
                EXPECT_NEAR(a.mSecond, b.mSecond, 1e-9) << pattern << " " << left << "/" << right;
            }
        }
    }
}

TEST(SmaaAreaTable, TexelsFollowTheTileLayout) {
    // Pattern 1 sits in tile (3, 0); its texel (0, 0) is the unit L.
    const nSmaa::TilePlace tile = nSmaa::orthogonalTile(1);
    EXPECT_EQ(tile.mColumn, 3u);
    const u8* unitL = texel(tile.mColumn * nSmaa::kOrthoTile, 0);
    EXPECT_EQ(unitL[0], 32);
    EXPECT_EQ(unitL[1], 0);
    // Texel (x, y) holds the distances x² and y²; the block of offset 2 lies 160 rows down.
    const Areas far = nSmaa::orthogonalAreas(4, 9.0, 16.0, 0.25);
    const u8* stored = texel(nSmaa::orthogonalTile(4).mColumn * 16 + 3, 160 + 4);
    EXPECT_EQ(stored[1], u8(std::lround(far.mSecond * 255.0)));
    const Areas diag = nSmaa::diagonalAreas(3, 2.0, 5.0, 0.25, -0.25);
    const nSmaa::TilePlace place = nSmaa::diagonalTile(3);
    const u8* diagonal = texel(80 + place.mColumn * 20 + 2, 80 + place.mRow * 20 + 5);
    EXPECT_EQ(diagonal[0], u8(std::lround(diag.mFirst * 255.0)));
    EXPECT_EQ(diagonal[1], u8(std::lround(diag.mSecond * 255.0)));
    for (u32 y = 400; y < nSmaa::kAreaHeight; y += 7) {
        EXPECT_EQ(texel(80 + y % 80, y)[0] | texel(80 + y % 80, y)[1], 0) << "no diagonal offset below row 400";
    }
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) ASSERT_EQ(texel(x, y)[0] | texel(x, y)[1], 0) << "pattern 0 stays unfiltered";
    }
}

TEST(SmaaAreaTable, DiagonalAreasAreShares) {
    for (u32 pattern = 0; pattern < 16; ++pattern) {
        for (double left : {0.0, 3.0, 19.0}) {
            const Areas a = nSmaa::diagonalAreas(pattern, left, 19.0 - left, 0.0, 0.0);
            EXPECT_GE(a.mFirst, 0.0);
            EXPECT_LE(a.mFirst, 1.0);
            EXPECT_GE(a.mSecond, 0.0);
            EXPECT_LE(a.mSecond, 1.0);
        }
    }
    // A 45-degree line along the pixel's diagonal halves it (to the sampling
    // grid's precision) and leaves the opposite pixel alone.
    const Areas straight = nSmaa::diagonalAreas(3, 0.0, 0.0, 0.0, 0.0);
    EXPECT_NEAR(straight.mFirst, 0.5, 0.02);
    EXPECT_EQ(straight.mSecond, 0.0);
}
