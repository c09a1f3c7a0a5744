#include "physics/static/uScrollCollisionSbc.h"

#include <cmath>

#include "app/resource/sResource.h"
#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/nSbcPose.h"
#include "physics/static/nSbcResourceRef.h"
#include "physics/static/sCollisionSbcArrayBP.h"

KX_DEFINE_CLASS(uScrollCollisionSbc, uScrollCollision, 0);


uScrollCollisionSbc::uScrollCollisionSbc() = default;

uScrollCollisionSbc::~uScrollCollisionSbc() { release(); }

// ---- The body ----

void uScrollCollisionSbc::release() {
    if (sCollision* collision = sCollision::getInstance()) collision->reserveUnregistSbc(s32(mSbcHandle));
    nSbcResource::drop(mpResource);
    mpResource = nullptr;
    mSbcHandle = NO_HANDLE;
}

bool uScrollCollisionSbc::setResource(rCollision* resource) {
    release();
    if (resource == nullptr) return true;
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return false;
    return registBody(*collision, resource, -1, 0);
}

bool uScrollCollisionSbc::registBody(sCollision& collision, rCollision* resource, s32 type, u8 groupIndex) {
    const u32 handle = collision.registSbc(resource, type, groupIndex, true, false);
    if (handle == NO_HANDLE) return false;
    mSbcHandle = handle;
    nSbcResource::hold(resource);
    mpResource = resource;
    collision.setSbcOwner(mOwner.get(), s32(mSbcHandle));
    return true;
}

bool uScrollCollisionSbc::loadResource(const char* path) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr || path == nullptr) return false;
    auto* resource = static_cast<rCollision*>(manager->getResource(&rCollision::DTI, path, sResource::OPTION_SYNC));
    if (resource == nullptr) return false;
    const bool set = setResource(resource);
    manager->release(resource);
    return set;
}

void uScrollCollisionSbc::setResourceProperty(rCollision* resource) {
    sCollision* collision = sCollision::getInstance();
    const s32 handle = s32(mSbcHandle);
    if (collision != nullptr && resource != nullptr && collision->getSbcResource(handle) == resource) {
        // The body keeps the resource; the unit holds one reference more.
        nSbcResource::hold(resource);
        nSbcResource::drop(mpResource);
        mpResource = resource;
        return;
    }
    const bool named = collision != nullptr && collision->getSbcArray().getBody(handle) != nullptr;
    const u32 type = named ? collision->getSbcType(handle) : 0xFFFFFFFFu;
    const u8 groupIndex = named ? collision->getSbcGroupIndex(handle) : u8(0);
    release();
    if (resource == nullptr || collision == nullptr) return;
    registBody(*collision, resource, s32(type), groupIndex);
}

bool uScrollCollisionSbc::isSbcActive() const {
    const sCollision* collision = sCollision::getInstance();
    return collision != nullptr && collision->isSbcActive(s32(mSbcHandle));
}

void uScrollCollisionSbc::setSbcActive(bool active) {
    if (mSbcHandle == NO_HANDLE || mOwnerMoveSyncEnable || isSbcActive() == active) return;
    switchTarget(active);
    if (active) {
        mFlgNextForceUpdate = true;
        mFlgNextForceResetset = true;
    }
}

// LimitMode 2 switches the part whose index is TargetPartsID: the manager
// switches parts only by index.
void uScrollCollisionSbc::switchTarget(bool active) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return;
    const s32 handle = s32(mSbcHandle);
    switch (mLimitMode) {
        case LIMIT_BODY: collision->setSbcActive(handle, active); break;
        case LIMIT_PART_INDEX: collision->setSbcPartsActive(handle, mTargetPartsIndex, active); break;
        case LIMIT_PART_ID: collision->setSbcPartsActive(handle, mTargetPartsID, active); break;
        default: break;
    }
}

// ---- The owner and what it places ----

void uScrollCollisionSbc::setOwner(cUnit* owner) {
    if (owner == mOwner.get()) return;
    mOwner.set(owner);
    mMove = false;
    if (owner == nullptr) return;
    const u32 line = owner->getMoveLine();
    if (line != MOVE_LINE_NONE && line >= getMoveLine()) {
        mOwner.set(nullptr);
        return;
    }
    mFlgOwnerSet = true;
    mPos = getTargetPosition();
    mQt = getTargetRotation();
    if (sCollision* collision = sCollision::getInstance()) collision->setSbcOwner(owner, s32(mSbcHandle));
}

const uCoord* uScrollCollisionSbc::getOwnerCoord() const {
    const cUnit* owner = mOwner.get();
    return kxCast<uCoord>(owner);
}

// Indices and numbers the model lacks follow the owner itself.
bool uScrollCollisionSbc::findJoint(Joint& out) const {
    const cUnit* owner = mOwner.get();
    if (owner == nullptr || !mConnectEnable || !owner->isKindOf(&uModel::DTI)) return false;
    const auto* model = static_cast<const uModel*>(owner);
    u32 index = JOINT_NONE;
    if (mUseJointIndexFlag) {
        index = mJointIndex;
    } else if (mUseJointNoFlag) {
        const u8* map = model->getJointMap();
        if (map != nullptr && mUseJointNo < rModel::JOINT_MAP_SIZE) index = map[mUseJointNo];
    }
    if (index == JOINT_NONE) return false;
    const uModel::Joint* joint = model->getJoint(index);
    if (joint == nullptr) return false;
    out.mpMatrix = &joint->mWorldMatrix;
    out.mRotation = joint->mQuat;
    return true;
}

const KxMatrix44* uScrollCollisionSbc::getJointMatrix() const {
    Joint joint;
    return findJoint(joint) ? joint.mpMatrix : nullptr;
}

KxQuaternion uScrollCollisionSbc::getTargetRotation() const {
    Joint joint;
    if (findJoint(joint)) return joint.mRotation;
    const uCoord* coord = getOwnerCoord();
    return coord != nullptr ? coord->mQuat : KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
}

KxVector3 uScrollCollisionSbc::getTargetPosition() const {
    if (mOwner.get() == nullptr) return {0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 p{0.0f, 0.0f, 0.0f, 0.0f};
    Joint joint;
    if (findJoint(joint)) {
        p = {joint.mpMatrix->m[3][0], joint.mpMatrix->m[3][1], joint.mpMatrix->m[3][2], 0.0f};
    } else if (const uCoord* coord = getOwnerCoord()) {
        p = {coord->mPos.x, coord->mPos.y, coord->mPos.z, 0.0f};
    }
    KxVector3 offset{0.0f, 0.0f, 0.0f, 0.0f};
    if (mOffsetMode == OFFSET_WORLD) offset = mOffset;
    if (mOffsetMode == OFFSET_ROTATED) offset = nSbcPose::rotated(mOffset, nSbcPose::rotationOf(getTargetRotation()));
    return {p.x + offset.x, p.y + offset.y, p.z + offset.z, 0.0f};
}

KxMatrix44 uScrollCollisionSbc::getTargetMatrix() const {
    if (mOwner.get() == nullptr) return KxMatrix44::identity();
    KxMatrix44 m = KxMatrix44::identity();
    Joint joint;
    if (findJoint(joint)) {
        m = *joint.mpMatrix;
    } else if (const uCoord* coord = getOwnerCoord()) {
        m = coord->worldMatrix();
    }
    if (mEraseWorldMatrixScale) {
        for (u32 r = 0; r < 3; ++r) {
            const f32 length = std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
            if (length < nSbcPose::TOLERANCE) continue;
            for (u32 c = 0; c < 3; ++c) m.m[r][c] /= length;
        }
    }
    KxVector3 offset{0.0f, 0.0f, 0.0f, 0.0f};
    if (mOffsetMode == OFFSET_WORLD) offset = mOffset;
    if (mOffsetMode == OFFSET_ROTATED) offset = nSbcPose::rotated(mOffset, m);
    m.m[3][0] += offset.x;
    m.m[3][1] += offset.y;
    m.m[3][2] += offset.z;
    return m;
}

// ---- The per-frame update ----

void uScrollCollisionSbc::move() {
    cUnit* owner = mOwner.get();
    if (mFlgOwnerSet && (owner == nullptr || owner->getBeFlag() == BE_DELETE_REQUESTED ||
                         owner->getBeFlag() == BE_DELETING)) {
        requestDelete();
        return;
    }
    if (owner == nullptr) return;
    if (mSbcHandle == NO_HANDLE) {
        mMove = false;
        return;
    }
    const bool moving = owner->getMove();
    if (mOwnerMoveSyncEnable) {
        switchTarget(moving);
        if (!moving) {
            mMove = false;
            return;
        }
    }
    if (mUseJointWorldMatrix) {
        followMatrix(moving);
    } else {
        followPosition(moving);
    }
}

// A reset of LimitMode 2 resets the whole body: the manager resets parts
// only by index.
void uScrollCollisionSbc::fileReset() {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return;
    if (mLimitMode == LIMIT_PART_INDEX) {
        collision->reserveSbcPartsMoveReset(s32(mSbcHandle), mTargetPartsIndex);
    } else {
        collision->reserveSbcMoveReset(s32(mSbcHandle));
    }
}

void uScrollCollisionSbc::fileMove(const KxMatrix44& pose, bool stop) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return;
    const s32 handle = s32(mSbcHandle);
    switch (mLimitMode) {
        case LIMIT_BODY: collision->reserveSbcMove(handle, pose, stop); break;
        case LIMIT_PART_INDEX: collision->reserveSbcPartsMove(handle, mTargetPartsIndex, pose, stop); break;
        case LIMIT_PART_ID: collision->reserveSbcPartsMoveById(handle, s32(mTargetPartsID), pose, stop); break;
        default: break;
    }
}

void uScrollCollisionSbc::followPosition(bool moving) {
    const KxVector3 p = getTargetPosition();
    const KxQuaternion q = getTargetRotation();
    const bool changedPos = nSbcPose::moved(mPos, p);
    const bool changedRot = nSbcPose::turned(mQt, q);
    const bool firstMovingFrame = moving && !mMove;
    bool reset = false;
    bool stop = true;
    if (moving) {
        if (!mMove) {
            reset = nSbcPose::isOrigin(p, q);
        } else if (changedPos || changedRot) {
            stop = false;
        } else {
            reset = nSbcPose::isOrigin(p, q);
        }
    }
    if (mFlgNextForceUpdate) stop = mFlgNextForceResetset;
    if (reset) {
        fileReset();
    } else if (mFlgNextForceUpdate || changedPos || changedRot || stop != mFlgLastStop || firstMovingFrame) {
        fileMove(nSbcPose::of(p, q), stop);
    }
    mFlgLastStop = stop;
    mMove = moving;
    mPos = {p.x, p.y, p.z, 0.0f};
    mQt = q;
    mFlgNextForceUpdate = false;
}

// Matrix following never sweeps: every move is a placement unless a forced
// update says otherwise.
void uScrollCollisionSbc::followMatrix(bool moving) {
    const KxMatrix44 m = getTargetMatrix();
    const bool unchanged = nSbcPose::sameMatrix(m, mWMat);
    const bool reset = moving && nSbcPose::isIdentity(m) && (!mMove || unchanged);
    const bool stop = mFlgNextForceUpdate ? mFlgNextForceResetset : true;
    if (reset) {
        fileReset();
    } else if (mFlgNextForceUpdate || !unchanged || stop != mFlgLastStop || (moving && !mMove)) {
        fileMove(m, stop);
    }
    mFlgLastStop = stop;
    mMove = moving;
    mWMat = m;
    mFlgNextForceUpdate = false;
}

// ---- Joint switches ----

void uScrollCollisionSbc::connectOn() {
    mConnectEnable = true;
    mUseJointIndexFlag = false;
    mJointIndex = 0;
    mUseJointNo = 0;
    mUseJointNoFlag = true;
}

void uScrollCollisionSbc::connectOff() {
    mConnectEnable = false;
    mUseJointIndexFlag = false;
    mJointIndex = 0;
    mUseJointNo = 0;
    mUseJointNoFlag = false;
}

void uScrollCollisionSbc::setUseJointNoFlag(bool on) {
    mConnectEnable = on;
    mUseJointIndexFlag = false;
    mJointIndex = 0;
    mUseJointNoFlag = on;
    if (!on) mUseJointNo = 0;
}

void uScrollCollisionSbc::setUseJointIndexFlag(bool on) {
    mConnectEnable = on;
    mUseJointIndexFlag = on;
    if (!on) mJointIndex = 0;
    mUseJointNoFlag = false;
    mUseJointNo = 0;
}

// ---- Properties ----

KxObject* uScrollCollisionSbc::getOwnerObject() const { return mOwner.get(); }

void uScrollCollisionSbc::setOwnerObject(KxObject* object) {
    setOwner(kxCast<cUnit>(object));
}

u32 uScrollCollisionSbc::getSbcTypeValue() const {
    const sCollision* collision = sCollision::getInstance();
    return collision != nullptr ? collision->getSbcType(s32(mSbcHandle)) : 0u;
}

void uScrollCollisionSbc::setSbcTypeValue(u32 type) {
    if (sCollision* collision = sCollision::getInstance()) collision->setSbcType(s32(mSbcHandle), type);
}

u32 uScrollCollisionSbc::getSbcGroupValue() const {
    const sCollision* collision = sCollision::getInstance();
    return collision != nullptr ? collision->getSbcGroup(s32(mSbcHandle)) : 0u;
}

void uScrollCollisionSbc::setSbcGroupValue(u32 mask) {
    if (sCollision* collision = sCollision::getInstance()) collision->setSbcGroup(mask, s32(mSbcHandle));
}

void uScrollCollisionSbc::buildPropertyList(KxPropertyList& list) {
    using T = uScrollCollisionSbc;
    constexpr u32 kShown = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::accessor<&T::getOwnerObject, &T::setOwnerObject>(this, "Owner", KX_PROP_TYPE_CLASSREF,
                                                                          KX_PROP_REFERENCE));
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceProperty>(resource, this,
                                                                                   "Resource(rCollision)", "resource", 0));
    list.add(KxProperty::field(this, "SbcHandle", KX_PROP_TYPE_U32, &mSbcHandle, kShown));
    list.add(KxProperty::accessor<&T::getSbcTypeValue, &T::setSbcTypeValue>(this, "SbcType", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getSbcGroupValue, &T::setSbcGroupValue>(this, "SbcGroup", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getConnectEnable, &T::ignoreBool>(this, "ConnectEnable", KX_PROP_TYPE_BOOL,
                                                                        kShown));
    list.add(KxProperty::event<&T::connectOn>(this, "Connect ON"));
    list.add(KxProperty::event<&T::connectOff>(this, "Connect OFF"));
    list.add(KxProperty::accessor<&T::getUseJointNoFlag, &T::setUseJointNoFlag>(this, "UseJointNo(Flag)",
                                                                                KX_PROP_TYPE_BOOL, KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&T::getUseJointIndexFlag, &T::setUseJointIndexFlag>(
        this, "UseJointIndex(Flag)", KX_PROP_TYPE_BOOL, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "UseJointNo", KX_PROP_TYPE_U32, &mUseJointNo, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "JointIndex", KX_PROP_TYPE_U32, &mJointIndex, KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&T::getUseJointWorldMatrix, &T::setUseJointWorldMatrix>(
        this, "UseJointWorldMatrix", KX_PROP_TYPE_BOOL, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "EraseWorldMatrixScale", KX_PROP_TYPE_BOOL, &mEraseWorldMatrixScale));
    list.add(KxProperty::field(this, "OffsetMode", KX_PROP_TYPE_U32, &mOffsetMode));
    list.add(KxProperty::field(this, "Offset", KX_PROP_TYPE_VECTOR3, &mOffset));
    list.add(KxProperty::field(this, "LimitMode", KX_PROP_TYPE_U32, &mLimitMode));
    list.add(KxProperty::field(this, "TargetPartsIndex", KX_PROP_TYPE_U32, &mTargetPartsIndex));
    list.add(KxProperty::field(this, "TargetPartsID", KX_PROP_TYPE_U32, &mTargetPartsID));
    list.add(KxProperty::accessor<&T::getOwnerMoveSyncEnable, &T::setOwnerMoveSyncEnable>(
        this, "OwnerMoveSyncEnable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::isSbcActive, &T::setSbcActive>(this, "Sbc Active", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mFlgNextForceUpdate", KX_PROP_TYPE_BOOL, &mFlgNextForceUpdate, kShown));
    list.add(KxProperty::field(this, "mFlgNextForceResetset", KX_PROP_TYPE_BOOL, &mFlgNextForceResetset, kShown));
    list.add(KxProperty::field(this, "Move", KX_PROP_TYPE_BOOL, &mMove, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "Pos", KX_PROP_TYPE_VECTOR3, &mPos, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "Qt", KX_PROP_TYPE_QUATERNION, &mQt, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "WMat", KX_PROP_TYPE_MATRIX44, &mWMat, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "ConnectModelJoint(IO)", KX_PROP_TYPE_BOOL, &mConnectEnable, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "ConnectModelJointIndex(IO)", KX_PROP_TYPE_BOOL, &mUseJointIndexFlag,
                               KX_PROP_READONLY));
    list.add(KxProperty::field(this, "UseJointIndex(IO)", KX_PROP_TYPE_U32, &mJointIndex, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "ConnectJointNo(IO)", KX_PROP_TYPE_BOOL, &mConnectEnable, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "UseJointNo(IO)", KX_PROP_TYPE_U32, &mUseJointNo, KX_PROP_READONLY));
}
