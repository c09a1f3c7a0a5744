#pragma once
// nQK::uShadowCharacter: the dark double of a QK character (see
// ShadowCharacterParts): the character's model in its pose, black, at a
// share of its opacity, shifted along the camera's axes and flattened
// toward the camera. It deletes itself once its character is gone.
#include "game/setqk/character/ShadowCharacterParts.h"
#include "game/setqk/model/uAppModel.h"

namespace nQK {

class uCharacter;

class uShadowCharacter : public uAppModel, public ShadowCharacterParts {
    KX_DECLARE_CLASS(uShadowCharacter)

public:
    // Takes the character's model, motion list and rotation constraints and
    // turns every material black; null only forgets the character.
    void setCharacter(uCharacter* character);
    uCharacter* getCharacter() const;

    // The follow step, then the app model's move.
    void move() override;
    // The second pass: the forced animation, the parts, the material step.
    void update() override;
    void updateWorldMatrixWithFlags(u32 flags) override;
    // Never tinted by the background fader.
    bool hasMaterialPattern() override { return true; }
    void updateDepthLevel() override { mDepthBias = 0.0f; }

private:
    // The character while it is new or alive; otherwise the shadow forgets
    // it and asks for its own deletion.
    uCharacter* livingCharacter();
};

}  // namespace nQK
