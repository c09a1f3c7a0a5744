#pragma once
// Where a limb IK of the full-body rig must reach and which way its middle
// joint must point, from the animated limb, the solved end and where the
// skeleton has the limb's reference joint now. The up-vector constraint
// gathers these from its unit's nodes and skeleton and hands the result to
// the limb IK.
#include "core/math/KxMatrix44.h"

enum FbikLimb : s32 { FBIK_RIGHT_ARM = 0, FBIK_LEFT_ARM = 1, FBIK_RIGHT_LEG = 2, FBIK_LEFT_LEG = 3 };

// The nodes and skeleton joints one limb reads.
struct FbikLimbRow {
    u32 mJoint;           // the FBIK joint the constraint hangs on (the limb root)
    u32 mReferenceJoint;  // FBIK joint whose current frame carries the limb
    u32 mReferenceNode;   // node whose animated frame is that joint's
    u32 mRootNode;
    u32 mEndNode;
};
// The row of a limb, 0 to 3.
const FbikLimbRow& fbikLimbRow(s32 limb);

struct FbikUpVectorInput {
    KxMatrix44 mReferenceOrg;  // the reference node's animated matrix
    KxMatrix44 mReferenceNow;  // the reference joint's current world matrix
    KxMatrix44 mRootOrg;       // the root node's animated matrix
    KxVector3 mEndOrg;         // the end node's animated position
    KxVector3 mEndSolved;      // the end node's solved position
    f32 mEndBlend;             // the end node's weight
    KxVector3 mJoint;          // the hooked joint's current position
};
struct FbikUpVectorResult {
    KxVector3 mEffector;
    KxVector3 mUp;
    // 1 while the effector stays at the carried animated end, 0 from 50
    // units away: how far the bend follows the animation, not the pole.
    f32 mFollow;
};
FbikUpVectorResult fbikUpVector(s32 limb, const FbikUpVectorInput& in);
