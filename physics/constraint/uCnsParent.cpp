#include "physics/constraint/uCnsParent.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(rCnsParent, rConstraint, 0);
KX_DEFINE_CLASS(uCnsParent, uConstraint, 0);

void rCnsParent::buildPropertyList(KxPropertyList& list) {
    rConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mData.attr", KX_PROP_TYPE_U16, &mData.attr));
    list.add(KxProperty::field(this, "mData.jointNo", KX_PROP_TYPE_U8, &mData.jointNo));
    list.add(KxProperty::field(this, "mData.parentNo", KX_PROP_TYPE_U8, &mData.parentNo));
}

bool rCnsParent::load(KxStream& stream) {
    Data data;
    if (!loadTagged(stream, TAG, VERSION, &data, sizeof(data))) return false;
    mData = data;
    return true;
}

void uCnsParent::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    addResourceProperty(list, "mpCnsParentRes");
    addJointProperty(list, false);
    using T = uCnsParent;
    list.add(KxProperty::accessor<&T::getParentModelObject, &T::setParentModel>(this, "mpParentModel",
                                                                               KX_PROP_TYPE_CLASSREF,
                                                                               KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getParentJointValue, &T::setParentJointValue>(this, "mpParentJoint",
                                                                                    KX_PROP_TYPE_S32,
                                                                                    KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getAttr, &T::setAttr>(this, "mAttr", KX_PROP_TYPE_U32));
}

void uCnsParent::setParentModel(KxObject* model) {
    // A data file can name any object: only a model has joints to follow.
    mParentModel.set(kxCast<uModel>(model));
    requestJointOrder();
}

void uCnsParent::setParentJointNo(u32 jointNo) {
    mParentJointNo = u8(jointNo);
    requestJointOrder();
}

void uCnsParent::relink() {
    attachJointNo(getModel(), mJointNo);
    requestJointOrder();
}

bool uCnsParent::setJointNo(u32 jointNo) {
    const bool hooked = setJointNoStoreFirst(jointNo & 0xFF, true);
    requestJointOrder();
    return hooked;
}

void uCnsParent::requestJointOrder() {
    if (uModel* model = getModel()) model->requestJointDependencyUpdate();
}

uModel::Joint* uCnsParent::getParentJoint() const {
    uModel* parent = getParentModel();
    return parent != nullptr ? parent->findJoint(mParentJointNo) : nullptr;
}

void uCnsParent::move() {
    if (uModel* parent = getParentModel()) {
        const u32 state = parent->getBeFlag();
        if (state != cUnit::BE_NEW && state != cUnit::BE_ALIVE) mParentModel.set(nullptr);
    }
    uConstraint::move();
}

void uCnsParent::applyResource(cResource* resource) {
    const rCnsParent::Data& data = static_cast<rCnsParent*>(resource)->mData;
    mAttr = data.attr;
    mJointNo = data.jointNo;
    mParentJointNo = data.parentNo;
}

void uCnsParent::updateJoint(uModel::Joint* joint, uModel*) {
    if (!mEnable || joint == nullptr || mBlendWeight == 0.0f || mAttr == 0 || mAttr > 7) return;
    const uModel::Joint* followed = getParentJoint();
    if (followed == nullptr) return;
    const KxMatrix44 target = followMatrix(joint->mWorldMatrix, followed->mWorldMatrix, (mAttr & TAKE_ROTATION) != 0,
                                           (mAttr & TAKE_TRANSLATION) != 0, (mAttr & TAKE_SCALE) != 0);
    applyBlend(joint->mWorldMatrix, target, mBlendWeight, BlendUse::ZERO_SKIPS);
}
