// The full-body IK unit's frame on the generated human figure: hands, feet
// and gaze reach their targets, what the driver skips, the result kept off the
// target on request, and the move-line order it relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "FbikUnitTestSupport.h"
#include "app/unit/sUnit.h"

namespace {

constexpr u32 FIGURE_HEAD = 118;

}  // namespace

class FbikMoveTest : public FbikUnitTest {
protected:
    void SetUp() override {
        FbikUnitTest::SetUp();
        mpUnit = boundIK();
        ASSERT_TRUE(mpUnit->isRigReady());
        mpUnit->setBeFlag(cUnit::BE_ALIVE);
        mpUnit->mHeadLookAtRate = 1.0f;
    }
    uFullbodyIKHuman2::Node& node(u32 n) { return mpUnit->getNode(n); }
    void aim(u32 n, const KxMatrix44& effector) {
        node(n).mActive = true;
        node(n).mEff = effector;
    }
    // The figure's animated pose of the frame, then the unit's move.
    void frame() {
        mpFigure->updateLocalMatrix();
        mpFigure->updateWorldMatrix();
        mpUnit->move();
    }
    KxMatrix44 figureMatrix(u32 node) const { return figureJoint(node)->mWorldMatrix; }
    // Every joint of the figure, for comparing whole poses.
    std::vector<KxMatrix44> figurePose() const {
        std::vector<KxMatrix44> pose;
        for (u32 n = 0; n < FBIK_BOUND_NODE_COUNT; ++n) pose.push_back(figureMatrix(n));
        return pose;
    }
    static bool samePose(const std::vector<KxMatrix44>& a, const std::vector<KxMatrix44>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(KxMatrix44)) == 0;
    }

    uFullbodyIKHuman2* mpUnit = nullptr;
};

// One frame: a hand in reach on its effector, a foot on a raised step turned
// as its effector, the head aimed at the gaze target; and the same again.
TEST_F(FbikMoveTest, OneFrameReachesHandFootAndGaze) {
    const KxVector3 hand{-50.0f, 115.0f, 25.0f, 0.0f};
    aim(3, fbikPlacedAt(hand));
    // The foot's effector marks the point 10 units up in the foot's frame.
    const KxMatrix44 turned = KxMatrix44::rotationY(0.3f);
    const KxVector3 ankle{10.0f, 20.0f, 5.0f, 0.0f};
    aim(12, fbikPlacedAt(ankle + KxVector3{0.0f, 10.0f, 0.0f, 0.0f}, turned));
    const KxVector3 gaze{60.0f, 175.0f, 120.0f, 0.0f};
    aim(FBIK_NODE_LOOK_AT, fbikPlacedAt(gaze));
    frame();

    EXPECT_EQ(mpUnit->mState & 0xF, 0u);
    EXPECT_TRUE(sameVector(positionOf(figureMatrix(3)), hand, 0.01f));
    EXPECT_TRUE(sameVector(positionOf(figureMatrix(12)), ankle, 0.01f));
    for (int r = 0; r < 3; ++r) {
        const KxMatrix44 foot = figureMatrix(12);
        EXPECT_TRUE(sameVector({foot.m[r][0], foot.m[r][1], foot.m[r][2], 0.0f},
                               {turned.m[r][0], turned.m[r][1], turned.m[r][2], 0.0f}, 1e-3f))
            << r;
    }
    const KxMatrix44 head = mpFigure->findJoint(FIGURE_HEAD)->mWorldMatrix;
    const KxVector3 aimed = KxVector3{head.m[2][0], head.m[2][1], head.m[2][2], 0.0f}.normalized();
    const KxVector3 toGaze = (gaze - positionOf(head)).normalized();
    EXPECT_LT(std::acos(std::fmin(aimed.dot(toGaze), 1.0f)), 0.5f * kDegree);

    // The same frame again gives the same joints, bit for bit.
    const std::vector<KxMatrix44> first = figurePose();
    frame();
    EXPECT_TRUE(samePose(figurePose(), first));
}

// The skeleton's joints rebuilt between frames: the next frame reads and
// writes the new ones, so the figure takes the new pose, not the last one.
TEST_F(FbikMoveTest, RebuiltSkeletonJointsAreTheOnesPosed) {
    aim(3, fbikPlacedAt({-50.0f, 115.0f, 25.0f, 0.0f}));
    frame();
    mpUnit->setModel(nullptr);
    mpUnit->init();
    ASSERT_TRUE(mpUnit->isRigReady());
    const KxVector3 hand{-40.0f, 125.0f, 35.0f, 0.0f};
    aim(3, fbikPlacedAt(hand));
    frame();
    EXPECT_TRUE(sameVector(positionOf(figureMatrix(3)), hand, 0.01f));
    for (u32 n = 0; n < FBIK_BOUND_NODE_COUNT; ++n) {
        const uModel::Joint* own = mpUnit->findJoint(node(n).mFBIKJntNo);
        ASSERT_NE(own, nullptr) << n;
        EXPECT_TRUE(sameMatrix(node(n).mWMat, own->mWorldMatrix, 0.0f)) << n;
    }
}

// Out of reach the trunk follows: the hand comes closer than the animated arm
// lets it, and the unit says so.
TEST_F(FbikMoveTest, HandBeyondReachBendsTheTrunkTowardIt) {
    const KxVector3 target{-140.0f, 140.0f, 30.0f, 0.0f};
    frame();
    const f32 animated = (positionOf(figureMatrix(3)) - target).length();
    aim(3, fbikPlacedAt(target));
    frame();
    EXPECT_EQ(mpUnit->mState & 0xF, 0x1u);
    EXPECT_LT((positionOf(figureMatrix(3)) - target).length(), animated - 1.0f);
}

TEST_F(FbikMoveTest, ResultStaysOffTheTargetOnRequest) {
    const KxVector3 hand{-50.0f, 115.0f, 25.0f, 0.0f};
    aim(3, fbikPlacedAt(hand));
    mpUnit->mUpdateTargetModel = false;
    frame();
    const std::vector<KxMatrix44> animated = figurePose();
    mpFigure->updateWorldMatrix();  // nothing stays enabled on the figure
    EXPECT_TRUE(samePose(figurePose(), animated));
    EXPECT_TRUE(sameVector(positionOf(figureMatrix(3)), {-70.0f, 140.0f, 0.0f, 0.0f}, 1e-4f));
    EXPECT_TRUE(sameVector(positionOf(node(3).mWMat), hand, 0.01f));
    for (const auto& constraint : mpUnit->mFBIKMatrix) EXPECT_FALSE(constraint.mEnable);
}

TEST_F(FbikMoveTest, GazeNodeSwitchesTheHeadLookAt) {
    frame();
    EXPECT_FALSE(mpUnit->mLookAt.mEnable);
    aim(FBIK_NODE_LOOK_AT, fbikPlacedAt({60.0f, 175.0f, 120.0f, 0.0f}));
    mpUnit->mHeadLookAtRate = 0.25f;
    frame();
    EXPECT_TRUE(mpUnit->mLookAt.mEnable);
    EXPECT_EQ(mpUnit->mLookAt.mBlend, 0.25f);
    EXPECT_EQ(mpUnit->mLookAt.mBlendSpeed, 1.0f);
}

// Without all of nodes 0 to 12 bound, or without a live target, the frame
// changes nothing.
TEST_F(FbikMoveTest, DriverIdlesWithoutItsNodesOrTarget) {
    nModelFixture::FbikParamSpec spec = nModelFixture::fbikHumanParam();
    spec.entries[5].jointNo = 255;
    rFullbodyIKParam* partial = loadParam("fbik\\partial", spec);
    ASSERT_NE(partial, nullptr);
    uFullbodyIKHuman2* unit = makeIK();
    unit->setTargetModel(mpFigure);
    unit->setResource(partial);
    unit->init();
    unit->setBeFlag(cUnit::BE_ALIVE);
    ASSERT_FALSE(unit->getNode(5).mAssigned);
    unit->getNode(3).mActive = true;
    unit->getNode(3).mEff = fbikPlacedAt({-50.0f, 115.0f, 25.0f, 0.0f});
    mpFigure->updateWorldMatrix();
    const std::vector<KxMatrix44> animated = figurePose();
    for (int i = 0; i < 2; ++i) unit->move();
    EXPECT_TRUE(samePose(figurePose(), animated));
    EXPECT_TRUE(sameMatrix(unit->getNode(3).mWMat, KxMatrix44::identity(), 0.0f));

    aim(3, fbikPlacedAt({-50.0f, 115.0f, 25.0f, 0.0f}));
    mpFigure->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mpUnit->move();
    EXPECT_TRUE(samePose(figurePose(), animated));
    mpFigure->setBeFlag(cUnit::BE_ALIVE);
}

// A target from game code that is not a number leaves the figure animated.
TEST_F(FbikMoveTest, NonFiniteTargetLeavesTheFigureFinite) {
    aim(3, fbikPlacedAt({std::nanf(""), 115.0f, 25.0f, 0.0f}));
    frame();
    for (const KxMatrix44& m : figurePose()) {
        for (const auto& row : m.m) {
            for (f32 v : row) ASSERT_TRUE(std::isfinite(v));
        }
    }
    EXPECT_TRUE(sameVector(positionOf(figureMatrix(3)), {-70.0f, 140.0f, 0.0f, 0.0f}, 1e-3f));
}

// The target moves on a lower line, so the unit's move of the same frame
// reads the target's finished pose.
TEST_F(FbikMoveTest, ReadsTheTargetsPoseOfTheSameFrame) {
    Owned<sUnit> units{kxNew<sUnit>()};
    mpFigure->setMoveLine(cUnit::MOVE_LINE_NONE);
    mpUnit->setMoveLine(cUnit::MOVE_LINE_NONE);
    ASSERT_TRUE(units->addUnit(3, mpFigure, 0));
    ASSERT_TRUE(units->addUnit(4, mpUnit, 0));
    // Placed anew this frame; its own move evaluates the joints.
    mpFigure->mPos = {30.0f, 0.0f, 0.0f, 0.0f};
    units->update();
    EXPECT_TRUE(sameVector(positionOf(node(3).mOrgMat), {-40.0f, 140.0f, 0.0f, 0.0f}, 1e-3f));
    EXPECT_TRUE(sameVector(positionOf(figureMatrix(3)), {-40.0f, 140.0f, 0.0f, 0.0f}, 1e-2f));
    units->removeUnit(mpUnit);
    units->removeUnit(mpFigure);
}
