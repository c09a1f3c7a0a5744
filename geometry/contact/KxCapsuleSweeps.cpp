#include "geometry/contact/KxCapsuleSweeps.h"

#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/convex/KxCapsuleCasts.h"

namespace {

bool isDegenerate(const KxCapsule& capsule) {
    const KxVector3 axis = capsule.p1 - capsule.p0;
    return axis.dot(axis) < KX_GEOM_EPSILON;
}

KxSphere sphereOf(const KxCapsule& capsule) {
    return {kxToFloat3(capsule.p0), capsule.r};
}

}  // namespace

namespace KxCollision {

bool sweepCapsuleCapsule(const KxCapsule& capsule, const KxCapsule& target, const KxVector3& d, f32* distance,
                         KxContact* contactA, KxContact* contactB) {
    const bool targetIsSphere = isDegenerate(target);
    if (isDegenerate(capsule)) {
        return targetIsSphere ? sweepSphereSphere(sphereOf(capsule), sphereOf(target), d, distance, contactA, contactB)
                              : sweepSphereCapsule(sphereOf(capsule), target, d, distance, contactA, contactB);
    }
    return targetIsSphere ? castCapsuleSphere(capsule, sphereOf(target), d, distance, contactA, contactB)
                          : castCapsuleCapsule(capsule, target, d, distance, contactA, contactB);
}

bool sweepCapsuleAABB(const KxCapsule& capsule, const KxAABB& box, const KxVector3& d, f32* distance,
                      KxContact* contactA, KxContact* contactB) {
    return isDegenerate(capsule) ? sweepSphereAABB(sphereOf(capsule), box, d, distance, contactA, contactB)
                                 : castCapsuleAABB(capsule, box, d, distance, contactA, contactB);
}

bool sweepCapsuleOBB(const KxCapsule& capsule, const KxOBB& box, const KxVector3& d, f32* distance,
                     KxContact* contactA, KxContact* contactB) {
    return isDegenerate(capsule) ? sweepSphereOBB(sphereOf(capsule), box, d, distance, contactA, contactB)
                                 : castCapsuleOBB(capsule, box, d, distance, contactA, contactB);
}

bool sweepCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, const KxVector3& d, f32* distance,
                        KxContact* contactA, KxContact* contactB) {
    return isDegenerate(capsule) ? sweepSphereSphere(sphereOf(capsule), sphere, d, distance, contactA, contactB)
                                 : castCapsuleSphere(capsule, sphere, d, distance, contactA, contactB);
}

bool sweepCapsuleTriangle(const KxCapsule& capsule, const KxTriangle& triangle, const KxVector3& d, f32* distance,
                          KxContact* contactA, KxContact* contactB) {
    return isDegenerate(capsule) ? sweepSphereTriangle(sphereOf(capsule), triangle, d, distance, contactA, contactB)
                                 : castCapsuleTriangle(capsule, triangle, d, distance, contactA, contactB);
}

}  // namespace KxCollision
