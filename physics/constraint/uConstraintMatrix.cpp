// The rest pose of a joint; the axis frames several kinds build are inline in uConstraint.h.
#include "model/resource/rModel.h"
#include "physics/constraint/uConstraint.h"

KxMatrix44* uConstraint::getRestLocalMatrix(KxMatrix44* out, const uModel* model, u32 jointNo) {
    *out = KxMatrix44::identity();
    const rModel* resource = model != nullptr ? model->getModel() : nullptr;
    if (resource == nullptr || resource->mpLocalMatrix == nullptr || jointNo > MAX_JOINT_NO) return out;
    const u32 index = model->getJointMap()[jointNo];
    if (index < model->getJointNum() && index < resource->mJointNum) *out = resource->mpLocalMatrix[index];
    return out;
}

KxMatrix44* uConstraint::getRestWorldMatrix(KxMatrix44* out, uModel* model, u32 jointNo) {
    *out = KxMatrix44::identity();
    const uModel* own = getModel();
    if (model == nullptr || own == nullptr || jointNo > MAX_JOINT_NO) return out;
    const u32 index = own->getJointMap()[jointNo];
    if (index >= own->getJointNum()) return out;
    KxMatrix44 local;
    getRestLocalMatrix(&local, model, jointNo);
    // The parent index of the constraint's model picks the parent in the given model.
    const u8 parent = own->getJoint(index)->mParent;
    const uModel::Joint* parentJoint = parent != uModel::NO_JOINT ? model->getJoint(parent) : nullptr;
    const KxMatrix44* parentMatrix = parentJoint != nullptr ? &parentJoint->mWorldMatrix : model->getJointMatrix(-1);
    *out = local * *parentMatrix;
    return out;
}
