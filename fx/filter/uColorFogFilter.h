#pragma once
// Filters that keep fog settings and draw nothing: uColorFogFilter (a
// coloured depth and height fog) and uLightScatteringFilter (Rayleigh and
// Mie scattering with a sun). Scenes create, edit and save them through
// their properties.
#include "core/math/KxEaseCurve.h"
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

class uColorFogFilter : public uFilter {
    KX_DECLARE_CLASS(uColorFogFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 8;

    uColorFogFilter() { mPriority = DEFAULT_PRIORITY; }
    void buildPropertyList(KxPropertyList& list) override;

    u32 mType = 0;
    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    KxEaseCurve mEaseCurve{};
    f32 mDensity = 0.0001f;
    f32 mDepthStart = 1000.0f;
    f32 mDepthEnd = 30000.0f;
    f32 mHeightStart = 100.0f;
    f32 mHeightEnd = 0.0f;
    u32 mBlendStateType = 2;
};

class uLightScatteringFilter : public uFilter {
    KX_DECLARE_CLASS(uLightScatteringFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 23000;

    uLightScatteringFilter() { mPriority = DEFAULT_PRIORITY; }
    void buildPropertyList(KxPropertyList& list) override;

    KxVector3 mMeiScattering{100.0f, 100.0f, 100.0f, 0.0f};
    KxVector3 mRaylieghScattering{100.0f, 100.0f, 100.0f, 0.0f};
    KxVector3 mSunColor{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mSunDir{1.0f, 0.0f, 0.0f, 0.0f};
    f32 mMeiDirective = 0.0f;
    f32 mBlendFactor = 0.5f;
};
