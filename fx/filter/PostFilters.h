#pragma once
// Least forms of the post-process filters the game drives: each holds its
// settings as properties; drawing them comes with the filter chain. The
// image plane, cross fade, colour correction, blur, depth of field, bokeh
// and bloom have files of their own.
//   uRadialBlurFilter: a blur out from a screen centre (speed lines).
//   uTVNoiseFilter: the TV-noise filter, the base of the game's own.
#include "core/math/KxVector.h"
#include "fx/filter/uBloomFilter.h"
#include "fx/filter/uBokehFilter.h"
#include "fx/filter/uColorCorrectFilter.h"
#include "fx/filter/uFilter.h"
#include "fx/filter/uImagePlaneFilter.h"

class cResource;

class uRadialBlurFilter : public uFilter {
    KX_DECLARE_CLASS(uRadialBlurFilter)

public:
    void buildPropertyList(KxPropertyList& list) override;

    // Normalised screen coordinates in x and y.
    KxVector4 mCenter{0.5f, 0.5f, 0.0f, 0.0f};
    u8 mSamples = 0;
    // A vector3 and the f32 behind it.
    KxVector4 mWPos{};
};

// Its settings as properties; its move and draw have no effect yet.
class uTVNoiseFilter : public uFilter {
    KX_DECLARE_CLASS(uTVNoiseFilter)

public:
    // Releases the two textures it holds.
    ~uTVNoiseFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void move() override {}
    void draw(cDraw&) override {}

    cResource* getNoiseTexture() const { return mpTVNoiseTexture; }
    cResource* getMaskTexture() const { return mpTVMaskTexture; }
    // Each holds a reference of its own and releases the one it held.
    void setNoiseTexture(cResource* texture);
    void setMaskTexture(cResource* texture);

    KxVector3 mNoisyUVOffset{};
    bool mRandomUVOffset = true;
    f32 mNoisePower = 0.15f;
    f32 mNoisePowerCroma = 0.25f;
    f32 mScaleY = 1.0f;
    f32 mScaleCrCb = 0.25f;
    u32 mScanlineSize = 1;
    f32 mScanlineAlpha = 0.5f;
    bool mEnableBlankScan = true;
    f32 mBlankSpeed = 144.0f;
    u8 mBlankAlpha = 32;
    f32 mBlankSize = 360.0f;
    f32 mShockNoiseFreq = 0.0f;
    f32 mHSyncNoiseAmplitude = 0.0f;
    f32 mVSyncNoiseAmplitude = 0.0f;
    f32 mShockDetailReduction = 1.0f;
    f32 mHSyncBlankWidth = 0.2f;
    f32 mVSyncBlankWidth = 0.2f;
    KxVector4 mVSyncBlankColor{};

private:
    cResource* mpTVNoiseTexture = nullptr;
    cResource* mpTVMaskTexture = nullptr;
};
