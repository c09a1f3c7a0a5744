#include "fx/particle/ParticleKindRoutines.h"

#include <cmath>

#include "app/unit/cUnit.h"
#include "app/unit/sUnit.h"
#include "fx/effect/EffectAdhesionServices.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/ParticleTruncate.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/cSynchroLink.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"

namespace {

// Fade directions shorter than this are used unnormalised.
constexpr f32 kKindFadeDirectionShortest = 1.1920929e-7f;
// Keeps the projected depth's divisor away from 0.
constexpr u32 kKindPatternLoop = 1u << 1;
constexpr u32 kKindPatternBackward = 1u << 2;
constexpr u32 kKindPatternAlwaysBlend = 1u << 15;

// The ramp weight of `value` going from 1 at `full` to 0 at `zero`.
f32 kindFadeRampDown(f32 value, f32 full, f32 zero) { return 1.0f - (value - full) / (zero - full); }

f32 kindFadeDistanceWeight(const cParticleFadeParams& p, f32 distance) {
    if (!(distance > p.mNearStart) || distance >= p.mFarEnd) return 0.0f;
    if (distance < p.mNearFull) {
        if ((p.mFlags & cParticleFadeParams::NO_NEAR_RAMP) != 0) return 0.0f;
        return (distance - p.mNearStart) / (p.mNearFull - p.mNearStart);
    }
    if (distance <= p.mFarFull) return 1.0f;
    if ((p.mFlags & cParticleFadeParams::NO_FAR_RAMP) != 0) return 0.0f;
    return kindFadeRampDown(distance, p.mFarFull, p.mFarEnd);
}

// The angle weight of cosine c; an unordered cosine counts as -1.
f32 kindFadeAngleWeight(const cParticleFadeParams& p, f32 c) {
    c = c >= -1.0f ? (c > 1.0f ? 1.0f : c) : -1.0f;
    const f32 angle = std::acos(c);
    if (angle <= p.mFullAngle) return 1.0f;
    if (angle >= p.mZeroAngle) return 0.0f;
    return kindFadeRampDown(angle, p.mFullAngle, p.mZeroAngle);
}

}  // namespace

// ---- Fade ----

s32 particleFadeFactor(const cParticleFadeParams& p, f32 distance, const KxVector3& towardView,
                       const KxVector3& fadeDirection, s32 alpha) {
    f32 weight = 1.0f;
    if ((p.mFlags & cParticleFadeParams::DISTANCE_WINDOW) != 0) weight = kindFadeDistanceWeight(p, distance);
    if ((p.mFlags & cParticleFadeParams::ANGLE_WINDOW) != 0) {
        KxVector3 d = fadeDirection;
        const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length >= kKindFadeDirectionShortest) d = d * (1.0f / length);
        const f32 c = d.x * towardView.x + d.y * towardView.y + d.z * towardView.z;
        f32 t = kindFadeAngleWeight(p, c);
        if ((p.mFlags & cParticleFadeParams::TWO_SIDED) != 0) {
            const f32 t2 = kindFadeAngleWeight(p, -c);
            t = (p.mFlags & cParticleFadeParams::TWO_SIDED_MIN) != 0 ? (t < t2 ? t : t2) : (t > t2 ? t : t2);
        }
        weight *= t;
    }
    const s32 k = particleTruncate((p.mFloor + (1.0f - p.mFloor) * weight) * 256.0f);
    return s32((s64(alpha) * k) >> 8);
}

KxVector4 particleBlendFadeDirection(const cParticleFadeDirection& block, u32 current, f32 f) {
    const KxVector4& c = block.mWorld[current & 1u];
    const KxVector4& p = block.mWorld[(current & 1u) ^ 1u];
    return KxVector4{p.x + f * (c.x - p.x), p.y + f * (c.y - p.y), p.z + f * (c.z - p.z), 0.0f};
}

KxVector4 cParticleGenerator::getFadeDirection(f32 factor) const {
    if (mpFadeBlock == nullptr) return KxVector4{0.0f, 0.0f, 1.0f, 0.0f};
    cParticleFadeDirection block;
    std::memcpy(&block, mpFadeBlock, sizeof(block));
    return particleBlendFadeDirection(block, (mFlags3 & FLAGS3_CURRENT_FRAME) != 0 ? 1 : 0, factor);
}

bool cParticleGenerator::projectDepth(const cPrim& prim, const KxVector3& v) {
    const cDraw* draw = prim.currentDraw();
    if (draw == nullptr) return true;
    return projectDepthWith(draw->getViewProjectionMatrix(), v);
}

// ---- Pattern ----

u32 particleBlendPatternFrame(const cParticlePatternState& s, f32 a, f32 b, f32 f) {
    const u32 flags = s.mFlags;
    const bool forward = (flags & kKindPatternBackward) == 0 ? a < b : a > b;
    f32 d;
    if ((flags & kKindPatternAlwaysBlend) != 0 || forward) {
        d = (1.0f - f) * a + f * b;
    } else {
        d = f >= 0.5f ? b : a;
    }
    u32 i = u32(particleTruncate(d));
    if (i > s.mLastFrame) i = s.mLastFrame;
    u32 next = i + 1;
    if (i >= s.mLastFrame) next = (flags & kKindPatternLoop) != 0 ? 0 : s.mLastFrame;
    const f32 fraction = d - f32(i);
    return fraction >= 0.5f ? next : i;
}

u32 particleAnimFrameNum(const rEffectAnim* anim, u32 pattern) { return anim->getFrameNum(pattern); }

// ---- Units ----

void particleReleaseUnit(cUnit* unit) {
    const u32 state = unit->getBeFlag();
    if (state == cUnit::BE_NEW || state == cUnit::BE_ALIVE) unit->requestDelete();
}

bool particleCheckSynchroUnit(cParticleNodeBase* node) {
    cUnit* unit = node->mpSynchroUnit;
    if (unit == nullptr) return false;
    const u32 state = unit->getBeFlag();
    if (state == cUnit::BE_NEW || state == cUnit::BE_ALIVE) return true;
    node->mpSynchroUnit = nullptr;
    return false;
}

void particleSynchroUnitState(const cParticleGenerator& g, cAdhesionUnitState& s) {
    constexpr u32 kCullNone = 8;
    if (const uEffect* owner = g.mpEffect) {
        for (u32 v = 0; v < 8; ++v) s.mViewFactors[v] = owner->getTransparency(v);
        const u32 group = owner->getCullingGroup();
        const sEffect* effects = sEffect::getInstance();
        if (group != kCullNone) {
            const f32 d = effects != nullptr ? effects->getCullDist(group) : 0.0f;
            s.mCullFlag = 1;
            s.mCullDistSq = d * d;
            s.mCullCentre = {g.mMatrix.m[3][0], g.mMatrix.m[3][1], g.mMatrix.m[3][2], 0.0f};
        }
    }
    cParticleSynchroBounds bounds{};
    if (!g.getSynchroBounds(bounds)) return;
    s.mBoundsFlags = bounds.mBoundaryType;
    if (bounds.mHasSphere != 0) s.mBoundsCentre = bounds.mCentre, s.mRadius = bounds.mRadius, s.mHasSphere = 1;
    if (bounds.mHasBox != 0) s.mBoxMin = bounds.mBoxMin, s.mBoxMax = bounds.mBoxMax, s.mHasBox = 1;
    if (bounds.mHasDistance != 0) s.mBoundsCentre = bounds.mCentre, s.mRadius2 = bounds.mDistanceLimit, s.mHasRadius2 = 1;
    s.mBoundsCentre.w = s.mBoxMin.w = s.mBoxMax.w = 0.0f;
}

bool particleFileSynchroUnit(const cParticleGenerator& g, cUnit* unit) {
    constexpr u32 kMoveLine = 30, kEventMoveLine = 31;
    const bool event = g.mpEffect != nullptr && (g.mpEffect->mMode & uBaseEffect::MODE_EVENT) != 0;
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || !units->addUnitInheritGroup(event ? kEventMoveLine : kMoveLine, unit, g.mpEffect)) {
        kxDelete(unit);
        return false;
    }
    return true;
}

void particleWriteSynchroLink(const cParticleGenerator& g, cSynchroLink& link) {
    link.mDrawMode = u16(g.mpEffect != nullptr ? g.mpEffect->getDrawMode() : 0);
    link.mViewMask = u16(g.mpEffect != nullptr ? g.mpEffect->getDrawView() & 0x3FFu : 0);
    cAdhesionUnitState state;
    particleSynchroUnitState(g, state);
    link.takeCullAndBounds(state);
}

// ---- Point sets and trails ----

void particlePointSetMove(cParticlePointSet* set, const KxVector3& v) {
    if (set == nullptr || set->mpPoints == nullptr) return;
    for (u32 i = 0; i < set->mCount; ++i) {
        KxVector4& p = set->mpPoints[i];
        p.x += v.x;
        p.y += v.y;
        p.z += v.z;
    }
}

cParticleTrailSpanPair particleTrailSpan(const cParticleTrailCounts& t, u32 a, u32 b) {
    if (t.mInterval == 0) return {0, 0};
    const u32 n = t.mPointTotal, k = t.mInterval, limit = t.mSectionLimit;
    const u32 e = n / k + 1;
    const u32 g = limit > e ? 0 : e - limit + 1;
    const u32 h = n - g * k;
    const u32 m = (b + 1) * (e - g) + 1;
    if (m == 0) return {0, 0};  // a section limit of 0 wraps the count
    u32 s = (m - a) * h / m;
    if (s > h) s = 0;
    if (s < h) return {u16(s), u16(h - s)};
    return {u16(h), u16(s - h)};
}

void particleCopyBlock(void* destination, const void* source, u32 n) {
    if (n <= 8) return;
    std::memcpy(static_cast<u8*>(destination) + 8, static_cast<const u8*>(source) + 8, n - 8);
}
