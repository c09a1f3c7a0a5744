#include "fx/particle/generators/cParticleGeneratorTexline.h"

#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardVertices.h"

KX_DEFINE_CLASS(cParticleGeneratorTexline, cParticleGenerator, 0);

namespace {

constexpr cStripLineLayout kTexlineLayout{TEXLINE_KIND_PATH_WORD,    TEXLINE_KIND_SEGMENTS,
                                          TEXLINE_KIND_COLOR2_CURVE, TEXLINE_KIND_COLOR2_PAIR,
                                          TEXLINE_KIND_PATH_BLOCK,   true};

constexpr u32 kTexlineFlipU = 1u << 26;
constexpr u32 kTexlineFlipV = 1u << 27;
constexpr u32 kTexlineQuarterTurn = 1u << 28;

}  // namespace

cParticleGeneratorTexline::cParticleGeneratorTexline() : cParticleGeneratorLineBase(kTexlineLayout) {}

void cParticleGeneratorTexline::start() {
    startStripLine();
    const bool fade = viewFadeOn();
    mDrawType = u8(drawsAttachedStrips() ? (fade ? TEXLINE_DRAW_ATTACHED_FADED : TEXLINE_DRAW_ATTACHED)
                                         : (fade ? TEXLINE_DRAW_PATH_FADED : TEXLINE_DRAW_PATH));
}

void cParticleGeneratorTexline::draw(cDraw& draw) {
    using Builder = void (cParticleGeneratorLineBase::*)(cDraw&, s32, u8*, u64);
    Builder builder = nullptr;
    switch (mDrawType) {
        case TEXLINE_DRAW_PATH: builder = &cParticleGeneratorLineBase::drawPathStrips; break;
        case TEXLINE_DRAW_ATTACHED: builder = &cParticleGeneratorLineBase::drawAttachedStrips; break;
        case TEXLINE_DRAW_PATH_FADED: builder = &cParticleGeneratorLineBase::drawPathStripsFaded; break;
        case TEXLINE_DRAW_ATTACHED_FADED: builder = &cParticleGeneratorLineBase::drawAttachedStripsFaded; break;
        default: return;
    }
    u64 bytes = 0;
    u8* scratch = drawScratch(bytes);
    (this->*builder)(draw, billboardViewFactor(*this), scratch, bytes);
}

u32 cParticleGeneratorTexline::getPatternCell(const cStripLineRecord& p, f32 factor) const {
    const f32 fp = p.mPatternFrame[billboardPreviousSlot(p)], fc = p.mPatternFrame[billboardCurrentSlot(p)];
    const u16 flags = p.mPattern.mFlags;
    const auto whole = [](f32 f) { return f > 0.0f ? u32(particleTruncate(f)) : 0u; };
    if ((flags & cParticlePatternState::RUNNING) == 0 || (flags & cParticlePatternState::NO_BLEND) != 0) {
        return whole(fp);
    }
    const bool forward = (flags & cParticlePatternState::BACKWARDS) != 0 ? fp > fc : fp < fc;
    const f32 f = (flags & cParticlePatternState::CURVE_FRAME) != 0 || forward ? fp + (fc - fp) * factor
                  : factor >= 0.5f                                             ? fc
                                                                               : fp;
    const u32 last = p.mPattern.mLastFrame;
    const u32 i = std::min(whole(f), last);
    const u32 next = i >= last ? ((flags & cParticlePatternState::LOOP) != 0 ? 0 : last) : i + 1;
    return f - f32(i) >= 0.5f ? next : i;
}

cTexlineCell cParticleGeneratorTexline::getPatternRect(const cStripLineRecord& p, f32 factor) const {
    const rEffectAnim* anim = billboardPatternImage(*this);
    rEffectAnim::Frame f;
    if (anim == nullptr || !anim->getFrame(p.mPattern.mPattern, getPatternCell(p, factor), f)) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    return {f.mLeft, f.mTop, f.mRight, f.mBottom};
}

void cParticleGeneratorTexline::writeStripTexCoords(const cStripLineRecord& p, u8* points, u32 count) const {
    texlineWriteTexCoords(reinterpret_cast<cStripPoint*>(points), count, getPatternRect(p, mSubFrame),
                          billboardDrawFlags(p));
}

void texlineWriteTexCoords(cStripPoint* points, u32 count, const cTexlineCell& cell, u32 stateWord) {
    if (count == 0) return;
    f32 start[2], end[2];
    if ((stateWord & kTexlineQuarterTurn) == 0) {
        // Along v at the cell's left edge.
        const bool flip = (stateWord & kTexlineFlipV) != 0;
        start[0] = end[0] = cell.mU0;
        start[1] = flip ? cell.mV1 : cell.mV0;
        end[1] = flip ? cell.mV0 : cell.mV1;
    } else {
        // Along u at the cell's bottom edge.
        const bool flip = (stateWord & kTexlineFlipU) != 0;
        start[1] = end[1] = cell.mV1;
        start[0] = flip ? cell.mU1 : cell.mU0;
        end[0] = flip ? cell.mU0 : cell.mU1;
    }
    // Steps of 1 / count, the last point at the end: the last step is the longer.
    const f32 step = 1.0f / f32(count);
    points[0].mU = start[0], points[0].mV = start[1];
    f32 t = 0.0f;
    for (u32 i = 1; i + 1 < count; ++i) {
        t += step;
        points[i].mU = start[0] + (end[0] - start[0]) * t;
        points[i].mV = start[1] + (end[1] - start[1]) * t;
    }
    points[count - 1].mU = end[0], points[count - 1].mV = end[1];
}
