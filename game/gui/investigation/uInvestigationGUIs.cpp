#include "game/gui/investigation/uInvestigationGUIs.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAutoPlay.h"

KX_DEFINE_CLASS(uInvestigationGUI, uAppUnit, 0);
KX_DEFINE_CLASS(uInvestigationPointGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uMoveMainGUI, uAppGUI, 0);

uInvestigationGUI* uInvestigationGUI::mpInstance = nullptr;
uInvestigationPointGUI* uInvestigationPointGUI::mpInstance = nullptr;
uMoveMainGUI* uMoveMainGUI::mpInstance = nullptr;

uInvestigationGUI::uInvestigationGUI() {
    if (mpInstance == nullptr) mpInstance = this;
}
uInvestigationGUI::~uInvestigationGUI() {
    if (mpInstance == this) mpInstance = nullptr;
    setLayoutParameter(nullptr);
}

void uInvestigationGUI::setLayoutParameter(cResource* parameter) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpLayoutParameter, parameter);
}

uInvestigationPointGUI::uInvestigationPointGUI() {
    if (mpInstance == nullptr) mpInstance = this;
}
uInvestigationPointGUI::~uInvestigationPointGUI() {
    if (mpInstance == this) mpInstance = nullptr;
}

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
