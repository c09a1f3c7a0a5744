#include "game/setqk/model/uAppCameraModel.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/model/StageModelRules.h"
#include "render/material/DrawMaterial.h"

KX_DEFINE_CLASS_NAMED_NO_CREATE(nQK::uAppCameraModel, "uAppCameraModel", uCameraModel, KxDTI::ABSTRACT);

namespace nQK {

using namespace StageModelRules;

void uAppCameraModel::buildPropertyList(KxPropertyList& list) {
    using T = uAppCameraModel;
    list.add(KxProperty::accessor<&T::getBaseColor, &T::setBaseColor>(this, "BaseColor", KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::accessor<&T::getAlpha, &T::setAlpha>(this, "Alpha", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mDisableBaseColor", KX_PROP_TYPE_BOOL, &mDisableBaseColor));
    uCameraModel::buildPropertyList(list);
}

void uAppCameraModel::startFade(f32 frames) {
    if (frames == 0.0f) return;
    mFadeValue = frames < 0.0f ? 1.0f : 0.0f;
    setDraw(true);
    mFadeSpeed = 1.0f / frames;
}

void uAppCameraModel::setAlpha(f32 alpha) {
    mAlpha = alpha > 0.0f ? std::fmin(alpha, 1.0f) : 0.0f;
    mTransparency = mAlpha;
    mBaseColor.w = mAlpha * mFadeValue;
}

void uAppCameraModel::setBaseColor(KxVector4 colour) {
    mBaseColor = colour;
    mTransparency = mAlpha;
    mBaseColor.w = mAlpha * mFadeValue;
}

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

void uAppCameraModel::stepFade() {
    if (mFadeSpeed == 0.0f) return;
    mFadeValue += mFadeSpeed * mDeltaTime;
    if (mFadeSpeed > 0.0f && mFadeValue >= 1.0f) {
        mFadeValue = 1.0f;
        mFadeSpeed = 0.0f;
    } else if (mFadeSpeed < 0.0f && mFadeValue <= 0.0f) {
        setDraw(false);
        mFadeSpeed = 0.0f;
        mFadeValue = 0.0f;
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
    instance->setBaseColor({colour.x * mBaseColor.x, colour.y * mBaseColor.y, colour.z * mBaseColor.z, 1.0f});
    const KxVector4 second = instance->getSecondColor();
    instance->setSecondColor({second.x * mBaseColor.x, second.y * mBaseColor.y, second.z * mBaseColor.z, 0.0f});
}

void uAppCameraModel::updateMaterialAnimation() {
    uCameraModel::updateMaterialAnimation();
    if (!hasMaterialSet(*this)) return;
    for (u32 i = 0; i < getMaterialNum(); ++i) tintMaterial(i);
    mTransparency = mFadeValue * mAlpha;
}

}  // namespace nQK
