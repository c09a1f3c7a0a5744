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
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"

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

constexpr s32 kElementKindPress = 0;
constexpr s32 kElementKindPresent = 1;
constexpr s32 kElementKindBack = 5;
constexpr s32 kElementKindBackLog = 6;
constexpr s32 kElementKindMenu = 7;
constexpr s32 kElementKindCourtRecord = 26;
constexpr s32 kElementKindCourtRecordAlt = 27;
constexpr s32 kElementKindJury = 28;
constexpr s32 kElementKindEventPicture = 29;
constexpr s32 kElementKindDialSecond = 30;
constexpr u32 kElementMessageWindow = 0;
constexpr u32 kElementEventPictureGUI = 4;
constexpr u32 kElementCourtRecordGUI = 34;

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

// The scenario's hide bits of the buttons and of the message window.
bool courtButtonHidden() { return nSubPanel::statusBit(17); }
bool menuButtonHidden() { return nSubPanel::statusBit(31); }
bool backLogButtonHidden() { return nSubPanel::statusBit(30); }
bool talkBackHidden() { return nSubPanel::statusBit(26); }
bool windowHiddenByCourt() { return nSubPanel::statusBit(1); }
// The talk present opens the record where the last one was presented.
s32 talkPresentCursor() {
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    return scenario != nullptr ? scenario->getPresentCursor() : 0;
}
bool windowClosedByCourt() { return nSubPanel::statusBit(6); }

cSubPanelButton* elementButton(C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
}

// The four button actions: switch on (at once), bring in (with the appear
// animation), switch off (at once) and take out (only a visible button).
void switchOn(C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    cSubPanelButton* button = buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
    if (button == nullptr) return;
    buttons->setKindOf(kind);
    button->setState(cSubPanelButton::STATE_NORMAL, false);
    button->mProc = cSubPanelButton::PROC_IDLE;
}

void bringIn(C& ctrl, s32 kind) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    cSubPanelButton* button = buttons != nullptr ? buttons->getButtonOfKind(kind) : nullptr;
    if (button == nullptr) return;
    buttons->setKindOf(kind);
    button->mProc = cSubPanelButton::PROC_APPEAR;
}

void switchOff(C& ctrl, s32 kind) {
    cSubPanelButton* button = elementButton(ctrl, kind);
    if (button == nullptr) return;
    button->setState(cSubPanelButton::STATE_HIDDEN, false);
    button->mProc = cSubPanelButton::PROC_HIDDEN;
}

bool isButtonVisible(const cSubPanelButton& button) {
    switch (button.mProc) {
    case cSubPanelButton::PROC_SHOW:
    case cSubPanelButton::PROC_IDLE:
    case cSubPanelButton::PROC_DECIDE:
    case cSubPanelButton::PROC_DECIDING:
    case cSubPanelButton::PROC_DECIDED: return true;
    default: return false;
    }
}

void takeOut(C& ctrl, s32 kind) {
    cSubPanelButton* button = elementButton(ctrl, kind);
    if (button != nullptr && isButtonVisible(*button)) button->mProc = cSubPanelButton::PROC_LEAVE;
}

void keepShown(C& ctrl, s32 kind) {
    if (cSubPanelButton* button = elementButton(ctrl, kind)) button->mProc = cSubPanelButton::PROC_SHOW;
}

uCourtRecordGUI* elementCourtRecord() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kElementCourtRecordGUI) : nullptr;
    return kxCast<uCourtRecordGUI>(unit);
}

uMsgWndGUI* elementMessageWindow() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kElementMessageWindow) : nullptr;
    return kxCast<uMsgWndGUI>(unit);
}

bool messageWindowShown() {
    const uMsgWndGUI* window = elementMessageWindow();
    return window != nullptr && window->isShown();
}

// The event picture GUI shows its first slot.
bool eventPictureShown() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kElementEventPictureGUI) : nullptr;
    return unit != nullptr && unit->isKindOf(&uEventcutGUI::DTI) && static_cast<uEventcutGUI*>(unit)->getPictureAlpha(0) > 0.0f;
}

void pageClearState(C& ctrl, s32 state) {
    if (uSubPanelPageClearGUI* pageClear = ctrl.getPageClearGUI()) pageClear->setPanelState(state);
}

s32 pageClearStateOf(const C& ctrl) {
    const uSubPanelPageClearGUI* pageClear = ctrl.getPageClearGUI();
    return pageClear != nullptr ? pageClear->mState : 0;
}

// The scene positions whose cross-examination opens with the two panels.
bool crossExaminationOpensPanels() {
    static constexpr u32 kPanelPositions[][3] = {{0, 8, 3},   {0, 13, 1},  {2, 103, 6}, {2, 105, 2},
                                                 {3, 101, 3}, {4, 204, 1}, {4, 301, 2}, {4, 302, 1},
                                                 {4, 303, 2}, {4, 305, 1}, {4, 306, 1}, {4, 307, 0}};
    for (const auto& position : kPanelPositions)
        if (nSubPanel::atPosition(position[0], position[1], position[2])) return true;
    return false;
}

// The detail check's arrows: the court record shows a detail whose entry
// has a check point, or the state is the present detail.
bool detailArrowsWanted(s32 state) {
    if (state == C::STATE_PRESENT_DETAIL) return true;
    const uCourtRecordGUI* record = elementCourtRecord();
    if (record == nullptr) return false;
    const s32 view = record->getViewMode();
    return (view == 3 || view == 4) && record->getCheckKind() != 0;
}

void showMessagePageClear(C& ctrl, s32 prev) {
    if (prev == C::STATE_CROSS_EXAM) {
        const uSubPanelPageClearGUI* pageClear = ctrl.getPageClearGUI();
        if (pageClear != nullptr && pageClear->mResType != 1) pageClearState(ctrl, 9);
    } else if (prev == C::STATE_BACKLOG) {
        pageClearState(ctrl, 13);
    } else if (messageWindowShown()) {
        const bool plain = nSubPanel::episodeSet() != 3 && nSubPanel::atPosition(1, 0, 0);
        pageClearState(ctrl, plain ? 0 : 8);
    }
}

void showCrossExaminationPageClear(C& ctrl, s32 prev) {
    if (prev == C::STATE_CFILE_PRESENT || prev == C::STATE_BACKLOG || prev == C::STATE_MENU || crossExaminationOpensPanels())
        pageClearState(ctrl, 19);
    if (uSubPanelPageClearGUI* pageClear = ctrl.getPageClearGUI()) pageClear->setResourceType(1);
}

void showMultiWitnessPageClear(C& ctrl, s32 prev) {
    if (prev == C::STATE_CROSS_EXAM) {
        if (ctrl.mState != C::STATE_MULTI_EXAM) pageClearState(ctrl, 39);
    } else if (prev == C::STATE_BACKLOG) {
        pageClearState(ctrl, 41);
    } else if (prev == C::STATE_MULTI_PURSUE || prev == C::STATE_CFILE || prev == C::STATE_MENU) {
        pageClearState(ctrl, 35);
    }
}

// The court record in the states that list it: its list and entry, the
// message window it may close, then opened (or woken from its suspension).
void showCourtRecord(C& ctrl, s32 prev) {
    uCourtRecordGUI* record = elementCourtRecord();
    if (record == nullptr) return;
    const s32 state = ctrl.mState;
    if (state == C::STATE_CFILE_PRESENT) {
        record->setTab(0, true);
        record->moveCursor(0, false, false, true);
    } else if (state == C::STATE_PRESENT || state == C::STATE_PRESENT_DETAIL) {
        record->setTab(ctrl.mCourtOpenList, true);
        record->moveCursor(prev == C::STATE_BACKLOG || prev == C::STATE_MENU ? ctrl.mCourtOpenIndex : 0, false, false, true);
    } else {
        record->setTab(0, true);
        if (state == C::STATE_TALK_PRESENT) {
            record->moveCursor(talkPresentCursor(), false, false, true);
        } else {
            record->moveCursor(0, false, false, true);
            if (windowHiddenByCourt() || windowClosedByCourt())
                if (uMsgWndGUI* window = elementMessageWindow()) window->close(false);
        }
    }
    if (record->getState() == uCourtRecordGUI::ROUTINE_SUSPENDED)
        record->toggleSuspend();
    else if (prev != C::STATE_BACKLOG)
        record->requestOpen();
}

void dropCourtRecord(C& ctrl, s32 next) {
    uCourtRecordGUI* record = elementCourtRecord();
    if (record == nullptr) return;
    const bool toMenu = next == C::STATE_BACKLOG || next == C::STATE_MENU;
    if (ctrl.mState == C::STATE_PRESENT && toMenu) {
        ctrl.mCourtOpenList = record->getTab();
        ctrl.mCourtOpenIndex = s32(record->getCursor());
    }
    if (windowHiddenByCourt())
        if (uMsgWndGUI* window = elementMessageWindow()) window->open(false);
    if (next != C::STATE_BACKLOG && record->getState() != uCourtRecordGUI::ROUTINE_SUSPENDED) record->requestClose();
}

void showPanel(C& ctrl, s32 code, s32 prev) {
    switch (code) {
    case 1: showMessagePageClear(ctrl, prev); break;
    case 2: pageClearState(ctrl, prev == C::STATE_BACKLOG ? 13 : 16); break;
    case 3: showCrossExaminationPageClear(ctrl, prev); break;
    case 4:
        if (prev == C::STATE_BATTLE) pageClearState(ctrl, 34);
        else if (prev == C::STATE_CFILE || prev == C::STATE_BACKLOG || prev == C::STATE_MENU) pageClearState(ctrl, 27);
        break;
    case 5: showMultiWitnessPageClear(ctrl, prev); break;
    case 6: pageClearState(ctrl, 42); break;
    case 7:
        if (uSubPanelBacklogBarGUI* bar = ctrl.getBacklogBarGUI()) bar->showBar();
        break;
    case 8:
        if (detailArrowsWanted(ctrl.mState)) pageClearState(ctrl, 48);
        break;
    case 9: showCourtRecord(ctrl, prev); break;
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
    case 26:
        if (uSubPanelExamMultiGUI* multi = ctrl.getExamMultiGUI())
            multi->show(prev == C::STATE_CROSS_EXAM || prev == C::STATE_BATTLE_EXAM);
        break;
    case 27:
        if (uSubPanelPursueGUI* pursue = ctrl.getPursueGUI()) pursue->show();
        if (uSubPanelMimawasuCancelGUI* cancel = ctrl.getMimawasuCancelGUI()) cancel->show();
        if (uMsgWndGUI* window = elementMessageWindow()) {
            window->setSpeaker(1);
            window->showParts();
        }
        break;
    case 28:
        if (uSubPanelBattleGUI* battle = ctrl.getBattleGUI()) battle->show();
        break;
    case 29:
        if (uSubPanelBattleHitGUI* hit = ctrl.getBattleHitGUI())
            prev == C::STATE_BATTLE ? hit->enterExamFromBattle() : hit->enterExam();
        break;
    case 30:
        if (uSubPanelBattleHitGUI* hit = ctrl.getBattleHitGUI())
            prev == C::STATE_BATTLE_EXAM ? hit->enterBattleFromExam() : hit->enterBattle();
        break;
    default: break;
    }
}

void showButton(C& ctrl, s32 code) {
    const s32 state = ctrl.mState;
    switch (code) {
    case 10:
        if (!courtButtonHidden()) switchOn(ctrl, kElementKindCourtRecord);
        break;
    case 12:
    case 38: bringIn(ctrl, kElementKindPresent); break;
    case 14: bringIn(ctrl, kElementKindPress); break;
    case 15: bringIn(ctrl, kElementKindMenu); break;
    case 16: bringIn(ctrl, kElementKindBackLog); break;
    case 17: {
        const bool hiddenInTalk = state == C::STATE_TALK && talkBackHidden();
        const bool hiddenInMove = state == C::STATE_MOVE && ctrl.mMoveBackHidden != 0;
        if (!hiddenInTalk && !hiddenInMove) switchOn(ctrl, kElementKindBack);
        break;
    }
    case 22: bringIn(ctrl, kElementKindJury); break;
    case 42:
        if (state == C::STATE_CROSS_EXAM) bringIn(ctrl, kElementKindCourtRecordAlt);
        break;
    case 43:
        if (state == C::STATE_BATTLE) bringIn(ctrl, kElementKindJury);
        break;
    case 44:
        if (eventPictureShown()) bringIn(ctrl, kElementKindEventPicture);
        break;
    case 45: bringIn(ctrl, kElementKindDialSecond); break;
    default: showPanel(ctrl, code, ctrl.mStatePrev); break;
    }
}

// A code both states list: buttons come back to their shown state, panels
// stay as they are.
void keepElement(C& ctrl, s32 code) {
    switch (code) {
    case 10:
        if (!courtButtonHidden()) keepShown(ctrl, kElementKindCourtRecord);
        break;
    case 12:
    case 38: keepShown(ctrl, kElementKindPresent); break;
    case 14: keepShown(ctrl, kElementKindPress); break;
    case 15:
        if (!menuButtonHidden()) keepShown(ctrl, kElementKindMenu);
        break;
    case 16:
        if (!backLogButtonHidden()) keepShown(ctrl, kElementKindBackLog);
        break;
    case 17: keepShown(ctrl, kElementKindBack); break;
    case 22:
    case 43: keepShown(ctrl, kElementKindJury); break;
    case 42: keepShown(ctrl, kElementKindCourtRecordAlt); break;
    case 44:
        if (eventPictureShown()) keepShown(ctrl, kElementKindEventPicture);
        break;
    case 45: keepShown(ctrl, kElementKindDialSecond); break;
    default: break;
    }
}

void dropPageClear(C& ctrl, s32 code, s32 next) {
    switch (code) {
    case 1: pageClearState(ctrl, next == C::STATE_BACKLOG ? 12 : 9); break;
    case 2: pageClearState(ctrl, 17); break;
    case 3:
        if (pageClearStateOf(ctrl) != 0) pageClearState(ctrl, 20);
        break;
    case 4:
        if (next == C::STATE_BATTLE) pageClearState(ctrl, 33);
        else if (pageClearStateOf(ctrl) != 0) pageClearState(ctrl, 28);
        break;
    case 5:
        if (next == C::STATE_BACKLOG) pageClearState(ctrl, 40);
        else if (next != C::STATE_CROSS_EXAM) pageClearState(ctrl, 36);
        break;
    case 6: pageClearState(ctrl, 43); break;
    case 8:
        if (detailArrowsWanted(ctrl.mState)) pageClearState(ctrl, 50);
        break;
    default: break;
    }
}

void dropPanel(C& ctrl, s32 code, s32 next) {
    switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: dropPageClear(ctrl, code, next); break;
    case 7:
        if (uSubPanelBacklogBarGUI* bar = ctrl.getBacklogBarGUI()) bar->hideBar();
        break;
    case 9: dropCourtRecord(ctrl, next); break;
    case 10:
        if (!courtButtonHidden()) switchOff(ctrl, kElementKindCourtRecord);
        break;
    case 12:
    case 38: takeOut(ctrl, kElementKindPresent); break;
    case 14: takeOut(ctrl, kElementKindPress); break;
    case 15: takeOut(ctrl, kElementKindMenu); break;
    case 16: takeOut(ctrl, kElementKindBackLog); break;
    case 17:
        if (ctrl.mState != C::STATE_TALK || !talkBackHidden()) switchOff(ctrl, kElementKindBack);
        break;
    case 19:
        if (next == C::STATE_CFILE || next == C::STATE_BACKLOG) topicMode(ctrl, 5);
        else if (next != C::STATE_MENU) topicMode(ctrl, 3);
        break;
    case 20:
        choiceMode(ctrl, C::isResumingState(next) ? uSubPanelChoiceGUI::MODE_CLOSE_OTHER : uSubPanelChoiceGUI::MODE_CLOSE);
        break;
    case 22: takeOut(ctrl, kElementKindJury); break;
    case 26:
        if (uSubPanelExamMultiGUI* multi = ctrl.getExamMultiGUI()) multi->hide();
        break;
    case 27:
        if (uSubPanelPursueGUI* pursue = ctrl.getPursueGUI()) pursue->hide();
        if (uSubPanelMimawasuCancelGUI* cancel = ctrl.getMimawasuCancelGUI()) cancel->hide();
        if (uMsgWndGUI* window = elementMessageWindow()) {
            window->close(false);
            window->hideParts();
        }
        break;
    case 28:
        if (uSubPanelBattleGUI* battle = ctrl.getBattleGUI()) battle->hide();
        break;
    case 29:
        if (uSubPanelBattleHitGUI* hit = ctrl.getBattleHitGUI())
            next == C::STATE_BATTLE ? hit->leaveExamToBattle() : hit->leaveExam();
        break;
    case 30:
        if (uSubPanelBattleHitGUI* hit = ctrl.getBattleHitGUI())
            next == C::STATE_BATTLE_EXAM ? hit->leaveBattleToExam() : hit->leaveBattle();
        break;
    case 42: takeOut(ctrl, kElementKindCourtRecordAlt); break;
    case 43: {
        cSubPanelButton* jury = elementButton(ctrl, kElementKindJury);
        if (jury != nullptr && jury->mProc == cSubPanelButton::PROC_IDLE) takeOut(ctrl, kElementKindJury);
        break;
    }
    case 44:
        if (eventPictureShown()) takeOut(ctrl, kElementKindEventPicture);
        break;
    case 45: takeOut(ctrl, kElementKindDialSecond); break;
    default: break;
    }
}

}  // namespace

void uSubPanelCtrlGUI::showStatePanels() {
    if (u32(mState) >= u32(STATE_NUM)) return;
    for (s32 code : kElements[mState]) {
        if (code == 0) continue;
        if (rowHas(mStatePrev, code))
            keepElement(*this, code);
        else
            showButton(*this, code);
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
        const s32 number = pair != nullptr ? pair->getNumber() : -1;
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
    if (investigation != nullptr && investigation->isOwnWorkBusy()) return;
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
    return investigation != nullptr && investigation->isOwnWorkBusy();
}

bool uSubPanelCtrlGUI::isControllerBusy() const {
    switch (mState) {
    case STATE_DETECTIVE_TOP: return secondRoutineIn(getDetectiveTopGUI(), {1, 2});
    case STATE_MOVE: return panelBusy(getMoveCtrl());
    case STATE_POINT_OUT: return secondRoutineIn(getPointOutCtrl(), {1, 2});
    case STATE_3D_EVIDENCE: {
        const u3DEvidenceThrustCtrl* thrust = getEvidenceThrustCtrl();
        return thrust != nullptr && thrust->isInTransition();
    }
    case STATE_PAIR_REASONING:
    case STATE_PAIR_REASONING_BACK:
        return secondRoutineIn(uPairReasoningCtrl::getInstance(), {1, 2, 3, 4, 6, 7});
    default: return false;
    }
}

bool uSubPanelCtrlGUI::isModalActive() const { return nSubPanel::systemDialogShown() || isControllerBusy(); }
