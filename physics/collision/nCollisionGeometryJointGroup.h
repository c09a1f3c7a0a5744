#pragma once
// cGeometryJointGroup: a collision node whose entries are joint entries, all
// bound to one model. It gives each entry a free object of a chosen class,
// keeps a list of 32-bit ids ("UniqueID") and can switch itself on and off by
// the motion its model plays (cMotionSequenceSupport). The geometry units
// mirror it into an ordinary node that borrows the entries' world shapes.
//
// The model is also watched through a unit reference, so a model that died
// and was freed between two updates is dropped without being read.
#include "app/unit/cUnitRef.h"
#include "physics/collision/nCollisionGeometryJoint.h"
#include "physics/collision/nCollisionNode.h"

class uModel;

namespace nCollision {

class cMotionSequenceSupport;

class cGeometryJointGroup : public cCollisionNode {
    KX_DECLARE_CLASS(nCollision::cGeometryJointGroup)

public:
    cGeometryJointGroup() : cGeometryJointGroup(&cGeometryJoint::DTI) {}
    explicit cGeometryJointGroup(KxDTI* entryClass) : cCollisionNode(entryClass) {}
    ~cGeometryJointGroup() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Drops a dead model, applies the motion rule, then the node update.
    void update() override;
    void copy(KxObject* source) override { copyGroup(source, false, true, true); }
    void copy(KxObject* source, bool deep, bool) override { copyGroup(source, deep, true, true); }
    // Turning on restarts every entry's sweep and rebuilds its world shape.
    void setActive(bool active) override;
    // The entry in the slot follows the group's model and gets its free object.
    void setupGeometry(u32 index) override;
    // The node copy with this group's entry class, the model, the free object,
    // with `deep` every entry, the ids and the support's settings.
    virtual void copyGroup(KxObject* source, bool deep, bool copyFree, bool copyFreeObject);

    // Every entry follows the model at once; the current model changes nothing.
    void setModel(uModel* model);
    uModel* getModel() const { return mpModel; }
    // The joint entry in the slot, or null.
    cGeometryJoint* getJointEntry(u32 index) const;
    KxGeometry* getWorldGeometry(u32 index) const;
    KxObject* getFreeObject(u32 index) const;

    // "UniqueID": resizing drops the values and provides n zeroed ones;
    // reads past the count give 0 and writes there do nothing.
    u32 getUniqueIDNum() const { return mUniqueIDNum; }
    u32 getUniqueID(u32 index) const { return index < mUniqueIDNum ? mpUniqueID[index] : 0; }
    void setUniqueID(u32 value, u32 index);
    // False, leaving no storage, when the allocator has none.
    bool resizeUniqueID(u32 count);
    // Creates a support when there is none; the group owns it.
    cMotionSequenceSupport* ensureMotionSequenceSupport();

    u32 mFree[4] = {};
    KxObject* mpFreeObject = nullptr;
    uModel* mpModel = nullptr;
    u32 mID = 0xFFFFFFFF;
    cMotionSequenceSupport* mpMotionSequenceSupport = nullptr;
    KxCollisionUtil::KxDtiObject mGeometryFreeObjectDTI;

private:
    bool modelAlive() const;
    // Every entry follows `model` (null: none) at once, its sweep restarted.
    void bindEntries(uModel* model);
    void resetEverySweep();
    void freeUniqueID();
    void copyUniqueID(const cGeometryJointGroup& source);
    void copySupport(const cGeometryJointGroup& source);
    void copyJointEntries(const cGeometryJointGroup& source, bool copyFree, bool copyFreeObject);
    void resizeUniqueIDValue(u32 count) { resizeUniqueID(count); }

    u32 mUniqueIDNum = 0;
    u32* mpUniqueID = nullptr;
    cUnitRef mModelWatch;
};

}  // namespace nCollision
