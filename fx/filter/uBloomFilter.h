#pragma once
// uBloomFilter: a glow around the bright parts of the frame. The quarter-
// size colour buffer goes through a bright pass tinted by a colour, is
// reduced to four levels (a quarter to a thirty-second of the screen),
// each level blurred by a separable 15-tap Gaussian of one dispersion, the
// levels gathered into one quarter-size texture and that laid over the
// stage's target. cBloomParam holds the settings and textures of one bloom,
// once in the filter and once per region in the multi-region bloom.
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

namespace nDraw {
class Texture;
}

class cBloomParam {
public:
    static constexpr u32 LEVEL_NUM = 4;
    static constexpr u32 BLUR_TAPS = 8;

    cBloomParam() { setDefaults(); }
    ~cBloomParam() { releaseTextures(); }
    cBloomParam(const cBloomParam&) = delete;
    cBloomParam& operator=(const cBloomParam&) = delete;

    // The nine textures at the screen size of the call, in `owner`'s
    // temporary-surface group; a failed one stays null. Returns the gather.
    nDraw::Texture* createTextures(const uFilter& owner);
    void setDefaults();
    // The distance fade over start..end, on when either is not 0.
    void setDistanceFade(f32 start, f32 end) {
        mStartZ = start;
        mEndZ = end;
        mAttenuationEnable = start != 0.0f || end != 0.0f;
    }
    void releaseTextures();
    bool hasAllTextures() const;
    // Every setting of `other`; the textures stay this block's own.
    void copySettings(const cBloomParam& other);
    // The eight normalised weights of level `level`'s blur.
    void calcLevelWeights(u32 level, f32 (&weights)[BLUR_TAPS]) const;
    // The size of level `level` for a screen of `width` x `height`.
    static void levelSize(u32 level, u32 width, u32 height, u32& levelWidth, u32& levelHeight);

    nDraw::Texture* mpGlareTemp[LEVEL_NUM] = {};
    nDraw::Texture* mpBloomTemp[LEVEL_NUM] = {};
    nDraw::Texture* mpRTGather = nullptr;
    KxVector3 mBloomColor{};
    f32 mBloomDispersion = 0.0f;
    f32 mBloomThrethold = 0.0f;
    f32 mStartZ = 0.0f;
    f32 mEndZ = 0.0f;
    KxVector3 mPos{};
    KxVector3 mLightDir{};
    f32 mAngleStart = 0.0f;
    f32 mAngleEnd = 0.0f;
    f32 mAngleFloor = 0.0f;
    f32 mEdgeFadeWidth = 0.0f;
    f32 mEdgeFloor = 0.0f;
    s32 mStencilID = -1;
    bool mAttenuationEnable = false;
    bool mAngleAttenuationEnable = false;
    bool mAngleBothSides = false;
    bool mAngleUseMin = false;
    bool mEdgeAttenuationEnable = false;
    bool mConeFilter = true;
    bool mLegacy = false;
};

class uBloomFilter : public uFilter {
    KX_DECLARE_CLASS(uBloomFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 1000;
    // The level chain's stage without a stencil limit.
    static constexpr u32 CHAIN_SCENE_INDEX = 20;
    static constexpr u32 CHAIN_PRIORITY = 1;
    // Package objects: the bloom shader and its variants, the tint and blur
    // blocks, the level textures of the gather, the additive blend.
    static constexpr u32 SHADER = 2966;
    static constexpr u32 VARIANT_COMPOSITE = 0;
    static constexpr u32 VARIANT_BRIGHT = 1;
    static constexpr u32 VARIANT_REDUCE = 2;
    static constexpr u32 VARIANT_BLUR = 3;
    static constexpr u32 VARIANT_CONE = 4;
    static constexpr u32 VARIANT_GATHER = 5;
    static constexpr u32 VARIANT_BRIGHT_CTR = 6;
    static constexpr u32 SLOT_TINT_BLOCK = 722;
    static constexpr u32 SLOT_BLUR_BLOCK = 723;
    static constexpr u32 BLUR_BLOCK_WORDS = 36;
    static constexpr u32 SLOT_LEVEL0_TEXTURE = 854;
    static constexpr u32 SLOT_LEVEL3_TEXTURE = 871;
    static constexpr u32 BLEND_ADD = 406;
    static constexpr u32 SLOT_STENCIL_STATE = 505;

    uBloomFilter();
    ~uBloomFilter() override;
    static void* allocate(size_t size, size_t alignment);
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    // The whole effect of `block` for `owner` at `strength`.
    static void drawBloom(cDraw& draw, const uFilter& owner, const cBloomParam& block, f32 strength);
    // The bright pass, reductions, blurs and gather; false when the stencil
    // copy it starts from is missing and nothing was gathered.
    static bool drawLevels(cDraw& draw, const uFilter& owner, const cBloomParam& block);
    // The tint block's four words for `strength`.
    static void tintWords(const cDraw& draw, const cBloomParam& block, f32 strength, f32 (&words)[4]);

    // The one "mCTREmulation" all bloom filters share.
    bool getCTREmulation() const { return sCTREmulation; }
    void setCTREmulation(bool value) { sCTREmulation = value; }

    cBloomParam mParam;

private:
    static bool sCTREmulation;
};
