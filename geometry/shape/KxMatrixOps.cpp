#include "geometry/shape/KxMatrixOps.h"

#include <cmath>

namespace {

// The 3x3 minor of m without row r and column c.
f32 minor3(const KxMatrix44& m, int r, int c) {
    int rows[3];
    int cols[3];
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i != r) {
            rows[k++] = i;
        }
    }
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i != c) {
            cols[k++] = i;
        }
    }
    auto at = [&](int i, int j) { return m.m[rows[i]][cols[j]]; };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

}  // namespace

KxMatrix44 kxInverseOrIdentity(const KxMatrix44& matrix) {
    f32 cofactor[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const f32 sign = ((r + c) & 1) != 0 ? -1.0f : 1.0f;
            cofactor[r][c] = sign * minor3(matrix, r, c);
        }
    }
    f32 determinant = 0.0f;
    for (int c = 0; c < 4; ++c) {
        determinant += matrix.m[0][c] * cofactor[0][c];
    }
    const f32 reciprocal = 1.0f / determinant;
    if (determinant == 0.0f || !std::isfinite(determinant) || !std::isfinite(reciprocal)) {
        return KxMatrix44::identity();
    }
    KxMatrix44 inverse;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            inverse.m[r][c] = cofactor[c][r] * reciprocal;  // the adjugate is the transposed cofactors
        }
    }
    return inverse;
}

KxVector3 kxTransformDirection(const KxVector3& d, const KxMatrix44& m) {
    return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
            d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
            d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2], 0.0f};
}

KxVector3 kxTransformPoint(const KxVector3& p, const KxMatrix44& m) {
    const KxVector3 moved = kxTransformDirection(p, m);
    return {moved.x + m.m[3][0], moved.y + m.m[3][1], moved.z + m.m[3][2], 0.0f};
}

f32 kxRowLengthSq(const KxMatrix44& m, int row) {
    const f32* r = m.m[row];
    return r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3];
}

f32 kxLargestAxisLengthSq(const KxMatrix44& m) {
    return std::fmax(kxRowLengthSq(m, 0), std::fmax(kxRowLengthSq(m, 1), kxRowLengthSq(m, 2)));
}
