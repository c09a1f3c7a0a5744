#pragma once
// Four f32 lanes as the compiler's own vector type, for the per-particle
// matrix and corner sums: one instruction per lane-wise operation, where
// the compilers split KxVector4 arithmetic into pairs and singles. Each
// lane is rounded as the scalar operation on it, so sums written lane-wise
// in the scalar order give the same bits.
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

using EffectLanes = f32 __attribute__((vector_size(16)));

inline EffectLanes effectLanesSplat(f32 s) { return EffectLanes{s, s, s, s}; }

inline EffectLanes effectLanesOfRow(const KxMatrix44& m, int row) {
    EffectLanes v;
    std::memcpy(&v, m.m[row], sizeof v);
    return v;
}

inline void effectLanesStoreRow(KxMatrix44& m, int row, const EffectLanes& v) {
    std::memcpy(m.m[row], &v, sizeof v);
}

// x, y and z of the lanes, w 0.
inline KxVector3 effectLanesPoint(const EffectLanes& v) { return {v[0], v[1], v[2], 0.0f}; }
