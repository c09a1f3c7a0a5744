#include "fx/particle/ParticleChainKernels.h"

#include <cmath>

#include "core/math/KxEaseCurve.h"
#include "core/math/KxSinTable.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleChainData.h"
#include "fx/particle/effectRandomTables.h"

namespace {

// Path block bend flags (modes 1 and 2).
constexpr u32 kBendByDistance = 1u << 16;
constexpr u32 kNoiseEnvelope = 1u << 24;
constexpr u32 kNoiseLimitToSegment = 1u << 25;
constexpr f32 kHalfTurnW = -4.371139e-8f;

bool chainHasSecondVectors(u32 chainMode) { return chainMode == 0 || chainMode == 2; }

KxVector3 chainBlend(const KxVector3 (&v)[2], u32 slot, f32 b) {
    const KxVector3& previous = v[slot ^ 1u];
    return previous + (v[slot & 1u] - previous) * b;
}
f32 chainBlend(const f32 (&v)[2], u32 slot, f32 b) {
    const f32 previous = v[slot ^ 1u];
    return previous + (v[slot & 1u] - previous) * b;
}

// The positions (and second vectors) of a set, read and written as
// three-float vectors; null when the set has no storage.
struct cChainPoints {
    KxVector4* mpPoints = nullptr;
    u32 mCount = 0;

    explicit cChainPoints(cParticlePointSet* set)
        : mpPoints(set != nullptr ? set->mpPoints : nullptr), mCount(mpPoints != nullptr ? set->mCount : 0) {}
    KxVector3 at(u32 i) const { return {mpPoints[i].x, mpPoints[i].y, mpPoints[i].z, 0.0f}; }
    void set(u32 i, const KxVector3& p) const { mpPoints[i] = {p.x, p.y, p.z, 0.0f}; }
    KxVector3 second(u32 i) const { return at(mCount + i); }
    void setSecond(u32 i, const KxVector3& v) const { set(mCount + i, v); }
};

struct cChainStepValues {
    KxVector3 mForceA, mForceB, mWind;
    f32 mRest, mForceRate, mCorrection, mFalloff;
    bool mWindOn;
};

// Point j of a sweep against its neighbour q: force, stretch response,
// move (with the wind), then back to the rest distance.
void chainMovePoint(const cChainPoints& p, u32 j, u32 q, const KxVector3& force, const cChainStepValues& s,
                    bool towardHead) {
    KxVector3 v = p.second(j) + force * s.mForceRate;
    KxVector3 at = p.at(j);
    KxVector3 d = p.at(q) - at;
    f32 distance = d.length();
    if (distance > s.mRest) v = v + d * ((distance - s.mRest) / distance * s.mCorrection);
    KxVector3 move = v;
    if (s.mWindOn) move = move + s.mWind * particleChainWindWeight(j, p.mCount, towardHead, s.mFalloff);
    at = at + move;
    d = p.at(q) - at;
    distance = d.length();
    if (distance > 1e-8f) {
        const f32 g = (distance - s.mRest) / distance;
        at = at + d * g;
        v = v + d * (g * s.mCorrection);
    }
    p.set(j, at);
    p.setSecond(j, v);
}

void chainSweepTowardHead(const cChainPoints& p, s32 from, s32 to, const KxVector3& force, const cChainStepValues& s) {
    for (s32 j = from; j >= to; --j) chainMovePoint(p, u32(j), u32(j) + 1, force, s, true);
}
void chainSweepTowardFarEnd(const cChainPoints& p, u32 from, u32 to, const KxVector3& force,
                            const cChainStepValues& s) {
    for (u32 j = from; j <= to; ++j) chainMovePoint(p, j, j - 1, force, s, false);
}

void chainStep(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
               const KxVector3& anchor, f32 scale, u32 slot, f32 blend, f32 rate, const KxVector3* wind) {
    const cChainPoints p(set);
    const u32 n = p.mCount;
    if (n == 0) return;
    const cParticleChainDynamic& c = chain.mDynamic;
    cChainStepValues s{};
    s.mForceA = chainBlend(c.mChainForceA, slot, blend);
    s.mForceB = chainBlend(c.mChainForceB, slot, blend);
    s.mRest = n > 1 ? chainBlend(c.mChainLength, slot, blend) * scale / f32(n - 1) : 0.0f;
    s.mForceRate = rate * c.mForceScale;
    s.mCorrection = c.mCorrection;
    s.mWindOn = wind != nullptr;
    if (wind != nullptr) s.mWind = *wind * c.mWindScale;
    s.mFalloff = c.mWindFalloff;
    for (u32 i = 0; i < n; ++i) p.setSecond(i, p.second(i) * c.mVelocityKeep);
    const bool farHeld = (c.mChainFlags & cParticleChainDynamic::FAR_END_HELD) != 0;
    const bool bothHeld = farHeld && (c.mChainFlags & cParticleChainDynamic::BOTH_ENDS_HELD) != 0;
    if (bothHeld) {
        p.set(0, head);
        p.set(n - 1, anchor);
        chainSweepTowardHead(p, s32(n) - 2, 1, s.mForceB, s);
        if (n >= 3) chainSweepTowardFarEnd(p, 1, n - 2, s.mForceA, s);
    } else if (farHeld) {
        p.set(n - 1, anchor);
        chainSweepTowardHead(p, s32(n) - 2, 0, s.mForceB, s);
    } else {
        p.set(0, head);
        if (n >= 2) chainSweepTowardFarEnd(p, 1, n - 1, s.mForceA, s);
    }
}

void chainSettle(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                 const KxVector3& anchor, f32 scale, u32 slot, f32 blend, const KxVector3* wind) {
    particleChainReset(set, chain, head, anchor, scale, slot, blend);
    for (u32 i = 0; i < chain.mDynamic.mSettleSteps; ++i) {
        chainStep(set, chain, head, anchor, scale, slot, blend, 1.0f, wind);
    }
}

// The cubic Hermite point at u from `a` to `b` with tangents `ta` and `tb`.
KxVector3 chainHermite(const KxVector3& a, const KxVector3& ta, const KxVector3& b, const KxVector3& tb, f32 u) {
    const f32 u2 = u * u, u3 = u2 * u;
    return a * (2.0f * u3 - 3.0f * u2 + 1.0f) + ta * (u3 - 2.0f * u2 + u) + b * (3.0f * u2 - 2.0f * u3) +
           tb * (u3 - u2);
}

// v turned by the unit quaternion (q, w).
KxVector3 chainRotate(const KxVector3& q, f32 w, const KxVector3& v) {
    const KxVector3 t = q.cross(v) * 2.0f;
    return v + t * w + q.cross(t);
}

void chainDrawOffsets(const cChainPoints& p, const cParticleChainPathWords& path, cParticleChainBent& c,
                      f32 scale, u32 slot, f32 blend) {
    const u32 n = p.mCount;
    for (u32 i = 1; i + 1 < n; ++i) {
        const f32 r1 = effectRandomFloat(c.mNoiseCounter) - 0.5f;
        const f32 r2 = effectRandomFloat(c.mNoiseCounter) - 0.5f;
        const f32 r3 = effectRandomFloat(c.mNoiseCounter) - 0.5f;
        p.setSecond(i, {r1, r2, r3, 0.0f});
    }
    const KxVector3 amp = chainBlend(c.mNoiseAmp, slot, blend);
    KxVector3 a{amp.x * c.mNoiseScale[0] * scale, amp.y * c.mNoiseScale[1] * scale, amp.z * c.mNoiseScale[2] * scale,
                0.0f};
    if ((path.mBendFlags & kNoiseLimitToSegment) != 0) {
        f32 sum = 0.0f;
        for (u32 i = 0; i + 1 < n; ++i) sum += (p.at(i + 1) - p.at(i)).length();
        const f32 limit = sum / f32(n - 1);
        const f32 length = a.length();
        if (length > limit) a = a * (limit / length);
    }
    const f32 half = f32(n - 1) / 2.0f;
    for (u32 i = 1; i + 1 < n; ++i) {
        KxVector3 o = p.second(i);
        KxVector3 k = a;
        if ((path.mBendFlags & kNoiseEnvelope) != 0 && path.mpEnvelope != nullptr) {
            const f32 x = f32(i) < half ? f32(i) / half : 1.0f - (f32(i) - half) / half;
            k = a * path.mpEnvelope->evaluate(x);
        }
        p.setSecond(i, {o.x * k.x, o.y * k.y, o.z * k.z, 0.0f});
    }
    const KxVector3 d = (p.at(n - 1) - p.at(0)).normalized();
    const KxVector3 z{0.0f, 0.0f, 1.0f, 0.0f};
    const f32 cosine = z.dot(d);
    KxVector3 q{0.0f, 1.0f, 0.0f, 0.0f};
    f32 w = kHalfTurnW;
    if (cosine >= -0.999f) {
        const f32 w2 = std::sqrt(2.0f * cosine + 2.0f);
        q = z.cross(d) * (1.0f / w2);
        w = w2 / 2.0f;
    }
    for (u32 i = 1; i + 1 < n; ++i) p.setSecond(i, chainRotate(q, w, p.second(i)));
}

}  // namespace

u32 particleStripPointBytes(u32 chainMode, u32 pointCount) {
    return pointCount * (chainHasSecondVectors(chainMode) ? 32u : 16u);
}

void particleStripSetInit(cParticlePointSet* set, KxVector4* points, u32 chainMode, u32 pointCount) {
    set->mType = u8(chainMode);
    set->mCount = u8(pointCount);
    set->mpPoints = points;
}

f32 particleChainWindWeight(u32 j, u32 n, bool towardHead, f32 falloff) {
    const u32 m = towardHead ? j : n - 1 - j;
    return 1.0f - f32(m) * falloff;
}

void particleChainReset(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                        const KxVector3& anchor, f32 scale, u32 slot, f32 blend) {
    const cChainPoints p(set);
    const u32 n = p.mCount;
    if (n == 0) return;
    const cParticleChainDynamic& c = chain.mDynamic;
    const KxVector3 forceA = chainBlend(c.mChainForceA, slot, blend) * c.mForceScale;
    const KxVector3 forceB = chainBlend(c.mChainForceB, slot, blend) * c.mForceScale;
    const f32 length = chainBlend(c.mChainLength, slot, blend) * scale;
    const bool farHeld = (c.mChainFlags & cParticleChainDynamic::FAR_END_HELD) != 0;
    const bool bothHeld = farHeld && (c.mChainFlags & cParticleChainDynamic::BOTH_ENDS_HELD) != 0;
    if (bothHeld) {
        p.set(0, head);
        p.set(n - 1, anchor);
        p.setSecond(0, {});
        p.setSecond(n - 1, {});
    } else if (farHeld) {
        p.set(n - 1, anchor);
        p.setSecond(n - 1, {});
        p.set(0, anchor + forceB.normalized() * length);
        p.setSecond(0, forceB);
    } else {
        p.set(0, head);
        p.setSecond(0, {});
        p.set(n - 1, head + forceA.normalized() * length);
        p.setSecond(n - 1, forceA);
    }
    if (n <= 2) return;
    const KxVector3 first = p.at(0), last = p.at(n - 1);
    for (u32 i = 1; i + 1 < n; ++i) {
        const f32 f = f32(i) / f32(n - 1);
        p.set(i, first + (last - first) * f);
        p.setSecond(i, bothHeld ? forceA + (forceB - forceA) * f : farHeld ? forceB : forceA);
    }
}

void particleChainResetSettle(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                              const KxVector3& anchor, f32 scale, u32 slot, f32 blend) {
    chainSettle(set, chain, head, anchor, scale, slot, blend, nullptr);
}

void particleChainResetSettleWind(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                                  const KxVector3& anchor, f32 scale, u32 slot, f32 blend, const KxVector3& wind) {
    chainSettle(set, chain, head, anchor, scale, slot, blend, &wind);
}

void particleChainStep(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                       const KxVector3& anchor, f32 scale, u32 slot, f32 blend, f32 rate) {
    chainStep(set, chain, head, anchor, scale, slot, blend, rate, nullptr);
}

void particleChainStepWind(cParticlePointSet* set, const cParticleChainData& chain, const KxVector3& head,
                           const KxVector3& anchor, f32 scale, u32 slot, f32 blend, f32 rate, const KxVector3& wind) {
    chainStep(set, chain, head, anchor, scale, slot, blend, rate, &wind);
}

void particleChainBend(cParticlePointSet* set, const cParticleChainPathWords& path, const cParticleChainData& chain,
                       const KxVector3& head, const KxVector3& anchor, f32 scale, u32 slot, f32 blend) {
    const cChainPoints p(set);
    const u32 n = p.mCount;
    if (n == 0) return;
    const cParticleChainBent& c = chain.mBent;
    const KxVector3 bend = chainBlend(c.mBend, slot, blend);
    const f32 t = c.mBendAmount * ((path.mBendFlags & kBendByDistance) != 0 ? (anchor - head).length() : scale);
    if (c.mBendShape == 0) {
        const KxVector3 mid = (head + anchor) * 0.5f + bend * t;
        const KxVector3 halfChord = (anchor - head) * 0.5f;
        for (u32 i = 1; i + 1 < n; ++i) {
            const f32 f = f32(i) / f32(n - 1);
            p.set(i, f < 0.5f ? chainHermite(head, mid - head, mid, halfChord, 2.0f * f)
                              : chainHermite(mid, halfChord, anchor, anchor - mid, 2.0f * f - 1.0f));
        }
    } else {
        for (u32 i = 1; i + 1 < n; ++i) {
            const f32 f = f32(i) / f32(n - 1);
            const f32 sine = kxSinTable[u32(std::nearbyint(f * 2048.0f)) & (KX_SIN_TABLE_SIZE - 1)];
            p.set(i, head + (anchor - head) * f + bend * (t * sine));
        }
    }
    p.set(0, head);
    p.set(n - 1, anchor);
}

void particleChainNoise(cParticlePointSet* set, const cParticleChainPathWords& path, cParticleChainData& chain,
                        const KxVector3& head, const KxVector3& anchor, f32 scale, u32 slot, f32 blend) {
    particleChainBend(set, path, chain, head, anchor, scale, slot, blend);
    cParticleChainBent& c = chain.mBent;
    const cChainPoints p(set);
    if (p.mCount >= 3) {
        if ((c.mNoiseFlags & cParticleChainBent::NOISE_REGENERATE) != 0) {
            chainDrawOffsets(p, path, c, scale, slot, blend);
        }
        for (u32 i = 1; i + 1 < p.mCount; ++i) p.set(i, p.at(i) + p.second(i));
    }
    c.mNoiseFlags &= u16(~cParticleChainBent::NOISE_REGENERATE);
}

void particleChainLine(cParticlePointSet* set, const KxVector3& head, const KxVector3& anchor) {
    const cChainPoints p(set);
    const u32 n = p.mCount;
    if (n == 0) return;
    p.set(0, head);
    p.set(n - 1, anchor);
    for (u32 i = 1; i + 1 < n; ++i) p.set(i, head + (anchor - head) * (f32(i) / f32(n - 1)));
}
