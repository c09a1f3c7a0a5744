#pragma once
// sCollision::SbcObject: the registered-object table of the collision
// manager. Scroll-collision geometry units file their registration and its
// removal from any thread; the game thread applies them in the manager's
// steps and keeps every unit's leaf in one of 64 box trees, by motion state
// (still or moving) and scroll group. A registration remembers the tree its
// leaf entered, so a unit whose group changes leaves the right tree.
#include "core/container/KxArray.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "physics/collision/nCollisionSlotRequestList.h"
#include "physics/collision/sCollision.h"

class sCollision::SbcObject : public KxObject {
    KX_DECLARE_CLASS(sCollision::SbcObject)

public:
    static constexpr u32 GROUPS = 32;
    static constexpr s32 TREE_NONE = -1;
    static constexpr s32 TREE_STILL = 0;
    static constexpr s32 TREE_MOVING = 1;

    class cRegisterInfo : public KxObject {
        KX_DECLARE_CLASS(sCollision::SbcObject::cRegisterInfo)

    public:
        u8 mActive = 0;
        uScrollCollisionGeometry* mpUnit = nullptr;
        cDynamicBVHCollision::Node* mpLeaf = nullptr;
        s32 mTreeSet = TREE_NONE;
        // The unit's group when its removal was filed.
        u32 mGroupNo = 0;
        // The group of the tree the leaf is in.
        u32 mTreeGroup = 0;
    };

    SbcObject();
    ~SbcObject() override;

    // Files the unit's addition; the unit keeps the registration. Null
    // without memory.
    cRegisterInfo* regist(uScrollCollisionGeometry* unit);
    // Files the removal of an applied registration.
    void unregist(cRegisterInfo* registration);
    // Refits the unit's leaf, or moves it to the tree of its state and group.
    void move(cRegisterInfo* registration);
    void update();
    void flushRemove();
    // Releases the trees' spare nodes and empties the request lists; the
    // dropped additions stay owned by the table, the removals are applied.
    void reset();
    void setWorldPosition(const KxVector3& position);

    cDynamicBVHCollision& getTree(s32 set, u32 group) { return set == TREE_MOVING ? mMovingTree[group] : mStillTree[group]; }
    const KxArray& getActiveArray() const { return mActiveArray; }

    u8 mEnable = 1;
    u8 mPurgeSpare = 0;

private:
    void applyAdditions();
    void applyRemovals();
    void removeLeaf(cRegisterInfo& registration);

    KxArray mActiveArray;
    nCollision::cSlotRequestList mAddArray;
    nCollision::cSlotRequestList mRemoveArray;
    cDynamicBVHCollision mStillTree[GROUPS];
    cDynamicBVHCollision mMovingTree[GROUPS];
    // Additions a reset dropped: no unit's request reaches them any more.
    KxArray mDropped;
};
