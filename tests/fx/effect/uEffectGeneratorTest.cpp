#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/support/RecordingAllocator.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleGeneratorCustom.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cEffectUnitGenerator.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

// A placed unit that turns a quarter about Z at x = 10.
class uGeneratorTestParent : public uCoord {
    KX_DECLARE_CLASS(uGeneratorTestParent)
};
KX_DEFINE_CLASS(uGeneratorTestParent, uCoord, 0);

// An effect that takes every parent for a model, with a symmetric joint map
// that mirrors joint 0 onto joint 1.
class uModelParentEffect : public uEffect {
    KX_DECLARE_CLASS(uModelParentEffect)

public:
    void setParentUnit(uCoord* unit) override {
        uEffect::setParentUnit(unit);
        setParentModel(unit != nullptr);
    }
};
KX_DEFINE_CLASS(uModelParentEffect, uEffect, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

struct EntrySpec {
    u8 joint = 0;
    u8 type = 0;
    u8 variant = 0;
    bool enabled = true;
    u16 capacity = 4;
};

std::vector<cParticleManager*> generatorsOf(const uEffect& effect) {
    std::vector<cParticleManager*> out;
    for (cParticleManager* g = effect.getGeneratorList(); g != nullptr; g = g->mpNext) out.push_back(g);
    return out;
}

class uEffectGeneratorTest : public ::testing::Test {
protected:
    // A list of these entries over `joints` joint blocks (each made by `joint`).
    void load(const std::vector<EntrySpec>& entries, u32 joints = 1, u32 listFlags = 0x100,
              const nEffectFixture::Block& joint = nEffectFixture::jointBlock()) {
        nEffectFixture::List fixture;
        fixture.flags = listFlags;
        for (const EntrySpec& spec : entries) {
            nEffectFixture::Entry entry;
            entry.joint = spec.joint;
            entry.type = spec.type;
            entry.motion = u8(spec.variant);
            nEffectFixture::Block common = nEffectFixture::commonBlock(spec.capacity, 1);
            common.u32(0, spec.enabled ? 1u : 0u).u32(4, 1).u32(8, 1u << 2);
            entry.common = common;
            fixture.entries.push_back(entry);
        }
        for (u32 j = 0; j < joints; ++j) fixture.joints.push_back(joint);
        mBytes = nEffectFixture::writeList(fixture);
        mpEffect->setEffectList(nullptr);
        mpList = Owned<rEffectList>{kxNew<rEffectList>()};
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpList->load(stream));
        mpEffect->setEffectList(mpList.get());
        mpEffect->resetTime();  // the set-up's first step clears the failure bits
    }
    // The set-up of the joints: extras, seed, start and the first matrix.
    void startJoints() {
        for (u32 i = 0; i < mpEffect->getJointNum(); ++i) {
            cEffectJoint& joint = *mpEffect->getJoint(i);
            ASSERT_TRUE(joint.allocExtras());
            joint.initSeed();
            joint.start();
            mpEffect->updateJointMatrix(joint);
            joint.mPrevPos = joint.getPosition();
        }
        mpEffect->updateJointFlags();
    }
    void TearDown() override { mpEffect->setEffectList(nullptr); }
    u32 setupBits() const {
        return mpEffect->mMode & (uEffect::MODE_NO_GENERATOR | uEffect::MODE_SETUP_ALLOC | uEffect::MODE_SETUP_REFUSED);
    }

    Owned<sEffect> mpSystem{kxNew<sEffect>()};
    Owned<uEffect> mpEffect{kxNew<uEffect>()};
    Owned<rEffectList> mpList;
    std::vector<uint8_t> mBytes;
};

TEST_F(uEffectGeneratorTest, GeneratorsOfOneJointShareARecordAndSlotsFollowFirstUse) {
    load({{5, 0}, {2, 0}, {5, 0}}, 6);
    ASSERT_TRUE(mpEffect->createGenerators());
    ASSERT_TRUE(mpEffect->allocateJoints());
    const std::vector<cParticleManager*> g = generatorsOf(*mpEffect);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(mpEffect->getJointNum(), 2u);
    EXPECT_EQ(mpEffect->getJointMoveNum(), 2u);
    EXPECT_EQ(g[0]->mJointSlot, 0u);
    EXPECT_EQ(g[1]->mJointSlot, 1u);
    EXPECT_EQ(g[2]->mJointSlot, 0u);
    EXPECT_EQ(g[0]->mpJoint, g[2]->mpJoint);
    EXPECT_EQ(mpEffect->getJoint(0)->mJointNo, 5u);
    EXPECT_EQ(mpEffect->getJoint(1)->mJointNo, 2u);
    // The buffers follow the joint records in generator order, in one block.
    const u8* block = mpEffect->getWorkBlock();
    const u8* first = static_cast<const u8*>(g[0]->mpBuffer);
    EXPECT_EQ(first, block + 2 * ((sizeof(cEffectJoint) + 15) & ~size_t(15)));
    EXPECT_EQ(static_cast<const u8*>(g[1]->mpBuffer), first + g[0]->mBufferSize);
    EXPECT_EQ(mpEffect->getGeneratorBuffSize(),
              u32(first - block) + g[0]->mBufferSize + g[1]->mBufferSize + g[2]->mBufferSize);
    EXPECT_EQ(mpEffect->getFollowerRecord(), nullptr);
    // The least billboard binds rotation nodes without an extra area.
    auto* billboard = static_cast<cParticleGeneratorBillboard*>(g[0]);
    EXPECT_TRUE(billboard->isKindOf(&cParticleGeneratorBillboard::DTI));
    EXPECT_EQ(billboard->mNodeStride, 208u);
    EXPECT_EQ(billboard->getFreeHead(), billboard->getNode(0));
    mpEffect->releaseGenerators();
    EXPECT_EQ(mpEffect->getGeneratorList(), nullptr);
    EXPECT_EQ(mpEffect->getWorkBlock(), nullptr);
    EXPECT_EQ(mpEffect->getJointNum(), 0u);
}

TEST_F(uEffectGeneratorTest, GeneratorNumbersCountOnlyTheGeneratorsMade) {
    load({{0, 0}, {0, 0, 0, false}, {0, 0}});
    ASSERT_TRUE(mpEffect->createGenerators());
    const std::vector<cParticleManager*> g = generatorsOf(*mpEffect);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(mpEffect->getGeneratorNum(), 2u);
    EXPECT_EQ(g[0]->mGeneratorNo, 0u);
    EXPECT_EQ(g[0]->mListIndex, 0u);
    EXPECT_EQ(g[1]->mGeneratorNo, 1u);
    EXPECT_EQ(g[1]->mListIndex, 2u);
    // No entry enabled: mode bit 24.
    load({{0, 0, 0, false}});
    EXPECT_FALSE(mpEffect->createGenerators());
    EXPECT_EQ(setupBits(), u32(uEffect::MODE_NO_GENERATOR));
}

TEST_F(uEffectGeneratorTest, UnknownCodesAndClassesNotBuiltFailAfterTheEarlierGenerators) {
    load({{0, 0}, {0, 0}, {0, 27}});
    EXPECT_FALSE(mpEffect->createGenerators());
    EXPECT_EQ(setupBits(), u32(uEffect::MODE_SETUP_ALLOC));
    EXPECT_EQ(generatorsOf(*mpEffect).size(), 2u);  // left linked for the release
    mpEffect->releaseGenerators();
    mpEffect->mMode &= ~uEffect::MODE_SETUP_ALLOC;
    load({{0, 16}});
    EXPECT_TRUE(mpEffect->createGenerators());
    EXPECT_TRUE(mpEffect->getGeneratorList()->isKindOf(&cParticleGeneratorCustom::DTI));
    mpEffect->releaseGenerators();
    load({{0, 0, 0x10}});
    EXPECT_TRUE(mpEffect->createGenerators());
    EXPECT_TRUE(mpEffect->getGeneratorList()->isKindOf(&cParticleGeneratorLiteBillboard::DTI));
    mpEffect->releaseGenerators();
    load({{0, 0, 0x08}});
    EXPECT_TRUE(mpEffect->createGenerators());
    EXPECT_TRUE(mpEffect->getGeneratorList()->isKindOf(&cParticleGeneratorBillboard::DTI));
    // A motion kind without a motion record cannot hold its particles.
    mpEffect->releaseGenerators();
    load({{0, 0, 0x0F}});
    EXPECT_FALSE(mpEffect->createGenerators());
}

TEST_F(uEffectGeneratorTest, TheClassTablePairsVariantsOnlyWhereItHasTwoClasses) {
    struct Case {
        u32 code, variant;
        const char* name;
    };
    const Case cases[] = {{0, 15, "cParticleGeneratorBillboard"},   {0, 16, "cParticleGeneratorLiteBillboard"},
                          {1, 15, "cParticleGeneratorPolyline"},    {12, 0, "cParticleGeneratorPolyline"},
                          {12, 16, "cParticleGeneratorPolyline"},   {2, 16, "cParticleGeneratorLitePolygon"},
                          {3, 16, "cParticleGeneratorTexline"},     {13, 0, "cParticleGeneratorTexline"},
                          {14, 0, "cParticleGeneratorLine"},        {25, 15, "cParticleNode"},
                          {25, 16, "cParticleNodeInfinite"},        {26, 255, "cParticleGeneratorTrail"}};
    for (const Case& c : cases) EXPECT_STREQ(uEffect::getGeneratorClassName(c.code, c.variant), c.name) << c.code;
    EXPECT_EQ(uEffect::getGeneratorClassName(27, 0), nullptr);
}

TEST_F(uEffectGeneratorTest, UnitGeneratorListsFollowTheParentAndTheInvalidMode) {
    load({{0, 0}}, 1, 0x101);
    EXPECT_TRUE(mpEffect->createGenerators());  // one unit generator instead of the entries
    EXPECT_NE(mpEffect->mMode & uEffect::MODE_UNIT_GENERATOR, 0u);
    ASSERT_EQ(generatorsOf(*mpEffect).size(), 1u);
    EXPECT_TRUE(mpEffect->getGeneratorList()->isKindOf(&cEffectUnitGenerator::DTI));
    EXPECT_EQ(mpEffect->getGeneratorList()->mKindFlags & 0xFFFFu, 27u | 1u << 8 | 9u << 12);
    EXPECT_EQ(setupBits(), 0u);
    mpEffect->releaseGenerators();
    load({{0, 0, 0, false}}, 1, 0x101);
    EXPECT_FALSE(mpEffect->createGenerators());
    EXPECT_EQ(setupBits(), u32(uEffect::MODE_NO_GENERATOR));
    mpEffect->mMode &= ~uEffect::MODE_NO_GENERATOR;
    // UGInvalidMode plays the entries, with id 0; a child takes its parent's id.
    load({{0, 0}}, 1, 0x101);
    mpEffect->mMode |= uBaseEffect::MODE_UG_INVALID;
    EXPECT_TRUE(mpEffect->createGenerators());
    EXPECT_EQ(mpEffect->getUnitGeneratorId(), 0u);
    mpEffect->mMode &= ~uBaseEffect::MODE_UG_INVALID;
    Owned<uEffect> parent{kxNew<uEffect>()};
    parent->setBeFlag(cUnit::BE_ALIVE);
    mpEffect->setParentEffect(parent.get());
    EXPECT_TRUE(mpEffect->createGenerators());
    EXPECT_EQ(mpEffect->mMode & uEffect::MODE_UNIT_GENERATOR, 0u);
    mpEffect->setParentEffect(nullptr);
}

TEST_F(uEffectGeneratorTest, AChildEffectGetsAFollowerRecordSizedByTheUnitMotionKind) {
    Owned<uEffect> parent{kxNew<uEffect>()};
    parent->setBeFlag(cUnit::BE_ALIVE);
    struct Case {
        u32 moveType, bytes;
    };
    // Kinds without a motion record still get the smallest one, whose
    // direction the follower reads.
    for (const Case& c : {Case{9, 192}, Case{1, 240}, Case{8, 288}}) {
        load({{0, 0}}, 1, 0x100 | c.moveType << 4);
        mpEffect->setParentEffect(parent.get());
        ASSERT_TRUE(mpEffect->createGenerators());
        ASSERT_TRUE(mpEffect->allocateJoints());
        const u8* follower = mpEffect->getFollowerRecord();
        ASSERT_NE(follower, nullptr);
        EXPECT_EQ(u32(mpEffect->getWorkBlock() + mpEffect->getGeneratorBuffSize() - follower), c.bytes) << c.moveType;
        mpEffect->setParentEffect(nullptr);
    }
}

TEST_F(uEffectGeneratorTest, FailedJointAllocationsKeepNoBlockAndLeaveTheGeneratorsLinked) {
    load({{0, 0}, {1, 0}}, 2);
    ASSERT_TRUE(mpEffect->createGenerators());
    {
        cRecordingAllocator refusing;
        refusing.mRefuse = true;
        const cSlotOverride slot(uEffect::DTI.getAllocatorSlot(), &refusing);
        EXPECT_FALSE(mpEffect->allocateJoints());
        EXPECT_EQ(refusing.mAllocs, 1u);
    }
    EXPECT_EQ(setupBits(), u32(uEffect::MODE_SETUP_ALLOC));
    EXPECT_EQ(mpEffect->getWorkBlock(), nullptr);
    EXPECT_EQ(mpEffect->getJointNum(), 0u);
    EXPECT_EQ(mpEffect->getGeneratorBuffSize(), 0u);
    EXPECT_EQ(generatorsOf(*mpEffect).size(), 2u);
    // A joint number past the list's table is refused before the scratch table is read.
    mpEffect->mMode &= ~uEffect::MODE_SETUP_ALLOC;
    mpEffect->getGeneratorList()->mpNext->mJointNo = 2;
    EXPECT_FALSE(mpEffect->allocateJoints());
    EXPECT_EQ(setupBits(), u32(uEffect::MODE_SETUP_ALLOC));
    EXPECT_EQ(mpEffect->getWorkBlock(), nullptr);
    // No effect system: no scratch table.
    mpEffect->mMode &= ~uEffect::MODE_SETUP_ALLOC;
    mpEffect->getGeneratorList()->mpNext->mJointNo = 1;
    mpSystem.reset();
    EXPECT_FALSE(mpEffect->allocateJoints());
    EXPECT_EQ(setupBits(), u32(uEffect::MODE_SETUP_REFUSED));
    mpEffect->releaseGenerators();
}

class uEffectJointPlacementTest : public uEffectGeneratorTest {
protected:
    void SetUp() override {
        mpParent->setBeFlag(cUnit::BE_ALIVE);
        mpParent->mPos = {10, 0, 0, 0};
        mpParent->setAngle({0, 0, std::numbers::pi_v<f32> / 2, 0});
        mpParent->updateLocalMatrix();
        mpParent->updateWorldMatrix();
    }
    // One generator on a joint hanging on parent joint 0 at local x = 1,
    // with the rotation mode and block word 1 given.
    cEffectJoint& placedJoint(u32 rotationMode, u32 word1 = 0, s32 parentJoint = 0) {
        nEffectFixture::Block joint = nEffectFixture::jointBlock();
        joint.u32(0, rotationMode << 12).u32(4, word1).f32(32, 1.0f).s32(44, parentJoint);
        load({{0, 0}}, 1, 0x100, joint);
        mpEffect->setParent(mpParent.get(), -1);
        EXPECT_TRUE(mpEffect->createGenerators());
        EXPECT_TRUE(mpEffect->allocateJoints());
        startJoints();
        return *mpEffect->getJoint(0);
    }
    Owned<uGeneratorTestParent> mpParent{kxNew<uGeneratorTestParent>()};
};

TEST_F(uEffectJointPlacementTest, JointsHangOnTheParentJointAndModeTwoKeepsTheirOwnOrientation) {
    cEffectJoint& turned = placedJoint(0);
    EXPECT_NEAR(turned.mWorld.m[3][0], 10.0f, 1e-5f);
    EXPECT_NEAR(turned.mWorld.m[3][1], 1.0f, 1e-5f);
    EXPECT_NEAR(turned.mWorld.m[0][1], 1.0f, 1e-5f);  // +X turned onto +Y
    cEffectJoint& own = placedJoint(2);
    EXPECT_NEAR(own.mWorld.m[3][1], 1.0f, 1e-5f);
    EXPECT_NEAR(own.mWorld.m[0][0], 1.0f, 1e-5f);
    // Mode 3 takes the local transform as it is.
    cEffectJoint& local = placedJoint(3);
    EXPECT_NEAR(local.mWorld.m[3][0], 1.0f, 1e-5f);
    // Without a parent joint number the effect matrix carries it.
    cEffectJoint& onEffect = placedJoint(0, 0, -1);
    EXPECT_NEAR(onEffect.mWorld.m[3][0], mpEffect->getEffectMatrix().m[3][0] + 1.0f, 1e-5f);
}

TEST_F(uEffectJointPlacementTest, AMirroredJointNegatesItsLocalXOnTheSymmetricJoint) {
    Owned<uModelParentEffect> model{kxNew<uModelParentEffect>()};
    mpEffect.reset(model.release());
    mpEffect->mMode |= uBaseEffect::MODE_PARENT_SYMMETRY;
    // The symmetric joint of joint 0 stands at x = -10, unturned.
    static KxMatrix44 symmetricJoint = KxMatrix44::identity();
    symmetricJoint.m[3][0] = -10.0f;
    uEffect::sSymmetricJointHook = [](uCoord*, s32 joint) -> const KxMatrix44* { return joint == 0 ? &symmetricJoint : nullptr; };
    cEffectJoint& joint = placedJoint(0, 0x1);
    EXPECT_NE(joint.mFlags & cEffectJoint::FLAG_MIRRORED, 0u);
    // Local x 1 becomes -1 on the symmetric joint.
    EXPECT_NEAR(joint.mWorld.m[3][0], -11.0f, 1e-5f);
    EXPECT_NEAR(joint.mWorld.m[3][1], 0.0f, 1e-5f);
    EXPECT_NEAR(joint.mWorld.m[0][0], 1.0f, 1e-5f);  // the rotation is not mirrored
    // Without the symmetry mode nothing is mirrored: the parent's own joint.
    mpEffect->mMode &= ~uBaseEffect::MODE_PARENT_SYMMETRY;
    mpEffect->updateJointMatrix(joint);
    EXPECT_EQ(joint.mFlags & cEffectJoint::FLAG_MIRRORED, 0u);
    EXPECT_NEAR(joint.mWorld.m[3][0], 10.0f, 1e-5f);
    EXPECT_NEAR(joint.mWorld.m[3][1], 1.0f, 1e-5f);
    uEffect::sSymmetricJointHook = nullptr;
}

TEST_F(uEffectJointPlacementTest, JointStepsRecordTheDisplacementAndRetireUnusedJoints) {
    cEffectJoint& joint = placedJoint(0);
    mpParent->mPos = {20, 0, 0, 0};
    mpParent->updateLocalMatrix();
    mpParent->updateWorldMatrix();
    mpEffect->beginJointStep();
    EXPECT_NEAR(joint.mDisplacement.x, 10.0f, 1e-5f);
    EXPECT_EQ(joint.getDelayState(), u32(cEffectJoint::DELAY_RUNNING));
    mpEffect->endJointStep();
    EXPECT_EQ(mpEffect->getJointMoveNum(), 1u);
    EXPECT_NEAR(joint.mPrevPos.x, 20.0f, 1e-5f);
    // A generator that stopped leaves its joint inactive.
    mpEffect->getGeneratorList()->mState &= ~0x7u;
    mpEffect->endJointStep();
    EXPECT_EQ(mpEffect->getJointMoveNum(), 0u);
    EXPECT_EQ(joint.mKind & cEffectJoint::KIND_ACTIVE, 0u);
}

TEST_F(uEffectJointPlacementTest, JointFlagsAndTheUpdatableRuleFollowTheModes) {
    cEffectJoint& still = placedJoint(0);
    EXPECT_EQ(still.mFlags & cEffectJoint::FLAG_PER_FRAME, 0u);
    mpEffect->setConstUpdateMode(true);
    EXPECT_NE(still.mFlags & cEffectJoint::FLAG_PER_FRAME, 0u);
    mpEffect->setConstUpdateMode(false);
    EXPECT_EQ(still.mFlags & cEffectJoint::FLAG_PER_FRAME, 0u);
    // A joint that asks to follow its parent rebuilds every frame while there is one.
    nEffectFixture::Block follows = nEffectFixture::jointBlock();
    load({{0, 0}}, 1, 0x100, follows.u32(0, cEffectJoint::BLOCK_FOLLOWS_PARENT));
    mpEffect->setParent(mpParent.get(), -1);
    ASSERT_TRUE(mpEffect->createGenerators());
    ASSERT_TRUE(mpEffect->allocateJoints());
    startJoints();
    EXPECT_NE(mpEffect->getJoint(0)->mFlags & cEffectJoint::FLAG_PER_FRAME, 0u);
    mpEffect->setParent(nullptr, -1);
    EXPECT_EQ(mpEffect->getJoint(0)->mFlags & cEffectJoint::FLAG_PER_FRAME, 0u);

    struct Case {
        u32 mode;
        bool updatable;
    };
    const u32 fix = uBaseEffect::MODE_JOINT_FIX;
    const u32 update = uBaseEffect::MODE_JOINT_UPDATE;
    for (const Case& c : {Case{0, true}, Case{fix, false}, Case{fix | update, true}, Case{update, true}}) {
        mpEffect->mMode = (mpEffect->mMode & ~(fix | update)) | c.mode;
        EXPECT_EQ(mpEffect->isJointMatrixUpdatable(), c.updatable) << c.mode;
    }
}

}  // namespace
