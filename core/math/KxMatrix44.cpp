#include "core/math/KxMatrix44.h"

namespace {

constexpr f32 kHalfPi = 1.5707964f;

struct SinCos {
    f32 s;
    f32 c;
};

SinCos sinCos(f32 angle) {
    return {std::sin(angle), std::cos(angle)};
}

KxVector4 row(const KxMatrix44& matrix, int r) {
    return {matrix.m[r][0], matrix.m[r][1], matrix.m[r][2], matrix.m[r][3]};
}

void setRow(KxMatrix44& matrix, int r, const KxVector4& v) {
    matrix.m[r][0] = v.x;
    matrix.m[r][1] = v.y;
    matrix.m[r][2] = v.z;
    matrix.m[r][3] = v.w;
}

// Divides by the given length unless it is below the normalisation threshold.
KxVector4 divideByLength(const KxVector4& v, f32 len) {
    return len >= KX_NORMALIZE_EPSILON ? KxVector4{v.x / len, v.y / len, v.z / len, v.w / len} : v;
}

KxVector4 normalized4(const KxVector4& v) {
    return divideByLength(v, v.length());
}

KxVector3 xyz(const KxVector4& v) {
    return {v.x, v.y, v.z, 0.0f};
}
KxVector4 withZeroW(const KxVector3& v) {
    return {v.x, v.y, v.z, 0.0f};
}

// Rx(x) * Ry(y) * Rz(z) with the translation in row 3.
KxMatrix44 eulerXYZ(const KxVector3& angles, const KxVector3& translation) {
    const SinCos ax = sinCos(angles.x);
    const SinCos ay = sinCos(angles.y);
    const SinCos az = sinCos(angles.z);
    KxMatrix44 e;
    e.m[0][0] = ay.c * az.c;
    e.m[0][1] = ay.c * az.s;
    e.m[0][2] = -ay.s;
    e.m[1][0] = ax.s * ay.s * az.c - ax.c * az.s;
    e.m[1][1] = ax.s * ay.s * az.s + ax.c * az.c;
    e.m[1][2] = ax.s * ay.c;
    e.m[2][0] = ax.c * ay.s * az.c + ax.s * az.s;
    e.m[2][1] = ax.c * ay.s * az.s - ax.s * az.c;
    e.m[2][2] = ax.c * ay.c;
    e.m[3][0] = translation.x;
    e.m[3][1] = translation.y;
    e.m[3][2] = translation.z;
    e.m[3][3] = 1.0f;
    return e;
}

// Axes in columns 0 to 2 and the eye moved to the origin.
void setViewAxes(KxMatrix44& out, const KxVector3& x, const KxVector3& y, const KxVector3& z,
                 const KxVector3& eye) {
    out = KxMatrix44{};
    const KxVector3 axes[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        out.m[0][c] = axes[c].x;
        out.m[1][c] = axes[c].y;
        out.m[2][c] = axes[c].z;
        out.m[3][c] = -axes[c].dot(eye);
    }
    out.m[3][3] = 1.0f;
}

}  // namespace

KxMatrix44 KxMatrix44::identity() {
    KxMatrix44 out;
    for (int i = 0; i < 4; ++i)
        out.m[i][i] = 1.0f;
    return out;
}

// Rx: (1, 0, 0), (0, c, s), (0, -s, c)
KxMatrix44 KxMatrix44::rotationX(f32 angle) {
    const SinCos a = sinCos(angle);
    KxMatrix44 out = identity();
    out.m[1][1] = a.c;
    out.m[1][2] = a.s;
    out.m[2][1] = -a.s;
    out.m[2][2] = a.c;
    return out;
}

// Ry: (c, 0, -s), (0, 1, 0), (s, 0, c)
KxMatrix44 KxMatrix44::rotationY(f32 angle) {
    const SinCos a = sinCos(angle);
    KxMatrix44 out = identity();
    out.m[0][0] = a.c;
    out.m[0][2] = -a.s;
    out.m[2][0] = a.s;
    out.m[2][2] = a.c;
    return out;
}

// Rz: (c, s, 0), (-s, c, 0), (0, 0, 1)
KxMatrix44 KxMatrix44::rotationZ(f32 angle) {
    const SinCos a = sinCos(angle);
    KxMatrix44 out = identity();
    out.m[0][0] = a.c;
    out.m[0][1] = a.s;
    out.m[1][0] = -a.s;
    out.m[1][1] = a.c;
    return out;
}

KxMatrix44 operator*(const KxMatrix44& a, const KxMatrix44& b) {
    KxMatrix44 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
        }
    }
    return out;
}

// Each extractor reads the element that holds the sine of the middle angle.
// Strictly inside (-1, 1) is the regular case; at or beyond +-1 the matrix is
// at a pole, where the first angle takes the whole remaining rotation. A NaN
// element fails both comparisons and so lands in the last (e <= -1) branch.

KxVector3 KxMatrix44::toEulerXYZ() const {
    const f32 e = m[0][2];
    if (e < 1.0f && e > -1.0f)
        return {std::atan2(m[1][2], m[2][2]), -std::asin(e), std::atan2(m[0][1], m[0][0]), 0.0f};
    if (e >= 1.0f)
        return {-std::atan2(m[1][0], m[1][1]), -kHalfPi, 0.0f, 0.0f};
    return {std::atan2(m[1][0], m[1][1]), kHalfPi, 0.0f, 0.0f};
}

KxVector3 KxMatrix44::toEulerXZY() const {
    const f32 e = m[0][1];
    if (e < 1.0f && e > -1.0f)
        return {-std::atan2(m[2][1], m[1][1]), -std::atan2(m[0][2], m[0][0]), std::asin(e), 0.0f};
    if (e >= 1.0f)
        return {std::atan2(m[2][0], m[2][2]), 0.0f, kHalfPi, 0.0f};
    return {-std::atan2(m[2][0], m[2][2]), 0.0f, -kHalfPi, 0.0f};
}

KxVector3 KxMatrix44::toEulerYXZ() const {
    const f32 e = m[1][2];
    if (e < 1.0f && e > -1.0f)
        return {std::asin(e), -std::atan2(m[0][2], m[2][2]), -std::atan2(m[1][0], m[1][1]), 0.0f};
    if (e >= 1.0f)
        return {kHalfPi, std::atan2(m[0][1], m[0][0]), 0.0f, 0.0f};
    return {-kHalfPi, -std::atan2(m[0][1], m[0][0]), 0.0f, 0.0f};
}

KxVector3 KxMatrix44::toEulerYZX() const {
    const f32 e = m[1][0];
    if (e < 1.0f && e > -1.0f)
        return {std::atan2(m[1][2], m[1][1]), std::atan2(m[2][0], m[0][0]), -std::asin(e), 0.0f};
    if (e >= 1.0f)
        return {0.0f, -std::atan2(m[2][1], m[2][2]), -kHalfPi, 0.0f};
    return {0.0f, std::atan2(m[2][1], m[2][2]), kHalfPi, 0.0f};
}

KxVector3 KxMatrix44::toEulerZXY() const {
    const f32 e = m[2][1];
    if (e < 1.0f && e > -1.0f)
        return {-std::asin(e), std::atan2(m[2][0], m[2][2]), std::atan2(m[0][1], m[1][1]), 0.0f};
    if (e >= 1.0f)
        return {-kHalfPi, 0.0f, -std::atan2(m[0][2], m[0][0]), 0.0f};
    return {kHalfPi, 0.0f, std::atan2(m[0][2], m[0][0]), 0.0f};
}

KxVector3 KxMatrix44::toEulerZYX() const {
    const f32 e = m[2][0];
    if (e < 1.0f && e > -1.0f)
        return {-std::atan2(m[2][1], m[2][2]), std::asin(e), -std::atan2(m[1][0], m[0][0]), 0.0f};
    if (e >= 1.0f)
        return {0.0f, kHalfPi, std::atan2(m[0][1], -m[0][2]), 0.0f};
    return {0.0f, -kHalfPi, std::atan2(m[0][1], m[0][2]), 0.0f};
}

void KxMatrix44::blend(const KxMatrix44& a, const KxMatrix44& b, f32 t) {
    const f32 u = 1.0f - t;
    f32 lengthA[3];
    f32 lengthB[3];
    for (int r = 0; r < 3; ++r) {
        lengthA[r] = row(a, r).length();
        lengthB[r] = row(b, r).length();
    }
    // Directions and lengths are blended apart; the middle axis is rebuilt from
    // the other two, so the result is orthogonal whatever the inputs were.
    KxVector4 x = divideByLength(row(a, 0), lengthA[0]) * t + divideByLength(row(b, 0), lengthB[0]) * u;
    KxVector4 z = divideByLength(row(a, 2), lengthA[2]) * t + divideByLength(row(b, 2), lengthB[2]) * u;
    const KxVector4 translation = row(a, 3) * t + row(b, 3) * u;
    x = normalized4(x);
    z = normalized4(z);
    const KxVector4 y = withZeroW(xyz(z).cross(xyz(x)).normalized());
    z = withZeroW(xyz(x).cross(xyz(y)));

    setRow(*this, 0, x * (t * lengthA[0] + u * lengthB[0]));
    setRow(*this, 1, y * (t * lengthA[1] + u * lengthB[1]));
    setRow(*this, 2, z * (t * lengthA[2] + u * lengthB[2]));
    setRow(*this, 3, translation);
}

void KxMatrix44::setLookAtLH(const KxVector3& eye, const KxVector3& target, const KxVector3& up) {
    const KxVector3 z = (target - eye).normalized();
    const KxVector3 x = up.cross(z).normalized();
    setViewAxes(*this, x, z.cross(x), z, eye);
}

void KxMatrix44::setLookAtRH(const KxVector3& eye, const KxVector3& target, const KxVector3& up) {
    const KxVector3 z = -(target - eye).normalized();
    const KxVector3 x = up.cross(z).normalized();
    setViewAxes(*this, x, z.cross(x), z, eye);
}

void KxMatrix44::setOrthoLH(f32 width, f32 height, f32 zNear, f32 zFar) {
    *this = KxMatrix44{};
    m[0][0] = 2.0f / width;
    m[1][1] = 2.0f / height;
    m[2][2] = 1.0f / (zFar - zNear);
    m[3][2] = zNear / (zNear - zFar);
    m[3][3] = 1.0f;
}

void KxMatrix44::setOrthoRH(f32 width, f32 height, f32 zNear, f32 zFar) {
    *this = KxMatrix44{};
    m[0][0] = 2.0f / width;
    m[1][1] = 2.0f / height;
    m[2][2] = 1.0f / (zNear - zFar);
    m[3][2] = m[2][2] * zNear;
    m[3][3] = 1.0f;
}

void KxMatrix44::setPerspectiveFovLH(f32 zNear, f32 zFar, f32 fovY, f32 aspect) {
    const f32 ys = 1.0f / std::tan(fovY * 0.5f);
    const f32 q = zFar / (zFar - zNear);
    *this = KxMatrix44{};
    m[0][0] = ys / aspect;
    m[1][1] = ys;
    m[2][2] = q;
    m[2][3] = 1.0f;
    m[3][2] = -(q * zNear);
}

void KxMatrix44::setPerspectiveFovRH(f32 zNear, f32 zFar, f32 fovY, f32 aspect) {
    const f32 ys = 1.0f / std::tan(fovY * 0.5f);
    const f32 q = zFar / (zFar - zNear);
    *this = KxMatrix44{};
    m[0][0] = ys / aspect;
    m[1][1] = ys;
    m[2][2] = -q;
    m[2][3] = -1.0f;
    m[3][2] = -(q * zNear);
}

void KxMatrix44::setPerspectiveLH(f32 width, f32 height, f32 zNear, f32 zFar) {
    *this = KxMatrix44{};
    m[0][0] = 2.0f * zNear / width;
    m[1][1] = 2.0f * zNear / height;
    m[2][2] = zFar / (zFar - zNear);
    m[2][3] = 1.0f;
    m[3][2] = zNear * zFar / (zNear - zFar);
}

void KxMatrix44::setPerspectiveRH(f32 width, f32 height, f32 zNear, f32 zFar) {
    *this = KxMatrix44{};
    m[0][0] = 2.0f * zNear / width;
    m[1][1] = 2.0f * zNear / height;
    m[2][2] = zFar / (zNear - zFar);
    m[2][3] = -1.0f;
    m[3][2] = m[2][2] * zNear;
}

void KxMatrix44::setReflection(const KxVector4& plane) {
    const KxVector3 normal{plane.x, plane.y, plane.z, 0.0f};
    const KxVector3 n = normal.normalized();
    // The distance is scaled even for a zero normal, which leaves a non-finite
    // translation: such a plane has no reflection to give.
    const f32 d = plane.w / normal.length();
    *this = KxMatrix44{};
    const f32 c[3] = {n.x, n.y, n.z};
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k)
            m[r][k] = (r == k ? 1.0f : 0.0f) - 2.0f * c[r] * c[k];
        m[3][r] = -2.0f * c[r] * d;
    }
    m[3][3] = 1.0f;
}

void KxMatrix44::setRotationEulerXYZ(const KxVector3& angles, const KxVector3& translation) {
    *this = eulerXYZ(angles, translation);
}

void KxMatrix44::appendEulerXYZ(const KxVector3& angles, const KxVector3& translation) {
    const KxMatrix44 e = eulerXYZ(angles, translation);
    // Column 3 of e is (0, 0, 0, 1), so column 3 of the product is this one's.
    for (int r = 0; r < 4; ++r) {
        const f32 source[4] = {m[r][0], m[r][1], m[r][2], m[r][3]};
        for (int c = 0; c < 3; ++c) {
            m[r][c] =
                source[0] * e.m[0][c] + source[1] * e.m[1][c] + source[2] * e.m[2][c] + source[3] * e.m[3][c];
        }
    }
}
