#pragma once
// cBVHCollision: a bounding-volume hierarchy over a fixed list of primitives
// known to it only by number (and, for the online build, by box). A stored
// hierarchy comes from a static-body resource as a "BVHC" block of four- or
// two-child nodes, usually placed in the resource's single buffer; an online
// hierarchy is built at run time by pairing primitives, then nodes, in their
// given order, and refitted cheaply when the primitives move.
//
// Queries run from any thread on per-slot work stacks (two nesting levels
// per slot), created once by the collision manager. Loading and building
// must not overlap a query.
#include "core/object/KxObject.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/cGridCollision.h"
#include "physics/collision/nCollisionPlacement.h"

class KxBoundedReader;
class KxGeometry;
class KxGeomAABB;

class cBVHCollision : public KxObject {
    KX_DECLARE_CLASS(cBVHCollision)

public:
    static constexpr u32 MAGIC = 0x43485642;  // "BVHC"
    static constexpr u32 VERSION = 2008120100;
    static constexpr u32 HEADER_SIZE = 64;
    static constexpr s32 NODE_FORMAT_4 = 1;
    static constexpr s32 NODE_FORMAT_2 = 2;
    static constexpr u32 PRIMITIVE_MAX = 65536;
    static constexpr u32 LEVEL_MAX = 25;
    static constexpr u32 THREAD_SLOTS = 41;
    static constexpr u32 NEST_LEVELS = 2;
    static constexpr u32 STACK_ENTRIES = 255;

    // Four children, boxes stored by component. flags: the same byte four
    // times; bit k marks child k inner, bit 4 + k a primitive.
    struct Node4 {
        u8 mFlags[4];
        u16 mChild[4];
        u32 mUnused;
        f32 mMinX[4], mMinY[4], mMinZ[4];
        f32 mMaxX[4], mMaxY[4], mMaxZ[4];
    };
    static_assert(sizeof(Node4) == 112);

    // flags: bits 0, 1 child 0, 1 inner; bits 2, 3 child 0, 1 a primitive.
    struct Node2 {
        KxAABB mBox[2];
        u16 mChild[2];
        u8 mFlags;
        u8 mUnused[11];
    };
    static_assert(sizeof(Node2) == 80);

    // In memory only. flags: bits 0, 1 child 0, 1 is a node; bits 2, 3
    // primitive 0, 1 present. Nodes of an online array borrow their children.
    struct NodeOnline {
        KxAABB mBox;
        u16 mPrimitive[2];
        u8 mFlags;
        u8 mBorrowed[2];
        NodeOnline* mpChild[2];
    };

    // One entry of a query work stack; the static-body queries lay out the rest.
    struct QueryEntry {
        u32 mNode;
        u32 mWord;
        f32 mValue[10];
    };
    static_assert(sizeof(QueryEntry) == 48);

    class cWorkBuildOnlineFast : public KxObject {
        KX_DECLARE_CLASS(cBVHCollision::cWorkBuildOnlineFast)

    public:
        cWorkBuildOnlineFast() = default;
        ~cWorkBuildOnlineFast() override;
        cWorkBuildOnlineFast(const cWorkBuildOnlineFast&) = delete;
        cWorkBuildOnlineFast& operator=(const cWorkBuildOnlineFast&) = delete;

        u8 mOwnPrimitive = 0;
        const KxAABB* mpPrimitiveAABB = nullptr;
        u32 mNodeNum = 0;
        u8 mBuilt = 0;
        void* mpScratch = nullptr;
        u32 mLevelStart[LEVEL_MAX] = {};
        u32 mLevelNum = 0;
    };

    // (user, primitive number) -> answer; the answers are OR-ed.
    using PrimitiveCallback = s32 (*)(void* user, u32 primitive);

    cBVHCollision() = default;
    ~cBVHCollision() override;
    cBVHCollision(const cBVHCollision&) = delete;
    cBVHCollision& operator=(const cBVHCollision&) = delete;

    // Reads a stored block, its nodes placed in `buffer` when one is given.
    // A wrong magic or version clears the header; nodes beyond the data, a
    // buffer without room, an inner child not below the node count or a
    // primitive not below the primitive count also refuse the block (false,
    // no nodes, the buffer's offset unchanged).
    bool load(KxBoundedReader& reader, nCollision::cPlacementBuffer* buffer = nullptr);
    // Sizes an online hierarchy; a count above 65,536 changes nothing.
    void setPrimitiveNum(u32 count, bool resetWork, bool online);
    // Builds (first time or with force) or refits the online hierarchy over
    // one box per primitive, which must outlive it. A primitive count above
    // that of the first build does nothing.
    void buildOnlineFast(const KxAABB& bounds, const KxAABB* primitiveBoxes, bool force);
    void release();

    static void createQueryWork();
    static void destroyQueryWork();
    static bool hasQueryWork();
    // The stack of a slot and nesting level; null without the work block.
    static QueryEntry* getQueryStack(u32 slot, u32 level);

    // Every primitive whose box overlaps the query box (bounds touching
    // count), once each and in no fixed order, whichever node form the
    // hierarchy has. slot -1: the calling
    // thread's. A third nested query on one slot, or a slot outside 0-40,
    // finds nothing.
    u32 traverseAABB(const KxAABB& query, PrimitiveCallback callback, void* user, s32 slot = -1) const;

    // (context, queryInfo, leaf index, grid stamp: null for tree leaves) -> answer.
    using TraverseCallback = s32 (*)(void* context, void* queryInfo, u32 index,
                                     const cGridCollision::QueryStamp* stamp);
    // Every leaf whose box a segment (kind 2), ray (3), box (7) or vertical
    // ray (21) may touch, the answers OR-ed; the any form stops at the first
    // non-zero one. Which shapes a node form serves, and how it walks slots
    // above 40, follows the form: stored four-wide trees take every shape
    // and any slot, binary ones segments and boxes, online ones segments,
    // boxes and vertical rays; the rest answer 0. A third nested walk on a
    // slot answers 0. A walk that would push past its stack or pop more nodes
    // than the tree has (a cycle) ends with what it found and is counted.
    u32 traverse(const KxGeometry* shape, void* context, TraverseCallback callback, void* queryInfo,
                 u32 threadSlot) const;
    u32 traverseAny(const KxGeometry* shape, void* context, TraverseCallback callback, void* queryInfo,
                    u32 threadSlot) const;
    // The leaves traverse would report for the box, in its order, into out
    // (at most capacity of them); how many it reported, which past capacity
    // means some did not fit. Four-wide trees on a slot with a stack walk
    // without the callback.
    u32 gatherBoxLeaves(const KxGeomAABB& box, u32 threadSlot, u32* out, u32 capacity) const;
    // Walks ended by the stack or node bound since start-up.
    static u32 getLimitExitNum();

    u32 getMagic() const { return mMagic; }
    u32 getVersion() const { return mVersion; }
    s32 getNodeType() const { return mNodeType; }
    const KxAABB& getBound() const { return mBound; }
    u32 getNodeNum() const { return mNodeNum; }
    u32 getPrimitiveNum() const { return mPrimitiveNum; }
    bool isOnline() const { return mOnline != 0; }
    bool isExternal() const { return mExternal != 0; }
    const NodeOnline* getOnlineNodes() const { return mpNodeOnline; }
    const Node2* getNode2() const { return mpNode2; }
    const Node4* getNode4() const { return mpNode4; }
    const u16* getPrimitiveIndex() const { return mpPrimitiveIndex; }
    const cWorkBuildOnlineFast* getWork() const { return mpWork; }
    // Nodes for n primitives: node 0 and every level up to the one of one node.
    static u32 onlineNodeCount(u32 primitives);

private:
    struct WalkArgs;
    u32 traverseShape(const KxGeometry* shape, const WalkArgs& args) const;
    u32 walkShape(const KxGeometry* shape, const WalkArgs& args, QueryEntry* stack) const;
    // The slot's stack for a new nesting level (own storage when the shared
    // block is absent is the caller's); false for a slot outside or a third level.
    static bool enterQuery(u32 slot, QueryEntry*& stack);
    // Whether enterQuery would give the slot a level.
    static bool canEnterQuery(u32 slot);
    static void leaveQuery(u32 slot);
    // walk(stack) on the slot's stack for a new nesting level, or on plain
    // storage of its own without the shared block; 0 when enterQuery refuses.
    template <class Walk>
    static u32 walkOnSlotStack(u32 slot, const Walk& walk);

    bool referencesFit() const;
    void clearHeader();
    void prepareBuildOnlineFast();
    void executeBuildOnlineFast(bool force);
    void buildLevels(u32 primitives);
    void refit();
    u32 walkStack(const KxAABB& query, PrimitiveCallback callback, void* user, QueryEntry* stack) const;
    u32 walkOwnStack(const KxAABB& query, PrimitiveCallback callback, void* user) const;
    template <class Visit>
    u32 walkNodes(QueryEntry* stack, Visit visit) const;
    u32 walkOnline(const KxAABB& query, PrimitiveCallback callback, void* user, QueryEntry* stack) const;

    u32 mMagic = 0;
    u32 mVersion = 0;
    s32 mNodeType = 0;
    KxAABB mBound{};
    u32 mNodeNum = 0;
    u32 mPrimitiveNum = 0;
    u8 mOnline = 0;
    u8 mExternal = 0;
    NodeOnline* mpNodeOnline = nullptr;
    Node2* mpNode2 = nullptr;
    Node4* mpNode4 = nullptr;
    u16* mpPrimitiveIndex = nullptr;
    cWorkBuildOnlineFast* mpWork = nullptr;
    // The count the online pairing was made for; a refit needs the same.
    u32 mBuiltPrimitiveNum = 0;
};
