#include "geometry/contact/KxFrustum.h"

#include <cmath>

#include "geometry/shape/KxMatrixOps.h"

namespace {

f32 planeDot(const KxVector4& plane, f32 x, f32 y, f32 z) {
    return plane.x * x + plane.y * y + plane.z * z;
}

}  // namespace

KxFrustum::KxFrustum(f32 fovY, f32 aspect, f32 zNear) : mNoFarPlane(true) {
    setPerspective(fovY, aspect, zNear, zNear);
}

KxFrustum::KxFrustum(f32 fovY, f32 aspect, f32 zNear, f32 zFar) {
    setPerspective(fovY, aspect, zNear, zFar);
}

KxFrustum::KxFrustum(const KxVector4 (&planes)[PLANE_COUNT]) {
    for (int i = 0; i < PLANE_COUNT; ++i) {
        mPlane[i] = planes[i];
    }
}

void KxFrustum::setPerspective(f32 fovY, f32 aspect, f32 zNear, f32 zFar) {
    const f32 t = std::tan(fovY * 0.5f);
    const f32 s = std::sqrt(t * t + 1.0f);
    mPlane[0] = {0.0f, 1.0f / s, -t / s, 0.0f};
    mPlane[1] = {0.0f, -1.0f / s, -t / s, 0.0f};
    const f32 tx = t * aspect;
    const f32 sx = std::sqrt(tx * tx + 1.0f);
    mPlane[2] = {1.0f / sx, 0.0f, -tx / sx, 0.0f};
    mPlane[3] = {-1.0f / sx, 0.0f, -tx / sx, 0.0f};
    mPlane[4] = {0.0f, 0.0f, -1.0f, -zNear};
    mPlane[5] = {0.0f, 0.0f, 1.0f, zFar};
}

bool KxFrustum::isHitOBB(const KxOBB& box) const {
    const f32(&m)[4][4] = box.coord.m;
    for (int i = 0; i < testedPlaneCount(); ++i) {
        const KxVector4& p = mPlane[i];
        const f32 nx = planeDot(p, m[0][0], m[0][1], m[0][2]);
        const f32 ny = planeDot(p, m[1][0], m[1][1], m[1][2]);
        const f32 nz = planeDot(p, m[2][0], m[2][1], m[2][2]);
        const f32 offset = planeDot(p, m[3][0], m[3][1], m[3][2]) + p.w;
        const f32 reach = std::fabs(nx) * box.extent.x + std::fabs(ny) * box.extent.y + std::fabs(nz) * box.extent.z;
        if (reach + offset < 0.0f) {
            return false;
        }
    }
    return true;
}

bool KxFrustum::isHitSphere(const KxSphere& sphere) const {
    for (const KxVector4& p : mPlane) {
        if (planeDot(p, sphere.pos.x, sphere.pos.y, sphere.pos.z) + p.w <= -sphere.r) {
            return false;
        }
    }
    return true;
}

void KxFrustum::transform(const KxMatrix44& m) {
    const KxMatrix44 inverse = kxInverseOrIdentity(m);
    const f32(&a)[4][4] = inverse.m;
    for (int i = 0; i < testedPlaneCount(); ++i) {
        const KxVector4 p = mPlane[i];
        f32 moved[4];
        for (int row = 0; row < 4; ++row) {
            moved[row] = a[row][0] * p.x + a[row][1] * p.y + a[row][2] * p.z + a[row][3] * p.w;
        }
        mPlane[i] = {moved[0], moved[1], moved[2], moved[3]};
    }
}
