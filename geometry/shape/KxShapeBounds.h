#pragma once
// Small helpers that several shapes share for their bounds and support points.
#include "geometry/shape/KxShapeValues.h"

// The box of the points, per axis their smallest and largest coordinate.
void kxBoundsOfPoints(const KxVector3* points, int count, KxAABB& box);
// p0 when dot(p0, d) > dot(p1, d), else p1 (a tie takes p1).
const KxVector3& kxFartherEnd(const KxVector3& p0, const KxVector3& p1, const KxVector3& d);
// The sphere through the midpoint of p0-p1 with half its length plus r.
void kxSphereOfAxis(const KxVector3& p0, const KxVector3& p1, f32 r, KxSphere& sphere);
