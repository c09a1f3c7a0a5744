#pragma once
// nQK::uShadowCharacter: the dark double of a QK character (see
// ShadowCharacterParts): the character's model in its pose, black, at a
// share of its opacity, shifted along the camera's axes and flattened
// toward the camera. It deletes itself once its character is gone.
#include "game/setqk/character/ShadowCharacterParts.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/model/uAppModel.h"

namespace nQK {

class uShadowCharacter : public uShadowCharacterBase<uAppModel, uCharacter> {
    KX_DECLARE_CLASS(uShadowCharacter)

public:
    // Takes the character's model, motion list and rotation constraints and
    // turns every material black; null only forgets the character.
    void setCharacter(uCharacter* character);
    // Never tinted by the background fader.
    bool hasMaterialPattern() override { return true; }
};

}  // namespace nQK
