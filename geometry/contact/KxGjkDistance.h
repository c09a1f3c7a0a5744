#pragma once
// The GJK distance query, one template over the support-pair type (see
// KxCollisionGjk::measure and resolveContact). Include this header where a
// new pair type is measured.
#include <cfloat>

#include "geometry/contact/KxCollisionEpa.h"
#include "geometry/contact/KxGjkRayCast.h"

template <class Pair>
KxCollisionGjk::Proximity KxCollisionGjk::measure(Pair& pair, const KxVector3& start) {
    using KxGjkDetail::isFinite;
    mSimplex.reset();
    KxVector3 v = start;
    KxVector3 w;
    pair.getSupport(w, (-v).normalized());
    if (!isFinite(v) || !isFinite(w)) {
        finish(KxSolverEnd::NonFinite);
        return Proximity::Failed;
    }
    KxSolverEnd end = KxSolverEnd::Limit;
    for (u32 i = 0; i < mMaxIteration;) {
        const f32 vv = v.dot(v);
        if (!(vv - v.dot(w) > 1e-4f * vv)) {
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
            return Proximity::Failed;
        }
        if (v.dot(v) < mToleranceSq) {
            end = KxSolverEnd::Converged;
            break;
        }
        pair.getSupport(w, -v * (1.0f / v.length()));
        if (!isFinite(w)) {
            finish(KxSolverEnd::NonFinite);
            return Proximity::Failed;
        }
        ++i;
    }
    finish(end);
    return v.dot(v) >= mToleranceSq ? Proximity::Apart : Proximity::Overlapping;
}

template <class Pair>
bool KxCollisionGjk::resolveContact(Pair& pair, const KxVector3& start, KxContact* contactA, KxContact* contactB) {
    const Proximity found = measure(pair, start);
    if (found == Proximity::Failed) {
        return false;
    }
    if (found == Proximity::Apart) {
        writeApartRecords(contactA, contactB);
        return false;
    }
    if (contactA == nullptr && contactB == nullptr) {
        return true;
    }
    KxContact localA{{}, {}, FLT_MAX, 0.0f, false};
    KxContact localB = localA;
    bool hit = false;
    {
        KxCollisionEpa epa(mEpaTolerance);  // its blocks go back when it ends
        hit = epa.solve(pair, *this, &localA, &localB);
    }
    if (contactA != nullptr) {
        *contactA = localA;
    }
    if (contactB != nullptr) {
        *contactB = localB;
    }
    return hit;
}
