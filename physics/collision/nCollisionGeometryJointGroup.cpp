#include "physics/collision/nCollisionGeometryJointGroup.h"

#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "physics/collision/nCollisionGeometryJoint.h"
#include "physics/collision/nCollisionMotionSequenceSupport.h"

KX_DEFINE_CLASS(nCollision::cGeometryJointGroup, nCollision::cCollisionNode, 0);

namespace nCollision {

namespace {

// The property system's bit that asks editors for a class picker.
constexpr u32 kJointGroupPropObjectChoice = 0x40000;

}  // namespace

cGeometryJointGroup::~cGeometryJointGroup() {
    if (mpFreeObject != nullptr) kxDelete(mpFreeObject);
    if (mpMotionSequenceSupport != nullptr) kxDelete(mpMotionSequenceSupport);
    freeUniqueID();
}

cGeometryJoint* cGeometryJointGroup::getJointEntry(u32 index) const {
    cGeometry* entry = getGeometryEntry(index);
    return kxCast<cGeometryJoint>(entry);
}

KxGeometry* cGeometryJointGroup::getWorldGeometry(u32 index) const {
    const cGeometryJoint* entry = getJointEntry(index);
    return entry != nullptr ? entry->mpAttachGeometry : nullptr;
}

KxObject* cGeometryJointGroup::getFreeObject(u32 index) const {
    const cGeometryJoint* entry = getJointEntry(index);
    return entry != nullptr ? entry->mpFreeObject : nullptr;
}

// ---- Model ----

bool cGeometryJointGroup::modelAlive() const {
    // The watch is cleared once the unit stops living or is destroyed; only
    // while it still names the model is the model's own state read.
    return mModelWatch.get() == static_cast<cUnit*>(mpModel) && mpModel->isAlive();
}

void cGeometryJointGroup::resetEverySweep() {
    for (u32 index = 0; index < getGeometryNum(); ++index) {
        if (cGeometryJoint* entry = getJointEntry(index)) entry->resetSweep();
    }
}

void cGeometryJointGroup::bindEntries(uModel* model) {
    mpModel = model;
    mModelWatch.set(model);
    for (u32 index = 0; index < getGeometryNum(); ++index) {
        if (cGeometryJoint* entry = getJointEntry(index)) {
            entry->mpModel = model;
            entry->updateWorldGeometry();
        }
    }
    resetEverySweep();
}

void cGeometryJointGroup::setModel(uModel* model) {
    if (model != mpModel) bindEntries(model);
}

void cGeometryJointGroup::setupGeometry(u32 index) {
    cGeometryJoint* entry = getJointEntry(index);
    if (entry == nullptr) return;
    entry->mpModel = mpModel;
    entry->setFreeObjectClass(mGeometryFreeObjectDTI.getDTIRecord());
}

// ---- Per frame ----

void cGeometryJointGroup::update() {
    // A dead model is dropped; the entries then keep their local shapes.
    if (mpModel != nullptr && !modelAlive()) bindEntries(nullptr);
    if (mpModel != nullptr && mpMotionSequenceSupport != nullptr) {
        setActive(mpMotionSequenceSupport->evaluate(*mpModel));
    }
    cCollisionNode::update();
}

void cGeometryJointGroup::setActive(bool active) {
    if (active == mActive) return;
    if (active) {
        for (u32 index = 0; index < getGeometryNum(); ++index) {
            if (cGeometryJoint* entry = getJointEntry(index)) {
                entry->resetSweep();
                entry->updateWorldGeometry();
            }
        }
    }
    mActive = active;
}

// ---- Unique ids ----

void cGeometryJointGroup::freeUniqueID() {
    if (mpUniqueID != nullptr) kxAllocatorOf(&cGeometryJointGroup::DTI)->free(mpUniqueID);
    mpUniqueID = nullptr;
    mUniqueIDNum = 0;
}

bool cGeometryJointGroup::resizeUniqueID(u32 count) {
    if (count == mUniqueIDNum) return true;
    freeUniqueID();
    if (count == 0) return true;
    KxAllocator* allocator = kxAllocatorOf(&cGeometryJointGroup::DTI);
    void* block = allocator != nullptr ? allocator->alloc(u64(count) * sizeof(u32), 16) : nullptr;
    if (block == nullptr) return false;
    // Zeroed, so a value the data never sets reads as 0.
    std::memset(block, 0, u64(count) * sizeof(u32));
    mpUniqueID = static_cast<u32*>(block);
    mUniqueIDNum = count;
    return true;
}

void cGeometryJointGroup::setUniqueID(u32 value, u32 index) {
    if (index < mUniqueIDNum) mpUniqueID[index] = value;
}

void cGeometryJointGroup::copyUniqueID(const cGeometryJointGroup& source) {
    if (!resizeUniqueID(source.mUniqueIDNum)) return;
    for (u32 index = 0; index < mUniqueIDNum; ++index) mpUniqueID[index] = source.mpUniqueID[index];
}

// ---- Copies ----

cMotionSequenceSupport* cGeometryJointGroup::ensureMotionSequenceSupport() {
    if (mpMotionSequenceSupport == nullptr) mpMotionSequenceSupport = kxNew<cMotionSequenceSupport>();
    return mpMotionSequenceSupport;
}

void cGeometryJointGroup::copySupport(const cGeometryJointGroup& source) {
    if (source.mpMotionSequenceSupport == nullptr) {
        if (mpMotionSequenceSupport != nullptr) mpMotionSequenceSupport->mFlgActive = false;
        return;
    }
    if (cMotionSequenceSupport* support = ensureMotionSequenceSupport()) {
        support->copySettings(*source.mpMotionSequenceSupport);
    }
}

void cGeometryJointGroup::copyJointEntries(const cGeometryJointGroup& source, bool copyFree, bool copyFreeObject) {
    for (u32 index = 0; index < getGeometryNum(); ++index) {
        cGeometryJoint* from = source.getJointEntry(index);
        if (from == nullptr) continue;
        if (getGeometryEntry(index) == nullptr) mGeometryArray.data()[index] = createEntry();
        if (cGeometryJoint* entry = getJointEntry(index)) entry->copyJoint(from, copyFree, copyFreeObject);
    }
}

void cGeometryJointGroup::copyGroup(KxObject* source, bool deep, bool copyFree, bool copyFreeObject) {
    if (source == nullptr || source == this || !source->isKindOf(&cGeometryJointGroup::DTI)) return;
    const cGeometryJointGroup& from = *static_cast<cGeometryJointGroup*>(source);
    cCollisionNode::copy(source, true, false);
    mpModel = from.mpModel;
    mModelWatch.set(from.mModelWatch.get());
    if (copyFreeObject) copyHeldObject(mpFreeObject, from.mpFreeObject);
    if (deep) copyJointEntries(from, copyFree, copyFreeObject);
    copyUniqueID(from);
    copySupport(from);
}

// ---- Properties ----

void cGeometryJointGroup::buildPropertyList(KxPropertyList& list) {
    using T = cGeometryJointGroup;
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpMotionSequenceSupport", KX_PROP_TYPE_CLASSREF, &mpMotionSequenceSupport,
                               kJointGroupPropObjectChoice));
    list.add(KxProperty::field(this, "mpFreeObject", KX_PROP_TYPE_CLASSREF, &mpFreeObject,
                               kJointGroupPropObjectChoice));
    list.add(KxProperty::field(this, "ID ", KX_PROP_TYPE_U32, &mID, KX_PROP_READONLY));
    static const char* const freeNames[4] = {"Free0", "Free1", "Free2", "Free3"};
    for (u32 i = 0; i < 4; ++i) list.add(KxProperty::field(this, freeNames[i], KX_PROP_TYPE_U32, &mFree[i]));
    list.add(KxProperty::arrayAccessor<&T::getUniqueID, &T::setUniqueID, &T::getUniqueIDNum, &T::resizeUniqueIDValue>(
        this, "UniqueID", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mGeometryFreeObjectDTI", KX_PROP_TYPE_CLASS, &mGeometryFreeObjectDTI));
    cCollisionNode::buildPropertyList(list);
    appendHeldObjectProperties(list, mpFreeObject);
}

}  // namespace nCollision
