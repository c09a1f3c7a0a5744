#include "geometry/convex/KxCapsuleCasts.h"

#include <cmath>

#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/contact/KxSweepSupport.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/pair/KxTriangleLinearContacts.h"

namespace {

using namespace KxCollision;

constexpr f32 SHORT_MOTION_SQ = 0.001f;

constexpr f32 TOUCH_GAP = 1e-5f;
constexpr f32 SOLVER_TOLERANCE = 0.001f;
constexpr f32 SWEEP_SLACK = 1e-4f;
constexpr int MAX_STEPS = 40;

// What each target brings: its static contact with the capsule, its point
// nearest a segment, and the sphere sweep against it.
struct AABBTarget {
    static bool contact(const KxCapsule& c, const KxAABB& t, KxContact* rc, KxContact* rt) {
        return getContactAABBCapsule(t, c, rt, rc);
    }
    static void nearest(const KxAABB& t, const KxLineSegment& s, KxContact& r) {
        getContactAABBSegment(t, s, &r, nullptr);
    }
    static bool sweep(const KxSphere& s, const KxAABB& t, const KxVector3& m, f32* d, KxContact* a, KxContact* b) {
        return sweepSphereAABB(s, t, m, d, a, b);
    }
};
struct CapsuleTarget {
    static bool contact(const KxCapsule& c, const KxCapsule& t, KxContact* rc, KxContact* rt) {
        return getContactCapsuleCapsule(c, t, rc, rt);
    }
    static void nearest(const KxCapsule& t, const KxLineSegment& s, KxContact& r) {
        getContactCapsuleSegment(t, s, &r, nullptr);
    }
    static bool sweep(const KxSphere& s, const KxCapsule& t, const KxVector3& m, f32* d, KxContact* a, KxContact* b) {
        return sweepSphereCapsule(s, t, m, d, a, b);
    }
};
struct OBBTarget {
    static bool contact(const KxCapsule& c, const KxOBB& t, KxContact* rc, KxContact* rt) {
        return getContactCapsuleOBB(t, c, rt, rc);
    }
    static void nearest(const KxOBB& t, const KxLineSegment& s, KxContact& r) {
        getContactOBBSegment(t, s, &r, nullptr);
    }
    static bool sweep(const KxSphere& s, const KxOBB& t, const KxVector3& m, f32* d, KxContact* a, KxContact* b) {
        return sweepSphereOBB(s, t, m, d, a, b);
    }
};
struct SphereTarget {
    static bool contact(const KxCapsule& c, const KxSphere& t, KxContact* rc, KxContact* rt) {
        return getContactCapsuleSphere(c, t, rc, rt);
    }
    static void nearest(const KxSphere& t, const KxLineSegment& s, KxContact& r) {
        getContactSphereSegment(t, s, &r, nullptr);
    }
    static bool sweep(const KxSphere& s, const KxSphere& t, const KxVector3& m, f32* d, KxContact* a, KxContact* b) {
        return sweepSphereSphere(s, t, m, d, a, b);
    }
};
struct TriangleTarget {
    static bool contact(const KxCapsule& c, const KxTriangle& t, KxContact* rc, KxContact* rt) {
        return getContactCapsuleTriangle(t, c, rt, rc);
    }
    static void nearest(const KxTriangle& t, const KxLineSegment& s, KxContact& r) {
        getContactTriangleSegment(t, s, &r, nullptr);
    }
    static bool sweep(const KxSphere& s, const KxTriangle& t, const KxVector3& m, f32* d, KxContact* a,
                      KxContact* b) {
        return sweepSphereTriangle(s, t, m, d, a, b);
    }
};

// The capsule's axis moved by lambda of the motion, measured against the
// target: the target's nearest point, the distance along the axis to the
// axis point nearest it, and the gap between the capsule and the target.
struct AxisGap {
    KxVector3 onTarget;
    KxVector3 outward;  // unit, from the target toward the axis
    f32 along = 0.0f;
    f32 gap = 0.0f;
};

template <class Target, class Shape>
AxisGap measureAxis(const KxCapsule& capsule, const Shape& target, const KxVector3& shift) {
    const KxLineSegment moved{capsule.p0 + shift, capsule.p1 + shift};
    KxContact near;
    Target::nearest(target, moved, near);
    AxisGap g;
    g.onTarget = near.point;
    // The axis point nearest the target's nearest point is the other end of
    // the closest pair, in world units whatever frame the target measures in.
    const f32 distSq = getContactSegmentPoint(moved, near.point, &g.along);
    const f32 dist = std::sqrt(distSq);
    const KxVector3 axis = capsule.p1 - capsule.p0;
    const KxVector3 onAxis = axis.dot(axis) >= KX_GEOM_EPSILON ? moved.p0 + axis.normalized() * g.along : moved.p0;
    g.outward = dist >= KX_GEOM_EPSILON ? (onAxis - near.point) * (1.0f / dist) : near.normal;
    g.gap = dist - capsule.r;
    return g;
}

// The first lambda in [0, 1] at which the capsule touches the target. The
// distance from the moving axis to a convex target is convex in lambda, so
// a Newton step along its tangent never passes the first touch, and it
// converges where a cast that stops within its tolerance picks the wrong
// point of the axis.
template <class Target, class Shape>
bool advanceToTouch(const KxCapsule& capsule, const Shape& target, const KxVector3& motion, f32& lambda,
                    AxisGap& at) {
    lambda = 0.0f;
    for (int step = 0; step < MAX_STEPS; ++step) {
        at = measureAxis<Target>(capsule, target, motion * lambda);
        if (!(at.gap > TOUCH_GAP)) {
            return std::isfinite(at.gap);
        }
        const f32 closing = -at.outward.dot(motion);
        if (!(closing > 0.0f)) {
            return false;  // the gap no longer shrinks, so it never closes
        }
        lambda += at.gap / closing;
        if (!(lambda <= 1.0f)) {
            return false;
        }
    }
    return at.gap < SOLVER_TOLERANCE;
}

void copyOut(KxContact* to, const KxContact& from) {
    if (to != nullptr) {
        *to = from;
    }
}

// The capsule at lambda, touching: both records at the target's nearest
// point, as a sweep writes them.
void touchRecords(const AxisGap& at, f32 travel, f32* distance, KxContact* capsuleRecord, KxContact* targetRecord) {
    setOut(distance, travel);
    setRecord(capsuleRecord, at.onTarget, -at.outward, 0.0f, travel, true);
    setRecord(targetRecord, at.onTarget, at.outward, 0.0f, 0.0f, true);
}

template <class Target, class Shape>
bool castCapsule(const KxCapsule& capsule, const Shape& target, const KxVector3& motion, f32* distance,
                 KxContact* capsuleRecord, KxContact* targetRecord) {
    if (!isFiniteQuery(capsule, target, motion)) {
        return false;
    }
    if (Target::contact(capsule, target, capsuleRecord, targetRecord)) {
        setOut(distance, 0.0f);
        return true;
    }
    if (motion.dot(motion) < SHORT_MOTION_SQ) {
        return false;
    }
    f32 lambda = 0.0f;
    AxisGap at;
    if (!advanceToTouch<Target>(capsule, target, motion, lambda, at)) {
        return false;
    }
    // The closed-form sweep of the touching axis point gives the time, the
    // point and the normals; where that point only grazes the target, the
    // advance's own touch stands.
    const KxVector3 axis = capsule.p1 - capsule.p0;
    const KxVector3 centre = axis.dot(axis) >= KX_GEOM_EPSILON ? capsule.p0 + axis.normalized() * at.along : capsule.p0;
    const f32 travel = lambda * motion.length();
    f32 swept = 0.0f;
    KxContact a = makeScratchRecord(), b = makeScratchRecord();
    if (Target::sweep({kxToFloat3(centre), capsule.r}, target, motion, &swept, &a, &b) &&
        swept <= travel + SWEEP_SLACK) {
        setOut(distance, swept);
        copyOut(capsuleRecord, a);
        copyOut(targetRecord, b);
        return true;
    }
    touchRecords(at, travel, distance, capsuleRecord, targetRecord);
    return true;
}

}  // namespace

namespace KxCollision {

bool castCapsuleAABB(const KxCapsule& capsule, const KxAABB& box, const KxVector3& motion, f32* distance,
                     KxContact* capsuleRecord, KxContact* targetRecord) {
    return castCapsule<AABBTarget>(capsule, box, motion, distance, capsuleRecord, targetRecord);
}

bool castCapsuleCapsule(const KxCapsule& capsule, const KxCapsule& target, const KxVector3& motion, f32* distance,
                        KxContact* capsuleRecord, KxContact* targetRecord) {
    return castCapsule<CapsuleTarget>(capsule, target, motion, distance, capsuleRecord, targetRecord);
}

bool castCapsuleOBB(const KxCapsule& capsule, const KxOBB& box, const KxVector3& motion, f32* distance,
                    KxContact* capsuleRecord, KxContact* targetRecord) {
    return castCapsule<OBBTarget>(capsule, box, motion, distance, capsuleRecord, targetRecord);
}

bool castCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, const KxVector3& motion, f32* distance,
                       KxContact* capsuleRecord, KxContact* targetRecord) {
    return castCapsule<SphereTarget>(capsule, sphere, motion, distance, capsuleRecord, targetRecord);
}

bool castCapsuleTriangle(const KxCapsule& capsule, const KxTriangle& triangle, const KxVector3& motion,
                         f32* distance, KxContact* capsuleRecord, KxContact* targetRecord) {
    return castCapsule<TriangleTarget>(capsule, triangle, motion, distance, capsuleRecord, targetRecord);
}

}  // namespace KxCollision
