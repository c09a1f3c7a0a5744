#pragma once
// rGeometry2 ("geo2"): primitive collision shapes held as one collision node
// whose entries follow a model: each keeps its shape in the model's (or a
// joint's) local space and a world copy refreshed every frame. The node can
// be switched on and off by a bit of the model's motion sequence, and the
// node and every entry may carry an add-on object of any class, which the
// collider unit reads its parameters from.
//
// The file is an 8-byte header ("geo2", version) and one object graph of
// the serialiser whose root is the resource. The reader keeps the graph
// only when it is a tree of objects the read made, of the kinds the fields
// hold, with add-ons that hold no further objects.
#include "app/resource/cResource.h"
#include "physics/collision/nCollisionJointAttach.h"
#include "physics/collision/nCollisionNode.h"

class uModel;

namespace nGeometryResource {
class cMadeObjects;
}

class rGeometry2 : public cResource {
    KX_DECLARE_CLASS(rGeometry2)

public:
    static constexpr u32 MAGIC = 0x326f6567;  // "geo2"
    static constexpr u32 VERSION = 201032100;
    static constexpr u32 ATTR = 22;

    class cGeometry;
    class cGeometryArray;

    rGeometry2();
    ~rGeometry2() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "geo2"; }
    bool postLoad() override { return true; }
    // Releases first; false for another magic or version or a graph that
    // does not hold together, the resource then empty.
    bool load(KxStream& stream) override;
    // False, writing nothing, without a node.
    bool save(KxStream& stream) override;
    // Deletes the node.
    void unload() override;

    cGeometryArray* getGeometryArray() const { return mpGeometry; }
    u32 getGeometryCount() const;
    // A resource inside a group belongs to it: units neither add references
    // to nor release it.
    bool hasParentResource() const { return mpParentResource != nullptr; }
    void setParentResource(cResource* group) { mpParentResource = group; }
    // Takes `node` as its node (owned), deleting the old one.
    void setGeometryArray(cGeometryArray* node);

    // The graph reader's steps, shared with the group resource: reach every
    // object this resource owns once; afterwards the node owns its entries
    // and every entry has its world copy.
    bool reachGraph(nGeometryResource::cMadeObjects& made) const;
    void finishGraph();

    u32 mMagic = 0;
    u32 mVersion = 0;
    cGeometryArray* mpGeometry = nullptr;
    cResource* mpParentResource = nullptr;
};

// One shape of a geo2 node.
class rGeometry2::cGeometry : public nCollision::cGeometry {
    KX_DECLARE_CLASS(rGeometry2::cGeometry)

public:
    static constexpr u8 NO_JOINT = 255;
    // Modes 0-2 as the joint entries'; 3 and above keep the local values.
    static constexpr u8 FIRST_FIXED_MODE = 3;

    cGeometry() = default;
    ~cGeometry() override;

    void buildPropertyList(KxPropertyList& list) override;
    // After the base record: mode, the two joint numbers, the scale byte and
    // the add-on; an unknown add-on class fails.
    bool load(KxBinaryReader& reader, KxStream& stream) override;
    bool save(KxBinaryWriter& writer, KxStream& stream) override;
    // When active: the world copy, then the box.
    void update() override;
    // From another geo2 entry: the base, the world copy, the attach fields,
    // the add-on and the model.
    void copy(KxObject* source) override;
    // Turning on refreshes the world copy before the flag changes.
    void setActive(bool active) override;
    // The world copy's box; the base's for kinds that do not follow joints.
    void updateAABB() override;
    void onGeometryChanged() override { rebuildAttachGeometry(); }
    // A default shape of the type, owned; an owned shape of that type stays.
    void setType(u32 type) override;

    // The world copy made afresh from the held shape.
    void rebuildAttachGeometry();
    void updateAttachGeometry();
    // A swept sphere starts a new frame with no sweep.
    void resetSweptSphere();
    KxMatrix44 getAttachMatrix(u8 jointNo) const { return attach().getJointMatrix(jointNo); }

    KxSphere getWorldSphere() const { return attach().getWorldSphere(); }
    KxCapsule getWorldCapsule() const { return attach().getWorldCapsule(); }
    KxOBB getWorldOBB() const { return attach().getWorldOBB(); }
    KxCylinder getWorldCylinder() const { return attach().getWorldCylinder(); }
    KxCapsule getWorldSweptSphere() const { return attach().getWorldSweptSphere(); }
    void setWorldSphere(const KxSphere& world);
    void setWorldCapsule(const KxCapsule& world) { attach().setWorldCapsule(world); }
    void setWorldOBB(const KxOBB& world) { attach().setWorldOBB(world); }
    void setWorldCylinder(const KxCylinder& world) { attach().setWorldCylinder(world); }
    void setWorldSweptSphere(const KxCapsule& world);

    KxGeometry* getWorldGeometry() const { return mpAttachGeometry; }
    KxObject* getAddonObject() const { return mpAddonObject; }
    // Takes `addon` (owned), deleting the old one.
    void setAddonObject(KxObject* addon);

    // The "WorldGeometry[...]" accessors.
    KxSphere getWorldSweptSphereAsSphere() const;
    void setWorldSweptSphereFromSphere(const KxSphere& world);
    void setWorldSphereValue(KxSphere world) { setWorldSphere(world); }
    void setWorldCapsuleValue(KxCapsule world) { setWorldCapsule(world); }
    void setWorldOBBValue(KxOBB world) { setWorldOBB(world); }
    void setWorldCylinderValue(KxCylinder world) { setWorldCylinder(world); }

    KxGeometry* mpAttachGeometry = nullptr;
    u8 mAttachMode = 0;
    u8 mJointNo0 = NO_JOINT;
    u8 mJointNo1 = NO_JOINT;
    bool mScale = true;
    KxObject* mpAddonObject = nullptr;
    uModel* mpAttachModel = nullptr;
    KxVector3 mBeforeAttachPos0;

private:
    nCollision::cJointAttach attach() const;
    void deleteWorldShape();
};

// The node of a geo2 resource.
class rGeometry2::cGeometryArray : public nCollision::cCollisionNode {
    KX_DECLARE_CLASS(rGeometry2::cGeometryArray)

public:
    // Layers and sequences of a motion layer the switch may read.
    static constexpr u32 SEQUENCE_NUM = 4;

    cGeometryArray();
    ~cGeometryArray() override;

    void buildPropertyList(KxPropertyList& list) override;
    bool load(KxBinaryReader& reader, KxStream& stream) override;
    bool save(KxBinaryWriter& writer, KxStream& stream) override;
    // The motion-sequence switch, then the node's box update.
    void update() override;
    // Turning on refreshes every entry's world copy first.
    void setActive(bool active) override;
    using nCollision::cCollisionNode::copy;
    // From another geo2 node: the node copy, the add-on and the switch.
    void copy(KxObject* source, bool keepEditDTI, bool deep) override;

    // The node and every entry follow the model.
    void setAttachModel(uModel* model);
    uModel* getAttachModel() const { return mpAttachModel; }
    void resetSweptSpheres();
    // The entry in the slot, or null.
    rGeometry2::cGeometry* getEntry(u32 index) const;
    KxGeometry* getWorldGeometry(u32 index) const;
    KxObject* getAddonObject(u32 index) const;
    KxObject* getAddonObject() const { return mpAddonObject; }
    void setAddonObject(KxObject* addon);

    KxObject* mpAddonObject = nullptr;
    uModel* mpAttachModel = nullptr;
    bool mFlgEnableSequence = false;
    u8 mMotionListIndex = 0;
    u8 mSequenceIndex = 0;
    u8 mTargetSequenceBitIndex = 0;
    u32 mLastMotionNo = 0xffff;
    s32 mLastFrame = 0;

protected:
    bool failsOnBrokenEntry() const override { return true; }

private:
    // The switch's new state, or false when it does not run.
    bool sequenceSwitch(bool& on);
};
