#pragma once
// The world-space segment a camera sees through one pixel of a viewport:
// the pixel to normalised device coordinates, through the inverse
// projection (divided by w) to a view-space direction, normalised unless
// it is shorter than 2^-23, then through the inverse view matrix from the
// eye. A singular matrix counts as the identity.
#include "core/math/KxRect.h"
#include "geometry/shape/KxShapeValues.h"

class uCamera;

namespace nPixelRay {

// False, with nothing written, for an empty viewport.
bool segmentThrough(uCamera& camera, const KxRect& viewport, f32 x, f32 y, f32 length, KxLineSegment& segment,
                    KxVector3& direction);

}  // namespace nPixelRay
