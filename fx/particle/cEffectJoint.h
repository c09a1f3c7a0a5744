#pragma once
// Least form of an effect's joint record: the placement a generator follows
// (row 3 of the world matrix is the generator's position), the joint's
// largest scale and the parent joint it hangs on. The joint records with
// their placement rules replace it in place.
#include "core/math/KxMatrix44.h"

class cEffectJoint {
public:
    KxVector3 getPosition() const { return {mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2], 0.0f}; }

    KxMatrix44 mWorld = KxMatrix44::identity();
    f32 mMaxScale = 1.0f;
    s32 mParentJointNo = -1;
};
