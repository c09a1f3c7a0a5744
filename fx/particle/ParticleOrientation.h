#pragma once
// The particle frame builders the generator kinds orient their particles
// with: one axis locked to a world axis, and a frame turned toward a
// target. Frames are rows X, Y, Z (row 3 the position, never changed).
#include "core/math/KxMatrix44.h"

// Locks the axis of type 2/6 (X), 3/7 (Y) or 4/8 (Z) to the world axis and
// rebuilds the other two from the old rows; other types change nothing.
void particleAlignFrameAxis(KxMatrix44& frame, u32 axisType);
// Turns the frame toward `target` from its position row: mode 9 faces it
// (X across `direction`), 10 turns about world X, 11 about world Y, 12
// keeps world Z; other modes change nothing.
void particleOrientFrame(KxMatrix44& frame, const KxVector3& target, const KxVector3& direction, u32 mode);
// Turns the frame about the local Y axis of `model` toward `target`, the
// turn built in the model's space and carried back to the world; a singular
// model's inverse is taken as the identity.
void particleOrientFrameInModel(KxMatrix44& frame, const KxMatrix44& model, const KxVector3& target);
