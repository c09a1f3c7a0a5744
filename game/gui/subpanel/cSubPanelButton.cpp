#include "game/gui/subpanel/cSubPanelButton.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/SaveScenarioView.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/object/cGUIObject.h"

KX_DEFINE_CLASS(cSubPanelButton, cSubPanelButtonAnime, KxDTI::ABSTRACT);

using namespace nSubPanel;

namespace {

// Game flag 39 of type 0 locks the panel's commands.
constexpr u32 PANEL_LOCK_TYPE = 0;
constexpr s32 PANEL_LOCK_FLAG = 39;
constexpr s32 STATE_CTRL_EXAMINE = 9;

bool panelLocked() { return gameFlag(PANEL_LOCK_TYPE, PANEL_LOCK_FLAG); }

bool courtRecordBusy() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekCourtRecordGUI() : nullptr;
    return unit != nullptr && unit->isKindOf(&uCourtRecordGUI::DTI) && static_cast<uCourtRecordGUI*>(unit)->isBusy();
}

bool investigationBusy() {
    const uInvestigationGUI* investigation = uInvestigationGUI::getInstance();
    return investigation != nullptr && investigation->isOwnWorkBusy();
}

bool dialLockActive() {
    const uDialUnlockCtrl* lock = uDialUnlockCtrl::getInstance();
    return lock != nullptr && lock->isActive();
}

bool pairReasoningAccepts() {
    const uPairReasoningCtrl* reasoning = uPairReasoningCtrl::getInstance();
    return reasoning != nullptr && reasoning->isAccepting();
}

// The two openings of scenario 0 where the movie's status keeps its buttons.
bool atMovieOpening() { return atPosition(0, 1, 2) || atPosition(0, 16, 1); }


}  // namespace

void cSubPanelButton::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mProc", KX_PROP_TYPE_S32, &mProc));
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_S32, &mType));
    list.add(KxProperty::field(this, "mTouch", KX_PROP_TYPE_CLASS, &mTouch));
    list.add(KxProperty::accessor<&cSubPanelButton::getBlinkProperty, &cSubPanelButton::setBlinkProperty>(
        this, "Blink", KX_PROP_TYPE_BOOL));
    cSubPanelButtonAnime::buildPropertyList(list);
}

void cSubPanelButton::init(uAppGUI* owner, cGUIInstance* instance) {
    cSubPanelButtonAnime::init(owner, instance);
    mProc = PROC_HIDDEN;
}

void cSubPanelButton::initWithCaption(uAppGUI* owner, cGUIInstance* instance, const char* path, s32 objectNo,
                                      s32 messageNo) {
    cSubPanelButtonAnime::initWithCaption(owner, instance, path, objectNo, messageNo);
    mProc = PROC_HIDDEN;
}

void cSubPanelButton::setDefaultSequences() {
    static constexpr u32 N = NO_SEQUENCE;
    static constexpr u32 kTable[STATE_NUM][3] = {
        {10012, 10012, 10012}, {7, N, N},       {1, N, N},       {N, N, N},       {10006, N, N}, {N, 10009, N},
        {N, 2, N},             {10012, 3, N},   {1000010, N, N}, {N, 1000011, N}, {10012, 1000012, N}, {0, 0, 0},
    };
    std::memcpy(mAnimSeq, kTable, sizeof(mAnimSeq));
}

bool cSubPanelButton::isVisible() const {
    switch (mProc) {
    case PROC_SHOW: case PROC_IDLE: case PROC_DECIDE: case PROC_DECIDING: case PROC_DECIDED: return true;
    default: return false;
    }
}

void cSubPanelButton::setDisabled(bool disabled) {
    mTouch.mEnable = !disabled;
    mButtonFlags = disabled ? (mButtonFlags | FLAG_DISABLED) : (mButtonFlags & ~FLAG_DISABLED);
}

void cSubPanelButton::setBlink(bool blink) {
    const u32 normal = sequenceOf(STATE_NORMAL, SLOT_IDLE);
    if (blink && getSequenceId() == normal) {
        playSequence(SEQ_BLINK);
        onIdleStart();
    } else if (!blink && getSequenceId() == SEQ_BLINK) {
        playSequence(normal);
        onIdleStart();
    }
    mButtonFlags = blink ? (mButtonFlags | FLAG_BLINK) : (mButtonFlags & ~FLAG_BLINK);
}

bool cSubPanelButton::isCommandKind(s32 kind) {
    switch (kind) {
    case 0: case 2: case 3: case 4: case 6: case 7: case 26: case 27: return true;
    default: return false;
    }
}

bool cSubPanelButton::isInertKind(s32 kind) {
    switch (kind) {
    case 8: case 9: case 10: case 14: case 15: case 16: case 17: case 18: case 21: return true;
    default: return kind < 0 || kind >= KIND_NUM;
    }
}

bool cSubPanelButton::isKindActive() const {
    if (isInertKind(mType)) return false;
    return isCommandKind(mType) ? panelCommandAvailable() : true;
}

// ---- The procedure ----

void cSubPanelButton::update() {
    switch (mProc) {
    case PROC_APPEAR:
        setState(STATE_APPEAR, false);
        mProc = PROC_APPEARING;
        break;
    case PROC_APPEARING:
        if (mRno == RNO_IDLE) mProc = PROC_SHOW;
        break;
    case PROC_SHOW:
        setState(STATE_NORMAL, false);
        mProc = PROC_IDLE;
        break;
    case PROC_IDLE: chooseIdleLook(); break;
    case PROC_LEAVE:
        setState(STATE_LEAVE, false);
        mProc = PROC_LEAVING;
        break;
    case PROC_LEAVING:
        if (mRno == RNO_IDLE) {
            setState(STATE_HIDDEN, false);
            mProc = PROC_HIDDEN;
        }
        break;
    case PROC_DECIDE:
        setState(STATE_DECIDED, mState == STATE_TOUCHED);
        mProc = PROC_DECIDING;
        break;
    case PROC_DECIDING:
        if (mRno == RNO_IDLE) mProc = PROC_DECIDED;
        break;
    default: break;
    }
    // A blinking button blinks whenever it comes back to its normal look.
    if (isBlinking() && getSequenceId() == sequenceOf(STATE_NORMAL, SLOT_IDLE)) {
        playSequence(SEQ_BLINK);
        onIdleStart();
    }
}

void cSubPanelButton::chooseIdleLook() {
    uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(mpParent);
    if (ctrl != nullptr && (ctrl->isChangingState() || ctrl->isAnyPanelBusy())) return;
    if (mState != STATE_DISABLED_LOOK && mState != STATE_NORMAL && mState != STATE_TOUCHED) return;
    const s32 plain = mType == 0 && isDisabled() ? STATE_DISABLED_LOOK : STATE_NORMAL;
    s32 look = STATE_NORMAL;
    if (isInertKind(mType) || (isCommandKind(mType) && !panelCommandAvailable()) || isDisabled() || panelLocked())
        look = plain;
    else if ((ctrl != nullptr && ctrl->isControllerBusy()) || courtRecordBusy() || dialLockActive())
        look = STATE_NORMAL;
    else
        look = mTouch.isHeld() ? STATE_TOUCHED : STATE_NORMAL;
    setState(look, false);
}

// ---- The sequence chain and the kinds' own steps ----

void cSubPanelButton::showObject(s32 objectNo, bool visible) const {
    if (cGUIObject* object = findObject(objectNo)) object->setVisible(visible);
}

void cSubPanelButton::stepAnimation() {
    cSubPanelButtonAnime::stepAnimation();
    const u32 instanceId = mpInst != nullptr ? mpInst->mId : cGUIInstance::NONE;
    const s32 set = episodeSet();
    switch (mType) {
    case 0:
        if (instanceId == 9) showObject(mCaptionObjectNo, true);
        break;
    case 1:
        if (instanceId != 20) break;
        if (statusBit(0) || statusBit(24))
            showObject(24, false);
        else if (statusBit(3))
            showObject(26, false);
        else
            showObject(24, false);
        showObject(mCaptionObjectNo, true);
        break;
    case 3:
    case 26:
        if (mpInst == nullptr) break;
        if (set == 1) {
            if (!atMovieOpening()) mpInst->setVisible(!statusBit(15));
        } else if (set == 2) {
            mpInst->setVisible(!statusBit(15) && !gameFlag(3, 9));
        }
        break;
    case 6:
        if (mpInst != nullptr) mpInst->setVisible(false);
        break;
    case 7: {
        if (mpInst == nullptr) break;
        if (statusBit(31) || (statusBit(15) && !atMovieOpening()))
            mpInst->setVisible(false);
        else if (set == 1)
            mpInst->setVisible(true);
        else if (set == 2)
            mpInst->setVisible(!gameFlag(3, 9));
        break;
    }
    default: break;
    }
}

void cSubPanelButton::onSequenceStart() {
    if (mType == 22) {
        showObject(25, true);
        showObject(27, false);
        showObject(mCaptionObjectNo, false);
    } else if (mType == 23) {
        showObject(25, false);
        showObject(27, true);
        showObject(mCaptionObjectNo, false);
    }
}

// ---- The press test ----

bool cSubPanelButton::isPressed() {
    uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(mpParent);
    if (ctrl != nullptr && ctrl->isChangingState()) return false;
    if (systemDialogShown()) return false;
    if (ctrl != nullptr && ctrl->isAnyPanelBusy() && !(ctrl->mState == STATE_CTRL_EXAMINE && mType == 0)) return false;
    if (mProc != PROC_IDLE) return false;
    if (mState != STATE_TOUCHED && ctrl != nullptr && ctrl->isControllerBusy()) mTouch.clear();
    if (investigationBusy() || courtRecordBusy() || (ctrl != nullptr && ctrl->getPursueGUI() != nullptr && ctrl->getPursueGUI()->isPursuing())) return false;
    if (statusBit(13) || isDisabled()) return false;
    const sInputAction* input = sInputAction::getInstance();
    if (input != nullptr && input->isFlick()) return false;
    if (episodeSet() == 2 && dialLockActive()) {
        mTouch.clear();
        return false;
    }
    return pressedByKind(ctrl);
}

bool cSubPanelButton::pressedByKind(uSubPanelCtrlGUI* ctrl) {
    switch (mType) {
    case 0: return panelCommandAvailable() && (trigger(6) || trigger(57));
    case 1: case 31: return trigger(2);
    case 2: case 3: case 4: case 26: case 27: return panelCommandAvailable() && (trigger(7) || trigger(58));
    case 5: case 11: case 28: return trigger(1);
    case 7: {
        const s32 set = episodeSet();
        if (statusBit(31) || ((set == 1 || set == 2) && panelLocked()) || !panelCommandAvailable() || !trigger(9))
            return false;
        nSaveScenario::storeToSave();
        if (ctrl != nullptr) ctrl->pollMenuHold();
        if (sOption* option = sOption::getInstance()) {
            if (option->canAutoSaveNow()) option->enterOptions();
        }
        return true;
    }
    case 12: case 25: {
        if (!mTouch.isClicked()) return false;
        const s32 state = ctrl != nullptr ? ctrl->mState : -1;
        if (state == 22 || state == 23) return mProc == PROC_IDLE && !investigationBusy();
        if (state == 40 || state == 41) return mProc == PROC_IDLE && pairReasoningAccepts();
        if (state == 43) return mProc == PROC_IDLE && episodeSet() == 2 && pairReasoningAccepts();
        return true;
    }
    case 19: return trigger(6) || trigger(57) || moveChosen(ctrl);
    case 20: return moveChosen(ctrl);
    case 24: return trigger(0) || trigger(3);
    case 22: return trigger(33) || trigger(58);
    case 23: return trigger(34) || trigger(58);
    case 29: case 30: return trigger(41) || trigger(42) || trigger(57);
    default: return false;  // 6, 8-10, 13-18, 21 and kinds outside 0-31
    }
}

// The move screen's confirm keys, while its controller rests on an entry
// that leads somewhere open.
bool cSubPanelButton::moveChosen(const uSubPanelCtrlGUI* ctrl) {
    const uMoveCtrl* move = ctrl != nullptr ? ctrl->getMoveCtrl() : nullptr;
    if (move == nullptr || move->isBusy() || !move->isSelectedMovable()) return false;
    return trigger(0) || trigger(3);
}

// ---- The record ----

void cSubPanelButton::storeState(u8* record) const {
    writeWord(record, 0, &mProc);
    writeWord(record, 4, &mType);
    writeWord(record, 8, &mButtonFlags);
    cSubPanelButtonAnime::storeState(record + 12);
}

// A step outside the procedure restores 0 (hidden), so a saved button never
// keeps the panel busy for ever.
void cSubPanelButton::restoreState(const u8* record) {
    s32 proc = 0;
    u32 flags = 0;
    readWord(record, 0, &proc);
    readWord(record, 4, &mType);
    readWord(record, 8, &flags);
    mProc = proc >= 0 && proc < PROC_NUM ? proc : PROC_HIDDEN;
    mTouch.mEnable = (flags & FLAG_DISABLED) == 0;
    mButtonFlags = flags;
    setBlink((flags & FLAG_BLINK) != 0);
    cSubPanelButtonAnime::restoreState(record + 12);
}
