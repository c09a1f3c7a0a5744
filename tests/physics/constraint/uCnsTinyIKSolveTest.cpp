// The tiny IK solve on generated limbs: the two- and three-bone positions
// written into the joints (from properties and from a "tik" file), the
// skipped solves, the ground check in its four modes against registered
// triangles, the shared ground cache, and the pose application's modes.
#include <gtest/gtest.h>

#include <cmath>

#include "model/animated/MotionMath.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/constraint/uCnsIKMath.h"
#include "physics/constraint/IKTestSupport.h"
#include "physics/constraint/rCnsTinyIK.h"
#include "physics/constraint/uCnsTinyIK.h"

namespace {

f32 rowLength(const KxMatrix44& m, u32 r) {
    return std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
}

bool sameRotation(const KxMatrix44& a, const KxMatrix44& b, f32 tolerance = 1e-4f) {
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            if (std::fabs(a.m[r][c] - b.m[r][c]) > tolerance) return false;
        }
    }
    return true;
}

void countSolve(void* argument, uCnsTinyIK*) { ++*static_cast<u32*>(argument); }

class TinyIKSolveTest : public IKTest {
protected:
    void TearDown() override {
        for (uCnsTinyIK* unit : mTiny) kxDelete(unit);
        for (rCnsTinyIK* resource : mTinyResources) mpManager->release(resource);
        IKTest::TearDown();
    }
    // The limb of bones 3 and 4 along -Y at the origin (joints 0-2).
    uModel* makeLimb() {
        if (mpLimb == nullptr) mpLimb = loadLimb("model\\limb34", {{0, -3, 0}, {0, -4, 0}});
        return mpLimb != nullptr ? makeUnit(mpLimb) : nullptr;
    }
    // Three bones of 3, 4 and 2 along -Y (joints 0-3).
    uModel* makeLimb3() {
        if (mpLimb3 == nullptr) mpLimb3 = loadLimb("model\\limb342", {{0, -3, 0}, {0, -4, 0}, {0, -2, 0}});
        return mpLimb3 != nullptr ? makeUnit(mpLimb3) : nullptr;
    }
    uCnsTinyIK* makeTiny(uModel* model, u32 joints) {
        auto* unit = static_cast<uCnsTinyIK*>(uCnsTinyIK::DTI.newInstance());
        mTiny.push_back(unit);
        unit->attachModel(model);
        for (u32 i = 0; i < joints; ++i) unit->setJointNo(i, i);
        unit->mSolveCallback = countSolve;
        unit->mSolveCallbackArg = &mSolves;
        return unit;
    }
    uCnsTinyIK* reachFor(uModel* model, u32 joints, const KxVector3& target) {
        uCnsTinyIK* unit = makeTiny(model, joints);
        unit->setAttr(unit->getAttr() | uCnsTinyIK::ATTR_EFF_POS);
        unit->mEffPos = target;
        return unit;
    }
    rCnsTinyIK* requestTik(const char* path, rCnsTinyIK& filled) {
        writeNative(path, "tik", nModelFixture::tikFile(&filled));
        auto* resource =
            static_cast<rCnsTinyIK*>(mpManager->getResource(&rCnsTinyIK::DTI, path, sResource::OPTION_SYNC));
        if (resource != nullptr) mTinyResources.push_back(resource);
        return resource;
    }

    rModel* mpLimb = nullptr;
    rModel* mpLimb3 = nullptr;
    rModel* mpLimb3Bent = nullptr;
    std::vector<uCnsTinyIK*> mTiny;
    std::vector<rCnsTinyIK*> mTinyResources;
    u32 mSolves = 0;
};

TEST_F(TinyIKSolveTest, TwoBonesBendTheLimbOntoTheTargetFromPropertiesOrATikFile) {
    struct Case {
        const char* name;
        bool fromFile;
        u32 attr;
        KxVector3 knee;
    };
    const Case cases[] = {
        {"properties", false, 0x1, ikVec(0, -1.8f, 2.4f)},
        {"properties, other side", false, 0x5, ikVec(0, -1.8f, -2.4f)},
        {"tik file, other side", true, 0x5, ikVec(0, -1.8f, -2.4f)},
    };
    for (const Case& c : cases) {
        uModel* limb = makeLimb();
        uCnsTinyIK* unit = makeTiny(limb, 0);
        if (c.fromFile) {
            rCnsTinyIK filled;
            filled.mAttr = c.attr;
            for (u32 i = 0; i < 3; ++i) filled.mJointNo[i] = i;
            rCnsTinyIK* resource = requestTik("cns\\limb", filled);
            ASSERT_NE(resource, nullptr);
            unit->setResourceParams(resource);
        } else {
            for (u32 i = 0; i < 3; ++i) unit->setJointNo(i, i);
            unit->setAttr(c.attr);
        }
        unit->mEffPos = ikVec(0, -5, 0);
        ASSERT_TRUE(unit->isHooked()) << c.name;
        EXPECT_NEAR(unit->mBoneLength[1], 4.0f, 1e-6f);
        update(limb);
        EXPECT_TRUE(ikNear3(worldPosition(limb, 1), c.knee)) << c.name;
        EXPECT_TRUE(ikNear3(worldPosition(limb, 2), ikVec(0, -5, 0))) << c.name;
        // The shortest arc keeps each joint's frame orthonormal and its bone on the solved line.
        const KxMatrix44& root = limb->findJoint(0)->mWorldMatrix;
        const KxVector3 bone = (c.knee - ikVec(0, 0, 0)).normalized();
        EXPECT_TRUE(ikNear3(ikVec(-root.m[1][0], -root.m[1][1], -root.m[1][2]), bone)) << c.name;
        EXPECT_NEAR(rowLength(root, 0), 1.0f, 1e-5f);
    }
    EXPECT_EQ(mSolves, 3u);
}

TEST_F(TinyIKSolveTest, SkippedSolvesLeaveThePoseAndCallNoOne) {
    struct Case {
        const char* name;
        void (*set)(uModel* model, uCnsTinyIK* unit);
    };
    const Case cases[] = {
        {"zero weight", [](uModel*, uCnsTinyIK* u) { u->mBlendWeight = 0.0f; }},
        {"weight not a number", [](uModel*, uCnsTinyIK* u) { u->mBlendWeight = std::nanf(""); }},
        {"zero model scale", [](uModel* m, uCnsTinyIK*) { m->mScale = ikVec(0, 0, 0); }},
        {"target at the root", [](uModel*, uCnsTinyIK* u) { u->mEffPos = ikVec(0, 0, 0); }},
        {"target along the bend axis", [](uModel*, uCnsTinyIK* u) { u->mEffPos = ikVec(5, 0, 0); }},
        {"bend code naming no axis", [](uModel*, uCnsTinyIK* u) { u->setIKUp(6); }},
        {"unit off", [](uModel*, uCnsTinyIK* u) { u->mEnable = false; }},
        {"chain of two", [](uModel*, uCnsTinyIK* u) { u->setJointNo(255, 2); }},
    };
    for (const Case& c : cases) {
        for (u32 joints : {3u, 4u}) {
            uModel* plain = joints == 3 ? makeLimb() : makeLimb3();
            uModel* limb = joints == 3 ? makeLimb() : makeLimb3();
            uCnsTinyIK* unit = reachFor(limb, joints, ikVec(0, -2, 3));
            c.set(limb, unit);
            c.set(plain, unit);
            mSolves = 0;
            update(plain);
            update(limb);
            EXPECT_EQ(mSolves, 0u) << c.name << " " << joints;
            for (u32 j = 0; j < joints; ++j) {
                EXPECT_TRUE(sameRows(limb->findJoint(j)->mWorldMatrix, plain->findJoint(j)->mWorldMatrix))
                    << c.name << " joint " << j;
            }
        }
    }
}

TEST_F(TinyIKSolveTest, ThreeBonesCarryTheLastBoneAndResistFolding) {
    struct Case {
        const char* name;
        KxVector3 target;
        u32 attr;
        KxVector3 j1, j2;
        f32 lastBoneDegrees;  // of the last bone from -Y toward +Z
    };
    const f32 kneeZ = std::sqrt(9.0f - 1.125f * 1.125f);
    const Case cases[] = {
        {"out of reach: straight", ikVec(0, 0, -12), 0, ikVec(0, 0, -3), ikVec(0, 0, -7), -1.0f},
        {"no resistance: carried as it was", ikVec(0, -6, 0), uCnsTinyIK::ATTR_NO_RESIST, ikVec(0, -1.125f, kneeZ),
         ikVec(0, -4, 0), 0.0f},
        // A third of the way folded (k / b = 3 / 9) turns it a third of the way onto the bend side.
        {"push resistance", ikVec(0, -6, 0), 0, ikVec(0, 0, 0), ikVec(0, 0, 0), 30.0f},
    };
    for (const Case& c : cases) {
        uModel* limb = makeLimb3();
        uCnsTinyIK* unit = reachFor(limb, 4, c.target);
        unit->setAttr(unit->getAttr() | c.attr);
        update(limb);
        EXPECT_EQ(mSolves, 1u) << c.name;
        mSolves = 0;
        EXPECT_TRUE(allFinite(limb)) << c.name;
        if (c.lastBoneDegrees < 0.0f) {
            EXPECT_TRUE(ikNear3(worldPosition(limb, 1), c.j1)) << c.name;
            EXPECT_TRUE(ikNear3(worldPosition(limb, 2), c.j2)) << c.name;
            EXPECT_TRUE(ikNear3(worldPosition(limb, 3), ikVec(0, 0, -9))) << c.name;
            continue;
        }
        EXPECT_TRUE(ikNear3(worldPosition(limb, 3), c.target)) << c.name;
        const f32 lengths[] = {3, 4, 2};
        for (u32 j = 1; j < 4; ++j) {
            EXPECT_NEAR((worldPosition(limb, j) - worldPosition(limb, j - 1)).length(), lengths[j - 1], 1e-4f)
                << c.name << " bone " << j;
        }
        const KxVector3 last = worldPosition(limb, 3) - worldPosition(limb, 2);
        EXPECT_NEAR(std::atan2(last.z, -last.y) / 0.017453292f, c.lastBoneDegrees, 0.5f) << c.name;
        if (c.attr != 0) {
            EXPECT_TRUE(ikNear3(worldPosition(limb, 1), c.j1)) << c.name;
            EXPECT_TRUE(ikNear3(worldPosition(limb, 2), c.j2)) << c.name;
        }
    }
}

// The limb 3, 4, 2 with its knee bent: joints at (0, 0, 0), (0, -3, 0),
// (0, -3, 4) and (0, -5, 4), bend axis +X. The target (0, -8, 0) lies
// beyond the effector (b = |(0, -5, 4)| = 6.4031) but within reach (9), so
// the last bone is pulled: carried into the root-to-target frame it is
// (0, -1.5617, -1.2494), 38.66 degrees off -Y; t = (8 - b) / ((9 - b) pull)
// of the polynomial slerp turns it toward -Y; joint 2 = T - v and joint 1
// closes the first two bones in the plane (values worked out by hand from
// those steps).
TEST_F(TinyIKSolveTest, ThreeBonesPullTheLastBoneTowardTheTargetFromABentPose) {
    struct Case {
        f32 pullResist;
        KxVector3 j1, j2;
    };
    const Case cases[] = {
        // t = 0.61492: the last bone at (0, -1.93286, -0.51385).
        {1.0f, ikVec(0, -2.317063f, 1.905576f), ikVec(0, -6.067142f, 0.513849f)},
        // t = 0.30746: half the turn.
        {2.0f, ikVec(0, -2.336512f, 1.881678f), ikVec(0, -6.214417f, 0.900939f)},
        // t clamped to 1: the last bone points at the target.
        {0.5f, ikVec(0, -2.416667f, 1.777561f), ikVec(0, -6, 0)},
    };
    if (mpLimb3Bent == nullptr) mpLimb3Bent = loadLimb("model\\limb342bent", {{0, -3, 0}, {0, 0, 4}, {0, -2, 0}});
    ASSERT_NE(mpLimb3Bent, nullptr);
    for (const Case& c : cases) {
        uModel* limb = makeUnit(mpLimb3Bent);
        update(limb);
        ASSERT_TRUE(ikNear3(worldPosition(limb, 3), ikVec(0, -5, 4))) << "the bent pose";
        uCnsTinyIK* unit = reachFor(limb, 4, ikVec(0, -8, 0));
        unit->m3BonePullResist = c.pullResist;
        update(limb);
        EXPECT_TRUE(ikNear3(worldPosition(limb, 1), c.j1)) << c.pullResist;
        EXPECT_TRUE(ikNear3(worldPosition(limb, 2), c.j2)) << c.pullResist;
        EXPECT_TRUE(ikNear3(worldPosition(limb, 3), ikVec(0, -8, 0))) << c.pullResist;
    }
}

TEST(TinyIKApproxSlerp, FollowsTheArcFromTheIdentity) {
    // A half turn about X of 120 degrees.
    const f32 half = 60.0f * 0.017453292f;
    const KxQuaternion q{std::sin(half), 0.0f, 0.0f, std::cos(half)};
    for (f32 t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const KxQuaternion r = uCnsTinyIK::approxSlerp(q, t);
        EXPECT_NEAR(r.x, std::sin(half * t), 2e-3f) << t;
        EXPECT_NEAR(r.w, std::cos(half * t), 2e-3f) << t;
    }
}

// Loose triangles round the origin: the ground at y 0, and one far off at x 500.
class TinyIKGroundTest : public TinyIKSolveTest {
protected:
    void SetUp() override {
        TinyIKSolveTest::SetUp();
        ASSERT_GE(mWorld.addBody({{ikVec(-50, 0, -50), ikVec(0, 0, 50), ikVec(50, 0, -50)}}), 0);
    }
    uCnsTinyIK* groundUnit(u32 mode) {
        uCnsTinyIK* unit = makeTiny(makeLimb(), 3);
        unit->mCollisionMode = mode;
        return unit;
    }
    GroundMeshWorld mWorld;
};

TEST_F(TinyIKGroundTest, TheCheckFindsTheGroundInEveryMode) {
    struct Case {
        f32 y;
        u32 state;
        f32 height;
        f32 liftedY;
    };
    // Offset 10 and band 10 over the ground at 0 (flat ground: mGroundLevel 0).
    const Case flat[] = {{5, 2, 0, 10}, {15, 1, 5, 15}, {20, 1, 10, 20}, {25, 0, 15, 25}};
    const Case found[] = {{5, 2, 0, 10}, {15, 1, 5, 15}, {20, 0, 10, 20}, {25, 0, 15, 25}};
    for (u32 mode : {1u, 0u, 2u, 3u, 7u}) {
        uCnsTinyIK* unit = groundUnit(mode);
        for (const Case& c : mode == 1 ? flat : found) {
            KxVector3 target = ikVec(2, c.y, 3);
            EXPECT_EQ(unit->checkGround(target), c.state) << mode << " " << c.y;
            EXPECT_NEAR(unit->mGroundHeight, c.height, 1e-4f) << mode << " " << c.y;
            EXPECT_TRUE(ikNear3(target, ikVec(2, c.liftedY, 3))) << mode << " " << c.y;
            EXPECT_TRUE(ikNear3(unit->mGroundHitNormal, ikVec(0, 1, 0))) << mode;
        }
        // No ground under the target: nothing found, nothing moved, the last values kept.
        if (mode == 1) continue;
        KxVector3 away = ikVec(300, 5, 0);
        EXPECT_EQ(unit->checkGround(away), 0u) << mode;
        EXPECT_EQ(away.y, 5.0f);
        EXPECT_NEAR(unit->mGroundHeight, 15.0f, 1e-4f) << mode;
    }
}

TEST_F(TinyIKGroundTest, TheCacheIsBuiltOnAMissAndSharedBetweenUnits) {
    uCnsTinyIK* unit = groundUnit(3);
    EXPECT_EQ(unit->mGroundCache.getCount(), 0u);
    KxVector3 target = ikVec(0, 15, 0);
    EXPECT_EQ(unit->checkGround(target), 1u);
    EXPECT_GT(unit->mGroundCache.getCount(), 0u);
    // Ground filed after the cache was built is outside it: the rebuilt
    // cache (round the model, radius 100) misses it too, where a plain query finds it.
    ASSERT_GE(mWorld.addBody({{ikVec(450, 0, -50), ikVec(500, 0, 50), ikVec(550, 0, -50)}}), 0);
    KxVector3 far = ikVec(500, 15, 0);
    EXPECT_EQ(unit->checkGround(far), 0u);
    unit->mCollisionMode = 0;
    EXPECT_EQ(unit->checkGround(far), 1u);
    // Centred on a joint that stands there, the cache takes it in.
    unit->mCollisionMode = 3;
    unit->mCashTargetJntNo = 2;
    unit->getModel()->findJoint(2)->mWorldMatrix.m[3][0] = 500.0f;
    EXPECT_EQ(unit->checkGround(far), 1u);

    // A second unit reads (and fills) the first one's cache, not its own.
    uCnsTinyIK* owner = groundUnit(3);
    uCnsTinyIK* user = groundUnit(3);
    user->setCashShareIK(owner);
    target = ikVec(0, 15, 0);
    EXPECT_EQ(user->checkGround(target), 1u);
    EXPECT_GT(owner->mGroundCache.getCount(), 0u);
    EXPECT_EQ(user->mGroundCache.getCount(), 0u);
    // Once the named unit is gone the user falls back on its own cache.
    std::erase(mTiny, owner);
    kxDelete(owner);
    target = ikVec(0, 15, 0);
    EXPECT_EQ(user->checkGround(target), 1u);
    EXPECT_GT(user->mGroundCache.getCount(), 0u);
}

TEST_F(TinyIKGroundTest, TheSolveLiftsTheTargetOntoTheGround) {
    uModel* limb = makeLimb();
    limb->mPos = ikVec(0, 7, 0);
    uCnsTinyIK* unit = reachFor(limb, 3, ikVec(0, -3, 0));
    unit->setAttr(unit->getAttr() | uCnsTinyIK::ATTR_CHECK_GROUND);
    unit->mGroundOffset = 2.0f;
    update(limb);
    EXPECT_EQ(unit->mFitState, 2u);
    EXPECT_TRUE(ikNear3(worldPosition(limb, 2), ikVec(0, 2, 0)));
}

TEST_F(TinyIKSolveTest, PoseModesOrientTheChainAndTheEffector) {
    // Out of reach, straight down as the rest pose lies: no joint turns.
    uModel* plain = makeLimb();
    uModel* limb = makeLimb();
    reachFor(limb, 3, ikVec(1, -20, 3));
    limb->mPos = plain->mPos = ikVec(1, 2, 3);
    update(plain);
    update(limb);
    for (u32 j = 0; j < 3; ++j) {
        EXPECT_TRUE(sameRotation(limb->findJoint(j)->mWorldMatrix, plain->findJoint(j)->mWorldMatrix)) << j;
    }
    EXPECT_TRUE(ikNear3(worldPosition(limb, 2), ikVec(1, -5, 3)));

    // Out of reach sideways: the chain points at the target and the foot keeps its roll on the shin.
    limb = makeLimb();
    reachFor(limb, 3, ikVec(0, 0, -20));
    update(limb);
    EXPECT_TRUE(ikNear3(worldPosition(limb, 1), ikVec(0, 0, -3)));
    EXPECT_TRUE(ikNear3(worldPosition(limb, 2), ikVec(0, 0, -7)));
    EXPECT_TRUE(sameRotation(limb->findJoint(2)->mWorldMatrix, limb->findJoint(1)->mWorldMatrix));

    // Out of reach straight up, against the rest pose: the half turn still leaves rotations.
    limb = makeLimb();
    reachFor(limb, 3, ikVec(0, 20, 0));
    update(limb);
    EXPECT_TRUE(ikNear3(worldPosition(limb, 1), ikVec(0, 3, 0)));
    EXPECT_TRUE(ikNear3(worldPosition(limb, 2), ikVec(0, 7, 0)));
    for (u32 j = 0; j < 2; ++j) {
        const KxMatrix44& bone = limb->findJoint(j)->mWorldMatrix;
        EXPECT_TRUE(ikNear3(ikVec(-bone.m[1][0], -bone.m[1][1], -bone.m[1][2]), ikVec(0, 1, 0))) << j;
        for (u32 r = 0; r < 3; ++r) EXPECT_NEAR(rowLength(bone, r), 1.0f, 1e-5f) << j;
    }

    // Model scale 2: rows of length 2 and the solved (scaled) positions.
    limb = makeLimb();
    limb->mScale = ikVec(2, 2, 2);
    reachFor(limb, 3, ikVec(0, -10, 0));
    update(limb);
    EXPECT_TRUE(ikNear3(worldPosition(limb, 1), ikVec(0, -3.6f, 4.8f)));
    EXPECT_TRUE(ikNear3(worldPosition(limb, 2), ikVec(0, -10, 0)));
    for (u32 j = 0; j < 3; ++j) {
        for (u32 r = 0; r < 3; ++r) EXPECT_NEAR(rowLength(limb->findJoint(j)->mWorldMatrix, r), 2.0f, 1e-4f) << j;
    }

    // Rotation mode 0: bone axis (-Y) along each bone, whatever the roll.
    limb = makeLimb();
    uCnsTinyIK* unit = reachFor(limb, 3, ikVec(0, -5, 0));
    unit->setJntRotMode(0);
    update(limb);
    const KxMatrix44& thigh = limb->findJoint(0)->mWorldMatrix;
    EXPECT_TRUE(ikNear3(ikVec(-thigh.m[1][0], -thigh.m[1][1], -thigh.m[1][2]), ikVec(0, -0.6f, 0.8f)));
    EXPECT_NEAR(rowLength(thigh, 0), 1.0f, 1e-5f);
    EXPECT_NEAR(thigh.m[0][0] * thigh.m[1][0] + thigh.m[0][1] * thigh.m[1][1] + thigh.m[0][2] * thigh.m[1][2], 0.0f,
                1e-5f);
}

TEST_F(TinyIKSolveTest, TheFitTurnsTheFootOntoFlatGroundByTheBlendRate) {
    struct Case {
        const char* name;
        u32 fitMode;
        f32 rate;
        f32 share;  // of the foot's tilt left
    };
    const Case cases[] = {
        {"fit axis turned, full", 1, 1.0f, 0.0f},
        {"fit axis turned, half", 1, 0.5f, 0.5f},
        {"entry tilted by the slope", 2, 1.0f, 0.0f},
        {"basis rebuilt", 0, 1.0f, 0.0f},
        {"no fit", 3, 1.0f, 1.0f},
    };
    const auto tilt = [](const KxMatrix44& m) { return std::acos(std::fmin(m.m[1][1] / rowLength(m, 1), 1.0f)); };
    uModel* unfitted = makeLimb();
    reachFor(unfitted, 3, ikVec(0, -5, 0));
    update(unfitted);
    const f32 solvedTilt = tilt(unfitted->findJoint(2)->mWorldMatrix);
    ASSERT_GT(solvedTilt, 0.1f);
    for (const Case& c : cases) {
        uModel* limb = makeLimb();
        uCnsTinyIK* unit = reachFor(limb, 3, ikVec(0, -5, 0));
        unit->setAttr(unit->getAttr() | uCnsTinyIK::ATTR_CHECK_GROUND | uCnsTinyIK::ATTR_FIT_GROUND);
        unit->mCollisionMode = 1;
        unit->mGroundLevel = -15.0f;  // the target stands on it: state 2
        unit->setFitMode(c.fitMode);
        unit->setFitBlendMode(1);
        unit->mFitBlendRate = c.rate;
        update(limb);
        EXPECT_EQ(unit->mFitState, 2u) << c.name;
        const KxMatrix44& foot = limb->findJoint(2)->mWorldMatrix;
        EXPECT_NEAR(tilt(foot), solvedTilt * c.share, 1e-3f) << c.name;
        EXPECT_TRUE(ikNear3(worldPosition(limb, 2), ikVec(0, -5, 0))) << c.name;
    }
}

TEST_F(TinyIKSolveTest, RotationBlendLeavesEachLocalRotationHalfWay) {
    uModel* solved = makeLimb();
    uCnsTinyIK* full = reachFor(solved, 3, ikVec(0, -5, 0));
    full->setBlendMode(0);
    update(solved);
    uModel* limb = makeLimb();
    uCnsTinyIK* unit = reachFor(limb, 3, ikVec(0, -5, 0));
    unit->setBlendMode(0);
    unit->mBlendWeight = 0.5f;
    update(limb);
    KxMatrix44 parentSolved = *solved->getJointMatrix(-1);
    KxMatrix44 parent = *limb->getJointMatrix(-1);
    for (u32 j = 0; j < 3; ++j) {
        const uModel::Joint* joint = limb->findJoint(j);
        const KxMatrix44 localSolved = solved->findJoint(j)->mWorldMatrix * nCnsIK::rigidInverse(parentSolved);
        const KxMatrix44 local = joint->mWorldMatrix * nCnsIK::rigidInverse(parent);
        const KxQuaternion expected =
            nMotionMath::blendShorter(joint->mQuat, uModel::Joint::quaternionOf(localSolved), 0.5f);
        KxMatrix44 rows = KxMatrix44::identity();
        nCnsIK::writeRotation(rows, expected);
        EXPECT_TRUE(sameRotation(local, rows)) << j;
        EXPECT_TRUE(ikNear3(nCnsIK::row(local, 3), nCnsIK::row(localSolved, 3))) << j;
        parentSolved = solved->findJoint(j)->mWorldMatrix;
        parent = joint->mWorldMatrix;
    }
}

}  // namespace
