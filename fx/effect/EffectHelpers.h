#pragma once
// The rotation, quad and draw-word helpers that effect units, the generator
// base and the generator kinds share. They hold no state; the random ones
// advance a counter the caller owns over the shared effect random tables.
#include <cmath>
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "fx/effect/EffectLanes.h"

class cDraw;

// The rotation of Euler angles (radians) in rotation order 0-5 (the first
// letter applied first to a row vector); the identity for any other order.
void effectEulerToMatrix(KxMatrix44& out, const KxVector3& angles, u32 order);
// The same rotation's rows 0-2 in lanes, for a caller that goes on with
// them in registers (row 3 is then (0, 0, 0, 1)). A product of two or
// three turns is built in `product` whole, as effectEulerToMatrix gives
// it, and true returned. Inline: every drawn polygon particle builds its
// matrix so.
inline bool effectEulerRows(EffectLanes (&rows)[3], const KxVector3& angles, u32 order, KxMatrix44& product);
// The unit vector of an axis type (0 +X, 1 -X, 2 +Y, 3 -Y, 4 and 6 +Z,
// 5 -Z); zero for types above 6.
KxVector3& effectAxisVector(KxVector3& out, u32 axisType);
// The axis vector turned by the Euler angles.
KxVector3& effectRotateAxis(KxVector3& out, const KxVector3& angles, u32 order, u32 axisType);

// The four corners of a quad particle of shape 0-9 in plane 0-6, each
// scaled by its own corner scale and placed by the matrix. frameSize is the
// width and height of the texture frame a shape-9 pivot is given in (null:
// none). Flags bits 8 and 9 mirror the pivot, bit 12 turns the corners by a
// quarter. Every corner's w is 0.
void effectQuadCorners(KxVector3 (&corners)[4], u32 shape, u32 plane, const KxVector2& pivot,
                       const f32 (&cornerScale)[4], const KxMatrix44& matrix, f32 halfWidth, f32 halfHeight,
                       const KxVector2* frameSize, u32 flags);

// effectQuadCorners in two steps, for a walk whose quads share shape,
// plane, pivot and corner scales: those taken once, then each quad's local
// corners (in corner order, w +0) and their sums through the matrix (w as
// the sums leave it). The same bits as effectQuadCorners.
struct cEffectQuadFrame {
    using Bits = u32 __attribute__((vector_size(16)));
    // Where the plane puts an in-plane pair (u, v) as lane masks: u's
    // component with its sign bit flipped where the plane negates it, and
    // v's; none for the planes past 6, whose points are all zero.
    Bits mUMask{}, mUSign{}, mVMask{};
    EffectLanes mScale[4];
    KxVector2 mPivot;
    u32 mShape;
};
cEffectQuadFrame effectQuadFrame(u32 shape, u32 plane, const KxVector2& pivot, const f32 (&cornerScale)[4]);
// Inline: every drawn polygon particle places its corners so.
inline void effectQuadLocalCorners(EffectLanes (&local)[4], const cEffectQuadFrame& frame, f32 halfWidth,
                                   f32 halfHeight, const KxVector2* frameSize, u32 flags);
// kxTransformPoint's sums, each lane summed in its order over whole rows.
inline EffectLanes effectQuadPlace(const EffectLanes& p, const EffectLanes (&rows)[4]) {
    return rows[0] * effectLanesSplat(p[0]) + rows[1] * effectLanesSplat(p[1]) + rows[2] * effectLanesSplat(p[2]) +
           rows[3];
}

// Random flips of an animation-mode word: bits 4, 11 and 10 ask for bits 2,
// 9 and 8, each one integer draw.
u32 effectPickAnimFlags(u32 flags, u32& counter);
// One RGBA8 colour from the pair a, b by the mode byte.
void effectPickColor(u8 (&out)[4], const u8 (&a)[4], const u8 (&b)[4], u32 mode, u32& counter);

// The draw-state flags of an entry from the effect's mode word and its type
// block of `size` bytes (a sub-block named past the block is ignored).
u32 effectDrawFlags(u32 modeWord, const u8* typeBlock, u32 size);
// Packs the descriptor, the flip and turn bits and the draw flags into the
// two-word primitive state.
void effectPackPrimitiveState(u32 (&state)[2], u32 descriptor, u32 animFlags, u32 drawFlags);
// The draw word with the flip and turn bits of animFlags set in its low word.
u64 effectSetOrientFlags(u64 in, u32 animFlags);

// The current draw view: its eye, its camera matrix (the inverse of the
// view matrix) and that matrix's translation row.
KxVector3& copyViewPosition(KxVector3& out, const cDraw& draw);
// The camera position of the view constants with w = 0 (not their near clip).
KxVector4& copyViewPosition(KxVector4& out, const cDraw& draw);
KxMatrix44& copyCameraMatrix(KxMatrix44& out, const cDraw& draw);
KxVector4& copyCameraPosition(KxVector4& out, const cDraw& draw);

// ---- Inline definitions ----

// The product of two or three turns of effectEulerToMatrix, in memory.
void effectEulerProduct(KxMatrix44& out, const KxVector3& angles, u32 order);

inline bool effectEulerRows(EffectLanes (&rows)[3], const KxVector3& angles, u32 order, KxMatrix44& product) {
    // The orders are the units' own (uCoord::rotationOfAngles, the product
    // taken left to right); any other is no rotation. A zero angle's turn is
    // the identity, and a product with it changes nothing: most particles
    // turn about one axis, whose turn is then the rotation itself.
    const f32 angle[3] = {angles.x, angles.y, angles.z};
    // An angle is nonzero (NaN included) exactly when its bits other than
    // the sign are: compared as integers, each once.
    u32 bits[3];
    std::memcpy(bits, angle, sizeof bits);
    const bool turns[3] = {(bits[0] << 1) != 0, (bits[1] << 1) != 0, (bits[2] << 1) != 0};
    const u32 turning = u32(turns[0]) + u32(turns[1]) + u32(turns[2]);
    if (order >= 6 || turning == 0) {
        rows[0] = EffectLanes{1, 0, 0, 0}, rows[1] = EffectLanes{0, 1, 0, 0}, rows[2] = EffectLanes{0, 0, 1, 0};
        return false;
    }
    if (turning == 1) {
        // KxMatrix44::rotationX, Y or Z's elements.
        const u32 axis = turns[0] ? 0 : (turns[1] ? 1 : 2);
        const f32 s = std::sin(angle[axis]), c = std::cos(angle[axis]);
        switch (axis) {
            case 0: rows[0] = EffectLanes{1, 0, 0, 0}, rows[1] = EffectLanes{0, c, s, 0}, rows[2] = EffectLanes{0, -s, c, 0}; break;
            case 1: rows[0] = EffectLanes{c, 0, -s, 0}, rows[1] = EffectLanes{0, 1, 0, 0}, rows[2] = EffectLanes{s, 0, c, 0}; break;
            default: rows[0] = EffectLanes{c, s, 0, 0}, rows[1] = EffectLanes{-s, c, 0, 0}, rows[2] = EffectLanes{0, 0, 1, 0}; break;
        }
        return false;
    }
    effectEulerProduct(product, angles, order);
    for (int r = 0; r < 3; ++r) rows[r] = effectLanesOfRow(product, r);
    return true;
}

namespace nEffectQuad {

constexpr u32 FLIP_X_BIT = 1u << 8;
constexpr u32 FLIP_Y_BIT = 1u << 9;
constexpr u32 TURN_BIT = 1u << 12;

struct Extents {
    f32 l, r, b, t;
};

inline Extents shapeExtents(u32 shape, f32 w, f32 h, f32 a, f32 b) {
    switch (shape) {
        case 0: return {-w, w, -h, h};
        case 1: return {0.0f, 2 * w, -2 * h, 0.0f};
        case 2: return {-2 * w, 0.0f, -2 * h, 0.0f};
        case 3: return {0.0f, 2 * w, 0.0f, 2 * h};
        case 4: return {-2 * w, 0.0f, 0.0f, 2 * h};
        case 5: return {-w, w, -2 * h, 0.0f};
        case 6: return {-w, w, 0.0f, 2 * h};
        case 7: return {0.0f, 2 * w, -h, h};
        case 8: return {-2 * w, 0.0f, -h, h};
        case 9: return {-a * w, (2 - a) * w, -(2 - b) * h, b * h};
        default: return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

// The local point of the pair: -u is u with its sign bit flipped, and the
// other components are +0, as the plane's point written out gives them.
// Kept in lanes up to the corner sums.
inline EffectLanes planePoint(const cEffectQuadFrame& f, f32 u, f32 v) {
    using Bits = cEffectQuadFrame::Bits;
    Bits ub, vb;
    const EffectLanes us = effectLanesSplat(u), vs = effectLanesSplat(v);
    std::memcpy(&ub, &us, sizeof ub);
    std::memcpy(&vb, &vs, sizeof vb);
    const Bits bits = ((ub ^ f.mUSign) & f.mUMask) | (vb & f.mVMask);
    EffectLanes out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

}  // namespace nEffectQuad

inline void effectQuadLocalCorners(EffectLanes (&local)[4], const cEffectQuadFrame& frame, f32 halfWidth,
                                   f32 halfHeight, const KxVector2* frameSize, u32 flags) {
    using namespace nEffectQuad;
    f32 a = 1.0f;
    f32 b = 1.0f;
    if (frameSize != nullptr && frameSize->x != 0.0f && frameSize->y != 0.0f) {
        a = 2.0f * frame.mPivot.x / frameSize->x;
        b = 2.0f * frame.mPivot.y / frameSize->y;
    }
    if ((flags & FLIP_X_BIT) != 0) a = 2.0f - a;
    if ((flags & FLIP_Y_BIT) != 0) b = 2.0f - b;
    const bool turn = (flags & TURN_BIT) != 0;
    if (turn) {
        const f32 turned = 2.0f - a;
        a = b;
        b = turned;
    }
    const Extents e = shapeExtents(frame.mShape, halfWidth, halfHeight, a, b);
    const EffectLanes c0 = planePoint(frame, e.l, e.t) * frame.mScale[0];
    const EffectLanes c1 = planePoint(frame, e.r, e.t) * frame.mScale[1];
    const EffectLanes c2 = planePoint(frame, e.l, e.b) * frame.mScale[2];
    const EffectLanes c3 = planePoint(frame, e.r, e.b) * frame.mScale[3];
    // The quarter turn moves corners 0-3 to slots 1, 3, 0, 2; chosen by
    // value, so that the corners stay in registers.
    local[0] = turn ? c2 : c0;
    local[1] = turn ? c0 : c1;
    local[2] = turn ? c3 : c2;
    local[3] = turn ? c1 : c3;
}
