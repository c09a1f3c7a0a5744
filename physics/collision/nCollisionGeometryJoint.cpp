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

namespace {

KxVector3 jointMinCorner(const KxVector3& a, const KxVector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, 0.0f};
}

KxVector3 jointMaxCorner(const KxVector3& a, const KxVector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, 0.0f};
}

KxAABB jointAxisBox(const KxVector3& p0, const KxVector3& p1, f32 r) {
    const KxVector3 pad{r, r, r, 0.0f};
    return {jointMinCorner(p0, p1) - pad, jointMaxCorner(p0, p1) + pad};
}

KxAABB jointOBBBox(const KxOBB& box) {
    const KxMatrix44& m = box.coord;
    const KxVector3 centre{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    KxVector3 reach;
    const f32 extent[3] = {box.extent.x, box.extent.y, box.extent.z};
    // The half size along each world axis: the sum of the axes' reaches.
    reach.x = std::fabs(m.m[0][0] * extent[0]) + std::fabs(m.m[1][0] * extent[1]) + std::fabs(m.m[2][0] * extent[2]);
    reach.y = std::fabs(m.m[0][1] * extent[0]) + std::fabs(m.m[1][1] * extent[1]) + std::fabs(m.m[2][1] * extent[2]);
    reach.z = std::fabs(m.m[0][2] * extent[0]) + std::fabs(m.m[1][2] * extent[1]) + std::fabs(m.m[2][2] * extent[2]);
    return {centre - reach, centre + reach};
}

}  // namespace

// ---- Held objects shared with the joint group ----

void appendHeldObjectProperties(KxPropertyList& list, KxObject* held) {
    if (held == nullptr) return;
    KxPropertyList own;
    held->buildPropertyList(own);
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

void cGeometryJoint::onGeometryChanged() {
    deleteWorldShape();
    if (mpGeometry == nullptr) return;
    KxObject* made = mpGeometry->getDTI()->newInstance();
    mpAttachGeometry = static_cast<KxGeometry*>(made);
    if (mpAttachGeometry != nullptr) mpAttachGeometry->set(*mpGeometry);
}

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

void cGeometryJoint::updateWorldGeometry() {
    if (mpGeometry == nullptr || !mActive || mpAttachGeometry == nullptr) return;
    const u32 type = mpGeometry->mType;
    if (type == KX_GEOM_SPHERE && mpAttachGeometry->isKindOf(&KxGeomSphere::DTI)) {
        static_cast<KxGeomSphere*>(mpAttachGeometry)->mSphere = getWorldSphere();
    } else if (type == KX_GEOM_CAPSULE && mpAttachGeometry->isKindOf(&KxGeomCapsule::DTI)) {
        static_cast<KxGeomCapsule*>(mpAttachGeometry)->mCapsule = getWorldCapsule();
    } else if (type == KX_GEOM_OBB && mpAttachGeometry->isKindOf(&KxGeomOBB::DTI)) {
        static_cast<KxGeomOBB*>(mpAttachGeometry)->mOBB = getWorldOBB();
    } else if (type == KX_GEOM_CYLINDER && mpAttachGeometry->isKindOf(&KxGeomCylinder::DTI)) {
        static_cast<KxGeomCylinder*>(mpAttachGeometry)->mCylinder = getWorldCylinder();
    } else if (type == KX_GEOM_LINE_SWEPT_SPHERE && mpAttachGeometry->isKindOf(&KxGeomCapsule::DTI)) {
        KxCapsule& world = static_cast<KxGeomCapsule*>(mpAttachGeometry)->mCapsule;
        // The sweep runs from last frame's end point to this frame's.
        mBeforeAttachPos0 = kxClearW(world.p1);
        world = getWorldSweptSphere();
    } else {
        mpAttachGeometry->set(*mpGeometry);
        cGeometry::updateAABB();
    }
}

void cGeometryJoint::resetSweep() {
    if (mpAttachGeometry == nullptr || mpGeometry == nullptr || mpGeometry->mType != KX_GEOM_LINE_SWEPT_SPHERE ||
        !mpAttachGeometry->isKindOf(&KxGeomCapsule::DTI)) {
        return;
    }
    const KxCapsule now = getWorldSweptSphere();
    static_cast<KxGeomCapsule*>(mpAttachGeometry)->mCapsule = {now.p1, now.p1, now.r};
    mBeforeAttachPos0 = kxClearW(now.p1);
}

void cGeometryJoint::update() {
    if (mpGeometry == nullptr || !mActive) return;
    updateWorldGeometry();
    updateAABB();
}

bool cGeometryJoint::worldBox(KxAABB& box) const {
    const KxGeometry* world = mpAttachGeometry;
    switch (mpGeometry->mType) {
        case KX_GEOM_SPHERE: {
            const KxSphere s = world != nullptr && world->isKindOf(&KxGeomSphere::DTI)
                                   ? static_cast<const KxGeomSphere*>(world)->mSphere
                                   : getWorldSphere();
            const KxVector3 c{s.pos.x, s.pos.y, s.pos.z, 0.0f};
            box = jointAxisBox(c, c, s.r);
            return true;
        }
        case KX_GEOM_CAPSULE:
        case KX_GEOM_LINE_SWEPT_SPHERE: {
            const KxCapsule c = world != nullptr && world->isKindOf(&KxGeomCapsule::DTI)
                                    ? static_cast<const KxGeomCapsule*>(world)->mCapsule
                                : mpGeometry->mType == KX_GEOM_CAPSULE ? getWorldCapsule()
                                                                       : getWorldSweptSphere();
            box = jointAxisBox(c.p0, c.p1, c.r);
            return true;
        }
        case KX_GEOM_CYLINDER: {
            const KxCylinder c = world != nullptr && world->isKindOf(&KxGeomCylinder::DTI)
                                     ? static_cast<const KxGeomCylinder*>(world)->mCylinder
                                     : getWorldCylinder();
            KxCylinder::getAABB(c, box);
            return true;
        }
        case KX_GEOM_OBB: {
            const KxOBB o = world != nullptr && world->isKindOf(&KxGeomOBB::DTI)
                                ? static_cast<const KxGeomOBB*>(world)->mOBB
                                : getWorldOBB();
            box = jointOBBBox(o);
            return true;
        }
        default:
            return false;
    }
}

void cGeometryJoint::updateAABB() {
    if (mpGeometry == nullptr) return;
    KxAABB box;
    if (!worldBox(box)) {
        cGeometry::updateAABB();
        return;
    }
    box.minpos.w = 0.0f;
    box.maxpos.w = 0.0f;
    mGeometryAABB = box;
}

// ---- Copies ----

void cGeometryJoint::copyWorldShape(const cGeometryJoint& source) {
    if (source.mpGeometry == nullptr) {
        deleteWorldShape();
        return;
    }
    const KxDTI* sourceClass = source.mpGeometry->getDTI();
    if (mpAttachGeometry == nullptr || mpAttachGeometry->getDTI()->getId() != sourceClass->getId()) {
        deleteWorldShape();
        mpAttachGeometry = static_cast<KxGeometry*>(sourceClass->newInstance());
        if (mpAttachGeometry == nullptr) return;
    }
    const KxGeometry* value = source.mpAttachGeometry != nullptr ? source.mpAttachGeometry : source.mpGeometry;
    mpAttachGeometry->set(*value);
}

void cGeometryJoint::copyFreeObjectByPosition(KxObject& source) {
    KxPropertyList from;
    KxPropertyList to;
    source.buildPropertyList(from);
    mpFreeObject->buildPropertyList(to);
    for (KxProperty *a = from.first(), *b = to.first(); a != nullptr && b != nullptr; a = a->mNext, b = b->mNext) {
        b->copyValue(*a);
    }
}

void cGeometryJoint::copy(KxObject* source) {
    if (source == nullptr || source == this || !source->isKindOf(&cGeometryJoint::DTI)) return;
    const cGeometryJoint& from = *static_cast<cGeometryJoint*>(source);
    cGeometry::copy(source);
    copyWorldShape(from);
    mAttachMode = from.mAttachMode;
    mJointNo[0] = from.mJointNo[0];
    mJointNo[1] = from.mJointNo[1];
    mScaleByModel = from.mScaleByModel;
    if (from.mpFreeObject != nullptr && mpFreeObject != nullptr &&
        mpFreeObject->getDTI()->getId() == from.mpFreeObject->getDTI()->getId()) {
        copyFreeObjectByPosition(*from.mpFreeObject);
    } else {
        deleteFreeObject();
        if (from.mpFreeObject != nullptr) mpFreeObject = nCollisionUtil::cloneObject(from.mpFreeObject, false, 0);
    }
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

void cGeometryJoint::addWorldGeometryProperty(KxPropertyList& list) {
    using T = cGeometryJoint;
    constexpr u32 flags = KX_PROP_TRANSIENT;
    if (holdsKind(KX_GEOM_SPHERE)) {
        list.add(KxProperty::accessor<&T::getWorldSphere, &T::setWorldSphereValue>(
            this, "WorldGeometry[Sphere]", KX_PROP_TYPE_SPHERE, flags));
    } else if (holdsKind(KX_GEOM_CAPSULE)) {
        list.add(KxProperty::accessor<&T::getWorldCapsule, &T::setWorldCapsuleValue>(
            this, "WorldGeometry[Capsule]", KX_PROP_TYPE_CAPSULE, flags));
    } else if (holdsKind(KX_GEOM_OBB)) {
        list.add(KxProperty::accessor<&T::getWorldOBB, &T::setWorldOBBValue>(this, "WorldGeometry[OBB]",
                                                                             KX_PROP_TYPE_OBB, flags));
    } else if (holdsKind(KX_GEOM_CYLINDER)) {
        list.add(KxProperty::accessor<&T::getWorldCylinder, &T::setWorldCylinderValue>(
            this, "WorldGeometry[Cylinder]", KX_PROP_TYPE_CYLINDER, flags));
    } else if (holdsKind(KX_GEOM_LINE_SWEPT_SPHERE)) {
        list.add(KxProperty::accessor<&T::getWorldSweptSphereAsSphere, &T::setWorldSweptSphereFromSphere>(
            this, "WorldGeometry[SweptSphere]", KX_PROP_TYPE_SPHERE, flags));
    }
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
    addWorldGeometryProperty(list);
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
