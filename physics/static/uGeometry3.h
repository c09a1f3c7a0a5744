#pragma once
// uGeometry3: one joint-geometry group of a geo3 resource, chosen by id or
// by index, copied and kept on its attach model, with a collision node of
// its own that points at the group's world shapes after every move.
#include "app/unit/cUnit.h"
#include "physics/collision/nCollisionGeometryJointGroup.h"

class rGeometry3;
class uModel;
namespace nCollision {
class cCollisionNodeObject;
}

class uGeometry3 : public cUnit {
    KX_DECLARE_CLASS(uGeometry3)

public:
    // What the node's user pointers receive in syncColliderNode.
    enum UserPtrMode : u32 {
        USER_PTR_JOINT = 0,        // the joint geometry; the node's: the group
        USER_PTR_FREE_OBJECT = 2,  // the free objects of entry and group
    };

    uGeometry3() = default;
    // Releases the resource and deletes the node.
    ~uGeometry3() override;

    void buildPropertyList(KxPropertyList& list) override;
    // The group follows its model, then the node follows the group.
    void move() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    const char* getName() override { return "uGeometry3"; }

    void setResource(rGeometry3* resource);
    rGeometry3* getResource() const { return mpRGeometry; }
    // Stored only when the resource knows the group; restores when the id
    // (index) is what chooses the group.
    void setUseGroupID(u32 id);
    void setUseGroupIndex(u32 index);
    u32 getUseGroupID() const { return mUseGroupID; }
    u32 getUseGroupIndex() const { return mUseGroupIndex; }
    void setAttachModel(uModel* model) { mGeometryGroup.setModel(model); }
    uModel* getAttachModel() const { return mGeometryGroup.getModel(); }
    // Takes the node (owned), deleting the old one.
    void setColliderNode(nCollision::cCollisionNodeObject* node);
    nCollision::cCollisionNodeObject* getColliderNode() const { return mpColliderNode; }

    void restoreGeometry();
    void syncColliderNode();

    rGeometry3* mpRGeometry = nullptr;
    nCollision::cGeometryJointGroup mGeometryGroup;
    nCollision::cCollisionNodeObject* mpColliderNode = nullptr;
    u32 mUseGroupID = 0xFFFFFFFF;
    u32 mUseGroupIndex = 0xFFFFFFFF;
    bool mFlgUseGroupID = true;
    u32 mUserPtrUseMode = USER_PTR_JOINT;

private:
    // The resource's group that the settings choose, or null.
    nCollision::cGeometryJointGroup* sourceGroup() const;
    KxObject* getAttachModelValue() const;
    void setAttachModelValue(KxObject* model);
    KxObject* getResourceValue() const;
    void setResourceValue(KxObject* resource);
};
