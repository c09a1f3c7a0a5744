#pragma once
// uCnsGroup: the base of constraints that act on several groups of joints.
// Each group is a list of nodes naming model joints, and each node has a
// child constraint hooked on its joint; a child's joint update hands the work
// to its group with the node's index. The unit itself is hooked on node 0 of
// the last linked group, with priority p, and its children with p + 1, so on
// a shared joint the unit runs first.
//
// A resource handed in through "mpResource" waits for the next move, which
// gives it to setResourceParams (derived kinds build their groups from it),
// drops it and relinks.
#include <functional>

#include "physics/constraint/uConstraint.h"

class uCnsGroup : public uConstraint {
    KX_DECLARE_CLASS(uCnsGroup)

public:
    class cGroup;
    class cNode;
    class cCnsChild;

    static constexpr u32 MAX_GROUPS = 255;
    static constexpr u32 NO_JOINT = 255;

    uCnsGroup();
    // Deletes the groups (their nodes and children) and drops a pending
    // resource; the children's own destructors unhook them.
    ~uCnsGroup() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Blend easing, mStepped cleared, a pending resource applied once.
    void move() override;
    // The unit takes p, every child p + 1.
    void setPriority(u32 priority) override;
    void updateJoint(uModel::Joint*, uModel*) override {}
    // The unit's hook writes nothing: its own child next on the joint decides.
    bool replacesWorld(const uModel::Joint* joint, const uModel* model) const override;
    // Unlinks, then links every group and hooks the unit on node 0 of each
    // linked group in turn; stops without model, groups or canRelink.
    void relink() override;
    void unlink() override;
    cResource* getResource() override { return nullptr; }
    void attachModel(uModel* model) override;

    // Added operations, in this order.
    virtual void onGroupsLinked() {}
    virtual bool canRelink() { return true; }
    virtual cGroup* createGroup(u32 index);
    virtual void onGroupsChanged() {}
    // False for an index past mGroupNum or with MAX_GROUPS groups already;
    // the new group stays unhooked until the next relink.
    virtual bool insertGroup(u32 index);
    // False for an index not below mGroupNum; the group is unhooked first.
    virtual bool removeGroup(u32 index);

    // Unlinks, then keeps the first min(old, n) groups, deleting or creating the rest.
    void setGroupNum(u32 count);
    // The "mpResource" setter: the pending resource is exchanged; null calls
    // setResourceParams(null) at once.
    void setResource(cResource* resource);
    cResource* getPendingResource() const { return mpResource; }
    u32 getGroupNum() const { return mGroupNum; }
    cGroup* getGroup(u32 index) const { return index < mGroupNum ? mpGroups[index] : nullptr; }

    u8 mStepped = 0;

protected:
    // Blocks of the arrays the unit owns, from its class's allocator (16-byte aligned).
    void* allocArray(u64 size);
    void freeArray(void* block);

    u32 mGroupNum = 0;
    cGroup** mpGroups = nullptr;

private:
    void deleteGroups(u32 from);
    cResource* getResourceValue() { return getResource(); }

    cResource* mpResource = nullptr;
};

class uCnsGroup::cCnsChild : public uConstraint {
    KX_DECLARE_CLASS(cCnsChild)

public:
    cCnsChild() = default;
    cCnsChild(cGroup* group, u32 nodeIndex) : mpGroup(group), mNodeIndex(nodeIndex) {}

    void buildPropertyList(KxPropertyList&) override {}
    void init() override {}
    u32 getDependJointNum() override;
    uModel::Joint* getDependJoint(u32 index) override;
    void updateJoint(uModel::Joint* joint, uModel* model) override;
    // The group's answer for the node.
    bool replacesWorld(const uModel::Joint* joint, const uModel* model) const override;
    cResource* getResource() override { return nullptr; }

    cGroup* getGroup() const { return mpGroup; }
    u32 getNodeIndex() const { return mNodeIndex; }

private:
    cGroup* mpGroup = nullptr;
    u32 mNodeIndex = 0;
};

class uCnsGroup::cNode : public KxObject {
    KX_DECLARE_CLASS(cNode)

public:
    void buildPropertyList(KxPropertyList& list) override;

    u32 mJointNo = NO_JOINT;
};

class uCnsGroup::cGroup : public KxObject {
    KX_DECLARE_CLASS(cGroup)

public:
    // The class-record path has no owner.
    cGroup() = default;
    cGroup(uCnsGroup* owner, u32 groupNo) : mpOwner(owner), mGroupNo(groupNo) {}
    // Deletes the nodes and the children (which unhook themselves).
    ~cGroup() override;

    void buildPropertyList(KxPropertyList& list) override;

    virtual void setPriority(u32 priority);
    // Hooks child i on node i's joint; one failure unlinks the group and
    // answers false without notifying the owner. With notify the owner's
    // onGroupsLinked follows. mLinked.
    virtual bool relink(bool notify);
    virtual void unlink(bool notify);
    virtual void updateNode(u32, uModel::Joint*, uModel*) {}
    // True when updateNode will set the joint's world matrix without reading
    // the one the model evaluated for it (the model then skips evaluating it).
    virtual bool replacesWorld(u32, const uModel::Joint*, const uModel*) const { return false; }
    // Every child reports the whole unit's dependencies.
    virtual u32 getDependJointNum(u32 nodeIndex);
    virtual uModel::Joint* getDependJoint(u32 nodeIndex, u32 index);
    virtual void onLinked() {}
    virtual void resetDepend() {}
    virtual cNode* createNode(u32 index);
    virtual void onNodesChanged() {}
    // Builds node `index`'s child in its slot of the children's array; a kind
    // may place its own child class there (one of cCnsChild's size).
    virtual void constructChild(void* slot, u32 index);
    virtual void setNodeValue(KxObject*, u32) {}
    virtual cNode* getNode(u32 index) const { return index < mNodeNum ? mpNodes[index] : nullptr; }

    // The resize of "Nodes": unlinks, resizes the nodes as setGroupNum does,
    // then rebuilds the children.
    void setNodeNum(u32 count);
    void rebuildChildren();

    void setOwner(uCnsGroup* owner, u32 groupNo) {
        mpOwner = owner;
        mGroupNo = groupNo;
    }
    uCnsGroup* getOwner() const { return mpOwner; }
    u32 getGroupNo() const { return mGroupNo; }
    u32 getNodeNum() const { return mNodeNum; }
    bool isLinked() const { return mLinked; }
    cCnsChild* getChild(u32 index) const { return index < mChildNum ? &mpChildren[index] : nullptr; }
    // Whether the unit is one of this group's children (an address test, no class lookup).
    bool holdsChild(const uConstraint* unit) const {
        const std::less<const uConstraint*> before;
        return mChildNum != 0 && !before(unit, mpChildren) && before(unit, mpChildren + mChildNum);
    }

protected:
    uCnsGroup* mpOwner = nullptr;
    u32 mGroupNo = 0;
    u32 mNodeNum = 0;
    cNode** mpNodes = nullptr;
    cCnsChild* mpChildren = nullptr;
    bool mLinked = false;

private:
    void deleteNodes(u32 from);
    void deleteChildren();
    void* allocArray(u64 size);
    void freeArray(void* block);
    void updateEvent(u32 notify) { relink(notify != 0); }
    void removeEvent(u32 notify) { unlink(notify != 0); }
    void resetDependEvent() { resetDepend(); }
    KxObject* getNodeValue(u32 index) { return getNode(index); }

    u32 mChildNum = 0;
};
