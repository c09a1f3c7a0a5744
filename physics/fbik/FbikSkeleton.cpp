#include "physics/fbik/FbikSkeleton.h"

#include <cmath>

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

void FbikJointLink::relink(const uModel& model, u32 jointNo) {
    mpModel = &model;
    mpJoint = model.findJoint(jointNo);
    mJointNo = jointNo;
    mGeneration = model.getJointGeneration();
}

namespace {

// The parent as Joint::getParent finds it, looked up in the skeleton's own
// joint array: one call fewer on every joint of every frame.
const uModel::Joint* parentIn(const uModel::Joint* joints, u32 count, const uModel::Joint& joint) {
    const u8 parent = joint.mParent;
    const bool found = joint.getOwner() != nullptr && parent != uModel::NO_JOINT && parent < count;
    return found ? &joints[parent] : nullptr;
}

using nCnsIK::Lanes;
using nCnsIK::lane;
using nCnsIK::lanesOf;

// uModel::Joint::quaternionOf of the rotation rows r0 to r2, with the
// positive-trace case's 0.5 / root taken as root times 0.5 / (trace + 1):
// the root and the division run side by side instead of one after the
// other. Taken from the rows in registers; the general case reads them as a
// matrix.
KxQuaternion quaternionOfRows(const Lanes& r0, const Lanes& r1, const Lanes& r2) {
    const f32 trace = r0[0] + r1[1] + r2[2];
    if (!(trace > 0.0f)) {
        KxMatrix44 m = KxMatrix44::identity();
        nCnsIK::storeLanes(m, 0, r0);
        nCnsIK::storeLanes(m, 1, r1);
        nCnsIK::storeLanes(m, 2, r2);
        return uModel::Joint::quaternionOf(m);
    }
    const f32 s = std::sqrt(trace + 1.0f);
    const f32 k = s * (0.5f / (trace + 1.0f));
    return {(r1[2] - r2[1]) * k, (r2[0] - r0[2]) * k, (r0[1] - r1[0]) * k, s * 0.5f};
}

// The joint's world matrix times the rigid inverse of its parent's, as far as
// mQuat and mTrans read it: each row first moved by its fourth value times the
// parent's origin (the inverse's translation row, folded in), then turned into
// the parent's axes. No inverse translation is formed, and the translation
// becomes the offset from the parent before it is turned.
void localInParent(uModel::Joint& joint, const KxMatrix44& parent) {
    // Only the transposed axes are read: the compiler drops the rest.
    const KxMatrix44 axes = nCnsIK::rigidInverse(parent);
    const Lanes c0 = lanesOf(axes, 0), c1 = lanesOf(axes, 1), c2 = lanesOf(axes, 2);
    const Lanes origin = lanesOf(parent, 3);
    const auto turned = [&](u32 r) {
        const Lanes row = lanesOf(joint.mWorldMatrix, r);
        const Lanes moved = row - lane<3>(row) * origin;
        return lane<0>(moved) * c0 + lane<1>(moved) * c1 + lane<2>(moved) * c2;
    };
    const Lanes translation = turned(3);
    joint.mQuat = quaternionOfRows(turned(0), turned(1), turned(2));
    joint.mTrans = {translation[0], translation[1], translation[2], 0.0f};
}

}  // namespace

void fbikDeriveJointLocals(uModel& skeleton, const KxMatrix44& unitWorld, const FbikJointSet& normalized) {
    const u32 count = skeleton.getJointNum();
    if (count == 0) return;
    // The joints lie in one array.
    uModel::Joint* const joints = skeleton.getJoint(0);
    // All rows first: a child's local is taken against its parent's
    // normalised matrix.
    for (u32 i = 0; i < count; ++i) {
        if (!normalized.has(i)) joints[i].mWorldMatrix = fbikNormalizedRows(joints[i].mWorldMatrix);
    }
    const KxMatrix44 unitFrame = fbikNormalizedRows(unitWorld);
    for (u32 i = 0; i < count; ++i) {
        uModel::Joint* joint = &joints[i];
        const uModel::Joint* parent = parentIn(joints, count, *joint);
        localInParent(*joint, parent != nullptr ? parent->mWorldMatrix : unitFrame);
    }
}
