// The joint adjustment pass of the animated model: the waist step, the
// per-joint dispatch to the solvers, the parent-rotation blend and the
// lowering of the root.
#include <algorithm>
#include <cmath>

#include "model/animated/MotionMath.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"

namespace {

constexpr f32 kMinLength = 1.1920929e-7f;  // 2^-23

}  // namespace

void uModel::adjustJoints() {
    if (getModel() == nullptr || mJointNum == 0 || mJoint == nullptr) return;
    // The ground tilt: 0 on level ground, growing with the tilt (never negative).
    f32 tilt = 1.0f - mBasePlane.y;
    if (!(tilt >= 0.0f)) tilt = 0.0f;
    const f32 target = mWaistAdjustCurve.evaluate(tilt) * mWaistAdjustFactor - mWaistOffset;
    // A fixed step per pass, not scaled by the frame time.
    if (mWaistAdjust < target) {
        mWaistAdjust = std::min(mWaistAdjust + mWaistAdjustSpeed, target);
    } else if (mWaistAdjust > target) {
        mWaistAdjust = std::max(mWaistAdjust - mWaistAdjustSpeed, target);
    }

    KxMatrix44 reference = getLocalMatrix();
    reference.m[3][1] -= mWaistAdjust;
    for (u32 k = 0; k < mJointNum; ++k) {
        Joint& joint = mJoint[k];
        dispatchJointType(joint.mType, reference, joint.mNo);
        if ((joint.mAttr & Joint::ATTR_INVERSE_BLEND) != 0) blendParentRotation(joint);
    }
    mJoint[0].mTrans.y -= mWaistAdjust;
}

void uModel::dispatchJointType(u8 type, const KxMatrix44& reference, u8 jointNo) {
    // The two types of a pair differ in the sign alone: the odd type passes +1
    // below 44 (so 42 passes -1 and 43 +1), the even type from 44 on.
    const f32 sign = (type & 1u) != 0 ? 1.0f : -1.0f;
    switch (type) {
        case 3: case 4: solveLegContactIK(this, reference, jointNo, sign, 1.0f); break;
        case 5: case 6: solveLimbIK(this, reference, jointNo, sign, true, false); break;
        case 7: solveLegPlaneIK(this, reference, jointNo, 1.0f, 1.0f, false); break;
        case 8: solveLegPlaneIK(this, reference, jointNo, -1.0f, 1.0f, false); break;
        case 9: solveLegPlaneIK(this, reference, jointNo, 1.0f, -1.0f, false); break;
        case 10: solveLegPlaneIK(this, reference, jointNo, -1.0f, -1.0f, false); break;
        case 11: case 12: solveLimbIKUpperPair(this, reference, jointNo, sign, 1.0f); break;
        case 13: case 14: solveLimbIKLowerPair(this, reference, jointNo, sign, 1.0f); break;
        case 15: case 16: solveLimbIKRoll(this, reference, jointNo, sign, false); break;
        // The first flag of the scaled solver follows the sign.
        case 17: case 18: solveLimbIKScaled(this, reference, jointNo, sign, sign > 0.0f, false); break;
        case 21: case 22: solveLimbIK(this, reference, jointNo, sign, false, false); break;
        case 41: solveLegPlaneIK(this, reference, jointNo, 1.0f, 1.0f, true); break;
        case 42: case 43: solveLimbIKModelGoal(this, reference, jointNo, sign); break;
        case 44: case 45: solveLimbIK(this, reference, jointNo, -sign, true, true); break;
        case 46: case 47: solveLimbIK(this, reference, jointNo, -sign, false, true); break;
        case 48: case 49: solveLimbIKRoll(this, reference, jointNo, -sign, true); break;
        case 50: case 51: solveLimbIKScaled(this, reference, jointNo, -sign, sign < 0.0f, true); break;
        default:
            if (type >= 23 && type <= 28) solveLegAxisIK(this, reference, jointNo, type);
            if (type >= 29 && type <= 34) solveLegAxisGoalIK(this, reference, jointNo, type);
            if (type >= 35 && type <= 40) solveLegAxisIK(this, reference, jointNo, type);
            break;
    }
}

void uModel::blendParentRotation(Joint& joint) {
    using namespace nMotionMath;
    // A root has nothing to blend against, a zero rotation no inverse.
    if (joint.mParent >= mJointNum) return;
    const KxQuaternion parent = mJoint[joint.mParent].mQuat;
    if (!(dot(parent, parent) > 0.0f)) return;
    const KxQuaternion q = joint.mQuat;
    KxQuaternion r = multiply(inverse(parent), q);
    if (dot(q, r) < 0.0f) r = negated(r);
    const f32 w = mRotInverseWeight;
    const KxQuaternion blend{q.x + (r.x - q.x) * w, q.y + (r.y - q.y) * w, q.z + (r.z - q.z) * w,
                             q.w + (r.w - q.w) * w};
    const f32 length = std::sqrt(dot(blend, blend));
    if (!(length >= kMinLength) || !std::isfinite(length)) return;
    joint.setQuat({blend.x / length, blend.y / length, blend.z / length, blend.w / length});
}
