#pragma once
// uAmbientOcclusionFilter: screen-space ambient occlusion written into one
// channel group of the frame's ambient mask (scene target 10), which the
// lighting reads. A local pass of small radius and a global one of larger
// radius (usually at a lower resolution) each sample a kernel of vectors
// over linear depth and reconstructed normals and are blurred with a
// depth-aware blur; the composite combines both. Optionally one bounce of
// indirect light is gathered from the lit frame and added to it.
#include "fx/filter/uFilter.h"

namespace nDraw {
class Texture;
}

class uAmbientOcclusionFilter : public uFilter {
    KX_DECLARE_CLASS(uAmbientOcclusionFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 1000;
    static constexpr u32 KERNEL_NUM = 32;
    // Block 506 holds eleven taps; larger counts are read as 11.
    static constexpr u32 BLUR_TAP_MAX = 11;
    // The ambient mask's four channel groups; a larger group draws no composite.
    static constexpr u32 MASK_GROUP_NUM = 4;
    // Modes past 4 size their maps as mode 3 does.
    static constexpr u32 RESOLUTION_MAX = 4;
    static constexpr u32 RESOLUTION_PAST_MAX = 3;
    static constexpr u32 INTENSITY_TABLE_WIDTH = 256;
    // Scene targets: the ambient mask, the bounce gather and its composite.
    static constexpr u32 MASK_INDEX = 10;
    static constexpr u32 BOUNCE_INDEX = 20;
    static constexpr u32 BOUNCE_COMPOSITE_INDEX = 22;
    static constexpr u32 BOUNCE_SOURCE_INDEX = 17;
    static constexpr u32 BOUNCE_FALLBACK_INDEX = 20;
    // Package objects.
    static constexpr u32 SLOT_TABLE_BLOCK = 686;
    static constexpr u32 SLOT_OCCLUSION_BLOCK = 733;
    static constexpr u32 SLOT_OCCLUSION_FLAGS = 734;
    static constexpr u32 SLOT_COMPOSITE_BLOCK = 735;
    static constexpr u32 SLOT_BLUR_BLOCK = 506;
    static constexpr u32 OCCLUSION_SHADER = 2972;
    static constexpr u32 PASS_OCCLUSION_BACK_FACE = 0;
    static constexpr u32 PASS_OCCLUSION = 1;
    static constexpr u32 PASS_NORMALS = 2;
    static constexpr u32 PASS_TABLE = 0;
    static constexpr u32 PASS_BOUNCE_NORMALS = 3;
    static constexpr u32 SLOT_COPY_WORK = 1075;
    static constexpr u32 WORK_TABLE = 2033;
    static constexpr u32 WORK_DEPTH_FROM_DEVICE = 2247;
    static constexpr u32 WORK_DEPTH_FROM_LINEAR = 2248;
    static constexpr u32 WORK_LINEARIZE = 2249;
    static constexpr u32 WORK_BLUR_HORIZONTAL = 2027;
    static constexpr u32 WORK_BLUR_VERTICAL = 2028;
    static constexpr u32 WORK_RANGE_HORIZONTAL = 2034;
    static constexpr u32 WORK_RANGE_VERTICAL = 2035;
    static constexpr u32 SLOT_BLUR_WEIGHTING = 2029;
    static constexpr u32 BLUR_WEIGHTING_PLAIN = 2030;
    static constexpr u32 BLUR_WEIGHTING_RANGE = 2032;
    static constexpr u32 SLOT_OCCLUSION_SOURCE = 2253;
    static constexpr u32 OCCLUSION_SOURCE_DEPTH = 2254;
    static constexpr u32 WORK_COMPOSITE = 2263;
    static constexpr u32 WORK_BOUNCE_COMPOSITE = 2264;
    static constexpr u32 BLEND_MASK_GROUP_FIRST = 668;
    static constexpr u32 BLEND_BOUNCE = 406;
    static constexpr u32 SAMPLER_POINT = 388;
    static constexpr u32 TEXTURE_LOCAL = 983;
    static constexpr u32 TEXTURE_GLOBAL = 984;
    static constexpr u32 TEXTURE_NORMALS = 985;
    static constexpr u32 TEXTURE_BOUNCE_NORMALS = 986;
    static constexpr u32 TEXTURE_BACK_FACE = 987;
    static constexpr u32 TEXTURE_INTENSITY = 967;
    // Words of block 733.
    static constexpr u32 OCCLUSION_BLOCK_WORDS = 162;
    static constexpr u32 WORD_VIEW_EXTENT = 132;
    static constexpr u32 WORD_PIXEL_EXTENT = 134;
    static constexpr u32 WORD_SCREEN_MAP = 136;
    static constexpr u32 WORD_DEPTH_NUDGE = 140;
    static constexpr u32 WORD_RADIUS = 156;
    static constexpr u32 WORD_MAX_RADIUS = 160;
    // The linear-depth maps' value outside the viewport: no surface.
    static constexpr f32 NO_DEPTH = -3.4028235e38f;

    struct Size {
        u32 mWidth = 0, mHeight = 0;
        bool operator==(const Size&) const = default;
    };

    uAmbientOcclusionFilter();
    ~uAmbientOcclusionFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    void buildKernel();
    void setupTargets();
    void releaseTargets();

    u32 getResolution() const { return mResolution; }
    void setResolution(u32 value);
    bool getUseBackFace() const { return mUseBackFace; }
    void setUseBackFace(bool value);
    bool getIndirectBounce() const { return mIndirectBounce; }
    void setIndirectBounce(bool value);
    u32 getOccluderNum() const { return mOccluderNum; }
    void setOccluderNum(u32 value);

    // The resolution mode the maps and passes follow.
    u32 resolutionMode() const { return mResolution > RESOLUTION_MAX ? RESOLUTION_PAST_MAX : mResolution; }
    // The maps' scale of the screen in the local and global passes.
    f32 localScale() const;
    f32 globalScale() const;
    // The global pass has maps of its own (modes 1 and 3).
    bool hasSeparateGlobalMaps() const;
    // Local and global map sizes for a screen of `screen`.
    Size localSize(Size screen) const;
    Size globalSize(Size screen) const;
    // The blur's tap count as drawn.
    u32 blurTapNum() const { return mBlurTapNum > BLUR_TAP_MAX ? BLUR_TAP_MAX : mBlurTapNum; }
    const f32* getKernel(u32 index) const { return index < KERNEL_NUM ? mKernel[index] : nullptr; }
    // Every target the current settings create exists.
    bool hasTargets() const;
    // `rect` times `scale`, each edge truncated.
    static cDraw::Rect scaleRect(const cDraw::Rect& rect, f32 scale);

    // The passes (the draw runs them in order).
    void drawIntensityTable(cDraw& draw);
    void drawLocal(cDraw& draw);
    void drawGlobal(cDraw& draw);
    void linearizeDepth(cDraw& draw, nDraw::Texture* target, nDraw::Texture* source);
    void downsampleDepth(cDraw& draw, nDraw::Texture* target, nDraw::Texture* source);
    void buildNormalMap(cDraw& draw, nDraw::Texture* target, nDraw::Texture* linearDepth);
    void buildBounceNormalMap(cDraw& draw, nDraw::Texture* target, nDraw::Texture* normals);
    void setupOcclusionConstants(cDraw& draw, const cDraw::Rect& rect, Size map, f32 radius, f32 fallOff);
    void drawOcclusion(cDraw& draw, nDraw::Texture* occlusion, nDraw::Texture* linearDepth, nDraw::Texture* backFace,
                       nDraw::Texture* normals);
    void blurOcclusion(cDraw& draw, nDraw::Texture* occlusion, nDraw::Texture* temp);
    void drawBounce(cDraw& draw);
    void drawLocalBounce(cDraw& draw);
    void drawGlobalBounce(cDraw& draw);

    nDraw::Texture* mpLocalSpaceMap = nullptr;
    nDraw::Texture* mpGlobalSpaceMap = nullptr;
    nDraw::Texture* mpLocalLinearDepthMap = nullptr;
    nDraw::Texture* mpGlobalLinearDepthMap = nullptr;
    nDraw::Texture* mpLocalNormalMap = nullptr;
    nDraw::Texture* mpGlobalNormalMap = nullptr;
    nDraw::Texture* mpLocalBounceMap = nullptr;
    nDraw::Texture* mpGlobalBounceMap = nullptr;
    nDraw::Texture* mpTempDepthMap = nullptr;
    nDraw::Texture* mpLocalTempMap = nullptr;
    nDraw::Texture* mpGlobalTempMap = nullptr;
    nDraw::Texture* mpIntensityTable = nullptr;
    nDraw::Texture* mpLocalBackFaceDepthMap = nullptr;
    nDraw::Texture* mpGlobalBackFaceDepthMap = nullptr;
    f32 mKernel[KERNEL_NUM][4] = {};
    f32 mLocalSpaceOccRadius = 10.0f;
    f32 mLocalSpaceFallOff = 1.0f;
    f32 mGlobalSpaceOccRadius = 20.0f;
    f32 mGlobalSpaceFallOff = 1.0f;
    f32 mDistanceDispersion = 2.0f;
    f32 mIntensityDispersion = 5.0f;
    f32 mIntensity = 1.0f;
    bool mIndirectBounce = false;
    f32 mBounceIntensity = 1.0f;
    u32 mOccluderNum = 8;
    u32 mResolution = 3;
    f32 mOccDecayRatio = 2.0f;
    u32 mBlurTapNum = 5;
    bool mUseBackFace = true;
    f32 mMaxRadius = 0.1f;
    u32 mAmbientMaskGroup = 0;

private:
    // Both chains' maps: local (or global with `global`) linear depth,
    // back-face depth, normals, bounce normals, temporary map and result.
    struct Chain {
        nDraw::Texture* mpDepth;
        nDraw::Texture* mpBackFace;
        nDraw::Texture* mpNormals;
        nDraw::Texture* mpBounce;
        nDraw::Texture* mpTemp;
        nDraw::Texture* mpResult;
    };
    Chain chainOf(bool global) const;
    // A pop keeps the parameter slots: the options the passes set go back
    // to their defaults, so later draws find their programs.
    static void resetOptions(cDraw& draw);
    // The composites' quad: the viewport over the maps, at the scale of the
    // linear depth the occlusion was drawn from.
    void drawComposite(cDraw& draw) const;
    void drawChainBounce(cDraw& draw, bool global);
    Size screenSize() const;
};
