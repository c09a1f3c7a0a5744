// The query walk of the box tree: one walk over the kind's box test, with
// its pending nodes on the calling thread's work stack of its nesting level.
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "geometry/pair/KxBoxBox.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/tree/cDynamicBVHCollision.h"

namespace {

using Node = cDynamicBVHCollision::Node;

struct WorkStack {
    u32 mCount = 0;
    u32 mCapacity = 0;
    Node** mpBuffer = nullptr;

    // Grows a full stack to capacity x 2 + 2; false without memory.
    bool push(Node* node) {
        if (mCount == mCapacity) {
            const u32 capacity = mCapacity * 2 + 2;
            KxAllocator* heap = kxAllocatorSlots[KX_SLOT_COLLISION];
            Node** buffer = static_cast<Node**>(heap->alloc(u64(capacity) * sizeof(Node*), 16));
            if (buffer == nullptr) return false;
            if (mCount != 0) std::memcpy(buffer, mpBuffer, mCount * sizeof(Node*));
            if (mpBuffer != nullptr) heap->free(mpBuffer);
            mpBuffer = buffer;
            mCapacity = capacity;
        }
        mpBuffer[mCount++] = node;
        return true;
    }
    void release() {
        if (mpBuffer != nullptr) kxAllocatorSlots[KX_SLOT_COLLISION]->free(mpBuffer);
        mpBuffer = nullptr;
        mCount = 0;
        mCapacity = 0;
    }
};

constexpr u32 STACK_COUNT = cDynamicBVHCollision::THREAD_SLOTS * cDynamicBVHCollision::NEST_LEVELS;
WorkStack* sWorkStacks = nullptr;
u32 sNesting[cDynamicBVHCollision::THREAD_SLOTS] = {};
cDynamicBVHCollision::SlotLookup sSlotLookup = nullptr;

struct Walk {
    void* mpContext;
    const KxGeometry* mpQuery;
    cDynamicBVHCollision::Callback mCallback;
    void* mpUser;
    bool mFirstHit;
};

// Child 0 before child 1; needs no work stack.
template <class Test>
u32 walkRecursive(const Walk& walk, const Test& test, const Node* node) {
    if (node == nullptr || !test(node->mAABB)) return 0;
    if (node->isLeaf()) return u32(walk.mCallback(walk.mpContext, walk.mpQuery, node->getPayload(), walk.mpUser));
    const u32 first = walkRecursive(walk, test, node->mpChild[0]);
    if (walk.mFirstHit && first != 0) return first;
    const u32 second = walkRecursive(walk, test, node->mpChild[1]);
    return walk.mFirstHit ? second : first | second;
}

// Pops nodes from the stack until it is empty or a first hit ends the walk.
template <class Test>
u32 walkStack(const Walk& walk, const Test& test, WorkStack& stack) {
    u32 result = 0;
    while (stack.mCount != 0) {
        Node* node = stack.mpBuffer[--stack.mCount];
        if (node->isLeaf()) {
            result |= u32(walk.mCallback(walk.mpContext, walk.mpQuery, node->getPayload(), walk.mpUser));
            if (walk.mFirstHit && result != 0) break;
            continue;
        }
        for (Node* child : node->mpChild) {
            if (!test(child->mAABB) || stack.push(child)) continue;
            // No memory for a deeper stack: this subtree goes on the call stack.
            result |= walkRecursive(walk, test, child);
            if (walk.mFirstHit && result != 0) return result;
        }
    }
    return result;
}

template <class Test>
u32 walkTree(const Node* root, const Walk& walk, const Test& test, s32 slot) {
    if (root == nullptr || !test(root->mAABB)) return 0;
    if (slot == -1) slot = sSlotLookup != nullptr ? sSlotLookup() : -1;
    if (slot == -1 || sWorkStacks == nullptr) return walkRecursive(walk, test, root);
    if (slot < 0 || u32(slot) >= cDynamicBVHCollision::THREAD_SLOTS) return 0;
    const u32 level = sNesting[slot];
    if (level >= cDynamicBVHCollision::NEST_LEVELS) return 0;
    WorkStack& stack = sWorkStacks[level * cDynamicBVHCollision::THREAD_SLOTS + u32(slot)];
    ++sNesting[slot];
    stack.mCount = 0;
    u32 result = 0;
    if (stack.push(const_cast<Node*>(root))) {
        result = walkStack(walk, test, stack);
    } else {
        result = walkRecursive(walk, test, root);
    }
    stack.mCount = 0;
    --sNesting[slot];
    return result;
}

// A vertical half-line: inside the box's x and z ranges, and below its top
// going up (dir 0 counts as up) or above its bottom going down.
bool isHitAABBRayY(const KxAABB& box, const KxRayY& ray) {
    const KxFloat3& p = ray.from;
    if (p.x < box.minpos.x || p.x > box.maxpos.x || p.z < box.minpos.z || p.z > box.maxpos.z) return false;
    return ray.dir < 0.0f ? p.y >= box.minpos.y : p.y <= box.maxpos.y;
}

template <class Shape>
const Shape* queryAs(const KxGeometry* query) {
    return query->isKindOf(&Shape::DTI) ? static_cast<const Shape*>(query) : nullptr;
}

// The walk with the kind's test (node box, the query's value); nothing when
// the query is not of the kind's class.
template <class Shape, class Value, class Test>
u32 walkShape(const Node* root, const Walk& walk, Value Shape::*member, Test test, s32 slot) {
    const Shape* shape = queryAs<Shape>(walk.mpQuery);
    if (shape == nullptr) return 0;
    const Value& value = shape->*member;
    return walkTree(root, walk, [&](const KxAABB& box) { return test(box, value); }, slot);
}

}  // namespace

void cDynamicBVHCollision::setSlotLookup(SlotLookup lookup) { sSlotLookup = lookup; }

void cDynamicBVHCollision::createTraverseWork() {
    if (sWorkStacks != nullptr) return;
    void* block = kxAllocatorSlots[KX_SLOT_COLLISION]->alloc(sizeof(WorkStack) * STACK_COUNT, 16);
    if (block == nullptr) return;
    sWorkStacks = static_cast<WorkStack*>(block);
    for (u32 i = 0; i < STACK_COUNT; ++i) ::new (&sWorkStacks[i]) WorkStack();
    for (u32& nesting : sNesting) nesting = 0;
}

void cDynamicBVHCollision::clearTraverseWork() {
    if (sWorkStacks == nullptr) return;
    for (u32 i = 0; i < STACK_COUNT; ++i) sWorkStacks[i].release();
}

void cDynamicBVHCollision::destroyTraverseWork() {
    if (sWorkStacks == nullptr) return;
    clearTraverseWork();
    kxAllocatorSlots[KX_SLOT_COLLISION]->free(sWorkStacks);
    sWorkStacks = nullptr;
}

u32 cDynamicBVHCollision::getTraverseWorkCapacity(u32 slot, u32 level) {
    if (sWorkStacks == nullptr || slot >= THREAD_SLOTS || level >= NEST_LEVELS) return 0;
    return sWorkStacks[level * THREAD_SLOTS + slot].mCapacity;
}

u32 cDynamicBVHCollision::traverse(const KxGeometry* query, void* context, Callback callback, void* user,
                                   bool firstHit, s32 slot) const {
    if (query == nullptr || callback == nullptr || mpRoot == nullptr) return 0;
    Walk walk{context, query, callback, user, firstHit};
    switch (query->mType) {
    case KX_GEOM_LINESEGMENT:
        return walkShape(mpRoot, walk, &KxGeomLineSegment::mLineSegment, KxCollision::isHitAABBSegment, slot);
    case KX_GEOM_RAY:
        return walkShape(mpRoot, walk, &KxGeomRay::mRay, KxCollision::isHitAABBRay, slot);
    case KX_GEOM_SPHERE:
        return walkShape(mpRoot, walk, &KxGeomSphere::mSphere, KxCollision::isHitAABBSphere, slot);
    case KX_GEOM_CAPSULE:
        return walkShape(mpRoot, walk, &KxGeomCapsule::mCapsule, KxCollision::isHitAABBCapsule, slot);
    case KX_GEOM_AABB:
        if (const KxGeomAABB* shape = queryAs<KxGeomAABB>(query)) {
            // The callbacks see a copy whose fourth floats are 0.
            KxGeomAABB copy;
            copy.setMargin(0.04f);
            copy.mAABB = {kxClearW(shape->mAABB.minpos), kxClearW(shape->mAABB.maxpos)};
            walk.mpQuery = &copy;
            // The copy is a box already: no second class check.
            const KxAABB& box = copy.mAABB;
            return walkTree(mpRoot, walk, [&](const KxAABB& node) { return overlaps(node, box); }, slot);
        }
        return 0;
    case KX_GEOM_OBB:
        return walkShape(mpRoot, walk, &KxGeomOBB::mOBB,
                         [](const KxAABB& box, const KxOBB& obb) { return KxCollision::isHitOBBAABB(obb, box); }, slot);
    case KX_GEOM_RAY_Y:
        return walkShape(mpRoot, walk, &KxGeomRayY::mRayY, isHitAABBRayY, slot);
    default:
        return 0;
    }
}

u32 cDynamicBVHCollision::traverseBox(const KxAABB& box, void* context, Callback callback, void* user, bool firstHit,
                                      s32 slot) const {
    if (callback == nullptr || mpRoot == nullptr) return 0;
    const Walk walk{context, nullptr, callback, user, firstHit};
    const KxAABB query{kxClearW(box.minpos), kxClearW(box.maxpos)};
    return walkTree(mpRoot, walk, [&](const KxAABB& node) { return overlaps(node, query); }, slot);
}
