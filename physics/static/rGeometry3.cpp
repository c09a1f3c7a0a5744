#include "physics/static/rGeometry3.h"

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeometry.h"
#include "physics/collision/nCollisionGeometryJointGroup.h"
#include "physics/collision/nCollisionMotionSequenceSupport.h"
#include "physics/static/nGeometryResourceGraph.h"

KX_DEFINE_CLASS(rGeometry3, cResource, 0);

namespace {

using nCollision::cGeometryJoint;
using nCollision::cGeometryJointGroup;

bool reachGroup(const cGeometryJointGroup& group, nGeometryResource::cMadeObjects& made) {
    if (!made.reachLeaf(group.mpFreeObject) ||
        !made.reach(group.mpMotionSequenceSupport, nCollision::cMotionSequenceSupport::DTI)) {
        return false;
    }
    for (u32 i = 0; i < group.getGeometryNum(); ++i) {
        KxObject* element = group.mGeometryArray.get(i);
        if (!made.reach(element, cGeometryJoint::DTI)) return false;
        const auto* entry = static_cast<const cGeometryJoint*>(element);
        if (entry == nullptr) continue;
        // Every shape of a file is the entry's own.
        if (entry->mpGeometry != nullptr && !entry->mLocalAllocate) return false;
        if (!made.reach(entry->mpGeometry, KxGeometry::DTI) || !made.reachLeaf(entry->mpFreeObject)) return false;
    }
    return true;
}

bool reachGroups(const KxArray& groups, nGeometryResource::cMadeObjects& made) {
    for (u32 i = 0; i < groups.getLength(); ++i) {
        KxObject* element = groups.get(i);
        if (!made.reach(element, cGeometryJointGroup::DTI)) return false;
        if (element != nullptr && !reachGroup(*static_cast<cGeometryJointGroup*>(element), made)) return false;
    }
    return true;
}

// What the serialiser's setters leave undone: owning arrays and world shapes.
void finishGroups(KxArray& groups) {
    groups.setAutoDelete(true);
    for (u32 i = 0; i < groups.getLength(); ++i) {
        auto* group = static_cast<cGeometryJointGroup*>(groups.get(i));
        if (group == nullptr) continue;
        group->mGeometryArray.setAutoDelete(true);
        for (u32 j = 0; j < group->getGeometryNum(); ++j) {
            if (cGeometryJoint* entry = group->getJointEntry(j)) entry->onGeometryChanged();
        }
    }
}

}  // namespace

rGeometry3::rGeometry3() {
    mAttr = ATTR;
    mGroupArray.setAutoDelete(true);
}

rGeometry3::~rGeometry3() {
    unload();
    freeUniqueIDTable();
}

void rGeometry3::unload() { mGroupArray.deleteAll(true); }

cGeometryJointGroup* rGeometry3::getGroup(u32 index) const {
    return static_cast<cGeometryJointGroup*>(mGroupArray.get(index));
}

cGeometryJointGroup* rGeometry3::getGroupById(u32 id) const {
    return id < mUniqueIDTableNum ? getGroup(mpUniqueIDTable[id]) : nullptr;
}

bool rGeometry3::addGroup(cGeometryJointGroup* group) { return group != nullptr && mGroupArray.push(group); }

void rGeometry3::freeUniqueIDTable() {
    if (mpUniqueIDTable != nullptr) kxAllocatorOf(&rGeometry3::DTI)->free(mpUniqueIDTable);
    mpUniqueIDTable = nullptr;
    mUniqueIDTableNum = 0;
}

bool rGeometry3::resizeUniqueIDTable(u32 count) {
    freeUniqueIDTable();
    if (count == 0) return true;
    auto* table = static_cast<u32*>(kxAllocatorOf(&rGeometry3::DTI)->alloc(u64{count} * sizeof(u32), 16));
    if (table == nullptr) return false;
    // Entries a file does not set name no group.
    for (u32 i = 0; i < count; ++i) table[i] = NO_GROUP;
    mpUniqueIDTable = table;
    mUniqueIDTableNum = count;
    return true;
}

void rGeometry3::setUniqueIDTable(u32 value, u32 index) {
    if (index < mUniqueIDTableNum) mpUniqueIDTable[index] = value;
}

bool rGeometry3::load(KxStream& stream) {
    // The old groups go first, or a second load would append a second copy.
    unload();
    if (!nGeometryResource::readHeader(stream, MAGIC, VERSION)) return false;
    nGeometryResource::cMadeObjects made;
    const bool kept = nGeometryResource::readGraph(stream, *this, made) && reachGroups(mGroupArray, made);
    made.discard(!kept, *this);
    if (kept) finishGroups(mGroupArray);
    return kept;
}

bool rGeometry3::save(KxStream& stream) { return nGeometryResource::writeFile(stream, MAGIC, VERSION, *this); }

void rGeometry3::buildPropertyList(KxPropertyList& list) {
    using T = rGeometry3;
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mGroupArray", KX_PROP_TYPE_CLASS, &mGroupArray));
    list.add(
        KxProperty::arrayAccessor<&T::getUniqueIDTable, &T::setUniqueIDTable, &T::getUniqueIDTableNum,
                                  &T::resizeUniqueIDTableValue>(this, "UniqueIDTable", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mFlgEnableMotionSequence", KX_PROP_TYPE_BOOL, &mFlgEnableMotionSequence,
                               KX_PROP_READONLY));
}
