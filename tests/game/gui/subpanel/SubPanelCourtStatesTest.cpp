// The sub-panel's court-record states: a present from the court record
// leaves in the decision's frame; the browse's tab button offers the other
// tab; back from a model detail in free look fades out, gives the view
// back and stays; the model takes no panel input under its input lock;
// back is held off on the examination pages while their keys are held; the
// check of a point hides the cursor, keeps the view for the script and
// returns to the detail examining again, keeping where the detail came
// from; the script's present raises its event and kind 29 hides and
// brings back the list; the nQK detail-button state speaks nQK in either set.
#include "game/gui/subpanel/SubPanelCourtStates.h"

#include <gtest/gtest.h>

#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uCourtRecordSampleGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/gui/pairreasoning/PairReasoningUnits.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/support/CourtRecordSelection.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;
using Detail = uCourtRecordGUI::cDetail;

constexpr u32 kNoKey = sAppPad::BUTTON_NUM;
// App pad buttons that press the kinds used here.
constexpr u32 kKeyPresent = 2;
constexpr u32 kKeyBack = 1;
constexpr u32 kKeyDetail = 3;
constexpr u32 kKeyBackPosition = 41;
constexpr u32 kKeyTabEvidence = 34;
// Set nQK's sample evidence with a picture and a text page.
constexpr u32 kEvidenceWithDetail = 1;
// The talk partner's message window, in which a check's message shows.
constexpr u32 kSecondWindowGUI = 37;

class SubPanelCourtStatesTest : public SubPanelFixture {
protected:
    void SetUp() override {
        mpFade = kxNew<sAppFade>();
        SubPanelFixture::SetUp();
        if (HasFatalFailure()) return;
        mpFade->createFaders();
        activateAll(mpCtrl->getButtonGUI());
    }
    void TearDown() override {
        SubPanelFixture::TearDown();
        kxDelete(mpFade);
    }
    // One frame with `key` pressed in it and `held` held.
    void frame(u32 key = kNoKey, u32 held = kNoKey) {
        inputWithKeys(noPointer(), key, held);
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
    }
    // Frames until `done` holds; false after 60.
    template <class Done>
    bool until(Done done) {
        for (int f = 0; f < 60; ++f) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    bool untilButton(s32 kind, s32 proc) { return until([&] { return button(kind).mProc == proc; }); }
    // The controller resting in the run phase of `state`, its first run step done.
    void enter(s32 state) {
        mpCtrl->setState(state);
        ASSERT_TRUE(until([&] { return mpCtrl->mState == state && !mpCtrl->isChangingState(); }))
            << "in " << mpCtrl->mState << " phase " << mpCtrl->mStateProc;
        frame();
    }
    B& button(s32 kind) { return *mpCtrl->getButtonGUI()->getButtonOfKind(kind); }
    uCourtRecordGUI& record() {
        cUnit* unit = gui().getGUI(34);
        EXPECT_TRUE(unit != nullptr && unit->isKindOf(&uCourtRecordGUI::DTI));
        return *static_cast<uCourtRecordGUI*>(unit);
    }
    // A detail of `kind` open from the browse state, its opening done.
    void enterDetail(u32 kind) {
        enter(C::STATE_CFILE);
        record().mDetail.mKind = kind;
        record().mDetail.mOpened = true;
        mpScenario->mStatus |= 1u << 5;
        enter(C::STATE_DETAIL);
        ASSERT_TRUE(untilButton(5, B::PROC_IDLE));
        ASSERT_TRUE(until([&] { return mpCtrl->mLocalRno == 2; }));
    }
    // The model kind's camera (eye at `eye`, fov 40) and model, as its
    // set-up files them; the units' manager frees them.
    uAppMotionCamera& giveModelUnits(const KxVector3& eye) {
        Detail& detail = record().mDetail;
        auto* camera = nPairReasoningUnits::addUnit<uAppMotionCamera>(sAppUnit::LINE_CAMERA);
        detail.mCamera.set(camera);
        detail.mModel.set(nPairReasoningUnits::addUnit<uEvidenceModel>(sAppUnit::LINE_GUI_01));
        EXPECT_NE(detail.getModel(), nullptr);
        camera->mCameraPos = eye;
        camera->mFov = 40.0f;
        return *camera;
    }
    uMasterFader& master() { return *mpFade->getMasterFader(); }
    sAppFade* mpFade = nullptr;
};

TEST_F(SubPanelCourtStatesTest, APresentFromTheCourtRecordLeavesInTheDecisionsFrame) {
    enter(C::STATE_CFILE_PRESENT);
    selectInCourtRecord(record(), 0, kEvidenceWithDetail);
    ASSERT_TRUE(untilButton(24, B::PROC_IDLE)) << "the selected evidence has a detail page";
    ASSERT_TRUE(untilButton(1, B::PROC_IDLE));
    ASSERT_NE(record().getState(), 0u);
    frame(kKeyPresent);
    EXPECT_EQ(mpCtrl->mState, C::STATE_PRESENTED);
    EXPECT_NE(mpCtrl->getEpisodeEvent(true) & 0x8u, 0u);
    EXPECT_EQ(record().getState(), uCourtRecordGUI::ROUTINE_CLOSE) << "closing, the presented entry still selected";
    EXPECT_EQ(record().mShown, 0);
    for (s32 kind : {1, 5, 24}) EXPECT_EQ(button(kind).mProc, B::PROC_HIDDEN) << "kind " << kind;
}

TEST_F(SubPanelCourtStatesTest, BackFromTheCourtRecordPresentReturnsWhereItCameFromWithItsEvent) {
    enter(C::STATE_CFILE_PRESENT);
    ASSERT_TRUE(untilButton(5, B::PROC_IDLE));
    frame(kKeyBack);
    bool raised = false;
    ASSERT_TRUE(until([&] {
        raised = raised || (mpCtrl->getEpisodeEvent(true) & 0x10u) != 0;
        return mpCtrl->mState == C::STATE_MESSAGE && !mpCtrl->isChangingState();
    }));
    EXPECT_TRUE(raised);
}

TEST_F(SubPanelCourtStatesTest, TheBrowseTabButtonAlwaysOffersTheOtherTab) {
    enter(C::STATE_CFILE);
    ASSERT_EQ(record().getTab(), 0);
    ASSERT_TRUE(untilButton(23, B::PROC_IDLE));
    EXPECT_EQ(button(23).getKind(), 23) << "evidence shown: the profile tab offered";
    frame(kKeyTabEvidence);
    ASSERT_TRUE(until([&] { return record().getTab() == 1 && mpCtrl->mLocalRno == 1; }));
    ASSERT_TRUE(untilButton(22, B::PROC_IDLE));
    EXPECT_EQ(button(22).getKind(), 22) << "profiles shown: the evidence tab offered";
    EXPECT_FALSE(record().mTabSwitch);
}

// Free look's view comes back while the screen is dark, once: the next back
// leaves the detail.
TEST_F(SubPanelCourtStatesTest, BackFromFreeLookFadesOutGivesTheViewBackAndStays) {
    enterDetail(Detail::KIND_MODEL);
    uAppMotionCamera& camera = giveModelUnits({0.0f, 0.0f, 300.0f});
    record().mDetail.setFreeLook(true, true);
    camera.mCameraPos = {50.0f, 10.0f, 120.0f};
    camera.mFov = 25.0f;
    frame(kKeyBack);
    bool fadedOut = false, fadedIn = false, restored = false, restoredInTheDark = false;
    for (int f = 0; f < 60 && mpCtrl->mLocalRno != 2; ++f) {
        frame();
        if (master().isMoving() && master().mFrameMax == 8.0f) (master().mStart.w == 0.0f ? fadedOut : fadedIn) = true;
        if (!restored && camera.mCameraPos.z == 300.0f) {
            restored = true;
            restoredInTheDark = fadedOut && master().mStart.w != 0.0f;
        }
    }
    EXPECT_TRUE(fadedOut);
    EXPECT_TRUE(fadedIn);
    EXPECT_TRUE(restoredInTheDark);
    EXPECT_EQ(camera.mCameraPos.x, 0.0f);
    EXPECT_EQ(camera.mFov, 40.0f);
    EXPECT_FALSE(record().mDetail.isFreeLookActive());
    EXPECT_EQ(mpCtrl->mState, C::STATE_DETAIL);
    EXPECT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
    ASSERT_TRUE(untilButton(5, B::PROC_IDLE));
    frame(kKeyBack);
    ASSERT_TRUE(until([&] { return mpCtrl->mState == C::STATE_CFILE && !mpCtrl->isChangingState(); }));
}

// Neither back nor a tap on a spot is taken while the lock runs (the record
// counts it down each frame); then back leaves.
TEST_F(SubPanelCourtStatesTest, TheModelTakesNoPanelInputUnderItsInputLock) {
    enterDetail(Detail::KIND_MODEL);
    record().mDetail.mInputLock = Detail::INPUT_LOCK_FRAMES;
    record().mDetail.mTapExamine = 1;
    frame(kKeyBack);
    frame(kKeyBack);
    EXPECT_EQ(mpCtrl->mLocalRno, 2);
    EXPECT_EQ(record().mDetail.mCursorState, u32(Detail::CURSOR_NONE)) << "no check started";
    record().mDetail.mTapExamine = 0;
    ASSERT_TRUE(until([&] { return record().mDetail.isInputReady(); }));
    frame(kKeyBack);
    EXPECT_EQ(mpCtrl->mLocalRno, 3);
}

TEST_F(SubPanelCourtStatesTest, BackOnTheExaminationPagesWaitsForTheirKeysAndWork) {
    struct Case {
        u32 pageKind;
        s32 checkKind;
        bool sheetBusy;
        u32 held;
        bool leaves;
    };
    const Case cases[] = {
        {3, 2, false, 13, false}, {3, 2, false, 11, false}, {3, 0, false, 13, true},
        {4, 0, false, 11, false}, {4, 0, true, kNoKey, false}, {4, 0, false, kNoKey, true},
        {1, 0, false, 13, true}, {2, 0, false, 11, true},
    };
    // The paged pictures' sheet, whose busy flag marks a page key or swipe.
    auto* sheet = nPairReasoningUnits::addUnit<Detail::uSampleGUI>(sAppUnit::LINE_GUI_01);
    record().mDetail.mPanels[Detail::PANEL_SAMPLE].set(sheet);
    for (const Case& c : cases) {
        enterDetail(c.pageKind);
        record().mCheckKind = c.checkKind;
        sheet->mBusy = c.sheetBusy ? 1 : 0;
        frame(kKeyBack, c.held);
        EXPECT_EQ(mpCtrl->mLocalRno == 3, c.leaves) << "page kind " << c.pageKind << " held " << c.held;
        sheet->mBusy = 0;
        mpCtrl->setState(C::STATE_MESSAGE);
        ASSERT_TRUE(until([&] { return mpCtrl->mState == C::STATE_MESSAGE && !mpCtrl->isChangingState(); }));
    }
}

// A step callback (a motion or a scripted view) still running holds the
// check's message back.
namespace {
s32 gBusyFrames = 0;
bool busyForAWhile(Detail&) { return --gBusyFrames > 0; }
}  // namespace

TEST_F(SubPanelCourtStatesTest, TheCheckOfAPointReturnsToTheDetailKeepingWhereItCameFrom) {
    // Script player 0, which the check's message is asked of.
    runTalker(sLauncher::EPISODE_QK, 0);
    auto* checker = static_cast<nQK::uScriptPlayer*>(mpTalker);
    checker->mLabelNo = 0;
    enterDetail(Detail::KIND_MODEL);
    ASSERT_EQ(mpCtrl->mStateDetailPrev, C::STATE_CFILE);
    uAppMotionCamera& camera = giveModelUnits({0.0f, 5.0f, 250.0f});
    gBusyFrames = 5;
    record().mDetail.setStepCallback(1, busyForAWhile);
    record().mDetail.mTapExamine = 1;
    frame();
    record().mDetail.mTapExamine = 0;
    EXPECT_EQ(record().mDetail.mCursorState, u32(Detail::CURSOR_HIDING));
    camera.mCameraPos.y = 7.0f;  // the motion moves the camera
    ASSERT_TRUE(until([&] { return mpCtrl->mState == C::STATE_DETAIL_CHECK && !mpCtrl->isChangingState(); }));
    EXPECT_FALSE(record().mDetail.isBusy());
    EXPECT_EQ(record().mDetail.mSavedEye.y, 7.0f) << "the view kept is the one after the motion";
    EXPECT_EQ(checker->mLabelNo, nQK::sScenario::CHECK_LABEL) << "player 0 asked for the check label";
    // The script ends the check without a message window; the second
    // window stands made but never opened (as a chapter's talk leaves it),
    // which holds no message to wait for.
    gui().open(kSecondWindowGUI);
    auto* second = dynamic_cast<uMsgWndGUI*>(gui().getGUI(kSecondWindowGUI));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->isVivible());
    mpCtrl->mCheckEnded = 1;
    ASSERT_TRUE(until([&] { return mpCtrl->mState == C::STATE_DETAIL && !mpCtrl->isChangingState(); }));
    EXPECT_EQ(record().mDetail.mCursorState, u32(Detail::CURSOR_ACTIVE)) << "examining again";
    EXPECT_EQ(record().mDetail.mExamineRequested, 1);
    EXPECT_EQ(mpCtrl->mStateDetailPrev, C::STATE_CFILE);
    // Without free look back returns to the state that opened the detail.
    ASSERT_TRUE(until([&] { return mpCtrl->mLocalRno == 2 && button(5).mProc == B::PROC_IDLE; }));
    frame(kKeyBack);
    ASSERT_TRUE(until([&] { return mpCtrl->mState == C::STATE_CFILE && !mpCtrl->isChangingState(); }));
}

TEST_F(SubPanelCourtStatesTest, TheScriptsPresentRaisesItsEventAndKind29TogglesTheList) {
    // "Show me the evidence": a picture in slot 0, the list asked for.
    auto* pictures = static_cast<uEventcutGUI*>(gui().getGUI(4));
    ASSERT_NE(pictures, nullptr);
    uEventcutGUIImpl* slot = pictures->getSlot(uEventcutGUI::SLOT_MAIN);
    ASSERT_NE(slot, nullptr);
    slot->setShown(true);
    selectInCourtRecord(record(), 0, kEvidenceWithDetail);
    enter(C::STATE_PRESENT);
    ASSERT_TRUE(nSubPanelCourtStates::presentListShown());
    ASSERT_TRUE(untilButton(29, B::PROC_IDLE)) << "a picture shown: kind 29 offered";
    ASSERT_TRUE(untilButton(1, B::PROC_IDLE));
    for (bool listBefore : {true, false}) {
        ASSERT_TRUE(until([&] { return !record().isBusy() && !mpCtrl->isAnyPanelBusy() && button(29).mProc == B::PROC_IDLE; }));
        frame(kKeyBackPosition);
        EXPECT_EQ(nSubPanelCourtStates::presentListShown(), !listBefore);
        const s32 wanted = listBefore ? B::PROC_HIDDEN : B::PROC_IDLE;
        EXPECT_TRUE(untilButton(1, wanted)) << "present button with list " << !listBefore;
        EXPECT_TRUE(untilButton(24, wanted)) << "detail button with list " << !listBefore;
        EXPECT_EQ(record().mShown != 0, !listBefore);
    }
    ASSERT_TRUE(until([&] { return !record().isBusy() && !mpCtrl->isAnyPanelBusy(); }));
    frame(kKeyPresent);
    EXPECT_NE(mpCtrl->getEpisodeEvent(true) & 0x40u, 0u);
    EXPECT_EQ(mpCtrl->mDecided, 1);
    EXPECT_EQ(mpCtrl->mLocalRno, 2u) << "waits for the script";
}

TEST_F(SubPanelCourtStatesTest, ThePointPresentLightsItsButtonAndRaisesItsEventOnce) {
    button(1).setVariant(0);
    mpCtrl->setState(C::STATE_PRESENT_DETAIL);
    ASSERT_TRUE(until([&] { return mpCtrl->mState == C::STATE_PRESENT_DETAIL && !mpCtrl->isChangingState(); }));
    EXPECT_EQ(button(1).mVariant, 1) << "set by the enter";
    ASSERT_TRUE(untilButton(1, B::PROC_IDLE));
    frame(kKeyPresent);
    EXPECT_NE(mpCtrl->getEpisodeEvent(true) & 0x40u, 0u);
    EXPECT_EQ(mpCtrl->mDecided, 1);
    EXPECT_EQ(mpCtrl->mLocalRno, 1u) << "waits for the script";
}

// The presented item and its court-record index go to the scenario; the
// next talk present opens the record at that index.
TEST_F(SubPanelCourtStatesTest, TheTalkPresentWritesThePresentedItemAndRaisesItsEvent) {
    enter(C::STATE_TALK_PRESENT);
    mpScenario->addEvidence(3);
    selectInCourtRecord(record(), 0, 7);
    ASSERT_TRUE(untilButton(1, B::PROC_IDLE));
    // Evidence 7 has a detail page: its button comes in the next frame.
    frame();
    ASSERT_TRUE(until([&] { return !record().isBusy() && !mpCtrl->isAnyPanelBusy(); }));
    frame(kKeyPresent);
    ASSERT_TRUE(until([&] { return mpCtrl->mLocalRno == 100; }));
    EXPECT_NE(mpCtrl->getEpisodeEvent(true) & 0x1000u, 0u);
    EXPECT_EQ(mpScenario->getPresentedId(), 7);
    EXPECT_EQ(mpScenario->getPresentedKind(), 0);
    EXPECT_EQ(mpScenario->getPresentCursor(), 1);
    mpCtrl->setState(C::STATE_MESSAGE);
    ASSERT_TRUE(until([&] { return mpCtrl->mState == C::STATE_MESSAGE && !mpCtrl->isChangingState(); }));
    record().mCursor = 0;
    enter(C::STATE_TALK_PRESENT);
    EXPECT_EQ(record().getCursor(), 1u);
}

TEST_F(SubPanelCourtStatesTest, TheDetailButtonStateRaisesItsBitInTheQKWordInEitherSet) {
    for (s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        useScenarioOf(set);
        mpCtrl->mEventFlagQK[0] = 0;
        enter(C::STATE_CFILE_DETAIL_BUTTON);
        ASSERT_TRUE(untilButton(24, B::PROC_IDLE));
        ASSERT_TRUE(until([&] { return button(24).isBlinking(); }));
        frame(kKeyDetail);
        ASSERT_TRUE(until([&] { return (mpCtrl->mEventFlagQK[0] & 0x40000000u) != 0; })) << "set " << set;
        EXPECT_FALSE(button(24).isBlinking());
        mpCtrl->setState(C::STATE_MESSAGE);
        ASSERT_TRUE(until([&] { return mpCtrl->mState == C::STATE_MESSAGE && !mpCtrl->isChangingState(); }));
        EXPECT_EQ(button(24).mProc, B::PROC_HIDDEN);
    }
}

}  // namespace
