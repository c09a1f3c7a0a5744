#pragma once
// uTVNoiseFilter: makes the frame look like an analogue television
// picture: luminance and chroma noise from a noise texture, scan lines, a
// tiled mask, occasional shocks that jitter the picture and a dark band
// rolling down the screen. The game's TV-noise unit derives from it.
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

class cResource;
namespace nDraw {
class Texture;
}

class uTVNoiseFilter : public uFilter {
    KX_DECLARE_CLASS(uTVNoiseFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 32;
    static constexpr u32 SHOCK_FRAMES_MASK = 15;
    // Package objects: the shader, blocks, textures and the band's work,
    // layout and blend.
    static constexpr u32 SHADER = 2963;
    static constexpr u32 SLOT_CLAMP_BLOCK = 506;
    static constexpr u32 SLOT_NOISE_BLOCK = 716;
    static constexpr u32 NOISE_BLOCK_WORDS = 20;
    static constexpr u32 SLOT_NOISE_TEXTURE = 975;
    static constexpr u32 SLOT_MASK_TEXTURE = 976;
    static constexpr u32 WORK_BAND = 2146;
    static constexpr u32 SLOT_BAND_LAYOUT = 4;
    static constexpr u32 BLEND_BAND = 402;

    // Loads both textures.
    uTVNoiseFilter();
    ~uTVNoiseFilter() override;
    // Releases the noise, mask and temporary textures (what the destructor
    // does, for the game's filter as well).
    void destroy();
    void buildPropertyList(KxPropertyList& list) override;
    // One frame step: the noise offset, the band's fall and the shocks.
    void move() override;
    void draw(cDraw& draw) override;

    // The mask's tiles across a viewport of `width` x `height` pixels.
    void maskTiling(u32 width, u32 height, f32& across, f32& down) const;
    // The noise block's twenty words.
    void noiseWords(f32 (&words)[NOISE_BLOCK_WORDS]) const;

    cResource* getNoiseTexture() const { return mpTVNoiseTexture; }
    cResource* getMaskTexture() const { return mpTVMaskTexture; }
    // Each holds a reference of its own and releases the one it held.
    void setNoiseTexture(cResource* texture);
    void setMaskTexture(cResource* texture);
    f32 getBlankPosition() const { return mBlankPosition; }
    void setBlankPosition(f32 value) { mBlankPosition = value; }
    s32 getShockFramesLeft() const { return mShockFrames; }
    f32 getHSyncNoise() const { return mHSyncNoise; }
    f32 getShockPhase() const { return mShockPhase; }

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
    void drawBand(cDraw& draw, u32 targetHeight);

    cResource* mpTVNoiseTexture = nullptr;
    cResource* mpTVMaskTexture = nullptr;
    f32 mBlankPosition = 0.0f;
    s32 mShockFrames = 0;
    f32 mShockHAmplitude = 0.0f;
    f32 mShockVAmplitude = 0.0f;
    f32 mHSyncNoise = 0.0f;
    f32 mVSyncNoise = 0.0f;
    f32 mDetail = 0.0f;
    f32 mShockPhase = 0.0f;
    nDraw::Texture* mpTempTexture = nullptr;
};
