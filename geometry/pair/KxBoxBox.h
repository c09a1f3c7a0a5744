#pragma once
// The separating-axis test of two oriented boxes over their 15 axes (three
// faces of each, nine edge cross products), with the contact of the pair
// built from the clipped incident face or from the two closest edges, and
// the polygon clip it uses.
//
// Axis codes: 1-3 A's faces, 4-6 B's faces, 7 + 3i + j the edge axis ai x bj.
// Touching boxes overlap. Near-parallel edge axes (|L|^2 <= 1e-6) take part
// in the separation test but never become the contact axis.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The vertex capacity of a box clip: a quad cut by five planes.
inline constexpr u32 OBB_CLIP_VERTICES = 9;
inline constexpr u32 OBB_CLIP_DISTANCES = 12;

// Boolean mode (wantContacts false): only the records' hit is cleared, the
// result is whether no axis separates. Contact mode (stopAtSeparation false,
// wantContacts true): both records are filled, also for separated boxes.
// The axis code chosen by the last contact-mode call is written to axisCode
// when it is not null.
bool testOBBOBB(const KxOBB& a, const KxOBB& b, KxContact& aRecord, KxContact& bRecord, bool stopAtSeparation,
                bool wantContacts, u32* axisCode = nullptr);

// Sutherland-Hodgman with the plane n.p + d >= 0 (plane = n.x, n.y, n.z, d).
// At most capacity vertices (and distances) are written; a polygon that would
// need more keeps its first capacity vertices. True when any vertex is kept.
bool clipPolygonPlane(const f32 (&plane)[4], const KxVector3* input, u32 inputCount, KxVector3* output,
                      f32* distances, u32& outputCount, u32 capacity);

bool isHitOBBOBB(const KxOBB& a, const KxOBB& b);
bool isHitAABBOBB(const KxAABB& box, const KxOBB& obb);
bool isHitOBBAABB(const KxOBB& obb, const KxAABB& box);

}  // namespace KxCollision
