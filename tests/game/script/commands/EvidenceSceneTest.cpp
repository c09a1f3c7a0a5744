// "Show me the evidence" in either set from the script's commands to the
// jump: 224 puts the sub-panel controller into its present state (17), the
// units move it and the court record through their phases, the present
// button decides, the controller raises its selected event (0x40) and the
// command stores the presented item; 226 then takes its jump.
#include <gtest/gtest.h>

#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/subpanel/SubPanelCourtStates.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/support/MenuTestSupport.h"

namespace {

using nCommandTest::CommandFixture;
using B = cSubPanelButton;
using C = uSubPanelCtrlGUI;

constexpr u32 kEvidenceSceneKeyPresent = 2;
constexpr s32 kEvidenceSceneItem = 17;

template <class Scenario, class Player, s32 Set>
class EvidenceSceneFixture : public ::testing::Test, private nMenuTest::ScriptedWindows, public CommandFixture<Scenario, Player> {
public:
    static constexpr bool kQK = Set == sLauncher::EPISODE_QK;
    EvidenceSceneFixture() : CommandFixture<Scenario, Player>(Set) {
        this->mEndSubPanelChanges = false;  // the units move the sub-panel through its phases
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
        mpInput = sInputAction::create();
        this->scenario().mStatus |= 1u << 1;  // the panel commands are available
        gui().open(33);
        gui().getGUI(34);  // the court record, open while a chapter plays
        this->mSystems.step(2);
    }
    ~EvidenceSceneFixture() override {
        gui().closeAll();
        this->mSystems.step(3);
        kxDelete(mpInput);
        kxDelete(mpPad);
    }
    sAppGUI& gui() { return *this->mSystems.mpGUI; }
    C* panel() {
        cUnit* unit = gui().peekGUI(33);
        return kxCast<C>(unit);
    }
    uCourtRecordGUI* record() {
        cUnit* unit = gui().peekGUI(34);
        return kxCast<uCourtRecordGUI>(unit);
    }
    // One frame with game button `key` pressed in it: the units' three
    // passes, then the command's continuation.
    void frame(u32 key = sAppPad::BUTTON_NUM) {
        const sInputAction::MouseFrame mouse = nSubPanelTest::noPointer();
        mpInput->captureMouse(mouse);
        mpInput->step(mouse, false, false);
        mpPad->update();
        sAppPad::cPad& reader = mpPad->mReaders[0];
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) {
            if (b != sAppPad::BUTTON_POINTER) reader.mTrigger[b] = b == key;
        }
        this->mSystems.step();
        this->mSystems.mpUnit->postMoveAll();
        this->mSystems.mpUnit->updateAll();
        if (this->waits()) this->player().runExtendRoutine();
    }
    template <class Done>
    bool until(Done done) {
        for (int f = 0; f < 60 && !done(); ++f) frame();
        return done();
    }

    sAppPad* mpPad = nullptr;
    sInputAction* mpInput = nullptr;
};

using QKEvidenceSceneTest = EvidenceSceneFixture<nQK::sScenario, nQK::uScriptPlayer, sLauncher::EPISODE_QK>;
using VXEvidenceSceneTest = EvidenceSceneFixture<nVX::sScenario, nVX::uScriptPlayer, sLauncher::EPISODE_VX>;

template <class Fixture>
void showMeTheEvidence(Fixture& f) {
    C* ctrl = f.panel();
    uCourtRecordGUI* record = f.record();
    ASSERT_TRUE(ctrl != nullptr && record != nullptr);
    f.scenario().addEvidence(kEvidenceSceneItem);
    ASSERT_TRUE(f.run("S224", "0 0")) << "the present waits for the player";
    ASSERT_TRUE(f.until([&] { return ctrl->mState == C::STATE_PRESENT && !ctrl->isChangingState(); }))
        << "in " << ctrl->mState;
    f.frame();  // the state's first run step
    B& present = *ctrl->getButtonGUI()->getButtonOfKind(1);
    ASSERT_TRUE(f.until([&] { return present.mProc == B::PROC_IDLE && !record->isBusy() && !ctrl->isAnyPanelBusy(); }));
    ASSERT_TRUE(nSubPanelCourtStates::presentListShown()) << "the court record opened with its list";
    EXPECT_TRUE(f.waits());

    f.frame(kEvidenceSceneKeyPresent);
    EXPECT_NE(ctrl->getEpisodeEvent(Fixture::kQK) & C::EVENT_SELECTED, 0u) << "raised in the decision's frame";
    EXPECT_EQ(ctrl->mDecided, 1);
    ASSERT_TRUE(f.until([&] { return !f.waits(); })) << "the present command ends";
    EXPECT_EQ(f.scenario().getPresentedId(), kEvidenceSceneItem);
    EXPECT_EQ(f.scenario().getPresentedKind(), 0);

    f.player().mReqLabelNo = 0;
    const std::string words = "0 " + std::to_string(kEvidenceSceneItem) + " 33 1";
    f.run("S226", words.c_str());
    for (u32 n = 0; n < 3 && f.waits(); ++n) f.player().runExtendRoutine();
    EXPECT_TRUE(f.player().testBit(nScriptBits::REQ_LABEL));
    EXPECT_EQ(f.player().mReqLabelNo, 33u);
}

}  // namespace

TEST_F(QKEvidenceSceneTest, ThePresentedEvidenceTakesItsJump) { showMeTheEvidence(*this); }
TEST_F(VXEvidenceSceneTest, ThePresentedEvidenceTakesItsJump) { showMeTheEvidence(*this); }
