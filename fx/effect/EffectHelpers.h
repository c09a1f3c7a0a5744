#pragma once
// The rotation, quad and draw-word helpers that effect units, the generator
// base and the generator kinds share. They hold no state; the random ones
// advance a counter the caller owns over the shared effect random tables.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "fx/effect/EffectLanes.h"

class cDraw;

// The rotation of Euler angles (radians) in rotation order 0-5 (the first
// letter applied first to a row vector); the identity for any other order.
void effectEulerToMatrix(KxMatrix44& out, const KxVector3& angles, u32 order);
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
void effectQuadLocalCorners(EffectLanes (&local)[4], const cEffectQuadFrame& frame, f32 halfWidth, f32 halfHeight,
                            const KxVector2* frameSize, u32 flags);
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
