#pragma once
// uGodRaysFilter: light shafts streaming from a light point, or from a
// light shining along a direction, across the frame. A mask pass keeps the
// bright parts of a reduced scene copy, a ray pass smears them away from
// the light's screen position (a pyramid, 16-sample accumulations or
// 8-sample iterations) and a composite adds the result over the frame,
// faded by distance, angle and screen edge and optionally scaled by how
// much of the light the depth leaves visible. cGodRaysParam holds the
// settings and working textures of one light, once in the filter and once
// per region in the multi-region god rays.
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

namespace nDraw {
class Texture;
}

class cGodRaysParam {
public:
    static constexpr u32 BLUR_NUM = 5;
    // Bit fields of mFlags.
    static constexpr u32 MODE_MASK = 0xF;
    static constexpr u32 QUALITY_SHIFT = 4;
    static constexpr u32 ITERATIVE_SHIFT = 8;
    static constexpr u32 FLAG_USE_POINT = 1u << 16;
    static constexpr u32 FLAG_USE_LDR = 1u << 17;
    static constexpr u32 FLAG_CUTOFF = 1u << 18;
    static constexpr u32 FLAG_USE_SHADOW = 1u << 19;
    static constexpr u32 FLAG_USE_GRAY = 1u << 20;
    static constexpr u32 FLAG_ANGLE = 1u << 24;
    static constexpr u32 FLAG_ANGLE_BOTH_SIDES = 1u << 25;
    static constexpr u32 FLAG_ANGLE_USE_MIN = 1u << 26;
    static constexpr u32 FLAG_EDGE = 1u << 27;
    static constexpr u32 FLAG_OCCLUSION_ALPHA = 1u << 28;
    static constexpr u32 FLAG_OCCLUSION_WIDTH = 1u << 29;
    static constexpr u32 FLAG_OCCLUSION = FLAG_OCCLUSION_ALPHA | FLAG_OCCLUSION_WIDTH;
    // The size steps that make working textures; larger values act as 2
    // (they would ask the device for textures of no size).
    static constexpr u32 QUALITY_MAX = 2;

    cGodRaysParam() { setDefaults(); }
    ~cGodRaysParam() { releaseTextures(); }
    cGodRaysParam(const cGodRaysParam&) = delete;
    cGodRaysParam& operator=(const cGodRaysParam&) = delete;

    void setDefaults();
    // The working textures of the current mode, quality, shadow and
    // occlusion bits, in `owner`'s temporary-surface group; a failed one
    // stays null.
    void setupTextures(const cUnit& owner);
    void releaseTextures();
    bool hasAllTextures() const;
    // Every setting of `from`; the eight texture references stay this block's.
    void copySettings(const cGodRaysParam& from);

    u32 getMode() const { return mFlags & MODE_MASK; }
    u32 getQuality() const { return mFlags >> QUALITY_SHIFT & 0xF; }
    u32 getIterativeNum() const { return mFlags >> ITERATIVE_SHIFT & 0xFF; }
    bool has(u32 flag) const { return (mFlags & flag) != 0; }
    void setField(u32 shift, u32 mask, u32 value) { mFlags = (mFlags & ~(mask << shift)) | (value & mask) << shift; }
    void setFlag(u32 flag, bool on) { mFlags = on ? mFlags | flag : mFlags & ~flag; }

    KxVector4 mColor{};
    KxVector3 mDirection{};
    KxVector3 mPoint{};
    u32 mFlags = 0;
    f32 mMaskRadius = 0.0f;
    f32 mMaskWeight = 0.0f;
    f32 mDecay = 0.0f;
    f32 mThreshold = 0.0f;
    f32 mGamma = 0.0f;
    f32 mDirectionLength = 0.0f;
    nDraw::Texture* mpBlur[BLUR_NUM] = {};
    nDraw::Texture* mpFinal = nullptr;
    nDraw::Texture* mpTempTexture = nullptr;
    f32 mStartZ = 0.0f;
    f32 mEndZ = 0.0f;
    KxVector3 mLightDir{};
    f32 mAngleStart = 0.0f;
    f32 mAngleEnd = 0.0f;
    f32 mAngleFloor = 0.0f;
    f32 mShadowFactor = 0.0f;
    f32 mScale = 0.0f;
    f32 mShadowThreshold = 0.0f;
    f32 mEdgeFadeWidth = 0.0f;
    f32 mEdgeFloor = 0.0f;
    nDraw::Texture* mpOcclusionFactor = nullptr;
    f32 mOcclusionSphereRadius = 0.0f;
    f32 mOcclusionBlurWidthOffset = 0.0f;
    f32 mOcclusionBlurWidthScale = 0.0f;

private:
    void setupRayTextures(const char* group, u32 w, u32 h, bool srgb);
};

class uGodRaysFilter : public uFilter {
    KX_DECLARE_CLASS(uGodRaysFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 1024;
    // Package objects: the constants, ray samples, works, switches, blends.
    static constexpr u32 SLOT_CONSTANTS = 741;
    // Five rows the passes read, and a sixth for the shadow form.
    static constexpr u32 CONSTANT_WORDS = 24;
    static constexpr u32 SLOT_SAMPLES = 740;
    static constexpr u32 SAMPLE_WORDS = 32;
    static constexpr u32 SLOT_VISIBILITY_TEXTURE = 904;
    static constexpr u32 SLOT_VISIBILITY_OPTION = 2119;
    static constexpr u32 SLOT_VISIBILITY_DEPTH_OPTION = 2051;
    static constexpr u32 SLOT_OCCLUSION_ALPHA = 2294;
    static constexpr u32 SLOT_OCCLUSION_WIDTH = 2296;
    static constexpr u32 SLOT_GRAY = 2298;
    static constexpr u32 SLOT_CUTOFF = 2300;
    static constexpr u32 CUTOFF_DIRECTIONAL = 2301;
    static constexpr u32 CUTOFF_DIRECTIONAL_HARD = 2302;
    static constexpr u32 CUTOFF_POINT_HARD = 2303;
    static constexpr u32 CUTOFF_POINT = 2304;
    static constexpr u32 WORK_PYRAMID_REDUCE = 2306;
    static constexpr u32 WORK_PYRAMID_BACK = 2308;
    static constexpr u32 WORK_PYRAMID = 2309;
    static constexpr u32 WORK_MASK = 2310;
    static constexpr u32 WORK_ACCUMULATE = 2311;
    static constexpr u32 WORK_ITERATE = 2312;
    static constexpr u32 WORK_COMPOSITE = 2313;
    static constexpr u32 WORK_COMPOSITE_GAMMA = 2314;
    static constexpr u32 BLEND_ACCUMULATE = 449;
    static constexpr u32 BLEND_SHADOW = 743;
    static constexpr u32 BLEND_ADD = 406;

    // What the ray passes draw from and into: the source after the mask,
    // the viewport R of the frame and the bound colour target's size.
    struct RaySource {
        nDraw::Texture* mpSource;
        cDraw::Rect mRect;
        cDraw::QuadSize mSize;
    };

    uGodRaysFilter();
    ~uGodRaysFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void draw(cDraw& draw) override;

    // The whole effect of `block` for `owner` at `strength` (the entry
    // point of the multi-region god rays too).
    static void drawGodRays(cDraw& draw, const uFilter& owner, const cGodRaysParam& block, f32 strength);
    static void godRaysPyramidPass(cDraw& draw, const cGodRaysParam& block, const RaySource& source);
    static void godRaysAccumulatePass(cDraw& draw, const cGodRaysParam& block, const RaySource& source);
    static void godRaysIteratePass(cDraw& draw, const cGodRaysParam& block, const RaySource& source);

    // The ray samples of block 740: iteration `i` of an accumulation (16
    // pairs) or pass `n` of the iteration (8 pairs, the rest untouched).
    static void accumulateSampleWords(const cGodRaysParam& block, u32 i, f32 (&words)[SAMPLE_WORDS]);
    static void iterateSampleWords(const cGodRaysParam& block, u32 n, f32 (&words)[SAMPLE_WORDS]);
    // The composite's work for a gamma.
    static u32 compositeWork(f32 gamma);
    // The light position and strength for the context's camera.
    struct Light {
        KxVector3 mPoint;
        f32 mStrength;
    };
    static Light placeLight(const cDraw& draw, const cGodRaysParam& block, f32 strength);

    u32 getMode() const { return mParam.getMode(); }
    void setMode(u32 value) { setRebuilding(cGodRaysParam::MODE_MASK, 0, value); }
    u32 getQuality() const { return mParam.getQuality(); }
    void setQuality(u32 value) { setRebuilding(0xF, cGodRaysParam::QUALITY_SHIFT, value); }
    u32 getIterativeNum() const { return mParam.getIterativeNum(); }
    void setIterativeNum(u32 value) { mParam.setField(cGodRaysParam::ITERATIVE_SHIFT, 0xFF, value); }
    bool getCutoff() const { return mParam.has(cGodRaysParam::FLAG_CUTOFF); }
    void setCutoff(bool on) { mParam.setFlag(cGodRaysParam::FLAG_CUTOFF, on); }
    bool getUseLDR() const { return mParam.has(cGodRaysParam::FLAG_USE_LDR); }
    void setUseLDR(bool on) { mParam.setFlag(cGodRaysParam::FLAG_USE_LDR, on); }
    bool getUseShadow() const { return mParam.has(cGodRaysParam::FLAG_USE_SHADOW); }
    void setUseShadow(bool on);
    bool getUseGray() const { return mParam.has(cGodRaysParam::FLAG_USE_GRAY); }
    void setUseGray(bool on) { mParam.setFlag(cGodRaysParam::FLAG_USE_GRAY, on); }
    bool getUsePoint() const { return mParam.has(cGodRaysParam::FLAG_USE_POINT); }
    void setUsePoint(bool on) { mParam.setFlag(cGodRaysParam::FLAG_USE_POINT, on); }
    bool getUseOcclusionBlurWidth() const { return mParam.has(cGodRaysParam::FLAG_OCCLUSION_WIDTH); }
    void setUseOcclusionBlurWidth(bool on) { setOcclusionBit(cGodRaysParam::FLAG_OCCLUSION_WIDTH, on); }
    bool getUseOcclusionAlpha() const { return mParam.has(cGodRaysParam::FLAG_OCCLUSION_ALPHA); }
    void setUseOcclusionAlpha(bool on) { setOcclusionBit(cGodRaysParam::FLAG_OCCLUSION_ALPHA, on); }
    bool needsRebuild() const { return mRebuild; }

    cGodRaysParam mParam;

private:
    void setRebuilding(u32 mask, u32 shift, u32 value);
    void setOcclusionBit(u32 flag, bool on);

    bool mRebuild = true;
};
