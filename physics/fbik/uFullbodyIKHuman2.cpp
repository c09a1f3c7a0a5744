// The full-body IK unit: its records, construction, properties, placement
// and deletion.
#include "physics/fbik/uFullbodyIKHuman2.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/units/HeldResource.h"
#include "physics/fbik/FbikSkeleton.h"

KX_DEFINE_CLASS(uFullbodyIKHuman2, uModel, 0);
KX_DEFINE_CLASS_NAMED(uFullbodyIKHuman2::Node, "uFullbodyIKHuman2::Node", KxObject, 0);

namespace {

// Carried as registered; the property system gives it no meaning here.
constexpr u32 FLAG_CARRIED = 0x8000000;
// The nodes of the six effectors, in property order.
constexpr u32 EFFECTOR_NODES[uFullbodyIKHuman2::EFFECTOR_COUNT] = {3, 6, 9, 12, 0, FBIK_NODE_LOOK_AT};

}  // namespace

// ---- Node ----

uModel* uFullbodyIKHuman2::Node::getEffTgtModel() const { return static_cast<uModel*>(mEffTgtModel.get()); }

void uFullbodyIKHuman2::Node::setEffTgtModelValue(KxObject* object) {
    setEffTgtModel(kxCast<uModel>(object));
}

void uFullbodyIKHuman2::Node::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    using T = Node;
    const auto field = [&](const char* name, u16 type, void* address, u32 flags = 0) {
        list.add(KxProperty::field(this, name, type, address, flags));
    };
    field("mActive", KX_PROP_TYPE_BOOL, &mActive);
    field("mBlend", KX_PROP_TYPE_F32, &mBlend);
    field("mEff", KX_PROP_TYPE_MATRIX44, &mEff);
    field("mWMat", KX_PROP_TYPE_MATRIX44, &mWMat);
    field("mOrgMat", KX_PROP_TYPE_MATRIX44, &mOrgMat);
    field("mJntNo", KX_PROP_TYPE_U32, &mJntNo, KX_PROP_READONLY);
    field("mFBIKJntNo", KX_PROP_TYPE_U32, &mFBIKJntNo, KX_PROP_READONLY);
    field("mAssigned", KX_PROP_TYPE_BOOL, &mAssigned, KX_PROP_READONLY);
    field("mRotate", KX_PROP_TYPE_BOOL, &mRotate);
    field("mEffOffset", KX_PROP_TYPE_VECTOR3, &mEffOffset);
    list.add(KxProperty::accessor<&T::getEffTgtModelValue, &T::setEffTgtModelValue>(
        this, "mpEffTgtModel", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    field("mEffTgtJntNo", KX_PROP_TYPE_U32, &mEffTgtJntNo);
    field("mEffTgtAlign", KX_PROP_TYPE_BOOL, &mEffTgtAlign);
    field("mResist", KX_PROP_TYPE_F32, &mResist);
}

// ---- Life ----

uFullbodyIKHuman2::uFullbodyIKHuman2() {
    for (u32 i = 0; i < FBIK_NODE_COUNT; ++i) {
        mNode[i].mFBIKJntNo = fbikJointOfNode(i);
        mFBIKMatrix[i].mFBIKJntNo = fbikJointOfNode(i);
    }
}

uFullbodyIKHuman2::~uFullbodyIKHuman2() { exchangeHeldResource(mpResource, nullptr); }

void uFullbodyIKHuman2::init() { setupRig(getTargetModel(), mpResource); }

void uFullbodyIKHuman2::addPosition(const KxVector3& offset, const KxVector3&) {
    mPos.x += offset.x;
    mPos.y += offset.y;
    mPos.z += offset.z;
    KxMatrix44 world = worldMatrix();
    for (int c = 0; c < 3; ++c) world.m[3][c] += (&offset.x)[c];
    setWorldMatrix(world);
    for (Node& node : mNode) {
        for (int c = 0; c < 3; ++c) node.mEff.m[3][c] += (&offset.x)[c];
    }
}

void uFullbodyIKHuman2::requestDelete() {
    detachTargetConstraints();
    uModel::requestDelete();
}

void uFullbodyIKHuman2::detachTargetConstraints() {
    for (uCnsFBIKMatrix& constraint : mFBIKMatrix) constraint.detachJoint();
}

void uFullbodyIKHuman2::updateJointLocals() { fbikDeriveJointLocals(*this, worldMatrix()); }

uFullbodyIKHuman2::Node* uFullbodyIKHuman2::getEffectorJoint(u32 index) {
    return index < EFFECTOR_COUNT ? &mNode[EFFECTOR_NODES[index]] : nullptr;
}

uFullbodyIKHuman2::Node* uFullbodyIKHuman2::getJointAssign(u32 index) {
    return index < FBIK_BOUND_NODE_COUNT ? &mNode[index] : nullptr;
}

uModel* uFullbodyIKHuman2::getTargetModel() const { return static_cast<uModel*>(mTargetModel.get()); }

void uFullbodyIKHuman2::setTargetModelValue(KxObject* object) {
    // A data file can name any object: only a model can be posed.
    if (object != nullptr && object->isKindOf(&uModel::DTI)) setTargetModel(static_cast<uModel*>(object));
}

// ---- Properties ----

void uFullbodyIKHuman2::buildPropertyList(KxPropertyList& list) {
    using T = uFullbodyIKHuman2;
    const auto field = [&](const char* name, u16 type, void* address, u32 flags = 0) {
        list.add(KxProperty::field(this, name, type, address, flags));
    };
    list.add(KxProperty::accessor<&T::getTargetModelValue, &T::setTargetModelValue>(
        this, "mpTargetModel", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    KxProperty custom;
    list.add(
        KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(custom, this, "mpResource", "resource", 0));
    field("mPri", KX_PROP_TYPE_U32, &mPri, FLAG_CARRIED);
    field("mIteration", KX_PROP_TYPE_U32, &mIteration, FLAG_CARRIED);
    struct Rate {
        const char* name;
        f32* field;
        u32 flags;
    };
    const Rate rates[] = {
        {"mUpperBodyRotRate", &mUpperBodyRotRate, FLAG_CARRIED},
        {"mUpperBodyTransRate", &mUpperBodyTransRate, FLAG_CARRIED},
        {"mUpperBodySyncRate", &mUpperBodySyncRate, FLAG_CARRIED},
        {"mLowerBodyRotRate", &mLowerBodyRotRate, FLAG_CARRIED},
        {"mLowerBodyTransRate", &mLowerBodyTransRate, FLAG_CARRIED},
        {"mLowerBodySyncRate", &mLowerBodySyncRate, FLAG_CARRIED},
        {"mHeadLookAtRate", &mHeadLookAtRate, FLAG_CARRIED},
        {"mUpperBodyLookAtRate", &mUpperBodyLookAtRate, FLAG_CARRIED},
        {"mLowerBodyLookAtRate", &mLowerBodyLookAtRate, FLAG_CARRIED},
        {"mWaistHeightLimit", &mWaistHeightLimit, FLAG_CARRIED},
        {"mSpineHandleLength", &mSpineHandleLength, FLAG_CARRIED},
        {"mRCollarRotBlend", &mRCollarRotBlend, 0},
        {"mLCollarRotBlend", &mLCollarRotBlend, 0},
        {"mRCollarUpBlend", &mRCollarUpBlend, 0},
        {"mRCollarDownBlend", &mRCollarDownBlend, 0},
        {"mRCollarFrontBlend", &mRCollarFrontBlend, 0},
        {"mRCollarBackBlend", &mRCollarBackBlend, 0},
        {"mLCollarUpBlend", &mLCollarUpBlend, 0},
        {"mLCollarDownBlend", &mLCollarDownBlend, 0},
        {"mLCollarFrontBlend", &mLCollarFrontBlend, 0},
        {"mLCollarBackBlend", &mLCollarBackBlend, 0},
    };
    for (const Rate& rate : rates) field(rate.name, KX_PROP_TYPE_F32, rate.field, rate.flags);
    field("mUseSpineRot", KX_PROP_TYPE_BOOL, &mUseSpineRot);
    const Rate spine[] = {{"mSpineUpperRotRate", &mSpineUpperRotRate, 0}, {"mSpine0RotRate", &mSpine0RotRate, 0},
                          {"mSpine1RotRate", &mSpine1RotRate, 0},         {"mSpine2RotRate", &mSpine2RotRate, 0},
                          {"mSpine3RotRate", &mSpine3RotRate, 0},         {"mSpine4RotRate", &mSpine4RotRate, 0}};
    for (const Rate& rate : spine) field(rate.name, KX_PROP_TYPE_F32, rate.field);
    field("mLookAtWorldCoordRot", KX_PROP_TYPE_BOOL, &mLookAtWorldCoordRot);
    field("mUpdateTargetModel", KX_PROP_TYPE_BOOL, &mUpdateTargetModel, FLAG_CARRIED);
    list.add(KxProperty::arrayAccessor<&T::getEffectorJointValue, nullptr, &T::getEffectorCount>(
        this, "EffectorJoint", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::arrayAccessor<&T::getJointAssignValue, nullptr, &T::getJointAssignCount>(
        this, "JointAssign", KX_PROP_TYPE_CLASSREF, KX_PROP_READONLY));
    field("mRArm", KX_PROP_TYPE_CLASS, &mRArm, KX_PROP_TRANSIENT);
    field("mLArm", KX_PROP_TYPE_CLASS, &mLArm, KX_PROP_TRANSIENT);
    field("mRLeg", KX_PROP_TYPE_CLASS, &mRLeg, KX_PROP_TRANSIENT);
    field("mLLeg", KX_PROP_TYPE_CLASS, &mLLeg, KX_PROP_TRANSIENT);
    field("mLookAt", KX_PROP_TYPE_CLASS, &mLookAt, KX_PROP_TRANSIENT);
    field("mState", KX_PROP_TYPE_U32, &mState, KX_PROP_READONLY);
    uModel::buildPropertyList(list);
}
