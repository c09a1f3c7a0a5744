#pragma once
// sCollision::Sbc: one static body of the collision manager's array: the
// collision resource it was registered with, its reference count and
// enable byte, its move matrix, its common filter and its parts, each with
// an enable bit, a move matrix and a box. Body and parts keep the broadphase
// leaf they were filed under together with the tree that holds it, so a
// leaf always leaves the tree it entered.
//
// Least form: a part's box is read from the body's own part table while the
// resource has a node for the part; the geometry of the resource comes with
// the static-body collision.
#include <atomic>
#include <memory>

#include "geometry/tree/cDynamicBVHCollision.h"
#include "physics/collision/nCollisionMoveMatrix.h"
#include "physics/collision/nScrCommonFilter.h"
#include "physics/collision/sCollision.h"

// The move matrix of every static body and body part.
class sCollision::cSbcMoveMatrix : public nCollision::cScrCollisionMoveMatrix {
    KX_DECLARE_CLASS(sCollision::cSbcMoveMatrix)
};

class sCollision::Sbc : public KxObject {
    KX_DECLARE_CLASS(sCollision::Sbc)

public:
    // The five broadphase sets, in the array's order.
    enum TreeSet : s32 {
        SET_NONE = -1,
        SET_NEVER_MOVED = 0,
        SET_MOVING = 1,
        SET_MOVED_STILL = 2,
        SET_PART_STILL = 3,
        SET_PART_MOVING = 4,
    };

    // Where a body or part is filed in the broadphase.
    struct Leaf {
        cDynamicBVHCollision* mpTree = nullptr;
        cDynamicBVHCollision::Node* mpNode = nullptr;
        s32 mSet = SET_NONE;

        bool isFiled() const { return mpNode != nullptr; }
        // Moves the leaf to `tree` (or refits it there) with the new box.
        void file(cDynamicBVHCollision& tree, s32 set, const KxAABB& box, void* payload);
        void remove();
    };

    struct Parts {
        u32 mGroup = 0;
        bool mEnable = true;
        sCollision::cSbcMoveMatrix mMove;
        // In the part's own frame, which its move matrix places.
        KxAABB mBox{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
        Leaf mLeaf;
    };

    // The body's parts: a fixed array made once with the body.
    class PartList {
    public:
        // False, the list left empty, without memory.
        bool create(u32 count);
        u32 size() const { return mCount; }
        bool empty() const { return mCount == 0; }
        Parts& operator[](u32 index) const { return mpParts[index]; }
        Parts* begin() const { return mpParts.get(); }
        Parts* end() const { return mpParts.get() + mCount; }

    private:
        std::unique_ptr<Parts[]> mpParts;
        u32 mCount = 0;
    };

    ~Sbc() override;

    // Takes the body out of the broadphase and lets go of its resource (the
    // reference it holds, if any); the handle stays in the array.
    void unregist();

    bool hasResource() const { return mpCollision != nullptr; }
    // The enable byte is cleared by unregistration requests of any thread
    // while others file requests for the body.
    bool isEnabled() const { return std::atomic_ref<u8>(const_cast<u8&>(mEnable)).load(std::memory_order_acquire) != 0; }
    void disable() { std::atomic_ref<u8>(mEnable).store(0, std::memory_order_release); }
    void enable() { std::atomic_ref<u8>(mEnable).store(1, std::memory_order_release); }
    // The part's box, when the resource has a node for it.
    bool readPartBox(u32 part, KxAABB& box) const;
    // The body's box in the world: its local box under the current pose
    // (and the previous one while it moves).
    KxAABB getWorldBox() const;
    KxAABB getPartWorldBox(u32 part) const;
    // The broadphase group: the filter's index, group 0 for 32 or more.
    u32 getTreeGroup() const;

    cUnitRef mpOwner;
    s32 mRefCount = 0;
    u8 mEnable = 1;
    rCollision* mpCollision = nullptr;
    // The body holds a resource reference (registered, not added by hand).
    bool mHoldsResource = false;
    sCollision::cSbcMoveMatrix mMove;
    bool mWorldMatrix = false;
    PartList mParts;
    nCollision::cScrCommonFilter mFilter;
    u32 mValue = 0;
    // The body's own box, in its frame.
    KxAABB mBox{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    Leaf mLeaf;
};

