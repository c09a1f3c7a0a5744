// The sub-panel controller's saved record: its words, then its owned units'
// records in the order the block gives them, each owner checking its own.
#include <cstring>

#include "game/app/sAppGUI.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/cSubPanelSaveData.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/subpanel/uSubPanelMimawasuCancelGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"
#include "game/gui/subpanel/uSubPanelPursueGUI.h"
#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/gui/trial/uSubPanelBattleHitGUI.h"
#include "game/gui/trial/uSubPanelExamMultiGUI.h"

namespace {

using D = cSubPanelSaveData;
using nSubPanel::readWord;
using nSubPanel::writeWord;

// Each owner's record fills its room up to the next one.
static_assert(D::PAGE_CLEAR + uSubPanelPageClearGUI::RECORD_BYTES == D::BUTTONS);
static_assert(D::BUTTONS + uSubPanelButtonGUI::RECORD_BYTES == D::CHOICE);
static_assert(D::CHOICE + uSubPanelChoiceGUI::RECORD_BYTES == D::TOPIC);
static_assert(D::TOPIC + uSubPanelTopicGUI::RECORD_BYTES == D::COURT_RECORD);
static_assert(D::COURT_RECORD + uCourtRecordGUI::RECORD_BYTES == D::EVIDENCE_THRUST);
static_assert(D::EVIDENCE_THRUST + u3DEvidenceThrustCtrl::RECORD_BYTES == D::EXAM_MULTI);
static_assert(D::EXAM_MULTI + uSubPanelExamMultiGUI::RECORD_BYTES == D::PURSUE);
static_assert(D::PURSUE + uSubPanelPursueGUI::RECORD_BYTES == D::MIMAWASU_CANCEL);
static_assert(D::MIMAWASU_CANCEL + uSubPanelMimawasuCancelGUI::RECORD_BYTES == D::BATTLE_HIT);
static_assert(D::BATTLE_HIT + uSubPanelBattleHitGUI::RECORD_BYTES == D::UNWRITTEN);
static_assert(D::UNWRITTEN + D::UNWRITTEN_BYTES == D::INVESTIGATION);
static_assert(D::INVESTIGATION + uInvestigationGUI::RECORD_BYTES == D::POINT_OUT);
static_assert(D::POINT_OUT + uPointOutCtrl::RECORD_SIZE == D::SAVED_CHR_COUNT);
static_assert(D::SAVED_CAMERA_STATE + 1 == D::BYTES);
static_assert(uSubPanelCtrlGUI::INVESTIGATION_RECORD_AT == D::INVESTIGATION);

// The scenario bit under which a stored game keeps no saved characters.
constexpr u32 kDropSavedChrBit = 20;

bool isState(s32 state) { return u32(state) < u32(uSubPanelCtrlGUI::STATE_NUM); }

uCourtRecordGUI* courtRecord() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekCourtRecordGUI() : nullptr;
    return kxCast<uCourtRecordGUI>(unit);
}

template <class Owner>
void storeOf(const Owner* owner, u8* record, u32 at) {
    if (owner != nullptr) owner->storeState(record + at);
}
template <class Owner>
void restoreOf(Owner* owner, const u8* record, u32 at) {
    if (owner != nullptr) owner->restoreState(record + at);
}

}  // namespace

void uSubPanelCtrlGUI::storeRecord(u8* record, bool vx) {
    storeWords(record, vx);
    storeSavedChr(record);
    record[D::SAVED_CAMERA_STATE] = mSavedCameraState;
    storeOwners(record, vx);
}

void uSubPanelCtrlGUI::restoreRecord(const u8* record, bool vx) {
    restoreWords(record, vx);
    restoreOwners(record, vx);
    restoreSavedChr(record);
}

void uSubPanelCtrlGUI::storeWords(u8* record, bool vx) const {
    writeWord(record, D::EVENT, vx ? &mEventFlagVX[0] : &mEventFlagQK[0]);
    writeWord(record, D::STATE, &mState);
    writeWord(record, D::STATE_NEXT, &mStateNext);
    writeWord(record, D::STATE_PREV, &mStatePrev);
    writeWord(record, D::STATE_PROC, &mStateProc);
    writeWord(record, D::LOCAL_RNO, &mLocalRno);
    writeWord(record, D::STATE_CFILE_PREV, &mStateCFilePrev);
    writeWord(record, D::STATE_DETAIL_PREV, &mStateDetailPrev);
    writeWord(record, D::STATE_PROC_TIMER, &mStateProcTimer);
    record[D::STATE_PROC_IN] = mStateProcIn ? 1 : 0;
    record[D::STATE_PROC_INIT] = mStateProcInit ? 1 : 0;
    record[D::POINT_OUT_SUCCESS] = mPointOutSuccess ? 1 : 0;
    writeWord(record, D::COURT_OPEN_LIST, &mCourtOpenList);
    writeWord(record, D::COURT_OPEN_INDEX, &mCourtOpenIndex);
}

// A state word outside the catalogue or a phase outside 0-2 cannot be
// resumed: the controller starts state 1's enter phase from its first step.
// Return states outside the catalogue read as state 1.
void uSubPanelCtrlGUI::restoreWords(const u8* record, bool vx) {
    readWord(record, D::EVENT, vx ? &mEventFlagVX[0] : &mEventFlagQK[0]);
    readWord(record, D::STATE, &mState);
    readWord(record, D::STATE_NEXT, &mStateNext);
    readWord(record, D::STATE_PREV, &mStatePrev);
    readWord(record, D::STATE_PROC, &mStateProc);
    readWord(record, D::LOCAL_RNO, &mLocalRno);
    readWord(record, D::STATE_CFILE_PREV, &mStateCFilePrev);
    readWord(record, D::STATE_DETAIL_PREV, &mStateDetailPrev);
    readWord(record, D::STATE_PROC_TIMER, &mStateProcTimer);
    mStateProcIn = record[D::STATE_PROC_IN] != 0;
    mStateProcInit = record[D::STATE_PROC_INIT] != 0;
    mPointOutSuccess = record[D::POINT_OUT_SUCCESS] != 0;
    readWord(record, D::COURT_OPEN_LIST, &mCourtOpenList);
    readWord(record, D::COURT_OPEN_INDEX, &mCourtOpenIndex);
    const bool phaseKnown = mStateProc >= PROC_RUN && mStateProc <= PROC_LEAVE;
    if (!isState(mState) || !isState(mStateNext) || !isState(mStatePrev) || !phaseKnown) {
        mState = mStateNext = STATE_MESSAGE;
        if (!isState(mStatePrev)) mStatePrev = STATE_MESSAGE;
        mStateProc = PROC_ENTER;
        mLocalRno = 0;
        mStateProcInit = false;
    }
    if (!isState(mStateCFilePrev)) mStateCFilePrev = STATE_MESSAGE;
    if (!isState(mStateDetailPrev)) mStateDetailPrev = STATE_MESSAGE;
}

void uSubPanelCtrlGUI::storeSavedChr(u8* record) {
    if (nSubPanel::statusBit(kDropSavedChrBit)) clearSavedChr();
    writeWord(record, D::SAVED_CHR_COUNT, &mSavedChrCount);
    for (u32 i = 0; i < SAVED_CHR_NUM; ++i) {
        writeWord(record, D::SAVED_CHR + 4 * i, &mSavedChr[i]);
        writeWord(record, D::SAVED_CHR_ACTION + 4 * i, &mSavedChrAction[i]);
        writeWord(record, D::SAVED_CHR_POINT + 4 * i, &mSavedChrPoint[i]);
    }
}

// A count outside -1 (not remembering) to the two entries reads as none.
void uSubPanelCtrlGUI::restoreSavedChr(const u8* record) {
    readWord(record, D::SAVED_CHR_COUNT, &mSavedChrCount);
    if (mSavedChrCount < -1 || mSavedChrCount > s32(SAVED_CHR_NUM)) mSavedChrCount = 0;
    for (u32 i = 0; i < SAVED_CHR_NUM; ++i) {
        readWord(record, D::SAVED_CHR + 4 * i, &mSavedChr[i]);
        readWord(record, D::SAVED_CHR_ACTION + 4 * i, &mSavedChrAction[i]);
        readWord(record, D::SAVED_CHR_POINT + 4 * i, &mSavedChrPoint[i]);
    }
    mSavedCameraState = record[D::SAVED_CAMERA_STATE];
}

void uSubPanelCtrlGUI::storeOwners(u8* record, bool vx) const {
    storeOf(getPageClearGUI(), record, D::PAGE_CLEAR);
    storeOf(getButtonGUI(), record, D::BUTTONS);
    storeOf(getChoiceGUI(), record, D::CHOICE);
    record[D::MOVE_BACK_HIDDEN] = mMoveBackHidden;
    if (const uSubPanelTopicGUI* topic = getTopicGUI()) topic->storeStateOf(record + D::TOPIC, vx);
    storeOf(getExamMultiGUI(), record, D::EXAM_MULTI);
    storeOf(getPursueGUI(), record, D::PURSUE);
    storeOf(getMimawasuCancelGUI(), record, D::MIMAWASU_CANCEL);
    storeOf(getBattleHitGUI(), record, D::BATTLE_HIT);
    if (const uInvestigationGUI* investigation = getInvestigationGUI()) investigation->store(record + D::INVESTIGATION);
    storeOf(courtRecord(), record, D::COURT_RECORD);
    if (const uPointOutCtrl* pointOut = getPointOutCtrl()) {
        u8 bytes[uPointOutCtrl::RECORD_SIZE];
        pointOut->storeState(bytes);
        std::memcpy(record + D::POINT_OUT, bytes, sizeof bytes);
    }
    storeOf(getEvidenceThrustCtrl(), record, D::EVIDENCE_THRUST);
}

void uSubPanelCtrlGUI::restoreOwners(const u8* record, bool vx) {
    restoreOf(getPageClearGUI(), record, D::PAGE_CLEAR);
    restoreOf(getButtonGUI(), record, D::BUTTONS);
    restoreOf(getChoiceGUI(), record, D::CHOICE);
    if (mState == STATE_DETECTIVE_TOP) {
        if (uSubPanelDetectiveTopGUI* menu = getDetectiveTopGUI()) menu->open(true);
    }
    mMoveBackHidden = record[D::MOVE_BACK_HIDDEN];
    if (uSubPanelTopicGUI* topic = getTopicGUI()) topic->restoreStateOf(record + D::TOPIC, vx);
    restoreOf(getExamMultiGUI(), record, D::EXAM_MULTI);
    restoreOf(getPursueGUI(), record, D::PURSUE);
    restoreOf(getMimawasuCancelGUI(), record, D::MIMAWASU_CANCEL);
    restoreOf(getBattleHitGUI(), record, D::BATTLE_HIT);
    if (uInvestigationGUI* investigation = getInvestigationGUI()) investigation->restore(record + D::INVESTIGATION);
    restoreOf(courtRecord(), record, D::COURT_RECORD);
    if (uPointOutCtrl* pointOut = getPointOutCtrl()) {
        u8 bytes[uPointOutCtrl::RECORD_SIZE];
        std::memcpy(bytes, record + D::POINT_OUT, sizeof bytes);
        pointOut->restoreState(bytes, mState == STATE_POINT_OUT);
    }
    restoreOf(getEvidenceThrustCtrl(), record, D::EVIDENCE_THRUST);
}
