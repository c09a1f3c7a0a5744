#include "game/gui/investigation/uMoveCtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/sScenario.h"

KX_DEFINE_CLASS(uMoveCtrl, uAppUnit, 0);

// A negative entry names no move entry (the scenario's tests take u32).
bool uMoveCtrl::isSelectedMovable() const {
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr || mSelectedEntry < 0) return false;
    const u32 entry = u32(mSelectedEntry);
    return !scenario->isCurrentPlaceMove(entry) && scenario->isMoveMarked(entry);
}

void uMoveCtrl::open(bool resume) {
    mOpen = true;
    mInputEnabled = false;
    if (!resume) mPendingSelection = false;
}

void uMoveCtrl::close() {
    mOpen = false;
    mInputEnabled = false;
}

void uMoveCtrl::commitChoice() {
    mSelection = mSelectedEntry;
    mPendingSelection = false;
}

void uMoveCtrl::move() {
    uAppUnit::move();
    if (mWait > 0) --mWait;
}

bool uMoveCtrl::isSlotLocked(s32 slot) const {
    const sScenario* scenario = sScenario::getCurrent();
    const s32 entry = entryOfSlot(slot);
    if (scenario == nullptr || slot < 0 || slot >= PLACE_SLOT_NUM || entry < 0) return true;
    return u32(entry) >= nQK::sScenario::MOVE_ENTRY_COUNT || !scenario->isMoveMarked(u32(entry));
}

void uMoveCtrl::selectSlot(s32 slot) {
    if (slot < FIRST_CHOOSABLE_SLOT || slot > LAST_CHOOSABLE_SLOT) return;
    mCurrentSlot = slot;
    mSelectedEntry = entryOfSlot(slot);
}

// The list keeps the current place over an entry of the table.
void uMoveCtrl::scrollLeft() {
    if (mSelectedEntry <= 0) return;
    --mScroll;
    mSelectedEntry = entryOfSlot(mCurrentSlot);
}

void uMoveCtrl::scrollRight() {
    if (mSelectedEntry + 1 >= s32(nQK::sScenario::MOVE_ENTRY_COUNT)) return;
    ++mScroll;
    mSelectedEntry = entryOfSlot(mCurrentSlot);
}
