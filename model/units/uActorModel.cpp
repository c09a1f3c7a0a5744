#include "model/units/uActorModel.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uActorModel, uModel, 0);
KX_DEFINE_CLASS(uActorModel::Constraint, KxObject, 0);

namespace {

// The owner's joint with this number, or null.
uModel::Joint* ownerJoint(uModel* owner, u32 jointNo) {
    return owner != nullptr && jointNo < uActorModel::Constraint::NO_JOINT ? owner->findJoint(jointNo) : nullptr;
}

}  // namespace

void uActorModel::Constraint::buildPropertyList(KxPropertyList& list) {
    using T = uActorModel::Constraint;
    list.add(KxProperty::field(this, "mParentJntNo", KX_PROP_TYPE_U32, &mParentJntNo));
    list.add(KxProperty::accessor<&T::getJntNo, &T::setJntNo>(this, "mJntNo", KX_PROP_TYPE_U32));
}

void uActorModel::Constraint::setJntNo(u32 jointNo) {
    uModel::Joint* previous = ownerJoint(mpOwner, mJntNo);
    if (previous != nullptr && previous->mpConstraint == this) previous->mpConstraint = nullptr;
    mJntNo = jointNo;
    if (uModel::Joint* joint = ownerJoint(mpOwner, jointNo)) joint->setConstraint(this);
}
