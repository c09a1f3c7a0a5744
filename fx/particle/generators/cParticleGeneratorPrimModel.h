#pragma once
// The primitive-model generator: every particle draws as a small mesh
// tessellated on the fly (a ring band, a sphere or a flat sheet, plain or
// textured) whose shape follows four shape values, a scale vector and its
// rotation. The vertices are the polygon family's 32-byte layout in world
// space, written as primitive entries of classes 3 and 19.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/PolygonQuads.h"

class rEffectAnim;
struct cParticleQuadTarget;

// The kind block's primitive-model fields.
enum : u32 {
    PRIM_KIND_FLAGS = 624,
    PRIM_KIND_GRADIENT_MODE = 626,
    PRIM_KIND_ORIENT_AXIS = 627,
    PRIM_KIND_ORIENT = 628,  // bits 0-15 the gradient band, 20 and 21 the frame product
    PRIM_KIND_PROJECTION = 631,
    PRIM_KIND_COLOR_PAIR_B = 632,
    PRIM_KIND_SEGMENT_COUNT = 640,
    PRIM_KIND_SEGMENT_REPEAT = 642,
    PRIM_KIND_FIRST_SEGMENT = 644,
    PRIM_KIND_LAST_SEGMENT = 646,
    PRIM_KIND_BAND_COUNT = 648,
    PRIM_KIND_BAND_REPEAT = 650,
    PRIM_KIND_FIRST_BAND = 652,
    PRIM_KIND_LAST_BAND = 654,
    PRIM_KIND_SCALE = 656,
    PRIM_KIND_SCALE_SPEED = 680,
    PRIM_KIND_ROTATION = 704,
    PRIM_KIND_ROTATION_SPEED = 728,
    PRIM_KIND_ANGLE_FADE_START = 816,
    PRIM_KIND_ANGLE_FADE_END = 820,
    PRIM_KIND_ANGLE_FADE_CURVE = 824,
    PRIM_KIND_UV_SCROLL = 832,
    PRIM_KIND_COLOR_CURVE_B = 836,
    PRIM_KIND_ROTATION_CURVE = 840,
    PRIM_KIND_SCALE_CURVE = 844,
    PRIM_KIND_SHAPE_CURVES = 848,  // four 16-bit offsets
    PRIM_KIND_DAMPING = 856,
    PRIM_KIND_STRETCH = 860,
    PRIM_KIND_END = 864,
};

// The draw types of the kind.
enum : u32 {
    PRIM_DRAW_UNFADED = 6,
    PRIM_DRAW_FADED = 31,
};

// The primitive kinds (bits 0-3 of the flags word).
enum : u32 {
    PRIM_RING = 0,
    PRIM_TEXTURED_RING = 1,
    PRIM_SPHERE = 2,
    PRIM_TEXTURED_SPHERE = 3,
    PRIM_SHEET = 4,
    PRIM_TEXTURED_SHEET = 5,
};

// Node mode bits of the kind: the colour curves and the four shape curves.
enum : u32 {
    PRIM_MODE_COLOR_CURVE_A = 1u << 17,
    PRIM_MODE_COLOR_CURVE_B = 1u << 18,
    PRIM_MODE_SHAPE_CURVE = 1u << 24,  // shifted by the shape value's number
};

struct alignas(16) cPrimModelRecord : cParticleRotationNode {
    static constexpr u32 SCROLL_BYTES = 32;

    cParticlePatternState mPattern;
    KxVector3 mScale[2];
    f32 mShape[2][4];
    u32 mColors[2][2];  // [slot][A, B], after fade
    f32 mPatternFrame[2];
    u16 mUvScrollOffset;  // of the scroll state in the record, 0: none
    u16 mGradientBand;
    u32 mGradientMode;
    u32 mBaseColor[2];  // A, B before fade
    u16 mColorBlend[2];
    f32 mPatternRandom;
    KxVector3 mScaleSpeed;  // or the vector curve's random blends
    f32 mShapeSpeed[4];     // or the shape curves' random blends

    // The direction slots live in the rotation node's kind words.
    KxVector3 direction(u32 slot) const;
    void setDirection(u32 slot, const KxVector3& d);
    const f32* scrollArea() const {
        return mUvScrollOffset != 0 ? reinterpret_cast<const f32*>(reinterpret_cast<const u8*>(this) + mUvScrollOffset)
                                    : nullptr;
    }
};

// What a mesh writer reads of one particle at the draw instant.
struct PrimDrawState {
    f32 mShape[4];
    u32 mColorA;
    u32 mColorB;
    s32 mFactor;  // 8.8
    s32 mSortKey;  // 0x7FFF: a depth key per primitive
    s32 mVertexParam;
};

// The primitive-model vertex: the polygon family's layout (4.12 texture
// coordinates, the three light bytes, the pattern byte).
using cPrimModelVertex = cPolygonVertex;

// The gradient weight 0..256 of band edge x of nb edges with the mode's
// band g; 0 for edge 0 and wherever a divisor would be 0.
s32 primGradientWeight(u32 mode, s32 x, s32 nb, s32 g);
// Byte by byte a + ((b - a) t >> 8).
u32 primGradientColor(u32 a, u32 b, s32 t);

class cParticleGeneratorPrimModel : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorPrimModel)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    // The scratch the kind's writers need, then the kind data.
    bool setupKindData() override;
    void translate(const KxVector3& v) override { translateAttached(v); }
    void refreshParticles() override { refreshDirections(); }
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    // The slot's body: the builder of the kind and draw type.
    void drawWith(cDraw& draw, s32 alpha, u8* scratch);
    // Scratch bytes one particle's mesh takes (the segment range's points).
    u32 scratchBytes() const;
    u32 getPrimitiveKind() const { return mPrimitiveKindNo; }

    // The builders of each kind, faded and unfaded.
    void drawRing(cDraw& draw, s32 alpha, u8* scratch);
    void drawRingUnfaded(cDraw& draw, s32 alpha, u8* scratch);
    void drawTexturedRing(cDraw& draw, s32 alpha, u8* scratch);
    void drawTexturedRingUnfaded(cDraw& draw, s32 alpha, u8* scratch);
    void drawSpheres(cDraw& draw, s32 alpha, u8* scratch);
    void drawSpheresUnfaded(cDraw& draw, s32 alpha, u8* scratch);
    void drawTexturedSpheres(cDraw& draw, s32 alpha, u8* scratch);
    void drawTexturedSpheresUnfaded(cDraw& draw, s32 alpha, u8* scratch);
    void drawProjectedSpheres(cDraw& draw, s32 alpha, u8* scratch);
    void drawProjectedSpheresUnfaded(cDraw& draw, s32 alpha, u8* scratch);
    void drawSheets(cDraw& draw, s32 alpha, u8* scratch);
    void drawSheetsUnfaded(cDraw& draw, s32 alpha, u8* scratch);
    void drawTexturedSheets(cDraw& draw, s32 alpha, u8* scratch);
    void drawTexturedSheetsUnfaded(cDraw& draw, s32 alpha, u8* scratch);

    // The mesh writers: M is row-major in row-vector form, row 3 the position.
    void writeRing(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m,
                   const PrimDrawState& state) const;
    void writeRingViewFaded(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m,
                            const PrimDrawState& state, const KxVector3& view) const;
    void writeTexturedRing(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m,
                           const PrimDrawState& state) const;
    void writeTexturedRingViewFaded(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch,
                                    const KxMatrix44& m, const PrimDrawState& state, const KxVector3& view) const;
    void drawSphere(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m,
                    const PrimDrawState& state) const;
    void drawSphereAngleFade(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m,
                             const PrimDrawState& state, const KxVector3& view) const;
    void drawTexturedSphere(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m,
                            const PrimDrawState& state) const;
    void drawTexturedSphereAngleFade(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch,
                                     const KxMatrix44& m, const PrimDrawState& state, const KxVector3& view) const;
    void drawProjectedSphere(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m,
                             const PrimDrawState& state) const;
    void drawProjectedSphereAngleFade(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch,
                                      const KxMatrix44& m, const PrimDrawState& state, const KxVector3& view) const;
    void drawSheet(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m,
                   const PrimDrawState& state) const;
    void drawTexturedSheet(cParticleQuadTarget& target, const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m,
                           const PrimDrawState& state) const;

    // The particle between its slots: colours by ix/256 with the alpha
    // scaled by `fade`, factor, shape by x; false when both alphas are 0.
    bool lerpParticleState(const cPrimModelRecord& p, PrimDrawState& out, f32 x, s32 ix, s32 fade) const;
    // Scalar scale times the scale vector, blended by x; w 0.
    KxVector3 lerpParticleScale(const cPrimModelRecord& p, f32 x) const;
    // The four corner (u, v) pairs (top left, top right, bottom left, bottom
    // right); true for the quarter turn. False in `drawn` when the pattern
    // frame lies outside the image.
    bool getParticleUvRect(const cPrimModelRecord& p, f32 (&out)[8], bool& drawn) const;
    // The pattern frame the particle draws at x; false when the image lacks it.
    bool getPatternCell(const cPrimModelRecord& p, const rEffectAnim* anim, f32 x,
                        cParticlePatternFrameRecord& out) const;

    // The shape's ranges, checked against its counts: false draws nothing.
    struct cMeshRange {
        s32 mCount, mFirst, mLast;           // segments (columns)
        s32 mBands, mFirstBand, mLastBand;   // bands (rows)
    };
    bool meshRange(cMeshRange& out) const;
    // The entry's stamp of a particle: its render-state word with the
    // primitive type and record index, the vertex layout bit set.
    u64 primStateWord(const cPrimModelRecord& p, u32 type, u32 recordIndex) const;

    u8 mPrimitiveKindNo = 0;
    u8 mProjectionFlag = 0;

private:
    bool moveParticle(cPrimModelRecord& p);
    void updateFadeDirections();
    void storeFadeDirection(const cPrimModelRecord& p);
    void initShapeValues(cPrimModelRecord& p);
};
