#include "game/gui/front/uSpecialContentsDressingGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/app/DressCharacterIds.h"
#include "game/app/sAppFlag.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uSpecialContentsDressingGUI, uAppGUI, 0);

uSpecialContentsDressingGUI::uSpecialContentsDressingGUI() : cSpecialContentsGUI(nGameGUILayout::EXTRA_DRESSING, true) {}

void uSpecialContentsDressingGUI::move() {
    cSpecialContentsGUI::move();
    tick(mLoadTimer);
    if (tick(mSwitchTimer)) mState = 2;
}

void uSpecialContentsDressingGUI::start() {
    setRoutine(STARTED);
    setShown(true);
}

void uSpecialContentsDressingGUI::openList() {
    mListOpen = true;
    mState = 1;
    runFlow(2);
}

void uSpecialContentsDressingGUI::buildRows() {
    mRowsBuilt = true;
    mState = 2;
}

void uSpecialContentsDressingGUI::refreshRow(s32 row) {
    if (row >= 0 && row < ROW_NUM) ++mRowRefreshes[row];
}

bool uSpecialContentsDressingGUI::selectRow(s32 row) {
    if (row < 0 || row >= ROW_NUM || row == mRow) return false;
    mRow = row;
    return true;
}

bool uSpecialContentsDressingGUI::rowUp() { return selectRow(mRow - 1); }
bool uSpecialContentsDressingGUI::rowDown() { return selectRow(mRow + 1); }

bool uSpecialContentsDressingGUI::hitRow(s32 row) {
    if (row < 0 || row >= ROW_NUM) return false;
    const char name[] = {'i', '_', 'r', 'o', 'w', char('0' + row), '\0'};
    return isPointerOn(name);
}

void uSpecialContentsDressingGUI::switchCostume() {
    if (mRow < 0 || mRow >= ROW_NUM) return;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->mDressSelection ^= 1u << u32(mRow);
    mState = 3;
    mSwitchTimer = SWITCH_FRAMES;
}

void uSpecialContentsDressingGUI::loadModel() {
    if (mRow < 0 || mRow >= ROW_NUM) return;
    mModelId = dressVariantCharacterId(ROW_CHARACTERS[mRow], false);
    mLoadTimer = LOAD_FRAMES;
    mModelShown = false;
    mModelPlaced = false;
}

void uSpecialContentsDressingGUI::releaseModel() {
    mModelId = -1;
    mModelShown = false;
    mModelPlaced = false;
}

void uSpecialContentsDressingGUI::leave() {
    mListOpen = false;
    runFlow(3);
}

void uSpecialContentsDressingGUI::closeAndReset() {
    releaseModel();
    mListOpen = false;
    mRowsBuilt = false;
    mState = 0;
    mRow = 0;
    setRoutine(IDLE);
    setShown(false);
}
