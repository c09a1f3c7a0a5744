// The chain initialisers and solvers: the layout of a chain's points, the
// settling steps run at set-up and the per-frame step of single chains and
// of the strands of multi-strand chains.
#include "fx/particle/cParticleChain.h"

#include <cmath>
#include <cstring>

#include "core/math/KxSinTable.h"

namespace {

// A correction is applied only past this distance between two points.
constexpr f32 kChainCoincident = 1e-8f;

// What a kernel adds to the plain step.
struct cChainKernelExtras {
    const KxVector3* mpSecond = nullptr;  // the second force, or one force
    const KxVector4* mpWind = nullptr;    // the wind vector
    bool mPush = false;                   // the wind pushes with the chain's wind factor
    f32 mBow = 0.0f;                      // the strands' bowed wind share
    bool mRampDamping = true;             // single chains ramp the damping in from the root
};

u32 chainParamFlags(const u8* params) {
    u32 flags = 0;
    if (params != nullptr) std::memcpy(&flags, params, sizeof(flags));
    return flags;
}
u32 chainSettlingSteps(const u8* params) { return chainParamFlags(params) >> 16; }
// Parameter flag bit 4: the wind pushes the chain.
bool chainPushes(const u8* params) { return (chainParamFlags(params) & 0x10u) != 0; }

KxVector3 chainWindVector(const KxVector4& w) { return {w.x, w.y, w.z, 0.0f}; }

void chainKernel(cParticleChain& chain, KxVector3* points, KxVector3* velocities, u32 n, const KxVector3& first,
                 f32 segment, const cChainKernelExtras& extras) {
    chain.mCurrentLength = 0.0f;
    if (n < 2) return;
    const u32 ramp = extras.mRampDamping ? chain.getRootRamp() : 0;
    const KxVector3 wind = extras.mpWind != nullptr ? chainWindVector(*extras.mpWind) : KxVector3{};
    for (u32 j = 1; j < n; ++j) {
        f32 keep = chain.mDamping;
        if (j < ramp) {
            const f32 t = f32(j * j) / f32(ramp * ramp);
            keep = t * chain.mDamping + (1.0f - t);
        }
        KxVector3 v = velocities[j] * keep;
        if (extras.mpSecond != nullptr) {
            f32 a, b;
            particleChainBlendWeights(j, n, chain.mBend, a, b);
            v = v + first * a + *extras.mpSecond * b;
        } else {
            v = v + first;
        }
        if (extras.mPush) v = v + wind * (chain.mWindFactor * (1.0f - f32(n - 1 - j) * chain.mWindFalloff));
        if (extras.mBow != 0.0f) v = v + wind * extras.mBow;
        KxVector3 d = points[j - 1] - points[j];
        f32 distance = d.length();
        if (distance > segment) v = v + d * ((distance - segment) / distance * chain.mStiffness);
        points[j] = points[j] + v;
        d = points[j - 1] - points[j];
        distance = d.length();
        if (distance > kChainCoincident) {
            const f32 s = (distance - segment) / distance;
            points[j] = points[j] + d * s;
            v = v + d * (s * chain.mStiffness);
        }
        velocities[j] = v;
        chain.mCurrentLength += (points[j - 1] - points[j]).length();
    }
}

// Points from the origin a segment apart along the blend of u and w (u
// alone without w), velocities zero.
void chainLay(cParticleChain& chain, KxVector3* points, KxVector3* velocities, f32 segment, const KxVector3& u,
              const KxVector3* w) {
    const u32 n = chain.getPointCount();
    const KxVector3 a = u.normalized();
    const KxVector3 b = w != nullptr ? w->normalized() : a;
    for (u32 i = 0; i < n; ++i) {
        velocities[i] = {};
        if (i == 0) {
            points[0] = {};
            continue;
        }
        f32 wa = 1.0f, wb = 0.0f;
        if (w != nullptr) particleChainBlendWeights(i, n, chain.mBend, wa, wb);
        const KxVector3 along = (a * wa + b * wb).normalized();
        points[i] = points[i - 1] + along * segment;
    }
}

// The bowed wind share of strand s: 1 - sin(pi * s / (count - 1)) * bow.
f32 strandBow(cParticleChain& chain, u32 strand) {
    const cParticleStrandTable& table = cParticleStrandTable::of(chain);
    if (table.mFlutter == 0) return 0.0f;
    const f32 h = kxSinTable[kxSinTableIndex(0.5f * f32(strand) * table.mInvStrandSpan)];
    return 1.0f - h * table.mBow;
}

void strandLayAndSettle(cParticleChain& chain, const u8* params, f32 segment, const KxVector3& u,
                        const KxVector3* w, const KxVector4& wind) {
    const u32 count = cParticleStrandTable::of(chain).mStrandCount;
    for (u32 s = 0; s < count; ++s) {
        KxVector3* v = cParticleStrandTable::strandVelocities(chain, s);
        if (v == nullptr) return;
        chainLay(chain, cParticleStrandTable::strandPoints(chain, s), v, segment, u, w);
    }
    const KxVector3 first = u * chain.mWeight;
    const KxVector3 second = w != nullptr ? *w * chain.mWeight : KxVector3{};
    const bool pushes = chainPushes(params);
    for (u32 step = chainSettlingSteps(params); step > 0; --step) {
        particleStrandPhase(chain);
        for (u32 s = 0; s < count; ++s) {
            KxVector3* v = cParticleStrandTable::strandVelocities(chain, s);
            KxVector3* p = cParticleStrandTable::strandPoints(chain, s);
            if (w != nullptr && pushes) particleStrandStepWind(chain, p, v, first, second, segment, wind, s);
            else if (w != nullptr) particleStrandStep(chain, p, v, first, second, segment, wind, s);
            else if (pushes) particleStrandStepOneForceWind(chain, p, v, first, segment, wind, s);
            else particleStrandStepOneForce(chain, p, v, first, segment, wind, s);
        }
    }
}

}  // namespace

bool cParticleStrandTable::fits(cParticleChain& chain, u32 recordBytes) {
    const cParticleStrandTable& table = of(chain);
    if (table.mStrandCount == 0) return true;
    const u64 end = u64(STRANDS_AT) + u64(table.mStrandStride) * (table.mStrandCount - 1u) +
                    32u * u64(chain.getPointCount()) + 16u;
    return end <= recordBytes;
}

KxVector3* cParticleStrandTable::strandVelocities(cParticleChain& chain, u32 s) {
    const cParticleStrandTable& table = of(chain);
    const u32 n = chain.getPointCount();
    if (s >= table.mStrandCount || table.mStrandStride < 32u * n + 16u) return nullptr;
    return reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(&chain) + STRANDS_AT + u32(table.mStrandStride) * s);
}

void particleChainBlendWeights(u32 j, u32 n, f32 bend, f32& first, f32& second) {
    const f32 u = n > 1 ? f32(j) * (1.0f / f32(n - 1)) : 0.0f;
    if (bend < 0.5f) {
        first = (1.0f - u) + (1.0f - 2.0f * bend) * u;
        second = 1.0f - first;
    } else if (bend > 0.5f) {
        second = u + (2.0f * bend - 1.0f) * (1.0f - u);
        first = 1.0f - second;
    } else {
        first = 1.0f - u;
        second = u;
    }
}

void particleChainInit(cParticleChain& chain, const u8* params, u32 bufferFlag, f32 segment, const KxVector3& u,
                       const KxVector3& w, const KxVector4& wind) {
    KxVector3* points = chain.points(bufferFlag != 0 ? 1 : 0);
    chainLay(chain, points, chain.velocities(), segment, u, &w);
    const bool pushes = chainPushes(params);
    for (u32 step = chainSettlingSteps(params); step > 0; --step) {
        if (pushes) {
            particleChainStepWind(chain, points, chain.velocities(), u * chain.mWeight, w * chain.mWeight, segment,
                                  wind);
        } else {
            particleChainStep(chain, points, chain.velocities(), u * chain.mWeight, w * chain.mWeight, segment);
        }
    }
    chain.mFlags |= cParticleChain::TWO_DIRECTIONS;
}

void particleChainInitOneForce(cParticleChain& chain, const u8* params, u32 bufferFlag, f32 segment,
                               const KxVector3& u, const KxVector4& wind) {
    KxVector3* points = chain.points(bufferFlag != 0 ? 1 : 0);
    chainLay(chain, points, chain.velocities(), segment, u, nullptr);
    const bool pushes = chainPushes(params);
    for (u32 step = chainSettlingSteps(params); step > 0; --step) {
        if (pushes) particleChainStepOneForceWind(chain, points, chain.velocities(), u * chain.mWeight, segment, wind);
        else particleChainStepOneForce(chain, points, chain.velocities(), u * chain.mWeight, segment);
    }
}

void particleStrandInit(cParticleChain& chain, const u8* params, f32 segment, const KxVector3& u,
                        const KxVector3& w, const KxVector4& wind) {
    strandLayAndSettle(chain, params, segment, u, &w, wind);
    chain.mFlags |= cParticleChain::TWO_DIRECTIONS;
}

void particleStrandInitOneForce(cParticleChain& chain, const u8* params, f32 segment, const KxVector3& u,
                                const KxVector4& wind) {
    strandLayAndSettle(chain, params, segment, u, nullptr, wind);
}

void particleChainStep(cParticleChain& chain, KxVector3* points, KxVector3* velocities, const KxVector3& force1,
                       const KxVector3& force2, f32 segment) {
    cChainKernelExtras extras;
    extras.mpSecond = &force2;
    chainKernel(chain, points, velocities, chain.getPointCount(), force1, segment, extras);
}

void particleChainStepWind(cParticleChain& chain, KxVector3* points, KxVector3* velocities, const KxVector3& force1,
                           const KxVector3& force2, f32 segment, const KxVector4& wind) {
    cChainKernelExtras extras;
    extras.mpSecond = &force2;
    extras.mpWind = &wind;
    extras.mPush = true;
    chainKernel(chain, points, velocities, chain.getPointCount(), force1, segment, extras);
}

void particleChainStepOneForce(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                               const KxVector3& force, f32 segment) {
    chainKernel(chain, points, velocities, chain.getPointCount(), force, segment, {});
}

void particleChainStepOneForceWind(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                                   const KxVector3& force, f32 segment, const KxVector4& wind) {
    cChainKernelExtras extras;
    extras.mpWind = &wind;
    extras.mPush = true;
    chainKernel(chain, points, velocities, chain.getPointCount(), force, segment, extras);
}

namespace {

void strandKernel(cParticleChain& chain, KxVector3* points, KxVector3* velocities, const KxVector3& first,
                  const KxVector3* second, f32 segment, const KxVector4& wind, u32 strand, bool push) {
    cChainKernelExtras extras;
    extras.mpSecond = second;
    extras.mpWind = &wind;
    extras.mPush = push;
    extras.mBow = strandBow(chain, strand);
    extras.mRampDamping = false;
    chainKernel(chain, points, velocities, chain.getPointCount(), first, segment, extras);
}

}  // namespace

void particleStrandStep(cParticleChain& chain, KxVector3* points, KxVector3* velocities, const KxVector3& force1,
                        const KxVector3& force2, f32 segment, const KxVector4& wind, u32 strand) {
    strandKernel(chain, points, velocities, force1, &force2, segment, wind, strand, false);
}

void particleStrandStepWind(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                            const KxVector3& force1, const KxVector3& force2, f32 segment, const KxVector4& wind,
                            u32 strand) {
    strandKernel(chain, points, velocities, force1, &force2, segment, wind, strand, true);
}

void particleStrandStepOneForce(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                                const KxVector3& force, f32 segment, const KxVector4& wind, u32 strand) {
    strandKernel(chain, points, velocities, force, nullptr, segment, wind, strand, false);
}

void particleStrandStepOneForceWind(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                                    const KxVector3& force, f32 segment, const KxVector4& wind, u32 strand) {
    strandKernel(chain, points, velocities, force, nullptr, segment, wind, strand, true);
}

void particleStrandPhase(cParticleChain&) {}
