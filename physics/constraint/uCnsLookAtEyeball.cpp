#include "physics/constraint/uCnsLookAtEyeball.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(rCnsLookAtEyeball, rConstraint, 0);
KX_DEFINE_CLASS(uCnsLookAtEyeball, uConstraint, 0);

void rCnsLookAtEyeball::buildPropertyList(KxPropertyList& list) {
    rConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mTargetPos", KX_PROP_TYPE_FLOAT3, &mData.targetPos));
    list.add(KxProperty::field(this, "mTargetJointNo", KX_PROP_TYPE_U32, &mData.targetJointNo));
    list.add(KxProperty::field(this, "mREyeJointNo", KX_PROP_TYPE_U32, &mData.rEyeJointNo));
    list.add(KxProperty::field(this, "mLEyeJointNo", KX_PROP_TYPE_U32, &mData.lEyeJointNo));
    list.add(KxProperty::field(this, "mRotLimitInside", KX_PROP_TYPE_F32, &mData.rotLimitInside));
    list.add(KxProperty::field(this, "mRotLimitOutside", KX_PROP_TYPE_F32, &mData.rotLimitOutside));
    list.add(KxProperty::field(this, "mRotLimitUp", KX_PROP_TYPE_F32, &mData.rotLimitUp));
    list.add(KxProperty::field(this, "mRotLimitDown", KX_PROP_TYPE_F32, &mData.rotLimitDown));
}

void rCnsLookAtEyeball::clear() {
    mData = Data{};
    mData.rEyeJointNo = 255;
}

bool rCnsLookAtEyeball::load(KxStream& stream) {
    Data data;
    if (!loadTagged(stream, TAG, VERSION, &data, sizeof(data))) return false;
    mData = data;
    return true;
}

uCnsLookAtEyeball::uCnsLookAtEyeball() {
    for (uCnsLookAt* lookAt : {&mLEyeLookAt, &mREyeLookAt}) {
        lookAt->setTargetModel(nullptr);
        lookAt->mTargetPos = {};
        lookAt->setTargetJointNo(uCnsLookAt::NO_TARGET_JOINT);
        lookAt->setDir(uCnsLookAt::POS_Z);
        lookAt->setUp(uCnsLookAt::POS_X);
    }
    setTargetWPos({});
}

void uCnsLookAtEyeball::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    addResourceProperty(list, "mpResouce");
    using T = uCnsLookAtEyeball;
    list.add(KxProperty::accessor<&T::getLEyeJoint, &T::setLEyeJointValue>(this, "LEyeJoint", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getREyeJoint, &T::setREyeJointValue>(this, "REyeJoint", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getTargetModelObject, &T::setTargetModelObject>(
        this, "mpTargetModel", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getTargetJoint, &T::setTargetJoint>(this, "mpTargetJoint", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mTargetPos", KX_PROP_TYPE_VECTOR3, &mTargetPos));
    list.add(KxProperty::accessor<&T::getTargetWPosValue, &T::setTargetWPosValue>(this, "TargetWPos",
                                                                                  KX_PROP_TYPE_VECTOR3,
                                                                                  KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&T::getLimitInside, &T::setLimitInside>(this, "LimitInside", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getLimitOutside, &T::setLimitOutside>(this, "LimitOutside", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getLimitUp, &T::setLimitUp>(this, "LimitUp", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getLimitDown, &T::setLimitDown>(this, "LimitDown", KX_PROP_TYPE_F32));
}

void uCnsLookAtEyeball::move() {
    const f32 weight = mBlendWeight;
    for (uCnsLookAt* lookAt : {&mLEyeLookAt, &mREyeLookAt}) {
        lookAt->mBlend = weight;
        lookAt->mBlendWeight = weight;
    }
    uConstraint* members[] = {&mLEyeLookAt, &mREyeLookAt, &mLEyeLimit, &mREyeLimit};
    for (uConstraint* member : members) member->setEnable(mEnable);
    for (uConstraint* member : members) member->setPriority(getPriority());
    // A direct write of "mTargetPos" reaches the eyes too.
    setLookAtTargets();
    updateLimits();
    uConstraint::move();
}

void uCnsLookAtEyeball::updateLimits() {
    // Not a number, or a weight past 1, must not widen the ranges past the settings.
    const f32 weight = mBlendWeight >= 0.0f ? std::min(mBlendWeight, 1.0f) : 0.0f;
    const f32 inside = mLimitInside * weight, outside = mLimitOutside * weight;
    const f32 up = mLimitUp * weight, down = mLimitDown * weight;
    mLEyeLimit.setRangesXY({-up, -inside, 0.0f, 0.0f}, {down, outside, 0.0f, 0.0f});
    mREyeLimit.setRangesXY({-up, -outside, 0.0f, 0.0f}, {down, inside, 0.0f, 0.0f});
}

void uCnsLookAtEyeball::relink() {
    unlink();
    setLEyeJoint(mLEyeJoint);
    setREyeJoint(mREyeJoint);
    for (uConstraint* member : {static_cast<uConstraint*>(&mLEyeLookAt), static_cast<uConstraint*>(&mREyeLookAt),
                                static_cast<uConstraint*>(&mLEyeLimit), static_cast<uConstraint*>(&mREyeLimit)})
        member->relink();
}

void uCnsLookAtEyeball::unlink() {
    detachJoint();
    mLEyeLookAt.unlink();
    mREyeLookAt.unlink();
    mLEyeLimit.unlink();
    mREyeLimit.unlink();
}

void uCnsLookAtEyeball::setModel(uModel* model) {
    mLEyeLookAt.setModel(model);
    mREyeLookAt.setModel(model);
    mLEyeLimit.setModel(model);
    mREyeLimit.setModel(model);
    uConstraint::setModel(model);
}

bool uCnsLookAtEyeball::setEyeJoint(u32 jointNo, u32& stored, uCnsLookAt& lookAt, uCnsRotateLimit& limit) {
    if (!isValidJointNo(getModel(), jointNo)) return false;
    attachJointNo(getModel(), jointNo);
    stored = jointNo;
    lookAt.setJointNo(jointNo);
    limit.setJointNo(jointNo);
    return true;
}

bool uCnsLookAtEyeball::setLEyeJoint(u32 jointNo) { return setEyeJoint(jointNo, mLEyeJoint, mLEyeLookAt, mLEyeLimit); }
bool uCnsLookAtEyeball::setREyeJoint(u32 jointNo) { return setEyeJoint(jointNo, mREyeJoint, mREyeLookAt, mREyeLimit); }

void uCnsLookAtEyeball::setTargetJoint(s32 jointNo) {
    mTargetJoint = jointNo;
    mLEyeLookAt.setTargetJointNo(u32(jointNo));
    mREyeLookAt.setTargetJointNo(u32(jointNo));
}

uModel* uCnsLookAtEyeball::getTargetModel() const { return static_cast<uModel*>(mTargetModel.get()); }

void uCnsLookAtEyeball::setTargetModel(uModel* model) {
    mTargetModel.set(model);
    mLEyeLookAt.setTargetModel(model);
    mREyeLookAt.setTargetModel(model);
}

void uCnsLookAtEyeball::setTargetModelObject(KxObject* object) {
    setTargetModel(kxCast<uModel>(object));
}

KxVector3 uCnsLookAtEyeball::getTargetWPos() {
    return uCnsLookAt::worldOfTarget(getTargetModel(), u32(mTargetJoint), mTargetPos);
}

void uCnsLookAtEyeball::setTargetWPos(const KxVector3& world) {
    mTargetPos = uCnsLookAt::targetOfWorld(getTargetModel(), u32(mTargetJoint), world);
    setLookAtTargets();
}

void uCnsLookAtEyeball::setLookAtTargets() {
    const KxVector3 target{mTargetPos.x, mTargetPos.y, mTargetPos.z, 0.0f};
    mLEyeLookAt.mTargetPos = target;
    mREyeLookAt.mTargetPos = target;
}

void uCnsLookAtEyeball::applyResource(cResource* resource) {
    const rCnsLookAtEyeball::Data& data = static_cast<rCnsLookAtEyeball*>(resource)->mData;
    mTargetPos = {data.targetPos.x, data.targetPos.y, data.targetPos.z, 0.0f};
    setLookAtTargets();
    setTargetJoint(s32(data.targetJointNo));
    setLEyeJoint(data.lEyeJointNo);
    setREyeJoint(data.rEyeJointNo);
    setLimitInside(data.rotLimitInside);
    setLimitOutside(data.rotLimitOutside);
    setLimitUp(data.rotLimitUp);
    setLimitDown(data.rotLimitDown);
}
