#include "fx/particle/cParticleGeneratorLight.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindMath.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "fx/particle/uSynchroLights.h"

KX_DEFINE_CLASS(cParticleGeneratorLight, cParticleGenerator, 0);

namespace {

constexpr u32 kLightFadeByValue = 1u << 6;
constexpr u32 kLightAttrBalanced = 0x48, kLightAttrPlain = 0x42;

f32 clampCone(f32 v) { return std::clamp(v, 0.0f, cParticleGeneratorLight::CONE_MAX); }

}  // namespace

bool cParticleGeneratorLight::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    return computeBufferLayout(sizeof(cLightRecord), isSpot() ? u32(sizeof(cLightSpotBlock)) : 0u, NODE_FORM_BASE);
}

void cParticleGeneratorLight::start() {
    cParticleGenerator::start();
    if (isSpot()) applyAxisWord(mDrawParam.u16At(LIGHT_AXIS_WORD));
    mDrawType = DRAW_NONE;
    // The colour mode and the first colour pair, where the base kinds keep theirs.
    mFlags4 = (mFlags4 & ~0xFFu) | mDrawParam.u8At(LIGHT_COLOR_MODE);
    mColorA1 = mDrawParam.u32At(LIGHT_COLOR_PAIR);
    mColorB1 = mDrawParam.u32At(LIGHT_COLOR_PAIR + 4);
    mpColorKeys1 = mDrawParam.holds(LIGHT_COLOR_PAIR, 8) ? mDrawParam.data() + LIGHT_COLOR_PAIR : nullptr;
}

cLightSpotBlock& cParticleGeneratorLight::spotBlock(cParticleNodeBase& node) const {
    return *reinterpret_cast<cLightSpotBlock*>(reinterpret_cast<u8*>(&node) + mNodeBytes);
}

KxVector3 cParticleGeneratorLight::motionDirection(const cParticleNodeBase& node) const {
    return particleUnitOrAsIs(getMotionRecord(node.mIndex)->mDirection);
}

void cParticleGeneratorLight::lightColor(f32 (&out)[3], u32 rgba, f32 intensity) {
    const f32 k = f32(rgba >> 24) * intensity / 65025.0f;
    for (u32 i = 0; i < 3; ++i) out[i] = f32(rgba >> 8 * i & 0xFFu) * k;
}

f32 cParticleGeneratorLight::randomValue(u32 at) {
    return mDrawParam.f32At(at) + effectRandomFloat(mRandomCounter2) * mDrawParam.f32At(at + 4);
}

bool cParticleGeneratorLight::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!cParticleGenerator::initParticle(node, spawn)) return false;
    auto& p = *static_cast<cLightRecord*>(node);
    p.mpSynchroUnit = nullptr;
    p.mLightKind = getLightKind();
    const u32 flags = mDrawParam.u32At(LIGHT_FLAGS);
    const bool balanced = (flags & FLAG_BALANCED) != 0;
    p.mLightMode = balanced ? 1 : 0;
    p.mBalance = balanced ? 1.0f : 0.0f;
    p.mAttr = !balanced && (flags & FLAG_ATTR_42) != 0 ? kLightAttrPlain : kLightAttrBalanced;
    initParticleFactor(&p);
    p.mColor = billboardInitColor(*this, &p, p.mColorBlend, LIGHT_COLOR_CURVE, BILLBOARD_MODE_COLOR_CURVE, false);
    u32 faded = p.mColor;
    applyFadeToColor(faded, spawn != nullptr ? spawn->mFadeValue : 1.0f);
    lightColor(p.mLightColor[0], faded, p.mFactor);
    std::copy(p.mLightColor[0], p.mLightColor[0] + 3, p.mLightColor[1]);

    const f32 g = initParticleGrowth(&p, 0.0f) * mUniformScale;
    p.mStartBase = randomValue(LIGHT_START);
    p.mEndBase = randomValue(LIGHT_END);
    p.mStartRate = randomValue(LIGHT_START + 8);
    p.mEndRate = randomValue(LIGHT_END + 8);
    p.mStart[0] = p.mStart[1] = g * p.mStartBase;
    p.mEnd[0] = p.mEnd[1] = g * p.mEndBase;
    if (p.mStartRate != 0.0f || p.mEndRate != 0.0f) p.mMode |= MODE_RANGE_RATE;

    if (p.mLightKind == KIND_SPOT) {
        cLightSpotBlock& s = spotBlock(p);
        const cKindRanges angles(mDrawParam, LIGHT_ROTATION), speeds(mDrawParam, LIGHT_ROTATION_SPEED);
        KxVector3 rotation;
        initRotationPair(&p, rotation, s.mRotationSpeed, angles.v, speeds.v, 0);
        s.mRotation[0] = s.mRotation[1] = rotation;
        s.mDirection[0] = s.mDirection[1] = motionDirection(p);
        s.mCone[0] = s.mCone[1] = randomValue(LIGHT_CONE);
        s.mSpread[0] = s.mSpread[1] = randomValue(LIGHT_SPREAD);
        s.mConeRate = randomValue(LIGHT_CONE + 8);
        s.mSpreadRate = randomValue(LIGHT_SPREAD + 8);
        if (s.mConeRate != 0.0f || s.mSpreadRate != 0.0f) p.mMode |= MODE_CONE_RATE;
    }
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorLight::stepParticle(cLightRecord& p) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    updateParticleFactor(&p);
    if ((p.mMode & BILLBOARD_MODE_COLOR_CURVE) != 0) {
        if (const cEffectCurve* curve = mDrawParam.curve(LIGHT_COLOR_CURVE, cEffectCurve::COLOR_KEY)) {
            p.mColor = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mColorBlend);
        }
    }
    u32 faded = p.mColor;
    if ((p.mFlags & kLightFadeByValue) != 0) applyFadeToColor(faded, getFadeValue(&p));
    lightColor(p.mLightColor[c], faded, p.mFactor);
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, 0.0f)) return false;
    if ((p.mMode & MODE_RANGE_RATE) != 0) {
        p.mStartBase = std::max(p.mStartBase + p.mStartRate, 0.0f);
        p.mEndBase = std::max(p.mEndBase + p.mEndRate, 0.0f);
        if (p.mStartBase == 0.0f && p.mEndBase == 0.0f) return false;
    }
    const f32 g = p.mGrowth[c] * mUniformScale;
    p.mStart[c] = g * p.mStartBase;
    p.mEnd[c] = g * p.mEndBase;
    if (p.mLightKind != KIND_SPOT) return true;
    cLightSpotBlock& s = spotBlock(p);
    if ((p.mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) != 0) {
        updateRotationVector(&p, s.mRotation[c], s.mRotation[q], &s.mRotationSpeed.x, 0, 1.0f);
    }
    s.mDirection[c] = motionDirection(p);
    if (isFollowing()) s.mDirection[q] = s.mDirection[c];
    if ((p.mMode & MODE_CONE_RATE) != 0) {
        s.mCone[c] = clampCone(s.mCone[q] + s.mConeRate);
        s.mSpread[c] = clampCone(s.mSpread[q] + s.mSpreadRate);
    }
    return true;
}

bool cParticleGeneratorLight::updateParticles() {
    struct cStep final : cKindStep {
        cParticleGeneratorLight* mpGenerator;
        bool step(cParticleNodeBase* node) const override {
            return mpGenerator->stepParticle(*static_cast<cLightRecord*>(node));
        }
    } step;
    step.mpGenerator = this;
    return updateParticlesThen(&step);
}

void cParticleGeneratorLight::refreshParticles() {
    cParticleGenerator::refreshParticles();
    if (!isSpot()) return;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        cLightSpotBlock& s = spotBlock(*node);
        s.mDirection[0] = s.mDirection[1] = motionDirection(*node);
    }
}

cUnit* cParticleGeneratorLight::lightOf(cLightRecord& p) {
    if (particleCheckSynchroUnit(&p)) return p.mpSynchroUnit;
    uLight* light = p.mLightKind == KIND_SPOT ? static_cast<uLight*>(uSynchroSpotLight::create(mpEffect))
                                              : static_cast<uLight*>(uSynchroPointLight::create(mpEffect));
    if (light == nullptr || !particleFileSynchroUnit(*this, light)) return nullptr;
    light->mShadowGroup0 = f32(mDrawParam.u32At(LIGHT_SHADOW_GROUPS));
    light->mShadowGroup1 = f32(mDrawParam.u32At(LIGHT_SHADOW_GROUPS + 4));
    p.mpSynchroUnit = light;
    return light;
}

void cParticleGeneratorLight::writeLight(cLightRecord& p, cUnit* unit) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const f32 t = mSubFrame;
    auto* light = static_cast<uRangedLight*>(unit);
    const KxVector3 position = particleLerp(p.mPos[q], p.mPos[c], t);
    light->setAttr(p.mAttr);
    light->mBalance = p.mBalance;
    light->mMode = p.mLightMode;
    light->mGroup = mLightValue;
    const KxVector4 color{particleLerp(p.mLightColor[q][0], p.mLightColor[c][0], t),
                          particleLerp(p.mLightColor[q][1], p.mLightColor[c][1], t),
                          particleLerp(p.mLightColor[q][2], p.mLightColor[c][2], t), 0.0f};
    KxVector4 adjusted = color;
    if (mpEffect != nullptr) {
        mpEffect->lightVectorHook(this, 0, color, adjusted);
        light->setPriority(mpEffect->mLightPriority);
    }
    light->mColor = adjusted;
    light->mPos = position;
    const f32 start = particleLerp(p.mStart[q], p.mStart[c], t);
    const f32 end = particleLerp(p.mEnd[q], p.mEnd[c], t);
    // A range never closes: an end not past the start lies one beyond it.
    light->mStart = start;
    light->mEnd = start < end ? end : start + 1.0f;
    if (p.mLightKind == KIND_SPOT) {
        auto* spot = static_cast<uSynchroSpotLight*>(unit);
        const cLightSpotBlock& s = spotBlock(p);
        spot->mCone = particleLerp(s.mCone[q], s.mCone[c], t);
        spot->mSpread = particleLerp(s.mSpread[q], s.mSpread[c], t);
        spot->mFalloff = 1.0f;
        KxMatrix44 m;
        buildParticleMatrix(m, p.mFlags & 0xFFFFu, particleLerp(s.mRotation[q], s.mRotation[c], t),
                            particleLerp(s.mDirection[q], s.mDirection[c], t),
                            particleLerp(p.mGrowth[q], p.mGrowth[c], t));
        KxVector3 axis;
        effectAxisVector(axis, mFlags2 >> 20 & 0xFu);
        spot->mDir = particleUnitOrAsIs(particleTurn(m, axis));
        particleWriteSynchroLink(*this, spot->mLink);
    } else {
        particleWriteSynchroLink(*this, static_cast<uSynchroPointLight*>(unit)->mLink);
    }
}

void cParticleGeneratorLight::postUpdate() {
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr;) {
        auto& p = *static_cast<cLightRecord*>(node);
        cUnit* unit = lightOf(p);
        // A light that cannot be made ends its particle.
        if (unit == nullptr) {
            node = freeParticle(node);
            continue;
        }
        writeLight(p, unit);
        node = node->mpNext;
    }
}
