#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"

#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/MoveEntries.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObject.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(cSubPanelDetectiveTopPanel, KxObject, 0);
KX_DEFINE_CLASS(uSubPanelDetectiveTopGUI, uAppGUI, 0);

namespace {

constexpr u32 SEQ_NONE = u32(-1);
// Sequence by look (rows) for an enabled and a disabled panel.
constexpr u32 kLookSequence[5][2] = {{1, 7}, {2, 10004}, {3, 10005}, {5, 7}, {10009, 7}};
// Caption message of each panel in "msgCommon\UI_*".
constexpr u32 kCaption[uSubPanelDetectiveTopGUI::PANEL_NUM] = {2, 1, 3, 4};
// The panel that opens the move screen (the controller's entry 2); it also
// needs a destination from the current place.
constexpr u32 MOVE_PANEL = 2;
constexpr s32 SE_MOVE = 17;
constexpr u32 BUTTON_PREVIOUS = 13, BUTTON_NEXT = 11;
constexpr u32 PRIORITY = 390;

using nInvestigation::isJapaneseGUI;

uSubPanelCtrlGUI* subPanelCtrl() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* panel = gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr;
    return kxCast<uSubPanelCtrlGUI>(panel);
}

using nInvestigation::autoPlayDrives;

bool inputBlocked() {
    const sOption* option = sOption::getInstance();
    return (option != nullptr && option->mOptionOpen) || nSubPanel::systemDialogShown() || nSubPanel::masterFaderMoving();
}

// The scenario's menu availability byte for `panel` (all available without
// a scenario).
bool scenarioAllows(u32 panel) {
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    if (scenario == nullptr) return true;
    const u8 values[uSubPanelDetectiveTopGUI::PANEL_NUM] = {scenario->getDetectiveButton0(), scenario->getDetectiveButton1(),
                                                          scenario->getDetectiveButton2(), scenario->getDetectiveButton3()};
    return values[panel] != 0;
}

}  // namespace

// ---- cSubPanelDetectiveTopPanel ----

void cSubPanelDetectiveTopPanel::bind(uAppGUI& owner, cGUIInstance* instance, u32 index, const char* caption) {
    mpInstance = kxCast<cGUIInstAnimation>(instance);
    mpOwner = mpInstance != nullptr ? &owner : nullptr;
    mpName = nullptr;
    if (mpInstance == nullptr) return;
    for (const char* icon : {"t_icon", "t_icon_light", "t_icon_disable"}) {
        if (cGUIObject* object = owner.findChild(mpInstance, icon)) object->setFrame(f32(index), true);
    }
    mpName = kxCast<cGUIObjMessage>(owner.findChild(mpInstance, "m_iconName"));
    uAppGUI::showMessageText(mpName, caption != nullptr ? caption : "");
    if (owner.findChild(mpInstance, "pg_hit") != nullptr) mpInstance->setMouseReaction(true);
    setEnabled(mEnabled != 0);
}

void cSubPanelDetectiveTopPanel::setEnabled(bool enabled) {
    mEnabled = enabled ? 1 : 0;
    if (mpInstance != nullptr) mpInstance->setMouseReaction(enabled);
}

void cSubPanelDetectiveTopPanel::setLook(s32 look) {
    mLook = look;
    const bool known = look >= 0 && look < 5;
    mSequence = known ? kLookSequence[look][mEnabled != 0 ? 0 : 1] : SEQ_NONE;
    // Without its layout instance a panel has nothing to play: it never
    // holds the menu in its opening or closing.
    mFinished = mpInstance == nullptr;
    if (mpOwner != nullptr) mpOwner->setInstanceSequence(mpInstance, mSequence);
}

u32 cSubPanelDetectiveTopPanel::getSequence() const { return mpInstance != nullptr ? mpInstance->getSequenceId() : mSequence; }

bool cSubPanelDetectiveTopPanel::isFinished() const { return mpInstance != nullptr ? mpInstance->isFinished() : mFinished; }

bool cSubPanelDetectiveTopPanel::isAnimating() const {
    const u32 sequence = getSequence();
    return sequence != 1 && sequence != 5 && sequence != 7 && sequence != SEQ_NONE && !isFinished();
}

bool cSubPanelDetectiveTopPanel::isClosingOrDecided() const {
    const u32 sequence = getSequence();
    return sequence == 3 || sequence == 10005 || sequence == 10009 || sequence == 10011;
}

bool cSubPanelDetectiveTopPanel::hitTest(const KxVector2& point) const {
    return mEnabled != 0 && mpOwner != nullptr && mpOwner->hitTestInstance(mpInstance, point);
}

// ---- uSubPanelDetectiveTopGUI: life ----

uSubPanelDetectiveTopGUI::uSubPanelDetectiveTopGUI() : uAppGUI(LAYOUT) {}

uSubPanelDetectiveTopGUI::~uSubPanelDetectiveTopGUI() { nAppMessageFile::release(mpMessages); }

void uSubPanelDetectiveTopGUI::init() {
    reload(true);  // playing: the panels' sequences run from the start
    setShown(false);
    // The lower screen's view only, as the other sub-panel GUIs.
    setDrawView(1);
    setPriority(PRIORITY);
    nAppMessageFile::release(mpMessages);
    mpMessages = nAppMessageFile::load(isJapaneseGUI() ? "msgCommon\\UI_jpn" : "msgCommon\\UI_eng");
    bindParts();
    fillGuides();
}

void uSubPanelDetectiveTopGUI::bindParts() {
    for (u32 i = 0; i < PANEL_NUM; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "i_panel00_%u", i);
        const char* caption = mpMessages != nullptr ? mpMessages->getMessage(kCaption[i]) : nullptr;
        mPanels[i].bind(*this, findInstance(name), i, caption);
    }
}

void uSubPanelDetectiveTopGUI::fillGuides() {
    const s32 style = nSubPanel::guideStyle();
    mGuideFull = {};
    mGuideShort = {};
    for (s32 action : {28, 7, 56, 9}) mGuideFull.addItem(action, -1, style);
    for (s32 action : {28, 56, 9}) mGuideShort.addItem(action, -1, style);
}

void uSubPanelDetectiveTopGUI::removeGuide() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

// ---- Opening and closing ----

void uSubPanelDetectiveTopGUI::open(bool instant) {
    setShown(true);
    for (u32 i = 0; i < PANEL_NUM; ++i) {
        const bool enabled = scenarioAllows(i) && (i != MOVE_PANEL || nMoveEntries::hasDestination());
        mPanels[i].setEnabled(enabled);
        mPanels[i].setLook(instant ? cSubPanelDetectiveTopPanel::LOOK_NORMAL : cSubPanelDetectiveTopPanel::LOOK_APPEAR);
    }
    if (mCursor < PANEL_NUM && !mPanels[mCursor].isEnabled()) mCursor = NONE;
    setRoutine(ROUTINE_OPENING);
    if (mCursor == NONE) {
        mCursor = 3;
        for (u32 preferred : {1u, 0u, 2u}) {
            if (mPanels[preferred].isEnabled()) {
                mCursor = preferred;
                break;
            }
        }
    }
    mChosenEntry = NONE;
    mPointerDecided = false;
    restartHelpers();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mGuideFull);
}

// Auto-play waits its page delay again, and the examination pointer starts
// from the centre next time.
void uSubPanelDetectiveTopGUI::restartHelpers() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mPageTimer = autoPlay->mPageAdvanceDelay;
    const uSubPanelCtrlGUI* ctrl = subPanelCtrl();
    const uInvestigationGUI* investigation = ctrl != nullptr ? ctrl->getInvestigationGUI() : nullptr;
    if (uInvestigationPointGUI* pointer = investigation != nullptr ? investigation->getPointGUI() : nullptr) pointer->recentre();
}

void uSubPanelDetectiveTopGUI::close(bool instant) {
    if (instant) {
        setShown(false);
        setRoutine(ROUTINE_CLOSED);
    } else {
        for (cSubPanelDetectiveTopPanel& panel : mPanels) panel.setLook(cSubPanelDetectiveTopPanel::LOOK_DISAPPEAR);
        setRoutine(ROUTINE_CLOSING);
    }
    setPointerStep(POINTER_NONE);
    mPointerDecided = false;
    removeGuide();
}

// ---- The cursor ----

void uSubPanelDetectiveTopGUI::lookSelection() {
    for (u32 i = 0; i < PANEL_NUM; ++i)
        mPanels[i].setLook(i == mCursor ? cSubPanelDetectiveTopPanel::LOOK_SELECTED : cSubPanelDetectiveTopPanel::LOOK_NORMAL);
}

void uSubPanelDetectiveTopGUI::select(u32 index, bool withSound) {
    if (index >= PANEL_NUM) return;
    const bool changed = index != mCursor;
    mCursor = index;
    if (getRoutine() != ROUTINE_RUNNING) return;
    if (changed && withSound) nSubPanel::playSe(SE_MOVE, this);
    lookSelection();
}

// Each other panel is tried once; with none enabled the cursor stays.
void uSubPanelDetectiveTopGUI::walk(u32 by) {
    for (u32 i = 1; i < PANEL_NUM; ++i) {
        const u32 panel = (mCursor + by * i) % PANEL_NUM;
        if (mPanels[panel].isEnabled()) return select(panel, true);
    }
}

// Without a cursor the forward walk starts before panel 0; the backward one
// does nothing.
void uSubPanelDetectiveTopGUI::selectNext() {
    if (mCursor < PANEL_NUM) return walk(1);
    for (u32 panel = 0; panel < PANEL_NUM; ++panel) {
        if (mPanels[panel].isEnabled()) return select(panel, true);
    }
}

void uSubPanelDetectiveTopGUI::selectPrevious() {
    if (mCursor < PANEL_NUM) walk(PANEL_NUM - 1);
}

void uSubPanelDetectiveTopGUI::decideCurrent() {
    if (mCursor >= PANEL_NUM || !mPanels[mCursor].isEnabled()) return;
    mPanels[mCursor].setLook(cSubPanelDetectiveTopPanel::LOOK_DECIDED);
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mMenuItem = mCursor;
    mChosenEntry = mCursor;
    mPointerDecided = false;
    mRno = 0;
}

u32 uSubPanelDetectiveTopGUI::hitPanel(const KxVector2& point) const {
    for (u32 i = 0; i < PANEL_NUM; ++i) {
        if (mPanels[i].hitTest(point)) return i;
    }
    return NONE;
}

// ---- Tests ----

bool uSubPanelDetectiveTopGUI::panelsAnimating() const {
    for (const cSubPanelDetectiveTopPanel& panel : mPanels) {
        if (panel.isAnimating()) return true;
    }
    return false;
}

bool uSubPanelDetectiveTopGUI::isAnimating() const { return isShown() && panelsAnimating(); }

bool uSubPanelDetectiveTopGUI::isAnyClosing() const {
    if (!isShown()) return false;
    for (const cSubPanelDetectiveTopPanel& panel : mPanels) {
        if (panel.isClosingOrDecided()) return true;
    }
    return false;
}

// ---- The frame ----

void uSubPanelDetectiveTopGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case ROUTINE_OPENING:
        if (panelsAnimating()) break;
        mTouch.clear();
        setRoutine(ROUTINE_RUNNING);
        if (mCursor < PANEL_NUM) lookSelection();
        break;
    case ROUTINE_CLOSING:
        if (panelsAnimating()) break;
        setShown(false);
        setRoutine(ROUTINE_CLOSED);
        mPointerDecided = false;
        removeGuide();
        break;
    case ROUTINE_RUNNING:
        if (autoPlayDrives()) {
            if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->stepDetectiveMenu();
        } else {
            inputStep();
        }
        break;
    default: break;
    }
}

void uSubPanelDetectiveTopGUI::inputStep() {
    if (inputBlocked()) return;
    if (mTouch.updateHeld()) return pointerStep();
    if (getPointerStep() == POINTER_ON_SELECTED) {
        const u32 panel = hitPanel({f32(mTouchX), f32(mTouchY)});
        if (panel < PANEL_NUM && mTouch.isClicked(panel)) mPointerDecided = true;
    }
    const bool pressed = getPointerStep() != POINTER_NONE;
    setPointerStep(POINTER_NONE);
    if (pressed) return;
    if (nSubPanel::heldAndRepeating(BUTTON_PREVIOUS)) {
        selectPrevious();
        mTouch.clearHeld();
    } else if (nSubPanel::heldAndRepeating(BUTTON_NEXT)) {
        selectNext();
        mTouch.clearHeld();
    }
}

void uSubPanelDetectiveTopGUI::pointerStep() {
    if (const sInputAction* input = sInputAction::getInstance()) {
        mTouchX = input->getTouchX();
        mTouchY = input->getTouchY();
    }
    if (getPointerStep() != POINTER_NONE) return;
    const uSubPanelCtrlGUI* ctrl = subPanelCtrl();
    if (ctrl != nullptr && ctrl->isAnyButtonTouched()) return setPointerStep(POINTER_ON_BUTTONS);
    const u32 panel = hitPanel({f32(mTouchX), f32(mTouchY)});
    if (panel < PANEL_NUM && panel == mCursor) {
        mTouch.setBit(panel);
        return setPointerStep(POINTER_ON_SELECTED);
    }
    if (panel < PANEL_NUM) select(panel, true);
    mTouch.clearHeld();
    setPointerStep(POINTER_HANDLED);
}
