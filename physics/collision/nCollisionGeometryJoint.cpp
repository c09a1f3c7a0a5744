#include "physics/collision/nCollisionGeometryJoint.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxObjectClone.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/nCollisionImage.h"

KX_DEFINE_CLASS(nCollision::cGeometryJoint, nCollision::cGeometry, 0);

namespace nCollision {


// ---- Held objects shared with the joint group ----

namespace {

// The held objects whose lists are being built on this thread. A file being
// read can make a held object hold its holder, or itself: each object lists
// once on a chain, and chains stop at a depth no valid file reaches.
constexpr u32 kHeldListDepth = 8;
thread_local KxObject* tHeldListing[kHeldListDepth];
thread_local u32 tHeldListingDepth = 0;

bool isBeingListed(const KxObject* held) {
    for (u32 i = 0; i < tHeldListingDepth; ++i)
        if (tHeldListing[i] == held) return true;
    return false;
}

}  // namespace

void appendHeldObjectProperties(KxPropertyList& list, KxObject* held) {
    if (held == nullptr || tHeldListingDepth == kHeldListDepth || isBeingListed(held)) return;
    KxPropertyList own;
    tHeldListing[tHeldListingDepth++] = held;
    held->buildPropertyList(own);
    --tHeldListingDepth;
    for (KxProperty* entry = own.first(); entry != nullptr; entry = entry->mNext) {
        if (KxProperty* added = list.add(*entry)) added->mAttr |= KX_PROP_TRANSIENT | KX_PROP_NOWRITE;
    }
}

void copyHeldObject(KxObject*& mine, const KxObject* source) {
    if (source == mine) return;
    if (source != nullptr && mine != nullptr && mine->getDTI()->getId() == source->getDTI()->getId()) {
        nCollisionUtil::copyObject(source, mine, false, 0);
        return;
    }
    if (mine != nullptr) kxDelete(mine);
    mine = source != nullptr ? nCollisionUtil::cloneObject(source, false, 0) : nullptr;
}

// ---- Lifecycle ----

cGeometryJoint::~cGeometryJoint() {
    deleteWorldShape();
    deleteFreeObject();
}

void cGeometryJoint::deleteWorldShape() {
    if (mpAttachGeometry != nullptr) kxDelete(mpAttachGeometry);
    mpAttachGeometry = nullptr;
}

void cGeometryJoint::deleteFreeObject() {
    if (mpFreeObject != nullptr) kxDelete(mpFreeObject);
    mpFreeObject = nullptr;
}

void cGeometryJoint::onGeometryChanged() { rebuildWorldShape(mpAttachGeometry, mpGeometry); }

void cGeometryJoint::setType(u32 type) {
    if (mLocalAllocate && mpGeometry != nullptr && mpGeometry->mType == type) return;
    releaseGeometry();
    mpGeometry = KxGeometry::createByType(type);
    mLocalAllocate = true;
    onGeometryChanged();
}

void cGeometryJoint::setFreeObjectClass(KxDTI* record) {
    if (record != nullptr && mpFreeObject != nullptr && mpFreeObject->getDTI()->getId() == record->getId()) return;
    deleteFreeObject();
    // The class comes from data: only what the object serialiser would create.
    KxDTI* creatable = record != nullptr ? findCreatableRecord(record->getId(), KxObject::DTI) : nullptr;
    if (creatable != nullptr) mpFreeObject = creatable->newInstance();
}

void cGeometryJoint::setActive(bool active) {
    const bool wasActive = mActive;
    mActive = active;
    if (!wasActive && active) updateWorldGeometry();
}

// ---- Per frame ----

void cGeometryJoint::update() {
    if (mpGeometry == nullptr || !mActive) return;
    updateWorldGeometry();
    updateAABB();
}

// ---- Copies ----

void cGeometryJoint::copy(KxObject* source) {
    if (source == nullptr || source == this || !source->isKindOf(&cGeometryJoint::DTI)) return;
    const cGeometryJoint& from = *static_cast<cGeometryJoint*>(source);
    cGeometry::copy(source);
    copyWorldShape(mpAttachGeometry, from.mpGeometry, from.mpAttachGeometry);
    mAttachMode = from.mAttachMode;
    mJointNo[0] = from.mJointNo[0];
    mJointNo[1] = from.mJointNo[1];
    mScaleByModel = from.mScaleByModel;
    copyObjectByPosition(mpFreeObject, from.mpFreeObject);
    mpModel = from.mpModel;
}

void cGeometryJoint::copyJoint(KxObject* source, bool copyFree, bool copyFreeObject) {
    copy(source);
    if (source == nullptr || source == this || !source->isKindOf(&cGeometryJoint::DTI)) return;
    const cGeometryJoint& from = *static_cast<cGeometryJoint*>(source);
    if (copyFree) {
        for (u32 i = 0; i < 4; ++i) mFree[i] = from.mFree[i];
    }
    if (copyFreeObject) copyHeldObject(mpFreeObject, from.mpFreeObject);
    mpModel = from.mpModel;
}

// ---- Properties ----

KxSphere cGeometryJoint::getWorldSweptSphereAsSphere() const {
    const KxCapsule world = getWorldSweptSphere();
    return {{world.p1.x, world.p1.y, world.p1.z}, world.r};
}

void cGeometryJoint::setWorldSweptSphereFromSphere(const KxSphere& world) {
    const KxVector3 c{world.pos.x, world.pos.y, world.pos.z, 0.0f};
    setWorldSweptSphere({c, c, world.r});
}

void cGeometryJoint::buildPropertyList(KxPropertyList& list) {
    using T = cGeometryJoint;
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "ID ", KX_PROP_TYPE_U32, &mID, KX_PROP_READONLY));
    // Read-only while the entry owns no shape or holds one it does not own.
    const bool typeFixed = (mpGeometry == nullptr) == mLocalAllocate;
    list.add(KxProperty::accessor<&T::getTypeValue, &T::setTypeValue>(
        this, "Type", KX_PROP_TYPE_U32, KX_PROP_TRANSIENT | (typeFixed ? KX_PROP_READONLY : 0)));
    list.add(KxProperty::accessor<&T::getAttachMode, &T::setAttachMode>(this, "mAttachMode", KX_PROP_TYPE_U8,
                                                                        KX_PROP_TRANSIENT));
    list.add(KxProperty::fieldArray(this, "mJointNo", KX_PROP_TYPE_U32, mJointNo, 2));
    addWorldGeometryProperty(this, list, attach(), KX_PROP_TRANSIENT);
    list.add(KxProperty::accessor<&T::getWorldCenter, &T::setWorldCenterValue>(
        this, "WorldCenter", KX_PROP_TYPE_VECTOR3, KX_PROP_TRANSIENT | KX_PROP_NOWRITE));
    static const char* const freeNames[4] = {"Free0", "Free1", "Free2", "Free3"};
    for (u32 i = 0; i < 4; ++i) list.add(KxProperty::field(this, freeNames[i], KX_PROP_TYPE_U32, &mFree[i]));
    list.add(KxProperty::field(this, "mpFreeObject", KX_PROP_TYPE_CLASSREF, &mpFreeObject));
    addEntryProperties(list, 0);
    list.add(KxProperty::accessor<&T::getAttachMode, &T::setAttachMode>(this, "mAttachModeIO", KX_PROP_TYPE_U8));
    list.add(KxProperty::field(this, "mpAttachGeometry", KX_PROP_TYPE_CLASSREF, &mpAttachGeometry,
                               KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mBeforeAttachPos0", KX_PROP_TYPE_VECTOR3, &mBeforeAttachPos0, KX_PROP_NOWRITE));
    list.add(
        KxProperty::accessor<&T::getAttachMode, &T::setAttachMode>(this, "Attach", KX_PROP_TYPE_U8, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Joint0", KX_PROP_TYPE_U32, &mJointNo[0], KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Joint1", KX_PROP_TYPE_U32, &mJointNo[1], KX_PROP_TRANSIENT));
    appendHeldObjectProperties(list, mpFreeObject);
}

}  // namespace nCollision
