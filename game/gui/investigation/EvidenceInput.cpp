#include "game/gui/investigation/EvidenceInput.h"

#include "game/app/sAppPad.h"

namespace nEvidenceInput {

KxVector2 leftStick() {
    const sAppPad* pads = sAppPad::getInstance();
    return pads != nullptr ? stick(pads->mPad[0].Lx, pads->mPad[0].Ly) : KxVector2{};
}

KxVector2 rightStick() {
    const sAppPad* pads = sAppPad::getInstance();
    return pads != nullptr ? stick(pads->mPad[0].Rx, pads->mPad[0].Ry) : KxVector2{};
}

}  // namespace nEvidenceInput
