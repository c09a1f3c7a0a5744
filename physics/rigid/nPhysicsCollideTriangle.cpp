// Spheres and capsules against static triangles. Contacts whose normal leans
// away from the face normal need the triangle's flag for their edge or
// vertex, so that bodies slide over the inner edges of a mesh.
#include <cfloat>
#include <cmath>

#include "geometry/contact/KxLineTests.h"
#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxPlaneContacts.h"
#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsContactMath.h"

namespace nPhysics {

namespace {

constexpr f32 kTriangleOnPlane = 0.001f;
constexpr f32 kTriangleTouchSquared = 1.0000001e-6f;
// |n . m| below this: the contact leans more than about 25.8 degrees.
constexpr f32 kTriangleLeanCos = 0.9f;
constexpr f32 kTriangleSlack = 0.001f;
constexpr f32 kTriangleShortAxis = 0.001f;
constexpr f32 kTriangleEdgeTouchSquared = 0.001f;

bool triangleIsEdgeRegion(int region) { return region == 1 || region == 2 || region == 4; }

// The edge of an edge region: 1 is p0-p1, 2 is p2-p0, 4 is p1-p2.
KxLineSegment triangleRegionEdge(const KxTriangle& t, int region) {
    if (region == 1) return {t.p0, t.p1};
    if (region == 2) return {t.p2, t.p0};
    return {t.p1, t.p2};
}

// The vertex of a vertex region: 3 is p0, 5 is p1, 6 is p2.
const KxVector3& triangleRegionVertex(const KxTriangle& t, int region) {
    if (region == 3) return t.p0;
    if (region == 5) return t.p1;
    return t.p2;
}

KxPlane trianglePlane(const KxTriangle& t, const KxVector3& n) { return {kxToFloat3(n), -n.dot(t.p0)}; }

// Closest points of the segment and the region's feature; returns their
// squared distance.
f32 triangleFeatureClosest(const KxTriangle& t, int region, const KxLineSegment& segment, KxVector3& onSegment,
                           KxVector3& onFeature) {
    if (triangleIsEdgeRegion(region)) {
        return KxCollision::getClosestPointsSegmentSegment(segment, triangleRegionEdge(t, region), onSegment,
                                                           onFeature, kTriangleOnPlane);
    }
    onFeature = triangleRegionVertex(t, region);
    KxVector3 offset;
    f32 along = 0.0f;
    return KxCollision::getClosestPointSegment(segment, onFeature, offset, onSegment, along);
}

// A direction from b to a, or the fallback when they touch.
KxVector3 triangleDirection(const KxVector3& a, const KxVector3& b, const KxVector3& fallback) {
    const KxVector3 d = contactNormalised(a - b);
    return d.dot(d) > 0.0f ? d : fallback;
}

// Both ends in the triangle's plane.
bool triangleInPlaneContact(const KxTriangle& t, const KxVector3& n, const KxLineSegment& segment, Contact& out) {
    int regions[2] = {};
    KxCollision::getTriangleRegions(regions, t, segment.p0, segment.p1);
    if (regions[0] == 0 || regions[1] == 0) {
        const KxVector3& p = regions[0] == 0 ? segment.p0 : segment.p1;
        setContactGeometry(out, p, p, -n, 0.0f);
        return true;
    }
    if (regions[0] == regions[1]) {
        KxVector3 onSegment;
        KxVector3 onFeature;
        const f32 squared = triangleFeatureClosest(t, regions[0], segment, onSegment, onFeature);
        setContactGeometry(out, onSegment, onFeature, triangleDirection(onSegment, onFeature, -n),
                           std::sqrt(squared));
        return true;
    }
    // Across the triangle from one outer region to another: it touches the
    // face when at least two edges come within reach.
    const KxLineSegment edges[3] = {{t.p0, t.p1}, {t.p1, t.p2}, {t.p2, t.p0}};
    f32 along[3] = {};
    u32 touching = 0;
    int firstTouching = -1;
    for (int i = 0; i < 3; ++i) {
        f32 onEdge = 0.0f;
        const f32 squared =
            KxCollision::getContactSegmentSegment(segment, edges[i], &along[i], &onEdge, kTriangleOnPlane);
        if (squared <= kTriangleEdgeTouchSquared) {
            ++touching;
            if (firstTouching < 0) firstTouching = i;
        }
    }
    if (touching < 2) return false;
    f32 chosen = along[firstTouching];
    if (touching == 3) {
        chosen = along[1] > along[0] ? along[1] : along[0];
        if (along[2] > along[0] && along[2] > along[1]) chosen = along[2];
    }
    const KxVector3 p = segment.p0 + contactNormalised(segment.p1 - segment.p0) * chosen;
    setContactGeometry(out, p, p, -n, 0.0f);
    return true;
}

// The segment crosses the plane at x.
void triangleCrossingContact(const KxTriangle& t, const KxVector3& n, const KxLineSegment& segment,
                             const KxVector3& x, Contact& out) {
    const int region = KxCollision::getTriangleRegion(t, x);
    if (region == 0) {
        setContactGeometry(out, x, x, n, 0.0f);
        return;
    }
    KxVector3 onSegment;
    KxVector3 onFeature;
    const f32 squared = triangleFeatureClosest(t, region, segment, onSegment, onFeature);
    if (squared >= kTriangleTouchSquared) {
        setContactGeometry(out, onSegment, onFeature, contactNormalised(onSegment - onFeature), std::sqrt(squared));
    } else {
        setContactGeometry(out, onSegment, onSegment, n, 0.0f);
    }
}

struct TriangleCandidate {
    KxVector3 mPoint;
    KxVector3 mNormal;
    f32 mDistance = FLT_MAX;

    bool valid() const { return mDistance < FLT_MAX; }
};

// An end point's candidate: the plane below it in the face region, or the
// nearest point of an enabled edge of its region.
TriangleCandidate triangleEndCandidate(const KxTriangle& t, const KxVector3& n, u32 flags, int region,
                                       const KxLineSegment& fromEnd) {
    TriangleCandidate candidate;
    if (region == 0) {
        KxContact plane;
        KxCollision::getContactPlanePoint(trianglePlane(t, n), fromEnd.p0, &plane);
        candidate = {plane.point, plane.normal, plane.separation};
        return candidate;
    }
    if (!triangleIsEdgeRegion(region) || (flags & (1u << region)) == 0) return candidate;
    KxVector3 onSegment;
    KxVector3 onEdge;
    const f32 squared = KxCollision::getClosestPointsSegmentSegment(fromEnd, triangleRegionEdge(t, region),
                                                                    onSegment, onEdge, kTriangleOnPlane);
    candidate = {onEdge, triangleDirection(onSegment, onEdge, n), std::sqrt(squared)};
    return candidate;
}

// The segment stays on one side of the plane.
bool triangleOneSideContact(const KxTriangle& t, const KxVector3& n, u32 flags, const KxLineSegment& segment,
                            Contact& out) {
    int regions[2] = {};
    KxCollision::getTriangleRegions(regions, t, segment.p0, segment.p1);
    const TriangleCandidate c0 = triangleEndCandidate(t, n, flags, regions[0], segment);
    const TriangleCandidate c1 = triangleEndCandidate(t, n, flags, regions[1], {segment.p1, segment.p0});
    const TriangleCandidate* chosen = nullptr;
    if (regions[0] == 0 && regions[1] == 0) {
        chosen = c0.mDistance <= c1.mDistance + kTriangleSlack ? &c0 : &c1;
    } else if (c0.mDistance - c1.mDistance > kTriangleSlack) {
        chosen = &c1;
    } else if (c1.mDistance - c0.mDistance > kTriangleSlack) {
        chosen = &c0;
    } else if (c0.valid() && c1.valid()) {
        chosen = c0.mDistance > c1.mDistance ? &c1 : &c0;
    } else if (c0.valid() || c1.valid()) {
        chosen = c0.valid() ? &c0 : &c1;
    }
    if (chosen == nullptr || !chosen->valid()) return false;
    setContactGeometry(out, chosen->mPoint + chosen->mNormal * chosen->mDistance, chosen->mPoint, chosen->mNormal,
                       chosen->mDistance);
    return true;
}

}  // namespace

int pointTriangleContact(const KxTriangle& triangle, const KxVector3& normal, const KxVector3& point, Contact& out) {
    const int region = KxCollision::getTriangleRegion(triangle, point);
    if (region == 0) {
        const f32 d = normal.dot(point) - normal.dot(triangle.p0);
        if (std::fabs(d) < kTriangleOnPlane) {
            setContactGeometry(out, point, point, normal, 0.0f);
        } else {
            setContactGeometry(out, point, point - normal * d, d > 0.0f ? normal : -normal, std::fabs(d));
        }
        return region;
    }
    KxVector3 closest = triangleRegionVertex(triangle, region);
    if (triangleIsEdgeRegion(region)) {
        KxVector3 offset;
        f32 along = 0.0f;
        KxCollision::getClosestPointSegment(triangleRegionEdge(triangle, region), point, offset, closest, along);
    }
    const KxVector3 offset = point - closest;
    const f32 squared = offset.dot(offset);
    if (squared < kTriangleTouchSquared) {
        setContactGeometry(out, point, closest, normal, 0.0f);
    } else {
        const f32 distance = std::sqrt(squared);
        setContactGeometry(out, point, closest, offset * (1.0f / distance), distance);
    }
    return region;
}

bool sphereTriangleContact(const KxTriangle& triangle, const KxVector3& normal, u32 flags, const KxVector3& centre,
                           f32 radius, Contact& out) {
    Contact closest;
    const int region = pointTriangleContact(triangle, normal, centre, closest);
    const f32 distance = closest.separation();
    if (!(distance < radius + kTriangleSlack)) return false;
    const KxVector3 c = contactPointB(closest);
    const KxVector3 m = contactNormal(closest);
    const f32 g = normal.dot(m);
    if (-kTriangleLeanCos < g && g < kTriangleLeanCos && (flags & (1u << region)) == 0) return false;
    if (region != 0) {
        const KxLine line = g >= 0.0f ? KxLine{c - normal * radius, normal} : KxLine{c + normal * (2.0f * radius), -normal};
        f32 along = 0.0f;
        KxContact entry;
        if (!KxCollision::intersectLineSphere(line, {kxToFloat3(centre), radius}, &along, &entry, nullptr)) {
            return false;
        }
        setContactGeometry(out, entry.point, c, m, -(entry.point - c).length());
        return true;
    }
    const KxVector3 faceNormal = g < 0.0f ? normal : m;
    const f32 separation = g < 0.0f ? -(radius + distance) : distance - radius;
    setContactGeometry(out, c + normal * separation, c, faceNormal, separation);
    return true;
}

bool segmentTriangleContact(const KxTriangle& triangle, const KxVector3& normal, u32 flags,
                            const KxLineSegment& segment, Contact& out) {
    const KxVector3 dir = contactNormalised(segment.p1 - segment.p0);
    const f32 height = normal.dot(segment.p0) - normal.dot(triangle.p0);
    if (std::fabs(dir.dot(normal)) < kTriangleOnPlane && std::fabs(height) < kTriangleOnPlane) {
        return triangleInPlaneContact(triangle, normal, segment, out);
    }
    f32 d0 = 0.0f;
    f32 d1 = 0.0f;
    KxContact crossing;
    f32 along = 0.0f;
    if (KxCollision::getContactPlaneSegment(trianglePlane(triangle, normal), segment, d0, d1, &crossing, &along,
                                            KxCollision::PLANE_CONTACT_PLAIN)) {
        triangleCrossingContact(triangle, normal, segment, crossing.point, out);
        return true;
    }
    return triangleOneSideContact(triangle, normal, flags, segment, out);
}

bool collideSphereTriangle(const ShapeSlot& sphere, const ShapeSlot& triangle, Contact& out) {
    KxTriangle t;
    KxVector3 normal;
    u32 flags = 0;
    triangle.getTriangle(t, normal, flags);
    const KxVector4 s = sphere.getSphere();
    return sphereTriangleContact(t, normal, flags, contactVector3(s), s.w, out);
}

bool collideCapsuleTriangle(const ShapeSlot& capsule, const ShapeSlot& triangle, Contact& out) {
    KxTriangle t;
    KxVector3 normal;
    u32 flags = 0;
    triangle.getTriangle(t, normal, flags);
    const KxCapsule c = capsule.getCapsule();
    if ((c.p1 - c.p0).length() < kTriangleShortAxis) return sphereTriangleContact(t, normal, flags, c.p0, c.r, out);
    Contact axis;
    if (!segmentTriangleContact(t, normal, flags, {c.p0, c.p1}, axis)) return false;
    const f32 separation = axis.separation() - c.r;
    if (!(separation < -kTriangleSlack)) return false;
    const KxVector3 n = contactNormal(axis);
    setContactGeometry(out, contactVector3(axis.mPointA) - n * c.r, contactPointB(axis), n, separation);
    return true;
}

}  // namespace nPhysics
