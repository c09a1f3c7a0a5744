#include "game/gui/subpanel/SubPanelPairReasoningStates.h"

#include "core/math/KxColor.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningCursorGUI.h"
#include "game/gui/pairreasoning/uTogetherGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/cSubPanelButton.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerCore.h"
#include "game/sound/sAppSound.h"

namespace nSubPanelPairReasoningStates {
namespace {

using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;
using P = uPairReasoningCtrl;

constexpr u32 kMessageWindowGUI = 0;
constexpr u32 kCaptionGUI = 42;
constexpr f32 kPanelFadeFrames = 8.0f;
constexpr s32 kBackFadeWaitCode = 3;
constexpr s32 kSeCheck = 18, kSeBack = 19;
constexpr s32 kCutInKind = 3;
constexpr s32 kCutInCodeVX = 68, kCutInCodeQK = 49;
constexpr s32 kCheckCharacterQK = 2, kCheckSpeakerQK = 11;
constexpr s32 kLogMessage = 8, kLogKind = 7;
constexpr s32 kFlagGlassVX = 87;
constexpr s32 kFlagStopStreamsQK = 32;
constexpr u32 kSce01Type = 2;
constexpr s32 kFlagStopStreamsSce01 = 254;
constexpr u32 kDirectVXNumber = 10;
constexpr u32 kCheckPadButton = 0;

bool isQK() { return nSubPanel::episodeSet() == 2; }
bool isVX() { return nSubPanel::episodeSet() == 1; }

bool flagOn(s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(0, index);
}
void setFlag(s32 index, bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, index, on);
}

// Set nQK's camera topics: back leads to the investigation.
bool isSpecial(const P& p) { return isQK() && (p.mNoQK == 21 || p.mNoQK == 22); }

f32 backFadeFrames() { return cScriptPlayerCore::getFadeFrames(kBackFadeWaitCode); }

cSubPanelButton* button(C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
}
bool isActive(const B* b) { return b != nullptr && b->mProc == B::PROC_IDLE; }
// Neither animating nor active: hidden.
bool isAtRest(const B* b) { return b != nullptr && b->mProc == B::PROC_HIDDEN; }
bool isShownButton(const B* b) { return b != nullptr && b->isVisible(); }

void bringIn(C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    B* b = buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
    if (b == nullptr) return;
    buttons->setKindOf(kind);
    b->mProc = B::PROC_APPEAR;
}
void takeOutWhenActive(C& ctrl, s32 kind) {
    B* b = button(ctrl, kind);
    if (isActive(b)) b->mProc = B::PROC_LEAVE;
}
void takeOutWhenShown(C& ctrl, s32 kind) {
    B* b = button(ctrl, kind);
    if (isShownButton(b)) b->mProc = B::PROC_LEAVE;
}
void hideAtOnce(C& ctrl, s32 kind) {
    B* b = button(ctrl, kind);
    if (b == nullptr) return;
    b->setState(B::STATE_HIDDEN, false);
    b->mProc = B::PROC_HIDDEN;
}

template <class Gui>
Gui* peekAs(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<Gui>(unit);
}
uTogetherCaptionGUI* caption() { return peekAs<uTogetherCaptionGUI>(kCaptionGUI); }

// ---- The present ----

template <class Scenario>
s32 playerCharacter(const nQK::sScenario& scenario) {
    return static_cast<const Scenario&>(scenario).getPlayerCharacterId();
}

void startPresentCutIn(const nQK::sScenario& scenario, bool check) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getObjectionGUI() : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uObjectionGUI::DTI)) return;
    auto* cutIn = static_cast<uObjectionGUI*>(unit);
    if (isVX()) cutIn->startVX(kCutInKind, scenario.mPlayer, true, true, true, kCutInCodeVX);
    if (isQK()) {
        cutIn->startQK(kCutInKind, check ? kCheckCharacterQK : scenario.mPlayer, true, true, true, kCutInCodeQK);
        // Set nQK shows the presented line big in the line GUI: the cut-in
        // only speaks.
        cutIn->setShown(false);
    }
}

void logPresent(const nQK::sScenario& scenario, const P& p, bool check) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekBackLogGUI() : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uBackLogGUI::DTI)) return;
    auto* log = static_cast<uBackLogGUI*>(unit);
    const s32 file = s32(scenario.mScriptNo);
    if (isVX())
        log->addLineVX(file, kLogMessage, 0, playerCharacter<nVX::sScenario>(scenario), kLogKind, 1, p.mNoVX,
                       p.getHitIndex());
    if (isQK())
        log->addLineQK(file, kLogMessage, 0, check ? kCheckSpeakerQK : playerCharacter<nQK::sScenario>(scenario),
                       kLogKind, 1, p.mNoQK, p.getHitIndex());
}

void closeMessageWindow() {
    if (uMsgWndGUI* window = peekAs<uMsgWndGUI>(kMessageWindowGUI)) window->close(false);
}

// A right answer stops the streams unless the script keeps them.
bool stopsStreams() {
    if (isVX()) {
        const sAppFlag* flags = sAppFlag::getInstance();
        return P::mDirectAnswer == 0 || (flags != nullptr && flags->getFlag(kSce01Type, kFlagStopStreamsSce01));
    }
    return isQK() && flagOn(kFlagStopStreamsQK);
}

void decidePresent(C& ctrl, P& p) {
    if (uTogetherCaptionGUI* shown = caption()) shown->hide();
    p.showMessage(nullptr);
    const bool check = p.isCheckMode();
    if (const nQK::sScenario* scenario = nSubPanel::setScenario()) {
        startPresentCutIn(*scenario, check);
        logPresent(*scenario, p, check);
    }
    closeMessageWindow();
    setFlag(P::FLAG_PRESENTED, true);
    ctrl.raiseEvent(EVENT_PAIR_REASONING);
    p.judge();
    if (p.isCorrect() && stopsStreams()) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->stopStreams(~u64(0));
    }
}

void decideBack(C& ctrl, const P& p) {
    const bool special = isSpecial(p);
    if (special) setFlag(P::FLAG_BACK_DECIDED, true);
    nSubPanel::startMasterFade(0.0f, 1.0f, backFadeFrames());
    if (special) nSubPanel::startMasterFade(0.0f, 1.0f, backFadeFrames());
    nSubPanel::playSe(kSeBack, &ctrl);
    ctrl.mLocalRno = 3;
}

// Step 1's item e: the decision of this frame.
void decide(C& ctrl, P& p) {
    p.prepareJudge();
    switch (ctrl.mButtonDecType) {
    case KIND_PRESENT: decidePresent(ctrl, p); break;
    case KIND_CHECK: nSubPanel::playSe(kSeCheck, &ctrl); break;
    case KIND_BACK: decideBack(ctrl, p); break;
    default: break;
    }
}

// ---- Run step 1 ----

void offerButtons(C& ctrl, P& p) {
    if (!p.hasPresentButton()) {
        if (B* present = button(ctrl, KIND_PRESENT); isActive(present)) {
            present->setKind(KIND_PRESENT);
            present->mProc = B::PROC_LEAVE;
        }
    }
    const uPairReasoningCursorGUI* cursor = p.getCursorGUI();
    if (cursor == nullptr || !cursor->isShown()) p.showCursor();
}

// A decided button; false when none was decided in this frame.
bool pollDecision(C& ctrl, P& p) {
    if (!ctrl.pollButtonDecision()) return false;
    if (!p.hasHit() && ctrl.mButtonDecType != KIND_BACK) {
        // Nothing under the pointer: the press is undone.
        if (B* decided = button(ctrl, ctrl.mButtonDecType)) decided->mProc = B::PROC_SHOW;
        return true;
    }
    const uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    if (buttons != nullptr && buttons->isBusy()) return true;
    if (isVX() && ctrl.mButtonDecType == KIND_BACK) setFlag(kFlagGlassVX, false);
    ctrl.markDecidedButton();
    ctrl.mLocalRno = 2;
    return true;
}

bool checkAsked(P& p) {
    if (nSubPanel::trigger(kCheckPadButton) && p.hasHit() && !p.isCheckMode()) return true;
    const bool tapped = p.mTapped;
    p.mTapped = false;
    return tapped;
}

void startCheck(C& ctrl, P& p) {
    B* check = button(ctrl, KIND_CHECK);
    if (!isActive(check)) return;
    check->mProc = B::PROC_DECIDE;
    ctrl.mButtonDecType = KIND_CHECK;
    p.prepareJudge();
    ctrl.mLocalRno = 2;
    nSubPanel::playSe(kSeCheck, &ctrl);
}

void followHit(C& ctrl, const P& p) {
    if (p.isCheckMode()) return;
    if (p.hasHit()) {
        if (isAtRest(button(ctrl, KIND_CHECK))) bringIn(ctrl, KIND_CHECK);
        if (p.hasPresentButton() && isAtRest(button(ctrl, KIND_PRESENT))) bringIn(ctrl, KIND_PRESENT);
    } else {
        takeOutWhenActive(ctrl, KIND_CHECK);
        takeOutWhenActive(ctrl, KIND_PRESENT);
    }
}

void runPointing(C& ctrl, P& p) {
    offerButtons(ctrl, p);
    if (!pollDecision(ctrl, p)) {
        if (checkAsked(p)) startCheck(ctrl, p);
        if (ctrl.mLocalRno != 2) followHit(ctrl, p);
    }
    if (ctrl.mLocalRno == 2) decide(ctrl, p);
}

// Step 2, the frame after a present or check. Both tell the pointing wait
// of the script that a choice was made; the leave takes it back, so the
// wait reads it once.
void runDecided(C& ctrl) {
    s32 target = ctrl.mStatePrev;
    if (ctrl.mButtonDecType == KIND_CHECK) {
        setFlag(P::FLAG_PRESENTED, false);
        target = C::STATE_MESSAGE_AFTER_CHECK;
        ctrl.mChoiceStatus = 1;
    } else if (ctrl.mButtonDecType == KIND_PRESENT) {
        ctrl.raiseEvent(EVENT_PAIR_REASONING);
        setFlag(P::FLAG_PRESENTED, true);
        target = C::STATE_MESSAGE;
        ctrl.mChoiceStatus = 1;
    }
    if (ctrl.mState != target) ctrl.setState(target);
}

// Step 3, back once the screen is covered.
void runBack(C& ctrl, P& p) {
    if (nSubPanel::masterFaderMoving()) return;
    for (s32 kind : {KIND_BACK, KIND_CHECK, KIND_PRESENT}) hideAtOnce(ctrl, kind);
    if (isSpecial(p)) {
        // The way back to the investigation ends the script's pointing wait.
        ctrl.mChoiceStatus = 1;
        if (ctrl.mState != C::STATE_INVESTIGATE) ctrl.setState(C::STATE_INVESTIGATE);
        if (sAppCamera* cameras = sAppCamera::getInstance()) {
            cameras->activateMotionCamera();
            cameras->mViewportFlag[1] = 1;
        }
        return;
    }
    // In place: the panels of the state stay, no leave or enter runs.
    ctrl.mState = ctrl.mStateNext = p.isCheckMode() ? C::STATE_PAIR_REASONING_CHECK : C::STATE_PAIR_REASONING;
    p.releaseCameraCut();
    p.evaluatePointer();
    nSubPanel::startMasterFade(1.0f, 0.0f, backFadeFrames());
    ctrl.mLocalRno = 4;
}

// ---- Leave ----

// The leave for the court record's present state out of 40 in set nQK,
// covered by a fade each way.
bool isPresentLeave(const C& ctrl) {
    return isQK() && ctrl.mState == C::STATE_PAIR_REASONING && ctrl.mStateNext == C::STATE_PRESENT;
}

void leaveStart(C& ctrl, const P* p) {
    ctrl.mChoiceStatus = 0;
    ctrl.hideStatePanels();
    const bool special = p != nullptr && isSpecial(*p);
    const bool present = isPresentLeave(ctrl);
    if (!present) {
        takeOutWhenShown(ctrl, KIND_PRESENT);
        takeOutWhenShown(ctrl, KIND_CHECK);
    }
    if (isQK()) {
        if (special) {
            hideAtOnce(ctrl, KIND_PRESENT);
            takeOutWhenShown(ctrl, KIND_BACK);
        }
        if (p != nullptr && p->isCheckMode()) hideAtOnce(ctrl, KIND_CHECK);
        if (present) nSubPanel::startMasterFade(0.0f, 1.0f, kPanelFadeFrames);
    }
    ctrl.mLocalRno = 1;
}

// What follows a present once the screen has settled.
void endAfterPresent(P& p) {
    if (isVX() && P::mDirectAnswer != 0 && p.mNoVX == s32(kDirectVXNumber)) {
        sAppFade* fade = sAppFade::getInstance();
        if (uDispFader* display = fade != nullptr ? fade->getDispFader() : nullptr)
            display->start(1.0f, 0.0f, 0.0f, display->getDisplayMode());
    }
    if (uMsgWndGUI* window = peekAs<uMsgWndGUI>(kMessageWindowGUI); window != nullptr && P::mDirectAnswer == 0) {
        // A window made but never opened, or faded out, keeps its visible
        // bit yet shows nothing: it too opens for the answer.
        if (!window->isOpen()) window->open(true);
    }
    p.mJudgeByPresent = false;
    p.leave();
}

void finishWithEvent(C& ctrl) {
    ctrl.raiseEvent(EVENT_PAIR_REASONING);
    ctrl.finishPhase();
}

void leaveSettle(C& ctrl, P* p) {
    const bool toBackLog = ctrl.mStateNext == C::STATE_BACKLOG;
    const bool presented = flagOn(P::FLAG_PRESENTED);
    if (p != nullptr && isSpecial(*p)) {
        if (ctrl.isAnyPanelBusy()) return;
        if (toBackLog)
            ctrl.finishPhase();
        else
            finishWithEvent(ctrl);
        return;
    }
    const bool present = isPresentLeave(ctrl);
    if (presented || present) {
        if (nSubPanel::masterFaderMoving()) return;
        if (p != nullptr) endAfterPresent(*p);
        if (present) nSubPanel::startMasterFade(1.0f, 0.0f, kPanelFadeFrames);
        finishWithEvent(ctrl);
        return;
    }
    if (toBackLog) {
        ctrl.finishPhase();
        return;
    }
    if (ctrl.isAnyPanelBusy()) return;
    if (p != nullptr) p->closeName();
    finishWithEvent(ctrl);
}

}  // namespace

void pairEnter(C& ctrl) {
    P* p = P::getInstance();
    switch (ctrl.mLocalRno) {
    case 0:
        if (isQK()) setFlag(P::FLAG_BACK_DECIDED, false);
        if (p != nullptr && !isSpecial(*p) && !p->isSubGUIShown()) nSubPanel::startMasterFade(0.0f, 1.0f, kPanelFadeFrames);
        ctrl.showStatePanels();
        ctrl.mLocalRno = 1;
        break;
    case 1:
        if (ctrl.isAnyPanelBusy()) break;
        if (p == nullptr || p->isSubGUIShown()) {
            if (p != nullptr) p->evaluatePointer();
            ctrl.finishPhase();
        } else {
            if (nSubPanel::masterFaderMoving()) break;
            p->evaluatePointer();
            nSubPanel::startMasterFade(1.0f, 0.0f, kPanelFadeFrames);
            ctrl.mLocalRno = 2;
            if (uTogetherCaptionGUI* shown = caption(); shown != nullptr && shown->isShown()) shown->setShown(false);
        }
        if (p != nullptr && isSpecial(*p) && !isShownButton(button(ctrl, KIND_BACK))) bringIn(ctrl, KIND_BACK);
        break;
    case 2:
        if (!nSubPanel::masterFaderMoving()) ctrl.finishPhase();
        break;
    default: break;
    }
}

void pairRun(C& ctrl) {
    P* p = P::getInstance();
    if (p == nullptr) return;
    switch (ctrl.mLocalRno) {
    case 0:
        // A new pointing waits for a choice of its own.
        ctrl.mChoiceStatus = 0;
        setFlag(P::FLAG_PRESENTED, false);
        p->setPointing(true);
        ctrl.mLocalRno = 1;
        break;
    case 1:
        // A game restored while pointing finds the controller made again at
        // rest and without the camera its set-up makes, since no enter or
        // earlier step runs on a restore; without this nothing could be
        // presented. Set up as the enter did, then point anew from step 0.
        if (p->routine() == P::ROUTINE_IDLE && p->getCamera() == nullptr) {
            p->evaluatePointer();
            ctrl.mLocalRno = 0;
            break;
        }
        runPointing(ctrl, *p);
        break;
    case 2: runDecided(ctrl); break;
    case 3: runBack(ctrl, *p); break;
    case 4:
        if (!nSubPanel::masterFaderMoving()) ctrl.mLocalRno = 1;
        break;
    default: break;
    }
}

void pairLeave(C& ctrl) {
    P* p = P::getInstance();
    if (ctrl.mLocalRno == 0) {
        leaveStart(ctrl, p);
    } else if (ctrl.mLocalRno == 1) {
        if (isVX() || isQK())
            leaveSettle(ctrl, p);
        else if (!ctrl.isAnyPanelBusy())
            ctrl.finishPhase();
    }
}

}  // namespace nSubPanelPairReasoningStates
