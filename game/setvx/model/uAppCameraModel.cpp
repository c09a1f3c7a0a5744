#include "game/setvx/model/uAppCameraModel.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/model/StageModelRules.h"
#include "registry/KxClassRegistry.h"
#include "render/material/DrawMaterial.h"

KX_CLASS_VX_COPY(nVX::uAppCameraModel);
KX_DEFINE_CLASS_NAMED_NO_CREATE(nVX::uAppCameraModel, "uAppCameraModel", uCameraModel, KxDTI::ABSTRACT);

namespace nVX {

using namespace nQK::StageModelRules;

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

u32 uAppCameraModel::chooseDrawView() const {
    u32 views = stageBit();
    if (vxFlag(19) || vxFlag(28)) {
        views = isEventcutSpecialPictureShown() ? VIEW_MOTION : VIEW_MOTION | VIEW_STAGE;
    } else if (vxFlag(40)) {
        views = VIEW_MOTION | VIEW_STAGE;
    }
    return views & u32(mViewLimit);
}

void uAppCameraModel::move() {
    stepFade();
    const u32 views = chooseDrawView();
    if (getDrawView() != views) setDrawView(views);
    uCameraModel::move();
}

void uAppCameraModel::updateMaterialColors() {
    const bool fromResource = hasMaterialSet(*this);
    for (u32 i = 0; fromResource && i < getMaterialNum(); ++i) {
        nDraw::Material* instance = getMaterial(i);
        const nDraw::Material* source = findResourceMaterial(*this, i);
        if (instance == nullptr || source == nullptr) continue;
        instance->setBaseColor(source->getBaseColor());
        const KxVector4 second = source->getSecondColor();
        instance->setSecondColor({second.x, second.y, second.z, second.w});
    }
    uCameraModel::updateMaterialAnimation();
    if (mDisableBaseColor) return;
    const KxVector4 c = mBaseColor;
    for (u32 i = 0; i < getMaterialNum(); ++i) {
        nDraw::Material* instance = getMaterial(i);
        if (instance == nullptr) continue;
        const KxVector4 base = instance->getBaseColor();
        instance->setBaseColor({base.x * c.x, base.y * c.y, base.z * c.z, base.w * c.w * mFadeValue * mAlpha});
        const KxVector4 second = instance->getSecondColor();
        instance->setSecondColor({second.x * c.x, second.y * c.y, second.z * c.z, 1.0f});
    }
}

}  // namespace nVX
