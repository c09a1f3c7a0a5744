#include "game/gui/subpanel/SubPanelExamineStates.h"

#include "core/math/KxColor.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningMessageGUI.h"
#include "game/gui/pairreasoning/uTogetherGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/cSubPanelButton.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/sound/sAppSound.h"

namespace nSubPanelExamineStates {
namespace {

using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;

constexpr u32 kMessageWindowGUI = 0;
constexpr u32 kLifeGaugeGUI = 16;
constexpr u32 kCaptionGUI = 42;
constexpr s32 kCutInCodeVX = 68, kCutInCodeQK = 49;
constexpr s32 kDialCutInCharacter = 2;
constexpr s32 kSeDecide = 23, kSeCheck = 18, kSeBack = 19;
constexpr f32 kDialFadeFrames = 8.0f, kDialOutFrames = 4.0f, kDialInFrames = 2.0f;
constexpr u32 kScenarioPointOutBit = 6;
constexpr u32 kScenarioDialBit = 3;
// App pad buttons.
constexpr u32 kPadCheck = 0, kPadPresent = 2, kPadPass = 6, kPadCourt = 7, kPadMenu = 9;
constexpr u32 kPadDialsAway = 41, kPadDialsBack = 42, kPadPassAlt = 57, kPadCourtAlt = 58;

bool isVX() { return nSubPanel::episodeSet() == 1; }
bool isQK() { return nSubPanel::episodeSet() == 2; }

bool flagOn(s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(0, index);
}
void setFlag(s32 index, bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, index, on);
}

template <class Gui>
Gui* peekAs(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<Gui>(unit);
}


// ---- Buttons ----

B* buttonOfKind(C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
}
B* entry(C& ctrl, u32 n) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButton(n) : nullptr;
}
void hideAtOnce(B* b) {
    if (b == nullptr) return;
    b->setState(B::STATE_HIDDEN, false);
    b->mProc = B::PROC_HIDDEN;
}
// Shown and taking presses at once, as kind `kind`.
void activateAtOnce(B* b, s32 kind) {
    if (b == nullptr) return;
    b->setKind(kind);
    b->setState(B::STATE_NORMAL, false);
    b->mProc = B::PROC_IDLE;
}
void bringIn(B* b, s32 kind) {
    if (b == nullptr) return;
    b->setKind(kind);
    b->mProc = B::PROC_APPEAR;
}
void takeOutWhenVisible(B* b) {
    if (b != nullptr && b->isVisible()) b->mProc = B::PROC_LEAVE;
}
void decideButton(B* b) {
    if (b != nullptr) b->mProc = B::PROC_DECIDE;
}
bool isDecided(const B* b) { return b != nullptr && b->mProc == B::PROC_DECIDED; }

// ---- The present with cut-in ----

s32 playerCharacter(const nQK::sScenario& scenario) {
    if (isVX()) return static_cast<const nVX::sScenario&>(scenario).getPlayerCharacterId();
    return scenario.getPlayerCharacterId();
}

uObjectionGUI* cutInGUI() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getObjectionGUI() : nullptr;
    return kxCast<uObjectionGUI>(unit);
}

// The big-font cut-in of kind `kind` for the player, and the back-log line
// of value `value` and kind `logKind` (5 point-out, 6 3D evidence).
void presentWithCutIn(s32 kind, s32 value, s32 logKind) {
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    if (scenario == nullptr) return;
    if (uObjectionGUI* cutIn = cutInGUI()) {
        if (isVX()) cutIn->startVX(kind, scenario->mPlayer, true, true, true, kCutInCodeVX);
        if (isQK()) cutIn->startQK(kind, scenario->mPlayer, true, true, true, kCutInCodeQK);
        if (logKind == 6) cutIn->setShown(true);
    }
    if (logKind == 5) {
        if (uMentalGaugeGUI* gauge = peekAs<uMentalGaugeGUI>(kLifeGaugeGUI)) gauge->hide(0);
    }
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekBackLogGUI() : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uBackLogGUI::DTI)) return;
    auto* log = static_cast<uBackLogGUI*>(unit);
    const s32 file = s32(scenario->mScriptNo);
    if (isVX()) log->addLineVX(file, value, 0, playerCharacter(*scenario), logKind, 1, 0, 0);
    if (isQK()) log->addLineQK(file, value, 0, playerCharacter(*scenario), logKind, 1, 0, 0);
}

// ---- Point-out (25) ----

void followLook(C& ctrl, uPointOutCtrl& c) {
    if (!c.isTargetUnderPointer()) return;
    B* present = entry(ctrl, ENTRY_PRESENT);
    B* second = entry(ctrl, ENTRY_SECOND);
    if (c.isFirstLook() && second != nullptr && second->isVisible()) {
        hideAtOnce(second);
        activateAtOnce(present, KIND_PRESENT);
    } else if (c.isSecondLook() && present != nullptr && present->isVisible()) {
        hideAtOnce(present);
        activateAtOnce(second, KIND_POINT_OUT_SECOND);
    }
}

// Step 0's input; true when a decision began in this frame.
bool pollPointOut(C& ctrl, uPointOutCtrl& c) {
    if (ctrl.pollButtonDecision()) {
        ctrl.markDecidedButton();
        return true;
    }
    if (nSubPanel::trigger(kPadPresent)) {
        decideButton(buttonOfKind(ctrl, KIND_PRESENT));
        ctrl.mButtonDecType = KIND_PRESENT;
    } else if (nSubPanel::trigger(kPadCourt) || nSubPanel::trigger(kPadCourtAlt)) {
        decideButton(buttonOfKind(ctrl, KIND_COURT_RECORD));
        ctrl.mButtonDecType = KIND_COURT_RECORD;
    } else if (nSubPanel::trigger(kPadMenu)) {
        // The menu opens in this frame, before its button has played.
        if (ctrl.mStateNext != C::STATE_MENU) ctrl.setState(C::STATE_MENU);
        decideButton(buttonOfKind(ctrl, KIND_MENU));
        ctrl.mButtonDecType = KIND_MENU;
    } else {
        followLook(ctrl, c);
        return false;
    }
    return true;
}

void decidePointOut(C& ctrl, uPointOutCtrl& c) {
    if (ctrl.mButtonDecType != KIND_PRESENT && ctrl.mButtonDecType != KIND_POINT_OUT_SECOND) {
        c.hide(false);
        nSubPanel::playSe(kSeDecide, &ctrl);
        return;
    }
    if (c.evaluate()) presentWithCutIn(3, 10, 5);
    ctrl.raiseEvent(C::EVENT_POINT_OUT_DECIDED);
    nSubPanel::setStatusBit(kScenarioPointOutBit, false);
}

bool pointOutSettled(C& ctrl) {
    const uPointOutCtrl* c = ctrl.getPointOutCtrl();
    return !ctrl.isAnyPanelBusy() && (c == nullptr || !c->isInMotion());
}

// The step-0 look of the point-out panel's buttons, the kind-31 button
// standing in for the present button in the second look.
void showPointOutButtons(C& ctrl, uPointOutCtrl& c) {
    if (!c.isSecondLook()) return;
    hideAtOnce(entry(ctrl, ENTRY_PRESENT));
    bringIn(entry(ctrl, ENTRY_SECOND), KIND_POINT_OUT_SECOND);
}

// ---- 3D evidence (39) ----

void keepCheckInStep(C& ctrl, const u3DEvidenceThrustCtrl& t) {
    B* check = entry(ctrl, ENTRY_CHECK);
    if (check == nullptr) return;
    if (t.mPickedSpot < 0) {
        if (check->mProc == B::PROC_IDLE) check->mProc = B::PROC_LEAVE;
    } else if (!check->isVisible() && !check->isAnimating()) {
        bringIn(check, KIND_CHECK);
    }
}

bool pollEvidence(C& ctrl, u3DEvidenceThrustCtrl& t) {
    if (ctrl.pollButtonDecision()) {
        ctrl.markDecidedButton();
        return true;
    }
    if (!nSubPanel::trigger(kPadPresent)) {
        if (nSubPanel::trigger(kPadCheck) || t.takeCursorTap()) {
            B* check = entry(ctrl, ENTRY_CHECK);
            if (check != nullptr && (check->isVisible() || check->isAppearing())) decideButton(check);
            ctrl.mButtonDecType = KIND_CHECK;
            return true;
        }
        keepCheckInStep(ctrl, t);
        return false;
    }
    if (flagOn(FLAG_NO_PRESENT)) return false;
    decideButton(buttonOfKind(ctrl, KIND_PRESENT));
    ctrl.mButtonDecType = KIND_PRESENT;
    return true;
}

void decideEvidence(C& ctrl, u3DEvidenceThrustCtrl& t) {
    const bool present = ctrl.mButtonDecType == KIND_PRESENT;
    t.decide(false);
    if (present) {
        presentWithCutIn(4, 14, 6);
        ctrl.raiseEvent(C::EVENT_THRUST_PICKED);
    } else {
        nSubPanel::playSe(kSeCheck, &ctrl);
    }
}

// ---- Dial lock (42) ----

// Set nQK's SE whatever the set runs.
void playDialSe(C& ctrl, s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(0, number, &ctrl, false);
}

void setDialScenarioBit(bool on) {
    sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr || !isQK()) return;
    scenario->mStatusEx = on ? scenario->mStatusEx | 1u << kScenarioDialBit : scenario->mStatusEx & ~(1u << kScenarioDialBit);
}

// The back position (the entry of kind 5 and kind 30) as kind `kind`, and the
// present button active (dials zoomed) or hidden (dials away).
void showDialMode(C& ctrl, bool zoomed) {
    if (B* back = buttonOfKind(ctrl, KIND_BACK)) back->setKind(zoomed ? KIND_DIALS_AWAY : KIND_BACK);
    if (zoomed)
        activateAtOnce(buttonOfKind(ctrl, KIND_PRESENT), KIND_PRESENT);
    else
        hideAtOnce(buttonOfKind(ctrl, KIND_PRESENT));
}

void presentDial(uDialUnlockCtrl& d) {
    if (uTogetherCaptionGUI* caption = peekAs<uTogetherCaptionGUI>(kCaptionGUI)) caption->hide();
    if (uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance()) {
        if (uPairReasoningMessageGUI* message = pair->getMessageGUI()) message->setText("");
    }
    if (uObjectionGUI* cutIn = cutInGUI()) {
        cutIn->startQK(3, kDialCutInCharacter, true, true, true, kCutInCodeQK);
        cutIn->setShown(false);
    }
    d.setDialsVisible(false);
    if (d.isSolved() && isQK() && flagOn(FLAG_DIAL_STOPS_STREAMS)) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->stopStreams(~u64(0));
    }
}

bool pollDial(C& ctrl, uDialUnlockCtrl& d) {
    if (ctrl.pollButtonDecision()) {
        ctrl.markDecidedButton();
        return true;
    }
    const bool away = d.isZoomed() && (nSubPanel::trigger(kPadDialsAway) || nSubPanel::trigger(kPadPassAlt));
    const bool back = !d.isZoomed() && (nSubPanel::trigger(kPadDialsBack) || nSubPanel::trigger(kPadPassAlt));
    if (!away && !back) return false;
    ctrl.mButtonDecType = away ? KIND_DIALS_AWAY : KIND_BACK;
    return true;
}

void decideDial(C& ctrl, uDialUnlockCtrl& d) {
    if (ctrl.mButtonDecType == KIND_PRESENT) {
        presentDial(d);
    } else if (ctrl.mButtonDecType == KIND_DIALS_AWAY || ctrl.mButtonDecType == KIND_BACK) {
        playDialSe(ctrl, ctrl.mButtonDecType == KIND_DIALS_AWAY ? kSeCheck : kSeBack);
        nSubPanel::startMasterFade(0.0f, 1.0f, kDialOutFrames);
    }
    d.setInputEnabled(false);
}

// Step 1: the decision acts, kinds 30 and 5 at once, the others once
// their button has played.
void actOnDial(C& ctrl, uDialUnlockCtrl& d) {
    const s32 kind = ctrl.mButtonDecType;
    if (kind == KIND_BACK || kind == KIND_DIALS_AWAY) {
        if (B* back = buttonOfKind(ctrl, KIND_BACK)) back->mProc = B::PROC_SHOW;
        if (kind == KIND_BACK)
            d.showDialGuide();
        else
            d.showPanelGuide();
        ctrl.mLocalRno = kind == KIND_BACK ? 4 : 2;
        return;
    }
    if (!isDecided(buttonOfKind(ctrl, kind))) return;
    if (kind == KIND_PRESENT) {
        ctrl.mEventFlagQK[0] |= EVENT_DIAL_PRESENTED;
        if (ctrl.mStateNext != C::STATE_MESSAGE) ctrl.setState(C::STATE_MESSAGE);
        d.removeButtonGuide();
    } else if (kind == KIND_COURT_RECORD_OPEN || kind == KIND_COURT_RECORD) {
        ctrl.setState(C::STATE_CFILE);
    }
}

}  // namespace

void pointOutEnter(C& ctrl) {
    uPointOutCtrl* c = ctrl.getPointOutCtrl();
    if (ctrl.mLocalRno == 0) {
        ctrl.showStatePanels();
        if (c != nullptr) {
            c->show(ctrl.mPointOutResume != 0 || ctrl.mStatePrev == C::STATE_CFILE);
            showPointOutButtons(ctrl, *c);
        }
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1 && pointOutSettled(ctrl)) {
        ctrl.finishPhase();
    }
}

void pointOutRun(C& ctrl) {
    uPointOutCtrl* c = ctrl.getPointOutCtrl();
    if (c == nullptr || nSubPanel::systemDialogShown()) return;
    if (ctrl.mLocalRno == 0) {
        if (nSubPanel::trigger(kPadPass) || nSubPanel::trigger(kPadPassAlt)) return;
        if (!pollPointOut(ctrl, *c)) return;
        ctrl.mLocalRno = 1;
        decidePointOut(ctrl, *c);
        return;
    }
    if (ctrl.mLocalRno != 1 || !isDecided(buttonOfKind(ctrl, ctrl.mButtonDecType))) return;
    switch (ctrl.mButtonDecType) {
    case KIND_PRESENT:
    case KIND_POINT_OUT_SECOND: ctrl.setState(C::STATE_MESSAGE); break;
    case KIND_COURT_RECORD_OPEN:
    case KIND_COURT_RECORD: ctrl.setState(C::STATE_CFILE); break;
    default: break;
    }
}

void pointOutLeave(C& ctrl) {
    ctrl.mPointOutResume = 1;
    if (ctrl.mLocalRno == 0) {
        ctrl.hideStatePanels();
        takeOutWhenVisible(buttonOfKind(ctrl, KIND_POINT_OUT_SECOND));
        if (uPointOutCtrl* c = ctrl.getPointOutCtrl()) c->hide(false);
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1 && pointOutSettled(ctrl)) {
        ctrl.finishPhase();
    }
}

void evidenceEnter(C& ctrl) {
    u3DEvidenceThrustCtrl* t = ctrl.getEvidenceThrustCtrl();
    if (t == nullptr) return ctrl.finishPhase();
    if (ctrl.mLocalRno == 0) {
        ctrl.showStatePanels();
        if (flagOn(FLAG_NO_PRESENT)) hideAtOnce(buttonOfKind(ctrl, KIND_PRESENT));
        hideAtOnce(entry(ctrl, ENTRY_CHECK));
        t->start(true);
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1 && !ctrl.isAnyPanelBusy() && !t->isInTransition()) {
        ctrl.finishPhase();
    }
}

void evidenceRun(C& ctrl) {
    u3DEvidenceThrustCtrl* t = ctrl.getEvidenceThrustCtrl();
    if (t == nullptr) return;
    if (ctrl.mLocalRno == 0) {
        if (!pollEvidence(ctrl, *t)) return;
        ctrl.mLocalRno = 1;
        decideEvidence(ctrl, *t);
        return;
    }
    if (ctrl.mLocalRno != 1) return;
    const B* decided = ctrl.mButtonDecType == KIND_CHECK ? entry(ctrl, ENTRY_CHECK) : buttonOfKind(ctrl, ctrl.mButtonDecType);
    const bool visible = decided != nullptr && decided->isVisible();
    if (visible ? !isDecided(decided) : t->isInTransition()) return;
    setFlag(FLAG_PRESENTED, false);
    if (ctrl.mButtonDecType == KIND_PRESENT) {
        if (ctrl.mStateNext != C::STATE_MESSAGE) ctrl.setState(C::STATE_MESSAGE);
        setFlag(FLAG_PRESENTED, true);
    } else if (ctrl.mButtonDecType == KIND_CHECK) {
        if (ctrl.mStateNext != C::STATE_MESSAGE_AFTER_CHECK) ctrl.setState(C::STATE_MESSAGE_AFTER_CHECK);
    }
}

void evidenceLeave(C& ctrl) {
    u3DEvidenceThrustCtrl* t = ctrl.getEvidenceThrustCtrl();
    if (t == nullptr) return ctrl.finishPhase();
    const bool toBackLog = ctrl.mStateNext == C::STATE_BACKLOG;
    if (ctrl.mLocalRno == 0) {
        ctrl.hideStatePanels();
        takeOutWhenVisible(entry(ctrl, ENTRY_CHECK));
        if (flagOn(FLAG_NO_PRESENT)) hideAtOnce(buttonOfKind(ctrl, KIND_PRESENT));
        if (!toBackLog) t->leave();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1 && !ctrl.isAnyPanelBusy() && !t->isInTransition()) {
        if (!toBackLog) ctrl.raiseEvent(C::EVENT_THRUST_PRESENTED);
        ctrl.finishPhase();
    }
}

void dialEnter(C& ctrl) {
    uDialUnlockCtrl* d = uDialUnlockCtrl::getInstance();
    const bool fades = ctrl.mStatePrev != C::STATE_BACKLOG;
    switch (ctrl.mLocalRno) {
    case 0:
        if (fades) nSubPanel::startMasterFade(0.0f, 1.0f, kDialFadeFrames);
        ctrl.mLocalRno = 1;
        break;
    case 1:
        if (!fades || !nSubPanel::masterFaderMoving()) ctrl.mLocalRno = 2;
        break;
    case 2:
        if (d != nullptr) d->setInputEnabled(false);
        ctrl.showStatePanels();
        if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->mViewportFlag[0] = 1;
        if (fades) {
            nSubPanel::startMasterFade(1.0f, 0.0f, kDialFadeFrames);
            if (d != nullptr) d->setDialsVisible(true);
        }
        ctrl.mLocalRno = 3;
        break;
    case 3:
        if (fades && nSubPanel::masterFaderMoving()) break;
        ctrl.finishPhase();
        setDialScenarioBit(true);
        if (d == nullptr) break;
        d->setInputEnabled(true);
        if (d->isZoomed())
            d->showDialGuide();
        else
            d->showPanelGuide();
        showDialMode(ctrl, d->isZoomed());
        break;
    default: break;
    }
}

void dialRun(C& ctrl) {
    uDialUnlockCtrl* d = uDialUnlockCtrl::getInstance();
    if (d == nullptr) return;
    switch (ctrl.mLocalRno) {
    case 0:
        if (d->isBusy() || !pollDial(ctrl, *d)) return;
        ctrl.mLocalRno = 1;
        decideDial(ctrl, *d);
        break;
    case 1: actOnDial(ctrl, *d); break;
    case 2:
        if (nSubPanel::masterFaderMoving()) return;
        d->setDialsVisible(false);
        showDialMode(ctrl, false);
        nSubPanel::startMasterFade(1.0f, 0.0f, kDialInFrames);
        ctrl.mLocalRno = 3;
        break;
    case 3:
    case 5:
        if (nSubPanel::masterFaderMoving()) return;
        if (ctrl.mLocalRno == 5) d->setInputEnabled(true);
        ctrl.mLocalRno = 0;
        break;
    case 4:
        if (nSubPanel::masterFaderMoving()) return;
        showDialMode(ctrl, true);
        nSubPanel::startMasterFade(1.0f, 0.0f, kDialInFrames);
        ctrl.mLocalRno = 5;
        d->setDialsVisible(true);
        break;
    default: break;
    }
}

void dialLeave(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        uDialUnlockCtrl* d = uDialUnlockCtrl::getInstance();
        if (d != nullptr && ctrl.mStateNext != C::STATE_BACKLOG) d->setDialsVisible(false);
        ctrl.hideStatePanels();
        setDialScenarioBit(false);
        ctrl.mLocalRno = 1;
        return;
    }
    uMsgWndGUI* window = peekAs<uMsgWndGUI>(kMessageWindowGUI);
    if (window != nullptr && window->isShown()) window->show(true);
    ctrl.finishPhase();
}

}  // namespace nSubPanelExamineStates
