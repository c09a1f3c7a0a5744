#pragma once
// nVX::uShadowCharacter: the dark double of a VX character, as the QK
// set's (see ShadowCharacterParts) over the VX app model.
#include "game/setqk/character/ShadowCharacterParts.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/model/uAppModel.h"

namespace nVX {

class uShadowCharacter : public uShadowCharacterBase<uAppModel, uCharacter> {
    KX_DECLARE_CLASS(uShadowCharacter)

public:
    void setCharacter(uCharacter* character);
    bool isBgFaderTintSkipped() override { return true; }
};

}  // namespace nVX
