#include "fx/particle/cEffectUnitGenerator.h"

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"

KX_DEFINE_CLASS(cEffectUnitGenerator, cParticleGenerator, 0);

namespace {

constexpr u32 kUnitGeneratorNodeBytes = 128;
constexpr u32 kUnitGeneratorEnded = 1u << 0;
// Pre-roll frames a child takes over.
constexpr u32 kUnitGeneratorLoopMax = 600;
// Entry-state slots of the strip resources.
constexpr u32 kUnitGeneratorStripSlotA = 5;
constexpr u32 kUnitGeneratorStripSlotB = 6;

}  // namespace

bool cEffectUnitGenerator::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    mpEffect = owner;
    mListIndex = u16(index);
    mGeneratorNo = generatorNo;
    mJointNo = 0;
    const auto* list = owner != nullptr ? static_cast<const rEffectList*>(owner->getEffectList()) : nullptr;
    if (list == nullptr) return false;
    const u32 unit = list->getListNum();
    const rEffectList::EntryState* state = list->getEntryStateNum() != unit ? list->getEntryState(unit) : nullptr;
    if (state == nullptr || !rEffectList::isEntryBound(*state)) return false;
    mpEntry = state;
    mParam = list->getCommonBlock(unit);
    mMotionParam = list->getMotionBlock(unit);
    mDrawParam = {};
    mAuxParam = {};
    const u32 move = list->getUnitMoveType();
    mKindFlags = (mKindFlags & 0xFF000000u) | TYPE_CODE | list->getUnitGeneratorType() << 8 | NO_FADE << 12 |
                 move << 16 | move << 20;
    mBoundsFlags = u8((mBoundsFlags & 0xFu) | (owner->getParticleVolume() & 0xFu) << 4);
    mNodeBytes = kUnitGeneratorNodeBytes;
    mMotionBytes = u16(particleMotionRecordBytes(move));
    return true;
}

void cEffectUnitGenerator::finish(bool immediate) {
    cParticleManager::finish(immediate);
    if ((mParamFlags & 1u) != 0 && immediate) mState |= STATE_FADE_OUT_NOW;
    if ((mParamFlags & 2u) == 0 || immediate) {
        mState |= STATE_FINISHING;
        mEmitState = 5;
    } else {
        mEmitState = 6;
    }
}

bool cEffectUnitGenerator::emitStep() {
    mFlags3 ^= FLAGS3_CURRENT_FRAME | FLAGS3_PREVIOUS_FRAME;
    cParticleGenerator::updateTransform();
    const u32 count = getUnitGeneratorType() == COUNTED_EMISSION ? countEmission() : countSingleEmission();
    if (mpKindData != nullptr) updateKindData(false);
    if (count > 0 && mpEffect != nullptr && mpEffect->canSpawnChild()) {
        for (u32 i = 0; i < count; ++i) {
            if (startChild(i, count)) ++mEmitCount;
        }
        ++mEmitStepCount;
        return true;
    }
    const bool childless = mpEffect == nullptr || mpEffect->getChildCount() == 0;
    if (count == 0 && childless && (mState & (STATE_FINISHING | STATE_UPDATING)) == (STATE_FINISHING | STATE_UPDATING)) {
        stopVibrationAndSound();
        return false;
    }
    return true;
}

bool cEffectUnitGenerator::startChild(u32 i, u32 count) {
    uEffect* child = mpEffect->newEffect();
    if (child == nullptr) return false;
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || !units->addUnitInheritGroup(mpEffect->getMoveLine() + 1, child, mpEffect)) {
        kxDelete(child);
        return false;
    }
    child->mParticleRandomCounter = u16(mRandomSeed + mEmitCount);
    passSettings(*child);
    placeChild(*child);
    const u32 serial = (mFlags4 & FLAGS4_SERIAL_BY_STEP) != 0 ? mEmitStepCount : mEmitCount;
    child->startAsChild(mpEffect->getEffectList(), mpEffect->mGroupFlag, mpEffect->mMaterialFlag, mpEffect,
                        s32(u16(mRandomSeed + serial)), f32(i) / f32(count));
    child->setDrawMode(child->getDrawMode() | mUnitDrawMode);
    child->setDrawView(mpEffect->getDrawView());
    child->mKillNo = mpEffect->mKillNo;
    child->inheritGeneration(*mpEffect);
    return true;
}

void cEffectUnitGenerator::passSettings(uEffect& child) const {
    const uEffect& owner = *mpEffect;
    owner.passSettingsToChild(child);
    child.mScale.w = 0.0f;
    child.mParticle3DScale = {owner.mParticle3DScale.x, owner.mParticle3DScale.y, owner.mParticle3DScale.z, 0.0f};
    child.mWaitFrame = owner.mChildWaitFrame;
    child.setLifeFrame(owner.mChildLifeFrame);
    const s32 loop = s32(owner.getFrameStep()) + s32(owner.mChildLoopFrame) - s32(owner.mStepIndex) - 1;
    if (loop >= 1 && loop <= s32(kUnitGeneratorLoopMax)) child.setLoopFrame(u32(loop));
}

void cEffectUnitGenerator::placeChild(uEffect& child) const {
    const uEffect& owner = *mpEffect;
    const u32 axis = mFlags2 >> 12 & 0xFu;
    const u16 order = u16(mpJoint != nullptr ? mpJoint->getRotationOrder() : 0);
    const KxQuaternion rotation = mpJoint != nullptr ? mpJoint->mLocalRot : KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
    const s32 joint = mpJoint != nullptr ? mpJoint->mParentJointNo : -1;
    const KxVector3 offset = mpJoint != nullptr ? mpJoint->mLocalPos : KxVector3{};
    uCoord* parent = owner.getParent();
    const bool strip = particleEntryResource(mpEntry, kUnitGeneratorStripSlotA) != nullptr ||
                       particleEntryResource(mpEntry, kUnitGeneratorStripSlotB) != nullptr;
    if (parent != nullptr && strip) {
        if (axis == uBaseEffect::AXIS_NONE) {
            child.setAxisType(uBaseEffect::AXIS_NONE);
            child.placeOnParent(rotation, parent, joint, offset, order);
        } else {
            child.placeOnParentAlongDir(owner.mDir, parent, joint, offset, order, axis);
        }
        return;
    }
    if (axis == uBaseEffect::AXIS_NONE) {
        child.setAxisType(uBaseEffect::AXIS_NONE);
        child.placeAt(rotation, owner.mPos, order);
    } else {
        child.placeAtAlongDir(owner.mDir, owner.mPos, order, axis);
    }
}

void cEffectUnitGenerator::initUnitParticle(cParticleNodeBase* node, cParticleMotionRecord* record,
                                            f32 startFraction, uEffect* child) {
    cParticleSpawnInfo spawn;
    spawn.mFadeValue = 1.0f;
    spawn.mSubFrame = startFraction;
    spawn.mpGroupCounter = child != nullptr ? &child->mParticleRandomCounter : nullptr;
    // The record's serial is the child's emission serial (its particle index
    // less the seed), so that shapes and strip picks by serial spread the
    // children as they spread particles.
    node->mSerial = u16(node->mIndex - mRandomSeed);
    if (!initParticlePosition(node, record, &spawn)) {
        node->mFlags |= kUnitGeneratorEnded;
        return;
    }
    initParticleMotion(node, record, &spawn);
}

void cEffectUnitGenerator::moveUnitParticle(cParticleNodeBase* node, cParticleMotionRecord* record) {
    if (!stepParticle(node, record)) node->mFlags |= kUnitGeneratorEnded;
}
