#pragma once
// The GJK ray cast, one template over the support-pair type (see
// KxCollisionGjk::rayCast). A pair type P needs:
//     KxVector3 mSupportA, mSupportB;               // of the latest support call
//     KxVector3& getSupport(KxVector3& w, const KxVector3& d);  // inflated A - B along d
// Include this header where a new pair type is cast; the generic pair and the
// capsule pair are instantiated in KxGjkRayCast.cpp.
#include <cmath>

#include "geometry/contact/KxSupportPair.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxGjkDetail {

inline bool isFinite(const KxVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline void writeCastHit(KxContact* record, const KxVector3& normal, f32 lambda) {
    if (record != nullptr) {
        *record = {{0.0f, 0.0f, 0.0f, 0.0f}, kxClearW(normal), 0.0f, lambda, true};
    }
}

}  // namespace KxGjkDetail

template <class Pair>
bool KxCollisionGjk::rayCast(Pair& pair, const KxVector3& r, Simplex& s, KxContact* contactA, KxContact* contactB) {
    using KxGjkDetail::isFinite;
    s.reset();
    f32 lambda = 0.0f;
    KxVector3 n;
    KxVector3 x;
    if (!isFinite(r)) {
        finish(KxSolverEnd::NonFinite);
        return false;
    }
    // A motion too short to give a direction still moves the shapes by r;
    // only the first search direction falls back to +x.
    KxVector3 d = r.dot(r) >= mToleranceSq ? r.normalized() : KxVector3{1.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 p;
    // A non-finite support point ends the cast as a miss.
    auto support = [&](const KxVector3& direction) {
        pair.getSupport(p, direction);
        return isFinite(p);
    };
    if (!support(d)) {
        finish(KxSolverEnd::NonFinite);
        return false;
    }
    KxVector3 v = x - p;
    KxSolverEnd end = KxSolverEnd::Limit;
    if (v.dot(v) <= mToleranceSq) {
        end = KxSolverEnd::Converged;
    } else if (mMaxIteration != 0) {
        if (!support(v.normalized())) {
            finish(KxSolverEnd::NonFinite);
            return false;
        }
        KxVector3 w = x - p;
        for (u32 i = 0; i < mMaxIteration;) {
            const f32 vw = v.dot(w);
            if (vw > 0.0f) {
                const f32 vr = v.dot(r);
                if (vr >= 0.0f) {
                    finish(KxSolverEnd::Missed);
                    return false;
                }
                s.reset();
                lambda -= vw / vr;
                x = r * lambda;
                w = x - p;
                if (lambda > 1.0f) {
                    finish(KxSolverEnd::Missed);
                    return false;
                }
                n = v;
            }
            if (!addVertex(s, w, pair.mSupportA, pair.mSupportB)) {
                end = KxSolverEnd::Converged;
                break;
            }
            if (!solveSimplex(s, v)) {
                finish(KxSolverEnd::Degenerate);
                return false;
            }
            if (v.dot(v) <= mToleranceSq) {
                end = KxSolverEnd::Converged;
                break;
            }
            if (!support(v.normalized())) {
                finish(KxSolverEnd::NonFinite);
                return false;
            }
            ++i;
            w = x - p;
        }
    }
    finish(end);
    const KxVector3 normal = n.normalized();
    KxGjkDetail::writeCastHit(contactA, normal, lambda);
    KxGjkDetail::writeCastHit(contactB, -normal, lambda);
    return true;
}

// The capsule casts' first step: the fraction of the motion at which the
// capsule moved by `motion` comes within the coarse tolerance sqrt(0.75) of
// the target (the cast only has to find which part of the axis meets it).
template <class Shape>
bool kxCastCapsuleRay(const KxCapsule& capsule, const Shape& target, const KxVector3& motion, f32& lambda) {
    KxCollisionGjk gjk(0.75f, 64, 0.001f, 0.001f);
    KxCollisionGjk::Simplex simplex;
    gjk.resetStackSimplex(simplex);
    KxSupportPair<KxCapsule, Shape> pair(&capsule, &target);
    KxContact cast;
    // The ray is the target's motion relative to the capsule.
    if (!gjk.rayCast(pair, -motion, simplex, &cast, nullptr)) {
        return false;
    }
    lambda = cast.travel;
    return true;
}
