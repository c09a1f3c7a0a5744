#pragma once
// cParticleGeneratorLensFlare: every particle is a light in the scene. The
// draw projects it to the screen and lays the entry's flare elements, one
// textured sprite each, along the line from the light through the screen
// centre to the mirrored point; they fade as the light leaves the viewport,
// are sized by the viewport and turn with the light's distance.
#include "fx/particle/cParticleGenerator.h"

class cPrim;

// The kind block (type 7 has no draw block: offsets from the block's
// start). The element-count word holds the count in its low byte and the
// axis type (bits 8-11) and rotation order (bits 12-15) that turn the
// light's offset angles into its direction; the texture word the texture id (bits 0-10) and the flip-u,
// flip-v and quarter-turn bits (12, 13, 14).
enum : u32 {
    FLARE_KIND_ELEMENT_WORD = 64,
    FLARE_KIND_TEXTURE_WORD = 66,
    FLARE_KIND_FADE_MARGIN = 68,
    FLARE_KIND_OFFSET_CURVE = 70,
    FLARE_KIND_OFFSET_RANGE = 72,  // 3 x (base, range)
    FLARE_KIND_FADE = 96,          // the 48-byte fade block
    FLARE_KIND_SHADER_PARAMS = 144,
    FLARE_KIND_ELEMENTS = 416,     // after the animation and texture paths
    FLARE_ELEMENT_BYTES = 32,
    // The u16 after the elements, when the block holds it: the offset of the
    // texture-scroll block (64 bytes); 0, or a block that ends with the
    // elements, scrolls nothing.
    FLARE_SCROLL_AREA_BYTES = 32,
};

// One flare element as the entry stores it.
struct cLensFlareElement {
    u32 mFrame;  // low byte frame set, bits 8-15 frame index, 16-31 texture parameter
    u32 mColor;
    u16 mPivot[2];
    u32 mShading;  // low byte - 128 into every vertex
    f32 mScale;
    f32 mPosition;  // 0 at the light, 1 at the mirrored point
    f32 mRotation;
    f32 mRotationPerDistance;
};
static_assert(sizeof(cLensFlareElement) == FLARE_ELEMENT_BYTES);

// The flare particle: the base node, then the light's offset, alpha, size
// and colour in two key slots and the primitive word; the two element
// colour arrays lie in the particle's extra area.
struct alignas(16) cLensFlareRecord : cParticleNodeBase {
    KxVector3 mOffset[2];
    f32 mAlpha[2];
    f32 mSize[2];
    u32 mColor[2];
    u32 mPrimitiveWord[2];  // low half, high half
    f32 mCurveRandom[3];
    u16 mScrollOffset;  // of the scroll area within the record, 0: none
    u16 mPad0;
    u32 mPad[4];
};
static_assert(sizeof(cLensFlareRecord) == 224);

// A flare vertex: the billboard vertex layout, whose program draws it.
struct cLensFlareVertex {
    f32 mPosition[3];  // element centre in pixels, z 0
    u32 mColor;
    u16 mU, mV;
    u16 mKindValue;  // 32768: no per-vertex word
    u16 mFactor;     // 8.8, 1
    u16 mSize;       // 8.8
    u16 mAngle;      // 12 bits
    s8 mCornerX, mCornerY;  // offset from the pivot in 4-texel units
    s8 mShading;     // shading byte - 128
    u8 mConstant;    // 16
};
static_assert(sizeof(cLensFlareVertex) == 32);

// The 32-byte parameter block of a flare whose fade block asks for it.
struct cLensFlareParams {
    f32 mLight[3];
    f32 mFadeValue;
    f32 mShader[4];
};
static_assert(sizeof(cLensFlareParams) == 32);

// ---- The draw's arithmetic ----
// `alpha` (8.8) faded over `margin` pixels outside [0, width] x [0, height],
// x first, then y; 0 at or past the margin.
s32 lensFlareEdgeAlpha(f32 x, f32 y, f32 width, f32 height, u32 margin, s32 alpha);
// 1, or the smaller of the height and width ratios to the reference size
// when the viewport's size differs from it.
f32 lensFlareViewportFactor(f32 width, f32 height, f32 referenceWidth, f32 referenceHeight);
// The centre of an element at `along` on the line from the light (sx, sy)
// through the screen centre.
void lensFlareElementCentre(f32 (&out)[2], f32 sx, f32 sy, f32 width, f32 height, f32 along);
// The 12-bit angle of an element at `distance` from the camera.
u16 lensFlareAngle(const cLensFlareElement& element, f32 distance);
// The low primitive word of an element: the particle's, its texture id
// replaced by a non-zero texture parameter, the record index in bits
// 16-25 and primitive kind 13.
u32 lensFlarePrimitiveWord(u32 particleWord, u32 textureParam, u32 recordIndex);

class cParticleGeneratorLensFlare : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorLensFlare)

public:
    static constexpr u8 DRAW_FLARE = 7;
    static constexpr u32 STATE_NO_MOTION = 1u << 14;
    static constexpr u32 PRIMITIVE_KIND = 13;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void translate(const KxVector3& v) override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    u32 getElementCount() const { return mDrawParam.u8At(FLARE_KIND_ELEMENT_WORD); }
    // The texture-scroll block's offset in the kind block, 0 for none.
    u32 getScrollBlock() const;
    cLensFlareElement getElement(u32 i) const;
    // The element colours of key slot `slot` (0 or 1) of a particle.
    u32* elementColors(const cParticleNodeBase& node, u32 slot) const;
    // The per-particle step; false ends the particle.
    bool updateParticle(cLensFlareRecord& p);

private:
    // The light's offset of a particle: the axis of the generator's axis
    // type turned in its rotation order by the angles of the curve at the
    // particle's age (with its three random inputs) or of the ranges.
    KxVector3 lightOffset(const cLensFlareRecord& p) const;
    KxVector3 placeOffset(const KxVector3& offset) const;
    void fillElementColors(cLensFlareRecord& p, u32 slot);
    void runColorHook(cLensFlareRecord& p);
    // One particle's elements into the batch; `alpha` 0-256.
    void drawParticle(cDraw& draw, cPrim& prim, const cLensFlareRecord& p, s32 alpha, s32 priority,
                      const u8 (&fade)[48], const KxVector3& view);
    void pushParams(cDraw& draw, cPrim& prim, const KxVector3& light, const u8 (&fade)[48]) const;
    // The scroll at the draw instant in texels of a w x h frame.
    void scrollTexels(const cLensFlareRecord& p, u16 w, u16 h, u16 (&out)[2]) const;
};
