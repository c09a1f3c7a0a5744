#pragma once
// 4x4 float matrix in the engine's convention: row vectors (p' = p * M), so
// A * B applies A first; rows 0 to 2 are the images of the X, Y and Z axes and
// row 3 is the translation. Angles are radians; rotation orders are numbered
// 0 XYZ, 1 XZY, 2 YXZ, 3 YZX, 4 ZXY, 5 ZYX, where order ABC is R_A * R_B * R_C.
#include "core/math/KxVector.h"

struct alignas(16) KxMatrix44 {
    f32 m[4][4] = {};  // m[row][column]

    static KxMatrix44 identity();
    // The elementary rotations; their rows are listed in KxMatrix44.cpp.
    static KxMatrix44 rotationX(f32 angle);
    static KxMatrix44 rotationY(f32 angle);
    static KxMatrix44 rotationZ(f32 angle);

    // Euler angles of the rotation in the 3x3 part, for one rotation order each;
    // w of the result is 0. At a pole the last angle of the order is 0.
    KxVector3 toEulerXYZ() const;
    KxVector3 toEulerXZY() const;
    KxVector3 toEulerYXZ() const;
    KxVector3 toEulerYZX() const;
    KxVector3 toEulerZXY() const;
    KxVector3 toEulerZYX() const;

    // This := a weighted t and b weighted 1 - t, blending axis directions and
    // axis lengths apart so that scaled transforms blend sensibly. This may be a or b.
    void blend(const KxMatrix44& a, const KxMatrix44& b, f32 t);

    void setLookAtLH(const KxVector3& eye, const KxVector3& target, const KxVector3& up);
    void setLookAtRH(const KxVector3& eye, const KxVector3& target, const KxVector3& up);
    void setOrthoLH(f32 width, f32 height, f32 zNear, f32 zFar);
    void setOrthoRH(f32 width, f32 height, f32 zNear, f32 zFar);
    void setPerspectiveFovLH(f32 zNear, f32 zFar, f32 fovY, f32 aspect);
    void setPerspectiveFovRH(f32 zNear, f32 zFar, f32 fovY, f32 aspect);
    // width and height of the view volume at the near plane.
    void setPerspectiveLH(f32 width, f32 height, f32 zNear, f32 zFar);
    void setPerspectiveRH(f32 width, f32 height, f32 zNear, f32 zFar);
    // Reflection about the plane a*x + b*y + c*z + d = 0 given as (a, b, c, d).
    void setReflection(const KxVector4& plane);

    // This := Rx(x) * Ry(y) * Rz(z) with the translation in row 3.
    void setRotationEulerXYZ(const KxVector3& angles, const KxVector3& translation);
    // This := this * (Rx(x) * Ry(y) * Rz(z) with the translation); column 3 of this is kept.
    void appendEulerXYZ(const KxVector3& angles, const KxVector3& translation);
};

KxMatrix44 operator*(const KxMatrix44& a, const KxMatrix44& b);

static_assert(sizeof(KxMatrix44) == 64);
