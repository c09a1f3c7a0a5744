// Particle paths: the per-particle state in the node's extra area from
// which the strip and line kinds take their points every frame. Built here:
// the trail (type 0), the rigid shape (type 1), the tether (type 2), the
// chain (type 3), the spinning point (type 4), the oriented point (type 5,
// in cParticleOrientedPath.cpp), the spinning offset (type 6) and the owner's hooks for types 7 and above; a
// path whose state does not fit the node's extra area is never touched.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/KxEaseCurve.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleStrandState.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/effectRandomTables.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

constexpr u32 kPathTrail = 0;
constexpr u32 kPathTether = 2;
constexpr u32 kPathChain = 3;
constexpr u32 kPathOriented = 5;
constexpr u32 kPathHooks = 7;
// Tether: the snap length's base and range; the state byte of the placement word.
constexpr u32 kPathSnapLength = 0;
constexpr u32 kPathTetherInactive = 0;
constexpr u32 kPathTetherAttached = 1;
constexpr u32 kPathTetherSnapped = 2;
// Chain: the root ramp byte and the curves with their chain flag bits.
constexpr u32 kPathChainRootRamp = 6;
constexpr u32 kPathChainCurveFlags = 0x3C;
constexpr f32 kPathEpsilon = 1.1920929e-7f;

constexpr u32 kPathShape = 1;
// Rigid shape: path block fields.
constexpr u32 kPathShapeScales = 0;
constexpr u32 kPathShapeRates = 24;
constexpr u32 kPathShapeAngles = 48;
constexpr u32 kPathShapeSpeeds = 72;
constexpr u32 kPathShapeRotationDecay = 100;
constexpr u32 kPathShapeScaleCurve = 104;
constexpr u32 kPathShapeRotationCurve = 108;
constexpr u32 kPathShapeTemplate = 112;

// The rigid shape's state after its two point lists.
struct cPathShapeState {
    KxVector3 mRotation[2];
    KxVector3 mAngularSpeed;
    KxVector3 mScale[2];
    f32 mScaleRate[3];
};

constexpr u32 kPathSpin = 4;
// Spinning point: path block fields and the node mode bits of its value.
constexpr u32 kPathSpinAngles = 0;
constexpr u32 kPathSpinSpeeds = 24;
constexpr u32 kPathSpinValueCurve = 50;
constexpr u32 kPathSpinRotationDecay = 52;
constexpr u32 kPathSpinValue = 56;
constexpr u32 kPathSpinRate = 64;
constexpr u32 kPathSpinValueDecay = 72;
constexpr u32 kPathSpinRotationCurve = 76;
constexpr u32 kPathSpinBlockBytes = 80;
constexpr u32 kPathSpinValueRate = 1u << 9;
constexpr u32 kPathSpinValueCurveMode = 1u << 22;

// The spinning point's state after its two point lists (the spinning
// offset's after its three).
struct alignas(16) cPathSpinState {
    KxVector3 mRotation[2];
    KxVector3 mAngularSpeed;
    f32 mValue[2];
    f32 mRate;
};

constexpr u32 kPathSpinOffset = 6;
// Spinning offset: path block fields.
constexpr u32 kPathOffsetValues = 80;
constexpr u32 kPathOffsetCountdown = 104;
constexpr u32 kPathOffsetCurve = 108;
constexpr u32 kPathOffsetEase = 112;
constexpr u32 kPathOffsetFlags = 120;
constexpr u32 kPathOffsetRanges = 128;
constexpr u32 kPathOffsetRateRanges = 152;
constexpr u32 kPathOffsetBlockBytes = 176;
constexpr u32 kPathOffsetEaseAlong = 1u << 8;
constexpr u32 kPathOffsetLimit = 1u << 9;
constexpr u32 kPathOffsetNoCountdown = 1u << 10;

struct cPathOffsetState {
    cPathSpinState mSpin;
    KxVector3 mOffset[2];
    f32 mRate[3];
    f32 mValues[3];
    u32 mSeed;
    u32 mCountdown;
};
static_assert(sizeof(cPathOffsetState) <= 144);

// The tether's anchor record after its history.
struct cPathTetherState {
    KxVector3 mLocalOffset;
    cParticlePlacement mPlacement;
    f32 mSnapLength;
};

// p through rows 0-2 of m, without the translation.
KxVector3 pathRotate(const KxVector3& p, const KxMatrix44& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0], p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2], 0.0f};
}

u32 pathTetherState(const cPathTetherState& s) { return s.mPlacement.mWord >> 16 & 0xFFu; }
void pathSetTetherState(cPathTetherState& s, u32 state) {
    s.mPlacement.mWord = (s.mPlacement.mWord & ~0xFF0000u) | (state & 0xFFu) << 16;
}

}  // namespace

void cParticleGenerator::stepPathVector(const cParticleNodeBase* node, KxVector3 (&values)[2],
                                        const cEffectCurve* curve, const f32 (&rates)[3]) const {
    const u32 current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    if (curve != nullptr) {
        KxVector4 out{};
        particleEvalVectorCurve(&out, curve, curveTime(curve, node->mAge), rates);
        values[current] = {out.x, out.y, out.z, 0.0f};
        return;
    }
    const KxVector3& v = values[previous];
    values[current] = {v.x + rates[0], v.y + rates[1], v.z + rates[2], 0.0f};
}

bool cParticleGenerator::pathFits(const cParticlePathNode* node) const {
    const u32 n = node->getPointCount();
    const u32 bytes = calcExtraBufferSize(n, node->getPathType(), node->mPath >> 28);
    return n != 0 && u64(mNodeBytes) + bytes <= mNodeStride;
}

bool cParticleGenerator::bindParticlePath(u32 pathWord) {
    if (mNodeForm != NODE_FORM_PATH) return false;
    const u32 n = pathWord >> 8 & 0xFFu;
    const u32 bytes = calcExtraBufferSize(n, pathWord & 0xFFu, pathWord >> 28);
    if (n == 0 || u64(mNodeBytes) + bytes > mNodeStride) return false;
    mPathWord = pathWord;
    return true;
}

KxVector3* cParticleGenerator::pathList(cParticlePathNode* node, u32 list) const {
    return reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(node) + mNodeBytes) + list * node->getPointCount();
}

void cParticleGenerator::initParticlePath(cParticlePathNode* node, const cEffectBlock& path,
                                          const cParticleSpawnInfo* spawn) {
    const u32 type = node->getPathType();
    if (type >= kPathHooks) {
        if (mpEffect != nullptr) mpEffect->pathInitHook(this, node, spawn);
        return;
    }
    if (!pathFits(node)) return;
    const u32 n = node->getPointCount();
    const KxVector3 at = node->current();
    if (type == kPathTrail || type == kPathTether) {
        for (u32 i = 0; i < n; ++i) {
            pathList(node, 0)[i] = pathList(node, 1)[i] = {};
            pathList(node, 2)[i] = {at.x, at.y, at.z, 0.0f};
        }
    }
    if (type == kPathTether) {
        auto* state = reinterpret_cast<cPathTetherState*>(pathList(node, 3));
        state->mSnapLength = effectRandomFloat(mRandomCounter2, path.f32At(kPathSnapLength),
                                               path.f32At(kPathSnapLength + 4));
        state->mLocalOffset = spawn != nullptr ? spawn->mLocalOffset : KxVector3{};
        state->mPlacement = spawn != nullptr ? spawn->mPlacement : cParticlePlacement{};
        pathSetTetherState(*state, state->mSnapLength > 0.0f ? kPathTetherAttached : kPathTetherInactive);
    } else if (type == kPathChain) {
        initPathChain(node, path);
    } else if (type == kPathSpin) {
        initPathSpin(node, path);
        buildSpinPoints(node, path, true);
    } else if (type == kPathShape) {
        initPathShape(node, path);
        buildShapePoints(node, path, true);
    } else if (type == kPathSpinOffset) {
        initPathSpinOffset(node, path);
    } else if (type == kPathOriented) {
        initPathOriented(node, path);
    }
}

u8 cParticleGenerator::updateParticlePath(cParticlePathNode* node, const cEffectBlock& path) {
    const u32 type = node->getPathType();
    if (type >= kPathHooks) {
        if (mpEffect != nullptr) mpEffect->pathStepHook(this, node);
        return 1;
    }
    if (!pathFits(node)) return 1;
    if (type == kPathTrail) {
        // Several frames stepped in one update shift the history once.
        if (mpEffect == nullptr || mpEffect->mStepIndex == 0) shiftPathHistory(node);
        buildTrailPoints(node, false);
    } else if (type == kPathTether) {
        updatePathTether(node);
    } else if (type == kPathChain) {
        updatePathChain(node, path);
    } else if (type == kPathSpin) {
        if (!updatePathSpin(node, path)) return 0;
        buildSpinPoints(node, path, false);
    } else if (type == kPathShape) {
        updatePathShape(node, path);
        buildShapePoints(node, path, false);
    } else if (type == kPathSpinOffset) {
        return updatePathSpinOffset(node, path) ? 1 : 0;
    } else if (type == kPathOriented) {
        updatePathOriented(node, path);
    }
    return 1;
}

void* cParticleGenerator::spinState(cParticlePathNode* node) const {
    return pathList(node, node->getPathType() == kPathSpinOffset ? 3 : 2);
}

void cParticleGenerator::initPathSpinOffset(cParticlePathNode* node, const cEffectBlock& path) {
    initPathSpin(node, path);
    auto* state = static_cast<cPathOffsetState*>(spinState(node));
    f32 ranges[12] = {};
    if (path.holds(0, kPathOffsetBlockBytes)) {
        std::memcpy(ranges, path.data() + kPathOffsetRanges, 24);
        std::memcpy(ranges + 6, path.data() + kPathOffsetRateRanges, 24);
    }
    KxVector3 offset, rate;
    initVectorPair(node, offset, rate, ranges, ranges + 6, path.u32At(kPathOffsetCurve));
    state->mOffset[0] = state->mOffset[1] = offset;
    state->mRate[0] = rate.x, state->mRate[1] = rate.y, state->mRate[2] = rate.z;
    for (u32 i = 0; i < 3; ++i) {
        state->mValues[i] = effectRandomFloat(mRandomCounter2, path.f32At(kPathOffsetValues + 8 * i),
                                              path.f32At(kPathOffsetValues + 8 * i + 4));
    }
    state->mSeed = mRandomCounter;
    drawOffsetCountdown(node, path);
    jitterOffsetPoints(node, path);
    buildOffsetPoints(node, path, true);
}

void cParticleGenerator::drawOffsetCountdown(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = static_cast<cPathOffsetState*>(spinState(node));
    state->mCountdown = effectDrawInteger(path.u16At(kPathOffsetCountdown), path.u16At(kPathOffsetCountdown + 2),
                                          effectRandomInteger(mRandomCounter2));
}

bool cParticleGenerator::updatePathSpinOffset(cParticlePathNode* node, const cEffectBlock& path) {
    if (!updatePathSpin(node, path)) return false;
    auto* state = static_cast<cPathOffsetState*>(spinState(node));
    const cEffectCurve* curve = (node->mMode & NODE_VECTOR_CURVE) != 0
                                    ? mDrawParam.curveAt(path.u32At(kPathOffsetCurve), cEffectCurve::VECTOR_KEY)
                                    : nullptr;
    stepPathVector(node, state->mOffset, curve, state->mRate);
    if ((path.u32At(kPathOffsetFlags) & kPathOffsetNoCountdown) == 0) {
        if (state->mCountdown != 0) {
            --state->mCountdown;
        } else {
            jitterOffsetPoints(node, path);
            drawOffsetCountdown(node, path);
        }
    }
    buildOffsetPoints(node, path, false);
    return true;
}

void cParticleGenerator::jitterOffsetPoints(cParticlePathNode* node, const cEffectBlock& path) {
    const u32 n = node->getPointCount();
    auto* state = static_cast<cPathOffsetState*>(spinState(node));
    KxVector3* jitter = pathList(node, 2);
    const u32 slot = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    jitter[0] = jitter[n - 1] = {};
    if (n < 3) return;
    for (u32 k = 1; k + 1 < n; ++k) {
        f32 xyz[3];
        for (f32& v : xyz) v = effectRandomTables.mFloat[++state->mSeed & cEffectRandomTables::MASK] - 0.5f;
        jitter[k].x = xyz[0], jitter[k].y = xyz[1], jitter[k].z = xyz[2];
    }
    const f32 g = node->mGrowth[slot];
    const KxVector3& o = state->mOffset[slot];
    KxVector3 amplitude{o.x * state->mValues[0] * g, o.y * state->mValues[1] * g, o.z * state->mValues[2] * g, 0.0f};
    const u32 flags = path.u32At(kPathOffsetFlags);
    if ((flags & kPathOffsetLimit) != 0) {
        const f32 limit = state->mSpin.mValue[slot] / f32(n - 1);
        const f32 length = amplitude.length();
        if (length > limit) amplitude = amplitude * (limit / length);
    }
    const KxEaseCurve ease{path.f32At(kPathOffsetEase), path.f32At(kPathOffsetEase + 4)};
    const f32 h = f32(n - 1) * 0.5f;
    for (u32 k = 1; k + 1 < n; ++k) {
        f32 e = 1.0f;
        if ((flags & kPathOffsetEaseAlong) != 0) {
            const f32 x = f32(k) < h ? f32(k) * (1.0f / h) : 1.0f - (f32(k) - h) * (1.0f / h);
            e = ease.evaluate(x);
        }
        jitter[k].x *= e * amplitude.x;
        jitter[k].y *= e * amplitude.y;
        jitter[k].z *= e * amplitude.z;
    }
}

void cParticleGenerator::buildOffsetPoints(cParticlePathNode* node, const cEffectBlock&, bool follow) {
    const u32 n = node->getPointCount();
    const auto* state = static_cast<const cPathOffsetState*>(spinState(node));
    const KxVector3* jitter = pathList(node, 2);
    KxVector3 axis;
    effectAxisVector(axis, mFlags2 >> 20 & 0xFu);
    const KxVector3 direction = pathDirection(node);
    const u32 current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    for (const u32 slot : {current, previous}) {
        KxMatrix44 m;
        buildParticleMatrixScaled(m, node->mFlags, state->mSpin.mRotation[slot], direction,
                                  state->mOffset[slot] * node->mGrowth[slot]);
        const f32 spacing = n > 1 ? state->mSpin.mValue[slot] * (1.0f / f32(n - 1)) : 0.0f;
        KxVector3* points = pathList(node, slot);
        for (u32 k = 0; k < n; ++k) points[k] = pathRotate(axis * (f32(k) * spacing) + jitter[k], m);
        if (!follow) break;
    }
}

void cParticleGenerator::initPathShape(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = reinterpret_cast<cPathShapeState*>(pathList(node, 2));
    f32 ranges[24] = {};
    if (path.holds(0, sizeof(ranges))) std::memcpy(ranges, path.data() + kPathShapeScales, sizeof(ranges));
    KxVector3 scale, rate;
    initVectorPair(node, scale, rate, ranges, ranges + kPathShapeRates / 4, path.u32At(kPathShapeScaleCurve));
    state->mScale[0] = state->mScale[1] = scale;
    state->mScaleRate[0] = rate.x, state->mScaleRate[1] = rate.y, state->mScaleRate[2] = rate.z;
    KxVector3 angles, speeds;
    initRotationPair(node, angles, speeds, ranges + kPathShapeAngles / 4, ranges + kPathShapeSpeeds / 4,
                     path.u32At(kPathShapeRotationCurve));
    state->mRotation[0] = state->mRotation[1] = angles;
    state->mAngularSpeed = speeds;
}

void cParticleGenerator::updatePathShape(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = reinterpret_cast<cPathShapeState*>(pathList(node, 2));
    const u32 current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    const cEffectCurve* curve = (node->mMode & NODE_VECTOR_CURVE) != 0
                                    ? mDrawParam.curveAt(path.u32At(kPathShapeScaleCurve), cEffectCurve::VECTOR_KEY)
                                    : nullptr;
    stepPathVector(node, state->mScale, curve, state->mScaleRate);
    if ((node->mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) != 0) {
        updateRotationVector(node, state->mRotation[current], state->mRotation[previous], &state->mAngularSpeed.x,
                             path.u32At(kPathShapeRotationCurve), path.f32At(kPathShapeRotationDecay));
    }
}

void cParticleGenerator::buildShapePoints(cParticlePathNode* node, const cEffectBlock& path, bool follow) {
    const u32 n = node->getPointCount();
    const auto* state = reinterpret_cast<const cPathShapeState*>(pathList(node, 2));
    const KxVector3 direction = pathDirection(node);
    const u32 current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    for (const u32 slot : {current, previous}) {
        KxMatrix44 m;
        buildParticleMatrixScaled(m, node->mFlags, state->mRotation[slot], direction,
                                  state->mScale[slot] * node->mGrowth[slot]);
        KxVector3* points = pathList(node, slot);
        for (u32 k = 0; k < n; ++k) {
            // Template points past the path block read as the origin.
            const u32 at = kPathShapeTemplate + 16 * k;
            const KxVector3 p{path.f32At(at), path.f32At(at + 4), path.f32At(at + 8), 0.0f};
            points[k] = pathRotate(p, m);
        }
        if (!follow) break;
    }
}

void cParticleGenerator::initPathSpin(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = static_cast<cPathSpinState*>(spinState(node));
    f32 ranges[12] = {};
    if (path.holds(0, kPathSpinBlockBytes)) std::memcpy(ranges, path.data() + kPathSpinAngles, sizeof(ranges));
    KxVector3 angles, speeds;
    initRotationPair(node, angles, speeds, ranges, ranges + (kPathSpinSpeeds - kPathSpinAngles) / 4,
                     path.u32At(kPathSpinRotationCurve));
    state->mRotation[0] = state->mRotation[1] = angles;
    state->mAngularSpeed = speeds;
    const f32 r = effectRandomFloat(mRandomCounter2);
    const cEffectCurve* curve = mDrawParam.curveAt(path.u16At(kPathSpinValueCurve), cEffectCurve::FLOAT_KEY);
    f32 value;
    if (curve != nullptr) {
        value = std::max(particleEvalCurve(curve, curveTime(curve, node->mAge), r), 0.0f);
    } else {
        value = path.f32At(kPathSpinValue) + path.f32At(kPathSpinValue + 4) * r;
    }
    if (curve != nullptr && !curve->isEvaluatedOnce()) {
        state->mRate = r;
        node->mMode |= kPathSpinValueCurveMode;
    } else {
        state->mRate = effectRandomFloat(mRandomCounter2, path.f32At(kPathSpinRate), path.f32At(kPathSpinRate + 4));
        if (state->mRate != 0.0f) node->mMode |= kPathSpinValueRate;
    }
    state->mValue[0] = state->mValue[1] = value;
}

bool cParticleGenerator::updatePathSpin(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = static_cast<cPathSpinState*>(spinState(node));
    const u32 current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    if ((node->mMode & kPathSpinValueCurveMode) != 0) {
        const cEffectCurve* curve = mDrawParam.curveAt(path.u16At(kPathSpinValueCurve), cEffectCurve::FLOAT_KEY);
        const f32 v = curve != nullptr ? particleEvalCurve(curve, curveTime(curve, node->mAge), state->mRate)
                                       : state->mValue[previous];
        state->mValue[current] = std::max(v, 0.0f);
    } else if ((node->mMode & kPathSpinValueRate) != 0) {
        state->mValue[current] = state->mValue[previous] + state->mRate;
        state->mRate *= path.f32At(kPathSpinValueDecay);
        if (!(state->mValue[current] > 0.0f)) return false;
    }
    if ((node->mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) != 0) {
        updateRotationVector(node, state->mRotation[current], state->mRotation[previous], &state->mAngularSpeed.x,
                             path.u32At(kPathSpinRotationCurve), path.f32At(kPathSpinRotationDecay));
    }
    return true;
}

void cParticleGenerator::buildSpinPoints(cParticlePathNode* node, const cEffectBlock&, bool follow) {
    const u32 n = node->getPointCount();
    const auto* state = static_cast<const cPathSpinState*>(spinState(node));
    KxVector3 axis;
    effectAxisVector(axis, mFlags2 >> 20 & 0xFu);
    const KxVector3 direction = pathDirection(node);
    const u32 current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    for (const u32 slot : {current, previous}) {
        KxMatrix44 m;
        buildParticleMatrix(m, node->mFlags, state->mRotation[slot], direction, node->mGrowth[slot]);
        // A path of one point has no spacing: it stays on the particle.
        const f32 spacing = n > 1 ? state->mValue[slot] * (1.0f / f32(n - 1)) : 0.0f;
        KxVector3* points = pathList(node, slot);
        for (u32 k = 0; k < n; ++k) {
            points[k] = pathRotate(axis * (f32(k) * spacing), m);
        }
        if (!follow) break;
    }
}

void cParticleGenerator::shiftPathHistory(cParticlePathNode* node) {
    const u32 n = node->getPointCount();
    KxVector3* history = pathList(node, 2);
    for (u32 i = n - 1; i >= 1; --i) history[i] = history[i - 1];
    const KxVector3 at = node->current();
    history[0] = {at.x, at.y, at.z, 0.0f};
}

void cParticleGenerator::buildTrailPoints(cParticlePathNode* node, bool follow) {
    const u32 n = node->getPointCount();
    const KxVector3* history = pathList(node, 2);
    const u32 current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    for (const u32 slot : {current, previous}) {
        KxVector3* points = pathList(node, slot);
        const KxVector3 at = node->mPos[slot];
        for (u32 k = 0; k < n; ++k) {
            points[k] = history[k] - at;
            points[k].w = 0.0f;
        }
        if (!follow) break;
    }
}

KxVector3 cParticleGenerator::tetherAnchor(const KxVector3& localOffset, const cParticlePlacement& placement) const {
    const KxMatrix44 joint = mpJoint != nullptr ? mpJoint->mWorld : KxMatrix44::identity();
    const KxVector3 scale = jointScaleVector();
    KxVector3 local = localOffset;
    if (const rEffectStrip* strip = particleEntryStrip(mpEntry, rEffectList::SLOT_EMIT_STRIP)) {
        KxVector3 normal;
        if (sampleCommonStrip(*strip, placement, localOffset, local, normal)) return local;
    }
    return kxTransformPoint({local.x * scale.x, local.y * scale.y, local.z * scale.z, 0.0f}, joint);
}

void cParticleGenerator::updatePathTether(cParticlePathNode* node) {
    const u32 n = node->getPointCount();
    shiftPathHistory(node);
    KxVector3* history = pathList(node, 2);
    auto* state = reinterpret_cast<cPathTetherState*>(pathList(node, 3));
    const u32 slot = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    KxVector3* points = pathList(node, slot);
    const KxVector3 at = node->current();
    if (pathTetherState(*state) == kPathTetherSnapped) {
        for (u32 i = 0; i < n; ++i) points[i] = history[i] - at;
        return;
    }
    const KxVector3 anchor = tetherAnchor(state->mLocalOffset, state->mPlacement);
    points[0] = {};
    for (u32 k = 1; k + 1 < n; ++k) {
        const f32 e = f32(k) / f32(n - 1);
        points[k] = history[k] + (anchor - history[k]) * (e * e) - at;
    }
    points[n - 1] = anchor - at;
    for (u32 k = 0; k < n; ++k) points[k].w = 0.0f;
    const KxVector3 reach = anchor - at;
    if (pathTetherState(*state) == kPathTetherAttached && state->mSnapLength < reach.length()) {
        for (u32 k = n - 1; k >= 1; --k) history[k] = at + points[k];
        pathSetTetherState(*state, kPathTetherSnapped);
    }
}

u32 cParticleGenerator::storePathChainCurveTimes(cParticlePathNode* node, const cEffectBlock& path, u32 mask) {
    auto* chain = reinterpret_cast<cParticleStrandState*>(pathList(node, 2));
    struct PathCurve {
        u32 at;
        bool wide;
        u32 flag;
        u32 time;
        u32 keySize;
    };
    const PathCurve curves[] = {
        {132, false, cParticleStrandState::LENGTH_CURVE, cParticleStrandState::TIME_LENGTH, cEffectCurve::FLOAT_KEY},
        {136, true, cParticleStrandState::FORCE_A_CURVE, cParticleStrandState::TIME_FORCE_A, cEffectCurve::VECTOR_KEY},
        {140, true, cParticleStrandState::FORCE_B_CURVE, cParticleStrandState::TIME_FORCE_B, cEffectCurve::VECTOR_KEY},
        {134, false, cParticleStrandState::BIAS_CURVE, cParticleStrandState::TIME_BIAS, cEffectCurve::FLOAT_KEY},
    };
    u32 present = 0;
    for (const PathCurve& c : curves) {
        if ((mask & c.flag) == 0) continue;
        const cEffectCurve* curve = mDrawParam.curveAt(c.wide ? path.u32At(c.at) : path.u16At(c.at), c.keySize);
        if (curve == nullptr) continue;
        chain->mCurveTimes[c.time] = u16(curveTime(curve, node->mAge));
        present |= c.flag;
    }
    return present;
}

KxVector3 cParticleGenerator::pathDirection(const cParticlePathNode* node) const {
    const KxVector3 d = getMotionRecord(node->mIndex)->mDirection;
    return d.length() >= kPathEpsilon ? d.normalized() : d;
}

void cParticleGenerator::initPathChain(cParticlePathNode* node, const cEffectBlock& path) {
    const u32 n = node->getPointCount();
    auto* chain = reinterpret_cast<cParticleStrandState*>(pathList(node, 2));
    chain->mStrandFlags = n << 16 | u32(path.u8At(kPathChainRootRamp)) << 24;
    std::memset(chain->mCurveTimes, 0, sizeof(chain->mCurveTimes));
    chain->mStrandFlags |= storePathChainCurveTimes(node, path, kPathChainCurveFlags);
    setupStrand(chain, path, node->current(), pathDirection(node), node->mFlags, cParticleStrandState::recordBytes(n, 1));
    std::memcpy(pathList(node, 0), chain->points(0), 16 * n);
    std::memcpy(pathList(node, 1), chain->points(0), 16 * n);
}

void cParticleGenerator::updatePathChain(cParticlePathNode* node, const cEffectBlock& path) {
    auto* chain = reinterpret_cast<cParticleStrandState*>(pathList(node, 2));
    storePathChainCurveTimes(node, path, chain->mStrandFlags);
    stepStrand(chain, path, node->current(), pathDirection(node), node->mFlags,
                        cParticleStrandState::recordBytes(node->getPointCount(), 1));
    const u32 slot = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    std::memcpy(pathList(node, slot), chain->points(0), 16 * node->getPointCount());
}
