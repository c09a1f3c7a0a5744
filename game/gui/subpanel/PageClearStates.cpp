// The routines of the page-clear panel's 51 states: the one-panel page
// family (complete, waiting, held, skipping), the two-panel testimony
// families, the back log's top-and-down layout and the evidence detail's
// page arrows, with their appear and disappear transitions.
#include "game/app/sAppGUI.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"

namespace {

using PageClear = uSubPanelPageClearGUI;
using PageClearRoutine = void (*)(PageClear& panel);

constexpr u32 kPageClearSkipInput = PageClear::INPUT_DECIDE_LONG | PageClear::INPUT_CANCEL_LONG | PageClear::INPUT_TOUCH_HELD;
constexpr u32 kPageClearSkipKeys = PageClear::INPUT_CANCEL_LONG | PageClear::INPUT_TOUCH_HELD;
constexpr u32 kPageClearPressInput =
    PageClear::INPUT_DECIDE_PRESSED | PageClear::INPUT_CANCEL_PRESSED | PageClear::INPUT_TOUCH_PRESSED;
constexpr u32 kPageClearBackInput = PageClear::INPUT_CANCEL_PRESSED | PageClear::INPUT_BACK;
constexpr u32 kPageClearCourtRecordGUI = 34;
constexpr u32 kPageClearSystemDialogGUI = 20;
constexpr u32 kPageClearPageBack = 2;
constexpr u32 kPageClearPageForward = 4;
constexpr u32 kPageClearPadPageBack = 13;
constexpr u32 kPageClearPadPageForward = 11;

// ---- What the routines read ----

bool pcStorySet() {
    const s32 set = nSubPanel::episodeSet();
    return set == 1 || set == 2;
}

// The running player of sets 1 and 2; its flags read as 0 without one.
bool pcHasPlayer() { return pcStorySet() && nSubPanel::hasRunningScriptPlayer(); }
u32 pcPlayerFlags() { return pcHasPlayer() ? nSubPanel::runningScriptFlags() : 0u; }
bool pcPageEnd() { return (pcPlayerFlags() & PageClear::PLAYER_PAGE_END) != 0; }
bool pcSkipAllowed() { return (pcPlayerFlags() & PageClear::PLAYER_SKIP_ALLOWED) != 0; }

u32 pcInput() {
    const uMsgInput* input = uMsgInput::getCurrent();
    return input != nullptr ? input->mFlags : 0u;
}

bool pcMovieCut() { return nSubPanel::statusBit(15); }
bool pcMultiWitness() { return nSubPanel::statusBit(22); }

u8 pcSkipUnreadOption() {
    const sOption* option = sOption::getInstance();
    return option != nullptr ? option->mSkipUnreadSetting : 0;
}

bool pcPointerOnGuide() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr && gui->isPointerOnButtonGuide();
}

// The player writes into the second window with ids 0 and 1.
bool pcUsesSecondWindow() {
    const s32 id = nSubPanel::runningScriptWindowId();
    return id == 0 || id == 1;
}

bool pcPlayerWindowExists() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* window = gui != nullptr ? gui->peekGUI(pcUsesSecondWindow() ? 37 : 0) : nullptr;
    return window != nullptr && window->isKindOf(&uMsgWndGUI::DTI);
}

s32 pcCtrlState(const PageClear& panel) {
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(&panel);
    return ctrl != nullptr ? ctrl->mState : -1;
}

bool pcCtrlWaitsOnMessage(const PageClear& panel) {
    const s32 state = pcCtrlState(panel);
    return state == 2 || state == 3;
}

bool pcFirstStatement() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->isFirstStatement();
}

bool pcLastStatement() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->isLastStatement();
}

uCourtRecordGUI* pcCourtRecord() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kPageClearCourtRecordGUI) : nullptr;
    return kxCast<uCourtRecordGUI>(unit);
}

bool pcSystemDialogIdle() {
    const sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* dialog = gui != nullptr ? gui->peekGUI(kPageClearSystemDialogGUI) : nullptr;
    return dialog == nullptr || (dialog->mRno & 0xFFu) == 0;
}

// ---- Shared shapes ----

// A two-step transition: step 0 starts the sequences, step 1 waits for
// them and then does what the state leads to.
template <void (*Start)(PageClear&), void (*Done)(PageClear&)>
void pcTransition(PageClear& panel) {
    if (panel.getStep() == 0) {
        Start(panel);
        panel.nextStep();
    } else if (panel.getStep() == 1 && panel.isAnimationFinished()) {
        Done(panel);
    }
}

template <s32 State>
void pcEnter(PageClear& panel) {
    panel.goToState(State);
}

void pcEnterIdle(PageClear& panel) { panel.goToState(0, 0); }
void pcHide(PageClear& panel) { panel.hideIdle(); }
void pcSetZero(PageClear& panel) { panel.setPanelState(0); }
void pcSetOne(PageClear& panel) { panel.setPanelState(1); }
void pcNothing(PageClear&) {}

void pcEnterByPageEnd(PageClear& panel) { panel.goToState(pcPageEnd() ? 2 : 1); }

template <s32 State>
void pcWhenFinished(PageClear& panel) {
    if (panel.isAnimationFinished()) panel.goToState(State);
}

// Skipping starts in the multi-witness state, the second window's state or
// the one-panel state.
void pcEnterSkip(PageClear& panel, bool fromWait) {
    if (pcMultiWitness()) {
        panel.goToState(37);
    } else if (pcUsesSecondWindow()) {
        panel.goToState(18);
    } else {
        panel.goToState(4);
        panel.mFromWait = fromWait;
    }
}

void pcEndSkip(PageClear& panel) {
    panel.goToState(5);
    panel.setLeft(PageClear::SEQ_SKIP_END, PageClear::SEQ_SKIP_END);
}

// ---- The one-panel page family ----

void pcComplete(PageClear& panel) {
    panel.ensureKind(0);
    panel.setLeft(PageClear::SEQ_IDLE, PageClear::SEQ_IDLE);
    if (!pcHasPlayer() || !pcPlayerWindowExists()) return;
    const u32 flags = pcPlayerFlags();
    const u32 input = pcInput();
    const bool mayAct = ((flags & PageClear::PLAYER_SKIP_ALLOWED) != 0 || pcSkipUnreadOption() == 0) && !pcMovieCut() &&
                        !pcPointerOnGuide();
    if ((flags & PageClear::PLAYER_PAGE_END) != 0) {
        panel.goToState(2);
    } else if ((input & kPageClearSkipKeys) != 0 && mayAct) {
        pcEnterSkip(panel, true);
    } else if ((input & kPageClearPressInput) != 0 && mayAct) {
        panel.goToState(7, 2);
        panel.setLeft(PageClear::SEQ_DECIDED, PageClear::SEQ_DECIDED);
    } else if ((input & kPageClearSkipInput) != 0 && !pcMovieCut()) {
        panel.goToState(3);
    }
}

void pcWaiting(PageClear& panel) {
    panel.ensureKind(0);
    panel.setLeft(PageClear::SEQ_NORMAL, PageClear::SEQ_NORMAL);
    if (!pcHasPlayer()) return;
    const u32 input = pcInput();
    const bool maySkip = pcSkipAllowed() && !pcMovieCut();
    const bool onGuide = pcPointerOnGuide();
    if ((input & kPageClearSkipKeys) != 0 && maySkip && !onGuide) {
        pcEnterSkip(panel, false);
    } else if ((input & kPageClearPressInput) != 0 && !onGuide) {
        panel.setLeft(PageClear::SEQ_DECIDED, PageClear::SEQ_DECIDED);
    } else if ((input & (kPageClearSkipKeys | PageClear::INPUT_DECIDE_LONG)) != 0 && !onGuide) {
        panel.goToState(3);
    } else if (!pcPageEnd()) {
        panel.goToState(1);
    }
}

void pcHeld(PageClear& panel) {
    panel.setLeft(PageClear::SEQ_NORMAL, PageClear::SEQ_HELD);
    if (!pcHasPlayer() || !pcPlayerWindowExists()) return;
    const u32 input = pcInput();
    const bool skipping = (input & kPageClearSkipKeys) != 0 && pcSkipAllowed() && !pcMovieCut();
    if (skipping || (input & kPageClearSkipInput) == 0) panel.goToState(1);
}

void pcSkipping(PageClear& panel) {
    const uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
    if (pair != nullptr && pair->isSubGUIShown() && pcSkipUnreadOption() == 1) {
        panel.mState = 9;
        panel.mRoutineNo = 2;
        panel.setStep(0);
    }
    panel.setLeft(PageClear::SEQ_SKIP, PageClear::SEQ_SKIP);
    if (panel.mFromWait) {
        if (panel.mpInstIcon != nullptr) panel.mpInstIcon->setFrame(10.0f, true);
        panel.mFromWait = false;
    }
    if (!pcHasPlayer()) return;
    const u32 flags = pcPlayerFlags();
    if ((flags & PageClear::PLAYER_SKIP_SUSPENDED) != 0) return;
    const bool goesOn = ((flags & PageClear::PLAYER_SKIP_ALLOWED) != 0 || pcSkipUnreadOption() == 0) &&
                        (pcInput() & kPageClearSkipKeys) != 0 && !pcMovieCut();
    if (!goesOn) pcEndSkip(panel);
}

// Skipping in the second window and in the multi-witness testimony.
void pcSkippingPlain(PageClear& panel) {
    panel.setLeft(PageClear::SEQ_SKIP, PageClear::SEQ_SKIP);
    if (!pcHasPlayer()) return;
    const u32 flags = pcPlayerFlags();
    if ((flags & PageClear::PLAYER_SKIP_SUSPENDED) != 0) return;
    if ((flags & PageClear::PLAYER_SKIP_ALLOWED) != 0 && (pcInput() & kPageClearSkipKeys) != 0) return;
    pcEndSkip(panel);
}

void pcIdleToPageEnd(PageClear& panel) {
    panel.setLeft(PageClear::SEQ_IDLE, PageClear::SEQ_IDLE);
    if (pcPageEnd()) panel.goToState(2);
}

// ---- Transition starts ----

template <u32 Icon, u32 Base>
void pcLeft(PageClear& panel) {
    panel.setLeft(Icon, Base);
}

template <u32 Icon, u32 Base>
void pcBoth(PageClear& panel) {
    panel.setBoth(Icon, Base);
}

// A layout set up (Load: through setResourceType, which keeps the kind
// kind 4 replaces), then the looks on the left or on both panels.
template <s32 Kind, bool Load, bool Both, u32 Icon, u32 Base>
void pcKindLooks(PageClear& panel) {
    if (Load)
        panel.setResourceType(Kind);
    else
        panel.setUpKind(Kind);
    if (Both)
        panel.setBoth(Icon, Base);
    else
        panel.setLeft(Icon, Base);
}

template <s32 Kind, u32 Icon, u32 Base>
constexpr auto pcKindLeft = pcKindLooks<Kind, false, false, Icon, Base>;
template <s32 Kind, u32 Icon, u32 Base>
constexpr auto pcKindBoth = pcKindLooks<Kind, false, true, Icon, Base>;
template <s32 Kind, u32 Icon, u32 Base>
constexpr auto pcLoadLeft = pcKindLooks<Kind, true, false, Icon, Base>;
template <s32 Kind, u32 Icon, u32 Base>
constexpr auto pcLoadBoth = pcKindLooks<Kind, true, true, Icon, Base>;

// The top-and-down layout of the back log keeps the layout it replaces.
void pcBackLogLayout(PageClear& panel) {
    panel.mResTypePrev = panel.mResType;
    panel.setUpKind(4);
}

void pcDisappear(PageClear& panel) {
    if (panel.mResType == 4) panel.setResourceType(panel.mResTypePrev);
    panel.setLeft(PageClear::SEQ_DISAPPEAR, PageClear::SEQ_DISAPPEAR);
    if (panel.mResType == 6) panel.setRight(PageClear::SEQ_DISAPPEAR, PageClear::SEQ_DISAPPEAR);
}

void pcDisappearUnlessWaiting(PageClear& panel) {
    if (!pcCtrlWaitsOnMessage(panel)) panel.setLeft(PageClear::SEQ_DISAPPEAR, PageClear::SEQ_DISAPPEAR);
}

void pcDetailArrowsAppear(PageClear& panel) {
    panel.setUpKind(6);
    panel.setBoth(PageClear::SEQ_IDLE, PageClear::SEQ_APPEAR);
    panel.mTouchPressed = false;
}

void pcHideAndOff(PageClear& panel) {
    panel.setPanelState(0);
    panel.setMove(false);
    panel.setDraw(false);
}

// ---- State 16: the kind 5 appear, held while the controller waits ----

void pcKindFiveAppear(PageClear& panel) {
    if (panel.getStep() == 0) {
        panel.setUpKind(5);
        if (!pcCtrlWaitsOnMessage(panel)) panel.setLeft(PageClear::SEQ_APPEAR, PageClear::SEQ_APPEAR);
        panel.nextStep();
        return;
    }
    if (panel.getStep() != 1 || !panel.isAnimationFinished()) return;
    if (!pcCtrlWaitsOnMessage(panel)) {
        pcEnterByPageEnd(panel);
    } else {
        panel.mRoutineNo = 1;
        panel.setStep(0);
    }
}

// ---- The two-panel testimony families ----

void pcPairLooks(PageClear& panel) {
    panel.setLeft(PageClear::SEQ_IDLE, PageClear::SEQ_IDLE);
    panel.setRight(pcLastStatement() ? PageClear::SEQ_LAST_IDLE : PageClear::SEQ_IDLE, PageClear::SEQ_IDLE);
}

template <s32 PageEndState, s32 TypingState>
void pcPairText(PageClear& panel) {
    pcPairLooks(panel);
    if (!pcHasPlayer()) return;
    if (pcPageEnd()) {
        panel.goToState(PageEndState);
    } else if (pcSkipAllowed() && (pcInput() & (PageClear::INPUT_DECIDE_PRESSED | PageClear::INPUT_CANCEL_PRESSED)) != 0) {
        panel.goToState(TypingState);
    }
}

template <s32 PageEndState>
void pcPairTyping(PageClear& panel) {
    pcPairLooks(panel);
    if (pcPageEnd()) panel.goToState(PageEndState);
}

template <s32 PressedState>
void pcPairPageEnd(PageClear& panel) {
    const bool first = pcFirstStatement();
    if (first) {
        panel.setLeft(PageClear::SEQ_IDLE, PageClear::SEQ_IDLE);
        panel.setRight(PageClear::SEQ_NORMAL, PageClear::SEQ_NORMAL);
    } else {
        panel.setLeft(PageClear::SEQ_NORMAL, PageClear::SEQ_NORMAL);
        panel.setRight(pcLastStatement() ? PageClear::SEQ_LAST_PAGE_END : PageClear::SEQ_NORMAL, PageClear::SEQ_NORMAL);
    }
    if (!pcStorySet()) return;
    const u32 input = pcInput();
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(&panel);
    const bool buttonTouched = ctrl != nullptr && ctrl->isAnyButtonTouched();
    if ((input & kPageClearBackInput) != 0) {
        if (first) return;
        panel.goToState(PressedState, 2);
        panel.setLeft(PageClear::SEQ_DECIDED, PageClear::SEQ_DECIDED);
        panel.setRight(PageClear::SEQ_DECIDED, PageClear::SEQ_IDLE);
    } else if ((input & PageClear::INPUT_DECIDE_PRESSED) != 0 || ((input & PageClear::INPUT_FORWARD) != 0 && !buttonTouched)) {
        panel.goToState(PressedState, 2);
        panel.setLeft(PageClear::SEQ_DECIDED, PageClear::SEQ_IDLE);
        panel.setRight(PageClear::SEQ_DECIDED, PageClear::SEQ_DECIDED);
    }
}

// ---- States 45 and 46: the icon hidden and shown again ----

void pcIconOff(PageClear& panel) {
    if (panel.getStep() != 0) return;
    if (panel.mpInstIcon != nullptr) panel.mpInstIcon->setVisible(false);
    panel.setPanelState(0);
}

void pcIconBack(PageClear& panel) {
    if (panel.getStep() != 0) return;
    if (panel.mpInstIcon != nullptr) panel.mpInstIcon->setVisible(true);
    if (pcHasPlayer()) nSubPanel::raiseRunningScriptFlags(PageClear::PLAYER_PAGE_END);
    panel.goToState(2);
}

// ---- State 49: the page arrows of an evidence detail ----

void pcArrowsFromPage(PageClear& panel) {
    const uCourtRecordGUI* record = pcCourtRecord();
    const s32 page = record != nullptr ? record->mDetailPage : 0;
    const s32 last = record != nullptr ? record->getCheckKind() : 0;
    panel.setLeft(page == 0 ? PageClear::SEQ_OFF : PageClear::SEQ_NORMAL, PageClear::SEQ_NORMAL);
    panel.setRight(page >= last ? PageClear::SEQ_OFF : PageClear::SEQ_NORMAL, PageClear::SEQ_NORMAL);
    for (cGUIInstAnimation* icon : {panel.mpInstIcon, panel.mpInstIconR})
        if (icon != nullptr) icon->setFrame(0.0f, true);
}

void pcArrowTouches(PageClear& panel) {
    if (panel.mTouch.isPressedNow() && panel.leftIconSequence() == PageClear::SEQ_NORMAL) {
        panel.setLeft(PageClear::SEQ_HELD, PageClear::SEQ_HELD);
        panel.mTouchPressed = true;
    } else if (panel.mTouchR.isPressedNow() && panel.rightIconSequence() == PageClear::SEQ_NORMAL) {
        panel.setRight(PageClear::SEQ_HELD, PageClear::SEQ_HELD);
        panel.mTouchPressed = true;
    }
    if (panel.mTouch.isCancelled() && panel.leftIconSequence() == PageClear::SEQ_HELD) {
        panel.setLeft(PageClear::SEQ_NORMAL, PageClear::SEQ_NORMAL);
        panel.mTouchPressed = false;
    } else if (panel.mTouchR.isCancelled() && panel.rightIconSequence() == PageClear::SEQ_HELD) {
        panel.setRight(PageClear::SEQ_NORMAL, PageClear::SEQ_NORMAL);
        panel.mTouchPressed = false;
    }
}

void pcArrowTurns(PageClear& panel, uCourtRecordGUI* record) {
    if (nSubPanel::trigger(kPageClearPadPageBack) || (panel.mTouch.isClicked() && panel.mTouchPressed)) {
        panel.mTouchPressed = false;
        if (panel.leftIconSequence() == PageClear::SEQ_HELD && record != nullptr) record->mPageTurnRequest = kPageClearPageBack;
    } else if (nSubPanel::trigger(kPageClearPadPageForward) || (panel.mTouchR.isClicked() && panel.mTouchPressed)) {
        panel.mTouchPressed = false;
        if (panel.rightIconSequence() == PageClear::SEQ_HELD && record != nullptr)
            record->mPageTurnRequest = kPageClearPageForward;
    }
    if (record == nullptr) return;
    if (record->mPageTurnRequest == s32(kPageClearPageBack)) {
        panel.setLeft(PageClear::SEQ_DECIDED, PageClear::SEQ_DECIDED);
        panel.setStep(2);
    } else if (record->mPageTurnRequest == s32(kPageClearPageForward)) {
        panel.setRight(PageClear::SEQ_DECIDED, PageClear::SEQ_DECIDED);
        panel.setStep(2);
    }
}

void pcDetailArrows(PageClear& panel) {
    switch (panel.getStep()) {
    case 0:
        pcArrowsFromPage(panel);
        panel.nextStep();
        break;
    case 1:
        if (!pcSystemDialogIdle()) break;
        pcArrowTouches(panel);
        pcArrowTurns(panel, pcCourtRecord());
        break;
    case 2:
        if (panel.isAnimationFinished()) panel.setStep(0);
        break;
    default: break;
    }
}

// ---- The table ----

using S = PageClear;
constexpr PageClearRoutine kPageClearRoutines[PageClear::STATE_NUM] = {
    nullptr,                                                                                  // 0
    pcComplete,                                                                               // 1
    pcWaiting,                                                                                // 2
    pcHeld,                                                                                   // 3
    pcSkipping,                                                                               // 4
    pcWhenFinished<1>,                                                                        // 5
    pcIdleToPageEnd,                                                                          // 6
    pcWhenFinished<1>,                                                                        // 7
    pcTransition<pcKindLeft<0, S::SEQ_APPEAR, S::SEQ_APPEAR>, pcEnterByPageEnd>,              // 8
    pcTransition<pcDisappear, pcHide>,                                                        // 9
    pcTransition<pcLeft<S::SEQ_DISAPPEAR, S::SEQ_BASE_DISAPPEAR_ALT>, pcEnterIdle>,           // 10
    pcTransition<pcKindLeft<0, S::SEQ_APPEAR, S::SEQ_BASE_APPEAR_ALT>, pcEnter<1>>,           // 11
    pcTransition<pcLeft<S::SEQ_DISAPPEAR, S::SEQ_BASE_DISAPPEAR>, pcSetZero>,                 // 12
    pcTransition<pcLoadLeft<0, S::SEQ_APPEAR, S::SEQ_BASE_APPEAR>, pcSetOne>,                 // 13
    nullptr,                                                                                  // 14
    nullptr,                                                                                  // 15
    pcKindFiveAppear,                                                                         // 16
    pcTransition<pcDisappearUnlessWaiting, pcHide>,                                           // 17
    pcSkippingPlain,                                                                          // 18
    pcTransition<pcKindBoth<1, S::SEQ_APPEAR, S::SEQ_APPEAR>, pcEnter<21>>,                   // 19
    pcTransition<pcKindBoth<1, S::SEQ_DISAPPEAR, S::SEQ_DISAPPEAR>, pcEnterIdle>,             // 20
    pcPairText<22, 24>,                                                                       // 21
    pcPairPageEnd<23>,                                                                        // 22
    pcWhenFinished<21>,                                                                       // 23
    pcPairTyping<22>,                                                                         // 24
    pcTransition<pcBoth<S::SEQ_DISAPPEAR, S::SEQ_BASE_DISAPPEAR>, pcSetZero>,                 // 25
    pcTransition<pcKindBoth<1, S::SEQ_APPEAR, S::SEQ_BASE_APPEAR>, pcEnter<21>>,              // 26
    pcTransition<pcLoadBoth<2, S::SEQ_APPEAR, S::SEQ_APPEAR>, pcEnter<29>>,                   // 27
    pcTransition<pcBoth<S::SEQ_DISAPPEAR, S::SEQ_DISAPPEAR>, pcSetZero>,                      // 28
    pcPairText<30, 32>,                                                                       // 29
    pcPairPageEnd<31>,                                                                        // 30
    pcWhenFinished<29>,                                                                       // 31
    pcPairTyping<30>,                                                                         // 32
    pcTransition<pcBoth<S::SEQ_PAIR_DISAPPEAR, S::SEQ_PAIR_DISAPPEAR>, pcSetZero>,            // 33
    pcTransition<pcLoadBoth<2, S::SEQ_PAIR_APPEAR, S::SEQ_PAIR_APPEAR>, pcEnter<29>>,         // 34
    pcTransition<pcKindLeft<3, S::SEQ_APPEAR, S::SEQ_APPEAR>, pcEnterByPageEnd>,              // 35
    pcTransition<pcLeft<S::SEQ_DISAPPEAR, S::SEQ_DISAPPEAR>, pcHideAndOff>,                   // 36
    pcSkippingPlain,                                                                          // 37
    pcTransition<pcLeft<S::SEQ_DISAPPEAR, S::SEQ_BASE_DISAPPEAR_ALT>, pcEnter<21>>,           // 38
    pcTransition<pcLoadLeft<3, S::SEQ_APPEAR, S::SEQ_BASE_APPEAR_ALT>, pcSetOne>,             // 39
    pcTransition<pcLeft<S::SEQ_DISAPPEAR, S::SEQ_BASE_DISAPPEAR>, pcSetZero>,                 // 40
    pcTransition<pcLoadLeft<3, S::SEQ_APPEAR, S::SEQ_BASE_APPEAR>, pcSetOne>,                 // 41
    pcTransition<pcBackLogLayout, pcEnter<44>>,                                               // 42
    pcTransition<pcNothing, pcSetZero>,                                                       // 43
    nullptr,                                                                                  // 44
    pcIconOff,                                                                                // 45
    pcIconBack,                                                                               // 46
    nullptr,                                                                                  // 47
    pcTransition<pcDetailArrowsAppear, pcEnter<49>>,                                          // 48
    pcDetailArrows,                                                                           // 49
    pcTransition<pcBoth<S::SEQ_IDLE, S::SEQ_DISAPPEAR>, pcSetZero>,                           // 50
};

}  // namespace

void uSubPanelPageClearGUI::runState() {
    if (u32(mState) >= u32(STATE_NUM)) return;
    if (PageClearRoutine routine = kPageClearRoutines[mState]) routine(*this);
}
