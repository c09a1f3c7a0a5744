#include "physics/constraint/uCnsSkeleton.h"

#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(uCnsSkeleton, uConstraint, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uCnsSkeleton::cCnsChild, uConstraint, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uCnsSkeleton::cNode, KxObject, 0);

namespace {

// Registered with the node count and carried as registered.
constexpr u32 SKELETON_COUNT_FLAGS = 0x8000000 | KX_PROP_TRANSIENT | 0x10000;

}  // namespace

uCnsSkeleton::uCnsSkeleton() = default;

uCnsSkeleton::~uCnsSkeleton() {
    deleteChildren();
    freeNodes();
}

void uCnsSkeleton::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    using T = uCnsSkeleton;
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(resource, this, "mpResource",
                                                                                "resource", 0));
    addNodeProperties(list);
}

void uCnsSkeleton::addNodeProperties(KxPropertyList& list) {
    using T = uCnsSkeleton;
    list.add(KxProperty::field(this, "mNodeNum", KX_PROP_TYPE_U32, &mNodeNum, SKELETON_COUNT_FLAGS));
    list.add(KxProperty::arrayAccessor<&T::getNodeValue, &T::setNodeValue, &T::getNodeCount, &T::setNodeNum>(
        this, "mppNodes", KX_PROP_TYPE_CLASSREF));
}

uCnsSkeleton::cCnsChild* uCnsSkeleton::getChild(u32 index) const {
    return index < mChildNum ? &mpChildren[index] : nullptr;
}

KxObject* uCnsSkeleton::getNodeValue(u32 index) { return getNode(index); }

void* uCnsSkeleton::allocArray(u64 size) {
    KxAllocator* allocator = kxAllocatorOf(&uCnsSkeleton::DTI);
    return allocator != nullptr && size != 0 ? allocator->alloc(size, 16) : nullptr;
}

void uCnsSkeleton::freeArray(void* block) {
    if (block != nullptr) kxAllocatorOf(&uCnsSkeleton::DTI)->free(block);
}

void uCnsSkeleton::setPriority(u32 priority) {
    uConstraint::setPriority(priority);
    for (u32 i = 0; i < mChildNum; ++i) mpChildren[i].uConstraint::setPriority(priority);
}

void uCnsSkeleton::relink() {
    uModel* model = getModel();
    mLinked = false;
    if (model != nullptr && mNodeNum != 0) {
        bool hooked = attachJointNo(model, mppNodes[0]->mJointNo);
        for (u32 i = 0; hooked && i < mChildNum; ++i) {
            cNode* node = getNode(mpChildren[i].getIndex());
            hooked = node != nullptr && mpChildren[i].attachJointNo(model, node->mJointNo);
        }
        if (!hooked || mChildNum != mNodeNum) {
            unlink();
            return;
        }
        mLinked = true;
    }
    onRelinked();
}

void uCnsSkeleton::unlink() {
    for (u32 i = 0; i < mChildNum; ++i) mpChildren[i].detachJoint();
    detachJoint();
    mLinked = false;
}

uCnsSkeleton::cNode* uCnsSkeleton::createNode() { return static_cast<cNode*>(cNode::DTI.newInstance()); }

void uCnsSkeleton::freeNodes() {
    for (u32 i = 0; i < mNodeNum; ++i) kxDelete(mppNodes[i]);
    freeArray(mppNodes);
    mppNodes = nullptr;
    mNodeNum = 0;
}

void uCnsSkeleton::setNodeNum(u32 count) {
    if (count == mNodeNum) return;
    // The children are about to be rebuilt: none may stay hooked.
    unlink();
    if (count == 0) {
        freeNodes();
        onNodesChanged();
    } else {
        auto** nodes = static_cast<cNode**>(allocArray(sizeof(cNode*) * count));
        if (nodes == nullptr) return;
        const u32 kept = count < mNodeNum ? count : mNodeNum;
        u32 made = 0;
        for (u32 i = 0; i < kept; ++i) nodes[made++] = mppNodes[i];
        for (u32 i = kept; i < count; ++i)
            if (cNode* node = createNode()) nodes[made++] = node;
        for (u32 i = count; i < mNodeNum; ++i) kxDelete(mppNodes[i]);
        freeArray(mppNodes);
        // A node the allocator refused is not kept: the count is what was made.
        mppNodes = nodes;
        mNodeNum = made;
    }
    rebuildChildren();
    onNodesChanged();
}

void uCnsSkeleton::deleteChildren() {
    for (u32 i = 0; i < mChildNum; ++i) kxDelete(&mpChildren[i], 0);
    freeArray(mpChildren);
    mpChildren = nullptr;
    mChildNum = 0;
}

void uCnsSkeleton::rebuildChildren() {
    deleteChildren();
    if (mNodeNum != 0) {
        mpChildren = static_cast<cCnsChild*>(allocArray(sizeof(cCnsChild) * mNodeNum));
        if (mpChildren != nullptr) {
            for (u32 i = 0; i < mNodeNum; ++i) ::new (static_cast<void*>(&mpChildren[i])) cCnsChild(this, i);
            mChildNum = mNodeNum;
        }
    }
    setPriority(getPriority());
}

// ---- Nodes and children ----

void uCnsSkeleton::cNode::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mJointNo", KX_PROP_TYPE_U32, &mJointNo));
}

void uCnsSkeleton::cCnsChild::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpCnsSkeleton", KX_PROP_TYPE_CLASSREF, &mpCnsSkeleton, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mIndex", KX_PROP_TYPE_U32, &mIndex, KX_PROP_TRANSIENT));
}

u32 uCnsSkeleton::cCnsChild::getDependJointNum() {
    return mpCnsSkeleton != nullptr ? mpCnsSkeleton->getNodeDependJointNum(mIndex) : 0;
}

uModel::Joint* uCnsSkeleton::cCnsChild::getDependJoint(u32 index) {
    return mpCnsSkeleton != nullptr ? mpCnsSkeleton->getNodeDependJoint(mIndex, index, this) : nullptr;
}

void uCnsSkeleton::cCnsChild::updateJoint(uModel::Joint* joint, uModel* model) {
    if (mpCnsSkeleton != nullptr) mpCnsSkeleton->updateNode(mIndex, joint, model);
}
