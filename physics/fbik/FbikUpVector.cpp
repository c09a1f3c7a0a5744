#include "physics/fbik/FbikUpVector.h"

#include <algorithm>

#include "physics/constraint/uCnsIKMath.h"
#include "physics/fbik/FbikNodeSetup.h"
#include "physics/fbik/FbikRotation.h"
#include "physics/secondary/ChainRotation.h"

namespace {

constexpr FbikLimbRow ROWS[4] = {{11, 2, 24, 1, 3}, {21, 2, 24, 4, 6}, {30, 3, 23, 7, 9}, {40, 3, 23, 10, 12}};
// Beyond this distance from its animated place the effector no longer bends
// the limb the animated way.
constexpr f32 FOLLOW_RANGE = 50.0f;

KxVector3 row(const KxMatrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }

}  // namespace

const FbikLimbRow& fbikLimbRow(s32 limb) { return ROWS[std::clamp(limb, 0, 3)]; }

FbikUpVectorResult fbikUpVector(s32 limb, const FbikUpVectorInput& in) {
    const bool arm = limb == FBIK_RIGHT_ARM || limb == FBIK_LEFT_ARM;
    // The reference axis: -X / +X of the chest frame for the arms, -Y of the
    // pelvis for the legs; the same axis of the joint now for the second turn.
    const int axisRow = arm ? 0 : 1;
    const f32 axisSign = limb == FBIK_LEFT_ARM ? 1.0f : -1.0f;
    const f32 side = arm ? -1.0f : 1.0f;

    const KxMatrix44 carry = nCnsIK::product(fbikRigidInverse(in.mReferenceOrg), in.mReferenceNow);
    const KxVector3 carried = chainProjectPoint(in.mEndOrg, carry);
    FbikUpVectorResult out;
    out.mEffector = carried + (in.mEndSolved - carried) * in.mEndBlend;
    const f32 d = std::min((out.mEffector - carried).length(), FOLLOW_RANGE);
    out.mFollow = (FOLLOW_RANGE - d) * 0.02f;

    const KxVector3 root = chainTranslation(in.mRootOrg);
    const KxVector3 mid = (root + in.mEndOrg) * 0.5f + row(in.mRootOrg, 2) * (50.0f * side);
    const KxMatrix44 lay = fbikWholeTurnBetween(in.mEndOrg - root, row(in.mReferenceOrg, axisRow) * axisSign);
    const KxVector3 bend = root + chainRotateVector(mid - root, lay);
    const KxVector3 pole = root + row(in.mReferenceOrg, 2) * (100.0f * side);
    const KxVector3 chosen = chainProjectPoint(pole + (bend - pole) * out.mFollow, carry);
    const KxMatrix44 aim =
        fbikWholeTurnBetween(row(in.mReferenceNow, axisRow) * axisSign, out.mEffector - in.mJoint);
    out.mUp = in.mJoint + chainRotateVector(chosen - in.mJoint, aim);
    return out;
}
