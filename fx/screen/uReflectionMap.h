#pragma once
// A planar reflection map: renders the whole scene again, seen from the
// camera mirrored in a plane, into a render-target texture resource that
// materials sample, optionally softened by a separable Gaussian. It draws in
// a branch of its own, with its own depth-stencil and blur textures, shared
// under its class name so that maps of one size share their memory.
#include "app/unit/cUnit.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

class cResource;
namespace nDraw {
class Texture;
}

class uReflectionMap : public cUnit {
    KX_DECLARE_CLASS(uReflectionMap)

public:
    // The branch's pass mask: the units drawn into a reflection.
    static constexpr u16 REFLECTION_PASS = 2;
    static constexpr u32 MIN_BLUR_TAP = 2;
    static constexpr u32 MAX_BLUR_TAP = 7;
    // Block 506's rows: the source rectangle, then offsets from row 1 and
    // weights from row 12 (the blur work reads eleven of each).
    static constexpr u32 BLUR_BLOCK = 506;
    static constexpr u32 BLUR_OFFSET_ROW = 1;
    static constexpr u32 BLUR_WEIGHT_ROW = 12;
    static constexpr u32 BLUR_BLOCK_WORDS = 92;

    // The taps of one blur: offsets in texture coordinates, weights
    // normalised over all 2k + 1 taps even when fewer are used.
    struct BlurTaps {
        u32 mCount = 0;
        f32 mOffsets[MAX_BLUR_TAP] = {};
        f32 mWeights[MAX_BLUR_TAP] = {};
    };

    uReflectionMap();
    ~uReflectionMap() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Nothing without a reflection map whose texture is a render target.
    void draw(cDraw& draw) override;
    // The two blur passes, reflection map to temporary and back.
    void blur(cDraw& draw);

    // Takes a texture resource (or none) and makes the depth-stencil and
    // temporary textures of its size; anything but a texture counts as none.
    void setReflectionMap(cResource* resource);
    cResource* getReflectionMap() const { return mpReflectionMap; }
    nDraw::Texture* getDepthStencil() const { return mpDepthStencil; }
    nDraw::Texture* getTempTexture() const { return mpTempTexture; }

    // The camera mirrored in the plane (mPos, mNormal), as a row-vector view
    // matrix, from the camera's inverse view matrix (its axes and position).
    KxMatrix44 mirrorView(const KxMatrix44& inverseView) const;
    // The mirrored eye point.
    KxVector3 mirrorPoint(const KxVector3& point) const;
    static bool runsBlur(u32 tap) { return tap >= MIN_BLUR_TAP && tap <= MAX_BLUR_TAP; }
    // The taps of `tap` (2-7) with deviation `dispersion` over `width` texels.
    static BlurTaps blurTaps(u32 tap, f32 dispersion, f32 width);

    KxVector3 mPos{};
    KxVector3 mNormal{0.0f, 1.0f, 0.0f, 0.0f};
    u32 mBlurTap = 1;
    f32 mBlurDispersion = 2.0f;

private:
    void releaseTargets();
    nDraw::Texture* mapTexture() const;
    void renderScene(cDraw& draw, nDraw::Texture* map);
    void writeBlurBlock(cDraw& draw, const BlurTaps& taps);
    void drawBlurQuad(cDraw& draw);

    cResource* mpReflectionMap = nullptr;
    nDraw::Texture* mpDepthStencil = nullptr;
    nDraw::Texture* mpTempTexture = nullptr;
};
