#include "geometry/contact/KxRayYTests.h"

#include <cmath>

#include "geometry/contact/KxRayTests.h"
#include "geometry/contact/KxSharedContact.h"

namespace KxCollision {

namespace {

// The general ray along y; false for a direction too short to point anywhere
// (a zero dir would otherwise "hit" from inside a sphere or capsule).
bool asRay(const KxRayY& ray, KxRay& general) {
    if (!(std::fabs(ray.dir) >= 0.00001f)) {
        return false;
    }
    general = {kxToVector3(ray.from), {0.0f, ray.dir, 0.0f, 0.0f}};
    return true;
}

}  // namespace

bool isHitAABBRayY(const KxRayY& ray, const KxAABB& box) {
    const KxFloat3& from = ray.from;
    if (!(box.minpos.x <= from.x && from.x <= box.maxpos.x && box.minpos.z <= from.z && from.z <= box.maxpos.z)) {
        return false;
    }
    return ray.dir < 0.0f ? from.y >= box.minpos.y : from.y <= box.maxpos.y;
}

bool intersectRayYAABB(const KxRayY& ray, const KxAABB& box, f32* distance, KxContact* contactA,
                       KxContact* contactB) {
    KxRay general;
    return asRay(ray, general) && intersectRayAABB(general, box, distance, contactA, contactB);
}

bool intersectRayYOBB(const KxRayY& ray, const KxOBB& box, f32* distance, KxContact* contactA, KxContact* contactB) {
    KxRay general;
    return asRay(ray, general) && intersectRayOBB(general, box, distance, contactA, contactB);
}

bool intersectRayYPlaneXZ(const KxRayY& ray, const KxPlaneXZ& plane, f32* distance, KxContact* contactA,
                          KxContact* contactB) {
    KxRay general;
    return asRay(ray, general) && intersectRayPlaneXZ(general, plane, distance, contactA, contactB);
}

bool intersectRayYSphere(const KxRayY& ray, const KxSphere& sphere, f32* distance, KxContact* contactA,
                         KxContact* contactB) {
    KxRay general;
    return asRay(ray, general) && intersectRaySphere(general, sphere, distance, contactA, contactB);
}

bool intersectRayYSphereEnd(const KxRayY& ray, const KxSphere& sphere, bool far, f32* t, KxContact* recA,
                            KxContact* recB) {
    KxRay general;
    return asRay(ray, general) && intersectRaySphereEnd(general, sphere, far, t, recA, recB);
}

bool intersectRayYCapsule(const KxRayY& ray, const KxCapsule& capsule, f32* distance, KxContact* contactA,
                          KxContact* contactB) {
    KxRay general;
    if (!asRay(ray, general) || !intersectRayCapsule(general, capsule, distance, contactA, contactB)) {
        return false;
    }
    // Unlike the general ray, the end spheres met along the axis also carry
    // the axial position.
    if (contactB != nullptr) {
        contactB->travel = KxLineSegment::getAxisPosition({capsule.p0, capsule.p1}, contactB->point);
    }
    return true;
}

}  // namespace KxCollision
