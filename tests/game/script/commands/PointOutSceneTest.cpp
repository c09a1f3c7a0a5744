// A point-out scene of either set from the script's commands to the flag
// store: 306 takes a generated row of the set's point-out table (its hit
// regions written by the stage writer as the sample data set has them), 307
// puts the sub-panel controller into its point-out state, which opens the
// cursor and the panel; the cursor moves by the pointer's drag, the held
// direction keys and the stick; the point-out button decides, the flag of
// the region under the cursor is set and the command ends.
#include <gtest/gtest.h>

#include <memory>

#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/resource/sAppResource.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/setqk/stage/rHit2D.h"
#include "game/setvx/stage/rHit2D.h"
#include "game/support/CursorTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "game/support/PointOutRows.h"
#include "game/table/sAppTable.h"
#include "render/device/sRender.h"
#include "stage_writer/StageWriter.h"

namespace {

using nCommandTest::CommandFixture;
using nSubPanelTest::noPointer;
using nSubPanelTest::pointer;
using B = cSubPanelButton;

constexpr f32 kW = 1920.0f, kH = 1080.0f;

template <class Scenario, class Player, s32 Set>
class PointOutSceneFixture : public ::testing::Test, private nMenuTest::ScriptedWindows, public CommandFixture<Scenario, Player> {
public:
    static constexpr bool kVX = Set == sLauncher::EPISODE_VX;

    PointOutSceneFixture() : CommandFixture<Scenario, Player>(Set) {
        this->mEndSubPanelChanges = false;  // the units move the sub-panel through its phases
        mRender.mBackBufferSize[0] = s32(kW);
        mRender.mBackBufferSize[1] = s32(kH);
        this->mpCameras->getViewport(0).mRegion = KxRect{0, 0, s32(kW), s32(kH)};
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
        mpInput = sInputAction::create();
        mpResources = kxNew<sAppResource>();
        holdTablesAndHits();
        gui().open(33);
        this->mSystems.step(2);  // the controller, then its panels and the point-out, set up
    }
    ~PointOutSceneFixture() override {
        gui().closeAll();
        this->mSystems.step(3);
        mHeld.releaseAll(*mpResources);
        nQK::sScenario::useTables(nullptr);
        kxDelete(mpQKTables);
        kxDelete(mpVXTables);
        kxDelete(mpResources);
        kxDelete(mpInput);
        kxDelete(mpPad);
    }
    // The set's point-out table rows and their hit files, as the sample
    // data set writes them.
    void holdTablesAndHits() {
        nPointOutTest::holdPointOutRows(*mpResources, mHeld, kVX, mpVXTables, mpQKTables);
        mHeld.load(*mpResources, &rGUI::DTI, nSampleData::kInvestCursorLayout, nCursorTest::cursorLayoutBytes());
    }
    sAppGUI& gui() { return *this->mSystems.mpGUI; }
    uSubPanelCtrlGUI* panel() {
        cUnit* unit = gui().peekGUI(33);
        return kxCast<uSubPanelCtrlGUI>(unit);
    }
    // One frame: the pointer, game button `key` pressed in it, `held` held,
    // the stick (an open pad) at `stickX`; the units' three passes, then the
    // command's continuation.
    void frame(const sInputAction::MouseFrame& mouse = noPointer(), u32 key = sAppPad::BUTTON_NUM,
               u32 held = sAppPad::BUTTON_NUM, s32 stickX = 0, bool stick = false) {
        mpInput->captureMouse(mouse);
        mpInput->step(mouse, false, false);
        mpPad->update();
        sAppPad::cPad& reader = mpPad->mReaders[0];
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) {
            if (b == sAppPad::BUTTON_POINTER) continue;
            reader.mTrigger[b] = b == key;
            reader.mOn[b] = b == held;
        }
        mpPad->mPad[0].Kind = stick ? sPad::KIND_GAMEPAD : sPad::KIND_NONE;
        mpPad->mPad[0].Lx = stickX;
        mpPad->mPad[0].Ly = 0;
        this->mSystems.step();
        this->mSystems.mpUnit->postMoveAll();
        this->mSystems.mpUnit->updateAll();
        if (this->waits()) this->player().runExtendRoutine();
        mpPad->mPad[0].Kind = sPad::KIND_NONE;
    }

    sRender mRender;
    sAppPad* mpPad = nullptr;
    sInputAction* mpInput = nullptr;
    sAppResource* mpResources = nullptr;
    InMemoryResources mHeld;
    nVX::sAppTable* mpVXTables = nullptr;
    nQK::sAppTable* mpQKTables = nullptr;
};

using QKPointOutSceneTest = PointOutSceneFixture<nQK::sScenario, nQK::uScriptPlayer, sLauncher::EPISODE_QK>;
using VXPointOutSceneTest = PointOutSceneFixture<nVX::sScenario, nVX::uScriptPlayer, sLauncher::EPISODE_VX>;

// Point-out id `id` (set 1 row id, set 2 row id + 1): the cursor is dragged
// to x -400, moved 10 frames right by the keys (18 a frame) and 5 by the
// stick at full tilt (21 a frame), so it stands at -115, over the left
// half; the point-out button decides.
template <class Fixture>
void pointOutScene(Fixture& f, s32 id, s32 row) {
    uSubPanelCtrlGUI* ctrl = f.panel();
    ASSERT_NE(ctrl, nullptr);
    uPointOutCtrl* pointOut = ctrl->getPointOutCtrl();
    ASSERT_NE(pointOut, nullptr) << "made by the controller's set-up";
    ASSERT_EQ(uPointOutCtrl::getInstance(), pointOut);
    pointOut->mpTables = f.mpVXTables;
    uCursorGUI* cursor = pointOut->getCursorGUI();
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(pointOut->getPanelGUI(), nullptr);

    // The controller's point-out button (kind 1) comes in first.
    uSubPanelButtonGUI* buttons = ctrl->getButtonGUI();
    ASSERT_NE(buttons, nullptr);
    buttons->setKindOf(1);
    B& button = *buttons->getButtonOfKind(1);
    button.mProc = B::PROC_APPEAR;
    for (u32 n = 0; n < 20 && button.mProc != B::PROC_IDLE; ++n) f.frame();
    ASSERT_EQ(button.mProc, B::PROC_IDLE);

    const std::string words = std::to_string(id) + " 1";
    f.run("S306", words.c_str());
    ASSERT_NE(Fixture::kVX ? static_cast<const void*>(pointOut->getHitAreas()) : pointOut->getHitAreasQK(), nullptr)
        << "the row's hit regions";
    const s32 left = nStageWriter::kPointOutLeftFlag + row, right = nStageWriter::kPointOutRightFlag + row;
    const std::string waitWords = std::to_string(nStageWriter::kPointOutFlagType) + " " + std::to_string(left) + " 1";
    ASSERT_TRUE(f.run("S307", waitWords.c_str()));
    for (u32 n = 0; n < 20 && pointOut->getStep() != 1; ++n) f.frame();
    ASSERT_EQ(pointOut->getStep(), 1) << "the point-out state opened the cursor and the panel";
    EXPECT_EQ(ctrl->mState, uSubPanelCtrlGUI::STATE_POINT_OUT);
    EXPECT_TRUE(cursor->isShown());

    // The pointer, held still at x -400 from the centre, drags the cursor there.
    const f32 px = kW / 2 - 400.0f, py = kH / 2;
    f.frame(pointer(px, py, true, true));
    for (u32 n = 0; n < 20 && pointOut->isDragging(); ++n) f.frame(pointer(px, py, true));
    f.frame(pointer(px, py, false));
    EXPECT_FALSE(pointOut->isDragging());
    EXPECT_FLOAT_EQ(cursor->getScreenX(), -400.0f);
    EXPECT_FLOAT_EQ(cursor->getScreenY(), 0.0f);
    f.frame();

    for (u32 n = 0; n < 10; ++n) f.frame(noPointer(), sAppPad::BUTTON_NUM, 18);
    EXPECT_FLOAT_EQ(cursor->getScreenX(), -220.0f) << "three key steps of 6 a frame";

    // Down into the panel's band (y at least 0.16 of 1080 below the centre):
    // the panel moves aside, and comes back half a second after the cursor
    // left the band.
    uInvestigationPointOutPanelGUI* questions = pointOut->getPanelGUI();
    for (u32 n = 0; n < 10; ++n) f.frame(noPointer(), sAppPad::BUTTON_NUM, 19);
    EXPECT_FLOAT_EQ(cursor->getScreenY(), 180.0f);
    f.frame();
    EXPECT_TRUE(questions->isMovingAside());
    for (u32 n = 0; n < 10; ++n) f.frame(noPointer(), sAppPad::BUTTON_NUM, 17);
    EXPECT_FLOAT_EQ(cursor->getScreenY(), 0.0f);
    EXPECT_TRUE(questions->isMovingAside()) << "held aside for 0.5 s";
    for (u32 n = 0; n < 10 && questions->isMovingAside(); ++n) f.frame();
    EXPECT_FALSE(questions->isMovingAside());
    f.frame(noPointer(), sAppPad::BUTTON_NUM, sAppPad::BUTTON_NUM, 10000, true);
    EXPECT_FLOAT_EQ(cursor->getScreenX(), -220.0f) << "inside the stick's dead zone";
    for (u32 n = 0; n < 5; ++n) f.frame(noPointer(), sAppPad::BUTTON_NUM, sAppPad::BUTTON_NUM, 32767, true);
    EXPECT_FLOAT_EQ(cursor->getScreenX(), -115.0f) << "8 x 1080 x 0.0025 = 21 a frame";
    EXPECT_TRUE(f.waits()) << "not decided yet";

    // The decision's bit is a one-frame pulse of the controller's word; the
    // hit presents with the cut-in and a back-log line (value 10, kind 5).
    f.gui().open(2);
    f.frame();
    auto* log = static_cast<uBackLogGUI*>(f.gui().peekGUI(2));
    ASSERT_TRUE(log != nullptr && log->isKindOf(&uBackLogGUI::DTI));
    const s32 lines = log->getLogNum();
    f.frame(noPointer(), 2);
    ASSERT_EQ(log->getLogNum(), lines + 1);
    EXPECT_EQ(log->getLine(0)->mLabelNo, 10);
    EXPECT_EQ(log->getLine(0)->mKind, 5);
    EXPECT_TRUE(pointOut->isHit());
    const auto raised = [&] {
        return (ctrl->getEpisodeEvent(!Fixture::kVX) & uSubPanelCtrlGUI::EVENT_POINT_OUT_DECIDED) != 0;
    };
    bool decided = raised();
    for (u32 n = 0; n < 20 && f.waits(); ++n) {
        f.frame();
        decided = decided || raised();
    }
    EXPECT_FALSE(f.waits()) << "the decision ended the command";
    EXPECT_TRUE(f.mSystems.mpFlag->getFlag(nStageWriter::kPointOutFlagType, left)) << "the left half was hit";
    EXPECT_FALSE(f.mSystems.mpFlag->getFlag(nStageWriter::kPointOutFlagType, right));
    EXPECT_TRUE(decided);
    for (u32 n = 0; n < 20 && pointOut->getStep() != 0; ++n) f.frame();
    EXPECT_EQ(pointOut->getStep(), 0) << "deciding closed the point-out";
    EXPECT_FALSE(cursor->isShown());
}

}  // namespace

TEST_F(VXPointOutSceneTest, TheCursorMovesByPointerKeysAndStickAndTheRegionsFlagIsSet) { pointOutScene(*this, 1, 1); }
TEST_F(QKPointOutSceneTest, TheCursorMovesByPointerKeysAndStickAndTheRegionsFlagIsSet) { pointOutScene(*this, 1, 2); }
