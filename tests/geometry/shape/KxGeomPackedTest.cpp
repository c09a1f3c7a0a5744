#include "geometry/shape/KxGeomPacked.h"

#include <gtest/gtest.h>

#include "geometry/support/GeometryTestSupport.h"

namespace {

TEST(KxGeomPacked, BoundsCoverEveryLane) {
    KxGeomAABB4 boxes;
    const f32 one[6] = {-1, 0, 2, 3, 4, 5};
    for (int row = 0; row < 6; ++row) {
        for (int lane = 0; lane < 4; ++lane) {
            boxes.mAABB4.rows[row][lane] = one[row];
        }
    }
    KxAABB bounds;
    boxes.getAABB(bounds);
    EXPECT_VEC_EQ(vec(-1, 0, 2), bounds.minpos);
    EXPECT_VEC_EQ(vec(3, 4, 5), bounds.maxpos);
    boxes.mAABB4.rows[1][3] = -7.0f;  // the last lane reaches lower
    boxes.getAABB(bounds);
    EXPECT_EQ(-7.0f, bounds.minpos.y);
    KxSphere around;
    boxes.getBoundingSphere(around);
    EXPECT_FLOAT_EQ(1.0f, around.pos.x);
    EXPECT_FLOAT_EQ(0.5f * vec(4, 11, 3).length(), around.r);

    // Segments run either way along an axis: both end rows count.
    KxGeomLineSegment4 segments;
    for (int lane = 0; lane < 4; ++lane) {
        const f32 p0[3] = {f32(lane), 0, 0};
        const f32 p1[3] = {-f32(lane), 2, 1};
        for (int axis = 0; axis < 3; ++axis) {
            segments.mLineSegment4.rows[axis][lane] = p0[axis];
            segments.mLineSegment4.rows[axis + 3][lane] = p1[axis];
        }
    }
    segments.getAABB(bounds);
    EXPECT_VEC_EQ(vec(-3, 0, 0), bounds.minpos);
    EXPECT_VEC_EQ(vec(3, 2, 1), bounds.maxpos);
}

}  // namespace
