// The portal sweep: conservative advancement in time over the Minkowski
// difference B - A, with portal refinement deciding at each time whether the
// origin lies inside it.
#include <cmath>

#include "geometry/contact/KxCastRecord.h"
#include "geometry/convex/KxCollisionMpr.h"
#include "geometry/pair/KxTriangleTriangle.h"
#include "geometry/shape/KxShapeSupport.h"

namespace {

KxVector3 centreOf(const KxAABB& box) {
    return (box.minpos + box.maxpos) * 0.5f;
}
KxVector3 centreOf(const KxOBB& box) {
    return {box.coord.m[3][0], box.coord.m[3][1], box.coord.m[3][2], 0.0f};
}
KxVector3 centreOf(const KxSphere& sphere) {
    return kxToVector3(sphere.pos);
}
KxVector3 centreOf(const KxCapsule& capsule) {
    return capsule.p0 + (capsule.p1 - capsule.p0) * 0.5f;
}

// A point of the difference with the support points that made it.
struct Vertex {
    KxVector3 s;
    KxVector3 a;
    KxVector3 b;
};

template <class ShapeA, class ShapeB>
struct Sweep {
    const ShapeA& shapeA;
    const ShapeB& shapeB;
    KxVector3 r;  // motion of B relative to A
    f32 t = 0.0f;
    KxVector3 shift{};  // r * t, kept with t
    // Zero while every support point was finite: an infinity or NaN turns
    // its product with zero into NaN, which stays. Summed without a branch.
    f32 nonFinite = 0.0f;

    void setTime(f32 time) {
        t = time;
        shift = r * t;
    }
    bool finite() const { return nonFinite == 0.0f; }
    Vertex support(const KxVector3& d) {
        Vertex v{{}, kxClearW(kxSupport(shapeA, -d)), kxClearW(kxSupport(shapeB, d))};
        v.s = v.b - v.a + shift;
        nonFinite += v.s.x * 0.0f + v.s.y * 0.0f + v.s.z * 0.0f;
        return v;
    }
    KxVector3 interior() const { return centreOf(shapeB) - centreOf(shapeA) + shift; }
};

// As normalized(), with one division instead of three: the portal loops
// normalise on every pass.
KxVector3 unitOf(const KxVector3& v) {
    const f32 len = v.length();
    return len >= KX_NORMALIZE_EPSILON ? v * (1.0f / len) : kxClearW(v);
}

f32 lengthSq(const KxVector3& v) {
    return v.dot(v);
}

// The portal (v1, v2, v3) whose triangle the ray from c toward the origin
// passes through; false when the bound ran out first (the vertices then stand
// as they are).
template <class S>
bool discoverPortal(S& sweep, const KxVector3& c, Vertex& v1, Vertex& v2, Vertex& v3, u32 limit) {
    KxVector3 n;
    bool swapped = false;
    for (u32 pass = 0; pass < limit; ++pass) {
        // Swapping the pair negates every component of their cross product
        // exactly, so the normal after a swap is the opposite one.
        n = swapped ? -n : unitOf((v2.s - c).cross(v1.s - c));
        swapped = n.dot(c) > 0.0f;
        if (swapped) {
            std::swap(v1, v2);
            continue;
        }
        v3 = sweep.support(n);
        const KxVector3 q = v3.s.cross(c);
        const bool beyond2 = q.dot(v2.s) >= 0.0f;
        if (beyond2 && q.dot(v1.s) <= 0.0f) {
            return true;
        }
        (beyond2 ? v2 : v1) = v3;
    }
    return false;
}

// Moves the portal out toward the surface along dir; the normal of the last
// pass into n. False when the bound ran out first.
template <class S>
bool refinePortal(S& sweep, const KxVector3& dir, Vertex& v1, Vertex& v2, Vertex& v3, KxVector3& n, f32 tol,
                  u32 limit) {
    for (u32 pass = 0; pass < limit; ++pass) {
        n = unitOf((v3.s - v1.s).cross(v2.s - v1.s));
        const Vertex v4 = sweep.support(n);
        if ((v4.s - v1.s).dot(n) < tol) {
            return true;
        }
        const KxVector3 q = dir.cross(v4.s);
        if (q.dot(v1.s) >= 0.0f) {
            (q.dot(v3.s) >= 0.0f ? v1 : v2) = v4;
        } else {
            (q.dot(v2.s) >= 0.0f ? v3 : v1) = v4;
        }
    }
    return false;
}

void writeContact(KxContact& record, const KxVector3& point, const KxVector3& normal, f32 t) {
    record = {kxClearW(point), kxClearW(normal), 0.0f, t, true};
}

}  // namespace

template <class ShapeA, class ShapeB>
bool KxCollisionMpr::sweep(const ShapeA& shapeA, const ShapeB& shapeB, const KxVector3& motionA,
                           const KxVector3& motionB, KxContact& contactA, KxContact& contactB) {
    const u32 limit = mMaxIteration;
    const f32 tol = mTolerance;
    mLastIterations = 0;
    Sweep<ShapeA, ShapeB> sw{shapeA, shapeB, motionB - motionA};
    sw.setTime(0.0f);
    KxVector3 c = sw.interior();
    if (limit < 2 || !KxCollision::isFiniteVector3(sw.r) || !KxCollision::isFiniteVector3(c) || !std::isfinite(tol)) {
        finish(limit < 2 ? KxSolverEnd::Degenerate : KxSolverEnd::NonFinite);
        return false;
    }
    KxVector3 dir = unitOf(-c);
    KxVector3 remaining = sw.r;
    Vertex portal[3];
    KxVector3 portalNormal;
    bool havePortal = false;
    bool ranOut = false;
    Vertex v1;
    // The end of a sweep that decided on no contact.
    auto miss = [&]() {
        finish(sw.finite() ? (ranOut ? KxSolverEnd::Limit : KxSolverEnd::Missed) : KxSolverEnd::NonFinite);
        return false;
    };
    // The contact at the current time: the closest points of the last
    // portal's two triangles, or the single support points without one.
    auto touch = [&](bool single) {
        if (!sw.finite()) {
            return miss();
        }
        const KxVector3 offsetA = motionA * sw.t;
        const KxVector3 offsetB = motionB * sw.t;
        if (single || !havePortal) {
            writeContact(contactA, v1.a + offsetA, -dir, sw.t);
            writeContact(contactB, v1.b + offsetB, dir, sw.t);
        } else {
            const KxTriangle onA{portal[0].a + offsetA, portal[1].a + offsetA, portal[2].a + offsetA};
            const KxTriangle onB{portal[0].b + offsetB, portal[1].b + offsetB, portal[2].b + offsetB};
            KxContact closestA;
            KxContact closestB;
            KxCollision::getClosestTriangleTriangle(onA, onB, &closestA, &closestB);
            writeContact(contactA, closestA.point, -portalNormal, sw.t);
            writeContact(contactB, closestB.point, portalNormal, sw.t);
        }
        finish(ranOut ? KxSolverEnd::Limit : KxSolverEnd::Converged);
        return true;
    };
    // Moves the time on to tNext; true when the advancement ends there.
    auto advance = [&](f32 tNext) {
        const f32 step = tNext - sw.t;
        sw.setTime(tNext);
        return !(step >= KX_GEOM_EPSILON);
    };
    auto moveOn = [&]() {
        c = sw.interior();
        dir = unitOf(-c);
        remaining = sw.r - sw.shift;
    };
    for (u32 iteration = 0; iteration < limit; ++iteration) {
        mLastIterations = iteration + 1;
        v1 = sw.support(dir);
        KxVector3 n = v1.s.cross(c);
        if (!sw.finite()) {
            return miss();
        }
        if (lengthSq(n) < tol) {
            // The origin lies on the line through c and s1.
            const f32 k = sw.r.dot(dir);
            if (!(k > 0.0f)) {
                return miss();
            }
            const f32 tNext = sw.t - dir.dot(v1.s) / k;
            if (!(tNext <= 1.0f)) {
                return miss();
            }
            if (advance(tNext)) {
                return touch(false);
            }
            v1.s = v1.b - v1.a + sw.shift;
            if (lengthSq(v1.s) < tol) {
                return touch(true);
            }
            moveOn();
            continue;
        }
        Vertex v2 = sw.support(unitOf(n));
        Vertex v3 = v2;
        ranOut = !discoverPortal(sw, c, v1, v2, v3, limit) || ranOut;
        ranOut = !refinePortal(sw, dir, v1, v2, v3, n, tol, limit) || ranOut;
        if (!sw.finite()) {
            return miss();
        }
        portal[0] = v1, portal[1] = v2, portal[2] = v3;
        portalNormal = n;
        havePortal = true;
        const f32 h = n.dot(v1.s);
        if (h >= 0.0f) {
            return touch(false);
        }
        if (n.dot(v1.s + remaining) < 0.0f) {
            return miss();
        }
        const f32 tNext = sw.t - h / n.dot(sw.r);
        if (!(tNext <= 1.0f)) {
            return miss();
        }
        if (advance(tNext)) {
            return touch(false);
        }
        moveOn();
    }
    ranOut = true;
    return touch(false);
}

KX_MPR_SWEEP_INSTANCE(KxAABB, KxAABB);
KX_MPR_SWEEP_INSTANCE(KxAABB, KxCapsule);
KX_MPR_SWEEP_INSTANCE(KxAABB, KxOBB);
KX_MPR_SWEEP_INSTANCE(KxAABB, KxSphere);
KX_MPR_SWEEP_INSTANCE(KxOBB, KxAABB);
KX_MPR_SWEEP_INSTANCE(KxOBB, KxCapsule);
KX_MPR_SWEEP_INSTANCE(KxOBB, KxSphere);
