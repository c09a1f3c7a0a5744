#include "geometry/contact/KxRectSweeps.h"

#include <cmath>

#include "geometry/contact/KxGjkRayCast.h"
#include "geometry/contact/KxSegmentTests.h"
#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/contact/KxSweepSupport.h"
#include "geometry/pair/KxPlaneContacts.h"
#include "geometry/pair/KxRoundContacts.h"

namespace {

using namespace KxCollision;

constexpr u32 REGION_LAST = 10;

KxVector3 planeNormal(const KxRect3dCollision& rect) {
    return {rect.mPlane.x, rect.mPlane.y, rect.mPlane.z, 0.0f};
}

// The rectangle with its plane scaled to a unit normal (by the 2^-23 rule).
KxRect3dCollision withUnitPlane(const KxRect3dCollision& rect) {
    KxRect3dCollision unit = rect;
    const f32 length = planeNormal(rect).length();
    if (length >= KX_NORMALIZE_EPSILON) {
        unit.mPlane = rect.mPlane * (1.0f / length);
    }
    return unit;
}

// The horizontal rectangle as a rectangle in space with the same corners,
// edges and region codes.
KxRect3dCollision toRectInSpace(const KxRect3dXZ& rect) {
    KxRect3dCollision out;
    for (int i = 0; i < 4; ++i) {
        out.mCorners[i] = {rect.mCorners[i].x, rect.mHeight, rect.mCorners[i].y, 0.0f};
    }
    out.mPlane = {0.0f, 1.0f, 0.0f, -rect.mHeight};
    out.mEdgeA = out.mCorners[2] - out.mCorners[0];
    out.mEdgeB = out.mCorners[1] - out.mCorners[0];
    out.mLengthA = out.mEdgeA.length();
    out.mLengthB = out.mEdgeB.length();
    out.mDirectionA = out.mEdgeA.normalized();
    out.mDirectionB = out.mEdgeB.normalized();
    return out;
}

bool movesAway(const KxRect3dCollision& rect, const KxVector3& d, bool oneSided) {
    return oneSided && d.normalized().dot(planeNormal(rect)) > 0.0f;
}

// The corner pair of an edge code or the corner of a corner code; count 0
// for the face and for codes that cannot occur.
struct RectFeature {
    int count = 0;
    int ends[2] = {0, 0};
};
RectFeature featureOf(u32 code) {
    switch (code) {
    case 1: return {2, {0, 1}};
    case 2: return {2, {2, 3}};
    case 4: return {2, {0, 2}};
    case 8: return {2, {1, 3}};
    case 5: return {1, {0, 0}};
    case 6: return {1, {2, 2}};
    case 9: return {1, {1, 1}};
    case 10: return {1, {3, 3}};
    default: return {};
    }
}

// Sphere against a rectangle whose plane normal is unit.
bool sweepSphereUnitRect(const KxSphere& sphere, const KxRect3dCollision& rect, const KxVector3& d,
                         KxContact& contact, u32& region, bool oneSided) {
    if (!isFiniteQuery(sphere, rect, d) || movesAway(rect, d, oneSided)) {
        return false;
    }
    const KxVector3 n = planeNormal(rect);
    const KxPlane plane{kxToFloat3(n), -n.dot(rect.mCorners[0])};
    if (!sweepSpherePlane(sphere, plane, d, nullptr, &contact, nullptr)) {
        return false;
    }
    const u32 code = getRectRegion(rect, contact.point);
    region = code;
    if (code == 0) {
        return true;
    }
    const RectFeature feature = featureOf(code);
    if (code > REGION_LAST || feature.count == 0) {
        return false;
    }
    const KxVector3 c = kxToVector3(sphere.pos);
    const KxVector3& a = rect.mCorners[feature.ends[0]];
    const KxCapsule edge{a, rect.mCorners[feature.ends[1]], sphere.r};
    const KxSphere corner{kxToFloat3(a), sphere.r};
    const bool isEdge = feature.count == 2;
    const bool inside = isEdge ? getContactCapsulePoint(edge, c, &contact) : getContactSpherePoint(corner, c, &contact);
    if (inside) {
        // A resting contact at the centre, toward the edge or corner.
        contact.point = kxClearW(contact.point + contact.normal * contact.separation);
        contact.normal = -contact.normal;
        contact.travel = 0.0f;
        return true;
    }
    const KxLineSegment path{c, c + d};
    const bool hit = isEdge ? intersectSegmentCapsule(path, edge, nullptr, &contact, nullptr)
                            : intersectSegmentSphere(path, corner, nullptr, &contact, nullptr);
    if (hit) {
        contact.point = kxClearW(contact.point + contact.normal * sphere.r);
    }
    return hit;
}

bool getContactCapsuleUnitRect(const KxCapsule& capsule, const KxRect3dCollision& rect, f32& s,
                               KxContact& contact) {
    s = 0.0f;
    if (!isFiniteShape(capsule) || !isFiniteShape(rect)) {
        return false;
    }
    const bool touches = getContactSegmentRect({capsule.p0, capsule.p1}, rect, s, contact);
    if (touches) {
        contact.separation = 0.0f;
    }
    contact.travel = 0.0f;
    return touches;
}

// restWithinRadius: a capsule within its radius rests on the rectangle even
// when its axis does not touch it.
bool sweepCapsuleUnitRect(const KxCapsule& capsule, const KxRect3dCollision& rect, const KxVector3& d,
                          KxContact& contact, u32& region, bool oneSided, bool restWithinRadius) {
    if (!isFiniteQuery(capsule, rect, d)) {
        return false;
    }
    const KxVector3 axis = capsule.p1 - capsule.p0;
    if (axis.dot(axis) < KX_GEOM_EPSILON) {
        return sweepSphereUnitRect({kxToFloat3(capsule.p0), capsule.r}, rect, d, contact, region, oneSided);
    }
    const KxVector3 dn = d.normalized();
    if (movesAway(rect, d, oneSided)) {
        return false;
    }
    f32 s = 0.0f;
    KxContact resting;
    const bool touches = getContactCapsuleUnitRect(capsule, rect, s, resting);
    const bool near = std::fabs(resting.separation) < capsule.r;
    if (restWithinRadius ? (touches || near) : (touches && near)) {
        contact = resting;
        contact.normal = -resting.normal;
        contact.separation = resting.separation - capsule.r;
        region = getRectRegion(rect, resting.point);
        return true;
    }
    f32 lambda = 0.0f;
    if (!kxCastCapsuleRay(capsule, rect, d, lambda)) {
        return false;
    }
    const KxVector3 shift = d * lambda + dn * capsule.r;
    KxContact moved;
    getContactCapsuleUnitRect({capsule.p0 + shift, capsule.p1 + shift, capsule.r}, rect, s, moved);
    const KxVector3 centre = capsule.p0 + axis.normalized() * s;
    return sweepSphereUnitRect({kxToFloat3(centre), capsule.r}, rect, d, contact, region, oneSided);
}

}  // namespace

namespace KxCollision {

bool getContactCapsuleRect3dCollision(const KxCapsule& capsule, const KxRect3dCollision& rect, f32& s,
                                      KxContact& contact) {
    return getContactCapsuleUnitRect(capsule, withUnitPlane(rect), s, contact);
}

bool getContactCapsuleRect3dXZ(const KxCapsule& capsule, const KxRect3dXZ& rect, f32& s, KxContact& contact) {
    return isFiniteShape(rect) && getContactCapsuleUnitRect(capsule, toRectInSpace(rect), s, contact);
}

bool sweepSphereRect3dCollision(const KxSphere& sphere, const KxRect3dCollision& rect, const KxVector3& d,
                                KxContact& contact, u32& region, bool oneSided) {
    return sweepSphereUnitRect(sphere, withUnitPlane(rect), d, contact, region, oneSided);
}

bool sweepSphereRect3dXZ(const KxSphere& sphere, const KxRect3dXZ& rect, const KxVector3& d, KxContact& contact,
                         u32& region, bool oneSided) {
    return isFiniteShape(rect) && sweepSphereUnitRect(sphere, toRectInSpace(rect), d, contact, region, oneSided);
}

bool sweepCapsuleRect3dCollision(const KxCapsule& capsule, const KxRect3dCollision& rect, const KxVector3& d,
                                 KxContact& contact, u32& region, bool oneSided) {
    return sweepCapsuleUnitRect(capsule, withUnitPlane(rect), d, contact, region, oneSided, false);
}

bool sweepCapsuleRect3dXZ(const KxCapsule& capsule, const KxRect3dXZ& rect, const KxVector3& d, KxContact& contact,
                          u32& region, bool oneSided) {
    return isFiniteShape(rect) &&
           sweepCapsuleUnitRect(capsule, toRectInSpace(rect), d, contact, region, oneSided, true);
}

}  // namespace KxCollision
