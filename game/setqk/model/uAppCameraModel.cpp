#include "game/setqk/model/uAppCameraModel.h"

#include "core/object/KxDefineClass.h"
#include "game/setqk/model/StageModelRules.h"
#include "render/material/DrawMaterial.h"

KX_DEFINE_CLASS_NAMED_NO_CREATE(nQK::uAppCameraModel, "uAppCameraModel", uCameraModel, KxDTI::ABSTRACT);

namespace nQK {

using namespace StageModelRules;

void uAppCameraModel::setMaterialAnimationFrame(f32 frame) {
    for (u32 i = 0; i < getMaterialNum(); ++i) {
        if (nDraw::Material* material = getMaterial(i)) material->setAnimationTime(0, frame);
    }
}

void uAppCameraModel::setMaterialAnimationSpeed(f32 speed) {
    for (u32 i = 0; i < getMaterialNum(); ++i) {
        if (nDraw::Material* material = getMaterial(i)) material->mAnimationSpeed = speed;
    }
}

u32 uAppCameraModel::chooseViews() {
    if (qkFlag(19) || qkFlag(28)) return isEventcutSpecialPictureShown() ? VIEW_MOTION : VIEW_MOTION | VIEW_STAGE;
    if (qkFlag(40) || qkFlag(4)) return VIEW_MOTION | VIEW_STAGE;
    return stageBit();
}

void uAppCameraModel::move() {
    stepFade();
    const u32 views = chooseViews() & mViewMask;
    if (getDrawView() != views) setDrawView(views);
    uCameraModel::move();
}

void uAppCameraModel::tintMaterial(u32 index) {
    nDraw::Material* instance = getMaterial(index);
    const nDraw::Material* source = findResourceMaterial(*this, index);
    if (instance == nullptr || source == nullptr) return;
    KxVector4 colour = source->getBaseColor();
    if (mDisableBaseColor) {
        instance->setBaseColor(colour);
        return;
    }
    const KxVector4 tint = getBaseColor();
    instance->setBaseColor({colour.x * tint.x, colour.y * tint.y, colour.z * tint.z, 1.0f});
    const KxVector4 second = instance->getSecondColor();
    instance->setSecondColor({second.x * tint.x, second.y * tint.y, second.z * tint.z, 0.0f});
}

void uAppCameraModel::updateMaterialAnimation() {
    uCameraModel::updateMaterialAnimation();
    if (!hasMaterialSet(*this)) return;
    for (u32 i = 0; i < getMaterialNum(); ++i) tintMaterial(i);
    mTransparency = getFadeValue() * getAlpha();
}

}  // namespace nQK
