#pragma once
// The per-slot records of a body that the physics system keeps in its arrays:
// flags, motion, collision filter, force slots, poses and shape lists.
#include <bit>

#include "core/math/KxVector.h"
#include "geometry/shape/KxShapeValues.h"

namespace nPhysics {

// Bits of the flag word.
namespace nBodyFlag {
inline constexpr u32 FIXED = 0x1;
inline constexpr u32 ASLEEP = 0x10;
inline constexpr u32 LEFT_WORLD = 0x20;
inline constexpr u32 MAY_REST = 0x40;
inline constexpr u32 NO_GRAVITY = 0x80;
inline constexpr u32 NO_DAMPING = 0x100;
inline constexpr u32 KINEMATIC = 0x4000;
inline constexpr u32 KEYFRAMED = 0x8000;  // in the applied copy: never woken
inline constexpr u32 STATIC = 0x10000;
inline constexpr u32 EXCLUDED = 0x800000;
inline constexpr u32 AT_REST = 0x1000000;
inline constexpr u32 SWEPT = 0x4000000;
inline constexpr u32 TOUCHED_STATIC = 0x8000000;
inline constexpr u32 FIXED_SLOT = 0x18001;
// What the solver treats as fixed.
inline constexpr u32 SOLVER_FIXED_MASK = 0x81c010;
// A joint is off when either body has one of these...
inline constexpr u32 JOINT_OFF_EITHER = 0x800020;
// ...or both bodies have one of these.
inline constexpr u32 JOINT_OFF_BOTH = 0x1c010;
}  // namespace nBodyFlag

struct FlagRecord {
    u32 mFlags = 0;
    u32 mApplied = 0;  // the flag word as requests were last applied
    u32 mPendingSet = 0;
    u32 mPendingClear = 0;
};

// Position, orientation (x, y, z, w), linear and angular velocity per step.
struct PoseState {
    KxVector4 mPosition;
    KxVector4 mOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector4 mLinearVelocity;
    KxVector4 mAngularVelocity;
};

struct MotionRecord {
    KxVector4 mLocalInvInertia[3];
    KxVector4 mMaterial;      // restitution, sticking, sliding friction, 1/mass
    KxVector4 mMotionLimits;  // linear, angular speed limit per step; their damping factors
    KxVector4 mRestPosition;  // w: mRestCount
    KxVector4 mRestOrientation;

    u32 restCount() const { return std::bit_cast<u32>(mRestPosition.w); }
    void setRestCount(u32 count) { mRestPosition.w = std::bit_cast<f32>(count); }
};

// (owner, self group, group 1, group 2) and (spare, self mask, mask 1, mask 2).
struct CollisionFilter {
    u32 mGroups[4] = {};
    u32 mMasks[4] = {};
};

// Four forces, then four torques, each (x, y, z, steps left); t = 0 is free.
struct ForceSlots {
    static constexpr u32 SLOT_NUM = 4;
    KxVector4 mForces[SLOT_NUM];
    KxVector4 mTorques[SLOT_NUM];

    // Into the first free slot of the group; false when all four are taken.
    bool addForce(const KxVector4& force) { return addTo(mForces, force); }
    bool addTorque(const KxVector4& torque) { return addTo(mTorques, torque); }
    // This step's share of the group (xyz), the slots advanced by a step.
    KxVector4 takeForce() { return takeFrom(mForces); }
    KxVector4 takeTorque() { return takeFrom(mTorques); }

private:
    static bool addTo(KxVector4* slots, const KxVector4& value) {
        for (u32 i = 0; i < SLOT_NUM; ++i) {
            if (slots[i].w == 0.0f) {
                slots[i] = value;
                return true;
            }
        }
        return false;
    }
    static KxVector4 takeFrom(KxVector4* slots);
};

// One convex shape; the meaning of the four data vectors depends on the kind
// (nPhysicsShapeSlot.cpp). Transforms have row vectors: p' = p R + T.
struct ShapeSlot {
    u32 mKind = 0;
    u32 mWord = 0;       // low 16 bits: the id copied into contacts
    u32 mEdgeFlags = 0;  // triangles only: bit r enables contact region r
    u32 mSpare = 0;
    KxVector4 mData[4];

    void translated(ShapeSlot& out, const KxVector4& offset) const;
    // Copies kind and word (not the edge flags), moves the data into the
    // frame and writes its world bounds. Triangles have no transform.
    void transform(ShapeSlot& out, KxVector4& boundsMax, KxVector4& boundsMin, const KxMatrix44& frame) const;
    void bounds(KxVector4& boundsMax, KxVector4& boundsMin) const;
    KxVector4 support(const KxVector4& direction) const;
    KxVector4 centre() const;
    KxVector4 triangleCentroid() const;

    void setSphere(const KxSphere& sphere);
    void setCapsule(const KxCapsule& capsule);
    void setCylinder(const KxCylinder& cylinder);
    void setBox(const KxOBB& box);
    void setTriangle(const KxTriangle& triangle, const KxVector3& normal, u32 edgeFlags);

    // Centre with the radius in the fourth value.
    KxVector4 getSphere() const;
    // Capsules and cylinders.
    KxCapsule getCapsule() const;
    KxLineSegment getSegment() const;
    // The axes keep their half extents in their fourth lanes.
    KxOBB getBox() const;
    void getTriangle(KxTriangle& triangle, KxVector3& normal, u32& edgeFlags) const;
};

namespace nShapeKind {
inline constexpr u32 NONE = 0;
inline constexpr u32 SPHERE = 1;
inline constexpr u32 CAPSULE = 2;
inline constexpr u32 CYLINDER = 3;
inline constexpr u32 BOX = 4;
inline constexpr u32 TRIANGLE = 5;
inline constexpr u32 SEGMENT = 6;
inline constexpr u32 COUNT = 7;
}  // namespace nShapeKind

struct Contact;

struct BodyShapeList {
    static constexpr u32 SHAPE_MAX = 4;
    static constexpr u32 RESET_TYPE_MASK = 0x7FFFFFFF;
    static constexpr u32 RESET_ATTRIBUTE_MASK = 0x3FFFFFFF;

    u32 mShapeNum = 0;
    u32 mFlags = 0;
    u32 mTypeMask = 0;
    u32 mAttributeMask = 0;
    KxVector4 mBoundsMax;
    KxVector4 mBoundsMin;
    KxVector4 mSpare;
    KxVector4 mMotion;
    ShapeSlot mShapes[SHAPE_MAX];

    // The deepest contact of any shape of a with any of b; the separation
    // stays at 10000 when there is none. Swept when either list asks.
    static void deepestContact(const BodyShapeList& a, const BodyShapeList& b, Contact& out);

    // out := this list placed by frame (the header words and the shapes), with
    // the union of the shapes' world bounds. The first shape is placed even
    // when the count is 0.
    BodyShapeList& toWorld(BodyShapeList& out, const KxMatrix44& frame) const;
};

}  // namespace nPhysics
