#include "game/app/sAutoSave.h"

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/SaveScenarioView.h"
#include "game/app/area/AreaGUIControls.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveIconGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"

KX_DEFINE_CLASS(sAutoSave, cSystem, 0);

sAutoSave* sAutoSave::mpInstance = nullptr;

namespace {

// The save steps of the running save.
enum SaveStep : s32 {
    STEP_BEGIN = 0,
    STEP_START_SYSTEM = 1,
    STEP_WAIT_SYSTEM = 2,
    STEP_RETRY_SYSTEM = 3,
    STEP_START_GAME = 4,
    STEP_WAIT_GAME = 5,
    STEP_RETRY_GAME = 6,
    STEP_COMMIT = 7,
    STEP_FINISH = 8,
};

constexpr u32 kGuiSaveData = 19;
constexpr u32 kGuiSysMsg = 20;
constexpr u32 kGuiSaveLoad = 54;
constexpr u32 kGuiSaveIcon = 67;
constexpr u32 kDialogRoutineClosing = 2;

uSaveDataGUI* saveDataGUI() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getGUI(kGuiSaveData) : nullptr;
    return kxCast<uSaveDataGUI>(unit);
}

uSaveLoadGUI* saveLoadGUI() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getGUI(kGuiSaveLoad) : nullptr;
    return kxCast<uSaveLoadGUI>(unit);
}

uSaveIconGUI* saveIconGUI() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kGuiSaveIcon) : nullptr;
    return unit != nullptr && unit->isKindOf(&uSaveIconGUI::DTI) ? static_cast<uSaveIconGUI*>(unit) : nullptr;
}

bool isFading() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr && fade->isFading();
}

void fadeMasterIn() {
    const sAppFade* fade = sAppFade::getInstance();
    if (uMasterFader* master = fade != nullptr ? fade->getMasterFader() : nullptr) {
        master->start(1.0f, 0.0f, sAutoSave::RECOVERY_FADE_FRAMES, master->mColor);
    }
}

void fadeMasterOut() {
    if (sAppFade* fade = sAppFade::getInstance()) fade->fadeOutMaster(sAutoSave::RECOVERY_FADE_FRAMES);
}

void setOptionsOpen(bool open) {
    if (sOption* options = sOption::getInstance()) options->mOptionOpen = open;
}

}  // namespace

sAutoSave::sAutoSave() {
    if (mpInstance == nullptr) mpInstance = this;
}

sAutoSave::~sAutoSave() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sAutoSave::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "Timer", KX_PROP_TYPE_F32, &mTimer));
    list.add(KxProperty::field(this, "TimeToExecute [sec]", KX_PROP_TYPE_F32, &mTimeToExecute));
}

// ---- Operations ----

s32 sAutoSave::start() {
    const s32 old = mMode;
    mModeOld = mMode;
    mMode = MODE_COUNTING;
    mTimer = 0.0f;
    mStep = -1;
    mDue = 0;
    mSystemOnly = 0;
    return old;
}

void sAutoSave::stop() {
    mModeOld = mMode;
    mMode = MODE_STOPPED;
    mTimer = 0.0f;
    mDue = 0;
    mSystemOnly = 0;
    mStep = -1;
}

void sAutoSave::reset() {
    mModeOld = mMode;
    mMode = MODE_STOPPED;
    mTimer = 0.0f;
    mDue = 0;
    mErrorSeen = 0;
    mStep = -1;
    mTimeToExecute = DEFAULT_INTERVAL;
    mStatus = STATUS_IDLE;
}

void sAutoSave::restartTimer() {
    mDue = 0;
    if (mMode == MODE_COUNTING) mTimer = 0.0f;
}

s32 sAutoSave::requestSystemSave() {
    if (mMode == MODE_COUNTING) {
        mDue = 1;
        mSystemOnly = 1;
    }
    return mMode - 1;
}

void sAutoSave::requestSaveOnContinue() {
    if (mMode != MODE_COUNTING) return;
    mDue = 1;
    mSystemOnly = 0;
}

bool sAutoSave::isReady() const {
    const sOption* options = sOption::getInstance();
    if (options == nullptr || !options->canAutoSaveNow() || options->mOptionOpen) return false;
    sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* unit = gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr;
    return unit != nullptr && static_cast<const uSubPanelCtrlGUI*>(unit)->isActivePanelIdle();
}

// ---- The frame ----

bool sAutoSave::isFrameHeld() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->isPausedThisFrame();
}

f32 sAutoSave::frameSeconds() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 0.0f;
}

void sAutoSave::update() {
    kxTraceCall("sAutoSave", "update");
    switch (mMode) {
    case MODE_COUNTING:
        if (isFrameHeld()) break;
        if (mTimer < mTimeToExecute) {
            mTimer += frameSeconds();
        } else {
            mDue = 1;
        }
        if (mDue != 0 && (mSystemOnly != 0 || isReady())) beginSave();
        break;
    case MODE_SAVING: runSaveStep(); break;
    case MODE_RECOVERING: stepRecovery(); break;
    default: break;
    }
}

void sAutoSave::beginSave() {
    mModeOld = mMode;
    mMode = MODE_SAVING;
    mStep = STEP_BEGIN;
    mStatus = STATUS_IDLE;
    mErrorSeen = 0;
    if (mSystemOnly == 0) nSaveScenario::storeToSave();
    mDue = 0;
}

void sAutoSave::runSaveStep() {
    if (isFrameHeld()) return;
    sAppSaveData* save = sAppSaveData::getInstance();
    uSaveDataGUI* jobs = saveDataGUI();
    if (save == nullptr || jobs == nullptr) {
        recover();
        return;
    }
    switch (mStep) {
    case STEP_BEGIN:
        if (save->isBusy()) break;
        save->beginSave();
        if (mSystemOnly != 0) {
            save->storeSystemOnly();
        } else {
            save->storeAll(sAppSaveData::AUTO_SAVE_SLOT, 1, false);
        }
        if (uSaveIconGUI* icon = saveIconGUI()) icon->show();
        mStep = STEP_START_SYSTEM;
        break;
    case STEP_START_SYSTEM:
        jobs->requestSaveSystem(sAppSaveData::AUTO_SAVE_SLOT, true, 0, 0);
        mStep = STEP_WAIT_SYSTEM;
        break;
    case STEP_WAIT_SYSTEM:
    case STEP_WAIT_GAME: {
        if (!jobs->isIdle()) break;
        const bool system = mStep == STEP_WAIT_SYSTEM;
        // A damaged file the player had deleted is written again.
        if (jobs->isFailed()) {
            recover();
        } else if (jobs->isReplaced()) {
            mStep = system ? STEP_RETRY_SYSTEM : STEP_RETRY_GAME;
        } else {
            mStep = !system ? STEP_COMMIT : (mSystemOnly != 0 ? STEP_FINISH : STEP_START_GAME);
        }
        break;
    }
    case STEP_RETRY_SYSTEM:
        mErrorSeen = 1;
        jobs->requestSaveSystemAgain(sAppSaveData::AUTO_SAVE_SLOT, 0, 0);
        mStep = STEP_WAIT_SYSTEM;
        break;
    case STEP_START_GAME:
        jobs->requestSaveGame(sAppSaveData::AUTO_SAVE_SLOT, true, 0, 0);
        mStep = STEP_WAIT_GAME;
        break;
    case STEP_RETRY_GAME:
        mErrorSeen = 1;
        jobs->requestSaveGameAgain(sAppSaveData::AUTO_SAVE_SLOT, 0, 0);
        mStep = STEP_WAIT_GAME;
        break;
    case STEP_COMMIT:
        save->commitSystemBuffer();
        mStep = STEP_FINISH;
        break;
    case STEP_FINISH: finishSave(); break;
    default: break;
    }
}

void sAutoSave::finishSave() {
    if (uSaveIconGUI* icon = saveIconGUI()) icon->hideSoon();
    if (mErrorSeen != 0) {
        mStatus = STATUS_RETRIED;
        sAppGUI* gui = sAppGUI::getInstance();
        if (cUnit* dialog = gui != nullptr ? gui->peekGUI(kGuiSysMsg) : nullptr) {
            dialog->mRno = (dialog->mRno & ~0xFFu) | kDialogRoutineClosing;
        }
    } else {
        mStatus = STATUS_CLEAN;
    }
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->endSave();
    mStep = -1;
    if (mSystemOnly != 0) {
        mMode = mModeOld;
        mSystemOnly = 0;
    } else {
        mModeOld = MODE_SAVING;
        mMode = MODE_COUNTING;
        mTimer = 0.0f;
    }
}

// A failed job: the save/load screen shows the error and counting resumes after it.
void sAutoSave::recover() {
    if (uSaveIconGUI* icon = saveIconGUI()) icon->hideAfter(0.0f);
    fadeMasterOut();
    setOptionsOpen(true);
    if (uSaveLoadGUI* screen = saveLoadGUI()) screen->start(uSaveLoadGUI::MODE_AUTO_SAVE_ERROR, 0, false, false, 0, false, false, false);
    mModeOld = mMode;
    mMode = MODE_RECOVERING;
    mRecoverStep = 0;
    mStatus = STATUS_RECOVERING;
    mStep = -1;
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->endSave();
}

void sAutoSave::stepRecovery() {
    switch (mRecoverStep) {
    case 0:
        if (isFading()) break;
        fadeMasterIn();
        mRecoverStep = 1;
        break;
    case 1: {
        const uSaveLoadGUI* screen = saveLoadGUI();
        if (screen == nullptr || (screen->isIdle() && (screen->mMode == 1 || screen->mMode == 3))) {
            setOptionsOpen(false);
            mRecoverStep = 2;
        }
        break;
    }
    case 2:
        if (isFading()) break;
        fadeMasterIn();
        mModeOld = mMode;
        mMode = MODE_COUNTING;
        break;
    default: break;
    }
}
