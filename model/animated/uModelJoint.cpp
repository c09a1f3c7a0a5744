// The joint record, the constraint interface and the dependency node of
// the animated model.
#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"

KX_DEFINE_CLASS_NAMED_NO_CREATE(uModel::Constraint, "uModel::Constraint", KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED(uModel::Joint, "uModel::Joint", KxObject, 0);
KX_DEFINE_CLASS_NAMED(uModel::JointDAGNode, "uModel::JointDAGNode", KxObject, 0);

// ---- uModel::Joint ----

uModel::Joint::Joint() {
    mOffset.w = 0.0f;
    mScale.w = 0.0f;
    mTrans.w = 0.0f;
    setMark(MARK_CONSTRAINT_PATH, false);
    mpOwner = nullptr;
    mShaderAttributes = KxColor{};
}

uModel::Joint::~Joint() { mpOwner = nullptr; }

void uModel::Joint::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    using T = uModel::Joint;
    constexpr u32 transient = KX_PROP_TRANSIENT;
    constexpr u32 readOnly = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    list.add(KxProperty::accessor<&T::getAttrValue, &T::setAttrValue>(this, "mAttr", KX_PROP_TYPE_U32, transient));
    list.add(KxProperty::accessor<&T::getParentValue, &T::setParentIndex>(this, "mParent", KX_PROP_TYPE_U32, transient));
    list.add(KxProperty::accessor<&T::getSymmetryValue, &T::setSymmetryIndex>(this, "mSymmetry", KX_PROP_TYPE_U32,
                                                                             transient));
    list.add(KxProperty::accessor<&T::getTypeValue, &T::setTypeValue>(this, "mType", KX_PROP_TYPE_U32, transient));
    list.add(KxProperty::accessor<&T::getNoValue, &T::setNoValue>(this, "mNo", KX_PROP_TYPE_U32, readOnly));
    list.add(KxProperty::accessor<&T::getCalcNoValue>(this, "mCalcNo", KX_PROP_TYPE_U8, readOnly));
    list.add(KxProperty::accessor<&T::getChildNumValue>(this, "mChildNum", KX_PROP_TYPE_U32, readOnly));
    list.add(KxProperty::field(this, "mLength", KX_PROP_TYPE_F32, &mLength, transient));
    list.add(KxProperty::field(this, "mOffset", KX_PROP_TYPE_VECTOR3, &mOffset, transient));
    list.add(KxProperty::field(this, "mShaderAttributes", KX_PROP_TYPE_COLOR, &mShaderAttributes));
    list.add(KxProperty::field(this, "mpConstraint", KX_PROP_TYPE_CLASSREF, &mpConstraint));
    list.add(KxProperty::field(this, "mQuat", KX_PROP_TYPE_QUATERNION, &mQuat));
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_VECTOR3, &mScale));
    list.add(KxProperty::field(this, "mTrans", KX_PROP_TYPE_VECTOR3, &mTrans));
    list.add(KxProperty::field(this, "mDepth", KX_PROP_TYPE_U32, &mDepth));
}

uModel::Joint* uModel::Joint::getParent() const {
    return mpOwner != nullptr && mParent != NO_JOINT ? mpOwner->getJoint(mParent) : nullptr;
}

void uModel::Joint::setConstraint(Constraint* constraint) {
    mpConstraint = constraint;
    if (mpOwner == nullptr || !mpOwner->isAlive()) return;
    mpOwner->mMotionCalcFlag |= CALC_CONSTRAINTS;
    u32 steps = 0;
    for (Joint* at = this; at != nullptr && steps <= mpOwner->getJointNum(); at = at->getParent(), ++steps) {
        at->setMark(MARK_CONSTRAINT_PATH, true);
    }
}

void uModel::Joint::setWorldPosition(const KxVector3& position) {
    mWorldMatrix.m[3][0] = position.x;
    mWorldMatrix.m[3][1] = position.y;
    mWorldMatrix.m[3][2] = position.z;
    mWorldMatrix.m[3][3] = 1.0f;
}

u8 uModel::Joint::getCalcNo() const {
    if (mpOwner == nullptr || mpOwner->getCalcOrder() == nullptr) return NO_CALC_NO;
    const u8 index = mpOwner->getJointMap()[mNo];
    const u8* order = mpOwner->getCalcOrder();
    for (u32 i = 0; i < mpOwner->getJointNum(); ++i) {
        if (order[i] == index) return u8(i);
    }
    return NO_CALC_NO;
}

KxMatrix44* uModel::Joint::getLocalMatrix(KxMatrix44* out) const {
    const f32 x = mQuat.x, y = mQuat.y, z = mQuat.z, w = mQuat.w;
    // Each row is formed in a register and stored whole: callers read the
    // rows straight back, and a row stored entry by entry would stall them.
    using Row = f32 __attribute__((vector_size(16)));
    const Row rows[4] = {
        Row{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f},
        Row{2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f},
        Row{2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f},
        Row{mTrans.x, mTrans.y, mTrans.z, 1.0f},
    };
    std::memcpy(out->m, rows, sizeof rows);
    return out;
}

KxQuaternion uModel::Joint::quaternionOf(const KxMatrix44& m) {
    f32 q[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    const f32 trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    if (trace > 0.0f) {
        const f32 s = std::sqrt(trace + 1.0f);
        const f32 k = 0.5f / s;
        q[3] = s / 2.0f;
        q[0] = (m.m[1][2] - m.m[2][1]) * k;
        q[1] = (m.m[2][0] - m.m[0][2]) * k;
        q[2] = (m.m[0][1] - m.m[1][0]) * k;
    } else {
        // The largest diagonal element; ties keep the lower index.
        int d = 0;
        if (m.m[1][1] > m.m[0][0]) d = 1;
        if (m.m[2][2] > m.m[d][d]) d = 2;
        const int f = (d + 1) % 3;
        const int g = (f + 1) % 3;
        const f32 s = std::sqrt(m.m[d][d] - m.m[f][f] - m.m[g][g] + 1.0f);
        // A degenerate block (s = 0) gives the identity rotation.
        if (!(s > 0.0f)) return KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
        const f32 k = 0.5f / s;
        q[d] = s / 2.0f;
        q[3] = (m.m[f][g] - m.m[g][f]) * k;
        q[f] = (m.m[d][f] + m.m[f][d]) * k;
        q[g] = (m.m[g][d] + m.m[d][g]) * k;
    }
    return KxQuaternion{q[0], q[1], q[2], q[3]};
}

void uModel::Joint::setFromMatrix(const KxMatrix44& m) {
    mQuat = quaternionOf(m);
    mTrans = KxVector3{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
}

void uModel::Joint::setParentIndex(u32 parent) {
    if (parent == NO_JOINT) {
        mParent = NO_JOINT;
        return;
    }
    if (mpOwner == nullptr || parent >= mpOwner->getJointNum()) return;
    // The new parent's chain must not lead back to this joint.
    const Joint* self = this;
    u32 steps = 0;
    for (const Joint* at = mpOwner->getJoint(parent); at != nullptr; at = at->getParent()) {
        if (at == self || ++steps > mpOwner->getJointNum()) return;
    }
    mParent = u8(parent);
}

void uModel::Joint::setSymmetryIndex(u32 symmetry) {
    if (symmetry != NO_JOINT && (mpOwner == nullptr || symmetry >= mpOwner->getJointNum())) return;
    mSymmetry = u8(symmetry);
}

// ---- uModel::JointDAGNode ----

uModel::JointDAGNode::JointDAGNode() { mArray.reserve(4); }

uModel::JointDAGNode::~JointDAGNode() = default;
