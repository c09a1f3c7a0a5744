#pragma once
// The per-slot records of a body that the physics system keeps in its arrays:
// flags, motion, collision filter, force slots, poses and shape lists.
#include <bit>

#include "core/math/KxVector.h"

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
};

// A body's shapes with their common header; the shapes' contents belong to
// the shape code.
struct ShapeSlot {
    u32 mKind = 0;
    u32 mWord = 0;
    u32 mShapeId = 0;
    u32 mSpare = 0;
    KxVector4 mData[4];
};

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
};

}  // namespace nPhysics
