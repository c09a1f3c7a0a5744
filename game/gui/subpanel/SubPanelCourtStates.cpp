// The sub-panel controller's court-record states: each decides which buttons
// accompany the court record, reacts to them and hands control on, to the
// detail page, back to the state the record was opened from, or to the
// script through an event bit.
#include "game/gui/subpanel/SubPanelCourtStates.h"

#include <initializer_list>

#include "core/math/KxColor.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/sound/sAppSound.h"

namespace nSubPanelCourtStates {

namespace {

using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;

constexpr u32 kCourtRecordGUI = 34;
constexpr u32 kCourtEventPictureGUI = 4;
constexpr u32 kCourtTextPageGUI = 5;
constexpr u32 kCourtMessageWindowGUI = 0;
constexpr u32 kCourtSecondWindowGUI = 37;
constexpr s32 kCourtKindPresent = 1;
constexpr s32 kCourtKindBack = 5;
constexpr s32 kCourtKindBackLog = 6;
constexpr s32 kCourtKindMenu = 7;
constexpr s32 kCourtKindCheck = 12;
constexpr s32 kCourtKindTabProfiles = 22;
constexpr s32 kCourtKindTabEvidence = 23;
constexpr s32 kCourtKindDetail = 24;
constexpr s32 kCourtKindBackPosition = 29;
constexpr s32 kCourtSeOpen = 18;
constexpr s32 kCourtSeBack = 19;
constexpr s32 kCourtSeTab = 21;
constexpr s32 kCourtSeDecide = 23;
constexpr u32 kCourtStatusDetail = 5;
constexpr u32 kCourtEventPresented = 0x8;
constexpr u32 kCourtEventBack = 0x10;
constexpr u32 kCourtEventSelected = 0x40;
constexpr u32 kCourtEventTalkPresented = 0x1000;
constexpr u32 kCourtEventDetailButton = 0x40000000;
constexpr f32 kCourtViewFadeFrames = 8.0f;
constexpr s32 kCourtHeldFlagQK = 73;
constexpr u32 kCourtPadDecide = 0;
constexpr u32 kCourtPadHeldFirst = 13;
constexpr u32 kCourtPadHeldSecond = 11;

// The list-shown byte of the script's present state.
u8 sPresentListShown = 0;

template <class Gui>
Gui* courtGuiOf(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<Gui>(unit);
}

uCourtRecordGUI* courtRecord() { return courtGuiOf<uCourtRecordGUI>(kCourtRecordGUI); }

bool courtRecordBusy() {
    const uCourtRecordGUI* record = courtRecord();
    return record != nullptr && record->isBusy();
}

bool courtHasDetail() {
    const uCourtRecordGUI* record = courtRecord();
    return record != nullptr && record->hasDetail();
}

bool courtListShown() {
    const uCourtRecordGUI* record = courtRecord();
    return record != nullptr && record->mShown != 0;
}

bool courtTakeDetailRequest() {
    uCourtRecordGUI* record = courtRecord();
    return record != nullptr && record->mDetailRequest;
}

void courtClearDetailRequest() {
    if (uCourtRecordGUI* record = courtRecord()) record->mDetailRequest = false;
}

void courtOpenDetail() {
    uCourtRecordGUI* record = courtRecord();
    if (record == nullptr) return;
    record->requestDetailOpen();
    record->openDetailPage();
}

B* courtButton(C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
}

// The entry of `kind` takes that kind and procedure `proc`.
void courtSetButton(C& ctrl, s32 kind, s32 proc) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    B* button = buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
    if (button == nullptr) return;
    buttons->setKindOf(kind);
    button->mProc = proc;
}

// Its procedure only (the entry keeps its kind).
void courtSetProc(C& ctrl, s32 kind, s32 proc) {
    if (B* button = courtButton(ctrl, kind)) button->mProc = proc;
}

// Shown and ready, or on its way in.
bool courtButtonActive(const B* button) {
    return button != nullptr && (button->mProc == B::PROC_SHOW || button->mProc == B::PROC_IDLE || button->isAppearing());
}

bool courtButtonAnimating(const B* button) {
    return button != nullptr && (button->isAppearing() || button->isDisappearing() || button->mProc == B::PROC_DECIDE ||
                                 button->mProc == B::PROC_DECIDING);
}

bool courtButtonIn(C& ctrl, s32 kind, s32 proc) {
    const B* button = courtButton(ctrl, kind);
    return button != nullptr && button->mProc == proc;
}

bool courtDecided(C& ctrl, s32 kind) { return courtButtonIn(ctrl, kind, B::PROC_DECIDED); }

// Hidden, or resting shown: no sequence plays.
bool courtSequenceEnded(C& ctrl, s32 kind) {
    const B* button = courtButton(ctrl, kind);
    return button == nullptr || !button->isBusy();
}

bool courtPressed(C& ctrl, s32 kind) {
    B* button = courtButton(ctrl, kind);
    return button != nullptr && button->getKind() == kind && button->isPressed();
}

void courtHideWhenActive(C& ctrl, s32 kind) {
    if (courtButtonActive(courtButton(ctrl, kind))) courtSetProc(ctrl, kind, B::PROC_LEAVE);
}

void courtHideAtOnce(C& ctrl, s32 kind) {
    B* button = courtButton(ctrl, kind);
    if (button == nullptr) return;
    button->setState(B::STATE_HIDDEN, false);
    button->mProc = B::PROC_HIDDEN;
}

void courtShowDetailWhenAvailable(C& ctrl) {
    if (courtHasDetail()) courtSetButton(ctrl, kCourtKindDetail, B::PROC_APPEAR);
}

// The detail button follows the has-detail test; `mayShow` keeps it out
// while the script's present state has the list hidden.
void courtDetailUpkeep(C& ctrl, bool mayShow) {
    const B* detail = courtButton(ctrl, kCourtKindDetail);
    const bool active = courtButtonActive(detail) && detail->getKind() == kCourtKindDetail;
    if (courtHasDetail()) {
        if (mayShow && !courtButtonAnimating(detail) && !active) courtSetButton(ctrl, kCourtKindDetail, B::PROC_APPEAR);
    } else if (active) {
        courtSetButton(ctrl, kCourtKindDetail, B::PROC_LEAVE);
    }
}

void courtSe(C& ctrl, s32 number) { nSubPanel::playSe(number, &ctrl); }

// The detail the record asks for opens; the state goes on at `step`.
bool courtOpenRequestedDetail(C& ctrl, u32 step) {
    if (!courtTakeDetailRequest()) return false;
    courtSe(ctrl, kCourtSeOpen);
    courtOpenDetail();
    ctrl.mLocalRno = step;
    return true;
}

// The detail button pressed opens the detail; the state goes on at `step`.
bool courtOpenPressedDetail(C& ctrl, u32 step) {
    if (!courtPressed(ctrl, kCourtKindDetail)) return false;
    courtSe(ctrl, kCourtSeOpen);
    courtSetProc(ctrl, kCourtKindDetail, B::PROC_DECIDE);
    courtOpenDetail();
    ctrl.mLocalRno = step;
    return true;
}

// Back pressed: its SE and decision; the state goes on at `step`.
bool courtLeaveByBack(C& ctrl, u32 step) {
    if (!courtPressed(ctrl, kCourtKindBack)) return false;
    courtSe(ctrl, kCourtSeBack);
    courtSetProc(ctrl, kCourtKindBack, B::PROC_DECIDE);
    ctrl.mLocalRno = step;
    return true;
}

void courtStepWhenDetailDecided(C& ctrl, u32 step) {
    if (courtDecided(ctrl, kCourtKindDetail)) ctrl.mLocalRno = step;
}

// Into the detail page once the scenario lets it open.
void courtEnterDetailWhenAllowed(C& ctrl) {
    if (nSubPanel::statusBit(kCourtStatusDetail)) ctrl.setState(C::STATE_DETAIL);
}

void courtFinishWhenSettled(C& ctrl) {
    if (!ctrl.isAnyPanelBusy()) ctrl.finishPhase();
}

// The routine table's default enter: show the state's panels, then finish
// once they settled.
void courtDefaultEnter(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        ctrl.showStatePanels();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        courtFinishWhenSettled(ctrl);
    }
}

void courtPageClear(C& ctrl, s32 state) {
    if (uSubPanelPageClearGUI* pageClear = ctrl.getPageClearGUI()) pageClear->setPanelState(state);
}

// The check's message shows in the second window; one made but never
// opened, or faded out, holds no message to wait for.
bool courtSecondWindowOpen() {
    const uMsgWndGUI* window = courtGuiOf<uMsgWndGUI>(kCourtSecondWindowGUI);
    return window != nullptr && window->isOpen();
}

uMasterFader* courtMaster() {
    sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

void courtStartFade(f32 from, f32 to) {
    if (uMasterFader* master = courtMaster()) master->start(from, to, kCourtViewFadeFrames, KxColor::BLACK);
}

bool courtFaderDone() {
    const uMasterFader* master = courtMaster();
    return master == nullptr || !master->isMoving();
}

bool courtFlagQK73() { return nSubPanel::gameFlag(1, kCourtHeldFlagQK); }

// App pad button 13 or 11 held; never while a fade runs or the scenario
// does not accept input.
bool courtExamineKeyHeld() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && C::isInputAllowed() && (pad->isOn(kCourtPadHeldFirst) || pad->isOn(kCourtPadHeldSecond));
}

bool courtTextPageSecondShown() {
    const uTextcutGUI* pages = courtGuiOf<uTextcutGUI>(kCourtTextPageGUI);
    return pages != nullptr && pages->mPages[1].mShown;
}

bool courtPictureShown() {
    const uEventcutGUI* pictures = courtGuiOf<uEventcutGUI>(kCourtEventPictureGUI);
    return pictures != nullptr && pictures->isSlotShown(uEventcutGUI::SLOT_MAIN, 0);
}

bool courtJapanese() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

}  // namespace

bool presentListShown() { return sPresentListShown != 0; }

// ---- STATE_CFILE_PRESENT (5) ----

void cfilePresentRun(C& ctrl) {
    switch (ctrl.mLocalRno) {
    case 0:
        courtShowDetailWhenAvailable(ctrl);
        courtClearDetailRequest();
        ctrl.mLocalRno = 1;
        break;
    case 1:
        if (courtOpenRequestedDetail(ctrl, 12)) break;
        courtDetailUpkeep(ctrl, true);
        if (courtRecordBusy()) break;
        if (courtOpenPressedDetail(ctrl, 11) || courtLeaveByBack(ctrl, 20)) break;
        if (courtPressed(ctrl, kCourtKindPresent)) {
            ctrl.raiseEvent(kCourtEventPresented);
            if (sAppGUI* gui = sAppGUI::getInstance()) {
                gui->removeButtonGuide(courtRecord());
                gui->removeButtonGuide(&ctrl);
            }
            ctrl.setState(C::STATE_PRESENTED);
            // The decision's frame already leaves: the record and the
            // buttons go at once.
            cfilePresentLeave(ctrl);
        }
        break;
    case 11:
        courtStepWhenDetailDecided(ctrl, 12);
        break;
    case 12:
        courtEnterDetailWhenAllowed(ctrl);
        break;
    case 20:
        if (courtDecided(ctrl, kCourtKindBack)) {
            ctrl.raiseEvent(kCourtEventBack);
            ctrl.setState(ctrl.mStateCFilePrev);
        }
        break;
    default: break;
    }
}

void cfilePresentLeave(C& ctrl) {
    if (ctrl.mStateNext == C::STATE_PRESENTED) {
        for (s32 kind : {kCourtKindPresent, kCourtKindBack, kCourtKindDetail}) courtHideAtOnce(ctrl, kind);
        // Closing at once would put the cursor back on the first entry
        // before the script has read the presented one; the closing flow
        // keeps it until the record is hidden.
        if (uCourtRecordGUI* record = courtRecord()) record->requestClose();
        ctrl.finishPhase();
        return;
    }
    presentEndLeave(ctrl);
}

// ---- STATE_CFILE (11) ----

void cfileEnter(C& ctrl) {
    if (!sAppCamera::inScreenLayout2() && ctrl.mStatePrev == C::STATE_MULTI_PURSUE)
        if (uMsgWndGUI* window = courtGuiOf<uMsgWndGUI>(kCourtMessageWindowGUI)) window->close(false);
    courtDefaultEnter(ctrl);
}

namespace {

// The tab button always offers the other tab.
s32 courtTabKind() {
    const uCourtRecordGUI* record = courtRecord();
    return record != nullptr && record->getTab() == 1 ? kCourtKindTabProfiles : kCourtKindTabEvidence;
}

void cfileWaitStep(C& ctrl) {
    if (courtOpenRequestedDetail(ctrl, 6)) return;
    courtDetailUpkeep(ctrl, true);
    if (courtRecordBusy()) return;
    const s32 tab = courtTabKind();
    if (courtPressed(ctrl, tab)) {
        courtSe(ctrl, kCourtSeTab);
        courtSetProc(ctrl, tab, B::PROC_DECIDE);
        if (uCourtRecordGUI* record = courtRecord()) record->mTabSwitch = true;
        ctrl.mLocalRno = 3;
    } else if (!courtOpenPressedDetail(ctrl, 5)) {
        courtLeaveByBack(ctrl, 2);
    }
}

}  // namespace

void cfileRun(C& ctrl) {
    uCourtRecordGUI* record = courtRecord();
    switch (ctrl.mLocalRno) {
    case 0:
        courtSetButton(ctrl, courtTabKind(), B::PROC_APPEAR);
        courtShowDetailWhenAvailable(ctrl);
        courtClearDetailRequest();
        ctrl.mLocalRno = 1;
        break;
    case 1: cfileWaitStep(ctrl); break;
    case 2:
        if (courtDecided(ctrl, kCourtKindBack)) ctrl.setState(ctrl.mStateCFilePrev);
        break;
    case 3:
        if (!courtDecided(ctrl, courtTabKind())) break;
        if (record != nullptr) record->setTab(record->getTab() == 0 ? 1 : 0, false);
        // The entry keeps the kind it was pressed as while it leaves.
        courtSetProc(ctrl, kCourtKindTabEvidence, B::PROC_LEAVE);
        ctrl.mLocalRno = 4;
        break;
    case 4:
        if (!courtSequenceEnded(ctrl, kCourtKindTabEvidence)) break;
        if (record != nullptr) record->mTabSwitch = false;
        ctrl.mLocalRno = 0;
        break;
    case 5:
        courtStepWhenDetailDecided(ctrl, 6);
        break;
    case 6:
        courtEnterDetailWhenAllowed(ctrl);
        break;
    default: break;
    }
}

namespace {

bool courtNextIn(s32 next, std::initializer_list<s32> states) {
    for (s32 state : states)
        if (state == next) return true;
    return false;
}

// The message window and the page-clear panel as the browse hands over.
void cfileHandOver(C& ctrl) {
    if (sAppCamera::inScreenLayout2()) return;
    const s32 next = ctrl.mStateNext;
    if (!courtNextIn(next, {C::STATE_BATTLE_EXAM, C::STATE_DETAIL, C::STATE_DETECTIVE_TOP, C::STATE_TALK,
                            C::STATE_INVESTIGATE, C::STATE_POINT_OUT}))
        if (uMsgWndGUI* window = courtGuiOf<uMsgWndGUI>(kCourtMessageWindowGUI))
            window->open(next == C::STATE_MULTI_PURSUE);
    if (next != C::STATE_MULTI_PURSUE && next != C::STATE_CHOICE) courtPageClear(ctrl, 8);
}

}  // namespace

void cfileLeave(C& ctrl) {
    switch (ctrl.mLocalRno) {
    case 0:
        ctrl.hideStatePanels();
        ctrl.mLocalRno = 1;
        break;
    case 1:
        courtHideWhenActive(ctrl, kCourtKindTabEvidence);
        courtHideWhenActive(ctrl, kCourtKindDetail);
        ctrl.mLocalRno = 2;
        break;
    case 2:
        if (courtSequenceEnded(ctrl, kCourtKindTabEvidence) && courtSequenceEnded(ctrl, kCourtKindDetail))
            ctrl.mLocalRno = 3;
        break;
    case 3:
        if (ctrl.isAnyPanelBusy()) break;
        cfileHandOver(ctrl);
        ctrl.finishPhase();
        break;
    default: break;
    }
}

// ---- STATE_CFILE_GUIDED (13) ----

void guidedRun(C& ctrl) {
    uCourtRecordGUI* record = courtRecord();
    const bool requested = record != nullptr && record->mGuideRequest;
    switch (ctrl.mLocalRno) {
    case 0:
        if (!requested) break;
        courtSetButton(ctrl, kCourtKindTabEvidence, B::PROC_APPEAR);
        ctrl.mLocalRno = 1;
        break;
    case 1:
        if (courtSequenceEnded(ctrl, kCourtKindTabEvidence)) ctrl.mLocalRno = 2;
        break;
    case 2:
        if (!courtPressed(ctrl, kCourtKindTabEvidence)) break;
        courtSe(ctrl, kCourtSeTab);
        courtSetProc(ctrl, kCourtKindTabEvidence, B::PROC_DECIDE);
        ctrl.mLocalRno = 3;
        break;
    case 3:
        if (!courtDecided(ctrl, kCourtKindTabEvidence)) break;
        if (record != nullptr && record->getTab() != 1) record->setTab(1, false);
        courtSetProc(ctrl, kCourtKindTabEvidence, B::PROC_LEAVE);
        ctrl.mLocalRno = 4;
        break;
    case 4:
        if (!courtSequenceEnded(ctrl, kCourtKindTabEvidence)) break;
        if (record != nullptr) record->mGuideRequest = false;
        ctrl.mLocalRno = 5;
        break;
    case 5:
        if (!requested) break;
        courtSetButton(ctrl, kCourtKindBack, B::PROC_APPEAR);
        ctrl.mLocalRno = 6;
        break;
    case 6:
        if (courtRecordBusy() || !courtPressed(ctrl, kCourtKindBack)) break;
        courtSe(ctrl, kCourtSeBack);
        courtSetProc(ctrl, kCourtKindBack, B::PROC_DECIDE);
        ctrl.mLocalRno = 7;
        break;
    case 7:
        if (!courtDecided(ctrl, kCourtKindBack)) break;
        courtSetProc(ctrl, kCourtKindBack, B::PROC_LEAVE);
        ctrl.mLocalRno = 8;
        break;
    case 8:
        if (!courtSequenceEnded(ctrl, kCourtKindBack)) break;
        if (record != nullptr) record->mGuideRequest = false;
        ctrl.mLocalRno = 9;
        break;
    default: break;
    }
}

// ---- STATE_DETAIL (14) ----

void detailEnter(C& ctrl) {
    const bool finishing = ctrl.mLocalRno == 1 && !ctrl.isAnyPanelBusy();
    if (ctrl.mLocalRno == 0) {
        ctrl.showStatePanels();
        ctrl.mLocalRno = 1;
    } else if (finishing) {
        ctrl.finishPhase();
        const B* back = courtButton(ctrl, kCourtKindBack);
        if (nSubPanel::episodeSet() == 2 && courtFlagQK73() && back != nullptr && back->isAppearing())
            courtHideAtOnce(ctrl, kCourtKindBack);
    }
}

namespace {

using Detail = uCourtRecordGUI::cDetail;

bool detailIsModel(const uCourtRecordGUI& record) { return record.mDetail.getKind() == Detail::KIND_MODEL; }

// Back is ignored on the examination pages while their work or keys hold.
bool detailBackIgnored(const uCourtRecordGUI& record) {
    const u32 kind = record.mDetail.getKind();
    if (kind == Detail::KIND_TEXT) return record.getCheckKind() != 0 && (courtTextPageSecondShown() || courtExamineKeyHeld());
    if (kind == Detail::KIND_PAGES) return record.mDetail.isSampleBusy() || courtExamineKeyHeld();
    return false;
}

// The check button follows whether the spot under the model's cursor can be
// examined; the writing under it is translated outside Japanese.
void detailKeepCheckInStep(C& ctrl, uCourtRecordGUI& record) {
    const B* check = courtButton(ctrl, kCourtKindCheck);
    const bool shown = courtButtonActive(check);
    const bool available = record.isDetailModelReady();
    if (available && !shown) courtSetButton(ctrl, kCourtKindCheck, B::PROC_APPEAR);
    else if (!available && shown) courtSetProc(ctrl, kCourtKindCheck, B::PROC_LEAVE);
    if (!courtJapanese() && detailIsModel(record)) record.mDetail.updateSubtitle();
}

// The cursor hides while the check's message runs; it comes back with the
// next examine.
void detailStartCheck(C& ctrl, uCourtRecordGUI& record) {
    courtSe(ctrl, kCourtSeOpen);
    record.mDetail.hideCursor();
    courtSetProc(ctrl, kCourtKindBack, B::PROC_LEAVE);
    const B* check = courtButton(ctrl, kCourtKindCheck);
    const bool showing = check != nullptr && (check->isVisible() || check->isAppearing());
    courtSetProc(ctrl, kCourtKindCheck, B::PROC_DECIDE);
    ctrl.mLocalRno = showing ? 7 : 8;
    record.saveStep();
}

// The model takes no input from the panel until its input lock has run out.
// Backing out of free look gives its view back behind a fade.
void detailWaitStep(C& ctrl, uCourtRecordGUI& record) {
    if (detailIsModel(record) && !record.mDetail.isInputReady()) return;
    if (courtPressed(ctrl, kCourtKindBack)) {
        if (detailBackIgnored(record)) return;
        courtSe(ctrl, kCourtSeBack);
        courtSetProc(ctrl, kCourtKindBack, B::PROC_DECIDE);
        ctrl.mLocalRno = record.mDetail.isFreeLookActive() ? 4 : 3;
        return;
    }
    const bool byButton = courtPressed(ctrl, kCourtKindCheck);
    const bool byOther = nSubPanel::trigger(kCourtPadDecide) || record.mDetail.isTapExamine();
    if (!byButton && !byOther) {
        detailKeepCheckInStep(ctrl, record);
        return;
    }
    if (nSubPanel::episodeSet() == 2 && byOther && !byButton && ctrl.mStatePrev == C::STATE_CFILE_DETAIL_BUTTON &&
        !record.isDetailModelReady())
        return;
    if (detailIsModel(record)) detailStartCheck(ctrl, record);
}

// The check's script may move the camera and the model: their view is kept
// for it once the cursor has gone.
void detailAfterCheck(C& ctrl, uCourtRecordGUI& record) {
    if (record.mDetail.isBusy() || record.mDetail.isCursorHiding()) return;
    if (nSubPanel::episodeSet() == 2 && courtFlagQK73()) {
        if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(1, kCourtHeldFlagQK);
        ctrl.mLocalRno = 9;
        return;
    }
    if (sScenario* scenario = sScenario::getCurrent()) scenario->requestCheckMessage();
    record.mDetail.saveView();
    ctrl.setState(C::STATE_DETAIL_CHECK);
}

}  // namespace

void detailRun(C& ctrl) {
    if (nSubPanel::systemDialogShown()) return;
    uCourtRecordGUI* record = courtRecord();
    if (record == nullptr) return;
    switch (ctrl.mLocalRno) {
    case 0:
        if (uSubPanelButtonGUI* buttons = ctrl.getButtonGUI()) buttons->setKindOf(kCourtKindCheck);
        if (!record->isDetailModelReady()) {
            ctrl.mLocalRno = 1;
        } else {
            const B* check = courtButton(ctrl, kCourtKindCheck);
            if (courtButtonAnimating(check) || courtButtonActive(check)) {
                ctrl.mLocalRno = 2;
            } else {
                courtSetProc(ctrl, kCourtKindCheck, B::PROC_APPEAR);
                ctrl.mLocalRno = 1;
            }
        }
        break;
    case 1:
        if (record->mDetail.isOpened()) ctrl.mLocalRno = 2;
        break;
    case 2: detailWaitStep(ctrl, *record); break;
    case 3:
        if (courtDecided(ctrl, kCourtKindBack)) ctrl.setState(ctrl.mStateDetailPrev);
        break;
    case 4:
        if (!courtDecided(ctrl, kCourtKindBack)) break;
        courtStartFade(0.0f, 1.0f);
        courtSetProc(ctrl, kCourtKindBack, B::PROC_LEAVE);
        ctrl.mLocalRno = 5;
        break;
    case 5:
        if (!courtFaderDone()) break;
        record->mDetail.setFreeLook(false, false);
        courtStartFade(1.0f, 0.0f);
        courtSetProc(ctrl, kCourtKindBack, B::PROC_APPEAR);
        ctrl.mLocalRno = 6;
        break;
    case 6:
        if (courtFaderDone()) ctrl.mLocalRno = 2;
        break;
    case 7:
        if (!courtDecided(ctrl, kCourtKindCheck)) break;
        courtSetProc(ctrl, kCourtKindCheck, B::PROC_LEAVE);
        ctrl.mLocalRno = 8;
        break;
    case 8: detailAfterCheck(ctrl, *record); break;
    default: break;
    }
}

void detailLeave(C& ctrl) {
    uCourtRecordGUI* record = courtRecord();
    switch (ctrl.mLocalRno) {
    case 0: {
        const B* back = courtButton(ctrl, kCourtKindBack);
        const bool backVisible = back != nullptr && back->isVisible();
        ctrl.hideStatePanels();
        if (nSubPanel::episodeSet() == 2 && !backVisible) courtHideAtOnce(ctrl, kCourtKindBack);
        if (ctrl.mStateNext == C::STATE_DETAIL_CHECK) {
            ctrl.mLocalRno = 3;
        } else {
            if (record != nullptr) record->leaveDetail();
            ctrl.mLocalRno = 1;
        }
        break;
    }
    case 1:
        courtHideWhenActive(ctrl, kCourtKindCheck);
        ctrl.mLocalRno = 2;
        break;
    case 2:
        if (!courtRecordBusy()) ctrl.finishPhase();
        break;
    case 3: courtFinishWhenSettled(ctrl); break;
    default: break;
    }
}

// ---- STATE_DETAIL_CHECK (15) ----

void endAtOnce(C& ctrl) { ctrl.finishPhase(); }

namespace {

void checkButtonsBack(C& ctrl) {
    const uCourtRecordGUI* record = courtRecord();
    if (record != nullptr && record->isDetailModelReady()) courtSetButton(ctrl, kCourtKindCheck, B::PROC_APPEAR);
    courtSetButton(ctrl, kCourtKindBack, B::PROC_APPEAR);
    ctrl.mLocalRno = 2;
}

}  // namespace

void checkRun(C& ctrl) {
    switch (ctrl.mLocalRno) {
    case 0:
        if (ctrl.mCheckMessageOpen != 0) {
            ctrl.mLocalRno = 1;
        } else if (courtSecondWindowOpen()) {
            ctrl.mCheckMessageOpen = 1;
            courtPageClear(ctrl, 16);
            ctrl.mLocalRno = 1;
        } else if (ctrl.mCheckEnded != 0) {
            ctrl.mCheckEnded = 0;
            checkButtonsBack(ctrl);
        }
        break;
    case 1:
        if (ctrl.mCheckMessageOpen != 0) break;
        courtPageClear(ctrl, 17);
        checkButtonsBack(ctrl);
        break;
    case 2:
        if (courtSecondWindowOpen() || !courtSequenceEnded(ctrl, kCourtKindCheck) ||
            !courtSequenceEnded(ctrl, kCourtKindBack))
            break;
        if (uCourtRecordGUI* record = courtRecord()) {
            if (detailIsModel(*record)) record->mDetail.beginExamine();
            record->restoreStep();
        }
        ctrl.setState(C::STATE_DETAIL);
        break;
    default: break;
    }
}

// ---- STATE_PRESENT (17) ----

namespace {

// Kind 29 hides the court record or brings it back with its buttons.
void presentToggleList(C& ctrl) {
    uCourtRecordGUI* record = courtRecord();
    courtSetProc(ctrl, kCourtKindBackPosition, B::PROC_DECIDE);
    courtSe(ctrl, kCourtSeTab);
    sPresentListShown = courtListShown() ? 1 : 0;
    if (sPresentListShown != 0) {
        if (record != nullptr) record->requestClose();
        sPresentListShown = 0;
        courtHideWhenActive(ctrl, kCourtKindDetail);
        courtHideWhenActive(ctrl, kCourtKindPresent);
    } else {
        if (record != nullptr) record->requestOpen();
        sPresentListShown = 1;
        courtSetButton(ctrl, kCourtKindDetail, B::PROC_APPEAR);
        courtSetButton(ctrl, kCourtKindPresent, B::PROC_APPEAR);
    }
}

void presentWaitStep(C& ctrl) {
    const bool picture = courtPictureShown();
    const B* position = courtButton(ctrl, kCourtKindBackPosition);
    if (picture && position != nullptr && !courtButtonActive(position))
        courtSetProc(ctrl, kCourtKindBackPosition, B::PROC_SHOW);
    if (courtOpenRequestedDetail(ctrl, 6)) return;
    courtDetailUpkeep(ctrl, sPresentListShown != 0);
    if (courtRecordBusy()) return;
    const bool listShown = courtListShown();
    if (listShown && courtOpenPressedDetail(ctrl, 5)) return;
    const bool positionPressed = courtPressed(ctrl, kCourtKindBackPosition);
    if (positionPressed && picture) {
        presentToggleList(ctrl);
    } else if (listShown && courtPressed(ctrl, kCourtKindPresent)) {
        ctrl.raiseEvent(kCourtEventSelected);
        ctrl.mDecided = 1;
        ctrl.mLocalRno = 2;
    } else if (courtPressed(ctrl, kCourtKindBackLog)) {
        courtSetProc(ctrl, kCourtKindBackLog, B::PROC_DECIDE);
        courtSe(ctrl, kCourtSeDecide);
        ctrl.mLocalRno = 10;
    } else if (courtPressed(ctrl, kCourtKindMenu)) {
        // The press test itself opens the in-game menu.
    } else if (positionPressed) {
        courtSetProc(ctrl, kCourtKindBackPosition, B::PROC_DECIDE);
        courtSe(ctrl, kCourtSeDecide);
        ctrl.mLocalRno = 30;
    }
}

}  // namespace

void presentRun(C& ctrl) {
    if (nSubPanel::systemDialogShown()) return;
    switch (ctrl.mLocalRno) {
    case 0:
        courtShowDetailWhenAvailable(ctrl);
        courtClearDetailRequest();
        sPresentListShown = courtListShown() ? 1 : 0;
        ctrl.mLocalRno = 1;
        break;
    case 1: presentWaitStep(ctrl); break;
    case 5:
        courtStepWhenDetailDecided(ctrl, 6);
        break;
    case 6:
        courtEnterDetailWhenAllowed(ctrl);
        break;
    case 10:
        if (courtDecided(ctrl, kCourtKindBackLog)) ctrl.setState(C::STATE_BACKLOG);
        break;
    case 30:
        if (courtDecided(ctrl, kCourtKindBackPosition)) ctrl.mLocalRno = 31;
        break;
    default: break;
    }
}

void presentEndLeave(C& ctrl) {
    switch (ctrl.mLocalRno) {
    case 0:
        ctrl.hideStatePanels();
        ctrl.mLocalRno = 1;
        break;
    case 1:
        courtHideWhenActive(ctrl, kCourtKindDetail);
        ctrl.mLocalRno = 2;
        break;
    case 2: courtFinishWhenSettled(ctrl); break;
    default: break;
    }
}

// ---- STATE_PRESENT_DETAIL (18) ----

// The present button's instance shows look 1 in every frame of the enter.
void pointPresentEnter(C& ctrl) {
    if (B* present = courtButton(ctrl, kCourtKindPresent)) present->setVariant(1);
    courtDefaultEnter(ctrl);
}

void pointPresentRun(C& ctrl) {
    if (ctrl.mLocalRno != 0) return;
    if (courtPressed(ctrl, kCourtKindPresent)) {
        ctrl.raiseEvent(kCourtEventSelected);
        ctrl.mLocalRno = 1;
        ctrl.mDecided = 1;
    } else {
        courtPressed(ctrl, kCourtKindMenu);
    }
}

// ---- STATE_TALK_PRESENT (21) ----

namespace {

// The selected entry becomes the scenario's presented item.
void talkWritePresent() {
    const uCourtRecordGUI* record = courtRecord();
    sScenario* current = sScenario::getCurrent();
    if (record == nullptr || current == nullptr || !current->isKindOf(&nQK::sScenario::DTI)) return;
    const uCourtRecordGUI::cItem item = record->getSelectedItem();
    auto* scenario = static_cast<nQK::sScenario*>(current);
    scenario->setPresentedItem(item.mId, item.mTab);
    scenario->setPresentCursor(s32(record->getCursor()));
}

void talkWaitStep(C& ctrl) {
    if (courtOpenRequestedDetail(ctrl, 12)) return;
    courtDetailUpkeep(ctrl, true);
    if (courtRecordBusy()) return;
    if (courtPressed(ctrl, kCourtKindPresent)) {
        courtSetProc(ctrl, kCourtKindPresent, B::PROC_DECIDE);
        courtSe(ctrl, kCourtSeOpen);
        talkWritePresent();
        ctrl.mLocalRno = 10;
    } else if (!courtOpenPressedDetail(ctrl, 11)) {
        courtLeaveByBack(ctrl, 20);
    }
}

}  // namespace

void talkPresentRun(C& ctrl) {
    switch (ctrl.mLocalRno) {
    case 0:
        courtShowDetailWhenAvailable(ctrl);
        courtClearDetailRequest();
        ctrl.mLocalRno = 1;
        break;
    case 1: talkWaitStep(ctrl); break;
    case 10:
        if (!courtDecided(ctrl, kCourtKindPresent)) break;
        ctrl.raiseEvent(kCourtEventTalkPresented);
        ctrl.mLocalRno = 100;
        break;
    case 11:
        courtStepWhenDetailDecided(ctrl, 12);
        break;
    case 12:
        courtEnterDetailWhenAllowed(ctrl);
        break;
    case 20:
        if (courtDecided(ctrl, kCourtKindBack)) ctrl.setState(C::STATE_DETECTIVE_TOP);
        break;
    default: break;
    }
}

// ---- STATE_CFILE_LOCKED (44) and STATE_CFILE_DETAIL_BUTTON (45) ----

void lockedRun(C&) {
    uCourtRecordGUI* record = courtRecord();
    if (record == nullptr) return;
    const s32 id = record->getSelectedItem().mId;
    if (id >= 15 && id <= 18) record->mGuideRequest = false;
}

void detailButtonRun(C& ctrl) {
    B* detail = courtButton(ctrl, kCourtKindDetail);
    switch (ctrl.mLocalRno) {
    case 0:
        courtSetButton(ctrl, kCourtKindDetail, B::PROC_APPEAR);
        ctrl.mLocalRno = 1;
        break;
    case 1:
        if (!courtSequenceEnded(ctrl, kCourtKindDetail)) break;
        if (detail != nullptr) detail->setBlink(true);
        ctrl.mLocalRno = 2;
        break;
    case 2:
        if (!courtPressed(ctrl, kCourtKindDetail)) break;
        // The nQK scripts' state: their SE table whatever set runs.
        if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(0, kCourtSeOpen, &ctrl, false);
        if (detail != nullptr) detail->setBlink(false);
        ctrl.mLocalRno = 3;
        break;
    case 3:
        if (courtSequenceEnded(ctrl, kCourtKindDetail)) ctrl.mEventFlagQK[0] |= kCourtEventDetailButton;
        break;
    default: break;
    }
}

void detailButtonLeave(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        const B* detail = courtButton(ctrl, kCourtKindDetail);
        if (detail != nullptr && detail->isVisible() && detail->getKind() == kCourtKindDetail)
            courtSetProc(ctrl, kCourtKindDetail, B::PROC_LEAVE);
    }
    if (ctrl.mLocalRno == 0) {
        ctrl.hideStatePanels();
        ctrl.mLocalRno = 1;
    } else if (ctrl.mLocalRno == 1) {
        courtFinishWhenSettled(ctrl);
    }
}

}  // namespace nSubPanelCourtStates
