#pragma once
// The command classes of the QK set's state-machine character: the
// parameter records that machine files store for each command, plain
// fields only, so that a parameter is copied as one block. The classes the
// VX set has too are in FSMCommandClasses.inc; the camera command, the
// interpolation's default and the parent joint's scale are the set's own.
#include "game/setqk/character/FSMCommandProperties.h"
#include "game/setqk/character/uFSMCharacter.h"

namespace nQK {

#include "game/setqk/character/FSMCommandClasses.inc"

KX_FSM_COMMAND_CLASS(cPlayCamera, addPlayCamera)
    u32 mCutNo = 0;
    u32 mPlayType = 0;
};

KX_FSM_COMMAND_CLASS(cSetInterpolation, addSetInterpolation)
    s32 mInterpolationFrame = 10;
};

KX_FSM_COMMAND_CLASS(cUseParentJoint, addUseParentJointScale)
    bool mUseParentJoint = false;
    bool mUseParentJointScale = true;
};

}  // namespace nQK
