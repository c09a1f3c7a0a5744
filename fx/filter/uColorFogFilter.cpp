#include "fx/filter/uColorFogFilter.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uColorFogFilter, uFilter, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uLightScatteringFilter, uFilter, KxDTI::HIDDEN);

void uColorFogFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBlendStateType", KX_PROP_TYPE_U32, &mBlendStateType));
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U32, &mType));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
    list.add(KxProperty::field(this, "mDepthStart", KX_PROP_TYPE_F32, &mDepthStart));
    list.add(KxProperty::field(this, "mDepthEnd", KX_PROP_TYPE_F32, &mDepthEnd));
    list.add(KxProperty::field(this, "mEaseCurve", KX_PROP_TYPE_EASECURVE, &mEaseCurve));
    list.add(KxProperty::field(this, "mDensity", KX_PROP_TYPE_F32, &mDensity));
    list.add(KxProperty::field(this, "mHeightStart", KX_PROP_TYPE_F32, &mHeightStart));
    list.add(KxProperty::field(this, "mHeightEnd", KX_PROP_TYPE_F32, &mHeightEnd));
}

void uLightScatteringFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRaylieghScattering", KX_PROP_TYPE_VECTOR3, &mRaylieghScattering));
    list.add(KxProperty::field(this, "mMeiScattering", KX_PROP_TYPE_VECTOR3, &mMeiScattering));
    list.add(KxProperty::field(this, "mBlendFactor", KX_PROP_TYPE_F32, &mBlendFactor));
    list.add(KxProperty::field(this, "mMeiDirective", KX_PROP_TYPE_F32, &mMeiDirective));
    list.add(KxProperty::field(this, "mSunColor", KX_PROP_TYPE_VECTOR3, &mSunColor));
    list.add(KxProperty::field(this, "mSunDir", KX_PROP_TYPE_VECTOR3, &mSunDir));
}
