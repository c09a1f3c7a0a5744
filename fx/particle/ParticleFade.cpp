// The per-particle fade of the eight fade modes: the items' set-up at
// birth, their step after every move, the fade passes that free the
// particles whose fade is over, and the least form of the fade factor.
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleFadeFrames.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

// Aux block fields.
constexpr u32 kFadeAuxDelay = 16;
constexpr u32 kFadeAuxCurveFadeOut = 0;
constexpr u32 kFadeAuxCurve = 4;
constexpr u32 kFadeAuxEnvelope = 0;
constexpr u32 kFadeAuxEnvelopeLife = 32;
constexpr u32 kFadeAuxEnvelopeFadeOut = 36;
// Type block: the offset of the 48-byte fade parameter block.
constexpr u32 kFadeTypeParams = 62;
// Node bits.
constexpr u32 kFadeModeReevaluate = 1u << 28;


}  // namespace

u16 cParticleGenerator::scaleFadeFrames(u32 count) const {
    return fadeScaleFramesAt(count, mpEffect != nullptr ? mpEffect->getLifeFrameVolume() : 2);
}

u16 cParticleGenerator::drawFadeCount(u32 at) {
    return u16(effectDrawInteger(mAuxParam.u16At(at), mAuxParam.u16At(at + 2), effectRandomInteger(mRandomCounter)));
}

// ---- Frames items (modes 1, 2, 5, 6) ----


void cParticleGenerator::initFadeFrames(cParticleNodeBase* node, cParticleFadeFrames& item) {
    drawFadeFrames(node, item);
    enterFadeFrames(item);
}

void cParticleGenerator::initFadeDelayed(cParticleNodeBase* node, cParticleFadeFrames& item) {
    drawFadeFrames(node, item);
    const u16 delay = drawFadeCount(kFadeAuxDelay);
    item.mPhase = FADE_DELAY;
    item.mCounter = delay != 0 ? delay : 1;
    item.mValue = 0.0f;
}

bool cParticleGenerator::updateFadeDelayed(cParticleNodeBase* node, cParticleFadeFrames& item) {
    return updateFadeFrames(node, item);
}

s32 cParticleGenerator::remainingLifeFrames(const cParticleFadeFrames& item) const {
    const u32 mode = getFadeMode();
    if (mode != 1 && mode != 2 && mode != 5 && mode != 6) return -1;
    if ((mKindFlags & KIND_HOLD) != 0 && (item.mFlags & 1u) != 0) return -1;
    switch (item.mPhase) {
        case FADE_DELAY: return s32(item.mCounter) + item.mFadeIn + item.mHold + item.mFadeOut;
        case FADE_IN: return s32(item.mFadeIn) - item.mCounter + item.mHold + item.mFadeOut;
        case FADE_HOLD: return s32(item.mCounter) + item.mFadeOut;
        case FADE_OUT: return item.mCounter;
        default: return 0;
    }
}

// ---- Curve items (modes 3, 4) ----

void cParticleGenerator::initFadeCurve(cParticleNodeBase* node, cParticleFadeCurve& item) {
    item.mFadeOut = scaleFadeFrames(drawFadeCount(kFadeAuxCurveFadeOut));
    item.mPhase = FADE_HOLD;
    item.mCounter = item.mFadeOut;
    item.mValue = 0.0f;
    item.mWeight = 0.0f;
    const cEffectCurve* curve = mAuxParam.curve32(kFadeAuxCurve, cEffectCurve::FLOAT_KEY);
    if (curve == nullptr) return;
    item.mWeight = effectRandomFloat(mRandomCounter);
    const f32 value = particleEvalCurve(curve, curveTime(curve, node->mAge), item.mWeight);
    item.mValue = value > 0.0f ? value : 0.0f;
    if ((curve->header() & 1u << 31) == 0) node->mMode |= kFadeModeReevaluate;
}

f32 cParticleGenerator::fadeOutFactor(const cParticleNodeBase* node, u8& phase, u16& counter, u16 fadeOut,
                                      bool& ended) const {
    ended = false;
    if (phase == FADE_HOLD) {
        const bool hold = (mKindFlags & KIND_HOLD) != 0;
        if (!hold || (node->mFlags & kFadeNodeMotionEnded) != 0) {
            if (fadeOut != 0) {
                phase = FADE_OUT;
                counter = fadeOut;
            } else {
                phase = FADE_ENDED;
            }
        }
        // The phase left now counts from the next step on.
        if (phase != FADE_ENDED) return 1.0f;
    }
    if (phase == FADE_OUT) {
        if (counter != 0) --counter;
        if (counter != 0) return f32(counter) / f32(fadeOut);
        phase = FADE_ENDED;
    }
    ended = true;
    return 0.0f;
}

bool cParticleGenerator::updateFadeCurve(cParticleNodeBase* node, cParticleFadeCurve& item) {
    bool ended = false;
    const f32 f = fadeOutFactor(node, item.mPhase, item.mCounter, item.mFadeOut, ended);
    const cEffectCurve* curve = mAuxParam.curve32(kFadeAuxCurve, cEffectCurve::FLOAT_KEY);
    if (curve == nullptr) {
        item.mValue = 0.0f;
        return false;
    }
    if ((node->mMode & kFadeModeReevaluate) != 0) {
        const u32 t = curveTime(curve, node->mAge);
        const f32 value = particleEvalCurve(curve, t, item.mWeight) * f;
        item.mValue = value > 0.0f ? value : 0.0f;
        node->mFlags |= kFadeNodeChanged;
        const u32 count = curve->getKeyCount();
        u32 lastTime = 0;
        if (count != 0) std::memcpy(&lastTime, curve->keys() + (count - 1) * cEffectCurve::FLOAT_KEY, 4);
        if (!curve->isLoop() && t >= lastTime && item.mValue == 0.0f) return false;
    }
    return !ended;
}

// ---- Envelope items (modes 7, 8) ----

void cParticleGenerator::initFadeEnvelope(cParticleNodeBase*, cParticleFadeEnvelope& item) {
    if (mAuxParam.holds(kFadeAuxEnvelope, sizeof(item.mEnvelope))) {
        std::memcpy(&item.mEnvelope, mAuxParam.data() + kFadeAuxEnvelope, sizeof(item.mEnvelope));
    } else {
        item.mEnvelope = {};
    }
    item.mStep = 0;
    item.mLife = scaleFadeFrames(drawFadeCount(kFadeAuxEnvelopeLife));
    item.mFadeOut = scaleFadeFrames(drawFadeCount(kFadeAuxEnvelopeFadeOut));
    item.mCounter = item.mFadeOut;
    item.mPhase = FADE_HOLD;
    item.mValue = effectEnvelopeValue(item.mEnvelope, 0.0f);
}

bool cParticleGenerator::updateFadeEnvelope(cParticleNodeBase* node, cParticleFadeEnvelope& item) {
    bool ended = false;
    const f32 f = fadeOutFactor(node, item.mPhase, item.mCounter, item.mFadeOut, ended);
    ++item.mStep;
    const f32 x = item.mLife != 0 ? f32(item.mStep) / f32(item.mLife) : 1.0f;
    const f32 value = effectEnvelopeValue(item.mEnvelope, x) * f;
    item.mValue = value > 0.0f ? value : 0.0f;
    node->mFlags |= kFadeNodeChanged;
    if (item.mStep >= item.mLife) {
        if (item.mEnvelope.mClosed != 0) item.mStep = item.mLife != 0 ? u16(item.mStep % item.mLife) : 0;
        else if (item.mValue == 0.0f) return false;
    }
    return !ended;
}

// ---- Birth and passes ----

f32 cParticleGenerator::startFadeItem(cParticleNodeBase* node) { return beginFadeItem(node); }

bool cParticleGenerator::stepFade(cParticleNodeBase* node) {
    u8* item = getFadeItem(node->mIndex);
    // The frames and envelope steps write their value every step (a frames
    // hold keeps 1, a delay keeps 0: squares of themselves); a curve
    // evaluated once at birth keeps the value squared then.
    bool wrote = true;
    bool alive;
    switch (getFadeMode()) {
        case 1:
        case 2:
        case 5:
        case 6: return stepFadeFrames(node);
        case 3:
        case 4:
            alive = updateFadeCurve(node, *reinterpret_cast<cParticleFadeCurve*>(item));
            wrote = (node->mMode & kFadeModeReevaluate) != 0;
            break;
        case 7:
        case 8: alive = updateFadeEnvelope(node, *reinterpret_cast<cParticleFadeEnvelope*>(item)); break;
        default: return true;
    }
    if (alive && wrote && (mKindFlags & KIND_SQUARE_FADE) != 0) {
        auto* value = reinterpret_cast<f32*>(item);
        *value *= *value;
    }
    return alive;
}

void cParticleGenerator::updateFadePass() {
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr;) {
        if (stepFade(node)) {
            node = node->mpNext;
            continue;
        }
        node = freeParticle(node);
        if (mLiveCount != 0) --mLiveCount;
    }
}

// ---- Fade direction and parameters ----

void particleFadeDirection(KxVector4 (&out)[3], const u8* params, const KxMatrix44& rows) {
    u32 flags;
    f32 angles[3];
    std::memcpy(&flags, params, 4);
    std::memcpy(angles, params + 4, sizeof(angles));
    KxVector3 a;
    effectRotateAxis(a, {angles[0], angles[1], angles[2], 0.0f}, flags >> 12 & 0xFu, flags >> 8 & 0xFu);
    out[0] = {a.x, a.y, a.z, 0.0f};
    const KxVector4 world{a.x * rows.m[0][0] + a.y * rows.m[1][0] + a.z * rows.m[2][0],
                          a.x * rows.m[0][1] + a.y * rows.m[1][1] + a.z * rows.m[2][1],
                          a.x * rows.m[0][2] + a.y * rows.m[1][2] + a.z * rows.m[2][2], 0.0f};
    out[1] = out[2] = world;
}

bool cParticleGenerator::getFadeParams(u8 (&out)[48], const u8* given) const {
    if (given != nullptr) {
        std::memcpy(out, given, sizeof(out));
    } else {
        const cEffectBlock block = mDrawParam.sub(kFadeTypeParams);
        if (block.holds(0, sizeof(out))) std::memcpy(out, block.data(), sizeof(out));
        else std::memset(out, 0, sizeof(out));
    }
    u32 flags;
    std::memcpy(&flags, out, 4);
    const sEffect* effects = sEffect::getInstance();
    const bool occlusionDraw = effects == nullptr || effects->mOcclusionParticleDraw;
    return (flags & 2u) == 0 || occlusionDraw;
}
