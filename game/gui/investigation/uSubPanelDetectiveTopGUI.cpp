#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/SubPanelQueries.h"

KX_DEFINE_CLASS(uSubPanelDetectiveTopGUI, uAppGUI, 0);

bool uSubPanelDetectiveTopGUI::isAnimating() const {
    if (!isShown()) return false;
    for (u32 i = 0; i < PANEL_NUM; ++i) {
        const u32 sequence = mPanelSequence[i];
        if (sequence != 1 && sequence != 5 && sequence != 7 && !mPanelFinished[i]) return true;
    }
    return false;
}

bool uSubPanelDetectiveTopGUI::isAnyPanelChanging() const {
    if (!isShown()) return false;
    for (u32 sequence : mPanelSequence) {
        if (sequence == 3 || sequence == 10005 || sequence == 10009 || sequence == 10011) return true;
    }
    return false;
}

void uSubPanelDetectiveTopGUI::move() {
    uAppGUI::move();
    if (!mTakingInput) return;
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    if (autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode != 1) {
        autoPlay->stepDetectiveMenu();
    }
}

void uSubPanelDetectiveTopGUI::show() {
    setShown(true);
    mTakingInput = true;
    mChosenEntry = PANEL_NUM;
    mPointerDecided = false;
}

void uSubPanelDetectiveTopGUI::close(bool) {
    setShown(false);
    mTakingInput = false;
    mPointerDecided = false;
}

void uSubPanelDetectiveTopGUI::selectEntry(u32 entry, bool withSe) {
    if (entry >= PANEL_NUM) return;
    if (withSe && entry != mCursor) nSubPanel::playSe(17, this);
    mCursor = entry;
}
