#pragma once
// What the shadow characters of both episode sets share: a dark double of
// a character that shows the same model in the same pose in black, at a
// share of the character's opacity, shifted by an offset along the
// camera's axes and optionally flattened along the direction to the
// camera. Each set's class (nQK::uShadowCharacter, nVX::uShadowCharacter)
// derives from uShadowCharacterBase over its app model and its character
// class, and copies its own set's rotation constraints.
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "model/units/uActorModel.h"

class uCamera;

class ShadowCharacterParts {
public:
    // The blend state that draws a model in its constant blend colour.
    static constexpr u32 SHADOW_BLEND_STATE = 599454098;
    static constexpr u32 FORCED_SLOT = 1;

    void setMaterialAnimation(s32 index) {
        mForcedAnimation = index;
        mForceEnable = index >= 0;
    }
    void setViewOffset(const KxVector3& offset) { mViewOffset = KxVector3{offset.x, offset.y, offset.z, 0.0f}; }
    void setFlattenScale(const KxVector3& scale) { mFlattenScale = KxVector3{scale.x, scale.y, scale.z, 0.0f}; }
    void setOpacity(f32 factor) { mOpacity = factor; }

    cUnitRef mCharacter;
    KxVector3 mViewOffset{};
    KxVector3 mFlattenScale{1.0f, 1.0f, 1.0f, 0.0f};
    f32 mOpacity = 1.0f;
    s32 mForcedAnimation = -1;
    bool mForceEnable = false;

protected:
    // The character's model and motion list, every material black.
    static void takeModel(uActorModel& shadow, uActorModel& character);
    // Whether a unit still counts as new or alive.
    static bool isLiving(const cUnit& unit);
    // The camera of the follow step: the stage camera, or the motion camera
    // with `cancelCamera`; null without it.
    static uCamera* followCamera(bool cancelCamera);
    // Position, rotation, motion layer 0 and opacity from the character.
    void follow(uActorModel& shadow, uActorModel& character, bool cancelCamera) const;
    // The forced animation, the character's parts, the material step.
    void updateMaterials(uActorModel& shadow, uActorModel* character) const;
    // The world matrix squashed along the direction to the stage camera.
    void flatten(uActorModel& shadow) const;
    // `character` (the kept one, of the set's class) while it is new or
    // alive; otherwise the shadow forgets it and asks for its own deletion.
    cUnit* keepLiving(cUnit& shadow, cUnit* character);
    // The follow step of the shadow's move; false where the character has
    // gone in this step, so the rest of the move is skipped.
    bool followLiving(uActorModel& shadow, uActorModel* character, bool hadCharacter, bool cancelCamera);
    // The unit matrix, flattened while a character is kept, then the joints
    // and bounds as the model's own step.
    void updateShadowWorldMatrix(uActorModel& shadow, u32 flags, bool hasCharacter) const;
};

// The steps of a shadow over a set's app model `Model`, kept on that set's
// character class `Character`.
template <class Model, class Character>
class uShadowCharacterBase : public Model, public ShadowCharacterParts {
public:
    Character* getCharacter() const {
        cUnit* unit = mCharacter.get();
        return kxCast<Character>(unit);
    }

    // The follow step, then the app model's move.
    void move() override {
        const bool had = mCharacter.get() != nullptr;
        if (followLiving(*this, livingCharacter(), had, this->getCancelCamera())) Model::move();
    }
    // The second pass: the forced animation, the parts, the material step.
    void update() override { updateMaterials(*this, livingCharacter()); }
    void updateWorldMatrixWithFlags(u32 flags) override {
        updateShadowWorldMatrix(*this, flags, getCharacter() != nullptr);
    }
    void updateDepthLevel() override { this->mDepthBias = 0.0f; }

private:
    // The character while it is new or alive; otherwise the shadow forgets
    // it and asks for its own deletion.
    Character* livingCharacter() { return static_cast<Character*>(keepLiving(*this, getCharacter())); }
};
