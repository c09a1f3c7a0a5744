#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaGUIControls.h"
#include "game/app/area/ScreenAreas.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAppSystems.h"

KX_DEFINE_CLASS(aScrnLoading, aAppArea, 0);

namespace {

enum Step : s32 {
    STEP_RESET = 0,
    STEP_SYSTEM_FILE = 1,
    STEP_CREATE_SYSTEM_FILE = 2,
    STEP_SLOTS = 3,
    STEP_DONE = 4,
    STEP_FIRST_START = 5,
    STEP_LEAVE = 6
};
enum Message : s32 { MESSAGE_CHECKING = 6, MESSAGE_NO_SPACE = 34, MESSAGE_DONE = 76, MESSAGE_FIRST = 83, MESSAGE_FIRST_ASK = 86 };
constexpr s32 kAnswered = 2;
// The follow-up messages shown in the window of the one before: no open sound.
constexpr s32 kQuietMessages[2] = {26, 29};
constexpr u32 kOverlayView = 1u << 8;
constexpr u32 kDialogRoutineClosing = 2;


f32 frameDelta() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mDeltaTime : 1.0f;
}

}  // namespace

void aScrnLoading::enter() {
    aAppArea::enter();
    mTimerB = 0.0f;
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        for (u32 id : {19u, 54u, 20u}) gui->open(id);
    }
    goTo(STEP_RESET);
}

// ---- The dialog and the save-data GUI ----

bool aScrnLoading::isDialogBusy() const {
    const cSysMsgControl* dialog = nAreaGUI::controlOf<cSysMsgControl>(mpDialog);
    return dialog != nullptr && dialog->isBusy();
}

bool aScrnLoading::isDialogIdle() const { return nAreaGUI::isIdle(mpDialog); }

s32 aScrnLoading::dialogResult() const {
    const cSysMsgControl* dialog = nAreaGUI::controlOf<cSysMsgControl>(mpDialog);
    return dialog != nullptr ? dialog->getResult() : kAnswered;
}

void aScrnLoading::showMessage(s32 message, s32 answerMode, s32 windowSize) {
    if (mpDialog != nullptr) mpDialog->setDrawView(kOverlayView);
    if (cSysMsgControl* dialog = nAreaGUI::controlOf<cSysMsgControl>(mpDialog))
        dialog->open(message, answerMode, windowSize, message != kQuietMessages[0] && message != kQuietMessages[1],
                     cSysMsgControl::SOUND_DECIDE);
}

void aScrnLoading::closeDialog() {
    if (cSysMsgControl* dialog = nAreaGUI::controlOf<cSysMsgControl>(mpDialog)) dialog->close(true);
}

bool aScrnLoading::isSaveDataIdle() const { return nAreaGUI::isIdle(mpSaveDataGUI); }

bool aScrnLoading::isSystemFileThere() const {
    sAppSaveData* save = sAppSaveData::getInstance();
    return save != nullptr && !save->isBusy() && save->checkSystemFile() == 0;
}

cSaveDataControl* aScrnLoading::saveData() const { return nAreaGUI::controlOf<cSaveDataControl>(mpSaveDataGUI); }

// ---- The frame ----

void aScrnLoading::update() {
    sAppGUI* gui = sAppGUI::getInstance();
    mpSaveDataGUI = gui != nullptr ? gui->peekSaveDataGUI() : nullptr;
    mpSaveLoadGUI = gui != nullptr ? gui->getSaveLoadGUI() : nullptr;
    mpDialog = gui != nullptr ? gui->getSysMsgGUI() : nullptr;
    const sMain* main = sMain::getInstance();
    if (main != nullptr && main->isPausedThisFrame()) return;
    switch (mStep) {
    case STEP_RESET: stepReset(); break;
    case STEP_SYSTEM_FILE: stepSystemFile(); break;
    case STEP_CREATE_SYSTEM_FILE: stepCreateSystemFile(); break;
    case STEP_SLOTS: stepSlots(); break;
    case STEP_DONE: stepDone(); break;
    case STEP_FIRST_START: stepFirstStart(); break;
    case STEP_LEAVE: stepLeave(); break;
    default: break;
    }
    if (mStep == STEP_SYSTEM_FILE || mStep == STEP_CREATE_SYSTEM_FILE || mStep == STEP_FIRST_START) mTimerA += frameDelta();
}

void aScrnLoading::stepReset() {
    if (mSubStep == 0) {
        if (mTimerB >= mWaitTime) {
            mSubStep = 1;
        } else {
            mTimerB += frameDelta();
        }
        return;
    }
    if (sAppSaveData* save = sAppSaveData::getInstance()) {
        save->clearSystemImage();
        save->clearGameData();
        save->resetSlotInfo();
    }
    goTo(STEP_SYSTEM_FILE);
    mSlot = 0;
    mMissingSlots = 0;
}

// A redo starts again, an error or a missing file makes the file.
void aScrnLoading::stepSystemFile() {
    if (mSubStep == 0) {
        mTimerA = 0.0f;
        showMessage(MESSAGE_CHECKING, 2, 0);
        if (cSaveDataControl* files = saveData()) files->requestLoadSystem();
        mSubStep = 1;
        return;
    }
    if (!isSaveDataIdle()) return;
    if (sOption* options = sOption::getInstance()) options->takeSystemSettings();
    const cSaveDataControl* files = saveData();
    if (files != nullptr && files->isReplaced()) {
        goTo(STEP_RESET);
    } else if (files != nullptr && files->isFailed()) {
        // A system file the player chose to keep, or one that could not be
        // read, is not overwritten by a fresh one: the slots follow without it.
        goTo(isSystemFileThere() ? STEP_SLOTS : STEP_CREATE_SYSTEM_FILE);
    } else if (files != nullptr && files->isFileFound()) {
        goTo(STEP_SLOTS);
    } else {
        goTo(STEP_CREATE_SYSTEM_FILE);
    }
}

void aScrnLoading::stepCreateSystemFile() {
    if (mSubStep == 0) {
        if (cSaveDataControl* files = saveData()) files->requestCreateSystem();
        mSubStep = 1;
        return;
    }
    if (!isSaveDataIdle()) return;
    const cSaveDataControl* files = saveData();
    goTo(files != nullptr && files->isReplaced() ? STEP_SYSTEM_FILE : STEP_SLOTS);
}

void aScrnLoading::stepSlots() {
    switch (mSubStep) {
    case 0:
        mTimerA = 0.0f;
        if (!isDialogBusy()) showMessage(MESSAGE_CHECKING, 2, 0);
        mSlot = 0;
        mMissingSlots = 0;
        mSubStep = 1;
        break;
    case 1:
        if (cSaveDataControl* files = saveData()) files->requestCheckSlot(mSlot);
        mSubStep = 2;
        break;
    case 2: {
        if (!isSaveDataIdle()) break;
        const cSaveDataControl* files = saveData();
        if (files != nullptr && files->isReplaced()) {
            goTo(STEP_RESET);
            break;
        }
        if (files != nullptr && files->isFailed()) showMessage(MESSAGE_CHECKING, 2, 0);
        if (files == nullptr || !files->isFileFound()) ++mMissingSlots;
        ++mSlot;
        mSubStep = mSlot < SLOT_NUM ? 1 : 3;
        break;
    }
    case 3: {
        // Each slot still to be written needs room for its file.
        const sAppSaveData* save = sAppSaveData::getInstance();
        const u64 needed = SLOT_BYTES * static_cast<u64>(mMissingSlots);
        if (save == nullptr || save->hasFreeSpace(needed)) {
            closeDialog();
            mSubStep = 4;
        } else {
            if (mpDialog != nullptr) mpDialog->mRno = (mpDialog->mRno & ~0xFFu) | kDialogRoutineClosing;
            mSubStep = 10;
        }
        break;
    }
    case 10:
        if (!isDialogBusy()) {
            showMessage(MESSAGE_NO_SPACE, 1, 1);
            mSubStep = 11;
        }
        break;
    case 11:
        if (isDialogIdle()) {
            closeDialog();
            goTo(STEP_RESET);
        }
        break;
    case 4: {
        if (isDialogBusy()) break;
        sOption* options = sOption::getInstance();
        if (options != nullptr && options->applySavedLanguage()) {
            if (cSysMsgControl* dialog = nAreaGUI::controlOf<cSysMsgControl>(mpDialog)) dialog->reloadTexts();
        }
        sAppSaveData* save = sAppSaveData::getInstance();
        goTo(save != nullptr && save->isSavedOnce() ? STEP_DONE : STEP_FIRST_START);
        break;
    }
    default:
        break;
    }
}

void aScrnLoading::stepDone() {
    switch (mSubStep) {
    case 0:
        if (!isDialogBusy()) {
            mTimerB = 0.0f;
            mSubStep = 1;
        }
        break;
    case 1:
        if (mTimerB >= mWaitTime) {
            showMessage(MESSAGE_DONE, 3, 2);
            mSubStep = 2;
        }
        mTimerB += frameDelta();
        break;
    case 2:
        if (isDialogIdle() && dialogResult() == kAnswered) {
            closeDialog();
            mSubStep = 3;
        }
        break;
    case 3:
        if (!isDialogBusy()) goTo(STEP_LEAVE);
        break;
    default:
        break;
    }
}

void aScrnLoading::stepFirstStart() {
    switch (mSubStep) {
    case 0:
        if (!isDialogBusy()) {
            mTimerA = 0.0f;
            showMessage(MESSAGE_FIRST, 2, 0);
            mSubStep = 1;
        }
        break;
    case 1:
        if (mTimerA >= mDialogTime) mSubStep = 2;
        break;
    case 2:
        closeDialog();
        mSubStep = 3;
        break;
    case 3:
        if (!isDialogBusy()) {
            showMessage(MESSAGE_FIRST_ASK, 1, 0);
            mSubStep = 4;
        }
        break;
    case 4:
        if (isDialogIdle() && dialogResult() == kAnswered) {
            closeDialog();
            mSubStep = 5;
        }
        break;
    case 5:
        if (!isDialogBusy() && nAreaGUI::isIdle(mpSaveLoadGUI)) {
            nAreaGUI::startSaveLoad(mpSaveLoadGUI);
            mSubStep = 6;
        }
        break;
    case 6:
        if (nAreaGUI::isIdle(mpSaveLoadGUI)) goTo(STEP_DONE);
        break;
    default:
        break;
    }
}

void aScrnLoading::stepLeave() {
    sAppArea* areas = sAppArea::getInstance();
    const sAppGUI* gui = sAppGUI::getInstance();
    if (areas != nullptr) {
        if (gui != nullptr && gui->isLanguageChanged()) {
            // The way through the screen check rebuilds the common host in the new language.
            areas->quitToLauncher();
        } else {
            areas->requestChange(&aScrnLauncher::DTI);
        }
    }
    goTo(STEP_IDLE);
}
