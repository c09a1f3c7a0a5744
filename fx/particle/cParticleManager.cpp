#include "fx/particle/cParticleManager.h"

#include "app/vibration/rVibration.h"
#include "app/vibration/sVibration.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/cEffectJoint.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS_NO_CREATE(cParticleManager, KxObject, KxDTI::ABSTRACT);

namespace {

// Common block fields.
constexpr u32 COMMON_FLAGS = 8;
constexpr u32 COMMON_SEED_COUNT = 15;
constexpr u32 COMMON_SEEDS = 16;
constexpr u32 COMMON_VIBRATION_MODE = 49;
constexpr u32 COMMON_VIBRATION_CONTEXT = 50;
constexpr u32 COMMON_VIBRATION_PARAM = 52;
constexpr u32 COMMON_VIBRATION_NO = 56;
constexpr u32 COMMON_VIBRATION_FLAGS = 58;
constexpr u32 COMMON_SOUND = 60;
constexpr u32 COMMON_BOUNDS_TESTS = 160;
constexpr u32 COMMON_BOUNDS = 190;
constexpr u32 BOUNDS_EXTENT = 40;
constexpr u32 COMMON_SQUARE_FADE_BIT = 1u << 27;
// Type block fields.
constexpr u32 TYPE_DRAW_FLAGS = 4;
constexpr u32 TYPE_LIGHT = 8;
constexpr u32 TYPE_OWNER_HOOK = 24;
constexpr u32 TYPE_EXTRA = 27;

const rEffectList* listOf(const uEffect* owner) {
    cResource* list = owner != nullptr ? owner->getEffectList() : nullptr;
    return kxCast<rEffectList>(list);
}

const rEffectList::EntryState* stateOf(const void* entry) { return static_cast<const rEffectList::EntryState*>(entry); }

bool ownerHas(const uEffect* owner, u32 modeBits) { return owner != nullptr && (owner->mMode & modeBits) != 0; }

u32 nextSystemRandom(bool event) {
    sEffect* effects = sEffect::getInstance();
    return effects != nullptr ? effects->nextRandom(event) : kxGlobalRandom.next();
}

f32 distanceSq(const KxVector3& a, const KxVector3& b) {
    const KxVector3 d = a - b;
    return d.dot(d);
}

}  // namespace

u8 effectBlendPrimitiveKind(u8 blend) {
    switch (blend) {
        case 1: return 23;
        case 2: return 19;
        case 3: return 15;
        default: return 17;
    }
}

cParticleManager::~cParticleManager() {
    if (mpEffect != nullptr) stopVibrationAndSound();
    if (mpGpuContext == nullptr) return;
    if (sGpuParticle* gpu = sGpuParticle::getInstance()) gpu->releaseContext(mpGpuContext);
    mpGpuContext = nullptr;
}

bool cParticleManager::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    mpEffect = owner;
    mGeneratorNo = generatorNo;
    mListIndex = u16(index);
    const rEffectList* list = listOf(owner);
    if (list == nullptr || index >= list->getListNum()) return false;
    mJointNo = u16(list->getJointIndex(index));
    const rEffectList::EntryState* state = list->getEntryState(index);
    mpEntry = state;
    if (state == nullptr || !rEffectList::isEntryBound(*state)) return false;
    mParam = list->getCommonBlock(index);
    mDrawParam = list->getTypeBlock(index);
    mAuxParam = list->getAuxBlock(index);
    mMotionParam = list->getMotionBlock(index);
    mKindFlags = (mKindFlags & ~0xF00u) | list->getEmitMode(index) << 8;
    mBoundsFlags = u8((mBoundsFlags & 0xFu) | (owner->getParticleVolume() & 0xFu) << 4);
    return true;
}

void cParticleManager::start() {
    mState &= ~STATE_START_MASK;
    mParamFlags = mParam.u32At(COMMON_FLAGS);
    mBoundsFlags &= 0xF0u;
    const bool listBoundary = mpEffect != nullptr && (mpEffect->getFlags2() & uBaseEffect::FLAG2_BOUNDARY_TESTS) != 0;
    const u32 tests = mParam.u32At(COMMON_BOUNDS_TESTS) >> 16 & 0xFu;
    const cEffectBlock bounds = mParam.u16At(COMMON_BOUNDS) != 0 ? mParam.sub(COMMON_BOUNDS) : cEffectBlock();
    if (!listBoundary && tests != 0 && bounds.holds(0, BOUNDS_EXTENT)) {
        mBoundsFlags = u8(mBoundsFlags | tests);
        mBoundsMin = {bounds.f32At(0), bounds.f32At(4), bounds.f32At(8), 0.0f};
        mBoundsMax = {bounds.f32At(16), bounds.f32At(20), bounds.f32At(24), 0.0f};
        mBoundsRadius = bounds.f32At(32);
        mCullDistanceSq = bounds.f32At(36);
    }
    const sEffect* effects = sEffect::getInstance();
    const bool square = (mParamFlags & COMMON_SQUARE_FADE_BIT) != 0 || (effects != nullptr && effects->mLifeRateCurveFlag);
    mKindFlags = square ? mKindFlags | KIND_SQUARE_FADE : mKindFlags & ~KIND_SQUARE_FADE;
    mFrame = 0;
    mKindFlags &= ~(0xF000000u | KIND_DEPTH_TOWARD_CAMERA);
    if (mDrawParam) {
        const u32 hook = mDrawParam.u32At(TYPE_OWNER_HOOK);
        mUnitDrawMode = mDrawParam.u8At(0);
        mPrimitiveKind = effectBlendPrimitiveKind(mDrawParam.u8At(1));
        mKindFlags |= (hook & 0xFu) << 24 | ((hook >> 17 & 1u) != 0 ? KIND_DEPTH_TOWARD_CAMERA : 0u);
        mDrawFlags = mDrawParam.u32At(TYPE_DRAW_FLAGS);
        mTypeExtra = mDrawParam.u8At(TYPE_EXTRA);
        mLightValue = ownerHas(mpEffect, uBaseEffect::MODE_TEXTURE_OMIT) ? 0 : mDrawParam.u32At(TYPE_LIGHT);
    } else {
        mUnitDrawMode = 0;
        mPrimitiveKind = 17;
        mDrawFlags = 0;
        mTypeExtra = 0;
        mLightValue = 0;
    }
}

void cParticleManager::restart() {
    mState = (mState & ~STATE_FINISHING) | STATE_ACTIVE | STATE_VISIBLE | STATE_UPDATING;
    mRandomCounter = mRandomCounter2 = mRandomSeed;
    mEmitState = 0;
}

void cParticleManager::prepareFrame() {
    if (mpEffect == nullptr) return;
    mSubFrame = mpEffect->getTimeInterpolationRate();
    mSubFrame256 = u32(mpEffect->getFraction256());
}

// ---- Seeds and curve times ----

void cParticleManager::initRandomSeed() {
    const bool event = ownerHas(mpEffect, uBaseEffect::MODE_EVENT);
    u32 count = mParam.u8At(COMMON_SEED_COUNT);
    // The block holds eight seeds; a larger count would read other fields.
    if (count > SEED_MAX) count = SEED_MAX;
    const u32 index = count >= 2 ? nextSystemRandom(event) % count : 0;
    s32 seed = mParam.s32At(COMMON_SEEDS + 4 * index);
    if (seed < 0) seed = s32(nextSystemRandom(event) & 0xFFFu);
    mRandomSeed = u16(seed);
    mRandomCounter = mRandomCounter2 = mRandomSeed;
}

u32 cParticleManager::sourceTime(u32 source, u32 fallback) const { return sourceTimeOf(mpEffect, mFrame, source, fallback); }

u32 cParticleManager::sourceTimeOf(const uEffect* owner, u32 frame, u32 source, u32 fallback) {
    switch (source) {
        case TIME_FRAME:
            return frame;
        case TIME_OWNER:
            return owner != nullptr ? owner->getTimer() : 0;
        case TIME_PARENT: {
            if (owner == nullptr) return 0;
            const uCoord* parent = owner->getParent();
            const bool effectParent = parent != nullptr && parent->isKindOf(&uBaseEffect::DTI);
            return effectParent ? static_cast<const uBaseEffect*>(parent)->getTimer() : owner->getTimer();
        }
        case TIME_SYSTEM: {
            const sEffect* effects = sEffect::getInstance();
            return effects != nullptr ? effects->getFrameCounter() : 0;
        }
        default:
            return fallback;
    }
}

u32 cParticleManager::curveTime(const cEffectCurve* curve, u32 age) const {
    return sourceTime(curve->getTimeSource(), age);
}

u32 cParticleManager::prevCurveTime(const cEffectCurve* curve, u32 age) const {
    const u32 time = curveTime(curve, age);
    return curve->getTimeSource() != TIME_AGE && time != 0 ? time - 1 : time;
}

u32 cParticleManager::ownCurveTime(const cEffectCurve* curve) const {
    return sourceTime(curve->getTimeSource(), mFrame);
}

u32 cParticleManager::prevOwnCurveTime(const cEffectCurve* curve) const {
    const u32 time = ownCurveTime(curve);
    return curve->getTimeSource() != TIME_FRAME && time != 0 ? time - 1 : time;
}

bool cParticleManager::subFrameTimes(const cEffectCurve* curve, u32& d, u32& k) const {
    return subFrameTimesOf(curve, mpEffect, mFrame, d, k);
}

bool cParticleManager::subFrameTimesOf(const cEffectCurve* curve, const uEffect* owner, u32 frame, u32& d, u32& k) {
    const u32 source = curve->getTimeSource();
    const u32 c = sourceTimeOf(owner, frame, source, frame);
    d = c > 0 && source != TIME_FRAME ? c - 1 : c;
    k = owner != nullptr ? owner->getFrameStep() : 0;
    return !(source == TIME_OWNER && ownerHas(owner, uBaseEffect::MODE_TIMER_CONTROL));
}

f32 cParticleManager::evalCurveSubFrame(const cEffectCurve* curve, f32 x) const {
    u32 d = 0;
    u32 k = 0;
    if (!subFrameTimes(curve, d, k)) return particleEvalCurve(curve, d, x);
    const f32 a = particleEvalCurve(curve, d + k, x);
    const f32 b = particleEvalCurve(curve, d + k + 1, x);
    return a + (b - a) * (mpEffect != nullptr ? mpEffect->getTimeInterpolationRate() : 1.0f);
}

void cParticleManager::evalColorCurveSubFrame(u8 (&out)[4], const cEffectCurve* curve, u32 w) const {
    u32 d = 0;
    u32 k = 0;
    if (!subFrameTimes(curve, d, k)) {
        particleEvalColorCurve(out, curve, d, w);
        return;
    }
    u8 a[4];
    u8 b[4];
    particleEvalColorCurve(a, curve, d + k, w);
    particleEvalColorCurve(b, curve, d + k + 1, w);
    const s32 f = mpEffect != nullptr ? mpEffect->getFraction256() : 256;
    for (int i = 0; i < 4; ++i) out[i] = u8(s32(a[i]) + ((s32(b[i]) - s32(a[i])) * f >> 8));
}

void cParticleManager::evalVectorCurveSubFrame(KxVector4& out, const cEffectCurve* curve, const f32* weights) const {
    evalVectorCurveSubFrameOf(out, curve, weights, mpEffect, mFrame);
}

void cParticleManager::evalVectorCurveSubFrameOf(KxVector4& out, const cEffectCurve* curve, const f32* weights,
                                                 const uEffect* owner, u32 frame) {
    u32 d = 0;
    u32 k = 0;
    if (!subFrameTimesOf(curve, owner, frame, d, k)) {
        particleEvalVectorCurve(&out, curve, d, weights);
        return;
    }
    KxVector4 a;
    KxVector4 b;
    particleEvalVectorCurve(&a, curve, d + k, weights);
    particleEvalVectorCurve(&b, curve, d + k + 1, weights);
    const f32 t = owner != nullptr ? owner->getTimeInterpolationRate() : 1.0f;
    out = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// ---- Visibility and boundary ----

KxVector3 cParticleManager::jointPosition() const {
    if (mpJoint != nullptr) return mpJoint->getPosition();
    if (mpEffect == nullptr) return {};
    const KxMatrix44& m = mpEffect->worldMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
}

f32 cParticleManager::jointScale() const { return mpJoint != nullptr ? mpJoint->mMaxScale : 1.0f; }

template <class SphereTest, class BoxTest>
bool cParticleManager::failsBounds(const KxVector3& eye, bool hasEye, SphereTest sphereVisible,
                                   BoxTest boxVisible) const {
    const u8 tests = getBoundsTests();
    const KxVector3 p = jointPosition();
    if ((tests & BOUNDS_DISTANCE) != 0 && hasEye && distanceSq(p, eye) > mCullDistanceSq) return true;
    const f32 s = jointScale();
    if ((tests & BOUNDS_SPHERE) != 0) {
        const f32 sphere[4] = {p.x, p.y, p.z, s * mBoundsRadius};
        if (sphereVisible(sphere)) return false;
    }
    if ((tests & BOUNDS_BOX) != 0) {
        const f32 box[6] = {p.x + s * mBoundsMin.x, p.y + s * mBoundsMin.y, p.z + s * mBoundsMin.z,
                            p.x + s * mBoundsMax.x, p.y + s * mBoundsMax.y, p.z + s * mBoundsMax.z};
        if (boxVisible(box)) return false;
    }
    return (tests & (BOUNDS_SPHERE | BOUNDS_BOX)) != 0;
}

bool cParticleManager::isCulled(const cDraw& draw) const {
    KxVector3 eye;
    copyViewPosition(eye, draw);
    if (mpEffect != nullptr && mpEffect->getCullingGroup() != sEffect::CULL_GROUP_NONE) {
        const sEffect* effects = sEffect::getInstance();
        // Groups past the table make no distance test.
        const sEffect::CullPair* pair = effects != nullptr ? effects->getCullPair(mpEffect->getCullingGroup()) : nullptr;
        if (pair != nullptr && distanceSq(jointPosition(), eye) > pair->mDistSq) return true;
    }
    if (getBoundsTests() == 0 || (mpEffect != nullptr && mpEffect->getBoundaryType() == uBaseEffect::BOUNDARY_FINISH)) {
        return false;
    }
    return failsBounds(
        eye, true, [&](const f32(&sphere)[4]) { return draw.cullSphere(sphere) >= 0; },
        [&](const f32(&box)[6]) { return draw.cullAabb(box) >= 0; });
}

bool cParticleManager::isCulledInViewport(u32 viewport) const {
    const sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr || viewport >= VIEWPORT_NUM) return true;
    const uCamera* camera = cameras->getViewportCamera(viewport);
    const KxVector3 eye = camera != nullptr ? camera->mCameraPos : KxVector3{};
    return failsBounds(
        eye, camera != nullptr, [&](const f32(&sphere)[4]) { return cameras->isSphereVisible(viewport, sphere); },
        [&](const f32(&box)[6]) { return cameras->isAabbVisible(viewport, box); });
}

bool cParticleManager::isVisible(const cDraw& draw) {
    return (mState & STATE_VISIBLE) != 0 && (mUnitDrawMode & draw.getPassMask()) != 0 && !isCulled(draw);
}

u32 cParticleManager::updateBoundaryState() {
    const u32 type = mpEffect != nullptr ? mpEffect->getBoundaryType() : 0;
    const bool canPause = (mState & STATE_FINISHING) == 0 || (mKindFlags & KIND_HOLD) != 0;
    const bool tested = getBoundsTests() != 0 && type != 0 && !ownerHas(mpEffect, uBaseEffect::MODE_FIRST_UPDATE);
    if (!tested) {
        if (mpEffect != nullptr && mpEffect->getBoundaryState() == uBaseEffect::BOUNDARY_RECORD && canPause) {
            mState &= ~STATE_UPDATING;
            return 1;
        }
        mState |= STATE_UPDATING;
        return uBaseEffect::BOUNDARY_INSIDE;
    }
    const sCamera* cameras = sCamera::getInstance();
    const u32 views = mpEffect->getDrawView();
    bool unseen = true;
    for (u32 i = 0; i < VIEWPORT_NUM && unseen; ++i) {
        const bool enabled = cameras != nullptr && cameras->getViewportCamera(i) != nullptr && (views >> i & 1u) != 0;
        if (enabled && !isCulledInViewport(i)) unseen = false;
    }
    if (type == uBaseEffect::BOUNDARY_RECORD) {
        if (unseen && canPause) {
            mState &= ~STATE_UPDATING;
            return 1;
        }
        mState |= STATE_UPDATING;
        return 0;
    }
    if (type == uBaseEffect::BOUNDARY_FINISH || type == uBaseEffect::BOUNDARY_END) {
        mState |= STATE_UPDATING;
        return unseen ? type : 0;
    }
    return 0;
}

// ---- Vibration and sound ----

void cParticleManager::startVibrationAndSound() {
    const sEffect* effects = sEffect::getInstance();
    const rEffectList::EntryState* state = stateOf(mpEntry);
    const u8 mode = mParam.u8At(COMMON_VIBRATION_MODE);
    sVibration* vibration = sVibration::getInstance();
    if (effects != nullptr && effects->mVibrationEnable && mode != 0 && vibration != nullptr) {
        const u32 context = u32(mParam.u8At(COMMON_VIBRATION_CONTEXT + 1)) << 16 | mParam.u8At(COMMON_VIBRATION_CONTEXT);
        const u32 number = mParam.u16At(COMMON_VIBRATION_NO);
        const u32 param = mParam.u32At(COMMON_VIBRATION_PARAM);
        cResource* resource = state != nullptr ? state->mpResource[rEffectList::SLOT_VIBRATION] : nullptr;
        rVibration* pattern =
            kxCast<rVibration>(resource);
        uCoord* parent = mpEffect != nullptr ? mpEffect->getParent() : nullptr;
        s32 id = -1;
        if (mode == 1) {
            id = vibration->request(number, param, context, pattern);
        } else if (mode == 2 || (mode == 3 && parent == nullptr)) {
            id = vibration->requestAt(number, param, jointPosition(), context, pattern);
        } else if (mode == 3) {
            const s32 joint = mpJoint != nullptr ? mpJoint->mParentJointNo : -1;
            id = vibration->requestOnUnit(number, param, parent, joint, context, pattern);
        }
        mVibrationId = id;
        if (id != -1) {
            mState |= STATE_VIBRATION;
            if ((mParam.u16At(COMMON_VIBRATION_FLAGS) & 1u) != 0) mState |= STATE_VIBRATION_STOP;
        }
    }
    if (getSoundRequest() != nullptr) {
        mState |= STATE_SOUND;
        mSeRequest = u32(mParam.u16At(COMMON_SOUND)) | u32(mParam.u16At(COMMON_SOUND + 2)) << 16;
        if (mpEffect != nullptr) mpEffect->playGeneratorSound(this);
    }
}

void cParticleManager::stopVibrationAndSound() {
    const sEffect* effects = sEffect::getInstance();
    if (effects != nullptr && effects->mVibrationEnable && (mState & STATE_VIBRATION_STOP) != 0) {
        if (sVibration* vibration = sVibration::getInstance()) vibration->stop(mVibrationId);
        mVibrationId = -1;
    }
    mState &= ~(STATE_VIBRATION | STATE_VIBRATION_STOP);
    if ((mState & STATE_SOUND) != 0) {
        if (mpEffect != nullptr) mpEffect->stopGeneratorSound(this);
        mState &= ~STATE_SOUND;
    }
}

cResource* cParticleManager::getSoundRequest() const {
    const rEffectList::EntryState* state = stateOf(mpEntry);
    return state != nullptr ? state->mpResource[rEffectList::SLOT_SOUND] : nullptr;
}
