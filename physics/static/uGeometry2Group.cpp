#include "physics/static/uGeometry2Group.h"

#include <new>

#include "app/main/sMain.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/static/nSbcResourceRef.h"
#include "physics/static/rGeometry2Group.h"
#include "physics/static/uGeometry2Collider.h"

KX_DEFINE_CLASS(uGeometry2Group, uGeometry2Base, 0);
KX_DEFINE_CLASS(uGeometry2GroupCollider, uGeometry2Base, 0);

namespace {

// An owning array that makes elements of `record` when it grows.
void setUpChildArray(KxCollisionUtil::KxArrayEx& array, KxDTI* record) {
    array.setAutoDelete(true);
    array.getElementClass().setDTIRecord(record);
    array.setCreateOnGrow(true);
}

}  // namespace

// ---- uGeometry2Group ----

uGeometry2Group::uGeometry2Group() {
    setUpChildArray(mGeometryGroupArray, &uGeometry2::DTI);
    mDtiSelecter.setDTI(&uGeometry2::DTI);
}

uGeometry2Group::~uGeometry2Group() {
    waitJobs();
    nSbcResource::drop(mpResource);
    mpResource = nullptr;
    mGeometryGroupArray.setLength(0);
}

uGeometry2Group* uGeometry2Group::allocate() {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (allocator == nullptr) return nullptr;
    return static_cast<uGeometry2Group*>(allocator->allocTagged(DTI.getSize(), KX_INSTANCE_ALIGNMENT, DTI.getId()));
}

uGeometry2Group* uGeometry2Group::construct(uGeometry2Group* memory) {
    return memory != nullptr ? new (memory) uGeometry2Group() : nullptr;
}

uGeometry2* uGeometry2Group::getUnit(u32 index) const {
    return index < getUnitCount() ? static_cast<uGeometry2*>(mGeometryGroupArray.get(index)) : nullptr;
}

bool uGeometry2Group::setResource(rGeometry2Group* resource) {
    // The new one is held before the old is let go: they may be the same.
    nSbcResource::hold(resource);
    nSbcResource::drop(mpResource);
    mpResource = resource;
    reload();
    if (resource == nullptr) {
        waitJobs();
        mGeometryGroupArray.setLength(0);
        return true;
    }
    mJobTickets.assign(resource->getGeometryCount(), 0);
    return true;
}

void uGeometry2Group::setOwner(cUnit* owner) {
    mOwnerSystem.registOwner(owner);
    for (u32 i = 0; i < getUnitCount(); ++i) {
        if (uGeometry2* child = getUnit(i)) child->setOwner(owner);
    }
}

void uGeometry2Group::reload() {
    if (mpResource == nullptr) return;
    // Children are only deleted or remade once no job moves them.
    waitJobs();
    const u32 count = mpResource->getGeometryCount();
    const u32 before = getUnitCount();
    if (count != before) mGeometryGroupArray.setLength(count);
    for (u32 i = before; i < getUnitCount(); ++i) {
        if (uGeometry2* child = getUnit(i)) {
            child->setGroup(this);
            child->setOwner(getOwner());
        }
    }
    for (u32 i = 0; i < getUnitCount(); ++i) {
        if (uGeometry2* child = getUnit(i)) child->setResource(mpResource->getGeometry(i));
    }
}

void uGeometry2Group::moveChildJob(void* group, u32 index) {
    if (uGeometry2* child = static_cast<uGeometry2Group*>(group)->getUnit(index)) child->move();
}

bool uGeometry2Group::moveInParallel() {
    sMain* main = sMain::getInstance();
    const u32 count = getUnitCount();
    if (!mFlgMultiThread || count <= mMinGroupNum || main == nullptr) return false;
    mJobTickets.resize(count);
    for (u32 i = 0; i < count; ++i) mJobTickets[i] = main->addDelayJob(this, &uGeometry2Group::moveChildJob, i);
    waitJobs();
    return true;
}

void uGeometry2Group::waitJobs() {
    sMain* main = sMain::getInstance();
    if (main != nullptr) {
        for (u64 ticket : mJobTickets) {
            if (ticket != 0) main->waitDelayJob(ticket);
        }
    }
    std::fill(mJobTickets.begin(), mJobTickets.end(), 0);
}

void uGeometry2Group::move() {
    if (!mOwnerSystem.isOwnerAlive()) {
        requestDelete();
        return;
    }
    mLastMoveParallel = moveInParallel();
    if (mLastMoveParallel) return;
    for (u32 i = 0; i < getUnitCount(); ++i) {
        if (uGeometry2* child = getUnit(i)) child->move();
    }
}

void uGeometry2Group::update() {
    for (u32 i = 0; i < getUnitCount(); ++i) {
        if (uGeometry2* child = getUnit(i)) child->update();
    }
}

void uGeometry2Group::postMove() {
    for (u32 i = 0; i < getUnitCount(); ++i) {
        if (uGeometry2* child = getUnit(i)) child->postMove();
    }
}

void uGeometry2Group::draw(cDraw& draw) {
    for (u32 i = 0; i < getUnitCount(); ++i) {
        if (uGeometry2* child = getUnit(i)) child->draw(draw);
    }
}

void uGeometry2Group::setChildDisp(bool on) {
    for (u32 i = 0; i < getUnitCount(); ++i) {
        uGeometry2* child = getUnit(i);
        KxPropertyList list;
        if (child != nullptr) child->buildPropertyList(list);
        if (KxProperty* disp = list.findByName("Disp")) disp->setU8(on ? 1 : 0);
    }
}

KxObject* uGeometry2Group::getResourceValue() const { return mpResource; }

void uGeometry2Group::setResourceValue(KxObject* resource) {
    setResource(kxCast<rGeometry2Group>(resource));
}

void uGeometry2Group::buildPropertyList(KxPropertyList& list) {
    using T = uGeometry2Group;
    uGeometry2Base::buildPropertyList(list);
    list.add(KxProperty::field(this, "OwnerInfo", KX_PROP_TYPE_CLASS, &mOwnerSystem, 0x60000));
    KxProperty shown;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(shown, this, "Resource", "resource",
                                                                                KX_PROP_TRANSIENT >> 16));
    list.add(KxProperty::event<&T::dispOn>(this, "描画ON"));
    list.add(KxProperty::event<&T::dispOff>(this, "描画OFF"));
    list.add(KxProperty::event<&T::reload>(this, "リロード"));
    list.add(KxProperty::field(this, "マルチスレッドON/OFF", KX_PROP_TYPE_BOOL, &mFlgMultiThread));
    list.add(KxProperty::field(this, "最小グループ数", KX_PROP_TYPE_U32, &mMinGroupNum));
    list.add(KxProperty::field(this, "GeometryGroup", KX_PROP_TYPE_CLASS, &mGeometryGroupArray, 0x60000));
    list.add(KxProperty::field(this, "mGeometryGroupArray", KX_PROP_TYPE_CLASS, &mGeometryGroupArray));
    list.add(KxProperty::field(this, "mOwnerSystem", KX_PROP_TYPE_CLASS, &mOwnerSystem));
    KxProperty stored;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(stored, this, "Resource", "resource",
                                                                                0));
}

// ---- uGeometry2GroupCollider ----

uGeometry2GroupCollider::uGeometry2GroupCollider() { setUpChildArray(mNodeArray, &uGeometry2Collider::DTI); }

uGeometry2GroupCollider::~uGeometry2GroupCollider() { mNodeArray.setLength(0); }

uGeometry2Collider* uGeometry2GroupCollider::getCollider(u32 index) const {
    return index < getColliderCount() ? static_cast<uGeometry2Collider*>(mNodeArray.get(index)) : nullptr;
}

void uGeometry2GroupCollider::setGeometryGroupUnit(uGeometry2Group* group) {
    if (group == mpGeometryGroupUnit) return;
    mpGeometryGroupUnit = group;
    rebuildColliders();
}

void uGeometry2GroupCollider::setGroupValue(KxObject* group) {
    setGeometryGroupUnit(kxCast<uGeometry2Group>(group));
}

void uGeometry2GroupCollider::rebuildColliders() {
    if (mpGeometryGroupUnit == nullptr) {
        mNodeArray.setLength(0);
        return;
    }
    const u32 count = mpGeometryGroupUnit->getUnitCount();
    if (count != getColliderCount()) mNodeArray.setLength(count);
    for (u32 i = 0; i < boundCount(); ++i) {
        uGeometry2Collider* collider = getCollider(i);
        uGeometry2* unit = mpGeometryGroupUnit->getUnit(i);
        if (collider == nullptr || unit == nullptr) continue;
        collider->setAttachGeometry(unit);
        collider->mpOwner = mOwnerSystem.mpOwner;
    }
}

u32 uGeometry2GroupCollider::boundCount() const {
    if (mpGeometryGroupUnit == nullptr) return 0;
    const u32 units = mpGeometryGroupUnit->getUnitCount();
    return units < getColliderCount() ? units : getColliderCount();
}

void uGeometry2GroupCollider::move() {
    if (!mOwnerSystem.isOwnerAlive()) {
        mOwnerSystem.clearOwner();
        requestDelete();
        return;
    }
    if (mpGeometryGroupUnit == nullptr || !mFlgRegistCollider) return;
    // A reload of the group remakes or removes its units: the colliders
    // follow, so none files a unit that is gone.
    bool attached = getColliderCount() == mpGeometryGroupUnit->getUnitCount();
    for (u32 i = 0; attached && i < boundCount(); ++i) {
        attached = getCollider(i) == nullptr || getCollider(i)->getAttachGeometry() == mpGeometryGroupUnit->getUnit(i);
    }
    if (!attached) rebuildColliders();
    for (u32 i = 0; i < boundCount(); ++i) {
        if (uGeometry2Collider* collider = getCollider(i)) collider->move();
    }
}

void uGeometry2GroupCollider::draw(cDraw& draw) {
    for (u32 i = 0; i < boundCount(); ++i) {
        if (uGeometry2Collider* collider = getCollider(i)) collider->draw(draw);
    }
}

void uGeometry2GroupCollider::buildPropertyList(KxPropertyList& list) {
    using T = uGeometry2GroupCollider;
    uGeometry2Base::buildPropertyList(list);
    list.add(KxProperty::field(this, "mOwnerSystem", KX_PROP_TYPE_CLASS, &mOwnerSystem, 0x40000));
    list.add(KxProperty::accessor<&T::getGroupValue, &T::setGroupValue>(this, "mpGeometryGroupUnit",
                                                                          KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mFlgRegistCollider", KX_PROP_TYPE_BOOL, &mFlgRegistCollider));
    list.add(KxProperty::field(this, "mNodeArray", KX_PROP_TYPE_CLASS, &mNodeArray, KX_PROP_TRANSIENT));
}
