#pragma once
// uBlurFilter: blurs the frame drawn so far. It shrinks the stage's target
// to a half-size texture (in sphere mode masked by up to four world
// spheres), runs a separable five-tap Gaussian over it mBlurCount times and
// lays the result back over the target, tinted by mColor and combined
// through one of eleven blend states.
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

namespace nDraw {
class Texture;
}

class uBlurFilter : public uFilter {
    KX_DECLARE_CLASS(uBlurFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 0x1021;
    static constexpr u32 TYPE_SPHERE_MASK = 2;
    static constexpr u32 SPHERE_NUM = 4;
    static constexpr u32 TAP_NUM = 5;
    static constexpr u32 BLEND_TYPE_NUM = 11;
    // Package objects: the blur block, the sphere block, the stencil-test
    // state, the pixel works and the source sampler's blur value.
    static constexpr u32 SLOT_BLUR_BLOCK = 506;
    static constexpr u32 SLOT_SPHERE_BLOCK = 744;
    static constexpr u32 SLOT_STENCIL_STATE = 505;
    static constexpr u32 WORK_HORIZONTAL = 2027;
    static constexpr u32 WORK_VERTICAL = 2028;
    static constexpr u32 WORK_MASKED_DOWN_SAMPLE = 2319;
    static constexpr u32 WORK_COMPOSITE = 2320;
    static constexpr u32 SLOT_NEAR_OPTION = 2315;
    static constexpr u32 NEAR_OPTION_ON = 2316;
    static constexpr u32 SLOT_ALPHA_MASK_OPTION = 2317;
    static constexpr u32 ALPHA_MASK_OPTION_ON = 2318;
    static constexpr u32 SAMPLER_BLUR = 389;
    // Word offsets in the blur block of the offsets' and weights' rows.
    static constexpr u32 BLOCK_OFFSET_WORD = 4;
    static constexpr u32 BLOCK_WEIGHT_WORD = 48;
    // The taps the shared blur work reads (the occlusion blur's eleven);
    // those past TAP_NUM weigh 0.
    static constexpr u32 SHADER_TAP_NUM = 11;
    // The blur block's size in words: clamp rectangle, offsets and weights.
    static constexpr u32 BLOCK_WORDS = BLOCK_WEIGHT_WORD + 4 * SHADER_TAP_NUM;

    // Both temporary textures at half the screen size.
    uBlurFilter();
    ~uBlurFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;
    // The sphere block and the mask options of the masked down-sample.
    void setupSphereMask(cDraw& draw) const;

    // The package blend object of blend type `type`; 0 past the table
    // (the current blend state stays).
    static u32 blendStateOf(u32 type);
    // mColor as bytes R, G, B, A (255 above 1, else truncated).
    u32 packColor() const;
    // The clamp rectangle, tap offsets and weights of one blur direction
    // over a texture `size` texels across, as the blur block holds them
    // (the depth-of-field blur fills it the same way).
    static void fillBlurBlock(f32* block, const f32 (&clamp)[4], u32 size, f32 spacing);
    // `count` horizontal-then-vertical passes ping-ponging between `image`
    // and `other` (the result ends in `image`), both sized alike, drawn
    // into `rect`; the caller has set the technique and sampler.
    static void drawBlurPasses(cDraw& draw, nDraw::Texture* image, nDraw::Texture* other, const cDraw::Rect& rect,
                               const f32 (&clamp)[4], u32 count, f32 spacing);

    nDraw::Texture* getTempTexture(u32 index) const { return index < 2 ? mpTempTexture[index] : nullptr; }

    u32 mType = 1;
    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    u32 mBlurCount = 1;
    f32 mBlurParam = 1.79f;
    u32 mBlendStateType = 1;
    f32 mNearDistance = 0.0f;
    f32 mAttenuation = 1.0f;
    // Centre x, y, z and radius.
    KxVector4 mSpheres[SPHERE_NUM] = {};
    s32 mStencilID = -1;
    bool mUseAlphaMask = false;

private:
    void createTempTextures();
    nDraw::Texture* mpTempTexture[2] = {};
};
