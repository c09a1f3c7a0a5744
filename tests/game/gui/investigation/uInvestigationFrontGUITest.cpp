// The examination's GUIs over the generated layouts: the pointer and the
// front GUI bind their parts; with one view and no motion camera no arrow
// shows; in set nQK with system flag 20 only the up or the down arrow does;
// a press started on an arrow and released elsewhere turns nothing; a key
// step is scaled from the pointer layout's units to the viewport's pixels.
#include <gtest/gtest.h>

#include <string>

#include "app/resource/sResource.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/front/cTouchBuffer.h"
#include "game/gui/investigation/uInvestigationFrontGUI.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "game/support/InvestigationPointerSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "sampledata/InvestigationSamples.h"

namespace {

using F = uInvestigationFrontGUI;
using nScreenTest::Owned;

class InvestigationFrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto [path, layout] : nSampleData::investigationLayouts()) {
            if (mCursorLayoutWidth != 0 && std::string(path) == nSampleData::kInvestCursorLayout) layout.width = mCursorLayoutWidth;
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        }
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        mpInv.reset(uInvestigationGUI::create());
        mSystems.step();  // the pointers and the front GUI set up
        mpFront = mpInv->getFrontGUI();
        ASSERT_NE(mpFront, nullptr);
        mpInv->begin(9);
    }
    void TearDown() override {
        mpCameras->setStageCamera(nullptr);
        mpInv->requestDelete();
        mSystems.step(2);
        mpInv.reset();
        mResources.releaseAll(*mpManager);
    }
    // Opened, then frames of its routines until it is ready.
    void openToReady() {
        mpFront->open();
        for (u32 f = 0; f < 20 && !mpFront->isReady(); ++f) frame();
        ASSERT_TRUE(mpFront->isReady());
    }
    // A frame: the move pass, then the GUIs' update pass, which plays their
    // animations.
    void frame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mSystems.step();
            mSystems.mpUnit->postMoveAll();
            mSystems.mpUnit->updateAll();
        }
    }
    u32 seq(const cGUIInstAnimation* arrow) const { return mpFront->arrowSequence(arrow); }

    // The pointer layout's width, when not the generated one.
    uint32_t mCursorLayoutWidth = 0;
    Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<uInvestigationGUI> mpInv;
    uInvestigationFrontGUI* mpFront = nullptr;
    InMemoryResources mResources;
};

TEST_F(InvestigationFrontTest, ThePartsAreBoundAndOneViewShowsNoArrow) {
    const uInvestigationPointGUI* pointer = mpInv->getPointGUI();
    ASSERT_NE(pointer, nullptr);
    EXPECT_NE(pointer->mpPointer, nullptr);
    EXPECT_NE(pointer->mpAnchor, nullptr);
    EXPECT_NE(pointer->mpArea, nullptr);
    EXPECT_NE(pointer->mpEviArea, nullptr);
    EXPECT_FALSE(pointer->isShown());
    for (const cGUIInstAnimation* arrow : {mpFront->mpBackArrow, mpFront->mpForwardArrow, mpFront->mpUpArrow, mpFront->mpDownArrow})
        ASSERT_NE(arrow, nullptr);
    EXPECT_NE(mpFront->mpUpArrowMark, nullptr);
    EXPECT_NE(mpFront->mpDownArrowMark, nullptr);

    mpInv->addView(10);
    ASSERT_NO_FATAL_FAILURE(openToReady());
    frame(5);
    for (const cGUIInstAnimation* arrow : {mpFront->mpBackArrow, mpFront->mpForwardArrow, mpFront->mpUpArrow, mpFront->mpDownArrow})
        EXPECT_EQ(seq(arrow), F::SEQ_HIDDEN);
}

TEST_F(InvestigationFrontTest, WithSystemFlag20OnlyTheUpOrTheDownArrowShows) {
    Owned<uAppMotionCamera> camera{kxNew<uAppMotionCamera>()};
    mpCameras->setStageCamera(camera.get());
    mSystems.mpFlag->setFlag(0, 20);
    for (u32 cut : {10u, 11u}) mpInv->addView(cut);
    camera->mCut = 10;
    ASSERT_NO_FATAL_FAILURE(openToReady());
    for (u32 f = 0; f < 12; ++f) {
        frame();
        EXPECT_EQ(seq(mpFront->mpBackArrow), F::SEQ_HIDDEN) << f;
        EXPECT_EQ(seq(mpFront->mpForwardArrow), F::SEQ_HIDDEN) << f;
        const bool up = seq(mpFront->mpUpArrow) != F::SEQ_HIDDEN, down = seq(mpFront->mpDownArrow) != F::SEQ_HIDDEN;
        EXPECT_FALSE(up && down) << f;
    }
    EXPECT_NE(seq(mpFront->mpUpArrow), F::SEQ_HIDDEN) << "forward possible: the up arrow";
}

TEST_F(InvestigationFrontTest, APressStartedOnAnArrowAndReleasedElsewhereTurnsNothing) {
    Owned<uAppMotionCamera> camera{kxNew<uAppMotionCamera>()};
    mpCameras->setStageCamera(camera.get());
    Owned<sInputAction> actions{kxNew<sInputAction>()};
    for (u32 cut : {10u, 11u}) mpInv->addView(cut);
    camera->mCut = 10;
    // The press on the forward arrow: held, as the routine finds it.
    mpFront->play(mpFront->mpForwardArrow, F::SEQ_PRESSED);
    mpFront->mRoutine = &F::routineArrowHeld;
    actions->mpTouchNow->mState.mNow = {960.0f, 540.0f};  // off every arrow
    mpFront->routineArrowHeld();
    EXPECT_TRUE(mpFront->isReady()) << "released elsewhere";
    EXPECT_FALSE(mpInv->isViewChanging());
    EXPECT_EQ(mpInv->mViewIndex, 0);
    EXPECT_EQ(camera->mCut, 10u);
}

// The pointer over a 1280-unit layout on a 1280-pixel viewport at 30 frames
// a second: without a press a key step of 20 moves it 20 x 1 x 60 / 30 = 40
// pixels, with one the step's whole pixels.
class InvestigationPointerStepTest : public InvestigationFrontTest {
protected:
    InvestigationPointerStepTest() { mCursorLayoutWidth = 1280; }
};

TEST_F(InvestigationPointerStepTest, AKeyStepOf20Moves40PixelsAt30FramesASecond) {
    mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1280, 720};
    uInvestigationPointGUI* pointer = mpInv->getPointGUI();
    ASSERT_NE(pointer, nullptr);
    ASSERT_NE(pointer->getLayout(), nullptr);
    ASSERT_EQ(pointer->getLayout()->getWidth(), 1280u);
    Owned<sMain> main{kxNew<sInvestigationTestMain>()};
    Owned<sInputAction> actions{kxNew<sInputAction>()};
    const struct {
        bool pressed;
        f32 step, moved;
    } cases[] = {{false, 20.0f, 40.0f}, {false, -20.0f, -40.0f}, {true, 20.0f, 20.0f}};
    for (const auto& c : cases) {
        actions->mpTouchNow->mState.mOn = c.pressed ? 1 : 0;
        pointer->setPosX(0.0f);
        pointer->setPosY(0.0f);
        pointer->moveBy({c.step, 0.0f});
        EXPECT_FLOAT_EQ(pointer->getPixelX(), c.moved) << c.step << (c.pressed ? " pressed" : "");
        pointer->moveBy({0.0f, c.step});
        EXPECT_FLOAT_EQ(pointer->getPixelY(), c.moved) << c.step << (c.pressed ? " pressed" : "");
    }
    actions->mpTouchNow->mState.mOn = 0;
}

}  // namespace
