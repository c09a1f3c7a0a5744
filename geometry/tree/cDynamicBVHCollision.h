#pragma once
// cDynamicBVHCollision: the engine's dynamic tree of boxes with a user
// pointer per leaf. It sits with the geometry below the renderer because the
// scene keeps its lights and winds in it as the collision system keeps its
// objects. Here kept as a list: every operation of the tree is offered and a
// query visits the same leaves a tree would (every leaf whose box the query
// box touches); only the cost differs. Boxes are two 4-float corners whose
// fourth components are ignored.
#include <list>

#include "core/math/KxVector.h"

class cDynamicBVHCollision {
public:
    struct Box {
        KxVector4 mMin;
        KxVector4 mMax;
    };
    struct Node {
        Box mBox;
        void* mpUser = nullptr;
    };
    // Called for each visited leaf with the context, the query box, the
    // leaf's user pointer and the parameter block; a non-zero answer stops
    // the walk.
    using Callback = s32 (*)(void* context, const Box& query, void* user, void* param);

    cDynamicBVHCollision() = default;
    cDynamicBVHCollision(const cDynamicBVHCollision&) = delete;
    cDynamicBVHCollision& operator=(const cDynamicBVHCollision&) = delete;

    Node* insert(const Box& box, void* user);
    void remove(Node* node);
    // Mode 2 refits the leaf (and, in a tree, its ancestors) to the box.
    void update(const Box& box, Node* node, u32 mode);
    void traverse(const Box& query, void* context, Callback callback, void* param) const;
    void clear();
    void translate(const KxVector4& offset);
    bool hasRoot() const { return !mLeaves.empty(); }
    u32 getLeafCount() const { return u32(mLeaves.size()); }

    static bool touches(const Box& a, const Box& b);

private:
    std::list<Node> mLeaves;
};
