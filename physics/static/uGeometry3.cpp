#include "physics/static/uGeometry3.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "physics/collision/nCollisionNode.h"
#include "core/object/KxObject.h"
#include "physics/static/nSbcResourceRef.h"
#include "physics/static/rGeometry3.h"
#include "physics/static/uGeometry2.h"

KX_DEFINE_CLASS(uGeometry3, cUnit, 0);

uGeometry3::~uGeometry3() {
    nSbcResource::drop(mpRGeometry);
    mpRGeometry = nullptr;
    setColliderNode(nullptr);
}

void uGeometry3::setResource(rGeometry3* resource) {
    if (resource == mpRGeometry) return;
    nSbcResource::drop(mpRGeometry);
    mpRGeometry = resource;
    nSbcResource::hold(resource);
    restoreGeometry();
}

void uGeometry3::setUseGroupID(u32 id) {
    if (id == mUseGroupID || mpRGeometry == nullptr || mpRGeometry->getGroupById(id) == nullptr) return;
    mUseGroupID = id;
    if (mFlgUseGroupID) restoreGeometry();
}

void uGeometry3::setUseGroupIndex(u32 index) {
    if (index == mUseGroupIndex || mpRGeometry == nullptr || mpRGeometry->getGroup(index) == nullptr) return;
    mUseGroupIndex = index;
    if (!mFlgUseGroupID) restoreGeometry();
}

void uGeometry3::setColliderNode(nCollision::cCollisionNodeObject* node) {
    if (node == mpColliderNode) return;
    if (mpColliderNode != nullptr) kxDelete(mpColliderNode);
    mpColliderNode = node;
}

nCollision::cGeometryJointGroup* uGeometry3::sourceGroup() const {
    if (mpRGeometry == nullptr) return nullptr;
    return mFlgUseGroupID ? mpRGeometry->getGroupById(mUseGroupID) : mpRGeometry->getGroup(mUseGroupIndex);
}

void uGeometry3::restoreGeometry() {
    nCollision::cGeometryJointGroup* source = sourceGroup();
    if (source == nullptr) return;
    uModel* model = mGeometryGroup.getModel();
    mGeometryGroup.copyGroup(source, true, true, true);
    mGeometryGroup.setModel(model);
}

void uGeometry3::move() {
    mGeometryGroup.update();
    syncColliderNode();
}

void uGeometry3::syncColliderNode() {
    if (mpColliderNode == nullptr) return;
    const u32 count = mGeometryGroup.getGeometryNum();
    while (mpColliderNode->getGeometryNum() > count) {
        mpColliderNode->removeGeometry(mpColliderNode->getGeometryNum() - 1, true);
    }
    for (u32 i = 0; i < count; ++i) {
        nCollision::cGeometryJoint* joint = mGeometryGroup.getJointEntry(i);
        KxGeometry* world = joint != nullptr ? joint->mpAttachGeometry : nullptr;
        if (world == nullptr) continue;
        const u32 placed = mpColliderNode->setGeometryAt(world, i, false);
        nCollision::cGeometryExpansion* entry = mpColliderNode->getExpansion(placed);
        if (entry == nullptr) continue;
        if (mUserPtrUseMode == USER_PTR_JOINT) entry->setUserPtr(joint);
        if (mUserPtrUseMode == USER_PTR_FREE_OBJECT) entry->setUserPtr(joint->mpFreeObject);
    }
    if (mUserPtrUseMode == USER_PTR_JOINT) mpColliderNode->setUserDataPtr(&mGeometryGroup);
    if (mUserPtrUseMode == USER_PTR_FREE_OBJECT) mpColliderNode->setUserDataPtr(mGeometryGroup.mpFreeObject);
}

void uGeometry3::addPosition(const KxVector3& offset, const KxVector3&) {
    if (mGeometryGroup.getModel() != nullptr) return;
    const bool zero = offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f;
    const nCollision::cGeometryJointGroup* source = zero ? sourceGroup() : nullptr;
    if (zero && source == nullptr) return;
    for (u32 i = 0; i < mGeometryGroup.getGeometryNum(); ++i) {
        KxGeometry* local = mGeometryGroup.getGeometry(i);
        if (local == nullptr) continue;
        if (!zero) {
            kxTranslateGeometry(*local, offset);
            continue;
        }
        const KxGeometry* from = source->getGeometry(i);
        if (from != nullptr && from->mType == local->mType) local->set(*from);
    }
}

KxObject* uGeometry3::getAttachModelValue() const { return mGeometryGroup.getModel(); }

void uGeometry3::setAttachModelValue(KxObject* model) {
    setAttachModel(kxCast<uModel>(model));
}

KxObject* uGeometry3::getResourceValue() const { return mpRGeometry; }

void uGeometry3::setResourceValue(KxObject* resource) {
    setResource(kxCast<rGeometry3>(resource));
}

void uGeometry3::buildPropertyList(KxPropertyList& list) {
    using T = uGeometry3;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::accessor<&T::getAttachModelValue, &T::setAttachModelValue>(this, "AttachModel",
                                                                                      KX_PROP_TYPE_CLASS,
                                                                                      KX_PROP_TRANSIENT));
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(resource, this, "mpRGeometry",
                                                                                "resource", 0));
    list.add(KxProperty::field(this, "mGeometryGroup", KX_PROP_TYPE_CLASS, &mGeometryGroup));
    list.add(KxProperty::field(this, "mpColliderNode", KX_PROP_TYPE_CLASSREF, &mpColliderNode));
    list.add(KxProperty::field(this, "mFlgUseGroupID", KX_PROP_TYPE_BOOL, &mFlgUseGroupID));
    list.add(KxProperty::field(this, "mUserPtrUseMode", KX_PROP_TYPE_U32, &mUserPtrUseMode));
    list.add(KxProperty::accessor<&T::getUseGroupID, &T::setUseGroupID>(this, "mUseGroupID", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getUseGroupIndex, &T::setUseGroupIndex>(this, "mUseGroupIndex",
                                                                              KX_PROP_TYPE_U32));
    list.add(KxProperty::event<&T::restoreGeometry>(this, "RestoreGeometry"));
}
