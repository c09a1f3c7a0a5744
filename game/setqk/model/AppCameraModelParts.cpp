#include "game/setqk/model/AppCameraModelParts.h"

#include <cmath>

#include "core/property/KxPropertyList.h"

void uAppCameraModelParts::buildPropertyList(KxPropertyList& list) {
    using T = uAppCameraModelParts;
    list.add(KxProperty::accessor<&T::getBaseColor, &T::setBaseColor>(this, "BaseColor", KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::accessor<&T::getAlpha, &T::setAlpha>(this, "Alpha", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mDisableBaseColor", KX_PROP_TYPE_BOOL, &mDisableBaseColor));
    uCameraModel::buildPropertyList(list);
}

void uAppCameraModelParts::startFade(f32 frames) {
    if (frames == 0.0f) return;
    mFadeValue = frames < 0.0f ? 1.0f : 0.0f;
    setDraw(true);
    mFadeSpeed = 1.0f / frames;
}

void uAppCameraModelParts::setAlpha(f32 alpha) {
    mAlpha = alpha > 0.0f ? std::fmin(alpha, 1.0f) : 0.0f;
    mTransparency = mAlpha;
    mBaseColor.w = mAlpha * mFadeValue;
}

void uAppCameraModelParts::setBaseColor(KxVector4 colour) {
    mBaseColor = colour;
    mTransparency = mAlpha;
    mBaseColor.w = mAlpha * mFadeValue;
}

void uAppCameraModelParts::stepFade() {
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
