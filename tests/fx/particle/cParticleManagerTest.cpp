#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/vibration/sVibration.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectCurve.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/cDraw.h"

// A generator kind that adds nothing to the base.
class cManagerTestGenerator : public cParticleGenerator {
    KX_DECLARE_CLASS(cManagerTestGenerator)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cManagerTestGenerator, cParticleGenerator, 0);

// An effect that records the generator sounds it is asked for.
class uSoundRecordingEffect : public uEffect {
    KX_DECLARE_CLASS(uSoundRecordingEffect)

public:
    void playGeneratorSound(cParticleManager*) override { ++mPlays; }
    void stopGeneratorSound(cParticleManager*) override { ++mStops; }
    u32 mPlays = 0;
    u32 mStops = 0;
};
KX_DEFINE_CLASS(uSoundRecordingEffect, uEffect, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

class cParticleManagerTest : public ::testing::Test {
protected:
    // A list of one entry with this common block (and a type block when given).
    void bindEntry(const nEffectFixture::Block& common, std::optional<nEffectFixture::Block> type = std::nullopt) {
        nEffectFixture::List fixture;
        fixture.baseFps = 60.0f;
        nEffectFixture::Entry entry;
        entry.type = 10;  // a kind that binds no textures
        entry.aux = 0x3;
        entry.common = common;
        entry.typeBlock = type;
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        load(fixture);
        mpGenerator = Owned<cManagerTestGenerator>{kxNew<cManagerTestGenerator>()};
        ASSERT_TRUE(mpGenerator->bindListEntry(mpEffect.get(), 0, 1));
    }
    void load(const nEffectFixture::List& fixture) {
        mBytes = nEffectFixture::writeList(fixture);
        mpEffect->setEffectList(nullptr);
        mpList = Owned<rEffectList>{kxNew<rEffectList>()};
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpList->load(stream));
        mpEffect->setEffectList(mpList.get());
    }
    void TearDown() override {
        mpGenerator.reset();
        mpEffect->setEffectList(nullptr);
    }

    Owned<sEffect> mpSystem{kxNew<sEffect>()};
    Owned<uSoundRecordingEffect> mpEffect{kxNew<uSoundRecordingEffect>()};
    Owned<rEffectList> mpList;
    Owned<cManagerTestGenerator> mpGenerator;
    std::vector<uint8_t> mBytes;
};

TEST_F(cParticleManagerTest, BindingTakesTheEntryAndRefusesOneThatFailed) {
    bindEntry(nEffectFixture::commonBlock());
    EXPECT_EQ(mpGenerator->mpEffect, mpEffect.get());
    EXPECT_EQ(mpGenerator->mGeneratorNo, 1);
    EXPECT_EQ(mpGenerator->mListIndex, 0);
    EXPECT_EQ(mpGenerator->mKindFlags >> 8 & 0xFu, 3u);
    EXPECT_EQ(mpGenerator->getParticleVolume(), mpEffect->getParticleVolume());
    EXPECT_TRUE(mpGenerator->mParam.isValid());
    // An entry on a joint the list does not have is malformed.
    nEffectFixture::List fixture;
    nEffectFixture::Entry entry;
    entry.joint = 5;
    entry.common = nEffectFixture::commonBlock();
    fixture.entries.push_back(entry);
    load(fixture);
    Owned<cManagerTestGenerator> refused{kxNew<cManagerTestGenerator>()};
    EXPECT_FALSE(refused->bindListEntry(mpEffect.get(), 0, 1));
    EXPECT_FALSE(refused->bindListEntry(mpEffect.get(), 1, 1));
}

TEST_F(cParticleManagerTest, SeedsComeFromTheListAndNegativeOnesAreDrawn) {
    nEffectFixture::Block one = nEffectFixture::commonBlock();
    one.u8(15, 1).s32(16, 1234);
    bindEntry(one);
    for (int i = 0; i < 5; ++i) {
        mpGenerator->initRandomSeed();
        EXPECT_EQ(mpGenerator->mRandomSeed, 1234);
        EXPECT_EQ(mpGenerator->mRandomCounter, 1234u);
        EXPECT_EQ(mpGenerator->mRandomCounter2, 1234u);
    }
    nEffectFixture::Block negative = nEffectFixture::commonBlock();
    negative.u8(15, 1).s32(16, -1);
    bindEntry(negative);
    mpEffect->mMode |= uBaseEffect::MODE_EVENT;
    for (int i = 0; i < 20; ++i) {
        mpGenerator->initRandomSeed();
        EXPECT_LT(mpGenerator->mRandomSeed, 4096);
    }
    // A count past the eight seeds the block holds picks among those eight.
    nEffectFixture::Block many = nEffectFixture::commonBlock();
    many.u8(15, 12);
    for (u32 k = 0; k < 8; ++k) many.s32(16 + 4 * k, s32(100 + k));
    for (u32 k = 8; k < 12; ++k) many.s32(16 + 4 * k, 999);
    bindEntry(many);
    for (int i = 0; i < 64; ++i) {
        mpGenerator->initRandomSeed();
        EXPECT_GE(mpGenerator->mRandomSeed, 100);
        EXPECT_LT(mpGenerator->mRandomSeed, 108);
    }
    // Restarts rearm the counters from the seed.
    mpGenerator->mRandomCounter = 5;
    mpGenerator->mState = 0;
    mpGenerator->restart();
    EXPECT_EQ(mpGenerator->mRandomCounter, mpGenerator->mRandomSeed);
    EXPECT_EQ(mpGenerator->mState, 7u);
}

TEST_F(cParticleManagerTest, StartTakesTheTypeBlockAndTheBoundsSubBlock) {
    nEffectFixture::Block common = nEffectFixture::commonBlock();
    common.u32(8, 1u << 27).u32(160, 3u << 16);
    nEffectFixture::Block bounds(40);
    bounds.f32(0, -2).f32(16, 2).f32(32, 5).f32(36, 100);
    common.link(190, bounds);
    nEffectFixture::Block type(80);
    type.u8(0, 0x4).u8(1, 2).u32(4, 0x41).u32(8, 77).u32(24, 0x20005).u8(27, 9);
    bindEntry(common, type);
    mpGenerator->mFrame = 9;
    mpGenerator->start();
    EXPECT_EQ(mpGenerator->getBoundsTests(), 3);
    EXPECT_EQ(mpGenerator->mBoundsMin.x, -2.0f);
    EXPECT_EQ(mpGenerator->mBoundsRadius, 5.0f);
    EXPECT_EQ(mpGenerator->mCullDistanceSq, 100.0f);
    EXPECT_NE(mpGenerator->mKindFlags & cParticleManager::KIND_SQUARE_FADE, 0u);
    EXPECT_EQ(mpGenerator->mFrame, 0u);
    EXPECT_EQ(mpGenerator->mUnitDrawMode, 4);
    EXPECT_EQ(mpGenerator->mPrimitiveKind, 19);
    EXPECT_EQ(mpGenerator->mKindFlags >> 24 & 0xFu, 5u);
    EXPECT_NE(mpGenerator->mKindFlags & cParticleManager::KIND_DEPTH_TOWARD_CAMERA, 0u);
    EXPECT_EQ(mpGenerator->mDrawFlags, 0x41u);
    EXPECT_EQ(mpGenerator->mLightValue, 77u);
    EXPECT_EQ(mpGenerator->mTypeExtra, 9);
    mpEffect->mMode |= uBaseEffect::MODE_TEXTURE_OMIT;
    mpGenerator->start();
    EXPECT_EQ(mpGenerator->mLightValue, 0u);
    EXPECT_EQ(effectBlendPrimitiveKind(1), 23);
    EXPECT_EQ(effectBlendPrimitiveKind(3), 15);
    EXPECT_EQ(effectBlendPrimitiveKind(0), 17);
}

TEST_F(cParticleManagerTest, CurveTimesFollowTheirSourceAndTheSubFrameBlends) {
    bindEntry(nEffectFixture::commonBlock());
    auto curveOf = [](u32 source, std::vector<nEffectFixture::CurveKey> keys) {
        return nEffectFixture::curveBlock(nEffectFixture::curveTimeSource(source), keys).bytes();
    };
    const std::vector<uint8_t> age = curveOf(0, {nEffectFixture::floatKey(0, 0, 0), nEffectFixture::floatKey(10, 10, 0)});
    const std::vector<uint8_t> owner = curveOf(2, {nEffectFixture::floatKey(0, 0, 0), nEffectFixture::floatKey(10, 10, 0)});
    const std::vector<uint8_t> frame = curveOf(1, {nEffectFixture::floatKey(0, 0, 0), nEffectFixture::floatKey(10, 10, 0)});
    const cEffectCurve* ageCurve = cEffectCurve::at(age.data(), age.size(), cEffectCurve::FLOAT_KEY);
    const cEffectCurve* ownerCurve = cEffectCurve::at(owner.data(), owner.size(), cEffectCurve::FLOAT_KEY);
    const cEffectCurve* frameCurve = cEffectCurve::at(frame.data(), frame.size(), cEffectCurve::FLOAT_KEY);
    ASSERT_NE(ageCurve, nullptr);
    ASSERT_NE(ownerCurve, nullptr);
    ASSERT_NE(frameCurve, nullptr);
    mpGenerator->mFrame = 0;
    EXPECT_EQ(mpGenerator->prevCurveTime(frameCurve, 7), 0u);
    EXPECT_EQ(mpGenerator->prevCurveTime(ageCurve, 7), 7u);
    mpGenerator->mFrame = 4;
    EXPECT_EQ(mpGenerator->ownCurveTime(ageCurve), 4u);
    EXPECT_EQ(mpGenerator->curveTime(ageCurve, 6), 6u);
    EXPECT_EQ(mpGenerator->prevOwnCurveTime(frameCurve), 4u);
    EXPECT_EQ(mpGenerator->prevOwnCurveTime(ageCurve), 3u);
    mpSystem->update();
    mpSystem->update();
    const std::vector<uint8_t> system = curveOf(4, {nEffectFixture::floatKey(0, 0, 0)});
    EXPECT_EQ(mpGenerator->ownCurveTime(cEffectCurve::at(system.data(), system.size(), cEffectCurve::FLOAT_KEY)), 2u);
    // Owner time 5, two frames stepped, a quarter frame over: between 6 and 7.
    mpEffect->mMode = uBaseEffect::MODE_TIMER_CONTROL;
    mpEffect->setTimer(5);
    mpEffect->mMode = 0;
    mpEffect->mDeltaTimeRate = 1.25f;  // after the fresh fraction of 1
    mpEffect->stepFrameClock();
    ASSERT_EQ(mpEffect->getFrameStep(), 2);
    EXPECT_FLOAT_EQ(mpGenerator->evalCurveSubFrame(ownerCurve, 0.0f), 6.25f);
    // Under timer control the owner-timer curve is read at the previous frame.
    mpEffect->mMode |= uBaseEffect::MODE_TIMER_CONTROL;
    EXPECT_FLOAT_EQ(mpGenerator->evalCurveSubFrame(ownerCurve, 0.0f), 4.0f);
}

class cParticleManagerViewTest : public cParticleManagerTest {
protected:
    void SetUp() override {
        mpCamera->mCameraPos = {0, 0, 0, 0};
        mpCamera->mTargetPos = {0, 0, -100, 0};
        mpCameras->setViewportCamera(0, mpCamera.get());
        mpCameras->updateViewports();
        mDraw.setPassMask(0x1);
    }
    void startWithBounds(u32 tests, f32 radius, std::array<f32, 3> boxMin, std::array<f32, 3> boxMax,
                         f32 distanceSq = 1e12f) {
        nEffectFixture::Block common = nEffectFixture::commonBlock();
        common.u32(160, tests << 16);
        nEffectFixture::Block bounds(40);
        for (u32 k = 0; k < 3; ++k) bounds.f32(4 * k, boxMin[k]).f32(16 + 4 * k, boxMax[k]);
        bounds.f32(32, radius).f32(36, distanceSq);
        common.link(190, bounds);
        nEffectFixture::Block type(80);
        type.u8(0, 0x1);
        bindEntry(common, type);
        mpGenerator->start();
        mpGenerator->mpJoint = &mJoint;
        mpEffect->setDrawView(1);
        mpEffect->mMode &= ~uBaseEffect::MODE_FIRST_UPDATE;
    }
    void at(f32 x, f32 z) {
        mJoint.mWorld.m[3][0] = x;
        mJoint.mWorld.m[3][2] = z;
    }

    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<uFreeCamera> mpCamera{kxNew<uFreeCamera>()};
    cDraw mDraw;
    cEffectJoint mJoint;
};

TEST_F(cParticleManagerViewTest, EitherFrustumTestPassingMakesItSeen) {
    // A small sphere round the joint and a flat box from 1000 to 3000 beside it, 500 ahead of the camera.
    startWithBounds(3, 1.0f, {1000, -1, -1}, {3000, 1, 1});
    mpEffect->setBoundaryType(uBaseEffect::BOUNDARY_END);
    struct Case {
        f32 x;
        bool seen;
    };
    const Case cases[] = {{0.0f, true}, {-2000.0f, true}, {-5000.0f, false}, {9000.0f, false}};  // sphere, box, neither
    for (const Case& c : cases) {
        at(c.x, -500.0f);
        EXPECT_EQ(mpGenerator->isCulledInViewport(0), !c.seen) << c.x;
        EXPECT_EQ(mpGenerator->updateBoundaryState(), c.seen ? 0u : 3u) << c.x;
    }
    // The distance limit cuts what the frustum sees.
    startWithBounds(5, 1.0f, {}, {}, 10000.0f);
    at(0.0f, -50.0f);
    EXPECT_FALSE(mpGenerator->isCulledInViewport(0));
    at(0.0f, -110.0f);
    EXPECT_TRUE(mpGenerator->isCulledInViewport(0));
    EXPECT_TRUE(mpGenerator->isCulledInViewport(1));  // no camera
}

TEST_F(cParticleManagerViewTest, TypeOnePausesAnUnseenGeneratorUnlessItIsFinishing) {
    startWithBounds(1, 1.0f, {}, {});
    mpEffect->setBoundaryType(uBaseEffect::BOUNDARY_RECORD);
    at(0.0f, 500.0f);  // behind the camera
    EXPECT_EQ(mpGenerator->updateBoundaryState(), 1u);
    EXPECT_EQ(mpGenerator->mState & cParticleManager::STATE_UPDATING, 0u);
    mpGenerator->mState |= cParticleManager::STATE_FINISHING;
    EXPECT_EQ(mpGenerator->updateBoundaryState(), 0u);
    EXPECT_NE(mpGenerator->mState & cParticleManager::STATE_UPDATING, 0u);
    mpGenerator->mKindFlags |= cParticleManager::KIND_HOLD;
    EXPECT_EQ(mpGenerator->updateBoundaryState(), 1u);
    // The first pending update makes no test.
    mpEffect->mMode |= uBaseEffect::MODE_FIRST_UPDATE;
    EXPECT_EQ(mpGenerator->updateBoundaryState(), 4u);
}

TEST_F(cParticleManagerViewTest, DrawVisibilityNeedsThePassTheVisibleBitAndTheCullGroup) {
    startWithBounds(0, 0.0f, {}, {});
    at(0.0f, 0.0f);
    EXPECT_TRUE(mpGenerator->cParticleManager::isVisible(mDraw));
    mDraw.setPassMask(0x2);
    EXPECT_FALSE(mpGenerator->cParticleManager::isVisible(mDraw));
    mDraw.setPassMask(0x1);
    mpGenerator->mState &= ~cParticleManager::STATE_VISIBLE;
    EXPECT_FALSE(mpGenerator->cParticleManager::isVisible(mDraw));
    mpGenerator->mState |= cParticleManager::STATE_VISIBLE;
    // Group 7 at 0.1 units; groups past the table make no distance test.
    at(1e6f, 0.0f);
    mpSystem->setCullDist(0.1f, 7);
    mpEffect->setCullingGroup(7);
    EXPECT_TRUE(mpGenerator->isCulled(mDraw));
    for (u32 group : {8u, 9u, 15u}) {
        mpEffect->setCullingGroup(group);
        EXPECT_FALSE(mpGenerator->isCulled(mDraw)) << group;
    }
}

TEST_F(cParticleManagerTest, VibrationOffStillStartsTheSound) {
    Owned<sVibration> vibration{kxNew<sVibration>()};
    nEffectFixture::Block common = nEffectFixture::commonBlock();
    common.u8(49, 1).u16(58, 1).u16(60, 12).u16(62, 1);
    bindEntry(common);
    // Without a sound resource the entry plays nothing.
    mpSystem->mVibrationEnable = false;
    mpGenerator->startVibrationAndSound();
    EXPECT_EQ(mpEffect->mPlays, 0u);
    EXPECT_EQ(mpGenerator->mVibrationId, -1);
    // With one, the sound starts and stops even though vibration is off.
    Owned<rEffectList> soundStandIn{kxNew<rEffectList>()};
    const_cast<rEffectList::EntryState*>(mpList->getEntryState(0))->mpResource[rEffectList::SLOT_SOUND] =
        soundStandIn.get();
    mpGenerator->startVibrationAndSound();
    EXPECT_EQ(mpEffect->mPlays, 1u);
    EXPECT_EQ(mpGenerator->mSeRequest, 12u | 1u << 16);
    EXPECT_NE(mpGenerator->mState & cParticleManager::STATE_SOUND, 0u);
    EXPECT_EQ(mpGenerator->mState & cParticleManager::STATE_VIBRATION, 0u);
    mpGenerator->stopVibrationAndSound();
    EXPECT_EQ(mpEffect->mStops, 1u);
    EXPECT_EQ(mpGenerator->mState & cParticleManager::STATE_SOUND, 0u);
    mpGenerator->stopVibrationAndSound();
    EXPECT_EQ(mpEffect->mStops, 1u);
    const_cast<rEffectList::EntryState*>(mpList->getEntryState(0))->mpResource[rEffectList::SLOT_SOUND] = nullptr;
}

}  // namespace
