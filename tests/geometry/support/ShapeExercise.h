#pragma once
// Runs every operation of a shape, and the pair routines on values made from
// a run of floats, and checks the contracts that must hold whatever the
// values are: codes and counts in range, and no true answer with a
// non-finite field. Shared by the tests of non-finite values and the shape
// reader's fuzz target.
#include <cmath>
#include <cstddef>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxBoxFeatures.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxTriangleDistance.h"
#include "geometry/shape/KxGeomConvex.h"

namespace nShapeExercise {

inline bool finite(const KxVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline void touch(const KxVector3& v) {
    volatile f32 sink = v.x + v.y + v.z + v.w;
    (void)sink;
}

// Every shape slot this issue serves, on the shape's own value.
inline void exerciseShape(KxGeometry& shape, const KxMatrix44& matrix) {
    KxAABB box;
    shape.getAABB(box);
    touch(box.minpos);
    KxSphere sphere;
    shape.getBoundingSphere(sphere);
    touch(kxToVector3(sphere.pos));
    (void)shape.isDegenerate();
    shape.transform(shape, matrix);
    shape.set(shape);
    if (shape.isKindOf(&KxGeomConvex::DTI)) {
        KxGeomConvex& convex = static_cast<KxGeomConvex&>(shape);
        const KxVector3 directions[] = {{0, 0, 0, 0}, {1, -2, 0.5f, 0}, {NAN, 0, 1, 0}, {INFINITY, 1, 0, 0}};
        for (const KxVector3& d : directions) {
            KxVector3 out;
            touch(convex.getSupport(out, d));
            touch(convex.getSupportVertex(out, d));
        }
        KxVector3 centre;
        touch(convex.getCenter(centre));
        convex.scale(matrix.m[0][0]);
        convex.translate({matrix.m[3][0], matrix.m[3][1], matrix.m[3][2], 0});
    }
}

// The pair routines on shapes built from 24 floats; false when a contract breaks.
inline bool exercisePairRoutines(const f32 (&f)[24]) {
    const KxVector3 a{f[0], f[1], f[2], 0}, b{f[3], f[4], f[5], 0}, c{f[6], f[7], f[8], 0};
    const KxVector3 d{f[9], f[10], f[11], 0}, e{f[12], f[13], f[14], 0};
    const KxLineSegment segment{a, b};
    const KxLine line{c, d};
    const KxRay ray{c, d};
    const KxTriangle triangle{a, b, c};
    const KxAABB box{a, b};
    const KxPlane plane{{f[15], f[16], f[17]}, f[18]};
    KxOBB obb{KxMatrix44::identity(), {f[19], f[20], f[21], 0}};
    obb.coord.m[0][1] = f[22];
    obb.coord.m[3][0] = f[23];

    f32 s = 0, t = 0;
    volatile f32 sink = KxCollision::getContactSegmentSegment(segment, {d, e}, &s, &t, 0.001f) +
                        KxCollision::getContactSegmentLine(segment, line, &s, &t, 0.001f) +
                        KxCollision::getContactRaySegment(ray, segment, &s, &t, 0.001f) +
                        KxCollision::getContactRayRay(ray, {e, a}, &s, &t, 0.001f) +
                        KxCollision::getContactRayLine(ray, line, &s, &t, 0.001f) +
                        KxCollision::getContactLineLine(line, {e, b}, &s, &t, 0.001f) +
                        KxCollision::getDistanceSqTriangleSegment(triangle, {d, e}, &s) +
                        KxCollision::getDistanceSqTrianglePoint(triangle, e) +
                        KxCollision::getDistanceSqAABBEdgesLine(box, line, KxCollision::getAABBRegion(box, d), &t) +
                        KxCollision::getDistanceSqAABBEdgesRay(box, ray, KxCollision::getAABBRegion(box, c), &t);
    (void)sink;
    f32 w0, w1, w2;
    if (KxCollision::getBarycentricRegion(triangle, e, &w0, &w1, &w2) > 6 ||
        KxCollision::getTriangleRegion(triangle, e) < 0 || KxCollision::getTriangleRegion(triangle, e) > 6 ||
        KxCollision::getAABBRegion(box, e) > 63) {
        return false;
    }
    KxLineSegment edges[4];
    if (KxCollision::getAABBFeatureEdges(edges, box, KxCollision::getAABBRegion(box, e)) > 4) {
        return false;
    }
    KxLineSegment sections[KxCollision::OBB_SECTION_MAX];
    if (KxCollision::getOBBPlaneSection(obb, plane, sections) > KxCollision::OBB_SECTION_MAX) {
        return false;
    }
    f32 crossing = 0;
    if (KxCollision::intersectSegmentPlane(segment, plane, crossing, 1e-3f) && !std::isfinite(crossing)) {
        return false;
    }
    KxContact near, other;
    f32 along = 0;
    if (KxCollision::intersectRaySphereEnd(ray, {{a.x, a.y, a.z}, f[18]}, f[17] > 0, &along, &near, &other) &&
        !(std::isfinite(along) && finite(near.point) && finite(near.normal) && finite(other.normal))) {
        return false;
    }
    KxSphere bounds;
    KxTriangle::getBoundingSphere(triangle, bounds);
    touch(kxToVector3(bounds.pos));
    return true;
}

}  // namespace nShapeExercise
