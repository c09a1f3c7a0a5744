#pragma once
// uCnsParentN: makes joints of one model follow joints of a parent model,
// node by node: each node's joint takes, from the parent model's joint the
// node names, the rotation, the translation, the scale or any combination,
// blended by the weight. A skeleton constraint: one child per node in the
// node's joint chain runs the node update. Its settings can come from an
// rCnsParentN ("pan"): the tagged header, the node count and "mAttr", then
// the own joint numbers and the parent joint numbers, one byte each.
#include "physics/constraint/rConstraint.h"
#include "physics/constraint/uCnsSkeleton.h"

class rCnsParentN : public rConstraint {
    KX_DECLARE_CLASS(rCnsParentN)

public:
    static constexpr u32 TAG = makeTag('P', 'A', 'N');
    static constexpr u32 VERSION = 0;

    struct Data {
        u32 jointNum = 0;
        u32 attr = 0;
    };

    ~rCnsParentN() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "pan"; }
    void clear() override;
    // Refuses a node count the stream cannot hold before allocating, and a
    // file cut short.
    bool load(KxStream& stream) override;

    // Own joint numbers of nodes 0 to n - 1, then their parent joint numbers.
    const u8* getJointNumbers() const { return mpJointNo; }

    Data mData;

private:
    u8* mpJointNo = nullptr;
};

class uCnsParentN : public uCnsSkeleton {
    KX_DECLARE_CLASS(uCnsParentN)

public:
    class cParentNode;

    // "mAttr" bits (unlike the single parent's order).
    static constexpr u32 TAKE_ROTATION = 1;
    static constexpr u32 TAKE_TRANSLATION = 2;
    static constexpr u32 TAKE_SCALE = 4;

    // Releases the bound resource.
    ~uCnsParentN() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Drops a parent model that is neither new nor alive (no relink), then the base's move.
    void move() override;
    // An rCnsParentN is applied, null releases the bound one, anything else is ignored.
    void setResourceParams(cResource* resource) override;
    cResource* getResource() override { return mpResource; }
    // As many nodes as joints, each with the joint's number as both numbers.
    void setJoints(uModel::Joint* joints, u32 count) override;
    void updateNode(u32 index, uModel::Joint* joint, uModel* model) override;
    u32 getNodeDependJointNum(u32) override { return getParentModel() != nullptr ? 1 : 0; }
    uModel::Joint* getNodeDependJoint(u32 index, u32, cCnsChild*) override;
    cNode* createNode() override;
    // The model orders its joints again, so a followed joint of its own is
    // computed before its follower, never a frame behind.
    void onRelinked() override;

    // Binds the resource and takes its settings (one of another kind is
    // ignored); does not relink.
    void applyResource(cResource* resource);
    // Stores the model (only a model is kept), then relinks.
    void setParentModel(KxObject* model);
    uModel* getParentModel() const { return static_cast<uModel*>(mParentModel.get()); }
    cParentNode* getParentNode(u32 index) const;

    u32 mAttr = 7;

private:
    KxObject* getParentModelObject() const { return getParentModel(); }
    cResource* getResourceValue() { return getResource(); }
    void setResourceValue(cResource* resource) { setResourceParams(resource); }

    cResource* mpResource = nullptr;
    cUnitRef mParentModel;
};

class uCnsParentN::cParentNode : public uCnsSkeleton::cNode {
    KX_DECLARE_CLASS(cParentNode)

public:
    void buildPropertyList(KxPropertyList& list) override;

    u8 mParentJointNo = NO_JOINT;
};
