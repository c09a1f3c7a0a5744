#pragma once
// cJointAttach: how a local shape follows a model and its joints, shared by
// every entry that keeps a shape in a model's local space beside a world
// copy (the joint entries and the geometry resources' entries).
//
// A view over the entry's fields: built for one call, it reads the model,
// the attach mode, the joint numbers, the scale flag, the local shape, the
// world copy and the previous sweep end, and writes back only the local
// shape, the world copy and mBeforeAttachPos0 (which the caller takes back).
//
// Five kinds follow joints: sphere, capsule, OBB, cylinder and the swept
// sphere, whose first point is where its end point was the frame before.
#include "core/math/KxMatrix44.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeometry.h"
#include "geometry/shape/KxShapeValues.h"

class KxObject;
class uModel;

namespace nCollision {

struct cJointAttach {
    // Joint numbers that name the model itself rather than a joint.
    static constexpr u32 JOINT_MODEL = 0xFFFFFFFE;
    static constexpr u32 JOINT_NONE = 0xFFFFFFFF;
    enum Mode : u8 {
        TRANSFORM = 0,    // the local shape through the joint matrices
        TRANSLATE = 1,    // moved by the joints' translations only
        TRANSFORM_2 = 2,  // as TRANSFORM
        AT_JOINTS = 3,    // at the joints' positions, local points ignored
        BETWEEN = 4,      // capsule from joint 0 to joint 1
        FIXED = 5,        // this and above: the local values as they are
    };

    // The world matrix jointNo stands for under the mode; the identity
    // without a model and for a joint the model does not have.
    KxMatrix44 getJointMatrix(u32 jointNo) const;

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

    // The world copy takes the world value of a joint kind (a swept sphere
    // first keeps its old end in mBeforeAttachPos0); false, nothing done,
    // for other kinds or a world copy of another class.
    bool refreshWorld();
    // A swept sphere starts again as a sweep of length zero at its end point.
    void resetSweep();
    // The box of the world value of a joint kind; false for other kinds.
    bool worldBox(KxAABB& box) const;
    // Held shape of kind `type` (and its class), or null.
    KxGeometry* heldOfKind(u32 type) const;

    uModel* mpModel = nullptr;
    u8 mAttachMode = TRANSFORM;
    u32 mJointNo[2] = {JOINT_NONE, JOINT_NONE};
    bool mScaleByModel = true;
    KxGeometry* mpGeometry = nullptr;
    KxGeometry* mpAttachGeometry = nullptr;
    KxVector3 mBeforeAttachPos0;

private:
    template <class Shape, class Value>
    Value* localToSet(KxGeometry* held, Value Shape::*field, const Value& world) {
        if (held == nullptr) return nullptr;
        Value& local = static_cast<Shape*>(held)->*field;
        if (mpModel != nullptr) return &local;
        local = world;
        return nullptr;
    }
    bool scalesByModel() const { return mScaleByModel && mpModel != nullptr; }
    f32 radiusScale() const;
    KxVector3 extentScale() const;
    f32 worldRadius(f32 local) const;
    f32 localRadius(f32 world) const;
    KxVector3 worldExtent(const KxVector3& local) const;
    KxVector3 localExtent(const KxVector3& world) const;
    KxCapsule capsuleBetweenJoints(f32 radius) const;
    KxVector3 placeByMode(const KxVector3& local, const KxMatrix44& joint) const;
    KxVector3 unplaceByMode(const KxVector3& world, const KxMatrix44& joint) const;
};

inline KxVector3 jointRowOf(const KxMatrix44& matrix, int row) {
    return {matrix.m[row][0], matrix.m[row][1], matrix.m[row][2], 0.0f};
}
inline void jointSetTranslation(KxMatrix44& matrix, const KxVector3& t) {
    matrix.m[3][0] = t.x;
    matrix.m[3][1] = t.y;
    matrix.m[3][2] = t.z;
    matrix.m[3][3] = 1.0f;
}

// The world copy for a new local shape: a fresh object of its class and value.
void rebuildWorldShape(KxGeometry*& world, const KxGeometry* held);
// The world copy taken from another entry: of the class of its local shape,
// set from its world copy (or its local shape); none when it has no shape.
void copyWorldShape(KxGeometry*& world, const KxGeometry* sourceHeld, const KxGeometry* sourceWorld);
// `mine` takes `source`: property values pairwise in list order when both
// are of one class, else a clone of the source (none without one).
void copyObjectByPosition(KxObject*& mine, KxObject* source);

// The "WorldGeometry[...]" accessor of the held joint kind, when there is one.
// T has the world getters and the by-value setters of cJointAttach's names.
template <class T>
void addWorldGeometryProperty(T* entry, KxPropertyList& list, const cJointAttach& attach, u32 flags) {
    if (attach.heldOfKind(KX_GEOM_SPHERE) != nullptr) {
        list.add(KxProperty::accessor<&T::getWorldSphere, &T::setWorldSphereValue>(entry, "WorldGeometry[Sphere]",
                                                                                   KX_PROP_TYPE_SPHERE, flags));
    } else if (attach.heldOfKind(KX_GEOM_CAPSULE) != nullptr) {
        list.add(KxProperty::accessor<&T::getWorldCapsule, &T::setWorldCapsuleValue>(
            entry, "WorldGeometry[Capsule]", KX_PROP_TYPE_CAPSULE, flags));
    } else if (attach.heldOfKind(KX_GEOM_OBB) != nullptr) {
        list.add(KxProperty::accessor<&T::getWorldOBB, &T::setWorldOBBValue>(entry, "WorldGeometry[OBB]",
                                                                             KX_PROP_TYPE_OBB, flags));
    } else if (attach.heldOfKind(KX_GEOM_CYLINDER) != nullptr) {
        list.add(KxProperty::accessor<&T::getWorldCylinder, &T::setWorldCylinderValue>(
            entry, "WorldGeometry[Cylinder]", KX_PROP_TYPE_CYLINDER, flags));
    } else if (attach.heldOfKind(KX_GEOM_LINE_SWEPT_SPHERE) != nullptr) {
        // Shown as the sphere at the sweep's end.
        list.add(KxProperty::accessor<&T::getWorldSweptSphereAsSphere, &T::setWorldSweptSphereFromSphere>(
            entry, "WorldGeometry[SweptSphere]", KX_PROP_TYPE_SPHERE, flags));
    }
}

}  // namespace nCollision
