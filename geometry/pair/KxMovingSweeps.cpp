#include "geometry/pair/KxMovingSweeps.h"

#include <cmath>

#include "geometry/contact/KxCapsuleSweeps.h"
#include "geometry/contact/KxCastRecord.h"
#include "geometry/contact/KxGjkRayCast.h"
#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/pair/KxRoundContacts.h"

namespace KxCollision {
namespace {

// A sphere pair's motions count as movement from this squared length on.
constexpr f32 SPHERE_MOTION_SQ = 0.001f;

void writeFraction(f32* fraction, f32 f) {
    if (fraction != nullptr) {
        *fraction = f;
    }
}

void clearHit(KxContact* record) {
    if (record != nullptr) {
        record->hit = false;
    }
}

// Huge values can carry a finite fraction into positions that overflow; such
// a touch is no contact.
bool isFiniteTouch(const KxContact& a, const KxContact& b) {
    return isFiniteVector3(a.point) && isFiniteVector3(a.normal) && std::isfinite(a.separation) &&
           isFiniteVector3(b.point) && isFiniteVector3(b.normal) && std::isfinite(b.separation);
}

void writeTouch(KxContact* record, const KxContact& scratch, f32 separation, f32 f) {
    if (record != nullptr) {
        *record = {kxClearW(scratch.point), kxClearW(scratch.normal), separation, f, true};
    }
}

KxCapsule movedCapsule(const KxCapsule& capsule, const KxVector3& motion, f32 f) {
    return {capsule.p0 + motion * f, capsule.p1 + motion * f, capsule.r};
}

KxSphere movedSphere(const KxSphere& sphere, const KxVector3& motion, f32 f) {
    return {kxToFloat3(kxToVector3(sphere.pos) + motion * f), sphere.r};
}

// The capsule-sphere pair after the relative sweep found the distance d
// along rel.
bool touchCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, const KxVector3& capsuleMotion,
                        const KxVector3& sphereMotion, const KxVector3& rel, f32 d, f32* fraction,
                        KxContact* capsuleRecord, KxContact* sphereRecord) {
    const f32 relLength = rel.length();
    const f32 f = relLength > 0.0f ? d / relLength : 0.0f;
    KxContact cC, cS;
    const bool overlap = getContactCapsuleSphere(movedCapsule(capsule, capsuleMotion, f),
                                                 movedSphere(sphere, sphereMotion, f), &cC, &cS);
    if (!std::isfinite(f) || !isFiniteTouch(cC, cS)) {
        clearHit(capsuleRecord);
        clearHit(sphereRecord);
        return false;
    }
    writeFraction(fraction, f);
    writeTouch(capsuleRecord, cC, overlap ? cC.separation : 0.0f, f);
    writeTouch(sphereRecord, cS, overlap ? cS.separation : 0.0f, f);
    return true;
}

}  // namespace

bool sweepMovingCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, const KxVector3& capsuleMotion,
                              const KxVector3& sphereMotion, f32* fraction, KxContact* capsuleRecord,
                              KxContact* sphereRecord) {
    const KxVector3 rel = capsuleMotion - sphereMotion;
    f32 d = 0.0f;
    if (!sweepCapsuleSphere(capsule, sphere, rel, &d, nullptr, nullptr)) {
        clearHit(capsuleRecord);
        clearHit(sphereRecord);
        return false;
    }
    return touchCapsuleSphere(capsule, sphere, capsuleMotion, sphereMotion, rel, d, fraction, capsuleRecord,
                              sphereRecord);
}

bool sweepMovingSphereCapsule(const KxSphere& sphere, const KxCapsule& capsule, const KxVector3& sphereMotion,
                              const KxVector3& capsuleMotion, f32* fraction, KxContact* sphereRecord,
                              KxContact* capsuleRecord) {
    const KxVector3 rel = sphereMotion - capsuleMotion;
    f32 d = 0.0f;
    if (!sweepSphereCapsule(sphere, capsule, rel, &d, nullptr, nullptr)) {
        clearHit(sphereRecord);
        clearHit(capsuleRecord);
        return false;
    }
    return touchCapsuleSphere(capsule, sphere, capsuleMotion, sphereMotion, rel, d, fraction, capsuleRecord,
                              sphereRecord);
}

bool sweepMovingCapsuleCapsule(const KxCapsule& a, const KxCapsule& b, const KxVector3& motionA,
                               const KxVector3& motionB, f32* fraction, KxContact* aRecord, KxContact* bRecord) {
    if (motionA.dot(motionA) < KX_GEOM_EPSILON && motionB.dot(motionB) < KX_GEOM_EPSILON) {
        writeFraction(fraction, 0.0f);
        return getContactCapsuleCapsule(a, b, aRecord, bRecord);
    }
    if (getContactCapsuleCapsule(a, b, aRecord, bRecord)) {
        writeFraction(fraction, 0.0f);
        return true;
    }
    // The cast only has to find the time; the exact points come from the
    // contact of the moved pair.
    KxCollisionGjk gjk(0.75f, 64, 0.001f, 0.001f);
    KxCollisionGjk::Simplex simplex;
    gjk.resetStackSimplex(simplex);
    KxSupportPair<KxCapsule, KxCapsule> pair(&a, &b);
    KxContact cast;
    if (!gjk.castCapsuleCapsule(pair, motionB - motionA, simplex, &cast, nullptr)) {
        return false;
    }
    const f32 f = cast.travel;
    KxContact cA, cB;
    getContactCapsuleCapsule(movedCapsule(a, motionA, f), movedCapsule(b, motionB, f), &cA, &cB);
    if (!isFiniteTouch(cA, cB)) {
        return false;
    }
    const bool moved = f >= KX_GEOM_EPSILON;
    writeFraction(fraction, moved ? f : 0.0f);
    writeTouch(aRecord, cA, moved ? 0.0f : cA.separation, moved ? f : 0.0f);
    writeTouch(bRecord, cB, moved ? 0.0f : cB.separation, moved ? f : 0.0f);
    return true;
}

bool sweepMovingSphereSphere(const KxSphere& a, const KxSphere& b, const KxVector3& motionA,
                             const KxVector3& motionB, f32* fraction, KxContact* aRecord, KxContact* bRecord) {
    const bool aMoves = motionA.dot(motionA) >= SPHERE_MOTION_SQ;
    const bool bMoves = motionB.dot(motionB) >= SPHERE_MOTION_SQ;
    if (!aMoves && !bMoves) {
        writeFraction(fraction, 0.0f);
        return getContactSphereSphere(a, b, aRecord, bRecord);
    }
    if (!bMoves) {
        return sweepSphereSphere(a, b, motionA, fraction, aRecord, bRecord);
    }
    if (!aMoves) {
        return sweepSphereSphere(b, a, motionB, fraction, bRecord, aRecord);
    }
    if (getContactSphereSphere(a, b, aRecord, bRecord)) {
        writeFraction(fraction, 0.0f);
        return true;
    }
    clearHit(aRecord);
    clearHit(bRecord);
    const KxVector3 cA = kxToVector3(a.pos);
    const KxVector3 cB = kxToVector3(b.pos);
    const KxVector3 gap = cB - cA;
    const KxVector3 rel = motionB - motionA;
    const f32 g = rel.dot(rel);
    const f32 along = rel.dot(gap);
    if (!(g > SPHERE_MOTION_SQ) || !(std::fabs(along) >= SPHERE_MOTION_SQ)) {
        return false;
    }
    const f32 reach = a.r + b.r;
    const f32 disc = along * along - (gap.dot(gap) - reach * reach) * g;
    if (!(disc >= 0.0f)) {
        return false;
    }
    const f32 root = std::sqrt(disc);
    const f32 t1 = (-along - root) / g;
    const f32 t2 = (root - along) / g;
    const auto inStep = [](f32 t) { return t >= 0.0f && t <= 1.0f; };
    if (!inStep(t1) && !inStep(t2)) {
        return false;
    }
    const f32 f = t1;
    const KxVector3 atA = cA + motionA * f;
    const KxVector3 atB = cB + motionB * f;
    const KxVector3 u = (atB - atA).normalized();
    if (!isFiniteVector3(atA + u * a.r) || !isFiniteVector3(atB - u * b.r)) {
        return false;
    }
    writeFraction(fraction, f);
    kxSetContact(aRecord, atA + u * a.r, -u, 0.0f, true);
    kxSetContact(bRecord, atB - u * b.r, u, 0.0f, true);
    if (aRecord != nullptr) {
        aRecord->travel = f;
    }
    if (bRecord != nullptr) {
        bRecord->travel = f;
    }
    return true;
}

}  // namespace KxCollision
