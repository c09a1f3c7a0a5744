#pragma once
// The command classes of the VX set's state-machine character: the
// parameter records its machine files store, plain fields only, so that a
// parameter is copied as one block. The classes the QK set has too are in
// FSMCommandClasses.inc; the set has no camera command, its interpolation
// starts at 0 frames and its parent joint has no scale.
#include "game/setqk/character/FSMCommandProperties.h"
#include "game/setvx/character/uFSMCharacter.h"

namespace nVX {

#include "game/setqk/character/FSMCommandClasses.inc"

KX_FSM_COMMAND_CLASS(cSetInterpolation, addSetInterpolation)
    s32 mInterpolationFrame = 0;
};

KX_FSM_COMMAND_CLASS(cUseParentJoint, addUseParentJoint)
    bool mUseParentJoint = false;
};

}  // namespace nVX
