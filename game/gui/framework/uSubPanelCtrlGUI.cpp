#include "game/gui/framework/uSubPanelCtrlGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/framework/uSubPanelGUIs.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/scenario/sScenario.h"
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/screen/sAppFade.h"
#include "game/unit/sAppUnit.h"

// Abstract in the class tree (no data file names it), yet the GUI system
// creates it by name for GUI id 33.
KX_DEFINE_CLASS(uSubPanelCtrlGUI, uAppGUI, KxDTI::ABSTRACT);

uSubPanelCtrlGUI::uSubPanelCtrlGUI() : uAppGUI(nGameGUILayout::SUB_PANEL_CTRL) {}

void uSubPanelCtrlGUI::move() {
    uAppGUI::move();
    // The flag reports this frame's touches: the button panel, which moves
    // after the controller on its line, sets it again while a button is hit.
    mButtonTouched = false;
    if (mChangeLeft > 0 && --mChangeLeft == 0)
        finishStateChange();
    else if (!isChangingState())
        runState();
}

uSubPanelButtonGUI* uSubPanelCtrlGUI::getButtonGUI() const {
    cUnit* unit = mButtonPanel.get();
    return unit != nullptr && unit->isKindOf(&uSubPanelButtonGUI::DTI) ? static_cast<uSubPanelButtonGUI*>(unit) : nullptr;
}

uSubPanelPageClearGUI* uSubPanelCtrlGUI::getPageClearGUI() const {
    cUnit* unit = mPageClear.get();
    return unit != nullptr && unit->isKindOf(&uSubPanelPageClearGUI::DTI) ? static_cast<uSubPanelPageClearGUI*>(unit) : nullptr;
}

namespace {

template <class T>
T* attachedPanel(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return unit != nullptr && unit->isKindOf(&T::DTI) ? static_cast<T*>(unit) : nullptr;
}

}  // namespace

uSubPanelBattleGUI* uSubPanelCtrlGUI::getBattleGUI() const { return attachedPanel<uSubPanelBattleGUI>(mBattle); }
uSubPanelExamMultiGUI* uSubPanelCtrlGUI::getExamMultiGUI() const {
    return attachedPanel<uSubPanelExamMultiGUI>(mExamMulti);
}
uSubPanelBattleHitGUI* uSubPanelCtrlGUI::getBattleHitGUI() const { return attachedPanel<uSubPanelBattleHitGUI>(mBattleHit); }
uSubPanelBattleWindowGUI* uSubPanelCtrlGUI::getBattleWindowGUI() const {
    return attachedPanel<uSubPanelBattleWindowGUI>(mBattleWindow);
}
uSubPanelBattleLightGUI* uSubPanelCtrlGUI::getBattleLightGUI() const {
    return attachedPanel<uSubPanelBattleLightGUI>(mBattleLight);
}

// ---- What the sub-panel's buttons and panels ask of it ----

uSubPanelCtrlGUI* uSubPanelCtrlGUI::getCurrent() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr;
    return unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI) ? static_cast<uSubPanelCtrlGUI*>(unit) : nullptr;
}

uSubPanelCtrlGUI* uSubPanelCtrlGUI::ownerOf(const uAppGUI* panel) {
    if (panel != nullptr && panel->isKindOf(&uSubPanelBaseGUI::DTI)) {
        uSubPanelCtrlGUI* owner = static_cast<const uSubPanelBaseGUI*>(panel)->mpCtrl;
        if (owner != nullptr) return owner;
    }
    return getCurrent();
}

bool uSubPanelCtrlGUI::isInputOpen() {
    const sAppFade* fade = sAppFade::getInstance();
    if (fade != nullptr && fade->isFading()) return false;
    const sScenario* scenario = sScenario::getCurrent();
    return scenario == nullptr || !scenario->isPaused();
}

bool uSubPanelCtrlGUI::isSubControllerActive() const {
    switch (mState) {
    case 19: case 24: case 25: case 39: case 40: case 41: return mSubControllerBusy;
    default: return false;
    }
}

bool uSubPanelCtrlGUI::isExamMultiActive() const {
    const uSubPanelExamMultiGUI* panel = attachedPanel<uSubPanelExamMultiGUI>(mExamMulti);
    return panel != nullptr && panel->isActive();
}

void uSubPanelCtrlGUI::latchOptionKey() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    mOptionKeyLatched = isInputOpen() && pad != nullptr && pad->isTrigger(5);
}

namespace {

// The sub-panel's own panels go on the controller's GUI line, in its group.
constexpr u32 PANEL_LINE = 14;
constexpr u64 PANEL_GROUP = 0x80000;

template <class T>
void createPanel(uSubPanelCtrlGUI* owner, cUnitRef& ref) {
    if (attachedPanel<T>(ref) != nullptr) return;
    T* panel = kxNew<T>();
    if (panel == nullptr) return;
    panel->mpCtrl = owner;
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || !units->addUnit(PANEL_LINE, panel, PANEL_GROUP)) {
        kxDelete(panel);
        return;
    }
    ref.set(panel);
}

}  // namespace

void uSubPanelCtrlGUI::createPanels() {
    createPanel<uSubPanelButtonGUI>(this, mButtonPanel);
    createPanel<uSubPanelChoiceGUI>(this, mChoicePanel);
    createPanel<uSubPanelBacklogBarGUI>(this, mBacklogBar);
    // Without its page-clear panel the message input stays 0 and no page ends.
    createPanel<uSubPanelPageClearGUI>(this, mPageClear);
}

void uSubPanelCtrlGUI::init() {
    uAppGUI::init();
    setDrawView(1);
    createPanels();
    createMoveCtrl();
    createPointOutCtrl();
    clearSavedCharacters();
}

void uSubPanelCtrlGUI::createPointOutCtrl() {
    if (getPointOutCtrl() == nullptr) mPointOut.set(uPointOutCtrl::createInstance());
}

uPointOutCtrl* uSubPanelCtrlGUI::getPointOutCtrl() const { return attachedPanel<uPointOutCtrl>(mPointOut); }

void uSubPanelCtrlGUI::createMoveCtrl() {
    if (getMoveCtrl() != nullptr) return;
    uMoveCtrl* ctrl = kxNew<uMoveCtrl>();
    sUnit* units = sUnit::getInstance();
    if (ctrl == nullptr) return;
    if (units == nullptr || !units->addUnit(sAppUnit::LINE_GUI, ctrl, 0)) {
        kxDelete(ctrl);
        return;
    }
    mMoveCtrl.set(ctrl);
}

uMoveCtrl* uSubPanelCtrlGUI::getMoveCtrl() const { return attachedPanel<uMoveCtrl>(mMoveCtrl); }

// ---- The panels it made, and its own end ----

namespace {

// The panel behind `ref` when this controller made it (tests may attach
// panels of their own, which stay theirs).
uSubPanelBaseGUI* ownPanel(const cUnitRef& ref, const uSubPanelCtrlGUI* owner) {
    cUnit* unit = ref.get();
    if (unit == nullptr || !unit->isKindOf(&uSubPanelBaseGUI::DTI)) return nullptr;
    auto* panel = static_cast<uSubPanelBaseGUI*>(unit);
    return panel->mpCtrl == owner ? panel : nullptr;
}

}  // namespace

uSubPanelCtrlGUI::~uSubPanelCtrlGUI() {
    if (cUnit* move = mMoveCtrl.get()) move->requestDelete();
    if (cUnit* pointOut = mPointOut.get()) pointOut->requestDelete();
    // A panel that outlives its controller must not reach back into it.
    for (cUnitRef* ref : {&mButtonPanel, &mChoicePanel, &mBacklogBar, &mPageClear}) {
        if (uSubPanelBaseGUI* panel = ownPanel(*ref, this)) {
            panel->mpCtrl = nullptr;
            panel->requestDelete();
        }
    }
}

void uSubPanelCtrlGUI::requestDelete() {
    if (cUnit* move = mMoveCtrl.get()) move->requestDelete();
    mMoveCtrl.set(nullptr);
    if (cUnit* pointOut = mPointOut.get()) pointOut->requestDelete();
    mPointOut.set(nullptr);
    for (cUnitRef* ref : {&mButtonPanel, &mChoicePanel, &mBacklogBar, &mPageClear}) {
        if (uSubPanelBaseGUI* panel = ownPanel(*ref, this)) {
            panel->requestDelete();
            ref->set(nullptr);
        }
    }
    uAppGUI::requestDelete();
}

// ---- The least state machine: what the choice and back-log states show ----

void uSubPanelCtrlGUI::finishStateChange() {
    mChangeLeft = 0;
    const s32 left = mState;
    mStatePrev = mState;
    mState = mStateNext;
    if (left == mState) return;  // a kept state keeps its panels as they are
    dropStatePanels(left, mState);
    showStatePanels(mStatePrev, mState);
}

void uSubPanelCtrlGUI::dropStatePanels(s32 left, s32 next) {
    if (left == STATE_CHOICE) {
        if (uSubPanelChoiceGUI* choice = getChoiceGUI())
            choice->setMode(isResumingState(next) ? uSubPanelChoiceGUI::MODE_CLOSE_OTHER : uSubPanelChoiceGUI::MODE_CLOSE);
    } else if (left == STATE_BACKLOG) {
        if (uSubPanelBacklogBarGUI* bar = getBacklogBarGUI()) bar->hideBar();
    } else if (left == STATE_POINT_OUT) {
        if (uPointOutCtrl* pointOut = getPointOutCtrl()) pointOut->hide(false);
    }
}

void uSubPanelCtrlGUI::showStatePanels(s32 prev, s32 entered) {
    if (entered == STATE_CHOICE) {
        // The word is the choice's own from here on: a decision of an
        // earlier choice must not answer this one.
        u32* words = nSubPanel::episodeSet() == 1 ? mEventFlagVX : mEventFlagQK;
        words[0] &= ~uSubPanelChoiceGUI::EVENT_DECIDED;
        if (uSubPanelChoiceGUI* choice = getChoiceGUI()) choice->setMode(entryMode(*choice, prev));
    } else if (entered == STATE_BACKLOG) {
        if (uSubPanelBacklogBarGUI* bar = getBacklogBarGUI()) bar->showBar();
    } else if (entered == STATE_POINT_OUT) {
        if (uPointOutCtrl* pointOut = getPointOutCtrl()) pointOut->show(false);
    }
}

// Back from the court record, the back log or the menu the column returns at
// once; in the scene whose choices can be hidden, hidden ones stay hidden and
// only the selection resumes.
s32 uSubPanelCtrlGUI::entryMode(const uSubPanelChoiceGUI& choice, s32 prev) {
    if (!isResumingState(prev)) return uSubPanelChoiceGUI::MODE_APPEAR;
    if (uSubPanelChoiceGUI::isSpecialScene() && !choice.areChoicesShown()) return uSubPanelChoiceGUI::MODE_SELECT;
    return uSubPanelChoiceGUI::MODE_APPEAR_AT_ONCE;
}

// The run phase of the current state: the choice state confirms the
// column's choice once the player decided.
void uSubPanelCtrlGUI::runState() {
    if (mState == STATE_POINT_OUT) return decidePointOut();
    if (mState != STATE_CHOICE) return;
    uSubPanelChoiceGUI* choice = getChoiceGUI();
    if (choice != nullptr && choice->getMode() == uSubPanelChoiceGUI::MODE_SELECT && choice->isDecided())
        choice->setMode(uSubPanelChoiceGUI::MODE_DECIDE);
}

// A press of the point-out button decides the point-out once it is up; the
// set's event word tells the script.
void uSubPanelCtrlGUI::decidePointOut() {
    uPointOutCtrl* pointOut = getPointOutCtrl();
    uSubPanelButtonGUI* buttons = getButtonGUI();
    if (pointOut == nullptr || buttons == nullptr || pointOut->getStep() != 1) return;
    for (s32 kind : {1, 31}) {
        cSubPanelButton* button = buttons->getButtonOfKind(kind);
        if (button == nullptr || button->getKind() != kind || !button->isPressed()) continue;
        pointOut->decide();
        u32* words = nSubPanel::episodeSet() == 1 ? mEventFlagVX : mEventFlagQK;
        words[0] |= EVENT_POINT_OUT_DECIDED;
        return;
    }
}

uSubPanelChoiceGUI* uSubPanelCtrlGUI::getChoiceGUI() const { return attachedPanel<uSubPanelChoiceGUI>(mChoicePanel); }

uSubPanelBacklogBarGUI* uSubPanelCtrlGUI::getBacklogBarGUI() const {
    return attachedPanel<uSubPanelBacklogBarGUI>(mBacklogBar);
}

uInvestigationGUI* uSubPanelCtrlGUI::getInvestigationGUI() const { return uInvestigationGUI::getInstance(); }
uSubPanelPursueGUI* uSubPanelCtrlGUI::getPursueGUI() const { return attachedPanel<uSubPanelPursueGUI>(mPursue); }

uSubPanelMimawasuCancelGUI* uSubPanelCtrlGUI::getMimawasuCancelGUI() const {
    return attachedPanel<uSubPanelMimawasuCancelGUI>(mMimawasuCancel);
}

bool uSubPanelCtrlGUI::isPressPanelBusy() const {
    const uSubPanelPursueGUI* pursue = getPursueGUI();
    const uSubPanelMimawasuCancelGUI* cancel = getMimawasuCancelGUI();
    return (pursue != nullptr && pursue->isPressing()) || (cancel != nullptr && cancel->isCancelling());
}
