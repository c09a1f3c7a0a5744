#pragma once
// The collision manager's construction parameters, and cColArray, the owning
// object array its static-body array derives from.
#include "geometry/util/KxCollisionArray.h"
#include "physics/collision/sCollision.h"

class sCollision::cSystemInitializeParam : public KxObject {
    KX_DECLARE_CLASS(sCollision::cSystemInitializeParam)

public:
    static constexpr u32 TREE_SETS = 5;
    static constexpr u32 GROUPS = 32;
    static constexpr u32 QUEUES = 6;
    static constexpr u32 DEFAULT_NEVER_MOVED_RESERVE = 3;
    static constexpr u32 DEFAULT_COLLIDER_GROUPS = 8;

    cSystemInitializeParam();

    // Nodes reserved for the tree of `group` in `set`; 0 for a group of 32
    // or more, or a set past the five.
    u32 getBroadphaseNodeReserve(u32 set, u32 group) const;
    void setColliderGroupNum(u32 count) { mColliderGroupNum = count; }

    u32 mBroadphaseNodeReserve[TREE_SETS][GROUPS];
    // Initial capacity of every thread's array, in queue order: move part,
    // reset part, register, unregister, move body, reset body.
    u32 mQueueReserve[QUEUES] = {};
    u32 mColliderGroupNum = DEFAULT_COLLIDER_GROUPS;
};

class sCollision::cColArray : public KxCollisionUtil::KxArrayEx {
    KX_DECLARE_CLASS(sCollision::cColArray)

public:
    cColArray() { setAutoDelete(true); }
};
