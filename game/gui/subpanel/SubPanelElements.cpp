// The elements each sub-panel state lists, the decision of a button by the
// player and the busy tests that hold the buttons still while a panel moves.
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/gui/story/uPairReasoningCtrl.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"

namespace {

using C = uSubPanelCtrlGUI;

constexpr u32 CODE_NUM = 8;
using ElementRow = s32[CODE_NUM];

// Element codes of each state, in row order; 0 is skipped.
constexpr ElementRow kElements[C::STATE_NUM] = {
    {},                          // 0
    {1, 10, 15, 16},             // 1
    {2},                         // 2
    {2},                         // 3
    {3, 13, 14, 15, 16, 42},     // 4
    {9, 12, 17},                 // 5
    {},                          // 6
    {5, 26, 10, 15, 16},         // 7
    {27, 26, 10, 15, 16, 43},    // 8
    {4, 29, 14, 10, 15, 16},     // 9
    {28, 30, 22},                // 10
    {9, 17},                     // 11
    {1, 10, 15, 16},             // 12
    {9},                         // 13
    {9, 17, 8},                  // 14
    {9, 17},                     // 15
    {10, 15, 16, 20, 44},        // 16
    {9, 12, 16, 15, 44},         // 17
    {9, 12, 8, 16, 15},          // 18
    {10, 15},                    // 19
    {15, 17, 19, 10},            // 20
    {9, 12, 17},                 // 21
    {10, 15, 17},                // 22
    {10, 15, 39},                // 23
    {17},                        // 24
    {10, 12, 15, 16},            // 25
    {6, 7},                      // 26
    {1},                         // 27
    {1},                         // 28
    {5, 26},                     // 29
    {5, 26},                     // 30
    {1},                         // 31
    {1},                         // 32
    {12},                        // 33
    {},                          // 34
    {},                          // 35
    {},                          // 36
    {},                          // 37
    {},                          // 38
    {12},                        // 39
    {},                          // 40
    {17},                        // 41
    {10, 38, 45},                // 42
    {12},                        // 43
    {9},                         // 44
    {9},                         // 45
    {},                          // 46
};

bool rowHas(s32 state, s32 code) {
    if (u32(state) >= u32(C::STATE_NUM) || code == 0) return false;
    for (s32 each : kElements[state])
        if (each == code) return true;
    return false;
}

}  // namespace

bool uSubPanelCtrlGUI::hasStateElement(s32 code) const { return rowHas(mState, code); }

// ---- Showing and dropping ----

namespace {

void topicMode(C& ctrl, s32 mode) {
    if (uSubPanelTopicGUI* topic = ctrl.getTopicGUI()) topic->setMode(mode);
}

void choiceMode(C& ctrl, s32 mode) {
    if (uSubPanelChoiceGUI* choice = ctrl.getChoiceGUI()) choice->setMode(mode);
}

// Back from the court record, the back log or the menu the column returns at
// once; in the scene whose choices can be hidden, hidden ones stay hidden and
// only the selection resumes.
s32 choiceEntryMode(const uSubPanelChoiceGUI& choice, s32 prev) {
    if (!C::isResumingState(prev)) return uSubPanelChoiceGUI::MODE_APPEAR;
    if (uSubPanelChoiceGUI::isSpecialScene() && !choice.areChoicesShown()) return uSubPanelChoiceGUI::MODE_SELECT;
    return uSubPanelChoiceGUI::MODE_APPEAR_AT_ONCE;
}

void showPanel(C& ctrl, s32 code, s32 prev) {
    switch (code) {
    case 7:
        if (uSubPanelBacklogBarGUI* bar = ctrl.getBacklogBarGUI()) bar->showBar();
        break;
    case 19:
        if (prev == C::STATE_CFILE || prev == C::STATE_BACKLOG) topicMode(ctrl, 4);
        else if (prev != C::STATE_MENU) topicMode(ctrl, 2);
        break;
    case 20: {
        // A decision of an earlier choice must not answer this one.
        if (u32* word = ctrl.currentEventWord()) *word &= ~uSubPanelChoiceGUI::EVENT_DECIDED;
        if (uSubPanelChoiceGUI* choice = ctrl.getChoiceGUI()) choice->setMode(choiceEntryMode(*choice, prev));
        break;
    }
    default: break;
    }
}

void dropPanel(C& ctrl, s32 code, s32 next) {
    switch (code) {
    case 7:
        if (uSubPanelBacklogBarGUI* bar = ctrl.getBacklogBarGUI()) bar->hideBar();
        break;
    case 19:
        if (next == C::STATE_CFILE || next == C::STATE_BACKLOG) topicMode(ctrl, 5);
        else if (next != C::STATE_MENU) topicMode(ctrl, 3);
        break;
    case 20:
        choiceMode(ctrl, C::isResumingState(next) ? uSubPanelChoiceGUI::MODE_CLOSE_OTHER : uSubPanelChoiceGUI::MODE_CLOSE);
        break;
    default: break;
    }
}

}  // namespace

void uSubPanelCtrlGUI::showStatePanels() {
    if (u32(mState) >= u32(STATE_NUM)) return;
    for (s32 code : kElements[mState]) {
        if (code == 0 || rowHas(mStatePrev, code)) continue;
        showPanel(*this, code, mStatePrev);
    }
}

void uSubPanelCtrlGUI::hideStatePanels() {
    if (u32(mState) >= u32(STATE_NUM)) return;
    for (s32 code : kElements[mState]) {
        if (code == 0 || rowHas(mStateNext, code)) continue;
        dropPanel(*this, code, mStateNext);
    }
}

// ---- Decisions ----

namespace {

constexpr s32 KIND_PRESENT = 1;
constexpr s32 KIND_BACK = 5;
constexpr s32 KIND_MENU = 7;
constexpr s32 KIND_DIAL_SECOND = 30;

// The voice of a decision: 0 keeps the decision silent.
u8 decisionVoice(s32 kind, u8 current) {
    switch (nSubPanel::episodeSet()) {
    case 1: {
        const sAppFlag* flags = sAppFlag::getInstance();
        const bool quiet = kind == KIND_BACK && flags != nullptr && flags->getFlag(0, 38 * 32 + 23);
        return quiet ? 0 : 1;
    }
    case 2: {
        const uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
        const s32 number = pair != nullptr ? pair->mCurrentEntry : -1;
        return kind == KIND_PRESENT && number >= 15 && number <= 19 ? 0 : 1;
    }
    default: return current;
    }
}

}  // namespace

bool uSubPanelCtrlGUI::pollButtonDecision() {
    uSubPanelButtonGUI* buttons = getButtonGUI();
    if (buttons == nullptr) return false;
    for (u32 i = 0; i < uSubPanelButtonGUI::BUTTON_NUM; ++i) {
        cSubPanelButton* button = buttons->getButton(i);
        if (button->mProc != cSubPanelButton::PROC_IDLE || !button->isPressed()) continue;
        const s32 kind = button->getKind();
        mButtonDecType = kind;
        if (kind == KIND_MENU) return false;
        if (kind == KIND_DIAL_SECOND || (kind == KIND_BACK && mState == STATE_DIAL_UNLOCK)) continue;
        mDecisionVoice = decisionVoice(kind, mDecisionVoice);
        return true;
    }
    return false;
}

void uSubPanelCtrlGUI::markDecidedButton() {
    if (mButtonDecType >= NO_BUTTON) return;
    uSubPanelButtonGUI* buttons = getButtonGUI();
    cSubPanelButton* button = buttons != nullptr ? buttons->getButtonOfKind(mButtonDecType) : nullptr;
    if (button != nullptr) button->mProc = cSubPanelButton::PROC_DECIDE;
}

void uSubPanelCtrlGUI::resetDecisionButtons() {
    const uInvestigationGUI* investigation = getInvestigationGUI();
    if (investigation != nullptr && investigation->isBusy()) return;
    mLocalRno = 0;
    uSubPanelButtonGUI* buttons = getButtonGUI();
    if (buttons == nullptr) return;
    for (s32 kind : {5, 26, 6, 7})
        if (cSubPanelButton* button = buttons->getButtonOfKind(kind)) button->mProc = cSubPanelButton::PROC_SHOW;
}

bool uSubPanelCtrlGUI::isAnyButtonTouched() const {
    uSubPanelButtonGUI* buttons = getButtonGUI();
    return buttons != nullptr && buttons->isAnyButtonTouched();
}

// ---- Busy tests ----

namespace {

bool courtRecordBusy() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(34) : nullptr;
    return unit != nullptr && unit->isKindOf(&uCourtRecordGUI::DTI) && static_cast<uCourtRecordGUI*>(unit)->isBusy();
}

template <class T>
bool panelBusy(const T* panel) {
    return panel != nullptr && panel->isBusy();
}

// The second routine byte of a unit is 1 or 2.
bool secondRoutineIn(const cUnit* unit, std::initializer_list<u32> values) {
    if (unit == nullptr) return false;
    const u32 step = unit->mRno >> 8 & 0xFFu;
    for (u32 value : values)
        if (step == value) return true;
    return false;
}

}  // namespace

bool uSubPanelCtrlGUI::isAnyPanelBusy() const {
    if (courtRecordBusy()) return true;
    if (panelBusy(getButtonGUI()) || panelBusy(getPageClearGUI()) || panelBusy(getChoiceGUI())) return true;
    const uSubPanelDetectiveTopGUI* menu = getDetectiveTopGUI();
    if (menu != nullptr && menu->isAnimating()) return true;
    if (panelBusy(getTopicGUI()) || panelBusy(getExamMultiGUI()) || panelBusy(getPursueGUI()) ||
        panelBusy(getMimawasuCancelGUI()) || panelBusy(getBattleGUI()) || panelBusy(getBattleHitGUI()) ||
        panelBusy(getBattleWindowGUI()) || panelBusy(getBattleLightGUI()) || panelBusy(getBacklogBarGUI()))
        return true;
    const uInvestigationGUI* investigation = getInvestigationGUI();
    return investigation != nullptr && investigation->isBusy();
}

bool uSubPanelCtrlGUI::isControllerBusy() const {
    switch (mState) {
    case STATE_DETECTIVE_TOP: return secondRoutineIn(getDetectiveTopGUI(), {1, 2});
    case STATE_MOVE: return panelBusy(getMoveCtrl());
    case STATE_POINT_OUT: return secondRoutineIn(getPointOutCtrl(), {1, 2});
    case STATE_3D_EVIDENCE: {
        const u3DEvidenceThrustCtrl* thrust = getEvidenceThrustCtrl();
        return thrust != nullptr && thrust->mBusy != 0;
    }
    case STATE_PAIR_REASONING:
    case STATE_PAIR_REASONING_BACK:
        return secondRoutineIn(uPairReasoningCtrl::getInstance(), {1, 2, 3, 4, 6, 7});
    default: return false;
    }
}
