#pragma once
// uDOFFilter: blurs the frame by distance from a focus distance in front
// of the camera. The Gaussian method shrinks the frame to half size with a
// per-pixel blur amount, blurs it by separable passes and lays it back by
// one of three composites (mType); the sprite method (mbGSDOF) draws every
// half-size pixel as a point sprite shaped by the diaphragm texture into an
// accumulation texture and lays that over the frame. The bokeh filter keeps its focus settings, focus depths and
// lens constants and replaces the passes.
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

class cResource;
namespace nDraw {
class BlendState;
class DepthStencilState;
class Texture;
}  // namespace nDraw

class uDOFFilter : public uFilter {
    KX_DECLARE_CLASS(uDOFFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 16;
    // The filter block and its byte layout's word offsets.
    static constexpr u32 SLOT_FILTER_BLOCK = 732;
    static constexpr u32 FILTER_BLOCK_WORDS = 56;
    static constexpr u32 WORD_TEMP_SIZE = 32;
    static constexpr u32 WORD_FRAME_SIZE = 34;
    static constexpr u32 WORD_GRADATE = 36;
    static constexpr u32 WORD_FOCUS = 39;
    static constexpr u32 WORD_COC = 44;
    static constexpr u32 WORD_NEAR_RANGE = 47;
    static constexpr u32 TAP_ROW_NUM = 8;
    // Package objects of the Gaussian method.
    static constexpr u32 WORK_BLUR_AMOUNT = 2238;
    static constexpr u32 WORK_COMPOSITE_FIRST = 2240;
    static constexpr u32 COMPOSITE_TYPE_NUM = 3;
    static constexpr u32 SLOT_BLURRED_TEXTURE = 982;
    static constexpr u32 BLEND_COMPOSITE = 432;
    static constexpr u32 SAMPLER_POINT = 388;
    static constexpr u32 SAMPLER_LINEAR = 389;
    // Package objects and block words of the sprite method.
    static constexpr u32 SPRITE_SHADER = 2971;
    static constexpr u32 WORK_SPRITE_COMPOSITE = 2243;
    static constexpr u32 BLEND_SPRITES = 449;
    static constexpr u32 SLOT_ACCUMULATION = 871;
    static constexpr u32 SLOT_RAMP_LAYOUT = 82;
    static constexpr u32 WORD_SPRITE_ONE = 44;
    static constexpr u32 WORD_SPRITE_SIZE = 46;
    static constexpr u32 WORD_SPRITE_CLEAR = 52;
    static constexpr f32 SPRITE_RANGE_MIN = 0.0001f;
    // The four viewports of the accumulation texture for a W x H frame.
    struct SpriteGrid {
        u32 mPointsPerRow = 0;  // points per instance (at most the ramp's length)
        u32 mRows = 0;          // instances
        cDraw::Rect mViewports[4] = {};
    };

    // Device depths of the focus, near and far distances.
    struct Focus {
        f32 mFocal = 0.0f;
        f32 mNear = 0.0f;
        f32 mFar = 0.0f;
    };

    uDOFFilter();
    ~uDOFFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void postMove() override { prepareTargets(); }
    void draw(cDraw& draw) override;

    // Kept at or below mFocal, at or above the viewport-0 camera's near
    // plane, and at least 0.
    void setNear(f32 value);
    // Kept at or above mFocal and at or below that camera's far plane.
    void setFar(f32 value);
    f32 getNear() const { return mNear; }
    f32 getFar() const { return mFar; }
    f32 getFocal() const { return mFocal; }
    void setFocal(f32 value) { mFocal = value; }
    u32 getBlurCount() const { return mBlurCount; }
    void setBlurCount(u32 value) { mBlurCount = value; }
    bool getGSDOF() const { return mbGSDOF; }
    void setGSDOF(bool value) { mbGSDOF = value; }
    // Creates what the selected method lacks (on the game thread).
    virtual void prepareTargets();

    // The focus depths as the context's camera projects them.
    Focus calcFocus(const cDraw& draw) const;
    // mCoCScale and mCoCBias from the context's clip distances and the
    // focus depth `focal`; they are stored in the fields as well.
    void calcLensConstants(const cDraw& draw, f32 focal, f32& scale, f32& bias);
    // The filter block's focus words: gradate colour, depths, blur limits and
    // the two range reciprocals.
    void writeFocusWords(f32* block, const Focus& focus) const;
    // The lens words, the tap rows over `temp` and the frame's reciprocal size.
    void writeLensWords(f32* block, f32 scale, f32 bias, const nDraw::Texture& temp, u32 width, u32 height) const;
    // The sprite method's grid and viewports for a frame of width x height.
    static SpriteGrid spriteGrid(u32 width, u32 height);
    // The filter block's words of the sprite method.
    void writeSpriteWords(f32* block, const Focus& focus) const;

    nDraw::Texture* getTempTexture(u32 index) const { return index < 2 ? mpTempTexture[index] : nullptr; }
    nDraw::BlendState* getOwnBlendState() const { return mpBlendState; }
    nDraw::DepthStencilState* getOwnDepthState() const { return mpDepthState; }

    u32 mType = 1;
    u32 mBlurType = 2;
    KxVector3 mGradateColor{1.0f, 1.0f, 1.0f, 0.0f};
    f32 mBlurSize = 1.0f;
    f32 mAperture = 1.0f;
    f32 mFocalLength = 0.8f;
    f32 mLowCoCScale = 1.0f;
    f32 mCoCScale = 0.953756f;
    f32 mCoCBias = 0.267385f;
    f32 mFarBlurLimit = 1.0f;
    f32 mNearBlurLimit = 1.0f;

protected:
    // A render-target texture of the class's temporary-surface group.
    static nDraw::Texture* makeSharedTarget(const char* group, const char* name, u32 width, u32 height, u32 levels,
                                            u32 format);
    void releaseTexture(nDraw::Texture*& texture);
    void drawGaussian(cDraw& draw);
    void drawSprites(cDraw& draw);

    u32 mBlurCount = 1;
    bool mbGSDOF = false;
    f32 mNear = 200.0f;
    f32 mFar = 200000.0f;
    f32 mFocal = 1000.0f;
    nDraw::Texture* mpTempTexture[2] = {};
    nDraw::Texture* mpTempAccTexture = nullptr;
    cResource* mpDiaphragm = nullptr;

private:
    nDraw::BlendState* mpBlendState = nullptr;
    nDraw::DepthStencilState* mpDepthState = nullptr;
};
