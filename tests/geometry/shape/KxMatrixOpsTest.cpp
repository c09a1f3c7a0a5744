#include "geometry/shape/KxMatrixOps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectIdentity(const KxMatrix44& m, f32 tolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(r == c ? 1.0f : 0.0f, m.m[r][c], tolerance) << r << "," << c;
        }
    }
}

TEST(KxMatrixOps, InverseByCofactorsUndoesTheMatrix) {
    const KxMatrix44 matrices[] = {
        KxMatrix44{{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 3, 0}, {1, 2, 3, 1}}},
        KxMatrix44::rotationX(0.4f) * KxMatrix44::rotationY(-1.1f) * KxMatrix44::rotationZ(2.0f),
        KxMatrix44{{{2, 1, 0, 0.5f}, {0, 1, 3, 0}, {1, 0, 1, 0}, {0, 4, 0, 2}}},  // not affine
    };
    for (const KxMatrix44& m : matrices) {
        expectIdentity(m * kxInverseOrIdentity(m), 1e-5f);
        expectIdentity(kxInverseOrIdentity(m) * m, 1e-5f);
    }
}

TEST(KxMatrixOps, UninvertibleMatricesGiveTheIdentity) {
    KxMatrix44 zero;
    KxMatrix44 flat = KxMatrix44::identity();
    flat.m[2][2] = 0.0f;
    KxMatrix44 notANumber = KxMatrix44::identity();
    notANumber.m[1][0] = NAN;
    KxMatrix44 infinite = KxMatrix44::identity();
    infinite.m[0][0] = INFINITY;
    KxMatrix44 tiny = KxMatrix44::identity();
    tiny.m[0][0] = tiny.m[1][1] = 1e-20f;  // determinant 1e-40, reciprocal beyond the float range
    for (const KxMatrix44& m : {zero, flat, notANumber, infinite, tiny}) {
        expectIdentity(kxInverseOrIdentity(m), 0.0f);
    }
}

TEST(KxMatrixOps, PointsDirectionsAndRowLengths) {
    const KxMatrix44 m{{{0, 3, 0, 0}, {-3, 0, 0, 0}, {0, 0, 3, 4}, {1, 2, 3, 1}}};
    const KxVector3 p = kxTransformPoint({0, 1, 0, 7}, m);
    EXPECT_EQ(-2.0f, p.x);
    EXPECT_EQ(2.0f, p.y);
    EXPECT_EQ(3.0f, p.z);
    EXPECT_EQ(0.0f, p.w);
    const KxVector3 d = kxTransformDirection({1, 0, 0, 7}, m);
    EXPECT_EQ(3.0f, d.y);
    EXPECT_EQ(0.0f, d.w);
    EXPECT_EQ(25.0f, kxRowLengthSq(m, 2));  // all four components
    EXPECT_EQ(25.0f, kxLargestAxisLengthSq(m));
}

}  // namespace
