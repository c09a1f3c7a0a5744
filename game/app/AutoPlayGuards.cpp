// The start and stop guards of auto-play and the pad's two questions. Each
// guard refuses when any of its conditions holds; a GUI a condition needs
// that cannot be had counts as the state that refuses.
#include "game/app/sAutoPlay.h"

#include <initializer_list>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/sScenario.h"

namespace {

constexpr u32 SUB_PANEL_ID = 33;
constexpr u32 COURT_RECORD_ID = 34;
constexpr u32 GAME_OVER_ID = 39;
constexpr u32 DIALOG_ID = 20;
constexpr u32 SAVE_LOAD_ID = 54;
constexpr u32 GAME_OVER_IDLE = 7;
// Past every state byte: the state of a GUI that cannot be had.
constexpr u32 NO_STATE = 0x100;

u32 stateOf(const cUnit* unit) { return unit != nullptr ? unit->mRno & 0xFFu : NO_STATE; }

bool isAnyOf(s32 value, std::initializer_list<s32> values) {
    for (s32 v : values) {
        if (v == value) return true;
    }
    return false;
}

// What the guards read, gathered once per question.
struct Situation {
    bool mQK = false;
    bool mSubPanelOpen = false;
    s32 mState = 0;
    s32 mStateNext = 0;
    bool mSubPanelBusy = false;
    s32 mTopicRoutine = 0;
    bool mMenuAnimating = false;
    bool mMenuPanelChanging = false;
    bool mCourtRecordExists = false;
    u32 mCourtRecordState = 0;
    u32 mMovieState = NO_STATE;
    bool mStatusB11 = false;
    bool mStatusB12 = false;
    bool mSceneBlocks = true;
    bool mFlag037 = false;
    bool mFlag173 = false;
    bool mAtChapterStart = false;
    u32 mGameOverState = NO_STATE;
    bool mGameOverFlag = false;
    bool mSaveLoadBlocks = false;
    bool mPairPanelBusy = false;
    bool mPairPanelUp = false;
    bool mMenuAllowed = false;
};

void readSubPanel(Situation& s, sAppGUI& gui) {
    s.mSubPanelOpen = gui.isOpen(SUB_PANEL_ID);
    cUnit* unit = gui.peekSubPanelCtrlGUI();
    if (unit == nullptr || !unit->isKindOf(&uSubPanelCtrlGUI::DTI)) {
        s.mSubPanelOpen = false;
        return;
    }
    const auto* panel = static_cast<const uSubPanelCtrlGUI*>(unit);
    s.mState = panel->mState;
    s.mStateNext = panel->mStateNext;
    s.mSubPanelBusy = panel->isChangingState();
    if (const uSubPanelTopicGUI* topic = panel->getTopicGUI()) s.mTopicRoutine = topic->mRoutineNo;
    const cUnit* menu = panel->mUnitRef[uSubPanelCtrlGUI::UNIT_DETECTIVE_TOP].get();
    if (menu == nullptr || !menu->isKindOf(&uSubPanelDetectiveTopGUI::DTI)) return;
    s.mMenuAnimating = static_cast<const uSubPanelDetectiveTopGUI*>(menu)->isAnimating();
    s.mMenuPanelChanging = static_cast<const uSubPanelDetectiveTopGUI*>(menu)->isAnyClosing();
}

void readScenario(Situation& s) {
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr) return;
    s.mStatusB11 = manager->isStatusB11();
    s.mStatusB12 = (manager->mStatusEx & (1u << 12)) != 0;
    const cUnit* scene = manager->getScene();
    const u32 sceneState = stateOf(scene);
    s.mSceneBlocks = scene == nullptr || sceneState == 3 || sceneState == 4;
    s.mAtChapterStart = manager->mChapterNo == 0 && manager->mSceneNo == 0;
}

void readPair(Situation& s) {
    const uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
    if (pair == nullptr) return;
    s.mPairPanelBusy = pair->isTopicBusy();
    s.mPairPanelUp = pair->isTopicShown() || pair->isEvaluating() || pair->isShowingCorrect();
}

Situation observe() {
    Situation s;
    const sLauncher* launcher = sLauncher::getInstance();
    s.mQK = launcher != nullptr && launcher->getEpisodeSet() == sLauncher::EPISODE_QK;
    readScenario(s);
    readPair(s);
    if (const sAppFlag* flags = sAppFlag::getInstance()) {
        s.mFlag037 = flags->getFlag(0, 37);
        s.mFlag173 = flags->getFlag(1, 73);
    }
    const sOption* option = sOption::getInstance();
    s.mMenuAllowed = option != nullptr && option->canAutoSaveNow();
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr) return s;
    readSubPanel(s, *gui);
    const cUnit* record = gui->peekGUI(COURT_RECORD_ID);
    s.mCourtRecordExists = record != nullptr;
    s.mCourtRecordState = stateOf(record);
    s.mMovieState = stateOf(gui->getMoviecutGUI());
    s.mGameOverState = stateOf(gui->getGameOverGUI());
    s.mGameOverFlag = gui->mGameOver;
    const cUnit* saveLoad = gui->peekGUI(SAVE_LOAD_ID);
    const bool optionOpen = option != nullptr && option->mOptionOpen;
    s.mSaveLoadBlocks = saveLoad != nullptr && (optionOpen || stateOf(saveLoad) != 0);
    return s;
}

// The rows every guard has.
bool refusedByAll(const Situation& s) {
    return !s.mSubPanelOpen || s.mFlag037 || s.mAtChapterStart || s.mGameOverState != GAME_OVER_IDLE ||
           s.mPairPanelBusy;
}

// The rows of both stop guards and of the auto-clear start.
bool refusedWhileCovered(const Situation& s) {
    return s.mMovieState != 0 || s.mStatusB11 || (s.mQK && s.mStatusB12) || s.mSceneBlocks || s.mGameOverFlag ||
           s.mSaveLoadBlocks || s.mPairPanelUp;
}

// The rows of both auto-clear guards.
bool refusedForAutoClear(const Situation& s) {
    const bool stuckState = s.mState == 24 || (s.mState == 14 && (!s.mQK || !s.mFlag173));
    const bool presenting = isAnyOf(s.mState, {5, 11, 17, 21}) && (s.mCourtRecordState == 8 || s.mCourtRecordState == 9);
    const bool menuMoving = s.mMenuAnimating || (s.mMenuPanelChanging && s.mState == 19);
    return stuckState || (s.mState == 11 && s.mStateNext == 14) || presenting || menuMoving;
}

}  // namespace

bool sAutoPlay::canStartAutoPlay() const {
    const Situation s = observe();
    if (refusedByAll(s)) return false;
    if (!s.mMenuAllowed && !isAnyOf(s.mState, {2, 3, 15})) return false;
    return !isAnyOf(s.mState, {4, 8, 9, 16, 17, 19, 20, 22, 23, 25});
}

bool sAutoPlay::canStopAutoPlay() const {
    const Situation s = observe();
    if (refusedByAll(s) || refusedWhileCovered(s)) return false;
    return !isAnyOf(s.mState, {4, 5, 6, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 39, 40, 41, 42});
}

bool sAutoPlay::tryStartAutoClear() {
    const Situation s = observe();
    if (refusedByAll(s) || refusedWhileCovered(s) || refusedForAutoClear(s)) return false;
    if (!s.mCourtRecordExists || mPlayerInput) return false;
    if (s.mState == 20 && s.mTopicRoutine == 6) return false;
    if (s.mState == 26 || s.mSubPanelBusy) return false;
    // A running auto-play that switches to auto clear learns the place's needs.
    loadDetectiveNeeds();
    return true;
}

bool sAutoPlay::canStopAutoClear() const {
    const Situation s = observe();
    return !(refusedByAll(s) || refusedWhileCovered(s) || refusedForAutoClear(s));
}

// ---- The pad ----

bool sAutoPlay::refusesPlayerInput(u32 button) const {
    if (button == BUTTON_AUTO_PLAY || button == 48 || button == 56) return false;
    const sOption* option = sOption::getInstance();
    if (!mActive || option == nullptr || option->mAutoMode != 2 || option->mOptionOpen) return false;
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr || !gui->isOpen(DIALOG_ID) || !gui->isOpen(SAVE_LOAD_ID)) return false;
    if (stateOf(gui->peekGUI(SAVE_LOAD_ID)) != 0 || stateOf(gui->peekGUI(DIALOG_ID)) != 0) return false;
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
    const sScenario* manager = sScenario::getCurrent();
    const cUnit* scene = manager != nullptr ? manager->getScene() : nullptr;
    if ((set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) || scene == nullptr) return false;
    // The pad's question opens no menu: a missing game-over menu takes input.
    const u32 gameOver = stateOf(gui->peekGUI(GAME_OVER_ID));
    if (gameOver == 0 || gameOver == NO_STATE) return false;
    if (stateOf(gui->getMoviecutGUI()) != 0) return false;
    if (manager->isStatusB11()) return false;
    const u32 sceneState = stateOf(scene);
    return sceneState != 3 && sceneState != 4 && !mPlayerInput;
}

bool sAutoPlay::hidesKey(u32 button) const {
    const sOption* option = sOption::getInstance();
    return mActive && option != nullptr && option->mAssist == 0 && button != 48 && button != 56;
}
