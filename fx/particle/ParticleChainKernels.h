#pragma once
// The strip point sets of the polyline chains and the kernels that rebuild
// their N points every frame from the head H (the particle's position) and
// the anchor A: the simulated chain held at its rest distances (mode 0), the
// bent line (1), the bent line with lasting random offsets (2) and the
// straight line (3). All in 32-bit floats; points are written with w = 0.
#include "core/math/KxVector.h"

struct cParticlePointSet;
struct cParticleChainData;
struct KxEaseCurve;

// Bytes of one set's points: 32 a point for chain modes 0 and 2 (a position
// and a velocity or offset), 16 for the others.
u32 particleStripPointBytes(u32 chainMode, u32 pointCount);
// Stores the type (the chain mode), the count and the points of a set.
void particleStripSetInit(cParticlePointSet* set, KxVector4* points, u32 chainMode, u32 pointCount);

// Mode 0. `slot` is the particle's current slot (0 or 1); the two-slot
// values are read from the other slot blended toward it by `blend`.
void particleChainReset(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                        const KxVector3& anchor, f32 scale, u32 slot, f32 blend);
// The reset, then mSettleSteps steps at a delta-time rate of 1.
void particleChainResetSettle(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                              const KxVector3& anchor, f32 scale, u32 slot, f32 blend);
void particleChainResetSettleWind(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                                  const KxVector3& anchor, f32 scale, u32 slot, f32 blend, const KxVector3& wind);
// One frame at the delta-time rate `rate`.
void particleChainStep(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                       const KxVector3& anchor, f32 scale, u32 slot, f32 blend, f32 rate);
// The same with the wind moving every point (not its velocity) by
// wind x mWindScale x particleChainWindWeight.
void particleChainStepWind(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                           const KxVector3& anchor, f32 scale, u32 slot, f32 blend, f32 rate, const KxVector3& wind);
// The wind's weight on point j of n: 1 - m x falloff, m counted from the
// free end of the sweep (toward the head: m = j, else m = n - 1 - j); not clamped.
f32 particleChainWindWeight(u32 j, u32 n, bool towardHead, f32 falloff);

// Modes 1 and 2 read the path block's bend flags word (its word 80) and,
// for the ease envelope, its curve at 96; the noise kernel advances the
// chain's own random counter.
struct cParticleChainPathWords {
    u32 mBendFlags = 0;
    const KxEaseCurve* mpEnvelope = nullptr;
};
void particleChainBend(cParticlePointSet* set, const cParticleChainPathWords& path, const cParticleChainData& chain,
                       const KxVector3& head, const KxVector3& anchor, f32 scale, u32 slot, f32 blend);
void particleChainNoise(cParticlePointSet* set, const cParticleChainPathWords& path, cParticleChainData& chain,
                        const KxVector3& head, const KxVector3& anchor, f32 scale, u32 slot, f32 blend);
// Mode 3.
void particleChainLine(cParticlePointSet* set, const KxVector3& head, const KxVector3& anchor);
