#pragma once
// The FBIK skeleton a full-body IK unit poses: whether a model can serve as
// one, and its joints' local transforms derived back from their world
// matrices once the set-up has placed them.
#include "model/animated/uModel.h"

// False for no model or one that lacks a joint the set-up writes.
bool fbikSkeletonIsComplete(const uModel* skeleton);

// Joint indices (0 to 255) of one skeleton, as a bit set.
class FbikJointSet {
public:
    void add(u32 index) { mBits[index >> 6] |= u64(1) << (index & 63); }
    bool has(u32 index) const { return (mBits[index >> 6] >> (index & 63) & 1) != 0; }

private:
    u64 mBits[4] = {};
};

// One joint of a model found by its number and kept while that model's
// joints stay the ones it was found among (the same joint generation): the
// copies and read-backs of every frame skip the look-up. For a model that
// outlives the link, such as the unit holding it.
class FbikJointLink {
public:
    uModel::Joint* find(const uModel& model, u32 jointNo) {
        if (jointNo != mJointNo || model.getJointGeneration() != mGeneration || &model != mpModel) {
            relink(model, jointNo);
        }
        return mpJoint;
    }

private:
    void relink(const uModel& model, u32 jointNo);

    const uModel* mpModel = nullptr;
    uModel::Joint* mpJoint = nullptr;
    u32 mJointNo = 0;
    u32 mGeneration = 0;
};

// Normalises every joint's rotation rows, then sets each joint's mQuat and
// mTrans from its world matrix in its parent's (a root's in unitWorld with
// normalised rows). Joints in `normalized` already hold normalised rows and
// are taken as they are.
void fbikDeriveJointLocals(uModel& skeleton, const KxMatrix44& unitWorld, const FbikJointSet& normalized = {});
