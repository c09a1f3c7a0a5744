#include "physics/collision/nCollisionNode.h"

#include <cstdint>
#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeometry.h"
#include "physics/collision/nCollisionImage.h"

KX_DEFINE_CLASS(nCollision::cCollisionNode, nCollision::cObjectBase, 0);
KX_DEFINE_CLASS(nCollision::cCollisionNodeObject, nCollision::cCollisionNode, 0);
KX_DEFINE_CLASS(nCollision::cCollisionNodeGroup, KxObject, 0);

namespace nCollision {

// ---- cCollisionNode ----

cCollisionNode::cCollisionNode(KxDTI* entryClass)
    : mpEditDTI(isRecordKindOf(entryClass, cGeometry::DTI) ? entryClass : nullptr) {
    mGeometryArray.setAutoDelete(true);
}

cCollisionNode::~cCollisionNode() { mGeometryArray.deleteAll(true); }

cGeometry* cCollisionNode::createEntry() const {
    KxObject* made = mpEditDTI != nullptr ? mpEditDTI->newInstance() : nullptr;
    return static_cast<cGeometry*>(made);
}

cGeometry* cCollisionNode::getGeometryEntry(u32 index) const {
    return static_cast<cGeometry*>(mGeometryArray.get(index));
}

const KxGeometry* cCollisionNode::getGeometry(u32 index) const {
    const cGeometry* entry = getGeometryEntry(index);
    return entry != nullptr ? entry->mpGeometry : nullptr;
}

KxGeometry* cCollisionNode::getGeometry(u32 index) {
    cGeometry* entry = getGeometryEntry(index);
    return entry != nullptr ? entry->mpGeometry : nullptr;
}

void cCollisionNode::replaceEntry(u32 index, cGeometry* entry) {
    KxObject** slots = mGeometryArray.data();
    if (slots[index] != nullptr) kxDelete(slots[index]);
    slots[index] = entry;
}

u32 cCollisionNode::registGeometry(KxGeometry* geometry, bool copy) {
    cGeometry* entry = createEntry();
    if (entry == nullptr) return INVALID_INDEX;
    entry->setGeometry(geometry, copy);
    const u32 count = getGeometryNum();
    for (u32 index = 0; index < count; ++index) {
        if (mGeometryArray.get(index) == nullptr) {
            mGeometryArray.data()[index] = entry;
            return index;
        }
    }
    if (!mGeometryArray.push(entry)) {
        kxDelete(entry);
        return INVALID_INDEX;
    }
    return count;
}

u32 cCollisionNode::setGeometryAt(KxGeometry* geometry, u32 index, bool copy) {
    if (cGeometry* entry = getGeometryEntry(index)) {
        entry->setGeometry(geometry, copy);
        return index;
    }
    return registGeometry(geometry, copy);
}

u32 cCollisionNode::insertGeometry(KxGeometry* geometry, u32 index, bool copy) {
    const u32 count = getGeometryNum();
    if (index >= count) return setGeometryAt(geometry, index, copy);
    cGeometry* entry = createEntry();
    if (entry == nullptr) return INVALID_INDEX;
    entry->setGeometry(geometry, copy);
    if (mGeometryArray.get(index) == nullptr) {
        mGeometryArray.data()[index] = entry;
        return index;
    }
    if (!mGeometryArray.push(nullptr)) {
        kxDelete(entry);
        return INVALID_INDEX;
    }
    KxObject** slots = mGeometryArray.data();
    std::memmove(slots + index + 1, slots + index, (count - index) * sizeof(KxObject*));
    slots[index] = entry;
    return index;
}

bool cCollisionNode::removeGeometry(u32 index, bool compact) {
    if (index >= getGeometryNum()) return false;
    if (compact) {
        mGeometryArray.removeAt(index);
        return true;
    }
    if (mGeometryArray.get(index) == nullptr) return false;
    replaceEntry(index, nullptr);
    return true;
}

void cCollisionNode::clearGeometry() { mGeometryArray.deleteAll(true); }

void cCollisionNode::update() {
    if (!mActive) return;
    mBoundingAABB = emptyBox();
    for (u32 index = 0; index < getGeometryNum(); ++index) {
        if (cGeometry* entry = getGeometryEntry(index)) {
            entry->update();
            widenBox(mBoundingAABB, entry->mGeometryAABB);
        }
    }
}

void cCollisionNode::calcBoundingAABB() {
    mBoundingAABB = emptyBox();
    for (u32 index = 0; index < getGeometryNum(); ++index) {
        if (cGeometry* entry = getGeometryEntry(index)) {
            entry->updateAABB();
            widenBox(mBoundingAABB, entry->mGeometryAABB);
        }
    }
}

bool cCollisionNode::checkSetup(bool mark) {
    if (mSetupDone) return false;
    if (mark) mSetupDone = true;
    return true;
}

void cCollisionNode::matchSlotCount(const cCollisionNode& source) {
    const u32 sourceCount = source.getGeometryNum();
    for (u32 index = getGeometryNum(); index < sourceCount; ++index) {
        if (source.getGeometryEntry(index) == nullptr) continue;
        cGeometry* entry = createEntry();
        if (entry != nullptr && !mGeometryArray.push(entry)) kxDelete(entry);
    }
    while (getGeometryNum() > sourceCount) removeGeometry(getGeometryNum() - 1, true);
}

void cCollisionNode::copyEntries(const cCollisionNode& source) {
    const u32 count = source.getGeometryNum() < getGeometryNum() ? source.getGeometryNum() : getGeometryNum();
    for (u32 index = 0; index < count; ++index) {
        cGeometry* from = source.getGeometryEntry(index);
        if (from == nullptr) continue;
        cGeometry* entry = getGeometryEntry(index);
        if (entry == nullptr || !from->isKindOf(mpEditDTI)) {
            entry = createEntry();
            if (entry == nullptr) continue;
            replaceEntry(index, entry);
        }
        entry->copy(from);
    }
}

void cCollisionNode::copy(KxObject* source, bool keepEditDTI, bool deep) {
    if (source == nullptr || source == this || !source->isKindOf(&cCollisionNode::DTI)) return;
    const cCollisionNode& from = *static_cast<cCollisionNode*>(source);
    mActive = from.mActive;
    if (!keepEditDTI) mpEditDTI = from.mpEditDTI;
    matchSlotCount(from);
    if (deep && mpEditDTI != nullptr) copyEntries(from);
    mBoundingAABB = from.mBoundingAABB;
    mColor = from.mColor;
    mSetupDone = from.mSetupDone;
}

const char* cCollisionNode::getEditDTIName() const {
    return mpEditDTI != nullptr ? mpEditDTI->getName() : "NoRegist";
}

void cCollisionNode::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "Active", KX_PROP_TYPE_BOOL, &mActive));
    list.add(KxProperty::accessor<&cCollisionNode::getEditDTIName, &cCollisionNode::ignoreName>(
        this, "EditDTI", KX_PROP_TYPE_STRING, KX_PROP_TRANSIENT | KX_PROP_READONLY));
    list.add(KxProperty::field(this, "GeometryArray", KX_PROP_TYPE_CLASS, &mGeometryArray));
    list.add(KxProperty::field(this, "BoundingAABB", KX_PROP_TYPE_AABB, &mBoundingAABB, KX_PROP_NOWRITE));
}

bool cCollisionNode::save(KxBinaryWriter& writer, KxStream& stream) {
    cObjectBase::save(writer, stream);
    if (mpEditDTI == nullptr) return false;
    const u32 count = getGeometryNum();
    writer.writeU32(count);
    bool saved = true;
    for (u32 index = 0; index < count; ++index) {
        cGeometry* entry = getGeometryEntry(index);
        writer.writeU8(entry != nullptr ? 1 : 0);
        if (entry != nullptr) saved = entry->save(writer, stream) && saved;
    }
    calcBoundingAABB();
    writeBox(writer, mBoundingAABB);
    return saved;
}

bool cCollisionNode::load(KxBinaryReader& reader, KxStream& stream) {
    cObjectBase::load(reader, stream);
    if (mpEditDTI == nullptr) return false;
    clearGeometry();
    const u32 count = reader.readU32();
    // Every slot takes at least its presence byte.
    if (count > remainingBytes(reader, stream)) return false;
    if (!mGeometryArray.reserve(count)) return false;
    for (u32 index = 0; index < count; ++index) {
        cGeometry* entry = createEntry();
        if (entry == nullptr) return false;
        mGeometryArray.push(entry);
        // A broken entry keeps what it read; the node goes on with the next
        // unless its kind of node refuses the whole record.
        if (reader.readU8() != 0 && !entry->load(reader, stream) && failsOnBrokenEntry()) return false;
    }
    readBox(reader, mBoundingAABB);
    return true;
}

// ---- cCollisionNodeObject ----

cCollisionNodeObject::~cCollisionNodeObject() { deleteOwnedUserDataPtr(); }

void cCollisionNodeObject::deleteOwnedUserDataPtr() {
    dropUserObject(mpUserDataPtr, ownsUserDataPtr());
    mLoadedUserDataPtr = false;
}

void cCollisionNodeObject::setUserDataPtr(KxObject* object) {
    if (object == mpUserDataPtr) return;
    deleteOwnedUserDataPtr();
    mpUserDataPtr = object;
}

cGeometryExpansion* cCollisionNodeObject::getExpansion(u32 index) const {
    cGeometry* entry = getGeometryEntry(index);
    return kxCast<cGeometryExpansion>(entry);
}

u32 cCollisionNodeObject::getGeometryAttribute(u32 index) const {
    const cGeometryExpansion* entry = getExpansion(index);
    return entry != nullptr ? entry->mAttribute : 0;
}

u32 cCollisionNodeObject::getGeometryUserID(u32 index) const {
    const cGeometryExpansion* entry = getExpansion(index);
    return entry != nullptr ? entry->mUserID : 0;
}

KxObject* cCollisionNodeObject::getGeometryUserPtr(u32 index) const {
    const cGeometryExpansion* entry = getExpansion(index);
    return entry != nullptr ? entry->mpUserPtr : nullptr;
}

bool cCollisionNodeObject::getGeometryAutoDelete(u32 index) const {
    const cGeometryExpansion* entry = getExpansion(index);
    return entry != nullptr && entry->mAutoDelete;
}

void cCollisionNodeObject::setUserFields(u32 index, u32 attribute, u32 userId, KxObject* userPtr, bool autoDelete) {
    cGeometryExpansion* entry = getExpansion(index);
    if (entry == nullptr) return;
    entry->mAttribute = attribute;
    entry->mUserID = userId;
    entry->setUserPtr(userPtr);
    entry->mAutoDelete = autoDelete;
}

u32 cCollisionNodeObject::registGeometry(KxGeometry* geometry, u32 attribute, u32 userId, KxObject* userPtr,
                                         bool copy, bool autoDelete) {
    const u32 index = registGeometry(geometry, copy);
    if (index != INVALID_INDEX) setUserFields(index, attribute, userId, userPtr, autoDelete);
    return index;
}

u32 cCollisionNodeObject::setGeometryAt(KxGeometry* geometry, u32 index, u32 attribute, u32 userId,
                                        KxObject* userPtr, bool copy, bool autoDelete) {
    const u32 placed = setGeometryAt(geometry, index, copy);
    if (placed != INVALID_INDEX) setUserFields(placed, attribute, userId, userPtr, autoDelete);
    return placed;
}

void cCollisionNodeObject::setup() {
    if (mSetupDone) return;
    mSetupDone = true;
    if (mpOwner != nullptr && mpSetupFunc != nullptr) mpSetupFunc(mpOwner);
}

void cCollisionNodeObject::copy(KxObject* source) {
    if (source == nullptr || source == this || !source->isKindOf(&cCollisionNodeObject::DTI)) return;
    cCollisionNodeObject& from = *static_cast<cCollisionNodeObject*>(source);
    cCollisionNode::copy(source, false, true);
    const u32 count = from.getGeometryNum() < getGeometryNum() ? from.getGeometryNum() : getGeometryNum();
    for (u32 index = 0; index < count; ++index) {
        const cGeometryExpansion* shared = from.getExpansion(index);
        if (shared == nullptr) continue;
        setUserFields(index, shared->mAttribute, shared->mUserID, shared->mpUserPtr, false);
    }
    mpOwner = from.mpOwner;
    mpSetupFunc = from.mpSetupFunc;
    mGroup = from.mGroup;
    mAttribute = from.mAttribute;
    mMoveVector = {from.mMoveVector.x, from.mMoveVector.y, from.mMoveVector.z, 0.0f};
    mUserData = from.mUserData;
    setUserDataPtr(from.mpUserDataPtr);
    mAutoDelete = false;
    mLoadedUserDataPtr = false;
}

u32 cCollisionNodeObject::getUserDataAddress() const {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(mpUserDataPtr));
}

void cCollisionNodeObject::buildPropertyList(KxPropertyList& list) {
    cCollisionNode::buildPropertyList(list);
    list.add(KxProperty::field(this, "Owner", KX_PROP_TYPE_CLASSREF, &mpOwner, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&cCollisionNodeObject::hasSetupFunction, &cCollisionNodeObject::ignoreBool>(
        this, "setup", KX_PROP_TYPE_BOOL, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Group", KX_PROP_TYPE_U32, &mGroup));
    list.add(KxProperty::field(this, "Group(Bit)", KX_PROP_TYPE_U32, &mGroup, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Attribute", KX_PROP_TYPE_U32, &mAttribute));
    list.add(KxProperty::field(this, "Attribute(Bit)", KX_PROP_TYPE_U32, &mAttribute, KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&cCollisionNodeObject::getUserDataAddress, &cCollisionNodeObject::ignoreAddress>(
        this, "KxObject* ", KX_PROP_TYPE_U32, KX_PROP_REFERENCE | KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mpUserDataPtr", KX_PROP_TYPE_CLASSREF, &mpUserDataPtr));
    list.add(KxProperty::field(this, "u32 ", KX_PROP_TYPE_U32, &mUserData));
    list.add(KxProperty::field(this, "AutoDelete", KX_PROP_TYPE_BOOL, &mAutoDelete));
}

bool cCollisionNodeObject::save(KxBinaryWriter& writer, KxStream& stream) {
    if (mpEditDTI != nullptr) {
        cCollisionNode::save(writer, stream);
    } else {
        cObjectBase::save(writer, stream);
    }
    writer.writeU32(mAttribute);
    writer.writeU32(mUserData);
    writer.writeU8(mAutoDelete ? 1 : 0);
    return saveUserObject(writer, stream, mpUserDataPtr);
}

bool cCollisionNodeObject::load(KxBinaryReader& reader, KxStream& stream) {
    if (!cCollisionNode::load(reader, stream)) return false;
    deleteOwnedUserDataPtr();
    mAttribute = reader.readU32();
    mUserData = reader.readU32();
    mAutoDelete = reader.readU8() != 0;
    const bool read = loadUserObject(reader, stream, mpUserDataPtr);
    mLoadedUserDataPtr = mpUserDataPtr != nullptr;
    return read;
}

// ---- cCollisionNodeGroup ----

cCollisionNodeGroup::cCollisionNodeGroup() : mAreaAABB(emptyBox()) {}

void cCollisionNodeGroup::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAreaAABB", KX_PROP_TYPE_AABB, &mAreaAABB));
    list.add(KxProperty::field(this, "mGroupNodeArray", KX_PROP_TYPE_CLASS, &mGroupNodeArray));
}

bool cCollisionNodeGroup::addNode(cCollisionNode* node) {
    if (node == nullptr) return false;
    const KxAABB& box = node->getBoundingAABB();
    if (getGroupNodeNum() == 0) {
        if (!mGroupNodeArray.push(node)) return false;
        mAreaAABB = box;
        return true;
    }
    if (!boxesTouch(box, mAreaAABB) || !mGroupNodeArray.push(node)) return false;
    widenBox(mAreaAABB, box);
    return true;
}

void cCollisionNodeGroup::clear() {
    mAreaAABB = emptyBox();
    mGroupNodeArray.resize(0);
}

KxAABB& cCollisionNodeGroup::getAreaAABB(KxAABB& out) const {
    out = mAreaAABB;
    out.minpos.w = 0.0f;
    out.maxpos.w = 0.0f;
    for (u32 index = 0; index < getGroupNodeNum(); ++index) {
        cCollisionNode* node = getGroupNode(index);
        if (node == nullptr || !node->isKindOf(&cCollisionNodeObject::DTI)) continue;
        const KxVector3& motion = static_cast<cCollisionNodeObject*>(node)->mMoveVector;
        const KxAABB& box = node->getBoundingAABB();
        widenBox(out, {box.minpos + motion, box.maxpos + motion});
    }
    return out;
}

}  // namespace nCollision
