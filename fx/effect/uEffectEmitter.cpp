#include "fx/effect/uEffectEmitter.h"

#include <cmath>

#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

KX_DEFINE_CLASS(uEffectEmitter, cUnit, 0);

namespace {

constexpr u32 kEmitterEndFinish = 0;
constexpr u32 kEmitterEndDelete = 1;
constexpr u32 kEmitterEndKeepHoldOff = 2;
constexpr f32 kEmitterDirEpsilon = 1.1920929e-7f;

bool emitterUnitAlive(const cUnit* unit) {
    return unit != nullptr && (unit->getBeFlag() == cUnit::BE_NEW || unit->getBeFlag() == cUnit::BE_ALIVE);
}

KxMatrix44 emitterLocalFrame(const KxQuaternion& q, const KxVector3& offset) {
    KxMatrix44 m = uCoord::rotationOf(q);
    m.m[3][0] = offset.x, m.m[3][1] = offset.y, m.m[3][2] = offset.z, m.m[3][3] = 1.0f;
    return m;
}

// The quaternion of a rotation matrix by its trace, w kept non-negative.
KxQuaternion emitterQuaternion(const KxMatrix44& m) {
    KxQuaternion q;
    const f32 trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    if (trace > 0.0f) {
        const f32 s = std::sqrt(trace + 1.0f);
        const f32 k = 0.5f / s;
        q = {(m.m[1][2] - m.m[2][1]) * k, (m.m[2][0] - m.m[0][2]) * k, (m.m[0][1] - m.m[1][0]) * k, s * 0.5f};
    } else {
        int i = 0;
        if (m.m[1][1] > m.m[0][0]) i = 1;
        if (m.m[2][2] > m.m[i][i]) i = 2;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const f32 s = std::sqrt(m.m[i][i] - m.m[j][j] - m.m[k][k] + 1.0f);
        f32 v[4];
        v[i] = s * 0.5f;
        const f32 r = s != 0.0f ? 0.5f / s : 0.0f;
        v[3] = (m.m[j][k] - m.m[k][j]) * r;
        v[j] = (m.m[i][j] + m.m[j][i]) * r;
        v[k] = (m.m[i][k] + m.m[k][i]) * r;
        q = {v[0], v[1], v[2], v[3]};
    }
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    return q;
}

}  // namespace

uEffectEmitter::uEffectEmitter() {
    const sEffect* effects = sEffect::getInstance();
    mEffectMoveLine = u16(effects != nullptr ? const_cast<sEffect*>(effects)->getEffectMoveLine() : 8);
}

uEffectEmitter::~uEffectEmitter() {
    if (uEffect* effect = getControlledEffect()) effect->requestDelete();
    mEffect.set(nullptr);
    releaseList();
}

uEffectEmitter* uEffectEmitter::create() {
    KxObject* object = DTI.newInstance();
    return object != nullptr ? static_cast<uEffectEmitter*>(object) : nullptr;
}

void uEffectEmitter::releaseList() {
    sResource* manager = sResource::getInstance();
    if (mpEffectList != nullptr && manager != nullptr) manager->release(mpEffectList);
    mpEffectList = nullptr;
}

void uEffectEmitter::setParentUnit(uCoord* parent) { mParent.set(parent); }
void uEffectEmitter::setCamera(uCamera* camera) { mCamera.set(camera); }

uCoord* uEffectEmitter::getParentUnit() const {
    cUnit* unit = mParent.get();
    return kxCast<uCoord>(unit);
}

uEffect* uEffectEmitter::getControlledEffect() const {
    cUnit* unit = mEffect.get();
    return kxCast<uEffect>(unit);
}

// ---- Move lines ----

u32 uEffectEmitter::correctedMoveLine(u32 line) const {
    const sUnit* units = sUnit::getInstance();
    const u32 count = units != nullptr ? units->getMoveLineNum() : 0;
    const u32 own = getMoveLine();
    // Before it is filed (a stage file being read) init corrects the line.
    if (line > own || count == 0 || own == MOVE_LINE_NONE) return line;
    return own < count - 1 ? own + 1 : count - 1;
}

void uEffectEmitter::init() {
    cUnit::init();
    mEffectMoveLine = u16(correctedMoveLine(mEffectMoveLine));
}

void uEffectEmitter::setEffectMoveLine(u32 line) { mEffectMoveLine = u16(correctedMoveLine(line)); }

// ---- Ending ----

void uEffectEmitter::endEffect() {
    uEffect* effect = getControlledEffect();
    if (emitterUnitAlive(effect)) {
        switch (mEndType) {
            case kEmitterEndFinish: effect->finish(); break;
            case kEmitterEndDelete: effect->requestDelete(); break;
            case kEmitterEndKeepHoldOff: effect->keepHoldOff(); break;
            default: break;
        }
    }
    mEffect.set(nullptr);
    mControlling = false;
}

void uEffectEmitter::setEffectList(cResource* list) {
    if (list != mpEffectList) endEffect();
    sResource* manager = sResource::getInstance();
    if (list != nullptr && manager != nullptr) manager->addRef(list);
    releaseList();
    mpEffectList = list;
}

void uEffectEmitter::requestDelete() {
    cUnit::requestDelete();
    if (uEffect* effect = getControlledEffect(); emitterUnitAlive(effect)) effect->requestDelete();
    mEffect.set(nullptr);
    mControlling = false;
    releaseList();
}

void uEffectEmitter::addPosition(const KxVector3& offset, const KxVector3&) {
    mPos.x += offset.x;
    mPos.y += offset.y;
    mPos.z += offset.z;
}

// ---- Placement frames ----

KxMatrix44 uEffectEmitter::getCameraMatrix() const {
    const uCamera* camera = nullptr;
    if (cUnit* unit = mCamera.get(); unit != nullptr && unit->isKindOf(&uCamera::DTI)) {
        camera = static_cast<const uCamera*>(unit);
    } else if (const sCamera* cameras = sCamera::getInstance()) {
        camera = cameras->getViewportCamera(0);
    }
    KxMatrix44 frame = KxMatrix44::identity();
    if (camera != nullptr) {
        const KxVector3 eye = camera->getWorldEye();
        const KxVector3 target = const_cast<uCamera*>(camera)->getViewTarget();
        KxVector3 d{target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f};
        if (mCameraConstType == 1) d.y = 0.0f;
        const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length >= kEmitterDirEpsilon) d = {d.x / length, d.y / length, d.z / length, 0.0f};
        KxQuaternion q;
        if (d.z >= -0.999f) {
            const f32 s = std::sqrt(2.0f + 2.0f * d.z);
            // cross(+Z, d) = (-d.y, d.x, 0)
            q = {-d.y / s, d.x / s, 0.0f, s * 0.5f};
        } else {
            q = {0.0f, 1.0f, 0.0f, -4.371139e-8f};
        }
        frame = emitterLocalFrame(q, eye);
    }
    return emitterLocalFrame(mQuat, mOfs) * frame;
}

KxMatrix44 uEffectEmitter::getParentMatrix(s32 joint) const {
    uCoord* parent = getParentUnit();
    const KxMatrix44* world = parent != nullptr ? parent->getWorldMatrix(joint) : nullptr;
    return emitterLocalFrame(mQuat, mOfs) * (world != nullptr ? *world : KxMatrix44::identity());
}

KxVector3 uEffectEmitter::getAngle() const {
    const KxMatrix44 m = uCoord::rotationOf(mQuat);
    switch (mOrder) {
        case 0: return m.toEulerXYZ();
        case 1: return m.toEulerXZY();
        case 2: return m.toEulerYXZ();
        case 3: return m.toEulerYZX();
        case 4: return m.toEulerZXY();
        case 5: return m.toEulerZYX();
        default: return {};
    }
}

void uEffectEmitter::setAngle(const KxVector3& angles) {
    KxMatrix44 m;
    effectEulerToMatrix(m, angles, mOrder);
    mQuat = emitterQuaternion(m);
}

// ---- Move ----

void uEffectEmitter::forgetDead() {
    if (mParent.get() != nullptr && !emitterUnitAlive(mParent.get())) mParent.set(nullptr);
    if (mCamera.get() != nullptr && !emitterUnitAlive(mCamera.get())) mCamera.set(nullptr);
    if (mControlling && !emitterUnitAlive(mEffect.get())) {
        mEffect.set(nullptr);
        mControlling = false;
        if (isControlMode()) mEmitFlag = false;
    }
}

void uEffectEmitter::move() {
    forgetDead();
    if (mpEffectList == nullptr) return;
    if (!mEmitFlag) {
        if (isControlMode() && (mControlFlag & CONTROL_END) != 0) endEffect();
        return;
    }
    if (!isControlMode()) {
        endEffect();
        mEmitFlag = false;
        startEffect();
        return;
    }
    if (uEffect* effect = getControlledEffect()) controlEffect(*effect);
    else startEffect();
}

void uEffectEmitter::startEffect() {
    sEffect* effects = sEffect::getInstance();
    uEffect* effect = effects != nullptr ? effects->newEffect() : nullptr;
    if (effect == nullptr) return;
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || !units->addUnit(mEffectMoveLine, effect, effect->getDefaultUnitGroup())) {
        kxDelete(effect);
        return;
    }
    const u32 modes = (mEventMode ? u32(uBaseEffect::MODE_EVENT) : 0u) |
                      (mTimerControlMode ? u32(uBaseEffect::MODE_TIMER_CONTROL) : 0u);
    effect->mMode = (effect->mMode & ~u32(uBaseEffect::MODE_EVENT | uBaseEffect::MODE_TIMER_CONTROL)) | modes;
    effect->mDeltaTimeCoef = mPlaySpeed;
    effect->mScale = {mGeneratorScale.x, mGeneratorScale.y, mGeneratorScale.z, 0.0f};
    effect->mParticleScale = mParticleScale;
    effect->mParticle3DScale = {mParticle3DScale.x, mParticle3DScale.y, mParticle3DScale.z, 0.0f};
    effect->setRelationType(mRelationType);
    effect->setEndType(mEndType);
    effect->setLoopFrame(mLoopFrame);  // values outside 1..600 leave it
    effect->setLifeFrame(mLifeFrame);
    effect->mWaitFrame = mWaitFrame;
    effect->mChildLoopFrame = mChildLoopFrame;
    effect->mChildLifeFrame = mChildLifeFrame;
    effect->mChildWaitFrame = mChildWaitFrame;
    effect->setDraw(mEffectTrans);
    effect->setDrawMode(mEffectDrawMode);
    placeNewEffect(*effect);
    effect->mKillNo = mKillNo;
    if (isControlMode()) {
        mEffect.set(effect);
        mControlling = true;
    } else {
        effect->setLinkedUnit(this);
    }
}

void uEffectEmitter::placeNewEffect(uEffect& effect) {
    const KxVector3 zero{};
    const u16 order = mOrder;
    if (mCameraConstType != 0) {
        effect.startByMatrix(mpEffectList, mGroupMask, mMaterialMask, getCameraMatrix(), zero, order);
        return;
    }
    uCoord* parent = getParentUnit();
    if (parent == nullptr) {
        if (mAxisType == uBaseEffect::AXIS_NONE) effect.startAt(mpEffectList, mGroupMask, mMaterialMask, mQuat, mPos, order);
        else effect.startAtAlongDir(mpEffectList, mGroupMask, mMaterialMask, mDir, mPos, order, mAxisType);
        return;
    }
    if (mParentConstType == 0) {
        if (mAxisType == uBaseEffect::AXIS_NONE) {
            effect.startOnParent(mpEffectList, mGroupMask, mMaterialMask, mQuat, parent, mParentNo, mOfs, order);
        } else {
            effect.startOnParentAlongDir(mpEffectList, mGroupMask, mMaterialMask, mDir, parent, mParentNo, mOfs, order,
                                         mAxisType);
        }
        return;
    }
    const KxMatrix44 frame = getParentMatrix(mParentNo);
    if (mParentConstType == 1) {
        effect.startByMatrix(mpEffectList, mGroupMask, mMaterialMask, frame, zero, order);
    } else {
        // The frame's translation already holds mOfs: the offset counts twice.
        const KxVector3 p{mOfs.x * frame.m[0][0] + mOfs.y * frame.m[1][0] + mOfs.z * frame.m[2][0] + frame.m[3][0],
                          mOfs.x * frame.m[0][1] + mOfs.y * frame.m[1][1] + mOfs.z * frame.m[2][1] + frame.m[3][1],
                          mOfs.x * frame.m[0][2] + mOfs.y * frame.m[1][2] + mOfs.z * frame.m[2][2] + frame.m[3][2],
                          0.0f};
        if (mAxisType == uBaseEffect::AXIS_NONE) effect.startAt(mpEffectList, mGroupMask, mMaterialMask, mQuat, p, order);
        else effect.startAtAlongDir(mpEffectList, mGroupMask, mMaterialMask, mDir, p, order, mAxisType);
    }
    effect.mParentNo = mParentNo;
}

void uEffectEmitter::controlEffect(uEffect& effect) {
    const u32 c = mControlFlag;
    if ((c & CONTROL_CHAIN_RESET) != 0 && mChainResetFlag) {
        effect.mMode |= uBaseEffect::MODE_CHAIN_RESET;
        mChainResetFlag = false;
    }
    if ((c & CONTROL_TRANS) != 0) effect.setDraw(mEffectTrans);
    if ((c & CONTROL_DRAW_MODE) != 0) effect.setDrawMode(mEffectDrawMode);
    if ((c & CONTROL_CHILD_LOOP) != 0) effect.mChildLoopFrame = mChildLoopFrame;
    if ((c & CONTROL_CHILD_LIFE) != 0) effect.mChildLifeFrame = mChildLifeFrame;
    if ((c & CONTROL_CHILD_WAIT) != 0) effect.mChildWaitFrame = mChildWaitFrame;
    if ((c & CONTROL_PLAY_SPEED) != 0) effect.mDeltaTimeCoef = mPlaySpeed;
    if ((c & CONTROL_TIMER) != 0) effect.setTimer(mTimer);  // only under its timer control
    if ((c & CONTROL_PARTICLE_SCALE) != 0) {
        effect.mParticleScale = mParticleScale;
        effect.mParticle3DScale = {mParticle3DScale.x, mParticle3DScale.y, mParticle3DScale.z, 0.0f};
    }
    if ((c & CONTROL_GENERATOR_SCALE) != 0) effect.mScale = {mGeneratorScale.x, mGeneratorScale.y, mGeneratorScale.z, 0.0f};
    if ((c & CONTROL_PARENT_NO) != 0) effect.mParentNo = mParentNo;
    if ((c & CONTROL_PLACE) != 0) placeEffect(effect);
}

void uEffectEmitter::orientEffect(uEffect& effect) {
    if (mAxisType == uBaseEffect::AXIS_NONE) effect.mQuat = mQuat;
    else effect.setDir(mDir);
}

void uEffectEmitter::placeEffect(uEffect& effect) {
    const u16 order = mOrder;
    if (mCameraConstType != 0) {
        effect.placeByMatrix(getCameraMatrix(), {}, order);
        return;
    }
    uCoord* parent = getParentUnit();
    if (parent == nullptr) {
        effect.mPos = mPos;
        orientEffect(effect);
        return;
    }
    const s32 joint = (mControlFlag & CONTROL_PARENT_NO) != 0 ? mParentNo : effect.mParentNo;
    if (mParentConstType == 0) {
        effect.mOfs = {mOfs.x, mOfs.y, mOfs.z, 0.0f};
        orientEffect(effect);
    } else if (mParentConstType == 1) {
        effect.placeByMatrix(getParentMatrix(joint), {}, order);
    } else {
        const KxMatrix44* world = parent->getWorldMatrix(joint);
        if (world != nullptr) effect.mPos = {world->m[3][0], world->m[3][1], world->m[3][2], 0.0f};
        orientEffect(effect);
    }
}

// ---- Properties ----

void uEffectEmitter::setGroupBit(bool on, u32 bit) {
    if (bit < 32) mGroupMask = on ? mGroupMask | 1u << bit : mGroupMask & ~(1u << bit);
}

void uEffectEmitter::setMaterialBit(bool on, u32 bit) {
    if (bit < 32) mMaterialMask = on ? mMaterialMask | 1u << bit : mMaterialMask & ~(1u << bit);
}

void uEffectEmitter::buildPropertyList(KxPropertyList& list) {
    using T = uEffectEmitter;
    constexpr u16 kBool = KX_PROP_TYPE_BOOL;
    constexpr u16 kU32 = KX_PROP_TYPE_U32;
    constexpr u16 kF32 = KX_PROP_TYPE_F32;
    constexpr u16 kVector = KX_PROP_TYPE_VECTOR3;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mEmitFlag", kBool, &mEmitFlag));
    list.add(KxProperty::field(this, "mControlFlag", kU32, &mControlFlag));
    list.add(KxProperty::arrayAccessor<&T::getGroupBit, &T::setGroupBit, &T::getMaskBitCount>(this, "Group", kBool,
                                                                                              KX_PROP_TRANSIENT));
    list.add(KxProperty::arrayAccessor<&T::getMaterialBit, &T::setMaterialBit, &T::getMaskBitCount>(
        this, "Material", kBool, KX_PROP_TRANSIENT));
    KxProperty effectList;
    list.add(KxProperty::initCustom<&T::getEffectListValue, &T::setEffectListValue>(effectList, this, "mpEffectList",
                                                                                    "resource", 0));
    list.add(KxProperty::accessor<&T::getEffectMoveLineValue, &T::setEffectMoveLineValue>(this, "mEffectMoveLine",
                                                                                          kU32));
    list.add(KxProperty::accessor<&T::getKillNoValue, &T::setKillNoValue>(this, "mKillNo", kU32));
    list.add(KxProperty::field(this, "mEventMode", kBool, &mEventMode));
    list.add(KxProperty::field(this, "mSyncUpdateMode", kBool, &mSyncUpdateMode));
    list.add(KxProperty::field(this, "mTimerControlMode", kBool, &mTimerControlMode));
    list.add(KxProperty::field(this, "mUGInvalidMode", kBool, &mUGInvalidMode));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpCamera", KX_PROP_TYPE_CLASSREF, mCamera.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getByte<&T::mParentConstType>, &T::setByte<&T::mParentConstType>>(
        this, "mParentConstType", kU32));
    list.add(KxProperty::accessor<&T::getByte<&T::mCameraConstType>, &T::setByte<&T::mCameraConstType>>(
        this, "mCameraConstType", kU32));
    list.add(KxProperty::accessor<&T::getByte<&T::mOrder>, &T::setByte<&T::mOrder>>(this, "mOrder", kU32));
    list.add(KxProperty::accessor<&T::getByte<&T::mAxisType>, &T::setByte<&T::mAxisType>>(this, "mAxisType", kU32));
    list.add(KxProperty::accessor<&T::getByte<&T::mRelationType>, &T::setByte<&T::mRelationType>>(
        this, "mRelationType", kU32));
    list.add(KxProperty::accessor<&T::getByte<&T::mEndType>, &T::setByte<&T::mEndType>>(this, "mEndType", kU32));
    list.add(KxProperty::accessor<&T::getHalf<&T::mLoopFrame>, &T::setHalf<&T::mLoopFrame>>(this, "mLoopFrame", kU32));
    list.add(KxProperty::accessor<&T::getHalf<&T::mLifeFrame>, &T::setHalf<&T::mLifeFrame>>(this, "mLifeFrame", kU32));
    list.add(KxProperty::accessor<&T::getHalf<&T::mWaitFrame>, &T::setHalf<&T::mWaitFrame>>(this, "mWaitFrame", kU32));
    list.add(KxProperty::field(this, "mChainResetFlag", kBool, &mChainResetFlag));
    list.add(KxProperty::field(this, "mEffectTrans", kBool, &mEffectTrans));
    list.add(KxProperty::accessor<&T::getByte<&T::mEffectDrawMode>, &T::setByte<&T::mEffectDrawMode>>(
        this, "mEffectDrawMode", kU32));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mPlaySpeed", kF32, &mPlaySpeed));
    list.add(KxProperty::accessor<&T::getHalf<&T::mChildLoopFrame>, &T::setHalf<&T::mChildLoopFrame>>(
        this, "mChildLoopFrame", kU32));
    list.add(KxProperty::accessor<&T::getHalf<&T::mChildLifeFrame>, &T::setHalf<&T::mChildLifeFrame>>(
        this, "mChildLifeFrame", kU32));
    list.add(KxProperty::accessor<&T::getHalf<&T::mChildWaitFrame>, &T::setHalf<&T::mChildWaitFrame>>(
        this, "mChildWaitFrame", kU32));
    list.add(KxProperty::field(this, "mTimer", kU32, &mTimer));
    list.add(KxProperty::field(this, "mParticleScale", kF32, &mParticleScale));
    list.add(KxProperty::field(this, "mParticle3DScale", kVector, &mParticle3DScale));
    list.add(KxProperty::field(this, "mGeneratorScale", kVector, &mGeneratorScale));
    list.add(KxProperty::field(this, "mPos", kVector, &mPos));
    list.add(KxProperty::field(this, "mOfs", kVector, &mOfs));
    list.add(KxProperty::field(this, "mQuat", KX_PROP_TYPE_QUATERNION, &mQuat));
    list.add(KxProperty::accessor<&T::getAngleValue, &T::setAngleValue>(this, "mAngle", kVector, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mDir", kVector, &mDir));
    list.add(KxProperty::field(this, "mShowMatrix", kBool, &mShowMatrix));
    list.add(KxProperty::field(this, "mShowSize", kF32, &mShowSize));
}
