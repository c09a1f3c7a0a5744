#include "fx/particle/generators/cParticleGeneratorBillboard.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleBirthLoop.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/ParticlePlainBirth.h"
#include "fx/particle/generators/BillboardDraw.h"

KX_DEFINE_CLASS(cParticleGeneratorBillboard, cParticleGenerator, 0);
KX_DEFINE_CLASS(cParticleGeneratorLiteBillboard, cParticleGenerator, 0);

namespace {

// Kind block fields every billboard class reads.
constexpr u32 kBillboardKindFlags = 0;
constexpr u32 kBillboardKindDrawByte = 3;
constexpr u32 kBillboardKindModeWord = 24;
constexpr u32 kBillboardKindFadeBlock = 62;
constexpr u32 kBillboardKindColorMode = 64;
constexpr u32 kBillboardKindColorCurve = 66;
constexpr u32 kBillboardKindColorPair = 72;
constexpr u32 kBillboardKindRotation = 624;
constexpr u32 kBillboardKindValue = 640;
constexpr u32 kBillboardKindValueRate = 648;
constexpr u32 kBillboardKindDamping = 656;
constexpr u32 kBillboardKindSign = 660;
constexpr u32 kBillboardKindRotationCurve = 664;
constexpr u32 kBillboardKindLightAt = 668;
constexpr u32 kBillboardSizeKindLightAt = 688;
constexpr f32 kBillboardValueMax = 15.9375f;
constexpr u32 kBillboardLightFlag = 1u << 23;
constexpr u32 kBillboardOwnerLightFlag = 1u << 27;
constexpr u32 kBillboardNoCurveMode = 1u << 27;
constexpr u32 kBillboardLightOffsetCurveRun = 1u << 13;
constexpr u32 kBillboardLightColorCurveRun = 1u << 14;
constexpr u32 kBillboardLightValueCurveRun = 1u << 15;

}  // namespace

bool billboardFadeOn(const cParticleGenerator& g) { return (g.mDrawParam.u32At(kBillboardKindFlags) & 1u) != 0; }

// The colour mode and the first colour pair of the kind block.
void billboardCopyColorPair(cParticleGenerator& g) {
    g.mFlags4 = (g.mFlags4 & ~0xFFu) | g.mDrawParam.u8At(kBillboardKindColorMode);
    g.mColorA1 = g.mDrawParam.u32At(kBillboardKindColorPair);
    g.mColorB1 = g.mDrawParam.u32At(kBillboardKindColorPair + 4);
    g.mpColorKeys1 = g.mDrawParam.holds(kBillboardKindColorPair, 8) ? g.mDrawParam.data() + kBillboardKindColorPair
                                                                     : nullptr;
}

namespace {

// The draw flags and generator flags a new particle carries.
void billboardInitStateWords(cParticleGenerator& g, cParticleNodeBase* node, const cParticlePatternRequest& pattern) {
    billboardDrawFlags(*node) = billboardDrawFlags(g.mDrawParam.u8At(kBillboardKindDrawByte), pattern.mFlags);
    billboardGeneratorFlags(*node) = g.mFrameFlags;
}

const cParticlePatternFields kBillboardPatternFields = billboardPatternFields(
    &cBillboardRecord::mPattern, [](const cBillboardRecord& r) { return &r.mShape[0][3]; }, [](const cBillboardRecord& r) { return &r.mShape[1][3]; },
    &cBillboardRecord::mPatternRandom);

}  // namespace

// ---- Shared steps ----

u16 billboardCurveBlend(u32 draw) { return (draw & 0xFFu) != 0 ? u16(draw & 0xFFu) : u16(draw & 256u); }

u32 billboardCurveColor(const cEffectCurve* curve, u32 time, u32 blend) {
    u8 bytes[4] = {};
    particleEvalColorCurve(bytes, curve, time, blend);
    u32 color;
    std::memcpy(&color, bytes, 4);
    return color;
}

namespace {

const cEffectCurve* billboardColorCurve(const cParticleGenerator& g, u32 curveAt) {
    return (g.mFlags4 & kBillboardNoCurveMode) == 0 ? g.mDrawParam.curve(curveAt, cEffectCurve::COLOR_KEY) : nullptr;
}

// The colour from the curve already looked up (null: the colour pair);
// inline in the billboard birth.
[[gnu::always_inline]] inline u32 billboardInitColorBy(cParticleGenerator& g, cParticleNodeBase* node, u16& blend,
                                                     const cEffectCurve* curve, u32 modeFlag, bool second) {
    u32 color = 0;
    if (curve != nullptr) {
        blend = billboardCurveBlend(effectRandomInteger(g.mRandomCounter2));
        color = billboardCurveColor(curve, g.curveTime(curve, node->mAge), blend);
        if (!curve->isEvaluatedOnce()) node->mMode |= modeFlag;
        return color;
    }
    blend = 0;
    if (second) g.pickColor2(color);
    else g.pickColor1(color);
    return color;
}

}  // namespace

u32 billboardInitColor(cParticleGenerator& g, cParticleNodeBase* node, u16& blend, u32 curveAt, u32 modeFlag,
                       bool second) {
    return billboardInitColorBy(g, node, blend, billboardColorCurve(g, curveAt), modeFlag, second);
}

u32 billboardBirthColor(cParticleGenerator& g, cParticleNodeBase* node, u16& blend) {
    return billboardInitColor(g, node, blend, kBillboardKindColorCurve, BILLBOARD_MODE_COLOR_CURVE, false);
}

u32 billboardCurveFollow(const cParticleGenerator& g, const cParticleNodeBase* node, u32 base, u16 blend) {
    if ((node->mMode & BILLBOARD_MODE_COLOR_CURVE) == 0) return base;
    const cEffectCurve* curve = billboardColorCurve(g, kBillboardKindColorCurve);
    return curve != nullptr ? billboardCurveColor(curve, g.curveTime(curve, node->mAge), blend) : base;
}

u32 billboardEmitFade(const cParticleGenerator& g, u32 color, f32 fade) {
    g.applyFadeToColor(color, fade);
    return color;
}

namespace {

void billboardReadRanges(f32 (&out)[4], const cEffectBlock& k, u32 at) {
    for (u32 i = 0; i < 4; ++i) out[i] = k.f32At(at + 4 * i);
}

}  // namespace

void billboardInitRotation(cParticleGenerator& g, cParticleNodeBase* node, u32 rangesAt, u32 curveAt, bool randomSign,
                           f32& rotation, f32& speed) {
    const cEffectBlock& k = g.mDrawParam;
    f32 ranges[4];
    billboardReadRanges(ranges, k, rangesAt);
    billboardInitRotation(g, node, ranges, curveAt != 0 ? k.curve32(curveAt, cEffectCurve::FLOAT_KEY) : nullptr,
                          randomSign, rotation, speed);
}

namespace {

// The rotation birth, inlined into the shape birth.
// It draws from `counter`, the caller's copy of the generator's second
// counter: held in a register over the birth's draws, not reloaded after
// every store to the record.
[[gnu::always_inline]] inline void initRotation(const cParticleGenerator& g, u32& counter, cParticleNodeBase* node,
                                                const f32 (&ranges)[4], const cEffectCurve* curve, bool randomSign,
                                                f32& rotation, f32& speed) {
    bool speedDrawn = true;
    if (curve != nullptr) {
        const f32 r = effectRandomFloat(counter);
        rotation = particleEvalCurve(curve, g.curveTime(curve, node->mAge), r);
        if (!curve->isEvaluatedOnce()) {
            node->mMode |= BILLBOARD_MODE_ROTATION_CURVE;
            speed = r;
            speedDrawn = false;
        } else {
            speed = effectRandomFloat(counter, ranges[2], ranges[3]);
        }
    } else {
        rotation = effectRandomFloat(counter, ranges[0], ranges[1]);
        speed = effectRandomFloat(counter, ranges[2], ranges[3]);
    }
    if (speedDrawn && speed != 0.0f) {
        node->mMode |= BILLBOARD_MODE_SPIN;
        if (randomSign && (effectRandomInteger(counter) & 1u) != 0) speed = -speed;
    }
    if ((node->mMode & cParticleGenerator::NODE_MIRRORED) != 0) {
        rotation = -rotation;
        if ((node->mMode & BILLBOARD_MODE_SPIN) != 0) speed = -speed;
    }
}

}  // namespace

void billboardInitRotation(cParticleGenerator& g, cParticleNodeBase* node, const f32 (&ranges)[4],
                           const cEffectCurve* curve, bool randomSign, f32& rotation, f32& speed) {
    initRotation(g, g.mRandomCounter2, node, ranges, curve, randomSign, rotation, speed);
}

void billboardRotationOfCurve(const cParticleGenerator& g, const cParticleNodeBase* node, f32& current, f32 speed,
                              u32 curveAt) {
    const cEffectCurve* curve = curveAt != 0 ? g.mDrawParam.curve32(curveAt, cEffectCurve::FLOAT_KEY) : nullptr;
    if (curve == nullptr) return;
    const f32 v = particleEvalCurve(curve, g.curveTime(curve, node->mAge), speed);
    current = (node->mMode & cParticleGenerator::NODE_MIRRORED) != 0 ? -v : v;
}

u32 billboardFadedColor(const cParticleGenerator& g, const cParticleNodeBase* node, u32 base) {
    if ((node->mFlags & 1u << 6) == 0) return base;
    g.applyFadeToColor(base, g.getFadeValue(node));
    return base;
}

bool billboardKindBlockSound(const cEffectBlock& kind, const u32* curves16, const u32* curves32, u32 lightAt) {
    const auto inside = [&](u32 offset, u32 size) { return offset == 0 || kind.holds(offset, size); };
    for (const u32* at = curves16; *at != 0; ++at) {
        if (kind.u16At(*at) != 0 && kind.curve(*at, cEffectCurve::FLOAT_KEY) == nullptr &&
            kind.curve(*at, cEffectCurve::COLOR_KEY) == nullptr) {
            return false;
        }
    }
    for (const u32* at = curves32; *at != 0; ++at) {
        if (kind.u32At(*at) != 0 && kind.curve32(*at, cEffectCurve::FLOAT_KEY) == nullptr &&
            kind.curve32(*at, cEffectCurve::COLOR_KEY) == nullptr) {
            return false;
        }
    }
    if (!inside(kind.u16At(kBillboardKindFadeBlock), sizeof(cParticleFadeParams))) return false;
    return lightAt == 0 || inside(kind.u32At(lightAt), 32);
}

// ---- The light ----

cEffectBlock cParticleGeneratorBillboard::lightBlock() const {
    const u32 type = getTypeCode();
    const u32 at = type == 0 || type == 19 ? kBillboardKindLightAt : type == 20 ? kBillboardSizeKindLightAt : 0;
    if (at == 0) return {};
    const u32 offset = mDrawParam.u32At(at);
    return offset != 0 ? mDrawParam.view(offset) : cEffectBlock{};
}

void cParticleGeneratorBillboard::setupLight() {
    const cEffectBlock light = lightBlock();
    if (!light.holds(0, 32)) return;
    mFrameFlags |= kBillboardLightFlag;
    cParticleLightBlock* out = mpLight;
    if (light.u32At(24) != 0) {
        mFlags4 |= kBillboardLightOffsetCurveRun;
        if (out != nullptr) {
            out->mOffsetRandom[2] = effectRandomFloat(mRandomCounter);
            out->mOffsetRandom[1] = effectRandomFloat(mRandomCounter);
            out->mOffsetRandom[0] = effectRandomFloat(mRandomCounter);
        }
    } else if (out != nullptr) {
        for (u32 i = 0; i < 3; ++i) out->mOffset[i] = light.f32At(4 * i);
        out->mOffset[3] = 0.0f;
    }
    if (light.u16At(28) != 0) {
        mFlags4 |= kBillboardLightColorCurveRun;
        if (out != nullptr) out->mColorBlend = billboardCurveBlend(effectRandomInteger(mRandomCounter));
    } else if (out != nullptr) {
        out->mColor = light.u32At(12);
    }
    if (light.u16At(30) != 0) {
        mFlags4 |= kBillboardLightValueCurveRun;
        if (out != nullptr) out->mValueARandom = effectRandomFloat(mRandomCounter);
    } else if (out != nullptr) {
        out->mValueA = light.f32At(16);
    }
    if (out != nullptr) out->mValueB = light.u32At(20);
}

void cParticleGeneratorBillboard::updateLight() {
    if (mpLight == nullptr) return;
    const cEffectBlock light = lightBlock();
    if (!light.holds(0, 32)) return;
    if (const cEffectCurve* c = mDrawParam.curve32(light.getOffset() - mDrawParam.getOffset() + 24, cEffectCurve::VECTOR_KEY)) {
        KxVector4 v{};
        evalVectorCurveSubFrame(v, c, mpLight->mOffsetRandom);
        mpLight->mOffset[0] = v.x, mpLight->mOffset[1] = v.y, mpLight->mOffset[2] = v.z, mpLight->mOffset[3] = 0.0f;
    }
    if (const cEffectCurve* c = mDrawParam.curveAt(light.u16At(28), cEffectCurve::COLOR_KEY)) {
        u8 bytes[4] = {};
        evalColorCurveSubFrame(bytes, c, mpLight->mColorBlend);
        std::memcpy(&mpLight->mColor, bytes, 4);
    }
    if (const cEffectCurve* c = mDrawParam.curveAt(light.u16At(30), cEffectCurve::FLOAT_KEY)) {
        mpLight->mValueA = evalCurveSubFrame(c, mpLight->mValueARandom);
    }
}

void cParticleGeneratorBillboard::startColorsAndLight(bool ownerLight) {
    mpLight = nullptr;
    mpPointLightBlock = nullptr;
    if ((mDrawParam.u32At(kBillboardKindModeWord) >> 8 & 0xFu) != 0) setupLight();
    if (ownerLight && ownerHasLight()) mFrameFlags |= kBillboardOwnerLightFlag;
    else mFrameFlags &= ~kBillboardOwnerLightFlag;
    billboardCopyColorPair(*this);
}

bool cParticleGeneratorBillboard::prepareLightData() {
    const bool light = (mFrameFlags & kBillboardLightFlag) != 0;
    if (!prepareKindData(light ? sizeof(cParticleLightBlock) : 0)) return false;
    mpLight = nullptr;
    if (light && mpOwnBuffer != nullptr && mOwnBufferSize >= sizeof(cParticleLightBlock)) {
        mpLight = reinterpret_cast<cParticleLightBlock*>(mpOwnBuffer + mOwnBufferSize - sizeof(cParticleLightBlock));
        setupLight();
        updateLight();
    }
    mpPointLightBlock = reinterpret_cast<u8*>(mpLight);
    return true;
}

// ---- Billboard ----

bool cParticleGeneratorBillboard::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    static constexpr u32 kCurves16[] = {kBillboardKindColorCurve, 0};
    static constexpr u32 kCurves32[] = {kBillboardKindRotationCurve, 0};
    return cParticleGenerator::bindListEntry(owner, index, generatorNo) &&
           billboardKindBlockSound(mDrawParam, kCurves16, kCurves32, kBillboardKindLightAt) &&
           computeBufferLayout(sizeof(cBillboardRecord), 0, NODE_FORM_BASE);
}

void cParticleGeneratorBillboard::start() {
    cParticleGenerator::start();
    mDrawType = u8(billboardDrawType(billboardFadeOn(*this), mDrawParam.u32At(kBillboardKindModeWord)));
    startColorsAndLight(true);
}

bool cParticleGeneratorBillboard::setupKindData() {
    if ((mDrawParam.u32At(kBillboardKindModeWord) & 0xF0u) != 0 && getTypeCode() == 0) {
        sGpuParticle* gpu = sGpuParticle::getInstance();
        if (mpGpuContext == nullptr) mpGpuContext = gpu != nullptr ? gpu->createContext(mCapacity) : nullptr;
        if (mpGpuContext == nullptr) {
            if (mpEffect != nullptr) mpEffect->mMode |= 1u << 27;
            return false;
        }
    }
    return prepareLightData();
}

void cParticleGeneratorBillboard::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateParticles(v);
}

void cParticleGeneratorBillboard::updateTransform() {
    cParticleGenerator::updateTransform();
    updateLight();
}

void cParticleGeneratorBillboard::draw(cDraw& draw) {
    billboardAttachOwnerLight(*this, draw);
    const s32 viewFactor = billboardViewFactor(*this);
    switch (mDrawType) {
        case BILLBOARD_DRAW_QUADS: drawQuads(draw, viewFactor); break;
        case BILLBOARD_DRAW_QUADS_FADED: drawQuadsFaded(draw, viewFactor); break;
        case BILLBOARD_DRAW_GPU: drawGpu(draw, viewFactor); break;
        case BILLBOARD_DRAW_GPU_FADED: drawGpuFaded(draw, viewFactor); break;
        default: break;
    }
}

const u8* billboardBirthFadeParams(const cParticleGenerator& g) {
    const cEffectBlock fadeBlock = g.mDrawParam.sub(kBillboardKindFadeBlock);
    if (g.mExtra48Bytes == 0 || g.mpBuffer == nullptr || !fadeBlock.holds(0, sizeof(cParticleFadeParams))) return nullptr;
    return fadeBlock.data();
}

void billboardFinishBirth(cParticleGenerator& g, cParticleNodeBase* node, const u8* fadeParams) {
    if (fadeParams != nullptr) {
        KxVector4 directions[3];
        particleFadeDirection(directions, fadeParams, g.mMatrix);
        std::memcpy(static_cast<u8*>(g.mpBuffer) + g.mExtra48Offset + u32(node->mIndex) * g.mExtra48Bytes, directions,
                    sizeof(directions));
    }
    g.pickTexturePattern(node);
}

const u8* cParticleGeneratorBillboard::birthFadeParams() const { return billboardBirthFadeParams(*this); }

void cParticleGeneratorBillboard::finishBirth(cParticleNodeBase* node, const u8* fadeParams) {
    billboardFinishBirth(*this, node, fadeParams);
}

cBillboardShapeBirth billboardShapeBirth(const cParticleGenerator& g, bool lite) {
    const cEffectBlock& k = g.mDrawParam;
    cBillboardShapeBirth birth;
    birth.mpRotationCurve = lite ? nullptr : k.curve32(kBillboardKindRotationCurve, cEffectCurve::FLOAT_KEY);
    billboardReadRanges(birth.mRotation, k, kBillboardKindRotation);
    for (u32 i = 0; i < 2; ++i) {
        birth.mValue[i] = k.f32At(kBillboardKindValue + 4 * i);
        birth.mValue[2 + i] = k.f32At(kBillboardKindValueRate + 4 * i);
    }
    birth.mRandomSign = k.u8At(kBillboardKindSign) != 0;
    birth.mLite = lite;
    return birth;
}

namespace {

// The shape birth, inlined into the billboard birth.
[[gnu::always_inline]] inline void fillShape(cParticleGenerator& g, cParticleNodeBase* node,
                                             const cBillboardShapeRefs& shape, const cBillboardShapeBirth& birth) {
    const bool lite = birth.mLite;
    const f32 g0 = g.initParticleGrowth(node, 0.0f);
    (*shape.mpShape)[0][cBillboardRecord::SHAPE_SIZE] = (*shape.mpShape)[1][cBillboardRecord::SHAPE_SIZE] =
        g0 * g.mUniformScale;
    u32 counter = g.mRandomCounter2;
    f32 rotation = 0.0f, speed = 0.0f;
    initRotation(g, counter, node, birth.mRotation, birth.mpRotationCurve, birth.mRandomSign, rotation, speed);
    (*shape.mpShape)[0][cBillboardRecord::SHAPE_ROTATION] = (*shape.mpShape)[1][cBillboardRecord::SHAPE_ROTATION] =
        rotation;
    *shape.mpRotationSpeed = speed;
    f32 value = 1.0f, rate = 0.0f;
    if (!lite) {
        value = effectRandomFloat(counter, birth.mValue[0], birth.mValue[1]);
        rate = effectRandomFloat(counter, birth.mValue[2], birth.mValue[3]);
        if (rate != 0.0f) node->mMode |= BILLBOARD_MODE_VALUE_RATE;
    }
    g.mRandomCounter2 = counter;
    (*shape.mpShape)[0][cBillboardRecord::SHAPE_VALUE] = (*shape.mpShape)[1][cBillboardRecord::SHAPE_VALUE] = value;
    *shape.mpValueRate = rate;
}

}  // namespace

void billboardFillShape(cParticleGenerator& g, cParticleNodeBase* node, const cBillboardShapeRefs& shape,
                        const cBillboardShapeBirth& birth) {
    fillShape(g, node, shape, birth);
}

f32 billboardRotationDamping(const cParticleGenerator& g) { return g.mDrawParam.f32At(kBillboardKindDamping); }

namespace {

// The shape step of the node's current and previous slots `c` and `q`,
// inlined into the billboard record step that every live billboard
// particle takes a frame.
[[gnu::always_inline]] inline bool stepShape(cParticleGenerator& g, cParticleNodeBase* node,
                                             const cBillboardShapeRefs& shape, bool lite, f32 damping, u32 c, u32 q) {
    f32 (&slots)[2][4] = *shape.mpShape;
    if ((node->mMode & (cParticleGenerator::NODE_GROWTH_RATE | cParticleGenerator::NODE_GROWTH_CURVE)) != 0 &&
        !g.updateParticleGrowth(node, 0.0f)) {
        return false;
    }
    slots[c][cBillboardRecord::SHAPE_SIZE] = node->mGrowth[c] * g.mUniformScale;
    billboardUpdateRotation(g, node, slots[q][cBillboardRecord::SHAPE_ROTATION],
                            slots[c][cBillboardRecord::SHAPE_ROTATION], *shape.mpRotationSpeed,
                            lite ? 0 : kBillboardKindRotationCurve, damping);
    if ((node->mMode & BILLBOARD_MODE_VALUE_RATE) != 0) {
        const f32 value = slots[q][cBillboardRecord::SHAPE_VALUE] + *shape.mpValueRate;
        if (value < 0.0f) return false;
        slots[c][cBillboardRecord::SHAPE_VALUE] = std::min(value, kBillboardValueMax);
    }
    return true;
}

}  // namespace

bool billboardStepShape(cParticleGenerator& g, cParticleNodeBase* node, const cBillboardShapeRefs& shape, bool lite,
                        f32 damping) {
    return stepShape(g, node, shape, lite, damping, billboardCurrentSlot(*node), billboardPreviousSlot(*node));
}

namespace {

cBillboardShapeRefs billboardShapeOf(cBillboardRecord* p) { return {&p->mShape, &p->mRotationSpeed, &p->mValueRate}; }

}  // namespace

void billboardAdjustOwnerColors(cParticleGenerator& g, cParticleNodeBase& node, u32* const (&slots)[2], u32 count) {
    if (!billboardOwnerColorHooked(g) || count == 0 || count > 2) return;
    const u32 c = billboardCurrentSlot(node);
    u32 colors[2] = {};
    std::memcpy(colors, slots[c], count * sizeof(u32));
    u32 factor = node.mFactor88[c];
    g.mpEffect->adjustParticleColors(&g, colors, count, &factor);
    for (u32 s = 0; s < 2; ++s) {
        std::memcpy(slots[s], colors, count * sizeof(u32));
        node.mFactor88[s] = factor;
    }
}

namespace {

// The birth's first steps, inlined into the billboard birth.
[[gnu::always_inline]] inline bool beginBirth(cParticleGenerator& g, cParticleNodeBase* node, cParticleSpawnInfo* spawn,
                                              const cParticlePatternFields& fields) {
    if (!g.initCommonParticleInline(node, spawn)) return false;
    cParticlePatternRequest pattern;
    g.initParticlePattern(node, pattern);
    const cResource* anim = g.mBirthTableHeld ? g.mBirthTable.mpAnimation
                                              : particleEntryResource(g.mpEntry, rEffectList::SLOT_ANIMATION);
    particleStorePattern(node, static_cast<const rEffectAnim*>(anim), pattern, fields);
    billboardInitStateWords(g, node, pattern);
    g.initParticleFactor(node);
    return true;
}

}  // namespace

bool billboardBeginBirth(cParticleGenerator& g, cParticleNodeBase* node, cParticleSpawnInfo* spawn,
                         const cParticlePatternFields& fields) {
    return beginBirth(g, node, spawn, fields);
}

cParticleGeneratorBillboard::cBirth cParticleGeneratorBillboard::makeBirth() const {
    cBirth b;
    b.mShape = billboardShapeBirth(*this, false);
    b.mpColorCurve = billboardColorCurve(*this, kBillboardKindColorCurve);
    b.mpFadeParams = birthFadeParams();
    const u32 flags = mBirthTable.mPatternFlags;
    b.mStillPattern = mBirthTable.mpAnimation == nullptr && (flags & PATTERN_FLIP_BITS) == 0;
    for (u32 m = 0; m < 2; ++m) {
        b.mPatternFlags[m] = u16(m != 0 ? flags ^ PATTERN_MIRROR_BIT : flags);
        b.mDrawFlags[m] = billboardDrawFlags(mDrawParam.u8At(kBillboardKindDrawByte), b.mPatternFlags[m]);
    }
    return b;
}

// A still pattern: one frame, its flags and the draw flags by the mirror bit.
[[gnu::always_inline]] inline void cParticleGeneratorBillboard::storeStillPattern(cBillboardRecord* p, const cBirth& b,
                                                                                u32 mirrored) const {
    cParticlePatternState state;
    state.mFlags = b.mPatternFlags[mirrored];
    state.mFrameCount = 1;
    p->mPattern = state;
    p->mShape[0][cBillboardRecord::SHAPE_FRAME] = p->mShape[1][cBillboardRecord::SHAPE_FRAME] = 0.0f;
    p->mPatternRandom = 0.0f;
    p->mFlags |= cParticleNodeBase::FLAG_EMITTED;
    billboardDrawFlags(*p) = b.mDrawFlags[mirrored];
    billboardGeneratorFlags(*p) = mFrameFlags;
}

// The first steps of a birth during an emission step: without a pattern
// resource or flips the pattern is one still frame, stored at the record's
// own offsets rather than through the request.
[[gnu::always_inline]] inline bool cParticleGeneratorBillboard::beginBillboardBirth(cBillboardRecord* p,
                                                                                  cParticleSpawnInfo* spawn) {
    if (!mBirthTableHeld || !mBirth.mStillPattern) return beginBirth(*this, p, spawn, kBillboardPatternFields);
    if (!initCommonParticleInline(p, spawn)) return false;
    storeStillPattern(p, mBirth, (p->mMode & NODE_MIRRORED) != 0 ? 1 : 0);
    initParticleFactor(p);
    return true;
}

// The colour at the birth's fade value, then the shape.
[[gnu::always_inline]] inline void cParticleGeneratorBillboard::fillBirthDraws(cBillboardRecord* p, const cBirth& b,
                                                                             f32 fadeValue) {
    p->mBaseColor = billboardInitColorBy(*this, p, p->mColorBlend, b.mpColorCurve, BILLBOARD_MODE_COLOR_CURVE, false);
    p->mColor[0] = p->mColor[1] = billboardEmitFade(*this, p->mBaseColor, fadeValue);
    fillShape(*this, p, billboardShapeOf(p), b.mShape);
}

void cParticleGeneratorBillboard::settleBirth(cBirth& b) {
    const cParticleBirthTable& t = mBirthTable;
    const cBillboardShapeBirth& shape = b.mShape;
    // The type block's ranges in place of its growth and factor curves.
    const bool ranges = (mFlags4 & 1u << 27) != 0;
    // Any draw gives a zero range's base (see buildFixedDraws).
    const f32 speed = shape.mRotation[2] + shape.mRotation[3] * effectRandomTables.mFloat[0];
    const bool fixedFade = mBirthTableHeld && t.mPlainBirth && t.mPlainTemplate && t.mPlainFixedFade;
    const bool fixedColour = b.mpColorCurve == nullptr && (mFlags4 & (COLOUR_BLEND_BITS | COLOUR_PICK_EITHER)) == 0;
    const bool fixedNode = (t.mpGrowthCurve == nullptr || ranges) && t.mGrowthFixed &&
                           (t.mpFactorCurve == nullptr || ranges) && t.mFactorFixed && mPatternRange == 0;
    const bool fixedShape = shape.mpRotationCurve == nullptr && shape.mRotation[1] == 0.0f &&
                            shape.mRotation[3] == 0.0f && !(shape.mRandomSign && speed != 0.0f) &&
                            shape.mValue[1] == 0.0f && shape.mValue[3] == 0.0f;
    b.mSettled = getDTI() == &DTI && fixedFade && b.mStillPattern && fixedColour && fixedNode && fixedShape &&
                 b.mpFadeParams == nullptr && !billboardOwnerColorHooked(*this);
    if (!b.mSettled) return;
    // The birth's own steps on a record of its own, the counter put back.
    cBillboardRecord& probe = b.mSettledRecord;
    probe = cBillboardRecord{};
    probe.mMode = mNodeInitWord;
    const u32 counter = mRandomCounter2;
    storeStillPattern(&probe, b, (probe.mMode & NODE_MIRRORED) != 0 ? 1 : 0);
    initParticleFactor(&probe);
    fillBirthDraws(&probe, b, t.mPlainFadeValue);
    b.mSettledDraws = mRandomCounter2 - counter;
    mRandomCounter2 = counter;
}

namespace {

// `bytes` bytes of fields of `from`, from `first` on, copied to `to` in
// whole stores.
template <size_t bytes, class Record, class Field, class Base>
[[gnu::always_inline]] inline void copyFieldRow(Record& to, const Record& from, Field Base::*first) {
    std::memcpy(static_cast<void*>(&(to.*first)), &(from.*first), bytes);
}

// The rows a settled birth copies: the growth and its rate, the factor's
// 8.8 pair and value, and the record's own fields from the pattern through
// the value rate (the 4 bytes after it are the record's padding).
static_assert(offsetof(cParticleNodeBase, mGrowthRate) == offsetof(cParticleNodeBase, mGrowth) + 8);
static_assert(offsetof(cParticleNodeBase, mFactor) == offsetof(cParticleNodeBase, mFactor88) + 8);
constexpr size_t kBillboardSettledTailBytes = 76;
static_assert(sizeof(cParticleNodeBase) + kBillboardSettledTailBytes + 4 == sizeof(cBillboardRecord));

}  // namespace

// A birth of a settled step, whose spawn holds no group counter: the common
// birth, which a settled step's fixed fade makes the template birth, then
// the fields every birth of the step writes alike, copied from the step's
// record.
[[gnu::always_inline]] inline bool cParticleGeneratorBillboard::settledBirth(cBillboardRecord* p,
                                                                           cParticleSpawnInfo* spawn) {
    templateBirth(p, spawn);
    const cBillboardRecord& from = mBirth.mSettledRecord;
    p->mKind1[0] = from.mKind1[0];
    p->mKind1[1] = from.mKind1[1];
    copyFieldRow<sizeof(p->mGrowth) + sizeof(f32)>(*p, from, &cParticleNodeBase::mGrowth);
    copyFieldRow<sizeof(p->mFactor88) + sizeof(f32)>(*p, from, &cParticleNodeBase::mFactor88);
    // The pattern through the value rate in whole rows, with the pad among
    // them, which nothing reads.
    copyFieldRow<kBillboardSettledTailBytes>(*p, from, &cBillboardRecord::mPattern);
    p->mMode = from.mMode;
    mRandomCounter2 += mBirth.mSettledDraws;
    // The pattern pick's number into the flags, as the pick stores it.
    const u32 flags = ((p->mFlags | cParticleNodeBase::FLAG_EMITTED) & ~0xFF0000u) | (mPatternBase & 0xFFu) << 16;
    p->mFlags = flags;
    return (flags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

void cParticleGeneratorBillboard::prepareBirths() {
    mBirth = makeBirth();
    settleBirth(mBirth);
}

const cParticleGeneratorBillboard::cBirth& cParticleGeneratorBillboard::birth() {
    if (!mBirthTableHeld) mBirth = makeBirth();
    return mBirth;
}

// Inline: the emission step's birth loop takes it for every new particle.
[[gnu::always_inline]] inline bool cParticleGeneratorBillboard::initBillboard(cParticleNodeBase* node,
                                                                            cParticleSpawnInfo* spawn) {
    auto* p = static_cast<cBillboardRecord*>(node);
    if (mBirthTableHeld && mBirth.mSettled && spawn->mpGroupCounter == nullptr) return settledBirth(p, spawn);
    if (!beginBillboardBirth(p, spawn)) return false;
    const cBirth& b = birth();
    fillBirthDraws(p, b, spawn->mFadeValue);
    billboardAdjustOwnerColor(*this, *p);
    // Read before the pattern pick, which leaves the flag as it is: the pick
    // stores the pattern byte of the word alone, and a load of the whole
    // word right after it would wait for that store to land.
    const bool inUse = (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
    finishBirth(node, b.mpFadeParams);
    return inUse;
}

bool cParticleGeneratorBillboard::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    return initBillboard(node, spawn);
}

void cParticleGeneratorBillboard::emitBirths(u32 count) {
    // A class over this one may have a birth of its own.
    if (getDTI() != &DTI) {
        cParticleGenerator::emitBirths(count);
        return;
    }
    // A settled step's loop takes its births alone: the spawn then stays in
    // the loop, whose dead stores to it go.
    if (mBirthTableHeld && mBirth.mSettled) {
        runBirthLoop(count, [this](cParticleNodeBase* node, cParticleSpawnInfo* spawn) __attribute__((always_inline)) {
            return settledBirth(static_cast<cBillboardRecord*>(node), spawn);
        });
        return;
    }
    runBirthLoop(count,
                 [this](cParticleNodeBase* node, cParticleSpawnInfo* spawn) { return initBillboard(node, spawn); });
}

namespace {

// What an update pass over Billboard-layout records looks up once: the
// kind block's curves and damping, the fade items and how the fade mode
// fades a colour.
struct cBillboardStepCall {
    const cEffectCurve* mpPatternCurve;
    const cEffectCurve* mpFactorCurve;
    const cEffectCurve* mpColorCurve;
    const u8* mpFadeItems;
    u32 mFadeItemBytes;
    f32 mDamping;
    bool mLite;
    bool mFades;       // fade modes 1-8
    bool mFadesAlpha;  // the odd ones

    cBillboardStepCall(const cParticleGenerator& g, bool lite)
        : mpPatternCurve(g.particlePatternCurve()),
          mpFactorCurve(g.particleFactorCurve()),
          mpColorCurve(lite ? nullptr : g.mDrawParam.curve(kBillboardKindColorCurve, cEffectCurve::COLOR_KEY)),
          mpFadeItems(g.mpBuffer != nullptr ? g.getFadeItem(0) : nullptr),
          mFadeItemBytes(g.mFadeItemBytes),
          mDamping(billboardRotationDamping(g)),
          mLite(lite),
          mFades(g.getFadeMode() >= 1 && g.getFadeMode() <= 8),
          mFadesAlpha((g.getFadeMode() & 1u) != 0),
          mLastFaded(cParticleGenerator::fadedColorOfMode(0, 0.0f, mFadesAlpha)) {}

    // billboardFadedColor with the lookups above; the last particle's
    // colour again when its base colour and fade held the same bits, as the
    // particles of one birth step mostly do.
    u32 fadedColor(const cParticleNodeBase* node, u32 base) const {
        if ((node->mFlags & 1u << 6) == 0 || !mFades) return base;
        u32 fadeBits;
        std::memcpy(&fadeBits, mpFadeItems + u32(node->mIndex) * mFadeItemBytes, sizeof fadeBits);
        const u64 key = u64(base) | u64(fadeBits) << 32;
        if (key != mLastFadeKey) {
            f32 fade;
            std::memcpy(&fade, &fadeBits, sizeof fade);
            mLastFadeKey = key;
            mLastFaded = cParticleGenerator::fadedColorOfMode(base, fade, mFadesAlpha);
        }
        return mLastFaded;
    }

    // particleFactorFixed, the last particle's again for a factor of the
    // same bits.
    u32 factorFixed(f32 factor) const {
        u32 bits;
        std::memcpy(&bits, &factor, sizeof bits);
        if (bits != mLastFactorBits) {
            mLastFactorBits = bits;
            mLastFactorFixed = particleFactorFixed(factor);
        }
        return mLastFactorFixed;
    }

    // The base colour and fade bits of the last faded colour, and that
    // colour: base 0 at fade +0 to begin with; the last factor's bits and
    // 8.8 form, +0 to begin with.
    mutable u64 mLastFadeKey = 0;
    mutable u32 mLastFaded;
    mutable u32 mLastFactorBits = 0;
    mutable u32 mLastFactorFixed = particleFactorFixed(0.0f);
};

// One update step of a Billboard-layout record; false ends the particle.
// Inline: the move loop takes it for every particle.
[[gnu::always_inline]] inline bool billboardStepRecord(cParticleGenerator& g, const cBillboardStepCall& call, cBillboardRecord* p) {
    cParticleNodeBase* node = p;
    const bool lite = call.mLite;
    const u32 c = billboardCurrentSlot(*node), q = billboardPreviousSlot(*node);
    if (!g.updateParticlePattern(node, p->mPattern, p->mPatternRandom, call.mpPatternCurve)) return false;
    p->mShape[c][cBillboardRecord::SHAPE_FRAME] = p->mPattern.mFrame;
    g.updateParticleFactor(node, call.mpFactorCurve, c, [&call](f32 factor) { return call.factorFixed(factor); });
    if (!lite && (node->mMode & BILLBOARD_MODE_COLOR_CURVE) != 0) {
        if (const cEffectCurve* curve = call.mpColorCurve) {
            p->mBaseColor = billboardCurveColor(curve, g.curveTime(curve, node->mAge), p->mColorBlend);
        }
    }
    p->mColor[c] = call.fadedColor(node, p->mBaseColor);
    return stepShape(g, node, billboardShapeOf(p), lite, call.mDamping, c, q);
}

// The update of a Billboard-layout generator through the step of its records.
bool billboardUpdateRecords(cParticleGenerator& g, bool lite) {
    const cBillboardStepCall call(g, lite);
    // The call by value: the move loop keeps its own copy of the step,
    // whose words the record stores then cannot overwrite.
    const auto stepRecord = [&g, call](cParticleNodeBase* n) {
        return billboardStepRecord(g, call, static_cast<cBillboardRecord*>(n));
    };
    return billboardUpdateWith(
        g, true,
        [&g, stepRecord](cParticleNodeBase* n) {
            if (!stepRecord(n)) return false;
            billboardAdjustOwnerColor(g, *static_cast<cBillboardRecord*>(n));
            return true;
        },
        stepRecord);
}

}  // namespace

bool cParticleGeneratorBillboard::updateParticles() {
    if (!billboardUpdateRecords(*this, false)) return false;
    if (mpLiveHead != nullptr) transformParticlePositions();
    return true;
}

// ---- LiteBillboard ----

bool cParticleGeneratorLiteBillboard::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    static constexpr u32 kNoCurves[] = {0};
    return cParticleGenerator::bindListEntry(owner, index, generatorNo) &&
           billboardKindBlockSound(mDrawParam, kNoCurves, kNoCurves, 0) &&
           computeBufferLayout(sizeof(cBillboardRecord), 0, NODE_FORM_BASE);
}

void cParticleGeneratorLiteBillboard::start() {
    cParticleGenerator::start();
    mDrawType = u8(billboardFadeOn(*this) ? BILLBOARD_DRAW_SIZE_QUADS_FADED : BILLBOARD_DRAW_SIZE_QUADS);
    billboardCopyColorPair(*this);
    mFlags4 |= kBillboardNoCurveMode;
}

// start picks the faded kind when the kind data carries a fade.
void cParticleGeneratorLiteBillboard::draw(cDraw& draw) {
    billboardDrawQuads(*this, draw, billboardViewFactor(*this), mDrawType == BILLBOARD_DRAW_SIZE_QUADS_FADED);
}

bool cParticleGeneratorLiteBillboard::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!billboardBeginBirth(*this, node, spawn, kBillboardPatternFields)) return false;
    auto* p = static_cast<cBillboardRecord*>(node);
    pickColor1(p->mBaseColor);
    p->mColorBlend = 0;
    p->mColor[0] = p->mColor[1] = billboardEmitFade(*this, p->mBaseColor, spawn->mFadeValue);
    if (!mBirthTableHeld) mShapeBirth = billboardShapeBirth(*this, true);
    billboardFillShape(*this, p, billboardShapeOf(p), mShapeBirth);
    billboardAdjustOwnerColor(*this, *p);
    // Read before the pattern pick, which leaves it as it is (see Billboard).
    const bool inUse = (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
    pickTexturePattern(node);
    return inUse;
}

void cParticleGeneratorLiteBillboard::prepareBirths() { mShapeBirth = billboardShapeBirth(*this, true); }

bool cParticleGeneratorLiteBillboard::updateParticles() { return billboardUpdateRecords(*this, true); }
