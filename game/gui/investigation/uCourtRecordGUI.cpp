#include "game/gui/investigation/uCourtRecordGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uCourtRecordGUI, uAppGUI, 0);

#include "game/scenario/sScenario.h"

bool uCourtRecordGUI::canPresent() const {
    const sScenario* manager = sScenario::getCurrent();
    return manager != nullptr && manager->isCourtRecordOpen() && mTab != 2;
}

bool uCourtRecordGUI::hidesMessageWindow() const {
    const sScenario* manager = sScenario::getCurrent();
    return manager != nullptr && manager->isCourtRecordOpen() && getState() != 2;
}

// ---- The evidence detail in auto clear ----

void uCourtRecordGUI::openDetail(u8 id, uCoord* model) {
    mViewMode = 1;
    mDetail.mShownId = id;
    mDetail.mScreen.mEvidenceId = id;
    mDetail.mScreen.mpModel = model;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) {
        autoPlay->setEvidenceUpdates(id);
        autoPlay->mEvidenceCheckPending = 0;
    }
}

void uCourtRecordGUI::move() {
    uAppGUI::move();
    if (mViewMode != 1 || mDetail.mShownId == 0) return;
    mDetail.mScreen.mPresentMode = mPresentMode;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->stepEvidenceDetail(mDetail.mScreen);
}
