#include "fx/particle/cParticleGeneratorLightShaft.h"

#include <algorithm>
#include <cstring>

#include "core/math/KxEaseCurve.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindMath.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "fx/particle/uSynchroLights.h"
#include "render/primitive/cPrim.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(cParticleGeneratorLightShaft, cParticleGenerator, 0);

namespace {

// Flag word: colours fade by the fade value.
constexpr u32 kShaftFadeByValue = 1u << 6;

KxVector3 shaftPoint(const KxMatrix44& m, const KxVector3& v) {
    return particleTurn(m, v) + KxVector3{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
}

const cParticlePatternFields& shaftPatternFields() {
    static const cParticlePatternFields fields = [] {
        static const cLightShaftRecord probe{};
        const auto at = [](const void* field) {
            return u16(static_cast<const u8*>(field) - reinterpret_cast<const u8*>(&probe));
        };
        return cParticlePatternFields{at(&probe.mPattern), {at(&probe.mPatternFrame[0]), at(&probe.mPatternFrame[1])},
                                      -1};
    }();
    return fields;
}

}  // namespace

// ---- Binding and set-up ----

bool cParticleGeneratorLightShaft::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    return computeBufferLayout(sizeof(cLightShaftRecord), 0, NODE_FORM_BASE);
}

void cParticleGeneratorLightShaft::start() {
    cParticleGenerator::start();
    applyAxisWord(mDrawParam.u16At(SHAFT_ORIENTATION));
    mDrawType = isUnitMode() ? DRAW_UNITS : billboardFadeOn(*this) ? DRAW_FADED : DRAW_PLAIN;
    billboardCopyColorPair(*this);
}

KxVector3 cParticleGeneratorLightShaft::motionDirection(const cParticleNodeBase& node) const {
    return particleUnitOrAsIs(getMotionRecord(node.mIndex)->mDirection);
}

KxVector3 cParticleGeneratorLightShaft::axisVector() const {
    KxVector3 a;
    return effectAxisVector(a, mFlags2 >> 20 & 0xFu);
}

KxMatrix44 cParticleGeneratorLightShaft::particleMatrix(const cLightShaftRecord& p, f32 t, f32 scale) const {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    KxMatrix44 m;
    buildParticleMatrix(m, p.mFlags & 0xFFFFu, particleLerp(p.mRotation[q], p.mRotation[c], t),
                        particleLerp(p.mDirection[q], p.mDirection[c], t), scale);
    const KxVector3 at = particleLerp(p.mPos[q], p.mPos[c], t);
    m.m[3][0] = at.x, m.m[3][1] = at.y, m.m[3][2] = at.z, m.m[3][3] = 1.0f;
    return m;
}

// ---- Particles ----

bool cParticleGeneratorLightShaft::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!cParticleGenerator::initParticle(node, spawn)) return false;
    auto& p = *static_cast<cLightShaftRecord*>(node);
    const cEffectBlock& k = mDrawParam;
    p.mpSynchroUnit = nullptr;
    cParticlePatternRequest pattern;
    initParticlePattern(&p, pattern);
    particleStorePattern(&p, billboardPatternImage(*this), pattern, shaftPatternFields());
    billboardDrawFlags(p) = billboardDrawFlags(k.u8At(3), pattern.mFlags);
    billboardGeneratorFlags(p) = mFrameFlags;
    initParticleFactor(&p);
    p.mColorSource = billboardBirthColor(*this, &p, p.mColorBlend);
    p.mColor[0] = p.mColor[1] = billboardEmitFade(*this, p.mColorSource, spawn != nullptr ? spawn->mFadeValue : 1.0f);
    initParticleGrowth(&p, 0.0f);
    const cKindRanges rotation(k, SHAFT_ROTATION), speed(k, SHAFT_ROTATION_SPEED);
    KxVector3 angles;
    initRotationPair(&p, angles, p.mRotationSpeed, rotation.v, speed.v, 0);
    p.mRotation[0] = p.mRotation[1] = angles;
    p.mDirection[0] = p.mDirection[1] = motionDirection(p);
    if (const u8* fadeParams = billboardBirthFadeParams(*this)) {
        KxVector4 directions[3];
        particleFadeDirection(directions, fadeParams, particleMatrix(p, 1.0f, p.mGrowth[billboardCurrentSlot(p)]));
        std::memcpy(fadeItems(p), directions, sizeof(directions));
    }
    billboardAdjustOwnerColor(*this, p);
    // A shaft drawn by its unit picks no texture pattern of its own.
    if (!isUnitMode()) pickTexturePattern(&p);
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorLightShaft::updateParticle(cLightShaftRecord& p) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    if ((p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) {
        if (!updateParticlePattern(&p, p.mPattern, 0.0f)) return false;
        p.mPatternFrame[c] = p.mPattern.mFrame;
    }
    updateParticleFactor(&p);
    p.mColorSource = billboardCurveFollow(*this, &p, p.mColorSource, p.mColorBlend);
    p.mColor[c] = (p.mFlags & kShaftFadeByValue) != 0 ? billboardEmitFade(*this, p.mColorSource, getFadeValue(&p))
                                                      : p.mColorSource;
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, 0.0f)) return false;
    if ((p.mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) != 0) {
        updateRotationVector(&p, p.mRotation[c], p.mRotation[q], &p.mRotationSpeed.x, 0,
                             mDrawParam.f32At(SHAFT_DAMPING));
    }
    p.mDirection[c] = motionDirection(p);
    if (isFollowing()) p.mDirection[q] = p.mDirection[c];
    return true;
}

bool cParticleGeneratorLightShaft::updateParticles() {
    const bool kept = billboardUpdateWith(*this, false, [this](cParticleNodeBase* n) {
        auto& p = *static_cast<cLightShaftRecord*>(n);
        if (!updateParticle(p)) return false;
        billboardAdjustOwnerColor(*this, p);
        return true;
    });
    if (!kept) return false;
    if (mExtra48Bytes == 0 || mpBuffer == nullptr) return true;
    // The fade reference of the current slot: the fade direction turned by
    // the particle's own frame.
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        auto& p = *static_cast<cLightShaftRecord*>(node);
        const u32 c = billboardCurrentSlot(p);
        KxVector4* items = fadeItems(p);
        const KxVector3 direction{items[0].x, items[0].y, items[0].z, 0.0f};
        const KxVector3 turned = particleTurn(particleMatrix(p, 1.0f, p.mGrowth[c]), direction);
        items[1 + c] = {turned.x, turned.y, turned.z, 0.0f};
    }
    return true;
}

KxVector4* cParticleGeneratorLightShaft::fadeItems(const cParticleNodeBase& node) const {
    return reinterpret_cast<KxVector4*>(static_cast<u8*>(mpBuffer) + mExtra48Offset + u32(node.mIndex) * mExtra48Bytes);
}

void cParticleGeneratorLightShaft::refreshParticles() {
    cParticleGenerator::refreshParticles();
    if ((mState & STATE_UPDATING) == 0) return;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        auto& p = *static_cast<cLightShaftRecord*>(node);
        p.mDirection[0] = p.mDirection[1] = motionDirection(p);
    }
}

void cParticleGeneratorLightShaft::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateParticles(v);
}

// ---- Units ----

bool cParticleGeneratorLightShaft::particleFrame(const cLightShaftRecord& p, f32 (&region)[4],
                                                 u16 (&texels)[4]) const {
    const rEffectAnim* anim = billboardPatternImage(*this);
    rEffectAnim::Frame frame;
    const u32 n = particlePatternFrameForDraw(p.mPattern, p.mPatternFrame[billboardPreviousSlot(p)],
                                              p.mPatternFrame[billboardCurrentSlot(p)], mSubFrame);
    if (anim == nullptr || !anim->getFrame(p.mPattern.mPattern, n, frame)) return false;
    region[0] = frame.mLeft, region[1] = frame.mTop, region[2] = frame.mRight, region[3] = frame.mBottom;
    texels[0] = frame.mX, texels[1] = frame.mY, texels[2] = frame.mW, texels[3] = frame.mH;
    return true;
}

uSynchroLightShaft* cParticleGeneratorLightShaft::shaftOf(cLightShaftRecord& p) {
    if (particleCheckSynchroUnit(&p)) return static_cast<uSynchroLightShaft*>(p.mpSynchroUnit);
    uSynchroLightShaft* shaft = uSynchroLightShaft::create(mpEffect);
    if (shaft == nullptr || !particleFileSynchroUnit(*this, shaft)) return nullptr;
    shaft->setCookieTexture(particleEntryTexture(mpEntry, rEffectList::SLOT_TEXTURE0));
    p.mpSynchroUnit = shaft;
    return shaft;
}

void cParticleGeneratorLightShaft::writeShaft(cLightShaftRecord& p, uSynchroLightShaft& shaft) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const f32 t = mSubFrame;
    const s32 w = s32(mSubFrame256);
    f32 region[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    u16 texels[4];
    particleFrame(p, region, texels);
    shaft.mRegion = {region[0], region[1], region[2], region[3]};
    const u32 color = billboardBlendColor(p.mColor[q], p.mColor[c], w, 256);
    const f32 k = f32(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), w));
    const auto channel = [&](u32 shift) { return f32(color >> shift & 0xFFu) * k * (1.0f / 65280.0f); };
    shaft.mColor = {channel(0), channel(8), channel(16), f32(color >> 24) * (1.0f / 255.0f)};
    const f32 g = particleLerp(p.mGrowth[q], p.mGrowth[c], t);
    const f32 nearEnd = g * mDrawParam.f32At(SHAFT_NEAR), farEnd = g * mDrawParam.f32At(SHAFT_FAR);
    shaft.mLSNear = nearEnd;
    shaft.mLSFar = farEnd;
    shaft.mLSFov = mDrawParam.f32At(SHAFT_NEAR_SIZE);
    const KxMatrix44 m = particleMatrix(p, t, g);
    const KxVector3 position{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    shaft.mPosition = position;
    shaft.mLookAt = position + particleTurn(m, axisVector() * (farEnd - nearEnd));
    particleWriteSynchroLink(*this, shaft.mLink);
}

void cParticleGeneratorLightShaft::postUpdate() {
    if (!isUnitMode()) return;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr;) {
        auto& p = *static_cast<cLightShaftRecord*>(node);
        uSynchroLightShaft* shaft = shaftOf(p);
        // A shaft that cannot be made ends its particle.
        if (shaft == nullptr) {
            node = freeParticle(node);
            continue;
        }
        writeShaft(p, *shaft);
        node = node->mpNext;
    }
}

// ---- Drawing ----

void cParticleGeneratorLightShaft::draw(cDraw& draw) {
    if (mDrawType == DRAW_PLAIN) drawSlices(draw, billboardViewFactor(*this), false);
    else if (mDrawType == DRAW_FADED) drawSlices(draw, billboardViewFactor(*this), true);
}

void cParticleGeneratorLightShaft::drawSlices(cDraw& draw, s32 viewFactor, bool faded) {
    cBillboardFade fade;
    s32 key = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginWalk(*this, draw, viewFactor, faded, fade, key, level);
    if (prim == nullptr) return;
    const f32 f = mSubFrame;
    const s32 w = s32(mSubFrame256);
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        auto& p = *static_cast<cLightShaftRecord*>(node);
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        const KxVector3 at = particleLerp(p.mPos[q], p.mPos[c], f);
        const s32 g = faded ? billboardParticleFade(*this, fade, p, at, viewFactor) : viewFactor;
        if (g == 0) continue;
        cLightShaftSlices shaft;
        shaft.mColor = billboardBlendColor(p.mColor[q], p.mColor[c], w, g);
        if ((shaft.mColor >> 24) == 0) continue;
        if (faded && fade.mRecord) billboardFadeRecord(*prim, fade, at);
        shaft.mFactor = u32(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), w));
        shaft.mScale = particleLerp(p.mGrowth[q], p.mGrowth[c], f);
        shaft.mMatrix = particleMatrix(p, f, shaft.mScale);
        f32 region[4];
        particleFrame(p, region, shaft.mCorners);
        shaft.mDepth = key;
        emitShaft(*prim, p, shaft);
    }
}

f32 cParticleGeneratorLightShaft::slicePlace(u32 i, u32 n) const {
    // One slice has no far neighbour: it lies at the near end rather than
    // at 0 / 0, which would carry a NaN into its alpha and its place.
    if (n < 2) return 0.0f;
    const KxEaseCurve ease{mDrawParam.f32At(SHAFT_EASE), mDrawParam.f32At(SHAFT_EASE + 4)};
    return ease.evaluate(f32(i) / f32(n - 1));
}

u32 cParticleGeneratorLightShaft::emitShaft(cPrim& prim, const cLightShaftRecord& p, const cLightShaftSlices& shaft) {
    const cEffectBlock& k = mDrawParam;
    const KxVector3 axis = axisVector();
    const KxVector3 nearPoint = shaftPoint(shaft.mMatrix, axis * k.f32At(SHAFT_NEAR));
    const KxVector3 farPoint = shaftPoint(shaft.mMatrix, axis * k.f32At(SHAFT_FAR));
    const f32 nearSize = shaft.mScale * k.f32At(SHAFT_NEAR_SIZE);
    const f32 farSize = shaft.mScale * k.f32At(SHAFT_FAR_SIZE);
    const f32 farAlpha = k.f32At(SHAFT_FAR_ALPHA);
    const u32 n = getSliceCount();
    cBillboardQuadInput in{};
    in.mColor = shaft.mColor;
    in.mKindValue = s32(k.u32At(SHAFT_VERTEX_WORD));
    in.mFactor = s32(shaft.mFactor);
    in.mPattern = billboardPatternNumber(p);
    std::copy(shaft.mCorners, shaft.mCorners + 4, in.mRect);
    in.mDrawFlags = billboardDrawFlags(p);
    const u64 state = billboardQuadStateWord(in.mDrawFlags, billboardGeneratorFlags(p), prim.mRecordIndex, false);
    u32 emitted = 0;
    for (u32 i = 0; i < n; ++i) {
        const f32 e = slicePlace(i, n);
        const u32 alpha = u32(particleTruncate(((farAlpha - 1.0f) * e + 1.0f) * f32(shaft.mColor >> 24))) & 0xFFu;
        if (alpha == 0) continue;
        in.mColor = (shaft.mColor & 0xFFFFFFu) | alpha << 24;
        in.mPosition = nearPoint + (farPoint - nearPoint) * e;
        const f32 size = nearSize + (farSize - nearSize) * e;
        cSizeBillboardVertex quad[4];
        sizeBillboardBuildQuad(quad, in, 0.0f, 0.0f, size, size, false);
        // The depth test, depth key and vertex memory: a slice behind the
        // camera, past the far plane or without memory is skipped alone.
        if (billboardAddQuad(prim, quad, state, shaft.mDepth, in.mPosition)) ++emitted;
    }
    return emitted;
}
