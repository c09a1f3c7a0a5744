#pragma once
// The quads of the polygon family: the corner record a particle's matrix
// turns into, the 32-byte vertex the primitive renderer draws as classes 3
// and 19, and the packing of its fixed-point fields. The polygon, cloth and
// adhesion builders fill their vertices through these, so every kind packs
// alike.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/particle/ParticleTruncate.h"
#include "fx/particle/generators/BillboardVertices.h"

// Vectors shorter than this are kept as they are rather than normalised.
constexpr f32 kPolygonMinLength = 1.1920929e-7f;
// The generator frame flag set while the owner's light feeds lit quads.
constexpr u32 kPolygonOwnerLightFlag = 1u << 27;

// The unit vector of v (w cleared), or v itself when too short: plane axes
// past 6 and degenerate corners give zero normals and tangents.
KxVector3 polygonUnitOrAsIs(KxVector3 v);

// One polygon vertex; the four of a quad share the corner-0 normal, tangent
// and handedness.
struct cPolygonVertex {
    f32 mPosition[3];
    u32 mColor;        // RGBA8, red in the first byte
    s16 mU;            // 4.12
    s16 mV;            // 4.12
    u16 mKindValue;    // the entry's kind value + 32768
    u16 mFactor;       // 8.8
    s8 mNormal[3];     // lit generators only
    u8 mHandedness;    // lit generators only
    s8 mTangent[3];    // lit generators only
    s8 mPattern;       // pattern number - 128
};
static_assert(sizeof(cPolygonVertex) == 32);

// One frame of a texture pattern as the pattern table stores it; width and
// height are signed in the data.
struct cParticlePatternFrameRecord {
    u16 mLeft;
    u16 mTop;
    s16 mWidth;
    s16 mHeight;
    f32 mLeftU;
    f32 mTopV;
    f32 mRightU;
    f32 mBottomV;
};
static_assert(sizeof(cParticlePatternFrameRecord) == 24);

struct cParticleQuadCorner {
    KxVector3 mPosition;
    u32 mColor;
    u16 mFactor;      // 8.8
    u8 mHandedness;
    f32 mU;
    f32 mV;
    KxVector3 mNormal;   // w 0
    KxVector3 mTangent;  // w 0
};

// Corners 0-3: top-left, top-right, bottom-left, bottom-right of the quad
// before a quarter turn. Only corner 0 carries normal, tangent and
// handedness.
struct cParticleQuadCorners {
    cParticleQuadCorner mCorner[4];
};

// Built once per draw from the kind block; the colour is set per particle.
struct cParticleQuadParams {
    f32 mCornerScale[4];
    s32 mPivotOffset[2];  // texels from the frame's left and top edges
    u32 mMode;            // bits 0-3 view axis, 4-7 pivot type, 8-11 subdivision, 16 frame order, 17 orientation
    u32 mSubdivDistance;  // 0: always subdivided
    u32 mColor;

    u32 pivotType() const { return mMode >> 4 & 0xFu; }
    u32 viewAxisType() const { return mMode & 0xFu; }
    u32 subdivisionCount() const { return mMode >> 8 & 0xFu; }
};

// Packs the kind block's polygon mode word into the params' mode bits.
inline u32 particleQuadMode(u32 polygonMode) {
    return (polygonMode >> 20 & 0xFu) | (polygonMode >> 16 & 0xFu) << 4 | (polygonMode >> 24 & 0xFu) << 8 |
           (polygonMode >> 28 & 3u) << 16;
}

// The particle's values at the draw instant that its corners depend on.
struct cParticleQuadInput {
    f32 mWidth = 0.0f;   // half extents for pivot type 0
    f32 mHeight = 0.0f;
    u32 mFactor = 0;     // 8.8, low 16 bits kept
    u32 mPlaneAxis = 4;  // bits 20-23 of the generator's draw state
    u32 mPatternFlags = 0;
    f32 mFlipSign = 1.0f;
    u8 mFlipV = 0;
    bool mLit = false;
    const cParticlePatternFrameRecord* mpFrame = nullptr;  // null: no pattern resource
    const f32* mpScroll = nullptr;  // UV-scroll offset (two floats) at the draw instant, null: none
};

// Bytes 16-19 (U and V in 4.12) of two vertices, one in the low word of
// each lane.
using cPolygonUvPairs = u64 __attribute__((vector_size(16)));

// What the quads of one walk share: the corner frame of the params' pivot
// type, pivot and corner scales in the plane, and the unit square's
// texture coordinates (no frame record, no scroll) packed for each flip
// (pattern flags bits 8-9).
struct cPolygonQuadFrame {
    cEffectQuadFrame mCorners;
    cPolygonUvPairs mUnitUv[4][2];
};
cPolygonQuadFrame particleQuadFrame(const cParticleQuadParams& params, u32 planeAxis);

// Fills the four corners of a particle: positions from the pivot type,
// plane axis and corner scales placed by `matrix`, texture coordinates
// from the frame record, the scroll offset or the unit square.
void particleBuildQuadCorners(cParticleQuadCorners& out, const cParticleQuadInput& in, const KxMatrix44& matrix,
                              const cParticleQuadParams& params);

// Writes the quad's four vertices in corner order. Bytes 24-30 are written
// only when `lit`; otherwise they keep what the memory held.
void particleWriteQuadVertices(cPolygonVertex* out, const cParticleQuadCorners& corners, s32 kindValue,
                               u32 patternNumber, bool lit);

// Second state word bit 22 on classes 3 and 19: the vertices are
// cPolygonVertex (4.12 coordinates, byte normal and tangent), which the
// renderer reads through the decal layout; other producers' quads of those
// classes keep theirs.
constexpr u32 kPolygonVertexLayout = 1u << 22;
// The state word (first word low) of a polygon quad: the draw flags with
// the primitive class (19 when generator flags bits 11 and 27 are both set,
// the owner light, else 3) and the batch's record index in bits 16-25; the
// generator flags with the layout bit. Inline: every drawn quad takes one.
inline u64 polygonQuadStateWord(u32 drawFlags, u32 generatorFlags, u32 recordIndex) {
    constexpr u32 kOwnerLightBits = 1u << 11 | 1u << 27;
    const u32 primitiveClass = (generatorFlags & kOwnerLightBits) == kOwnerLightBits ? 19u : 3u;
    const u32 low = (drawFlags & ~0x03FF001Fu) | (recordIndex & 0x3FFu) << 16 | primitiveClass;
    return u64(low) | u64(generatorFlags | kPolygonVertexLayout) << 32;
}
// Class 19 quads are drawn from 6 indices, class 3 quads from 4.
inline u32 polygonQuadIndexCount(u64 stateWord) { return (stateWord & 0x1Fu) == 19u ? 6u : 4u; }

// ---- Packing ----

// A texture coordinate in 4.12, truncated toward zero; low 16 bits kept.
inline s16 polygonPackTexCoord(f32 v) { return s16(u16(u32(particleTruncate(v * 4096.0f)))); }
// A unit-vector component in a signed byte.
inline s8 polygonPackUnit(f32 v) { return s8(u8(u32(particleTruncate(v * 127.5f)))); }

// A scroll offset brought into -1 .. 1; values in that range stay.
inline f32 particleWrapScroll(f32 x) {
    if (x > 1.0f) return x - (f32(particleTruncate(x)) + 1.0f);
    if (x < -1.0f) return x + 1.0f - f32(particleTruncate(x));
    return x;
}

// ---- Emission ----

struct cParticleQuadTarget;
struct cParticlePatternState;
class rEffectAnim;

// What every quad of one particle carries besides its corners.
struct cPolygonQuadStamp {
    u64 mStateWord = 0;  // polygonQuadStateWord
    s32 mKindValue = 0;
    u32 mPatternNumber = 0;
    bool mLit = false;
};

// The quad's four vertices straight from its corner positions (as
// particleBuildQuadCorners places them) and its input, with no corner
// record between: the same bytes as building the corners and writing them.
void particleWritePolygonQuad(cPolygonVertex* out, const EffectLanes (&positions)[4], const cParticleQuadInput& in,
                              const KxMatrix44& matrix, u32 color, const cPolygonQuadStamp& stamp);

// One quad: the depth key of corner 0, 128 bytes of vertex memory, the
// vertices in corner order and the tag (4 indices for class 3, 6 for 19).
// False when the quad was dropped: a negative key or no vertex memory.
bool particleEmitPolygonQuad(cParticleQuadTarget& target, const cParticleQuadCorners& corners,
                             const cPolygonQuadStamp& stamp);
// The same for an unsubdivided particle, its vertices written straight from
// its input and matrix.
bool particleEmitPolygonQuad(cParticleQuadTarget& target, const cParticleQuadInput& in, const KxMatrix44& matrix,
                             const cParticleQuadParams& params, const cPolygonQuadStamp& stamp);
// The same with the frame of the params and plane axis taken once
// (particleQuadFrame) and the colour given.
bool particleEmitPolygonQuad(cParticleQuadTarget& target, const cParticleQuadInput& in, const KxMatrix44& matrix,
                             const cPolygonQuadFrame& frame, u32 color, const cPolygonQuadStamp& stamp);

// The quad cut into (n + 1) x (n + 1) cells, emitted column by column from
// corner 0's side, each column from the top. Shared edges are computed
// alike on both sides and the last step lands exactly on the far corner,
// so the cells meet without cracks. Nothing when corner 0's alpha is 0.
void particleWriteSubdividedQuad(cParticleQuadTarget& target, const cParticleQuadCorners& corners,
                                 const cPolygonQuadStamp& stamp, u32 n);

// Whether a quad of n subdivisions (0: none) is cut at `distance` from the
// view: only while its whole units are fewer than `far`, or always when
// `far` is 0. In double, where every distance and `far` are exact.
inline bool particlePolygonSubdivided(u32 n, u32 far, f32 distance) {
    return n != 0 && (far == 0 || double(distance) < double(far));
}

// ---- The particle at the draw instant ----

// Byte by byte from the previous colour p to the current c by k/256.
inline u32 particleInterpolateColor(u32 p, u32 c, s32 k) { return billboardBlendColor(p, c, k, 256); }

// g0 a0 + (g1 a1 - g0 a0) f in x, y and z; w 0.
inline KxVector3 particleInterpolateAxisSize(f32 g0, const KxVector3& a0, f32 g1, const KxVector3& a1, f32 f) {
    const KxVector3 from = a0 * g0;
    KxVector3 out = from + (a1 * g1 - from) * f;
    out.w = 0.0f;
    return out;
}

// The UV-scroll offset of the state `area` (slot 0 at floats 0-1, slot 1
// at 2-3) blended from the previous to the current slot and wrapped.
void particlePolygonUvScroll(f32 (&out)[2], const f32* area, u32 currentSlot, f32 f);

// The frame record a pattern draws at the blend: none without a pattern
// image (true, `found` false); false when the image lacks the frame, which
// skips the particle.
bool particlePatternEntryForDraw(const rEffectAnim* anim, const cParticlePatternState& state, f32 previousFrame,
                                 f32 currentFrame, f32 f, cParticlePatternFrameRecord& out, bool& found);
