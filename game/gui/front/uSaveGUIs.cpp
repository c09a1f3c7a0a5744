#include "game/gui/front/uSaveGUIs.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"

KX_DEFINE_CLASS(uSaveDataGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uSaveLoadGUI, uAppGUI, 0);

namespace {

bool triggered(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(button);
}

}  // namespace

// ---- uSaveDataGUI ----

void uSaveDataGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mSlot", KX_PROP_TYPE_S32, &mSlot));
}

void uSaveDataGUI::runRoutine(u8 routine, s32 slot) {
    mSlot = slot;
    mRno = (mRno & ~0xFFFFu) | routine;
}

void uSaveDataGUI::move() {
    uAppGUI::move();
    const u8 routine = u8(mRno & 0xFFu);
    if (routine == IDLE) return;
    sAppSaveData* save = sAppSaveData::getInstance();
    mRedo = false;
    mErrorShown = false;
    switch (routine) {
    case LOAD_SYSTEM:
        mFound = save != nullptr && save->mSystemFilePresent != 0;
        break;
    case LOAD_SLOT:
        mFound = save != nullptr && mSlot >= 0 && save->isSlotUsed(u32(mSlot));
        if (mFound) save->mCurrentSlot = u8(mSlot);
        break;
    case CREATE_SYSTEM:
        if (save != nullptr) save->mSystemFilePresent = 1;
        mFound = save != nullptr;
        break;
    default:
        // No other routine is built: done, nothing found.
        mFound = false;
        break;
    }
    mRno &= ~0xFFFFu;
}

// ---- uSaveLoadGUI ----

void uSaveLoadGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
    list.add(KxProperty::field(this, "mResult", KX_PROP_TYPE_S32, &mResult));
}

void uSaveLoadGUI::start(s32 mode, s32, bool, bool, s32 value, bool last, bool, bool) {
    mMode = mode;
    mValue = value;
    mLast = last;
    mCursor = 0;
    mResult = RESULT_LEFT;
    setShown(true);
    setRoutine(OPENING);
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

void uSaveLoadGUI::load(u32 slot) {
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->mCurrentSlot = u8(slot);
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
    load(u32(newest));
    return true;
}

void uSaveLoadGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case OPENING:
        // Only the load mode waits for the player; the other modes write the
        // system data (in memory) and leave without loading.
        if (mMode != MODE_LOAD) {
            if (sAppSaveData* save = sAppSaveData::getInstance()) save->mSystemFilePresent = 1;
            leave(RESULT_LEFT);
        } else {
            setRoutine(SHOWN);
        }
        break;
    case SHOWN:
        if (triggered(BUTTON_CANCEL)) {
            leave(RESULT_CANCELLED);
        } else if (triggered(BUTTON_BACK)) {
            mCursor = mCursor > 0 ? mCursor - 1 : s32(PANEL_NUM) - 1;
        } else if (triggered(BUTTON_ON)) {
            mCursor = mCursor + 1 < s32(PANEL_NUM) ? mCursor + 1 : 0;
        } else if (triggered(BUTTON_DECIDE)) {
            const sAppSaveData* save = sAppSaveData::getInstance();
            if (save != nullptr && save->isSlotUsed(u32(mCursor)) && !mPanelBusy[mCursor]) load(u32(mCursor));
        }
        break;
    default:
        break;
    }
}
