#pragma once
// A view volume of six inward-facing planes (normal x, y, z, offset): a point
// p is inside plane i when normal.p + offset >= 0. Order: 0 bottom, 1 top,
// 2 left, 3 right, 4 near, 5 far. A frustum without a far plane tests only
// the first five in isHitOBB and transform; isHitSphere always tests six
// (its callers build six-plane frustums). A NaN plane never rejects.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "geometry/shape/KxShapeValues.h"

class KxFrustum {
public:
    static constexpr int PLANE_COUNT = 6;

    // No far plane: the far slot holds a plane at `near`.
    KxFrustum(f32 fovY, f32 aspect, f32 zNear);
    KxFrustum(f32 fovY, f32 aspect, f32 zNear, f32 zFar);
    explicit KxFrustum(const KxVector4 (&planes)[PLANE_COUNT]);

    // View space: the eye at the origin looking along -z, y up, x right.
    void setPerspective(f32 fovY, f32 aspect, f32 zNear, f32 zFar);
    // False when the box lies wholly outside one tested plane; touching is inside.
    bool isHitOBB(const KxOBB& box) const;
    // False when the sphere lies outside one plane or touches it from outside.
    bool isHitSphere(const KxSphere& sphere) const;
    // Moves the frustum by m: each tested plane p becomes m^-1 p. A singular
    // matrix leaves the planes as they are.
    void transform(const KxMatrix44& m);

    const KxVector4& getPlane(int index) const { return mPlane[index]; }
    bool hasFarPlane() const { return !mNoFarPlane; }

private:
    int testedPlaneCount() const { return mNoFarPlane ? PLANE_COUNT - 1 : PLANE_COUNT; }

    KxVector4 mPlane[PLANE_COUNT];
    bool mNoFarPlane = false;
};
