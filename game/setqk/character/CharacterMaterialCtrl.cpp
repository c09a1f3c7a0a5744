#include "game/setqk/character/CharacterMaterialCtrl.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/uCharacter.h"
#include "render/material/DrawMaterial.h"

KX_DEFINE_CLASS_NAMED(nQK::cCharacterMaterialCtrl, "nQK::uCharacter::cMaterialCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nQK::cCharacterMaterial, "nQK::uCharacter::cMaterialCtrl::cMaterial", KxObject, 0);

namespace nQK {

namespace {

// The animation that the update event wraps back to, and the first value past it.
constexpr s32 ANIMATION_LOOP_FIRST = 4;
constexpr s32 ANIMATION_LOOP_END = 7;
constexpr s32 ANIMATION_HELD = 3;

}  // namespace

void cCharacterMaterial::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterMaterial;
    nCharacterMaterial::addControlProperties(list, this);
    list.add(KxProperty::accessor<&T::getMaterialAnimation2, &T::setMaterialAnimation2>(this, "MaterialAnimation2",
                                                                                       KX_PROP_TYPE_S32));
    list.add(KxProperty::event<&T::updateMaterialAnimation2>(this, "UpdateMaterialAnimation2"));
}

void cCharacterMaterial::setBaseUVOffset(KxVector2 offset) {
    if (mpOwner == nullptr || mControlId < 0) return;
    f32 pair[2] = {offset.x, offset.y};
    mpOwner->applyEyeState(mControlId, pair, true);
    mUVOffset = KxVector2{pair[0], -pair[1]};
    mpOwner->setMaterialOverrideParam1(mControlId, KxVector4{pair[0], -pair[1], 0.0f, 0.0f});
}

KxVector2 cCharacterMaterial::getBaseUVScale() const { return nCharacterMaterial::readUVScale(mpOwner, mControlId); }

void cCharacterMaterial::setBaseUVScale(KxVector2 scale) {
    if (mpOwner == nullptr || mControlId < 0) return;
    mpOwner->setMaterialOverrideParam2(mControlId, KxVector4{scale.x, scale.y, 0.0f, 0.0f});
}

KxVector4 cCharacterMaterial::getBaseColor() const { return nCharacterMaterial::readBaseColor(mpOwner, mControlId); }

void cCharacterMaterial::setBaseColor(KxVector4 colour) {
    if (mpOwner == nullptr || mControlId < 0) return;
    mpOwner->setMaterialOverrideColor(mControlId, colour);
}

// The base texture of material number mControlId (0 when negative, the last
// when the model has fewer), as the texture entry of the model's material
// resource that holds it.
cResource* cCharacterMaterial::getTexture() const {
    const u32 count = mpOwner != nullptr ? mpOwner->getMaterialNum() : 0;
    if (count == 0) return nullptr;
    return nCharacterMaterial::findBaseTexture(*mpOwner, mControlId < 0 ? 0 : std::min(u32(mControlId), count - 1));
}

void cCharacterMaterial::setTexture(cResource* texture) {
    if (mpOwner != nullptr) nCharacterMaterial::setBaseTexture(*mpOwner, mControlId, texture);
}

s32 cCharacterMaterial::getMaterialAnimation2() const {
    if (mpOwner == nullptr) return -1;
    for (u32 i = 0; i < mpOwner->getMaterialNum(); ++i) {
        const nDraw::Material* material = mpOwner->getMaterial(i);
        if (nCharacterMaterial::hasControlId(material, mControlId)) return material->getAnimation(ANIMATION_SLOT);
    }
    return -1;
}

void cCharacterMaterial::setMaterialAnimation2(s32 animation) {
    if (mpOwner == nullptr) return;
    const s32 current = getMaterialAnimation2();
    if (animation == ANIMATION_HELD && current >= ANIMATION_HELD && current < ANIMATION_LOOP_END) return;
    for (u32 i = 0; i < mpOwner->getMaterialNum(); ++i) {
        nDraw::Material* material = mpOwner->getMaterial(i);
        if (nCharacterMaterial::hasControlId(material, mControlId)) material->setAnimation(ANIMATION_SLOT, s16(animation));
    }
}

void cCharacterMaterial::updateMaterialAnimation2(u32 value) {
    if (value == 0) return;
    s32 next = getMaterialAnimation2() + 1;
    if (next >= ANIMATION_LOOP_END) next = ANIMATION_LOOP_FIRST;
    setMaterialAnimation2(next);
}

}  // namespace nQK
