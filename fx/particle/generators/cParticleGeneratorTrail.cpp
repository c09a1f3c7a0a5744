#include "fx/particle/generators/cParticleGeneratorTrail.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "fx/particle/generators/cParticleGeneratorPolyline.h"

KX_DEFINE_CLASS(cParticleGeneratorTrail, cParticleGenerator, 0);

namespace {

// The particle's flag word: released from the effect (recording stops).
constexpr u32 kTrailReleased = 1u << 1;
constexpr u32 kTrailEnded = 1u << 0;
constexpr u32 kTrailStripPointBytes = 64;
constexpr u32 kTrailRawPointBytes = 16;

const cParticlePatternFields& trailPatternFields() {
    static const cParticlePatternFields fields = [] {
        static const cTrailRecord probe{};
        const auto at = [](const void* field) {
            return u16(static_cast<const u8*>(field) - reinterpret_cast<const u8*>(&probe));
        };
        return cParticlePatternFields{at(&probe.mPattern), {at(&probe.mPatternFrame[0]), at(&probe.mPatternFrame[1])},
                                      -1};
    }();
    return fields;
}

// base + range x r of the u16 pair at `at`, r the next float draw.
u16 trailAgeDraw(cParticleGenerator& g, u32 at) {
    const f32 r = effectRandomFloat(g.mRandomCounter2);
    return u16(g.mDrawParam.u16At(at) + u32(particleTruncate(f32(g.mDrawParam.u16At(at + 2)) * r)));
}

f32 trailFloatDraw(cParticleGenerator& g, u32 at) {
    return g.mDrawParam.f32At(at) + g.mDrawParam.f32At(at + 4) * effectRandomFloat(g.mRandomCounter2);
}

}  // namespace

// ---- Binding and set-up ----

bool cParticleGeneratorTrail::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    // The draw needs two points, and with fewer stepHistory would write
    // S[v - 2] before the history.
    const u32 n = getHistoryLength();
    if (!mDrawParam.holds(0, TRAIL_KIND_END) || n < 2) return false;
    const u32 curves16[] = {TRAIL_KIND_COLOR_CURVE, 0};
    static constexpr u32 kNone[] = {0};
    if (!billboardKindBlockSound(mDrawParam, curves16, kNone, 0)) return false;
    const u32 scroll = mDrawParam.u16At(TRAIL_KIND_SCROLL);
    if (scroll != 0 && !mDrawParam.holds(scroll, 64)) return false;
    // A record past what the base lays out (its stride is 16 bits) fails here.
    const u32 kindBytes = cTrailRecord::HISTORY_POINT_BYTES * n + (scroll != 0 ? cTrailRecord::SCROLL_BYTES : 0);
    return computeBufferLayout(cTrailRecord::BYTES, kindBytes, NODE_FORM_BASE);
}

u32 cParticleGeneratorTrail::tempAreaBytes() const {
    const u32 n = getHistoryLength(), s = getSubdivisions();
    const u32 points = n + s * (n - 1) + getSplitPoints();
    return points * kTrailStripPointBytes + (s > 0 ? kTrailRawPointBytes * n : 0);
}

bool cParticleGeneratorTrail::setupKindData() {
    // The owner flags a slice too small for the area.
    if (mpEffect == nullptr || !mpEffect->requireTempBuffer(tempAreaBytes())) return false;
    return prepareKindData(0);
}

void cParticleGeneratorTrail::start() {
    cParticleGenerator::start();
    mDrawType = (mDrawParam.u16At(2) & 1u) != 0 ? DRAW_FADED : DRAW_PLAIN;
    if (billboardPatternImage(*this) != nullptr) {
        const bool aspect = (mDrawParam.u32At(TRAIL_KIND_ASPECT_WORD) & 1u << 12) != 0;
        mFlags3 = u16(aspect ? mFlags3 | FLAGS3_ASPECT : mFlags3 & ~FLAGS3_ASPECT);
    }
    billboardCopyColorPair(*this);
}

// ---- Particles ----

void cParticleGeneratorTrail::initTiming(cTrailRecord& p) {
    if ((p.mHistoryWord & cTrailRecord::HISTORY_TIMING) == 0) {
        p.mWidthRate = 0.0f;
        p.mGrowthStart = cTrailRecord::AGE_NEVER;
        p.mRecordEnd = 0;
        p.mFadeStart = p.mEndAge = cTrailRecord::AGE_NEVER;
        return;
    }
    p.mWidthRate = trailFloatDraw(*this, TRAIL_KIND_WIDTH_RATE);
    const u16 growthStart = trailAgeDraw(*this, TRAIL_KIND_GROWTH_START);
    p.mGrowthStart = p.mWidthRate > 0.0f ? growthStart : cTrailRecord::AGE_NEVER;
    // Ages are 16-bit and wrap.
    p.mRecordEnd = trailAgeDraw(*this, TRAIL_KIND_RECORD_TIME);
    p.mFadeStart = u16(p.mRecordEnd + trailAgeDraw(*this, TRAIL_KIND_FULL_TIME));
    p.mEndAge = u16(p.mFadeStart + trailAgeDraw(*this, TRAIL_KIND_FADE_TIME));
}

void cParticleGeneratorTrail::adjustOwnerColor(cTrailRecord& p) {
    u32* const slots[2] = {&p.mColor[0], &p.mColor[1]};
    billboardAdjustOwnerColors(*this, p, slots, 1);
}

bool cParticleGeneratorTrail::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    auto& p = *static_cast<cTrailRecord*>(node);
    if (!cParticleGenerator::initParticle(&p, spawn)) return false;
    const cEffectBlock& k = mDrawParam;
    const u32 word = k.u32At(TRAIL_KIND_WORD);
    p.mHistoryWord = (word & 0xFFFFu) | cTrailRecord::HISTORY_RECORDING | cTrailRecord::HISTORY_KEEP |
                     (word >> 24 & 0xFu) << 18;
    p.mInterval = u16(getInterval());
    p.mLastSampleAge = 0;
    p.mConsumed = 0.0f;
    initTiming(p);

    cParticlePatternRequest pattern;
    initParticlePattern(&p, pattern);
    particleStorePattern(&p, billboardPatternImage(*this), pattern, trailPatternFields());
    p.setDrawWord(u64(billboardDrawFlags(k.u8At(3), pattern.mFlags)) | u64(mFrameFlags) << 32);

    p.mTexScale = trailFloatDraw(*this, TRAIL_KIND_TEX_SCALE) *
                  polylineTextureAspect(*this, (mFlags3 & FLAGS3_ASPECT) != 0);
    const u32 scroll = k.u16At(TRAIL_KIND_SCROLL);
    p.mScrollOffset = 0;
    if (scroll != 0) {
        const u32 area = cTrailRecord::BYTES + cTrailRecord::HISTORY_POINT_BYTES * p.historyLength();
        initParticleUvScroll(&p, scroll, area);
        p.mScrollOffset = u16(area);
    }
    initParticleFactor(&p);
    p.mBaseColor = billboardBirthColor(*this, &p, p.mColorBlend);
    const f32 intensity = spawn != nullptr ? spawn->mFadeValue : 1.0f;
    p.mColor[0] = p.mColor[1] = billboardEmitFade(*this, p.mBaseColor, intensity);

    const f32 g = initParticleGrowth(&p, 0.0f) * mUniformScale;
    p.mWidth = trailFloatDraw(*this, TRAIL_KIND_WIDTH);
    p.mSize[0] = p.mSize[1] = p.mWidth * g;
    resetHistory(p);
    adjustOwnerColor(p);
    p.mDriftSpeed = k.f32At(TRAIL_KIND_DRIFT_SPEED);
    // The first drift lies in the XY plane: perpendicular to +Z.
    pickDrift(p, {0.0f, 0.0f, 1.0f, 0.0f});
    billboardFinishBirth(*this, &p, billboardBirthFadeParams(*this));
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

void cParticleGeneratorTrail::resetHistory(cTrailRecord& p) {
    const u32 n = p.historyLength();
    const KxVector3 at = p.mPos[currentOf(p)];
    KxVector3* s = p.samples();
    for (u32 k = 0; k < n; ++k) {
        p.relative(0)[k] = p.relative(1)[k] = KxVector3{};
        s[k] = {at.x, at.y, at.z, 0.0f};
    }
}

void cParticleGeneratorTrail::pickDrift(cTrailRecord& p, const KxVector3& direction) {
    const u32 j = u32(mRandomSeed) + p.mAge + p.mIndex;
    p.mDrift = trailDrift(direction, p.mDriftSpeed, j);
}

bool cParticleGeneratorTrail::updateParticle(cTrailRecord& p) {
    const u32 c = currentOf(p);
    if ((p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) {
        if (!updateParticlePattern(&p, p.mPattern, 0.0f)) return false;
        p.mPatternFrame[c] = p.mPattern.mFrame;
    }
    if (p.mScrollOffset != 0) updateParticleUvScroll(&p, mDrawParam.u16At(TRAIL_KIND_SCROLL), p.mScrollOffset);
    updateParticleFactor(&p);
    p.mBaseColor = billboardCurveFollow(*this, &p, p.mBaseColor, p.mColorBlend);
    p.mColor[c] = billboardFadedColor(*this, &p, p.mBaseColor);
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, 0.0f)) return false;
    p.mSize[c] = p.mGrowth[c] * p.mWidth * mUniformScale;
    return stepHistory(p);
}

bool cParticleGeneratorTrail::stepHistory(cTrailRecord& p) {
    if ((mKindFlags & KIND_HOLD) == 0 || (p.mFlags & kTrailReleased) != 0) p.mHistoryWord &= ~cTrailRecord::HISTORY_KEEP;
    const u32 age = p.mAge;
    if (p.recording()) {
        const u32 n = p.historyLength(), i = p.mInterval != 0 ? p.mInterval : 1u;
        KxVector3* s = p.samples();
        const u32 v = trailStepSamples(s, n, age, i, p.mDrift, p.mConsumed);
        if (age % i == 0) pickDrift(p, (p.mPos[currentOf(p)] - s[v - 2]).normalized());
        p.mLastSampleAge = u16(age);
        const bool keep = (p.mHistoryWord & cTrailRecord::HISTORY_KEEP) != 0 || age < p.mRecordEnd;
        if (!keep) p.mHistoryWord &= ~cTrailRecord::HISTORY_RECORDING;
    } else if (u16(p.mEndAge - p.mRecordEnd) < u16(age - p.mLastSampleAge)) {
        p.mFlags |= kTrailEnded;
        return false;
    }
    updateRelativeHistory(p, isFollowing());
    return true;
}

void cParticleGeneratorTrail::updateRelativeHistory(cTrailRecord& p, bool bothHalves) {
    const u32 v = validPoints(p);
    KxVector3* s = p.samples();
    const u32 c = currentOf(p);
    const KxVector3 head = p.mPos[c];
    s[v - 1] = {head.x, head.y, head.z, 0.0f};
    const auto fill = [&](u32 half) {
        KxVector3* h = p.relative(half);
        for (u32 k = 0; k < v; ++k) h[k] = s[k] - p.mPos[half];
    };
    fill(c);
    if (bothHalves) fill(previousOf(p));
}

bool cParticleGeneratorTrail::updateParticles() {
    // The step reads the generator's hold flag and the owner's hook sees
    // the colours: a pass of its own after the move and fade.
    const bool kept = billboardUpdateWith(*this, false, [this](cParticleNodeBase* n) {
        auto& p = *static_cast<cTrailRecord*>(n);
        if (!updateParticle(p)) return false;
        adjustOwnerColor(p);
        return true;
    });
    if (!kept) return false;
    if (mExtra48Bytes != 0 && mpLiveHead != nullptr) transformParticlePositions();
    return true;
}

// ---- Reading the history back ----

void cParticleGeneratorTrail::interpolateInto(const cTrailRecord& p, u8* out, u32 stride) const {
    const u32 v = validPoints(p);
    const u32 c = currentOf(p), q = previousOf(p);
    const KxVector3* hc = p.relative(c);
    const KxVector3* hq = p.relative(q);
    for (u32 k = 0; k < v; ++k) {
        const KxVector3 from = p.mPos[q] + hq[k], to = p.mPos[c] + hc[k];
        const KxVector3 at = from + (to - from) * mSubFrame;
        const f32 point[4] = {at.x, at.y, at.z, 0.0f};
        std::memcpy(out + k * stride, point, stride == kTrailRawPointBytes ? 16 : 12);
    }
}

const KxVector3* cParticleGeneratorTrail::interpolateHistory(const cTrailRecord& p, u8* area, u32 subdivisions) const {
    const u32 n = p.historyLength();
    u8* raw = area + (n + subdivisions * (n - 1)) * kTrailStripPointBytes;
    interpolateInto(p, raw, kTrailRawPointBytes);
    return reinterpret_cast<const KxVector3*>(raw);
}

u32 cParticleGeneratorTrail::gatherPoints(const cTrailRecord& p, u8* area) const {
    interpolateInto(p, area, kTrailStripPointBytes);
    return validPoints(p);
}

// ---- Frame moves ----

void cParticleGeneratorTrail::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    const KxVector3 move{v.x, v.y, v.z, 0.0f};
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        auto& p = *static_cast<cTrailRecord*>(node);
        p.mPos[0] = p.mPos[0] + move;
        p.mPos[1] = p.mPos[1] + move;
        // The relative points stay: the drawn trail does not jump.
        KxVector3* s = p.samples();
        for (u32 k = 0; k < p.historyLength(); ++k) s[k] = s[k] + move;
    }
}

void cParticleGeneratorTrail::refreshParticles() {
    cParticleGenerator::refreshParticles();
    if ((mState & STATE_UPDATING) == 0) return;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        updateRelativeHistory(*static_cast<cTrailRecord*>(node), true);
    }
}
