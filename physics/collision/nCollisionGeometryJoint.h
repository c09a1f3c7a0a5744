#pragma once
// cGeometryJoint: a geometry entry whose shape follows one or two joints of
// an animated model. The entry keeps its shape in the joints' local space and
// a second shape of the same class, mpAttachGeometry, in world space, rebuilt
// every frame from the joints' world matrices, the attach mode and the
// model's scale. A joint group binds the entries to their model.
//
// Five kinds follow joints: sphere, capsule, OBB, cylinder and the swept
// sphere, whose first point is where its end point was the frame before.
// Other kinds keep a world shape equal to the local one.
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/nCollisionGeometry.h"
#include "physics/collision/nCollisionJointAttach.h"

class uModel;

namespace nCollision {

class cGeometryJoint : public cGeometry {
    KX_DECLARE_CLASS(nCollision::cGeometryJoint)

public:
    // mJointNo values that name the model itself rather than a joint.
    static constexpr u32 JOINT_MODEL = cJointAttach::JOINT_MODEL;
    static constexpr u32 JOINT_NONE = cJointAttach::JOINT_NONE;
    // Attach modes.
    enum AttachMode : u8 {
        ATTACH_TRANSFORM = 0,    // the local shape through the joint matrices
        ATTACH_TRANSLATE = 1,    // moved by the joints' translations only
        ATTACH_TRANSFORM_2 = 2,  // as ATTACH_TRANSFORM
        ATTACH_AT_JOINTS = 3,    // at the joints' positions, local points ignored
        ATTACH_BETWEEN = 4,      // capsule from joint 0 to joint 1
    };

    cGeometryJoint() = default;
    ~cGeometryJoint() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Nothing without a shape or while inactive; else the world shape, then the box.
    void update() override;
    // From another joint entry: the entry fields, its world shape, the attach
    // fields, the free object (property by property when both are of one
    // class, else a clone) and the model.
    void copy(KxObject* source) override;
    // Turning active rebuilds the world shape at once.
    void setActive(bool active) override;
    // The box of the world value, without the base's rounding.
    void updateAABB() override;
    // A fresh world shape of the local shape's class and value.
    void onGeometryChanged() override;
    // A new owned shape of the kind with its class's defaults (the old
    // shape's size is not taken).
    void setType(u32 type) override;
    // copy, then the free words and the free object as asked, then the model.
    virtual void copyJoint(KxObject* source, bool copyFree, bool copyFreeObject);

    // The world matrix jointNo stands for under the attach mode; the identity
    // without a model and for a joint the model does not have.
    KxMatrix44 getJointMatrix(u32 jointNo) const;
    void updateWorldGeometry();
    // A swept sphere starts again as a sweep of length zero at its end point.
    void resetSweep();

    // World values from the local shape; placeholders for another kind.
    KxSphere getWorldSphere() const;
    KxCapsule getWorldCapsule() const;
    KxOBB getWorldOBB() const;
    KxCylinder getWorldCylinder() const;
    KxCapsule getWorldSweptSphere() const;
    // The local shape that gives the world value; nothing for another kind.
    void setWorldSphere(const KxSphere& world);
    void setWorldCapsule(const KxCapsule& world);
    void setWorldOBB(const KxOBB& world);
    void setWorldCylinder(const KxCylinder& world);
    void setWorldSweptSphere(const KxCapsule& world);
    // The centre of the world shape's bounding sphere; moving it moves the
    // local shape of the five joint kinds.
    KxVector3 getWorldCenter() const;
    void setWorldCenter(const KxVector3& centre);

    // A new free object of the record's class, unless it already is one;
    // null drops it.
    void setFreeObjectClass(KxDTI* record);
    KxObject* getFreeObject() const { return mpFreeObject; }
    KxGeometry* getWorldGeometry() const { return mpAttachGeometry; }

    KxGeometry* mpAttachGeometry = nullptr;
    u8 mAttachMode = ATTACH_TRANSFORM;
    u32 mJointNo[2] = {JOINT_NONE, JOINT_NONE};
    bool mScaleByModel = true;
    u32 mFree[4] = {};
    KxObject* mpFreeObject = nullptr;
    KxVector3 mBeforeAttachPos0;
    uModel* mpModel = nullptr;
    u32 mID = 0xFFFFFFFF;

private:
    // The attach rules over this entry's fields; `keep` writes back what a
    // rule changed besides the shapes.
    cJointAttach attach() const;
    void keep(const cJointAttach& rules) { mBeforeAttachPos0 = rules.mBeforeAttachPos0; }
    void deleteWorldShape();
    void deleteFreeObject();

    // Property accessors.
    u32 getTypeValue() const { return getType(); }
    void setTypeValue(u32 type) { setType(type); }
    u8 getAttachMode() const { return mAttachMode; }
    void setAttachMode(u8 mode) { mAttachMode = mode; }
    void setWorldCenterValue(KxVector3 centre) { setWorldCenter(centre); }

public:
    // The "WorldGeometry[...]" accessors.
    KxSphere getWorldSweptSphereAsSphere() const;
    void setWorldSweptSphereFromSphere(const KxSphere& world);
    void setWorldSphereValue(KxSphere world) { setWorldSphere(world); }
    void setWorldCapsuleValue(KxCapsule world) { setWorldCapsule(world); }
    void setWorldOBBValue(KxOBB world) { setWorldOBB(world); }
    void setWorldCylinderValue(KxCylinder world) { setWorldCylinder(world); }
};

// Appends the held object's properties, left out of images and never
// written, after the owner's own.
void appendHeldObjectProperties(KxPropertyList& list, KxObject* held);
// `mine` takes `source` through the collision utilities: a property copy when
// both are of one class, deleted when there is no source, else a clone.
void copyHeldObject(KxObject*& mine, const KxObject* source);

}  // namespace nCollision
