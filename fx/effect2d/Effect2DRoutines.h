#pragma once
// Routines of the 2D particles that spawn, step and drawing share and that
// need no emitter: the screen wrap of a coordinate, the 2D orientation and
// model matrices, bounding boxes, the run of distinct strip points and the
// frame look-up in a pattern table.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "fx/effect/rEffectAnim.h"
#include "platform/types.h"

// The axis the 2D orientation turns toward a particle's direction, and
// along which a straight-line strip runs before it is turned.
inline constexpr KxVector3 EFFECT2D_AXIS{1.0f, 0.0f, 0.0f, 0.0f};

// v in 8.8 fixed point (x 256, truncated), with values from data kept in
// range: NaN gives 0, and the result stays within +-2^23.
inline s32 effect2DFixed8(f32 v) {
    if (!(v == v)) return 0;
    const f32 bound = 32768.0f;
    return s32((v < -bound ? -bound : v > bound ? bound : v) * 256.0f);
}

// x wrapped into 0..n for the screen wrap: values from -1 to n + 1
// (exclusive) pass through; n not positive leaves x.
f32 wrapCoordinate(f32 x, s32 n);

// The z rotation of `angle` (rows (c, s), (-s, c)), turned first so that
// the axis points along the direction when flags bit 3 is set.
KxMatrix44 effect2DOrientation(f32 angle, const KxVector2& direction, u32 flags);
// Euler rotation in `order`, rows scaled by the scale, translation = position.
KxMatrix44 effect2DModelMatrix(const KxVector3& rotation, const KxVector3& scale, const KxVector3& position, u32 order);

class cResource;
class sEffect;

// True when every material of `model` is of a class `effects` accepts for
// model particles; the model is read through the model services the game
// sets at start-up.
bool effect2DModelMaterialsUsable(cResource* model, const sEffect& effects);
// The model entry a model particle shows at `frame` (rModel::findFrameIndex
// of the truncated frame); 0 without the service.
s32 effect2DModelFrameIndex(const cResource* model, f32 frame);

struct cEffect2DBox {
    f32 mMinX, mMinY, mMaxX, mMaxY;
};
// The box of the origin and the points, moved by `at`.
cEffect2DBox effect2DPointsBox(const KxVector2* points, u32 n, const KxVector2& at);
// The same grown on every side by the larger width.
cEffect2DBox effect2DStripBox(const KxVector2* points, u32 n, const KxVector2& at, f32 width0, f32 width1);
// The rectangle from -pivot to size - pivot, scaled and turned by a 12-bit
// angle (4096 steps a turn) through the sine table.
cEffect2DBox effect2DSpriteBox(const KxVector2& pivot, const KxVector2& size, const KxVector2& scale, u32 angle12);

// The run of points left when neighbours closer than sqrt(0.1) are dropped
// at the ends: points mFirst..mLast, usable when mFirst < mLast.
struct cEffect2DRun {
    u32 mFirst = 0;
    u32 mLast = 0;
    bool usable() const { return mFirst < mLast; }
};
cEffect2DRun findDistinctRun(const KxVector2* points, u32 n);

// A curve of four keys (times in [0, 1], a zero fourth time meaning three
// keys), linear between them and held outside them.
f32 effectEvalFourKeyCurve(const f32* times, const f32* values, f32 x);

// The frame a pattern state shows between two pattern times at sub-step t,
// read from pattern (state >> 16) of the table; false when the table holds
// no such frame. lastFrame is the pattern's last frame index.
bool effectAnimFrame(u32 state, u32 lastFrame, const rEffectAnim* anim, f32 previous, f32 current, f32 t,
                     rEffectAnim::Frame& out);

// One step of a 2D particle's pattern: `frame` moves by `speed` (backwards
// with state bit 2) over lastFrame + 1 frames, wrapping with bit 1; at the
// end it stops on the last frame, and false (the particle ends) with bit 3.
// A state without bit 0 leaves the frame. The particles' own pattern step.
bool particleAdvanceRunningPattern(u32 state, u32 lastFrame, f32 speed, f32& frame);
inline bool particleAdvancePattern(u32 state, u32 lastFrame, f32 speed, f32& frame) {
    // Most particles' patterns do not run: no call for them.
    return (state & 0x1) == 0 || particleAdvanceRunningPattern(state, lastFrame, speed, frame);
}

// The range values of a pass parameter block, which every unit playing the
// resource writes on its own thread: stored and read whole (atomically where
// the field is aligned, else under one lock).
void effect2DStoreRange(u8* field, f32 value);
f32 effect2DLoadRange(const u8* field);
