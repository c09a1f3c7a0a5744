#include "geometry/shape/KxRayYPlane.h"

#include <cmath>

namespace KxCollision {

bool sweepRayYPlane(const KxRayY& ray, const KxPlane& plane, f32* travel, KxContact* rayRecord,
                    KxContact* planeRecord) {
    const KxVector3 n = kxToVector3(plane.normal);
    const KxVector3 from = kxToVector3(ray.from);
    const f32 k = n.y * ray.dir;
    if (!(std::fabs(k) >= 1e-5f)) {
        return false;
    }
    const f32 h = n.dot(from) + plane.dist;
    const f32 s = -h / k;
    if (!(s >= 0.0f) || !std::isfinite(s)) {
        return false;
    }
    const KxVector3 point{from.x, from.y + ray.dir * s, from.z, 0.0f};
    if (!std::isfinite(point.y)) {
        return false;
    }
    const KxVector3 m = h >= 0.0f ? n : -n;
    if (travel != nullptr) {
        *travel = s;
    }
    if (rayRecord != nullptr) {
        *rayRecord = {point, -m, 0.0f, s, true};
    }
    if (planeRecord != nullptr) {
        *planeRecord = {point, m, 0.0f, s, true};
    }
    return true;
}

}  // namespace KxCollision
