// The tiny chain's groups and nodes: their settings and properties, the
// half-angle cache, and the set-up and reset from the model's joints.
#include <cmath>

#include "core/math/KxSinTable.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/chain/uCnsTinyChain.h"

KX_DEFINE_CLASS(uCnsTinyChain::cChainGroup, uCnsGroup::cGroup, 0);
KX_DEFINE_CLASS(uCnsTinyChain::cChainNode, uCnsGroup::cNode, 0);

namespace {

// Sine-table steps per radian of a half angle: 4096 / (4 pi).
constexpr f32 TINY_CHAIN_HALF_ANGLE_STEPS = 325.9493f;
constexpr f32 TINY_CHAIN_DEGENERATE = 1.1920929e-7f;

KxVector3 tinyChainPosition(const KxMatrix44& m) { return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f}; }

f32 tinyChainDistance(const KxMatrix44& a, const KxMatrix44& b) {
    const f32 x = a.m[3][0] - b.m[3][0];
    const f32 y = a.m[3][1] - b.m[3][1];
    const f32 z = a.m[3][2] - b.m[3][2];
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

// ---- Nodes ----

uCnsTinyChain::cChainNode::cChainNode(u32 index) : mAttach(index == 0 ? 1 : 0) {
    mCapsule.mCapsule.r = 0.04f;
    mSphere.mSphere.r = 0.04f;
}

void uCnsTinyChain::cChainNode::buildPropertyList(KxPropertyList& list) {
    cNode::buildPropertyList(list);
    using T = cChainNode;
    list.add(KxProperty::accessor<&T::getByte<&T::mAttach>, &T::setByte<&T::mAttach>>(this, "mAttach",
                                                                                        KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getByte<&T::mRotMode>, &T::setByte<&T::mRotMode>>(this, "mRotMode",
                                                                                          KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getByte<&T::mRefJntNo>, &T::setByte<&T::mRefJntNo>>(this, "mRefJntNo",
                                                                                            KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mMat", KX_PROP_TYPE_MATRIX44, &mMat));
    list.add(KxProperty::accessor<&T::getByte<&T::mAttr>, &T::setByte<&T::mAttr>>(this, "mAttr", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mMass", KX_PROP_TYPE_F32, &mMass));
    list.add(KxProperty::field(this, "mElasticCoef", KX_PROP_TYPE_F32, &mElasticCoef));
    list.add(KxProperty::field(this, "mWindCoef", KX_PROP_TYPE_F32, &mWindCoef));
    list.add(KxProperty::accessor<&T::getByte<&T::ShapeObject>, &T::setShapeObject>(this, "ShapeObject",
                                                                                     KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getByte<&T::ShapeScroll>, &T::setByte<&T::ShapeScroll>>(this, "ShapeScroll",
                                                                                                KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mR", KX_PROP_TYPE_F32, &mR));
    list.add(KxProperty::accessor<&T::getByte<&T::mAngleMode>, &T::setByte<&T::mAngleMode>>(this, "mAngleMode",
                                                                                              KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getAngleLimit, &T::setAngleLimit>(this, "mAngleLimit", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mAngleAxis", KX_PROP_TYPE_MATRIX44, &mAngleAxis));
    list.add(KxProperty::field(this, "mJointScale", KX_PROP_TYPE_VECTOR3, &mJointScale, KX_PROP_READONLY));
}

void uCnsTinyChain::cChainNode::setAngleLimit(f32 degrees) { setAngleLimitRadians(degrees * 0.017453292f); }

void uCnsTinyChain::cChainNode::setAngleLimitRadians(f32 radians) {
    mAngleLimit = radians > ANGLE_LIMIT_MAX ? ANGLE_LIMIT_MAX : radians;
    refreshHalfAngle();
}

void uCnsTinyChain::cChainNode::refreshHalfAngle() {
    const f32 steps = mAngleLimit * TINY_CHAIN_HALF_ANGLE_STEPS;
    // A limit from a file may be anything: one the table cannot index reads entry 0.
    const s64 index = std::fabs(steps) < 1e9f ? s64(std::lround(steps)) : 0;
    const u32 mask = KX_SIN_TABLE_SIZE - 1;
    mAngleCos = kxSinTable[u32(index + KX_SIN_TABLE_SIZE / 4) & mask];
    mAngleSin = kxSinTable[u32(index) & mask];
}

void uCnsTinyChain::cChainNode::setShapeObject(u32 shape) {
    ShapeObject = u8(shape);
    if (mpGroup != nullptr) mpGroup->mShapeDirty = 1;
}

// ---- Groups ----

uCnsTinyChain::cChainGroup::cChainGroup(uCnsTinyChain* owner, u32 groupNo)
    : cGroup(owner, groupNo), mpUnit(owner) {}

void uCnsTinyChain::cChainGroup::buildPropertyList(KxPropertyList& list) {
    cGroup::buildPropertyList(list);
    using T = cChainGroup;
    list.add(KxProperty::accessor<&T::getAttrCollision, &T::setAttrCollision>(this, "AttrCollision",
                                                                               KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getAttrForce, &T::setAttrForce>(this, "AttrForce", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mGravity", KX_PROP_TYPE_VECTOR3, &mGravity));
    list.add(KxProperty::field(this, "mDamping", KX_PROP_TYPE_F32, &mDamping));
    list.add(KxProperty::field(this, "mTransForceCoef", KX_PROP_TYPE_F32, &mTransForceCoef));
    list.add(KxProperty::field(this, "mFrictionCoef", KX_PROP_TYPE_F32, &mFrictionCoef));
    list.add(KxProperty::field(this, "mReflectCoef", KX_PROP_TYPE_F32, &mReflectCoef));
    list.add(KxProperty::field(this, "mSpringCoef", KX_PROP_TYPE_F32, &mSpringCoef));
    list.add(KxProperty::field(this, "mWindCoef", KX_PROP_TYPE_F32, &mWindCoef));
    list.add(KxProperty::field(this, "mLimitForce", KX_PROP_TYPE_F32, &mLimitForce));
    list.add(KxProperty::field(this, "mColAttribute", KX_PROP_TYPE_U32, &mColAttribute));
    list.add(KxProperty::field(this, "mColGroup", KX_PROP_TYPE_U32, &mColGroup));
    list.add(KxProperty::field(this, "mColType", KX_PROP_TYPE_U32, &mColType));
}

u32 uCnsTinyChain::cChainGroup::getDependJointNum(u32 nodeIndex) {
    return nodeIndex == 0 && mpUnit != nullptr ? mpUnit->getDependJointNum() : 0;
}

void uCnsTinyChain::cChainGroup::resetDepend() {
    if (mpUnit != nullptr) mpUnit->resetDepend();
}

uCnsGroup::cNode* uCnsTinyChain::cChainGroup::createNode(u32 index) {
    auto* node = static_cast<cChainNode*>(cChainNode::DTI.newInstance());
    if (node == nullptr) return nullptr;
    node->mAttach = index == 0 ? 1 : 0;
    node->mpGroup = this;
    return node;
}

bool uCnsTinyChain::cChainGroup::usesUnscaledLength() const {
    return mpUnit != nullptr && mpUnit->mNonUniformScale != 0 && (mpUnit->mAttr & ATTR_UNSCALED_LENGTH) != 0;
}

f32 uCnsTinyChain::cChainGroup::restLengthTo(const uModel::Joint& previous, const uModel::Joint& joint) const {
    if ((mpUnit->mAttr & ATTR_JOINT_DISTANCE) != 0) return tinyChainDistance(previous.mWorldMatrix, joint.mWorldMatrix);
    // A joint without a parent has no unscaled length: it takes the local one.
    const uModel::Joint* parent = joint.getParent();
    if (usesUnscaledLength() && parent != nullptr) return tinyChainDistance(joint.mWorldMatrix, parent->mWorldMatrix);
    return joint.mTrans.length() * mpUnit->mModelScale;
}

KxVector3 uCnsTinyChain::cChainGroup::restDirectionOf(const uModel::Joint* next) {
    KxVector3 dir = next != nullptr ? next->mOffset : KxVector3{};
    dir.w = 0.0f;
    const f32 length = dir.length();
    if (length >= TINY_CHAIN_DEGENERATE) dir = {dir.x / length, dir.y / length, dir.z / length, 0.0f};
    if (dir.dot(dir) <= TINY_CHAIN_DEGENERATE) dir = {0.0f, 1.0f, 0.0f, 0.0f};
    return dir;
}

void uCnsTinyChain::cChainGroup::setup() {
    if (mpUnit == nullptr || mpUnit->getModel() == nullptr || !mLinked) return;
    mTotalLength = 0.0f;
    const uModel::Joint* previous = nullptr;
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& node = *getChainNode(i);
        const uModel::Joint* joint = mpUnit->findModelJoint(node.mJointNo);
        if (joint == nullptr) continue;
        node.mMat = joint->mWorldMatrix;
        node.mPrevPos = tinyChainPosition(joint->mWorldMatrix);
        if (i > 0 && previous != nullptr) {
            cChainNode& before = *getChainNode(i - 1);
            before.mRestLength = restLengthTo(*previous, *joint);
            before.refreshHalfAngle();
            mTotalLength += before.mRestLength;
        }
        if (i + 1 < mNodeNum) node.mRestDir = restDirectionOf(mpUnit->findModelJoint(getChainNode(i + 1)->mJointNo));
        previous = joint;
    }
}

void uCnsTinyChain::cChainGroup::resetParam() {
    if (!mLinked || mpUnit == nullptr || mpUnit->getModel() == nullptr) return;
    if (usesUnscaledLength()) {
        setup();
        return;
    }
    if ((mpUnit->mAttr & ATTR_KEEP_NODES_WHILE_DISABLED) != 0) return;
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& node = *getChainNode(i);
        const uModel::Joint* joint = mpUnit->findModelJoint(node.mJointNo);
        if (joint == nullptr) continue;
        node.mMat = joint->mWorldMatrix;
        node.mPrevPos = node.mStartPos = node.mRefPos = tinyChainPosition(joint->mWorldMatrix);
        node.mBendQuat = {0.0f, 0.0f, 0.0f, 1.0f};
        node.mHitFlags = 0;
    }
}
