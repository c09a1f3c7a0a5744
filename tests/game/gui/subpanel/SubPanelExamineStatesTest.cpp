// The sub-panel's examining states: the point-out (25) decides by the present
// key, the court-record key or the menu key (the menu opens in the frame of
// the key); the 3D evidence (39) withholds its present under system flag 8,
// reports a present and, on leaving, the end of the examination (not when
// left for the back log); the dial lock (42) skips its fades from the back
// log and switches its two views behind a 4-frame fade-out and a 2-frame
// fade-in.
#include "game/gui/subpanel/SubPanelExamineStates.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/camera/sAppCamera.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;
namespace X = nSubPanelExamineStates;

class SubPanelExamineStateTest : public SubPanelFixture {
protected:
    void SetUp() override {
        mpFade = kxNew<sAppFade>();
        mpCameras = kxNew<sAppCamera>();
        SubPanelFixture::SetUp();
        mpFade->createFaders();
        mpCameras->setupCameras();
        activateAll(mpCtrl->getButtonGUI());
    }
    void TearDown() override {
        if (uDialUnlockCtrl* dial = uDialUnlockCtrl::getInstance()) dial->requestDelete();
        frame();
        SubPanelFixture::TearDown();
        kxDelete(mpCameras);
        kxDelete(mpFade);
    }
    void frame(u32 key = sAppPad::BUTTON_NUM) { playFrame(key); }
    void enter(s32 state) {
        mpCtrl->setState(state);
        for (int f = 0; f < 120 && (mpCtrl->mState != state || mpCtrl->mStateProc != C::PROC_RUN); ++f) frame();
        ASSERT_EQ(mpCtrl->mState, state);
        ASSERT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
        settleButtons();
    }
    void settleButtons() {
        for (int f = 0; f < 30 && mpCtrl->getButtonGUI()->isBusy(); ++f) frame();
    }
    // Frames until state `state` runs again; false when it never does.
    bool untilRunning(s32 state) {
        for (int f = 0; f < 120; ++f) {
            if (mpCtrl->mState == state && !mpCtrl->isChangingState()) return true;
            frame();
        }
        return false;
    }
    B* button(s32 kind) { return mpCtrl->getButtonGUI()->getButtonOfKind(kind); }
    u32 event() const { return mpCtrl->mEventFlagQK[0]; }
    uMasterFader& master() { return *mpFade->getMasterFader(); }
    u32 fadeFrames() {
        u32 frames = 0;
        for (; frames < 60 && master().isMoving(); ++frames) frame();
        return frames;
    }

    sAppFade* mpFade = nullptr;
    sAppCamera* mpCameras = nullptr;
};

// A present without a hit region still reports its decision and returns to
// the message state; the court-record key opens the court record without
// one; the menu key opens the menu in its own frame.
TEST_F(SubPanelExamineStateTest, ThePointOutDecidesByPresentCourtRecordOrMenu) {
    gui().open(2);
    frame();
    auto* log = static_cast<uBackLogGUI*>(gui().peekGUI(2));
    ASSERT_TRUE(log != nullptr && log->isKindOf(&uBackLogGUI::DTI));
    struct Case {
        u32 key;
        s32 kind, next;
        bool event;
    };
    for (Case c : {Case{2, X::KIND_PRESENT, C::STATE_MESSAGE, true}, Case{7, X::KIND_COURT_RECORD, C::STATE_CFILE, false},
                   Case{9, X::KIND_MENU, C::STATE_MENU, false}}) {
        SCOPED_TRACE(c.key);
        enter(C::STATE_POINT_OUT);
        mpScenario->mStatus |= 1u << 6;
        const s32 lines = log->getLogNum();
        frame(c.key);
        EXPECT_EQ(log->getLogNum(), lines) << "without a hit no back-log line";
        EXPECT_FALSE(mpCtrl->getPointOutCtrl()->isHit());
        EXPECT_EQ(mpCtrl->mButtonDecType, c.kind);
        EXPECT_EQ((event() & C::EVENT_POINT_OUT_DECIDED) != 0, c.event);
        EXPECT_EQ((mpScenario->mStatus >> 6 & 1u) == 0, c.event) << "the present clears the scenario's point-out bit";
        if (c.kind == X::KIND_MENU) {
            EXPECT_EQ(mpCtrl->mStateNext, C::STATE_MENU) << "in the frame of the key";
            EXPECT_NE(button(X::KIND_MENU)->mProc, B::PROC_DECIDED) << "before the menu button has played";
        } else {
            EXPECT_EQ(mpCtrl->mStateNext, C::STATE_POINT_OUT) << "after the button's decide sequence";
        }
        ASSERT_TRUE(untilRunning(c.next));
        EXPECT_EQ(mpCtrl->mStatePrev, C::STATE_POINT_OUT);
        EXPECT_EQ(mpCtrl->mPointOutResume, 1u) << "the leave remembers that a point-out ran";
        mpCtrl->setState(C::STATE_MESSAGE);
        ASSERT_TRUE(untilRunning(C::STATE_MESSAGE));
    }
}

TEST_F(SubPanelExamineStateTest, TheEvidenceStateWithholdsItsPresentUnderSystemFlag8) {
    u3DEvidenceThrustCtrl* t = mpCtrl->getEvidenceThrustCtrl();
    ASSERT_NE(t, nullptr);
    mpFlag->setFlag(0, X::FLAG_NO_PRESENT, true);
    enter(C::STATE_3D_EVIDENCE);
    EXPECT_EQ(button(X::KIND_PRESENT)->mProc, B::PROC_HIDDEN);
    EXPECT_TRUE(t->isOpen());
    frame(2);
    EXPECT_EQ(mpCtrl->mLocalRno, 0u) << "button 2 is ignored";
    EXPECT_EQ(event() & C::EVENT_THRUST_PICKED, 0u);
}

// A present reports itself, sets flag 31 and leads to the message state; the
// leave ends the examination's step and reports its end. A check leads to the
// message after a check. Left for the back log, the examination stays open
// and says nothing.
TEST_F(SubPanelExamineStateTest, TheEvidenceStatePresentsChecksAndKeepsTheExaminationForTheBackLog) {
    u3DEvidenceThrustCtrl* t = mpCtrl->getEvidenceThrustCtrl();
    ASSERT_NE(t, nullptr);
    struct Case {
        u32 key;
        s32 next;
        bool presented;
    };
    for (Case c : {Case{2, C::STATE_MESSAGE, true}, Case{0, C::STATE_MESSAGE_AFTER_CHECK, false}}) {
        SCOPED_TRACE(c.key);
        enter(C::STATE_3D_EVIDENCE);
        // No collision here: with the cursor hidden the pick stands still.
        if (uCursorGUI* cursor = t->getCursorGUI()) cursor->setShown(false);
        t->mPickedSpot = 0;
        frame();
        settleButtons();
        ASSERT_EQ(mpCtrl->getButtonGUI()->getButton(X::ENTRY_CHECK)->mProc, B::PROC_IDLE) << "a check point offers the check";
        frame(c.key);
        EXPECT_EQ((event() & C::EVENT_THRUST_PICKED) != 0, c.presented);
        EXPECT_EQ(t->getStep(), u3DEvidenceThrustCtrl::STEP_DECIDED);
        bool ended = false;
        for (int f = 0; f < 120 && !(mpCtrl->mState == c.next && !mpCtrl->isChangingState()); ++f) {
            frame();
            ended = ended || (event() & C::EVENT_THRUST_PRESENTED) != 0;
        }
        ASSERT_EQ(mpCtrl->mState, c.next);
        EXPECT_TRUE(ended);
        EXPECT_EQ(mpFlag->getFlag(0, X::FLAG_PRESENTED), c.presented);
        EXPECT_TRUE(t->isOpen()) << "the script closes it";
        EXPECT_EQ(t->getStep(), u3DEvidenceThrustCtrl::STEP_IDLE) << "the leave ran";
        mpCtrl->setState(C::STATE_MESSAGE);
        ASSERT_TRUE(untilRunning(C::STATE_MESSAGE));
    }
    mpFlag->setFlag(0, X::FLAG_PRESENTED, true);
    enter(C::STATE_3D_EVIDENCE);
    mpCtrl->setState(C::STATE_BACKLOG);
    bool ended = false;
    for (int f = 0; f < 60 && mpCtrl->mState == C::STATE_3D_EVIDENCE; ++f) {
        frame();
        ended = ended || (event() & C::EVENT_THRUST_PRESENTED) != 0;
    }
    EXPECT_FALSE(ended);
    EXPECT_TRUE(t->isOpen());
}

// What the button-guide bar asks: the screen is busy while a state change
// runs, a decision is acted on or the state's own controller works; a modal
// holds it while the system dialog is up or the state's own controller
// works. A state at rest answers neither.
TEST_F(SubPanelExamineStateTest, TheScreenBusyAndModalQueriesAnswerFromTheStates) {
    gui().open(20);
    frame();
    auto* dialog = static_cast<uSysMsgGUI*>(gui().peekGUI(20));
    ASSERT_TRUE(dialog != nullptr && dialog->isKindOf(&uSysMsgGUI::DTI));
    u3DEvidenceThrustCtrl* thrust = mpCtrl->getEvidenceThrustCtrl();
    uPointOutCtrl* pointOut = mpCtrl->getPointOutCtrl();
    ASSERT_TRUE(thrust != nullptr && pointOut != nullptr);
    struct Case {
        const char* what;
        s32 state;
        std::function<void()> set, unset;
        bool busy, modal;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"the message state at rest", C::STATE_MESSAGE, nothing, nothing, false, false},
        {"a state change runs", C::STATE_MESSAGE, [&] { mpCtrl->mStateProc = C::PROC_LEAVE; },
         [&] { mpCtrl->mStateProc = C::PROC_RUN; }, true, false},
        {"a decision is acted on", C::STATE_MESSAGE, [&] { mpCtrl->mDecided = 1; }, [&] { mpCtrl->mDecided = 0; }, true,
         false},
        {"a button animates", C::STATE_MESSAGE, [&] { button(X::KIND_MENU)->mProc = B::PROC_SHOW; }, nothing, true, false},
        {"the system dialog is up", C::STATE_MESSAGE, [&] { dialog->mFlag |= uSysMsgGUI::FLAG_OPEN; },
         [&] { dialog->mFlag &= ~uSysMsgGUI::FLAG_OPEN; }, false, true},
        {"the point-out at rest", C::STATE_POINT_OUT, nothing, nothing, false, false},
        {"the point-out working", C::STATE_POINT_OUT, [&] { pointOut->mRno = (pointOut->mRno & ~0xFF00u) | 0x200u; },
         [&] { pointOut->mRno &= ~0xFF00u; }, true, true},
        {"the point-out's step in another state", C::STATE_MESSAGE,
         [&] { pointOut->mRno = (pointOut->mRno & ~0xFF00u) | 0x100u; }, [&] { pointOut->mRno &= ~0xFF00u; }, false,
         false},
        {"the examination working", C::STATE_3D_EVIDENCE, [&] { thrust->start(false); }, [&] { thrust->decide(true); }, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (mpCtrl->mState != c.state) enter(c.state);
        for (int f = 0; f < 60 && (mpCtrl->isControllerBusy() || mpCtrl->isAnyPanelBusy()); ++f) frame();
        c.set();
        EXPECT_EQ(mpCtrl->isScreenBusy(), c.busy);
        EXPECT_EQ(mpCtrl->isModalActive(), c.modal);
        c.unset();
        for (int f = 0; f < 30 && mpCtrl->getButtonGUI()->isBusy(); ++f) frame();
    }
}

class SubPanelDialStateTest : public SubPanelExamineStateTest {
protected:
    void SetUp() override {
        SubPanelExamineStateTest::SetUp();
        if (HasFatalFailure()) return;
        uDialUnlockCtrl::open();
        mpDial = uDialUnlockCtrl::getInstance();
        ASSERT_NE(mpDial, nullptr);
    }
    // The enter's steps run by hand, from `previous`; the frames it takes.
    u32 runEnter(s32 previous) {
        mpCtrl->mState = C::STATE_DIAL_UNLOCK;
        mpCtrl->mStatePrev = previous;
        mpCtrl->mStateProc = C::PROC_ENTER;
        mpCtrl->mLocalRno = 0;
        u32 frames = 0;
        for (; frames < 60 && mpCtrl->mStateProc == C::PROC_ENTER; ++frames) {
            X::dialEnter(*mpCtrl);
            mpFade->getMasterFader()->move();
        }
        return frames;
    }
    uDialUnlockCtrl* mpDial = nullptr;
};

TEST_F(SubPanelDialStateTest, FromTheBackLogTheEnterSkipsItsFadesAndKeepsTheDials) {
    mpDial->setDialsVisible(false);
    EXPECT_EQ(runEnter(C::STATE_BACKLOG), 4u) << "the four steps, none waiting";
    EXPECT_FALSE(master().isMoving());
    EXPECT_FALSE(mpDial->areDialsVisible()) << "kept as they were";
    EXPECT_EQ(mpDial->getGuide(), uDialUnlockCtrl::GUIDE_SECOND) << "the dials away";
    EXPECT_EQ(button(X::KIND_BACK)->getKind(), X::KIND_BACK);
    EXPECT_TRUE(mpDial->isInputEnabled());
    EXPECT_TRUE((mpScenario->mStatusEx >> 3 & 1u) != 0);

    EXPECT_GE(runEnter(C::STATE_MESSAGE), 16u) << "two 8-frame fades";
    EXPECT_TRUE(mpDial->areDialsVisible());
    EXPECT_EQ(mpDial->getGuide(), uDialUnlockCtrl::GUIDE_FIRST) << "the dials zoomed";
    EXPECT_EQ(button(X::KIND_BACK)->getKind(), X::KIND_DIALS_AWAY);
    EXPECT_EQ(button(X::KIND_PRESENT)->mProc, B::PROC_IDLE);
}

// The present confirms the combination while the dials are shown and the
// lock reads its input; it waits only while a dial is being turned.
TEST_F(SubPanelDialStateTest, ThePresentKeyConfirmsWhileTheDialsAreShown) {
    enter(C::STATE_DIAL_UNLOCK);
    // The fixture's lock has no frame layout, so showing the dials leaves
    // its step; it takes the active step a frame would give it.
    mpDial->mRno = (mpDial->mRno & ~0xFFu) | uDialUnlockCtrl::STEP_ACTIVE;
    ASSERT_TRUE(mpDial->isInputEnabled());
    ASSERT_EQ(button(X::KIND_PRESENT)->mProc, B::PROC_IDLE);
    frame(2);
    EXPECT_EQ(mpCtrl->mButtonDecType, X::KIND_PRESENT);
    for (int f = 0; f < 60 && (event() & X::EVENT_DIAL_PRESENTED) == 0; ++f) frame();
    EXPECT_NE(event() & X::EVENT_DIAL_PRESENTED, 0u) << "the confirm decided";
    EXPECT_FALSE(mpDial->areDialsVisible());
}

TEST_F(SubPanelDialStateTest, KindThirtyPutsTheDialsAwayBehindAFourFrameFadeAndBackComesOverTwo) {
    enter(C::STATE_DIAL_UNLOCK);
    ASSERT_TRUE(mpDial->isZoomed());
    frame(41);
    EXPECT_EQ(mpCtrl->mButtonDecType, X::KIND_DIALS_AWAY);
    EXPECT_FALSE(mpDial->isInputEnabled());
    EXPECT_FLOAT_EQ(master().mFrameMax, 4.0f);
    fadeFrames();
    frame();
    EXPECT_FALSE(mpDial->areDialsVisible());
    EXPECT_EQ(button(X::KIND_BACK)->getKind(), X::KIND_BACK);
    EXPECT_EQ(button(X::KIND_PRESENT)->mProc, B::PROC_HIDDEN);
    EXPECT_FLOAT_EQ(master().mFrameMax, 2.0f);
    fadeFrames();
    frame();
    EXPECT_EQ(mpCtrl->mLocalRno, 0u);

    frame(42);
    EXPECT_EQ(mpCtrl->mButtonDecType, X::KIND_BACK);
    for (int f = 0; f < 30 && mpCtrl->mLocalRno != 0; ++f) frame();
    EXPECT_TRUE(mpDial->areDialsVisible());
    EXPECT_EQ(button(X::KIND_BACK)->getKind(), X::KIND_DIALS_AWAY);
    EXPECT_TRUE(mpDial->isInputEnabled());
    EXPECT_EQ(mpCtrl->mState, C::STATE_DIAL_UNLOCK) << "the state stays";
}

}  // namespace
