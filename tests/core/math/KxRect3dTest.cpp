#include "core/math/KxRect3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectNear(const KxVector3& actual, const KxVector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_EQ(actual.w, 0.0f);
}

} // namespace

TEST(KxRect3dXZ, CenterAndSizeFromTheCorners) {
    KxRect3dXZ rect;
    rect.mCorners[0] = {1.0f, 2.0f};
    rect.mCorners[1] = {1.0f, 6.0f};
    rect.mCorners[2] = {5.0f, 2.0f};
    rect.mCorners[3] = {5.0f, 6.0f};
    EXPECT_EQ(rect.getCenter().x, 3.0f);
    EXPECT_EQ(rect.getCenter().y, 4.0f);
    EXPECT_EQ(rect.getSize().x, 4.0f);
    EXPECT_EQ(rect.getSize().y, 4.0f);
}

TEST(KxRect3dCollision, UpwardNormalKeepsTheAxes) {
    KxRect3dCollision rect;
    rect.set({0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {4.0f, 2.0f});
    expectNear(rect.mCorners[0], {-1.0f, 2.0f, 2.0f});
    expectNear(rect.mCorners[1], {-1.0f, 2.0f, 4.0f});
    expectNear(rect.mCorners[2], {3.0f, 2.0f, 2.0f});
    expectNear(rect.mCorners[3], {3.0f, 2.0f, 4.0f});
    EXPECT_EQ(rect.mPlane.y, 1.0f);
    EXPECT_EQ(rect.mPlane.w, -2.0f);
    expectNear(rect.mEdgeA, {4.0f, 0.0f, 0.0f});
    expectNear(rect.mEdgeB, {0.0f, 0.0f, 2.0f});
    expectNear(rect.mDirectionA, {1.0f, 0.0f, 0.0f});
    expectNear(rect.mDirectionB, {0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(rect.mLengthA, 4.0f);
    EXPECT_FLOAT_EQ(rect.mLengthB, 2.0f);
}

TEST(KxRect3dCollision, GivesBackWhatItWasSet) {
    const f32 s = std::sqrt(0.5f);
    const KxVector3 normals[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {s, s, 0.0f},
                                 {0.0f, -s, s},      {0.0f, -1.0f, 0.0f}, {0.01f, -0.99995f, 0.0f}};
    for (const KxVector3& normal : normals) {
        KxRect3dCollision rect;
        rect.set(normal, {1.0f, -2.0f, 3.0f}, {5.0f, 0.5f});
        expectNear(rect.getCenter(), {1.0f, -2.0f, 3.0f});
        EXPECT_NEAR(rect.getSize().x, 5.0f, 1e-5f);
        EXPECT_NEAR(rect.getSize().y, 0.5f, 1e-5f);
        // Both edges lie in the plane and are perpendicular.
        EXPECT_NEAR(rect.mDirectionA.dot(rect.mDirectionB), 0.0f, 1e-5f);
        if (normal.y >= -0.999f) {
            EXPECT_NEAR(rect.mEdgeA.dot(normal), 0.0f, 1e-5f);
            EXPECT_NEAR(rect.mEdgeB.dot(normal), 0.0f, 1e-5f);
        }
    }
    // The normal (1, 0, 0) turns +X down to -Y.
    KxRect3dCollision rect;
    rect.set({1.0f, 0.0f, 0.0f}, {}, {2.0f, 2.0f});
    expectNear(rect.mDirectionA, {0.0f, -1.0f, 0.0f});
}

TEST(KxRect3dCollision, DownwardNormalTurnsHalfAboutZ) {
    struct Case {
        KxVector3 normal;
        KxVector3 corners[4];
    };
    // Nearly downward normals take the fixed half turn, whose Y image is -Y
    // whatever the normal's small tilt.
    const Case cases[] = {
        {{0.0f, -1.0f, 0.0f}, {{2.0f, 2.0f, 1.0f}, {2.0f, 2.0f, 5.0f}, {0.0f, 2.0f, 1.0f}, {0.0f, 2.0f, 5.0f}}},
        {{0.01f, -0.99995f, 0.0f}, {{2.0f, 2.0f, 1.0f}, {2.0f, 2.0f, 5.0f}, {0.0f, 2.0f, 1.0f}, {0.0f, 2.0f, 5.0f}}},
    };
    for (const Case& c : cases) {
        KxRect3dCollision rect;
        rect.set(c.normal, {1.0f, 2.0f, 3.0f}, {2.0f, 4.0f});
        for (int i = 0; i < 4; ++i) {
            expectNear(rect.mCorners[i], c.corners[i]);
        }
        expectNear(rect.mEdgeA, {-2.0f, 0.0f, 0.0f});
        expectNear(rect.mEdgeB, {0.0f, 0.0f, 4.0f});
        expectNear(rect.mDirectionA, {-1.0f, 0.0f, 0.0f});
    }
    // A zero size leaves that edge and its direction zero, not NaN.
    KxRect3dCollision flat;
    flat.set({0.0f, 1.0f, 0.0f}, {}, {0.0f, 2.0f});
    expectNear(flat.mDirectionA, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(flat.mLengthA, 0.0f);
}
