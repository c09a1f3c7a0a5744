// The dial lock opened from the data set's QK sample files (the drum with
// its material file and the lock camera's list, as the build writes them),
// turned by pad keys and drawn on the headless device through viewport 1,
// whose camera the lock has taken: every pixel is compared with the picture
// the generated faces' colours make through the lock camera, before and
// after the turns, for the Japanese row and the others' longer one, and the
// frames are written as PNG.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fx/support/ScreenPictureSupport.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/cTouchBuffer.h"
#include "game/gui/investigation/uDial.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/support/AreaTestSupport.h"
#include "sampledata/DialPicture.h"
#include "game/support/InMemoryResources.h"
#include "game/support/ViewportPictureFixture.h"
#include "platform/win/WindowSystem.h"
#include "render/camera/rCameraList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/material/rMaterial.h"

namespace {

using nScreenTest::Owned;

// The row of each GUI language: Japanese 6 dials 5 apart from 12.5, the
// others 7 dials 4.15 apart from 12.45.
struct Row {
    u32 language, dials;
    f32 firstX, step;
    const char* name;
};

class DialLockPictureTest : public ViewportPictureFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        ViewportPictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        nWin::Config windows;
        windows.mBackend = nWin::BackendKind::Scripted;
        mpWindows = nWin::System::create(windows);
        mpSystems = std::make_unique<nAreaTest::AreaSystems>();
        mpSystems->mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpSystems->mpGUI->setLanguage(GetParam().language, 0u);
        mpPad.reset(kxNew<sAppPad>());
        mpPad->setup();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpInput.reset(sInputAction::create());
        mpCameras.reset(kxNew<sCamera>());
        // As the stage's camera set-up leaves the game viewports.
        mpCameras->setViewportVisible(uDialUnlockCtrl::LOCK_VIEWPORT, true);
        // The samples at the paths the lock asks for, the material file
        // first so that the drum binds it as it loads.
        const std::pair<KxDTI*, const char*> drumFiles[] = {{&rMaterial::DTI, ".mrl"}, {&rModel::DTI, ".mod"}};
        for (const auto& [record, file] : drumFiles) {
            const std::string host = std::string("nativeDX11x64/QK/scene/lock/dial_model") + file;
            ASSERT_NE(mResources.load(*mpManager, record, nSampleData::kDialModel, readSample(host), true), nullptr) << host;
        }
        ASSERT_NE(mResources.load(*mpManager, &rCameraList::DTI, nSampleData::kLockCameraList,
                                  readSample("nativeDX11x64/QK/scene/lock/lock.lcm"), true),
                  nullptr);
    }
    void TearDown() override {
        if (mpSystems != nullptr) {
            if (uDialUnlockCtrl* lock = uDialUnlockCtrl::getInstance()) lock->close();
            mpSystems->step(3);
        }
        mResources.releaseAll(*mpManager);
        mpCameras.reset();
        mpInput.reset();
        mpPad.reset();
        mpSystems.reset();
        mpWindows.reset();
        ViewportPictureFixture::TearDown();
    }

    // A frame of every unit with pad button `held` held, then the camera
    // system's step.
    void tick(u32 held = sAppPad::BUTTON_NUM) {
        sAppPad::cPad& reader = mpPad->mReaders[0];
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) {
            reader.mOn[b] = b == held;
            reader.mRelease[b] = false;
        }
        mpSystems->step();
        mpSystems->mpUnit->postMoveAll();
        mpSystems->mpUnit->updateAll();
        mpCameras->update();
    }
    void press(u32 button) {
        tick(button);
        for (u32 f = 0; f < 8; ++f) tick();
    }

    // The dials drawn as the camera system draws viewport 1: its number and
    // camera on the context.
    std::vector<u8> drawLock(uDialUnlockCtrl& lock) {
        return drawViewport(*mpCameras, uDialUnlockCtrl::LOCK_VIEWPORT, [&](cDraw& context) {
            for (u32 i = 0; i < lock.getDialCount(); ++i) {
                uDial* dial = lock.getDial(i);
                if (dial == nullptr) continue;
                dial->maintainDrawCache();
                dial->draw(context);
            }
        });
    }

    // The picture against the row with dial i at X angle angles[i], every
    // dial's middle in view and on a face; written as "dial_lock_<language>_<name>.png".
    void expectRow(uDialUnlockCtrl& lock, const std::vector<f32>& angles, const std::string& name) {
        const Row& row = GetParam();
        const sCamera::Viewport& viewport = mpCameras->getViewport(uDialUnlockCtrl::LOCK_VIEWPORT);
        const std::vector<u8> rgba = drawLock(lock);
        ASSERT_EQ(rgba.size(), size_t(kWidth) * kHeight * 4);
        nScreenPicture::writePicture(rgba, kWidth, kHeight, std::string("dial_lock_") + row.name + "_" + name + ".png");
        std::vector<nDialPicture::Drum> drums;
        for (u32 i = 0; i < angles.size(); ++i) drums.push_back({row.firstX - row.step * f32(i), angles[i]});
        const nDialPicture::Picture expected =
            nDialPicture::expectedPicture(drums, viewport.mView * viewport.mProjection, kWidth, kHeight, kClearColour);
        u32 onFaces = 0;
        for (size_t p = 0; p < expected.material.size(); ++p) onFaces += expected.certain[p] && expected.material[p] >= 0;
        EXPECT_GT(onFaces, row.dials * 2000u) << "every drum covers a good part of the frame";
        for (const nDialPicture::Drum& drum : drums) {
            const KxVector4 c = nScreenPicture::transform({drum.x, 0.0f, 0.0f}, viewport.mView * viewport.mProjection);
            const u32 x = u32((c.x / c.w + 1.0f) * 0.5f * f32(kWidth)), y = u32((1.0f - c.y / c.w) * 0.5f * f32(kHeight));
            ASSERT_LT(x, kWidth);
            ASSERT_LT(y, kHeight);
            EXPECT_TRUE(expected.certain[size_t(y) * kWidth + x]) << "drum at " << drum.x;
        }
        EXPECT_EQ(nDialPicture::wrongPixels(expected, rgba, 2), 0u) << name;
    }

    std::unique_ptr<nWin::System> mpWindows;
    std::unique_ptr<nAreaTest::AreaSystems> mpSystems;
    Owned<sAppPad> mpPad;
    Owned<sInputAction> mpInput;
    Owned<sCamera> mpCameras;
    InMemoryResources mResources;
};

TEST_P(DialLockPictureTest, TheLockCameraShowsEachDialsDigitInItsFacesColourBeforeAndAfterATurn) {
    const u32 dials = GetParam().dials;
    ASSERT_TRUE(uDialUnlockCtrl::open());
    tick();
    tick();  // the set-up, then the reset's step
    uDialUnlockCtrl* lock = uDialUnlockCtrl::getInstance();
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(lock->getDialCount(), dials);
    ASSERT_NE(lock->getDial(0), nullptr);
    for (u32 k = 0; k < nSampleData::kDialMaterialNum; ++k)
        EXPECT_NE(lock->getDial(0)->getModel()->getMaterial(k), nullptr) << "the sample's material " << k;
    lock->setDialsVisible(true);
    lock->setInputEnabled(true);
    tick();
    uCamera* camera = mpCameras->getViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT);
    ASSERT_EQ(camera, lock->getCamera()) << "the lock's camera on viewport 1";
    const KxVector3 eye = uCamera::eyeOf(mpCameras->getViewport(uDialUnlockCtrl::LOCK_VIEWPORT).mView);
    EXPECT_NEAR(eye.z, nSampleData::kLockEyeZ, 1e-3f) << "the sample's still cut";
    expectRow(*lock, std::vector<f32>(dials, 0.0f), "digits_0");

    // Button 10 turns the first dial to 5 (+60 degrees); button 11 selects
    // the second, which button 12 turns to 1 (-60 degrees).
    press(uDialUnlockCtrl::BUTTON_TURN_UP);
    press(uDialUnlockCtrl::BUTTON_NEXT_DIAL);
    press(uDialUnlockCtrl::BUTTON_TURN_DOWN);
    ASSERT_FALSE(lock->isAnyDialTurning());
    EXPECT_EQ(lock->getDial(0)->mDigit, 5);
    EXPECT_EQ(lock->getDial(1)->mDigit, 1);
    std::vector<f32> turned(dials, 0.0f);
    turned[0] = 60.0f, turned[1] = -60.0f;
    expectRow(*lock, turned, "digits_5_1");
}

INSTANTIATE_TEST_SUITE_P(Languages, DialLockPictureTest,
                         ::testing::Values(Row{0, 6, 12.5f, 5.0f, "jpn"}, Row{1, 7, 12.45f, 4.15f, "eng"}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
