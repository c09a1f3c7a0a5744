// The strand kernels: the layout and warm-up of a strand at birth, the step
// that advances it, and the anchor line of a cloth.
#include <cmath>
#include <cstring>

#include "core/math/KxSinTable.h"
#include "fx/effect/EffectLanes.h"
#include "fx/particle/cParticleStrandState.h"

namespace {

// Two points this close are not projected apart.
constexpr f32 kStrandCoincident = 1e-8f;
// Radians to sine-table steps (4096 a turn).
constexpr f32 kStrandAngleSteps = 651.8986f;
constexpr f32 kStrandTinyLength = 1.1920929e-7f;  // 2^-23

// What a kernel adds to the plain step.
struct cStrandKernelExtras {
    const KxVector3* mpForceB = nullptr;  // two forces blended by the bias
    KxVector3 mPush{};                    // the wind push (push kernels), weakened toward the anchor
    bool mPushes = false;
    KxVector3 mBowed{};  // the cloth's bowed wind term, the same on every point
    bool mRampKeep = true;
};

KxVector3 windOf(const KxVector4& w) { return {w.x, w.y, w.z, 0.0f}; }

// A direction scaled to `length`, normalised first unless it is too short.
KxVector3 strandStep(const KxVector3& d, f32 length) {
    const f32 l = d.length();
    const KxVector3 unit = l >= kStrandTinyLength ? d * (1.0f / l) : d;
    return unit * length;
}

f32 strandKeep(const cParticleStrandState& state, u32 j, u32 ramp) {
    if (j >= ramp) return state.mKeep;
    const f32 t = f32(j * j) / f32(ramp * ramp);
    return t * state.mKeep + (1.0f - t);
}

// Point j of a strand, its predecessor already final: the forces and kept
// velocity, the pull toward the rest distance, the move (with the push and
// the bowed term), the projection onto the rest distance. Answers the new
// segment length.
inline f32 strandPointStep(KxVector3* points, KxVector3* velocities, u32 j, const KxVector3& force, f32 keep,
                           f32 rest, f32 stiffness, const KxVector3& move) {
    KxVector3 v = force + velocities[j] * keep;
    KxVector3 d = points[j - 1] - points[j];
    // Only a stretched segment (D > rest, rest >= 0) needs its length.
    const f32 dd = d.dot(d);
    if (dd > rest * rest) {
        const f32 stretched = std::sqrt(dd);
        if (stretched > rest) v = v + d * ((stretched - rest) / stretched * stiffness);
    }
    KxVector3 p = points[j] + v + move;
    d = points[j - 1] - p;
    const f32 distance = d.length();
    // A projected segment is (1 - s) d long: |1 - s| D, with no third root.
    f32 length = distance;
    if (distance > kStrandCoincident) {
        const f32 s = (distance - rest) / distance;
        p = p + d * s;
        v = v + d * (s * stiffness);
        length = std::fabs(1.0f - s) * distance;
    }
    points[j] = p;
    velocities[j] = v;
    return length;
}

// The force on point j of n: A and B blended by the bias, or A alone.
inline KxVector3 strandForce(const cParticleStrandState& state, u32 j, u32 n, const KxVector3& forceA,
                             const KxVector3* forceB) {
    if (forceB == nullptr) return forceA;
    f32 a, b;
    particleStrandBlendWeights(j, n, state.mBias, a, b);
    return forceA * a + *forceB * b;
}

// The push's share at point j: the push vector weakened toward the anchor.
inline KxVector3 strandPush(const cParticleStrandState& state, const cStrandKernelExtras& extras, u32 j, u32 n) {
    return extras.mPushes ? extras.mPush * (1.0f - f32(n - 1 - j) * state.mPushFalloff) : KxVector3{};
}

void strandKernel(cParticleStrandState& state, KxVector3* points, KxVector3* velocities, const KxVector3& forceA,
                  f32 rest, const cStrandKernelExtras& extras) {
    state.mCurrentLength = 0.0f;
    const u32 n = state.getPointCount();
    if (n < 2) return;
    const u32 ramp = extras.mRampKeep ? state.getKeepRamp() : 0;
    f32 length = 0.0f;
    for (u32 j = 1; j < n; ++j) {
        const KxVector3 move = strandPush(state, extras, j, n) + extras.mBowed;
        length += strandPointStep(points, velocities, j, strandForce(state, j, n, forceA, extras.mpForceB),
                                  strandKeep(state, j, ramp), rest, state.mStiffness, move);
    }
    state.mCurrentLength = length;
}

cStrandKernelExtras strandExtras(const cParticleStrandState& state, const KxVector3* forceB,
                                 const KxVector4* wind) {
    cStrandKernelExtras extras;
    extras.mpForceB = forceB;
    if (wind != nullptr) {
        extras.mPush = windOf(*wind) * state.mPushStrength;
        extras.mPushes = true;
    }
    return extras;
}

// The bowed term of strand i, computed once before its point loop.
KxVector3 clothBowed(cParticleStrandState& state, const KxVector4& wind, u32 strand) {
    const cParticleStrandTable& table = cParticleStrandTable::of(state);
    if (table.mFlutter == 0) return {};
    const f32 h = kxSinTable[kxSinTableIndex(0.5f * (f32(strand) * table.mInvStrandSpan))];
    return windOf(wind) * (1.0f - h * table.mBow);
}

void clothKernel(cParticleStrandState& state, KxVector3* points, KxVector3* velocities, const KxVector3& forceA,
                 const KxVector3* forceB, f32 rest, const KxVector4& wind, u32 strand, bool push) {
    cStrandKernelExtras extras = strandExtras(state, forceB, push ? &wind : nullptr);
    extras.mBowed = clothBowed(state, wind, strand);
    extras.mRampKeep = false;
    strandKernel(state, points, velocities, forceA, rest, extras);
}

// Four strands of a cloth as lanes, one strand a lane: each step of
// strandPointStep taken lane by lane in its order, its branches as
// selections, so a lane holds the bits the strand's own kernel gives while
// the compiler steps the lanes with vector instructions (this file builds
// without errno from sqrt, which would keep the square roots scalar).
constexpr u32 kClothLanes = 4;
constexpr u32 kClothGroups = 2;  // two groups of lanes a batch: their chains overlap

struct cClothLanes {
    EffectLanes x, y, z;
};

EffectLanes clothLanesSqrt(const EffectLanes& v) {
    EffectLanes r;
    for (u32 k = 0; k < kClothLanes; ++k) r[k] = std::sqrt(v[k]);
    return r;
}

EffectLanes clothLanesAbs(const EffectLanes& v) {
    EffectLanes r;
    for (u32 k = 0; k < kClothLanes; ++k) r[k] = std::fabs(v[k]);
    return r;
}

// Point j of four strands' rows as lanes and back, by whole-vector loads,
// a 4 x 4 transpose and whole stores (w 0, as the kernel's vectors keep it).
struct cClothQuad {
    EffectLanes r[4];
};

cClothQuad clothLanesTranspose(const cClothQuad& in) {
    const EffectLanes t0 = __builtin_shufflevector(in.r[0], in.r[1], 0, 4, 1, 5);
    const EffectLanes t1 = __builtin_shufflevector(in.r[2], in.r[3], 0, 4, 1, 5);
    const EffectLanes t2 = __builtin_shufflevector(in.r[0], in.r[1], 2, 6, 3, 7);
    const EffectLanes t3 = __builtin_shufflevector(in.r[2], in.r[3], 2, 6, 3, 7);
    return {{__builtin_shufflevector(t0, t1, 0, 1, 4, 5), __builtin_shufflevector(t0, t1, 2, 3, 6, 7),
             __builtin_shufflevector(t2, t3, 0, 1, 4, 5), __builtin_shufflevector(t2, t3, 2, 3, 6, 7)}};
}

cClothLanes clothLanesLoad(KxVector3* const* rows, u32 j) {
    cClothQuad q;
    for (u32 k = 0; k < kClothLanes; ++k) std::memcpy(&q.r[k], &rows[k][j], sizeof(EffectLanes));
    const cClothQuad t = clothLanesTranspose(q);
    return {t.r[0], t.r[1], t.r[2]};
}

void clothLanesStore(KxVector3* const* rows, u32 j, const cClothLanes& in) {
    const cClothQuad t = clothLanesTranspose({{in.x, in.y, in.z, EffectLanes{}}});
    for (u32 k = 0; k < kClothLanes; ++k) {
        std::memcpy(static_cast<void*>(&rows[k][j]), &t.r[k], sizeof(EffectLanes));
    }
}

// Point j of every lane of both groups: `previous` holds the lanes' final
// point j - 1 and takes their point j; each lane's segment length is added
// to `lengths`. Every operation is taken for the two groups back to back,
// so that their chains of square roots and divisions run side by side.
void clothLanesPointStep(cClothLanes (&previous)[kClothGroups], cClothLanes (&p)[kClothGroups],
                         cClothLanes (&v)[kClothGroups], const KxVector3& force, f32 keepValue, f32 restValue,
                         f32 stiffnessValue, const cClothLanes (&move)[kClothGroups],
                         EffectLanes (&lengths)[kClothGroups]) {
    const EffectLanes keep = effectLanesSplat(keepValue), rest = effectLanesSplat(restValue);
    const EffectLanes stiffness = effectLanesSplat(stiffnessValue), restSquared = rest * rest;
    const EffectLanes fx = effectLanesSplat(force.x), fy = effectLanesSplat(force.y), fz = effectLanesSplat(force.z);
    cClothLanes vn[kClothGroups], d[kClothGroups], pn[kClothGroups];
    EffectLanes dd[kClothGroups], root[kClothGroups], factor[kClothGroups];
    for (u32 g = 0; g < kClothGroups; ++g) {
        vn[g] = {fx + v[g].x * keep, fy + v[g].y * keep, fz + v[g].z * keep};
        d[g] = {previous[g].x - p[g].x, previous[g].y - p[g].y, previous[g].z - p[g].z};
        dd[g] = d[g].x * d[g].x + d[g].y * d[g].y + d[g].z * d[g].z;
    }
    for (u32 g = 0; g < kClothGroups; ++g) root[g] = clothLanesSqrt(dd[g]);
    for (u32 g = 0; g < kClothGroups; ++g) factor[g] = (root[g] - rest) / root[g] * stiffness;
    for (u32 g = 0; g < kClothGroups; ++g) {
        const auto pulled = dd[g] > restSquared && root[g] > rest;
        const EffectLanes f = factor[g];
        vn[g] = {pulled ? vn[g].x + d[g].x * f : vn[g].x, pulled ? vn[g].y + d[g].y * f : vn[g].y,
                 pulled ? vn[g].z + d[g].z * f : vn[g].z};
        pn[g] = {p[g].x + vn[g].x + move[g].x, p[g].y + vn[g].y + move[g].y, p[g].z + vn[g].z + move[g].z};
        d[g] = {previous[g].x - pn[g].x, previous[g].y - pn[g].y, previous[g].z - pn[g].z};
        dd[g] = d[g].x * d[g].x + d[g].y * d[g].y + d[g].z * d[g].z;
    }
    for (u32 g = 0; g < kClothGroups; ++g) root[g] = clothLanesSqrt(dd[g]);
    for (u32 g = 0; g < kClothGroups; ++g) factor[g] = (root[g] - rest) / root[g];
    for (u32 g = 0; g < kClothGroups; ++g) {
        const EffectLanes distance = root[g], s = factor[g], sv = s * stiffness;
        const auto projected = distance > effectLanesSplat(kStrandCoincident);
        pn[g] = {projected ? pn[g].x + d[g].x * s : pn[g].x, projected ? pn[g].y + d[g].y * s : pn[g].y,
                 projected ? pn[g].z + d[g].z * s : pn[g].z};
        v[g] = {projected ? vn[g].x + d[g].x * sv : vn[g].x, projected ? vn[g].y + d[g].y * sv : vn[g].y,
                projected ? vn[g].z + d[g].z * sv : vn[g].z};
        lengths[g] += projected ? clothLanesAbs(effectLanesSplat(1.0f) - s) * distance : distance;
        previous[g] = p[g] = pn[g];
    }
}

// Every strand of a cloth stepped point row by point row, eight strands a
// batch: each strand sees the operations of its own kernel in the same
// order, so the results are those of the strands stepped one after the
// other.
void clothStepAll(cParticleStrandState& state, const KxVector3& forceA, const KxVector3* forceB, f32 rest,
                  const KxVector4& wind, bool push) {
    constexpr u32 kBatch = kClothLanes * kClothGroups;
    cParticleStrandTable& table = cParticleStrandTable::of(state);
    const u32 n = state.getPointCount();
    const u32 count = table.mStrandCount;
    state.mCurrentLength = 0.0f;
    // Lanes past the last strand step zeroed rows of their own, cleared
    // only when a batch has such lanes.
    alignas(16) u8 idleBytes[2 * 256 * sizeof(KxVector3)];
    KxVector3* idle = reinterpret_cast<KxVector3*>(idleBytes);
    for (u32 first = 0; first < count; first += kBatch) {
        const u32 batch = count - first < kBatch ? count - first : kBatch;
        KxVector3* points[kBatch];
        KxVector3* velocities[kBatch];
        KxVector3 bowed[kBatch] = {};
        for (u32 k = 0; k < kBatch; ++k) {
            if (k >= batch) {
                velocities[k] = idle, points[k] = idle + 256;
                continue;
            }
            velocities[k] = cParticleStrandTable::strandVelocities(state, first + k);
            if (velocities[k] == nullptr) return;
            points[k] = velocities[k] + n;
            bowed[k] = clothBowed(state, wind, first + k);
        }
        if (n < 2) continue;
        if (batch < kBatch) std::memset(idleBytes, 0, sizeof idleBytes);
        const cStrandKernelExtras extras = strandExtras(state, forceB, push ? &wind : nullptr);
        const f32 keep = state.mKeep, stiffness = state.mStiffness;
        cClothLanes previous[kClothGroups], bowedLanes[kClothGroups];
        EffectLanes lengths[kClothGroups] = {};
        for (u32 g = 0; g < kClothGroups; ++g) {
            previous[g] = clothLanesLoad(points + g * kClothLanes, 0);
            const KxVector3* b = bowed + g * kClothLanes;
            bowedLanes[g] = {EffectLanes{b[0].x, b[1].x, b[2].x, b[3].x}, EffectLanes{b[0].y, b[1].y, b[2].y, b[3].y},
                             EffectLanes{b[0].z, b[1].z, b[2].z, b[3].z}};
        }
        for (u32 j = 1; j < n; ++j) {
            const KxVector3 force = strandForce(state, j, n, forceA, forceB);
            const KxVector3 pushed = strandPush(state, extras, j, n);
            cClothLanes move[kClothGroups], p[kClothGroups], v[kClothGroups];
            for (u32 g = 0; g < kClothGroups; ++g) {
                move[g] = {effectLanesSplat(pushed.x) + bowedLanes[g].x, effectLanesSplat(pushed.y) + bowedLanes[g].y,
                           effectLanesSplat(pushed.z) + bowedLanes[g].z};
                p[g] = clothLanesLoad(points + g * kClothLanes, j);
                v[g] = clothLanesLoad(velocities + g * kClothLanes, j);
            }
            clothLanesPointStep(previous, p, v, force, keep, rest, stiffness, move, lengths);
            for (u32 g = 0; g < kClothGroups; ++g) {
                clothLanesStore(points + g * kClothLanes, j, p[g]);
                clothLanesStore(velocities + g * kClothLanes, j, v[g]);
            }
        }
        const u32 last = batch - 1;
        state.mCurrentLength = lengths[last / kClothLanes][last % kClothLanes];
    }
}

// Points from the origin along the (blended) directions, velocities zero.
void strandLay(cParticleStrandState& state, KxVector3* points, KxVector3* velocities, f32 rest,
               const KxVector3& dirA, const KxVector3* dirB) {
    const u32 n = state.getPointCount();
    if (n == 0) return;
    const KxVector3 a = strandStep(dirA, rest);
    const KxVector3 b = dirB != nullptr ? strandStep(*dirB, rest) : KxVector3{};
    points[0] = {};
    velocities[0] = {};
    for (u32 j = 0; j + 1 < n; ++j) {
        KxVector3 along = a;
        if (dirB != nullptr) {
            f32 wa, wb;
            particleStrandBlendWeights(j, n, state.mBias, wa, wb);
            along = a * wa + b * wb;
        }
        points[j + 1] = points[j] + along;
        velocities[j + 1] = {};
    }
}

void strandWarmUpStep(cParticleStrandState& state, const cParticleStrandParams* params, KxVector3* points,
                      KxVector3* velocities, const KxVector3& forceA, const KxVector3* forceB, f32 rest,
                      const KxVector4& wind) {
    const bool push = cParticleStrandParams::pushes(params);
    strandKernel(state, points, velocities, forceA, rest, strandExtras(state, forceB, push ? &wind : nullptr));
}

void strandSetup(cParticleStrandState& state, const cParticleStrandParams* params, u32 slot, f32 rest,
                 const KxVector3& dirA, const KxVector3* dirB, const KxVector4& wind) {
    KxVector3* points = state.points(slot != 0 ? 1 : 0);
    strandLay(state, points, state.velocities(), rest, dirA, dirB);
    const KxVector3 forceA = dirA * state.mForce;
    const KxVector3 forceB = dirB != nullptr ? *dirB * state.mForce : KxVector3{};
    for (u32 step = cParticleStrandParams::warmUpSteps(params); step > 0; --step) {
        strandWarmUpStep(state, params, points, state.velocities(), forceA, dirB != nullptr ? &forceB : nullptr,
                         rest, wind);
    }
}

void clothSetup(cParticleStrandState& state, const cParticleStrandParams* params, f32 rest, const KxVector3& dirA,
                const KxVector3* dirB, const KxVector4& wind) {
    const u32 count = cParticleStrandTable::of(state).mStrandCount;
    for (u32 s = 0; s < count; ++s) {
        KxVector3* v = cParticleStrandTable::strandVelocities(state, s);
        if (v == nullptr) return;
        strandLay(state, cParticleStrandTable::strandPoints(state, s), v, rest, dirA, dirB);
    }
    const KxVector3 forceA = dirA * state.mForce;
    const KxVector3 forceB = dirB != nullptr ? *dirB * state.mForce : KxVector3{};
    const bool push = cParticleStrandParams::pushes(params);
    for (u32 step = cParticleStrandParams::warmUpSteps(params); step > 0; --step) {
        clothStepAll(state, forceA, dirB != nullptr ? &forceB : nullptr, rest, wind, push);
    }
}

}  // namespace

bool cParticleStrandTable::fits(cParticleStrandState& state, u32 recordBytes) {
    const cParticleStrandTable& table = of(state);
    if (table.mStrandCount == 0) return true;
    const u64 end = u64(STRANDS_AT) + u64(table.mStrandStride) * (table.mStrandCount - 1u) +
                    32u * u64(state.getPointCount()) + 16u;
    return end <= recordBytes;
}

void particleStrandBlendWeights(u32 j, u32 n, f32 bias, f32& a, f32& b) {
    const f32 u = n > 1 ? f32(j) * (1.0f / f32(n - 1)) : 0.0f;
    if (bias < 0.5f) {
        a = (1.0f - u) + (1.0f - 2.0f * bias) * u;
        b = 1.0f - a;
    } else if (bias > 0.5f) {
        b = u + (2.0f * bias - 1.0f) * (1.0f - u);
        a = 1.0f - b;
    } else {
        a = 1.0f - u;
        b = u;
    }
}

void particleStrandSetupBlend(cParticleStrandState& state, const cParticleStrandParams* params, u32 slot, f32 rest,
                              const KxVector3& dirA, const KxVector3& dirB, const KxVector4& wind) {
    strandSetup(state, params, slot, rest, dirA, &dirB, wind);
    state.mStrandFlags |= cParticleStrandState::TWO_DIRECTIONS;
}

void particleStrandSetup(cParticleStrandState& state, const cParticleStrandParams* params, u32 slot, f32 rest,
                         const KxVector3& dirA, const KxVector4& wind) {
    strandSetup(state, params, slot, rest, dirA, nullptr, wind);
}

void particleClothSetupBlend(cParticleStrandState& state, const cParticleStrandParams* params, f32 rest,
                             const KxVector3& dirA, const KxVector3& dirB, const KxVector4& wind) {
    clothSetup(state, params, rest, dirA, &dirB, wind);
    state.mStrandFlags |= cParticleStrandState::TWO_DIRECTIONS;
}

void particleClothSetup(cParticleStrandState& state, const cParticleStrandParams* params, f32 rest,
                        const KxVector3& dirA, const KxVector4& wind) {
    clothSetup(state, params, rest, dirA, nullptr, wind);
}

void particleStrandStepBlend(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                             const KxVector3& forceA, const KxVector3& forceB, f32 rest) {
    strandKernel(state, points, velocities, forceA, rest, strandExtras(state, &forceB, nullptr));
}

void particleStrandStepBlendPush(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                                 const KxVector3& forceA, const KxVector3& forceB, f32 rest, const KxVector4& wind) {
    strandKernel(state, points, velocities, forceA, rest, strandExtras(state, &forceB, &wind));
}

void particleStrandStep(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                        const KxVector3& forceA, f32 rest) {
    strandKernel(state, points, velocities, forceA, rest, strandExtras(state, nullptr, nullptr));
}

void particleStrandStepPush(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                            const KxVector3& forceA, f32 rest, const KxVector4& wind) {
    strandKernel(state, points, velocities, forceA, rest, strandExtras(state, nullptr, &wind));
}

void particleClothStrandStepBlend(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                                  const KxVector3& forceA, const KxVector3& forceB, f32 rest, const KxVector4& wind,
                                  u32 strand) {
    clothKernel(state, points, velocities, forceA, &forceB, rest, wind, strand, false);
}

void particleClothStrandStepBlendPush(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                                      const KxVector3& forceA, const KxVector3& forceB, f32 rest,
                                      const KxVector4& wind, u32 strand) {
    clothKernel(state, points, velocities, forceA, &forceB, rest, wind, strand, true);
}

void particleClothStrandStep(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                             const KxVector3& forceA, f32 rest, const KxVector4& wind, u32 strand) {
    clothKernel(state, points, velocities, forceA, nullptr, rest, wind, strand, false);
}

void particleClothStrandStepPush(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                                 const KxVector3& forceA, f32 rest, const KxVector4& wind, u32 strand) {
    clothKernel(state, points, velocities, forceA, nullptr, rest, wind, strand, true);
}

KxVector3 particleClothAnchor(cParticleStrandState& state, u32 strand, const KxVector3& position,
                              const cParticleClothFrame& frame) {
    const cParticleStrandTable& table = cParticleStrandTable::of(state);
    const f32 k = f32(strand) * table.mInvStrandSpan;
    const f32 angle = f32(strand) * table.mArchStep;
    const u32 index = u32(s32(std::nearbyint(angle * kStrandAngleSteps))) & (KX_SIN_TABLE_SIZE - 1);
    const f32 g = std::fabs(kxSinTable[index]);
    KxVector3 anchor = frame.mStart * (1.0f - k) + frame.mEnd * k + frame.mBulge * g + position;
    anchor.w = 0.0f;
    return anchor;
}

void particleClothPlaceAnchors(cParticleStrandState& state, const KxVector3& position,
                               const cParticleClothFrame& frame) {
    const u32 count = cParticleStrandTable::of(state).mStrandCount;
    for (u32 s = 0; s < count; ++s) {
        KxVector3* anchor = cParticleStrandTable::strandAnchor(state, s);
        if (anchor == nullptr) return;
        *anchor = particleClothAnchor(state, s, position, frame);
    }
}

void particleClothMoveAnchors(cParticleStrandState& state, const KxVector3& position,
                              const cParticleClothFrame& frame, bool jump) {
    if (jump) particleClothPlaceAnchors(state, position, frame);
    const u32 count = cParticleStrandTable::of(state).mStrandCount;
    for (u32 s = 0; s < count; ++s) {
        KxVector3* anchor = cParticleStrandTable::strandAnchor(state, s);
        if (anchor == nullptr) return;
        const KxVector3 next = particleClothAnchor(state, s, position, frame);
        if (state.getPointCount() > 0) cParticleStrandTable::strandPoints(state, s)[0] = next - *anchor;
        *anchor = next;
    }
}

void particleClothShiftAnchors(cParticleStrandState& state, const KxVector3& offset) {
    const u32 count = cParticleStrandTable::of(state).mStrandCount;
    for (u32 s = 0; s < count; ++s) {
        KxVector3* anchor = cParticleStrandTable::strandAnchor(state, s);
        if (anchor == nullptr) return;
        *anchor = *anchor + KxVector3{offset.x, offset.y, offset.z, 0.0f};
    }
}

void particleClothStepStrands(cParticleStrandState& state, const KxVector3& forceA, const KxVector3* forceB, f32 rest,
                              const KxVector4& wind, bool push) {
    clothStepAll(state, forceA, forceB, rest, wind, push);
}
