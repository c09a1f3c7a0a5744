#include "game/gui/story/uGameOverGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uGameOverGUI, uAppGUI, 0);

void uGameOverGUI::init() {
    uAppGUI::init();
    setShown(false);
    setRoutine(IDLE);
}

void uGameOverGUI::showMenu(s32 mode, s32 cursor) {
    mMode = mode;
    mCursor = cursor;
    mChoice = -1;
    mBusyLeft = mBusyFrames;
    ++mMenusShown;
    setShown(true);
    setRoutine(TAKING_INPUT);
}

void uGameOverGUI::choose(s32 option) {
    mCursor = option;
    mChoice = option;
    mBusyLeft = mBusyFrames;
    setRoutine(IDLE);
}

void uGameOverGUI::move() {
    uAppGUI::move();
    if (mBusyLeft > 0) --mBusyLeft;
}
