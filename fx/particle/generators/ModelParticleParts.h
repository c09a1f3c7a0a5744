#pragma once
// The part, shader-range and priority arithmetic of the model particles,
// kept free of the generator so each rule can be checked on its own.
#include "core/math/KxVector.h"
#include "platform/types.h"

// Part flags of a model particle (the low half of the kind's model flags).
enum : u32 {
    MODEL_PART_ANIMATE = 1u << 0,
    MODEL_PART_LOOP = 1u << 1,
    MODEL_PART_REVERSE = 1u << 2,
    MODEL_PART_END = 1u << 3,
    MODEL_PART_RANDOM_REVERSE = 1u << 4,
};

// One step of the part value by `rate` over `count` parts.
struct ModelPartStep {
    f32 mValue;
    u32 mPartNo;
    bool mEnded;    // the end flag ran the animation out: the particle ends
    bool mStopped;  // a non-looping animation reached its end and holds
};
ModelPartStep modelPartStep(f32 value, f32 rate, u32 partFlags, u32 count);
// A part value taken from a curve: clamped above, negative values read 0.
f32 modelPartFromCurve(f32 value, f32 clamp);

// The shader range a model batch or particle hands to the renderer.
struct ModelShaderRange {
    u32 mMode;  // bits 0-3; 0 off
    f32 mLow;
    f32 mHigh;
};
// High raised to at least low, then to low + 2^-23 when closer than that.
ModelShaderRange makeModelShaderRange(u32 mode, f32 low, f32 high);
// The cosine of an angle in degrees from the shared sine table.
f32 modelTableCosDegrees(f32 degrees);
// A particle's range from its two angles in degrees.
ModelShaderRange makeModelAngleRange(u32 mode, f32 angle0, f32 angle1);

// Owner priority plus the kind's offset, held inside the unit system's range.
s32 modelPriorityBias(s32 ownerPriority, s32 offset);

// The unit quaternion (x, y, z, w) of orthonormal rotation rows `r`: from the
// trace when it is positive, else from the largest diagonal element.
KxVector4 modelRowsQuaternion(const f32 (&r)[3][3]);
