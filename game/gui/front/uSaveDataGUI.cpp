#include "game/gui/front/uSaveDataGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppSaveData.h"

KX_DEFINE_CLASS(uSaveDataGUI, uAppGUI, 0);

void uSaveDataGUI::init() { setScreenLayer(SCREEN_LAYER); }

// ---- Requests (least form: the reads forward to its routines) ----

void uSaveDataGUI::requestLoadSystem() { runRoutine(LOAD_SYSTEM, SYSTEM_SLOT); }
void uSaveDataGUI::requestCheckSlot(s32 slot) { runRoutine(LOAD_SLOT, slot); }
void uSaveDataGUI::requestLoadGame(s32 slot, bool silent) {
    mSilent = silent ? 1 : 0;
    runRoutine(LOAD_SLOT, slot);
}
void uSaveDataGUI::requestSaveSystem(s32 slot, bool silent, u8 optionA, u8 optionB) {
    mSilent = silent ? 1 : 0;
    mOptionA = optionA;
    mOptionB = optionB;
    startSaveSystem(slot != SYSTEM_SLOT);
}
void uSaveDataGUI::requestSaveSystemAgain(s32, u8 optionA, u8 optionB) { requestSaveSystem(SYSTEM_SLOT, false, optionA, optionB); }
void uSaveDataGUI::requestSaveGame(s32 slot, bool silent, u8 optionA, u8 optionB) {
    mSilent = silent ? 1 : 0;
    mOptionA = optionA;
    mOptionB = optionB;
    startSaveGame(u32(slot), false);
}
void uSaveDataGUI::requestSaveGameAgain(s32 slot, u8 optionA, u8 optionB) { requestSaveGame(slot, false, optionA, optionB); }
void uSaveDataGUI::requestDeleteSystem() { mSlot = SYSTEM_SLOT; }
void uSaveDataGUI::requestDeleteSlot(s32 slot) { mSlot = mDeleteSlot = slot; }
void uSaveDataGUI::requestCreateSystem() { runRoutine(CREATE_SYSTEM, SYSTEM_SLOT); }
void uSaveDataGUI::fail(s32, s32) {
    mFailed = 1;
    setOperation(KIND_IDLE, 0);
}
void uSaveDataGUI::finish(s32, s32) {
    mFailed = 0;
    setOperation(KIND_IDLE, 0);
}

void uSaveDataGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mSlot", KX_PROP_TYPE_S32, &mSlot));
}

void uSaveDataGUI::runRoutine(u8 routine, s32 slot) {
    mSlot = slot;
    mPhase = PHASE_REQUEST;
    mRno = (mRno & ~0xFFFFu) | routine;
}

void uSaveDataGUI::move() {
    uAppGUI::move();
    if (mJob == JOB_RUNNING) stepJob();
    const u8 routine = u8(mRno & 0xFFu);
    if (routine != IDLE) stepRoutine(routine);
}

void uSaveDataGUI::endRoutine() {
    mFailed = mErrorShown ? 1 : 0;
    mFileFound = mFound ? 1 : 0;
    mReplaced = mRedo ? 1 : 0;
    mPhase = PHASE_REQUEST;
    mRno &= ~0xFFFFu;
}

void uSaveDataGUI::stepRoutine(u8 routine) {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr || (routine != LOAD_SYSTEM && routine != LOAD_SLOT && routine != CREATE_SYSTEM)) {
        // No other routine is built: done, nothing found.
        mFound = false;
        endRoutine();
        return;
    }
    if (mPhase == PHASE_REQUEST) {
        if (!save->isBusy()) startLoad(routine);
        return;
    }
    if (save->isBusy()) return;
    if (mPhase == PHASE_LOADING) finishLoad(routine);
    endRoutine();
}

// The existence test first: a missing file is created (empty), an existing one loaded.
void uSaveDataGUI::startLoad(u8 routine) {
    sAppSaveData* save = sAppSaveData::getInstance();
    mRedo = false;
    mErrorShown = false;
    mFound = false;
    const bool slot = routine == LOAD_SLOT;
    if (slot && (mSlot < 0 || u32(mSlot) >= sAppSaveData::SLOT_NUM)) {
        endRoutine();
        return;
    }
    u8 exists = 0;
    const s32 kind = slot ? save->gameExists(u32(mSlot), &exists) : save->systemExists(&exists);
    if (kind != 0) {
        // The test could not run: nothing is written, the caller may try again.
        mErrorShown = true;
        endRoutine();
        return;
    }
    u32 code = 0;
    if (exists != 0 && routine != CREATE_SYSTEM) {
        code = slot ? save->loadGame(u32(mSlot)) : save->loadSystem();
        mPhase = PHASE_LOADING;
    } else if (exists == 0 && routine != LOAD_SYSTEM) {
        code = slot ? save->saveGame(u32(mSlot), false) : save->saveSystem(false);
        mPhase = PHASE_CREATING;
    } else {
        endRoutine();
        return;
    }
    if (code != 0) {
        mErrorShown = true;
        endRoutine();
    }
}

void uSaveDataGUI::finishLoad(u8 routine) {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save->getLoadResultKind() != 0) {
        mErrorShown = true;
        return;
    }
    mFound = routine == LOAD_SLOT ? save->copySummary(u32(mSlot)) : save->acceptLoadedSystem();
    if (!mFound) mErrorShown = true;
}

// ---- Save jobs ----

void uSaveDataGUI::startSaveSystem(bool retry) {
    mSlot = SYSTEM_SLOT;
    mJobRetry = retry;
    mJobFailed = false;
    mRetryRequested = false;
    sAppSaveData* save = sAppSaveData::getInstance();
    const u32 code = save != nullptr ? save->saveSystem(true) : sAppSaveData::RESULT_REFUSED;
    mJob = code == 0 ? JOB_RUNNING : JOB_DONE;
    if (code != 0) mJobFailed = true;
}

void uSaveDataGUI::startSaveGame(u32 slot, bool retry) {
    mSlot = s32(slot);
    mJobRetry = retry;
    mJobFailed = false;
    mRetryRequested = false;
    sAppSaveData* save = sAppSaveData::getInstance();
    const u32 code = save != nullptr ? save->saveGame(slot, true) : sAppSaveData::RESULT_REFUSED;
    mJob = code == 0 ? JOB_RUNNING : JOB_DONE;
    if (code != 0) mJobFailed = true;
}

// A failed write asks for the retry form once; a failed retry fails the job.
void uSaveDataGUI::stepJob() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save != nullptr && save->isBusy()) return;
    const bool ok = save != nullptr && save->getResultKind() == 0;
    mJob = JOB_DONE;
    if (ok) {
        if (mSlot != SYSTEM_SLOT) save->copySummary(u32(mSlot));
        return;
    }
    if (mJobRetry) {
        mJobFailed = true;
    } else {
        mRetryRequested = true;
    }
}

