#include "fx/particle/cParticleNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/math/KxCubicCurve.h"
#include "core/math/KxSinTable.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleInfinite.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/ParticleFadeFrames.h"
#include "fx/particle/ParticleTruncate.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "render/device/cDraw.h"
#include "render/texture/rTexture.h"

// The class tree files nodes under the manager: a node is no particle
// generator to its users, though it borrows the generator's fade and draw
// services.
KX_DEFINE_CLASS(cParticleNode, cParticleManager, 0);
KX_DEFINE_CLASS(cParticleNodeInfinite, cParticleNode, 0);

namespace {

// Common block fields.
constexpr u32 kNodeCommonFlags = 8;
constexpr u32 kNodeCommonCapacity = 12;
constexpr u32 kNodeCommonFullCapacity = 1u << 2;
constexpr u32 kNodeCommonScale = 64;
constexpr u32 kNodeCommonScaleRange = 68;
constexpr u32 kNodeCommonRestartDelay = 172;
constexpr u32 kNodeCommonRestartRange = 174;
// Type block fields.
constexpr u32 kNodeTypeDescByte = 3;
constexpr u32 kNodeTypeParam = 32;
constexpr u32 kNodeTypeParamRange = 36;
constexpr u32 kNodeTypeSize = 40;
constexpr u32 kNodeTypeSizeRange = 44;
constexpr u32 kNodeTypeDescBits = 80;
constexpr u32 kNodeTypePatternRecord = 82;
constexpr u32 kNodeTypeFrame = 84;
constexpr u32 kNodeTypeFrameRange = 86;
constexpr u32 kNodeTypePatternMax = 92;
constexpr u32 kNodeTypeCurves = 352;
constexpr u32 kNodeTypeModeBits = 608;
constexpr u32 kNodeTypeCycleNum = 610;
constexpr u32 kNodeTypePeriod = 612;
constexpr u32 kNodeTypeLifeRange = 614;
constexpr u32 kNodeTypeCurveForm = 616;
constexpr u32 kNodeTypeVolume = 617;
constexpr u32 kNodeTypeAngle = 624;
constexpr u32 kNodeTypeAngleRange = 628;
constexpr u32 kNodeAnimSlot = 3;
constexpr u32 kNodeBaseBytes = 128;
constexpr f32 kNodePi = std::numbers::pi_v<f32>;

f32 nodeR(u32 i) { return effectRandomTables.mFloat[i & cEffectRandomTables::MASK]; }
u32 nodeU(u32 i) { return effectRandomTables.mInteger[i & cEffectRandomTables::MASK]; }

u16 nodeFadeItemBytes(u32 fadeMode) {
    if (fadeMode >= 1 && fadeMode <= 6) return 16;
    if (fadeMode == 7 || fadeMode == 8) return 48;
    return 4;
}

// Sine and cosine from the shared table, at the nearest of its steps.
f32 nodeSin(f32 radians) { return kxSinTable[kxSinTableIndex(radians / (2.0f * kNodePi))]; }
f32 nodeCos(f32 radians) {
    return kxSinTable[(kxSinTableIndex(radians / (2.0f * kNodePi)) + 1024) & (KX_SIN_TABLE_SIZE - 1)];
}

// NaN and values at or below 0 give 0.
u8 nodeColorByte(f32 v) { return v > 0.0f ? u8(std::min(v, 255.0f)) : u8(0); }

const rEffectAnim* nodeAnim(const void* entry) {
    cResource* resource = particleEntryResource(entry, kNodeAnimSlot);
    return kxCast<rEffectAnim>(resource);
}

const rTexture* nodeTexture(const void* entry) {
    cResource* resource = particleEntryResource(entry, 0);
    return kxCast<rTexture>(resource);
}

// The ellipsoid's unit point of particle entries at base b.
KxVector3 nodeEllipsoidUnit(u32 b) {
    const f32 theta = nodeR(b) * kNodePi;
    const f32 phi = nodeR(b + 2) * 2.0f * kNodePi;
    const f32 a = 2.0f * nodeSin(nodeR(b + 4) * kNodePi * 0.5f) - 1.0f;
    const f32 c = nodeSin(nodeR(b + 6) * kNodePi * 0.5f);
    return {a * nodeSin(phi) * nodeSin(theta), c * nodeCos(theta), a * nodeCos(phi) * nodeSin(theta), 0.0f};
}

}  // namespace

cParticleNode::cParticleNode() {
    mCapacity = 0;
    mLiveCount = 0;
}

// ---- Binding and start ----

bool cParticleNode::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleManager::bindListEntry(owner, index, generatorNo)) return false;
    const auto* list = static_cast<const rEffectList*>(owner->getEffectList());
    mKindFlags = (mKindFlags & ~0xF0FFu) | list->getTypeCode(index) | list->getFadeMode(index) << 12;
    u32 capacity = mParam.u16At(kNodeCommonCapacity);
    if ((mParam.u32At(kNodeCommonFlags) & kNodeCommonFullCapacity) == 0) {
        const u32 level = getParticleVolume();
        if (level == 0) capacity = (capacity * 5) >> 4;
        else if (level == 1) capacity = (capacity * 9) >> 4;
    }
    mCapacity = u16(std::max(capacity, 1u));
    mLiveCount = mCapacity;
    // The pseudo-particle and its fade item, laid out as node 0 of the base.
    mFadeItemBytes = nodeFadeItemBytes(getFadeMode());
    mFadeItemOffset = kNodeBaseBytes;
    mNodeBytes = mNodeStride = kNodeBaseBytes;
    mBufferSize = ((mFadeItemBytes + 15u) & ~15u) + kNodeBaseBytes;
    return true;
}

void cParticleNode::setupFromEntry() {
    cParticleManager::start();
    mBaseScale = mParam.f32At(kNodeCommonScale) + effectRandomFloat(mRandomCounter) * mParam.f32At(kNodeCommonScaleRange);
    const f32 param = mDrawParam.f32At(kNodeTypeParam) + effectRandomFloat(mRandomCounter) * mDrawParam.f32At(kNodeTypeParamRange);
    mParamWord = u16(particleTruncate(param * 256.0f));
    mDrawScale = 1.0f;
    Curve* curves[4] = {&mCentreCurve, &mExtentCurve, &mColorCurve, &mShapeCurve};
    for (u32 c = 0; c < 4; ++c) {
        for (u32 k = 0; k < 4; ++k) {
            const u32 at = kNodeTypeCurves + (c * 4 + k) * 16;
            curves[c]->mKey[k] = {mDrawParam.f32At(at), mDrawParam.f32At(at + 4), mDrawParam.f32At(at + 8),
                                  mDrawParam.f32At(at + 12)};
        }
    }
    const u32 bits = mDrawParam.u32At(kNodeTypeDescBits);
    const u32 low = billboardDrawFlags(mDrawParam.u8At(kNodeTypeDescByte), bits);
    const u32 features = mDrawParam ? effectDrawFlags(mpEffect != nullptr ? mpEffect->mMode : 0, mDrawParam.data(),
                                                      mDrawParam.getAvailable())
                                    : 0;
    mDrawDesc = u64(features) << 32 | low;
    mPeriod = mDrawParam.u16At(kNodeTypePeriod);
    mRate = mPeriod != 0 ? 2.0f / f32(mPeriod) : 1.0f;
    mCycleNum = mDrawParam.u16At(kNodeTypeCycleNum);
    mCurveForm = mDrawParam.u8At(kNodeTypeCurveForm);
    mPatternMax = u8(particleTruncate(mDrawParam.f32At(kNodeTypePatternMax)));
    mVolumeShape = mDrawParam.u8At(kNodeTypeVolume);
    if (nodeAnim(mpEntry) == nullptr) {
        mPatternOrigin[0] = mPatternOrigin[1] = 0;
        const rTexture* texture = nodeTexture(mpEntry);
        mCellSize = u16(texture != nullptr ? texture->getWidth() : 0);
        mColumns = 1;
        mPatternNum = 1;
        mNodeMode &= ~NODE_PATTERN_ANIM;
    }
}

bool cParticleNode::takePatternGrid() {
    const rEffectAnim* anim = nodeAnim(mpEntry);
    rEffectAnim::Pattern pattern{};
    if (anim == nullptr || !anim->getPattern(mDrawParam.u8At(kNodeTypePatternRecord), pattern)) return false;
    mPatternOrigin[0] = pattern.mGridX;
    mPatternOrigin[1] = pattern.mGridY;
    mColumns = pattern.mColumns;
    mPatternNum = pattern.mCells;
    mCellSize = pattern.mCellEdge;
    return true;
}

void cParticleNode::takeSingleFrame() {
    const rEffectAnim* anim = nodeAnim(mpEntry);
    rEffectAnim::Frame frame{};
    if (anim == nullptr ||
        !anim->getFrame(mDrawParam.u8At(kNodeTypePatternRecord), mDrawParam.u16At(kNodeTypeFrame), frame)) {
        return;
    }
    mPatternOrigin[0] = s16(frame.mX);
    mPatternOrigin[1] = s16(frame.mY);
    mCellSize = frame.mW;
    mColumns = 1;
    mPatternNum = 1;
}

void cParticleNode::start() {
    setupFromEntry();
    if (nodeAnim(mpEntry) != nullptr) {
        const bool animate = (mDrawParam.u32At(kNodeTypeModeBits) & 2u) != 0;
        mNodeMode = animate ? mNodeMode | NODE_PATTERN_ANIM : mNodeMode & ~NODE_PATTERN_ANIM;
        if (animate) takePatternGrid();
        else takeSingleFrame();
    }
    mWriterKind = u8(((mNodeMode & NODE_PATTERN_ANIM) != 0 ? 2 : 0) | (mCurveForm != 0 ? 1 : 0));
    const bool atZero = (mDrawParam.u32At(kNodeTypeModeBits) & 1u) != 0;
    mNodeMode = atZero ? mNodeMode | NODE_START_AT_ZERO : mNodeMode & ~NODE_START_AT_ZERO;
    resetCycles();
}

void cParticleNode::setEndless() {
    mNodeMode |= NODE_ENDLESS;
    mCycleLeft = 0;
    std::fill(std::begin(mViewFactor), std::end(mViewFactor), 1.0f);
}

void cParticleNode::resetCycles() {
    if (mCycleNum == 0) {
        mNodeMode |= NODE_ENDLESS;
        mCycleLeft = 0;
    } else {
        mNodeMode &= ~NODE_ENDLESS;
        mCycleLeft = u16(mCycleNum - 1);
    }
    mPhase = (mNodeMode & NODE_START_AT_ZERO) != 0 ? 0.0f : -1.0f;
    std::fill(std::begin(mViewFactor), std::end(mViewFactor), 1.0f);
}

void cParticleNode::resetRandom() {
    cParticleManager::resetRandom();
    const u32 fade = getFadeMode();
    const bool fromAux = fade == 1 || fade == 2 || fade == 5 || fade == 6;
    const bool hold = fromAux ? (mAuxParam.u32At(12) & 1u) != 0 : true;
    mKindFlags = hold ? mKindFlags | KIND_HOLD : mKindFlags & ~KIND_HOLD;
    resetCycles();
}

void cParticleNode::restart() {
    cParticleManager::restart();
    const u32 fade = getFadeMode();
    const bool fromAux = fade == 1 || fade == 2 || fade == 5 || fade == 6;
    const bool hold = fromAux ? (mAuxParam.u32At(12) & 1u) != 0 : true;
    mKindFlags = hold ? mKindFlags | KIND_HOLD : mKindFlags & ~KIND_HOLD;
    mCycleNum = mDrawParam.u16At(kNodeTypeCycleNum);
    resetCycles();
}

bool cParticleNode::setupKindData() {
    sGpuParticle* gpu = sGpuParticle::getInstance();
    mpGpuContext = gpu != nullptr ? gpu->createContext(mCapacity) : nullptr;
    if (mpGpuContext != nullptr) return true;
    if (mpEffect != nullptr) mpEffect->mMode |= OWNER_MODE_NO_CONTEXT;
    return false;
}

void cParticleNode::prepareFrame() {
    cParticleManager::prepareFrame();
    if (mpEffect != nullptr) mpEffect->nodeFrameHook(this);
    mState |= STATE_PREPARED;
}

void cParticleNode::finish(bool immediate) {
    cParticleManager::finish(immediate);
    if ((mParamFlags & 1u) != 0) mState |= STATE_FADE_OUT_NOW;
    if ((mParamFlags & 2u) != 0 && !immediate) {
        mEmitState = 6;
        return;
    }
    mState |= STATE_FINISHING | STATE_UPDATING;
    mEmitState = 5;
    if ((mNodeMode & NODE_ENDLESS) != 0) {
        // The particles finish their current life.
        mNodeMode &= ~NODE_ENDLESS;
        mCycleNum = 2;
        mCycleLeft = 1;
    }
}

// ---- Frame ----

void cParticleNode::updateTransform() {
    mDrawScale = mBaseScale * (mpEffect != nullptr ? mpEffect->mParticleScale : 1.0f);
    mMatrix = mpJoint != nullptr ? mpJoint->mWorld : KxMatrix44::identity();
    if (mpJoint != nullptr && (mpJoint->mKind & 0xF00000u) == 0) {
        mDrawScale *= mpJoint->mMaxScale;
        const f32 scale[3] = {mpJoint->mWorldScale.x, mpJoint->mWorldScale.y, mpJoint->mWorldScale.z};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) mMatrix.m[r][c] *= scale[r];
        }
    }
    const u32 boundary = updateBoundaryState();
    if (boundary == 2) {
        finish(true);
    } else if (boundary == 3) {
        finish(true);
        mEmitState = 7;
        mLiveCount = 0;
    }
    refreshDrawConstants();
    if (mpEffect != nullptr) mpEffect->nodeTransformHook(this);
    mState |= 1u << 17;
}

void cParticleNode::translate(const KxVector3& v) {
    mMatrix.m[3][0] += v.x;
    mMatrix.m[3][1] += v.y;
    mMatrix.m[3][2] += v.z;
}

void cParticleNode::beginEmission() {
    resetCycles();
    beginFade();
}

bool cParticleNode::runEmissionState() {
    switch (mEmitState) {
        case 0:
            mDelay = mpJoint != nullptr ? u16(mpJoint->mStartDelay) : 0;
            mEmitState = 1;
            [[fallthrough]];
        case 1:
            if (mDelay > 0) {
                --mDelay;
                return true;
            }
            startVibrationAndSound();
            mEmitState = 2;
            [[fallthrough]];
        case 2:
            beginEmission();
            mEmitState = 3;
            return true;
        case 3:
        case 5:
            if (!stepFade()) finish(false);
            return true;
        case 6: {
            const u16 range = mParam.u16At(kNodeCommonRestartRange);
            mDelay = mParam.u16At(kNodeCommonRestartDelay);
            ++mRandomCounter;
            if (range != 0) mDelay = u16(mDelay + nodeU(mRandomCounter) % (u32(range) + 1));
            mEmitState = 1;
            return true;
        }
        default: return true;
    }
}

bool cParticleNode::emitStep() {
    updateTransform();
    runEmissionState();
    mState &= ~(STATE_FADE_OUT_NOW | STATE_HOLD_RELEASED);
    if (mLiveCount == 0 && (mState & (STATE_FINISHING | STATE_UPDATING)) == (STATE_FINISHING | STATE_UPDATING)) {
        stopVibrationAndSound();
        mState &= ~(STATE_ACTIVE | STATE_VISIBLE | STATE_UPDATING);
        return false;
    }
    return true;
}

void cParticleNode::postUpdate() {
    if (mEmitState != 3 && mEmitState != 5) return;
    const f32 p = mPhase + (mpEffect != nullptr ? mpEffect->mDeltaTimeRate : 1.0f) * mRate;
    if ((mNodeMode & NODE_ENDLESS) != 0) {
        mPhase = p - std::trunc(p);
        return;
    }
    mPhase = p;
    const f32 whole = std::trunc(p);
    if (mCycleLeft == 0 || whole <= 0.0f) return;
    const u32 k = u32(whole);
    mPhase = p - whole;
    mCycleLeft = mCycleLeft < k ? 0 : u16(mCycleLeft - k);
}

// ---- Fade ----

void cParticleNode::beginFade() {
    cParticleNodeBase* node = pseudoParticle();
    if (node == nullptr) return;
    node->mFlags = (node->mFlags & ~(cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_EMITTED |
                                     0x00FF0000u)) |
                   cParticleNodeBase::FLAG_PREVIOUS_SLOT | cParticleNodeBase::FLAG_IN_USE;
    node->mSerial = 0;
    node->mIndex = 0;
    node->mMode = 0;
    node->mAge = 0;
    node->mpSynchroUnit = nullptr;
    startFadeItem(node);
}

bool cParticleNode::stepFade() {
    cParticleNodeBase* node = pseudoParticle();
    bool alive = node != nullptr;
    if (node != nullptr) {
        node->mFlags ^= cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_PREVIOUS_SLOT;
        ++node->mAge;
        node->mFlags &= 0xFFFF0000u;
        if ((node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0) {
            u8* item = getFadeItem(0);
            switch (getFadeMode()) {
                case 1:
                case 2: alive = updateFadeFrames(node, *reinterpret_cast<cParticleFadeFrames*>(item)); break;
                case 3:
                case 4: alive = updateFadeCurve(node, *reinterpret_cast<cParticleFadeCurve*>(item)); break;
                case 5:
                case 6: alive = updateFadeDelayed(node, *reinterpret_cast<cParticleFadeFrames*>(item)); break;
                case 7:
                case 8: alive = updateFadeEnvelope(node, *reinterpret_cast<cParticleFadeEnvelope*>(item)); break;
                default: break;
            }
            f32 value;
            std::memcpy(&value, item, sizeof(value));
            mFade = (mKindFlags & KIND_SQUARE_FADE) != 0 ? value * value : value;
        }
    }
    if (alive && ((mNodeMode & NODE_ENDLESS) != 0 || mCycleLeft != 0 || mPhase < 1.0f)) {
        mLiveCount = (mState & STATE_UPDATING) != 0 ? mCapacity : 0;
        return true;
    }
    mLiveCount = 0;
    return false;
}

// ---- Drawing ----

template <bool FourKey>
KxVector4 cParticleNode::evalCurveOf(const Curve& curve, f32 t) const {
    const KxVector4* p = curve.mKey;
    if constexpr (FourKey) {
        KxCubicCurve cubic;
        kxCurveThroughFourVectors(cubic, p[0], p[1], p[2], p[3]);
        return cubic.evaluate(3.0f * t);
    } else {
        KxVector4 out;
        f32* o = &out.x;
        for (int i = 0; i < 4; ++i) {
            const f32 p0 = (&p[0].x)[i], p1 = (&p[1].x)[i], p2 = (&p[2].x)[i], p3 = (&p[3].x)[i];
            const f32 c3 = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
            const f32 c2 = 3.0f * p0 - 6.0f * p1 + 3.0f * p2;
            const f32 c1 = -3.0f * p0 + 3.0f * p1;
            o[i] = ((c3 * t + c2) * t + c1) * t + p0;
        }
        return out;
    }
}

KxVector4 cParticleNode::evalCurve(const Curve& curve, f32 t) const {
    return mCurveForm != 0 ? evalCurveOf<true>(curve, t) : evalCurveOf<false>(curve, t);
}

KxVector3 cParticleNode::toWorld(const KxVector3& l) const {
    const KxMatrix44& m = mMatrix;
    return {l.x * m.m[0][0] + l.y * m.m[1][0] + l.z * m.m[2][0] + m.m[3][0],
            l.x * m.m[0][1] + l.y * m.m[1][1] + l.z * m.m[2][1] + m.m[3][1],
            l.x * m.m[0][2] + l.y * m.m[1][2] + l.z * m.m[2][2] + m.m[3][2], 0.0f};
}

bool cParticleNode::isCycling() const {
    return (mNodeMode & NODE_ENDLESS) != 0 || (mCycleLeft > 0 && mCycleLeft < mCycleNum);
}

template <bool Ellipsoid, bool FourKey, bool Pattern, bool Cycling>
u32 cParticleNode::writeParticlesOf(cDraw& draw, f32 factor, u32 count) {
    sGpuParticle::cContext* context = mpGpuContext;
    const u32 seed = mRandomSeed;
    u32 written = 0;
    bool begun = false;
    for (u32 n = count; n >= 1; --n) {
        const f32 d = nodeR(seed + n) + mPhase;
        if constexpr (!Cycling) {
            const bool taken = mCycleLeft != 0 ? d >= 0.0f : d < 1.0f && (mCycleNum != 1 || d >= 0.0f);
            if (!taken) continue;
        }
        const f32 t = d - std::trunc(d);
        if constexpr (Cycling) {
            if (!(t >= 0.0f)) continue;
        }
        const KxVector4 colour = evalCurveOf<FourKey>(mColorCurve, t);
        const u8 alpha = nodeColorByte(std::clamp(colour.w, 0.0f, 255.0f) * factor * mFade);
        if (alpha == 0) continue;
        if (!begun) {
            if (context->begin(draw) != 0) return 0;
            begun = true;
        }
        const KxVector4 shape = evalCurveOf<FourKey>(mShapeCurve, t);
        const u32 size = u32(particleTruncate(mDrawScale * 256.0f * shape.x)) & 0xFFFFu;
        const u32 rotation = u16(billboardPackRotation16(shape.y));
        u32 pattern = 0;
        if constexpr (Pattern) {
            const f32 z = std::trunc(shape.z);
            pattern = z >= 0.0f ? std::min(u32(std::min(z, 255.0f)), u32(mPatternMax)) : 0u;
        }
        const KxVector4 c = evalCurveOf<FourKey>(mCentreCurve, t);
        const KxVector4 e = evalCurveOf<FourKey>(mExtentCurve, t);
        KxVector3 local;
        if constexpr (Ellipsoid) {
            const KxVector3 u = nodeEllipsoidUnit(seed + 2 * n);
            local = {c.x + u.x * e.x, c.y + u.y * e.y, c.z + u.z * e.z, 0.0f};
        } else {
            local = {c.x + (2.0f * nodeR(seed + 2 * n) - 1.0f) * e.x, c.y + (2.0f * nodeR(seed + 2 * n + 2) - 1.0f) * e.y,
                     c.z + (2.0f * nodeR(seed + 2 * n + 4) - 1.0f) * e.z, 0.0f};
        }
        const KxVector3 world = toWorld(local);
        u8 record[RECORD_BYTES] = {};
        const f32 position[3] = {world.x, world.y, world.z};
        const u32 words[3] = {u32(nodeColorByte(colour.x)) | u32(nodeColorByte(colour.y)) << 8 |
                                  u32(nodeColorByte(colour.z)) << 16 | u32(alpha) << 24,
                              pattern << 16 | size, rotation << 16 | mParamWord};
        std::memcpy(record, position, sizeof(position));
        std::memcpy(record + 12, words, sizeof(words));
        context->push(draw, record);
        ++written;
    }
    return written;
}

u32 cParticleNode::writeParticles(cDraw& draw, f32 factor, u32 count) {
    using Writer = u32 (cParticleNode::*)(cDraw&, f32, u32);
    static constexpr Writer kNodeWriters[2][8] = {
        {&cParticleNode::writeParticlesOf<false, false, false, false>, &cParticleNode::writeParticlesOf<false, true, false, false>,
         &cParticleNode::writeParticlesOf<false, false, true, false>, &cParticleNode::writeParticlesOf<false, true, true, false>,
         &cParticleNode::writeParticlesOf<false, false, false, true>, &cParticleNode::writeParticlesOf<false, true, false, true>,
         &cParticleNode::writeParticlesOf<false, false, true, true>, &cParticleNode::writeParticlesOf<false, true, true, true>},
        {&cParticleNode::writeParticlesOf<true, false, false, false>, &cParticleNode::writeParticlesOf<true, true, false, false>,
         &cParticleNode::writeParticlesOf<true, false, true, false>, &cParticleNode::writeParticlesOf<true, true, true, false>,
         &cParticleNode::writeParticlesOf<true, false, false, true>, &cParticleNode::writeParticlesOf<true, true, false, true>,
         &cParticleNode::writeParticlesOf<true, false, true, true>, &cParticleNode::writeParticlesOf<true, true, true, true>}};
    if (mpGpuContext == nullptr || count == 0) return 0;
    const u32 writer = (mWriterKind & 3u) + (isCycling() ? 4u : 0u);
    const u32 written = (this->*kNodeWriters[mVolumeShape != 0 ? 1 : 0][writer])(draw, factor, count);
    if (written == 0) return 0;
    sGpuParticle::cContext* context = mpGpuContext;
    const s32 origin[2] = {mPatternOrigin[0], mPatternOrigin[1]};
    context->setTexture(draw, const_cast<rTexture*>(nodeTexture(mpEntry)), origin, mCellSize, mColumns, mPatternNum);
    const u32 flags[2] = {u32(mDrawDesc), u32(mDrawDesc >> 32)};
    context->draw(draw, mPrimitiveKind, written, flags, s32(calcDrawDepth(draw)));
    return written;
}

f32 cParticleNode::drawFactor(const cDraw& draw) const {
    const f32 alpha = mpEffect != nullptr ? std::trunc(mpEffect->getTransparency(draw.getViewportNumber()) * 256.0f)
                                          : 256.0f;
    return alpha / 256.0f;
}

u32 cParticleNode::viewCount(const cDraw& draw, u32 of) const {
    const u32 view = draw.getViewportNumber();
    const f32 factor = view < VIEW_NUM ? mViewFactor[view] : 0.0f;
    return u32(std::max(0.0f, std::trunc(f32(of) * factor)));
}

void cParticleNode::draw(cDraw& draw) {
    if (mLiveCount == 0 || (mEmitState != 3 && mEmitState != 5) || mDrawScale == 0.0f || mFade == 0.0f) return;
    if (isCulled(draw)) return;
    const u32 count = viewCount(draw, mLiveCount);
    if (count != 0) writeParticles(draw, drawFactor(draw), count);
}

// ---- The device-simulated node ----

cParticleNodeInfinite::cParticleNodeInfinite() { mNodeMode |= NODE_SIMULATED; }

sGpuParticle::cInfiniteContext* cParticleNodeInfinite::getSimContext() const {
    return static_cast<sGpuParticle::cInfiniteContext*>(mpGpuContext);
}

void cParticleNodeInfinite::start() {
    setupFromEntry();
    if (nodeAnim(mpEntry) != nullptr) takePatternGrid();
    setEndless();
}

void cParticleNodeInfinite::resetRandom() {
    cParticleManager::resetRandom();
    setEndless();
}

void cParticleNodeInfinite::restart() {
    cParticleManager::restart();
    setEndless();
}

bool cParticleNodeInfinite::setupKindData() {
    sGpuParticle* gpu = sGpuParticle::getInstance();
    mpGpuContext = gpu != nullptr ? gpu->createInfiniteContext(mCapacity) : nullptr;
    if (mpGpuContext != nullptr) return true;
    if (mpEffect != nullptr) mpEffect->mMode |= OWNER_MODE_NO_CONTEXT;
    return false;
}

void cParticleNodeInfinite::beginEmission() {
    setEndless();
    seed();
    beginFade();
}

void cParticleNodeInfinite::seed() {
    sGpuParticle::cInfiniteContext* context = getSimContext();
    if (context == nullptr) return;
    // The scalars are the wrap time and the running time; the selectors the
    // curve form (Bezier or not), the motion program and the pattern mode.
    context->mScalars[0] = SEED_WRAP_TIME;
    context->mSelector2864 = mCurveForm == 0 ? 1u : 0u;
    context->mSelector2867 = 3;
    context->mSelector2877 = 1;
    context->mpTexture = const_cast<rTexture*>(nodeTexture(mpEntry));
    // A grid without columns is taken as one column.
    const u32 columns = std::max<u32>(mColumns, 1);
    const u32 rows = (mPatternNum + columns - 1) / columns;
    context->mTexWords[0] = rows;
    context->mTexWords[1] = columns;
    const rTexture* texture = nodeTexture(mpEntry);
    const f32 iw = texture != nullptr && texture->getWidth() != 0 ? 1.0f / f32(texture->getWidth()) : 0.0f;
    const f32 ih = texture != nullptr && texture->getHeight() != 0 ? 1.0f / f32(texture->getHeight()) : 0.0f;
    const f32 x = f32(mPatternOrigin[0]), y = f32(mPatternOrigin[1]);
    context->mTexRect[0] = x * iw;
    context->mTexRect[1] = y * ih;
    context->mTexRect[2] = (x + f32(columns * mCellSize)) * iw;
    context->mTexRect[3] = (y + f32(rows * mCellSize)) * ih;
    context->mTexWords[2] = mPatternNum > 0 && mPatternNum <= rows * columns ? mPatternNum : rows * columns;
    const KxVector3 scale = mpJoint != nullptr ? mpJoint->mWorldScale : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    for (u32 k = 0; k < 4; ++k) {
        const KxVector4& c = mCentreCurve.mKey[k];
        const KxVector4& e = mExtentCurve.mKey[k];
        context->mPositions[k][0] = c.x;
        context->mPositions[k][1] = c.y;
        context->mPositions[k][2] = c.z;
        context->mExtents[k][0] = e.x * scale.x * 0.5f;
        context->mExtents[k][1] = e.y * scale.y * 0.5f;
        context->mExtents[k][2] = e.z * scale.z * 0.5f;
    }
    const f32 s1 = mDrawParam.f32At(kNodeTypeSize) * f32(mCellSize);
    const f32 s2 = (mDrawParam.f32At(kNodeTypeSize) + mDrawParam.f32At(kNodeTypeSizeRange)) * f32(mCellSize);
    const f32 lo = mDrawScale * std::min(s1, s2), hi = mDrawScale * std::max(s1, s2);
    const u32 s = mRandomSeed;
    const u16 period = mDrawParam.u16At(kNodeTypePeriod);
    const u16 patternRange = mDrawParam.u16At(kNodeTypeFrameRange);
    for (u32 i = 0; i < mCapacity; ++i) {
        sGpuParticle::cInfiniteContext::cSource seed{};
        if (mVolumeShape == 0) {
            seed.mX = 2.0f * nodeR(s + 2 * i) - 1.0f;
            seed.mY = 2.0f * nodeR(s + 2 * i + 2) - 1.0f;
            seed.mZ = 2.0f * nodeR(s + 2 * i + 4) - 1.0f;
        } else {
            const KxVector3 u = nodeEllipsoidUnit(s + 2 * i);
            seed.mX = u.x;
            seed.mY = u.y;
            seed.mZ = u.z;
        }
        seed.mColor = 0xFFFFFFFFu;
        seed.mSize = s16(particleTruncate(std::min(lo, hi) + nodeR(s + i + 3) * std::fabs(hi - lo)));
        seed.mLife = (u16(period + u32(std::trunc(f32(mDrawParam.u16At(kNodeTypeLifeRange)) * nodeR(s + i + 4)))));
        seed.mStart = u16(s32(std::trunc(nodeR(s + i) * f32(period))));
        u32 pattern = mDrawParam.u16At(kNodeTypeFrame);
        if (patternRange != 0) pattern += nodeU(s + i + 5) % (u32(patternRange) + 1);
        seed.mPattern = u8(pattern);
        seed.mOne = 1;
        seed.mAngle = mDrawParam.f32At(kNodeTypeAngle) + nodeR(s + i + 6) * mDrawParam.f32At(kNodeTypeAngleRange);
        seed.mParamWord = u16(mParamWord);
        context->addParticle(seed);
    }
}

void cParticleNodeInfinite::postUpdate() {
    cParticleNode::postUpdate();
    sGpuParticle::cInfiniteContext* context = getSimContext();
    if (context == nullptr) return;
    const f32 rate = mpEffect != nullptr ? mpEffect->mDeltaTimeRate : 1.0f;
    f32& time = context->mScalars[1];
    const f32 wrap = context->mScalars[0];
    time += 2.0f * rate;
    if (time > wrap) time -= wrap;
    else if (time < 0.0f) time += wrap;
    std::memcpy(context->mWorld, &mMatrix.m[0][0], sizeof(context->mWorld));
}

void cParticleNodeInfinite::draw(cDraw& draw) {
    sGpuParticle::cInfiniteContext* context = getSimContext();
    if (context == nullptr || mLiveCount == 0 || (mEmitState != 3 && mEmitState != 5) || mDrawScale == 0.0f ||
        mFade == 0.0f || isCulled(draw)) {
        return;
    }
    const u32 count = viewCount(draw, mCapacity);
    if (count == 0) return;
    const f32 factor = drawFactor(draw) * mFade;
    for (u32 k = 0; k < 4; ++k) {
        const KxVector4& c = mColorCurve.mKey[k];
        context->mColors[k][0] = c.x;
        context->mColors[k][1] = c.y;
        context->mColors[k][2] = c.z;
        context->mColors[k][3] = c.w * factor;
    }
    const u32 flags[2] = {u32(mDrawDesc), u32(mDrawDesc >> 32)};
    context->draw(draw, mPrimitiveKind, count, flags, s32(calcDrawDepth(draw)));
}
