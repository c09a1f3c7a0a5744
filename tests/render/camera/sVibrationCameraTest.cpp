// The vibration system's pad ramps and camera shakes over the camera system:
// shakes follow the viewport camera, attenuate with its distance and show in
// the camera system's view.
#include "app/vibration/sVibration.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "app/unit/uCoord.h"
#include "app/vibration/VibrationFile.h"
#include "app/vibration/VibrationTestSupport.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

class uVibrationSource : public uCoord {
    KX_DECLARE_CLASS(uVibrationSource)

public:
    void place(const KxVector3& position) {
        mPos = position;
        updateLocalMatrix();
        updateWorldMatrix();
    }
};
KX_DEFINE_CLASS(uVibrationSource, uCoord, 0);

class uVibrationCamera : public uFreeCamera {
    KX_DECLARE_CLASS(uVibrationCamera)
};
KX_DEFINE_CLASS(uVibrationCamera, uFreeCamera, 0);

namespace {

using namespace nVibrationTest;

// A main system at 30 frames a second on a clock the test sets, the vibration
// system, and a camera at the origin looking down -z in viewport 0.
class sVibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpMain = makeTestedMain();
        mpMain->mFps = 30.0f;
        mpCameras = make<sCamera>();
        mpCamera = make<uVibrationCamera>();
        mpCamera->mCameraPos = {0.0f, 0.0f, 0.0f, 0.0f};
        mpCamera->mTargetPos = {0.0f, 0.0f, -10.0f, 0.0f};
        mpCamera->update();
        mpCameras->setViewportCamera(0, mpCamera.get());
        mpVibration = make<sVibration>();
        mpVibration->update();  // the first update only reads the clock
    }
    void TearDown() override { mpVibration.reset(); }

    // One frame of `ms` milliseconds.
    void frame(u64 ms) {
        mpMain->mTimer += ms;
        mpVibration->update();
    }
    // One frame step of the main system with the pause set or clear; the
    // test's clock is kept.
    void pauseFrame(bool pause) {
        const u64 timer = mpMain->mTimer;
        mpMain->mPause = pause;
        mpMain->frameStep();
        mpMain->mTimer = timer;
    }
    const sVibration::PadOutput& pad(u32 i) const { return mpVibration->getPadOutput(i); }
    const sVibration::CameraOutput& camera(u32 c) const { return mpVibration->getCameraOutput(c); }

    FakeMachine mMachine;
    TestedMainPtr mpMain;
    Owned<sCamera> mpCameras;
    Owned<uVibrationCamera> mpCamera;
    Owned<sVibration> mpVibration;
};

TEST_F(sVibrationTest, APadRampReachesHalfAtHalfTimeAndEndsAtItsEnd) {
    Owned<rVibration> resource = loadVibration(basicFile());
    ASSERT_EQ(mpVibration->request(0, 0, kPad0, resource.get()), 0);
    frame(500);  // levels of elapsed 0; the clock moves to 500
    EXPECT_TRUE(pad(0).mActive);
    EXPECT_FLOAT_EQ(pad(0).mLowLevel, 0.0f);
    frame(500);
    EXPECT_FLOAT_EQ(pad(0).mLowLevel, 0.5f);
    EXPECT_FLOAT_EQ(pad(0).mHighLevel, 0.5f);
    EXPECT_EQ(mpVibration->getRequest(0).mLowCurve, sVibration::PHASE_PLAYING);
    frame(500);
    EXPECT_FLOAT_EQ(pad(0).mLowLevel, 1.0f);
    EXPECT_EQ(mpVibration->getRequest(0).mLowCurve, sVibration::PHASE_DONE);
    EXPECT_EQ(mpVibration->mergePadLow(0, 100), 65535u);
    frame(33);  // both curves done: the request ends
    EXPECT_EQ(mpVibration->getRequest(0).mParts, 0);
    EXPECT_FALSE(pad(0).mActive);
    EXPECT_EQ(mpVibration->mergePadLow(0, 100), 100u);
}

TEST_F(sVibrationTest, TimeUnitsFollowTheBaseRateAndTheMainFrameRate) {
    Owned<rVibration> resource = loadVibration(basicFile());
    mpVibration->request(1, 0, kPad0, resource.get());
    frame(33);
    EXPECT_EQ(mpVibration->getRequest(0).mElapsed, 33u);
    mpMain->mFps = 60.0f;
    frame(16);
    EXPECT_EQ(mpVibration->getRequest(0).mElapsed, 41u);
    mpVibration->mDeltaTimeScale = 0.5f;
    frame(40);  // 20 ms scaled, 10 units
    EXPECT_EQ(mpVibration->mDeltaTime, 20u);
    EXPECT_EQ(mpVibration->getRequest(0).mElapsed, 51u);
}

TEST_F(sVibrationTest, TheHigherPriorityOwnsThePadAndTheLowerIsHeardWhenItEnds) {
    Owned<rVibration> resource = loadVibration(basicFile());
    const s32 high = mpVibration->request(0, 2, kPad0, resource.get());
    const s32 low = mpVibration->request(1, 1, kPad0, resource.get());
    EXPECT_EQ(low, high + 1);
    frame(500);  // the ramp stands at 0, the steady request at 0.25: silent
    EXPECT_FLOAT_EQ(pad(0).mLowLevel, 0.0f);
    frame(500);
    EXPECT_FLOAT_EQ(pad(0).mLowLevel, 0.5f);
    mpVibration->stop(high);
    frame(33);
    EXPECT_FLOAT_EQ(pad(0).mLowLevel, 0.25f);
    EXPECT_EQ(mpVibration->mergePadHigh(0, 0), 16383u);
    mpVibration->mPadVibrationEnable = false;
    EXPECT_EQ(mpVibration->mergePadHigh(0, 7), 7u);
}

TEST_F(sVibrationTest, ACameraShakeFollowsTheSineAndTheTailAndEndsAtItsDuration) {
    Owned<rVibration> resource = loadVibration(basicFile());
    mpVibration->request(2, 0, kCamera0, resource.get());
    frame(2250);  // offset of elapsed 0
    EXPECT_TRUE(camera(0).mActive);
    frame(750);  // elapsed 2250: sine 1, tail 0.75
    EXPECT_NEAR(camera(0).mEyeOffset.x, 2.0f * 0.75f, 1e-5f);
    EXPECT_NEAR(camera(0).mTargetOffset.x, 0.5f * 2.0f * 0.75f, 1e-5f);
    EXPECT_FALSE(camera(1).mActive);
    frame(33);  // elapsed 3000
    EXPECT_FLOAT_EQ(camera(0).mEyeOffset.x, 0.0f);
    EXPECT_EQ(mpVibration->getRequest(0).mCamera, sVibration::PHASE_DONE);
    frame(33);
    EXPECT_EQ(mpVibration->getRequest(0).mParts, 0);
    EXPECT_FALSE(camera(0).mActive);
}

TEST_F(sVibrationTest, EqualCameraPrioritiesAddTheirOffsetsAndAPeriodOfZeroDoesNotShake) {
    VibrationFile file = basicFile();
    file.addEntry({0, 1, -1, static_cast<s32>(file.addCamera(cameraShake(5.0f, 0, 3000, 0)))});
    Owned<rVibration> resource = loadVibration(file);
    mpVibration->request(2, 1, kCamera0, resource.get());
    mpVibration->request(3, 1, kCamera0, resource.get());
    frame(250);
    frame(0);  // elapsed 250: a quarter period, sine 1
    EXPECT_NEAR(camera(0).mEyeOffset.x, 5.0f, 1e-5f);
    mpVibration->stopAll();
    mpVibration->request(4, 0, kCamera0, resource.get());
    frame(250);
    frame(0);
    EXPECT_TRUE(camera(0).mActive);
    EXPECT_FLOAT_EQ(camera(0).mEyeOffset.x, 0.0f);
}

TEST_F(sVibrationTest, AttenuationScalesWithTheDistanceToTheViewportCamera) {
    VibrationFile file;
    file.addEntry({1, 0, static_cast<s32>(file.addPad(padRamp(1.0f, 1.0f, 1000, true, 5.0f, 15.0f))), -1});
    file.addEntry(
        {0, 1, -1, static_cast<s32>(file.addCamera(cameraShake(1.0f, 1000, 3000, 0, 0.0f, true, 5.0f, 15.0f)))});
    Owned<rVibration> resource = loadVibration(file);
    const struct {
        f32 mDistance;
        f32 mFactor;
    } cases[] = {{3.0f, 1.0f}, {10.0f, 0.5f}, {20.0f, 0.0f}};
    for (const auto& c : cases) {
        mpVibration->stopAll();
        mpVibration->requestAt(0, 0, {0.0f, c.mDistance, 0.0f, 0.0f}, kPad0, resource.get());
        mpVibration->requestAt(1, 0, {c.mDistance, 0.0f, 0.0f, 0.0f}, kCamera0, resource.get());
        EXPECT_FLOAT_EQ(mpVibration->getRequest(0).mFactors[0], c.mFactor) << c.mDistance;
        EXPECT_FLOAT_EQ(mpVibration->getRequest(1).mFactors[4], c.mFactor) << c.mDistance;
        frame(10);
        EXPECT_FLOAT_EQ(pad(0).mLowLevel, c.mFactor) << c.mDistance;
    }
}

TEST_F(sVibrationTest, AUnitSourceIsFollowedWhileAliveAndItsLastPositionStays) {
    VibrationFile file;
    file.addEntry({1, 0, static_cast<s32>(file.addPad(padRamp(1.0f, 1.0f, 1000, true, 5.0f, 15.0f))), -1});
    Owned<rVibration> resource = loadVibration(file);
    Owned<uVibrationSource> unit = make<uVibrationSource>();
    unit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(mpVibration->requestOnUnit(0, 0, unit.get(), -1, kPad0, resource.get()), -1);
    EXPECT_EQ(mpVibration->requestOnUnit(0, 0, nullptr, -1, kPad0, resource.get()), -1);
    EXPECT_EQ(mpVibration->getRequest(0).mParts, 0);

    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->place({10.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_EQ(mpVibration->requestOnUnit(0, 0, unit.get(), -1, kPad0, resource.get()), 0);
    EXPECT_FLOAT_EQ(mpVibration->getRequest(0).mFactors[0], 0.5f);
    unit->place({7.0f, 0.0f, 0.0f, 0.0f});
    frame(10);
    EXPECT_FLOAT_EQ(mpVibration->getRequest(0).mFactors[0], 0.8f);
    unit->setBeFlag(cUnit::BE_DELETING);
    unit.reset();
    frame(10);
    EXPECT_EQ(mpVibration->getRequest(0).mSourceMode, sVibration::MODE_POINT);
    EXPECT_FLOAT_EQ(mpVibration->getRequest(0).mFactors[0], 0.8f);
}

TEST_F(sVibrationTest, RequestsFailWithoutAResourceAnEntryOrAFreeSlot) {
    VibrationFile file = basicFile();
    file.addEntry({0, 0, -1, -1});
    Owned<rVibration> resource = loadVibration(file);
    EXPECT_EQ(mpVibration->request(0, 0, kPad0), -1);
    EXPECT_EQ(mpVibration->request(5, 0, kPad0, resource.get()), -1);
    EXPECT_EQ(mpVibration->request(4, 0, kPad0, resource.get()), -1);
    mpVibration->setVibration(resource.get());
    for (s32 i = 0; i < 8; ++i) EXPECT_EQ(mpVibration->request(1, 0, kPad0), i);
    EXPECT_EQ(mpVibration->request(1, 0, kPad0), -1);
    mpVibration->stop(-1);
    mpVibration->stop(3);
    EXPECT_EQ(mpVibration->getRequest(3).mParts, 0);
    EXPECT_EQ(mpVibration->request(1, 0, kPad0), 8);
    mpVibration->stopAll();
    KxPropertyList events;
    mpVibration->buildPropertyList(events);
    mpVibration->mVibReqType = 1;
    mpVibration->mVibPos = {1.0f, 2.0f, 3.0f, 0.0f};
    mpVibration->mVibListNo = 2;
    events.findByName("Request")->fireEvent();  // pad mask 1, camera mask 1
    const sVibration::Request& made = mpVibration->getRequest(0);
    EXPECT_EQ(made.mSourceMode, sVibration::MODE_POINT);
    EXPECT_FLOAT_EQ(made.mSourcePos.z, 3.0f);
    EXPECT_EQ(made.mCameraMask, 1u);
    EXPECT_EQ(made.mPadMask, 0u);  // the entry has no pad part
    events.findByName("Stop")->fireEvent();
    EXPECT_EQ(made.mParts, 0);
    mpVibration->reset();
    EXPECT_EQ(mpVibration->getVibration(), nullptr);
    EXPECT_EQ(mpVibration->mVibrationId, 0u);
    KxPropertyList list;
    mpVibration->buildPropertyList(list);
    EXPECT_EQ(list.findByName("mPadVibrationNum")->getU32(), 0u);
}

TEST_F(sVibrationTest, FinishFadesEveryRequestAndPauseHoldsTheClock) {
    Owned<rVibration> resource = loadVibration(basicFile());
    mpVibration->request(1, 0, kPad0, resource.get());
    KxPropertyList list;
    mpVibration->buildPropertyList(list);
    list.findByName("mVibFinishTime")->setF32(0.1f);  // 100 units
    list.findByName("Finish")->fireEvent();
    frame(50);
    frame(0);  // fade 50 of 100
    EXPECT_FLOAT_EQ(pad(0).mLowLevel, 0.125f);
    pauseFrame(true);
    ASSERT_TRUE(mpMain->isPausedThisFrame());
    const u32 elapsed = mpVibration->getRequest(0).mElapsed;
    frame(500);
    EXPECT_EQ(mpVibration->getRequest(0).mElapsed, elapsed);
    pauseFrame(false);
    frame(50);
    EXPECT_EQ(mpVibration->getRequest(0).mParts, 0);
}

TEST_F(sVibrationTest, TheCameraSystemShowsTheShakenViewWhileTheOutputIsActive) {
    Owned<rVibration> resource = loadVibration(basicFile());
    mpCameras->updateViewports();
    const KxMatrix44 plain = mpCamera->getViewMatrix();
    mpVibration->request(2, 0, kCamera0, resource.get());
    frame(250);
    frame(0);  // eye offset 2 along the camera's x axis, target offset 1
    mpCameras->updateViewports();
    KxMatrix44 expected;
    expected.setLookAtRH({2.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -10.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(mpCameras->getViewport(0).mView.m[r][c], expected.m[r][c], 1e-4f);
    }
    mpVibration->mCameraVibrationEnable = false;
    mpCameras->updateViewports();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(mpCameras->getViewport(0).mView.m[r][c], plain.m[r][c]);
    }
}

TEST_F(sVibrationTest, ThePadViewportPropertyKeepsItsValueInRange) {
    KxPropertyList list;
    mpVibration->buildPropertyList(list);
    KxProperty* viewport = list.findByName("mPadViewportNo");
    viewport->mIndex = 1;
    viewport->setU32(5);
    EXPECT_EQ(mpVibration->mPadViewportNo[1], 5u);
    viewport->setU32(9);
    EXPECT_EQ(mpVibration->mPadViewportNo[1], 0u);
    viewport->setU32(static_cast<u32>(-1));
    EXPECT_EQ(mpVibration->mPadViewportNo[1], 7u);
}

}  // namespace
