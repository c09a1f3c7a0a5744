// The effects an effect starts: the child effect its list names, and the
// effect side of following a particle of the parent's unit generator.
#include <cmath>

#include "app/unit/sUnit.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectListBlocks.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cEffectUnitGenerator.h"
#include "fx/particle/cParticleGenerator.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

// The child block's flag word.
u32 childAxisType(u32 flags) { return flags & 0xFu; }
u16 childRotationOrder(u32 flags) { return u16(flags >> 4 & 0xFu); }
bool childDetaches(u32 flags) { return (flags >> 12 & 1u) != 0; }

// Follower record flag bits (a particle node's flag word).
constexpr u32 kFollowerEnded = 1u << 0;
constexpr u32 kFollowerWorldDirection = 1u << 8;
constexpr u32 kFollowerStartSet = 1u << 25 | 1u << 26;
constexpr u32 kFollowerStartClear = 1u << 24 | 1u << 27;

}  // namespace

const cEffectJoint* uEffect::anchorJoint(s32 entryNo) const {
    if (entryNo < 0) return nullptr;
    for (const cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
        if (g->mListIndex == u16(entryNo)) return g->mpJoint;
    }
    return nullptr;
}

void uEffect::spawnChild(u32 loopFrames) {
    setSpawnMode(SPAWN_NONE);
    const rEffectList* list = getList();
    const cEffectBlock extra = list != nullptr ? list->getListExtraBlock() : cEffectBlock();
    const cEffectBlock child = extra.holds(0, nEffectListExtra::EXTENT) ? extra.sub(nEffectListExtra::CHILD)
                                                                          : cEffectBlock();
    if (!child.holds(0, nEffectChild::LIST_EXTENT) || list->getChildEffectList() == nullptr) return;
    if (!canSpawnChild()) return;
    uEffect* effect = newEffect();
    if (effect == nullptr) return;
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || !units->addUnit(getMoveLine() + 1, effect, mUnitGroup)) {
        kxDelete(effect);
        return;
    }
    passSettingsToChild(*effect);
    effect->mParticle3DScale = mParticle3DScale;
    if (loopFrames >= 1 && loopFrames <= LOOP_FRAME_MAX) effect->setLoopFrame(loopFrames);
    const u32 flags = child.u32At(nEffectChild::PLACEMENT);
    placeChild(*effect, flags, anchorJoint(child.s32At(nEffectChild::ANCHOR_ENTRY)));
    const u32 groups = child.u32At(nEffectChild::GROUP_MASK);
    const u32 materials = child.u32At(nEffectChild::MATERIAL_MASK);
    effect->resetStart(groups != 0 ? groups : mGroupFlag, materials != 0 ? materials : mMaterialFlag);
    effect->setEffectList(list->getChildEffectList());
    // Lists that start each other end at the generation limit.
    effect->inheritGeneration(*this);
    effect->setDrawMode(effect->getDrawMode() | getDrawMode());
    effect->setDrawView(getDrawView());
}

void uEffect::passSettingsToChild(uEffect& child) const {
    child.mDeltaTimeCoef = mDeltaTimeCoef;
    child.mScale = mScale;
    child.mParticleScale = mParticleScale;
    child.mKillNo = mKillNo;
    child.setParticleVolume(getParticleVolume());
    child.setFilterVolume(getFilterVolume());
    child.setLifeFrameVolume(getLifeFrameVolume());
    child.setMode(MODE_TEXTURE_OMIT, (mMode & MODE_TEXTURE_OMIT) != 0);
}

void uEffect::placeChild(uEffect& child, u32 flags, const cEffectJoint* anchor) const {
    const u32 axis = childAxisType(flags);
    const u16 order = childRotationOrder(flags);
    KxVector3 direction = mDir;
    if (axis != AXIS_NONE && axis != getAxisType()) {
        KxVector3 vector;
        effectAxisVector(vector, axis);
        direction = kxTransformDirection(vector, uCoord::rotationOf(mQuat)).normalized();
    }
    const KxQuaternion rotation = anchor != nullptr ? anchor->mLocalRot : mQuat;
    uCoord* parent = getParent();
    if (parent != nullptr && !childDetaches(flags)) {
        const s32 joint = anchor != nullptr ? anchor->mParentJointNo : mParentNo;
        const KxVector3 offset = anchor != nullptr ? anchor->mLocalPos : mOfs;
        if (axis == AXIS_NONE) {
            child.setAxisType(AXIS_NONE);
            child.placeOnParent(rotation, parent, joint, offset, order);
        } else {
            child.placeOnParentAlongDir(direction, parent, joint, offset, order, axis);
        }
        return;
    }
    if (axis == AXIS_NONE) {
        child.setAxisType(AXIS_NONE);
        child.placeAt(rotation, mPos, order);
    } else {
        child.placeAtAlongDir(direction, mPos, mOrder, axis);
    }
}

cParticleManager* uEffect::unitGeneratorOf(const uEffect& owner) const {
    return (owner.mMode & MODE_UNIT_GENERATOR) != 0 ? owner.mpGenerators : nullptr;
}

void uEffect::followParentUnitGenerator(u32 frames) {
    const uEffect* parent = getParentEffect();
    cParticleManager* unitGenerator = parent != nullptr ? unitGeneratorOf(*parent) : nullptr;
    if (unitGenerator == nullptr) return;
    mStepIndex = 0;
    auto* record = reinterpret_cast<cParticleNodeBase*>(mpFollower);
    auto* motion = reinterpret_cast<cParticleMotionRecord*>(mpFollower + sizeof(cParticleNodeBase));
    auto* mover = unitGenerator->isKindOf(&cEffectUnitGenerator::DTI) ? static_cast<cEffectUnitGenerator*>(unitGenerator)
                                                                       : nullptr;
    if ((mMode & MODE_FOLLOWER_PENDING) != 0) {
        record->mIndex = u16(mParentParticle);
        record->mFlags = (record->mFlags | kFollowerStartSet) & ~kFollowerStartClear;
        record->mpPrev = record->mpNext = nullptr;
        record->mMode = 0;
        if (mover != nullptr) mover->initUnitParticle(record, motion, getStartFraction(), this);
        mMode = (mMode & ~MODE_FOLLOWER_PENDING) | MODE_FOLLOWER_STARTED;
    }
    for (u32 i = 0; mover != nullptr && i < frames && (record->mFlags & kFollowerEnded) == 0; ++i) {
        mover->moveUnitParticle(record, motion);
    }
    const u32 state = unitGenerator->mState;
    if (((record->mFlags & kFollowerEnded) != 0 || (state & cParticleManager::STATE_FADE_OUT_NOW) != 0) &&
        (mMode & MODE_FOLLOWER_STARTED) != 0) {
        finish();
        mMode &= ~MODE_FOLLOWER_STARTED;
    } else if ((state & cParticleManager::STATE_HOLD_RELEASED) != 0) {
        keepHoldOff();
    }
    const KxVector3& current = record->current();
    const KxVector3& previous = record->previous();
    mPos = previous + (current - previous) * getTimeInterpolationRate();
    if (getAxisType() != AXIS_NONE) {
        if ((record->mFlags & cParticleNodeBase::FLAG_HAS_DIRECTION) != 0) {
            const KxVector3* direction = reinterpret_cast<const KxVector3*>(
                mpFollower + sizeof(cParticleNodeBase) + offsetof(cParticleMotionRecord, mDirection));
            KxVector3 d = direction->normalized();
            if ((record->mFlags & kFollowerWorldDirection) == 0 && unitGenerator->mpJoint != nullptr) {
                d = kxTransformDirection(d, unitGenerator->mpJoint->mWorld).normalized();
            }
            setDir(d);
        }
    }
    KxMatrix44 matrix = uCoord::rotationOf(mQuat);
    matrix.m[3][0] = mPos.x;
    matrix.m[3][1] = mPos.y;
    matrix.m[3][2] = mPos.z;
    matrix.m[3][3] = 1.0f;
    KxMatrix44 world = matrix;
    const f32 scale[3] = {mScale.x, mScale.y, mScale.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) world.m[r][c] *= scale[r];
    }
    setEffectWorldMatrix(world);
}
