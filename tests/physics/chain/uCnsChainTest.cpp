// The chain constraint on generated limbs: binding, children and their
// dependency joints, the settled hanging chain, the stabilise actions, the
// random force's phase, the write modes, angle limits and the failure paths.
#include <algorithm>
#include <cmath>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "physics/chain/ChainTestSupport.h"

namespace {

using nModelFixture::ChainSpec;

// Refuses every allocation while it is installed.
class RefusingAllocator : public KxAllocator {
public:
    explicit RefusingAllocator(KxAllocator* next) : mpNext(next) {}
    void* allocEx(u64, u32, u32, u32) override { return nullptr; }
    void free(void* block) override { mpNext->free(block); }
    u64 sizeOf(const void* block) override { return mpNext->sizeOf(block); }

private:
    KxAllocator* mpNext;
};

constexpr f32 HANG = -10.0f;

u64 objectValue(KxObject* object) { return reinterpret_cast<u64>(object); }

class ChainUnitTest : public ChainTest {
protected:
    // The hanging pair: node 0 fixed on joint 0, node 1 free on
    // joint 1, spring 0.98, mass 1, damping 0.2, factors 1, no forces.
    uCnsChain* hangingPair(uModel*& model, const std::array<float, 3>& offset = {0.0f, HANG, 0.0f},
                           ChainSpec spec = nModelFixture::limbChainSpec(2)) {
        model = makeLimb({offset});
        rJointChain* chain = requestChain({spec});
        if (model == nullptr || chain == nullptr) return nullptr;
        return makeChain(model, chain);
    }
    void fire(uCnsChain* unit, const char* name) {
        KxPropertyList list;
        KxProperty* event = property(unit, list, name);
        ASSERT_NE(event, nullptr) << name;
        event->fireEvent();
    }
};

}  // namespace

TEST_F(ChainUnitTest, AChainCountOfZeroBindsWithoutChildren) {
    uModel* model = makeLimb({{0.0f, HANG, 0.0f}});
    rJointChain* chain = requestChain({});
    ASSERT_NE(chain, nullptr);
    uCnsChain* unit = makeChain(model, chain);
    EXPECT_EQ(unit->getChain(), chain);
    EXPECT_EQ(unit->mCP.mChainInfoNum, 0u);
    EXPECT_EQ(unit->getChildNum(), 0u);
    EXPECT_FALSE(unit->isForcedInvalid());
    frame(unit, model);
    EXPECT_NEAR(jointPosition(model, 1).y, HANG, 1e-5f);
}

TEST_F(ChainUnitTest, ChildrenHookEveryNodeJointAndTheHangingPairSettlesAtTheForceBalance) {
    uModel* model = nullptr;
    uCnsChain* unit = hangingPair(model);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->getChildNum(), 2u);
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(unit->getChild(i)->mJointIndex, i);
        EXPECT_EQ(model->getJoint(i)->mpConstraint, unit->getChild(i)->getLink());
    }
    const uCnsChain::NodeWork* nodes = unit->getNodeWork(0);
    EXPECT_EQ(nodes[0].mRole, uCnsChain::ROLE_TOP);
    EXPECT_EQ(nodes[1].mRole, uCnsChain::ROLE_END);
    EXPECT_EQ(nodes[1].mLinkKind[0], uCnsChain::LINK_SHALLOWER);
    EXPECT_NEAR(nodes[1].mLinkLength[0], 10.0f, 1e-5f);
    EXPECT_NEAR(nodes[1].mLinkDir[0].y, 1.0f, 1e-6f);
    fire(unit, "Stabilize");
    frame(unit, model);
    // The rest length 10 plus m g / k = 0.98 / 0.98 = 1.
    EXPECT_NEAR(jointPosition(model, 1).y, jointPosition(model, 0).y - 11.0f, 1e-3f);
    EXPECT_NEAR(jointPosition(model, 1).x, 0.0f, 1e-4f);
    // The fixed node stays on its animated joint; a standing model keeps the rest.
    EXPECT_NEAR(jointPosition(model, 0).y, 0.0f, 1e-6f);
    for (int i = 0; i < 30; ++i) frame(unit, model);
    EXPECT_NEAR(jointPosition(model, 1).y, -11.0f, 1e-3f);
    EXPECT_NEAR(jointPosition(model, 1).z, 0.0f, 1e-4f);
}

TEST_F(ChainUnitTest, StabiliseActionsRunTheirStepsAndTheFrameTimeIsCapped) {
    // The random timer counts steps: 10 at each redraw, one less per step.
    struct Case {
        const char* event;
        f32 timer;
    };
    const Case cases[] = {{"Stabilize", 2.0f}, {"StabilizeForDemo", 5.0f}};
    for (const Case& test : cases) {
        uModel* model = nullptr;
        uCnsChain* unit = hangingPair(model);
        ASSERT_NE(unit, nullptr);
        unit->mCP.mExforceFlag = true;
        fire(unit, test.event);
        if (std::strcmp(test.event, "StabilizeForDemo") == 0) {
            EXPECT_EQ(unit->mCP.mStabilizeRequest, 16u);
            EXPECT_EQ(unit->mCP.mRandomTimer, 0.0f);
            // 16 stabilising steps and the frame's own.
            frame(unit, model);
            EXPECT_EQ(unit->mCP.mStabilizeRequest, 0u);
        }
        EXPECT_EQ(unit->mCP.mRandomTimer, test.timer) << test.event;
    }
    uModel* model = nullptr;
    uCnsChain* unit = hangingPair(model);
    for (f32 delta : {0.5f, 5.0f}) {
        unit->mDeltaTime = delta;
        unit->mCP.mTimeScale = 1.5f;
        frame(unit, model);
        EXPECT_EQ(unit->mCP.mFrameTime, std::fmin(delta, 2.0f) * 1.5f) << delta;
    }
}

TEST_F(ChainUnitTest, TheRandomPhaseGrowsByPiOverTheStepPerChainOrStandsAtHalfPi) {
    uModel* model = makeLimb({{0.0f, HANG, 0.0f}, {0.0f, HANG, 0.0f}});
    ChainSpec first = nModelFixture::limbChainSpec(2);
    ChainSpec second = nModelFixture::limbChainSpec(3);
    rJointChain* chain = requestChain({first, second});
    uCnsChain* unit = makeChain(model, chain);
    ASSERT_EQ(unit->mCP.mChainInfoNum, 2u);
    unit->mCP.mExforceFlag = true;
    unit->mCP.mExforceApplyWorld = true;
    unit->mCP.mRandomDumpingFlag = false;
    unit->mCP.mRandomExforce = {1.0f, 2.0f, 3.0f, 0.0f};
    frame(unit, model);
    // Chain 0 redraws and advances, chain 1 advances again.
    EXPECT_NEAR(unit->mCP.mRandomPhase, 2.0f * 3.1415927f / 10.0f, 1e-6f);
    frame(unit, model);
    EXPECT_NEAR(unit->mCP.mRandomPhase, 4.0f * 3.1415927f / 10.0f, 1e-6f);
    // Below four steps per draw the force applies at full strength, the
    // same draw on every node without the per-node jitter.
    unit->mCP.mRandomForceStep = 3.0f;
    frame(unit, model);
    EXPECT_EQ(unit->mCP.mRandomPhase, 1.5707964f);
    const uCnsChain::NodeWork* nodes = unit->getNodeWork(1);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_NEAR(nodes[i].mExforce.x, nodes[0].mRandomForce.x, 1e-6f) << i;
        EXPECT_NEAR(nodes[i].mExforce.z, nodes[0].mRandomForce.z, 1e-6f) << i;
    }
    EXPECT_LT(nodes[0].mRandomForce.z, 3.0f);
}

TEST_F(ChainUnitTest, TheBlendRatioAndPositionOnlyNodesChooseWhatIsWritten) {
    uModel* model = nullptr;
    uCnsChain* unit = hangingPair(model, {10.0f, 0.0f, 0.0f});
    ASSERT_NE(unit, nullptr);
    const f32 s = std::sin(0.3f), c = std::cos(0.3f);
    model->findJoint(1)->mQuat = {0.0f, 0.0f, s, c};
    frame(unit, model);
    // Ratio 0: the simulated matrix as it stands.
    EXPECT_TRUE(sameRows(model->findJoint(1)->mWorldMatrix, unit->getSimPose()[1].mMatrix));
    // Ratio 1 with the whole animated translation: the animated local pose.
    unit->mCP.mMotionBlendRatio = 1.0f;
    frame(unit, model);
    KxMatrix44 local;
    model->findJoint(1)->getLocalMatrix(&local);
    EXPECT_TRUE(sameRows(model->findJoint(1)->mWorldMatrix, local * model->findJoint(0)->mWorldMatrix, 1e-4f));

    // A position-only node keeps the joint's own rotation.
    uModel* other = nullptr;
    ChainSpec spec = nModelFixture::limbChainSpec(2);
    spec.nodes[1].flags = 4;
    uCnsChain* positional = hangingPair(other, {10.0f, 0.0f, 0.0f}, spec);
    ASSERT_NE(positional, nullptr);
    other->findJoint(1)->mQuat = {0.0f, 0.0f, s, c};
    for (int i = 0; i < 5; ++i) frame(positional, other);
    const KxMatrix44& written = other->findJoint(1)->mWorldMatrix;
    other->findJoint(1)->getLocalMatrix(&local);
    const KxMatrix44 animated = local * other->findJoint(0)->mWorldMatrix;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(written.m[r][k], animated.m[r][k], 1e-5f);
    const uCnsChain::NodeWork& node = positional->getNodeWork(0)[1];
    EXPECT_NEAR(written.m[3][1], node.mPosition.y, 1e-5f);
    EXPECT_LT(written.m[3][1], -0.1f);
}

TEST_F(ChainUnitTest, TheNodeOrderInTheFileDoesNotChangeTheSwing) {
    // Listed top first, each node links to an earlier one and the passes run
    // over all nodes at once; listed deepest first, or with static collision
    // on (nothing to hit here), they take the nodes one by one. A bent limb
    // swings the same every way, node for node, with each of the optional
    // link terms and with a second link a node. The bend aims along the
    // frames the write-back leaves, which depend on the order: with bend
    // only the same order is compared.
    struct Case {
        const char* name;
        float linkDamping;
        float bend;
        bool twoLinks;
    };
    const std::vector<std::array<float, 3>> offsets{{3.0f, -4.0f, 0.0f}, {0.0f, -5.0f, 2.0f}, {4.0f, -3.0f, 1.0f}};
    for (const Case& test : {Case{"relative damping", 0.1f, 0.0f, false}, Case{"spring only", 0.0f, 0.0f, false},
                             Case{"two links", 0.0f, 0.0f, true}, Case{"bend", 0.0f, 0.5f, false},
                             Case{"everything", 0.1f, 0.5f, true}}) {
        SCOPED_TRACE(test.name);
        ChainSpec forward = nModelFixture::limbChainSpec(4);
        for (auto& node : forward.nodes) {
            node.linkDamping = test.linkDamping;
            node.bend = test.bend;
        }
        if (test.twoLinks)
            for (u8 i = 2; i < 4; ++i) forward.nodes[i].links.push_back(u8(i - 2));
        ChainSpec reversed = forward;
        std::reverse(reversed.nodes.begin(), reversed.nodes.end());
        uModel* models[3] = {makeLimb(offsets), makeLimb(offsets), makeLimb(offsets)};
        rJointChain* chains[3] = {requestChain({forward}), requestChain({reversed}), requestChain({forward})};
        ASSERT_TRUE(models[0] && models[1] && models[2] && chains[0] && chains[1] && chains[2]);
        uCnsChain* units[3];
        for (int k = 0; k < 3; ++k) {
            units[k] = makeChain(models[k], chains[k]);
            units[k]->mCP.mBendRegistRatio = 1.0f;
        }
        units[2]->mScrCollision = true;
        for (int i = 0; i < 20; ++i)
            for (int k = 0; k < 3; ++k) frame(units[k], models[k]);
        const uCnsChain::NodeWork* a = units[0]->getNodeWork(0);
        ASSERT_TRUE(a && units[1]->getNodeWork(0) && units[2]->getNodeWork(0));
        EXPECT_GT(std::fabs(a[3].mPosition.x - 7.0f), 0.5f) << "the end swung from its bent rest";
        const auto expectSame = [&](const uCnsChain::NodeWork* b, bool flipped) {
            for (u32 i = 0; i < 4; ++i) {
                const uCnsChain::NodeWork& other = b[flipped ? 3 - i : i];
                EXPECT_EQ(a[i].mJointNo, other.mJointNo);
                EXPECT_EQ(a[i].mPosition.x, other.mPosition.x) << i;
                EXPECT_EQ(a[i].mPosition.y, other.mPosition.y) << i;
                EXPECT_EQ(a[i].mPosition.z, other.mPosition.z) << i;
                EXPECT_EQ(a[i].mVelocity.x, other.mVelocity.x) << i;
                EXPECT_EQ(a[i].mVelocity.y, other.mVelocity.y) << i;
                EXPECT_EQ(a[i].mVelocity.z, other.mVelocity.z) << i;
            }
        };
        expectSame(units[2]->getNodeWork(0), false);
        if (test.bend == 0.0f) expectSame(units[1]->getNodeWork(0), true);
    }
}

TEST_F(ChainUnitTest, ZeroAngleLimitsHoldTheStoredLinkDirection) {
    struct Case {
        u8 limit;
        bool level;
    };
    for (const Case test : {Case{0, false}, Case{1, true}}) {
        ChainSpec spec = nModelFixture::limbChainSpec(2);
        spec.nodes[1].limitAngle = test.limit;
        uModel* model = nullptr;
        uCnsChain* unit = hangingPair(model, {10.0f, 0.0f, 0.0f}, spec);
        ASSERT_NE(unit, nullptr);
        unit->stabilize(64);
        frame(unit, model);
        const KxVector3 p = jointPosition(model, 1);
        if (test.level) {
            // The limit runs before each pass's integration, so the node
            // ends a step one pass's fall (g h^2 = 0.98 / 16) below the line.
            EXPECT_NEAR(p.y, -0.98f / 16.0f, 1e-3f);
            EXPECT_GT(p.x, 9.0f);
        } else {
            EXPECT_LT(p.y, -5.0f);
        }
    }
}

TEST_F(ChainUnitTest, AFailedAllocationStopsTheChainForGoodAndTheModelShowsItsAnimation) {
    uModel* model = makeLimb({{0.0f, HANG, 0.0f}});
    rJointChain* chain = requestChain({nModelFixture::limbChainSpec(2)});
    auto* unit = static_cast<uCnsChain*>(uCnsChain::DTI.newInstance());
    mChains.push_back(unit);
    unit->attachModel(model);
    const u32 slot = uCnsChain::DTI.getAllocatorSlot();
    KxAllocator* const saved = kxAllocatorSlots[slot];
    RefusingAllocator refusing(saved);
    kxAllocatorSlots[slot] = &refusing;
    unit->setChain(chain);
    kxAllocatorSlots[slot] = saved;
    KxPropertyList list;
    EXPECT_EQ(property(unit, list, "mForcedInvalid")->getU8(), 1);
    fire(unit, "Restart");
    fire(unit, "Stabilize");
    for (int i = 0; i < 10; ++i) frame(unit, model);
    EXPECT_TRUE(unit->isForcedInvalid());
    EXPECT_NEAR(jointPosition(model, 1).y, HANG, 1e-5f);
}

TEST_F(ChainUnitTest, UnsafeInputsAreRefused) {
    // A node on a joint number the model does not have: no children.
    uModel* model = nullptr;
    ChainSpec missing = nModelFixture::limbChainSpec(2);
    missing.nodes[1].jointNo = 200;
    missing.nodes[0].links = {200};
    missing.nodes[1].links = {};
    uCnsChain* unit = hangingPair(model, {0.0f, HANG, 0.0f}, missing);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getChildNum(), 0u);
    frame(unit, model);
    EXPECT_NEAR(jointPosition(model, 1).y, HANG, 1e-5f);

    KxPropertyList list;
    // Only a model is taken as the collision model.
    KxProperty* colModel = property(unit, list, "mpColModel");
    ASSERT_NE(colModel, nullptr);
    colModel->setU64(objectValue(unit));
    EXPECT_EQ(unit->getColModel(), nullptr);
    colModel->setU64(objectValue(model));
    EXPECT_EQ(unit->getColModel(), model);
    // The collider node cannot be handed in.
    KxProperty* node = property(unit, list, "mpColliderNode");
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->mAttr & KX_PROP_READONLY, 0u);
    node->setU64(objectValue(model));
    EXPECT_EQ(unit->getColliderNode(), nullptr);
    // The resource properties take only their own classes.
    KxProperty* chain = property(unit, list, "mpChain");
    chain->setU64(objectValue(mpTree));
    EXPECT_EQ(unit->getChain(), nullptr);

    // A shape-keeping chain without fixed nodes pulls nothing: weightless,
    // its free nodes stay where they are.
    ChainSpec loose = nModelFixture::limbChainSpec(2);
    loose.kind = 2;
    loose.gravity = 0.0f;
    loose.nodes[0].flags = 0;
    uModel* other = nullptr;
    uCnsChain* shape = hangingPair(other, {3.0f, 0.0f, 0.0f}, loose);
    ASSERT_NE(shape, nullptr);
    other->getJoint(1)->mTrans = {0.0f, -4.0f, 0.0f, 0.0f};
    for (int i = 0; i < 10; ++i) frame(shape, other);
    EXPECT_NEAR(jointPosition(other, 1).x, 3.0f, 1e-4f);
    EXPECT_NEAR(jointPosition(other, 1).y, 0.0f, 1e-4f);
}

TEST_F(ChainUnitTest, TheChainFollowsAMovingModelAsItsSettingsSay) {
    struct Case {
        bool transApplyWorld;
        bool carried;
    };
    for (const Case test : {Case{false, true}, Case{true, false}}) {
        uModel* model = nullptr;
        uCnsChain* unit = hangingPair(model);
        ASSERT_NE(unit, nullptr);
        unit->mCP.mTransApplyWorld = test.transApplyWorld;
        unit->stabilize(64);
        frame(unit, model);
        const KxVector3 before = jointPosition(model, 1);
        model->mPos.x += 5.0f;
        model->updateLocalMatrix();
        frame(unit, model);
        const f32 moved = jointPosition(model, 1).x - before.x;
        if (test.carried) {
            EXPECT_NEAR(moved, 5.0f, 1e-3f);
        } else {
            EXPECT_LT(moved, 4.0f);  // it lags and swings
            EXPECT_NEAR(jointPosition(model, 0).x, 5.0f, 1e-5f);
        }
    }
    // addPosition moves model and chain rigidly: nothing swings.
    uModel* model = nullptr;
    uCnsChain* unit = hangingPair(model);
    unit->stabilize(64);
    frame(unit, model);
    const KxVector3 before = jointPosition(model, 1);
    const KxVector3 shift{3.0f, 1.0f, -2.0f, 0.0f};
    model->addPosition(shift, shift);
    model->updateLocalMatrix();
    unit->addPosition(shift, shift);
    for (int i = 0; i < 3; ++i) frame(unit, model);
    const KxVector3 after = jointPosition(model, 1);
    EXPECT_NEAR(after.x - before.x, 3.0f, 1e-3f);
    EXPECT_NEAR(after.y - before.y, 1.0f, 1e-3f);
    EXPECT_NEAR(after.z - before.z, -2.0f, 1e-3f);
    EXPECT_LT(unit->getNodeWork(0)[1].mVelocity.length(), 1e-3f);
}

TEST_F(ChainUnitTest, AnotherModelRestartsTheChainOnItAtTheNextMove) {
    uModel* first = nullptr;
    uCnsChain* unit = hangingPair(first);
    ASSERT_NE(unit, nullptr);
    uModel* second = makeLimb({{0.0f, -4.0f, 0.0f}});
    unit->attachModel(second);
    // Unhooked from the old model at once.
    for (u32 i = 0; i < 2; ++i) EXPECT_EQ(first->getJoint(i)->mpConstraint, nullptr) << i;
    unit->move();
    for (u32 i = 0; i < 2; ++i) EXPECT_EQ(second->getJoint(i)->mpConstraint, unit->getChild(i)->getLink()) << i;
    EXPECT_NEAR(unit->getNodeWork(0)[1].mLinkLength[0], 4.0f, 1e-5f);
    unit->stabilize(64);
    second->updateWorldMatrix();
    EXPECT_NEAR(jointPosition(second, 1).y, -5.0f, 1e-3f);
    // A node mass of 0 integrates as mass 1: the same rest.
    ChainSpec massless = nModelFixture::limbChainSpec(2);
    massless.nodes[1].mass = 0.0f;
    uModel* third = nullptr;
    uCnsChain* other = hangingPair(third, {0.0f, HANG, 0.0f}, massless);
    other->stabilize(64);
    third->updateWorldMatrix();
    EXPECT_NEAR(jointPosition(third, 1).y, -11.0f, 1e-3f);
}
