#pragma once
// Pieces shared by the ray, line, segment and vertical-ray tests: the record
// they write, input checks and the triangle edge test.
#include <cmath>

#include "geometry/pair/KxContact.h"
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

// The triangle's normal (p1 - p0) x (p2 - p0), normalised by the 2^-23 rule.
inline KxVector3 triangleNormal(const KxTriangle& triangle) {
    return (triangle.p1 - triangle.p0).cross(triangle.p2 - triangle.p0).normalized();
}

}  // namespace KxCollision
