#pragma once
// nQK::uCharacter::cMaterialCtrl: eight material controls that the action
// timelines set up. Each control names a part number (bits 22-29 of a
// material's parameter word) and writes the UV offset and scale, the base
// colour, the texture and the material animation of the model's materials
// of that part; UV and colour writes become one-frame overrides that the
// character applies when it draws (CharacterMaterialParts.h).
#include "game/setqk/character/CharacterMaterialParts.h"

namespace nQK {

class uCharacter;

class cCharacterMaterial : public KxObject {
    KX_DECLARE_CLASS(cCharacterMaterial)

public:
    static constexpr u32 ANIMATION_SLOT = 2;

    void buildPropertyList(KxPropertyList& list) override;
    void setOwner(uCharacter* owner) { mpOwner = owner; }

    KxVector2 getBaseUVOffset() const { return mUVOffset; }
    void setBaseUVOffset(KxVector2 offset);
    KxVector2 getBaseUVScale() const;
    void setBaseUVScale(KxVector2 scale);
    KxVector4 getBaseColor() const;
    void setBaseColor(KxVector4 colour);
    cResource* getTexture() const;
    void setTexture(cResource* texture);
    s32 getMaterialAnimation2() const;
    void setMaterialAnimation2(s32 animation);
    // The event: the next animation, 4 after 6.
    void updateMaterialAnimation2(u32 value);

    uCharacter* mpOwner = nullptr;
    s32 mControlId = -1;
    KxVector2 mUVOffset{};
};

class cCharacterMaterialCtrl : public CharacterMaterialCtrlParts<cCharacterMaterial, uCharacter> {
    KX_DECLARE_CLASS(cCharacterMaterialCtrl)
};

}  // namespace nQK
