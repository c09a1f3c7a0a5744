// The point-out's decision over the 400 x 240 region space of either set,
// its cursor moves (keys, stick, drag, auto aim) and its 4-byte record.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/instance/cGUIInstNull.h"
#include "render/camera/sCamera.h"
#include "sampledata/TopViewSamples.h"
#include "game/gui/story/uEventcutGUI.h"
#include "platform/win/WindowSystem.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/rHit2D.h"
#include "game/setvx/stage/rHit2D.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/CursorTestSupport.h"
#include "game/table/sAppTable.h"
#include "render/device/sRender.h"

namespace {

constexpr f32 kW = 1920.0f, kH = 1080.0f;

TEST(PointOutHitSpace, RegionsScaleIntoTheCentredHitSpace) {
    struct Case {
        KxRect rect;
        s32 gx, gy;
        bool hit;
    };
    const Case cases[] = {
        {{0, 0, 400, 240}, 120, 0, true},      {{0, 0, 400, 240}, 1800, 1080, true},
        {{0, 0, 400, 240}, 119, 540, false},   {{0, 0, 400, 240}, 1801, 540, false},
        {{0, 0, 400, 240}, 960, 1081, false},  {{200, 120, 200, 120}, 960, 540, true},
        {{200, 120, 200, 120}, 959, 540, false}, {{200, 120, 200, 120}, 961, 540, false},
        {{200, 120, 200, 120}, 960, 539, false}, {{200, 120, 200, 120}, 960, 541, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uPointOutCtrl::hitRegion(&c.rect, 1, c.gx, c.gy, kW, kH), c.hit ? 0 : -1)
            << c.rect.left << "," << c.rect.top << " at " << c.gx << "," << c.gy;
    }
}

TEST(PointOutHitSpace, TheEarlierOfOverlappingRegionsWinsAndUnscalableEdgesHitNothing) {
    const KxRect rects[] = {{100, 60, 300, 180}, {0, 0, 400, 240}};
    EXPECT_EQ(uPointOutCtrl::hitRegion(rects, 2, 960, 540, kW, kH), 0);
    EXPECT_EQ(uPointOutCtrl::hitRegion(rects + 1, 1, 960, 540, kW, kH), 0);
    EXPECT_EQ(uPointOutCtrl::hitRegion(rects, 2, 200, 100, kW, kH), 1);
    const f32 inf = std::numeric_limits<f32>::infinity();
    EXPECT_EQ(uPointOutCtrl::hitRegion(rects, 2, 960, 540, inf, kH), -1);
    const KxRect huge{0, 0, std::numeric_limits<s32>::max(), 240};
    EXPECT_EQ(uPointOutCtrl::hitRegion(&huge, 1, 960, 540, kW, kH), -1) << "an edge past s32 is not converted";
    EXPECT_EQ(uPointOutCtrl::hitRegion(nullptr, 2, 960, 540, kW, kH), -1);
}

TEST(PointOutCursor, KeysMoveThreeKeyStepsAndTheStickHasADeadZone) {
    EXPECT_EQ(uPointOutCtrl::keyStepFor(30.0f), 6);
    EXPECT_EQ(uPointOutCtrl::keyStepFor(60.0f), 3);
    EXPECT_EQ(uPointOutCtrl::keyStepFor(0.0f), 0);
    struct Key {
        bool up, down, left, right;
        s32 dx, dy;
    };
    const Key keys[] = {
        {true, false, false, false, 0, -18}, {false, true, false, false, 0, 18}, {false, false, true, false, -18, 0},
        {false, false, false, true, 18, 0},  {true, true, true, true, -18, -18}, {false, false, false, false, 0, 0},
    };
    for (const Key& k : keys) {
        s32 dx = 99, dy = 99;
        uPointOutCtrl::keyMotion(k.up, k.down, k.left, k.right, 6, dx, dy);
        EXPECT_EQ(dx, k.dx);
        EXPECT_EQ(dy, k.dy);
    }
    struct Stick {
        s32 x, y, dx, dy;
    };
    // Full tilt: 8 x delta 1 x 1080 x 0.0025 = 21.6 units.
    const Stick sticks[] = {{10000, 10000, 0, 0}, {32767, 0, 21, 0}, {0, 32767, 0, -21}, {-32767, -32767, -21, 21}};
    for (const Stick& s : sticks) {
        s32 dx = 99, dy = 99;
        uPointOutCtrl::stickMotion(s.x, s.y, 1.0f, kH, dx, dy);
        EXPECT_EQ(dx, s.dx) << s.x << "," << s.y;
        EXPECT_EQ(dy, s.dy) << s.x << "," << s.y;
    }
}

TEST(PointOutCursor, ADragHalvesTheWayUntilWithinTheSnapDistance) {
    uPointOutCtrl ctrl;
    ctrl.dragTo(100.0f, 0.0f, kH);  // snap 27
    ASSERT_TRUE(ctrl.isDragging());
    f32 x = 0.0f, dx, dy;
    const f32 steps[] = {50.0f, 25.0f};
    for (f32 step : steps) {
        ctrl.stepDrag(dx, dy);
        ctrl.moveCursor(dx, dy);
        x += step;
        EXPECT_FLOAT_EQ(ctrl.getPointerX(), x);
        EXPECT_TRUE(ctrl.isDragging());
    }
    ctrl.stepDrag(dx, dy);
    ctrl.moveCursor(dx, dy);
    EXPECT_FLOAT_EQ(ctrl.getPointerX(), 100.0f) << "within the snap distance the point takes the target";
    EXPECT_FALSE(ctrl.isDragging());
    ctrl.dragTo(110.0f, 0.0f, kH);
    EXPECT_FALSE(ctrl.isDragging()) << "a target within the snap distance starts no drag";
}

class PointOutDecideTest : public AppResourceFixture {
public:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mRender.mBackBufferSize[0] = s32(kW);
        mRender.mBackBufferSize[1] = s32(kH);
        mpFlag = kxNew<sAppFlag>();
        mpVXTables = kxNew<nVX::sAppTable>();
        mpVXTables->mPOINTOUT = kxNew<nVX::APP_TABLE_POINTOUT>();
        mpVXTables->mPOINTOUT->list[5].path = "VX\\pointout\\po_005";
        mpQKTables = kxNew<nQK::sAppTable>();
        mpQKTables->mPOINTOUT = kxNew<nQK::APP_TABLE_POINTOUT>();
        mpQKTables->mPOINTOUT->list[4].path = "QK\\pointout\\po_003";
        nQK::sScenario::useTables(mpQKTables);
        mpVX = makeHits<nVX::rHit2D>("VX\\pointout\\po_005");
        mpQK = makeHits<nQK::rHit2D>("QK\\pointout\\po_003");
    }
    void TearDown() override {
        mpResource->release(mpVX);
        mpResource->release(mpQK);
        nQK::sScenario::useTables(nullptr);
        kxDelete(mpQKTables);
        kxDelete(mpVXTables);
        kxDelete(mpFlag);
        AppResourceFixture::TearDown();
    }
    // Region 0 the centre point alone (flag 7), region 1 the whole space (flag 9), flag type 2.
    template <typename Hit>
    Hit* makeHits(const char* path) {
        auto* hits = static_cast<Hit*>(mpResource->createEntry(&Hit::DTI, path, 0, 0));
        EXPECT_NE(hits, nullptr);
        if (hits == nullptr) return nullptr;
        hits->mHit[0].mRect = {200, 120, 200, 120};
        hits->mHit[0].mHitFlag = 7;
        hits->mHit[1].mRect = {0, 0, 400, 240};
        hits->mHit[1].mHitFlag = 9;
        hits->mHitNum = 2;
        hits->mFlagType = 2;
        hits->mPointOutType = 1;
        hits->addState(cResource::STATE_LOADED);
        return hits;
    }
    // Decides with the cursor at (x, y) from the centre and answers the flags set.
    std::pair<bool, bool> decideAt(uPointOutCtrl& ctrl, f32 x, f32 y, s32 expect) {
        mpFlag->clearFlag(2, 7);
        mpFlag->clearFlag(2, 9);
        ctrl.setCursorPos(x, y);
        EXPECT_EQ(ctrl.decide(), expect) << x << "," << y;
        return {mpFlag->getFlag(2, 7), mpFlag->getFlag(2, 9)};
    }
    void runSet(uPointOutCtrl& ctrl) {
        EXPECT_EQ(decideAt(ctrl, 0.0f, 0.0f, 0), std::make_pair(true, false)) << "the earlier region wins";
        EXPECT_EQ(decideAt(ctrl, 1.0f, 0.0f, 1), std::make_pair(false, true));
        EXPECT_EQ(decideAt(ctrl, -841.0f, 0.0f, -1), std::make_pair(false, false)) << "left of the hit space";
    }
    sRender mRender;
    sAppFlag* mpFlag = nullptr;
    nVX::sAppTable* mpVXTables = nullptr;
    nQK::sAppTable* mpQKTables = nullptr;
    nVX::rHit2D* mpVX = nullptr;
    nQK::rHit2D* mpQK = nullptr;
};

TEST_F(PointOutDecideTest, SetOneDecidesOverItsRowAndSetTwoOverRowIdPlusOne) {
    uPointOutCtrl ctrl;
    ctrl.mpTables = mpVXTables;
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
    ctrl.setPointOutId(5);
    ASSERT_EQ(ctrl.getHitAreas(), mpVX);
    EXPECT_FALSE(ctrl.isEventPictureMode());
    runSet(ctrl);
    mpVX->mPointOutType = 0;
    EXPECT_TRUE(ctrl.isEventPictureMode());
    const s32 held = mpVX->getRefCount();
    ctrl.setPointOutId(127);
    EXPECT_EQ(ctrl.getHitAreas(), nullptr) << "ids past 126 only release";
    EXPECT_EQ(mpVX->getRefCount(), held - 1);
    ctrl.setPointOutId(5);

    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    ctrl.setPointOutId(3);
    EXPECT_EQ(ctrl.getHitAreas(), nullptr) << "the other set's resource is let go";
    ASSERT_EQ(ctrl.getHitAreasQK(), mpQK);
    runSet(ctrl);
    ctrl.setPointOutId(16);
    EXPECT_EQ(ctrl.getHitAreasQK(), nullptr) << "ids past 15 only release";
    EXPECT_EQ(decideAt(ctrl, 0.0f, 0.0f, -1), std::make_pair(false, false)) << "no resource, no flag";
}

TEST_F(PointOutDecideTest, NegativeFlagsAndCountsPastSixteenAreSafe) {
    uPointOutCtrl ctrl;
    ctrl.mpTables = mpVXTables;
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
    ctrl.setPointOutId(5);
    mpVX->mHit[0].mHitFlag = -1;
    EXPECT_EQ(decideAt(ctrl, 0.0f, 0.0f, 0), std::make_pair(false, false)) << "a negative hit flag sets nothing";
    mpVX->mHit[0].mHitFlag = 7;
    mpVX->mFlagType = u32(-1);
    EXPECT_EQ(decideAt(ctrl, 0.0f, 0.0f, 0), std::make_pair(false, false)) << "a negative flag type sets nothing";
    mpVX->mFlagType = 2;
    mpVX->mHitNum = 1000;
    EXPECT_EQ(decideAt(ctrl, 0.0f, 0.0f, 0), std::make_pair(true, false)) << "only the 16 regions there are read";
    const f32 inf = std::numeric_limits<f32>::infinity();
    EXPECT_EQ(decideAt(ctrl, inf, 0.0f, -1), std::make_pair(false, false)) << "a cursor off every integer hits nothing";
}

// While the scenario's overhead map is active (its icons open) the decided
// point, in screen pixels, becomes a marker of the icon mode's look; the
// closed mode and a missing icon GUI place nothing.
TEST_F(PointOutDecideTest, TheOverheadViewsIconsTakeTheDecidedPointWhileItsMapIsActive) {
    uPointOutCtrl ctrl;
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    ctrl.setPointOutId(3);
    auto* scenario = kxNew<nQK::sScenario>();
    rGUI* layout = nSubPanelTest::holdLayout(*mpResource, uTopViewIconGUI::LAYOUT, nSampleData::topViewIconLayout());
    ASSERT_NE(layout, nullptr);
    auto* cameras = kxNew<sCamera>();
    cameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
    auto* icons = kxNew<uTopViewIconGUI>();
    icons->init();
    sAppGUI& gui = *static_cast<sAppGUI*>(mpGUI);
    EXPECT_FALSE(scenario->isTopViewMapActive()) << "the icons start closed";
    decideAt(ctrl, 10.0f, -20.0f, 1);
    gui.setGUI(77, icons);
    decideAt(ctrl, 10.0f, -20.0f, 1);
    EXPECT_EQ(icons->getIconCount(), 0) << "the map is not active";
    scenario->setIconMode(1);
    EXPECT_TRUE(scenario->isTopViewMapActive());
    EXPECT_EQ(decideAt(ctrl, 10.0f, -20.0f, 1), std::make_pair(false, true)) << "the flag is set as ever";
    EXPECT_EQ(icons->getIconCount(), 1);
    ASSERT_NE(icons->getIcon(0).mpInst, nullptr);
    EXPECT_FLOAT_EQ(icons->getIcon(0).mpInst->getPosX(), 970.0f);
    EXPECT_FLOAT_EQ(icons->getIcon(0).mpInst->getPosY(), 520.0f);
    EXPECT_EQ(icons->getIcon(0).mLook, 1);
    scenario->setIconMode(nQK::sScenario::ICON_MODE_CLOSED);
    decideAt(ctrl, 0.0f, 0.0f, 0);
    EXPECT_EQ(icons->getIconCount(), 1);
    gui.setGUI(77, nullptr);
    kxDelete(icons);
    kxDelete(scenario);
    kxDelete(cameras);
    mpResource->release(layout);
}

TEST_F(PointOutDecideTest, TheRecordKeepsTheIdAndFollowUpAndResetReleases) {
    uPointOutCtrl ctrl;
    ctrl.mpTables = mpVXTables;
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
    ctrl.setPointOutId(5);
    ctrl.mDecisionFollowUp = 0;
    u8 record[uPointOutCtrl::RECORD_SIZE] = {1, 2, 3, 4};
    ctrl.storeState(record);
    EXPECT_EQ(record[0], 5);
    EXPECT_EQ(record[1], 0);
    EXPECT_EQ(record[2], 0);
    EXPECT_EQ(record[3], 0);

    const s32 held = mpVX->getRefCount();
    uPointOutCtrl restored;
    restored.mpTables = mpVXTables;
    restored.restoreState(record);
    EXPECT_EQ(restored.getPointOutIdSigned(), 5);
    EXPECT_EQ(restored.getHitAreas(), mpVX);
    EXPECT_EQ(restored.mDecisionFollowUp, 0);
    restored.reset();
    EXPECT_EQ(restored.getPointOutIdSigned(), -1);
    EXPECT_EQ(restored.getHitAreas(), nullptr);
    EXPECT_EQ(mpVX->getRefCount(), held);
    restored.storeState(record);
    EXPECT_EQ(record[0], 0xFF);
    EXPECT_EQ(record[1], 0xFF) << "no point-out is stored as -1";
}

}  // namespace

namespace {

TEST(PointOutCursor, APressBeginningOnASubPanelButtonMovesNothingUntilReleased) {
    uPointOutCtrl ctrl;
    using In = uPointOutCtrl::cPointerInput;
    // Pointer at the screen centre plus (300, 0), moving 4 a frame.
    In onButton{true, true, true, 1260.0f, 540.0f, 4.0f, 0.0f};
    In held{false, true, true, 1260.0f, 540.0f, 4.0f, 0.0f};
    In released{false, false, false, 1260.0f, 540.0f, 4.0f, 0.0f};
    ctrl.movePointer(onButton, kW, kH);
    ctrl.movePointer(held, kW, kH);
    EXPECT_EQ(ctrl.getPointerX(), 0.0f);
    EXPECT_TRUE(ctrl.isPointerOnButton());
    ctrl.movePointer(released, kW, kH);
    EXPECT_FALSE(ctrl.isPointerOnButton());
    EXPECT_EQ(ctrl.getPointerX(), 4.0f) << "released, the pointer's move applies";
    ctrl.movePointer(held, kW, kH);
    EXPECT_TRUE(ctrl.isDragging());
    for (int i = 0; i < 20 && ctrl.isDragging(); ++i) ctrl.movePointer(held, kW, kH);
    EXPECT_FLOAT_EQ(ctrl.getPointerX(), 300.0f) << "a press elsewhere drags the cursor to the pointer";
}

TEST(PointOutCursor, ThePanelDodgesTheCursorAndReturnsAfterTheHold) {
    uPointOutCtrl ctrl;
    struct Point {
        f32 x, y;
        bool in;
    };
    const Point points[] = {{0.0f, 200.0f, true}, {-480.0f, 172.8f, true}, {480.0f, 540.0f, true},
                            {481.0f, 200.0f, false}, {0.0f, 172.0f, false}, {0.0f, -300.0f, false}};
    for (const Point& p : points) EXPECT_EQ(ctrl.isInDodgeBand(p.x, p.y, kW, kH), p.in) << p.x << "," << p.y;
    EXPECT_EQ(ctrl.stepDodge(true, 0.1f), uPointOutCtrl::PANEL_ASIDE);
    EXPECT_EQ(ctrl.stepDodge(true, 0.1f), uPointOutCtrl::PANEL_STAYS);
    EXPECT_EQ(ctrl.stepDodge(false, 0.3f), uPointOutCtrl::PANEL_STAYS);
    EXPECT_EQ(ctrl.stepDodge(false, 0.1f), uPointOutCtrl::PANEL_STAYS) << "0.1 s of the hold left";
    EXPECT_EQ(ctrl.stepDodge(false, 0.2f), uPointOutCtrl::PANEL_BACK);
    EXPECT_FALSE(ctrl.isPanelAside());
}

}  // namespace

namespace {

TEST(PointOutSteps, ShowOpensHideClosesAndNothingRunsWithoutTheGUIs) {
    uPointOutCtrl ctrl;
    ctrl.show(false);
    EXPECT_EQ(ctrl.getStep(), 0) << "no GUIs, no show";
    nCursorTest::LaidOutCursor cursor;
    uInvestigationPointOutPanelGUI panel;
    ctrl.attachGUIs(cursor.get(), &panel);
    ctrl.setPanelText("Where?xyz", 6);
    EXPECT_EQ(panel.getText(), "Where?");
    cursor->setScreenX(40.0f);
    ctrl.show(false);
    EXPECT_EQ(ctrl.getStep(), 2);
    EXPECT_EQ(cursor->getScreenX(), 0.0f) << "re-centred";
    EXPECT_EQ(cursor->getSequence(), uCursorGUI::SEQ_APPEAR);
    EXPECT_EQ(panel.getSequence(), uInvestigationPointOutPanelGUI::SEQ_APPEAR) << "set 1 plays the panel in";
    EXPECT_TRUE(ctrl.isBusy());
    EXPECT_TRUE(ctrl.isCursorShown());
    ctrl.move();
    EXPECT_EQ(ctrl.getStep(), 2) << "still opening";
    cursor.finishSequence();
    panel.finishSequence();
    ctrl.move();
    EXPECT_EQ(ctrl.getStep(), 1);
    ctrl.show(true);
    EXPECT_EQ(ctrl.getStep(), 1) << "shown only from step 0";

    cursor->setBounds({-960, -540, 960, 540});
    ctrl.moveCursor(2000.0f, 10.0f);
    EXPECT_EQ(ctrl.getPointerX(), 960.0f) << "the cursor stays within its limits";
    EXPECT_EQ(cursor->getScreenY(), 10.0f);
    EXPECT_EQ(ctrl.getCursorPos().x, 960.0f);
    EXPECT_EQ(ctrl.getCursorPos().y, 10.0f);

    ctrl.decide();
    EXPECT_EQ(ctrl.getStep(), 3) << "deciding closes";
    EXPECT_FALSE(ctrl.isCursorShown());
    EXPECT_EQ(panel.getSequence(), uInvestigationPointOutPanelGUI::SEQ_HIDE);
    panel.finishSequence();
    cursor.finishSequence();
    ctrl.move();
    EXPECT_EQ(ctrl.getStep(), 0);

    ctrl.show(true);
    EXPECT_EQ(cursor->getScreenX(), 960.0f) << "kept where it was";
    EXPECT_EQ(cursor->getSequence(), uCursorGUI::SEQ_NORMAL);
    ctrl.move();
    EXPECT_EQ(ctrl.getStep(), 2) << "the panel still plays in";
    panel.finishSequence();
    ctrl.move();
    EXPECT_EQ(ctrl.getStep(), 1);
    ctrl.hide(true);
    EXPECT_EQ(ctrl.getStep(), 0) << "an immediate hide";
    EXPECT_FALSE(panel.isShown());
    ctrl.attachGUIs(nullptr, nullptr);
    EXPECT_EQ(ctrl.getCursorPos().x, 0.0f) << "no cursor, no position";
}

}  // namespace

namespace {

// The event-picture GUI (id 4) and the pad over the decision fixture.
class PointOutPictureTest : public PointOutDecideTest {
public:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        PointOutDecideTest::SetUp();
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
        mpCut = kxNew<uEventcutGUI>();
        gui().setGUI(4, mpCut);
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        mCtrl.mpTables = mpVXTables;
        mCtrl.attachGUIs(&mCursor, &mPanel);
    }
    void TearDown() override {
        mCtrl.attachGUIs(nullptr, nullptr);
        mCtrl.reset();
        gui().setGUI(4, nullptr);
        kxDelete(mpCut);
        kxDelete(mpPad);
        mWindows.reset();
        PointOutDecideTest::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    // One move with `key` pressed and `held` held.
    void frame(u32 key = sAppPad::BUTTON_NUM, u32 held = sAppPad::BUTTON_NUM) {
        sAppPad::cPad& reader = mpPad->mReaders[0];
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) {
            reader.mTrigger[b] = b == key;
            reader.mOn[b] = b == held;
        }
        mCursor.move();
        mPanel.move();
        mCtrl.move();
    }
    std::unique_ptr<nWin::System> mWindows;
    sAppPad* mpPad = nullptr;
    uEventcutGUI* mpCut = nullptr;
    uPointOutCtrl mCtrl;
    nCursorTest::LaidOutCursor mLaidOutCursor;
    uCursorGUI& mCursor = mLaidOutCursor.mCursor;
    uInvestigationPointOutPanelGUI mPanel;
};

// Over a picture of point-out type 0 the event picture's cursor stands in
// for the cursor GUI: showing shows it, the decision key toggles it, the keys
// move it while it shows, and the decision takes its point.
TEST_F(PointOutPictureTest, TheEventPictureModeUsesThePicturesCursor) {
    mpVX->mPointOutType = 0;
    mCtrl.setPointOutId(5);
    ASSERT_TRUE(mCtrl.isEventPictureMode());
    const u32 before = mCursor.getSequence();
    mCtrl.show(false);
    EXPECT_TRUE(mpCut->isPictureCursorShown());
    EXPECT_EQ(mCursor.getSequence(), before) << "the cursor GUI stays as it was";
    EXPECT_FALSE(mCursor.isShown());
    for (u32 n = 0; n < 10 && mCtrl.getStep() != 1; ++n) frame();
    ASSERT_EQ(mCtrl.getStep(), 1);
    frame(sAppPad::BUTTON_NUM, 18);
    EXPECT_EQ(mpCut->getPicturePosX(1), 18);
    frame(3);
    EXPECT_FALSE(mpCut->isPictureCursorShown()) << "the decision key hides it";
    frame(sAppPad::BUTTON_NUM, 18);
    EXPECT_EQ(mpCut->getPicturePosX(1), 18) << "a hidden cursor does not move";
    frame(3);
    EXPECT_TRUE(mpCut->isPictureCursorShown());
    mpCut->setPicturePosX(0, 1);
    mpCut->setPicturePosY(0, 1);
    mpFlag->clearFlag(2, 7);
    EXPECT_EQ(mCtrl.decide(), 0) << "the picture's cursor at the centre";
    EXPECT_TRUE(mpFlag->getFlag(2, 7));
    EXPECT_FALSE(mpCut->isPictureCursorShown()) << "deciding hides it";
}

// A restored record shows the point-out at once where the cursor was, when asked.
TEST_F(PointOutPictureTest, ARestoredRecordShowsThePointOutWhenAsked) {
    mCursor.setScreenX(40.0f);
    u8 record[uPointOutCtrl::RECORD_SIZE] = {5, 0, 0, 0};
    mCtrl.restoreState(record, false);
    EXPECT_EQ(mCtrl.getStep(), 0);
    EXPECT_EQ(mCtrl.getHitAreas(), mpVX);
    mCtrl.restoreState(record, true);
    EXPECT_EQ(mCtrl.getStep(), 2);
    EXPECT_FLOAT_EQ(mCursor.getScreenX(), 40.0f) << "kept where it was";
    EXPECT_EQ(mCtrl.mDecisionFollowUp, 0);
}

}  // namespace
