#pragma once
// uRadialBlurFilter: blurs the frame along lines through a centre, a point
// of the screen or a world point projected onto it, weakened by fades as the
// point leaves the middle of the screen or the camera's reach. The samples
// can be tinted, combined through one of eleven blend states, limited by a
// mask and, for a world point, weighed by how much of a small sphere around
// it the depth leaves visible. cRadialBlurParam holds the settings and
// textures of one blur, once in the filter and once per region in the
// multi-region blur; the game's speed lines set it directly.
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

class cResource;
namespace nDraw {
class Texture;
}

class cRadialBlurParam {
public:
    static constexpr u32 SAMPLE_MAX = 15;
    static constexpr u32 MODE_NUM = 6;
    // Flag bits.
    static constexpr u8 FLAG_SCREEN_EDGE = 0x1;
    static constexpr u8 FLAG_OCCLUSION_WIDTH = 0x2;
    static constexpr u8 FLAG_OCCLUSION_ALPHA = 0x4;

    cRadialBlurParam() { setDefaults(); }
    ~cRadialBlurParam() { releaseTextures(); }
    cRadialBlurParam(const cRadialBlurParam&) = delete;
    cRadialBlurParam& operator=(const cRadialBlurParam&) = delete;

    // The linear frame copy (when the output is sRGB) and the occlusion
    // factor, in `owner`'s temporary-surface group; a failed one stays null.
    void createTextures(const cUnit& owner);
    void setDefaults();
    // The render textures and the mask texture's reference.
    void releaseTextures();
    bool hasAllTextures() const;
    // Every setting of `other` (the mask by reference); the render textures
    // stay this block's own.
    void copySettings(const cRadialBlurParam& other);
    void setMaskTexture(cResource* texture);
    nDraw::Texture* getMaskDrawTexture() const;

    // The centre (viewport-relative), strength and intensity of one draw.
    struct Placement {
        f32 mU, mV, mStrength, mIntensity;
    };
    // Steps of the blur's placement for the context's camera at `intensity`.
    Placement place(const cDraw& draw, f32 intensity) const;
    // The sample count the shader takes: at most 15, and 1 for 0 (the
    // colour of modes 3-5 is divided by it).
    u32 sampleCount() const;
    // The colour words of a draw at intensity `x`.
    void colourWords(f32 x, f32 (&words)[4]) const;
    bool isAveragingMode() const { return mMode >= 3 && mMode < MODE_NUM; }

    KxVector4 mCenter{};
    KxVector3 mWPos{};
    KxVector4 mColor{};
    f32 lt[2] = {};
    f32 rb[2] = {};
    u8 mMode = 0;
    u8 mSamples = 0;
    u8 mBlendStateType = 0;
    bool mUseMaskRect = true;
    f32 mBlurStart = 0.0f;
    f32 mBlurWidth = 0.0f;
    f32 mBrightThreshold = 0.0f;
    f32 mStartZ = 0.0f, mEndZ = 0.0f;
    f32 mStartH = 0.0f, mEndH = 0.0f;
    f32 mStartW = 0.0f, mEndW = 0.0f;
    f32 mMaskScale = 1.0f;
    cResource* mpMaskTexture = nullptr;
    KxVector3 mAngleAttenuationDir{};
    f32 mAngleAttenuationStart = 0.0f, mAngleAttenuationEnd = 0.0f, mAngleAttenuationFloor = 0.0f;
    bool mUseAngleAttenuation = false;
    bool mAngleAttenuationTwoSided = false;
    bool mAngleAttenuationUseMin = false;
    u8 mFlags = 0;
    f32 mScreenEdgeFadeWidth = 0.0f, mScreenEdgeFloor = 0.0f;
    nDraw::Texture* mpOcclusionFactor = nullptr;
    f32 mOcclusionSphereRadius = 1.0f;
    f32 mOcclusionBlurWidthOffset = 1.0f;
    f32 mOcclusionBlurWidthScale = 0.0f;
    nDraw::Texture* mpLinearRTexture = nullptr;
};

class uRadialBlurFilter : public uFilter {
    KX_DECLARE_CLASS(uRadialBlurFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 0x1004;
    // Package objects: the blur shader, its blocks and option pairs, the
    // occlusion factor's work, blocks and textures.
    static constexpr u32 SHADER = 2961;
    static constexpr u32 SLOT_CLAMP_BLOCK = 506;
    static constexpr u32 SLOT_BLUR_BLOCK = 713;
    static constexpr u32 BLUR_BLOCK_WORDS = 12;
    static constexpr u32 SLOT_SPHERE_BLOCK = 695;
    static constexpr u32 SLOT_MAPPING_BLOCK = 378;
    static constexpr u32 MAPPING_BLOCK_WORDS = 12;
    static constexpr u32 SLOT_OCCLUSION_DEPTH = 968;
    static constexpr u32 SLOT_OCCLUSION_TEXTURE = 904;
    static constexpr u32 WORK_OCCLUSION = 2118;
    static constexpr u32 OPTION_FACTOR = 2119;
    static constexpr u32 OPTION_NORMALISE = 2121;
    static constexpr u32 OPTION_NO_MASK = 2123;
    static constexpr u32 OPTION_OVERWRITE = 2125;
    static constexpr u32 OPTION_OCCLUSION_WIDTH = 2127;
    static constexpr u32 OPTION_OCCLUSION_ALPHA = 2129;
    static constexpr u32 SAMPLER_BLUR = 394;

    uRadialBlurFilter();
    ~uRadialBlurFilter() override;
    // The allocator of the out-of-line construction the speed lines use.
    static void* allocate(size_t size, size_t alignment);
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    // One blur of `block` placed by `owner`'s pass and priority at
    // intensity `x` (the multi-region blur's entry point).
    static void drawPass(cDraw& draw, const uFilter& owner, const cRadialBlurParam& block, f32 x);
    // Block 378's rows for viewport `rect` over a depth texture of w x h:
    // clip coordinates to depth-texture coordinates, the size and its
    // inverse, the viewport's inverse size.
    static void mappingWords(const cDraw::Rect& rect, u32 w, u32 h, f32 (&words)[MAPPING_BLOCK_WORDS]);

    u32 getBlendStateType() const { return mParam.mBlendStateType; }
    void setBlendStateType(u32 value) { mParam.mBlendStateType = u8(value); }
    u32 getMode() const { return mParam.mMode; }
    void setMode(u32 value) { mParam.mMode = u8(value); }
    u32 getSamples() const { return mParam.mSamples; }
    void setSamples(u32 value) { mParam.mSamples = u8(value); }
    bool getUseOcclusionBlurWidth() const { return (mParam.mFlags & cRadialBlurParam::FLAG_OCCLUSION_WIDTH) != 0; }
    void setUseOcclusionBlurWidth(bool on) { setFlag(cRadialBlurParam::FLAG_OCCLUSION_WIDTH, on); }
    bool getUseOcclusionAlpha() const { return (mParam.mFlags & cRadialBlurParam::FLAG_OCCLUSION_ALPHA) != 0; }
    void setUseOcclusionAlpha(bool on) { setFlag(cRadialBlurParam::FLAG_OCCLUSION_ALPHA, on); }
    cResource* getMaskTexture() const { return mParam.mpMaskTexture; }
    void setMaskTexture(cResource* texture) { mParam.setMaskTexture(texture); }

    cRadialBlurParam mParam;

private:
    void setFlag(u8 bit, bool on) { mParam.mFlags = u8(on ? mParam.mFlags | bit : mParam.mFlags & ~bit); }
};
