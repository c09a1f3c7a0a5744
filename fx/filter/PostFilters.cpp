#include "fx/filter/PostFilters.h"

#include <algorithm>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

KX_DEFINE_CLASS(uRadialBlurFilter, uFilter, 0);
KX_DEFINE_CLASS(uTVNoiseFilter, uFilter, 0);

// ---- Radial blur ----

void uRadialBlurFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCenter", KX_PROP_TYPE_VECTOR4, &mCenter));
    list.add(KxProperty::field(this, "mSamples", KX_PROP_TYPE_U8, &mSamples));
    list.add(KxProperty::field(this, "mWPos", KX_PROP_TYPE_VECTOR4, &mWPos));
}

// ---- TV noise ----

uTVNoiseFilter::~uTVNoiseFilter() {
    setNoiseTexture(nullptr);
    setMaskTexture(nullptr);
}

void uTVNoiseFilter::setNoiseTexture(cResource* texture) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpTVNoiseTexture, texture);
}

void uTVNoiseFilter::setMaskTexture(cResource* texture) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpTVMaskTexture, texture);
}

void uTVNoiseFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uTVNoiseFilter;
    list.add(KxProperty::field(this, "mNoisyUVOffset", KX_PROP_TYPE_VECTOR3, &mNoisyUVOffset));
    list.add(KxProperty::field(this, "mRandomUVOffset", KX_PROP_TYPE_BOOL, &mRandomUVOffset));
    list.add(KxProperty::field(this, "mNoisePower", KX_PROP_TYPE_F32, &mNoisePower));
    list.add(KxProperty::field(this, "mNoisePowerCroma", KX_PROP_TYPE_F32, &mNoisePowerCroma));
    list.add(KxProperty::field(this, "mScaleY", KX_PROP_TYPE_F32, &mScaleY));
    list.add(KxProperty::field(this, "mScaleCrCb", KX_PROP_TYPE_F32, &mScaleCrCb));
    KxProperty noise, mask;
    list.add(KxProperty::initCustom<&T::getNoiseTexture, &T::setNoiseTexture>(noise, this, "mpTVNoiseTexture",
                                                                             "resource", 0));
    list.add(KxProperty::field(this, "mScanlineSize", KX_PROP_TYPE_U32, &mScanlineSize));
    list.add(KxProperty::field(this, "mScanlineAlpha", KX_PROP_TYPE_F32, &mScanlineAlpha));
    list.add(KxProperty::initCustom<&T::getMaskTexture, &T::setMaskTexture>(mask, this, "mpTVMaskTexture",
                                                                           "resource", 0));
    list.add(KxProperty::field(this, "mEnableBlankScan", KX_PROP_TYPE_BOOL, &mEnableBlankScan));
    list.add(KxProperty::field(this, "mBlankSpeed", KX_PROP_TYPE_F32, &mBlankSpeed));
    list.add(KxProperty::field(this, "mBlankAlpha", KX_PROP_TYPE_U8, &mBlankAlpha));
    list.add(KxProperty::field(this, "mBlankSize", KX_PROP_TYPE_F32, &mBlankSize));
    list.add(KxProperty::field(this, "mShockNoiseFreq", KX_PROP_TYPE_F32, &mShockNoiseFreq));
    list.add(KxProperty::field(this, "mHSyncNoiseAmplitude", KX_PROP_TYPE_F32, &mHSyncNoiseAmplitude));
    list.add(KxProperty::field(this, "mVSyncNoiseAmplitude", KX_PROP_TYPE_F32, &mVSyncNoiseAmplitude));
    list.add(KxProperty::field(this, "mShockDetailReduction", KX_PROP_TYPE_F32, &mShockDetailReduction));
    list.add(KxProperty::field(this, "mHSyncBlankWidth", KX_PROP_TYPE_F32, &mHSyncBlankWidth));
    list.add(KxProperty::field(this, "mVSyncBlankWidth", KX_PROP_TYPE_F32, &mVSyncBlankWidth));
    list.add(KxProperty::field(this, "mVSyncBlankColor", KX_PROP_TYPE_VECTOR4, &mVSyncBlankColor));
}
