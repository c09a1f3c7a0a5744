// The sub-panel controller's system states: each hands the screen to the
// back log, the save/load screen or the episode select and returns to the
// state the player came from, or leaves the scenario.
#include "game/gui/subpanel/SubPanelSystemStates.h"

#include "app/main/sMain.h"
#include "core/math/KxColor.h"
#include "game/app/SaveBlocks.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/front/uBackBtnGUI.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"

namespace nSubPanelSystemStates {

namespace {

using C = uSubPanelCtrlGUI;

constexpr u32 kSystemBackButtonGUI = 38;
constexpr u32 kSystemDialogGUI = 20;
constexpr u32 kSystemEpisodeSelectGUI = 23;
constexpr u32 kSystemSaveLoadGUI = 54;
constexpr u32 kSystemBackLogGUI = 2;
constexpr u32 kSystemStatusMenuOpen = 7;
constexpr u32 kSystemStatusScreenHeld = 14;
constexpr f32 kSystemBackLogFade = 4.0f;
constexpr f32 kSystemSaveFade = 8.0f;
constexpr f32 kSystemQuitFrames = 90.0f;
constexpr u32 kSystemOptionOneQuestion = 0x40;
constexpr u32 kSystemOptionMenuSave = 0x1000;
constexpr s32 kSystemEndingFlagVX = 94;
constexpr s32 kSystemEndingFlagQK = 78;
constexpr s32 kSystemEndingArtVX = 73;
constexpr s32 kSystemEndingArtQK = 74;
constexpr s32 kSystemJumpFlagVX = 95;
constexpr s32 kSystemJumpFlagQK = 80;
constexpr u32 kSystemPointerButton = 49;

// The ending save's count towards the launcher and the menu's save option,
// kept here for the one controller there is.
f32 gSystemQuitTimer = 0.0f;
u8 gSystemMenuSaveOption = 0;

// Rows by episode: set nQK's episode 4 starts at chapter 100.
constexpr cEpisodeJump kSystemJumpsQK[EPISODE_NUM] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                                                      {4, 100, 0}, {5, 0, 0}, {6, 0, 0}};
constexpr cEpisodeJump kSystemJumpsVX[EPISODE_NUM] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                                                      {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};

template <class Gui>
Gui* systemGuiOf(u32 id, bool open) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui == nullptr ? nullptr : open ? gui->getGUI(id) : gui->peekGUI(id);
    return kxCast<Gui>(unit);
}

uBackLogGUI* systemBackLog() { return systemGuiOf<uBackLogGUI>(kSystemBackLogGUI, false); }
uBackBtnGUI* systemBackButton() { return systemGuiOf<uBackBtnGUI>(kSystemBackButtonGUI, true); }
// Opened only to start it: once it has left, it is closed.
uSaveLoadGUI* systemSaveLoad(bool open) { return systemGuiOf<uSaveLoadGUI>(kSystemSaveLoadGUI, open); }
uTitleScenarioGUI* systemEpisodes() { return systemGuiOf<uTitleScenarioGUI>(kSystemEpisodeSelectGUI, true); }
uSysMsgGUI* systemDialog() { return systemGuiOf<uSysMsgGUI>(kSystemDialogGUI, true); }

// Status bits of the scenario manager of either set.
void setSystemStatus(u32 bit, bool on) { nSubPanel::setStatusBit(bit, on); }

uMasterFader* systemMaster() {
    sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}
void startSystemFade(f32 from, f32 to, f32 frames) {
    if (uMasterFader* master = systemMaster()) master->start(from, to, frames, KxColor::BLACK);
}
bool systemFaderDone() {
    const uMasterFader* master = systemMaster();
    return master == nullptr || !master->isMoving();
}
bool systemFadeRuns() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr && fade->isFading();
}

// Back to the state the back log was opened from (from the menu: the one
// before the menu).
void returnFromBackLog(C& ctrl) {
    if (ctrl.mStatePrev == C::STATE_MENU) {
        ctrl.mStatePrev = ctrl.mStateMenuPrev;
        setSystemStatus(kSystemStatusMenuOpen, false);
    }
    ctrl.setState(ctrl.mStatePrev);
}

f32 systemFrameSeconds() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 30.0f;
}

}  // namespace

void setMenuSaveOption(bool on) { gSystemMenuSaveOption = on ? 1 : 0; }

const cEpisodeJump* episodeJumpOf(s32 set, s32 episode) {
    if (u32(episode) >= EPISODE_NUM) return nullptr;
    if (set == sLauncher::EPISODE_QK) return &kSystemJumpsQK[episode];
    if (set == sLauncher::EPISODE_VX) return &kSystemJumpsVX[episode];
    return nullptr;
}

// ---- The back log (26) ----

void backLogEnter(C& ctrl) {
    systemBackButton();
    uBackLogGUI* log = systemBackLog();
    switch (ctrl.mLocalRno) {
    case 0:
        if (log != nullptr) log->buildLog();
        ctrl.showStatePanels();
        ctrl.mLocalRno = 1;
        break;
    case 1:
        if (ctrl.mStatePrev == C::STATE_MENU) startSystemFade(1.0f, 0.0f, kSystemBackLogFade);
        ctrl.mLocalRno = 2;
        break;
    case 2:
        if (log != nullptr) log->open();
        ctrl.mLocalRno = 3;
        break;
    default:
        if (!ctrl.isAnyPanelBusy()) ctrl.finishPhase();
        break;
    }
}

namespace {

// A game restored in the back log finds the screen closed and its opener
// unaware of it, since no enter routine runs on a restore: without this the
// state could never be left. The screen opens again as the enter opened it.
void reopenRestoredBackLog() {
    uBackLogGUI* log = systemBackLog();
    if (log == nullptr || log->mState != uBackLogGUI::STATE_IDLE) return;
    log->buildLog();
    log->open();
    const sAppGUI* guis = sAppGUI::getInstance();
    cUnit* opener = guis != nullptr ? guis->peekBackLogGUICtrl() : nullptr;
    if (opener != nullptr && opener->isKindOf(&uBackLogGUICtrl::DTI)) static_cast<uBackLogGUICtrl*>(opener)->mOpened = true;
}

}  // namespace

void backLogRun(C& ctrl) {
    reopenRestoredBackLog();
    uBackBtnGUI* back = systemBackButton();
    if (back == nullptr || !back->isPressed()) return;
    // Handled once: the next show clears it too.
    back->mStatus &= ~uBackBtnGUI::STATUS_PRESSED;
    back->setRno2();
    returnFromBackLog(ctrl);
}

// Whatever state was asked for, the back log returns to the one it came from.
void backLogLeaveStart(C& ctrl) {
    returnFromBackLog(ctrl);
    if (uBackLogGUI* log = systemBackLog()) log->close();
    startSystemFade(0.0f, 1.0f, kSystemBackLogFade);
}

void backLogLeave(C& ctrl) {
    if (ctrl.mLocalRno == 0) {
        ctrl.hideStatePanels();
        ctrl.mLocalRno = 1;
    } else if (!ctrl.isAnyPanelBusy() && !systemFadeRuns()) {
        startSystemFade(1.0f, 0.0f, kSystemBackLogFade);
        ctrl.finishPhase();
    }
}

// ---- The in-game menu's aftermath (34) ----

void menuRun(C& ctrl) {
    uSaveLoadGUI* menu = systemSaveLoad(false);
    switch (ctrl.mLocalRno) {
    case 0: ctrl.mLocalRno = 1; break;
    case 1:
        if (!systemFaderDone()) break;
        setSystemStatus(kSystemStatusMenuOpen, true);
        ctrl.mLocalRno = 2;
        break;
    case 2:
        if (gSystemMenuSaveOption != 0 && menu != nullptr) {
            gSystemMenuSaveOption = 0;
            menu->mFlags |= kSystemOptionMenuSave;
        }
        ctrl.mLocalRno = 3;
        break;
    case 3:
        if (systemFaderDone()) ctrl.mLocalRno = 4;
        break;
    case 4:
        if (menu != nullptr && !menu->isIdle()) break;
        switch (menu != nullptr ? menu->getResult() : uSaveLoadGUI::RESULT_LOADED) {
        case 4:
            startSystemFade(0.0f, 1.0f, kSystemSaveFade);
            ctrl.mLocalRno = 22;
            break;
        case 5: ctrl.mLocalRno = 40; break;
        default: ctrl.mLocalRno = 10; break;
        }
        break;
    case 10:
        if (!systemFaderDone()) break;
        setSystemStatus(kSystemStatusScreenHeld, false);
        setSystemStatus(kSystemStatusMenuOpen, false);
        ctrl.setState(ctrl.mStatePrev);
        break;
    case 22:
        // Faded out already: the scenario leaves through the check area for
        // the add-on screen, and the save data remembers the way back.
        if (!systemFaderDone()) break;
        if (sAppSaveData* save = sAppSaveData::getInstance()) save->mAddOnReturnMarker = 1;
        if (sScenario* scenario = sScenario::getCurrent()) scenario->leaveScenario(false, sAppArea::findArea("aScrnDLC"));
        ctrl.mLocalRno = 999;
        break;
    case 40:
        startSystemFade(0.5f, 1.0f, kSystemBackLogFade);
        ctrl.mLocalRno = 41;
        break;
    case 41:
        if (!systemFaderDone()) break;
        setSystemStatus(kSystemStatusScreenHeld, false);
        if (ctrl.mState != C::STATE_BACKLOG) ctrl.setState(C::STATE_BACKLOG);
        break;
    default: break;
    }
}

// ---- The saves (35, 36, 37) ----

namespace {

// The ending save marks a finished set in the save data: the VX set once,
// the QK set by a count that runs 1, 2, 1, ...; the art the ending unlocks
// is no longer new.
void markSystemEnding() {
    sAppFlag* flags = sAppFlag::getInstance();
    sAppSaveData* save = sAppSaveData::getInstance();
    if (flags == nullptr || save == nullptr) return;
    const s32 set = nSubPanel::episodeSet();
    u8* system = save->getSystem();
    if (set == sLauncher::EPISODE_VX && flags->getFlagOfSet(set, 0, kSystemEndingFlagVX)) {
        system[nSaveBlock::sys::VX_COMPLETED] = 1;
        flags->mArtNewFlag.assign(kSystemEndingArtVX, false);
    } else if (set == sLauncher::EPISODE_QK && flags->getFlagOfSet(set, 0, kSystemEndingFlagQK)) {
        u8& counter = system[nSaveBlock::sys::QK_COMPLETION_COUNTER];
        counter = counter + 1 >= 3 ? 1 : u8(counter + 1);
        flags->mArtNewFlag.assign(kSystemEndingArtQK, false);
    }
}

}  // namespace

void saveRun(C& ctrl) {
    uSaveLoadGUI* save = systemSaveLoad(ctrl.mLocalRno == 0);
    switch (ctrl.mLocalRno) {
    case 0:
        if (save != nullptr) {
            if (ctrl.mSaveKind == 2) {
                markSystemEnding();
                save->start(2, 4, true, true, 0, false, true, false);
            } else {
                startSystemFade(0.0f, 1.0f, kSystemSaveFade);
                save->start(1, ctrl.mSaveKind == 0 ? 2 : 3, true, true, 99, false, false, false);
            }
        }
        gSystemQuitTimer = 0.0f;
        ctrl.mLocalRno = 1;
        break;
    case 1:
        if (save != nullptr && !save->isSettled()) break;
        if (ctrl.mSaveKind != 2) startSystemFade(1.0f, 0.0f, kSystemSaveFade);
        ctrl.mLocalRno = 2;
        break;
    case 2:
        if (save != nullptr && !save->isIdle()) break;
        if (ctrl.mSaveKind == 2) {
            if (gSystemQuitTimer >= kSystemQuitFrames) {
                if (sAppArea* areas = sAppArea::getInstance()) areas->quitToLauncher();
                ctrl.mLocalRno = 999;
            } else {
                gSystemQuitTimer += ctrl.mDeltaTime;
            }
        } else if (save != nullptr && save->getResult() == uSaveLoadGUI::RESULT_DONE) {
            if (sAppArea* areas = sAppArea::getInstance()) areas->quitWithSave();
            ctrl.mLocalRno = 999;
        } else {
            setSystemStatus(kSystemStatusScreenHeld, false);
            ctrl.setState(ctrl.mStatePrev);
        }
        break;
    default: break;
    }
}

// ---- The episode select (38) ----

namespace {

s32 currentEpisode() {
    const s32 set = nSubPanel::episodeSet();
    const sScenario* scenario = sScenario::getCurrent();
    if ((set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) || scenario == nullptr) return -1;
    return s32(scenario->mScenarioNo);
}

// The highest episode of the running set the save data has reached (0
// while none is).
s32 highestReachedEpisode() {
    const sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr || !save->isSystemValid()) return 0;
    s32 highest = 0;
    for (s32 episode = 0; episode < s32(nSaveBlock::ProgressLayout::EPISODE_NUM); ++episode)
        if (save->isEpisodeReached(u32(episode))) highest = episode;
    return highest;
}

// The selected row was pressed with the pointer, so a release on it decides.
bool gSystemRowMarked = false;

void removeEpisodeGuide(uTitleScenarioGUI& episodes) {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(&episodes);
}

// An arrow answers the pointer unless it shows its leaving look.
bool isPointerOnEpisodeArrow(uTitleScenarioGUI& episodes, const char* name) {
    constexpr u32 kEpisodeArrowLeaving = 7;
    cGUIInstance* arrow = episodes.findInstance(name);
    return arrow != nullptr && nTitleGUI::sequenceOf(arrow) != kEpisodeArrowLeaving &&
           nTitleGUI::isPointerOnHit(episodes, arrow);
}

void pressBack(uBackBtnGUI* back) {
    if (back != nullptr) back->mStatus |= uBackBtnGUI::STATUS_DISABLED;
}

void movedByPointer(C& ctrl) {
    nSubPanel::playSe(17, &ctrl);
    ctrl.mLocalRno = 13;
}

// The held pointer: a press on the selected row marks and highlights it;
// off the row the mark goes, and a press on the first arrow turns to the
// next episode, on the second to the previous one.
void selectByPointer(C& ctrl, uTitleScenarioGUI& episodes, const sAppPad::cPad& pad) {
    const bool pressed = pad.isTrigger(kSystemPointerButton);
    if (episodes.isPointerOnRecord(episodes.mCursor)) {
        if (pressed && !gSystemRowMarked) {
            gSystemRowMarked = true;
            episodes.beginDrag(true);
        }
        return;
    }
    if (gSystemRowMarked) episodes.beginDrag(false);
    gSystemRowMarked = false;
    if (!pressed) return;
    if (isPointerOnEpisodeArrow(episodes, "i_arrow_L") && episodes.moveRight()) {
        movedByPointer(ctrl);
    } else if (isPointerOnEpisodeArrow(episodes, "i_arrow_R") && episodes.moveLeft()) {
        movedByPointer(ctrl);
    }
}

void selectStep(C& ctrl, uTitleScenarioGUI& episodes, uBackBtnGUI* back) {
    bool moved = false;
    if (ctrl.isRepeatButton(13)) {
        pressBack(back);
        moved = episodes.moveRight();
    } else if (ctrl.isRepeatButton(11)) {
        pressBack(back);
        moved = episodes.moveLeft();
    }
    if (moved) {
        nSubPanel::playSe(17, &ctrl);
        ctrl.mRepeatWait = ctrl.mRepeatInterval;
        ctrl.mLocalRno = 13;
        ctrl.mTouch.clear();
        return;
    }
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (episodes.getRoutine() != uTitleScenarioGUI::MOVING && !episodes.isBusy()) {
        const bool releasedOnRow = gSystemRowMarked && pad != nullptr && pad->isRelease(kSystemPointerButton) &&
                                   episodes.isPointerOnRecord(episodes.mCursor);
        if (nSubPanel::trigger(0) || releasedOnRow) {
            gSystemRowMarked = false;
            nSubPanel::playSe(26, &ctrl);
            episodes.decide();
            pressBack(back);
            ctrl.mLocalRno = 3;
            return;
        }
        if (pad != nullptr && nSubPanel::trigger(1)) {
            pressBack(back);
            nSubPanel::playSe(19, &ctrl);
            ctrl.mLocalRno = 8;
            return;
        }
    }
    if (pad != nullptr && pad->isOn(kSystemPointerButton)) {
        selectByPointer(ctrl, episodes, *pad);
        return;
    }
    if (back != nullptr) back->mStatus &= ~uBackBtnGUI::STATUS_OWNER_POINTER;
    if (gSystemRowMarked) episodes.beginDrag(false);
    gSystemRowMarked = false;
}

// Answered dialogs: yes closes at once and goes on to `yes`; no closes and
// returns to the choosing.
void answerStep(C& ctrl, uSysMsgGUI& dialog, uTitleScenarioGUI& episodes, u32 yes) {
    if (!dialog.isDecided()) return;
    dialog.close(true);
    if (dialog.getResult() == 0) {
        ctrl.mLocalRno = yes;
    } else {
        ctrl.mLocalRno = 5;
        episodes.pushButtonGuide();
    }
}

void confirmEpisode(C& ctrl, const uTitleScenarioGUI& episodes) {
    const s32 set = nSubPanel::episodeSet();
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->mEpisodeJumpMarker = 1;
    if (sAppFlag* flags = sAppFlag::getInstance()) {
        if (set == sLauncher::EPISODE_VX) flags->setFlag(0, kSystemJumpFlagVX);
        if (set == sLauncher::EPISODE_QK) flags->setFlag(0, kSystemJumpFlagQK);
    }
    const cEpisodeJump* jump = episodeJumpOf(set, episodes.mCursor);
    sAppArea* areas = sAppArea::getInstance();
    // The running episode, or one outside the table, goes back without a jump.
    if (episodes.mCursor == currentEpisode() || jump == nullptr || areas == nullptr) {
        ctrl.setState(ctrl.mStatePrev);
    } else {
        areas->jumpToScenario(jump->mScenario, jump->mChapter, jump->mScene, -1);
    }
    ctrl.mLocalRno = 14;
}

}  // namespace

void scenarioSelectRun(C& ctrl) {
    if (ctrl.mRepeatWait >= 0.0f) ctrl.mRepeatWait -= systemFrameSeconds();
    uTitleScenarioGUI* episodes = systemEpisodes();
    uBackBtnGUI* back = systemBackButton();
    uSysMsgGUI* dialog = systemDialog();
    if (episodes == nullptr) return;
    const sAppGUI* gui = sAppGUI::getInstance();
    const bool japanese = gui == nullptr || gui->getLanguage(0) == 0;
    switch (ctrl.mLocalRno) {
    case 0: {
        const s32 current = currentEpisode();
        const s32 highest = highestReachedEpisode();
        episodes->mCursor = current < 0 ? 0 : current;
        gSystemRowMarked = false;
        episodes->open(u32(current > highest ? current : highest), 0);
        // The on-screen back enters beside the list; it stays blocked until
        // the list has opened.
        if (back != nullptr) {
            back->show(false);
            back->mStatus |= uBackBtnGUI::STATUS_DISABLED;
            back->mMode = 2;
        }
        ctrl.mLocalRno = 1;
        break;
    }
    case 1:
        if (episodes->isBusy()) break;
        if (back != nullptr) back->mStatus &= ~uBackBtnGUI::STATUS_DISABLED;
        ctrl.mTouch.clear();
        ctrl.mLocalRno = 2;
        break;
    case 2:
        // A press of the on-screen back asks as the pad's back does.
        if (back != nullptr && back->isPressed()) {
            back->mStatus &= ~uBackBtnGUI::STATUS_PRESSED;
            pressBack(back);
            ctrl.mLocalRno = 8;
        } else if (back == nullptr || back->isInputOpen()) {
            selectStep(ctrl, *episodes, back);
        }
        break;
    case 3:
        if (!episodes->areRecordsFinished() || dialog == nullptr) break;
        dialog->open(61, 5, japanese ? 2 : 3, false, uSysMsgGUI::SOUND_DECIDE);
        dialog->setTitleMessages(-1, 3, 0);
        removeEpisodeGuide(*episodes);
        ctrl.mLocalRno = 4;
        break;
    case 4:
        if (dialog != nullptr) answerStep(ctrl, *dialog, *episodes, 6);
        break;
    case 5:
        if (dialog != nullptr && dialog->isBusy()) break;
        // Back to choosing: the on-screen back, blocked while the dialog
        // asked, answers again.
        if (back != nullptr) back->mStatus &= ~(uBackBtnGUI::STATUS_DISABLED | uBackBtnGUI::STATUS_OWNER_POINTER);
        ctrl.mLocalRno = 2;
        // Its own press left the on-screen back at rest: it enters again.
        if (back != nullptr && back->getRoutine() == uBackBtnGUI::HIDDEN) back->show(false);
        break;
    case 6:
    case 11:
        if (dialog != nullptr && dialog->isBusy()) break;
        if (sAppFade* fade = sAppFade::getInstance()) fade->fadeOutMaster(kSystemSaveFade);
        episodes->close();
        if (back != nullptr) back->setRno2();
        ctrl.mLocalRno = ctrl.mLocalRno == 6 ? 7 : 12;
        break;
    case 7:
        if (!episodes->isBusy() && !systemFadeRuns()) confirmEpisode(ctrl, *episodes);
        break;
    case 8:
        if (dialog == nullptr) break;
        dialog->open(47, 1, 1, false, uSysMsgGUI::SOUND_DECIDE);
        if (back != nullptr) back->mMode = 0;
        removeEpisodeGuide(*episodes);
        ctrl.mLocalRno = 9;
        break;
    case 9: {
        if (dialog == nullptr || !dialog->isDecided()) break;
        const uSaveLoadGUI* save = systemGuiOf<uSaveLoadGUI>(kSystemSaveLoadGUI, false);
        if (dialog->getResult() != 0) {
            answerStep(ctrl, *dialog, *episodes, 11);
        } else if (save != nullptr && (save->mFlags & kSystemOptionOneQuestion) != 0) {
            dialog->close(true);
            ctrl.mLocalRno = 11;
        } else {
            dialog->close(true);
            dialog->open(48, 1, 1, true, uSysMsgGUI::SOUND_DECIDE);
            ctrl.mLocalRno = 10;
        }
        break;
    }
    case 10:
        if (dialog != nullptr) answerStep(ctrl, *dialog, *episodes, 11);
        break;
    case 12:
        if (episodes->isBusy() || systemFadeRuns()) break;
        if (sAppArea* areas = sAppArea::getInstance()) areas->quitToLauncher();
        ctrl.mLocalRno = 14;
        break;
    case 13:
        if (episodes->getRoutine() == uTitleScenarioGUI::MOVING) break;
        // The on-screen back was blocked while the carousel turned; once the
        // turn has settled it answers again.
        if (back != nullptr) back->mStatus &= ~uBackBtnGUI::STATUS_DISABLED;
        ctrl.mLocalRno = 2;
        break;
    default: break;
    }
}

}  // namespace nSubPanelSystemStates
