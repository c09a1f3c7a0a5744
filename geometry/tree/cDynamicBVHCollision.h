#pragma once
// cDynamicBVHCollision: the engine's incremental tree of boxes. Every inner
// node has two children; a leaf carries one box and one payload pointer that
// the owner chooses and the tree never touches. Owners insert a leaf per
// object, update its box as the object moves and remove it when the object
// goes; the leaf node is the owner's handle for its whole life. It sits with
// the geometry below the renderer because the scene keeps its lights and winds
// in it as the collision system keeps its objects.
//
// Nodes are recycled through a fixed reserve (one block, sized by the owner)
// and an array of spare heap nodes, so a tree in steady use allocates nothing.
// Queries (`traverse`) keep their pending nodes on work stacks per thread slot
// and nesting level, shared by all trees: several threads may query one tree
// at once, and a callback may start another query. The tree takes no lock; a
// modification must never overlap a query of the same tree.
#include "core/math/KxVector.h"
#include "geometry/shape/KxShapeValues.h"
#include "geometry/tree/nCollisionAllocater.h"
#include "geometry/util/KxCollisionArray.h"

class KxGeometry;

class cDynamicBVHCollision : public nCollision::cAllocaterIntermediate {
    KX_DECLARE_CLASS(cDynamicBVHCollision)

public:
    class Node : public nCollision::cAllocaterIntermediate {
        KX_DECLARE_CLASS(cDynamicBVHCollision::Node)

    public:
        Node();
        // An inner node destroys both children first, so destroying a root
        // built of heap nodes destroys the whole tree.
        ~Node() override;
        void buildPropertyList(KxPropertyList& list) override;

        bool isLeaf() const { return mpChild[1] == nullptr; }
        void* getPayload() const { return mpChild[0]; }
        // Links the node above both children, its box their union.
        void initBranch(Node* parent, Node* child0, Node* child1);

        Node* mpParent = nullptr;
        // Inner node: both children. Leaf: child 0 holds the payload, child 1 is null.
        Node* mpChild[2] = {nullptr, nullptr};
        KxAABB mAABB;
    };

    // Called with the context, the query geometry, a leaf's payload and the
    // user data; its answer decides the walk (see traverse).
    using Callback = s32 (*)(void* context, const KxGeometry* query, void* payload, void* user);
    // The calling thread's slot (0 to 40), or -1 when it has none.
    using SlotLookup = s32 (*)();

    static constexpr u32 THREAD_SLOTS = 41;
    static constexpr u32 NEST_LEVELS = 3;

    cDynamicBVHCollision();
    ~cDynamicBVHCollision() override;
    cDynamicBVHCollision(const cDynamicBVHCollision&) = delete;
    cDynamicBVHCollision& operator=(const cDynamicBVHCollision&) = delete;
    void buildPropertyList(KxPropertyList& list) override;

    // The new leaf, or null (the tree unchanged) when no node can be had.
    Node* insert(const KxAABB& box, void* payload);
    void remove(Node* leaf);
    // Mode 0 refits the ancestors, 1 re-inserts below the nearest ancestor
    // that still holds the leaf's subtree, 2 re-inserts from the root; any
    // other mode only stores the box. An unchanged box changes nothing.
    void update(const KxAABB& box, Node* leaf, s32 mode);
    // Refused (false, nothing changed) while a reserved node is in use.
    bool reserveNode(u32 count);
    // Every node back to the free lists; the payloads are untouched.
    void freeAllNode();
    // Destroys the tree's heap nodes and the spare nodes; reserved nodes go
    // back to the reserve.
    void clear();
    void deleteNoUseNode();
    bool hasRoot() const { return mpRoot != nullptr; }
    void translate(const KxVector3& offset);

    // Hands the payload of every leaf whose box meets the query to the
    // callback. firstHit: the first non-zero answer ends the walk and is the
    // result; otherwise the result is the OR of all answers. slot: the
    // caller's thread slot, or -1 to look it up. Query kinds other than
    // segment, ray, sphere, capsule, box, oriented box and vertical ray find
    // nothing; so does a query nested deeper than the stacks allow or with a
    // slot outside 0-40.
    u32 traverse(const KxGeometry* query, void* context, Callback callback, void* user, bool firstHit,
                 s32 slot = -1) const;
    // The walk traverse takes for a box query (the box's fourth values
    // aside), in the same order, handing the callbacks no query shape.
    u32 traverseBox(const KxAABB& box, void* context, Callback callback, void* user, bool firstHit,
                    s32 slot = -1) const;

    // The shared work stacks: created with the collision manager, emptied by
    // its reset, destroyed with it. Without them every query walks
    // recursively on the call stack.
    static void createTraverseWork();
    static void clearTraverseWork();
    static void destroyTraverseWork();
    // Capacity of the stack of a slot at a nesting level (0 when none).
    static u32 getTraverseWorkCapacity(u32 slot, u32 level);
    // The lookup that a query with slot -1 uses; without one such a query
    // walks recursively.
    static void setSlotLookup(SlotLookup lookup);

    Node* getRoot() const { return mpRoot; }
    u32 getLeafCount() const { return mLeafNum; }
    u32 getReservedFreeCount() const { return mReservedNodeNoUseNum; }
    u32 getReservedCount() const { return mReservedNodeNoUseMax; }
    const KxCollisionUtil::KxArrayEx& getSpareNodes() const { return mNoUseNodeArray; }

    static bool contains(const KxAABB& outer, const KxAABB& inner);
    static bool overlaps(const KxAABB& a, const KxAABB& b);
    static bool sameBox(const KxAABB& a, const KxAABB& b);
    static KxAABB unite(const KxAABB& a, const KxAABB& b);

private:
    Node* allocNode();
    void freeNode(Node* node);
    void freeSubTree(Node* node);
    void deleteTree(Node* node);
    // branch: the inner node the new leaf needs beside its sibling (unused
    // when the tree is empty).
    void insertLeaf(Node* start, Node* leaf, Node* branch);
    // Returns the unlinked parent instead of freeing it when keepBranch is set.
    Node* removeLeaf(Node* leaf, bool free, bool keepBranch);
    void reinsert(Node* leaf, Node* start);
    void refitFrom(Node* node);
    bool isReserved(const Node* node) const;
    bool allReservedFree() const { return mReservedNodeNoUseNum == mReservedNodeNoUseMax; }
    void releaseReserve();
    void dismantle();

    Node* mpRoot = nullptr;
    s32 mUpdateBackNum = -1;
    u32 mLeafNum = 0;
    Node* mpReservedNode = nullptr;
    Node** mpReservedNodeNoUse = nullptr;
    u32 mReservedNodeNoUseNum = 0;
    u32 mReservedNodeNoUseMax = 0;
    KxCollisionUtil::KxArrayEx mNoUseNodeArray;
};
