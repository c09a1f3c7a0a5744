#include "fx/particle/generators/cParticleGeneratorLineBase.h"

#include <algorithm>
#include <cstring>

#include "fx/effect/uEffect.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/PolylineRibbons.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

namespace {

constexpr u32 kLineKindColorCurve = 66;
constexpr u32 kLineKindColorPair = 72;
constexpr u32 kLineKindColorMode = 64;
constexpr u32 kLineKindFadeBlock = 62;
constexpr u32 kLineFadeOn = 1u << 6;
constexpr u32 kLineModeColorCurve = 1u << 17;
constexpr u32 kLineModeColor2Curve = 1u << 18;
constexpr u32 kLineStripType = 5;
// Path block words of the axes by path type.
constexpr u32 kLineAxesType1 = 96;
constexpr u32 kLineAxesType46 = 48;
constexpr u32 kLineAxesChain = 4;
constexpr u32 kLineAxesBent = 80;
// mFlags4: the chain of strip kind 0 is simulated.
constexpr u32 kLineDynamicChain = 1u << 26;
constexpr u32 kLinePointBytes = 64;
constexpr u32 kLineStagedPointBytes = 16;

void lineAdjustOwnerColors(cParticleGenerator& g, cStripLineRecord& p) {
    u32* const slots[2] = {p.mColor[0], p.mColor[1]};
    billboardAdjustOwnerColors(g, p, slots, 2);
}

}  // namespace


// ---- Binding and set-up ----

bool cParticleGeneratorLineBase::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    const cEffectBlock& k = mDrawParam;
    const u32 curves16[] = {kLineKindColorCurve, mLayout.mColor2CurveAt, 0};
    static constexpr u32 kNone[] = {0};
    if (!billboardKindBlockSound(k, curves16, kNone, 0)) return false;
    const u32 word = getPathWord(), n = getPointCount(), pathType = word & 0xFFu, strip = getStripKind();
    if (!computeBufferLayout(sizeof(cStripLineRecord), calcExtraBufferSize(n, pathType, strip), NODE_FORM_PATH)) {
        return false;
    }
    return n == 0 || bindParticlePath(pathType | n << 8 | strip << 28);
}

bool cParticleGeneratorLineBase::drawsAttachedStrips() const {
    const u32 type = getTypeCode();
    return type == 13 || type == 14;
}

u32 cParticleGeneratorLineBase::drawnPointCount() const {
    const u32 n = getPointCount(), s = getSegments();
    return n != 0 ? n + s * (n - 1) : 0;
}

u32 cParticleGeneratorLineBase::stripScratchBytes() const {
    const u32 n = getPointCount();
    return drawnPointCount() * kLinePointBytes + (getSegments() != 0 ? n * kLineStagedPointBytes : 0);
}

bool cParticleGeneratorLineBase::setupKindData() {
    if (mpEffect != nullptr && !mpEffect->requireTempBuffer(scratchBytes())) return false;
    const u32 n = getPointCount(), strip = getStripKind();
    const u32 bytes = strip != STRIP_KIND_NONE && n != 0 ? stripPointSetBytes(strip, n) : 0;
    if (!prepareKindData(bytes)) return false;
    return setupStripPointSets(strip, n, bytes);
}

void cParticleGeneratorLineBase::startStripLine() {
    cParticleGenerator::start();
    const cEffectBlock& k = mDrawParam;
    const cEffectBlock path = pathBlock();
    const u32 pathType = getPathWord() & 0xFFu, strip = getStripKind();
    if (pathType == 1) {
        applyAxisWord(path.u32At(kLineAxesType1));
    } else if (pathType == 4 || pathType == 6) {
        applyAxisWord(path.u32At(kLineAxesType46));
    } else if (pathType == kLineStripType && strip == STRIP_KIND_CHAIN) {
        // The direction axis keeps the value the base start gave it.
        applyAxisWord((path.u32At(kLineAxesChain) & 0xFFu) | (mFlags2 >> 24 & 0xFu) << 8);
        mFlags4 |= kLineDynamicChain;
    } else if (pathType == kLineStripType && (strip == STRIP_KIND_BENT || strip == STRIP_KIND_BENT_OFFSETS)) {
        applyAxisWord(path.u32At(kLineAxesBent));
    }
    mFlags4 = (mFlags4 & ~0xFFu) | k.u8At(kLineKindColorMode);
    mColorA1 = k.u32At(kLineKindColorPair);
    mColorB1 = k.u32At(kLineKindColorPair + 4);
    mpColorKeys1 = k.holds(kLineKindColorPair, 8) ? k.data() + kLineKindColorPair : nullptr;
    if ((getPathWord() >> 24 & 0xFu) != 0) {
        mColorA2 = k.u32At(mLayout.mColor2PairAt);
        mColorB2 = k.u32At(mLayout.mColor2PairAt + 4);
        mpColorKeys2 = k.holds(mLayout.mColor2PairAt, 8) ? k.data() + mLayout.mColor2PairAt : nullptr;
    }
}

void cParticleGeneratorLineBase::refreshParticles() {
    cParticleGenerator::refreshParticles();
    reseedStripHistory(pathBlock(), true);
}

void cParticleGeneratorLineBase::postUpdate() {
    if (mpLiveHead == nullptr || (mState & STATE_UPDATING) == 0 || !drawsAttachedStrips()) return;
    const cEffectBlock path = pathBlock();
    switch (getStripKind()) {
        case STRIP_KIND_CHAIN: stepDynamicChains(path); break;
        case STRIP_KIND_BENT: shapeBentChains(path); break;
        case STRIP_KIND_BENT_OFFSETS: shapeNoisyChains(path); break;
        case STRIP_KIND_STRAIGHT: shapeStraightChains(); break;
        default: break;
    }
}

u8* cParticleGeneratorLineBase::drawScratch(u64& bytes) const {
    // The owner's slice of the drawing thread, as large as it required.
    bytes = mpEffect != nullptr ? mpEffect->getRequiredTempBuffer() : 0;
    return mpEffect != nullptr ? mpEffect->getDrawTempBuffer() : nullptr;
}

// ---- Particles ----

bool cParticleGeneratorLineBase::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    auto& p = *static_cast<cStripLineRecord*>(node);
    if (!cParticleGenerator::initParticle(&p, spawn)) return false;
    const cEffectBlock& k = mDrawParam;
    p.mLineWord = getPathWord();
    // The path code reads the path type, the count and the strip kind here.
    p.mPath = p.mLineWord & 0xF000FFFFu;
    u32 patternFlags = 0;
    if (mLayout.mTextured) {
        static const cParticlePatternFields kFields = [] {
            cParticlePatternFields f = billboardPatternFields(
                &cStripLineRecord::mPattern, [](const cStripLineRecord& r) { return &r.mPatternFrame[0]; },
                [](const cStripLineRecord& r) { return &r.mPatternFrame[1]; }, &cStripLineRecord::mPatternRandom);
            f.mAbsent = cParticlePatternFields::ABSENT_CLEAR;
            return f;
        }();
        cParticlePatternRequest pattern;
        initParticlePattern(&p, pattern);
        particleStorePattern(&p, billboardPatternImage(*this), pattern, kFields);
        patternFlags = pattern.mFlags;
    }
    billboardDrawFlags(p) = billboardDrawFlags(k.u8At(3), patternFlags);
    billboardGeneratorFlags(p) = mFrameFlags;
    initParticleFactor(&p);
    p.mBaseColor[0] = billboardInitColor(*this, &p, p.mColorBlend[0], kLineKindColorCurve, kLineModeColorCurve, false);
    const u32 first = billboardEmitFade(*this, p.mBaseColor[0], spawn->mFadeValue);
    u32 second = first;
    if (p.getRampMode() != 0) {
        p.mBaseColor[1] = billboardInitColor(*this, &p, p.mColorBlend[1], mLayout.mColor2CurveAt,
                                             kLineModeColor2Curve, true);
        second = billboardEmitFade(*this, p.mBaseColor[1], spawn->mFadeValue);
    } else {
        p.mBaseColor[1] = p.mBaseColor[0];
    }
    for (u32 s = 0; s < 2; ++s) {
        p.mColor[s][0] = first;
        p.mColor[s][1] = second;
    }
    initParticleGrowth(&p, 0.0f);
    if (getPointCount() != 0) initParticlePath(&p, pathBlock(), spawn);
    if (mExtra48Bytes != 0 && mpBuffer != nullptr) {
        const cEffectBlock fade = k.sub(kLineKindFadeBlock);
        const u8 none[sizeof(cParticleFadeParams)] = {};
        KxVector4 directions[3];
        particleFadeDirection(directions, fade.holds(0, sizeof(none)) ? fade.data() : none, mMatrix);
        std::memcpy(static_cast<u8*>(mpBuffer) + mExtra48Offset + u32(p.mIndex) * mExtra48Bytes, directions,
                    std::min<size_t>(sizeof(directions), mExtra48Bytes));
    }
    lineAdjustOwnerColors(*this, p);
    pickTexturePattern(&p);
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorLineBase::stepStripLine(cStripLineRecord& p) {
    const u32 c = billboardCurrentSlot(p);
    const cEffectBlock& k = mDrawParam;
    if (mLayout.mTextured && (p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) {
        if (!updateParticlePattern(&p, p.mPattern, p.mPatternRandom)) return false;
        p.mPatternFrame[c] = p.mPattern.mFrame;
    }
    updateParticleFactor(&p);
    const u32 curves[2] = {kLineKindColorCurve, mLayout.mColor2CurveAt};
    const u32 flags[2] = {kLineModeColorCurve, kLineModeColor2Curve};
    for (u32 i = 0; i < 2; ++i) {
        if ((p.mMode & flags[i]) == 0) continue;
        if (const cEffectCurve* curve = k.curve(curves[i], cEffectCurve::COLOR_KEY)) {
            p.mBaseColor[i] = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mColorBlend[i]);
        }
    }
    if ((p.mFlags & kLineFadeOn) != 0) {
        p.mColor[c][0] = billboardFadedColor(*this, &p, p.mBaseColor[0]);
        p.mColor[c][1] = p.getRampMode() != 0 ? billboardFadedColor(*this, &p, p.mBaseColor[1]) : p.mColor[c][0];
    } else {
        p.mColor[c][0] = p.mBaseColor[0];
        p.mColor[c][1] = p.mBaseColor[1];
    }
    // Without a ramp the second colour follows the first.
    if (p.getRampMode() == 0) p.mColor[c][1] = p.mColor[c][0];
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, 0.0f)) return false;
    return getPointCount() == 0 || updateParticlePath(&p, pathBlock()) != 0;
}

bool cParticleGeneratorLineBase::updateParticles() {
    // The path step may reach the owner's hook: its own pass, after every
    // particle moved and faded.
    const bool kept = billboardUpdateWith(*this, false, [this](cParticleNodeBase* n) {
        auto& p = *static_cast<cStripLineRecord*>(n);
        if (!stepStripLine(p)) return false;
        lineAdjustOwnerColors(*this, p);
        return true;
    });
    if (!kept) return false;
    if (mExtra48Bytes != 0 && mpLiveHead != nullptr) transformParticlePositions();
    return true;
}
