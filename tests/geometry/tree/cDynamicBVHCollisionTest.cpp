// The box tree: its shape after insertions, removals and updates, the free
// lists, and the query walk against a scan of every live box.
#include "geometry/tree/cDynamicBVHCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/serial/KxObjectSerializer.h"
#include "geometry/pair/KxBoxBox.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomPlane.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"

namespace {

using Node = cDynamicBVHCollision::Node;

KxAABB box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) { return {{x0, y0, z0, 0}, {x1, y1, z1, 0}}; }

bool sameBox(const KxAABB& a, const KxAABB& b) { return cDynamicBVHCollision::sameBox(a, b); }

void* tag(int i) { return reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)); }

s32 collect(void* context, const KxGeometry*, void* payload, void*) {
    static_cast<std::vector<void*>*>(context)->push_back(payload);
    return 0;
}

// The whole tree consistent: links agree both ways, inner nodes have two
// children and boxes holding both; answers the leaves reached.
u32 checkNode(const Node* node, const Node* parent) {
    EXPECT_EQ(node->mpParent, parent);
    EXPECT_EQ(node->mAABB.minpos.w, 0.0f);
    EXPECT_EQ(node->mAABB.maxpos.w, 0.0f);
    if (node->isLeaf()) return 1;
    for (const Node* child : node->mpChild) {
        EXPECT_NE(child, nullptr);
        if (child == nullptr) return 0;
        EXPECT_TRUE(cDynamicBVHCollision::contains(node->mAABB, child->mAABB));
    }
    return checkNode(node->mpChild[0], node) + checkNode(node->mpChild[1], node);
}

void checkTree(const cDynamicBVHCollision& tree) {
    const u32 reached = tree.getRoot() != nullptr ? checkNode(tree.getRoot(), nullptr) : 0;
    EXPECT_EQ(reached, tree.getLeafCount());
}

struct PoolGuard {
    PoolGuard() { cDynamicBVHCollision::createTraverseWork(); }
};

}  // namespace

TEST(cDynamicBVHCollision, NoDocumentMakesATreeOrANode) {
    EXPECT_TRUE(kxIsSerializedClassRefused(&cDynamicBVHCollision::DTI));
    EXPECT_TRUE(kxIsSerializedClassRefused(&cDynamicBVHCollision::Node::DTI));
}

TEST(cDynamicBVHCollision, InsertionBuildsTheShapeAndBoxesOfTheCostRule) {
    cDynamicBVHCollision tree;
    Node* a = tree.insert(box(0, 0, 0, 1, 1, 1), tag(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(tree.getRoot(), a);
    EXPECT_EQ(tree.getLeafCount(), 1u);
    EXPECT_TRUE(tree.hasRoot());
    EXPECT_EQ(a->getPayload(), tag(0));

    Node* b = tree.insert(box(10, 0, 0, 11, 1, 1), tag(1));
    const Node* root = tree.getRoot();
    ASSERT_FALSE(root->isLeaf());
    EXPECT_EQ(root->mpChild[0], a) << "the old leaf stays child 0";
    EXPECT_EQ(root->mpChild[1], b);

    Node* c = tree.insert(box(9, 0, 0, 10, 1, 1), tag(2));
    root = tree.getRoot();
    EXPECT_EQ(root->mpChild[0], a);
    const Node* inner = root->mpChild[1];
    ASSERT_FALSE(inner->isLeaf());
    EXPECT_EQ(inner->mpChild[0], b);
    EXPECT_EQ(inner->mpChild[1], c);
    EXPECT_TRUE(sameBox(root->mAABB, box(0, 0, 0, 11, 1, 1)));
    EXPECT_TRUE(sameBox(inner->mAABB, box(9, 0, 0, 11, 1, 1)));
    EXPECT_EQ(tree.getLeafCount(), 3u);

    // Equidistant from both children: the leaf goes down child 0.
    cDynamicBVHCollision tie;
    Node* left = tie.insert(box(-2, 0, 0, -1, 1, 1), tag(0));
    tie.insert(box(1, 0, 0, 2, 1, 1), tag(1));
    Node* middle = tie.insert(box(-0.5f, 0, 0, 0.5f, 1, 1), tag(2));
    EXPECT_EQ(middle->mpParent->mpChild[0], left);
    EXPECT_EQ(middle->mpParent, tie.getRoot()->mpChild[0]);
}

TEST(cDynamicBVHCollision, RemovalAndUpdateRelinkWithoutReplacingLeaves) {
    cDynamicBVHCollision tree;
    Node* a = tree.insert(box(0, 0, 0, 1, 1, 1), tag(0));
    EXPECT_EQ(tree.insert(box(2, 0, 0, 3, 1, 1), tag(1))->mpParent, tree.getRoot());
    Node* c = tree.insert(box(20, 0, 0, 21, 1, 1), tag(2));
    checkTree(tree);

    // Unchanged box: nothing moves, not even the fourth floats' zero.
    const Node* rootBefore = tree.getRoot();
    const KxAABB rootBox = rootBefore->mAABB;
    KxAABB same = c->mAABB;
    same.minpos.w = 7.0f;
    tree.update(same, c, 2);
    EXPECT_EQ(tree.getRoot(), rootBefore);
    EXPECT_TRUE(sameBox(tree.getRoot()->mAABB, rootBox));

    // Mode 1 inside the parent's box: shape and inner boxes stay.
    Node* parentOfA = a->mpParent;
    const KxAABB parentBox = parentOfA->mAABB;
    tree.update(box(0.5f, 0, 0, 1, 1, 1), a, 1);
    EXPECT_EQ(a->mpParent, parentOfA);
    EXPECT_TRUE(sameBox(parentOfA->mAABB, parentBox));

    // Mode 2 far away: the same leaf node, re-linked, boxes refitted.
    tree.update(box(40, 0, 0, 41, 1, 1), a, 2);
    checkTree(tree);
    EXPECT_EQ(a->getPayload(), tag(0));
    EXPECT_EQ(tree.getLeafCount(), 3u);
    EXPECT_EQ(tree.getRoot()->mAABB.maxpos.x, 41.0f);
    tree.update(box(-5, 0, 0, -4, 1, 1), a, 0);
    checkTree(tree);
    EXPECT_EQ(tree.getRoot()->mAABB.minpos.x, -5.0f) << "mode 0 refits the ancestors";

    tree.remove(c);
    checkTree(tree);
    tree.remove(nullptr);
    EXPECT_EQ(tree.getLeafCount(), 2u);
    Node* last = tree.getRoot()->mpChild[0] == a ? tree.getRoot()->mpChild[1] : tree.getRoot()->mpChild[0];
    tree.remove(a);
    EXPECT_EQ(tree.getRoot(), last) << "the sibling of a removed leaf under the root becomes the root";
    EXPECT_EQ(last->mpParent, nullptr);
    tree.update(box(7, 7, 7, 8, 8, 8), last, 2);
    EXPECT_EQ(tree.getRoot(), last);
    EXPECT_TRUE(sameBox(last->mAABB, box(7, 7, 7, 8, 8, 8)));
    tree.update(box(9, 9, 9, 10, 10, 10), last, 1);
    EXPECT_TRUE(sameBox(last->mAABB, box(9, 9, 9, 10, 10, 10)));
    tree.remove(last);
    EXPECT_FALSE(tree.hasRoot());
    EXPECT_EQ(tree.getLeafCount(), 0u);
    tree.remove(last);  // on an empty tree: nothing
    EXPECT_EQ(tree.getLeafCount(), 0u);
}

TEST(cDynamicBVHCollision, FreedNodesReturnToTheirOwnFreeList) {
    cDynamicBVHCollision tree;
    ASSERT_TRUE(tree.reserveNode(3));
    std::vector<Node*> leaves;
    for (int i = 0; i < 20; ++i) leaves.push_back(tree.insert(box(f32(i), 0, 0, f32(i) + 1, 1, 1), tag(i)));
    EXPECT_EQ(tree.getReservedFreeCount(), 0u);
    EXPECT_FALSE(tree.reserveNode(8)) << "refused while reserved nodes are in use";
    EXPECT_EQ(tree.getReservedCount(), 3u);

    EXPECT_EQ(tree.getSpareNodes().getCapacity(), 0u);
    tree.freeAllNode();
    EXPECT_EQ(tree.getLeafCount(), 0u);
    EXPECT_FALSE(tree.hasRoot());
    EXPECT_EQ(tree.getReservedFreeCount(), 3u);
    EXPECT_EQ(tree.getSpareNodes().getLength(), 39u - 3u);
    EXPECT_EQ(tree.getSpareNodes().getCapacity(), 64u) << "the spare array grows by 32";

    // Insert again from the free lists only.
    for (int i = 0; i < 20; ++i) tree.insert(box(f32(i), 0, 0, f32(i) + 1, 1, 1), tag(i));
    EXPECT_EQ(tree.getLeafCount(), 20u);
    EXPECT_EQ(tree.getSpareNodes().getLength(), 0u);
    checkTree(tree);

    // Clearing while reserved nodes are linked hands them back to the
    // reserve, so a new reserve can be had afterwards.
    tree.clear();
    EXPECT_FALSE(tree.hasRoot());
    EXPECT_EQ(tree.getReservedFreeCount(), 3u);
    EXPECT_EQ(tree.getSpareNodes().getCapacity(), 0u);
    EXPECT_TRUE(tree.reserveNode(5));
    EXPECT_EQ(tree.getReservedFreeCount(), 5u);
    EXPECT_NE(tree.insert(box(0, 0, 0, 1, 1, 1), tag(0)), nullptr);
}

namespace {

// Hands out a fixed number of blocks, then none.
class LimitedAllocator : public KxAllocator {
public:
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        if (mLeft == 0) return nullptr;
        --mLeft;
        return kxStaticDefaultAllocator.allocEx(size, alignment, tag, info);
    }
    void free(void* block) override { kxStaticDefaultAllocator.free(block); }
    u64 sizeOf(const void* block) override { return kxStaticDefaultAllocator.sizeOf(block); }
    u32 mLeft = 0;
};

}  // namespace

TEST(cDynamicBVHCollision, FailedNodeAllocationLeavesTheTreeAsItWas) {
    LimitedAllocator limited;
    const u32 slot = Node::DTI.getAllocatorSlot();
    KxAllocator* const saved = kxAllocatorSlots[slot];
    kxAllocatorSlots[slot] = &limited;
    {
        cDynamicBVHCollision tree;
        // The node record and the spare array share the allocator here: the
        // first leaf, then the second leaf, but no inner node.
        limited.mLeft = 2;
        Node* a = tree.insert(box(0, 0, 0, 1, 1, 1), tag(0));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(tree.insert(box(5, 0, 0, 6, 1, 1), tag(1)), nullptr);
        EXPECT_EQ(tree.getRoot(), a);
        EXPECT_EQ(tree.getLeafCount(), 1u);
        limited.mLeft = 2;
        EXPECT_NE(tree.insert(box(5, 0, 0, 6, 1, 1), tag(1)), nullptr);
        checkTree(tree);
        EXPECT_EQ(tree.getLeafCount(), 2u);
    }
    kxAllocatorSlots[slot] = saved;
}

TEST(cDynamicBVHCollision, TranslateMovesEveryBox) {
    cDynamicBVHCollision tree;
    tree.translate({1, 2, 3, 0});  // empty: nothing
    std::vector<Node*> leaves;
    for (int i = 0; i < 9; ++i) leaves.push_back(tree.insert(box(f32(i * 3), 0, 0, f32(i * 3) + 1, 1, 1), tag(i)));
    tree.translate({1, 2, 3, 9});
    checkTree(tree);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(sameBox(leaves[i]->mAABB, box(f32(i * 3) + 1, 2, 3, f32(i * 3) + 2, 3, 4))) << i;
    }
    EXPECT_TRUE(sameBox(tree.getRoot()->mAABB, box(1, 2, 3, 26, 3, 4)));
}

TEST(cDynamicBVHCollisionTraverse, AnswersFollowTheVariantAndTheKind) {
    PoolGuard pool;
    cDynamicBVHCollision tree;
    KxGeomAABB query;
    query.mAABB = box(-1, -1, -1, 1, 1, 1);
    EXPECT_EQ(tree.traverse(&query, nullptr, collect, nullptr, false, 3), 0u) << "empty tree";

    tree.insert(box(1, 0, 0, 2, 1, 1), tag(0));  // touches the query on its x face
    tree.insert(box(-0.5f, -0.5f, -0.5f, 0, 0, 0), tag(1));
    tree.insert(box(50, 0, 0, 51, 1, 1), tag(2));
    auto answer = [](void*, const KxGeometry* q, void* payload, void*) -> s32 {
        EXPECT_EQ(static_cast<const KxGeomAABB*>(q)->mAABB.minpos.w, 0.0f);
        return payload == tag(0) ? 1 : payload == tag(1) ? 2 : 64;
    };
    query.mAABB.minpos.w = 5.0f;
    EXPECT_EQ(tree.traverse(&query, nullptr, answer, nullptr, false, 3), 3u);
    const u32 first = tree.traverse(&query, nullptr, answer, nullptr, true, 3);
    EXPECT_TRUE(first == 1u || first == 2u);
    auto five = [](void* calls, const KxGeometry*, void*, void*) -> s32 {
        ++*static_cast<int*>(calls);
        return 5;
    };
    int calls = 0;
    EXPECT_EQ(tree.traverse(&query, &calls, five, nullptr, true, 3), 5u);
    EXPECT_EQ(calls, 1);

    KxGeomPlane plane;
    KxGeomTriangle triangle;
    calls = 0;
    EXPECT_EQ(tree.traverse(&plane, &calls, five, nullptr, false, 3), 0u);
    EXPECT_EQ(tree.traverse(&triangle, &calls, five, nullptr, false, 3), 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tree.traverse(&query, &calls, five, nullptr, false, 41), 0u) << "no such slot";
    EXPECT_EQ(tree.traverse(&query, &calls, five, nullptr, false, -2), 0u);
    EXPECT_EQ(calls, 0);
    // Without a slot lookup a query with slot -1 walks on the call stack.
    std::vector<void*> seen;
    EXPECT_EQ(tree.traverse(&query, &seen, collect, nullptr, false), 0u);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(cDynamicBVHCollisionTraverse, VerticalRayCountsOnlyTheSignOfItsDirection) {
    PoolGuard pool;
    cDynamicBVHCollision tree;
    tree.insert(box(0, 0, 0, 1, 1, 1), tag(0));
    struct Case {
        KxFloat3 from;
        f32 dir;
        u32 hits;
    };
    const Case cases[] = {
        {{0.5f, 5, 0.5f}, 1, 0},   {{0.5f, 5, 0.5f}, -1, 1}, {{0.5f, -5, 0.5f}, 0, 1},
        {{0.5f, 5, 0.5f}, 0, 0},   {{1, -5, 1}, 0.5f, 1},    {{1.01f, -5, 0.5f}, 1, 0},
        {{0.5f, -5, 0.5f}, -1, 0},
    };
    for (const Case& c : cases) {
        KxGeomRayY ray;
        ray.mRayY = {c.from, c.dir};
        std::vector<void*> seen;
        tree.traverse(&ray, &seen, collect, nullptr, false, 2);
        EXPECT_EQ(seen.size(), c.hits) << c.from.x << " " << c.from.y << " dir " << c.dir;
    }
}

namespace {

constexpr u32 STACK_SLOT = 7;

struct Nest {
    const cDynamicBVHCollision* mpTree;
    const KxGeomAABB* mpQuery;
    u32 mLevel = 0;
    u32 mCalls[4] = {};
    u32 mAnswerAtFourth = 99;
};

// Counts its calls per level; the first call of every level starts a query
// one level deeper, down to a fourth, which must find nothing.
s32 nestedQuery(void* context, const KxGeometry*, void*, void*) {
    Nest& nest = *static_cast<Nest*>(context);
    if (++nest.mCalls[nest.mLevel] == 1 && nest.mLevel < 3) {
        ++nest.mLevel;
        const u32 answer = nest.mpTree->traverse(nest.mpQuery, context, nestedQuery, nullptr, false, STACK_SLOT);
        if (nest.mLevel == 3) nest.mAnswerAtFourth = answer;
        --nest.mLevel;
    }
    return 0;
}

// A tree as deep as it is long: each new leaf lies farther out.
void buildChain(cDynamicBVHCollision& chain, int length) {
    for (int i = 0; i < length; ++i) chain.insert(box(f32(i * 10), 0, 0, f32(i * 10) + 1, 1, 1), tag(i));
}

}  // namespace

TEST(cDynamicBVHCollisionTraverse, WorkStacksGrowPerSlotAndNestWithoutSharing) {
    PoolGuard pool;
    cDynamicBVHCollision::clearTraverseWork();
    KxGeomAABB all;
    all.mAABB = box(-1, -1, -1, 1000, 2, 2);
    std::vector<u32> capacities;
    for (int length = 1; length <= 24; ++length) {
        cDynamicBVHCollision chain;
        buildChain(chain, length);
        std::vector<void*> seen;
        chain.traverse(&all, &seen, collect, nullptr, false, STACK_SLOT);
        EXPECT_EQ(seen.size(), u32(length));
        const u32 capacity = cDynamicBVHCollision::getTraverseWorkCapacity(STACK_SLOT, 0);
        if (capacities.empty() || capacities.back() != capacity) capacities.push_back(capacity);
    }
    EXPECT_EQ(capacities, (std::vector<u32>{2, 6, 14, 30}));
    EXPECT_EQ(cDynamicBVHCollision::getTraverseWorkCapacity(STACK_SLOT + 1, 0), 0u) << "other slots untouched";

    // Queries from inside callbacks take the next levels and leave the outer
    // walks' pending nodes alone: each level still sees every leaf.
    cDynamicBVHCollision chain;
    buildChain(chain, 24);
    Nest nest{&chain, &all};
    chain.traverse(&all, &nest, nestedQuery, nullptr, false, STACK_SLOT);
    EXPECT_EQ(nest.mCalls[0], 24u);
    EXPECT_EQ(nest.mCalls[1], 24u);
    EXPECT_EQ(nest.mCalls[2], 24u);
    EXPECT_EQ(nest.mCalls[3], 0u);
    EXPECT_EQ(nest.mAnswerAtFourth, 0u) << "no fourth level";
    EXPECT_GT(cDynamicBVHCollision::getTraverseWorkCapacity(STACK_SLOT, 2), 0u);

    cDynamicBVHCollision::clearTraverseWork();
    EXPECT_EQ(cDynamicBVHCollision::getTraverseWorkCapacity(STACK_SLOT, 0), 0u);
    cDynamicBVHCollision single;
    single.insert(box(0, 0, 0, 1, 1, 1), tag(0));
    std::vector<void*> seen;
    single.traverse(&all, &seen, collect, nullptr, false, STACK_SLOT);
    EXPECT_EQ(cDynamicBVHCollision::getTraverseWorkCapacity(STACK_SLOT, 0), 2u) << "allocated again from 2";
}

namespace {

// Every query kind of the tree, with the same test applied to each live box
// by a plain scan.
struct Queries {
    KxGeomLineSegment segment;
    KxGeomRay ray;
    KxGeomSphere sphere;
    KxGeomCapsule capsule;
    KxGeomAABB aabb;
    KxGeomOBB obb;
    KxGeomRayY rayY;

    void randomise(std::mt19937& engine) {
        std::uniform_real_distribution<f32> at(-60, 60), unit(-1, 1), size(0.5f, 15);
        auto point = [&] { return KxVector3{at(engine), at(engine), at(engine), 0}; };
        auto direction = [&] {
            KxVector3 d{unit(engine), unit(engine), unit(engine), 0};
            const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) + 1e-3f;
            return KxVector3{d.x / length, d.y / length, d.z / length, 0};
        };
        segment.mLineSegment = {point(), point()};
        ray.mRay = {point(), direction()};
        const KxVector3 c = point();
        sphere.mSphere = {{c.x, c.y, c.z}, size(engine)};
        capsule.mCapsule = {point(), point(), size(engine) * 0.3f};
        const KxVector3 p = point();
        const f32 h = size(engine);
        aabb.mAABB = box(p.x - h, p.y - h, p.z - h, p.x + h, p.y + h, p.z + h);
        obb.mOBB.coord = KxMatrix44::identity();
        obb.mOBB.coord.m[3][0] = p.z, obb.mOBB.coord.m[3][1] = p.x, obb.mOBB.coord.m[3][2] = p.y;
        obb.mOBB.coord.m[3][3] = 1;
        obb.mOBB.extent = {size(engine), size(engine), size(engine), 0};
        rayY.mRayY = {{c.y, c.z, c.x}, unit(engine)};
    }
    bool hits(u32 kind, const KxAABB& b) const {
        switch (kind) {
        case 0: return KxCollision::isHitAABBSegment(b, segment.mLineSegment);
        case 1: return KxCollision::isHitAABBRay(b, ray.mRay);
        case 2: return KxCollision::isHitAABBSphere(b, sphere.mSphere);
        case 3: return KxCollision::isHitAABBCapsule(b, capsule.mCapsule);
        case 4: return cDynamicBVHCollision::overlaps(b, aabb.mAABB);
        case 5: return KxCollision::isHitOBBAABB(obb.mOBB, b);
        default: {
            const KxRayY& r = rayY.mRayY;
            const bool column = r.from.x >= b.minpos.x && r.from.x <= b.maxpos.x && r.from.z >= b.minpos.z &&
                                r.from.z <= b.maxpos.z;
            return column && (r.dir < 0 ? r.from.y >= b.minpos.y : r.from.y <= b.maxpos.y);
        }
        }
    }
    const KxGeometry* get(u32 kind) const {
        const KxGeometry* all[] = {&segment, &ray, &sphere, &capsule, &aabb, &obb, &rayY};
        return all[kind];
    }
};

}  // namespace

TEST(cDynamicBVHCollision, RandomEditsKeepTheTreeWholeAndQueriesExact) {
    PoolGuard pool;
    std::mt19937 engine(1642026);
    std::uniform_real_distribution<f32> at(-50, 50), half(0.2f, 6);
    auto randomBox = [&] {
        const f32 x = at(engine), y = at(engine), z = at(engine);
        return box(x - half(engine), y - half(engine), z - half(engine), x + half(engine), y + half(engine),
                   z + half(engine));
    };
    cDynamicBVHCollision tree;
    ASSERT_TRUE(tree.reserveNode(40));
    std::map<int, std::pair<Node*, KxAABB>> live;
    int next = 0;
    Queries queries;
    for (int step = 0; step < 2000; ++step) {
        const u32 op = live.empty() ? 0 : engine() % 5;
        if (op <= 1) {
            const KxAABB b = randomBox();
            Node* leaf = tree.insert(b, tag(next));
            ASSERT_NE(leaf, nullptr);
            live[next++] = {leaf, b};
        } else {
            auto it = std::next(live.begin(), engine() % live.size());
            if (op == 4) {
                tree.remove(it->second.first);
                live.erase(it);
            } else {
                const KxAABB b = randomBox();
                tree.update(b, it->second.first, s32(op - 2 + (engine() % 2)));  // modes 0, 1, 2
                it->second.second = b;
            }
        }
        ASSERT_EQ(tree.getLeafCount(), live.size());
        checkTree(tree);
        if (HasFailure()) FAIL() << "at step " << step;
        queries.randomise(engine);
        for (u32 kind = 0; kind < 7; ++kind) {
            std::vector<void*> found;
            tree.traverse(queries.get(kind), &found, collect, nullptr, false, s32(step % 41));
            std::multiset<void*> got(found.begin(), found.end());
            std::multiset<void*> want;
            for (const auto& [id, entry] : live) {
                EXPECT_EQ(entry.first->getPayload(), tag(id));
                if (queries.hits(kind, entry.second)) {
                    want.insert(tag(id));
                } else if (got.count(tag(id)) != 0) {
                    ADD_FAILURE() << "kind " << kind << " reports a missed box at step " << step;
                }
                // The capsule's box distance is not exact: a box may meet the
                // capsule while a box around it does not. A leaf may then go
                // unreported, but only below an ancestor that the test refuses.
                if (kind == 3 && want.count(tag(id)) != 0 && got.count(tag(id)) == 0) {
                    const Node* up = entry.first->mpParent;
                    while (up != nullptr && queries.hits(kind, up->mAABB)) up = up->mpParent;
                    if (up != nullptr) want.erase(tag(id));
                }
            }
            ASSERT_EQ(got, want) << "kind " << kind << " at step " << step;
        }
    }
}

TEST(cDynamicBVHCollision, ADeepTreeOfManyLeavesAnswersBoxQueriesAsAScan) {
    PoolGuard pool;
    std::mt19937 engine(20261217);
    auto in = [&](f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(engine); };
    std::vector<KxAABB> boxes;
    cDynamicBVHCollision tree;
    for (int i = 0; i < 10000; ++i) {
        const f32 cx = in(-200, 200), cy = in(-200, 200), cz = in(-200, 200);
        const f32 hx = in(0.3f, 1.2f), hy = in(0.3f, 1.2f), hz = in(0.3f, 1.2f);
        boxes.push_back(box(cx - hx, cy - hy, cz - hz, cx + hx, cy + hy, cz + hz));
        tree.insert(boxes.back(), tag(i));
    }
    checkTree(tree);
    for (int q = 0; q < 4096; ++q) {
        const f32 cx = in(-200, 200), cy = in(-200, 200), cz = in(-200, 200);
        KxGeomAABB query;
        query.mAABB = box(cx - 2, cy - 2, cz - 2, cx + 2, cy + 2, cz + 2);
        std::vector<void*> found;
        tree.traverse(&query, &found, collect, nullptr, false, 0);
        u32 scanned = 0;
        for (const KxAABB& b : boxes) scanned += cDynamicBVHCollision::overlaps(b, query.mAABB) ? 1u : 0u;
        ASSERT_EQ(found.size(), scanned) << "query " << q;
    }
}
