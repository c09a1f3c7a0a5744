#include "fx/particle/cParticleGeneratorPoint.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(cParticleGeneratorPoint, cParticleGenerator, 0);

namespace {

constexpr u32 kPointBlendByte = 3;
// The owner effect's flag of a set-up that found no GPU context.
constexpr u32 kPointNoContext = 1u << 27;

}  // namespace

bool cParticleGeneratorPoint::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return cParticleGenerator::bindListEntry(owner, index, generatorNo) &&
           computeBufferLayout(sizeof(cPointRecord), 0, NODE_FORM_BASE);
}

void cParticleGeneratorPoint::start() {
    cParticleGenerator::start();
    mDrawType = billboardFadeOn(*this) ? DRAW_FADE : DRAW_PLAIN;
    billboardCopyColorPair(*this);
}

bool cParticleGeneratorPoint::setupKindData() {
    if (mpGpuContext == nullptr) {
        sGpuParticle* gpu = sGpuParticle::getInstance();
        mpGpuContext = gpu != nullptr ? gpu->createPointContext(mCapacity) : nullptr;
    }
    if (mpGpuContext == nullptr) {
        if (mpEffect != nullptr) mpEffect->mMode |= kPointNoContext;
        return false;
    }
    return prepareKindData(0);
}

void cParticleGeneratorPoint::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateParticles(v);
}

bool cParticleGeneratorPoint::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!cParticleGenerator::initParticle(node, spawn)) return false;
    auto* p = static_cast<cPointRecord*>(node);
    billboardDrawFlags(*p) = u32(mDrawParam.u8At(kPointBlendByte)) << 5;
    billboardGeneratorFlags(*p) = mFrameFlags;
    initParticleFactor(node);
    p->mBaseColor = billboardBirthColor(*this, node, p->mColorBlend);
    p->mColor[0] = p->mColor[1] = billboardEmitFade(*this, p->mBaseColor, spawn != nullptr ? spawn->mFadeValue : 1.0f);
    billboardFinishBirth(*this, node, billboardBirthFadeParams(*this));
    billboardAdjustOwnerColor(*this, *p);
    return (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorPoint::updateParticles() {
    const bool alive = billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
        auto* p = static_cast<cPointRecord*>(n);
        updateParticleFactor(n);
        p->mBaseColor = billboardCurveFollow(*this, n, p->mBaseColor, p->mColorBlend);
        p->mColor[billboardCurrentSlot(*n)] = billboardFadedColor(*this, n, p->mBaseColor);
        billboardAdjustOwnerColor(*this, *p);
        return true;
    });
    if (!alive) return false;
    if (mpLiveHead != nullptr) transformParticlePositions();
    return true;
}

// ---- Drawing ----

void cParticleGeneratorPoint::draw(cDraw& draw) {
    const s32 viewFactor = billboardViewFactor(*this);
    if (mDrawType == DRAW_PLAIN) drawPlain(draw, viewFactor);
    else if (mDrawType == DRAW_FADE) drawFade(draw, viewFactor);
}

bool cParticleGeneratorPoint::pushPoint(cDraw& draw, const cPointRecord& p, s32 a, const KxVector3& position,
                                        u32& pushed) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const s32 w = s32(mSubFrame256);
    const u32 color = billboardBlendColor(p.mColor[q], p.mColor[c], w, a);
    if ((color >> 24) == 0) return true;
    if (pushed == 0 && mpGpuContext->begin(draw) != 0) return false;
    cGpuPointRecord record{};
    record.mPosition[0] = position.x, record.mPosition[1] = position.y, record.mPosition[2] = position.z;
    record.mColor = color;
    record.mFactor = u32(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), w)) & 0xFFFFu;
    mpGpuContext->push(draw, &record);
    ++pushed;
    return true;
}

void cParticleGeneratorPoint::drawPushed(cDraw& draw, u32 pushed) {
    const u32 flags[2] = {u32(mDrawParam.u8At(kPointBlendByte)) << 5, mFrameFlags};
    mpGpuContext->draw(draw, mPrimitiveKind, pushed, flags, s32(calcDrawDepth(draw)));
}

void cParticleGeneratorPoint::drawPlain(cDraw& draw, s32 viewFactor) {
    if (mpGpuContext == nullptr) return;
    const u32 level = getLodLevel(draw);
    u32 pushed = 0;
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cPointRecord*>(node);
        const KxVector3& from = p.mPos[billboardPreviousSlot(p)];
        const KxVector3 position = from + (p.mPos[billboardCurrentSlot(p)] - from) * mSubFrame;
        if (!pushPoint(draw, p, viewFactor, position, pushed)) return;
    }
    // Also with nothing pushed: the context answers that it has nothing to draw.
    drawPushed(draw, pushed);
}

void cParticleGeneratorPoint::drawFade(cDraw& draw, s32 viewFactor) {
    if (mpGpuContext == nullptr) return;
    cBillboardFade fade;
    if (!billboardBeginFade(*this, fade)) return;
    const u32 level = getLodLevel(draw);
    billboardFadeAfterSetup(*this, draw, viewFactor, fade);
    if (!fade.mPerParticle && fade.mGenerator == 0) return;
    u32 pushed = 0;
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cPointRecord*>(node);
        const KxVector3& from = p.mPos[billboardPreviousSlot(p)];
        const KxVector3 position = from + (p.mPos[billboardCurrentSlot(p)] - from) * mSubFrame;
        const s32 a = billboardParticleFade(*this, fade, p, position, viewFactor);
        if (a == 0) continue;
        if (!pushPoint(draw, p, a, position, pushed)) return;
    }
    if (pushed != 0) drawPushed(draw, pushed);
}
