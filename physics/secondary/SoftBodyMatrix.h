#pragma once
// How the soft body hands matrices to its programs: three rows of four
// holding the first three columns of the row-vector matrix (row j is column
// j), which the programs apply as dot products with (x, y, z, 1).
#include "core/math/KxMatrix44.h"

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

}  // namespace nSoftBody
