#include <gtest/gtest.h>

#include "geometry/contact/KxSupportPair.h"
#include "geometry/shape/KxShapeSupport.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

TEST(KxShapeSupport, TiesAndZeroDirections) {
    const KxCapsule capsule{vec(0, 0, 0), vec(2, 0, 0), 0.5f};
    const KxAABB box{vec(-1, -2, -3), vec(1, 2, 3)};
    const KxTriangle triangle{vec(0, 0, 0), vec(1, 0, 0), vec(0.5f, 0.5f, 0.5f)};
    KxOBB singular;
    singular.coord = rows({1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1});
    singular.extent = vec(1, 2, 3);
    KxRect3dCollision rect;
    rect.set(vec(0, 1, 0), vec(0, 0, 0), {2, 4});
    KxRect3dXZ flat;
    flat.mCorners[0] = {-1, -2};
    flat.mCorners[1] = {-1, 2};
    flat.mCorners[2] = {1, -2};
    flat.mCorners[3] = {1, 2};
    flat.mHeight = 3;
    struct Case {
        const char* what;
        KxVector3 support;
        KxVector3 expected;
    };
    const Case cases[] = {
        {"capsule tie takes p1", kxSupport(capsule, vec(0, 1, 0)), vec(2, 0.5f, 0)},
        {"capsule", kxSupport(capsule, vec(-1, 0, 0)), vec(-0.5f, 0, 0)},
        {"box zero component takes the minimum", kxSupport(box, vec(1, 0, -1)), vec(1, -2, -3)},
        {"triangle along zero as along (1, 1, 1)", kxSupport(triangle, vec(0, 0, 0)), vec(0.5f, 0.5f, 0.5f)},
        {"triangle prefers p1 to p0", kxSupport(triangle, vec(0, -1, 0)), vec(1, 0, 0)},
        // Through the identity: signs (+, -, +) of the rows.
        {"singular box", kxSupport(singular, vec(1, -1, 1)), vec(5 + 1 - 2, 6, 7 + 3)},
        {"rectangle corner 0 on ties", kxSupport(rect, vec(0, 1, 0)), vec(-1, 0, -2)},
        {"rectangle", kxSupport(rect, vec(1, 0, 1)), vec(1, 0, 2)},
        {"horizontal rectangle", kxSupport(flat, vec(1, -5, -1)), vec(1, 3, -2)},
    };
    for (const Case& c : cases) {
        EXPECT_VEC_NEAR(c.expected, c.support, 1e-6f) << c.what;
    }
}

TEST(KxShapeSupport, PairsInflateTheDifferenceAlongD) {
    const KxAABB box{vec(-1, -1, -1), vec(1, 1, 1)};
    const KxTriangle triangle{vec(-8, 0.6f, -8), vec(8, 0.6f, -8), vec(0, 0.6f, 12)};
    KxSupportPairAABBTriangle pair(&box, &triangle);
    KxVector3 w;
    pair.getSupport(w, vec(0, 1, 0));
    EXPECT_VEC_EQ(vec(-1, 1, -1), pair.mSupportA);
    EXPECT_VEC_EQ(vec(8, 0.6f, -8), pair.mSupportB);  // B along -d, tie of p0 and p1
    EXPECT_VEC_NEAR(vec(-9, 0.48f, 7), w, 1e-6f);
}

}  // namespace
