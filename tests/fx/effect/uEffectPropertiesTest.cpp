#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uCameraEffect.h"
#include "fx/effect/uEffect.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

struct Descriptor {
    const char* name;
    u32 word;
};

// The effect unit's entries after the unit's own, with their descriptor
// words; the resource list's word depends on the registered custom types.
constexpr Descriptor kEffectDescriptors[] = {
    {"mPos", 0x4000014}, {"mAngle", 0x820014}, {"mScale", 0x4000014}, {"mQuat", 0x4000016},
    {"mOrder", 0x800006}, {"mParentNo", 0xa}, {"mpParent", 0x900002}, {"SleepMode", 0x800003},
    {"SchedulerMode", 0x800003}, {"EventMode", 0x800003}, {"TimerControlMode", 0x800003},
    {"UGInvalidMode", 0x800003}, {"ConstUpdateMode", 0x800003}, {"SeStopMode", 0x800003},
    {"TextureOmitMode", 0x800003}, {"VBInvalidMode", 0x800003}, {"NoFogMode", 0x800003},
    {"ParentSymmetryMode", 0x800003}, {"JointFixMode", 0x800003}, {"RestartFlag", 0x800003},
    {"ChainResetFlag", 0x800003}, {"JointUpdateFlag", 0x800003}, {"mDeltaTimeCoef", 0x80000c},
    {"mDeltaTimeRate", 0x1000c}, {"mTimeInterpolationRate", 0x1000c}, {"mBaseFps", 0x1000c},
    {"mAxisType", 0x800006}, {"mRelationType", 0x800006}, {"mEndType", 0x800006}, {"mTimer", 0x800006},
    {"mParticleScale", 0x80000c}, {"mParticle3DScale", 0x800014}, {"mLoopFrame", 0x800006},
    {"mLifeFrame", 0x800006}, {"mWaitFrame", 0x800006}, {"mChildLoopFrame", 0x800006},
    {"mChildLifeFrame", 0x800006}, {"mChildWaitFrame", 0x800006}, {"mOfs", 0x800014}, {"mDir", 0x800014},
    {"mKillNo", 0x800006}, {"mExclusionTrait", 0x800006}, {"mParticleVolume", 0x800006},
    {"mFilterVolume", 0x800006}, {"mLifeFrameVolume", 0x800006}, {"mCullingGroup", 0x800006},
    {"mLightPriority", 0x800006}, {"mGravityCoef", 0xc}, {"mWaitFrameCoef", 0x80000c},
    {"mBoundaryType", 0x800006}, {"mTransparency", 0x80000c}, {"mDrawDepthBias", 0xa}, {"Group", 0xa20003},
    {"Material", 0xa20003}, {"mGroupFlag", 0x6}, {"mMaterialFlag", 0x6}, {"mpEffectList", 0},
    {"Finish", 0xa0018}, {"Restart", 0xa0018}, {"Clear", 0xa0018}, {"KeepHoldOff", 0xa0018},
    {"mGeneratorNum", 0x810006}, {"mGeneratorMoveNum", 0x810006}, {"mJointNum", 0x810006},
    {"mJointMoveNum", 0x810006}, {"mGeneratorBuffSize", 0x810006}, {"mTessEnable", 0x800003},
    {"mTessTextureLevel", 0x80000c}, {"mTessEdgeDivision", 0x80000c}, {"mTessInnerDivision", 0x80000c},
    {"mTessPositiveHeight", 0x80000c}, {"mTessNegativeHeight", 0x80000c}, {"mTessDepthMask", 0xc},
    {"mTessCenter", 0xc}, {"mTessDisplaceRatio", 0xc}, {"mTessSurfaceNormal", 0xc},
};

class uEffectPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { mpEffect->buildPropertyList(mList); }
    KxProperty& property(const char* name) {
        KxProperty* p = mList.findByName(name);
        EXPECT_NE(p, nullptr) << name;
        return *p;
    }

    Owned<sEffect> mpSystem{kxNew<sEffect>()};
    Owned<uEffect> mpEffect{kxNew<uEffect>()};
    KxPropertyList mList;
};

TEST_F(uEffectPropertiesTest, TheEntriesFollowTheUnitsOwnInOrderWithTheirWords) {
    const KxProperty* p = mList.findByName("mTransView");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(mList.findByName("mParentFlags"), nullptr) << "the placed unit's builder is not called";
    for (const Descriptor& d : kEffectDescriptors) {
        p = p->mNext;
        ASSERT_NE(p, nullptr) << d.name;
        EXPECT_EQ(std::string(p->mName), d.name);
        if (d.word != 0) {
            EXPECT_EQ(p->mAttr, d.word) << d.name;
        }
    }
    EXPECT_EQ(p->mNext, nullptr);
    EXPECT_GE(mList.findByName("mpEffectList")->mAttr & KX_PROP_TYPE_MASK, u32(KX_PROP_TYPE_CUSTOM));
}

TEST_F(uEffectPropertiesTest, WritesKeepTheirRules) {
    // The timer only under timer control; reads always give it.
    property("mTimer").setU32(9);
    EXPECT_EQ(mpEffect->getTimer(), 0u);
    property("TimerControlMode").setU8(1);
    property("mTimer").setU32(9);
    EXPECT_EQ(property("mTimer").getU32(), 9u);
    // Loop frames 1-600 only.
    for (const u32 frames : {0u, 601u}) {
        property("mLoopFrame").setU32(frames);
        EXPECT_EQ(mpEffect->getLoopFrame(), 1u) << frames;
    }
    for (const u32 frames : {600u, 1u}) {
        property("mLoopFrame").setU32(frames);
        EXPECT_EQ(mpEffect->getLoopFrame(), frames);
    }
    // One transparency for all eight views; view 0's is read.
    property("mTransparency").setF32(0.5f);
    for (u32 view = 0; view < uBaseEffect::VIEW_NUM; ++view) EXPECT_EQ(mpEffect->mTransparency[view], 0.5f);
    mpEffect->mTransparency[0] = 0.25f;
    EXPECT_EQ(property("mTransparency").getF32(), 0.25f);
    // Particle volume 3 stays; others no higher than the system's level.
    property("mParticleVolume").setU32(3);
    EXPECT_EQ(mpEffect->getParticleVolume(), 3u);
    mpSystem->setParticleVolume(1);
    property("mParticleVolume").setU32(2);
    EXPECT_EQ(mpEffect->getParticleVolume(), 1u);
    // Read-only counts ignore writes.
    property("mGeneratorNum").setU32(4);
    EXPECT_EQ(mpEffect->getGeneratorNum(), 0u);
}

TEST_F(uEffectPropertiesTest, GroupAndMaterialIndexTheirMaskBits) {
    KxProperty& group = property("Group");
    EXPECT_EQ(group.getArrayCount(), 32u);
    mpEffect->mGroupFlag = 0;
    group.mIndex = 3;
    group.setU8(1);
    EXPECT_EQ(mpEffect->mGroupFlag, 8u);
    EXPECT_EQ(group.getU8(), 1u);
    group.mIndex = 2;
    EXPECT_EQ(group.getU8(), 0u);
    KxProperty& material = property("Material");
    material.mIndex = 31;
    material.setU8(0);
    EXPECT_EQ(mpEffect->mMaterialFlag, 0x7FFFFFFFu);
}

TEST_F(uEffectPropertiesTest, CommandEventsCallTheVirtualOperations) {
    mpEffect->mGroupFlag = 8;
    property("Clear").fireEvent();
    EXPECT_EQ(mpEffect->mGroupFlag, 0xFFFFFFFFu);
    mpEffect->mMode &= ~uBaseEffect::MODE_FIRST_UPDATE;
    property("Restart").fireEvent();
    EXPECT_NE(mpEffect->mMode & uBaseEffect::MODE_FIRST_UPDATE, 0u);
}

TEST(uCameraEffectPropertiesTest, TheCameraEffectAddsItsOwnAfterTheEffectUnits) {
    Owned<sEffect> system(kxNew<sEffect>());
    Owned<uCameraEffect> effect(kxNew<uCameraEffect>());
    KxPropertyList list;
    effect->buildPropertyList(list);
    const KxProperty* last = list.findByName("mTessSurfaceNormal");
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->mNext, nullptr);
    EXPECT_EQ(std::string(last->mNext->mName), "mRepeatFlag");
}

}  // namespace
