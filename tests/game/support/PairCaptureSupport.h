#pragma once
// The unit draw pass's share of a pair-reasoning freeze, for tests that
// step frames without drawing: the running controller's capture.
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "render/device/cDraw.h"

namespace nPairCaptureTest {

inline void drawCapture() {
    if (uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance()) {
        cDraw draw;
        pair->draw(draw);
    }
}

}  // namespace nPairCaptureTest
