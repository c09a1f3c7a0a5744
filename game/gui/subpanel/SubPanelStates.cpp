// The routine table of the sub-panel controller's 47 states: the default
// enter and leave, the message states, the menu-only, page-present and
// holding states.
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/SubPanelCourtStates.h"
#include "game/gui/subpanel/SubPanelExamineStates.h"
#include "game/gui/subpanel/SubPanelInvestigationStates.h"
#include "game/gui/subpanel/SubPanelPairReasoningStates.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/SubPanelSystemStates.h"
#include "game/gui/subpanel/SubPanelTrialStates.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"

namespace {

using C = uSubPanelCtrlGUI;
using Row = uSubPanelCtrlGUI::cStateRoutines;

constexpr s32 SE_DECIDE = 23;
constexpr u32 KIND_PRESENT = 1;
constexpr u32 KIND_COURT_RECORD_OPEN = 3;
constexpr u32 KIND_BACKLOG = 6;
constexpr u32 KIND_MENU = 7;
constexpr u32 KIND_COURT_RECORD = 26;
constexpr u32 KIND_CROSS_EXAM = 28;
constexpr u32 PAGE_PRESENT_DONE = 10;

cSubPanelButton* buttonOfKind(C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
}

void finishWhenSettled(C& ctrl) {
    if (!ctrl.isAnyPanelBusy()) ctrl.finishPhase();
}

void defaultEnter(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        ctrl.showStatePanels();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        finishWhenSettled(ctrl);
    }
}

void defaultLeave(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        ctrl.hideStatePanels();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        finishWhenSettled(ctrl);
    }
}

// The first-frame slot several rows share; it does nothing.
void nothing(C&) {}

// ---- Message states 1, 2, 3, 7 and 8 ----

bool messageButtonsPolled(C& ctrl) {
    const uSubPanelPageClearGUI* pageClear = ctrl.getPageClearGUI();
    if (pageClear != nullptr && pageClear->mState == 2) return true;
    if (ctrl.mState == C::STATE_MULTI_PURSUE) return true;
    const bool chapterScene = (nSubPanel::episodeSet() == 1 || nSubPanel::episodeSet() == 2) && nSubPanel::atPosition(0, 13, 1);
    if (ctrl.mState == C::STATE_MULTI_EXAM &&
        (chapterScene || ctrl.mStatePrev == C::STATE_CHOICE || ctrl.mStatePrev == C::STATE_CROSS_EXAM))
        return true;
    if (ctrl.mStatePrev == C::STATE_DIAL_UNLOCK) return true;
    return ctrl.mState == C::STATE_MESSAGE && ctrl.mStatePrev == C::STATE_BATTLE;
}

void messageRun(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        if (!messageButtonsPolled(ctrl) || !ctrl.pollButtonDecision()) return;
        ctrl.markDecidedButton();
        nSubPanel::playSe(SE_DECIDE, &ctrl);
        ctrl.mLocalRno = 1;
        ctrl.mDecided = 1;
        return;
    }
    if (ctrl.mLocalRno != 1) return;
    const cSubPanelButton* decided = buttonOfKind(ctrl, ctrl.mButtonDecType);
    if (decided == nullptr || decided->mProc != cSubPanelButton::PROC_DECIDED) return;
    switch (ctrl.mButtonDecType) {
    case KIND_COURT_RECORD_OPEN:
    case KIND_COURT_RECORD: ctrl.setState(C::STATE_CFILE); break;
    case KIND_BACKLOG:
        if (ctrl.mState != C::STATE_BACKLOG) ctrl.setState(C::STATE_BACKLOG);
        break;
    case KIND_CROSS_EXAM:
        if (ctrl.mState != C::STATE_CROSS_EXAM) ctrl.setState(C::STATE_CROSS_EXAM);
        break;
    default: break;
    }
}

// The set's system flag that keeps the menu button in the plain-message state.
bool plainMenuFlag() {
    switch (nSubPanel::episodeSet()) {
    case 1: return nSubPanel::gameFlag(0, 93);
    case 2: return nSubPanel::gameFlag(0, 77);
    default: return false;
    }
}

void messageEnter(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        ctrl.showStatePanels();
        if (ctrl.mState == C::STATE_MESSAGE_PLAIN && plainMenuFlag()) {
            if (uSubPanelButtonGUI* buttons = ctrl.getButtonGUI()) {
                buttons->setKindOf(KIND_MENU);
                buttons->getButtonOfKind(KIND_MENU)->mProc = cSubPanelButton::PROC_APPEAR;
            }
        }
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        finishWhenSettled(ctrl);
    }
}

void hideButton(C& ctrl, s32 kind) {
    cSubPanelButton* button = buttonOfKind(ctrl, kind);
    if (button != nullptr && button->isVisible()) button->mProc = cSubPanelButton::PROC_LEAVE;
}

void closeMessageWindow() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(0) : nullptr;
    if (unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI)) static_cast<uMsgWndGUI*>(unit)->close(false);
}

void messageLeave(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        ctrl.hideStatePanels();
        if (ctrl.mState == C::STATE_MESSAGE_PLAIN) hideButton(ctrl, KIND_MENU);
        if (!sAppCamera::inScreenLayout2() && ctrl.mStateNext == C::STATE_CFILE && ctrl.mState != C::STATE_MULTI_PURSUE)
            closeMessageWindow();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        // Into the plain-message state the panels need not finish hiding.
        if (ctrl.mState == C::STATE_MESSAGE && ctrl.mStateNext == C::STATE_MESSAGE_PLAIN)
            ctrl.finishPhase();
        else
            finishWhenSettled(ctrl);
    }
}

// ---- States 12, 33 and 46 ----

// Only the menu can be opened: its press test opens it.
void menuOnlyRun(C& ctrl) {
    if (cSubPanelButton* menu = buttonOfKind(ctrl, KIND_MENU)) menu->isPressed();
}

void menuOnlyLeave(C& ctrl) {
    defaultLeave(ctrl);
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    if (buttons != nullptr && buttons->getButton(2)->isBlinking()) buttons->getButton(2)->setBlink(false);
}

void pagePresentRun(C& ctrl) {
    if (ctrl.mLocalRno != 0) return;
    cSubPanelButton* present = buttonOfKind(ctrl, KIND_PRESENT);
    if (present == nullptr || !present->isPressed()) return;
    ctrl.raiseEvent(C::EVENT_PAGE_PRESENT);
    ctrl.mLocalRno = PAGE_PRESENT_DONE;
}

// The save states' enter names the save's kind (0, 1, 2) in every frame.
template <u8 Kind>
void saveEnter(C& ctrl) {
    ctrl.mSaveKind = Kind;
    defaultEnter(ctrl);
}

constexpr Row kEmpty = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
constexpr Row kDefault = {nullptr, defaultEnter, defaultLeave, nullptr, nullptr, nullptr};
// The cross-examination, message and detail rows keep the shared do-nothing
// routine in their enter and leave first-frame slots; the jury battle's run
// only brings a restored battle back; the item states have no run routine.
namespace T = nSubPanelTrialStates;
constexpr Row kCrossExam = {T::crossExamRun, defaultEnter, defaultLeave, nullptr, nothing, nothing};
constexpr Row kBattleExam = {T::battleExamRun, defaultEnter, defaultLeave, nullptr, nullptr, nullptr};
constexpr Row kBattle = {T::battleRun, defaultEnter, T::battleLeave, nullptr, nullptr, nullptr};
constexpr Row kChoice = {T::choiceRun, T::choiceEnter, T::choiceLeave, nullptr, nullptr, nullptr};
constexpr Row kGetItem = {nullptr, T::itemEnter, T::itemLeave, nullptr, T::getItemStart, nullptr};
constexpr Row kUpdateItem = {nullptr, T::itemEnter, T::itemLeave, nullptr, T::updateItemStart, nullptr};
constexpr Row kMessage = {messageRun, messageEnter, messageLeave, nullptr, nothing, nothing};
constexpr Row kMenuOnly = {menuOnlyRun, defaultEnter, menuOnlyLeave, nullptr, nullptr, nullptr};
constexpr Row kPagePresent = {pagePresentRun, defaultEnter, defaultLeave, nullptr, nullptr, nullptr};
constexpr Row kHold = {nothing, defaultEnter, defaultLeave, nullptr, nullptr, nullptr};

namespace S = nSubPanelSystemStates;
constexpr Row kBackLog = {S::backLogRun, S::backLogEnter, S::backLogLeave, nullptr, nothing, S::backLogLeaveStart};
constexpr Row kMenu = {S::menuRun, defaultEnter, defaultLeave, nullptr, nullptr, nullptr};
constexpr Row kSave = {S::saveRun, saveEnter<0>, defaultLeave, nullptr, nullptr, nullptr};
constexpr Row kSaveAlt = {S::saveRun, saveEnter<1>, defaultLeave, nullptr, nullptr, nullptr};
constexpr Row kSaveAndQuit = {S::saveRun, saveEnter<2>, defaultLeave, nullptr, nullptr, nullptr};
constexpr Row kScenarioSelect = {S::scenarioSelectRun, defaultEnter, defaultLeave, nullptr, nullptr, nullptr};

namespace I = nSubPanelInvestigationStates;
constexpr Row kTalk = {I::talkRun, defaultEnter, defaultLeave, I::talkRunStart, nullptr, nullptr};
constexpr Row kDetectiveTop = {I::indexRun, I::indexEnter, I::indexLeave, I::indexRunStart, nullptr, nullptr};
constexpr Row kInvestigate = {I::investigateRun, I::investigateEnter, I::investigateLeave, nullptr, nullptr,
                              I::investigateLeaveStart};
constexpr Row kMove = {I::moveRun, I::moveEnter, I::moveLeave, nullptr, nullptr, nullptr};

namespace X = nSubPanelExamineStates;
constexpr Row kPointOut = {X::pointOutRun, X::pointOutEnter, X::pointOutLeave, nullptr, nullptr, nullptr};
constexpr Row kEvidence = {X::evidenceRun, X::evidenceEnter, X::evidenceLeave, nullptr, nullptr, nullptr};
constexpr Row kDialUnlock = {X::dialRun, X::dialEnter, X::dialLeave, nullptr, nullptr, nullptr};

namespace PR = nSubPanelPairReasoningStates;
constexpr Row kPairReasoning = {PR::pairRun, PR::pairEnter, PR::pairLeave, nullptr, nullptr, nullptr};

namespace R = nSubPanelCourtStates;
constexpr Row kCFilePresent = {R::cfilePresentRun, defaultEnter, R::cfilePresentLeave, nullptr, nullptr, nullptr};
constexpr Row kCFile = {R::cfileRun, R::cfileEnter, R::cfileLeave, nullptr, nullptr, nullptr};
constexpr Row kCFileGuided = {R::guidedRun, defaultEnter, defaultLeave, nullptr, nullptr, nullptr};
constexpr Row kDetail = {R::detailRun, R::detailEnter, R::detailLeave, nullptr, nothing, nothing};
constexpr Row kDetailCheck = {R::checkRun, R::endAtOnce, R::endAtOnce, nullptr, nothing, nothing};
constexpr Row kPresent = {R::presentRun, defaultEnter, R::presentEndLeave, nullptr, nullptr, nullptr};
constexpr Row kPointPresent = {R::pointPresentRun, R::pointPresentEnter, defaultLeave, nullptr, nullptr, nullptr};
constexpr Row kTalkPresent = {R::talkPresentRun, defaultEnter, R::presentEndLeave, nullptr, nullptr, nullptr};
constexpr Row kCFileLocked = {R::lockedRun, defaultEnter, defaultLeave, nullptr, nullptr, nullptr};
constexpr Row kDetailButton = {R::detailButtonRun, defaultEnter, R::detailButtonLeave, nullptr, nullptr, nullptr};

constexpr Row kRoutines[C::STATE_NUM] = {
    kEmpty,       kMessage,  kMessage,  kMessage, kCrossExam, kCFilePresent, kEmpty, kMessage, kMessage, kBattleExam,
    kBattle,      kCFile,    kMenuOnly, kCFileGuided, kDetail, kDetailCheck, kChoice, kPresent, kPointPresent, kDetectiveTop,
    kTalk,        kTalkPresent, kInvestigate, kInvestigate, kMove, kPointOut, kBackLog, kGetItem, kUpdateItem, kGetItem,
    kUpdateItem,  kDefault,  kDefault,  kPagePresent, kMenu, kSave, kSaveAlt, kSaveAndQuit, kScenarioSelect, kEvidence,
    kPairReasoning, kPairReasoning, kDialUnlock, kPairReasoning, kCFileLocked, kDetailButton, kHold,
};

}  // namespace

const uSubPanelCtrlGUI::cStateRoutines* uSubPanelCtrlGUI::routinesOf(s32 state) {
    return u32(state) < u32(STATE_NUM) ? &kRoutines[state] : nullptr;
}
