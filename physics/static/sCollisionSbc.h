#pragma once
// sCollision::Sbc: one registration of a collision resource in the collision
// manager's body array. It carries the filter queries test, an owner, an
// active byte, a move matrix that places it in the world and one
// sCollision::Sbc::Parts per part of the resource; a part can be switched off
// on its own and given its own move matrix, so pieces of a mesh (doors, lids,
// movable evidence) move apart from the rest.
//
// The leaves live in the array's trees: a body's tree is named by mTreeSet and
// its group, a part's by mLeafKind and the body's group. Everything here
// changes only on the thread of the manager's step; queries only read.
#include <atomic>
#include <vector>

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
    // The five tree sets of the array, in its order.
    enum TreeSet : s32 {
        SET_NONE = -1,
        SET_NEVER_MOVED = 0,
        SET_MOVING = 1,
        SET_MOVED_STILL = 2,
        SET_PART_STILL = 3,
        SET_PART_MOVING = 4,
    };
    // mTreeSet: the body's set 0, 1 or 2 as the body stores it.
    static constexpr s32 TREE_NO_MATRIX = -1;
    static constexpr s32 TREE_STOPPED = 0;
    static constexpr s32 TREE_MOVING = 1;
    // mLeafKind of a part.
    static constexpr s32 LEAF_NONE = -1;
    static constexpr s32 LEAF_STOPPED = 0;
    static constexpr s32 LEAF_MOVING = 1;

    class Parts : public KxObject {
        KX_DECLARE_CLASS(sCollision::Sbc::Parts)

    public:
        // Index 0, no body, active, no leaf, no matrix.
        static Parts* create();

        // The part record's box; false when the body has no resource.
        bool getLocalAABB(KxAABB& box) const;
        // The local box under the part's own matrix (with last frame's pose
        // while it moves), grown by 1.0; unchanged without a matrix. False
        // when the body has no resource.
        bool getWorldAABB(KxAABB& box) const;
        // The part record's identifier; -1 when the body has no resource.
        s32 getId() const;
        bool hasOwnLeaf() const { return mLeafKind == LEAF_STOPPED || mLeafKind == LEAF_MOVING; }

        u32 mIndex = 0;
        Sbc* mpSbc = nullptr;
        u8 mFlgActive = 1;
        cDynamicBVHCollision::Node* mpLeaf = nullptr;
        s32 mLeafKind = LEAF_NONE;
        cSbcMoveMatrix mMoveMatrix;
    };

    // A body through its class record: active, no resource, no parts, no
    // leaf; null without memory.
    static Sbc* create();
    ~Sbc() override;

    // Binds the resource (one reference held) and builds its parts; null
    // frees the slot: part moves reset, parts gone, leaf out of its tree,
    // matrix cleared.
    void setResource(rCollision* resource);
    // setResource(null); the body stays in its slot as a free slot.
    void release() { setResource(nullptr); }
    // Rebuilds the parts when the count changes, then resets every part
    // (with mFlgAutoPartsMatrix: an identity stop of its own).
    void setPartsNum(u32 count);
    // The filter's group from the mask's lowest bit (none: group 0), the
    // leaves moved to the new group's trees.
    void setGroupMask(u32 mask);
    // The resource's box under the current matrix (and the previous one
    // while moving); true when the body has a matrix.
    bool getWorldAABB(KxAABB& box) const;
    // The resource's own box; the zero box without a resource.
    KxAABB getLocalAABB() const;

    // Null past the parts.
    Parts* getParts(u32 index) const { return index < mPartsNum ? &mpParts[index] : nullptr; }
    bool hasResource() const { return mpResource != nullptr; }
    // The tree group of the filter's index; 32 or more files in tree 0.
    u32 getTreeGroup() const;
    // The active byte is cleared by unregistration requests of any thread
    // while others file requests for the body.
    bool isActive() const { return std::atomic_ref<u8>(const_cast<u8&>(mFlgActive)).load(std::memory_order_acquire) != 0; }
    void setActive(bool active) { std::atomic_ref<u8>(mFlgActive).store(active ? 1 : 0, std::memory_order_release); }

    // One enable value per triangle of the resource (its index over all
    // parts), all on at every setResource; a disabled triangle is passed
    // through by the walks. Indexes past the resource's triangles change
    // nothing and read as off.
    void setTriangleEnable(u32 triangle, bool on);
    bool isTriangleEnabled(u32 triangle) const;
    bool hasDisabledTriangles() const { return mDisabledTriangleNum != 0; }

    u8 mFlgActive = 1;
    u32 mHandle = 0;
    nCollision::cScrCommonFilter mFilter;
    KxObject* mpOwner = nullptr;
    s32 mRegistCount = 0;
    s32 mTreeSet = TREE_NO_MATRIX;
    cDynamicBVHCollision::Node* mpLeaf = nullptr;
    cSbcMoveMatrix mMoveMatrix;
    rCollision* mpResource = nullptr;
    Parts* mpParts = nullptr;
    u32 mPartsNum = 0;
    u8 mFlgAutoPartsMatrix = 0;
    u32 mOwnLeafPartsNum = 0;
    // The array whose trees hold the leaves; set when the array takes the body.
    cSbcArrayBP* mpArray = nullptr;

private:
    void destroyParts();

    // Empty while every triangle is enabled.
    std::vector<u8> mTriangleEnable;
    u32 mDisabledTriangleNum = 0;
};
