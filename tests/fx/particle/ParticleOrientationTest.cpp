#include <gtest/gtest.h>

#include "fx/particle/ParticleOrientation.h"

namespace {

KxMatrix44 orientationFrame(const KxVector3& x, const KxVector3& y, const KxVector3& z, const KxVector3& p) {
    KxMatrix44 m = KxMatrix44::identity();
    const KxVector3 rows[4] = {x, y, z, p};
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
    }
    return m;
}

void expectRows(const KxMatrix44& m, const KxVector3 (&rows)[3], const char* what) {
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(m.m[r][0], rows[r].x, 1e-6f) << what << " row " << r;
        EXPECT_NEAR(m.m[r][1], rows[r].y, 1e-6f) << what << " row " << r;
        EXPECT_NEAR(m.m[r][2], rows[r].z, 1e-6f) << what << " row " << r;
    }
}

const KxVector3 kX{1, 0, 0, 0}, kY{0, 1, 0, 0}, kZ{0, 0, 1, 0}, kNegX{-1, 0, 0, 0};

TEST(ParticleOrientation, AligningLocksOneAxisAndRebuildsTheOthersOrFallsBack) {
    struct Case {
        u32 type;
        KxVector3 expected[3];
        const char* what;
    };
    // The frame turned a quarter about Z: X along +Y, Y along -X.
    const Case cases[] = {
        {4, {kY, kNegX, kZ}, "Z locked: the turned frame stays"},
        {2, {kX, kY, kZ}, "X locked onto the old -Y: the fall-back from the old Z"},
        {5, {kY, kNegX, kZ}, "type 5 changes nothing"},
    };
    for (const Case& c : cases) {
        KxMatrix44 frame = orientationFrame(kY, kNegX, kZ, {1, 2, 3, 0});
        particleAlignFrameAxis(frame, c.type);
        expectRows(frame, c.expected, c.what);
        EXPECT_EQ(frame.m[3][1], 2.0f) << c.what;
    }
}

TEST(ParticleOrientation, TurningAboutWorldYFacesAwayFromTheTargetOrKeepsTheOldXLevel) {
    struct Case {
        KxVector3 oldX, target;
        KxVector3 expected[3];
        const char* what;
    };
    const Case cases[] = {
        {kX, {0, 0, -3, 0}, {kX, kY, kZ}, "target straight ahead"},
        {kX, {3, 0, 0, 0}, {kZ, kY, kNegX}, "target to the side"},
        {{0.6f, 0.8f, 0, 0}, {0, 5, 0, 0}, {kX, kY, kZ}, "target straight above: the old X made level"},
    };
    for (const Case& c : cases) {
        KxMatrix44 frame = orientationFrame(c.oldX, kY, kZ, {});
        particleOrientFrame(frame, c.target, kY, 11);
        expectRows(frame, c.expected, c.what);
    }
    KxMatrix44 unchanged = orientationFrame(kY, kNegX, kZ, {});
    particleOrientFrame(unchanged, {5, 5, 5, 0}, kY, 7);
    const KxVector3 same[3] = {kY, kNegX, kZ};
    expectRows(unchanged, same, "mode 7");
}

TEST(ParticleOrientation, TurningInAModelTurnsAboutTheModelsYAndTakesTheIdentityForASingularInverse) {
    // The model turned a quarter about world Z: its local Y is world -X.
    const KxMatrix44 turned = orientationFrame(kY, kNegX, kZ, {4, 0, 0, 0});
    KxMatrix44 singular = KxMatrix44::identity();
    singular.m[1][1] = 0.0f;
    struct Case {
        KxMatrix44 model;
        KxVector3 position, target;
        KxVector3 expected[3];
        const char* what;
    };
    const Case cases[] = {
        {KxMatrix44::identity(), {}, {3, 0, 0, 0}, {kZ, kY, kNegX}, "identity model: the world-Y turn"},
        {singular, {}, {3, 0, 0, 0}, {kZ, {}, kNegX}, "singular model: its inverse the identity, the turn still through it"},
        {turned, {4, 0, 0, 0}, {4, 3, 0, 0}, {kX, kZ, {0, -1, 0, 0}}, "turned model: a turn about world X away from the target"},
        {turned, {4, 0, 0, 0}, {9, 0, 0, 0}, {kX, kY, kZ}, "target along the model's Y: the old X kept"},
    };
    for (const Case& c : cases) {
        KxMatrix44 frame = orientationFrame(kX, kY, kZ, c.position);
        particleOrientFrameInModel(frame, c.model, c.target);
        expectRows(frame, c.expected, c.what);
        EXPECT_EQ(frame.m[3][0], c.position.x) << c.what;
    }
}

}  // namespace
