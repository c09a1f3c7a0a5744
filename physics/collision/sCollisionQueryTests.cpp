// The geometric tests the query records rely on, and the position
// adjustment's per-body, per-triangle and per-geometry callbacks.
#include <cfloat>
#include <cmath>

#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/shape/KxCollision.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/nSbcBox.h"

namespace {

constexpr f32 kQueryTestEdgeTolerance = -0.01f;
constexpr f32 kQueryTestParallel = 1e-4f;

KxVector3 queryTestUnit(const KxVector3& v) {
    return v.dot(v) > KX_GEOM_EPSILON ? v * (1.0f / v.length()) : KxVector3{};
}

void queryTestGrow(KxAABB* box, const KxVector3& p, f32 margin) {
    if (box != nullptr) nSbcBox::grow(*box, p, margin);
}

KxVector3 queryTestCentre(const KxVector4& sphere) { return {sphere.x, sphere.y, sphere.z, 0.0f}; }

}  // namespace

bool sCollision::intersectSegmentTriangle(const KxVector3& p0, const KxVector3& p1, const KxVector3& P,
                                          const KxVector3& Q, const KxVector3& R, const KxVector3& n,
                                          KxContact& contact) {
    contact.hit = false;
    const KxVector3 d = p1 - p0;
    const f32 D = n.dot(d);
    if (D > 0.0f || std::fabs(D) < kQueryTestParallel) return false;
    const f32 t = (n.dot(P) - n.dot(p0)) / D;
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    const KxVector3 X = p0 + d * t;
    const KxVector3* edges[3][2] = {{&P, &Q}, {&Q, &R}, {&R, &P}};
    for (const auto& edge : edges) {
        const KxVector3& E = *edge[0];
        const KxVector3& F = *edge[1];
        if ((E - X).cross(F - E).dot(n) < kQueryTestEdgeTolerance) return false;
    }
    contact.point = {X.x, X.y, X.z, 0.0f};
    contact.normal = d.normalized();
    contact.normal.w = 0.0f;
    contact.separation = 0.0f;
    contact.travel = t;
    contact.hit = true;
    return true;
}

u32 sCollision::getBarycentricRegion(const KxVector3& a, const KxVector3& b, const KxVector3& c, const KxVector3& p) {
    const KxVector3 eb = b - a, ec = c - a, w = p - a;
    const f32 dbb = eb.dot(eb), dbc = eb.dot(ec), dcc = ec.dot(ec);
    const f32 denom = dcc * dbb - dbc * dbc;
    const f32 beta = w.dot(eb) * dcc - w.dot(ec) * dbc;
    const f32 gamma = w.dot(ec) * dbb - w.dot(eb) * dbc;
    if (beta + gamma > denom) {
        if (beta < 0.0f) return 6;
        return gamma >= 0.0f ? 4u : 5u;
    }
    if (beta >= 0.0f) return gamma >= 0.0f ? 0u : 1u;
    return gamma >= 0.0f ? 2u : 3u;
}

// ---- The position adjustment ----

bool sCollision::ScrCollisionInfoAdjustPosition::getProbeSegment(KxLineSegment& out) const {
    const KxVector3* move = mpMoveVec;
    if (isCapsuleQuery()) {
        if (mpCapsule == nullptr) return false;
        const KxVector3& p0 = mpCapsule->p0;
        const KxVector3& p1 = mpCapsule->p1;
        if (move == nullptr) {
            out = {p0, p1};
            return true;
        }
        const KxVector3 axis = p1 - p0;
        const f32 length = std::fmax(axis.length(), move->y);
        out = {p0, p0 + queryTestUnit(axis) * length};
        return true;
    }
    if (isSphereQuery()) {
        if (mpSphere == nullptr || mpSphereMoveVec == nullptr) return false;
        const KxVector3 c = queryTestCentre(*mpSphere);
        const KxVector3& v = *mpSphereMoveVec;
        const KxVector3 u = queryTestUnit(v);
        const f32 r = mpSphere->w;
        out.p0 = c;
        out.p1 = move != nullptr ? c + u * (std::fmax(v.length(), move->y) + r) : c + v + u * r;
        return true;
    }
    return false;
}

void sCollision::ScrCollisionInfoAdjustPosition::prepareCapsule(KxAABB* box) {
    if (mpParam == nullptr) return;
    mCapsule = {mpParam->mSegment[0], mpParam->mSegment[1]};
    mpCapsule = &mCapsule;
    queryTestGrow(box, mCapsule.p0, 0.0f);
    queryTestGrow(box, mCapsule.p1, 0.0f);
}

void sCollision::ScrCollisionInfoAdjustPosition::prepareCapsuleInBody(const KxMatrix44& worldToBody, KxAABB* box) {
    if (mpParam == nullptr) return;
    mCapsule = {kxTransformPoint(mpParam->mSegment[0], worldToBody),
                kxTransformPoint(mpParam->mSegment[1], worldToBody)};
    mpCapsule = &mCapsule;
    queryTestGrow(box, mCapsule.p0, 0.0f);
    queryTestGrow(box, mCapsule.p1, 0.0f);
}

void sCollision::ScrCollisionInfoAdjustPosition::prepareSphere(KxAABB* box) {
    if (mpParam == nullptr) return;
    mpSphere = &mpParam->mSphere;
    mpSphereMoveVec = &mpParam->mMotion;
    const KxVector3 c = queryTestCentre(*mpSphere);
    queryTestGrow(box, c, mpSphere->w);
    queryTestGrow(box, c + *mpSphereMoveVec, mpSphere->w);
}

void sCollision::ScrCollisionInfoAdjustPosition::prepareSphereInBody(const KxMatrix44& worldToBody, KxAABB* box) {
    if (mpParam == nullptr) return;
    const KxVector4& sphere = mpParam->mSphere;
    const KxVector3 c = kxTransformPoint(queryTestCentre(sphere), worldToBody);
    mSphere = {c.x, c.y, c.z, sphere.w};
    const KxVector3& v = mpParam->mMotion;
    mSphereMoveVec = kxTransformDirection(v.normalized(), worldToBody) * v.length();
    mSphereMoveVec.w = 0.0f;
    mpSphere = &mSphere;
    mpSphereMoveVec = &mSphereMoveVec;
    queryTestGrow(box, c, sphere.w);
    queryTestGrow(box, c + mSphereMoveVec, sphere.w);
}

// A skin-mesh triangle must be proper: edges, angle and area above the
// limits; a carried normal is refused while the record penetrates.
bool sCollision::ScrCollisionInfoAdjustPosition::acceptTriangle(const SbcInfo& hit, KxVector3 v[3]) const {
    if (!hit.getLocalTriangle(v)) return false;
    if (!hit.isSkinMeshHit()) return true;
    const KxVector3 e0 = v[1] - v[0], e1 = v[2] - v[1], e2 = v[0] - v[2];
    if (e0.dot(e0) < KX_GEOM_EPSILON || e1.dot(e1) < KX_GEOM_EPSILON || e2.dot(e2) < KX_GEOM_EPSILON) return false;
    const f32 cosine = e1.dot(e0) / (e1.length() * e0.length());
    if (!(std::fabs(cosine) < 0.9999999f)) return false;
    const KxVector3 area = (v[2] - v[0]).cross(v[1] - v[0]);
    if (area.dot(area) < 1e-4f) return false;
    return !(hit.mpTriangle != nullptr && mSeparation < 0.0f);
}

u32 sCollision::ScrCollisionInfoAdjustPosition::storeContact(const Contact& contact, f32 time, const KxVector3& normal,
                                                              const KxVector3& point, const SbcInfo& hit) {
    const sCollision* collision = sCollision::getInstance();
    const u32 surface = collision != nullptr ? collision->classifySurface(0, normal, hit.getAttribute()) : 0;
    *contact.mpClass = surface;
    *contact.mpTime = time;
    *contact.mpPlane = {normal.x, normal.y, normal.z, -point.dot(normal)};
    *contact.mpPending = 1;
    contact.mpHit->copy(hit);
    mHitUpdated = 1;
    return surface;
}

u32 sCollision::ScrCollisionInfoAdjustPosition::testProbeTriangle(const SbcInfo& hit) {
    KxLineSegment probe;
    if (!getProbeSegment(probe)) return 0;
    KxVector3 v[3];
    if (!acceptTriangle(hit, v)) return 0;
    KxVector3 n;
    hit.getNormal(n);
    KxContact contact;
    if (!intersectSegmentTriangle(probe.p0, probe.p1, v[0], v[1], v[2], n, contact)) return 0;
    if (!(contact.travel < mProbeTime)) return 0;
    return storeContact(probeContact(), contact.travel, n, v[0], hit);
}

u32 sCollision::ScrCollisionInfoAdjustPosition::testCapsuleTriangle(const SbcInfo& hit) {
    if (!isCapsuleQuery() || mpCapsule == nullptr) return 0;
    KxVector3 v[3];
    if (!acceptTriangle(hit, v)) return 0;
    KxVector3 n;
    hit.getNormal(n);
    u32 result = 0;
    KxContact contact;
    if (intersectSegmentTriangle(mpCapsule->p0, mpCapsule->p1, v[0], v[1], v[2], n, contact) &&
        contact.travel < mShapeTime) {
        result = storeContact(shapeContact(), contact.travel, n, v[0], hit);
    }
    testProbeTriangle(hit);
    return result;
}

u32 sCollision::ScrCollisionInfoAdjustPosition::testSphereTriangle(const SbcInfo& hit) {
    if (!isSphereQuery() || mpSphere == nullptr || mpSphereMoveVec == nullptr) return 0;
    KxVector3 v[3];
    if (!acceptTriangle(hit, v)) return 0;
    const KxVector3& motion = *mpSphereMoveVec;
    const KxVector3 u = motion.normalized();
    KxVector3 n;
    hit.getNormal(n);
    const f32 facing = n.dot(u);
    if (facing > 0.0f || std::fabs(facing) < kQueryTestParallel) return 0;
    const KxSphere sphere{{mpSphere->x, mpSphere->y, mpSphere->z}, mpSphere->w};
    f32 distance = 0.0f;
    const f32 length = motion.length();
    if (length < KX_GEOM_EPSILON ||
        !KxCollision::sweepSphereTriangle(sphere, KxTriangle{v[0], v[1], v[2]}, motion, &distance, nullptr, nullptr)) {
        return 0;
    }
    const f32 t = distance / length;
    u32 result = 0;
    if (t < mShapeTime) {
        result = storeContact(shapeContact(), t, n, v[0], hit);
    } else if (t == mShapeTime) {
        const sCollision* collision = sCollision::getInstance();
        const KxVector3 worldNormal = hit.hasWorldMatrix() ? kxTransformDirection(n, *hit.mpWorldMatrix) : n;
        const u32 surface =
            collision != nullptr ? collision->classifySurface(0, worldNormal, hit.getAttribute()) & 0xF : 0;
        if ((surface == SURFACE_SLOPE && (mShapeClass & 1) != 0) || (surface == SURFACE_WALL && (mShapeClass & 3) != 0)) {
            mShapeClass = surface;
            mShapePlane = {n.x, n.y, n.z, -v[0].dot(n)};
            mShapeHit.copy(hit);
            result = surface;
        }
    }
    testProbeTriangle(hit);
    return result;
}

// Candidate B (the probe segment) is stored only when its sweep hits, its
// travel turned into a fraction of the probe segment.
u32 sCollision::ScrCollisionInfoAdjustPosition::testGeometry(const KxGeometry& geometry, const SbcInfo& hit) {
    KxContact a;
    KxContact b;
    bool probeHit = false;
    if (isCapsuleQuery() && mpCapsule != nullptr) {
        KxGeomLineSegment axis;
        axis.mLineSegment = *mpCapsule;
        if (!KxCollision::sweep(axis, geometry, KxVector3{}, &a)) return 0;
        const f32 length = (mpCapsule->p1 - mpCapsule->p0).length();
        if (length < KX_GEOM_EPSILON) return 0;
        a.travel /= length;
        b = a;
        probeHit = true;
    } else if (isSphereQuery() && mpSphere != nullptr && mpSphereMoveVec != nullptr) {
        KxGeomSphere sphere;
        sphere.mSphere = {{mpSphere->x, mpSphere->y, mpSphere->z}, mpSphere->w};
        const KxVector3& v = *mpSphereMoveVec;
        const f32 length = v.length();
        if (length < KX_GEOM_EPSILON || !KxCollision::sweep(sphere, geometry, v, &a)) return 0;
        a.travel /= length;
        KxGeomLineSegment segment;
        const KxVector3 c = queryTestCentre(*mpSphere);
        segment.mLineSegment = {c, c + v + v.normalized() * mpSphere->w};
        const f32 probeLength = (segment.mLineSegment.p1 - c).length();
        if (probeLength >= KX_GEOM_EPSILON && KxCollision::sweep(segment, geometry, KxVector3{}, &b)) {
            b.travel /= probeLength;
            probeHit = true;
        }
    } else {
        return 0;
    }
    a.normal = -a.normal;
    if (probeHit && b.travel < mProbeTime) storeContact(probeContact(), b.travel, b.normal, b.point, hit);
    u32 result = 0;
    if (a.travel < mShapeTime) result = storeContact(shapeContact(), a.travel, a.normal, a.point, hit);
    testProbeTriangle(hit);
    return result;
}

void sCollision::ScrCollisionInfoAdjustPosition::finalizeContact(const Contact& contact) {
    if (*contact.mpPending == 0) return;
    const SbcInfo& hit = *contact.mpHit;
    if (hit.hasWorldMatrix()) {
        const KxVector4& plane = *contact.mpPlane;
        const KxVector3 oldNormal{plane.x, plane.y, plane.z, 0.0f};
        KxVector3 normal;
        if (!hit.isGeometryHit()) {
            hit.getWorldNormal(normal);
        } else {
            normal = kxTransformDirection(oldNormal, *hit.mpWorldMatrix).normalized();
        }
        // The plane's point goes into the world with the normal, so a moved
        // body's plane passes through the moved point.
        const KxVector3 point = kxTransformPoint(oldNormal * -plane.w, *hit.mpWorldMatrix);
        *contact.mpPlane = {normal.x, normal.y, normal.z, -point.dot(normal)};
        const sCollision* collision = sCollision::getInstance();
        if (collision != nullptr) *contact.mpClass = collision->classifySurface(0, normal, hit.getAttribute());
    }
    *contact.mpPending = 0;
}

void sCollision::ScrCollisionInfoAdjustPosition::finalizeContacts() {
    finalizeContact(shapeContact());
    finalizeContact(probeContact());
}
