#include "game/setqk/character/CharacterMaterialCtrl.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/uCharacter.h"
#include "model/resource/rModel.h"
#include "render/material/DrawMaterial.h"
#include "render/material/rMaterial.h"
#include "render/texture/rTexture.h"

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
    list.add(KxProperty::field(this, "mControlId", KX_PROP_TYPE_S32, &mControlId));
    list.add(KxProperty::accessor<&T::getBaseUVOffset, &T::setBaseUVOffset>(this, "BaseUVOffset", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&T::getBaseUVScale, &T::setBaseUVScale>(this, "BaseUVScale", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&T::getBaseColor, &T::setBaseColor>(this, "BaseColor", KX_PROP_TYPE_VECTOR4));
    KxProperty texture;
    list.add(KxProperty::initCustom<&T::getTexture, &T::setTexture>(texture, this, "Texture", "resource", 0));
    list.add(KxProperty::accessor<&T::getMaterialAnimation2, &T::setMaterialAnimation2>(this, "MaterialAnimation2",
                                                                                       KX_PROP_TYPE_S32));
    list.add(KxProperty::event<&T::updateMaterialAnimation2>(this, "UpdateMaterialAnimation2"));
}

bool cCharacterMaterial::matches(const nDraw::Material* material) const {
    return material != nullptr && mControlId >= 0 && material->getID() == u32(mControlId);
}

nDraw::Material* cCharacterMaterial::readMaterial() const {
    if (mpOwner == nullptr) return nullptr;
    if (mControlId < 0) return mpOwner->getMaterial(0);
    for (u32 i = 0; i < mpOwner->getMaterialNum(); ++i) {
        if (matches(mpOwner->getMaterial(i))) return mpOwner->getMaterial(i);
    }
    return nullptr;
}

void cCharacterMaterial::setBaseUVOffset(KxVector2 offset) {
    if (mpOwner == nullptr || mControlId < 0) return;
    f32 pair[2] = {offset.x, offset.y};
    mpOwner->applyEyeState(mControlId, pair, true);
    mUVOffset = KxVector2{pair[0], -pair[1]};
    mpOwner->setMaterialOverrideParam1(mControlId, KxVector4{pair[0], -pair[1], 0.0f, 0.0f});
}

KxVector2 cCharacterMaterial::getBaseUVScale() const {
    const nDraw::Material* material = readMaterial();
    return material != nullptr ? material->getUVScale() : KxVector2{};
}

void cCharacterMaterial::setBaseUVScale(KxVector2 scale) {
    if (mpOwner == nullptr || mControlId < 0) return;
    mpOwner->setMaterialOverrideParam2(mControlId, KxVector4{scale.x, scale.y, 0.0f, 0.0f});
}

KxVector4 cCharacterMaterial::getBaseColor() const {
    const nDraw::Material* material = readMaterial();
    return material != nullptr ? material->getBaseColor() : KxVector4{1.0f, 1.0f, 1.0f, 1.0f};
}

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
    const u32 index = mControlId < 0 ? 0 : std::min(u32(mControlId), count - 1);
    const nDraw::Material* material = mpOwner->getMaterial(index);
    const nDraw::Texture* texture = material != nullptr ? material->getTexture(nDraw::Material::BASE_TEXTURE) : nullptr;
    rModel* model = mpOwner->getModel();
    cResource* materials = model != nullptr ? model->getMaterialData() : nullptr;
    if (texture == nullptr || materials == nullptr || !materials->isKindOf(&rMaterial::DTI)) return nullptr;
    return static_cast<const rMaterial*>(materials)->findTextureResource(texture);
}

void cCharacterMaterial::setTexture(cResource* texture) {
    if (mpOwner == nullptr || mpOwner->getMaterialNum() == 0) return;
    nDraw::Texture* image = texture != nullptr && texture->isKindOf(&rTexture::DTI)
                                ? static_cast<rTexture*>(texture)->getTexture()
                                : nullptr;
    for (u32 i = 0; i < mpOwner->getMaterialNum(); ++i) {
        nDraw::Material* material = mpOwner->getMaterial(i);
        if (matches(material)) material->setTexture(nDraw::Material::BASE_TEXTURE, image);
    }
}

s32 cCharacterMaterial::getMaterialAnimation2() const {
    if (mpOwner == nullptr) return -1;
    for (u32 i = 0; i < mpOwner->getMaterialNum(); ++i) {
        const nDraw::Material* material = mpOwner->getMaterial(i);
        if (matches(material)) return material->getAnimation(ANIMATION_SLOT);
    }
    return -1;
}

void cCharacterMaterial::setMaterialAnimation2(s32 animation) {
    if (mpOwner == nullptr) return;
    const s32 current = getMaterialAnimation2();
    if (animation == ANIMATION_HELD && current >= ANIMATION_HELD && current < ANIMATION_LOOP_END) return;
    for (u32 i = 0; i < mpOwner->getMaterialNum(); ++i) {
        nDraw::Material* material = mpOwner->getMaterial(i);
        if (matches(material)) material->setAnimation(ANIMATION_SLOT, s16(animation));
    }
}

void cCharacterMaterial::updateMaterialAnimation2(u32 value) {
    if (value == 0) return;
    s32 next = getMaterialAnimation2() + 1;
    if (next >= ANIMATION_LOOP_END) next = ANIMATION_LOOP_FIRST;
    setMaterialAnimation2(next);
}

// ---- The controller ----

void cCharacterMaterialCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterMaterialCtrl;
    list.add(KxProperty::arrayAccessor<&T::getMaterialValue, nullptr, &T::getMaterialCount, &T::resizeNothing>(
        this, "mMaterial", KX_PROP_TYPE_CLASS));
}

void cCharacterMaterialCtrl::setOwner(uCharacter* owner) {
    mpOwner = owner;
    for (cCharacterMaterial& material : mMaterial) material.setOwner(owner);
}

void cCharacterMaterialCtrl::clearControlIds() {
    for (cCharacterMaterial& material : mMaterial) material.mControlId = -1;
}

}  // namespace nQK
