#include "fx/effect/uEffect.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectAdhesionServices.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(uEffect, uBaseEffect, 0);

uEffect::SymmetricJointHook uEffect::sSymmetricJointHook = nullptr;
cEffectWorldServices uEffect::sWorldServices;
cEffectAdhesionServices uEffect::sAdhesionServices;
cEffectModelServices uEffect::sModelServices;

namespace {

// Bits 11 (drawn) and 14 (shown) of a unit's flag word.
constexpr u32 kEffectParentDrawBits = 1u << 11 | 1u << 14;

bool effectUnitIsDrawn(const cUnit& unit) {
    return unit.getBeFlag() == cUnit::BE_ALIVE && (unit.getFlags() & kEffectParentDrawBits) == kEffectParentDrawBits;
}

}  // namespace

uEffect::uEffect() {
    mMode |= MODE_FOLLOWER_PENDING;
    if (sEffect* effects = sEffect::getInstance()) mSerial = effects->nextSerial();
}

uEffect::~uEffect() { releaseGenerators(); }

uEffect* uEffect::newEffect() { return kxNew<uEffect>(); }

const rEffectList* uEffect::getList() const {
    const cResource* resource = getResource();
    return kxCast<rEffectList>(resource);
}

uEffect* uEffect::getParentEffect() const { return static_cast<uEffect*>(mParentEffect.get()); }

// ---- Starting ----

bool uEffect::setEffectList(cResource* list) {
    releaseGenerators();
    mMode &= ~MODE_JOINT_FIX;
    setResource(list);
    readListChildSettings();
    if ((mMode & MODE_SCHEDULER) != 0) return false;
    return setupGenerators();
}

void uEffect::resetStart(u32 groupMask, u32 materialMask) {
    mGroupFlag = groupMask;
    mMaterialFlag = materialMask;
    setParentEffect(nullptr);
    mParentParticle = -1;
    mChildGeneration = 0;
}

void uEffect::startWithList(cResource* list, s32 groupMask, s32 materialMask) {
    resetStart(u32(groupMask), u32(materialMask));
    setEffectList(list);
}

void uEffect::startAsChild(cResource* list, u32 groupMask, u32 materialMask, uEffect* parent, s32 particleIndex,
                           f32 startFraction) {
    // The start fraction keeps 12 bits of 1/256 steps; anything outside is clamped.
    const f32 fraction = std::isfinite(startFraction) ? std::clamp(startFraction, 0.0f, 4095.0f / 256.0f) : 0.0f;
    mChildSpawn = (mChildSpawn & ~0xFFFu) | (u32(fraction * 256.0f) & 0xFFFu);
    resetStart(groupMask, materialMask);
    setParentEffect(parent);
    mParentParticle = particleIndex;
    setEffectList(list);
}

void uEffect::playPlaced(cResource* list, u32 groupMask, u32 materialMask, bool withoutAxis) {
    resetStart(groupMask, materialMask);
    setEffectList(list);
    if (withoutAxis) setAxisType(AXIS_NONE);
}

void uEffect::startByMatrix(cResource* list, u32 groupMask, u32 materialMask, const KxMatrix44& matrix,
                            const KxVector3& offset, u16 rotationOrder) {
    placeByMatrix(matrix, offset, rotationOrder);
    playPlaced(list, groupMask, materialMask, true);
}

void uEffect::startAt(cResource* list, u32 groupMask, u32 materialMask, const KxQuaternion& rotation,
                      const KxVector3& position, u16 rotationOrder) {
    placeAt(rotation, position, rotationOrder);
    playPlaced(list, groupMask, materialMask, true);
}

void uEffect::startOnParent(cResource* list, u32 groupMask, u32 materialMask, const KxQuaternion& rotation,
                            uCoord* parent, s32 joint, const KxVector3& offset, u16 rotationOrder) {
    placeOnParent(rotation, parent, joint, offset, rotationOrder);
    playPlaced(list, groupMask, materialMask, true);
}

void uEffect::startAtAlongDir(cResource* list, u32 groupMask, u32 materialMask, const KxVector3& direction,
                              const KxVector3& position, u16 rotationOrder, u32 axisType) {
    placeAtAlongDir(direction, position, rotationOrder, axisType);
    playPlaced(list, groupMask, materialMask, false);
}

void uEffect::startOnParentAlongDir(cResource* list, u32 groupMask, u32 materialMask, const KxVector3& direction,
                                    uCoord* parent, s32 joint, const KxVector3& offset, u16 rotationOrder,
                                    u32 axisType) {
    placeOnParentAlongDir(direction, parent, joint, offset, rotationOrder, axisType);
    playPlaced(list, groupMask, materialMask, false);
}

bool uEffect::canSpawnChild() const {
    const sEffect* effects = sEffect::getInstance();
    return effects != nullptr && mChildGeneration < effects->mChildUnitLevel;
}

// ---- Commands ----

void uEffect::finish() {
    if (getSpawnMode() == SPAWN_AT_FINISH) spawnChild(1);
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) g->finish(true);
}

void uEffect::keepHoldOff() {
    if (getSpawnMode() == SPAWN_AT_KEEP_HOLD_OFF) spawnChild(1);
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
        g->mKindFlags &= ~cParticleManager::KIND_HOLD;
        g->mState |= cParticleManager::STATE_HOLD_RELEASED;
    }
}

void uEffect::restart() {
    for (u32 i = 0; i < mJointNum; ++i) {
        cEffectJoint& joint = *getJoint(i);
        joint.mKind |= cEffectJoint::KIND_ACTIVE;
        joint.mFlags &= u16(~cEffectJoint::FLAG_DELAY_MASK);
        joint.mRandomCounter = joint.mRandomSeed;
    }
    mJointMoveNum = mJointNum;
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) g->restart();
    mGeneratorMoveNum = mGeneratorNum;
    readListChildSettings();
    resetTime();
}

void uEffect::clear() {
    releaseGenerators();
    uBaseEffect::clear();
    mParentParticle = -1;
    mGroupFlag = 0xFFFFFFFFu;
    mMaterialFlag = 0xFFFFFFFFu;
    mChildGeneration = 0;
}

void uEffect::resetTime() {
    uBaseEffect::resetTime();
    mMode |= MODE_FOLLOWER_PENDING;
    mLifeCounter = mLifeFrame;
}

void uEffect::setLifeFrame(u32 frames) {
    if (u16(frames) == mLifeFrame) return;
    mLifeFrame = mLifeCounter = u16(frames);
}

// ---- Set-up ----

bool uEffect::failSetupAndRelease(u32 modeBit) {
    mMode |= modeBit;
    releaseGenerators();
    return false;
}

bool uEffect::setupGenerators() {
    resetTime();
    const rEffectList* list = getList();
    if (list == nullptr || list->getListNum() == 0) return failSetup(MODE_SETUP_REFUSED);
    if (!createGenerators() || !allocateJoints()) return failSetupAndRelease(0);
    if (!startJoints()) return false;
    mTempBufferNeed = 0;
    if (!startGenerators()) return false;
    updateJointFlags();
    mGeneratorMoveNum = mGeneratorNum;
    markGeneratorsSetUp();
    return true;
}

bool uEffect::startJoints() {
    for (u32 i = 0; i < mJointNum; ++i) {
        cEffectJoint& joint = *getJoint(i);
        if (!joint.allocExtras()) return failSetupAndRelease(MODE_SETUP_ALLOC);
        mGeneratorBuffSize += joint.mExtrasSize;
        joint.initSeed();
        joint.start();
        updateJointMatrix(joint);
        joint.mPrevPos = joint.getPosition();
        joint.mDisplacement = {};
        joint.mRandomCounter = joint.mRandomSeed;
    }
    return true;
}

bool uEffect::startGenerators() {
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
        g->initRandomSeed();
        g->start();
        g->resetRandom();
        if (!g->setupKindData()) return failSetupAndRelease(MODE_SETUP_ALLOC);
        mGeneratorBuffSize += g->mOwnBufferSize;
        setDrawMode(getDrawMode() | g->mUnitDrawMode);
    }
    return true;
}

void uEffect::readListChildSettings() {
    mMode |= MODE_JOINT_UPDATE;
    setSpawnMode(SPAWN_NONE);
    const rEffectList* list = getList();
    const cEffectBlock extra = list != nullptr ? list->getListExtraBlock() : cEffectBlock();
    if (!extra.holds(0, nEffectListExtra::EXTENT)) return;
    if ((extra.u8At(nEffectListExtra::FLAGS) & 0x8u) != 0) mMode |= MODE_JOINT_FIX;
    const cEffectBlock child = extra.sub(nEffectListExtra::CHILD);
    if (!child.holds(0, nEffectChild::LIST_EXTENT) || list->getChildEffectList() == nullptr) return;
    const u32 flags = child.u32At(nEffectChild::PLACEMENT);
    setSpawnMode(flags >> 8 & 0xFu);
    mChildSpawn = (mChildSpawn & 0xFFFFu) | (flags & 0xFFFF0000u);
}

bool uEffect::requireTempBuffer(u32 bytes) {
    if (bytes > mTempBufferNeed) mTempBufferNeed = bytes;
    const sEffect* effects = sEffect::getInstance();
    if (effects != nullptr && mTempBufferNeed <= effects->mTempBuffSize) return true;
    mMode |= MODE_TEMP_BUFFER;
    return false;
}

// ---- Move, frame and check pass ----

void uEffect::move() {
    if (!areGeneratorsSetUp()) {
        if (!checkLinks()) {
            endEffect();
            return;
        }
        // A bound resource that is no effect list waits like no list.
        if (getList() == nullptr) return;
        if (!setupGenerators()) {
            endEffect();
            return;
        }
    }
    const sEffect* effects = sEffect::getInstance();
    if (mKillNo != 0 && effects != nullptr && mKillNo >= effects->mKillNoMin && mKillNo <= effects->mKillNoMax) {
        endEffect();
    }
}

bool uEffect::isParentEffectValid() const {
    const uEffect* parent = getParentEffect();
    return parent != nullptr && parent->isAlive() && parent->mUnitGeneratorId == mUnitGeneratorId &&
           parent->mGeneratorNum != 0;
}

void uEffect::copyFromParentEffect(const uEffect& parent) {
    setDraw(effectUnitIsDrawn(parent));
    setSleep((parent.mMode & MODE_SLEEP) != 0);
    mDeltaTimeCoef = parent.mDeltaTimeCoef;
    mScale = {parent.mScale.x, parent.mScale.y, parent.mScale.z, 0.0f};
    mParticleScale = parent.mParticleScale;
}

bool uEffect::checkUpdateLinks() {
    if (isLinkedUnitLost()) {
        dropLinkedUnit();
        endEffect();
        return false;
    }
    if (!mParentEffectLinked) return true;
    // The reference is cleared when the parent is deleted, so a deleted
    // parent is never read.
    if (!isParentEffectValid()) {
        endEffect();
        return false;
    }
    copyFromParentEffect(*getParentEffect());
    return true;
}

bool uEffect::runLife(u32 frames) {
    if (mLifeFrame == 0) return true;
    if (mLifeCounter > frames) {
        mLifeCounter = u16(mLifeCounter - frames);
        return true;
    }
    mLifeCounter = 0;
    if (!runEndAction()) return true;
    endEffect();
    return false;
}

void uEffect::update() {
    if (!areGeneratorsSetUp()) {
        if (!checkLinks()) endEffect();
        return;
    }
    if (!checkUpdateLinks()) return;
    updateWorldMatrix();
    if ((mMode & MODE_END_REQUEST) != 0) {
        endEffect();
        return;
    }
    const u32 boundary = updateBoundaryState();
    if (boundary == BOUNDARY_END) {
        endEffect();
        return;
    }
    if (boundary == BOUNDARY_FINISH) finish();
    if (getRestartFlag()) restart();
    if (isSleep()) return;
    updateDeltaTimeRate();
    stepFrameClock();
    const u32 frames = getFrameStep();
    if (!runLife(frames)) return;
    if ((mMode & MODE_UNIT_GENERATOR) != 0) stepUnitGenerator(frames);
    else stepGenerators(frames);
    if (mGeneratorMoveNum == 0) endEffect();
    if (frames != 0) mMode &= ~(MODE_JOINT_UPDATE | MODE_CHAIN_RESET);
    advanceTimer();
    if (getSpawnMode() == SPAWN_AFTER_FRAMES) spawnAfterFrames(frames);
}

void uEffect::beginUnitGeneratorFrame() {
    if (cEffectJoint* joint = getJoint(0)) joint->mDisplacement = {};
    if (mpGenerators != nullptr) mpGenerators->prepareFrame();
}

void uEffect::beginFrame() {
    for (u32 i = 0; i < mJointNum; ++i) getJoint(i)->mDisplacement = {};
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) g->prepareFrame();
}

void uEffect::stepUnitGenerator(u32 frames) {
    beginUnitGeneratorFrame();
    if (mpGenerators == nullptr) return;
    for (u32 i = 0; i < frames; ++i) {
        mStepIndex = u16(i);
        beginJointStep();
        mGeneratorMoveNum = mpGenerators->emitStep() ? 1 : 0;
        endJointStep();
    }
}

void uEffect::stepGenerators(u32 frames) {
    beginFrame();
    if (mParentEffectLinked && mpFollower != nullptr) followParentUnitGenerator(frames);
    for (u32 i = 0; i < frames; ++i) {
        mStepIndex = u16(i);
        beginJointStep();
        u16 running = 0;
        for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
            if ((g->mState & cParticleManager::STATE_ACTIVE) != 0 && g->emitStep()) ++running;
        }
        mGeneratorMoveNum = running;
        endJointStep();
    }
    if (frames == 0) refreshJoints();
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
        if ((g->mState & cParticleManager::STATE_ACTIVE) != 0) g->postUpdate();
    }
}

void uEffect::refreshJoints() {
    const bool updatable = isJointMatrixUpdatable();
    for (u32 i = 0; i < mJointNum; ++i) {
        cEffectJoint& joint = *getJoint(i);
        if ((joint.mKind & cEffectJoint::KIND_ACTIVE) == 0 || (joint.mFlags & cEffectJoint::FLAG_PER_FRAME) == 0) continue;
        if (updatable) updateJointMatrix(joint);
        joint.mDisplacement = joint.getPosition() - joint.mPrevPos;
    }
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
        if ((g->mState & cParticleManager::STATE_ACTIVE) == 0) continue;
        const bool perFrame = g->mpJoint != nullptr && (g->mpJoint->mFlags & cEffectJoint::FLAG_PER_FRAME) != 0;
        if (perFrame || (g->mKindFlags & cParticleManager::KIND_REFRESH_ALWAYS) != 0) g->refreshParticles();
    }
}

void uEffect::spawnAfterFrames(u32 frames) {
    const u32 left = getSpawnFrames();
    if (left > frames) {
        mChildSpawn -= frames << 16;
        return;
    }
    spawnChild(frames - left + 1);
}

void uEffect::checkParent() {
    if (!areGeneratorsSetUp() && !checkLinks()) {
        endEffect();
        return;
    }
    if ((mMode & MODE_UNIT_GENERATOR) != 0) {
        mChildCount = 0;
        return;
    }
    if (!mParentEffectLinked) return;
    if (isParentEffectValid()) ++getParentEffect()->mChildCount;
    else requestDelete();
}

bool uEffect::checkLinks() {
    const bool parentDropped = dropLostParent();
    const bool linkedDropped = isLinkedUnitLost();
    if (linkedDropped) dropLinkedUnit();
    const uEffect* parentEffect = getParentEffect();
    const bool parentEffectDropped = mParentEffectLinked && (parentEffect == nullptr || !parentEffect->isAlive());
    if (parentEffectDropped) setParentEffect(nullptr);
    return !parentDropped && !linkedDropped && !parentEffectDropped;
}

// ---- Draw ----

void uEffect::draw(cDraw& draw) {
    if (getList() == nullptr || isSleep() || (mMode & MODE_UNIT_GENERATOR) != 0) return;
    if (isParentEffectValid() && !effectUnitIsDrawn(*getParentEffect())) return;
    if (isCulled(draw)) return;
    // A transparency set by data may be anything: below one step (or not a
    // number) draws nothing, above 2^31 is held there.
    const f32 alpha = std::trunc(getTransparency(draw.getViewportNumber()) * 256.0f);
    if (!(alpha >= 1.0f)) return;
    const sEffect* effects = sEffect::getInstance();
    u8* slice = mTempBufferNeed != 0 && effects != nullptr ? effects->getTempBuffer(draw.mThreadIndex, mTempBufferNeed)
                                                           : nullptr;
    drawGenerators(draw, alpha < 2147483648.0f ? u32(alpha) : 0x80000000u, slice, true);
}

void uEffect::drawGenerators(cDraw& draw, u32 alpha, u8* slice, bool visibleOnly) {
    mDrawAlpha = alpha;
    mpDrawTempBuffer = slice;
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
        if (!visibleOnly || g->isVisible(draw)) g->draw(draw);
    }
}

// ---- Queries ----

bool uEffect::getBoundingSphere(f32 sphere[4]) {
    sphere[0] = mPos.x;
    sphere[1] = mPos.y;
    sphere[2] = mPos.z;
    sphere[3] = mBoundingRadius;
    return true;
}

const KxMatrix44* uEffect::getWorldMatrix(s32 joint) {
    if (joint >= 0 && joint < s32(mGeneratorNum)) {
        for (const cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
            if (g->mGeneratorNo == u16(joint) && g->mpJoint != nullptr) return &g->mpJoint->mWorld;
        }
    }
    return mHasEffectWorld ? &mEffectWorld : uBaseEffect::getWorldMatrix(joint);
}

void uEffect::setParentUnit(uCoord* unit) {
    uBaseEffect::setParentUnit(unit);
    // Models live above the effects: their class is found by name.
    static const KxDTI* modelClass = cUnit::DTI.findByName("uModel");
    setParentModel(unit != nullptr && modelClass != nullptr && unit->isKindOf(modelClass));
    updateJointFlags();
}

void uEffect::addPosition(const KxVector3& offset, const KxVector3& second) {
    uBaseEffect::addPosition(offset, second);
    if (mpFollower != nullptr) {
        auto* follower = reinterpret_cast<cParticleNodeBase*>(mpFollower);
        follower->mPos[0] = follower->mPos[0] + offset;
        follower->mPos[1] = follower->mPos[1] + offset;
    }
    for (u32 i = 0; i < mJointNum; ++i) {
        cEffectJoint& joint = *getJoint(i);
        if ((joint.mKind & cEffectJoint::KIND_ACTIVE) == 0) continue;
        for (KxMatrix44* m : {&joint.mWorld, &joint.mWorld2}) {
            m->m[3][0] += offset.x;
            m->m[3][1] += offset.y;
            m->m[3][2] += offset.z;
        }
        joint.mPrevPos = joint.mPrevPos + offset;
    }
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
        if ((g->mState & cParticleManager::STATE_ACTIVE) != 0) g->translate(offset);
    }
}

void uEffect::setConstUpdateMode(bool on) {
    setMode(MODE_CONST_UPDATE, on);
    updateJointFlags();
}

void uEffect::setTransparency(f32 value) {
    for (f32& factor : mTransparency) factor = value;
    for (KxVector4& scale : mColorScale) scale = {value, value, value, value};
}

// ---- Hooks ----

void uEffect::lightVectorHook(cParticleGenerator*, u32, const KxVector4& in, KxVector4& out) {
    out = {in.x, in.y, in.z, 0.0f};
}

u32 uEffect::forceHook(u32 kind, f32 factor, const KxVector4& vector, KxVector4& accumulator) {
    if (kind != 1) return 0;
    accumulator = {accumulator.x + factor * vector.x, accumulator.y + factor * vector.y,
                   accumulator.z + factor * vector.z, 0.0f};
    return 0;
}
