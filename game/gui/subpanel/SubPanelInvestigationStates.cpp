#include "game/gui/subpanel/SubPanelInvestigationStates.h"

#include "core/math/KxColor.h"
#include "game/app/sAppPad.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/gui/subpanel/SubPanelInvestigationCast.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/cSubPanelButton.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerCore.h"

namespace nSubPanelInvestigationStates {
namespace {

using C = uSubPanelCtrlGUI;

constexpr u32 kTalkStatusBit = 9;
constexpr s32 kTalkKindBack = 5;
constexpr s32 kTalkKindPresent = 2, kTalkKindPresentAlt = 27;
constexpr s32 kTalkKindCourtRecord = 3, kTalkKindCourtRecordAlt = 26;
constexpr s32 kTalkSeBack = 19, kTalkSeDecide = 23;
// The wait code of the own talk's leaving fade.
constexpr s32 kTalkLeaveWaitCode = 2;

void setTalkStatus(bool on) { nSubPanel::setStatusBit(kTalkStatusBit, on); }

uMasterFader* talkMaster() {
    sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

// Step 3: once the leaving fade has ended, every frame.
void talkReportOwnTalkLeft(C& ctrl) {
    const uMasterFader* master = talkMaster();
    if (!C::mUseFadeOnSubTopic || master == nullptr || !master->isMoving()) ctrl.raiseEvent(EVENT_OWN_TALK_LEFT);
}

bool talkDecidedButtonDone(const C& ctrl) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    const cSubPanelButton* button = buttons != nullptr ? buttons->getButtonOfKind(ctrl.mButtonDecType) : nullptr;
    return button != nullptr && button->mProc == cSubPanelButton::PROC_DECIDED;
}

void talkChooseOrDecide(C& ctrl) {
    uSubPanelTopicGUI* topics = ctrl.getTopicGUI();
    if (topics != nullptr && topics->isDecided()) {
        topics->setMode(uSubPanelTopicGUI::STATE_DECIDE);
        setTalkStatus(false);
        ctrl.mLocalRno = 2;
        return;
    }
    if (!ctrl.pollButtonDecision()) return;
    nSubPanel::playSe(ctrl.mButtonDecType == kTalkKindBack ? kTalkSeBack : kTalkSeDecide, &ctrl);
    ctrl.markDecidedButton();
    ctrl.mLocalRno = 1;
    setTalkStatus(false);
}

void talkLeaveByButton(C& ctrl) {
    if (!talkDecidedButtonDone(ctrl)) return;
    switch (ctrl.mButtonDecType) {
    case kTalkKindPresent:
    case kTalkKindPresentAlt: ctrl.setState(C::STATE_TALK_PRESENT); break;
    case kTalkKindCourtRecord:
    case kTalkKindCourtRecordAlt: ctrl.setState(C::STATE_CFILE); break;
    case kTalkKindBack: {
        nQK::sScenario* scenario = nSubPanel::setScenario();
        if (scenario == nullptr || scenario->getInvestigationResult() != OWN_TALK_MODE) {
            ctrl.setState(C::STATE_DETECTIVE_TOP);
            break;
        }
        scenario->setInvestigationResult(0);
        ctrl.mLocalRno = 3;
        if (!C::mUseFadeOnSubTopic) {
            talkReportOwnTalkLeft(ctrl);
        } else if (uMasterFader* master = talkMaster()) {
            master->start(0.0f, 1.0f, cScriptPlayerCore::getFadeFrames(kTalkLeaveWaitCode), KxColor::BLACK);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

void talkRunStart(C&) { setTalkStatus(true); }

void talkRun(C& ctrl) {
    switch (ctrl.mLocalRno) {
    case 0: talkChooseOrDecide(ctrl); break;
    case 1: talkLeaveByButton(ctrl); break;
    case 2: {
        const uSubPanelTopicGUI* topics = ctrl.getTopicGUI();
        if (topics != nullptr && topics->isBusy()) break;
        ctrl.raiseEvent(EVENT_TOPIC_CHOSEN);
        ctrl.mLocalRno = 4;
        break;
    }
    case 3: talkReportOwnTalkLeft(ctrl); break;
    default: break;
    }
}

}  // namespace nSubPanelInvestigationStates

// ---- The detective index menu (19) ----

namespace nSubPanelInvestigationStates {
namespace {

constexpr u32 kIndexStatusBit = 8;
constexpr u32 kInvestigationStatusBit = 12;
constexpr u32 kInvestigationEndStatusBit = 13;
constexpr u32 kCourtRecordWithheldBit = 17;
constexpr s32 kPadDecide = 0, kPadCourtRecord = 7, kPadCourtRecordAlt = 58, kPadMenu = 9;
constexpr s32 kSeIndexDecide = 18;
constexpr s32 kKindCheck = 12, kKindCheckEvent = 25, kKindBackLog = 6, kKindMenu = 7, kKindTravel = 20;
constexpr u32 kCheckEntry = 5;
constexpr s32 kCheckFadeFrames60 = 10;
// Wait codes of the master fades: 2 to cover, 3 to clear.
constexpr s32 kCoverWaitCode = 2, kClearWaitCode = 3;

bool padTriggered(s32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(button);
}

cSubPanelButton* kindButton(const C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
}

cSubPanelButton* entryButton(const C& ctrl, u32 entry) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButton(entry) : nullptr;
}

s32 indexEventOf(u32 entry) {
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    return scenario != nullptr ? scenario->getIndexEvent(entry) : -1;
}

void finishWhenIdle(C& ctrl) {
    if (!ctrl.isAnyPanelBusy()) ctrl.finishPhase();
}

void startMasterFade(f32 from, f32 to, s32 waitCode) {
    if (uMasterFader* master = talkMaster()) master->start(from, to, cScriptPlayerCore::getFadeFrames(waitCode), KxColor::BLACK);
}

void indexPollInput(C& ctrl, uSubPanelDetectiveTopGUI& menu) {
    if (ctrl.pollButtonDecision()) {
        ctrl.markDecidedButton();
        ctrl.mLocalRno = 1;
    } else if (padTriggered(kPadMenu)) {
        return;
    } else if (padTriggered(kPadCourtRecord) || padTriggered(kPadCourtRecordAlt)) {
        if (nSubPanel::statusBit(kCourtRecordWithheldBit)) return;
        if (cSubPanelButton* button = kindButton(ctrl, kTalkKindCourtRecordAlt)) button->mProc = cSubPanelButton::PROC_DECIDE;
        ctrl.mButtonDecType = kTalkKindCourtRecordAlt;
        ctrl.mLocalRno = 1;
    } else if (padTriggered(kPadDecide) || menu.mPointerDecided) {
        menu.decideCurrent();
        // A disabled panel is not decided: the menu keeps its input.
        if (menu.getChosenEntry() >= uSubPanelDetectiveTopGUI::PANEL_NUM) {
            menu.mPointerDecided = false;
            return;
        }
        ctrl.mLocalRno = 2;
    } else {
        return;
    }
    const bool record = ctrl.mButtonDecType == kTalkKindCourtRecord || ctrl.mButtonDecType == kTalkKindCourtRecordAlt;
    nSubPanel::playSe(record ? kTalkSeDecide : kSeIndexDecide, &ctrl);
}

void indexOpenEntry(C& ctrl, u32 entry) {
    nQK::sScenario* scenario = nSubPanel::setScenario();
    if (indexEventOf(entry) >= 0) return ctrl.setState(C::STATE_NONE);
    switch (entry) {
    case 0:
        if (scenario != nullptr) {
            scenario->setPresentedItem(-1, -1);
            scenario->loadInvestigationRecord();
        }
        ctrl.setState(C::STATE_INVESTIGATE);
        break;
    case 1: ctrl.setState(C::STATE_TALK); break;
    case 2: ctrl.setState(C::STATE_MOVE); break;
    case 3:
        if (scenario != nullptr) scenario->setPresentCursor(0);
        ctrl.setState(C::STATE_TALK_PRESENT);
        break;
    default: break;
    }
}

}  // namespace

void indexRunStart(C&) { nSubPanel::setStatusBit(kIndexStatusBit, true); }

void indexEnter(C& ctrl) {
    if (ctrl.mLocalRno != 0) return finishWhenIdle(ctrl);
    if (uSubPanelDetectiveTopGUI* menu = ctrl.getDetectiveTopGUI()) {
        if (ctrl.mStatePrev == C::STATE_NONE) menu->select(0, false);
        menu->open(false);
    }
    ctrl.showStatePanels();
    ctrl.mLocalRno = 1;
}

void indexRun(C& ctrl) {
    uSubPanelDetectiveTopGUI* menu = ctrl.getDetectiveTopGUI();
    if (menu == nullptr || nSubPanel::systemDialogShown()) return;
    switch (ctrl.mLocalRno) {
    case 0: indexPollInput(ctrl, *menu); break;
    case 1:
        if (!talkDecidedButtonDone(ctrl)) break;
        if (ctrl.mButtonDecType == kTalkKindCourtRecord || ctrl.mButtonDecType == kTalkKindCourtRecordAlt)
            ctrl.setState(C::STATE_CFILE);
        nSubPanel::setStatusBit(kIndexStatusBit, false);
        break;
    case 2:
        if (menu->isAnimating()) break;
        indexOpenEntry(ctrl, menu->getChosenEntry());
        nSubPanel::setStatusBit(kIndexStatusBit, false);
        break;
    default: break;
    }
}

void indexLeave(C& ctrl) {
    uSubPanelDetectiveTopGUI* menu = ctrl.getDetectiveTopGUI();
    if (ctrl.mLocalRno == 0) {
        ctrl.hideStatePanels();
        if (menu != nullptr) menu->close(false);
        ctrl.mLocalRno = 1;
        return;
    }
    if (ctrl.isAnyPanelBusy()) return;
    if (ctrl.mStateNext == C::STATE_NONE && menu != nullptr && indexEventOf(menu->getChosenEntry()) >= 0)
        ctrl.raiseEvent(EVENT_INDEX_EVENT);
    ctrl.finishPhase();
}

// ---- The investigation (22, 23) ----

namespace {

bool fixedCheck(const uInvestigationGUI& p) { return nSubPanel::episodeSet() == 2 && p.mFixedCheck; }

// The check button takes `kind`; an active, pressed or decided one hides.
void refreshCheckButton(C& ctrl, s32 kind) {
    cSubPanelButton* check = entryButton(ctrl, kCheckEntry);
    if (check == nullptr) return;
    check->setKind(kind);
    if (check->mProc == cSubPanelButton::PROC_IDLE || check->mProc >= cSubPanelButton::PROC_DECIDE)
        check->mProc = cSubPanelButton::PROC_LEAVE;
}

void showButton(cSubPanelButton* button, bool show) {
    if (button == nullptr) return;
    const bool active = button->mProc == cSubPanelButton::PROC_IDLE || button->isAppearing();
    if (show && !button->isVisible()) button->mProc = cSubPanelButton::PROC_APPEAR;
    if (!show && active) button->mProc = cSubPanelButton::PROC_LEAVE;
}

void investigateWatch(C& ctrl, uInvestigationGUI& p) {
    const bool spotEvent = p.mSpotHasEvent;
    if ((p.mDecided != 0)) {
        ctrl.mLocalRno = 5;
        nSubPanel::setStatusBit(kInvestigationStatusBit, false);
        if (spotEvent) refreshCheckButton(ctrl, kKindCheckEvent);
        else if (!fixedCheck(p)) refreshCheckButton(ctrl, kKindCheck);
    } else if (ctrl.pollButtonDecision() && !(ctrl.getButtonGUI() != nullptr && ctrl.getButtonGUI()->isBusy())) {
        if (cSubPanelButton* decided = kindButton(ctrl, ctrl.mButtonDecType)) decided->mProc = cSubPanelButton::PROC_DECIDE;
        ctrl.mLocalRno = 4;
        if (!p.hasModeTarget()) p.hidePointer();
        if (ctrl.mButtonDecType == kTalkKindBack) nSubPanel::playSe(kTalkSeBack, &ctrl);
        else if (ctrl.mButtonDecType == kKindCheck || ctrl.mButtonDecType == kKindCheckEvent) p.decide();
        else nSubPanel::playSe(kTalkSeDecide, &ctrl);
    } else if ((p.mOnSpot != 0)) {
        cSubPanelButton* check = entryButton(ctrl, kCheckEntry);
        if (check != nullptr) {
            check->setKind(spotEvent ? kKindCheckEvent : kKindCheck);
            if (!check->isBusy() && check->mProc != cSubPanelButton::PROC_IDLE) check->mProc = cSubPanelButton::PROC_APPEAR;
        }
    } else if (cSubPanelButton* check = entryButton(ctrl, kCheckEntry); check != nullptr && check->mProc == cSubPanelButton::PROC_IDLE) {
        check->mProc = cSubPanelButton::PROC_LEAVE;
    }
    const bool withheld = nSubPanel::statusBit(kCourtRecordWithheldBit);
    const bool busy = p.isBusy();
    showButton(kindButton(ctrl, kTalkKindCourtRecordAlt), !busy && !withheld);
    showButton(kindButton(ctrl, kTalkKindBack), !busy && !fixedCheck(p));
    showButton(kindButton(ctrl, kKindMenu), !busy);
}

void investigateDecided(C& ctrl, uInvestigationGUI& p) {
    if (!talkDecidedButtonDone(ctrl)) return;
    switch (ctrl.mButtonDecType) {
    case kTalkKindCourtRecord:
    case kTalkKindCourtRecordAlt:
        p.leave();
        ctrl.mLocalRno = 10;
        break;
    case kTalkKindBack:
        if (p.hasModeTarget()) {
            ctrl.raiseEvent(EVENT_INVESTIGATION_BACK);
            ctrl.mLocalRno = 13;
        } else {
            ctrl.mLocalRno = 8;
            if (ctrl.mSavedChrCount < 1) ctrl.mSavedCameraState = 0;
        }
        break;
    case kKindBackLog:
        p.leave();
        ctrl.mLocalRno = 11;
        break;
    case kKindCheck:
    case kKindCheckEvent:
        if ((p.mDecided != 0)) ctrl.mLocalRno = 5;
        break;
    default: break;
    }
}

}  // namespace

void investigateEnter(C& ctrl) {
    uInvestigationGUI* p = ctrl.getInvestigationGUI();
    switch (ctrl.mLocalRno) {
    case 0: {
        if (ctrl.mStatePrev != 34 && ctrl.mStatePrev != 40) {
            const uMasterFader* master = talkMaster();
            if (master != nullptr && master->isActive()) startMasterFade(1.0f, 0.0f, kClearWaitCode);
        }
        const bool fromIndex = ctrl.mStatePrev == C::STATE_DETECTIVE_TOP;
        if (fromIndex && p != nullptr) ctrl.mSavedCameraState = p->mCameraState;
        const f32 frames = f32(kCheckFadeFrames60) * cScriptPlayerCore::getFps() / 60.0f;
        nSubPanelInvestigationCast::takeOff(ctrl, fromIndex, frames);
        ctrl.mLocalRno = 1;
        break;
    }
    case 1:
        ctrl.showStatePanels();
        if (p != nullptr && fixedCheck(*p)) {
            showButton(kindButton(ctrl, kTalkKindBack), false);
            cSubPanelButton* check = entryButton(ctrl, kCheckEntry);
            if (check != nullptr && !check->isVisible() && !check->isAppearing()) {
                check->setKind(kKindCheck);
                check->mProc = cSubPanelButton::PROC_APPEAR;
            }
        }
        if (p != nullptr && !p->isShown()) p->enter();
        nSubPanel::setStatusBit(kInvestigationStatusBit, true);
        ctrl.mLocalRno = 2;
        break;
    default: finishWhenIdle(ctrl); break;
    }
}

void investigateRun(C& ctrl) {
    uInvestigationGUI* p = ctrl.getInvestigationGUI();
    if (p == nullptr) return;
    switch (ctrl.mLocalRno) {
    case 0:
        if (p->isShown()) {
            ctrl.mLocalRno = 2;
        } else {
            p->enter();
            ctrl.mLocalRno = 1;
        }
        nSubPanel::setStatusBit(kInvestigationStatusBit, true);
        break;
    case 1:
        if (!p->isBusy()) ctrl.mLocalRno = 2;
        break;
    case 2: ctrl.mLocalRno = 3; break;
    case 3: investigateWatch(ctrl, *p); break;
    case 4: investigateDecided(ctrl, *p); break;
    case 5:
        if (p->isBusy()) break;
        ctrl.mLocalRno = 7;
        p->leave();
        break;
    case 7:
        if (!p->isBusy()) ctrl.raiseEvent(EVENT_SPOT_CHECKED);
        break;
    case 8:
        if (p->isRoutineWaiting()) break;
        p->leave();
        ctrl.mLocalRno = 14;
        ctrl.raiseEvent(EVENT_INVESTIGATION_BACK);
        break;
    case 10:
        if (p->isBusy()) break;
        nSubPanel::setStatusBit(kInvestigationStatusBit, false);
        ctrl.setState(C::STATE_CFILE);
        break;
    case 11:
        if (p->isBusy()) break;
        nSubPanel::setStatusBit(kInvestigationStatusBit, false);
        ctrl.setState(C::STATE_BACKLOG);
        break;
    case 13:
        if (p->isBusy() || !p->mUnitDrawing) break;
        ctrl.mLocalRno = 3;
        if (cSubPanelButton* back = kindButton(ctrl, kTalkKindBack)) back->mProc = cSubPanelButton::PROC_SHOW;
        break;
    default: break;
    }
}

void investigateLeaveStart(C& ctrl) {
    cSubPanelButton* check = entryButton(ctrl, kCheckEntry);
    if (check != nullptr && check->isVisible()) check->mProc = cSubPanelButton::PROC_LEAVE;
}

void investigateLeave(C& ctrl) {
    uInvestigationGUI* p = ctrl.getInvestigationGUI();
    switch (ctrl.mLocalRno) {
    case 0:
        ctrl.mLocalRno = 2;
        if (ctrl.mStateNext == C::STATE_DETECTIVE_TOP && ctrl.mSavedChrCount > 0) {
            startMasterFade(0.0f, 1.0f, kCoverWaitCode);
            ctrl.mLocalRno = 1;
        }
        break;
    case 1: {
        const uMasterFader* master = talkMaster();
        if (master != nullptr && master->isMoving()) break;
        const u8 camera = ctrl.mSavedCameraState;
        const bool saved = ctrl.mSavedChrCount > 0;
        nSubPanelInvestigationCast::putBack(ctrl);
        if (saved) {
            if (p != nullptr) p->restoreCamera(camera);
            ctrl.mSavedCameraState = 0;
        }
        ctrl.mLocalRno = 2;
        break;
    }
    case 2: {
        const uMasterFader* master = talkMaster();
        if (master != nullptr && master->isActive()) startMasterFade(1.0f, 0.0f, kClearWaitCode);
        if (ctrl.mStateNext == C::STATE_MESSAGE && p != nullptr && (p->isShown() || p->isPointerActive())) {
            p->leave();
            if (nSubPanel::statusBit(kInvestigationEndStatusBit)) {
                nSubPanel::setStatusBit(kInvestigationEndStatusBit, false);
                nSubPanel::setStatusBit(kInvestigationStatusBit, false);
            }
        }
        ctrl.hideStatePanels();
        ctrl.mLocalRno = 3;
        break;
    }
    default: finishWhenIdle(ctrl); break;
    }
}

// ---- The move (24) ----

namespace {

// A decision: the choice committed (for back the list only marks its
// panel), the button marked and the screen's wait restarted.
void moveDecide(C& ctrl, uMoveCtrl& m, bool commit) {
    if (commit) m.commitChoice();
    else m.markChosen();
    ctrl.markDecidedButton();
    m.mWait = MOVE_DECISION_WAIT;
    ctrl.mLocalRno = 1;
}

// The pointer over the move screen: true when it took the frame (an arrow
// stepped the list, or a release on the selected panel decided the
// travel). A press on another visible panel selects it.
bool movePointer(C& ctrl, uMoveCtrl& m) {
    cTouchCtrl& touch = ctrl.mTouch;
    if (touch.updateHeld()) {
        const bool up = m.isArrowHit(0);
        if (up || m.isArrowHit(1)) {
            if (up) m.stepUp();
            else m.stepDown();
            touch.clear();
            return true;
        }
        const s32 selected = m.getCursorRow() - 1;
        for (s32 panel = 0; panel < s32(m.getPanelCount()); ++panel) {
            if (!m.isPanelHit(panel) || m.isPanelHidden(panel)) {
                touch.clearBit(u32(panel));
            } else if (panel == selected) {
                touch.setBit(u32(panel));
            } else {
                m.selectRow(panel);
                touch.clear();
                break;
            }
        }
        return false;
    }
    const s32 selected = m.getCursorRow() - 1;
    if (selected < 0 || !touch.isClicked(u32(selected))) return false;
    if (!m.isSelectedMovable()) {
        touch.clearBit(u32(selected));
        return false;
    }
    nSubPanel::playSe(kSeIndexDecide, &ctrl);
    ctrl.mButtonDecType = kKindTravel;
    moveDecide(ctrl, m, true);
    touch.clear();
    return true;
}

void moveWatch(C& ctrl, uMoveCtrl& m) {
    if (m.isBusy() || movePointer(ctrl, m)) return;
    if (ctrl.pollButtonDecision()) {
        if (ctrl.mButtonDecType == kTalkKindBack) {
            nSubPanel::playSe(kTalkSeBack, &ctrl);
            return moveDecide(ctrl, m, false);
        }
        if (!m.isSelectedMovable()) {
            if (cSubPanelButton* travel = kindButton(ctrl, kKindTravel)) travel->mProc = cSubPanelButton::PROC_SHOW;
            return;
        }
        if (ctrl.mButtonDecType == kKindTravel && m.mWait > 0) return;
        nSubPanel::playSe(kSeIndexDecide, &ctrl);
        return moveDecide(ctrl, m, true);
    }
    cSubPanelButton* travel = kindButton(ctrl, kKindTravel);
    if (!m.isConfirmRequested() || !m.isSelectedMovable() || m.mWait > 0) {
        if (travel == nullptr) return;
        if (m.isSelectedMovable() && !travel->isVisible() && !travel->isAppearing()) {
            // Its entry serves other kinds too: it comes in as the travel,
            // or no confirm key would ever press it.
            travel->setKind(kKindTravel);
            travel->mProc = cSubPanelButton::PROC_APPEAR;
        } else if (!m.isSelectedMovable() && travel->mProc == cSubPanelButton::PROC_IDLE) {
            travel->mProc = cSubPanelButton::PROC_LEAVE;
        }
        return;
    }
    if (travel == nullptr || travel->getKind() != kKindTravel) return;
    travel->mProc = cSubPanelButton::PROC_DECIDE;
    m.commitChoice();
    ctrl.mButtonDecType = kKindTravel;
    nSubPanel::playSe(kSeIndexDecide, &ctrl);
    m.mWait = MOVE_DECISION_WAIT;
    ctrl.mLocalRno = 1;
}

}  // namespace

void moveEnter(C& ctrl) {
    uMoveCtrl* m = ctrl.getMoveCtrl();
    switch (ctrl.mLocalRno) {
    case 0:
        if (m != nullptr) m->open(false);
        if (ctrl.mMoveResume != 0) {
            ctrl.mMoveResume = 0;
            ctrl.mLocalRno = 1;
            break;
        }
        ctrl.showStatePanels();
        ctrl.mLocalRno = 2;
        break;
    case 1:
        if (m != nullptr && m->isBusy()) break;
        ctrl.showStatePanels();
        ctrl.mLocalRno = 2;
        break;
    default:
        if (ctrl.isAnyPanelBusy()) break;
        if (m != nullptr) m->setInputEnabled(true);
        ctrl.finishPhase();
        break;
    }
}

void moveRun(C& ctrl) {
    uMoveCtrl* m = ctrl.getMoveCtrl();
    if (m == nullptr || nSubPanel::systemDialogShown()) return;
    if (ctrl.mLocalRno == 0) return moveWatch(ctrl, *m);
    if (ctrl.mLocalRno != 1 || !talkDecidedButtonDone(ctrl)) return;
    if (cSubPanelButton* decided = kindButton(ctrl, ctrl.mButtonDecType)) decided->mProc = cSubPanelButton::PROC_SHOW;
    if (ctrl.mButtonDecType == kTalkKindBack) {
        ctrl.setState(C::STATE_DETECTIVE_TOP);
    } else if (ctrl.mButtonDecType == kKindTravel) {
        ctrl.raiseEvent(EVENT_TRAVEL);
        ctrl.mLocalRno = 3;
    }
}

void moveLeave(C& ctrl) {
    uMoveCtrl* m = ctrl.getMoveCtrl();
    if (ctrl.mLocalRno != 0) return finishWhenIdle(ctrl);
    const uMasterFader* master = talkMaster();
    if (master != nullptr && master->isMoving()) return;
    if (m != nullptr) m->close();
    cSubPanelButton* travel = kindButton(ctrl, kKindTravel);
    if (travel != nullptr && travel->isVisible() && !travel->isDisappearing()) travel->mProc = cSubPanelButton::PROC_LEAVE;
    ctrl.hideStatePanels();
    ctrl.mLocalRno = 1;
}

}  // namespace nSubPanelInvestigationStates
