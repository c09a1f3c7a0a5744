#include "physics/static/uGeometry2.h"

#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomConvex.h"
#include "model/animated/uModel.h"
#include "physics/static/nSbcResourceRef.h"
#include "physics/static/uGeometry2Group.h"

KX_DEFINE_CLASS_NO_CREATE(uGeometry2Base, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uGeometry2, uGeometry2Base, 0);

namespace {

// Whether the unit holds a reference on the resource: not when a group does.
bool holdsReference(const rGeometry2* resource) { return resource != nullptr && !resource->hasParentResource(); }

}  // namespace

void kxTranslateGeometry(KxGeometry& shape, const KxVector3& offset) {
    if (shape.isKindOf(&KxGeomConvex::DTI)) static_cast<KxGeomConvex&>(shape).translate(offset);
}

uGeometry2::~uGeometry2() {
    if (holdsReference(mpRGeometry2)) nSbcResource::drop(mpRGeometry2);
    mpRGeometry2 = nullptr;
}

uGeometry2* uGeometry2::allocate() {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (allocator == nullptr) return nullptr;
    return static_cast<uGeometry2*>(allocator->allocTagged(DTI.getSize(), KX_INSTANCE_ALIGNMENT, DTI.getId()));
}

uGeometry2* uGeometry2::construct(uGeometry2* memory) { return memory != nullptr ? new (memory) uGeometry2() : nullptr; }

uModel* uGeometry2::ownerModel() const {
    return kxCast<uModel>(mOwnerSystem.mpOwner);
}

bool uGeometry2::setResource(rGeometry2* resource) {
    // The new one is held before the old is let go: they may be the same.
    if (holdsReference(resource)) nSbcResource::hold(resource);
    if (holdsReference(mpRGeometry2)) nSbcResource::drop(mpRGeometry2);
    mpRGeometry2 = resource;
    rebuildFromResource();
    return true;
}

void uGeometry2::setOwner(cUnit* owner) {
    mOwnerSystem.registOwner(owner);
    mGeometryArray.setAttachModel(kxCast<uModel>(owner));
    if (mpRGeometry2 != nullptr) mGeometryArray.resetSweptSpheres();
    mGeometryArray.update();
}

void uGeometry2::rebuildFromResource() {
    if (mpRGeometry2 == nullptr || mpRGeometry2->getGeometryArray() == nullptr) return;
    mGeometryArray.copy(mpRGeometry2->getGeometryArray(), false, true);
    mGeometryArray.setAttachModel(ownerModel());
    mGeometryArray.resetSweptSpheres();
    mGeometryArray.update();
}

void uGeometry2::move() {
    if (!mOwnerSystem.isOwnerAlive()) {
        requestDelete();
        return;
    }
    mGeometryArray.update();
}

void uGeometry2::addPosition(const KxVector3& offset, const KxVector3&) {
    if (hasOwner()) return;
    const bool zero = offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f;
    if (zero && mpRGeometry2 != nullptr && mpRGeometry2->getGeometryArray() != nullptr) {
        restoreFromResource();
    } else {
        translateShapes(offset);
    }
}

void uGeometry2::restoreFromResource() {
    const rGeometry2::cGeometryArray& source = *mpRGeometry2->getGeometryArray();
    const u32 count = source.getGeometryNum() < getGeometryCount() ? source.getGeometryNum() : getGeometryCount();
    for (u32 i = 0; i < count; ++i) {
        const KxGeometry* from = source.getGeometry(i);
        KxGeometry* to = mGeometryArray.getGeometry(i);
        if (from != nullptr && to != nullptr && from->mType == to->mType) to->set(*from);
    }
}

void uGeometry2::translateShapes(const KxVector3& offset) {
    for (u32 i = 0; i < getGeometryCount(); ++i) {
        if (KxGeometry* shape = mGeometryArray.getGeometry(i)) kxTranslateGeometry(*shape, offset);
    }
}

KxObject* uGeometry2::getResourceValue() const { return mpRGeometry2; }

void uGeometry2::setResourceValue(KxObject* resource) {
    setResource(kxCast<rGeometry2>(resource));
}

void uGeometry2::buildPropertyList(KxPropertyList& list) {
    using T = uGeometry2;
    uGeometry2Base::buildPropertyList(list);
    constexpr u32 kShown = KX_PROP_TRANSIENT;
    list.add(KxProperty::field(this, "OwnerInfo", KX_PROP_TYPE_CLASS, &mOwnerSystem, 0x60000));
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(resource, this, "rGeometry2",
                                                                                "resource", kShown >> 16));
    list.add(KxProperty::field(this, "Geometry", KX_PROP_TYPE_CLASS, &mGeometryArray, 0x60000));
    list.add(KxProperty::field(this, "Parent", KX_PROP_TYPE_CLASSREF, &mpGeometryGroupUnit, 0x110000));
    list.add(KxProperty::field(this, "mGeometryArray", KX_PROP_TYPE_CLASS, &mGeometryArray));
    list.add(KxProperty::field(this, "mOwnerSystem", KX_PROP_TYPE_CLASS, &mOwnerSystem));
    KxProperty stored;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(stored, this, "mpRGeometry2",
                                                                                "resource", 0));
    list.add(KxProperty::field(this, "mpGeometryGroupUnit", KX_PROP_TYPE_CLASSREF, &mpGeometryGroupUnit));
    list.add(KxProperty::accessor<&T::isActive, &T::setActive>(this, "Active", KX_PROP_TYPE_BOOL, kShown));
    list.add(KxProperty::accessor<&T::getDisp, &T::ignoreDisp>(this, "Disp", KX_PROP_TYPE_BOOL, kShown));
    list.add(KxProperty::accessor<&T::getCountValue, &T::ignoreCount>(this, "Num", KX_PROP_TYPE_U32, kShown));
}
