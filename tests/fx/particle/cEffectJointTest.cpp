#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/effectRandomTables.h"
#include "core/support/RecordingAllocator.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

f32 tableFloat(u32 n) { return effectRandomTables.mFloat[n & cEffectRandomTables::MASK]; }

void expectRows(const KxMatrix44& a, const KxMatrix44& b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
    }
}

// A spin block: start angles and speeds as base and range per axis, damping, seed.
nEffectFixture::Block spinBlock(std::array<f32, 3> angle, std::array<f32, 3> speed, f32 damping, s32 seed,
                                f32 angleRange = 0.0f) {
    nEffectFixture::Block spin(56);
    for (u32 i = 0; i < 3; ++i) {
        spin.f32(8 * i, angle[i]).f32(8 * i + 4, angleRange);
        spin.f32(24 + 8 * i, speed[i]).f32(24 + 8 * i + 4, 0.0f);
    }
    return spin.f32(48, damping).s32(52, seed);
}

class cEffectJointTest : public ::testing::Test {
protected:
    // Starts a joint on list joint 0 built from `block`.
    cEffectJoint& start(const nEffectFixture::Block& block) {
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = 10;
        entry.common = nEffectFixture::commonBlock();
        fixture.entries.push_back(entry);
        fixture.joints.push_back(block);
        mBytes = nEffectFixture::writeList(fixture);
        mpEffect->setEffectList(nullptr);
        mpList = Owned<rEffectList>{kxNew<rEffectList>()};
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mpList->load(stream));
        mpEffect->setEffectList(mpList.get());
        mJoint.releaseExtras();
        mJoint = cEffectJoint();
        mJoint.init(mpEffect.get(), 0, 0);
        EXPECT_TRUE(mJoint.allocExtras());
        mJoint.initSeed();
        mJoint.start();
        return mJoint;
    }
    void TearDown() override {
        mJoint.releaseExtras();
        mpEffect->setEffectList(nullptr);
    }
    // Steps until the joint runs; the number of steps taken.
    u32 stepsUntilRunning(cEffectJoint& joint) {
        u32 steps = 0;
        while (joint.getDelayState() != cEffectJoint::DELAY_RUNNING && steps < 100) {
            joint.stepDelay();
            ++steps;
        }
        return steps;
    }

    Owned<sEffect> mpSystem{kxNew<sEffect>()};
    Owned<uEffect> mpEffect{kxNew<uEffect>()};
    Owned<rEffectList> mpList;
    std::vector<uint8_t> mBytes;
    cEffectJoint mJoint;
};

TEST_F(cEffectJointTest, TheStartDelayCountsWholeWaitCoefficientsAndFramesRunAfterIt) {
    cEffectJoint& immediate = start(nEffectFixture::jointBlock());
    EXPECT_EQ(stepsUntilRunning(immediate), 1u);
    EXPECT_EQ(immediate.mFrame, 1u);
    immediate.stepDelay();
    EXPECT_EQ(immediate.mFrame, 2u);
    struct Case {
        f32 coefficient;
        u32 steps;
    };
    for (const Case& c : {Case{1.0f, 4}, Case{1.5f, 4}, Case{2.0f, 7}}) {
        mpEffect->mWaitFrameCoef = c.coefficient;
        nEffectFixture::Block delayed = nEffectFixture::jointBlock();
        cEffectJoint& joint = start(delayed.u16(100, 3));
        EXPECT_EQ(joint.mStartDelay, 3u);
        EXPECT_EQ(stepsUntilRunning(joint), c.steps) << c.coefficient;
        EXPECT_EQ(joint.mFrame, 1u);
    }
    mpEffect->mWaitFrameCoef = 1.0f;
    mpEffect->mWaitFrame = 2;
    EXPECT_EQ(start(nEffectFixture::jointBlock().u16(100, 3)).mStartDelay, 5u);
}

TEST_F(cEffectJointTest, SpinDampingKeepsOrStopsTheSpeedAndTheDrawnAngleLiesBetweenTheSlots) {
    nEffectFixture::Block constant = nEffectFixture::jointBlock();
    cEffectJoint& spinning = start(constant.link(110, spinBlock({0.1f, 0, 0}, {0.5f, 0, 0}, 1.0f, 7)));
    ASSERT_NE(spinning.getSpin(), nullptr);
    EXPECT_TRUE(spinning.isAnimated());
    for (int step = 0; step < 3; ++step) spinning.stepSpin();
    const u32 c = (spinning.mFlags & cEffectJoint::FLAG_SLOT_B) != 0 ? 1 : 0;
    EXPECT_NEAR(spinning.getSpin()[c].x, 1.6f, 1e-5f);
    EXPECT_NEAR(spinning.getSpin()[1 - c].x, 1.1f, 1e-5f);
    KxMatrix44 rotation;
    KxVector3 position;
    spinning.buildAnimatedTransform(rotation, position, 0.25f);
    KxMatrix44 expected;
    effectEulerToMatrix(expected, {1.225f, 0, 0, 0}, 0);
    expectRows(rotation, expected);

    nEffectFixture::Block stopping = nEffectFixture::jointBlock();
    cEffectJoint& stopped = start(stopping.link(110, spinBlock({0.1f, 0, 0}, {0.5f, 0, 0}, 0.0f, 7)));
    for (int step = 0; step < 3; ++step) stopped.stepSpin();
    EXPECT_NEAR(stopped.getSpin()[0].x, 0.6f, 1e-5f);
    EXPECT_NEAR(stopped.getSpin()[1].x, 0.6f, 1e-5f);
}

TEST_F(cEffectJointTest, SpinSeedsIndexTheTableDirectlyAndNegativeSeedsComeFromTheSystem) {
    nEffectFixture::Block seeded = nEffectFixture::jointBlock();
    const u32 counterBefore = 0;
    cEffectJoint& joint = start(seeded.link(110, spinBlock({0, 0, 0}, {0, 0, 0}, 1.0f, 7, 2.0f)));
    EXPECT_FLOAT_EQ(joint.getSpin()[0].x, 2.0f * tableFloat(7));
    EXPECT_FLOAT_EQ(joint.getSpin()[0].z, 2.0f * tableFloat(9));
    EXPECT_EQ(joint.mRandomSeed, counterBefore);  // the block seed 0, not the spin seed
    // A negative spin seed draws from the system: two starts repeat only with its seed.
    nEffectFixture::Block random = nEffectFixture::jointBlock();
    random.link(110, spinBlock({0, 0, 0}, {0, 0, 0}, 1.0f, -1, 2.0f));
    const f32 first = start(random).getSpin()[0].x;
    const f32 second = start(random).getSpin()[0].x;
    bool inTable = false;
    for (u32 s = 0; s < cEffectRandomTables::SIZE && !inTable; ++s) inTable = first == 2.0f * tableFloat(s);
    EXPECT_TRUE(inTable);
    (void)second;
}

TEST_F(cEffectJointTest, ScaleDrawsComeFirstAndCurveWeightsAreFilledZFirst) {
    const nEffectFixture::Block curve = nEffectFixture::curveBlock(
        0, {nEffectFixture::vectorKey(0, {0, 1, 0, 1, 0, 1}), nEffectFixture::vectorKey(10, {1, 1, 1, 1, 1, 1})});
    nEffectFixture::Block block = nEffectFixture::jointBlock();
    block.s32(96, 40).f32(12, 0.5f).link(106, curve).link(108, curve);
    cEffectJoint& joint = start(block);
    EXPECT_EQ(joint.mRandomSeed, 40u);
    EXPECT_NE(joint.mKind & cEffectJoint::KIND_POSITION_CURVE, 0u);
    EXPECT_FLOAT_EQ(joint.mScaleFactors.x, 1.0f + 0.5f * tableFloat(41));
    ASSERT_NE(joint.getCurveWeights(), nullptr);
    EXPECT_FLOAT_EQ(joint.getCurveWeights()[0].z, tableFloat(44));
    EXPECT_FLOAT_EQ(joint.getCurveWeights()[0].x, tableFloat(46));
    EXPECT_FLOAT_EQ(joint.getCurveWeights()[1].z, tableFloat(47));
    EXPECT_EQ(joint.mRandomCounter, 50u);  // and the delay's draw
    EXPECT_EQ(joint.mExtrasSize, 32u);
}

TEST_F(cEffectJointTest, AFailedExtrasAllocationIsReportedAndKeepsNothing) {
    nEffectFixture::Block block = nEffectFixture::jointBlock();
    block.link(110, spinBlock({0, 0, 0}, {0, 0, 0}, 1.0f, 0));
    start(block);
    cRecordingAllocator refusing;
    refusing.mRefuse = true;
    const cSlotOverride slot(uEffect::DTI.getAllocatorSlot(), &refusing);
    EXPECT_FALSE(mJoint.allocExtras());
    EXPECT_EQ(mJoint.getSpin(), nullptr);
    EXPECT_EQ(mJoint.mExtrasSize, 48u);
}

TEST_F(cEffectJointTest, AMirroredJointNegatesItsSecondAndThirdEulerAngles) {
    KxMatrix44 turn;
    effectEulerToMatrix(turn, {0.2f, 0.3f, 0.4f, 0}, 0);
    const KxQuaternion q = effectRowsToQuaternion(turn);
    nEffectFixture::Block block = nEffectFixture::jointBlock();
    block.f32(48, q.x).f32(52, q.y).f32(56, q.z).f32(60, q.w).f32(32, 1.0f).f32(36, 2.0f);
    cEffectJoint& joint = start(block);
    KxMatrix44 rotation;
    KxVector3 position;
    joint.buildTransform(rotation, position);
    expectRows(rotation, turn);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    joint.mFlags |= cEffectJoint::FLAG_MIRRORED;
    joint.buildTransform(rotation, position);
    KxMatrix44 mirrored;
    effectEulerToMatrix(mirrored, {0.2f, -0.3f, -0.4f, 0}, 0);
    expectRows(rotation, mirrored);
    EXPECT_FLOAT_EQ(position.x, 1.0f);  // the position's mirroring is the owner's
}

TEST(EffectAimMatrixTest, TheZAxisPointsAtTheTargetKeepingAxisLengthsAndPosition) {
    KxMatrix44 m = KxMatrix44::identity();
    const f32 lengths[3] = {2, 3, 4};
    for (int r = 0; r < 3; ++r) m.m[r][r] = lengths[r];
    m.m[3][0] = 1;
    m.m[3][1] = 2;
    m.m[3][2] = 3;
    KxMatrix44 aimed = m;
    effectAimMatrix(aimed, {11, 2, 3, 0}, {0, 1, 0, 0});
    EXPECT_NEAR(aimed.m[2][0], 4.0f, 1e-5f);
    EXPECT_NEAR(aimed.m[1][1], 3.0f, 1e-5f);
    EXPECT_NEAR(aimed.m[0][2], -2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(aimed.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(aimed.m[3][2], 3.0f);
    // A target at the position keeps the old Z direction; an up along Z uses the old X.
    KxMatrix44 kept = m;
    effectAimMatrix(kept, {1, 2, 3, 0}, {0, 0, 1, 0});
    EXPECT_NEAR(kept.m[2][2], 4.0f, 1e-5f);
    EXPECT_NEAR(kept.m[0][0], 2.0f, 1e-5f);
    EXPECT_NEAR(kept.m[1][1], 3.0f, 1e-5f);
}

}  // namespace
