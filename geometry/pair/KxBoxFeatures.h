#pragma once
// Box features: the region code of a point against an AABB, the edge, face
// corners and corner a code names, the twelve numbered edges and edge masks,
// the smallest distance of a line or ray to a chosen set of edges, and the
// cross-section of an oriented box with a plane.
//
// Region code bits: 1 x < min, 2 x > max, 4 y < min, 8 y > max, 16 z < min,
// 32 z > max. One bit names a face, two bits of different axes an edge, three
// bits a corner.
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

inline constexpr u32 AABB_EDGE_COUNT = 12;

u32 getAABBRegion(const KxAABB& box, const KxVector3& point);

// The edge between the two faces an edge code names, from its lo to its hi end.
bool getAABBEdge(KxLineSegment& edge, const KxAABB& box, u32 code);
// The four corners of the face a face code names, in cyclic order.
bool getAABBFaceCorners(KxVector3& c0, KxVector3& c1, KxVector3& c2, KxVector3& c3, const KxAABB& box, u32 code);
bool getAABBCorner(KxVector3& corner, const KxAABB& box, u32 code);
// A face's four boundary edges, an edge code's edge or a corner's three edges
// (changing x, then y, then z); the count written, 0 for any other code.
u32 getAABBFeatureEdges(KxLineSegment (&edges)[4], const KxAABB& box, u32 code);

// One byte per edge: F = 0 selects all twelve, otherwise each bit of F the
// four edges on its side.
void getAABBEdgeMask(u8 (&mask)[AABB_EDGE_COUNT], u32 F);
// Edge `index` of the numbering; false when its mask byte is 0 or the index
// is above 11.
bool getAABBEdgeByIndex(const KxAABB& box, KxLineSegment& edge, const u8 (&mask)[AABB_EDGE_COUNT], u32 index);

// The smallest squared distance of the line (or ray) to the edges F selects;
// t (may be null) receives the distance along the line or ray of the best
// edge. FLT_MAX when nothing is selected.
f32 getDistanceSqAABBEdgesLine(const KxAABB& box, const KxLine& line, u32 F, f32* t);
f32 getDistanceSqAABBEdgesRay(const KxAABB& box, const KxRay& ray, u32 F, f32* t);

inline constexpr u32 OBB_SECTION_MAX = 6;
// The segments in which the plane cuts the box's faces, at most one a face;
// returns their count.
u32 getOBBPlaneSection(const KxOBB& box, const KxPlane& plane, KxLineSegment (&segments)[OBB_SECTION_MAX]);

}  // namespace KxCollision
