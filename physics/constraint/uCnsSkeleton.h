#pragma once
// uCnsSkeleton: the base of constraints that act on a list of joints at
// once. Each node names one joint of the model, and each node has a child
// constraint hooked into that joint's chain; the child's joint update hands
// the work to the skeleton with the node's index, so a derived kind writes
// one per-node update and gets one correctly ordered call per joint. The
// skeleton itself sits in node 0's chain with the same priority and does no
// joint work. Children are members, never units of the unit manager.
#include "physics/constraint/uConstraint.h"

class uCnsSkeleton : public uConstraint {
    KX_DECLARE_CLASS(uCnsSkeleton)

public:
    class cNode;
    class cCnsChild;

    static constexpr u32 NO_JOINT = 255;

    uCnsSkeleton();
    // Deletes the children and the nodes; a child still hooked unhooks
    // itself in its destructor.
    ~uCnsSkeleton() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Its own chain re-sorted, then every child's.
    void setPriority(u32 priority) override;
    void updateJoint(uModel::Joint*, uModel*) override {}
    // Hooks itself and child 0 on node 0's joint, child i on node i's; one
    // failure unhooks everything. onRelinked follows unless a hook failed.
    void relink() override;
    void unlink() override;
    void setResourceParams(cResource*) override {}
    cResource* getResource() override { return nullptr; }
    void setJoints(uModel::Joint*, u32) override {}

    // Added operations, in this order.
    virtual void updateNode(u32, uModel::Joint*, uModel*) {}
    virtual u32 getNodeDependJointNum(u32) { return 0; }
    virtual uModel::Joint* getNodeDependJoint(u32, u32, cCnsChild*) { return nullptr; }
    virtual void onRelinked() {}
    virtual cNode* createNode();
    virtual void onNodesChanged() {}
    // Deletes the children (already unhooked) and makes one per node with
    // the skeleton's priority.
    virtual void rebuildChildren();
    virtual u32 getNodeNum() const { return mNodeNum; }

    // Unhooks, keeps the first min(old, n) nodes (with their joints),
    // deletes or creates the rest, rebuilds the children.
    void setNodeNum(u32 count);
    cNode* getNode(u32 index) const { return index < mNodeNum ? mppNodes[index] : nullptr; }
    cCnsChild* getChild(u32 index) const;
    bool isLinked() const { return mLinked; }

protected:
    // "mNodeNum" and "mppNodes".
    void addNodeProperties(KxPropertyList& list);

    u32 mNodeNum = 0;
    cNode** mppNodes = nullptr;

private:
    void freeNodes();
    void deleteChildren();
    void* allocArray(u64 size);
    void freeArray(void* block);
    KxObject* getNodeValue(u32 index);
    void setNodeValue(KxObject*, u32) {}
    u32 getNodeCount() const { return getNodeNum(); }
    cResource* getResourceValue() { return getResource(); }
    void setResourceValue(cResource* resource) { setResourceParams(resource); }

    cCnsChild* mpChildren = nullptr;
    u32 mChildNum = 0;
    bool mLinked = false;
};

class uCnsSkeleton::cNode : public KxObject {
    KX_DECLARE_CLASS(cNode)

public:
    void buildPropertyList(KxPropertyList& list) override;

    u32 mJointNo = NO_JOINT;
};

class uCnsSkeleton::cCnsChild : public uConstraint {
    KX_DECLARE_CLASS(cCnsChild)

public:
    cCnsChild() = default;
    cCnsChild(uCnsSkeleton* owner, u32 index) : mpCnsSkeleton(owner), mIndex(index) {}

    void buildPropertyList(KxPropertyList& list) override;
    void init() override {}
    u32 getDependJointNum() override;
    uModel::Joint* getDependJoint(u32 index) override;
    void updateJoint(uModel::Joint* joint, uModel* model) override;
    cResource* getResource() override { return nullptr; }

    uCnsSkeleton* getSkeleton() const { return mpCnsSkeleton; }
    u32 getIndex() const { return mIndex; }

private:
    uCnsSkeleton* mpCnsSkeleton = nullptr;
    u32 mIndex = 0;
};
