#pragma once
// A dial lock's parts made by hand, for tests without its model and camera
// files: bare dials (no model), a lock camera and a frame GUI without its
// layout, handed to the controller as its set-up would.
#include <vector>

#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/uDial.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/investigation/uDialUnlockGUI.h"
#include "game/support/ScreenTestSupport.h"

namespace nDialTest {

struct HandMadeLock {
    explicit HandMadeLock(uDialUnlockCtrl& ctrl, u32 dials = 6) {
        for (u32 i = 0; i < dials && i < uDialUnlockCtrl::DIAL_MAX; ++i) {
            mDials.emplace_back(kxNew<uDial>());
            mDials.back()->mIndex = u8(i);
            ctrl.mDials[i].set(mDials.back().get());
        }
        ctrl.mpCamera.set(mCamera.get());
        ctrl.mpFrameGUI.set(mFrame.get());
    }
    // One frame of the dials' own moves.
    void moveDials() {
        for (auto& dial : mDials) dial->move();
    }
    void showDigits(const std::vector<s32>& digits) {
        for (size_t i = 0; i < digits.size() && i < mDials.size(); ++i) mDials[i]->setDigit(digits[i]);
    }

    std::vector<nScreenTest::Owned<uDial>> mDials;
    nScreenTest::Owned<uAppMotionCamera> mCamera{kxNew<uAppMotionCamera>()};
    nScreenTest::Owned<uDialUnlockGUI> mFrame{kxNew<uDialUnlockGUI>()};
};

}  // namespace nDialTest
