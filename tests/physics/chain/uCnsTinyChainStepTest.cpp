// The tiny chain's simulation: sub-steps from the frame rate, integration
// under gravity and root motion, the pass schedules, the stretch, angle and
// orientation kernels, the warp, and the write-back with its blend weight.
#include <cmath>

#include "app/support/TestedMain.h"
#include "app/unit/uCoord.h"
#include "physics/chain/TinyChainTestSupport.h"
#include "physics/chain/nChainMath.h"
#include "physics/constraint/uCnsScaleNormalize.h"
#include "render/scene/SceneUnits.h"
#include "render/scene/sScene.h"

namespace {

using nModelFixture::CtcSpec;
using StepNode = uCnsTinyChain::cChainNode;
using StepGroup = uCnsTinyChain::cChainGroup;

// Joint 1 at the origin under the root, joint 2 ten units along +X (a
// horizontal segment), joint 3 ten further.
const std::vector<std::array<float, 3>> STEP_LIMB = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}};
// The same hanging straight down.
const std::vector<std::array<float, 3>> HANGING_LIMB = {{0, 0, 0}, {0, -10, 0}, {0, -10, 0}};

// A wind of the test's own: a constant push inside its box.
class uStepTestWind : public cUnit, public cSceneWind {
    KX_DECLARE_CLASS(uStepTestWind)

public:
    void getSceneOrder(s32& kind, s32& order) override {
        kind = s32(sScene::KIND_WIND);
        order = 0;
    }
    u32 getWindType() const override { return TYPE_POINT; }
    u32 getWindGroup() const override { return 1; }
    u32 getWindPriority() const override { return 0; }
    f32 getAmplification() const override { return 1.0f; }
    f32 getFrequency() const override { return 0.0f; }
    f32 getElapsedPhase() const override { return 0.0f; }
    bool getBounds(sScene::Box& box) const override {
        box = mBox;
        return true;
    }
    KxVector4 getShapeBase() const override { return {}; }
    KxVector4 getShapeExtent() const override { return {}; }
    KxVector3 getWindAt(const KxVector3&) const override { return mWind; }
    sScene::BvhHandle* getBvhHandle() override { return nullptr; }
    bool getBvhBox(sScene::Box&) override { return false; }
    bool entersTree() const override { return false; }

    sScene::Box mBox;
    KxVector3 mWind;
};

KX_DEFINE_CLASS(uStepTestWind, cUnit, 0);

class TinyChainStepTest : public TinyChainTest {
protected:
    void SetUp() override {
        TinyChainTest::SetUp();
        mMain = makeTestedMain();
        setFps(30.0f);
    }
    void TearDown() override {
        mMain.reset();
        TinyChainTest::TearDown();
    }
    void setFps(f32 fps) {
        mMain->mFps = fps;
        mMain->mDeltaTime = 1.0f;
    }
    static void frame(uCnsTinyChain* unit, uModel* model) {
        unit->move();
        model->updateLocalMatrix();
        model->updateWorldMatrix();
    }
    // A chain of `nodes` on joints 1, 2, ... of the limb.
    uCnsTinyChain* chainOn(uModel* model, u32 nodes, u32 attr = 0) {
        CtcSpec spec = oneChain(1, nodes);
        spec.attr = attr;
        return applied(model, spec);
    }

    TestedMainPtr mMain;
};

}  // namespace

TEST_F(TinyChainStepTest, FramesAreCutIntoFixedSubSteps) {
    EXPECT_EQ(uCnsTinyChain::DEFAULT_STEP_TIME, std::bit_cast<f32>(0x3C888723u));
    struct Case {
        f32 fps;
        u32 attr;
        u32 stabilize;
        u32 subSteps;
        f32 remainder;
    } cases[] = {
        {30.0f, 0, 0, 2, 1.0f / 30.0f - 2 * uCnsTinyChain::DEFAULT_STEP_TIME},
        {60.0f, 0, 0, 1, 1.0f / 60.0f - uCnsTinyChain::DEFAULT_STEP_TIME},
        {120.0f, 0, 0, 0, 1.0f / 120.0f},
        {120.0f, 0x10, 0, 1, 0.0f},
        // A 0.2 s frame counts as 0.05 s.
        {5.0f, 0, 0, 3, 0.05f - 3 * uCnsTinyChain::DEFAULT_STEP_TIME},
        {30.0f, 0, 10, 10, 0.0f},
        // A count from data runs at most the frame's limit of sub-steps.
        {30.0f, 0, 100000, uCnsTinyChain::SUB_STEP_LIMIT, 0.0f},
    };
    for (const Case& test : cases) {
        uModel* model = makeLimb(STEP_LIMB);
        uCnsTinyChain* unit = chainOn(model, 2, test.attr);
        ASSERT_NE(unit, nullptr);
        setFps(test.fps);
        unit->mStabilizeNum = test.stabilize;
        unit->step(nullptr, model);
        EXPECT_EQ(unit->mSubStepCount, test.subSteps) << test.fps << " " << test.stabilize;
        EXPECT_NEAR(unit->mTimeAccum, test.remainder, 1e-6f) << test.fps;
        EXPECT_EQ(unit->mStabilizeNum, 0u);
        if (test.attr == 0x10) {
            EXPECT_FLOAT_EQ(unit->mSubStepTime, 1.0f / 120.0f);
        }
    }
}

TEST_F(TinyChainStepTest, AStepTimeThatCannotDrainStepsNothing) {
    for (f32 stepTime : {0.0f, 1.1920929e-7f, -1.0f, NAN, INFINITY}) {
        uModel* model = makeLimb(STEP_LIMB);
        uCnsTinyChain* unit = chainOn(model, 2);
        const KxVector3 before = nodePosition(*unit->getChainGroup(0)->getChainNode(1));
        unit->mStepTime = stepTime;
        unit->mStabilizeNum = 3;
        for (int f = 0; f < 3; ++f) frame(unit, model);
        EXPECT_EQ(unit->mSubStepCount, 0u) << stepTime;
        EXPECT_TRUE(near3(nodePosition(*unit->getChainGroup(0)->getChainNode(1)), before, 0.0f)) << stepTime;
        EXPECT_TRUE(finiteMatrix(model->findJoint(2)->mWorldMatrix)) << stepTime;
    }
}

TEST_F(TinyChainStepTest, DegenerateStatesPutNoNaNIntoJoints) {
    uModel* model = makeLimb(STEP_LIMB);
    uCnsTinyChain* unit = chainOn(model, 3);
    StepGroup& group = *unit->getChainGroup(0);
    // A previous sub-step of 0 (the Verlet ratio's divisor), every node on
    // one point (no segment, no direction), and the implicit damping form
    // with a velocity kept of 3 (its divisor 1 + k is 0 at a full sub-step).
    unit->mPrevSubStepTime = 0.0f;
    unit->mAttr |= 0x200;
    group.mDamping = -2.0f;
    for (u32 i = 0; i < 3; ++i) placeNode(*group.getChainNode(i), {});
    group.mGroupAttr |= StepGroup::FORCE_ANGLE | StepGroup::FORCE_FIXED_LENGTH;
    frame(unit, model);
    // A simulated matrix of zeros blends to the animated rotation.
    unit->mAttr |= uCnsTinyChain::ATTR_NO_STEP;
    unit->mBlendWeight = 0.5f;
    group.getChainNode(1)->mMat = KxMatrix44{};
    model->updateWorldMatrix();
    for (u32 joint : {1u, 2u, 3u}) EXPECT_TRUE(finiteMatrix(model->findJoint(joint)->mWorldMatrix)) << joint;
    for (u32 i = 0; i < 3; ++i) EXPECT_TRUE(finiteMatrix(group.getChainNode(i)->mMat)) << i;
}

TEST_F(TinyChainStepTest, AFreeNodeFallsUnderGravityWithDamping) {
    // (0.016666^2 x 980) and that again plus 0.98 of it.
    for (auto [fps, drop] : {std::pair{60.0f, 0.2722f}, std::pair{30.0f, 0.8112f}}) {
        setFps(fps);
        uModel* model = makeLimb(STEP_LIMB);
        uCnsTinyChain* unit = chainOn(model, 2, uCnsTinyChain::ATTR_NO_STRETCH);
        frame(unit, model);
        const KxVector3 p = nodePosition(*unit->getChainGroup(0)->getChainNode(1));
        EXPECT_NEAR(p.y, -drop, 2e-4f) << fps;
        EXPECT_FLOAT_EQ(p.x, 10.0f);
        // The joint follows its node.
        EXPECT_TRUE(near3(jointPosition(model, 2), p));
    }
}

TEST_F(TinyChainStepTest, AReleasedSegmentKeepsItsLengthAndHangsStraightDown) {
    uModel* model = makeLimb(STEP_LIMB);
    uCnsTinyChain* unit = chainOn(model, 2);
    const StepGroup& group = *unit->getChainGroup(0);
    ASSERT_EQ(group.getChainNode(0)->mRestLength, 10.0f);
    f32 shortest = 10.0f;
    f32 longest = 0.0f;
    for (int f = 0; f < 300; ++f) {
        frame(unit, model);
        const f32 length = (nodePosition(*group.getChainNode(1)) - nodePosition(*group.getChainNode(0))).length();
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
    }
    EXPECT_GE(shortest, 9.98f);
    EXPECT_LE(longest, 10.0f);
    const KxVector3 tip = jointPosition(model, 2);
    EXPECT_NEAR(tip.x, 0.0f, 0.01f);
    EXPECT_NEAR(tip.z, 0.0f, 0.01f);
    EXPECT_LT(tip.y, -9.98f);
    // Node 0's joint turned to point its rest direction (+X) down the segment.
    const KxMatrix44& top = model->findJoint(1)->mWorldMatrix;
    EXPECT_NEAR(top.m[0][1], -1.0f, 1e-3f);
    EXPECT_TRUE(finiteMatrix(top));
}

TEST_F(TinyChainStepTest, AChainAtRestOnAStandingModelStaysAtRest) {
    // One stretch pass a sub-step leaves a small steady sag under gravity;
    // more passes take it nearly out. Either way the chain settles and stays.
    for (auto [passes, sag] : {std::pair{1, 0.3f}, std::pair{8, 0.05f}}) {
        uModel* model = makeLimb(HANGING_LIMB);
        CtcSpec spec = oneChain(1, 3);
        spec.solve[0] = u8(passes);
        uCnsTinyChain* unit = applied(model, spec);
        for (int f = 0; f < 60; ++f) frame(unit, model);
        const KxVector3 settled = jointPosition(model, 3);
        for (int f = 0; f < 30; ++f) frame(unit, model);
        EXPECT_TRUE(near3(jointPosition(model, 3), settled, 1e-4f)) << passes;
        for (u32 joint : {1u, 2u, 3u}) {
            const KxVector3 p = jointPosition(model, joint);
            EXPECT_TRUE(near3(p, {0.0f, -10.0f * f32(joint - 1), 0.0f, 0.0f}, sag)) << passes << " " << joint;
        }
    }
}

TEST_F(TinyChainStepTest, RootMotionCarriesFreeNodesWithoutVelocity) {
    setFps(60.0f);
    CtcSpec spec = oneChain(1, 3);
    spec.attr = uCnsTinyChain::ATTR_NO_STRETCH;
    spec.globalTransForceCoef = 0.5f;
    spec.groups[0].transForceCoef = 0.5f;
    spec.groups[0].gravity = {0.0f, 0.0f, 0.0f};
    uModel* model = makeLimb(STEP_LIMB);
    uCnsTinyChain* unit = applied(model, spec);
    const StepGroup& group = *unit->getChainGroup(0);
    frame(unit, model);
    const KxVector3 before[2] = {nodePosition(*group.getChainNode(1)), nodePosition(*group.getChainNode(2))};
    const KxVector3 d{4.0f, 2.0f, -8.0f, 0.0f};
    model->mPos = model->mPos + d;
    frame(unit, model);
    EXPECT_TRUE(near3(nodePosition(*group.getChainNode(0)), d));
    for (u32 i = 1; i < 3; ++i) {
        const StepNode& node = *group.getChainNode(i);
        EXPECT_TRUE(near3(nodePosition(node), before[i - 1] + d * 0.75f)) << i;
        EXPECT_TRUE(near3(node.mPrevPos, nodePosition(node))) << i;
    }
}

TEST_F(TinyChainStepTest, WindOscillatorsSwingWithTheirCycles) {
    uCnsTinyChain* unit = makeTinyChain();
    for (u32 k = 0; k < uCnsTinyChain::WIND_CAPACITY; ++k) unit->mWindAmp[k] = {1.0f, f32(1u << k), 0.0f, 0.0f};
    // Cycles 0 are constants (1 and 16); 4 and 8 frames a turn read the
    // table a quarter and an eighth turn on each frame.
    unit->mWindCycle[1] = 4;
    unit->mWindCycle[2] = 4;
    unit->mWindCycle[3] = 8;
    unit->mWindNum = 7;
    struct Case {
        u32 frame;
        f32 y;
    } cases[] = {
        {0, 1.0f + 16.0f},
        {1, 1.0f + 2.0f + 4.0f + 8.0f * 0.70710677f + 16.0f},
        {2, 1.0f + 8.0f + 16.0f},
        {8, 1.0f + 16.0f},
    };
    for (const Case& test : cases) {
        unit->updateLocalWind(test.frame);
        EXPECT_NEAR(unit->mLocalWind.y, test.y, 1e-3f) << test.frame;
    }
    unit->mWindNum = 2;
    unit->updateLocalWind(1);
    EXPECT_NEAR(unit->mLocalWind.y, 3.0f, 1e-5f);
    EXPECT_NEAR(unit->mLocalWind.x, 2.0f, 1e-5f);
}

TEST_F(TinyChainStepTest, InterleavedPassesSpreadOverTheLargestCount) {
    uCnsTinyChain* unit = makeTinyChain();
    unit->mSolveStrNum = 4;
    unit->mSolveAngNum = 2;
    unit->mSolveMdlColNum = 1;
    unit->mSolveSelColNum = 0;
    unit->mSolveScrColNum = 0;
    unit->mSolveChnColNum = 2;
    unit->computeSolveIntervals();
    EXPECT_EQ(unit->mSolveMaxNum, 4u);
    const std::vector<u32> expected[] = {{1, 2, 3, 4}, {2, 4}, {4}, {}, {}, {2, 4}};
    for (u32 pass = 0; pass < uCnsTinyChain::SOLVE_PASS_NUM; ++pass) {
        f32 accum = 0.0f;
        std::vector<u32> runs;
        for (u32 it = 1; it <= unit->mSolveMaxNum; ++it)
            if (uCnsTinyChain::solveTick(unit->mSolveInterval[pass], accum)) runs.push_back(it);
        EXPECT_EQ(runs, expected[pass]) << pass;
    }
    // All counts 0: no iteration at all.
    unit->mSolveStrNum = unit->mSolveAngNum = unit->mSolveMdlColNum = unit->mSolveChnColNum = 0;
    unit->computeSolveIntervals();
    EXPECT_EQ(unit->mSolveMaxNum, 0u);
}

TEST_F(TinyChainStepTest, StretchCorrectsEachPairByItsMassesAndModes) {
    struct Case {
        const char* name;
        u8 attachA, attachB;
        f32 massA, massB;
        u32 groupAttr;
        f32 b, rest;  // a at 0, b on +X
        f32 endA, endB;
    } cases[] = {
        {"equal masses", 0, 0, 1, 1, 0, 2, 1, 0.6f, 1.4f},
        {"massless", 0, 0, 0, 0, 0, 2, 1, 0.6f, 1.4f},
        {"heavier child", 0, 0, 1, 3, 0, 2, 1, 0.9f, 1.7f},
        {"attached parent", 1, 0, 1, 1, 0, 2, 1, 0.0f, 0.8f},
        {"attached child", 0, 1, 1, 1, 0, 2, 1, 1.2f, 2.0f},
        {"both attached", 1, 1, 1, 1, 0, 2, 1, 0.0f, 2.0f},
        {"parent priority", 0, 0, 1, 1, StepGroup::FORCE_PARENT_PRIORITY, 2, 1, 0.0f, 0.8f},
        {"at rest length", 0, 0, 1, 1, 0, 1, 1, 0.0f, 1.0f},
        {"shorten only, compressed", 0, 0, 1, 1, StepGroup::FORCE_SHORTEN_ONLY, 0.5f, 1, 0.0f, 0.5f},
        {"shorten only, stretched", 0, 0, 1, 1, StepGroup::FORCE_SHORTEN_ONLY, 2, 1, 0.6f, 1.4f},
        {"both on one point, no rest", 0, 0, 1, 1, 0, 0, 0, 0.0f, 0.0f},
    };
    uModel* model = makeLimb(STEP_LIMB);
    uCnsTinyChain* unit = chainOn(model, 2);
    StepGroup& group = *unit->getChainGroup(0);
    StepNode& a = *group.getChainNode(0);
    StepNode& b = *group.getChainNode(1);
    for (const Case& test : cases) {
        a.mAttach = test.attachA;
        b.mAttach = test.attachB;
        a.mMass = test.massA;
        b.mMass = test.massB;
        a.mRestLength = test.rest;
        group.mGroupAttr = test.groupAttr;
        placeNode(a, {});
        placeNode(b, {test.b, 0.0f, 0.0f, 0.0f});
        group.solveStretch();
        EXPECT_NEAR(nodePosition(a).x, test.endA, 1e-5f) << test.name;
        EXPECT_NEAR(nodePosition(b).x, test.endB, 1e-5f) << test.name;
    }
    // One node: nothing to pair.
    uCnsTinyChain* single = chainOn(makeLimb(STEP_LIMB), 1);
    StepNode& only = *single->getChainGroup(0)->getChainNode(0);
    only.mAttach = 0;
    placeNode(only, {1.0f, 2.0f, 3.0f, 0.0f});
    single->getChainGroup(0)->solveStretch();
    single->getChainGroup(0)->solveAngle();
    EXPECT_TRUE(near3(nodePosition(only), {1.0f, 2.0f, 3.0f, 0.0f}, 0.0f));
}

TEST_F(TinyChainStepTest, AngleLimitsPullChildrenBackIntoTheirCone) {
    const f32 h = 0.70710677f;
    struct Case {
        const char* name;
        u8 attachA;
        u8 mode;
        f32 limitDegrees;
        KxVector3 b;
        KxVector3 endA, endB;
        bool flagged;
    } cases[] = {
        {"outside the cone", 1, 1, 90, {0, 1, 0, 0}, {}, {h, h, 0, 0}, true},
        {"inside the cone", 1, 1, 90, {1, 0.5f, 0, 0}, {}, {1, 0.5f, 0, 0}, false},
        {"a full turn never limits", 1, 1, 720, {-1, 0.1f, 0, 0}, {}, {-1, 0.1f, 0, 0}, false},
        {"flattened onto the plane", 1, 2, 90, {1, 0, 0.5f, 0}, {}, {1, 0, 0, 0}, true},
        {"on its parent", 1, 1, 90, {0, 0, 0, 0}, {}, {}, false},
        {"both free share it", 0, 1, 90, {0, 1, 0, 0}, {-h / 2, (1 - h) / 2, 0, 0}, {h / 2, (1 + h) / 2, 0, 0}, true},
    };
    uModel* model = makeLimb(STEP_LIMB);
    uCnsTinyChain* unit = chainOn(model, 2);
    StepGroup& group = *unit->getChainGroup(0);
    group.mBaseMat = KxMatrix44::identity();
    StepNode& a = *group.getChainNode(0);
    StepNode& b = *group.getChainNode(1);
    for (const Case& test : cases) {
        a.mAttach = test.attachA;
        a.mAngleMode = test.mode;
        a.setAngleLimit(test.limitDegrees);
        a.mHitFlags = 0;
        placeNode(a, {});
        placeNode(b, test.b);
        group.solveAngle();
        EXPECT_TRUE(near3(nodePosition(a), test.endA)) << test.name;
        EXPECT_TRUE(near3(nodePosition(b), test.endB)) << test.name;
        EXPECT_EQ((a.mHitFlags & 0x8) != 0, test.flagged) << test.name;
        // The move keeps 0.9 of itself in the previous position (reflect 0.1).
        EXPECT_TRUE(near3(b.mPrevPos, test.b + (test.endB - test.b) * 0.9f)) << test.name;
    }
}

TEST_F(TinyChainStepTest, OrientationTurnsRestDirectionsOntoSegments) {
    struct Case {
        const char* name;
        KxVector3 b;
        KxVector3 row0;
        f32 bendW;
    } cases[] = {
        {"down", {0, -10, 0, 0}, {0, -1, 0, 0}, 0.70710677f},
        {"opposite: a half turn about Z", {-10, 0, 0, 0}, {-1, 0, 0, 0}, -4.371139e-8f},
        {"zero length: the base frame", {0, 0, 0, 0}, {1, 0, 0, 0}, 1.0f},
    };
    uModel* model = makeLimb(STEP_LIMB);
    uCnsTinyChain* unit = chainOn(model, 2);
    StepGroup& group = *unit->getChainGroup(0);
    group.mBaseMat = KxMatrix44::identity();
    StepNode& a = *group.getChainNode(0);
    StepNode& b = *group.getChainNode(1);
    ASSERT_TRUE(near3(a.mRestDir, {1, 0, 0, 0}, 0.0f));
    for (const Case& test : cases) {
        placeNode(a, {});
        placeNode(b, test.b);
        group.updateOrientation();
        EXPECT_TRUE(near3(nChain::row(a.mMat, 0), test.row0)) << test.name;
        EXPECT_NEAR(a.mBendQuat.w, test.bendW, 1e-6f) << test.name;
        EXPECT_FLOAT_EQ(b.mLength, test.b.length()) << test.name;
        // The last node takes its parent's rotation.
        EXPECT_TRUE(near3(nChain::row(b.mMat, 0), test.row0)) << test.name;
        EXPECT_TRUE(near3(nodePosition(b), test.b, 0.0f)) << test.name;
    }
    b.mRotMode = 1;
    b.mMat.m[0][0] = 7.0f;
    group.updateOrientation();
    EXPECT_EQ(b.mMat.m[0][0], 7.0f);
}

TEST_F(TinyChainStepTest, WarpReexpressesNodesInTheNewModelFrame) {
    uModel* model = makeLimb(STEP_LIMB);
    uCnsTinyChain* unit = chainOn(model, 2);
    StepNode& b = *unit->getChainGroup(0)->getChainNode(1);
    placeNode(b, {3.0f, 1.0f, 0.0f, 0.0f});
    b.mPrevPos = {3.0f, 2.0f, 0.0f, 0.0f};
    KxMatrix44 from = KxMatrix44::identity();
    nChain::setPosition(from, {1.0f, 0.0f, 0.0f, 0.0f});
    unit->warpNodes(from, from);
    EXPECT_TRUE(near3(nodePosition(b), {3.0f, 1.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(near3(b.mPrevPos, {3.0f, 2.0f, 0.0f, 0.0f}, 0.0f));
    // A quarter turn about Z (X to Y) with the origin at (0, 5, 0).
    KxMatrix44 to = KxMatrix44::rotationZ(1.5707964f);
    nChain::setPosition(to, {0.0f, 5.0f, 0.0f, 0.0f});
    unit->warpNodes(from, to);
    EXPECT_TRUE(near3(nodePosition(b), {-1.0f, 7.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(near3(b.mPrevPos, {-2.0f, 7.0f, 0.0f, 0.0f}));
    EXPECT_EQ(b.mMat.m[3][3], 1.0f);
}

TEST_F(TinyChainStepTest, TheWriteBackBlendsNodesIntoJoints) {
    uModel* model = makeLimb(STEP_LIMB);
    uCnsTinyChain* unit = chainOn(model, 2, uCnsTinyChain::ATTR_NO_STEP);
    StepGroup& group = *unit->getChainGroup(0);
    model->updateWorldMatrix();
    const KxMatrix44 animated[2] = {model->findJoint(1)->mWorldMatrix, model->findJoint(2)->mWorldMatrix};
    // The simulated pose: the segment turned a quarter down about Z, the top moved.
    KxMatrix44 top = KxMatrix44::rotationZ(-1.5707964f);
    nChain::setPosition(top, {1.0f, 2.0f, 0.0f, 0.0f});
    KxMatrix44 tip = top;
    nChain::setPosition(tip, {1.0f, -8.0f, 0.0f, 0.0f});
    group.getChainNode(0)->mMat = top;
    group.getChainNode(1)->mMat = tip;
    group.getChainNode(1)->mLength = 10.0f;

    unit->mBlendWeight = 0.0f;
    model->updateWorldMatrix();
    EXPECT_TRUE(sameRows(model->findJoint(1)->mWorldMatrix, animated[0]));
    EXPECT_TRUE(sameRows(model->findJoint(2)->mWorldMatrix, animated[1]));

    unit->mBlendWeight = 1.0f;
    model->updateWorldMatrix();
    EXPECT_TRUE(sameRows(model->findJoint(1)->mWorldMatrix, top));
    EXPECT_TRUE(sameRows(model->findJoint(2)->mWorldMatrix, tip));
    group.mBaseOffset = {1.0f, 2.0f, 3.0f, 0.0f};
    model->updateWorldMatrix();
    EXPECT_TRUE(near3(jointPosition(model, 2), {2.0f, -6.0f, 3.0f, 0.0f}));
    group.mBaseOffset.w = 1.0f;

    unit->mBlendWeight = 0.5f;
    model->updateWorldMatrix();
    const KxMatrix44& blended = model->findJoint(1)->mWorldMatrix;
    EXPECT_TRUE(near3(jointPosition(model, 1), nChain::position(animated[0])));
    const f32 h = 0.70710677f;
    EXPECT_TRUE(near3(nChain::row(blended, 0), {h, -h, 0.0f, 0.0f}));
    EXPECT_TRUE(finiteMatrix(model->findJoint(2)->mWorldMatrix));
}

TEST_F(TinyChainStepTest, TheWriteBackReplacesTheJointsOnceTheFrameHasStepped) {
    uModel* model = makeLimb(STEP_LIMB);
    uCnsTinyChain* unit = chainOn(model, 3);
    ASSERT_NE(unit, nullptr);
    // Whether the model may skip evaluating the joint: its first constraint
    // decides (on joint 1 the unit's hook, its own node next).
    const auto replaced = [&](u32 jointNo) {
        const uModel::Joint* joint = model->findJoint(jointNo);
        return joint->mpConstraint != nullptr && joint->mpConstraint->replacesWorld(joint, model);
    };
    // The step, due in the frame's first write, may read evaluated matrices.
    unit->move();
    EXPECT_FALSE(replaced(1));
    EXPECT_FALSE(replaced(3));
    model->updateWorldMatrix();
    EXPECT_TRUE(replaced(1));
    EXPECT_TRUE(replaced(3));
    {
        // Another unit sorted between the hook and its node may read the evaluated matrix.
        uCnsScaleNormalize between;
        between.setPriority(unit->getPriority());
        ASSERT_TRUE(between.attachJointNo(model, 1));
        ASSERT_EQ(unit->getNextConstraint(), &between);
        EXPECT_FALSE(replaced(1));
    }
    EXPECT_TRUE(replaced(1));
    unit->mBlendWeight = 0.5f;
    EXPECT_FALSE(replaced(2));
    unit->mBlendWeight = 1.0f;
    unit->mEnable = false;
    EXPECT_FALSE(replaced(2));
    unit->mEnable = true;
    unit->move();
    unit->mAttr |= uCnsTinyChain::ATTR_NO_STEP;
    EXPECT_TRUE(replaced(2));
}

TEST_F(TinyChainStepTest, AFrameWithoutAStepMovesTheChainWithItsAttachment) {
    setFps(120.0f);
    for (u32 attr : {0u, u32(uCnsTinyChain::ATTR_KEEP_BASE)}) {
        uModel* model = makeLimb(STEP_LIMB);
        uCnsTinyChain* unit = chainOn(model, 2, attr);
        const KxVector3 d{0.0f, 0.0f, 5.0f, 0.0f};
        model->mPos = model->mPos + d;
        frame(unit, model);
        ASSERT_EQ(unit->mSubStepCount, 0u);
        const KxVector3 expected = KxVector3{10.0f, 0.0f, 0.0f, 0.0f} + (attr == 0 ? d : KxVector3{});
        EXPECT_TRUE(near3(jointPosition(model, 2), expected)) << attr;
    }
}

TEST_F(TinyChainStepTest, ForcesMoveFreeNodesAsTheirBitsSay) {
    setFps(60.0f);  // one sub-step a frame
    struct Case {
        const char* name;
        u32 force;
        f32 limit;
        KxVector3 gravity;
        KxVector3 displace;  // node 1 moved off its joint before the frame, at rest
        KxVector3 expected;  // where node 1 ends
    } cases[] = {
        {"gravity within the step limit", StepGroup::FORCE_LIMIT, 100.0f, {0, -980, 0, 0}, {}, {10, -0.27220f, 0, 0}},
        {"gravity beyond it", StepGroup::FORCE_LIMIT, 1.0f, {0, -980, 0, 0}, {}, {10, -0.016666f, 0, 0}},
        {"a spring toward the animated pose", StepGroup::FORCE_SPRING | StepGroup::FORCE_SPRING_TO_POSE, 100.0f, {},
         {0, 5, 0, 0}, {10, 5 - 5 * 0.015f, 0, 0}},
        {"a spring toward the pose the chain gives", StepGroup::FORCE_SPRING, 100.0f, {}, {0, 5, 0, 0},
         {10, 5 - 5 * 0.015f, 0, 0}},
    };
    for (const Case& test : cases) {
        CtcSpec spec = oneChain(1, 2);
        spec.attr = uCnsTinyChain::ATTR_NO_STRETCH;
        spec.groups[0].attr = test.force;
        spec.groups[0].limitForce = test.limit;
        spec.groups[0].gravity = {test.gravity.x, test.gravity.y, test.gravity.z};
        uModel* model = makeLimb(STEP_LIMB);
        uCnsTinyChain* unit = applied(model, spec);
        StepNode& node = *unit->getChainGroup(0)->getChainNode(1);
        placeNode(node, nodePosition(node) + test.displace);
        frame(unit, model);
        EXPECT_TRUE(near3(nodePosition(node), test.expected)) << test.name;
    }
}

TEST_F(TinyChainStepTest, FreeNodesFollowTheTransParentWithoutVelocity) {
    setFps(60.0f);
    const f32 quarter = 1.5707964f;
    struct Case {
        const char* name;
        u32 attr;
        f32 blend;
        KxVector3 move;
        f32 turn;  // about Y
        KxVector3 expected;
    } cases[] = {
        {"its translation", 0x4, 1.0f, {0, 0, 3, 0}, 0.0f, {10, 0, 3, 0}},
        {"half its translation", 0x4, 0.5f, {0, 0, 3, 0}, 0.0f, {10, 0, 1.5f, 0}},
        {"its whole transform", 0x4 | 0x8, 1.0f, {}, quarter, {0, 0, -10, 0}},
        {"not followed without bit 2", 0, 1.0f, {0, 0, 3, 0}, 0.0f, {10, 0, 0, 0}},
    };
    for (const Case& test : cases) {
        CtcSpec spec = oneChain(1, 2);
        spec.attr = uCnsTinyChain::ATTR_NO_STRETCH | test.attr;
        spec.groups[0].gravity = {0.0f, 0.0f, 0.0f};
        uModel* model = makeLimb(STEP_LIMB);
        uCnsTinyChain* unit = applied(model, spec);
        uModel* parent = makeUnit(mpTree);
        parent->updateLocalMatrix();
        parent->updateWorldMatrix();
        unit->setTransParent(parent);
        unit->mTransParentBlend = test.blend;
        parent->mPos = test.move;
        parent->mQuat = {0.0f, std::sin(test.turn * 0.5f), 0.0f, std::cos(test.turn * 0.5f)};
        parent->updateLocalMatrix();
        parent->updateWorldMatrix();
        frame(unit, model);
        const StepNode& node = *unit->getChainGroup(0)->getChainNode(1);
        EXPECT_TRUE(near3(nodePosition(node), test.expected)) << test.name;
        EXPECT_TRUE(near3(node.mPrevPos, nodePosition(node))) << test.name;
    }
}

// A chain that takes the scene's winds is pushed by the wind units whose box
// holds a node, scaled by the square of the sub-step; others leave it be.
TEST_F(TinyChainStepTest, SceneWindsPushNodesInsideTheirBoxes) {
    setFps(60.0f);
    sScene* scene = kxNew<sScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(sScene::getInstance(), scene);
    scene->mUseBVH = false;
    uStepTestWind* wind = kxNew<uStepTestWind>();
    ASSERT_NE(wind, nullptr);
    wind->setBeFlag(cUnit::BE_ALIVE);
    wind->setDraw(true);
    wind->setShown(true);
    wind->mWind = {1000.0f, 0.0f, 0.0f, 0.0f};
    scene->registerUnit(wind);
    scene->update();
    struct Case {
        const char* name;
        u32 attr;
        sScene::Box box;
        f32 push;  // 1000 x (1/60)^2
    } cases[] = {
        {"inside the box", uCnsTinyChain::ATTR_SCENE_WIND, {{5, -5, -5, 0}, {15, 5, 5, 0}}, 0.27778f},
        {"scene winds not taken", 0, {{5, -5, -5, 0}, {15, 5, 5, 0}}, 0.0f},
        {"box away from the node", uCnsTinyChain::ATTR_SCENE_WIND, {{50, -5, -5, 0}, {60, 5, 5, 0}}, 0.0f},
    };
    for (const Case& test : cases) {
        wind->mBox = test.box;
        uModel* model = makeLimb(STEP_LIMB);
        uCnsTinyChain* unit = chainOn(model, 2, uCnsTinyChain::ATTR_NO_STRETCH | test.attr);
        frame(unit, model);
        const KxVector3 p = nodePosition(*unit->getChainGroup(0)->getChainNode(1));
        EXPECT_NEAR(p.x, 10.0f + test.push, 2e-4f) << test.name;
        EXPECT_NEAR(p.y, -0.2722f, 2e-4f) << test.name;
    }
    scene->unregisterUnit(wind);
    kxDelete(wind);
    kxDelete(scene);
}
