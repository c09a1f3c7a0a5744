#include "geometry/convex/KxCapsuleCasts.h"

#include "geometry/contact/KxGjkRayCast.h"
#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/contact/KxSweepSupport.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/pair/KxTriangleLinearContacts.h"

namespace {

using namespace KxCollision;

constexpr f32 SHORT_MOTION_SQ = 0.001f;

// What each target brings: its static contact with the capsule, the
// distance along a segment to its point nearest the target, and the sphere
// sweep against it.
struct AABBTarget {
    static bool contact(const KxCapsule& c, const KxAABB& t, KxContact* rc, KxContact* rt) {
        return getContactAABBCapsule(t, c, rt, rc);
    }
    static void along(const KxAABB& t, const KxLineSegment& s, f32& at) { getContactAABBSegment(t, s, nullptr, &at); }
    static bool sweep(const KxSphere& s, const KxAABB& t, const KxVector3& m, f32* d, KxContact* a, KxContact* b) {
        return sweepSphereAABB(s, t, m, d, a, b);
    }
};
struct CapsuleTarget {
    static bool contact(const KxCapsule& c, const KxCapsule& t, KxContact* rc, KxContact* rt) {
        return getContactCapsuleCapsule(c, t, rc, rt);
    }
    static void along(const KxCapsule& t, const KxLineSegment& s, f32& at) {
        getContactCapsuleSegment(t, s, nullptr, &at);
    }
    static bool sweep(const KxSphere& s, const KxCapsule& t, const KxVector3& m, f32* d, KxContact* a, KxContact* b) {
        return sweepSphereCapsule(s, t, m, d, a, b);
    }
};
struct OBBTarget {
    static bool contact(const KxCapsule& c, const KxOBB& t, KxContact* rc, KxContact* rt) {
        return getContactCapsuleOBB(t, c, rt, rc);
    }
    static void along(const KxOBB& t, const KxLineSegment& s, f32& at) { getContactOBBSegment(t, s, nullptr, &at); }
    static bool sweep(const KxSphere& s, const KxOBB& t, const KxVector3& m, f32* d, KxContact* a, KxContact* b) {
        return sweepSphereOBB(s, t, m, d, a, b);
    }
};
struct SphereTarget {
    static bool contact(const KxCapsule& c, const KxSphere& t, KxContact* rc, KxContact* rt) {
        return getContactCapsuleSphere(c, t, rc, rt);
    }
    static void along(const KxSphere& t, const KxLineSegment& s, f32& at) {
        getContactSphereSegment(t, s, nullptr, &at);
    }
    static bool sweep(const KxSphere& s, const KxSphere& t, const KxVector3& m, f32* d, KxContact* a, KxContact* b) {
        return sweepSphereSphere(s, t, m, d, a, b);
    }
};
struct TriangleTarget {
    static bool contact(const KxCapsule& c, const KxTriangle& t, KxContact* rc, KxContact* rt) {
        return getContactCapsuleTriangle(t, c, rt, rc);
    }
    static void along(const KxTriangle& t, const KxLineSegment& s, f32& at) {
        getContactTriangleSegment(t, s, nullptr, &at);
    }
    static bool sweep(const KxSphere& s, const KxTriangle& t, const KxVector3& m, f32* d, KxContact* a,
                      KxContact* b) {
        return sweepSphereTriangle(s, t, m, d, a, b);
    }
};

// The sphere sweep of the axis point that lies nearest the target once the
// capsule has moved by lambda of the motion, taken at the start position.
template <class Target, class Shape>
bool sweepAxisPoint(const KxCapsule& capsule, const Shape& target, const KxVector3& motion, f32 lambda, f32* distance,
                    KxContact* capsuleRecord, KxContact* targetRecord) {
    const KxVector3 shift = motion * lambda;
    const KxLineSegment moved{capsule.p0 + shift, capsule.p1 + shift};
    const KxVector3 axis = capsule.p1 - capsule.p0;
    KxVector3 centre = capsule.p0;
    if (axis.dot(axis) >= KX_GEOM_EPSILON) {
        f32 along = 0.0f;
        Target::along(target, moved, along);
        centre = capsule.p0 + axis.normalized() * along;
    }
    return Target::sweep({kxToFloat3(centre), capsule.r}, target, motion, distance, capsuleRecord, targetRecord);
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
    if (!kxCastCapsuleRay(capsule, target, motion, lambda)) {
        return false;
    }
    if (sweepAxisPoint<Target>(capsule, target, motion, lambda, distance, capsuleRecord, targetRecord)) {
        return true;
    }
    // The cast stops up to sqrt(0.75) short, where the point of the axis
    // nearest the target need not be the one that meets it first; its
    // sphere may then pass by while the capsule does not. The point nearest
    // the target at the end of the motion meets it whenever the capsule
    // ends there touching it.
    return lambda < 1.0f &&
           sweepAxisPoint<Target>(capsule, target, motion, 1.0f, distance, capsuleRecord, targetRecord);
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
