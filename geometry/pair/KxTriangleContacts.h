#pragma once
// Contact records of a triangle (always the first shape) against a box, an
// oriented box, a sphere and a point. The triangle's record describes the
// triangle's side. A triangle whose cross product is shorter than
// KX_GEOM_EPSILON has no normal: every routine answers false and leaves
// both records untouched. Records may be null.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// Overlap by separating axes (nine edge cross axes, the box faces, the
// triangle normal); an overlapping pair is pushed apart by 1.1 times the
// least penetration and measured there. Apart pairs answer as
// getClosestTriangleAABB.
bool getContactAABBTriangle(const KxTriangle& triangle, const KxAABB& box, KxContact* triangleRecord,
                            KxContact* boxRecord);
// The closest features of the pair: over the face when the box's point
// nearest the triangle's plane projects into it, otherwise the exact closest
// points of the edges against the box and the box corners against the face
// (overlapping pairs keep the feature of that projection's region); true
// when they touch (separation exactly 0).
bool getClosestTriangleAABB(const KxTriangle& triangle, const KxAABB& box, KxContact* triangleRecord,
                            KxContact* boxRecord);
// In the box's frame; normals come back by the box axes, not renormalised.
bool getContactOBBTriangle(const KxTriangle& triangle, const KxOBB& box, KxContact* triangleRecord,
                           KxContact* boxRecord);
// Touching when the gap is below 0.001.
bool getContactSphereTriangle(const KxTriangle& triangle, const KxSphere& sphere, KxContact* triangleRecord,
                              KxContact* sphereRecord);
// On the face within 0.001, on an edge or corner within 0.001 squared.
bool getContactTrianglePoint(const KxTriangle& triangle, const KxVector3& point, KxContact* triangleRecord);

}  // namespace KxCollision
