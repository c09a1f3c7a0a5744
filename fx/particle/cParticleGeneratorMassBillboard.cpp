#include "fx/particle/cParticleGeneratorMassBillboard.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(cParticleGeneratorMassBillboard, cParticleGenerator, 0);

namespace {

// The owner effect's flag of a set-up that found no GPU context.
constexpr u32 kMassNoContext = 1u << 27;

// The pattern fields of the record; the pattern curve's random input is not
// kept (the curve reads 0).
cParticlePatternFields massPatternFields() {
    static const cMassBillboardRecord probe{};
    const auto at = [](const void* field) {
        return u16(static_cast<const u8*>(field) - reinterpret_cast<const u8*>(&probe));
    };
    return cParticlePatternFields{at(&probe.mPattern), {at(&probe.mFrame[0]), at(&probe.mFrame[1])}, -1};
}

}  // namespace

bool cParticleGeneratorMassBillboard::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return cParticleGenerator::bindListEntry(owner, index, generatorNo) &&
           computeBufferLayout(sizeof(cMassBillboardRecord), 0, NODE_FORM_BASE);
}

void cParticleGeneratorMassBillboard::start() {
    cParticleGenerator::start();
    mDrawType = billboardFadeOn(*this) ? DRAW_FADED : DRAW_PLAIN;
    billboardCopyColorPair(*this);
}

bool cParticleGeneratorMassBillboard::setupKindData() {
    if (mpGpuContext == nullptr) {
        sGpuParticle* gpu = sGpuParticle::getInstance();
        mpGpuContext = gpu != nullptr ? gpu->createContext(mCapacity) : nullptr;
    }
    if (mpGpuContext == nullptr) {
        if (mpEffect != nullptr) mpEffect->mMode |= kMassNoContext;
        return false;
    }
    return prepareKindData(0);
}

void cParticleGeneratorMassBillboard::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateParticles(v);
}

bool cParticleGeneratorMassBillboard::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    static const cParticlePatternFields kFields = massPatternFields();
    if (!billboardBeginBirth(*this, node, spawn, kFields)) return false;
    auto* p = static_cast<cMassBillboardRecord*>(node);
    p->mBaseColor = billboardBirthColor(*this, node, p->mColorBlend);
    p->mColor[0] = p->mColor[1] = billboardEmitFade(*this, p->mBaseColor, spawn != nullptr ? spawn->mFadeValue : 1.0f);
    p->mSize[0] = p->mSize[1] = initParticleGrowth(node, 0.0f) * mUniformScale;
    billboardFinishBirth(*this, node, billboardBirthFadeParams(*this));
    billboardAdjustOwnerColor(*this, *p);
    return (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorMassBillboard::updateParticles() {
    const bool alive = billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
        auto* p = static_cast<cMassBillboardRecord*>(n);
        const u32 c = billboardCurrentSlot(*n);
        if (!updateParticlePattern(n, p->mPattern, 0.0f)) return false;
        p->mFrame[c] = p->mPattern.mFrame;
        updateParticleFactor(n);
        p->mBaseColor = billboardCurveFollow(*this, n, p->mBaseColor, p->mColorBlend);
        p->mColor[c] = billboardFadedColor(*this, n, p->mBaseColor);
        if ((n->mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(n, 0.0f)) return false;
        p->mSize[c] = n->mGrowth[c] * mUniformScale;
        billboardAdjustOwnerColor(*this, *p);
        return true;
    });
    if (!alive) return false;
    if (mpLiveHead != nullptr) transformParticlePositions();
    return true;
}

// ---- Drawing ----

void cParticleGeneratorMassBillboard::draw(cDraw& draw) {
    const s32 drawAlpha = billboardViewFactor(*this);
    if (mDrawType == DRAW_PLAIN) drawPlain(draw, drawAlpha);
    else if (mDrawType == DRAW_FADED) drawFaded(draw, drawAlpha);
}

bool cParticleGeneratorMassBillboard::makeRecord(const cMassBillboardRecord& p, s32 a, u8 (&out)[32]) const {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const s32 w = s32(mSubFrame256);
    const f32 f = mSubFrame;
    const u32 color = billboardBlendColor(p.mColor[q], p.mColor[c], w, a);
    if ((color >> 24) == 0) return false;
    const KxVector3& from = p.mPos[q];
    const KxVector3 position = from + (p.mPos[c] - from) * f;
    const f32 xyz[3] = {position.x, position.y, position.z};
    const u16 words[4] = {billboardPackSize(p.mSize[q] + (p.mSize[c] - p.mSize[q]) * f),
                          u16(interpolatePatternFrame(p.mPattern, {p.mFrame[q], p.mFrame[c]}, f)),
                          u16(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), w)), 0};
    std::memset(out, 0, sizeof(out));
    std::memcpy(out, xyz, 12);
    std::memcpy(out + 12, &color, 4);
    std::memcpy(out + 16, words, 8);
    return true;
}

bool cParticleGeneratorMassBillboard::pushRecord(cDraw& draw, const cMassBillboardRecord& p, s32 a, u32& pushed) {
    u8 record[32];
    if (!makeRecord(p, a, record)) return true;
    if (pushed == 0 && mpGpuContext->begin(draw) != 0) return false;
    mpGpuContext->push(draw, record);
    // Counted also when the slot was full: the draw takes no more than it holds.
    ++pushed;
    return true;
}

void cParticleGeneratorMassBillboard::drawPlain(cDraw& draw, s32 drawAlpha) {
    if (mpGpuContext == nullptr) return;
    const u32 level = getLodLevel(draw);
    u32 pushed = 0;
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        if (!pushRecord(draw, *static_cast<const cMassBillboardRecord*>(node), drawAlpha, pushed)) return;
    }
    // Also with nothing pushed: the context answers that it has nothing to draw.
    billboardDrawGpuRecords(*this, draw, pushed);
}

void cParticleGeneratorMassBillboard::drawFaded(cDraw& draw, s32 drawAlpha) {
    if (mpGpuContext == nullptr) return;
    cBillboardFade fade;
    if (!billboardBeginFade(*this, fade)) return;
    const u32 level = getLodLevel(draw);
    billboardFadeAfterSetup(*this, draw, drawAlpha, fade);
    if (!fade.mPerParticle && fade.mGenerator == 0) return;
    u32 pushed = 0;
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cMassBillboardRecord*>(node);
        const KxVector3& from = p.mPos[billboardPreviousSlot(p)];
        const s32 a = billboardParticleFade(*this, fade, p, from + (p.mPos[billboardCurrentSlot(p)] - from) * mSubFrame,
                                            drawAlpha);
        if (a == 0) continue;
        if (!pushRecord(draw, p, a, pushed)) return;
    }
    if (pushed != 0) billboardDrawGpuRecords(*this, draw, pushed);
}
