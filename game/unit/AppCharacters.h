#pragma once
// The characters of both episode sets. The QK set's character unit and
// state-machine character live in game/setqk/character, the VX set's
// character unit in game/setvx/character; here is the least form of the VX
// set's state-machine character `uFSMCharacter`, whose machine comes with
// the VX stage.
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setvx/character/uCharacter.h"

namespace nVX {

class uFSMCharacter : public uCharacter {
    KX_DECLARE_CLASS(uFSMCharacter)

public:
    bool isStateMachine() const override { return true; }

    s32 mCharacterNo = 0;
};

}  // namespace nVX
