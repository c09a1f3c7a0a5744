#include "game/gui/front/uSaveDataGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/front/uSaveIconGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uSaveDataGUI, uAppGUI, 0);

namespace {

constexpr u32 kSaveDataDialogId = 20;
constexpr u32 kSaveDataIconId = 67;
constexpr f32 kSaveDataProgressFrames = 30.0f;
// Raw storage codes of a delete that ended well: done, or nothing to delete.
constexpr s32 kSaveDataDeleteDone = 0;
constexpr s32 kSaveDataDeleteMissing = 3;

sAppSaveData* saveDataStore() { return sAppSaveData::getInstance(); }

bool saveDataBusy() {
    const sAppSaveData* save = saveDataStore();
    return save != nullptr && save->isBusy();
}

uSysMsgGUI* saveDataDialog() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getGUI(kSaveDataDialogId) : nullptr;
    return kxCast<uSysMsgGUI>(unit);
}

// Without a dialog nothing waits for it: it counts as idle and open.
bool saveDataDialogIdle() {
    const uSysMsgGUI* box = saveDataDialog();
    return box == nullptr || box->getRoutine() == uSysMsgGUI::IDLE;
}

bool saveDataDialogOpen() {
    const uSysMsgGUI* box = saveDataDialog();
    return box == nullptr || box->isBusy();
}

void saveDataShow(s32 message, s32 answerMode, s32 windowSize, bool firstOption) {
    if (uSysMsgGUI* box = saveDataDialog()) box->open(message, answerMode, windowSize, firstOption, uSysMsgGUI::SOUND_DECIDE);
}

void saveDataCloseDialog() {
    if (uSysMsgGUI* box = saveDataDialog()) box->close(true);
}

// The two-line windows are wider in the other languages.
s32 saveDataWideWindow() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0 ? 2 : 3;
}

void saveDataHideIcon() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kSaveDataIconId) : nullptr;
    if (auto* icon = kxCast<uSaveIconGUI>(unit)) icon->hideAfter(0.0f);
}

bool saveDataIsGameSlot(s32 slot) { return slot >= 0 && slot < s32(sAppSaveData::SLOT_NUM); }

}  // namespace

void uSaveDataGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mSlot", KX_PROP_TYPE_S32, &mSlot));
    list.add(KxProperty::field(this, "mDeleteSlot", KX_PROP_TYPE_S32, &mDeleteSlot));
    list.add(KxProperty::field(this, "mTimer", KX_PROP_TYPE_F32, &mTimer));
    list.add(KxProperty::field(this, "mFinalMessage", KX_PROP_TYPE_S32, &mFinalMessage));
}

void uSaveDataGUI::init() { setScreenLayer(SCREEN_LAYER); }

// ---- Requests ----

// A request the slot does not fit fails at once and touches nothing.
bool uSaveDataGUI::begin(u32 kind, u32 step, s32 slot, bool slotFits) {
    if (!slotFits) {
        fail(NO_MESSAGE, 0);
        return false;
    }
    mSlot = slot;
    mReplaced = 0;
    setOperation(kind, step);
    return true;
}

void uSaveDataGUI::requestLoadSystem() {
    mFileFound = 0;
    begin(KIND_LOAD_SYSTEM, STEP_START, SYSTEM_SLOT, true);
}

void uSaveDataGUI::requestCheckSlot(s32 slot) {
    if (!begin(KIND_CHECK_SLOT, STEP_START, slot, saveDataIsGameSlot(slot))) return;
    mFileFound = 0;
}

void uSaveDataGUI::requestLoadGame(s32 slot, bool silent) {
    mSilent = silent ? 1 : 0;
    begin(KIND_LOAD_GAME, STEP_START, slot, saveDataIsGameSlot(slot));
}

void uSaveDataGUI::requestWrite(u32 kind, u32 step, s32 slot, bool silent, u8 optionA, u8 optionB) {
    mSilent = silent ? 1 : 0;
    const bool fits = saveDataIsGameSlot(slot) || (kind == KIND_SAVE_SYSTEM && slot == SYSTEM_SLOT);
    if (!begin(kind, step, slot, fits)) return;
    mOptionA = optionA;
    mOptionB = optionB;
}

void uSaveDataGUI::requestSaveSystem(s32 slot, bool silent, u8 optionA, u8 optionB) {
    requestWrite(KIND_SAVE_SYSTEM, STEP_START, slot, silent, optionA, optionB);
}

void uSaveDataGUI::requestSaveSystemAgain(s32 slot, u8 optionA, u8 optionB) {
    requestWrite(KIND_SAVE_SYSTEM, STEP_AGAIN, slot, false, optionA, optionB);
}

void uSaveDataGUI::requestSaveGame(s32 slot, bool silent, u8 optionA, u8 optionB) {
    requestWrite(KIND_SAVE_GAME, STEP_START, slot, silent, optionA, optionB);
}

void uSaveDataGUI::requestSaveGameAgain(s32 slot, u8 optionA, u8 optionB) {
    requestWrite(KIND_SAVE_GAME, STEP_AGAIN, slot, false, optionA, optionB);
}

void uSaveDataGUI::requestDeleteSystem() {
    mFileFound = 0;
    begin(KIND_DELETE_SYSTEM, STEP_START, SYSTEM_SLOT, true);
}

void uSaveDataGUI::requestDeleteSlot(s32 slot) {
    if (!begin(KIND_DELETE_SLOT, STEP_START, slot, saveDataIsGameSlot(slot))) return;
    mDeleteSlot = slot;
    mFileFound = 0;
}

void uSaveDataGUI::requestCreateSystem() {
    mSilent = 0;
    begin(KIND_CREATE_SYSTEM, STEP_START, SYSTEM_SLOT, true);
}

// ---- Endings ----

void uSaveDataGUI::fail(s32 message, s32 answerMode) {
    // The mark of a silent write never stays behind the error message.
    if (mSilent != 0) saveDataHideIcon();
    mFailed = 1;
    endWith(KIND_FAILED, STEP_SHOW_FAILURE, message, answerMode);
}

void uSaveDataGUI::finish(s32 message, s32 answerMode) {
    mFailed = 0;
    endWith(KIND_ENDED, STEP_SHOW_FINAL, message, answerMode);
}

void uSaveDataGUI::endWith(u32 kind, u32 step, s32 message, s32 answerMode) {
    if (message == NO_MESSAGE) {
        setOperation(KIND_IDLE, 0);
        return;
    }
    mFinalMessage = message;
    mAnswerMode = answerMode;
    setOperation(kind, step);
}

// ---- The frame ----

void uSaveDataGUI::move() {
    uAppGUI::move();
    switch (getKind()) {
    case KIND_IDLE: break;
    case KIND_ENDED: stepEnded(); break;
    case KIND_LOAD_SYSTEM:
    case KIND_CHECK_SLOT: stepRead(); break;
    case KIND_LOAD_GAME: stepLoadGame(); break;
    case KIND_SAVE_SYSTEM:
    case KIND_SAVE_GAME: stepWrite(); break;
    case KIND_DELETE_SYSTEM:
    case KIND_DELETE_SLOT: stepDelete(); break;
    case KIND_CREATE_SYSTEM: stepCreateSystem(); break;
    case KIND_FAILED: stepFailed(); break;
    default: setOperation(KIND_IDLE, 0); break;
    }
}

// While the timer runs, it only falls.
bool uSaveDataGUI::isTimerRunning() {
    if (mTimer <= 0.0f) return false;
    mTimer -= mDeltaTime;
    return true;
}

bool uSaveDataGUI::isSystemFileKind() const {
    const u32 kind = getKind();
    return kind == KIND_LOAD_SYSTEM || kind == KIND_SAVE_SYSTEM || kind == KIND_DELETE_SYSTEM || kind == KIND_CREATE_SYSTEM;
}

void uSaveDataGUI::askAboutDamage() {
    saveDataShow(isSystemFileKind() ? MESSAGE_SYSTEM_DAMAGED : MESSAGE_SLOT_DAMAGED, 1, 1, true);
    setStep(STEP_ANSWER);
}

// Yes deletes the damaged file; no leaves it and fails without a message.
void uSaveDataGUI::takeDamageAnswer() {
    const uSysMsgGUI* box = saveDataDialog();
    if (box != nullptr && !box->isDecided()) return;
    // Only the first choice deletes: no dialog, or any other answer, keeps the file.
    if (box != nullptr && box->getResult() == uSysMsgGUI::ANSWER_FIRST) {
        if (isSystemFileKind()) return requestDeleteSystem();
        return requestDeleteSlot(mSlot);
    }
    saveDataCloseDialog();
    fail(NO_MESSAGE, 0);
}

void uSaveDataGUI::toDamagedQuestion() {
    saveDataCloseDialog();
    setStep(STEP_ASK);
}

// Kinds 2 and 3: the existence test, the read and its check.
void uSaveDataGUI::stepRead() {
    sAppSaveData* save = saveDataStore();
    const bool system = getKind() == KIND_LOAD_SYSTEM;
    switch (getStep()) {
    case STEP_START:
        if (system) {
            if (saveDataBusy()) return;
            mTimer = kSaveDataProgressFrames;
        }
        return setStep(STEP_SETTLE);
    case STEP_SETTLE: return setStep(STEP_EXISTS);
    case STEP_EXISTS: {
        if ((system && isTimerRunning()) || saveDataBusy()) return;
        if (save == nullptr) return fail(MESSAGE_READ_FAILED, 1);
        const s32 found = system ? save->checkSystemFile() : save->checkSlotFile(u32(mSlot));
        if (found == CLASS_OK) {
            mFileFound = 1;
            return setStep(STEP_READ);
        }
        if (found == CLASS_DAMAGED) return toDamagedQuestion();
        if (found == CLASS_MISSING) return finish(NO_MESSAGE, 0);
        return fail(MESSAGE_READ_FAILED, 1);
    }
    case STEP_READ: return startRead();
    case STEP_READ_RESULT: return system ? takeSystemRead() : takeSlotRead();
    case STEP_ASK:
        if (saveDataDialogIdle()) askAboutDamage();
        return;
    case STEP_ANSWER: return takeDamageAnswer();
    default: return fail(NO_MESSAGE, 0);
    }
}

void uSaveDataGUI::startRead() {
    if (saveDataBusy()) return;
    sAppSaveData* save = saveDataStore();
    const u32 code = save == nullptr              ? sAppSaveData::RESULT_REFUSED
                     : getKind() == KIND_LOAD_SYSTEM ? save->loadSystem()
                                                     : save->loadGame(u32(mSlot));
    if (code != 0) return fail(MESSAGE_READ_FAILED, 1);
    setStep(STEP_READ_RESULT);
}

void uSaveDataGUI::takeSystemRead() {
    if (saveDataBusy()) return;
    sAppSaveData* save = saveDataStore();
    switch (save->getLoadResultKind()) {
    case CLASS_OK:
        // Applied only when its header and tag are right.
        if (save->acceptLoadedSystem()) return finish(NO_MESSAGE, 0);
        return toDamagedQuestion();
    case CLASS_DAMAGED: return toDamagedQuestion();
    case CLASS_MISSING:
        // The file was listed but could not be read: with cloud storage
        // on it may not have come down yet, which is an error; without it
        // this is a first start.
        mFileFound = 0;
        if (sAppSaveData::isCloudStorageOn()) return fail(MESSAGE_READ_FAILED, 1);
        return finish(NO_MESSAGE, 0);
    default: return fail(MESSAGE_READ_FAILED, 1);
    }
}

void uSaveDataGUI::takeSlotRead() {
    if (saveDataBusy()) return;
    sAppSaveData* save = saveDataStore();
    switch (save->getLoadResultKind()) {
    case CLASS_OK:
        if (save->copySummary(u32(mSlot))) return finish(NO_MESSAGE, 0);
        return toDamagedQuestion();
    case CLASS_DAMAGED: return toDamagedQuestion();
    case CLASS_MISSING:
        mFileFound = 0;
        return finish(NO_MESSAGE, 0);
    default: return fail(MESSAGE_READ_FAILED, 1);
    }
}

// Kind 4: the game of slot n read for playing.
void uSaveDataGUI::stepLoadGame() {
    switch (getStep()) {
    case STEP_START:
        if (mSilent == 0) {
            mTimer = kSaveDataProgressFrames;
            saveDataShow(MESSAGE_LOADING, 0, saveDataWideWindow(), true);
        }
        return setStep(STEP_READ);
    case STEP_READ: return startRead();
    case STEP_READ_RESULT: return takeGameRead();
    case STEP_ASK:
        if (saveDataDialogIdle()) askAboutDamage();
        return;
    case STEP_ANSWER: return takeDamageAnswer();
    default: return fail(NO_MESSAGE, 0);
    }
}

void uSaveDataGUI::takeGameRead() {
    if (isTimerRunning() || saveDataBusy()) return;
    sAppSaveData* save = saveDataStore();
    const s32 kind = save->getLoadResultKind();
    if (kind == CLASS_OK && save->isLoadedGameValid()) {
        if (mSlot < AUTO_SAVE_SLOT) save->mLastSlot = u32(mSlot);
        // A game being loaded starts auto-play's scene state afresh.
        if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->resetScene();
        saveDataCloseDialog();
        return finish(NO_MESSAGE, 0);
    }
    if (kind == CLASS_OK || kind == CLASS_DAMAGED) return toDamagedQuestion();
    fail(MESSAGE_READ_FAILED, 1);
}

// Kinds 5 and 6: the system file or game slot n written from the prepared image.
void uSaveDataGUI::stepWrite() {
    const bool system = getKind() == KIND_SAVE_SYSTEM;
    switch (getStep()) {
    case STEP_START:
        if (saveDataBusy()) return;
        mTimer = 0.0f;
        if (mSilent == 0) {
            mTimer = kSaveDataProgressFrames;
            if (isSystemSlot()) {
                saveDataShow(system ? MESSAGE_WRITING_SYSTEM : MESSAGE_WRITING, 1, 0, true);
            } else {
                saveDataShow(MESSAGE_WRITING, 0, saveDataWideWindow(), true);
            }
        }
        return setStep(STEP_WRITE);
    case STEP_AGAIN:
        saveDataShow(system ? MESSAGE_WRITING_SYSTEM_AGAIN : MESSAGE_WRITING_AGAIN, 1, 0, true);
        mTimer = kSaveDataProgressFrames;
        return setStep(STEP_WRITE);
    case STEP_WRITE: return startWrite(system);
    case STEP_WRITE_RESULT: return takeWrite(system);
    case STEP_ASK:
        if (isTimerRunning()) return;
        saveDataHideIcon();
        askAboutDamage();
        return;
    case STEP_ANSWER: return takeDamageAnswer();
    default: return fail(NO_MESSAGE, 0);
    }
}

// A write that cannot start, also for a storage still busy, fails.
void uSaveDataGUI::startWrite(bool system) {
    if (mSilent == 0 && !saveDataDialogOpen()) return;
    sAppSaveData* save = saveDataStore();
    const u32 code = save == nullptr ? sAppSaveData::RESULT_REFUSED
                     : system        ? save->saveSystem(true)
                                     : save->saveGame(u32(mSlot), true);
    if (code != 0) return fail(MESSAGE_WRITE_FAILED, 1);
    setStep(STEP_WRITE_RESULT);
}

// The auto save's slot takes the write classifications 1 and 3 as written.
void uSaveDataGUI::takeWrite(bool system) {
    if (isTimerRunning() || saveDataBusy()) return;
    sAppSaveData* save = saveDataStore();
    const bool autoSave = mSlot == AUTO_SAVE_SLOT;
    switch (save->getResultKind()) {
    case CLASS_OK:
        if (!system) save->copySummary(u32(mSlot));
        return finish(NO_MESSAGE, 0);
    case CLASS_OTHER:
        if (autoSave) return finish(NO_MESSAGE, 0);
        return fail(system ? MESSAGE_WRITE_FAILED : MESSAGE_SLOT_WRITE_FAILED, 1);
    case CLASS_DAMAGED: return setStep(STEP_ASK);
    default:
        if (autoSave) return finish(NO_MESSAGE, 0);
        return fail(MESSAGE_WRITE_REFUSED, 1);
    }
}

// Kinds 7 and 8: the damaged file deleted.
void uSaveDataGUI::stepDelete() {
    const bool system = getKind() == KIND_DELETE_SYSTEM;
    switch (getStep()) {
    case STEP_START:
        mTimer = kSaveDataProgressFrames;
        saveDataShow(system ? MESSAGE_DELETING_SYSTEM : MESSAGE_DELETING_SLOT, 1, 0, false);
        return setStep(STEP_DELETE);
    case STEP_DELETE: return startDelete(system);
    case STEP_DELETE_RESULT: return takeDelete(system);
    case STEP_DELETE_DONE: return setStep(STEP_DELETED);
    case STEP_DELETED:
        if (isTimerRunning()) return;
        return endDeleted();
    default: return fail(NO_MESSAGE, 0);
    }
}

void uSaveDataGUI::startDelete(bool system) {
    if (!saveDataDialogOpen() || saveDataBusy()) return;
    sAppSaveData* save = saveDataStore();
    const u32 code = save == nullptr ? sAppSaveData::RESULT_REFUSED
                     : system        ? save->deleteSystem()
                                     : save->deleteGame(u32(mDeleteSlot));
    if (code != 0) return failDelete();
    setStep(STEP_DELETE_RESULT);
}

void uSaveDataGUI::takeDelete(bool system) {
    if (system && isTimerRunning()) return;
    if (saveDataBusy()) return;
    const s32 code = saveDataStore()->getResult();
    // Any code but done or missing once the storage is idle fails: no
    // other code would ever change while nothing runs.
    if (code != kSaveDataDeleteDone && code != kSaveDataDeleteMissing) return failDelete();
    if (system) return endDeleted();
    saveDataStore()->clearSummary(u32(mDeleteSlot));
    setStep(STEP_DELETE_DONE);
}

void uSaveDataGUI::endDeleted() {
    mFileFound = 0;
    mReplaced = 1;
    saveDataCloseDialog();
    finish(NO_MESSAGE, 0);
}

// The progress message is not left up by a delete that failed.
void uSaveDataGUI::failDelete() {
    saveDataCloseDialog();
    fail(NO_MESSAGE, 0);
}

// Kind 9: a fresh system file from a cleared image.
void uSaveDataGUI::stepCreateSystem() {
    switch (getStep()) {
    case STEP_START:
        if (mSilent == 0) {
            mTimer = kSaveDataProgressFrames;
            saveDataShow(MESSAGE_WRITING_SYSTEM_AGAIN, 1, 0, true);
        }
        return setStep(STEP_WRITE);
    case STEP_WRITE: {
        if ((mSilent == 0 && !saveDataDialogOpen()) || saveDataBusy()) return;
        sAppSaveData* save = saveDataStore();
        const u32 code = save != nullptr ? save->saveSystem(false) : sAppSaveData::RESULT_REFUSED;
        if (code != 0) return fail(MESSAGE_WRITE_FAILED, 1);
        return setStep(STEP_WRITE_RESULT);
    }
    case STEP_WRITE_RESULT: {
        if (isTimerRunning() || saveDataBusy()) return;
        const s32 kind = saveDataStore()->getResultKind();
        if (kind == CLASS_OK) return finish(MESSAGE_CREATED, 1);
        return fail(kind == CLASS_REFUSED ? MESSAGE_WRITE_REFUSED : MESSAGE_WRITE_FAILED, 1);
    }
    default: return fail(NO_MESSAGE, 0);
    }
}

// Kind 1: the closing message, then idle once the dialog is.
void uSaveDataGUI::stepEnded() {
    if (getStep() == STEP_SHOW_FINAL) {
        if (isTimerRunning()) return;
        saveDataShow(mFinalMessage, mAnswerMode, mAnswerMode == 1 ? 0 : saveDataWideWindow(), true);
        return setStep(STEP_WAIT_FINAL);
    }
    if (saveDataDialogIdle()) setOperation(KIND_IDLE, 0);
}

// Kind 11: the failure message, answered, then the dialog closed.
void uSaveDataGUI::stepFailed() {
    switch (getStep()) {
    case STEP_SHOW_FAILURE:
        if (isTimerRunning()) return;
        saveDataShow(mFinalMessage, mAnswerMode, mAnswerMode == 1 ? 1 : saveDataWideWindow(), true);
        return setStep(STEP_CLOSE_FAILURE);
    case STEP_CLOSE_FAILURE:
        if (!saveDataDialogIdle()) return;
        saveDataCloseDialog();
        return setStep(STEP_WAIT_CLOSED);
    default:
        if (saveDataDialogIdle()) setOperation(KIND_IDLE, 0);
        return;
    }
}
