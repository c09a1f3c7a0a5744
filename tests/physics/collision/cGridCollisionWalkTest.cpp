#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "physics/collision/CollisionBlockTestSupport.h"
#include "physics/collision/cGridCollision.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nGridCollisionWalkTest {

using namespace nCollisionBlockTest;

struct WalkGrid {
    WalkGrid(const KxAABB& bound, u16 columns, u16 rows) : grid(cGridCollision::create()) {
        grid->setup(bound, columns, rows, cGridCollision::ELEMENT_NONE);
    }
    ~WalkGrid() { kxDelete(grid); }

    std::vector<Cell> segment(KxVector3 p0, KxVector3 p1, s32 answer = 0, bool stop = false) {
        KxGeomLineSegment shape;
        shape.mLineSegment = {p0, p1};
        Visits visits;
        visits.answer = answer;
        grid->traverse(&shape, &visits, &Visits::record, nullptr, 0, stop);
        return visits.cells();
    }
    std::vector<Cell> ray(KxVector3 from, KxVector3 dir) {
        KxGeomRay shape;
        shape.mRay = {from, dir};
        Visits visits;
        grid->traverseCell(&shape, &visits, &Visits::record, nullptr, 0);
        return visits.cells();
    }
    std::vector<Cell> rayY(f32 x, f32 z) {
        KxGeomRayY shape;
        shape.mRayY.from = {x, 9.0f, z};
        shape.mRayY.dir = -1.0f;
        Visits visits;
        grid->traverseCell(&shape, &visits, &Visits::record, nullptr, 0);
        return visits.cells();
    }
    cGridCollision* grid;
};

KxVector3 v(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

TEST(GridCollisionWalk, SegmentsFollowTheirCellsRowByRow) {
    WalkGrid walk(box(0, 0, 0, 4, 1, 2), 4, 2);
    struct Case {
        const char* name;
        KxVector3 p0, p1;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {"diagonal", v(0.5f, 0.5f, 0.5f), v(3.5f, 0.5f, 1.5f), {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}}},
        // Crossing z = 1 exactly at x = 2, the first cell of column 2.
        {"backwards", v(3.5f, 0.5f, 1.5f), v(0.5f, 0.5f, 0.5f), {{3, 1}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {"one column, ends outside", v(1.5f, 0, -5), v(1.5f, 0, 9), {{1, 0}, {1, 1}}},
        {"strip outside the grid", v(-3, 0, 5), v(9, 0, 5), {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"point outside", v(-3, 0, -3), v(-3, 0, -3), {{0, 0}}},
        {"misses the rectangle", v(-3, 0, 1), v(1, 0, 5), {}},
        // A tie of one column and one row walks z as the major axis.
        {"tie, z major", v(0.2f, 0, 0.1f), v(1.7f, 0, 1.9f), {{0, 0}, {0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(walk.segment(c.p0, c.p1), c.cells) << c.name;
}

TEST(GridCollisionWalk, StopFlagEndsOnlyStripWalks) {
    WalkGrid walk(box(0, 0, 0, 4, 1, 2), 4, 2);
    EXPECT_EQ(walk.segment(v(0.5f, 0, 0.5f), v(3.5f, 0, 1.5f), 1, true).size(), 5u);
    EXPECT_EQ(walk.segment(v(0.5f, 0, 0.5f), v(3.5f, 0, 0.5f), 1, true), (std::vector<Cell>{{0, 0}}));
}

TEST(GridCollisionWalk, RaysWalkFromTheirOriginOrEntryAndVerticalRaysPickOneCell) {
    WalkGrid walk(box(0, 0, 0, 4, 1, 2), 4, 2);
    EXPECT_EQ(walk.ray(v(2.5f, 0.5f, 0.5f), v(1, 0, 0)), (std::vector<Cell>{{2, 0}, {3, 0}}));
    EXPECT_EQ(walk.ray(v(-3, 0.5f, 1.5f), v(1, 0, 0)), (std::vector<Cell>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(walk.ray(v(-3, 0.5f, 1.5f), v(-1, 0, 0)), std::vector<Cell>{});
    EXPECT_EQ(walk.rayY(4.0f, 1.0f), std::vector<Cell>{});
    EXPECT_EQ(walk.rayY(0.0f, 1.0f), (std::vector<Cell>{{0, 1}}));
    EXPECT_EQ(walk.rayY(-0.1f, 1.0f), std::vector<Cell>{});
}

TEST(GridCollisionWalk, ClippingFindsTheFirstPointInside) {
    const cGridCollision::RectXZ rect{0, 0, 4, 2};
    cGridCollision::PointXZ point;
    f32 distance = -1;
    ASSERT_TRUE(cGridCollision::clipSegmentRectXZ({-2, 1}, {2, 1}, rect, &point, &distance));
    EXPECT_FLOAT_EQ(point.x, 0.0f);
    EXPECT_FLOAT_EQ(distance, 2.0f);
    EXPECT_TRUE(cGridCollision::clipSegmentRectXZ({1, 1}, {9, 9}, rect, &point, &distance));
    EXPECT_FLOAT_EQ(distance, 0.0f);
    EXPECT_FALSE(cGridCollision::clipSegmentRectXZ({-2, 1}, {-1, 1}, rect, &point, &distance));
    EXPECT_FALSE(cGridCollision::clipSegmentRectXZ({-2, 3}, {9, 3}, rect, &point, &distance));
}

// Whether the segment passes through the closed cell rectangle, within tol.
bool segmentTouches(f32 x0, f32 z0, f32 x1, f32 z1, f32 cx0, f32 cz0, f32 cx1, f32 cz1, f32 tol) {
    f32 t0 = 0, t1 = 1;
    const f32 from[2] = {x0, z0}, d[2] = {x1 - x0, z1 - z0}, lo[2] = {cx0 - tol, cz0 - tol}, hi[2] = {cx1 + tol, cz1 + tol};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-9f) {
            if (from[k] < lo[k] || from[k] > hi[k]) return false;
            continue;
        }
        f32 a = (lo[k] - from[k]) / d[k], b = (hi[k] - from[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::fmax(t0, a);
        t1 = std::fmin(t1, b);
    }
    return t0 <= t1;
}

// Random segments inside the grid against fine sampling: every cell the
// segment passes is visited, each visited cell is touched, none twice.
TEST(GridCollisionWalk, RandomSegmentsVisitEveryCellTheyPassOnce) {
    std::mt19937 random(1651);
    std::uniform_int_distribution<int> count(1, 12);
    for (int round = 0; round < 300; ++round) {
        const u16 columns = u16(count(random)), rows = u16(count(random));
        const f32 w = 0.75f, d = 1.25f;
        WalkGrid walk(box(1, 0, -1, 1 + columns * w, 1, -1 + rows * d), columns, rows);
        std::uniform_real_distribution<f32> x(1, 1 + columns * w), z(-1, -1 + rows * d);
        const KxVector3 p0 = v(x(random), 0.5f, z(random)), p1 = v(x(random), 0.5f, z(random));
        const std::vector<Cell> cells = walk.segment(p0, p1);
        const std::set<Cell> unique(cells.begin(), cells.end());
        EXPECT_EQ(unique.size(), cells.size()) << "round " << round;
        for (int i = 0; i <= 4000; ++i) {
            const f32 t = f32(i) / 4000.0f;
            const f32 px = p0.x + (p1.x - p0.x) * t, pz = p0.z + (p1.z - p0.z) * t;
            const Cell cell{u32(walk.grid->clampedColumn(px - 1)), u32(walk.grid->clampedRow(pz + 1))};
            ASSERT_TRUE(unique.count(cell) == 1) << "round " << round << " misses " << cell.first << "," << cell.second;
        }
        for (const Cell& cell : cells) {
            const f32 cx0 = 1 + cell.first * w, cz0 = -1 + cell.second * d;
            EXPECT_TRUE(segmentTouches(p0.x, p0.z, p1.x, p1.z, cx0, cz0, cx0 + w, cz0 + d, 1e-4f))
                << "round " << round << " visits " << cell.first << "," << cell.second;
        }
    }
}

}  // namespace nGridCollisionWalkTest
