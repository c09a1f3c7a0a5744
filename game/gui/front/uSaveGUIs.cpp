#include "game/gui/front/uSaveGUIs.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/AreaServices.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"

KX_DEFINE_CLASS(uSaveLoadGUI, uAppGUI, 0);

namespace {

constexpr u32 kSaveDataGUI = 19;
constexpr u32 kSysMsgGUI = 20;
constexpr u32 kOptionsGUI = 71;
constexpr f32 kLeaveFadeFrames = 8.0f;

bool triggered(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(button);
}

template <class Gui>
Gui* guiOf(u32 id, bool open) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui == nullptr ? nullptr : open ? gui->getGUI(id) : gui->peekGUI(id);
    return unit != nullptr && unit->isKindOf(&Gui::DTI) ? static_cast<Gui*>(unit) : nullptr;
}

// The first answer of a decided question, 1 for the second; -1 while it is
// undecided. The dialog is closed once answered.
s32 answerOf(uSysMsgGUI& question) {
    if (!question.isDecided()) return -1;
    const s32 answer = question.getResult();
    question.close(true);
    return answer == uSysMsgGUI::ANSWER_SECOND ? 1 : 0;
}

}  // namespace

// ---- uSaveLoadGUI ----

void uSaveLoadGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
    list.add(KxProperty::field(this, "mResult", KX_PROP_TYPE_S32, &mResult));
}

void uSaveLoadGUI::start(s32 mode, s32, bool clearSaved, bool, s32 value, bool last, bool, bool) {
    mMode = mode;
    mValue = value;
    mLast = last;
    mCursor = mode == MODE_SAVE ? firstSaveSlot() : 0;
    mResult = RESULT_LEFT;
    if (clearSaved) mOptionWord &= ~OPTION_SAVED;
    mOptionWord &= ~OPTION_LEFT;
    setShown(true);
    setRoutine(OPENING);
}

s32 uSaveLoadGUI::firstSaveSlot() const {
    if (mValue >= 0 && u32(mValue) < PANEL_NUM) return mValue;
    const sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr) return 0;
    if (save->mLastSlot < PANEL_NUM) return s32(save->mLastSlot);
    for (u32 slot = 0; slot < PANEL_NUM; ++slot) {
        if (!save->isSlotUsed(slot)) return s32(slot);
    }
    return 0;
}

void uSaveLoadGUI::resetPanels() {
    for (bool& busy : mPanelBusy) busy = false;
}

bool uSaveLoadGUI::isSettled() const {
    if (getRoutine() == OPENING) return false;
    for (bool busy : mPanelBusy) {
        if (busy) return false;
    }
    return true;
}

void uSaveLoadGUI::load(u32 slot, bool shortcut) {
    mLoadSlot = slot;
    mLoadShortcut = shortcut;
    // A game being loaded starts auto-play's scene state afresh.
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->resetScene();
    if (uSaveDataGUI* jobs = guiOf<uSaveDataGUI>(kSaveDataGUI, true)) jobs->requestLoadGame(s32(slot), false);
    setRoutine(LOADING);
}

void uSaveLoadGUI::stepLoad() {
    const uSaveDataGUI* jobs = guiOf<uSaveDataGUI>(kSaveDataGUI, false);
    if (jobs != nullptr && !jobs->isIdle()) return;
    if (jobs == nullptr || jobs->isFailed()) {
        // The list stays for another choice; the shortcut showed none.
        if (mLoadShortcut) return leave(RESULT_CANCELLED);
        return setRoutine(SHOWN);
    }
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->mLastSlot = mLoadSlot;
    leave(RESULT_LOADED);
}

void uSaveLoadGUI::leave(s32 result) {
    mResult = result;
    setShown(false);
    setRoutine(IDLE);
}

bool uSaveLoadGUI::continueLatest() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr) return false;
    s32 newest = -1;
    s64 newestTime = 0;
    for (u32 slot = 0; slot <= AUTO_SLOT; ++slot) {
        if (!save->isSlotUsed(slot) || (slot < PANEL_NUM && mPanelBusy[slot])) continue;
        const s64 time = save->getSlotInfo(slot)->mTime;
        if (newest < 0 || time > newestTime) {
            newest = s32(slot);
            newestTime = time;
        }
    }
    if (newest < 0) return false;
    load(u32(newest), true);
    return true;
}

void uSaveLoadGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case OPENING:
        // The load and save lists wait for the player; the other modes
        // leave without loading.
        if (mMode != MODE_LOAD && mMode != MODE_SAVE) {
            leave(RESULT_LEFT);
        } else {
            setRoutine(SHOWN);
        }
        break;
    case SHOWN:
        stepShown();
        break;
    case LOADING:
        stepLoad();
        break;
    case SAVING:
        stepSave();
        break;
    default:
        break;
    }
}

void uSaveLoadGUI::stepShown() {
    if (triggered(BUTTON_CANCEL)) {
        cancel();
    } else if (triggered(BUTTON_BACK)) {
        mCursor = mCursor > 0 ? mCursor - 1 : s32(PANEL_NUM) - 1;
    } else if (triggered(BUTTON_ON)) {
        mCursor = mCursor + 1 < s32(PANEL_NUM) ? mCursor + 1 : 0;
    } else if (triggered(BUTTON_DECIDE)) {
        const sAppSaveData* save = sAppSaveData::getInstance();
        if (save == nullptr || mPanelBusy[mCursor]) return;
        // Any slot takes a save; only a used one can be loaded.
        if (mMode == MODE_SAVE) return setRoutine(SAVING, SAVE_ASK);
        if (save->isSlotUsed(u32(mCursor))) load(u32(mCursor), false);
    }
}

// Left by the player: a list the options screen started fades to black and
// hands the screen its main step back. Leaving the save list reports 3, so
// that no caller takes it for a finished save.
void uSaveLoadGUI::cancel() {
    mOptionWord |= OPTION_LEFT;
    uVaskOptionGUI* options = guiOf<uVaskOptionGUI>(kOptionsGUI, false);
    if (options != nullptr && options->isSaveLoadRunning()) {
        nAreaService::fadeMaster(0.0f, 1.0f, kLeaveFadeFrames);
        options->resumeFromSaveLoad();
    }
    leave(mMode == MODE_SAVE ? RESULT_LEFT : RESULT_CANCELLED);
}

// The cursor's slot: the question, then the system file and the slot, each
// write filed once more when the save layer asks for its retry form.
void uSaveLoadGUI::stepSave() {
    sAppSaveData* save = sAppSaveData::getInstance();
    uSaveDataGUI* jobs = guiOf<uSaveDataGUI>(kSaveDataGUI, true);
    uSysMsgGUI* question = guiOf<uSysMsgGUI>(kSysMsgGUI, true);
    const u32 slot = u32(mCursor);
    if (save == nullptr || jobs == nullptr) return endSave();
    switch (getStep()) {
    case SAVE_ASK:
        if (question == nullptr) return setRoutine(SAVING, SAVE_STORE);
        // The two-answer form: the cursor's answer, yes first.
        question->open(save->isSlotUsed(slot) ? MESSAGE_OVERWRITE : MESSAGE_WRITE_EMPTY, 4, 2, true, false);
        return setRoutine(SAVING, SAVE_ANSWER);
    case SAVE_ANSWER: {
        const s32 answer = question != nullptr ? answerOf(*question) : 0;
        if (answer < 0) return;
        return answer == 0 ? setRoutine(SAVING, SAVE_STORE) : endSave();
    }
    case SAVE_STORE:
        if (save->isBusy()) return;
        save->beginSave();
        save->storeAll(slot, 0, false);
        return setRoutine(SAVING, SAVE_SYSTEM);
    case SAVE_SYSTEM:
        jobs->requestSaveSystem(s32(slot), false, 0, 0);
        return setRoutine(SAVING, SAVE_SYSTEM_WAIT);
    case SAVE_SYSTEM_AGAIN:
        jobs->requestSaveSystemAgain(s32(slot), 0, 0);
        return setRoutine(SAVING, SAVE_SYSTEM_WAIT);
    case SAVE_GAME:
        jobs->requestSaveGame(s32(slot), false, 0, 0);
        return setRoutine(SAVING, SAVE_GAME_WAIT);
    case SAVE_GAME_AGAIN:
        jobs->requestSaveGameAgain(s32(slot), 0, 0);
        return setRoutine(SAVING, SAVE_GAME_WAIT);
    case SAVE_SYSTEM_WAIT:
    case SAVE_GAME_WAIT: {
        if (!jobs->isIdle()) return;
        const bool system = getStep() == SAVE_SYSTEM_WAIT;
        if (jobs->isFailed()) return endSave();
        // A damaged file the player had deleted is written again.
        if (jobs->isReplaced()) return setRoutine(SAVING, system ? SAVE_SYSTEM_AGAIN : SAVE_GAME_AGAIN);
        if (system) return setRoutine(SAVING, SAVE_GAME);
        save->commitSystemBuffer();
        save->endSave();
        save->mLastSlot = slot;
        mOptionWord |= OPTION_SAVED;
        if (question != nullptr) question->open(MESSAGE_SAVED, 1, 2, true, false);
        return setRoutine(SAVING, SAVE_TOLD);
    }
    case SAVE_TOLD:
        if (question != nullptr && question->isBusy() && answerOf(*question) < 0) return;
        return endSave();
    default:
        return endSave();
    }
}

// Back to the list; a save that began and failed is ended (a written one
// ended as it was committed).
void uSaveLoadGUI::endSave() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save != nullptr && getStep() >= SAVE_SYSTEM && getStep() != SAVE_TOLD) save->endSave();
    setRoutine(SHOWN);
}
