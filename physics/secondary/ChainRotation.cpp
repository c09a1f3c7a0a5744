#include "physics/secondary/ChainRotation.h"

#include <cmath>

KxQuaternion chainArcRotation(const KxVector3& a, const KxVector3& b) {
    const f32 d = a.dot(b);
    if (d >= CHAIN_ANTIPARALLEL) {
        const f32 s = std::sqrt(2.0f * d + 2.0f);
        const KxVector3 c = a.cross(b);
        return {c.x / s, c.y / s, c.z / s, s / 2.0f};
    }
    KxVector3 h{0.0f, 0.0f, 1.0f, 0.0f};
    if (std::fabs(a.x) < 0.01f) {
        h = {1.0f, 0.0f, 0.0f, 0.0f};
    } else if (std::fabs(a.y) < 0.01f) {
        h = {0.0f, 1.0f, 0.0f, 0.0f};
    }
    const KxVector3 axis = a.cross(h).normalized();
    return {axis.x, axis.y, axis.z, CHAIN_HALF_TURN_W};
}

KxMatrix44 chainQuatMatrix(const KxQuaternion& q) {
    const f32 x = q.x, y = q.y, z = q.z, w = q.w;
    KxMatrix44 m;
    m.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m.m[0][1] = 2.0f * (x * y + w * z);
    m.m[0][2] = 2.0f * (x * z - w * y);
    m.m[1][0] = 2.0f * (x * y - w * z);
    m.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m.m[1][2] = 2.0f * (y * z + w * x);
    m.m[2][0] = 2.0f * (x * z + w * y);
    m.m[2][1] = 2.0f * (y * z - w * x);
    m.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    m.m[3][3] = 1.0f;
    return m;
}

KxQuaternion chainSlerp(const KxQuaternion& a, const KxQuaternion& b, f32 t) {
    f32 c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const f32 sign = c < 0.0f ? -1.0f : 1.0f;
    c = std::fabs(c);
    f32 wa = 1.0f - t;
    f32 wb = t;
    if (c < CHAIN_SLERP_LINEAR) {
        const f32 theta = std::acos(c);
        const f32 s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    wa *= sign;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

KxVector3 chainProjectPoint(const KxVector3& p, const KxMatrix44& m) {
    const f32 w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    const f32 s = w == 0.0f ? 0.0f : 1.0f / w;
    KxVector3 out;
    out.x = (p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0]) * s;
    out.y = (p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1]) * s;
    out.z = (p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]) * s;
    return out;
}

KxMatrix44 chainRotateRows(const KxMatrix44& m, const KxMatrix44& r, int rows) {
    KxMatrix44 out = m;
    for (int k = 0; k < rows; ++k) {
        const f32 x = m.m[k][0], y = m.m[k][1], z = m.m[k][2];
        for (int c = 0; c < 3; ++c) out.m[k][c] = x * r.m[0][c] + y * r.m[1][c] + z * r.m[2][c];
    }
    return out;
}

KxVector3 chainRotateVector(const KxVector3& v, const KxMatrix44& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], 0.0f};
}

bool chainNormalize(const KxVector3& v, KxVector3& out) {
    const f32 q = v.dot(v);
    if (!(q > CHAIN_EPSILON)) return false;
    const f32 len = std::sqrt(q);
    const KxVector3 u{v.x / len, v.y / len, v.z / len, 0.0f};
    if (!std::isfinite(u.x) || !std::isfinite(u.y) || !std::isfinite(u.z)) return false;
    out = u;
    return true;
}
