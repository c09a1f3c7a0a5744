#include "fx/particle/generators/cParticleGeneratorModel.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/PolygonQuads.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

KX_DEFINE_CLASS(cParticleGeneratorModel, cParticleGenerator, 0);

namespace {

constexpr u32 kModelDrawByte = 3;
constexpr u32 kModelFadeFlagsAt = 2;
constexpr u32 kModelPatternWords = 72;
constexpr u32 kModelFadeOn = 1u << 6;
constexpr u32 kModelRateMode = 1u << 8;
constexpr u32 kModelPatternFromCurve = 1u << 4;
constexpr u32 kModelScrollBlockBytes = 64;

const cParticlePatternFields kModelPatternFields = [] {
    cParticlePatternFields f = billboardPatternFields(
        &cModelRecord::mPattern, [](const cModelRecord& r) { return &r.mPatternFrame[0]; },
        [](const cModelRecord& r) { return &r.mPatternFrame[1]; }, &cModelRecord::mPatternRandom);
    static const cModelRecord probe{};
    f.mAbsent = cParticlePatternFields::ABSENT_CLEAR_ALL;
    f.mExtraAt = s16(reinterpret_cast<const u8*>(&probe.mPatternMask) - reinterpret_cast<const u8*>(&probe));
    return f;
}();

const cEffectModelServices& modelServices() { return uEffect::sModelServices; }

KxVector3 modelMotionDirection(const cParticleGenerator& g, const cParticleNodeBase& n) {
    return polygonUnitOrAsIs(g.getMotionRecord(n.mIndex)->mDirection);
}

// Integer draws are taken modulo range + 1; a range of 0 draws nothing.
u32 modelDrawInRange(u32& counter, u32 base, u32 range) {
    return range == 0 ? base : base + effectRandomInteger(counter) % (range + 1);
}

}  // namespace

cResource* cParticleGeneratorModel::getModel() const {
    return particleEntryResource(mpEntry, rEffectList::SLOT_MODEL);
}

const rEffectAnim* cParticleGeneratorModel::getPattern() const {
    if (mDrawParam.u16At(MODEL_KIND_PATTERN) == 0) return nullptr;
    return static_cast<const rEffectAnim*>(particleEntryResource(mpEntry, rEffectList::SLOT_ANIMATION));
}

u32 cParticleGeneratorModel::getPartCount() const {
    const cResource* model = getModel();
    return model != nullptr && modelServices().primitiveCount != nullptr ? modelServices().primitiveCount(model) : 0;
}

u32 cParticleGeneratorModel::findPartIndex(u32 partNo) const {
    const cResource* model = getModel();
    if (model == nullptr || modelServices().findPrimitiveByParts == nullptr) return 0;
    const u32 index = modelServices().findPrimitiveByParts(model, partNo);
    return index < getPartCount() ? index : 0;
}

u32 cParticleGeneratorModel::layerAreaBytes() const {
    if (mDrawParam.u16At(MODEL_KIND_UV_SCROLL) == 0) return 0;
    const u32 n = mDrawParam.u8At(MODEL_KIND_LAYER_BYTE) & 0xFu;
    return (n + 1) * cModelRecord::LAYER_BYTES;
}

bool cParticleGeneratorModel::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    const cEffectBlock& k = mDrawParam;
    static constexpr u32 kFloatCurves[] = {MODEL_KIND_PART_CURVE, MODEL_KIND_RANGE_CURVE};
    static constexpr u32 kVectorCurves[] = {MODEL_KIND_ROTATION_CURVE, MODEL_KIND_SIZE_CURVE};
    if (!k.holds(0, MODEL_KIND_END) || !kindCurveSound(k, k.u16At(MODEL_KIND_COLOR_CURVE), cEffectCurve::COLOR_KEY)) {
        return false;
    }
    for (u32 at : kFloatCurves)
        if (!kindCurveSound(k, k.u16At(at), cEffectCurve::FLOAT_KEY)) return false;
    for (u32 at : kVectorCurves)
        if (!kindCurveSound(k, k.u16At(at), cEffectCurve::VECTOR_KEY)) return false;
    const u32 scrollAt = k.u16At(MODEL_KIND_UV_SCROLL);
    if (scrollAt != 0 && !k.holds(scrollAt, kModelScrollBlockBytes)) return false;
    const u32 layersAt = k.u16At(MODEL_KIND_LAYERS);
    const u32 layerCount = k.u8At(MODEL_KIND_LAYER_BYTE) & 0xFu;
    if (layersAt != 0 && !k.holds(layersAt, u64(layerCount) * MODEL_LAYER_RECORD_BYTES)) return false;
    // The pattern block names its image; an empty path is an unbound entry.
    const u32 patternAt = k.u16At(MODEL_KIND_PATTERN);
    if (patternAt != 0 && (!k.holds(patternAt, MODEL_PATTERN_END) || k.text(patternAt)[0] == '\0')) return false;
    if (k.text(MODEL_KIND_PATH)[0] == '\0' || getModel() == nullptr) return false;
    return computeBufferLayout(sizeof(cModelRecord), layerAreaBytes(), NODE_FORM_ROTATION);
}

void cParticleGeneratorModel::start() {
    cParticleGenerator::start();
    const cEffectBlock& k = mDrawParam;
    const u32 axes = k.u32At(MODEL_KIND_AXES);
    // Rotation order and direction axis type; the plane axis stays.
    applyAxisWord((mFlags2 >> 20 & 0xFu) | (axes & 0xFu) << 4 | (axes >> 4 & 0xFu) << 8);
    const u32 flags = k.u32At(MODEL_KIND_FLAGS);
    if (isUnitMode()) {
        mDrawType = u8(MODEL_DRAW_UNITS);
    } else {
        mDrawType = u8((k.u8At(kModelFadeFlagsAt) & 1u) != 0 ? MODEL_DRAW_FADED : MODEL_DRAW_UNFADED);
        if ((flags & 1u << 20) != 0) mUnitDrawMode = u8(mUnitDrawMode + 8);
    }
    mStretchRate = k.f32At(MODEL_KIND_STRETCH);
    mFlags4 = (mFlags4 & ~0xFFu) | k.u8At(MODEL_KIND_RATE_WORD);
    mColorA1 = k.u32At(kModelPatternWords);
    mColorB1 = k.u32At(kModelPatternWords + 4);
    mpColorKeys1 = k.holds(kModelPatternWords, 8) ? k.data() + kModelPatternWords : nullptr;
}

bool cParticleGeneratorModel::setupKindData() {
    cResource* model = getModel();
    const cEffectModelServices& s = modelServices();
    if (!isUnitMode() && model != nullptr && s.materialCount != nullptr && s.material != nullptr) {
        const sEffect* effects = sEffect::getInstance();
        for (u32 i = 0, n = s.materialCount(model); i < n; ++i) {
            const KxObject* material = s.material(model, i);
            if (effects == nullptr || !effects->isModelMaterialSupported(material)) return false;
        }
    }
    return prepareKindData(0);
}

void cParticleGeneratorModel::initModelPart(cModelRecord& p) {
    const cEffectBlock& k = mDrawParam;
    u32& counter = mRandomCounter2;
    const rEffectAnim* anim = getPattern();
    const cEffectCurve* curve = k.curve(MODEL_KIND_PART_CURVE, cEffectCurve::FLOAT_KEY);
    const bool rateMode = (k.u32At(MODEL_KIND_RATE_WORD) & kModelRateMode) != 0;
    const u8 mask = k.u8At(MODEL_KIND_PATTERN_MASK);
    const bool curveDrivesPattern = curve != nullptr && (mask & kModelPatternFromCurve) != 0;
    cParticlePatternRequest start;
    if (anim != nullptr) {
        const cEffectBlock pattern = k.sub(MODEL_KIND_PATTERN);
        start.mFlags = pattern.u16At(MODEL_PATTERN_FLAGS);
        const f32 startFrame =
            f32(modelDrawInRange(counter, pattern.u16At(MODEL_PATTERN_START), pattern.u16At(MODEL_PATTERN_START_RANGE)));
        start.mStartFrame = startFrame;
        start.mRate = pattern.f32At(MODEL_PATTERN_RATE);
        if (curveDrivesPattern) {
            const f32 r = effectRandomFloat(counter);
            const f32 value = particleEvalCurve(curve, curveTime(curve, p.mAge), r);
            start.mCurveRandom = r;
            const bool overLife = !curve->isEvaluatedOnce();
            if (rateMode) {
                start.mRate = std::max(value, 0.0f);
                if (overLife) p.mMode |= MODEL_MODE_PATTERN_CURVE, start.mFlags |= cParticlePatternState::RUNNING;
            } else {
                start.mStartFrame = modelPartFromCurve(value, pattern.f32At(MODEL_PATTERN_CLAMP));
                if (overLife) {
                    p.mMode |= MODEL_MODE_PATTERN_CURVE;
                    start.mFlags |= cParticlePatternState::RUNNING | cParticlePatternState::CURVE_FRAME;
                }
            }
        }
        start.mPattern = modelDrawInRange(counter, pattern.u8At(MODEL_PATTERN_NUMBER),
                                     pattern.u8At(MODEL_PATTERN_NUMBER_RANGE));
    }
    const bool noPattern = particleStorePattern(&p, anim, start, kModelPatternFields, anim != nullptr ? mask : 0);
    const u32 flags = k.u32At(MODEL_KIND_FLAGS);
    p.mPartFlags = u16(flags);
    if ((flags & MODEL_PART_RANDOM_REVERSE) != 0 && (effectRandomInteger(counter) & 1u) != 0) {
        p.mPartFlags |= MODEL_PART_REVERSE;
    }
    const u32 axes = k.u32At(MODEL_KIND_AXES);
    const u32 startPart = modelDrawInRange(counter, axes >> 12 & 0x3FFu, axes >> 22);
    const bool animate = (p.mPartFlags & MODEL_PART_ANIMATE) != 0;
    const f32 partRate = k.f32At(MODEL_KIND_PART_RATE);
    p.mPartValue = f32(startPart);
    p.mPartRate = 0.0f;
    if (curve == nullptr || (mask & kModelPatternFromCurve) != 0) {
        if (animate) p.mPartRate = partRate, p.mMode |= MODEL_MODE_SKIP_PART_STEP | MODEL_MODE_PART_RUNNING;
    } else {
        const f32 r = effectRandomFloat(counter);
        const bool overLife = !curve->isEvaluatedOnce();
        if (rateMode) {
            if (overLife) {
                p.mMode |= MODEL_MODE_RATE_CURVE | MODEL_MODE_SKIP_PART_STEP | MODEL_MODE_PART_RUNNING;
                p.mPartRate = r;
            } else if (animate) {
                p.mPartRate = particleEvalCurve(curve, curveTime(curve, p.mAge), r);
                p.mMode |= MODEL_MODE_SKIP_PART_STEP | MODEL_MODE_PART_RUNNING;
            }
        } else {
            p.mPartValue =
                modelPartFromCurve(particleEvalCurve(curve, curveTime(curve, p.mAge), r), k.f32At(MODEL_KIND_PART_CLAMP));
            if (overLife) {
                p.mMode |= MODEL_MODE_PART_CURVE;
                p.mPartRate = r;
            } else if (animate) {
                p.mPartRate = partRate;
                p.mMode |= MODEL_MODE_SKIP_PART_STEP | MODEL_MODE_PART_RUNNING;
            }
        }
    }
    setPartIndex(p, findPartIndex(u32(std::max(particleTruncate(p.mPartValue), 0))));
    if (!noPattern || (p.mMode & (MODEL_MODE_PART_RUNNING | MODEL_MODE_PART_CURVE)) != 0) {
        p.mFlags |= cParticleNodeBase::FLAG_EMITTED;
    } else {
        p.mFlags &= ~cParticleNodeBase::FLAG_EMITTED;
    }
}

void cParticleGeneratorModel::initTextureLayers(cModelRecord& p) {
    const cEffectBlock& k = mDrawParam;
    const u32 area = sizeof(cModelRecord);
    if (initParticleUvScroll(&p, k.u16At(MODEL_KIND_UV_SCROLL), area)) p.mMode |= MODEL_MODE_UV_SCROLL;
    p.mUvScrollOffset = u16(area);
    p.mPartWord &= ~0xF00u;
    const u32 layersAt = k.u16At(MODEL_KIND_LAYERS);
    const u32 layerByte = k.u8At(MODEL_KIND_LAYER_BYTE);
    const u32 n = layerByte & 0xFu;
    if (layersAt == 0 || n == 0) {
        p.mLayerOffset = 0;
        return;
    }
    p.mLayerOffset = u16(area + cModelRecord::LAYER_BYTES);
    p.mPartWord = u16(p.mPartWord | (layerByte & 3u) << 8 | (layerByte >> 4 & 3u) << 10);
    cModelTextureLayer* layer = p.layers();
    u32& counter = mRandomCounter2;
    for (u32 i = 0; i < n; ++i, ++layer) {
        const u32 at = layersAt + i * MODEL_LAYER_RECORD_BYTES;
        const auto ranged = [&](u32 field) { return k.f32At(at + field) + effectRandomFloat(counter) * k.f32At(at + field + 4); };
        layer->mFlags = 0;
        layer->mDecay = k.f32At(at + 32);
        layer->mUv[0][0] = layer->mUv[1][0] = ranged(0);
        layer->mSpeedU = ranged(16);
        if (layer->mSpeedU != 0.0f) layer->mFlags |= cModelTextureLayer::SCROLL_U;
        layer->mUv[0][1] = layer->mUv[1][1] = ranged(8);
        layer->mSpeedV = ranged(24);
        if (layer->mSpeedV != 0.0f) layer->mFlags |= cModelTextureLayer::SCROLL_V;
    }
}

bool cParticleGeneratorModel::updateModelPart(cModelRecord& p) {
    const cEffectBlock& k = mDrawParam;
    const cEffectCurve* curve = k.curve(MODEL_KIND_PART_CURVE, cEffectCurve::FLOAT_KEY);
    const bool frozen = (p.mFlags & NODE_STOPS_PATTERN) != 0;
    const u32 c = billboardCurrentSlot(p);
    if (p.mPatternMask != 0) {
        cParticlePatternState& s = p.mPattern;
        if (frozen) p.mMode &= ~MODEL_MODE_PATTERN_CURVE, s.mFlags &= u16(~cParticlePatternState::RUNNING);
        if ((p.mMode & MODEL_MODE_PATTERN_CURVE) != 0 && curve != nullptr) {
            const f32 value = particleEvalCurve(curve, curveTime(curve, p.mAge), p.mPatternRandom);
            if ((k.u32At(MODEL_KIND_RATE_WORD) & kModelRateMode) != 0) {
                s.mRate = std::max(value, 0.0f);
                if (!particlePatternStep(s)) return false;
            } else {
                const cEffectBlock pattern = k.sub(MODEL_KIND_PATTERN);
                f32 frame = modelPartFromCurve(value, pattern.f32At(MODEL_PATTERN_CLAMP));
                const f32 count = f32(s.mFrameCount), last = f32(s.mLastFrame) + 0.99999f;
                if ((s.mFlags & cParticlePatternState::LOOP) != 0) {
                    if (frame >= count) frame -= count;
                } else if (frame >= count) {
                    if ((s.mFlags & cParticlePatternState::END_AT_END) != 0) return false;
                    frame = last;
                }
                s.mFrame = frame;
            }
        }
        if (!particlePatternStep(s)) return false;
        p.mPatternFrame[c] = s.mFrame;
    }
    if (frozen) {
        p.mMode &= ~(MODEL_MODE_SKIP_PART_STEP | MODEL_MODE_PART_RUNNING | MODEL_MODE_PART_CURVE | MODEL_MODE_RATE_CURVE);
    }
    const u32 count = getPartCount();
    if ((p.mMode & MODEL_MODE_PART_CURVE) != 0) {
        const f32 value = curve != nullptr ? particleEvalCurve(curve, curveTime(curve, p.mAge), p.mPartRate) : 0.0f;
        p.mPartValue = modelPartFromCurve(value, k.f32At(MODEL_KIND_PART_CLAMP));
        setPartIndex(p, findPartIndex(u32(particleTruncate(p.mPartValue))));
    } else {
        if ((p.mMode & MODEL_MODE_SKIP_PART_STEP) != 0) {
            p.mMode &= ~MODEL_MODE_SKIP_PART_STEP;
            return true;
        }
        if ((p.mMode & MODEL_MODE_PART_RUNNING) == 0) return true;
        f32 rate = p.mPartRate;
        if ((p.mMode & MODEL_MODE_RATE_CURVE) != 0) {
            rate = curve != nullptr ? std::max(particleEvalCurve(curve, curveTime(curve, p.mAge), p.mPartRate), 0.0f)
                                    : 0.0f;
        }
        if (rate == 0.0f || count == 0) return true;
        const ModelPartStep step = modelPartStep(p.mPartValue, rate, p.mPartFlags, count);
        if (step.mEnded) return false;
        if (step.mStopped) p.mMode &= ~MODEL_MODE_PART_RUNNING;
        if (step.mValue == p.mPartValue && f32(step.mPartNo) == p.mPartValue) return true;
        p.mPartValue = step.mValue;
        setPartIndex(p, findPartIndex(step.mPartNo));
    }
    p.mMode |= 1u << 1;
    return true;
}

void cParticleGeneratorModel::updateTextureLayers(cModelRecord& p) {
    updateParticleUvScroll(&p, mDrawParam.u16At(MODEL_KIND_UV_SCROLL), p.mUvScrollOffset);
    cModelTextureLayer* layer = p.layers();
    if (layer == nullptr) return;
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const auto scroll = [c, q](f32 (&uv)[2][2], u32 axis, f32& speed, f32 decay) {
        f32& now = uv[c][axis];
        f32& before = uv[q][axis];
        now = before + speed;
        speed *= decay;
        // Offsets wrap by whole texture pairs so they stay small.
        if (now > 2.0f && before > 2.0f) now -= 2.0f, before -= 2.0f;
        if (now < -2.0f && before < -2.0f) now += 2.0f, before += 2.0f;
    };
    for (u32 i = 0, n = p.steppedLayers(); i < n; ++i, ++layer) {
        if ((layer->mFlags & cModelTextureLayer::SCROLL_U) != 0) scroll(layer->mUv, 0, layer->mSpeedU, layer->mDecay);
        if ((layer->mFlags & cModelTextureLayer::SCROLL_V) != 0) scroll(layer->mUv, 1, layer->mSpeedV, layer->mDecay);
    }
}

bool cParticleGeneratorModel::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    auto& p = *static_cast<cModelRecord*>(node);
    if (!cParticleGenerator::initParticle(&p, spawn)) return false;
    const cEffectBlock& k = mDrawParam;
    p.mPartWord = 0;
    initModelPart(p);
    billboardDrawFlags(p) = billboardDrawFlags(k.u8At(kModelDrawByte), 0);
    billboardGeneratorFlags(p) = mFrameFlags;
    p.mMode |= MODEL_MODE_CHANGED;
    p.mPartWord = u16(p.mPartWord | (k.u32At(MODEL_KIND_FLAGS) >> 20 & 0xFu) << 12);
    p.mShading = k.f32At(MODEL_KIND_SHADING);
    initParticleFactor(&p);
    p.mBaseColor = billboardInitColor(*this, &p, p.mColorBlend, MODEL_KIND_COLOR_CURVE, MODEL_MODE_COLOR_CURVE, false);
    p.mColor[0] = p.mColor[1] = billboardEmitFade(*this, p.mBaseColor, spawn->mFadeValue);
    initParticleGrowth(&p, 0.0f);
    const cKindRanges size(k, MODEL_KIND_SIZE), growth(k, MODEL_KIND_GROWTH);
    KxVector3 value{}, rate{};
    initVectorPair(&p, value, rate, size.v, growth.v, k.u16At(MODEL_KIND_SIZE_CURVE));
    value.w = rate.w = 0.0f;
    p.mSize[0] = p.mSize[1] = value;
    p.mGrowthVector = rate;
    if ((k.u32At(MODEL_KIND_FLAGS) & 1u << 31) != 0) p.mMode |= MODEL_MODE_GROWTH_DAMPING;
    if (const cEffectCurve* range = k.curve(MODEL_KIND_RANGE_CURVE, cEffectCurve::FLOAT_KEY)) {
        const u32 t = curveTime(range, p.mAge);
        p.mRange[0][0] = p.mRange[1][0] = particleEvalCurve(range, t, 1.0f);
        p.mRange[0][1] = p.mRange[1][1] = particleEvalCurve(range, t, 0.0f);
        if (!range->isEvaluatedOnce()) p.mMode |= MODEL_MODE_RANGE_CURVE;
    }
    const cKindRanges rotation(k, MODEL_KIND_ROTATION), speed(k, MODEL_KIND_ANGULAR_SPEED);
    initParticleRotation(&p, rotation.v, speed.v, k.u16At(MODEL_KIND_ROTATION_CURVE));
    p.mDirection[0] = p.mDirection[1] = modelMotionDirection(*this, p);
    p.mUvScrollOffset = 0;
    p.mLayerOffset = 0;
    if (k.u16At(MODEL_KIND_UV_SCROLL) != 0 && mNodeStride >= sizeof(cModelRecord) + layerAreaBytes()) {
        initTextureLayers(p);
    } else {
        p.mPartWord &= ~0xF00u;
    }
    billboardAdjustOwnerColor(*this, p);
    pickTexturePattern(&p);
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorModel::moveParticle(cModelRecord& p) {
    const cEffectBlock& k = mDrawParam;
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    if ((p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0 && !updateModelPart(p)) return false;
    updateParticleFactor(&p);
    if ((p.mMode & MODEL_MODE_COLOR_CURVE) != 0) {
        if (const cEffectCurve* curve = k.curve(MODEL_KIND_COLOR_CURVE, cEffectCurve::COLOR_KEY)) {
            p.mBaseColor = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mColorBlend);
            p.mMode |= 1u << 1;
        }
    }
    if ((p.mFlags & kModelFadeOn) != 0) {
        p.mColor[c] = billboardFadedColor(*this, &p, p.mBaseColor);
        p.mMode |= 1u << 1;
    } else {
        p.mColor[c] = p.mBaseColor;
    }
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, 0.0f)) return false;
    if ((p.mMode & NODE_VECTOR_CURVE) != 0) {
        if (const cEffectCurve* curve = k.curve(MODEL_KIND_SIZE_CURVE, cEffectCurve::VECTOR_KEY)) {
            KxVector4 v{};
            particleEvalVectorCurve(&v, curve, curveTime(curve, p.mAge), &p.mGrowthVector.x);
            p.mSize[c] = {v.x * p.mGrowthVector.x, v.y * p.mGrowthVector.y, v.z * p.mGrowthVector.z, 0.0f};
        }
    } else {
        p.mSize[c] = p.mSize[q] + p.mGrowthVector;
        p.mSize[c].w = 0.0f;
        if ((p.mMode & MODEL_MODE_GROWTH_DAMPING) != 0) {
            p.mGrowthVector.x *= k.f32At(MODEL_KIND_GROWTH_DAMPING);
            p.mGrowthVector.y *= k.f32At(MODEL_KIND_GROWTH_DAMPING + 4);
            p.mGrowthVector.z *= k.f32At(MODEL_KIND_GROWTH_DAMPING + 8);
        }
    }
    if ((p.mMode & MODEL_MODE_RANGE_CURVE) != 0) {
        if (const cEffectCurve* range = k.curve(MODEL_KIND_RANGE_CURVE, cEffectCurve::FLOAT_KEY)) {
            const u32 t = curveTime(range, p.mAge);
            p.mRange[c][0] = particleEvalCurve(range, t, 1.0f);
            p.mRange[c][1] = particleEvalCurve(range, t, 0.0f);
        }
    }
    if ((p.mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) != 0) {
        updateParticleRotation(&p, k.u16At(MODEL_KIND_ROTATION_CURVE), k.f32At(MODEL_KIND_ANGULAR_DAMPING));
    }
    p.mDirection[c] = modelMotionDirection(*this, p);
    if (isFollowing()) p.mDirection[q] = p.mDirection[c];
    if (p.mUvScrollOffset != 0) updateTextureLayers(p);
    return true;
}

bool cParticleGeneratorModel::updateParticles() {
    return billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
        auto& p = *static_cast<cModelRecord*>(n);
        if (!moveParticle(p)) return false;
        if (billboardOwnerColorHooked(*this)) {
            billboardAdjustOwnerColor(*this, p);
            p.mMode |= 1u << 1;
        }
        return true;
    });
}

void cParticleGeneratorModel::postUpdate() {
    if (isUnitMode()) {
        updateUnits();
        return;
    }
    if (mpEffect == nullptr) return;
    const f32 defaultShading = mDrawParam.f32At(MODEL_KIND_SHADING);
    const f32 u = mSubFrame;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        auto& p = *static_cast<cModelRecord*>(node);
        const KxVector3& a = p.mPos[billboardPreviousSlot(p)];
        const KxVector3& b = p.mPos[billboardCurrentSlot(p)];
        const KxVector3 at{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u, 0.0f};
        p.mShading = mpEffect->getParticleShading(this, at, defaultShading);
    }
}
