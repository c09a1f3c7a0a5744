#include "fx/particle/generators/cParticleGeneratorLine.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardVertices.h"

KX_DEFINE_CLASS(cParticleGeneratorLine, cParticleGenerator, 0);

namespace {

constexpr cStripLineLayout kLineLayout{LINE_KIND_PATH_WORD,    LINE_KIND_SEGMENTS,   LINE_KIND_COLOR2_CURVE,
                                       LINE_KIND_COLOR2_PAIR, LINE_KIND_PATH_BLOCK, false};

constexpr u32 kLineDrawByte = 3;
constexpr u32 kLinePathList = 4;
// Owner status: no GPU line context for the generator.
constexpr u32 kLineNoContext = 1u << 27;
constexpr u32 kLineGpuPointBytes = 32;
constexpr u32 kLineGpuStagedBytes = 16;

}  // namespace

cParticleGeneratorLine::cParticleGeneratorLine() : cParticleGeneratorLineBase(kLineLayout) {}

bool cParticleGeneratorLine::drawsGpuSegments() const {
    // Attached strips draw as strips whatever the flag says.
    return getTypeCode() == kLinePathList && (mDrawParam.u8At(LINE_KIND_GPU_BYTE) >> 4) != 0;
}

sGpuParticle::cLineContext* cParticleGeneratorLine::getLineContext() const {
    return static_cast<sGpuParticle::cLineContext*>(mpGpuContext);
}

u32 cParticleGeneratorLine::scratchBytes() const {
    if (!drawsGpuSegments()) return cParticleGeneratorLineBase::scratchBytes();
    const u32 n = getPointCount();
    return drawnPointCount() * kLineGpuPointBytes + (getSegments() != 0 ? n * kLineGpuStagedBytes : 0);
}

bool cParticleGeneratorLine::setupKindData() {
    if (drawsGpuSegments() && mpGpuContext == nullptr) {
        sGpuParticle* system = sGpuParticle::getInstance();
        const u64 records = u64(mCapacity) * drawnPointCount();
        mpGpuContext = system != nullptr && records <= 0x7FFFFFFFull ? system->createLineContext(u32(records)) : nullptr;
        if (mpGpuContext == nullptr) {
            if (mpEffect != nullptr) mpEffect->mMode |= kLineNoContext;
            return false;
        }
    }
    return cParticleGeneratorLineBase::setupKindData();
}

void cParticleGeneratorLine::start() {
    startStripLine();
    const bool fade = viewFadeOn();
    if (drawsAttachedStrips()) {
        mDrawType = u8(fade ? LINE_DRAW_ATTACHED_FADED : LINE_DRAW_ATTACHED);
    } else if (drawsGpuSegments()) {
        mDrawType = u8(fade ? LINE_DRAW_GPU_FADED : LINE_DRAW_GPU);
    } else {
        mDrawType = u8(fade ? LINE_DRAW_PATH_FADED : LINE_DRAW_PATH);
    }
}

void cParticleGeneratorLine::draw(cDraw& draw) {
    using Builder = void (cParticleGeneratorLine::*)(cDraw&, s32, u8*, u64);
    Builder builder = nullptr;
    switch (mDrawType) {
        case LINE_DRAW_PATH: builder = &cParticleGeneratorLine::drawPathStrips; break;
        case LINE_DRAW_ATTACHED: builder = &cParticleGeneratorLine::drawAttachedStrips; break;
        case LINE_DRAW_GPU: builder = &cParticleGeneratorLine::drawGpuSegments; break;
        case LINE_DRAW_PATH_FADED: builder = &cParticleGeneratorLine::drawPathStripsFaded; break;
        case LINE_DRAW_ATTACHED_FADED: builder = &cParticleGeneratorLine::drawAttachedStripsFaded; break;
        case LINE_DRAW_GPU_FADED: builder = &cParticleGeneratorLine::drawGpuSegmentsFaded; break;
        default: return;
    }
    u64 bytes = 0;
    u8* scratch = drawScratch(bytes);
    (this->*builder)(draw, billboardViewFactor(*this), scratch, bytes);
}

void cParticleGeneratorLine::drawGpu(cDraw& draw, s32 alpha, u8* scratch, u64 bytes, bool faded) {
    sGpuParticle::cLineContext* context = getLineContext();
    if (context == nullptr || scratch == nullptr) return;
    const u32 n = getPointCount();
    cBillboardFade fade;
    if (faded && !billboardBeginFade(*this, fade)) return;
    const u32 level = getLodLevel(draw);
    if (faded) {
        if (!billboardAnyDrawn(*this, draw)) return;
        billboardFadeAfterSetup(*this, draw, alpha, fade);
        if (!fade.mPerParticle && fade.mGenerator == 0) return;
    }
    const s32 k = s32(mSubFrame256);
    u32 drawn = 0;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cStripLineRecord*>(node);
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        s32 a = alpha;
        if (faded) {
            const KxVector3& from = p.mPos[q];
            a = billboardParticleFade(*this, fade, p, from + (p.mPos[c] - from) * mSubFrame, alpha);
            if (a == 0) continue;
        }
        if (u64(n) * kLineGpuStagedBytes > bytes) continue;
        const u32 points = interpolateHistoryPoints16(node, scratch, n);
        if (points == 0) continue;
        const u32 first = billboardBlendColor(p.mColor[q][0], p.mColor[c][0], k, a);
        const u32 second = billboardBlendColor(p.mColor[q][1], p.mColor[c][1], k, a);
        if ((first >> 24) == 0 && (second >> 24) == 0) continue;
        if (drawn == 0 && context->begin(draw) != sGpuParticle::cContext::RESULT_OK) return;
        if (u8* record = context->nextParticle(draw)) {
            const u16 factor = u16(u32(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), k)));
            cGpuLineVertex v[2] = {};
            for (u32 i = 0; i < 2; ++i) {
                // A one-point path sends its point twice.
                const u32 at = i < points ? i : points - 1;
                std::memcpy(v[i].mPosition, scratch + u64(at) * kLineGpuStagedBytes, sizeof(v[i].mPosition));
                v[i].mColor = i == 0 ? first : second;
                v[i].mOne = 256;
                v[i].mFactor = factor;
            }
            std::memcpy(record, v, sizeof(v));
        }
        // Counted also when the record did not fit: the context draws no
        // more than it holds.
        ++drawn;
    }
    if (faded && drawn == 0) return;
    const u32 flags[2] = {u32(mDrawParam.u8At(kLineDrawByte)) << 5, mFrameFlags};
    context->draw(draw, mPrimitiveKind, drawn, flags, s32(calcDrawDepth(draw)));
}
