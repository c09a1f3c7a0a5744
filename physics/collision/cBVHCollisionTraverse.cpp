// The shape walks of the hierarchies: segments, rays, boxes and vertical rays
// down the three node forms on the per-slot stacks, and the recursive form of
// four-wide trees for slots without a stack.
#include <atomic>
#include <cstring>

#include "geometry/contact/KxRayYTests.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "physics/collision/cBVHCollision.h"
#include "physics/collision/cBVHCollisionOverlap.h"

namespace {

std::atomic<u32> sBvhWalkLimitExits{0};
// Recursion of the four-wide form for slots without a stack goes no deeper
// than a stack walk could.
constexpr u32 kBvhRecursionDepthMax = cBVHCollision::STACK_ENTRIES;
constexpr f32 kBvhSegmentSlack = 1.1920929e-7f;  // 2^-23

// One query shape in the forms the child tests read.
struct BvhQueryShape {
    u32 mType = 0;
    KxLineSegment mSegment{};
    KxRay mRay{};
    KxAABB mBox{};
    KxAABB4 mBox4{};
    KxRayY mRayY{};
};

// Four lanes of a node row or a query row; comparisons give -1 (true) or 0 a lane.
using BvhLanes = f32 __attribute__((vector_size(16)));
using BvhLaneMask = s32 __attribute__((vector_size(16)));

// A box in every lane of the four-wide tests, each row stored whole: the
// tests read the rows back whole.
KxAABB4 bvhBox4Of(const KxAABB& box) {
    const f32 values[6] = {box.minpos.x, box.minpos.y, box.minpos.z, box.maxpos.x, box.maxpos.y, box.maxpos.z};
    KxAABB4 out;
    for (u32 row = 0; row < 6; ++row) {
        const BvhLanes splat{values[row], values[row], values[row], values[row]};
        std::memcpy(out.rows[row], &splat, sizeof splat);
    }
    return out;
}

BvhQueryShape bvhQueryShapeOf(const KxGeometry& shape) {
    BvhQueryShape out;
    out.mType = shape.mType;
    if (shape.mType == KX_GEOM_LINESEGMENT) out.mSegment = static_cast<const KxGeomLineSegment&>(shape).mLineSegment;
    if (shape.mType == KX_GEOM_RAY) out.mRay = static_cast<const KxGeomRay&>(shape).mRay;
    if (shape.mType == KX_GEOM_RAY_Y) out.mRayY = static_cast<const KxGeomRayY&>(shape).mRayY;
    if (shape.mType == KX_GEOM_AABB) {
        out.mBox = static_cast<const KxGeomAABB&>(shape).mAABB;
        out.mBox4 = bvhBox4Of(out.mBox);
    }
    return out;
}

f32 bvhAbs(f32 v) { return v < 0.0f ? -v : v; }

// The separating-axis test of a segment against four boxes at once: the
// three box axes and the three cross axes, every comparison inclusive.
u32 bvhSegmentLanes(const cBVHCollision::Node4& node, const KxLineSegment& segment) {
    const f32 m[3] = {(segment.p0.x + segment.p1.x) * 0.5f, (segment.p0.y + segment.p1.y) * 0.5f,
                      (segment.p0.z + segment.p1.z) * 0.5f};
    const f32 h[3] = {segment.p1.x - m[0], segment.p1.y - m[1], segment.p1.z - m[2]};
    const f32 a[3] = {bvhAbs(h[0]) + kBvhSegmentSlack, bvhAbs(h[1]) + kBvhSegmentSlack,
                      bvhAbs(h[2]) + kBvhSegmentSlack};
    const f32* mins[3] = {node.mMinX, node.mMinY, node.mMinZ};
    const f32* maxs[3] = {node.mMaxX, node.mMaxY, node.mMaxZ};
    u32 lanes = 0;
    for (u32 lane = 0; lane < 4; ++lane) {
        f32 e[3], d[3];
        for (u32 axis = 0; axis < 3; ++axis) {
            const f32 c = (mins[axis][lane] + maxs[axis][lane]) * 0.5f;
            e[axis] = maxs[axis][lane] - c;
            d[axis] = m[axis] - c;
        }
        const bool boxAxes = bvhAbs(d[0]) <= e[0] + bvhAbs(h[0]) && bvhAbs(d[1]) <= e[1] + bvhAbs(h[1]) &&
                             bvhAbs(d[2]) <= e[2] + bvhAbs(h[2]);
        const bool crossAxes = bvhAbs(h[1] * d[0] - h[0] * d[1]) <= e[0] * a[1] + e[1] * a[0] &&
                               bvhAbs(h[2] * d[1] - h[1] * d[2]) <= e[1] * a[2] + e[2] * a[1] &&
                               bvhAbs(h[0] * d[2] - h[2] * d[0]) <= e[0] * a[2] + e[2] * a[0];
        lanes |= u32(boxAxes && crossAxes) << lane;
    }
    return lanes;
}

BvhLanes bvhLanesAt(const f32 (&row)[4]) {
    BvhLanes v;
    std::memcpy(&v, row, sizeof v);
    return v;
}

// The six inclusive comparisons of every lane at once: a comparison with a
// NaN fails in a lane as in a scalar one, and none has a side effect the
// scalar chain's early exit would skip.
u32 bvhBoxLanes(const cBVHCollision::Node4& node, const KxAABB4& query) {
    const BvhLaneMask overlap = (bvhLanesAt(query.rows[0]) <= bvhLanesAt(node.mMaxX)) &
                                (bvhLanesAt(node.mMinX) <= bvhLanesAt(query.rows[3])) &
                                (bvhLanesAt(query.rows[1]) <= bvhLanesAt(node.mMaxY)) &
                                (bvhLanesAt(node.mMinY) <= bvhLanesAt(query.rows[4])) &
                                (bvhLanesAt(query.rows[2]) <= bvhLanesAt(node.mMaxZ)) &
                                (bvhLanesAt(node.mMinZ) <= bvhLanesAt(query.rows[5]));
    const BvhLaneMask bits = overlap & BvhLaneMask{1, 2, 4, 8};
    return u32((bits[0] | bits[1]) | (bits[2] | bits[3]));
}

KxAABB bvhLaneBox(const cBVHCollision::Node4& node, u32 lane) {
    return {{node.mMinX[lane], node.mMinY[lane], node.mMinZ[lane], 0.0f},
            {node.mMaxX[lane], node.mMaxY[lane], node.mMaxZ[lane], 0.0f}};
}

// A four-wide node's inner children and leaves, a bit a child. Segments and
// boxes read child j's bits from byte j of the mask word, rays from byte 0.
struct BvhNode4Kinds {
    u32 mInner = 0;
    u32 mLeaf = 0;
    BvhNode4Kinds(const cBVHCollision::Node4& node, bool byLane) {
        if (!byLane) {
            mInner = node.mFlags[0] & 0xFu;
            mLeaf = u32(node.mFlags[0]) >> 4;
            return;
        }
        // Bit j (inner) and bit 4 + j (leaf) of byte j sit at bits 9j and 9j + 4
        // of the word; one product gathers the four into bits 24-27, no two
        // partial products meeting in a bit.
        const u32 word = u32(node.mFlags[0]) | u32(node.mFlags[1]) << 8 | u32(node.mFlags[2]) << 16 |
                         u32(node.mFlags[3]) << 24;
        const auto gather = [](u32 bits) { return u32((u64(bits & 0x08040201u) * 0x01010101u) >> 24) & 0xFu; };
        mInner = gather(word);
        mLeaf = gather(word >> 4);
    }
    u32 children() const { return mInner | mLeaf; }
    // The walk's word: bits 0-3 the children passed, 8-11 inner, 12-15 leaf.
    u32 word(u32 passed) const { return (passed & children()) | mInner << 8 | mLeaf << 12; }
};

// The entry word of a four-wide node for a box query, as bvhNode4Word forms it.
u32 bvhNode4BoxWord(const cBVHCollision::Node4& node, const KxAABB4& box) {
    __builtin_prefetch(&node);
    return BvhNode4Kinds(node, true).word(bvhBoxLanes(node, box));
}

// The children of a four-wide node that pass, with their kinds: bits 0-3
// passed, 8-11 inner, 12-15 leaf.
u32 bvhNode4Word(const cBVHCollision::Node4& node, const BvhQueryShape& shape) {
    __builtin_prefetch(&node);
    const bool byLane = shape.mType == KX_GEOM_LINESEGMENT || shape.mType == KX_GEOM_AABB;
    const BvhNode4Kinds kinds(node, byLane);
    u32 passed = 0;
    if (shape.mType == KX_GEOM_LINESEGMENT) passed = bvhSegmentLanes(node, shape.mSegment);
    if (shape.mType == KX_GEOM_AABB) passed = bvhBoxLanes(node, shape.mBox4);
    for (u32 j = 0; j < 4 && !byLane; ++j) {
        if ((kinds.children() >> j & 1) == 0) continue;
        const KxAABB box = bvhLaneBox(node, j);
        const bool hit = shape.mType == KX_GEOM_RAY ? KxCollision::isHitAABBRay(box, shape.mRay)
                                                    : KxCollision::isHitAABBRayY(shape.mRayY, box);
        passed |= u32(hit) << j;
    }
    return kinds.word(passed);
}

// Binary children: segments and boxes; a vertical ray on an online tree
// asks the shape itself.
bool bvhChildPasses(const KxAABB& box, const BvhQueryShape& shape, const KxGeometry& geometry) {
    if (shape.mType == KX_GEOM_LINESEGMENT) return KxCollision::isHitAABBSegment(box, shape.mSegment);
    if (shape.mType == KX_GEOM_AABB) return nBVHCollisionOverlap::boxesOverlap(box, shape.mBox);
    return geometry.isHitAABB(box);
}

}  // namespace

struct cBVHCollision::WalkArgs {
    void* mpContext;
    TraverseCallback mCallback;
    void* mpQueryInfo;
    u32 mThreadSlot;
    bool mAny;
};

namespace {

// What a node form gives the shared walk: the root, each node's entry word
// (passed children and their kinds) and each child's index and leaf check.
struct BvhNode4Form {
    const cBVHCollision::Node4* mpNodes;
    const BvhQueryShape& mShape;
    static constexpr u32 CHILDREN = 4;
    u32 word(u32 node) const { return bvhNode4Word(mpNodes[node], mShape); }
    u32 child(u32 node, u32 j) const { return mpNodes[node].mChild[j]; }
    bool leafPasses(u32, u32) const { return true; }
};

// The four-wide form for a box query: the box alone, in its four lanes.
struct BvhBox4Form {
    const cBVHCollision::Node4* mpNodes;
    KxAABB4 mBox4;
    static constexpr u32 CHILDREN = 4;
    u32 word(u32 node) const { return bvhNode4BoxWord(mpNodes[node], mBox4); }
    u32 child(u32 node, u32 j) const { return mpNodes[node].mChild[j]; }
    bool leafPasses(u32, u32) const { return true; }
};

struct BvhNode2Form {
    const cBVHCollision::Node2* mpNodes;
    const BvhQueryShape& mShape;
    const KxGeometry& mGeometry;
    static constexpr u32 CHILDREN = 2;
    u32 word(u32 node) const {
        const cBVHCollision::Node2& n = mpNodes[node];
        u32 out = 0;
        for (u32 j = 0; j < 2; ++j) {
            const u32 inner = n.mFlags >> j & 1, leaf = n.mFlags >> (2 + j) & 1;
            const bool passes = (inner | leaf) != 0 && bvhChildPasses(n.mBox[j], mShape, mGeometry);
            out |= u32(passes) << j | inner << (8 + j) | (inner != 0 ? 0 : leaf) << (12 + j);
        }
        return out;
    }
    u32 child(u32 node, u32 j) const { return mpNodes[node].mChild[j]; }
    bool leafPasses(u32, u32) const { return true; }
};

// Online nodes: inner children are tested on their own boxes; leaf children
// pass their node and are checked on their leaf boxes.
struct BvhOnlineForm {
    const cBVHCollision::NodeOnline* mpNodes;
    u32 mNodeNum;
    const KxAABB* mpLeafBoxes;
    u32 mLeafNum;
    const BvhQueryShape& mShape;
    const KxGeometry& mGeometry;
    static constexpr u32 CHILDREN = 2;
    u32 childNode(u32 node, u32 j) const {
        const cBVHCollision::NodeOnline* c = mpNodes[node].mpChild[j];
        const u64 index = c != nullptr && c >= mpNodes ? u64(c - mpNodes) : ~u64{0};
        return index < mNodeNum ? u32(index) : ~0u;
    }
    u32 word(u32 node) const {
        const cBVHCollision::NodeOnline& n = mpNodes[node];
        u32 out = 0;
        for (u32 j = 0; j < 2; ++j) {
            const u32 inner = n.mFlags >> j & 1, leaf = n.mFlags >> (2 + j) & 1;
            if (inner != 0) {
                const u32 c = childNode(node, j);
                const bool passes = c != ~0u && bvhChildPasses(mpNodes[c].mBox, mShape, mGeometry);
                out |= u32(passes) << j | 1u << (8 + j);
            } else if (leaf != 0) {
                out |= 1u << j | 1u << (12 + j);
            }
        }
        return out;
    }
    u32 child(u32 node, u32 j) const {
        return (mpNodes[node].mFlags >> j & 1) != 0 ? childNode(node, j) : mpNodes[node].mPrimitive[j];
    }
    bool leafPasses(u32 node, u32 j) const {
        const u32 leaf = mpNodes[node].mPrimitive[j];
        return mpLeafBoxes == nullptr || (leaf < mLeafNum && mGeometry.isHitAABB(mpLeafBoxes[leaf]));
    }
};

}  // namespace

// The stack walk shared by the forms, from the root's entry word formed by
// the caller: pop a node, report its passing leaves in child order, push its
// passing inner children over its place.
template <class Form, class Report>
static u32 bvhWalkFormFrom(const Form& form, u32 rootWord, u32 nodeNum, u32 leafNum,
                           cBVHCollision::QueryEntry* stack, const Report& report, bool any) {
    u32 depth = 0;
    stack[depth].mNode = 0;
    stack[depth++].mWord = rootWord;
    u32 result = 0;
    for (u32 pops = 0; depth != 0; ++pops) {
        if (pops == nodeNum) {
            sBvhWalkLimitExits.fetch_add(1, std::memory_order_relaxed);
            return result;
        }
        // Only the node and its word (read before the children take the
        // place): a whole copy of the entry would wait on the two just stored.
        --depth;
        const u32 node = stack[depth].mNode;
        const u32 word = stack[depth].mWord;
        for (u32 j = 0; j < Form::CHILDREN; ++j) {
            if ((word >> j & 1) == 0) continue;
            const u32 child = form.child(node, j);
            if ((word >> (8 + j) & 1) != 0) {
                if (child >= nodeNum) continue;
                if (depth == cBVHCollision::STACK_ENTRIES) {
                    sBvhWalkLimitExits.fetch_add(1, std::memory_order_relaxed);
                    return result;
                }
                stack[depth].mNode = child;
                stack[depth++].mWord = form.word(child);
            } else if ((word >> (12 + j) & 1) != 0 && child < leafNum && form.leafPasses(node, j)) {
                result |= u32(report(child));
                if (any && result != 0) return result;
            }
        }
    }
    return result;
}

// The same, forming the root's word itself.
template <class Form, class Report>
static u32 bvhWalkForm(const Form& form, u32 nodeNum, u32 leafNum, cBVHCollision::QueryEntry* stack,
                       const Report& report, bool any) {
    return bvhWalkFormFrom(form, form.word(0), nodeNum, leafNum, stack, report, any);
}

// The four-wide form without a stack: children tested, then inner children
// entered lowest index first. `budget` counts the nodes a tree can have; a
// walk that needs more (a cycle) or goes deeper than a stack could stops.
struct BvhRecursion {
    const BvhNode4Form& mForm;
    u32 mNodeNum;
    u32 mLeafNum;
    void* mpContext;
    cBVHCollision::TraverseCallback mCallback;
    void* mpQueryInfo;
    bool mAny;
    u32 mBudget;
    bool mStopped = false;

    u32 visit(u32 node, u32 depth) {
        if (mBudget == 0 || depth == kBvhRecursionDepthMax) {
            sBvhWalkLimitExits.fetch_add(1, std::memory_order_relaxed);
            mStopped = true;
            return 0;
        }
        --mBudget;
        const u32 word = mForm.word(node);
        u32 result = 0;
        for (u32 j = 0; j < 4 && !mStopped; ++j) {
            if ((word >> j & 1) == 0) continue;
            const u32 child = mForm.child(node, j);
            if ((word >> (8 + j) & 1) != 0) {
                if (child < mNodeNum) result |= visit(child, depth + 1);
            } else if (child < mLeafNum) {
                result |= u32(mCallback(mpContext, mpQueryInfo, child, nullptr));
            }
            if (mAny && result != 0) {
                mStopped = true;
                return result;
            }
        }
        return result;
    }
};

u32 cBVHCollision::getLimitExitNum() { return sBvhWalkLimitExits.load(std::memory_order_relaxed); }

u32 cBVHCollision::traverse(const KxGeometry* shape, void* context, TraverseCallback callback, void* queryInfo,
                            u32 threadSlot) const {
    return traverseShape(shape, {context, callback, queryInfo, threadSlot, false});
}

u32 cBVHCollision::traverseAny(const KxGeometry* shape, void* context, TraverseCallback callback, void* queryInfo,
                               u32 threadSlot) const {
    return traverseShape(shape, {context, callback, queryInfo, threadSlot, true});
}

u32 cBVHCollision::traverseShape(const KxGeometry* shape, const WalkArgs& args) const {
    if (shape == nullptr || args.mCallback == nullptr || mNodeNum == 0) return 0;
    // A box, the static walk's usual search, meets the bound inline (the same comparisons).
    const bool meets = shape->mType == KX_GEOM_AABB
                           ? nBVHCollisionOverlap::boxesOverlap(static_cast<const KxGeomAABB&>(*shape).mAABB, mBound)
                           : shape->isHitAABB(mBound);
    if (!meets) return 0;
    if (mpNode4 != nullptr && args.mThreadSlot >= THREAD_SLOTS) {
        const BvhQueryShape query = bvhQueryShapeOf(*shape);
        if (query.mType != KX_GEOM_LINESEGMENT && query.mType != KX_GEOM_RAY && query.mType != KX_GEOM_AABB &&
            query.mType != KX_GEOM_RAY_Y) {
            return 0;
        }
        const BvhNode4Form form{mpNode4, query};
        BvhRecursion recursion{form,           mNodeNum,         mPrimitiveNum, args.mpContext,
                               args.mCallback, args.mpQueryInfo, args.mAny,     mNodeNum};
        return recursion.visit(0, 0);
    }
    return walkOnSlotStack(args.mThreadSlot, [&](QueryEntry* stack) { return walkShape(shape, args, stack); });
}

template <class Walk>
u32 cBVHCollision::walkOnSlotStack(u32 slot, const Walk& walk) {
    QueryEntry* stack = nullptr;
    if (!enterQuery(slot, stack)) return 0;
    u32 result;
    if (stack != nullptr) {
        result = walk(stack);
    } else {
        // No shared stacks (no collision manager): plain storage of the walk's own.
        alignas(QueryEntry) unsigned char storage[sizeof(QueryEntry) * STACK_ENTRIES];
        result = walk(reinterpret_cast<QueryEntry*>(storage));
    }
    leaveQuery(slot);
    return result;
}

namespace {

// The leaves a walk reports, in its order, into a caller's array; the count
// goes on past the array's end.
struct BvhLeafKeeper {
    u32* mpOut;
    u32 mCapacity;
    u32* mpCount;
    s32 operator()(u32 leaf) const {
        if (*mpCount < mCapacity) mpOut[*mpCount] = leaf;
        ++*mpCount;
        return 0;
    }
    static s32 keep(void* keeper, void*, u32 leaf, const cGridCollision::QueryStamp*) {
        return (*static_cast<const BvhLeafKeeper*>(keeper))(leaf);
    }
};

}  // namespace

u32 cBVHCollision::gatherBoxLeaves(const KxGeomAABB& box, u32 threadSlot, u32* out, u32 capacity) const {
    u32 count = 0;
    BvhLeafKeeper keeper{out, capacity, &count};
    // Other node forms, and slots without a stack (walked by recursion), as traverse walks them.
    if (mpNode4 == nullptr || threadSlot >= THREAD_SLOTS) {
        traverse(&box, &keeper, BvhLeafKeeper::keep, nullptr, threadSlot);
        return count;
    }
    if (mNodeNum == 0 || !nBVHCollisionOverlap::boxesOverlap(box.mAABB, mBound)) return 0;
    const BvhBox4Form form{mpNode4, bvhBox4Of(box.mAABB)};
    const u32 rootWord = form.word(0);
    // No inner child of the root met (a tree of one node): its leaves in the
    // walk's order, without a stack, but refused where the walk would be.
    if ((rootWord & rootWord >> 8 & 0xFu) == 0) {
        if (!canEnterQuery(threadSlot)) return 0;
        for (u32 j = 0; j < BvhBox4Form::CHILDREN; ++j) {
            const u32 child = form.child(0, j);
            if ((rootWord >> j & rootWord >> (12 + j) & 1) != 0 && child < mPrimitiveNum) keeper(child);
        }
        return count;
    }
    walkOnSlotStack(threadSlot, [&](QueryEntry* stack) {
        return bvhWalkFormFrom(form, rootWord, mNodeNum, mPrimitiveNum, stack, keeper, false);
    });
    return count;
}

u32 cBVHCollision::walkShape(const KxGeometry* shape, const WalkArgs& args, QueryEntry* stack) const {
    const auto report = [&args](u32 leaf) { return args.mCallback(args.mpContext, args.mpQueryInfo, leaf, nullptr); };
    // Boxes down four-wide trees, the static walk's usual search, read only their box.
    if (mpNode4 != nullptr && shape->mType == KX_GEOM_AABB) {
        const BvhBox4Form form{mpNode4, bvhBox4Of(static_cast<const KxGeomAABB&>(*shape).mAABB)};
        return bvhWalkForm(form, mNodeNum, mPrimitiveNum, stack, report, args.mAny);
    }
    const BvhQueryShape query = bvhQueryShapeOf(*shape);
    const u32 type = query.mType;
    const bool linearOrBox = type == KX_GEOM_LINESEGMENT || type == KX_GEOM_AABB;
    if (mpNode4 != nullptr) {
        if (!linearOrBox && type != KX_GEOM_RAY && type != KX_GEOM_RAY_Y) return 0;
        return bvhWalkForm(BvhNode4Form{mpNode4, query}, mNodeNum, mPrimitiveNum, stack, report, args.mAny);
    }
    if (mpNode2 != nullptr) {
        if (!linearOrBox) return 0;
        return bvhWalkForm(BvhNode2Form{mpNode2, query, *shape}, mNodeNum, mPrimitiveNum, stack, report, args.mAny);
    }
    if (mpNodeOnline != nullptr && mpWork != nullptr) {
        if (!linearOrBox && type != KX_GEOM_RAY_Y) return 0;
        const BvhOnlineForm form{mpNodeOnline, mNodeNum, mpWork->mpPrimitiveAABB, mPrimitiveNum, query, *shape};
        return bvhWalkForm(form, mNodeNum, mPrimitiveNum, stack, report, args.mAny);
    }
    return 0;
}
