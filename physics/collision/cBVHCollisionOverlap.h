#pragma once
// Box overlap tests shared by the hierarchy's walks: every comparison
// inclusive, so touching boxes pass.
#include "physics/collision/cBVHCollision.h"

namespace nBVHCollisionOverlap {

// Both comparisons of an axis at once, x and z first: the lattices these
// hierarchies hold spread in x and z.
inline bool boxesOverlap(const KxAABB& a, const KxAABB& b) {
    return ((a.minpos.x <= b.maxpos.x) & (b.minpos.x <= a.maxpos.x)) &&
           ((a.minpos.z <= b.maxpos.z) & (b.minpos.z <= a.maxpos.z)) &&
           ((a.minpos.y <= b.maxpos.y) & (b.minpos.y <= a.maxpos.y));
}

// Child k of a four-wide node against a box.
inline bool laneOverlaps(const cBVHCollision::Node4& node, u32 k, const KxAABB& q) {
    return (node.mMinX[k] <= q.maxpos.x) & (q.minpos.x <= node.mMaxX[k]) & (node.mMinY[k] <= q.maxpos.y) &
           (q.minpos.y <= node.mMaxY[k]) & (node.mMinZ[k] <= q.maxpos.z) & (q.minpos.z <= node.mMaxZ[k]);
}

}  // namespace nBVHCollisionOverlap
