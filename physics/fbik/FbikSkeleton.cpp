#include "physics/fbik/FbikSkeleton.h"

#include "physics/constraint/uCnsIKMath.h"

#include "physics/fbik/FbikNodeSetup.h"
#include "physics/fbik/FbikNodeTable.h"

bool fbikSkeletonIsComplete(const uModel* skeleton) {
    if (skeleton == nullptr) return false;
    for (u8 jointNo : FBIK_REQUIRED_JOINTS) {
        if (skeleton->findJoint(jointNo) == nullptr) return false;
    }
    return true;
}

namespace {

// The parent as Joint::getParent finds it, looked up in the skeleton's own
// joint array: one call fewer on every joint of every frame.
const uModel::Joint* parentIn(const uModel::Joint* joints, u32 count, const uModel::Joint& joint) {
    const u8 parent = joint.mParent;
    const bool found = joint.getOwner() != nullptr && parent != uModel::NO_JOINT && parent < count;
    return found ? &joints[parent] : nullptr;
}

}  // namespace

void fbikDeriveJointLocals(uModel& skeleton, const KxMatrix44& unitWorld) {
    const u32 count = skeleton.getJointNum();
    if (count == 0) return;
    // The joints lie in one array.
    uModel::Joint* const joints = skeleton.getJoint(0);
    // All rows first: a child's local is taken against its parent's
    // normalised matrix.
    for (u32 i = 0; i < count; ++i) {
        uModel::Joint* joint = &joints[i];
        joint->mWorldMatrix = fbikNormalizedRows(joint->mWorldMatrix);
    }
    const KxMatrix44 unitFrame = fbikNormalizedRows(unitWorld);
    for (u32 i = 0; i < count; ++i) {
        uModel::Joint* joint = &joints[i];
        const uModel::Joint* parent = parentIn(joints, count, *joint);
        const KxMatrix44 local =
            nCnsIK::product(joint->mWorldMatrix, fbikRigidInverse(parent != nullptr ? parent->mWorldMatrix : unitFrame));
        joint->mQuat = uModel::Joint::quaternionOf(local);
        joint->mTrans = {local.m[3][0], local.m[3][1], local.m[3][2], 0.0f};
    }
}
