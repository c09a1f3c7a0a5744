#pragma once
// nVX::uShadowCharacter: the dark double of a VX character, as the QK
// set's (see ShadowCharacterParts) over the VX app model.
#include "game/setqk/character/ShadowCharacterParts.h"
#include "game/setvx/model/uAppModel.h"

namespace nVX {

class uCharacter;

class uShadowCharacter : public uAppModel, public ShadowCharacterParts {
    KX_DECLARE_CLASS(uShadowCharacter)

public:
    void setCharacter(uCharacter* character);
    uCharacter* getCharacter() const;

    void move() override;
    void update() override;
    void updateWorldMatrixWithFlags(u32 flags) override;
    bool isBgFaderTintSkipped() override { return true; }
    void updateDepthLevel() override { mDepthBias = 0.0f; }

private:
    uCharacter* livingCharacter();
};

}  // namespace nVX
