#include "geometry/pair/KxSimplexSupport.h"

#include <cfloat>

#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxTriangleTriangle.h"

namespace KxCollision {

namespace {

// The vertices (0 x, 1 y, 2 z) each region keeps; -1 ends the list.
constexpr int kKept[7][3] = {
    {0, 1, 2}, {0, 1, -1}, {0, 2, -1}, {0, -1, -1}, {1, 2, -1}, {1, -1, -1}, {2, -1, -1},
};

// The weight t of a segment's far end, 0 when the denominator vanishes.
f32 edgeWeight(f32 numerator, f32 denominator) {
    return denominator == 0.0f ? 0.0f : numerator / denominator;
}

// The point x + e·t of an edge from x, with t = near/(near - far); a
// negative weight falls back to the vertex x.
u32 edgeFromX(const KxVector3& x, const KxVector3& e, f32 near, f32 far, u32 region, KxVector3& point) {
    const f32 t = edgeWeight(near, near - far);
    if (t < 0.0f) {
        return TRIANGLE_CORNER_0;
    }
    point = x + e * t;
    return region;
}

}  // namespace

u32 getClosestTriangleOrigin(const KxVector3& x, const KxVector3& y, const KxVector3& z, KxVector3& point) {
    const KxVector3 xy = y - x;
    const KxVector3 xz = z - x;
    const f32 d1 = -xy.dot(x);
    const f32 d2 = -xz.dot(x);
    point = x;
    if (d1 <= 0.0f && d2 <= 0.0f) {
        return TRIANGLE_CORNER_0;
    }
    const f32 d3 = -xy.dot(y);
    const f32 d4 = -xz.dot(y);
    if (d3 >= 0.0f && d4 <= d3) {
        point = y;
        return TRIANGLE_CORNER_1;
    }
    const f32 vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        return edgeFromX(x, xy, d1, d3, TRIANGLE_EDGE_01, point);
    }
    const f32 d5 = -xy.dot(z);
    const f32 d6 = -xz.dot(z);
    if (d6 >= 0.0f && d5 <= d6) {
        point = z;
        return TRIANGLE_CORNER_2;
    }
    const f32 vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        return edgeFromX(x, xz, d2, d6, TRIANGLE_EDGE_20, point);
    }
    const f32 va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f) {
        const f32 t = edgeWeight(d4 - d3, (d4 - d3) + (d5 - d6));
        point = y + (z - y) * t;
        return TRIANGLE_EDGE_12;
    }
    const f32 sum = va + vb + vc;
    if (sum == 0.0f) {
        return TRIANGLE_CORNER_0;
    }
    point = x + xy * (vb / sum) + xz * (vc / sum);
    return TRIANGLE_FACE;
}

void keepSimplexFeature(KxCollisionGjk::Simplex& simplex, const u32 (&face)[3], u32 region) {
    KxVector3 vertex[3];
    KxVector3 supportA[3];
    KxVector3 supportB[3];
    u32 count = 0;
    for (int k : kKept[region]) {
        if (k < 0) {
            break;
        }
        vertex[count] = simplex.mVertex[face[k]];
        supportA[count] = simplex.mSupportA[face[k]];
        supportB[count] = simplex.mSupportB[face[k]];
        ++count;
    }
    for (u32 i = 0; i < count; ++i) {
        simplex.mVertex[i] = vertex[i];
        simplex.mSupportA[i] = supportA[i];
        simplex.mSupportB[i] = supportB[i];
    }
    simplex.mCount = count;
}

}  // namespace KxCollision

using namespace KxCollision;

bool KxCollisionGjk::isOriginOutsideFace(const Simplex&, const KxVector3& x, const KxVector3& y,
                                         const KxVector3& z, const KxVector3& q) {
    const KxVector3 n = (y - x).cross(z - x);
    return !((q - x).dot(n) * (-x).dot(n) > 0.0f);
}

bool KxCollisionGjk::solveTetrahedron(Simplex& simplex, KxVector3& v, const KxVector3& a, const KxVector3& b,
                                      const KxVector3& c, const KxVector3& d) {
    struct Face {
        u32 index[3];
        const KxVector3* corner[3];
        const KxVector3* opposite;
    };
    const Face faces[4] = {
        {{0, 1, 2}, {&a, &b, &c}, &d},
        {{0, 2, 3}, {&a, &c, &d}, &b},
        {{0, 3, 1}, {&a, &d, &b}, &c},
        {{1, 3, 2}, {&b, &d, &c}, &a},
    };
    const Face* best = nullptr;
    u32 bestRegion = 0;
    KxVector3 bestPoint;
    f32 bestSq = FLT_MAX;
    for (const Face& face : faces) {
        if (!isOriginOutsideFace(simplex, *face.corner[0], *face.corner[1], *face.corner[2], *face.opposite)) {
            continue;
        }
        KxVector3 point;
        const u32 region = getClosestTriangleOrigin(*face.corner[0], *face.corner[1], *face.corner[2], point);
        const f32 lengthSq = point.dot(point);
        // A point at or beyond the largest float (or not a number) counts as none.
        if (lengthSq < bestSq) {
            best = &face;
            bestRegion = region;
            bestPoint = point;
            bestSq = lengthSq;
        }
    }
    if (best == nullptr) {
        return false;
    }
    v = bestPoint;
    keepSimplexFeature(simplex, best->index, bestRegion);
    return true;
}

namespace {

bool isDegenerateEdge(const KxVector3& p0, const KxVector3& p1) {
    const KxVector3 e = p1 - p0;
    return e.dot(e) < KX_GEOM_EPSILON;
}

// The closest points of the two segments A0-A1 and B0-B1, a short segment
// standing for its first point.
void closestOfSegments(const KxVector3 (&a)[2], const KxVector3 (&b)[2], KxVector3& pointA, KxVector3& pointB) {
    const bool properA = !isDegenerateEdge(a[0], a[1]);
    const bool properB = !isDegenerateEdge(b[0], b[1]);
    KxVector3 offset;
    f32 s = 0.0f;
    if (properA && properB) {
        getClosestPointsSegmentSegment({a[0], a[1]}, {b[0], b[1]}, pointA, pointB, 0.001f);
    } else if (properA) {
        getClosestPointSegment({a[0], a[1]}, b[0], offset, pointA, s);
        pointB = b[0];
    } else if (properB) {
        pointA = a[0];
        getClosestPointSegment({b[0], b[1]}, a[0], offset, pointB, s);
    } else {
        pointA = a[0];
        pointB = b[1];
    }
}

// Over the four faces of each tetrahedron, B's faces outside: the pair of
// triangles with the strictly smallest separation.
void closestOfTetrahedra(const KxVector3 (&a)[4], const KxVector3 (&b)[4], KxVector3& pointA, KxVector3& pointB) {
    constexpr int kFaces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    f32 best = FLT_MAX;
    pointA = a[0];
    pointB = b[0];
    for (const auto& fb : kFaces) {
        const KxTriangle triangleB{b[fb[0]], b[fb[1]], b[fb[2]]};
        for (const auto& fa : kFaces) {
            KxContact recordA;
            KxContact recordB;
            getClosestTriangleTriangle({a[fa[0]], a[fa[1]], a[fa[2]]}, triangleB, &recordA, &recordB);
            if (recordA.separation < best) {
                best = recordA.separation;
                pointA = recordA.point;
                pointB = recordB.point;
            }
        }
    }
}

}  // namespace

KxVector3& KxCollisionGjk::getClosestPoints(const Simplex& simplex, KxVector3& pointA, KxVector3& pointB,
                                            KxVector3& toB, KxVector3& toA, const KxVector3& offsetA,
                                            const KxVector3& offsetB) {
    KxVector3 a[4];
    KxVector3 b[4];
    const u32 count = simplex.mCount < 4 ? simplex.mCount : 4;
    for (u32 i = 0; i < count; ++i) {
        a[i] = simplex.mSupportA[i] + offsetA;
        b[i] = simplex.mSupportB[i] + offsetB;
    }
    switch (count) {
        case 0:
            pointA = pointB = {0.0f, 0.0f, 0.0f, 0.0f};
            break;
        case 1:
            pointA = a[0];
            pointB = b[0];
            break;
        case 2:
            closestOfSegments({a[0], a[1]}, {b[0], b[1]}, pointA, pointB);
            break;
        case 3: {
            KxContact recordA;
            KxContact recordB;
            getClosestTriangleTriangle({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, &recordA, &recordB);
            pointA = recordA.point;
            pointB = recordB.point;
            break;
        }
        default:
            closestOfTetrahedra(a, b, pointA, pointB);
            break;
    }
    toB = pointB - pointA;
    toA = pointA - pointB;
    return toA;
}
