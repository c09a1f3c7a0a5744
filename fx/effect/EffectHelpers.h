#pragma once
// The rotation, quad and draw-word helpers that effect units, the generator
// base and the generator kinds share. They hold no state; the random ones
// advance a counter the caller owns over the shared effect random tables.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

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
