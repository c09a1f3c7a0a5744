#pragma once
// uBokehFilter: the depth of field the game's screens use (the bokeh
// fader drives its far blur). It keeps uDOFFilter's focus settings, focus
// depths, lens constants and filter block and draws its own chain: a
// prefilter into the three mip levels of a half-size texture, a far layer
// gathered over a tap pattern at third size (or straight over the frame),
// and a near layer (off by default) over a reduced and inflated depth.
#include "core/math/KxVector.h"
#include "fx/filter/uDOFFilter.h"
#include "render/device/cDraw.h"

class uBokehFilter : public uDOFFilter {
    KX_DECLARE_CLASS(uBokehFilter)

public:
    static constexpr u32 TAP_MAX = 25;
    static constexpr u32 PRESET_NUM = 3;
    static constexpr u32 DEFAULT_PATTERN = 0xEFFFEE;
    static constexpr u32 CENTRE_TAP_BIT = 1u << 12;
    static constexpr u32 PREFILTER_LEVELS = 3;
    // The tap block: five header words, then one 16-byte row per tap from
    // word 8 (432 bytes for 25 taps).
    static constexpr u32 SLOT_TAP_BLOCK = 737;
    static constexpr u32 TAP_BLOCK_ROW_WORD = 8;
    static constexpr u32 TAP_BLOCK_WORDS = TAP_BLOCK_ROW_WORD + 4 * TAP_MAX;
    // Package objects of the chain.
    static constexpr u32 WORK_PREFILTER = 2270;
    static constexpr u32 SLOT_PREFILTER_OPTION = 2268;
    static constexpr u32 WORK_DEPTH_REDUCTION = 2271;
    static constexpr u32 WORK_FAR_COMPOSITE = 2272;
    static constexpr u32 WORK_NEAR_COMPOSITE = 2273;
    static constexpr u32 WORK_DEPTH_INFLATION = 2274;
    static constexpr u32 SLOT_GATHER_OPTION = 2275;
    static constexpr u32 GATHER_OPTION_NEAR = 2276;
    static constexpr u32 SLOT_NOISE_OPTION = 2280;
    static constexpr u32 NOISE_OPTION_ON = 2281;
    static constexpr u32 WORK_FAR_GATHER = 2282;
    static constexpr u32 WORK_NEAR_GATHER = 2283;
    static constexpr u32 BLEND_LAYER = 402;

    uBokehFilter();
    ~uBokehFilter() override;
    static void* allocate(size_t size, size_t alignment);
    void buildPropertyList(KxPropertyList& list) override;
    void update() override { updateTapPattern(); }
    void draw(cDraw& draw) override;

    // The taps of mPreset (or, above the presets, of the bits of mPattern).
    void updateTapPattern();
    // The layer textures the settings ask for (on the game thread).
    void prepareTargets() override;
    // The tap block: header words and the first mTapCount rows of `taps`.
    void setTapConstants(cDraw& draw, f32 mipScale, const f32 (*taps)[4]) const;
    // The composites' source rectangle: the viewport fractions over a
    // target of `target` texels snapped out to whole third-size texels and
    // kept within `bound`.
    static cDraw::Rect snappedSource(const f32 (&fractions)[4], const cDraw::QuadSize& target,
                                     const cDraw::QuadSize& bound);

    nDraw::Texture* getNearTexture() const { return mpNearTexture; }
    nDraw::Texture* getFarTexture() const { return mpFarTexture; }

    u32 mPattern = DEFAULT_PATTERN;
    u32 mTapCount = 0;
    KxVector2 mTapPattern[TAP_MAX] = {};
    f32 mScale = 0.01f;
    f32 mScaleNear = 1.0f;
    f32 mScaleFar = 1.0f;
    f32 mAlphaScale = 10.0f;
    f32 mMipScale = 0.5f;
    f32 mMipScaleNear = 1.0f;
    f32 mMipScaleFar = 1.0f;
    f32 mMipBias = 0.0f;
    bool mUseFarReduction = true;
    bool mCorrectReductionNoise = false;
    bool mDisableNear = true;
    bool mDisableFar = false;
    bool mFast = true;
    bool mFP16 = false;
    bool mDithering = false;
    u32 mPreset = 0;

private:
    struct Layers;
    void drawPrefilter(cDraw& draw, const Layers& layers);
    void drawNearLayer(cDraw& draw, const Layers& layers);
    void drawComposites(cDraw& draw, const Layers& layers, bool nearRan);
    // One layer pass into `target`: the viewport from its size, the quad over
    // the source viewport, the strips outside cleared to `outside`.
    static void drawLayerPass(cDraw& draw, nDraw::Texture* target, u32 level, const Layers& layers, f32 outside);

    nDraw::Texture* mpSmallZ = nullptr;
    nDraw::Texture* mpInflateZ = nullptr;
    nDraw::Texture* mpNearTexture = nullptr;
    nDraw::Texture* mpFarTexture = nullptr;
};
