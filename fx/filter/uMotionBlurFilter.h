#pragma once
// uMotionBlurFilter: smears a camera viewport's finished image along the
// screen-space motion of its pixels. Each draw first builds a velocity map
// (the camera's movement since the previous frame reconstructed from the
// depth, then the units' own motion drawn by their materials), then blurs
// by one of two methods: a feedback blur repeated mFeedbackNum + 1 times
// with harmonically falling weights, or a reconstruction blur working from
// the maximum velocity of 20 x 20-pixel tiles.
#include "fx/filter/uFilter.h"

namespace nDraw {
class Texture;
}

class uMotionBlurFilter : public uFilter {
    KX_DECLARE_CLASS(uMotionBlurFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 2;
    static constexpr u32 TILE_SIZE = 20;
    // A frame runs at most this many blur passes, whatever mFeedbackNum says.
    static constexpr u32 PASS_MAX = 16;
    // The velocity branch's draw-mode mask and scene-target index.
    static constexpr u16 VELOCITY_PASS_MASK = 32;
    static constexpr u32 VELOCITY_TARGET_INDEX = 1;
    static constexpr u32 SOURCE_TARGET_INDEX = 24;
    // Package objects.
    static constexpr u32 SLOT_BLUR_BLOCK = 648;
    static constexpr u32 BLOCK_WORDS = 20;
    static constexpr u32 SLOT_PREVIOUS_CAMERA = 379;
    static constexpr u32 PREVIOUS_CAMERA_WORDS = 48;
    static constexpr u32 VELOCITY_DEPTH_STATE = 456;
    static constexpr u32 WORK_CAMERA_VELOCITY = 1796;
    static constexpr u32 WORK_SOURCE = 1797;
    static constexpr u32 WORK_BLUR_FIRST = 1798;
    static constexpr u32 WORK_BLUR_SECOND = 1800;
    static constexpr u32 WORK_COMPOSITE = 1802;
    static constexpr u32 WORK_NEIGHBOR_MAX = 1807;
    static constexpr u32 WORK_RECONSTRUCT = 1811;
    static constexpr u32 TILE_SHADER = 2943;
    static constexpr u32 SLOT_TILE_MAX_VIEW = 1053;
    static constexpr u32 SLOT_NEIGHBOR_TEXTURE = 871;
    static constexpr u32 SLOT_BLUR_SAMPLER = 1814;
    static constexpr u32 BLUR_SAMPLER_REDUCED = 1815;
    static constexpr u32 BLEND_COMPOSITE = 432;

    uMotionBlurFilter();
    ~uMotionBlurFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void postMove() override { updateTargets(); }
    void draw(cDraw& draw) override;

    void updateTargets();
    bool getReconstructBlur() const { return mReconstructBlur; }
    void setReconstructBlur(bool value);
    void drawFeedback(cDraw& draw);
    void drawReconstruction(cDraw& draw);

    // The number of blur passes drawn: mFeedbackNum + 1, bounded.
    u32 passNum() const { return mFeedbackNum < PASS_MAX ? mFeedbackNum + 1 : PASS_MAX; }
    // Weight of feedback pass `pass` out of `count`: 0.25 / ((pass + 1) H),
    // H the harmonic sum of the count.
    static f32 feedbackWeight(u32 pass, u32 count);
    // Thread groups of the tile-maximum dispatch over a map `size` texels across.
    static u32 tileGroups(u32 size) { return (size + TILE_SIZE - 1) / TILE_SIZE; }
    // The working scale of mResolution and the velocity divisor of
    // mVelocityResolution (the reconstruction method works at full size).
    f32 workingScale() const;
    u32 velocityDivisor() const;
    // The current inverse view-projection times the previous view-projection.
    static void reprojection(const f32* inverseViewProjection, const f32* previousViewProjection, f32* out);
    // The six inward planes of the frustum of `inverseViewProjection`
    // between the near plane and view distance `limit` under `projection`.
    static void cutFrustum(const f32* inverseViewProjection, const f32* projection, f32 limit, f32* planes);

    nDraw::Texture* getVelocityMap() const { return mpVelocityMap; }
    nDraw::Texture* getTempTexture() const { return mpTempTexture; }
    nDraw::Texture* getBlurTempTexture() const { return mpBlurTempTexture; }
    nDraw::Texture* getTempDepth() const { return mpTempDepth; }
    nDraw::Texture* getTileMax() const { return mpTileMax; }
    nDraw::Texture* getNeighborMax() const { return mpNeighborMax; }

    f32 mDepthLimit = 3000.0f;
    f32 mFBLimit = 0.05f;
    f32 mFBScale = 0.5f;
    f32 mFBDepthBias = 20.0f;
    bool mStretchBlur = true;
    bool mCameraBlur = false;
    bool mMedianBlur = false;
    u32 mFeedbackNum = 0;
    s32 mSampleLevel = 1;
    s32 mResolution = 0;
    s32 mBuiltResolution = -1;
    s32 mVelocityResolution = 0;
    s32 mBuiltVelocityResolution = -1;
    f32 mOBLimit = 0.1f;
    f32 mSBScale = 0.5f;
    f32 mSBDepthBias = 20.0f;
    f32 mRBScale = 0.5f;

private:
    // What both methods take from the frame target set before any branch.
    struct Inputs {
        nDraw::Texture* mpDepth;
        nDraw::Texture* mpDepthTarget;
        nDraw::Texture* mpCopy;
        nDraw::Texture* mpColour;
        cDraw::QuadSize mSource;
    };
    bool takeInputs(cDraw& draw, Inputs& inputs) const;
    // Fills a fresh block 648; null without command memory.
    f32* writeBlock(cDraw& draw, f32 bias, f32 limit, f32 scale, bool reprojection) const;
    // Replaces the previous camera by the current one (mCameraBlur); the
    // block current before, which restoreCamera binds again.
    cDraw::Slot overrideCamera(cDraw& draw) const;
    static void restoreCamera(cDraw& draw, const cDraw::Slot& saved);
    void drawVelocity(cDraw& draw, const Inputs& inputs, bool reconstruct);
    cDraw::Rect velocityViewport(const cDraw& draw, const Inputs& inputs) const;
    u32 blurWork() const;
    void releaseTextures();

    nDraw::Texture* mpTempTexture = nullptr;
    nDraw::Texture* mpBlurTempTexture = nullptr;
    nDraw::Texture* mpVelocityMap = nullptr;
    nDraw::Texture* mpTempDepth = nullptr;
    nDraw::Texture* mpTileMax = nullptr;
    nDraw::Texture* mpNeighborMax = nullptr;
    bool mReconstructBlur = true;
};
