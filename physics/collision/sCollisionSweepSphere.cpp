// The least sphere sweep: the segment query from the start to the end
// pushed on by the radius, the sphere stopping a radius short of the hit.
#include "physics/collision/sCollision.h"

u32 sCollision::sweepSphere(KxVector3& end, const KxVector3& start, f32 radius, TriangleInfo& hit,
                            const Param& param) {
    const KxVector3 motion = end - start;
    const f32 length = motion.length();
    if (length < KX_NORMALIZE_EPSILON) return 0;
    const KxVector3 direction = motion * (1.0f / length);
    TriangleInfo found;
    if (querySegment({start, end + direction * radius}, true, &found, param) == 0) return 0;
    hit = found;
    end = found.mHitPos - direction * radius;
    return HIT;
}
