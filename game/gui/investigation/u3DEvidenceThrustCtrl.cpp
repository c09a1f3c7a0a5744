#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(u3DEvidenceThrustCtrl, uAppUnit, 0);

u3DEvidenceThrustCtrl* u3DEvidenceThrustCtrl::mpInstance = nullptr;

u3DEvidenceThrustCtrl::u3DEvidenceThrustCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

u3DEvidenceThrustCtrl::~u3DEvidenceThrustCtrl() {
    if (mpInstance == this) mpInstance = nullptr;
}

void u3DEvidenceThrustCtrl::setupItem(u32 evidenceId, uCoord* model) {
    mScreen.mEvidenceId = evidenceId;
    mScreen.mpModel = model;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) {
        autoPlay->setEvidenceUpdates(evidenceId);
        autoPlay->mPresentReady = 0;
    }
}

void u3DEvidenceThrustCtrl::move() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->stepEvidenceController(mScreen);
}
