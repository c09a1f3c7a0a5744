#include "fx/particle/cEffectJoint.h"

#include <algorithm>
#include <cstring>

#include "app/unit/uCoord.h"
#include "core/math/KxRandom.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cParticleManager.h"
#include "fx/particle/effectRandomTables.h"

namespace {

// Joint block fields.
constexpr u32 kJointWord0 = 0;
constexpr u32 kJointWord1 = 4;
constexpr u32 kJointScale = 8;
constexpr u32 kJointLocal = 32;
constexpr u32 kJointLocalRot = 48;
constexpr u32 kJointSecond = 64;
constexpr u32 kJointSecondRot = 80;
constexpr u32 kJointSeed = 96;
constexpr u32 kJointDelayBase = 100;
constexpr u32 kJointDelayRange = 102;
constexpr u32 kJointScaleCurve = 104;
constexpr u32 kJointPositionCurve = 106;
constexpr u32 kJointRotationCurve = 108;
constexpr u32 kJointSpinBlock = 110;
// Spin block fields: angle base/range x, y, z; speed base/range x, y, z; damping; seed.
constexpr u32 kJointSpinSpeed = 24;
constexpr u32 kJointSpinDamping = 48;
constexpr u32 kJointSpinSeed = 52;
constexpr u32 kJointWeightsBytes = 32;
constexpr u32 kJointSpinBytes = 48;

u32 jointSystemRandom(const uEffect* owner) {
    const bool event = owner != nullptr && (owner->mMode & uBaseEffect::MODE_EVENT) != 0;
    sEffect* effects = sEffect::getInstance();
    return effects != nullptr ? effects->nextRandom(event) : kxGlobalRandom.next();
}

KxVector3 jointVectorAt(const cEffectBlock& block, u32 at) {
    return {block.f32At(at), block.f32At(at + 4), block.f32At(at + 8), 0.0f};
}

KxQuaternion jointQuaternionAt(const cEffectBlock& block, u32 at) {
    return {block.f32At(at), block.f32At(at + 4), block.f32At(at + 8), block.f32At(at + 12)};
}

const cEffectCurve* jointCurve(const cEffectBlock& block, u32 at) {
    return block.curve(at, cEffectCurve::VECTOR_KEY);
}

KxVector3 jointXyz(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }

}  // namespace

void cEffectJoint::bind(uEffect* owner, const cEffectBlock& block) {
    releaseExtras();
    mpOwner = owner;
    mBlock = block;
    mKind = (block.u32At(kJointWord1) & 4u) != 0 ? KIND_ACTIVE | KIND_MOVING : KIND_ACTIVE;
    mFlags = DELAY_NEW;
    mExtrasSize = 0;
}

void cEffectJoint::init(uEffect* owner, u16 jointNo, u16 slot) {
    const cResource* resource = owner != nullptr ? owner->getEffectList() : nullptr;
    const bool isList = resource != nullptr && resource->isKindOf(&rEffectList::DTI);
    const auto* list = isList ? static_cast<const rEffectList*>(resource) : nullptr;
    bind(owner, list != nullptr ? list->getJointBlock(jointNo) : cEffectBlock());
    mJointNo = jointNo;
    mSlot = slot;
}

void cEffectJoint::initUnit(uEffect* owner) {
    const cResource* resource = owner != nullptr ? owner->getEffectList() : nullptr;
    const bool isList = resource != nullptr && resource->isKindOf(&rEffectList::DTI);
    const auto* list = isList ? static_cast<const rEffectList*>(resource) : nullptr;
    bind(owner, list != nullptr ? list->getUnitJointBlock() : cEffectBlock());
    mJointNo = 0;
    mSlot = 0;
}

bool cEffectJoint::allocExtras() {
    releaseExtras();
    if (mBlock.u16At(kJointScaleCurve) != 0) mKind |= KIND_SCALE_CURVE;
    if (mBlock.u16At(kJointPositionCurve) != 0) mKind |= KIND_POSITION_CURVE;
    if (mBlock.u16At(kJointRotationCurve) != 0) mKind |= KIND_ROTATION_CURVE;
    const bool spin = mBlock.u16At(kJointSpinBlock) != 0;
    if (spin) mKind |= KIND_MOVING;
    const bool weights = (mKind & (KIND_POSITION_CURVE | KIND_ROTATION_CURVE)) != 0;
    mExtrasSize = (weights ? kJointWeightsBytes : 0) + (spin ? kJointSpinBytes : 0);
    if (mExtrasSize == 0) return true;
    mpExtras = static_cast<u8*>(kxAllocatorOf(&uEffect::DTI)->alloc(mExtrasSize, 16));
    if (mpExtras == nullptr) return false;
    std::memset(mpExtras, 0, mExtrasSize);
    if (weights) mpCurveWeights = reinterpret_cast<KxVector4*>(mpExtras);
    if (spin) mpSpin = reinterpret_cast<KxVector4*>(mpExtras + (weights ? kJointWeightsBytes : 0));
    return true;
}

void cEffectJoint::releaseExtras() {
    if (mpExtras != nullptr) kxAllocatorOf(&uEffect::DTI)->free(mpExtras);
    mpExtras = nullptr;
    mpCurveWeights = nullptr;
    mpSpin = nullptr;
}

void cEffectJoint::initSeed() {
    const s32 seed = mBlock.s32At(kJointSeed);
    mRandomSeed = u16(seed >= 0 ? u32(seed) : jointSystemRandom(mpOwner) & 0xFFFu);
    mRandomCounter = mRandomSeed;
}

void cEffectJoint::start() {
    const u32 word0 = mBlock.u32At(kJointWord0);
    const u32 word1 = mBlock.u32At(kJointWord1);
    mKind &= 0xFu;
    mWorld = KxMatrix44::identity();
    mWorld2 = KxMatrix44::identity();
    mLocalPos = jointVectorAt(mBlock, kJointLocal);
    mParentJointNo = mBlock.s32At(kJointLocal + 12);
    mKind |= (word0 >> 8 & 0xFu) << 8 | (word0 >> 20 & 0xFu) << 12;
    const cEffectBlock spin = mBlock.u16At(kJointSpinBlock) != 0 ? mBlock.sub(kJointSpinBlock) : cEffectBlock();
    if (spin) {
        const s32 spinSeed = spin.s32At(kJointSpinSeed);
        const u32 s = spinSeed >= 0 ? u32(spinSeed) : jointSystemRandom(mpOwner) & 0xFFFu;
        f32 angle[3];
        f32 speed[3];
        for (u32 i = 0; i < 3; ++i) {
            const f32 fa = effectRandomTables.mFloat[(s + i) & cEffectRandomTables::MASK];
            const f32 fs = effectRandomTables.mFloat[(s + 3 + i) & cEffectRandomTables::MASK];
            angle[i] = spin.f32At(8 * i) + fa * spin.f32At(8 * i + 4);
            speed[i] = spin.f32At(kJointSpinSpeed + 8 * i) + fs * spin.f32At(kJointSpinSpeed + 8 * i + 4);
        }
        const KxVector3 angles{angle[0], angle[1], angle[2], 0.0f};
        if (mpSpin != nullptr) {
            mpSpin[0] = mpSpin[1] = {angle[0], angle[1], angle[2], 0.0f};
            mpSpin[2] = {speed[0], speed[1], speed[2], 0.0f};
        }
        KxMatrix44 rotation;
        effectEulerToMatrix(rotation, angles, getRotationOrder());
        KxQuaternion q = effectRowsToQuaternion(rotation);
        if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
        mLocalRot = q;
    } else {
        mLocalRot = jointQuaternionAt(mBlock, kJointLocalRot);
    }
    mSecondPos = jointVectorAt(mBlock, kJointSecond);
    mSecondParentJointNo = mBlock.s32At(kJointSecond + 12);
    mSecondRot = jointQuaternionAt(mBlock, kJointSecondRot);
    mKind |= (word0 >> 12 & 0xFu) << 16 | (word0 >> 16 & 0xFu) << 20 | (word0 & 0xFF000000u);
    u16 flags = u16((mFlags & ~(FLAG_SLOT_B | FLAG_MIRRORED | FLAG_SECOND_FRAME | FLAG_SCALE_POSITION | FLAG_SYMMETRIC |
                               FLAG_WORD1_BIT1 | FLAG_FACE_CAMERA | FLAG_AIM_CAMERA)) |
                    FLAG_SLOT_A);
    if ((word1 & 0x10u) != 0) flags |= FLAG_SECOND_FRAME;
    if ((word1 & 0x20u) != 0) flags |= FLAG_SCALE_POSITION;
    if ((word1 & 0x1u) != 0) flags |= FLAG_SYMMETRIC;
    if ((word1 & 0x2u) != 0) flags |= FLAG_WORD1_BIT1;
    if ((word1 & 0x30000u) != 0) flags |= FLAG_FACE_CAMERA;
    if ((word1 & 0x20000u) != 0) flags |= FLAG_AIM_CAMERA;
    mFlags = flags;
    mFrame = 0;
    startScaleAndWeights();
    const u32 draw = effectRandomInteger(mRandomCounter);
    const u16 waitFrame = mpOwner != nullptr ? mpOwner->mWaitFrame : 0;
    mStartDelay = u16(effectDrawInteger(mBlock.u16At(kJointDelayBase), mBlock.u16At(kJointDelayRange), draw) + waitFrame);
}

void cEffectJoint::startScaleAndWeights() {
    if (mBlock.u16At(kJointScaleCurve) != 0) {
        mKind |= KIND_SCALE_CURVE;
        mScaleFactors.x = effectRandomFloat(mRandomCounter);
        mScaleFactors.y = effectRandomFloat(mRandomCounter);
        mScaleFactors.z = effectRandomFloat(mRandomCounter);
    } else {
        mScaleFactors.x = mBlock.f32At(kJointScale) + effectRandomFloat(mRandomCounter) * mBlock.f32At(kJointScale + 4);
        mScaleFactors.y =
            mBlock.f32At(kJointScale + 8) + effectRandomFloat(mRandomCounter) * mBlock.f32At(kJointScale + 12);
        mScaleFactors.z =
            mBlock.f32At(kJointScale + 16) + effectRandomFloat(mRandomCounter) * mBlock.f32At(kJointScale + 20);
    }
    mScaleFactors.w = 0.0f;
    const u32 curveOffsets[2] = {kJointPositionCurve, kJointRotationCurve};
    const u32 curveBits[2] = {KIND_POSITION_CURVE, KIND_ROTATION_CURVE};
    for (u32 i = 0; i < 2; ++i) {
        if (mBlock.u16At(curveOffsets[i]) == 0) continue;
        mKind |= curveBits[i];
        if (mpCurveWeights == nullptr) continue;
        // Filled z first.
        mpCurveWeights[i].z = effectRandomFloat(mRandomCounter);
        mpCurveWeights[i].y = effectRandomFloat(mRandomCounter);
        mpCurveWeights[i].x = effectRandomFloat(mRandomCounter);
    }
}

void cEffectJoint::stepSpin() {
    mFlags ^= FLAG_SLOT_B | FLAG_SLOT_A;
    if (mpSpin == nullptr) return;
    const u32 c = (mFlags & FLAG_SLOT_B) != 0 ? 1 : 0;
    const KxVector4& prev = mpSpin[1 - c];
    KxVector4& speed = mpSpin[2];
    mpSpin[c] = {prev.x + speed.x, prev.y + speed.y, prev.z + speed.z, 0.0f};
    const f32 damping = mBlock.sub(kJointSpinBlock).f32At(kJointSpinDamping);
    speed = {speed.x * damping, speed.y * damping, speed.z * damping, speed.w * damping};
}

void cEffectJoint::stepDelay() {
    switch (getDelayState()) {
        case DELAY_NEW: {
            mFlags = u16((mFlags & ~FLAG_DELAY_MASK) | DELAY_WAITING);
            mFrame = 0;
            // The coefficient is truncated before it multiplies.
            const f32 coef = mpOwner != nullptr ? mpOwner->mWaitFrameCoef : 1.0f;
            const f32 whole = coef >= 0.0f ? std::min(coef, 65535.0f) : 0.0f;  // NaN reads 0
            mDelayCountdown = u16(u32(mStartDelay) * u32(whole));
            [[fallthrough]];
        }
        case DELAY_WAITING:
            if (mDelayCountdown > 0) {
                --mDelayCountdown;
            } else {
                mFlags = u16((mFlags & ~FLAG_DELAY_MASK) | DELAY_RUNNING);
                ++mFrame;
            }
            break;
        default:
            ++mFrame;
            break;
    }
}

void cEffectJoint::applyOwnerScale(const KxVector3& factors) {
    const KxVector3 owner = mpOwner != nullptr ? mpOwner->mScale : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    mWorldScale = {factors.x * owner.x, factors.y * owner.y, factors.z * owner.z, 0.0f};
    mMaxScale = std::max({mWorldScale.x, mWorldScale.y, mWorldScale.z});
}

void cEffectJoint::anglesToMatrix(KxMatrix44& out, KxVector3 angles, u32 order, bool mirrored) {
    if (mirrored) angles = {angles.x, -angles.y, -angles.z, 0.0f};
    effectEulerToMatrix(out, angles, order);
}

void cEffectJoint::quaternionToMatrix(KxMatrix44& out, const KxQuaternion& q, u32 order, bool mirrored) {
    if (!mirrored) {
        out = uCoord::rotationOf(q);
        return;
    }
    KxVector3 angles;
    effectQuaternionToEuler(angles, q, order);
    anglesToMatrix(out, angles, order, true);
}

void cEffectJoint::buildTransform(KxMatrix44& rotation, KxVector3& position) {
    applyOwnerScale(mScaleFactors);
    position = {mLocalPos.x, mLocalPos.y, mLocalPos.z, 0.0f};
    quaternionToMatrix(rotation, mLocalRot, getRotationOrder(), (mFlags & FLAG_MIRRORED) != 0);
}

void cEffectJoint::buildAnimatedTransform(KxMatrix44& rotation, KxVector3& position, f32 fraction) {
    const bool mirrored = (mFlags & FLAG_MIRRORED) != 0;
    const cEffectCurve* scaleCurve = (mKind & KIND_SCALE_CURVE) != 0 ? jointCurve(mBlock, kJointScaleCurve) : nullptr;
    if (scaleCurve != nullptr) {
        KxVector4 scale;
        evalVectorCurveSubFrame(scale, scaleCurve, &mScaleFactors.x);
        applyOwnerScale(jointXyz(scale));
    } else {
        applyOwnerScale(mScaleFactors);
    }
    const cEffectCurve* positionCurve =
        (mKind & KIND_POSITION_CURVE) != 0 ? jointCurve(mBlock, kJointPositionCurve) : nullptr;
    if (positionCurve != nullptr && mpCurveWeights != nullptr) {
        KxVector4 p;
        evalVectorCurveSubFrame(p, positionCurve, &mpCurveWeights[0].x);
        position = jointXyz(p);
    } else {
        position = {mLocalPos.x, mLocalPos.y, mLocalPos.z, 0.0f};
    }
    const cEffectCurve* rotationCurve =
        (mKind & KIND_ROTATION_CURVE) != 0 ? jointCurve(mBlock, kJointRotationCurve) : nullptr;
    if (rotationCurve != nullptr && mpCurveWeights != nullptr) {
        KxVector4 angles;
        evalVectorCurveSubFrame(angles, rotationCurve, &mpCurveWeights[1].x);
        anglesToMatrix(rotation, jointXyz(angles), getRotationOrder(), mirrored);
    } else if (mpSpin != nullptr) {
        const u32 c = (mFlags & FLAG_SLOT_B) != 0 ? 1 : 0;
        const KxVector4& a = mpSpin[1 - c];
        const KxVector4& b = mpSpin[c];
        const KxVector3 angles{a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction,
                               a.z + (b.z - a.z) * fraction, 0.0f};
        anglesToMatrix(rotation, angles, getRotationOrder(), mirrored);
    } else {
        quaternionToMatrix(rotation, mLocalRot, getRotationOrder(), mirrored);
    }
}

void cEffectJoint::buildSecondTransform(KxMatrix44& rotation, KxVector3& position) const {
    position = {mSecondPos.x, mSecondPos.y, mSecondPos.z, 0.0f};
    quaternionToMatrix(rotation, mSecondRot, getSecondRotationOrder(), (mFlags & FLAG_MIRRORED) != 0);
}

void cEffectJoint::evalVectorCurveSubFrame(KxVector4& out, const cEffectCurve* curve, const f32* weights) const {
    cParticleManager::evalVectorCurveSubFrameOf(out, curve, weights, mpOwner, mFrame);
}

void effectAimMatrix(KxMatrix44& m, const KxVector3& target, const KxVector3& up) {
    auto row = [&m](int r) { return KxVector3{m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; };
    auto rowLength = [&m](int r) {
        return KxVector4{m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}.length();
    };
    const KxVector3 toTarget = target - row(3);
    const bool zero = toTarget.x == 0.0f && toTarget.y == 0.0f && toTarget.z == 0.0f;
    // Row 2 is normalised too, so that every axis keeps its length.
    const KxVector3 z = (zero ? row(2) : toTarget).normalized();
    KxVector3 x = up.cross(z);
    KxVector3 y;
    if (x.x != 0.0f || x.y != 0.0f || x.z != 0.0f) {
        x = x.normalized();
        y = z.cross(x).normalized();
    } else {
        y = z.cross(row(0)).normalized();
        x = y.cross(z).normalized();
    }
    const KxVector3 axes[3] = {x, y, z};
    const f32 lengths[3] = {rowLength(0), rowLength(1), rowLength(2)};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = axes[r].x * lengths[r];
        m.m[r][1] = axes[r].y * lengths[r];
        m.m[r][2] = axes[r].z * lengths[r];
        m.m[r][3] = 0.0f;
    }
}
