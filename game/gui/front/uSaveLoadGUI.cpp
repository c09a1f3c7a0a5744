#include "game/gui/front/uSaveLoadGUI.h"

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/AreaServices.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sAutoSave.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/front/SaveLoadFileOps.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/scenario/sScenario.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uSaveLoadGUI, uAppGUI, 0);

namespace {

constexpr u32 kSysMsgGUI = 20;
constexpr u32 kBackButtonGUI = 38;
constexpr u32 kOptionsGUI = 71;
constexpr u32 kGuideBarGUI = 72;
constexpr f32 kLeaveFadeFrames = 8.0f;
constexpr u32 kBackgroundOpen = 2, kBackgroundClose = 3;
constexpr s32 kGuideAction = 1;
constexpr s32 kSystemSlot = 99;

sAppGUI* appGUI() { return sAppGUI::getInstance(); }

uSysMsgGUI* dialog() {
    sAppGUI* gui = appGUI();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kSysMsgGUI) : nullptr;
    return kxCast<uSysMsgGUI>(unit);
}

bool dialogIdle() {
    const uSysMsgGUI* box = dialog();
    return box == nullptr || box->getRoutine() == uSysMsgGUI::IDLE;
}

bool dialogOpen() {
    const uSysMsgGUI* box = dialog();
    return box != nullptr && box->isBusy();
}

void closeDialog() {
    if (uSysMsgGUI* box = dialog()) box->close(true);
}

// Back to idle at once, as the next question expects it.
void resetDialog() { closeDialog(); }

uButtonGuideGUI* guideBar() {
    sAppGUI* gui = appGUI();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kGuideBarGUI) : nullptr;
    return kxCast<uButtonGuideGUI>(unit);
}

void showGuideBar(bool shown) {
    if (uButtonGuideGUI* bar = guideBar()) shown ? bar->showBar() : bar->hideBar(0);
}

void clearGuides() {
    if (sAppGUI* gui = appGUI()) gui->clearButtonGuides();
}

sAppSaveData* saveData() { return sAppSaveData::getInstance(); }

void clearBusyByte() {
    if (sAppSaveData* save = saveData()) save->mSaving = 0;
}

sOption* option() { return sOption::getInstance(); }

void setJustLoaded(bool on) {
    if (sOption* values = option()) values->mLoadedMark = on ? 1 : 0;
}

bool titleRequest() {
    const sOption* values = option();
    return values != nullptr && values->mTitleRequest != 0;
}

bool quitRequest() {
    const sOption* values = option();
    return values != nullptr && values->mQuit;
}

bool optionScreenFlagged() {
    const sOption* values = option();
    return values != nullptr && values->mOptionOpen;
}

bool specialReturnRequest() {
    const sScenario* story = sScenario::getCurrent();
    return story != nullptr && story->mExtraEditionReturn != 0;
}

bool continueShortcut() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr && launcher->mLoadFromLauncher != 0;
}

bool atCollection() { return nAreaService::liveSet() == sLauncher::EPISODE_COLLECTION; }

bool japaneseText() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

s32 windowSize23() { return japaneseText() ? 2 : 3; }

void playSe(s32 number, s32 systemNumber) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    switch (nAreaService::liveSet()) {
    case sLauncher::EPISODE_VX: sound->requestSeVX(0, number, nullptr, false); break;
    case sLauncher::EPISODE_QK: sound->requestSeQK(0, number, nullptr, false); break;
    default: sound->playSystemSe(systemNumber); break;
    }
}

void playCancelSound() {
    if (sAppSound* sound = sAppSound::getInstance()) sound->playSystemSe(2);
}

void fadeToBlack() { nAreaService::fadeMaster(0.0f, 1.0f, kLeaveFadeFrames); }

}  // namespace

uSaveLoadGUI::uSaveLoadGUI() : uAppGUI(LAYOUT) {}

uSaveLoadGUI::~uSaveLoadGUI() {
    for (rGUIMessage*& messages : mpMessages) nAppMessageFile::release(messages);
}

void uSaveLoadGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mSlot[nSaveData::SLOT_0]", KX_PROP_TYPE_CLASS, &mSlots[0]));
    list.add(KxProperty::field(this, "mSlot[nSaveData::SLOT_1]", KX_PROP_TYPE_CLASS, &mSlots[1]));
    list.add(KxProperty::field(this, "mInfo", KX_PROP_TYPE_CLASS, &mInfo));
    list.add(KxProperty::field(this, "mMode", KX_PROP_TYPE_S32, &mMode));
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
    list.add(KxProperty::field(this, "mResult", KX_PROP_TYPE_S32, &mResult));
}

void uSaveLoadGUI::playCursorSound() { playSe(17, 0); }

// ---- Set-up ----

void uSaveLoadGUI::init() {
    uAppGUI::init();
    setPriority(PRIORITY);
    bindList();
    for (rGUIMessage*& messages : mpMessages) nAppMessageFile::release(messages);
    mpMessages[0] = nAppMessageFile::loadLocalised(TEXTS);
    mpMessages[1] = nAppMessageFile::loadLocalised(TITLES);
    const sInputAction* input = sInputAction::getInstance();
    const bool pad = input == nullptr || input->getInputMode() == sInputAction::MODE_PAD;
    mGuide = cButtonGuideRequest{};
    mGuide.addItem(kGuideAction, 1, pad ? 3 : 4, 1);
    mGuide.mPriority = cButtonGuideRequest::PRIORITY_OF_OWNER;
    if (sAppGUI* gui = appGUI()) gui->open(kSysMsgGUI);
}

// ---- Passes ----

void uSaveLoadGUI::move() {
    uAppGUI::move();
    mInfo.step();
    mScroll.update();
    for (cSlot& slot : mSlots) slot.step();
    mAutoSlot.step();
    switch (getRoutine()) {
    case ROUTINE_OPENING: stepOpening(); break;
    case ROUTINE_END_OF_GAME: stepEndOfGame(); break;
    case ROUTINE_CLOSING: stepClosing(); break;
    case ROUTINE_INPUT: stepInput(); break;
    case ROUTINE_DECIDED: stepDecided(); break;
    case ROUTINE_LOAD: stepLoad(); break;
    case ROUTINE_SAVE: stepSave(); break;
    case ROUTINE_SYSTEM_SAVE: stepSystemSave(); break;
    case ROUTINE_AFTER: stepAfter(); break;
    case ROUTINE_LEAVE: stepLeave(); break;
    case ROUTINE_QUIT: stepQuit(); break;
    case ROUTINE_RESUME:
        mTouch.clear();
        setRoutine(ROUTINE_INPUT);
        break;
    default: break;
    }
}

// The back button goes with the screen, and a question it left open.
void uSaveLoadGUI::requestDelete() {
    if (sAppGUI* gui = appGUI()) {
        gui->close(kBackButtonGUI);
        if (dialogOpen()) closeDialog();
    }
    uAppGUI::requestDelete();
}

// ---- Requests ----

void uSaveLoadGUI::start(s32 mode, s32 displayOption, bool clearSaved, bool animateEntrance, s32 startSlot, bool, bool silent,
                         bool) {
    mMode = mode;
    mDisplayOption = displayOption;
    // A slot the tables do not have preselects nothing.
    mStartSlot = startSlot >= 0 && startSlot <= s32(AUTO_ENTRY) ? startSlot : NO_START_SLOT;
    if (clearSaved) mFlags &= ~FLAG_SAVED;
    mFlags = animateEntrance ? mFlags | FLAG_ANIMATE : mFlags & ~FLAG_ANIMATE;
    mFlags = silent ? mFlags | FLAG_SILENT : mFlags & ~FLAG_SILENT;
    const sScenario* story = sScenario::getCurrent();
    setRoutine(story != nullptr && story->mEndOfGameSave != 0 ? ROUTINE_END_OF_GAME : ROUTINE_OPENING);
    mRno &= 0xFFFFu;
}

// Entries in slot order, the auto-save entry last: a later one wins only
// with a strictly later time, so equal times keep the lower slot.
s32 uSaveLoadGUI::newestEntry() {
    const sAppSaveData* save = saveData();
    s32 best = -1;
    s64 bestTime = 0;
    for (u32 entry = 0; save != nullptr && entry <= AUTO_ENTRY; ++entry) {
        if (!save->isSlotUsed(entry)) continue;
        const s64 time = save->getSlotInfo(entry)->mTime;
        if (best < 0 || time > bestTime) {
            best = s32(entry);
            bestTime = time;
        }
    }
    return best;
}

void uSaveLoadGUI::selectNewestSlot() {
    mMode = MODE_LOAD;
    const s32 newest = newestEntry();
    mCursor = newest >= 0 ? newest : s32(AUTO_ENTRY);
    setRoutine(ROUTINE_DECIDED);
}

bool uSaveLoadGUI::isSettled() const {
    const u32 routine = getRoutine();
    if (routine != ROUTINE_IDLE && routine != ROUTINE_INPUT) return false;
    for (const cSlot& slot : mSlots)
        if (!slot.isSettled()) return false;
    for (const cTab& tab : mTabs)
        if (!tab.isSettled()) return false;
    return true;
}

void uSaveLoadGUI::finishUse(s32 result) {
    clearBusyByte();
    mResult = result;
    setRoutine(ROUTINE_IDLE);
}

// ---- Opening (routines 1 and 2) ----

void uSaveLoadGUI::stepOpening() {
    setJustLoaded(false);
    if (getStep() == 0) {
        if (nAreaService::isFading()) return;
        openList();
        return setStep(1);
    }
    if (mInfo.isMoving()) return;
    for (const cSlot& slot : mSlots)
        if (slot.isMoving()) return;
    if (mMode == MODE_SYSTEM) return setRoutine(ROUTINE_SYSTEM_SAVE);
    applyWindow(placeWindow(mCursor), false);
    setRoutine(ROUTINE_RESUME);
}

void uSaveLoadGUI::findUsedSlots() {
    const sAppSaveData* save = saveData();
    mFirstUsed = 19;
    mLastUsed = 0;
    for (u32 slot = 0; save != nullptr && slot < SLOT_NUM; ++slot) {
        if (!save->isSlotUsed(slot)) continue;
        mLastUsed = u8(slot);
        if (slot < mFirstUsed) mFirstUsed = u8(slot);
    }
}

void uSaveLoadGUI::openList() {
    mInfoHidden = 0;
    if (mpNullData != nullptr) mpNullData->setVisible(true);
    if (mMode != MODE_SYSTEM) mInfo.setText(mMode, true);
    if (mDisplayOption != 2 && mDisplayOption != 3) mFlags |= FLAG_NORMAL_DISPLAY;
    if (mDisplayOption == 3) mFlags |= FLAG_DISPLAY_3;
    if (!dialogOpen()) {
        mAutoSlot.setVisible(true);
        for (cSlot& slot : mSlots) slot.setVisible(true);
    }
    mCursor = mSavedCursor = s32(AUTO_ENTRY);
    const sAppSaveData* save = saveData();
    if (mMode == MODE_LOAD || mMode == MODE_SAVE) {
        if (mpBackground != nullptr) setInstanceSequence(mpBackground, kBackgroundOpen);
        findUsedSlots();
    }
    if (mMode == MODE_LOAD) {
        if (mStartSlot != NO_START_SLOT && save != nullptr && save->isSlotUsed(u32(mStartSlot))) mCursor = mStartSlot;
        if (mCursor == s32(AUTO_ENTRY)) {
            const s32 newest = newestEntry();
            if (newest >= 0) mCursor = newest;
        }
    } else if (mMode == MODE_SAVE) {
        mCursor = 0;
        if (mStartSlot != NO_START_SLOT && mStartSlot < s32(SLOT_NUM)) {
            mCursor = mStartSlot;
        } else if (save != nullptr && save->mLastSlot < SLOT_NUM) {
            mCursor = s32(save->mLastSlot);
        } else {
            for (u32 slot = 0; save != nullptr && slot < SLOT_NUM; ++slot) {
                if (save->isSlotUsed(slot)) continue;
                mCursor = s32(slot);
                break;
            }
        }
    }
    if (mMode != MODE_SYSTEM) {
        mAutoSlot.setData(!(save != nullptr && save->isSlotUsed(AUTO_ENTRY)), mCursor == s32(AUTO_ENTRY), mMode,
                          (mFlags & FLAG_ANIMATE) != 0);
        mAutoSlot.refresh(save != nullptr ? save->getSlotInfo(AUTO_ENTRY) : nullptr, getTitles(), getTexts());
    }
    mScroll.setRange(mScrollTrackLength, f32(contentRows()), f32(mViewRows));
    // The system save shows no list, so no bar over it either.
    if (mMode != MODE_SYSTEM) mScroll.openAt(0.0f);
    if (mMode != MODE_SYSTEM) {
        giveSlotsData();
        placeRows(placeWindow(mCursor));
        if (sAppGUI* gui = appGUI()) gui->setButtonGuide(this, mGuide);
    }
}

void uSaveLoadGUI::stepEndOfGame() {
    if (getStep() == 0) {
        mInfoHidden = 0;
        mSlots[0].setData(true, false, mMode, (mFlags & FLAG_ANIMATE) != 0);
        mAutoSlot.setVisible(false);
        return setStep(1);
    }
    if (sScenario* story = sScenario::getCurrent()) story->mEndOfGameSave = 0;
    if (mInfo.isMoving()) return;
    for (const cSlot& slot : mSlots)
        if (slot.isMoving()) return;
    setRoutine(mMode == MODE_SYSTEM ? ROUTINE_SYSTEM_SAVE : ROUTINE_RESUME);
}

// ---- Input (routine 4) ----

void uSaveLoadGUI::stepInput() {
    if (!dialogIdle()) return;
    if (sAppPad::cPad* pad = sAppPad::getReader()) pad->mWheelVertical = true;
    finishRowScroll();
    for (cSlot& slot : mSlots) slot.refreshGrey();
    mAutoSlot.refreshGrey();
    if (mDragging == 0) {
        const sAppPad::cPad* pad = sAppPad::getReader();
        if (pad != nullptr && pad->isOn(BUTTON_UP)) {
            mScroll.mInputLocked = true;
            if (pad->isRepeat(BUTTON_UP) && mCursor <= s32(AUTO_ENTRY)) cursorUp(pad->wasOn(BUTTON_UP));
            return;
        }
        if (pad != nullptr && pad->isOn(BUTTON_DOWN)) {
            mScroll.mInputLocked = true;
            if (pad->isRepeat(BUTTON_DOWN) && mCursor <= s32(AUTO_ENTRY)) cursorDown(pad->wasOn(BUTTON_DOWN));
            return;
        }
        mScroll.mInputLocked = false;
    } else {
        return followKnob();
    }
    if (nAreaService::isTrigger(BUTTON_CANCEL)) return cancel();
    const bool decide = nAreaService::isTrigger(BUTTON_DECIDE) || mTouch.isClicked(0);
    if (decide && mCursor <= s32(AUTO_ENTRY) && !isRowScrolling()) {
        // Only the save list takes an empty entry.
        const sAppSaveData* save = saveData();
        const bool used = save != nullptr && save->isSlotUsed(u32(mCursor));
        if ((used || mMode == MODE_SAVE) && isSelectable(mCursor)) return decideEntry(mCursor);
        return;
    }
    handlePointer();
}

void uSaveLoadGUI::cancel() {
    if (!titleRequest() && !specialReturnRequest()) {
        if (quitRequest()) {
            mSavedCursor = mCursor;
            return setRoutine(ROUTINE_QUIT);
        }
        mFlags |= FLAG_LEFT;
        fadeToBlack();
        resumeOptions();
        playCancelSound();
        return setRoutine(ROUTINE_CLOSING);
    }
    mSavedCursor = mCursor;
    setRoutine(ROUTINE_LEAVE, 10);
}

// The options screen that started the list gets its main step back, unless
// the list belongs to a failed automatic save.
void uSaveLoadGUI::resumeOptions() {
    if (atCollection() || !optionScreenFlagged()) return;
    const sAutoSave* autoSave = sAutoSave::getInstance();
    if (autoSave != nullptr && autoSave->getMode() == s32(mAutoSaveFailedState)) return;
    sAppGUI* gui = appGUI();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kOptionsGUI) : nullptr;
    if (auto* options = kxCast<uVaskOptionGUI>(unit)) options->resumeFromSaveLoad();
}

// ---- Decided (routine 5) ----

void uSaveLoadGUI::stepDecided() {
    if (mCursor != s32(AUTO_ENTRY) && panelOf(mCursor).mState != cBase::STATE_IDLE) return;
    setRoutine(mMode == MODE_LOAD ? ROUTINE_LOAD : ROUTINE_SAVE);
}

void uSaveLoadGUI::openQuestion(s32 message, s32 answerMode, s32 windowSize, bool playOpenSound, s32 decideSound) {
    if (uSysMsgGUI* box = dialog()) box->open(message, answerMode, windowSize, playOpenSound, decideSound);
}

// The dialog's answer once it is idle again; without a dialog, yes.
bool uSaveLoadGUI::lastAnswer(s32& answer) const {
    const uSysMsgGUI* box = dialog();
    if (box != nullptr && box->getRoutine() != uSysMsgGUI::IDLE) return false;
    answer = box != nullptr ? box->getResult() : 0;
    return true;
}

void uSaveLoadGUI::backToList() {
    closeDialog();
    clearBusyByte();
    showGuideBar(true);
    setRoutine(ROUTINE_AFTER);
}

// ---- Load (routine 6) ----

void uSaveLoadGUI::stepLoad() {
    mScroll.mInputLocked = true;
    s32 answer = 0;
    switch (getStep()) {
    case 0:
        openQuestion(MESSAGE_LOAD, 0, windowSize23(), false, uSysMsgGUI::SOUND_DECIDE);
        showGuideBar(false);
        return setStep(1);
    case 1:
        if (!lastAnswer(answer)) return;
        if (answer == 0) return setStep(20);
        closeDialog();
        clearBusyByte();
        setJustLoaded(false);
        mScroll.mInputLocked = false;
        showGuideBar(true);
        return setRoutine(ROUTINE_AFTER);
    case 20:
        nSaveLoadFileOps::loadGame(mCursor);
        return setStep(21);
    case 21:
        if (!nSaveLoadFileOps::isIdle()) return;
        if (nSaveLoadFileOps::failed() || nSaveLoadFileOps::replaced()) {
            if (nSaveLoadFileOps::replaced()) {
                panelOf(mCursor).setData(true, true, mMode, false);
                panelOf(mCursor).refresh(nullptr, getTitles(), getTexts());
            }
            return backToList();
        }
        if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mActive = false;
        clearGuides();
        setJustLoaded(true);
        return finishUse(RESULT_LOADED);
    default: return;
    }
}

// ---- Save (routine 7) ----

void uSaveLoadGUI::stepSave() {
    mScroll.mInputLocked = true;
    sAppSaveData* save = saveData();
    const bool silent = (mFlags & FLAG_SILENT) != 0;
    const u8 optionA = (mFlags & FLAG_NORMAL_DISPLAY) != 0, optionB = (mFlags & FLAG_DISPLAY_3) != 0;
    s32 answer = 0;
    switch (getStep()) {
    case 0: {
        const bool used = save != nullptr && save->isSlotUsed(u32(mCursor));
        openQuestion(used ? MESSAGE_SAVE_OVER : MESSAGE_SAVE_EMPTY, 0, windowSize23(), false, uSysMsgGUI::SOUND_SAVE);
        showGuideBar(false);
        return setStep(1);
    }
    case 1: {
        const uSysMsgGUI* box = dialog();
        if (box != nullptr && !box->isDecided() && box->getRoutine() != uSysMsgGUI::IDLE) return;
        answer = box != nullptr ? box->getResult() : 0;
        if (answer == 0) return setStep(2);
        closeDialog();
        clearBusyByte();
        mScroll.mInputLocked = false;
        showGuideBar(true);
        return setRoutine(ROUTINE_AFTER);
    }
    case 2:
        if (save == nullptr || save->isBusy()) return;
        save->beginSave();
        save->storeAll(u32(mCursor), 0, false);
        return setStep(3);
    case 3:
        nSaveLoadFileOps::saveSystem(mCursor, silent, false, optionA, optionB);
        return setStep(4);
    case 4:
    case 7:
        if (!nSaveLoadFileOps::isIdle()) return;
        if (nSaveLoadFileOps::failed()) {
            if (save != nullptr) save->endSave();
            return backToList();
        }
        if (nSaveLoadFileOps::replaced()) return setStep(getStep() == 4 ? 5 : 8);
        if (getStep() == 4) return setStep(6);
        return saveWritten();
    case 5:
        nSaveLoadFileOps::saveSystem(mCursor, false, true, optionA, optionB);
        return setStep(4);
    case 6:
        nSaveLoadFileOps::saveGame(mCursor, silent || dialogOpen(), false, optionA, optionB);
        return setStep(7);
    case 8:
        nSaveLoadFileOps::saveGame(mCursor, false, true, optionA, optionB);
        return setStep(7);
    case 9:
        if (!lastAnswer(answer)) return;
        closeDialog();
        if (quitRequest()) fadeToBlack();
        return setStep(10);
    case 10: return stepSaveEnd();
    default: return;
    }
}

void uSaveLoadGUI::saveWritten() {
    resetDialog();
    if (sAppSaveData* save = saveData()) {
        save->commitSystemBuffer();
        save->endSave();
        save->mLastSlot = u32(mCursor);
        panelOf(mCursor).setData(false, true, mMode, false);
        panelOf(mCursor).refresh(save->getSlotInfo(u32(mCursor)), getTitles(), getTexts());
    }
    mFlags |= FLAG_SAVED;
    if ((mFlags & FLAG_SILENT) == 0) openQuestion(MESSAGE_SAVED, 0, windowSize23(), true, uSysMsgGUI::SOUND_DECIDE);
    setStep(9);
}

void uSaveLoadGUI::stepSaveEnd() {
    if (panelOf(mCursor).mState != cBase::STATE_IDLE && panelOf(mCursor).mState != cBase::STATE_SHOWN) return;
    mScroll.mInputLocked = false;
    const bool vxReturn = nAreaService::liveSet() == sLauncher::EPISODE_VX && specialReturnRequest();
    if (!titleRequest() && !quitRequest() && !vxReturn) showGuideBar(true);
    if (titleRequest()) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->stopStreams(~0ull);
        return leaveToTitle();
    }
    if (vxReturn) return leaveToTitle();
    if (quitRequest()) {
        if (nAreaService::isFading()) return;
        clearGuides();
        return quitApplication();
    }
    panelOf(mCursor).select(false);
    setRoutine(ROUTINE_RESUME);
}

void uSaveLoadGUI::leaveToTitle() {
    if (sAppSaveData* save = saveData()) save->mSaveOnLeave = 0;
    if (sOption* values = option()) values->mOptionOpen = false;
    clearGuides();
    sAppGUI* gui = appGUI();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kOptionsGUI) : nullptr;
    if (auto* options = kxCast<uVaskOptionGUI>(unit)) options->resumeFromSaveLoad();
    finishUse(RESULT_DONE);
}

void uSaveLoadGUI::quitApplication() {
    if (sMain* main = sMain::getInstance()) main->requestExit();
}

// ---- System save (routine 8) ----

void uSaveLoadGUI::stepSystemSave() {
    sAppSaveData* save = saveData();
    const bool silent = (mFlags & FLAG_SILENT) != 0;
    const u8 optionA = (mFlags & FLAG_NORMAL_DISPLAY) != 0, optionB = (mFlags & FLAG_DISPLAY_3) != 0;
    switch (getStep()) {
    case 0:
        // No save data, nothing to write.
        if (save == nullptr) return finishUse(RESULT_CLOSED);
        if (save->isBusy()) return;
        save->beginSave();
        save->storeSystemOnly();
        if (silent) nSaveLoadFileOps::showSavingMark();
        return setStep(1);
    case 1:
        // Without the save-data GUI nothing can be written: the retries
        // below would wait for ever, so the use ends unwritten.
        if (!nSaveLoadFileOps::isAvailable()) {
            if (silent) nSaveLoadFileOps::hideSavingMarkSoon();
            save->endSave();
            return finishUse(RESULT_CLOSED);
        }
        nSaveLoadFileOps::saveSystem(kSystemSlot, silent, false, optionA, optionB);
        return setStep(2);
    case 2:
        if (!nSaveLoadFileOps::isIdle()) return;
        if (nSaveLoadFileOps::failed()) {
            // Each failure was reported and answered before this retry.
            closeDialog();
            save->endSave();
            return setStep(0);
        }
        if (nSaveLoadFileOps::replaced()) return setStep(10);
        silent ? nSaveLoadFileOps::hideSavingMarkSoon() : resetDialog();
        save->commitSystemBuffer();
        save->endSave();
        mFlags |= FLAG_SAVED;
        return setStep(3);
    case 3:
        if (!silent && !dialogIdle()) return;
        return finishUse(RESULT_DONE);
    case 10:
        nSaveLoadFileOps::saveSystem(kSystemSlot, false, true, 0, 0);
        return setStep(2);
    default: return;
    }
}

// ---- After an operation (routine 9) ----

void uSaveLoadGUI::stepAfter() {
    panelOf(mCursor).select(false);
    if (continueShortcut() && atCollection()) {
        mFlags |= FLAG_LEFT;
        mAutoSlot.setVisible(false);
        for (cSlot& slot : mSlots) slot.setVisible(false);
        return setRoutine(ROUTINE_CLOSING);
    }
    setRoutine(ROUTINE_RESUME);
}

// ---- Leave and quit questions (routines 12 and 13) ----

void uSaveLoadGUI::stepLeave() {
    s32 answer = 0;
    switch (getStep()) {
    case 10: {
        const bool vxReturn = nAreaService::liveSet() == sLauncher::EPISODE_VX && specialReturnRequest();
        openQuestion(vxReturn ? MESSAGE_LEAVE_SPECIAL : quitRequest() ? MESSAGE_QUIT : MESSAGE_LEAVE, 1, 1, true, uSysMsgGUI::SOUND_DECIDE);
        showGuideBar(false);
        return setStep(11);
    }
    case 11:
        if (!lastAnswer(answer)) return;
        if (answer == 0) {
            clearGuides();
            return setStep(20);
        }
        closeDialog();
        moveCursorTo(mSavedCursor, false, false);
        mFlags |= FLAG_LEFT;
        fadeToBlack();
        if (sOption* values = option()) values->mTitleRequest = 0;
        if (sScenario* story = sScenario::getCurrent()) story->mExtraEditionReturn = 0;
        resumeOptions();
        return setRoutine(ROUTINE_CLOSING);
    case 20:
        resumeOptions();
        return finishUse(RESULT_DONE);
    default: return;
    }
}

void uSaveLoadGUI::stepQuit() {
    s32 answer = 0;
    switch (getStep()) {
    case 0:
        openQuestion(MESSAGE_QUIT, 1, 1, true, uSysMsgGUI::SOUND_DECIDE);
        showGuideBar(false);
        return setStep(1);
    case 1:
        if (!lastAnswer(answer)) return;
        fadeToBlack();
        if (answer == 0) {
            clearGuides();
            return setStep(2);
        }
        closeDialog();
        moveCursorTo(mSavedCursor, false, false);
        mFlags |= FLAG_LEFT;
        if (sOption* values = option()) values->mQuit = false;
        if (sScenario* story = sScenario::getCurrent()) story->mExtraEditionReturn = 0;
        resumeOptions();
        return setRoutine(ROUTINE_CLOSING);
    case 2:
        if (nAreaService::isFading()) return;
        return quitApplication();
    default: return;
    }
}

// ---- Closing (routine 3) ----

void uSaveLoadGUI::stepClosing() {
    if (getStep() == 0) {
        if (nAreaService::isFading()) return;
        closeList();
        return setStep(1);
    }
    if (mInfo.isMoving()) return;
    for (const cSlot& slot : mSlots)
        if (slot.isMoving()) return;
    placeRowsAtRest();
    const bool left = (mFlags & FLAG_LEFT) != 0;
    mFlags &= ~FLAG_LEFT;
    finishUse(left ? RESULT_CLOSED : RESULT_LOADED);
}

void uSaveLoadGUI::closeList() {
    if (mInfoHidden == 0 && !(continueShortcut() && atCollection())) {
        mInfo.close();
        mInfoHidden = 1;
    }
    const sAppSaveData* save = saveData();
    for (u32 slot = 0; slot < SLOT_NUM; ++slot) {
        mSlots[slot].closeVariant(!(save != nullptr && save->isSlotUsed(slot)) && mMode != MODE_SAVE);
        mSlots[slot].releaseTexts();
    }
    // The bar leaves with the list even under an open dialog: left shown it
    // would stay on the screen after the list has gone.
    if (mMode != MODE_SYSTEM) mScroll.closeAnimated();
    if (dialogOpen()) {
        mAutoSlot.setVisible(false);
    } else {
        mAutoSlot.close();
        mAutoSlot.refreshGrey();
        mAutoSlot.releaseTexts();
    }
    if (mpBackground != nullptr) setInstanceSequence(mpBackground, kBackgroundClose);
    mCursorRow = 0;
    if (sAppGUI* gui = appGUI()) gui->removeButtonGuide(this);
}
