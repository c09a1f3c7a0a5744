#include "model/units/uActorModel.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/units/HeldResource.h"

KX_DEFINE_CLASS(uActorModel, uModel, 0);
KX_DEFINE_CLASS(uActorModel::Constraint, KxObject, 0);

namespace {

// The owner's joint with this number (its low 8 bits), or null.
uModel::Joint* ownerJoint(uModel* owner, u32 jointNo) {
    return owner != nullptr ? owner->findJoint(jointNo & 0xFF) : nullptr;
}

KxVector3 sumOf(const KxVector3& a, const KxVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }

}  // namespace

// ---- The actor model ----

uActorModel::uActorModel() {
    for (Constraint& record : mConstraint) record.setOwner(this);
    for (u32 i = 0; i < LAYER_NUM; ++i) getMotionLayer(i).mAttr = LAYER_ATTR;
}

uActorModel::~uActorModel() { exchangeHeldResource(mpMontage, nullptr); }

void uActorModel::buildPropertyList(KxPropertyList& list) {
    uModel::buildPropertyList(list);
    using T = uActorModel;
    KxProperty custom;
    list.add(KxProperty::field(this, "mOffsetPos", KX_PROP_TYPE_VECTOR3, &mOffsetPos));
    list.add(KxProperty::field(this, "mOffsetAngle", KX_PROP_TYPE_VECTOR3, &mOffsetAngle));
    list.add(KxProperty::initCustom<&T::getMontage, &T::setMontage>(custom, this, "mpMontage", "resource", 0));
    list.add(KxProperty::field(this, "mMontageNo", KX_PROP_TYPE_U32, &mMontageNo));
    list.add(KxProperty::arrayAccessor<&T::getConstraintValue, nullptr, &T::getConstraintCount>(this, "mConstraint",
                                                                                                KX_PROP_TYPE_CLASS));
}

KxObject* uActorModel::getConstraintValue(u32 index) { return &getConstraint(index); }

void uActorModel::setMontage(cResource* montage) {
    if (montage != mpMontage) exchangeHeldResource(mpMontage, montage);
}

void uActorModel::move() {
    updateMotion();
    const KxVector3 pos = mPos;
    const KxVector3 angle = getAngle();
    mPos = sumOf(pos, mOffsetPos);
    setAngle(sumOf(angle, mOffsetAngle));
    updateLocalMatrix();
    updateWorldMatrix();
    mPos = KxVector3{mPos.x - mOffsetPos.x, mPos.y - mOffsetPos.y, mPos.z - mOffsetPos.z, mPos.w};
    setAngle(angle);
    // A montage is applied only through the interface its class implements.
    if (auto* montage = dynamic_cast<uActorModelMontage*>(mpMontage)) montage->applyMontage(this, mMontageNo);
}

// ---- The joint-constraint record ----

void uActorModel::Constraint::buildPropertyList(KxPropertyList& list) {
    using T = uActorModel::Constraint;
    list.add(KxProperty::field(this, "mParentJntNo", KX_PROP_TYPE_U32, &mParentJntNo));
    list.add(KxProperty::accessor<&T::getJntNo, &T::setJntNo>(this, "mJntNo", KX_PROP_TYPE_U32));
}

void uActorModel::Constraint::apply(uModel::Joint* joint, uModel* model) {
    uCoord* parent = model != nullptr ? model->getParent() : nullptr;
    if (parent == nullptr || joint == nullptr) return;
    if (const KxMatrix44* matrix = parent->getWorldMatrix(s32(mParentJntNo))) joint->mWorldMatrix = *matrix;
}

void uActorModel::Constraint::setJntNo(u32 jointNo) {
    if (uModel::Joint* previous = ownerJoint(mpOwner, mJntNo)) previous->setConstraint(nullptr);
    mJntNo = jointNo;
    if (uModel::Joint* joint = ownerJoint(mpOwner, jointNo)) joint->setConstraint(this);
}
