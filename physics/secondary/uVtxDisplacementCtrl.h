#pragma once
// uVtxDisplacementCtrl: bakes two curves into a render-target texture that
// materials sample. Each draw writes the curves into one of two
// processor-written lookup textures (by frame parity, so the previous
// frame's commands never read the texture being written) and copies it
// texel for texel into the target in the branch "Tattoo". Row 0 holds
// mCurve over x = i / (width - 1); a four-row target also gets mCurve2 in
// row 3. Only targets of one 32-bit float per texel get lookup textures;
// a target not yet loaded gets them at the first draw that finds its
// texture.
#include "app/unit/cUnit.h"
#include "core/math/KxHermiteCurve.h"

class rRenderTargetTexture;
class cResource;
namespace nDraw {
class Texture;
}  // namespace nDraw

class uVtxDisplacementCtrl : public cUnit {
    KX_DECLARE_CLASS(uVtxDisplacementCtrl)

public:
    // The draw layer's format code of one 32-bit float per texel.
    static constexpr u32 FORMAT_R32F = 14;

    uVtxDisplacementCtrl();
    ~uVtxDisplacementCtrl() override;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    // One counted reference moves to `resource`; the lookup textures are
    // made again for it (none for null).
    void setRTTexture(rRenderTargetTexture* resource);
    rRenderTargetTexture* getRTTexture() const { return mpRTTexture; }
    nDraw::Texture* getCurveTexture(u32 parity) const { return mpTexCurve[parity & 1]; }
    // The curve rows as the draw writes them into a lookup texture of
    // `width` texels: row 0, and with `fourRows` row 3 after it.
    void evaluateRows(u32 width, bool fourRows, f32* row0, f32* row3) const;

    rRenderTargetTexture* mpRTTexture = nullptr;
    nDraw::Texture* mpTexCurve[2] = {};
    KxHermiteCurve mCurve;
    KxHermiteCurve mCurve2;

private:
    cResource* getRTValue() const;
    void setRTValue(cResource* resource);
    void releaseCurveTextures();
    void createCurveTextures();
    void writeCurves(nDraw::Texture& texture) const;
};
