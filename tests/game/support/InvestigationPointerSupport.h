#pragma once
// An examination pointer without its layout: an anchor of its own, drawn at
// one layout unit a pixel, so that its positions can be set and read; and a
// main system at the frame rate the pointer's key steps are scaled by.
#include "app/main/sMain.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"
#include "game/support/ScreenTestSupport.h"
#include "gui/instance/cGUIInstNull.h"

// A main system at 30 frames a second; deleting it leaves the core's memory alone.
class sInvestigationTestMain : public sMain {
    KX_DECLARE_CLASS(sInvestigationTestMain)

public:
    sInvestigationTestMain() {
        mReleaseCoreOnDestroy = false;
        mFps = 30.0f;
    }
};

namespace nInvestigationTest {

struct AnchoredPointer {
    AnchoredPointer() {
        mPointer->mpAnchor = mAnchor.get();
        mPointer->setResolutionAdjustFactors(1920, 1080, 1920, 1080);
    }
    // Made the pointer of the live controller, when there is one.
    void driveBy(uInvestigationGUI* controller) {
        if (controller != nullptr) controller->mpPointGUI.set(mPointer.get());
    }
    uInvestigationPointGUI* operator->() const { return mPointer.get(); }
    uInvestigationPointGUI* get() const { return mPointer.get(); }

    nScreenTest::Owned<uInvestigationPointGUI> mPointer{kxNew<uInvestigationPointGUI>()};
    nScreenTest::Owned<cGUIInstNull> mAnchor{kxNew<cGUIInstNull>()};
};

}  // namespace nInvestigationTest
