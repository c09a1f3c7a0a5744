#include "physics/constraint/uCnsScaleNormalize.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(rCnsScaleNormalize, rConstraint, 0);
KX_DEFINE_CLASS(uCnsScaleNormalize, uConstraint, 0);

void rCnsScaleNormalize::buildPropertyList(KxPropertyList& list) {
    rConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mJointNo", KX_PROP_TYPE_U32, &mJointNo));
}

bool rCnsScaleNormalize::load(KxStream& stream) {
    u32 jointNo = 0;
    if (!loadTagged(stream, TAG, VERSION, &jointNo, sizeof(jointNo))) return false;
    mJointNo = jointNo;
    return true;
}

void uCnsScaleNormalize::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    addResourceProperty(list, "mpResource");
    addJointProperty(list, true);
}

void uCnsScaleNormalize::applyResource(cResource* resource) {
    setJointNo(static_cast<rCnsScaleNormalize*>(resource)->mJointNo);
}

void uCnsScaleNormalize::updateJoint(uModel::Joint* joint, uModel*) {
    if (!mEnable || joint == nullptr) return;
    for (int r = 0; r < 3; ++r) {
        f32* row = joint->mWorldMatrix.m[r];
        const f32 length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2] + row[3] * row[3]);
        if (length < DEGENERATE) continue;
        for (int c = 0; c < 4; ++c) row[c] /= length;
    }
}
