#pragma once
// What the VX stage's files reach: the running VX scenario.
#include "game/scenario/VXScenario.h"

namespace nVX::nScene {

// The running scenario when it is the VX one, else null.
inline sScenario* scenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return kxCast<sScenario>(current);
}

}  // namespace nVX::nScene
