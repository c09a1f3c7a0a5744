// The GJK distance and sweep of a box (axis-aligned or oriented) against a
// triangle, on the object's settings.
#include <cfloat>
#include <initializer_list>

#include "geometry/contact/KxCollisionEpa.h"
#include "geometry/contact/KxGjkRayCast.h"
#include "geometry/contact/KxSweepSupport.h"
#include "geometry/convex/KxCollisionGjk.h"

namespace {

constexpr f32 RELATIVE_CONVERGENCE = 1e-4f;

KxVector3 getBoxCentre(const KxAABB& box) {
    return (box.minpos + box.maxpos) * 0.5f;
}
KxVector3 getBoxCentre(const KxOBB& box) {
    return {box.coord.m[3][0], box.coord.m[3][1], box.coord.m[3][2], 0.0f};
}

// -v as a unit direction by the 2^-23 rule.
KxVector3 searchAgainst(const KxVector3& v) {
    return (-v).normalized();
}

}  // namespace

template <class Box>
bool KxCollisionGjk::getBoxTriangleContact(const Box& box, const KxTriangle& triangle, KxContact* contactA,
                                           KxContact* contactB) {
    if (!KxCollision::isFiniteShape(box) || !KxCollision::isFiniteShape(triangle)) {
        finish(KxSolverEnd::NonFinite);
        return false;
    }
    mSimplex.reset();
    KxSupportPair<Box, KxTriangle> pair(&box, &triangle);
    KxVector3 reference;
    KxTriangle::getCenter(triangle, reference);
    KxVector3 v = getBoxCentre(box) - reference;
    KxVector3 w;
    pair.getSupport(w, searchAgainst(v));
    KxSolverEnd end = KxSolverEnd::Limit;
    for (u32 i = 0; i < mMaxIteration; ++i) {
        const f32 vv = v.dot(v);
        if (!(vv - v.dot(w) > RELATIVE_CONVERGENCE * vv)) {
            // Converged; a first pass still leaves one point to grow from.
            if (i == 0) {
                addVertex(mSimplex, w, pair.mSupportA, pair.mSupportB);
            }
            end = KxSolverEnd::Converged;
            break;
        }
        if (!addVertex(mSimplex, w, pair.mSupportA, pair.mSupportB)) {
            end = KxSolverEnd::Converged;
            break;
        }
        if (!solveSimplex(mSimplex, v)) {
            finish(KxSolverEnd::Degenerate);
            return false;
        }
        if (v.dot(v) < mToleranceSq) {
            end = KxSolverEnd::Converged;
            break;
        }
        pair.getSupport(w, searchAgainst(v));
    }
    finish(end);
    const bool wantRecords = contactA != nullptr || contactB != nullptr;
    if (v.dot(v) >= mToleranceSq) {
        if (wantRecords) {
            KxVector3 pA, pB, toB, toA;
            getClosestPoints(mSimplex, pA, pB, toB, toA, {}, {});
            const f32 gap = toB.length();
            KxCollision::setRecord(contactA, pA, toB.normalized(), gap, 0.0f, false);
            KxCollision::setRecord(contactB, pB, toA.normalized(), gap, 0.0f, false);
        }
        return false;
    }
    if (!wantRecords) {
        return true;
    }
    KxCollisionEpa epa(mEpaTolerance);
    KxContact scratchA = KxCollision::makeScratchRecord(), scratchB = KxCollision::makeScratchRecord();
    const bool result = epa.computePenetration(pair, mSimplex, &scratchA, &scratchB);
    if (result) {
        KxCollision::copyRecord(contactA, scratchA);
        KxCollision::copyRecord(contactB, scratchB);
    }
    return result;
}

template <class Box>
bool KxCollisionGjk::sweepBoxTriangle(const Box& box, const KxTriangle& triangle, const KxVector3& motion,
                                      KxContact* contactA, KxContact* contactB, bool computePenetration) {
    KxSupportPair<Box, KxTriangle> pair(&box, &triangle);
    Simplex simplex;
    resetStackSimplex(simplex);
    KxContact castA = KxCollision::makeScratchRecord(), castB = KxCollision::makeScratchRecord();
    const bool finite = KxCollision::isFiniteQuery(box, triangle, motion);
    if (!finite || !rayCast(pair, -motion, simplex, &castA, &castB)) {
        for (KxContact* record : {contactA, contactB}) {
            KxCollision::setRecord(record, {}, {}, 0.0f, 1.0f, false);
        }
        return false;
    }
    const f32 lambda = castA.travel;
    if (lambda != 0.0f) {
        KxVector3 pA, pB, toB, toA;
        getClosestPoints(simplex, pA, pB, toB, toA, motion * lambda, {});
        KxCollision::setRecord(contactA, pA, castA.normal, 0.0f, lambda, true);
        KxCollision::setRecord(contactB, pB, castB.normal, 0.0f, lambda, true);
        return true;
    }
    if (computePenetration) {
        getContact(box, triangle, contactA, contactB);
        return true;
    }
    KxCollision::copyRecord(contactA, castA);
    KxCollision::copyRecord(contactB, castB);
    return true;
}

bool KxCollisionGjk::getContact(const KxAABB& box, const KxTriangle& triangle, KxContact* contactA,
                                KxContact* contactB) {
    return getBoxTriangleContact(box, triangle, contactA, contactB);
}

bool KxCollisionGjk::getContact(const KxOBB& box, const KxTriangle& triangle, KxContact* contactA,
                                KxContact* contactB) {
    return getBoxTriangleContact(box, triangle, contactA, contactB);
}

bool KxCollisionGjk::sweep(const KxAABB& box, const KxTriangle& triangle, const KxVector3& motion,
                           KxContact* contactA, KxContact* contactB, bool computePenetration) {
    return sweepBoxTriangle(box, triangle, motion, contactA, contactB, computePenetration);
}

bool KxCollisionGjk::sweep(const KxOBB& box, const KxTriangle& triangle, const KxVector3& motion,
                           KxContact* contactA, KxContact* contactB, bool computePenetration) {
    return sweepBoxTriangle(box, triangle, motion, contactA, contactB, computePenetration);
}
