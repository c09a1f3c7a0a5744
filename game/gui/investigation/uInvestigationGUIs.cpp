#include "game/gui/investigation/uInvestigationGUIs.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAutoPlay.h"

KX_DEFINE_CLASS(uMoveMainGUI, uAppGUI, 0);

uMoveMainGUI* uMoveMainGUI::mpInstance = nullptr;

uMoveMainGUI::uMoveMainGUI() {
    if (mpInstance == nullptr) mpInstance = this;
}
uMoveMainGUI::~uMoveMainGUI() {
    if (mpInstance == this) mpInstance = nullptr;
}

void uMoveMainGUI::selectNext() {
    if (getEntryCount() != 0) mHighlighted = (mHighlighted + 1) % getEntryCount();
}

void uMoveMainGUI::selectPrevious() {
    const u32 count = getEntryCount();
    if (count != 0) mHighlighted = (mHighlighted + count - 1) % count;
}

void uMoveMainGUI::move() {
    uAppGUI::move();
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    if (mWaitingInput && autoPlay != nullptr && autoPlay->mActive) autoPlay->stepMoveList();
}

