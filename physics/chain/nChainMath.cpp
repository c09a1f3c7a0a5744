#include "physics/chain/nChainMath.h"

#include "app/unit/uCoord.h"

namespace nChain {

KxMatrix44 inverse(const KxMatrix44& m) {
    const f32* a = &m.m[0][0];
    f32 inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    const f32 det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0f) return KxMatrix44::identity();
    KxMatrix44 out;
    for (int i = 0; i < 16; ++i) (&out.m[0][0])[i] = inv[i] / det;
    return out;
}

KxQuaternion shortestArcOpposite(const KxVector3& a) {
    KxVector3 helper{1.0f, 0.0f, 0.0f, 0.0f};
    if (std::fabs(a.x) >= 0.01f) helper = std::fabs(a.y) < 0.01f ? KxVector3{0.0f, 1.0f, 0.0f, 0.0f}
                                                                  : KxVector3{0.0f, 0.0f, 1.0f, 0.0f};
    const KxVector3 axis = a.cross(helper).normalized();
    return {axis.x, axis.y, axis.z, -4.371139e-8f};
}

KxQuaternion slerp(const KxQuaternion& a, const KxQuaternion& b, f32 t) {
    const f32 d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const f32 sign = d < 0.0f ? -1.0f : 1.0f;
    const f32 ad = std::fabs(d);
    f32 wa = 1.0f - t;
    f32 wb = t;
    if (ad < 0.9999999f) {
        const f32 theta = std::acos(ad);
        const f32 s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    wa *= sign;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

KxQuaternion quaternionOfRotation(const KxMatrix44& m) {
    // A positive trace has a root of at least 1: the plain form is safe there.
    if (m.m[0][0] + m.m[1][1] + m.m[2][2] > 0.0f) return uCoord::quaternionOf(m);
    f32 q[4];  // x, y, z, w
    int i = 0;
    if (m.m[1][1] > m.m[0][0]) i = 1;
    if (m.m[2][2] > m.m[i][i]) i = 2;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    const f32 square = m.m[i][i] - m.m[j][j] - m.m[k][k] + 1.0f;
    const f32 root = square > 0.0f ? std::sqrt(square) : 0.0f;
    if (root < EPSILON) return {0.0f, 0.0f, 0.0f, 1.0f};
    const f32 f = 0.5f / root;
    q[i] = root * 0.5f;
    q[j] = (m.m[i][j] + m.m[j][i]) * f;
    q[k] = (m.m[i][k] + m.m[k][i]) * f;
    q[3] = (m.m[j][k] - m.m[k][j]) * f;
    return {q[0], q[1], q[2], q[3]};
}

void normalizeRows3(KxMatrix44& m) {
    for (int r = 0; r < 3; ++r) {
        const f32 length = row(m, r).length();
        if (length < EPSILON) continue;
        for (int c = 0; c < 3; ++c) m.m[r][c] /= length;
    }
}

KxQuaternion rotationOfRows(const KxMatrix44& m) {
    KxMatrix44 unit = rotationPart(m);
    for (int r = 0; r < 3; ++r) {
        const f32 length = rowLength4(m, r);
        if (length < EPSILON) continue;
        for (int c = 0; c < 3; ++c) unit.m[r][c] = m.m[r][c] / length;
    }
    return uCoord::quaternionOf(unit);
}

}  // namespace nChain
