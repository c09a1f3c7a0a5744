#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sOption.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppFade.h"
#include "game/unit/sAppUnit.h"

// Abstract in the class tree (no data file names it), yet the GUI system
// creates it by name for GUI id 33.
KX_DEFINE_CLASS(uSubPanelCtrlGUI, uAppGUI, KxDTI::ABSTRACT);

bool uSubPanelCtrlGUI::mUseFadeOnSubTopic = true;

namespace {

// Ending the run phase other than through setState.
constexpr const char* kFinishInRunPhase =
    "uSubPanelCtrlGUI:WAIT\x8F\xF3\x91\xD4\x82\xA9\x82\xE7\x82\xCDsetState\x82\xF0\x8Eg\x97p\x82\xB5\x82\xC4"
    "\x89\xBA\x82\xB3\x82\xA2\x81\x42";

template <class T>
T* unitAs(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return kxCast<T>(unit);
}

}  // namespace

uSubPanelCtrlGUI::uSubPanelCtrlGUI() : uAppGUI(nGameGUILayout::SUB_PANEL_CTRL) {}

// A controller deleted without its deletion request still takes its units
// along; a panel that outlives it must not reach back into it.
uSubPanelCtrlGUI::~uSubPanelCtrlGUI() {
    for (u32 i = UNIT_NUM; i-- > 0;) {
        cUnit* unit = mUnitRef[i].get();
        if (unit == nullptr) continue;
        if (unit->isKindOf(&uSubPanelBaseGUI::DTI) && static_cast<uSubPanelBaseGUI*>(unit)->mpCtrl == this)
            static_cast<uSubPanelBaseGUI*>(unit)->mpCtrl = nullptr;
        unit->requestDelete();
        mUnitRef[i].set(nullptr);
    }
}

void uSubPanelCtrlGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mEventFlagVX[0]", KX_PROP_TYPE_U32, &mEventFlagVX[0]));
    list.add(KxProperty::field(this, "mEventFlagQK[0]", KX_PROP_TYPE_U32, &mEventFlagQK[0]));
    list.add(KxProperty::field(this, "mState", KX_PROP_TYPE_S32, &mState));
    list.add(KxProperty::field(this, "mStateNext", KX_PROP_TYPE_S32, &mStateNext));
    list.add(KxProperty::field(this, "mStatePrev", KX_PROP_TYPE_S32, &mStatePrev));
    list.add(KxProperty::field(this, "mStateProc", KX_PROP_TYPE_S32, &mStateProc));
    list.add(KxProperty::field(this, "mLocalRno", KX_PROP_TYPE_U32, &mLocalRno));
    list.add(KxProperty::field(this, "mStateCFilePrev", KX_PROP_TYPE_S32, &mStateCFilePrev));
    list.add(KxProperty::field(this, "mStateDetailPrev", KX_PROP_TYPE_S32, &mStateDetailPrev));
    list.add(KxProperty::field(this, "mStateProcTimer", KX_PROP_TYPE_F32, &mStateProcTimer));
    list.add(KxProperty::field(this, "mStateProcIn", KX_PROP_TYPE_BOOL, &mStateProcIn));
    list.add(KxProperty::field(this, "mStateProcInit", KX_PROP_TYPE_BOOL, &mStateProcInit));
    list.add(KxProperty::field(this, "mPointOutSuccess", KX_PROP_TYPE_BOOL, &mPointOutSuccess));
    list.add(KxProperty::field(this, "mButtonDecType", KX_PROP_TYPE_S32, &mButtonDecType));
    list.add(KxProperty::field(this, "mCourtOpenList", KX_PROP_TYPE_S32, &mCourtOpenList));
    list.add(KxProperty::field(this, "mCourtOpenIndex", KX_PROP_TYPE_S32, &mCourtOpenIndex));
    list.add(KxProperty::field(this, "mGetItemType", KX_PROP_TYPE_U32, &mGetItemType));
    list.add(KxProperty::field(this, "mGetItemId", KX_PROP_TYPE_U32, &mGetItemId));
    list.add(KxProperty::field(this, "mGetItemNewId", KX_PROP_TYPE_U32, &mGetItemNewId));
    list.add(KxProperty::field(this, "mSavedChrCount", KX_PROP_TYPE_S32, &mSavedChrCount));
    list.add(KxProperty::fieldArray(this, "mSavedChr", KX_PROP_TYPE_S32, mSavedChr, SAVED_CHR_NUM));
    list.add(KxProperty::fieldArray(this, "mSavedChrAction", KX_PROP_TYPE_S32, mSavedChrAction, SAVED_CHR_NUM));
    list.add(KxProperty::fieldArray(this, "mSavedChrPoint", KX_PROP_TYPE_S32, mSavedChrPoint, SAVED_CHR_NUM));
    list.add(KxProperty::field(this, "mSavedCameraState", KX_PROP_TYPE_U8, &mSavedCameraState));
    list.add(KxProperty::field(this, "mMoveResume", KX_PROP_TYPE_U8, &mMoveResume));
    list.add(KxProperty::field(this, "mPointOutResume", KX_PROP_TYPE_U8, &mPointOutResume));
    list.add(KxProperty::field(this, "mUseFadeOnSubTopic", KX_PROP_TYPE_BOOL, &mUseFadeOnSubTopic));
    uAppGUI::buildPropertyList(list);
}

// ---- Set-up and end ----

namespace {

// Where each owned unit goes, in the order the set-up creates them, and
// whether it is a panel that gets the controller as its owner.
struct cUnitPlan {
    u32 mRef;
    const KxDTI* mpClass;
    u32 mLine;
    bool mOwned;
};

}  // namespace

void uSubPanelCtrlGUI::createUnits() {
    const cUnitPlan plans[UNIT_NUM] = {
        {UNIT_BUTTON, &uSubPanelButtonGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_PAGE_CLEAR, &uSubPanelPageClearGUI::DTI, sAppUnit::LINE_ETC, true},
        {UNIT_CHOICE, &uSubPanelChoiceGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_TOPIC, &uSubPanelTopicGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_INVESTIGATION, &uInvestigationGUI::DTI, sAppUnit::LINE_GUI_00, false},
        {UNIT_EXAM_MULTI, &uSubPanelExamMultiGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_PURSUE, &uSubPanelPursueGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_MIMAWASU_CANCEL, &uSubPanelMimawasuCancelGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_BATTLE, &uSubPanelBattleGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_BATTLE_HIT, &uSubPanelBattleHitGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_BATTLE_WINDOW, &uSubPanelBattleWindowGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_BATTLE_LIGHT, &uSubPanelBattleLightGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_BACKLOG_BAR, &uSubPanelBacklogBarGUI::DTI, sAppUnit::LINE_GUI_00, true},
        {UNIT_DETECTIVE_TOP, &uSubPanelDetectiveTopGUI::DTI, sAppUnit::LINE_GUI_00, false},
        {UNIT_MOVE, &uMoveCtrl::DTI, sAppUnit::LINE_GUI, false},
        {UNIT_POINT_OUT, &uPointOutCtrl::DTI, sAppUnit::LINE_GUI, false},
        {UNIT_EVIDENCE_THRUST, &u3DEvidenceThrustCtrl::DTI, sAppUnit::LINE_GUI, false},
    };
    sAppUnit* units = sAppUnit::getInstance();
    for (const cUnitPlan& plan : plans) {
        if (mUnitRef[plan.mRef].get() != nullptr) continue;
        KxObject* object = plan.mpClass->newInstance();
        if (object == nullptr) continue;
        auto* unit = static_cast<cUnit*>(object);
        if (plan.mOwned) static_cast<uSubPanelBaseGUI*>(unit)->mpCtrl = this;
        if (units == nullptr || !units->addUnit(plan.mLine, unit, nullptr)) {
            kxDelete(unit);
            continue;
        }
        mUnitRef[plan.mRef].set(unit);
    }
    if (uPointOutCtrl* pointOut = getPointOutCtrl()) pointOut->createGUIs();
}

void uSubPanelCtrlGUI::init() {
    uAppGUI::init();
    setDrawView(1);
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->openCourtRecordGUI();
    createUnits();
    clearSavedChr();
    setState(STATE_MESSAGE);
    buildButtonGuides();
}

void uSubPanelCtrlGUI::requestDelete() {
    static constexpr u32 kOrder[UNIT_NUM] = {
        UNIT_PAGE_CLEAR,      UNIT_BUTTON,       UNIT_CHOICE,          UNIT_INVESTIGATION, UNIT_EXAM_MULTI,
        UNIT_PURSUE,          UNIT_MIMAWASU_CANCEL, UNIT_BATTLE,       UNIT_BATTLE_HIT,    UNIT_BATTLE_WINDOW,
        UNIT_BATTLE_LIGHT,    UNIT_BACKLOG_BAR,  UNIT_DETECTIVE_TOP,   UNIT_TOPIC,         UNIT_MOVE,
        UNIT_POINT_OUT,       UNIT_EVIDENCE_THRUST,
    };
    for (u32 ref : kOrder) {
        if (cUnit* unit = mUnitRef[ref].get()) unit->requestDelete();
        mUnitRef[ref].set(nullptr);
    }
    uAppGUI::requestDelete();
}

// ---- The state machine ----

void uSubPanelCtrlGUI::resetPhaseWords() {
    mLocalRno = 0;
    mStateProcInit = false;
    mButtonDecType = NO_BUTTON;
    mStateProcTimer = 0.0f;
    mDecided = 0;
}

void uSubPanelCtrlGUI::setState(s32 n) {
    if (u32(n) >= u32(STATE_NUM)) return;
    const s32 current = mState;
    if (n == current && current != STATE_NONE) return;
    mStateNext = n;
    mStateProc = PROC_LEAVE;
    resetPhaseWords();
    if ((n == STATE_CFILE_PRESENT || n == STATE_CFILE) && current != STATE_DETAIL && current != STATE_BACKLOG)
        mStateCFilePrev = current;
    if (n == STATE_DETAIL && current != STATE_DETAIL_CHECK) mStateDetailPrev = current;
    if (current == STATE_MENU && n == STATE_BACKLOG) mStateMenuPrev = mStatePrev;
    // In set nQK a message after the pair reasoning's check hands the present
    // state the pair-reasoning state as the one it came from.
    if (nSubPanel::episodeSet() == 2 && mStatePrev == STATE_PAIR_REASONING && mState == STATE_MESSAGE_AFTER_CHECK &&
        mStateNext == STATE_PRESENT)
        mState = STATE_PAIR_REASONING;
}

void uSubPanelCtrlGUI::finishPhase() {
    switch (mStateProc) {
    case PROC_ENTER: mStateProc = PROC_RUN; break;
    case PROC_LEAVE:
        mStatePrev = mState;
        mState = mStateNext;
        mStateProc = PROC_ENTER;
        break;
    case PROC_RUN: kxFatalError("%s", kFinishInRunPhase);
    default: return;
    }
    resetPhaseWords();
}

namespace {

bool isOptionOpen() {
    const sOption* option = sOption::getInstance();
    return option != nullptr && option->mOptionOpen;
}

bool isScenarioRunning() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->isRunning();
}

void call(uSubPanelCtrlGUI::Routine routine, uSubPanelCtrlGUI& ctrl) {
    if (routine != nullptr) routine(ctrl);
}

}  // namespace

u32* uSubPanelCtrlGUI::currentEventWord() {
    switch (nSubPanel::episodeSet()) {
    case 1: return &mEventFlagVX[0];
    case 2: return &mEventFlagQK[0];
    default: return nullptr;
    }
}

void uSubPanelCtrlGUI::raiseEvent(u32 bit) {
    if (u32* word = currentEventWord()) *word |= bit;
}

// The machine runs in the move pass, right after uAppGUI's step: every frame
// has one, also where only moves are stepped.
void uSubPanelCtrlGUI::move() {
    uAppGUI::move();
    if (!isScenarioRunning() || isOptionOpen()) return;
    if (u32* word = currentEventWord()) *word = 0;
    mStateProcTimer += mDeltaTime;
    runPhase();
}

void uSubPanelCtrlGUI::update() {
    uAppGUI::update();
    updateButtonGuide();
}

// Buttons left on screen by the state being left return to their shown state.
void uSubPanelCtrlGUI::showButtonsOnLeave() {
    uSubPanelButtonGUI* buttons = getButtonGUI();
    if (buttons == nullptr) return;
    for (u32 i = 0; i < uSubPanelButtonGUI::BUTTON_NUM; ++i) {
        cSubPanelButton* button = buttons->getButton(i);
        if (button->mState != cSubPanelButton::STATE_HIDDEN) button->mProc = cSubPanelButton::PROC_SHOW;
    }
}

void uSubPanelCtrlGUI::runPhase() {
    const cStateRoutines* row = routinesOf(mState);
    if (row == nullptr) return;
    switch (mStateProc) {
    case PROC_RUN:
        if (!mStateProcInit) {
            call(row->mRunInit, *this);
            mStateProcInit = true;
        }
        call(row->mRun, *this);
        break;
    case PROC_ENTER:
        if (!mStateProcInit) {
            call(row->mEnterInit, *this);
            mStateProcInit = true;
        }
        if (row->mEnter == nullptr) {
            finishPhase();
        } else if (!isOptionOpen()) {
            mDecisionVoice = 0;
            row->mEnter(*this);
        }
        break;
    case PROC_LEAVE:
        if (!mStateProcInit) {
            showButtonsOnLeave();
            call(row->mLeaveInit, *this);
            mStateProcInit = true;
        }
        if (row->mLeave == nullptr)
            finishPhase();
        else
            row->mLeave(*this);
        break;
    default: break;
    }
}

// ---- Input ----

bool uSubPanelCtrlGUI::isInputAllowed() {
    const sAppFade* fade = sAppFade::getInstance();
    if (fade != nullptr && fade->isFading()) return false;
    return isScenarioRunning();
}

bool uSubPanelCtrlGUI::isButtonOn(u32 button) const {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return isInputAllowed() && pad != nullptr && pad->isOn(button);
}

bool uSubPanelCtrlGUI::isRepeatButton(u32 button) const {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && (pad->isOn(button) || pad->isTrigger(button)) && mRepeatWait < 0.0f;
}

void uSubPanelCtrlGUI::pollMenuHold() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    mMenuTrigger = isInputAllowed() && pad != nullptr && pad->isTrigger(5) ? 1 : 0;
}

// ---- Saved characters ----

void uSubPanelCtrlGUI::setSavedChr(s32 character) {
    if (mSavedChrCount >= 0) mSavedChrCount = 1;
    mSavedChr[0] = character;
    mSavedChrAction[0] = mSavedChrPoint[0] = 0;
}

void uSubPanelCtrlGUI::setSavedChrEntry(u32 entry, s32 character, s32 action, s32 point) {
    if (entry >= SAVED_CHR_NUM) return;
    if (mSavedChrCount >= s32(entry)) mSavedChrCount = s32(entry) + 1;
    mSavedChr[entry] = character;
    mSavedChrAction[entry] = action;
    mSavedChrPoint[entry] = point;
}

void uSubPanelCtrlGUI::clearSavedChr() {
    mSavedChrCount = 0;
    for (u32 i = 0; i < SAVED_CHR_NUM; ++i) {
        mSavedChr[i] = -1;
        mSavedChrAction[i] = mSavedChrPoint[i] = 0;
    }
}

// ---- Queries for the script players ----

namespace {

// The detective-menu value of entry `entry` of the current set's manager.
s32 detectiveValue(u32 entry) {
    sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr) return -1;
    switch (nSubPanel::episodeSet()) {
    case 1:
    case 2: {
        const u8 values[4] = {scenario->getDetectiveButton0(), scenario->getDetectiveButton1(),
                              scenario->getDetectiveButton2(), scenario->getDetectiveButton3()};
        return values[entry];
    }
    default: return -1;
    }
}

}  // namespace

s32 uSubPanelCtrlGUI::getDetectiveChoice() const {
    const uSubPanelDetectiveTopGUI* menu = getDetectiveTopGUI();
    if (menu == nullptr) return -1;
    const u32 chosen = menu->getChosenEntry();
    return chosen < uSubPanelDetectiveTopGUI::PANEL_NUM ? detectiveValue(chosen) : -1;
}

s32 uSubPanelCtrlGUI::getMoveSelection() const {
    const uMoveCtrl* move = getMoveCtrl();
    return move != nullptr ? move->getSelection() : 0;
}

void uSubPanelCtrlGUI::setupEvidenceThrust(s32 evidence) {
    if (u3DEvidenceThrustCtrl* thrust = getEvidenceThrustCtrl()) thrust->setupEvidence(evidence);
}

void uSubPanelCtrlGUI::setEvidenceThrustMessage(const char* text, s32 number) {
    if (u3DEvidenceThrustCtrl* thrust = getEvidenceThrustCtrl()) thrust->setSubPanelText(text, number);
}

// ---- Owned units ----

uSubPanelPageClearGUI* uSubPanelCtrlGUI::getPageClearGUI() const { return unitAs<uSubPanelPageClearGUI>(mUnitRef[UNIT_PAGE_CLEAR]); }
uSubPanelButtonGUI* uSubPanelCtrlGUI::getButtonGUI() const { return unitAs<uSubPanelButtonGUI>(mUnitRef[UNIT_BUTTON]); }
uSubPanelChoiceGUI* uSubPanelCtrlGUI::getChoiceGUI() const { return unitAs<uSubPanelChoiceGUI>(mUnitRef[UNIT_CHOICE]); }
uSubPanelDetectiveTopGUI* uSubPanelCtrlGUI::getDetectiveTopGUI() const {
    return unitAs<uSubPanelDetectiveTopGUI>(mUnitRef[UNIT_DETECTIVE_TOP]);
}
uSubPanelTopicGUI* uSubPanelCtrlGUI::getTopicGUI() const { return unitAs<uSubPanelTopicGUI>(mUnitRef[UNIT_TOPIC]); }
uSubPanelExamMultiGUI* uSubPanelCtrlGUI::getExamMultiGUI() const { return unitAs<uSubPanelExamMultiGUI>(mUnitRef[UNIT_EXAM_MULTI]); }
uSubPanelPursueGUI* uSubPanelCtrlGUI::getPursueGUI() const { return unitAs<uSubPanelPursueGUI>(mUnitRef[UNIT_PURSUE]); }
uSubPanelMimawasuCancelGUI* uSubPanelCtrlGUI::getMimawasuCancelGUI() const {
    return unitAs<uSubPanelMimawasuCancelGUI>(mUnitRef[UNIT_MIMAWASU_CANCEL]);
}
uSubPanelBattleGUI* uSubPanelCtrlGUI::getBattleGUI() const { return unitAs<uSubPanelBattleGUI>(mUnitRef[UNIT_BATTLE]); }
uSubPanelBattleHitGUI* uSubPanelCtrlGUI::getBattleHitGUI() const { return unitAs<uSubPanelBattleHitGUI>(mUnitRef[UNIT_BATTLE_HIT]); }
uSubPanelBattleWindowGUI* uSubPanelCtrlGUI::getBattleWindowGUI() const {
    return unitAs<uSubPanelBattleWindowGUI>(mUnitRef[UNIT_BATTLE_WINDOW]);
}
uSubPanelBattleLightGUI* uSubPanelCtrlGUI::getBattleLightGUI() const {
    return unitAs<uSubPanelBattleLightGUI>(mUnitRef[UNIT_BATTLE_LIGHT]);
}
uSubPanelBacklogBarGUI* uSubPanelCtrlGUI::getBacklogBarGUI() const {
    return unitAs<uSubPanelBacklogBarGUI>(mUnitRef[UNIT_BACKLOG_BAR]);
}
uInvestigationGUI* uSubPanelCtrlGUI::getInvestigationGUI() const {
    if (uInvestigationGUI* own = unitAs<uInvestigationGUI>(mUnitRef[UNIT_INVESTIGATION])) return own;
    return uInvestigationGUI::getInstance();
}
uMoveCtrl* uSubPanelCtrlGUI::getMoveCtrl() const { return unitAs<uMoveCtrl>(mUnitRef[UNIT_MOVE]); }
uPointOutCtrl* uSubPanelCtrlGUI::getPointOutCtrl() const { return unitAs<uPointOutCtrl>(mUnitRef[UNIT_POINT_OUT]); }
u3DEvidenceThrustCtrl* uSubPanelCtrlGUI::getEvidenceThrustCtrl() const {
    return unitAs<u3DEvidenceThrustCtrl>(mUnitRef[UNIT_EVIDENCE_THRUST]);
}

bool uSubPanelCtrlGUI::isExamMultiActive() const {
    const uSubPanelExamMultiGUI* panel = getExamMultiGUI();
    return panel != nullptr && !panel->isInactive();
}

uSubPanelCtrlGUI* uSubPanelCtrlGUI::getCurrent() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr;
    return kxCast<uSubPanelCtrlGUI>(unit);
}

uSubPanelCtrlGUI* uSubPanelCtrlGUI::ownerOf(const uAppGUI* panel) {
    if (panel != nullptr && panel->isKindOf(&uSubPanelBaseGUI::DTI)) {
        uSubPanelCtrlGUI* owner = static_cast<const uSubPanelBaseGUI*>(panel)->mpCtrl;
        if (owner != nullptr) return owner;
    }
    return getCurrent();
}

bool uSubPanelCtrlGUI::isSaveAllowed() const {
    const uSubPanelButtonGUI* buttons = getButtonGUI();
    const bool menuShown = buttons != nullptr && const_cast<uSubPanelButtonGUI*>(buttons)->getButton(SAVE_BUTTON)->isVisible();
    return menuShown && !mBlocking && !mMessageWindowBusy && mInputOwner != 1 && mInputOwner != 2;
}
