#pragma once
// Pieces shared by the ray, line, segment and vertical-ray tests: the record
// they write, input checks and the triangle edge test.
#include <cmath>

#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// Writes point and normal (w 0), separation 0, the given travel and hit when
// the record is not null.
inline void setCastRecord(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 travel, bool hit) {
    if (record != nullptr) {
        *record = {kxClearW(point), kxClearW(normal), 0.0f, travel, hit};
    }
}

inline void setOut(f32* out, f32 value) {
    if (out != nullptr) {
        *out = value;
    }
}

inline bool isFiniteVector3(const KxVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline f32 axisOf(const KxVector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The unit direction of the segment, or p1 - p0 as it is when shorter than
// 2^-23, so a segment of zero length never divides by zero.
inline KxVector3 segmentDirection(const KxLineSegment& segment, f32& length) {
    const KxVector3 d = segment.p1 - segment.p0;
    length = d.length();
    return length >= KX_GEOM_EPSILON ? d * (1.0f / length) : d;
}

// True when point P of the triangle's plane passes all three edges with the
// tolerance 0.01 on ((a - P) x (b - a)).n; n is the triangle's unit normal.
bool isInsideTriangleEdges(const KxTriangle& triangle, const KxVector3& n, const KxVector3& point);

// Inside the box, bounds included.
inline bool isInsideBox(const KxAABB& box, const KxVector3& p) {
    return box.minpos.x <= p.x && p.x <= box.maxpos.x && box.minpos.y <= p.y && p.y <= box.maxpos.y &&
           box.minpos.z <= p.z && p.z <= box.maxpos.z;
}

// Maps a record found in a box's frame back to the world: the point by coord,
// the normal by its rotation part, normalised by the 2^-23 rule.
inline void mapRecordBack(KxContact* record, const KxMatrix44& coord) {
    if (record != nullptr) {
        record->point = kxTransformPoint(record->point, coord);
        record->normal = kxTransformDirection(record->normal, coord).normalized();
    }
}

// The cylinder of radius r about a capsule's axis a = p1 - p0 (length L),
// met by from + t.dir: the roots are (-B -+ root)/A. False when the
// discriminant is negative or A is not positive (a line along the axis).
struct KxCylinderRoots {
    f32 A = 0.0f;
    f32 B = 0.0f;
    f32 root = 0.0f;  // the square root of the discriminant
};
inline bool getCylinderRoots(const KxVector3& from, const KxVector3& dir, const KxCapsule& capsule, f32 L,
                             KxCylinderRoots& roots) {
    const KxVector3 a = capsule.p1 - capsule.p0;
    const KxVector3 w = from - capsule.p0;
    const f32 da = dir.dot(a), wa = w.dot(a);
    roots.A = L * L - da * da;
    roots.B = w.dot(dir) * L * L - wa * da;
    const f32 C = (w.dot(w) - capsule.r * capsule.r) * L * L - wa * wa;
    const f32 disc = roots.B * roots.B - roots.A * C;
    if (!(disc >= 0.0f) || !(roots.A > 0.0f)) {
        return false;
    }
    roots.root = std::sqrt(disc);
    return true;
}

// The triangle's normal (p1 - p0) x (p2 - p0), normalised by the 2^-23 rule.
inline KxVector3 triangleNormal(const KxTriangle& triangle) {
    return (triangle.p1 - triangle.p0).cross(triangle.p2 - triangle.p0).normalized();
}

}  // namespace KxCollision
