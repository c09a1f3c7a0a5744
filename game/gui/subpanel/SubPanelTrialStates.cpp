#include "game/gui/subpanel/SubPanelTrialStates.h"

#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/cSubPanelButton.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"
#include "game/gui/trial/uSubPanelBattleGUI.h"
#include "game/gui/trial/uSubPanelBattleLightGUI.h"
#include "game/gui/trial/uSubPanelBattleWindowGUI.h"
#include "game/scenario/QKScenario.h"

namespace nSubPanelTrialStates {

namespace {

using C = uSubPanelCtrlGUI;

constexpr s32 kTrialSeDecide = 23;
constexpr s32 kTrialSeBack = 19;
constexpr s32 kTrialPageClearReady = 22;
constexpr s32 kTrialKindPress = 0;
constexpr s32 kTrialKindCourtOpen = 3;
constexpr s32 kTrialKindChoiceBack = 5;
constexpr s32 kTrialKindBackLog = 6;
constexpr s32 kTrialKindMenu = 7;
constexpr s32 kTrialKindBack = 11;
constexpr s32 kTrialKindCourt = 26;
constexpr s32 kTrialKindCrossExam = 28;
constexpr s32 kTrialKindChoiceToggle = 29;
constexpr u32 kTrialStepDecided = 10;
constexpr u32 kTrialEventChoiceDone = 0x20;

cSubPanelButton* trialButton(C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
}

bool trialButtonPressed(C& ctrl, s32 kind) {
    cSubPanelButton* button = trialButton(ctrl, kind);
    return button != nullptr && button->getKind() == kind && button->isPressed();
}

bool trialButtonDecided(C& ctrl, s32 kind) {
    const cSubPanelButton* button = trialButton(ctrl, kind);
    return button != nullptr && button->mProc == cSubPanelButton::PROC_DECIDED;
}

void trialRunMenu(C& ctrl) {
    if (cSubPanelButton* menu = trialButton(ctrl, kTrialKindMenu)) menu->isPressed();
}

// A press of `kind`: the button decides, SE 23, and the step waits for it.
void trialDecide(C& ctrl, s32 kind) {
    if (cSubPanelButton* button = trialButton(ctrl, kind)) button->mProc = cSubPanelButton::PROC_DECIDE;
    ctrl.mButtonDecType = kind;
    nSubPanel::playSe(kTrialSeDecide, &ctrl);
    ctrl.mDecided = 1;
    ctrl.mLocalRno = kTrialStepDecided;
}

void trialFinishWhenSettled(C& ctrl) {
    if (!ctrl.isAnyPanelBusy()) ctrl.finishPhase();
}

bool atChoiceScene() { return nSubPanel::atPosition(4, 302, 3); }

// `atOnce` skips the leave sequence.
void hideTrialButton(C& ctrl, s32 kind, bool atOnce) {
    cSubPanelButton* button = trialButton(ctrl, kind);
    if (button == nullptr || button->getKind() != kind || button->mProc == cSubPanelButton::PROC_HIDDEN) return;
    button->mProc = atOnce ? cSubPanelButton::PROC_HIDDEN : cSubPanelButton::PROC_LEAVE;
}

void closeTrialMessageWindow() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(0) : nullptr;
    if (unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI)) static_cast<uMsgWndGUI*>(unit)->close(false);
}

uCourtRecordGUI* trialCourtRecord() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekCourtRecordGUI() : nullptr;
    return kxCast<uCourtRecordGUI>(unit);
}

// While script player 0 or 1 runs the item states pass at once.
bool itemStatesPassAtOnce() {
    const sScenario* scenario = sScenario::getCurrent();
    const s32 active = scenario != nullptr ? scenario->getRunningPlayerIndex() : 4;
    return active == 0 || active == 1;
}

}  // namespace

bool isOpenStatement() {
    s32 speaker = 0;
    if (!nSubPanel::runningTalkCharacter(&speaker)) return false;
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    if (scenario == nullptr) return false;
    const s32 entry = scenario->findWitness(speaker);
    return entry >= 0 && scenario->getWitnessState(u32(entry)) == 0;
}

// ---- 4 ----

void crossExamRun(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        const uSubPanelPageClearGUI* pageClear = ctrl.getPageClearGUI();
        if (pageClear == nullptr || pageClear->mState != kTrialPageClearReady) return;
        if (trialButtonPressed(ctrl, kTrialKindBackLog))
            trialDecide(ctrl, kTrialKindBackLog);
        else
            trialRunMenu(ctrl);
        return;
    }
    if (ctrl.mLocalRno == kTrialStepDecided && trialButtonDecided(ctrl, kTrialKindBackLog) && ctrl.mState != C::STATE_BACKLOG)
        ctrl.setState(C::STATE_BACKLOG);
}

// ---- 9 and 10 ----

void battleExamRun(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        if (uSubPanelButtonGUI* buttons = ctrl.getButtonGUI()) buttons->setKindDisabled(kTrialKindPress, !isOpenStatement());
        if (ctrl.isAnyPanelBusy()) return;
        if (trialButtonPressed(ctrl, kTrialKindCourtOpen))
            trialDecide(ctrl, kTrialKindCourtOpen);
        else if (trialButtonPressed(ctrl, kTrialKindCourt))
            trialDecide(ctrl, kTrialKindCourt);
        else
            trialRunMenu(ctrl);
        return;
    }
    if (ctrl.mLocalRno == kTrialStepDecided &&
        (trialButtonDecided(ctrl, kTrialKindCourtOpen) || trialButtonDecided(ctrl, kTrialKindCourt)))
        ctrl.setState(C::STATE_CFILE);
}

// The battle runs with its view on from the moment the script starts it
// until the hit or the jury button leaves the state. A game restored in
// the battle finds the jury panel hidden, its view off and the light and
// window away, since no enter routine runs on a restore and the record
// keeps none of them; the script would then wait for a hit the panel can
// never take. Everything comes back as the battle's start made it: the
// speaking juror from the script, the cursor on the first juror free.
void battleRun(C& ctrl) {
    uSubPanelBattleGUI* jury = ctrl.getBattleGUI();
    if (jury == nullptr || jury->isRunning()) return;
    if (jury->mStat == uSubPanelBattleGUI::STAT_HIDDEN && !jury->isBarAnimating()) jury->show();
    jury->beginView();
    if (uSubPanelBattleWindowGUI* window = ctrl.getBattleWindowGUI(); window != nullptr && !window->isShown()) window->appear();
    if (uSubPanelBattleLightGUI* light = ctrl.getBattleLightGUI(); light != nullptr && !light->isShown()) light->appear();
}

void battleLeave(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        ctrl.hideStatePanels();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1 && !ctrl.isAnyPanelBusy()) {
        ctrl.finishPhase();
        if (sAppCamera* camera = sAppCamera::getInstance()) camera->setCameraSwitch(0);
    }
}

// ---- 16 ----

void choiceEnter(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        ctrl.showStatePanels();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        trialFinishWhenSettled(ctrl);
    }
    if (uSubPanelChoiceGUI* choice = ctrl.getChoiceGUI()) choice->setDraw(true);
    ctrl.mChoiceToggle = 1;
    if (!atChoiceScene()) hideTrialButton(ctrl, kTrialKindChoiceToggle, true);
}

namespace {

void choiceStepZero(C& ctrl, uSubPanelChoiceGUI* choice) {
    if (choice != nullptr && choice->isDecided()) {
        choice->setMode(uSubPanelChoiceGUI::MODE_DECIDE);
        ctrl.mDecided = 1;
        ctrl.mLocalRno = kTrialStepDecided;
        return;
    }
    if (atChoiceScene() && trialButtonPressed(ctrl, kTrialKindChoiceToggle)) {
        if (choice != nullptr && choice->getMode() == uSubPanelChoiceGUI::MODE_OFF)
            choice->setMode(uSubPanelChoiceGUI::MODE_APPEAR_AT_ONCE);
        else if (choice != nullptr && choice->getMode() == uSubPanelChoiceGUI::MODE_SELECT)
            choice->setMode(uSubPanelChoiceGUI::MODE_CLOSE_OTHER);
        hideTrialButton(ctrl, kTrialKindChoiceToggle, false);
        ctrl.mLocalRno = 2;
        return;
    }
    if (!ctrl.pollButtonDecision()) return;
    ctrl.markDecidedButton();
    const bool back = ctrl.mButtonDecType == kTrialKindBack || ctrl.mButtonDecType == kTrialKindCrossExam;
    nSubPanel::playSe(back ? kTrialSeBack : kTrialSeDecide, &ctrl);
    ctrl.mDecided = 1;
    ctrl.mLocalRno = 1;
}

void choiceStepToggle(C& ctrl) {
    if (!atChoiceScene()) return;
    cSubPanelButton* button = trialButton(ctrl, kTrialKindChoiceToggle);
    if (button != nullptr && button->isBusy()) return;
    if (button != nullptr) {
        button->setKind(ctrl.mChoiceToggle != 0 ? kTrialKindChoiceBack : kTrialKindChoiceToggle);
        button->mProc = cSubPanelButton::PROC_APPEAR;
    }
    ctrl.mChoiceToggle = ctrl.mChoiceToggle != 0 ? 0 : 1;
    ctrl.mDecided = 0;
    ctrl.mLocalRno = 0;
}

}  // namespace

void choiceRun(C& ctrl) {
    uSubPanelChoiceGUI* choice = ctrl.getChoiceGUI();
    switch (ctrl.mLocalRno) {
    case 0: choiceStepZero(ctrl, choice); break;
    case 1:
        if (!trialButtonDecided(ctrl, ctrl.mButtonDecType)) break;
        if (ctrl.mButtonDecType == kTrialKindCourtOpen || ctrl.mButtonDecType == kTrialKindCourt)
            ctrl.setState(C::STATE_CFILE);
        else if (ctrl.mButtonDecType == kTrialKindBackLog && ctrl.mState != C::STATE_BACKLOG)
            ctrl.setState(C::STATE_BACKLOG);
        break;
    case 2: choiceStepToggle(ctrl); break;
    case kTrialStepDecided:
        if (choice == nullptr || !choice->isBusy()) ctrl.raiseEvent(kTrialEventChoiceDone);
        break;
    default: break;
    }
}

void choiceLeave(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        uSubPanelChoiceGUI* choice = ctrl.getChoiceGUI();
        if (choice != nullptr && choice->getMode() == uSubPanelChoiceGUI::MODE_OFF) choice->setDraw(false);
        ctrl.hideStatePanels();
        ctrl.mChoiceToggle = 0;
        if ((choice == nullptr || choice->getMode() != uSubPanelChoiceGUI::MODE_OFF) && !sAppCamera::inScreenLayout2() &&
            ctrl.mStateNext == C::STATE_CFILE)
            closeTrialMessageWindow();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        trialFinishWhenSettled(ctrl);
    }
}

// ---- 27-30 ----

void getItemStart(C& ctrl) {
    if (uCourtRecordGUI* record = trialCourtRecord()) record->startGetItem(ctrl.mGetItemType, ctrl.mGetItemId);
}

void updateItemStart(C& ctrl) {
    if (uCourtRecordGUI* record = trialCourtRecord())
        record->startUpdateItem(ctrl.mGetItemType, ctrl.mGetItemId, ctrl.mGetItemNewId);
}

void itemEnter(C& ctrl) {
    if (itemStatesPassAtOnce()) {
        ctrl.finishPhase();
    } else if (ctrl.mLocalRno == 0) {
        ctrl.showStatePanels();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        trialFinishWhenSettled(ctrl);
    }
}

void itemLeave(C& ctrl) {
    if (itemStatesPassAtOnce()) {
        ctrl.finishPhase();
    } else if (ctrl.mLocalRno == 0) {
        ctrl.hideStatePanels();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        trialFinishWhenSettled(ctrl);
    }
}

}  // namespace nSubPanelTrialStates
