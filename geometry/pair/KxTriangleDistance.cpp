#include "geometry/pair/KxTriangleDistance.h"

#include <cfloat>
#include <cmath>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxClosestPoints.h"

namespace {

constexpr f32 PARALLEL_EPS = 0.001f;

KxVector3 areaVector(const KxTriangle& t) {
    return (t.p1 - t.p0).cross(t.p2 - t.p0);
}

bool hasZeroArea(const KxVector3& area) {
    return !(area.dot(area) >= KX_GEOM_EPSILON);
}

// The edges in the order the region bits name them: p0-p1, p2-p0, p1-p2.
void edgesOf(const KxTriangle& t, KxLineSegment (&edges)[3]) {
    edges[0] = {t.p0, t.p1};
    edges[1] = {t.p2, t.p0};
    edges[2] = {t.p1, t.p2};
}

// The edge a non-zero region code tests first: bit 1, else bit 2, else bit 4.
int firstEdgeOf(int code) {
    return (code & 1) != 0 ? 0 : (code & 2) != 0 ? 1 : 2;
}

f32 edgesDistanceSq(const KxTriangle& triangle, const KxLineSegment& segment, f32* s) {
    KxLineSegment edges[3];
    edgesOf(triangle, edges);
    f32 best = FLT_MAX;
    f32 bestS = 0.0f;
    for (const KxLineSegment& edge : edges) {
        f32 param = 0.0f;
        const f32 d = KxCollision::getContactSegmentSegment(segment, edge, &param, nullptr, PARALLEL_EPS);
        if (d < best) {
            best = d;
            bestS = param;
        }
    }
    if (s != nullptr) {
        *s = bestS;
    }
    return best;
}

// The crossing point of the segment with the triangle's plane, when it lies
// inside the triangle up to the edge tolerance 0.01: its distance along d.
bool crossesInside(const KxTriangle& t, const KxVector3& n, const KxLineSegment& segment, f32& q) {
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 nd = n.dot(d);
    if (!(std::fabs(nd) >= 1e-5f)) {
        return false;
    }
    q = (n.dot(t.p0) - n.dot(segment.p0)) / nd;
    if (!(q >= 0.0f && q <= 1.0f)) {
        return false;
    }
    const KxVector3 x = segment.p0 + d * q;
    return n.dot((t.p0 - x).cross(t.p1 - t.p0)) >= -0.01f && n.dot((t.p1 - x).cross(t.p2 - t.p1)) >= -0.01f &&
           n.dot((t.p2 - x).cross(t.p0 - t.p2)) >= -0.01f;
}

}  // namespace

namespace KxCollision {

u32 getBarycentricRegion(const KxTriangle& triangle, const KxVector3& point, f32* w0, f32* w1, f32* w2) {
    const KxVector3 e1 = triangle.p1 - triangle.p0;
    const KxVector3 e2 = triangle.p2 - triangle.p0;
    const KxVector3 d = point - triangle.p0;
    const f32 a = e1.dot(e1), b = e1.dot(e2), c = e2.dot(e2);
    const f32 d1 = d.dot(e1), d2 = d.dot(e2);
    const f32 den = a * c - b * b;
    f32 weights[3] = {1.0f, 0.0f, 0.0f};
    u32 code = 0;
    const f32 inverse = den != 0.0f ? 1.0f / den : 0.0f;
    const f32 u = (d1 * c - d2 * b) * inverse;
    const f32 v = (d2 * a - d1 * b) * inverse;
    const f32 rest = 1.0f - u - v;
    if (den != 0.0f && std::isfinite(inverse) && std::isfinite(u) && std::isfinite(v) && std::isfinite(rest)) {
        weights[0] = rest;
        weights[1] = u;
        weights[2] = v;
        code = (rest >= 0.0f ? 0u : 4u) + (u >= 0.0f ? 0u : 2u) + (v >= 0.0f ? 0u : 1u);
    } else {
        code = static_cast<u32>(getTriangleRegion(triangle, point));
    }
    if (w0 != nullptr) {
        *w0 = weights[0];
    }
    if (w1 != nullptr) {
        *w1 = weights[1];
    }
    if (w2 != nullptr) {
        *w2 = weights[2];
    }
    return code;
}

f32 getDistanceSqTrianglePoint(const KxTriangle& triangle, const KxVector3& point) {
    const KxVector3 area = areaVector(triangle);
    if (hasZeroArea(area)) {
        return edgesDistanceSq(triangle, {point, point}, nullptr);
    }
    const auto toSegment = [&](const KxVector3& a, const KxVector3& b) {
        return getContactSegmentPoint({a, b}, point, nullptr);
    };
    const auto toCorner = [&](const KxVector3& corner) { return (point - corner).dot(point - corner); };
    switch (getBarycentricRegion(triangle, point, nullptr, nullptr, nullptr)) {
        case TRIANGLE_FACE: {
            const f32 height = area.normalized().dot(point - triangle.p0);
            return height * height;
        }
        case TRIANGLE_EDGE_01: return toSegment(triangle.p0, triangle.p1);
        case TRIANGLE_EDGE_20: return toSegment(triangle.p2, triangle.p0);
        case TRIANGLE_EDGE_12: return toSegment(triangle.p1, triangle.p2);
        case TRIANGLE_CORNER_0: return toCorner(triangle.p0);
        case TRIANGLE_CORNER_1: return toCorner(triangle.p1);
        default: return toCorner(triangle.p2);
    }
}

f32 getDistanceSqTriangleSegment(const KxTriangle& triangle, const KxLineSegment& segment, f32* s) {
    const KxVector3 area = areaVector(triangle);
    if (hasZeroArea(area)) {
        return edgesDistanceSq(triangle, segment, s);
    }
    const KxVector3 d = segment.p1 - segment.p0;
    if (!(d.dot(d) >= KX_GEOM_EPSILON)) {
        if (s != nullptr) {
            *s = 0.0f;
        }
        return getDistanceSqTrianglePoint(triangle, segment.p0);
    }
    const KxVector3 n = area.normalized();
    const f32 k = n.dot(triangle.p0);
    const f32 length = d.length();
    f32 q = 0.0f;
    if (crossesInside(triangle, n, segment, q)) {
        if (s != nullptr) {
            *s = q * length;
        }
        return 0.0f;
    }
    KxLineSegment edges[3];
    edgesOf(triangle, edges);
    const KxVector3 ends[2] = {segment.p0, segment.p1};
    const f32 endParams[2] = {0.0f, length};
    f32 best = FLT_MAX;
    f32 bestS = 0.0f;
    int codes[2];
    for (int i = 0; i < 2; ++i) {
        codes[i] = getTriangleRegion(triangle, ends[i]);
        const f32 height = n.dot(ends[i]) - k;
        if (codes[i] == TRIANGLE_FACE && height * height < best) {
            best = height * height;
            bestS = endParams[i];
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (codes[i] == TRIANGLE_FACE) {
            continue;
        }
        f32 param = 0.0f;
        const f32 dist = getContactSegmentSegment(segment, edges[firstEdgeOf(codes[i])], &param, nullptr, PARALLEL_EPS);
        if (dist < best) {
            best = dist;
            bestS = param;
        }
    }
    if (s != nullptr) {
        *s = bestS;
    }
    return best;
}

}  // namespace KxCollision
