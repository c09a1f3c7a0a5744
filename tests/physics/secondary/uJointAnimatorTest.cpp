// The joint animator base on generated models: buffers and their failure,
// the capture, the rotation blend and the write-back.
#include <cstring>
#include <set>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/property/KxPropertyList.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/secondary/uJointAnimator.h"

namespace {

// Hands out `budget` blocks from the allocator it stands for, then refuses.
class BudgetAllocator : public KxAllocator {
public:
    BudgetAllocator(KxAllocator* next, u32 budget) : mpNext(next), mBudget(budget) {}
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        if (mBudget == 0) return nullptr;
        --mBudget;
        void* block = mpNext->allocEx(size, alignment, tag, info);
        if (block != nullptr) mLive.insert(block);
        return block;
    }
    void free(void* block) override {
        mLive.erase(block);
        mpNext->free(block);
    }
    u64 sizeOf(const void* block) override { return mpNext->sizeOf(block); }

    std::set<void*> mLive;

private:
    KxAllocator* mpNext;
    u32 mBudget;
};

// Installs an allocator in the animator's slot for one scope.
class SlotScope {
public:
    explicit SlotScope(KxAllocator* allocator) : mSlot(uJointAnimator::DTI.getAllocatorSlot()) {
        mpSaved = kxAllocatorSlots[mSlot];
        kxAllocatorSlots[mSlot] = allocator;
    }
    ~SlotScope() { kxAllocatorSlots[mSlot] = mpSaved; }
    KxAllocator* saved() const { return mpSaved; }

private:
    u32 mSlot;
    KxAllocator* mpSaved;
};

// The animator with a count of its blend calls.
class uCountingAnimator : public uJointAnimator {
public:
    void blendJoint() override {
        ++mBlends;
        uJointAnimator::blendJoint();
    }
    u32 mBlends = 0;
};

class JointAnimatorTest : public ConstraintTest {
protected:
    void SetUp() override {
        ConstraintTest::SetUp();
        writeNative("model\\limb3", "mod",
                    nModelFixture::writeModel(nModelFixture::limbChain({{0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}})));
        mpLimb = request("model\\limb3");
        ASSERT_NE(mpLimb, nullptr);
        mModels.push_back(mpLimb);
        mpModel = makeUnit(mpLimb);
        mpModel->setBeFlag(cUnit::BE_ALIVE);
        mpModel->updateLocalMatrix();
        mpModel->updateWorldMatrix();
    }
    void TearDown() override {
        mAnimator.setTargetModel(nullptr);
        ConstraintTest::TearDown();
    }

    rModel* mpLimb = nullptr;
    uModel* mpModel = nullptr;
    uCountingAnimator mAnimator;
};

TEST_F(JointAnimatorTest, StartsEmptyWithRatioOneAndRegistersTheRatioAfterTheUnit) {
    uJointAnimator fresh;
    EXPECT_EQ(fresh.mBlendRatio, 1.0f);
    EXPECT_EQ(fresh.mpTargetModel, nullptr);
    EXPECT_EQ(fresh.mpPrevTargetModel, nullptr);
    EXPECT_EQ(fresh.mpMotionJoint, nullptr);
    EXPECT_EQ(fresh.mpResultJoint, nullptr);
    EXPECT_EQ(fresh.mpJointNoMap, nullptr);
    EXPECT_EQ(fresh.mpBindLocalMatrix, nullptr);
    EXPECT_EQ(fresh.mpBindInvMatrix, nullptr);
    EXPECT_EQ(fresh.mJointNum, 0u);
    EXPECT_FALSE(fresh.mValid);
    EXPECT_FALSE(fresh.mForcedInvalid);
    EXPECT_TRUE(uJointAnimator::DTI.isAbstract());
    EXPECT_EQ(uJointAnimator::DTI.newInstance(), nullptr);

    KxPropertyList list;
    fresh.buildPropertyList(list);
    ASSERT_GT(list.count(), 1u);
    EXPECT_STREQ(list.last()->mName, "mBlendRatio");
    EXPECT_EQ(list.last()->getType(), KX_PROP_TYPE_F32);
    KxPropertyList base;
    fresh.cUnit::buildPropertyList(base);
    EXPECT_EQ(list.count(), base.count() + 1);
}

TEST_F(JointAnimatorTest, SetUpCopiesTheJointMapAndTheBindMatricesAndANullModelReleases) {
    mAnimator.setTargetModel(mpModel);
    ASSERT_EQ(mAnimator.mJointNum, 3u);
    ASSERT_NE(mAnimator.mpJointNoMap, nullptr);
    EXPECT_EQ(std::memcmp(mAnimator.mpJointNoMap, mpModel->getJointMap(), 256), 0);
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_TRUE(sameRows(mAnimator.mpBindLocalMatrix[k], mpLimb->mpLocalMatrix[k], 0.0f)) << k;
        EXPECT_TRUE(sameRows(mAnimator.mpBindInvMatrix[k], mpLimb->mpInverseMatrix[k], 0.0f)) << k;
    }
    // Joint 2 sits at (1, 2, 0): its inverse bind matrix undoes that.
    EXPECT_EQ(mAnimator.mpBindInvMatrix[2].m[3][0], -1.0f);
    EXPECT_EQ(mAnimator.mpBindInvMatrix[2].m[3][1], -2.0f);

    // A model without a resource: identity bind matrices.
    uModel* bare = makeUnit(nullptr);
    uJointAnimator other;
    other.setTargetModel(bare);
    EXPECT_EQ(other.mJointNum, 0u);
    EXPECT_FALSE(other.mForcedInvalid);

    mAnimator.setTargetModel(nullptr);
    EXPECT_EQ(mAnimator.mJointNum, 0u);
    EXPECT_EQ(mAnimator.mpMotionJoint, nullptr);
    EXPECT_EQ(mAnimator.mpBindInvMatrix, nullptr);
}

TEST_F(JointAnimatorTest, EveryFailedAllocationForcesInvalidAndWhatWasTakenIsFreed) {
    for (u32 budget = 0; budget < 5; ++budget) {
        BudgetAllocator allocator(kxAllocatorSlots[uJointAnimator::DTI.getAllocatorSlot()], budget);
        {
            SlotScope scope(&allocator);
            uJointAnimator animator;
            animator.setTargetModel(mpModel);
            EXPECT_TRUE(animator.mForcedInvalid) << budget;
            EXPECT_EQ(allocator.mLive.size(), budget);
            animator.update();
            EXPECT_FALSE(animator.mValid);
            if (budget == 2) {
                animator.releaseJointBuffer();
                EXPECT_TRUE(allocator.mLive.empty());
                EXPECT_EQ(animator.mpMotionJoint, nullptr);
                EXPECT_EQ(animator.mpResultJoint, nullptr);
                EXPECT_EQ(animator.mJointNum, 3u);
            }
        }
        // The destructor freed the rest.
        EXPECT_TRUE(allocator.mLive.empty()) << budget;
    }
}

TEST_F(JointAnimatorTest, CaptureCopiesThePoseAndKeepsScaleOnlyWithLayerBit0x40) {
    mAnimator.setTargetModel(mpModel);
    uModel::Joint* joint = mpModel->getJoint(1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) joint->mWorldMatrix.m[r][c] *= 2.0f;
    joint->mQuat = turnZ(0.3f);
    struct Case {
        u32 attr;
        f32 scale;
    };
    for (const Case& test : {Case{0x0, 1.0f}, Case{0x3F, 1.0f}, Case{0x40, 2.0f}}) {
        mpModel->getMotionLayer(1).mAttr = test.attr;
        mAnimator.update();
        ASSERT_TRUE(mAnimator.mValid);
        const uJointAnimator::JointPose& motion = mAnimator.mpMotionJoint[1];
        EXPECT_EQ(motion.mScale.x, test.scale) << test.attr;
        EXPECT_EQ(motion.mScale.y, test.scale);
        EXPECT_EQ(motion.mScale.z, test.scale);
        EXPECT_EQ(motion.mScale.w, 0.0f);
        EXPECT_TRUE(sameRows(motion.mMatrix, joint->mWorldMatrix, 0.0f));
        EXPECT_TRUE(sameRows(mAnimator.mpResultJoint[1].mMatrix, joint->mWorldMatrix, 0.0f));
        EXPECT_EQ(motion.mQuat.z, joint->mQuat.z);
        EXPECT_EQ(motion.mPos.y, joint->mWorldMatrix.m[3][1]);
        EXPECT_EQ(motion.mPos.w, 0.0f);
    }
    // A model being deleted is not captured.
    mpModel->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mAnimator.update();
    EXPECT_FALSE(mAnimator.mValid);
    mpModel->setBeFlag(cUnit::BE_ALIVE);
}

TEST_F(JointAnimatorTest, BlendAtRatioOneGivesTheMotionPoseAndAtZeroTheDerivedRotation) {
    mAnimator.setTargetModel(mpModel);
    mpModel->getJoint(2)->mQuat = turnZ(0.2f);
    mAnimator.update();
    // The subclass turns joint 2's result by 0.5 about Z on top of its pose;
    // the bind pose puts joint 2 at (1, 2, 0).
    const KxMatrix44 motion = mAnimator.mpMotionJoint[2].mMatrix;
    mAnimator.mpResultJoint[2].mMatrix = KxMatrix44::rotationZ(0.5f) * motion;

    mAnimator.mBlendRatio = 1.0f;
    mAnimator.calcJointRotation();
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_TRUE(sameRows(mAnimator.mpResultJoint[i].mMatrix, mAnimator.mpMotionJoint[i].mMatrix, 1e-6f)) << i;
        EXPECT_TRUE(sameRotation(mAnimator.mpResultJoint[i].mQuat, mAnimator.mpMotionJoint[i].mQuat, 1e-6f)) << i;
    }

    mAnimator.update();
    mAnimator.mpResultJoint[2].mMatrix = KxMatrix44::rotationZ(0.5f) * motion;
    mAnimator.mBlendRatio = 0.0f;
    mAnimator.calcJointRotation();
    // The derived rotation is 0.5 about Z; the motion matrix is turned by
    // it, translation row included.
    EXPECT_TRUE(sameRows(mAnimator.mpResultJoint[2].mMatrix, motion * KxMatrix44::rotationZ(0.5f), 1e-5f));
    EXPECT_TRUE(sameRotation(mAnimator.mpResultJoint[2].mQuat, turnZ(0.7f), 1e-5f));
    EXPECT_EQ(mAnimator.mBlends, 2u);
}

TEST_F(JointAnimatorTest, ABlendFromANegativeScalarPartTakesTheShorterArc) {
    mAnimator.setTargetModel(mpModel);
    mAnimator.update();
    // -150 degrees about Z comes out of the matrix with w < 0.
    const f32 angle = -2.6179938f;
    mAnimator.mpResultJoint[0].mMatrix = KxMatrix44::rotationZ(angle);
    mAnimator.mBlendRatio = 0.5f;
    mAnimator.calcJointRotation();
    EXPECT_TRUE(sameRows(mAnimator.mpResultJoint[0].mMatrix, KxMatrix44::rotationZ(angle * 0.5f), 1e-5f));
}

TEST_F(JointAnimatorTest, WithoutJointsTheRotationStillCallsTheBlend) {
    uModel* bare = makeUnit(nullptr);
    bare->setBeFlag(cUnit::BE_ALIVE);
    uCountingAnimator animator;
    animator.setTargetModel(bare);
    animator.update();
    EXPECT_TRUE(animator.mValid);
    animator.calcJointRotation();
    EXPECT_EQ(animator.mBlends, 1u);
}

TEST_F(JointAnimatorTest, AddPositionMovesBothSetsAndApplyWritesTheResult) {
    mAnimator.setTargetModel(mpModel);
    // Before any capture the buffers still move.
    mAnimator.addPosition({1.0f, 0.0f, 0.0f, 0.0f}, {});
    EXPECT_EQ(mAnimator.mpMotionJoint[0].mPos.x, 1.0f);
    mAnimator.update();
    const KxVector3 was = mAnimator.mpResultJoint[2].mPos;
    const f32 rowWas = mAnimator.mpMotionJoint[2].mMatrix.m[3][2];
    mAnimator.addPosition({0.0f, 0.0f, 3.0f, 0.0f}, {});
    EXPECT_EQ(mAnimator.mpResultJoint[2].mPos.z, was.z + 3.0f);
    EXPECT_EQ(mAnimator.mpMotionJoint[2].mMatrix.m[3][2], rowWas + 3.0f);
    EXPECT_EQ(mAnimator.mpResultJoint[2].mMatrix.m[3][2], rowWas + 3.0f);

    mAnimator.mpResultJoint[1].mMatrix = KxMatrix44::rotationX(1.0f);
    mAnimator.applyJoint();
    EXPECT_TRUE(sameRows(mpModel->getJoint(1)->mWorldMatrix, KxMatrix44::rotationX(1.0f), 0.0f));
    // Nothing is written in a frame without a capture.
    mpModel->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mAnimator.update();
    mAnimator.mpResultJoint[1].mMatrix = KxMatrix44::identity();
    mAnimator.applyJoint();
    EXPECT_TRUE(sameRows(mpModel->getJoint(1)->mWorldMatrix, KxMatrix44::rotationX(1.0f), 0.0f));
    mpModel->setBeFlag(cUnit::BE_ALIVE);
}

}  // namespace
