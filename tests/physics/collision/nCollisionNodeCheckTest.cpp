// The node-pair test: its filters in order, the shape loop and its callbacks,
// and agreement with the pair dispatchers over random nodes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "CollisionTestSupport.h"
#include "geometry/shape/KxCollision.h"
#include "physics/collision/nCollisionNode.h"

namespace {

using namespace nCollisionTest;
using nCollision::cCollisionCheckResult;
using nCollision::cCollisionNodeObject;

struct Call {
    u32 i;
    u32 j;
    f32 separation;
};

struct Recorder {
    std::vector<Call> calls;
    std::set<std::pair<u32, u32>> refused;
    bool refusePair = false;
};

void record(void* context, cCollisionNodeObject*, cCollisionNodeObject*, u32 i, u32 j, KxContact* contact, void*) {
    static_cast<Recorder*>(context)->calls.push_back({i, j, contact->separation});
}

bool pairFilter(void* context, cCollisionNodeObject*, cCollisionNodeObject*, void*) {
    return !static_cast<Recorder*>(context)->refusePair;
}

bool shapeFilter(void* context, cCollisionNodeObject*, cCollisionNodeObject*, u32 i, u32 j, void*) {
    return static_cast<Recorder*>(context)->refused.count({i, j}) == 0;
}

// A node of spheres {centre x, radius} along X, in its own group.
Owned<cCollisionNodeObject> nodeOf(std::initializer_list<std::pair<f32, f32>> spheres, u32 group) {
    Owned<cCollisionNodeObject> node = make<cCollisionNodeObject>();
    for (const auto& [x, r] : spheres) node->registGeometry(sphere(vec(x, 0, 0), r).get(), true);
    node->mGroup = group;
    node->update();
    return node;
}

cCollisionCheckResult check(cCollisionNodeObject& a, cCollisionNodeObject* b, u32 kind, Recorder& recorder) {
    cCollisionCheckResult result;
    a.checkCollision(result, b, kind, &recorder, record, pairFilter, shapeFilter, nullptr);
    return result;
}

TEST(nCollisionNodeCheck, FiltersTellHowFarTheTestGot) {
    struct Case {
        const char* name;
        u32 groupB;
        u32 attributeA;
        u32 attributeB;
        f32 xB;
        bool refusePair;
        bool differ, match, overlap;
    };
    const Case cases[] = {
        {"equal groups", 1, 0xFFFFFFFF, 0xFFFFFFFF, 0, false, false, false, false},
        {"no common attribute bit", 2, 0x1, 0x2, 0, false, true, false, false},
        {"pair filter refuses", 2, 0x3, 0x2, 0, true, true, true, false},
        {"boxes apart", 2, 0x3, 0x2, 10, false, true, true, false},
        {"boxes touch", 2, 0x3, 0x2, 2, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<cCollisionNodeObject> a = nodeOf({{0, 1}}, 1), b = nodeOf({{c.xB, 1}}, c.groupB);
        a->mAttribute = c.attributeA;
        b->mAttribute = c.attributeB;
        Recorder recorder;
        recorder.refusePair = c.refusePair;
        const cCollisionCheckResult result = check(*a, b.get(), 0, recorder);
        EXPECT_EQ(result.mGroupsDiffer, c.differ);
        EXPECT_EQ(result.mAttributesMatch, c.match);
        EXPECT_EQ(result.mBoundsOverlap, c.overlap);
        EXPECT_EQ(result.mTestNum, c.overlap ? 1 : 0);
    }
}

TEST(nCollisionNodeCheck, InvalidCallsSetNothing) {
    Owned<cCollisionNodeObject> a = nodeOf({{0, 1}}, 1), b = nodeOf({{0, 1}}, 2), empty = nodeOf({}, 3);
    Owned<cCollisionNodeObject> fresh1 = make<cCollisionNodeObject>(), fresh2 = make<cCollisionNodeObject>();
    fresh1->registGeometry(sphere(vec(0, 0, 0), 1).get(), true);
    fresh2->registGeometry(sphere(vec(0, 0, 0), 1).get(), true);
    Recorder recorder;
    cCollisionCheckResult result;
    const cCollisionCheckResult none;
    auto same = [&](const cCollisionCheckResult& r) {
        return r.mGroupsDiffer == none.mGroupsDiffer && r.mAttributesMatch == none.mAttributesMatch &&
               r.mBoundsOverlap == none.mBoundsOverlap && r.mTestNum == 0 && r.mHitNum == 0;
    };
    EXPECT_TRUE(same(check(*a, a.get(), 0, recorder)));
    EXPECT_TRUE(same(check(*a, empty.get(), 0, recorder)));
    EXPECT_TRUE(same(check(*fresh1, fresh2.get(), 0, recorder)));  // both in the default group
    EXPECT_TRUE(same(a->checkCollision(result, b.get(), 0, nullptr, record, nullptr, nullptr, nullptr)));
    EXPECT_TRUE(same(a->checkCollision(result, b.get(), 0, &recorder, nullptr, nullptr, nullptr, nullptr)));
    a->mActive = false;
    EXPECT_TRUE(same(check(*a, b.get(), 0, recorder)));
    a->mActive = true;
    b->mActive = false;  // B's activity is the colliders' matter
    EXPECT_TRUE(check(*a, b.get(), 0, recorder).mBoundsOverlap);
    EXPECT_TRUE(recorder.calls.size() == 1);
}

TEST(nCollisionNodeCheck, ContactOfTheNearSpherePair) {
    Owned<cCollisionNodeObject> a = nodeOf({{0, 1}, {10, 1}}, 1), b = nodeOf({{1.5f, 1}}, 2);
    Recorder recorder;
    const cCollisionCheckResult result = check(*a, b.get(), 1, recorder);
    EXPECT_EQ(result.mTestNum, 1);
    EXPECT_EQ(result.mHitNum, 1);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].i, 0u);
    EXPECT_EQ(recorder.calls[0].j, 0u);
    EXPECT_FLOAT_EQ(recorder.calls[0].separation, -0.5f);
}

TEST(nCollisionNodeCheck, ShapeLoopRules) {
    // Two by two overlapping shapes.
    auto pairOfNodes = [] {
        return std::make_pair(nodeOf({{0, 1}, {0.5f, 1}}, 1), nodeOf({{0.2f, 1}, {0.7f, 1}}, 2));
    };
    {
        auto [a, b] = pairOfNodes();
        Recorder recorder;
        recorder.refused.insert({0, 1});
        const cCollisionCheckResult result = check(*a, b.get(), 0, recorder);
        EXPECT_EQ(result.mTestNum, 1);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].j, 0u);
    }
    {
        auto [a, b] = pairOfNodes();
        a->getGeometryEntry(0)->mActive = false;
        Recorder recorder;
        check(*a, b.get(), 0, recorder);
        ASSERT_EQ(recorder.calls.size(), 2u);
        EXPECT_EQ(recorder.calls[0].i, 1u);
        EXPECT_EQ(recorder.calls[1].j, 1u);
    }
    {
        auto [a, b] = pairOfNodes();
        Recorder recorder;
        const cCollisionCheckResult result = check(*a, b.get(), 7, recorder);
        EXPECT_EQ(result.mTestNum, 4);
        EXPECT_EQ(result.mHitNum, 0);
        EXPECT_TRUE(recorder.calls.empty());
    }
}

TEST(nCollisionNodeCheck, TouchingAndSweptBoxesReachTheTest) {
    // Boxes whose faces meet at x = 1.
    Owned<cCollisionNodeObject> a = make<cCollisionNodeObject>(), b = make<cCollisionNodeObject>();
    a->registGeometry(box(vec(0, 0, 0), vec(1, 1, 1)).get(), true);
    b->registGeometry(box(vec(1, 0, 0), vec(2, 1, 1)).get(), true);
    a->mGroup = 1;
    b->mGroup = 2;
    a->update();
    b->update();
    Recorder recorder;
    EXPECT_EQ(check(*a, b.get(), 0, recorder).mTestNum, 1);

    // A sphere left of B moved into it: only the sweep's widened boxes meet.
    Owned<cCollisionNodeObject> mover = nodeOf({{-5, 1}}, 3), target = nodeOf({{5, 1}}, 4);
    mover->mMoveVector = vec(10, 0, 0);
    Recorder swept;
    EXPECT_FALSE(check(*mover, target.get(), 1, swept).mBoundsOverlap);
    const cCollisionCheckResult result = check(*mover, target.get(), 3, swept);
    EXPECT_TRUE(result.mBoundsOverlap);
    EXPECT_EQ(result.mTestNum, 1);
    EXPECT_EQ(result.mHitNum, 1);
    // Both moving the same way: B's box follows it away.
    target->mMoveVector = vec(20, 0, 0);
    EXPECT_EQ(check(*mover, target.get(), 4, swept).mHitNum, 0);
}

// Random nodes of spheres, capsules, boxes and oriented boxes.
Owned<cCollisionNodeObject> randomNode(std::mt19937& random) {
    std::uniform_real_distribution<f32> place(-3.0f, 3.0f), size(0.2f, 1.5f), angle(0.0f, 3.0f);
    std::uniform_int_distribution<int> count(1, 3), kind(0, 3), group(0, 3), bits(0, 3);
    Owned<cCollisionNodeObject> node = make<cCollisionNodeObject>();
    for (int n = count(random); n > 0; --n) {
        const KxVector3 c = vec(place(random), place(random), place(random));
        const f32 r = size(random);
        switch (kind(random)) {
            case 0: node->registGeometry(sphere(c, r).get(), true); break;
            case 1: node->registGeometry(capsule(c, c + vec(0, size(random), r), r).get(), true); break;
            case 2: node->registGeometry(box(c, c + vec(r, size(random), r)).get(), true); break;
            default: node->registGeometry(orientedBox(c, vec(r, size(random), r), angle(random)).get(), true);
        }
    }
    node->mGroup = static_cast<u32>(group(random));
    node->mAttribute = 1u << bits(random) | 1u << bits(random);
    node->update();
    return node;
}

TEST(nCollisionNodeCheck, RandomPairsAgreeWithTheDispatchers) {
    std::mt19937 random(163);
    u32 hits = 0;
    for (int pair = 0; pair < 500; ++pair) {
        Owned<cCollisionNodeObject> a = randomNode(random), b = randomNode(random);
        for (u32 kind : {0u, 1u}) {
            std::set<std::pair<u32, u32>> expected;
            if (a->mGroup != b->mGroup && (a->mAttribute & b->mAttribute) != 0 &&
                boxesTouch(a->getBoundingAABB(), b->getBoundingAABB())) {
                for (u32 i = 0; i < a->getGeometryNum(); ++i) {
                    for (u32 j = 0; j < b->getGeometryNum(); ++j) {
                        if (!boxesTouch(a->getGeometryEntry(i)->mGeometryAABB,
                                                      b->getGeometryEntry(j)->mGeometryAABB)) {
                            continue;
                        }
                        KxContact contact;
                        const bool hit = kind == 0 ? KxCollision::isHit(*a->getGeometry(i), *b->getGeometry(j))
                                                   : KxCollision::getContact(*a->getGeometry(i),
                                                                             *b->getGeometry(j), &contact);
                        if (hit) expected.insert({i, j});
                    }
                }
            }
            Recorder recorder;
            check(*a, b.get(), kind, recorder);
            std::set<std::pair<u32, u32>> reported;
            for (const Call& call : recorder.calls) reported.insert({call.i, call.j});
            EXPECT_EQ(reported, expected) << "pair " << pair << " kind " << kind;
            hits += static_cast<u32>(reported.size());
        }
    }
    // The scene is dense enough that the comparison sees hits.
    EXPECT_GT(hits, 100u);
}

}  // namespace
