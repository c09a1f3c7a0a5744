#include "game/gui/investigation/uMoveCtrl.h"

#include "core/object/KxDefineClass.h"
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
