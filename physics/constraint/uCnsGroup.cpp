#include "physics/constraint/uCnsGroup.h"

#include <cstring>
#include <new>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(uCnsGroup, uConstraint, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uCnsGroup::cCnsChild, uConstraint, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uCnsGroup::cGroup, KxObject, 0);
KX_DEFINE_CLASS(uCnsGroup::cNode, KxObject, 0);

namespace {

// Registered with the group's node count and carried as registered.
constexpr u32 CNS_GROUP_COUNT_FLAG = 0x8000000;

void* cnsGroupAlloc(const KxDTI* record, u64 size) {
    KxAllocator* allocator = kxAllocatorOf(record);
    return allocator != nullptr && size != 0 ? allocator->alloc(size, 16) : nullptr;
}

void cnsGroupFree(const KxDTI* record, void* block) {
    if (block != nullptr) kxAllocatorOf(record)->free(block);
}

}  // namespace

// ---- The unit ----

uCnsGroup::uCnsGroup() = default;

uCnsGroup::~uCnsGroup() {
    deleteGroups(0);
    freeArray(mpGroups);
    mpGroups = nullptr;
    mGroupNum = 0;
    if (mpResource != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(mpResource);
    mpResource = nullptr;
}

void uCnsGroup::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    KxProperty resource;
    using T = uCnsGroup;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResource>(resource, this, "mpResource", "resource",
                                                                            0));
}

void* uCnsGroup::allocArray(u64 size) { return cnsGroupAlloc(&DTI, size); }

void uCnsGroup::freeArray(void* block) { cnsGroupFree(&DTI, block); }

void uCnsGroup::setResource(cResource* resource) {
    sResource* manager = sResource::getInstance();
    // The new one is held before the old one goes, so handing in the same
    // resource again never frees it.
    if (resource != nullptr && manager != nullptr) manager->addRef(resource);
    if (mpResource != nullptr && manager != nullptr) manager->release(mpResource);
    mpResource = resource;
    if (resource == nullptr) setResourceParams(nullptr);
}

void uCnsGroup::move() {
    uConstraint::move();
    mStepped = 0;
    cResource* pending = mpResource;
    if (pending == nullptr) return;
    setResourceParams(pending);
    mpResource = nullptr;
    if (sResource::getInstance() != nullptr) sResource::getInstance()->release(pending);
    if (mGroupNum != 0 && getModel() != nullptr) relink();
}

bool uCnsGroup::replacesWorld(const uModel::Joint* joint, const uModel* model) const {
    // Another unit between the hook and the child may read the evaluated matrix.
    const uConstraint* next = getNextConstraint();
    if (next == nullptr) return false;
    for (u32 g = 0; g < mGroupNum; ++g) {
        const cGroup* group = mpGroups[g];
        if (group->holdsChild(next)) return group->getOwner() == this && next->replacesWorld(joint, model);
    }
    return false;
}

void uCnsGroup::setPriority(u32 priority) {
    uConstraint::setPriority(priority);
    for (u32 g = 0; g < mGroupNum; ++g) mpGroups[g]->setPriority(priority + 1);
}

void uCnsGroup::relink() {
    unlink();
    uModel* model = getModel();
    if (model == nullptr || mGroupNum == 0 || !canRelink()) return;
    for (u32 g = 0; g < mGroupNum; ++g) mpGroups[g]->relink(false);
    for (u32 g = 0; g < mGroupNum; ++g)
        if (mpGroups[g]->isLinked()) attachJointNo(model, mpGroups[g]->getNode(0)->mJointNo);
    onGroupsLinked();
}

void uCnsGroup::unlink() {
    for (u32 g = 0; g < mGroupNum; ++g) mpGroups[g]->unlink(false);
    detachJoint();
}

void uCnsGroup::attachModel(uModel* model) {
    setModel(model);
    if (model != nullptr && mGroupNum != 0) {
        relink();
    } else {
        unlink();
    }
}

uCnsGroup::cGroup* uCnsGroup::createGroup(u32) {
    auto* group = static_cast<cGroup*>(cGroup::DTI.newInstance());
    if (group != nullptr) group->setOwner(this, 0);
    return group;
}

void uCnsGroup::deleteGroups(u32 from) {
    for (u32 g = from; g < mGroupNum; ++g) kxDelete(mpGroups[g]);
}

void uCnsGroup::setGroupNum(u32 count) {
    if (count == mGroupNum) return;
    unlink();
    cGroup** groups = nullptr;
    if (count != 0) {
        groups = static_cast<cGroup**>(allocArray(sizeof(cGroup*) * count));
        if (groups == nullptr) return;
        const u32 kept = count < mGroupNum ? count : mGroupNum;
        for (u32 g = 0; g < kept; ++g) groups[g] = mpGroups[g];
        for (u32 g = kept; g < count; ++g) groups[g] = createGroup(g);
    }
    deleteGroups(count);
    freeArray(mpGroups);
    mpGroups = groups;
    mGroupNum = count;
    // A group the allocator refused is not kept: the count is what was made.
    u32 made = 0;
    for (u32 g = 0; g < count; ++g)
        if (groups[g] != nullptr) groups[made++] = groups[g];
    mGroupNum = made;
    onGroupsChanged();
}

bool uCnsGroup::insertGroup(u32 index) {
    if (index > mGroupNum || mGroupNum >= MAX_GROUPS) return false;
    cGroup* group = createGroup(index);
    if (group == nullptr) return false;
    auto** groups = static_cast<cGroup**>(allocArray(sizeof(cGroup*) * (mGroupNum + 1)));
    if (groups == nullptr) {
        kxDelete(group);
        return false;
    }
    for (u32 g = 0; g < index; ++g) groups[g] = mpGroups[g];
    groups[index] = group;
    for (u32 g = index; g < mGroupNum; ++g) groups[g + 1] = mpGroups[g];
    freeArray(mpGroups);
    mpGroups = groups;
    ++mGroupNum;
    onGroupsChanged();
    return true;
}

bool uCnsGroup::removeGroup(u32 index) {
    if (index >= mGroupNum) return false;
    cGroup* removed = mpGroups[index];
    cGroup** groups = nullptr;
    if (mGroupNum > 1) {
        groups = static_cast<cGroup**>(allocArray(sizeof(cGroup*) * (mGroupNum - 1)));
        if (groups == nullptr) return false;
        for (u32 g = 0, at = 0; g < mGroupNum; ++g)
            if (g != index) groups[at++] = mpGroups[g];
    }
    removed->unlink(false);
    kxDelete(removed);
    freeArray(mpGroups);
    mpGroups = groups;
    --mGroupNum;
    onGroupsChanged();
    return true;
}

// ---- Children ----

u32 uCnsGroup::cCnsChild::getDependJointNum() {
    return mpGroup != nullptr ? mpGroup->getDependJointNum(mNodeIndex) : 0;
}

uModel::Joint* uCnsGroup::cCnsChild::getDependJoint(u32 index) {
    return mpGroup != nullptr ? mpGroup->getDependJoint(mNodeIndex, index) : nullptr;
}

void uCnsGroup::cCnsChild::updateJoint(uModel::Joint* joint, uModel* model) {
    if (mpGroup != nullptr) mpGroup->updateNode(mNodeIndex, joint, model);
}

bool uCnsGroup::cCnsChild::replacesWorld(const uModel::Joint* joint, const uModel* model) const {
    return mpGroup != nullptr && mpGroup->replacesWorld(mNodeIndex, joint, model);
}

// ---- Nodes ----

void uCnsGroup::cNode::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mJointNo", KX_PROP_TYPE_U32, &mJointNo));
}

// ---- Groups ----

uCnsGroup::cGroup::~cGroup() {
    deleteChildren();
    deleteNodes(0);
    freeArray(mpNodes);
}

void uCnsGroup::cGroup::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    using T = cGroup;
    list.add(KxProperty::event<&T::updateEvent>(this, "Update", 1));
    list.add(KxProperty::event<&T::removeEvent>(this, "Remove", 1));
    list.add(KxProperty::event<&T::resetDependEvent>(this, "Depend Reset"));
    list.add(KxProperty::field(this, "NodeNum", KX_PROP_TYPE_U32, &mNodeNum,
                               CNS_GROUP_COUNT_FLAG | KX_PROP_TRANSIENT | KX_PROP_READONLY));
    list.add(KxProperty::arrayAccessor<&T::getNodeValue, &T::setNodeValue, &T::getNodeNum, &T::setNodeNum>(
        this, "Nodes", KX_PROP_TYPE_CLASSREF));
}

// The base's record, not the object's: the destructor frees through it too.
void* uCnsGroup::cGroup::allocArray(u64 size) { return cnsGroupAlloc(&cGroup::DTI, size); }

void uCnsGroup::cGroup::freeArray(void* block) { cnsGroupFree(&cGroup::DTI, block); }

void uCnsGroup::cGroup::setPriority(u32 priority) {
    for (u32 i = 0; i < mChildNum; ++i) mpChildren[i].setPriority(priority);
}

bool uCnsGroup::cGroup::relink(bool notify) {
    mLinked = false;
    uModel* model = mpOwner != nullptr ? mpOwner->getModel() : nullptr;
    if (model != nullptr && mNodeNum != 0 && mChildNum == mNodeNum) {
        for (u32 i = 0; i < mNodeNum; ++i) {
            if (!mpChildren[i].attachJointNo(model, getNode(i)->mJointNo)) {
                unlink(false);
                return false;
            }
        }
        mLinked = true;
        onLinked();
    }
    if (notify && mpOwner != nullptr) mpOwner->onGroupsLinked();
    return mLinked;
}

void uCnsGroup::cGroup::unlink(bool notify) {
    for (u32 i = 0; i < mChildNum; ++i) mpChildren[i].detachJoint();
    mLinked = false;
    if (notify && mpOwner != nullptr) mpOwner->onGroupsLinked();
}

u32 uCnsGroup::cGroup::getDependJointNum(u32) { return mpOwner != nullptr ? mpOwner->getDependJointNum() : 0; }

uModel::Joint* uCnsGroup::cGroup::getDependJoint(u32, u32 index) {
    return mpOwner != nullptr ? mpOwner->getDependJoint(index) : nullptr;
}

uCnsGroup::cNode* uCnsGroup::cGroup::createNode(u32) { return static_cast<cNode*>(cNode::DTI.newInstance()); }

void uCnsGroup::cGroup::deleteNodes(u32 from) {
    for (u32 i = from; i < mNodeNum; ++i) kxDelete(mpNodes[i]);
}

void uCnsGroup::cGroup::setNodeNum(u32 count) {
    if (count == mNodeNum) return;
    // The children are about to be rebuilt: none may stay hooked.
    unlink(false);
    cNode** nodes = nullptr;
    u32 made = 0;
    if (count != 0) {
        nodes = static_cast<cNode**>(allocArray(sizeof(cNode*) * count));
        if (nodes == nullptr) return;
        const u32 kept = count < mNodeNum ? count : mNodeNum;
        for (u32 i = 0; i < kept; ++i) nodes[made++] = mpNodes[i];
        for (u32 i = kept; i < count; ++i)
            if (cNode* node = createNode(i)) nodes[made++] = node;
    }
    deleteNodes(count);
    freeArray(mpNodes);
    mpNodes = made != 0 ? nodes : nullptr;
    if (made == 0) freeArray(nodes);
    mNodeNum = made;
    rebuildChildren();
    onNodesChanged();
}

void uCnsGroup::cGroup::deleteChildren() {
    for (u32 i = 0; i < mChildNum; ++i) kxDelete(&mpChildren[i], 0);
    freeArray(mpChildren);
    mpChildren = nullptr;
    mChildNum = 0;
}

void uCnsGroup::cGroup::rebuildChildren() {
    deleteChildren();
    mLinked = false;
    if (mNodeNum == 0) return;
    mpChildren = static_cast<cCnsChild*>(allocArray(sizeof(cCnsChild) * mNodeNum));
    if (mpChildren == nullptr) return;
    for (u32 i = 0; i < mNodeNum; ++i) constructChild(&mpChildren[i], i);
    mChildNum = mNodeNum;
}

void uCnsGroup::cGroup::constructChild(void* slot, u32 index) { ::new (slot) cCnsChild(this, index); }
