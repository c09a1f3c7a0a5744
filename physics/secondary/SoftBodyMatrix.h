#pragma once
// How the soft body hands matrices to its programs: three rows of four
// holding the first three columns of the row-vector matrix (row j is column
// j), which the programs apply as dot products with (x, y, z, 1).
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

namespace nSoftBody {

inline void writeColumns(f32* out, const KxMatrix44& m) {
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 4; ++c) out[r * 4 + c] = m.m[c][r];
}

// The matrix back from its three rows; column 3 is (0, 0, 0, 1).
inline KxMatrix44 readColumns(const f32* rows) {
    KxMatrix44 m;
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 4; ++c) m.m[c][r] = rows[r * 4 + c];
    m.m[3][3] = 1.0f;
    return m;
}

// The 16 words of the matrix as stored, row by row (the projection block's
// matrices, which the programs apply as row vectors times the matrix).
inline void writeRows(f32* out, const KxMatrix44& m) {
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c) out[r * 4 + c] = m.m[r][c];
}

// Unit length, or the vector itself when its length counts as zero (2^-23).
inline KxVector3 normalisedOrSame(const KxVector3& v) {
    const f32 length = v.length();
    return length < 1.1920929e-7f ? v : v * (1.0f / length);
}

// A point through the full matrix, divided by its w; a w of 0 gives the origin.
inline KxVector3 projectPoint(const KxVector3& p, const KxMatrix44& m) {
    f32 out[4];
    for (u32 c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    if (out[3] == 0.0f) return {};
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3], 0.0f};
}

}  // namespace nSoftBody
