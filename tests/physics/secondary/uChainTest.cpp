// The chain unit on generated models and chain files: its data and
// properties, the node and collider build, the frame and its failures.
#include <cmath>
#include <cstring>

#include "core/math/KxRandom.h"
#include "core/support/RecordingAllocator.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/chain/ChainTestSupport.h"
#include "physics/secondary/ChainJobTestSupport.h"
#include "physics/secondary/uChain.h"

namespace {

using nModelFixture::ChainNodeSpec;
using nModelFixture::ChainShapeSpec;
using nModelFixture::ChainSpec;

// The unit with a log of its simulate calls and their step times.
class uLoggingChain : public uChain {
public:
    void simulate() override {
        mSteps.push_back(mCP.mStepTime);
        uChain::simulate();
    }
    std::vector<f32> mSteps;
};

class ChainUnit : public ChainTest {
protected:
    void TearDown() override {
        for (uChain* unit : mOwned) kxDelete(unit);
        ChainTest::TearDown();
    }
    // A unit on `model` with `chain`, quiet: no damping, no random damping.
    uChain* makeUnit(uModel* model, rJointChain* chain) {
        auto* unit = kxNew<uChain>();
        mOwned.push_back(unit);
        unit->mCP.mRandomDumpingFlag = 0;
        unit->setTarget(model);
        unit->setChain(chain);
        return unit;
    }
    uModel* alive(uModel* model) {
        model->setBeFlag(cUnit::BE_ALIVE);
        model->updateLocalMatrix();
        model->updateWorldMatrix();
        return model;
    }
    // Joint 0 fixed, then `free` free nodes on joints 1.. without links.
    static ChainSpec looseNodes(u32 free, f32 mass = 1.0f) {
        ChainSpec chain;
        chain.damping = 0.0f;
        ChainNodeSpec root;
        root.flags = rJointChain::NODE_FIXED;
        root.damping = 0.0f;
        chain.nodes.push_back(root);
        for (u32 i = 1; i <= free; ++i) {
            ChainNodeSpec node;
            node.jointNo = u16(i);
            node.mass = mass;
            node.damping = 0.0f;
            chain.nodes.push_back(node);
        }
        return chain;
    }

    std::vector<uChain*> mOwned;
};

KxVector3 at(const KxMatrix44& m) { return chainTranslation(m); }

TEST_F(ChainUnit, AFreshUnitHasItsDefaultsAndRegistersItsPropertiesInOrder) {
    uChain unit;
    EXPECT_EQ(unit.mCP.mGravity, 0.98f);
    EXPECT_EQ(unit.mCP.mSolve, 2u);
    EXPECT_EQ(unit.mCP.mTransApplyWorld, 1);
    EXPECT_EQ(unit.mCP.mRandomDumpingFlag, 1);
    EXPECT_EQ(unit.mCP.mTimeScale, 1.0f);
    EXPECT_EQ(unit.mCP.mLooseRange, 0.2f);
    EXPECT_EQ(unit.mCP.mRandomForceStep, 10.0f);
    EXPECT_EQ(unit.mSbcType, 0x7FFFFFFFu);
    EXPECT_EQ(unit.mSbcFilter, 0x3FFFFFFFu);
    EXPECT_EQ(unit.mColliderType, 1u);
    EXPECT_EQ(unit.mColliderFilter, 0x3FFFFFFFu);
    EXPECT_EQ(unit.getDrawMode(), 1u);
    EXPECT_EQ(unit.getChainJob().getBehavior(), 1u);
    EXPECT_EQ(unit.getHitNum(), 0u);
    EXPECT_EQ(unit.getDTI(), &uChain::DTI);

    KxPropertyList list;
    unit.buildPropertyList(list);
    KxPropertyList base;
    unit.uJointAnimator::buildPropertyList(base);
    const char* names[] = {"mForcedInvalid", "mpTargetModel", "mCP.mGravity", "mCP.mSpeedDump", "mpChain",
                           "mCP.mChainInfoNum", "Restart", "Stabilize", "StabilizeForDemo", "mCP.mTransApplyWorld",
                           "mCP.mExforceFlag", "mCP.mExforceApplyWorld", "mCP.mRandomDumpingFlag", "mCP.mSolve",
                           "mCP.mMotionBlendRatio", "mCP.mTimeScale", "mCP.mLooseRange", "mCP.mBendRegistRatio",
                           "mCP.mRandomForceStep", "mCP.mRandomExforce", "mCP.mConstantExforce", "mScrCollision",
                           "mSbcType", "mSbcFilter", "mStaticColEnable", "mColliderCollision", "mpColliderNode",
                           "mColliderFilter", "mColliderType", "mpColModel", "mpCollision", "mCP.mColInfoNum",
                           "mChainJob"};
    ASSERT_EQ(list.count(), base.count() + std::size(names));
    for (u32 k = 0; k < std::size(names); ++k) EXPECT_STREQ(list.get(s32(base.count() + k))->mName, names[k]);
    const auto flagsOf = [&](u32 k) { return list.get(s32(base.count() + k))->mAttr & 0xFFFF0000u; };
    EXPECT_EQ(flagsOf(0), KX_PROP_READONLY);
    for (u32 k : {6u, 7u, 8u}) EXPECT_EQ(flagsOf(k), 0xA0000u) << names[k];
    EXPECT_EQ(flagsOf(25) & KX_PROP_ACCESSOR, KX_PROP_ACCESSOR);
    EXPECT_EQ(flagsOf(29) & KX_PROP_REFERENCE, KX_PROP_REFERENCE);
}

TEST_F(ChainUnit, TheBuildSortsLinksByDepthAndGivesKindsAndLinkTypes) {
    // The tree: joint i under (i - 1) / 2, 0.25 above it; 1 and 2 at depth
    // 1, 3 to 6 at depth 2.
    uModel* model = alive(ChainTest::makeUnit(mpTree));
    ChainSpec chain;
    for (u16 no : {0, 1, 3, 4, 5, 6}) {
        ChainNodeSpec node;
        node.jointNo = no;
        chain.nodes.push_back(node);
    }
    chain.nodes[1].links = {3, 0};  // deeper given first: sorted to 0, 3
    chain.nodes[2].links = {5, 4};  // both at its own depth: order kept
    chain.nodes[3].links = {1};     // all shallower
    uChain* unit = makeUnit(model, requestChain({chain}));
    const ChainNodeWork* work = unit->getNodeWork(0);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work[0].mKind, CHAIN_KIND_ROOT);  // no links
    EXPECT_EQ(work[1].mKind, CHAIN_KIND_INNER);
    EXPECT_EQ(work[1].mLinkNode[0], 0u);
    EXPECT_EQ(work[1].mLinkType[0], CHAIN_LINK_BEND);
    EXPECT_EQ(work[1].mLinkNode[1], 2u);
    EXPECT_EQ(work[1].mLinkType[1], CHAIN_LINK_PLAIN);
    EXPECT_FLOAT_EQ(work[1].mLinkLength[0], 0.25f);
    EXPECT_TRUE(near3(work[1].mLinkDir[0], chainVec(0, -1, 0)));
    EXPECT_EQ(work[2].mKind, CHAIN_KIND_TIP);
    EXPECT_EQ(work[2].mLinkNode[0], 4u);
    EXPECT_EQ(work[2].mLinkNode[1], 3u);
    EXPECT_EQ(work[2].mLinkType[0], CHAIN_LINK_LOOSE);
    EXPECT_EQ(work[2].mLinkType[1], CHAIN_LINK_LOOSE);
    EXPECT_EQ(work[3].mKind, CHAIN_KIND_TIP);
    EXPECT_TRUE(near3(work[3].mPos, at(model->findJoint(4)->mWorldMatrix)));
}

TEST_F(ChainUnit, OneFrameStepsEveryNodeByTheJobsFullStepAndWritesOnlyChainJoints) {
    uModel* model = alive(makeLimb({{0, -1, 0}, {0, -1, 0}, {0, -1, 0}}));
    uChain* unit = makeUnit(model, requestChain({looseNodes(2)}));
    unit->mCP.mGravity = 1.0f;
    unit->mDeltaTime = 1.0f;
    const KxMatrix44 untouched = model->findJoint(3)->mWorldMatrix;
    const KxVector3 start = at(model->findJoint(2)->mWorldMatrix);
    unit->update();
    // Two iterations of three sub-steps, h = 1/6: v = -1, moved -(1 + ... + 6)/36.
    const ChainNodeWork* work = unit->getNodeWork(0);
    EXPECT_TRUE(near3(work[2].mVelocity, chainVec(0, -1, 0)));
    EXPECT_TRUE(near3(work[2].mPos, start + chainVec(0, -21.0f / 36.0f, 0)));
    EXPECT_EQ(std::memcmp(&model->findJoint(3)->mWorldMatrix, &untouched, sizeof(KxMatrix44)), 0);

    // A linked limb: its tip's joint goes where its node is; joint 3, which
    // carries no node, keeps exactly the motion pose.
    uModel* limb = alive(makeLimb({{0, -1, 0}, {0, -1, 0}, {0, -1, 0}}));
    uChain* linked = makeUnit(limb, requestChain({nModelFixture::limbChainSpec(3)}));
    linked->mCP.mGravity = 1.0f;
    limb->findJoint(1)->mWorldMatrix.m[3][0] = 0.5f;
    const KxMatrix44 motion = limb->findJoint(3)->mWorldMatrix;
    linked->update();
    EXPECT_TRUE(near3(at(limb->findJoint(2)->mWorldMatrix), linked->getNodeWork(0)[2].mPos));
    EXPECT_EQ(std::memcmp(&limb->findJoint(3)->mWorldMatrix, &motion, sizeof(KxMatrix44)), 0);
}

TEST_F(ChainUnit, TheFrameTimeIsClampedAndScaledAndStabilizeForDemoRunsSixteenSteps) {
    uModel* model = alive(makeLimb({{0, -1, 0}}));
    uLoggingChain logging;
    uLoggingChain* unit = &logging;
    unit->setTarget(model);
    unit->setChain(requestChain({looseNodes(1)}));
    unit->mCP.mTimeScale = 0.5f;
    unit->mDeltaTime = 3.0f;
    unit->update();
    ASSERT_EQ(unit->mSteps.size(), 1u);
    EXPECT_EQ(unit->mSteps[0], 1.0f);
    EXPECT_EQ(unit->mCP.mSubStepTime, 0.5f);

    unit->mSteps.clear();
    KxPropertyList list;
    unit->buildPropertyList(list);
    for (s32 i = 0; i < s32(list.count()); ++i)
        if (std::strcmp(list.get(i)->mName, "StabilizeForDemo") == 0) list.get(i)->fireEvent();
    EXPECT_EQ(unit->mCP.mStabilizeCount, 16u);
    unit->mDeltaTime = 1.0f;
    unit->update();
    ASSERT_EQ(unit->mSteps.size(), 17u);
    for (u32 k = 0; k < 16; ++k) EXPECT_EQ(unit->mSteps[k], 1.0f) << k;
    EXPECT_EQ(unit->mSteps[16], 0.5f);
    EXPECT_EQ(unit->mCP.mStabilizeCount, 0u);
}

TEST_F(ChainUnit, TheRandomForcePhaseGrowsByItsPeriodOrSitsAtAQuarterTurn) {
    struct Case {
        f32 period;
        f32 phaseAfterTwo;
    };
    const Case cases[] = {{10.0f, 2.0f * 3.14159265f / 10.0f}, {3.0f, 3.14159265f / 2.0f}};
    for (const Case& test : cases) {
        uModel* model = alive(makeLimb({{0, -1, 0}}));
        uChain* unit = makeUnit(model, requestChain({looseNodes(1)}));
        unit->mCP.mExforceFlag = 1;
        unit->mCP.mRandomForceStep = test.period;
        unit->mDeltaTime = 1.0f;
        unit->update();
        unit->update();
        EXPECT_NEAR(unit->mCP.mRandomForcePhase, test.phaseAfterTwo, 1e-5f) << test.period;
    }
}

TEST_F(ChainUnit, ForcesAndMovesFollowTheWorldOrTheModelAsTheSettingsSay) {
    struct Case {
        const char* name;
        bool transWorld;
        bool exforceWorld;
        KxVector3 move;      // of the free node by the model's move, gravity off
        KxVector3 extForce;  // of the constant force (0, 0, 1), the model turned about y
    };
    const Case cases[] = {
        {"world", true, true, chainVec(0, 0, 0), chainVec(0, 0, 1)},
        {"carried", false, false, chainVec(2, 0, 0), chainVec(1, 0, 0)},
    };
    for (const Case& test : cases) {
        uModel* model = alive(makeLimb({{0, -1, 0}}));
        uChain* unit = makeUnit(model, requestChain({looseNodes(1)}));
        unit->mCP.mGravity = 0.0f;
        unit->mCP.mExforceFlag = 1;
        unit->mCP.mConstantExforce = chainVec(0, 0, 1);
        unit->mCP.mTransApplyWorld = test.transWorld;
        unit->mCP.mExforceApplyWorld = test.exforceWorld;
        unit->mDeltaTime = 1.0f;
        unit->mCP.mSolve = 0;  // nothing integrated: only the carry shows
        unit->update();
        const KxVector3 before = unit->getNodeWork(0)[1].mPos;
        model->mPos = chainVec(2, 0, 0);
        model->mQuat = {0.0f, std::sin(0.7853982f), 0.0f, std::cos(0.7853982f)};
        alive(model);
        unit->update();
        const ChainNodeWork& node = unit->getNodeWork(0)[1];
        EXPECT_TRUE(near3(node.mPos - before, test.move)) << test.name;
        EXPECT_TRUE(near3(node.mExtForce, test.extForce)) << test.name;
    }
}

TEST_F(ChainUnit, ANinthHitReplacesTheEighthAndAnEmptyChainLeavesTheBoundsInverted) {
    uModel* model = alive(makeLimb({{0, -1, 0}}));
    ChainSpec empty;
    uChain* unit = makeUnit(model, requestChain({empty}));
    unit->setColliderCollision(true);
    ASSERT_TRUE(unit->isColliderCollision());
    unit->buildNodes();
    unit->updateBounds();
    EXPECT_EQ(unit->mBounds.mAABB.minpos.x, 3.4028235e38f);
    EXPECT_EQ(unit->mBounds.mAABB.maxpos.y, -3.4028235e38f);
    KxGeomSphere spheres[9];
    for (KxGeomSphere& sphere : spheres) unit->addHit(&sphere);
    EXPECT_EQ(unit->getHitNum(), 8u);
    EXPECT_EQ(unit->getHit(7), &spheres[8]);
    EXPECT_EQ(unit->getHit(6), &spheres[6]);
    unit->setColliderCollision(false);
    EXPECT_FALSE(unit->isColliderCollision());
    EXPECT_EQ(unit->getColliderNode(), nullptr);
}

TEST_F(ChainUnit, ABoxOnAScaledJointKeepsItsSizeAndASphereScalesWithRowOne) {
    uModel* model = alive(makeLimb({{0, -1, 0}}));
    uModel* carrier = alive(makeLimb({{0, 1, 0}}));
    uChain* unit = makeUnit(model, requestChain({looseNodes(1)}));
    ChainShapeSpec sphere;
    sphere.kind = rChainCollision::KIND_SPHERE;
    sphere.jointNo = 1;
    sphere.radius = 0.5f;
    ChainShapeSpec box;
    box.kind = rChainCollision::KIND_BOX;
    box.jointNo = 1;
    box.point1 = {2.0f, 4.0f, 6.0f};
    unit->setColModel(carrier);
    unit->setCollision(requestShapes({sphere, box}));
    KxMatrix44& m = carrier->findJoint(1)->mWorldMatrix;
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] *= 2.0f;
        m.m[1][c] *= 3.0f;
    }
    unit->buildColliders();
    const ChainColInfo* cols = unit->getColInfo();
    ASSERT_NE(cols, nullptr);
    EXPECT_TRUE(unit->mStaticColEnable);
    EXPECT_FLOAT_EQ(static_cast<const KxGeomSphere*>(cols[0].mpShape)->mSphere.r, 1.5f);
    const KxAABB& b = static_cast<const KxGeomAABB*>(cols[1].mpShape)->mAABB;
    EXPECT_TRUE(near3(b.minpos, chainVec(-1, -2, -3)));
    EXPECT_TRUE(near3(b.maxpos, chainVec(1, 2, 3)));
    // The frame's pose: the joint's scale and position, the interpolation reset.
    unit->updateColliders();
    EXPECT_TRUE(near3(cols[0].mScale, chainVec(2, 3, 1)));
    EXPECT_EQ(cols[0].mMoveRateStep, 0.5f);
    unit->finishColliders();
    EXPECT_TRUE(near3(cols[0].mLastPos, at(m)));
}

TEST_F(ChainUnit, ANodeMeetsAColliderOnAnotherModelsJoint) {
    uModel* model = alive(makeLimb({{0, -1, 0}}));
    uModel* carrier = alive(makeLimb({{0, -2, 0}}));
    ChainSpec chain = looseNodes(1);
    chain.nodes[1].radius = 0.25f;
    uChain* unit = makeUnit(model, requestChain({chain}));
    unit->mCP.mGravity = 1.0f;
    ChainShapeSpec sphere;
    sphere.jointNo = 1;
    sphere.radius = 0.5f;
    unit->setColModel(carrier);
    unit->setCollision(requestShapes({sphere}));
    for (u32 frame = 0; frame < 30; ++frame) unit->update();
    const KxVector3 centre = at(carrier->findJoint(1)->mWorldMatrix);
    const KxVector3 d = unit->getNodeWork(0)[1].mPos - centre;
    EXPECT_GE(d.length(), 0.75f * 0.99f);
}

TEST_F(ChainUnit, ARevisionChangeRebuildsAndADeletedTargetStopsTheUnit) {
    uModel* model = alive(makeLimb({{0, -1, 0}}));
    rJointChain* chain = requestChain({looseNodes(1)});
    uChain* unit = makeUnit(model, chain);
    unit->mCP.mGravity = 1.0f;
    unit->update();
    EXPECT_LT(unit->getNodeWork(0)[1].mPos.y, -1.0f);
    // The unit's reference is the only one: the rebuild must keep it alive.
    std::erase(mResources, chain);
    mpManager->release(chain);
    unit->mChainRevision = 0;
    ASSERT_TRUE(unit->isReady());
    EXPECT_EQ(unit->mChainRevision, chain->getChangeStamp());
    EXPECT_EQ(unit->getNodeWork(0)[1].mPos.y, -1.0f);
    EXPECT_EQ(unit->getChain(), chain);
    // State bits 1 and 5 rebuild as well.
    for (u32 bit : {0x02u, 0x20u}) {
        unit->update();
        ASSERT_LT(unit->getNodeWork(0)[1].mPos.y, -1.0f) << bit;
        const u32 state = chain->getState();
        chain->setState(state | bit);
        ASSERT_TRUE(unit->isReady()) << bit;
        chain->setState(state);
        EXPECT_EQ(unit->getNodeWork(0)[1].mPos.y, -1.0f) << bit;
    }

    deleteUnit(model);
    EXPECT_FALSE(unit->isReady());
    EXPECT_EQ(unit->mpTargetModel, nullptr);
    unit->update();
}

TEST_F(ChainUnit, NodesOnMissingJointsAreSkippedByTheBuildTheStepAndTheWriteBack) {
    uModel* model = alive(makeLimb({{0, -1, 0}}));
    ChainSpec chain = looseNodes(1);
    ChainNodeSpec stray;
    stray.jointNo = 200;
    stray.links = {1};
    chain.nodes.push_back(stray);
    chain.nodes[1].links = {200};
    uChain* unit = makeUnit(model, requestChain({chain}));
    unit->mCP.mGravity = 1.0f;
    for (u32 frame = 0; frame < 3; ++frame) unit->update();
    const ChainNodeWork* work = unit->getNodeWork(0);
    EXPECT_TRUE(near3(work[2].mPos, chainVec(0, 0, 0)));
    // The link to the stray node is dropped.
    EXPECT_EQ(work[1].mLinkNode[0], 3u);
    EXPECT_TRUE(std::isfinite(work[1].mPos.y));
    EXPECT_LT(work[1].mPos.y, -1.0f);
}

TEST_F(ChainUnit, AFailedAllocationMakesTheUnitInertAndTheModelKeepsItsMotion) {
    uModel* model = alive(makeLimb({{0, -1, 0}}));
    rJointChain* chain = requestChain({looseNodes(1)});
    auto* unit = kxNew<uChain>();
    mOwned.push_back(unit);
    unit->setTarget(model);
    {
        cRecordingAllocator refusing;
        refusing.mRefuse = true;
        cSlotOverride slot(KX_SLOT_GLOBAL, &refusing);
        unit->setChain(chain);
    }
    EXPECT_TRUE(unit->isForcedInvalid());
    const KxMatrix44 motion = model->findJoint(1)->mWorldMatrix;
    unit->mCP.mGravity = 1.0f;
    unit->update();
    unit->stabilize(4);
    EXPECT_EQ(std::memcmp(&model->findJoint(1)->mWorldMatrix, &motion, sizeof(KxMatrix44)), 0);
}

TEST_F(ChainUnit, WithTheSeedSetTwoRunsAreBitIdentical) {
    ChainNodeWork result[2][3];
    for (u32 run = 0; run < 2; ++run) {
        kxGlobalRandom.setSeed(4242);
        uModel* model = alive(makeLimb({{0, -1, 0}, {0, -1, 0}}));
        ChainSpec chain = nModelFixture::limbChainSpec(3);
        uChain* unit = makeUnit(model, requestChain({chain}));
        unit->mCP.mRandomDumpingFlag = 1;
        unit->mCP.mSpeedDump = 0.1f;
        unit->mCP.mExforceFlag = 1;
        unit->mCP.mRandomExforce = chainVec(1, 0.5f, 2);
        for (u32 frame = 0; frame < 5; ++frame) unit->update();
        std::memcpy(result[run], unit->getNodeWork(0), sizeof(result[run]));
    }
    EXPECT_EQ(std::memcmp(result[0], result[1], sizeof(result[0])), 0);
}

}  // namespace

namespace {

// An eight-joint tail: a spring chain hangs under gravity until its nodes
// stop; with a sphere on another model's joint in its way, every node centre
// ends outside the sphere by the node's radius, less 1 %.
TEST_F(ChainUnit, AnEightJointTailSettlesUnderGravityAndStaysOffASphereInItsWay) {
    struct Case {
        const char* name;
        bool sphere;
    };
    for (const Case& test : {Case{"hanging", false}, Case{"against a sphere", true}}) {
        uModel* model = alive(makeLimb(std::vector<std::array<float, 3>>(7, {0.5f, -0.5f, 0.0f})));
        uModel* carrier = alive(makeLimb({{0.8f, -4.0f, 0.0f}}));
        ChainSpec tail = nModelFixture::limbChainSpec(8);
        for (ChainNodeSpec& node : tail.nodes) {
            node.radius = 0.1f;
            node.spring = 20.0f;
            node.linkDamping = 0.5f;
            node.friction = 0.5f;
        }
        uChain* unit = makeUnit(model, requestChain({tail}));
        unit->mCP.mGravity = 0.98f;
        unit->mCP.mSolve = 4;
        ChainShapeSpec sphere;
        sphere.jointNo = 1;
        sphere.radius = 1.0f;
        if (test.sphere) {
            unit->setColModel(carrier);
            unit->setCollision(requestShapes({sphere}));
        }
        const KxVector3 centre = at(carrier->findJoint(1)->mWorldMatrix);
        f32 fastest = 1.0f;
        f32 closest = 1e30f;
        const u32 limit = test.sphere ? 600 : 3000;
        for (u32 frames = 0; frames < limit && fastest >= 1e-3f; ++frames) {
            unit->update();
            fastest = 0.0f;
            for (u32 i = 0; i < 8; ++i) {
                const ChainNodeWork& node = unit->getNodeWork(0)[i];
                fastest = std::fmax(fastest, node.mVelocity.length());
                if (i > 0) closest = std::fmin(closest, (node.mPos - centre).length());
            }
        }
        const ChainNodeWork* work = unit->getNodeWork(0);
        // The tip hangs below the root.
        EXPECT_LT(work[7].mPos.y, work[0].mPos.y - 2.0f) << test.name;
        if (!test.sphere) {
            EXPECT_LT(fastest, 1e-3f);
            // Unhindered, the tail passes through where the sphere would be.
            EXPECT_LT(closest, 1.1f);
            continue;
        }
        // Resting on the sphere the nodes keep being pushed out, so they never
        // quite stop; after the frames they sit outside it.
        for (u32 i = 1; i < 8; ++i) EXPECT_GE((work[i].mPos - centre).length(), 1.1f * 0.99f) << i;
    }
}

TEST_F(ChainUnit, ModelsAndResourcesComingAndGoingLeaveTheUnitSafe) {
    uModel* model = alive(makeLimb({{0, -1, 0}, {0, -1, 0}}));
    uModel* carrier = alive(makeLimb({{0, -1, 0}}));
    uChain* unit = makeUnit(model, requestChain({nModelFixture::limbChainSpec(3)}));
    ChainShapeSpec sphere;
    sphere.jointNo = 1;
    sphere.radius = 0.3f;
    unit->setColModel(carrier);
    unit->setCollision(requestShapes({sphere}));
    unit->setColliderCollision(true);
    unit->move();
    unit->update();
    EXPECT_TRUE(unit->mStaticColEnable);
    // The collision model goes: the unit drops it and keeps stepping.
    deleteUnit(carrier);
    unit->move();
    unit->update();
    EXPECT_EQ(unit->getColModel(), nullptr);
    // The collision resource goes: the colliders stop.
    unit->setCollision(nullptr);
    unit->update();
    EXPECT_FALSE(unit->mStaticColEnable);
    EXPECT_EQ(unit->getColInfo(), nullptr);
    // The chain goes and comes back on a new model.
    rJointChain* chain = unit->getChain();
    unit->setChain(nullptr);
    unit->update();
    uModel* other = alive(makeLimb({{0, -1, 0}, {0, -1, 0}}));
    unit->setTarget(other);
    unit->setChain(chain);
    unit->update();
    ASSERT_NE(unit->getNodeWork(0), nullptr);
    EXPECT_TRUE(unit->isValid());
    EXPECT_FALSE(unit->isForcedInvalid());
}

}  // namespace
