#include "fx/particle/generators/cParticleGeneratorPolyline.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleChainKernels.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(cParticleGeneratorPolyline, cParticleGenerator, 0);
KX_DEFINE_CLASS(cParticleGeneratorLitePolyline, cParticleGeneratorPolyline, 0);

namespace {

constexpr u32 kPolylineKindFlags = 0;
constexpr u32 kPolylineKindDrawByte = 3;
constexpr u32 kPolylineKindGpuByte = 24;
constexpr u32 kPolylineKindColorMode = 64;
constexpr u32 kPolylineKindColorCurve = 66;
constexpr u32 kPolylineKindColorPair = 72;
constexpr u32 kPolylineKindPatternFlags = 80;
constexpr u32 kPolylineKindFadeBlock = 62;
constexpr u32 kPolylineScrollBlockBytes = 64;
// Path block words of the path axes, from the kind block's start.
constexpr u32 kPolylineAxesType1 = 784;
constexpr u32 kPolylineAxesType46 = 736;
constexpr u32 kPolylineAxesChain0 = 692;
constexpr u32 kPolylineAxesBent = 768;
constexpr u32 kPolylineChainType = 5;
constexpr u32 kPolylineChainList = 12;
constexpr u32 kPolylineChainNone = 4;
// mFlags4: chain mode 0 (bit 26), no curves (bit 27); mFlags3 bit 15:
// texture axes exchanged for ribbons without a pattern table.
constexpr u32 kPolylineDynamicChain = 1u << 26;
constexpr u32 kPolylineNoCurveMode = 1u << 27;
constexpr u16 kPolylineAxesExchanged = 1u << 15;
constexpr u32 kPolylineFadeOn = 1u << 6;
// Owner status: no GPU strip context for the generator.
constexpr u32 kPolylineNoStripContext = 1u << 27;
constexpr u32 kPolylineCpuPointBytes = 64;
constexpr u32 kPolylineGpuPointBytes = 32;
constexpr u32 kPolylineRawPointBytes = 16;

const cParticlePatternFields kPolylinePatternFields = [] {
    cParticlePatternFields f = billboardPatternFields(
        &cPolylineRecord::mPattern, [](const cPolylineRecord& r) { return &r.mPatternFrame[0]; },
        [](const cPolylineRecord& r) { return &r.mPatternFrame[1]; }, &cPolylineRecord::mTexLength);
    f.mAbsent = cParticlePatternFields::ABSENT_CLEAR;
    static const cPolylineRecord probe{};
    f.mZeroWordAt = s16(reinterpret_cast<const u8*>(&probe.mUvScrollOffset) - reinterpret_cast<const u8*>(&probe));
    f.mZeroWordBytes = 2;
    return f;
}();

u32 polylineSlot(const cParticleNodeBase& n) { return billboardCurrentSlot(n); }

bool polylineGpuMode(const cEffectBlock& k) { return (k.u8At(kPolylineKindGpuByte) >> 4) != 0; }

// The offset a 16-bit curve field names, when that curve lies inside the list.
bool polylineCurveSound(const cEffectBlock& k, u32 at) {
    return k.u16At(at) == 0 || k.curve(at, cEffectCurve::FLOAT_KEY) != nullptr ||
           k.curve(at, cEffectCurve::COLOR_KEY) != nullptr;
}


// Width (or the second width) at birth: the curve clamped at 0 with its
// random input kept when it runs per update, else base + r x range and a rate.
void polylineInitWidth(cParticleGenerator& g, cPolylineRecord& p, const cEffectCurve* curve, u32 rangeAt, u32 rateAt,
                       u32 curveFlag, u32 rateFlag, f32& value, f32& rate) {
    const cEffectBlock& k = g.mDrawParam;
    const f32 r = effectRandomFloat(g.mRandomCounter2);
    if (curve != nullptr) {
        value = std::max(particleEvalCurve(curve, g.curveTime(curve, p.mAge), r), 0.0f);
        if (!curve->isEvaluatedOnce()) {
            p.mMode |= curveFlag;
            rate = r;
            return;
        }
        rate = effectRandomFloat(g.mRandomCounter2);
    } else {
        value = k.f32At(rangeAt) + r * k.f32At(rangeAt + 4);
        rate = k.f32At(rateAt) + effectRandomFloat(g.mRandomCounter2) * k.f32At(rateAt + 4);
    }
    if (rate != 0.0f) p.mMode |= rateFlag;
}

// One width per update into the current slot of `slots`; false ends the particle.
bool polylineStepWidth(const cParticleGenerator& g, cPolylineRecord& p, const cEffectCurve* curve, u32 curveFlag,
                       u32 rateFlag, f32& value, f32 rate, f32 growth, f32 (&slots)[2]) {
    if ((p.mMode & curveFlag) != 0) {
        if (curve != nullptr) value = std::max(particleEvalCurve(curve, g.curveTime(curve, p.mAge), rate), 0.0f);
    } else if ((p.mMode & rateFlag) != 0) {
        const f32 v = value + rate;
        if (!(v > 0.0f)) return false;
        value = v;
    }
    slots[polylineSlot(p)] = value * growth;
    return true;
}

void polylineAdjustOwnerColors(cParticleGenerator& g, cPolylineRecord& p) {
    u32* const slots[2] = {p.mDrawColor[0], p.mDrawColor[1]};
    billboardAdjustOwnerColors(g, p, slots, 2);
}

}  // namespace

// height / width of the entry's first texture, or width / height with the
// axes exchanged; 1 without a texture.
f32 polylineTextureAspect(const cParticleGenerator& g, bool exchanged) {
    if (g.mpEntry == nullptr) return 1.0f;
    const auto& state = *static_cast<const rEffectList::EntryState*>(g.mpEntry);
    const f32 invWidth = rEffectList::getTextureInvWidth(state), invHeight = rEffectList::getTextureInvHeight(state);
    if (invWidth == 0.0f || invHeight == 0.0f) return 1.0f;
    return exchanged ? invHeight / invWidth : invWidth / invHeight;
}

// ---- Binding and set-up ----

bool cParticleGeneratorPolyline::bindPolyline(uEffect* owner, u32 index, u16 generatorNo, bool lite) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    const cEffectBlock& k = mDrawParam;
    static constexpr u32 kCurves16[] = {kPolylineKindColorCurve, 0};
    static constexpr u32 kNone[] = {0};
    if (!billboardKindBlockSound(k, kCurves16, kNone, 0) || !polylineCurveSound(k, POLYLINE_KIND_COLOR2_CURVE) ||
        !polylineCurveSound(k, POLYLINE_KIND_WIDTH_CURVE) || !polylineCurveSound(k, POLYLINE_KIND_WIDTH2_CURVE)) {
        return false;
    }
    const u32 scrollAt = k.u16At(POLYLINE_KIND_UV_SCROLL);
    if (scrollAt != 0 && !k.holds(scrollAt, kPolylineScrollBlockBytes)) return false;
    const u32 n = getPointCount(), pathType = k.u8At(POLYLINE_KIND_PATH_TYPE), chain = getChainMode();
    const u32 extra = calcExtraBufferSize(n, pathType, chain) + (!lite && scrollAt != 0 ? cPolylineRecord::SCROLL_BYTES : 0);
    if (!computeBufferLayout(sizeof(cPolylineRecord), extra, NODE_FORM_PATH)) return false;
    return n == 0 || bindParticlePath(pathType | n << 8 | (chain & 0xFu) << 28);
}

bool cParticleGeneratorPolyline::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return bindPolyline(owner, index, generatorNo, false);
}

u32 cParticleGeneratorPolyline::drawnPointCount() const {
    const u32 n = getPointCount(), s = getSubdivisions();
    return s != 0 && n != 0 ? n + (n - 1) * s : n;
}

u32 cParticleGeneratorPolyline::scratchBytes() const {
    const bool gpu = mDrawType == POLYLINE_DRAW_GPU || mDrawType == POLYLINE_DRAW_GPU_FADED;
    const u32 pointBytes = gpu ? kPolylineGpuPointBytes : kPolylineCpuPointBytes;
    const u32 raw = getSubdivisions() != 0 ? getPointCount() * kPolylineRawPointBytes : 0;
    return raw + drawnPointCount() * pointBytes;
}

sGpuParticle::cPolylineContext* cParticleGeneratorPolyline::getStripContext() const {
    return static_cast<sGpuParticle::cPolylineContext*>(mpGpuContext);
}

bool cParticleGeneratorPolyline::setupKindData() {
    const u32 n = getPointCount(), chain = getChainMode();
    const bool gpu = polylineGpuMode(mDrawParam);
    if (gpu && mpGpuContext == nullptr) {
        sGpuParticle* system = sGpuParticle::getInstance();
        const u64 points = u64(mCapacity) * drawnPointCount();
        mpGpuContext = system != nullptr && points <= 0x7FFFFFFFull ? system->createPolylineContext(u32(points)) : nullptr;
        if (mpGpuContext == nullptr) {
            if (mpEffect != nullptr) mpEffect->mMode |= kPolylineNoStripContext;
            return false;
        }
    }
    const u32 raw = getSubdivisions() != 0 ? n * kPolylineRawPointBytes : 0;
    const u32 temp = raw + drawnPointCount() * (gpu ? kPolylineGpuPointBytes : kPolylineCpuPointBytes);
    if (mpEffect != nullptr && !mpEffect->requireTempBuffer(temp)) return false;
    const u32 strips = chain != kPolylineChainNone ? stripPointSetBytes(chain, n) : 0;
    if (!prepareKindData(strips)) return false;
    return setupStripPointSets(chain, n, strips);
}

void cParticleGeneratorPolyline::startPolyline(bool lite) {
    const cEffectBlock& k = mDrawParam;
    const u32 pathType = k.u8At(POLYLINE_KIND_PATH_TYPE);
    if (pathType == 1) {
        applyAxisWord(k.u32At(kPolylineAxesType1));
    } else if (pathType == 4 || pathType == 6) {
        applyAxisWord(k.u32At(kPolylineAxesType46));
    } else if (!lite && pathType == kPolylineChainType) {
        const u32 chain = getChainMode();
        if (chain == 0) {
            // The direction axis keeps the value the base start gave it.
            applyAxisWord((k.u32At(kPolylineAxesChain0) & 0xFFu) | (mFlags2 >> 24 & 0xFu) << 8);
            mFlags4 |= kPolylineDynamicChain;
        } else if (chain == 1 || chain == 2) {
            applyAxisWord(k.u32At(kPolylineAxesBent));
        }
    }
    const bool pattern = billboardPatternImage(*this) != nullptr;
    const bool fade = (k.u32At(kPolylineKindFlags) & 1u) != 0;
    const bool gpu = !lite && polylineGpuMode(k);
    if (lite) {
        mDrawType = u8(pattern ? POLYLINE_DRAW_CELL : POLYLINE_DRAW_RUN);
    } else if (getTypeCode() == kPolylineChainList) {
        mDrawType = u8(pattern ? (fade ? POLYLINE_DRAW_CHAIN_CELL_FADED : POLYLINE_DRAW_CHAIN_CELL)
                               : (fade ? POLYLINE_DRAW_CHAIN_RUN_FADED : POLYLINE_DRAW_CHAIN_RUN));
    } else if (pattern) {
        mDrawType = u8(fade ? (gpu ? POLYLINE_DRAW_GPU_FADED : POLYLINE_DRAW_CELL_FADED)
                            : (gpu ? POLYLINE_DRAW_GPU : POLYLINE_DRAW_CELL));
    } else {
        mDrawType = u8(fade ? POLYLINE_DRAW_RUN_FADED : POLYLINE_DRAW_RUN);
    }
    if (!pattern) {
        const bool exchanged = (k.u16At(kPolylineKindPatternFlags) & 1u << 12) != 0;
        mFlags3 = u16(exchanged ? mFlags3 | kPolylineAxesExchanged : mFlags3 & ~kPolylineAxesExchanged);
    }
    mFlags4 = (mFlags4 & ~0xFFu) | k.u8At(kPolylineKindColorMode);
    mColorA1 = k.u32At(kPolylineKindColorPair);
    mColorB1 = k.u32At(kPolylineKindColorPair + 4);
    mpColorKeys1 = k.holds(kPolylineKindColorPair, 8) ? k.data() + kPolylineKindColorPair : nullptr;
    if ((k.u32At(POLYLINE_KIND_MODES) & 0xFu) != 0) {
        mColorA2 = k.u32At(POLYLINE_KIND_COLOR_PAIR2);
        mColorB2 = k.u32At(POLYLINE_KIND_COLOR_PAIR2 + 4);
        mpColorKeys2 = k.holds(POLYLINE_KIND_COLOR_PAIR2, 8) ? k.data() + POLYLINE_KIND_COLOR_PAIR2 : nullptr;
    }
    if (lite) mFlags4 |= kPolylineNoCurveMode;
}

void cParticleGeneratorPolyline::start() {
    cParticleGenerator::start();
    startPolyline(false);
}

void cParticleGeneratorPolyline::translate(const KxVector3& v) { translatePaths(v); }

void cParticleGeneratorPolyline::refreshParticles() {
    cParticleGenerator::refreshParticles();
    reseedStripHistory(pathBlock(), true);
}

void cParticleGeneratorPolyline::postUpdate() {
    if (mpLiveHead == nullptr || (mState & STATE_UPDATING) == 0 || getTypeCode() != kPolylineChainList) return;
    const cEffectBlock path = pathBlock();
    switch (getChainMode()) {
        case 0: stepDynamicChains(path); break;
        case 1: shapeBentChains(path); break;
        case 2: shapeNoisyChains(path); break;
        case 3: shapeStraightChains(); break;
        default: break;
    }
}

// ---- Particles ----

bool cParticleGeneratorPolyline::initPolyline(cPolylineRecord& p, cParticleSpawnInfo* spawn, bool lite) {
    if (!cParticleGenerator::initParticle(&p, spawn)) return false;
    const cEffectBlock& k = mDrawParam;
    const u32 modes = k.u32At(POLYLINE_KIND_MODES);
    p.mPathType = k.u8At(POLYLINE_KIND_PATH_TYPE);
    p.mPointCount = k.u8At(POLYLINE_KIND_POINT_COUNT);
    p.mColorMid = k.u8At(POLYLINE_KIND_COLOR_MID);
    p.mWidthMid = k.u8At(POLYLINE_KIND_WIDTH_MID);
    p.mGradientChain = u8((modes & 0xFu) | (modes >> 8 & 0xFu) << 4);
    // The path code reads the path type, the count and the chain mode here.
    p.mPath = u32(p.mPathType) | u32(p.mPointCount) << 8 | (modes >> 8 & 0xFu) << 28;
    p.mWidthGradient = u8(lite ? 0 : modes >> 4 & 0xFu);
    cParticlePatternRequest pattern;
    initParticlePattern(&p, pattern);
    if (particleStorePattern(&p, billboardPatternImage(*this), pattern, kPolylinePatternFields)) {
        const f32 r = effectRandomFloat(mRandomCounter2);
        p.mTexLength = (k.f32At(POLYLINE_KIND_TEX_LENGTH) + r * k.f32At(POLYLINE_KIND_TEX_LENGTH + 4)) *
                       polylineTextureAspect(*this, (mFlags3 & kPolylineAxesExchanged) != 0);
        const u32 scrollAt = k.u16At(POLYLINE_KIND_UV_SCROLL);
        if (!lite && scrollAt != 0 && mNodeStride >= sizeof(cPolylineRecord) + cPolylineRecord::SCROLL_BYTES) {
            const u32 area = mNodeStride - cPolylineRecord::SCROLL_BYTES;
            initParticleUvScroll(&p, scrollAt, area);
            p.mUvScrollOffset = u16(area);
        }
    }
    billboardDrawFlags(p) = billboardDrawFlags(k.u8At(kPolylineKindDrawByte), pattern.mFlags);
    billboardGeneratorFlags(p) = mFrameFlags;
    initParticleFactor(&p);
    p.mBaseColor = billboardInitColor(*this, &p, p.mColorBlend, kPolylineKindColorCurve, POLYLINE_MODE_COLOR_CURVE,
                                      false);
    const u32 faded = billboardEmitFade(*this, p.mBaseColor, spawn->mFadeValue);
    u32 second = faded;
    if (p.getColorGradient() != 0) {
        p.mBaseColor2 = billboardInitColor(*this, &p, p.mColorBlend2, POLYLINE_KIND_COLOR2_CURVE,
                                           POLYLINE_MODE_COLOR2_CURVE, true);
        second = billboardEmitFade(*this, p.mBaseColor2, spawn->mFadeValue);
    } else {
        p.mBaseColor2 = p.mBaseColor;
    }
    for (u32 s = 0; s < 2; ++s) {
        p.mDrawColor[s][0] = faded;
        p.mDrawColor[s][1] = second;
    }
    const f32 g = initParticleGrowth(&p, 0.0f) * mUniformScale;
    const cEffectCurve* widthCurve = lite ? nullptr : k.curve(POLYLINE_KIND_WIDTH_CURVE, cEffectCurve::FLOAT_KEY);
    polylineInitWidth(*this, p, widthCurve, POLYLINE_KIND_WIDTH, POLYLINE_KIND_WIDTH_RATE, POLYLINE_MODE_WIDTH_CURVE,
                      POLYLINE_MODE_WIDTH_RATE, p.mWidthValue, p.mWidthRate);
    p.mWidth[0] = p.mWidth[1] = p.mWidthValue * g;
    if (p.mWidthGradient != 0) {
        polylineInitWidth(*this, p, k.curve(POLYLINE_KIND_WIDTH2_CURVE, cEffectCurve::FLOAT_KEY), POLYLINE_KIND_WIDTH2,
                          POLYLINE_KIND_WIDTH2_RATE, POLYLINE_MODE_WIDTH2_CURVE, POLYLINE_MODE_WIDTH2_RATE,
                          p.mWidth2Value, p.mWidth2Rate);
        p.mWidth2[0] = p.mWidth2[1] = p.mWidth2Value * g;
    } else {
        p.mWidth2Value = p.mWidthValue;
        p.mWidth2Rate = p.mWidthRate;
        p.mWidth2[0] = p.mWidth[0];
        p.mWidth2[1] = p.mWidth[1];
    }
    if (getPointCount() != 0) initParticlePath(&p, pathBlock(), spawn);
    if (!lite && mExtra48Bytes != 0 && mpBuffer != nullptr) {
        const cEffectBlock fade = k.sub(kPolylineKindFadeBlock);
        if (fade.holds(0, sizeof(cParticleFadeParams))) {
            KxVector4 directions[3];
            particleFadeDirection(directions, fade.data(), mMatrix);
            std::memcpy(static_cast<u8*>(mpBuffer) + mExtra48Offset + u32(p.mIndex) * mExtra48Bytes, directions,
                        std::min<size_t>(sizeof(directions), mExtra48Bytes));
        }
    }
    polylineAdjustOwnerColors(*this, p);
    pickTexturePattern(&p);
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorPolyline::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    return initPolyline(*static_cast<cPolylineRecord*>(node), spawn, false);
}

bool cParticleGeneratorPolyline::stepPolyline(cPolylineRecord& p, bool lite) {
    const u32 c = polylineSlot(p);
    const cEffectBlock& k = mDrawParam;
    if ((p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) {
        if (!updateParticlePattern(&p, p.mPattern, p.mTexLength)) return false;
        p.mPatternFrame[c] = p.mPattern.mFrame;
    } else if (!lite && p.mUvScrollOffset != 0) {
        updateParticleUvScroll(&p, k.u16At(POLYLINE_KIND_UV_SCROLL), p.mUvScrollOffset);
    }
    updateParticleFactor(&p);
    if (!lite) {
        const u32 curves[2] = {kPolylineKindColorCurve, POLYLINE_KIND_COLOR2_CURVE};
        const u32 flags[2] = {POLYLINE_MODE_COLOR_CURVE, POLYLINE_MODE_COLOR2_CURVE};
        u32* const bases[2] = {&p.mBaseColor, &p.mBaseColor2};
        const u16 blends[2] = {p.mColorBlend, p.mColorBlend2};
        for (u32 i = 0; i < 2; ++i) {
            if ((p.mMode & flags[i]) == 0) continue;
            if (const cEffectCurve* curve = k.curve(curves[i], cEffectCurve::COLOR_KEY)) {
                *bases[i] = billboardCurveColor(curve, curveTime(curve, p.mAge), blends[i]);
            }
        }
    }
    if ((p.mFlags & kPolylineFadeOn) != 0) {
        p.mDrawColor[c][0] = billboardFadedColor(*this, &p, p.mBaseColor);
        p.mDrawColor[c][1] = p.getColorGradient() != 0 ? billboardFadedColor(*this, &p, p.mBaseColor2)
                                                       : p.mDrawColor[c][0];
    } else {
        p.mDrawColor[c][0] = p.mBaseColor;
        p.mDrawColor[c][1] = p.mBaseColor2;
    }
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, 0.0f)) return false;
    const f32 d = p.mGrowth[c] * mUniformScale;
    const cEffectCurve* widthCurve = lite ? nullptr : k.curve(POLYLINE_KIND_WIDTH_CURVE, cEffectCurve::FLOAT_KEY);
    if (!polylineStepWidth(*this, p, widthCurve, lite ? 0u : u32(POLYLINE_MODE_WIDTH_CURVE), POLYLINE_MODE_WIDTH_RATE,
                           p.mWidthValue, p.mWidthRate, d, p.mWidth)) {
        return false;
    }
    if (!lite && p.mWidthGradient != 0) {
        if (!polylineStepWidth(*this, p, k.curve(POLYLINE_KIND_WIDTH2_CURVE, cEffectCurve::FLOAT_KEY),
                               POLYLINE_MODE_WIDTH2_CURVE, POLYLINE_MODE_WIDTH2_RATE, p.mWidth2Value, p.mWidth2Rate, d,
                               p.mWidth2)) {
            return false;
        }
    } else {
        p.mWidth2[c] = p.mWidth[c];
    }
    return getPointCount() == 0 || updateParticlePath(&p, pathBlock()) != 0;
}

bool cParticleGeneratorPolyline::updatePolylines(bool lite) {
    // The path step may reach the owner's hook: its own pass, after every
    // particle moved and faded.
    const bool kept = billboardUpdateWith(*this, false, [this, lite](cParticleNodeBase* n) {
        auto& p = *static_cast<cPolylineRecord*>(n);
        if (!stepPolyline(p, lite)) return false;
        polylineAdjustOwnerColors(*this, p);
        return true;
    });
    if (!kept) return false;
    if (!lite && mExtra48Bytes != 0 && mpLiveHead != nullptr) transformParticlePositions();
    return true;
}

bool cParticleGeneratorPolyline::updateParticles() { return updatePolylines(false); }

void cParticleGeneratorPolyline::draw(cDraw& draw) { drawByType(draw, false); }

// ---- LitePolyline ----

bool cParticleGeneratorLitePolyline::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return bindPolyline(owner, index, generatorNo, true);
}

void cParticleGeneratorLitePolyline::start() {
    cParticleGenerator::start();
    startPolyline(true);
}

bool cParticleGeneratorLitePolyline::setupKindData() {
    // The shared cell and run builders subdivide by the kind block's S, so
    // the scratch holds what they write: the subdivided points and the raw ones.
    const u32 raw = getSubdivisions() != 0 ? getPointCount() * kPolylineRawPointBytes : 0;
    if (mpEffect != nullptr && !mpEffect->requireTempBuffer(raw + drawnPointCount() * kPolylineCpuPointBytes)) {
        return false;
    }
    return prepareKindData(0);
}

void cParticleGeneratorLitePolyline::draw(cDraw& draw) { drawByType(draw, true); }

bool cParticleGeneratorLitePolyline::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    return initPolyline(*static_cast<cPolylineRecord*>(node), spawn, true);
}

bool cParticleGeneratorLitePolyline::updateParticles() { return updatePolylines(true); }
