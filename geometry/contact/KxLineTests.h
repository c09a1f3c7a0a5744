#pragma once
// Where an infinite line meets a shape: test(line, target, distance out, line
// record, target record) -> bool, every output optional. The distance is
// signed: negative when the point lies behind `from`. The box, capsule and
// sphere tests run from a point far enough back along the line to start
// outside, so they report the entry point even for an origin inside. The
// line's record points into the target, the target's holds its outward normal
// (for planes and triangles the normal itself, not turned toward the line).
// dir is taken as a unit vector. Non-finite input misses.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The box forms leave distance out unwritten; the line record carries it.
bool intersectLineAABB(const KxLine& line, const KxAABB& box, f32* distance, KxContact* lineRecord,
                       KxContact* boxRecord);
bool intersectLineOBB(const KxLine& line, const KxOBB& box, f32* distance, KxContact* lineRecord,
                      KxContact* boxRecord);
// Capsule record travel: the position of the point along the axis.
bool intersectLineCapsule(const KxLine& line, const KxCapsule& capsule, f32* distance, KxContact* lineRecord,
                          KxContact* capsuleRecord);
bool intersectLineSphere(const KxLine& line, const KxSphere& sphere, f32* distance, KxContact* lineRecord,
                         KxContact* sphereRecord);
// Parallel (|n.dir| < 1e-5): false with t 0, records written at `from` with
// hit false. t is 0 when `from` lies within 2^-23 of the plane.
bool intersectLinePlane(const KxLine& line, const KxPlane& plane, f32* t, KxContact* lineRecord,
                        KxContact* planeRecord);
// Parallel: false, distance 0, nothing written. Otherwise the records are
// written at the plane crossing and the result is the edge test.
bool intersectLineTriangle(const KxLine& line, const KxTriangle& triangle, f32* t, KxContact* lineRecord,
                           KxContact* triangleRecord);

// The line crosses the plane (|n.dir| >= 1e-5) strictly within radius of
// centre; t (FLT_MAX when parallel) and the point are written in every case.
bool getLineDiscCrossing(const KxLine& line, const KxPlane& plane, const KxVector3& centre, f32 radius, f32* t,
                         KxVector3* point);
bool isLineCrossingDisc(const KxLine& line, const KxPlane& plane, const KxVector3& centre, f32 radius);

}  // namespace KxCollision
