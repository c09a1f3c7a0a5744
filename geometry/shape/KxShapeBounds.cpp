#include "geometry/shape/KxShapeBounds.h"

#include <cmath>

void kxBoundsOfPoints(const KxVector3* points, int count, KxAABB& box) {
    KxVector3 lo = kxClearW(points[0]);
    KxVector3 hi = lo;
    for (int i = 1; i < count; ++i) {
        const KxVector3& p = points[i];
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z), 0.0f};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z), 0.0f};
    }
    box.minpos = lo;
    box.maxpos = hi;
}

const KxVector3& kxFartherEnd(const KxVector3& p0, const KxVector3& p1, const KxVector3& d) {
    return p0.dot(d) > p1.dot(d) ? p0 : p1;
}

void kxSphereOfAxis(const KxVector3& p0, const KxVector3& p1, f32 r, KxSphere& sphere) {
    sphere.pos = kxToFloat3((p0 + p1) * 0.5f);
    sphere.r = (p1 - p0).length() * 0.5f + r;
}
