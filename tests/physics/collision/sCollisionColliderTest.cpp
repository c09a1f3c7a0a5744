// The collider: which nodes pair, the events an active registration and the
// touched node hear, filing rules, passes; random scenes against a double
// loop over the node-pair test, in cell and in tree mode.
#include "physics/collision/sCollisionCollider.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "app/main/sMain.h"
#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/sCollisionNode.h"
#include "platform/os/Thread.h"

namespace {

using nCollision::cCollisionNodeObject;

struct Event {
    u32 event;
    const void* other;
    f32 separation;
    u32 first;
    u32 second;
};

struct Log {
    std::vector<Event> events;       // the active registration's
    std::vector<Event> nodeEvents;   // the touched node's own callback, in the same sequence
    std::vector<std::pair<u32, const void*>> order;  // (source 0 active / 1 node, event) as they came
};

Log* gLog = nullptr;

void activeCallback(void* user, u32 event, cCollisionNodeObject*, cCollisionNodeObject* other, KxContact* contact,
                    s32, u32, u32 first, u32 second, bool) {
    Log& log = *static_cast<Log*>(user);
    log.events.push_back({event, other, contact != nullptr ? contact->separation : 0.0f, first, second});
    log.order.push_back({event, nullptr});
}

void nodeCallback(KxObject*, u32 event, sCollision::Node*, cCollisionNodeObject* other, u32 own, u32 otherSlot,
                  KxContact* contact) {
    gLog->nodeEvents.push_back({event, other, contact != nullptr ? contact->separation : 0.0f, own, otherSlot});
    gLog->order.push_back({100 + event, other});
}

struct SphereNode {
    KxGeomSphere shape;
    sCollision::Node node;
    explicit SphereNode(KxFloat3 centre, f32 r) : node(nullptr) {
        shape.mSphere = {centre, r};
        node.setGeometryAt(&shape, 0, 0xFFFFFFFF, 0xFFFFFFFF, nullptr, false, false);
    }
};

struct ColliderTest : ::testing::Test {
    sCollision::Collider collider;
    KxObject owner;
    void SetUp() override {
        collider.init(8);
        collider.setParallel(false, false);
        cDynamicBVHCollision::createTraverseWork();
    }
};

}  // namespace

TEST_F(ColliderTest, ATouchSendsEventsInOrderToBothSides) {
    SphereNode active({0, 0, 0}, 1);
    SphereNode passive({1.5f, 0, 0}, 1);
    Log log;
    gLog = &log;
    passive.node.setOwner(&owner, nodeCallback);
    collider.beginFrame();
    collider.registActiveNode(&active.node, 1, &log, activeCallback, 7, 1);
    collider.registPassiveNode(&passive.node, 1);
    collider.update();
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events[0].event, 0u);
    EXPECT_NEAR(log.events[0].separation, 0.5f, 1e-5f) << "the separation's sign is flipped";
    EXPECT_EQ(log.events[0].other, &passive.node);
    EXPECT_EQ(log.events[0].first, 0u);
    EXPECT_EQ(log.events[0].second, 0u);
    EXPECT_EQ(log.events[1].event, 4u);
    EXPECT_EQ(log.events[1].other, &passive.node);
    EXPECT_EQ(log.events[2].event, 2u);
    EXPECT_EQ(log.events[3].event, 3u);
    ASSERT_EQ(log.nodeEvents.size(), 1u);
    EXPECT_EQ(log.nodeEvents[0].event, 1u);
    EXPECT_EQ(log.nodeEvents[0].other, &active.node);
    const std::vector<std::pair<u32, const void*>> order = {
        {0, nullptr}, {101, &active.node}, {4, nullptr}, {2, nullptr}, {3, nullptr}};
    EXPECT_EQ(log.order, order) << "the touched node hears right after the contact";
    gLog = nullptr;
}

TEST_F(ColliderTest, FilingRulesAndPasses) {
    SphereNode a({0, 0, 0}, 1);
    SphereNode b({1, 0, 0}, 1);
    SphereNode bare({0, 0, 0}, 1);
    bare.node.clearGeometry();
    auto touches = [](const Log& log) {
        u32 n = 0;
        for (const Event& e : log.events) n += e.event == 0 ? 1u : 0u;
        return n;
    };

    // Active and passive in one group: never with itself.
    Log self;
    collider.beginFrame();
    collider.registActiveNode(&a.node, 1, &self, activeCallback, 0, 1);
    collider.registPassiveNode(&a.node, 1);
    collider.update();
    EXPECT_EQ(touches(self), 0u);

    // Locked filing and groups beyond the count do nothing.
    Log locked;
    collider.beginFrame();
    collider.lock();
    collider.registActiveNode(&a.node, 1, &locked, activeCallback, 0, 1);
    collider.registPassiveNode(&b.node, 1);
    collider.unlock();
    collider.registActiveNode(&a.node, 1u << 9, &locked, activeCallback, 0, 1);
    collider.registPassiveNode(&b.node, 1u << 9);
    collider.update();
    EXPECT_TRUE(locked.events.empty());

    // Bit i mod 32 selects group i: with 40 groups, bit 1 files into 1 and 33.
    sCollision::Collider wide;
    wide.init(40);
    wide.setParallel(false, false);
    wide.beginFrame();
    wide.registPassiveNode(&b.node, 1u << 1);
    wide.update();
    EXPECT_EQ(wide.getNodeList(1, 0)->getPassiveNum(), 1u);
    EXPECT_EQ(wide.getNodeList(33, 0)->getPassiveNum(), 1u);
    EXPECT_EQ(wide.getNodeList(2, 0)->getPassiveNum(), 0u);

    // A second update pairs only what was filed for it.
    Log first, second;
    collider.beginFrame();
    collider.registActiveNode(&a.node, 1, &first, activeCallback, 0, 1);
    collider.registPassiveNode(&b.node, 1);
    collider.update();
    collider.registActiveNode(&bare.node, 1, &second, activeCallback, 0, 1);
    collider.registActiveNode(&b.node, 2, &second, activeCallback, 0, 1);
    collider.update();
    EXPECT_EQ(touches(first), 1u);
    EXPECT_EQ(touches(second), 0u) << "the first pass's passive node is not seen again";
    // The node without geometry hears only the end of the pass.
    ASSERT_EQ(second.events.size(), 2u);
    EXPECT_EQ(second.events[0].event, 3u);
    EXPECT_EQ(second.events[1].event, 3u);

    // Against a pass already run; not against one still to come.
    Log later;
    collider.collideNode(&a.node, 1, 0, &later, activeCallback, 0, 1);
    EXPECT_EQ(touches(later), 1u);
    collider.collideNode(&a.node, 1, 2, &later, activeCallback, 0, 1);
    EXPECT_EQ(touches(later), 1u);
}

namespace {

struct Scene {
    std::vector<std::unique_ptr<KxGeometry, void (*)(KxGeometry*)>> shapes;
    std::vector<std::unique_ptr<sCollision::Node, void (*)(sCollision::Node*)>> nodes;
};

void deleteShape(KxGeometry* g) { delete g; }
void deleteNode(sCollision::Node* n) { delete n; }

Scene randomScene(u32 count, u32 seed) {
    Scene scene;
    std::mt19937 engine(seed);
    std::uniform_real_distribution<f32> at(-12, 12), size(0.3f, 2.0f);
    for (u32 i = 0; i < count; ++i) {
        KxGeometry* shape = nullptr;
        if (i % 2 == 0) {
            KxGeomSphere* sphere = kxNew<KxGeomSphere>();
            sphere->mSphere = {{at(engine), at(engine), at(engine)}, size(engine)};
            shape = sphere;
        } else {
            KxGeomAABB* box = kxNew<KxGeomAABB>();
            const f32 x = at(engine), y = at(engine), z = at(engine), h = size(engine);
            box->mAABB = {{x - h, y - h, z - h, 0}, {x + h, y + h, z + h, 0}};
            shape = box;
        }
        scene.shapes.emplace_back(shape, deleteShape);
        scene.nodes.emplace_back(sCollision::Node::create(shape), deleteNode);
    }
    return scene;
}

void pairCallback(void* user, u32 event, cCollisionNodeObject* node, cCollisionNodeObject* other, KxContact*, s32,
                  u32, u32, u32, bool) {
    if (event == 0) static_cast<std::set<std::pair<const void*, const void*>>*>(user)->insert({node, other});
}

void countHit(void* hits, cCollisionNodeObject*, cCollisionNodeObject*, u32, u32, KxContact*, void*) {
    ++*static_cast<u32*>(hits);
}

}  // namespace

TEST_F(ColliderTest, RandomScenesPairExactlyAsADoubleLoop) {
    Scene scene = randomScene(200, 20261219);
    std::set<std::pair<const void*, const void*>> expected;
    for (auto& a : scene.nodes) {
        for (auto& b : scene.nodes) {
            if (a == b) continue;
            for (auto* node : {a.get(), b.get()}) node->calcBoundingAABB();
            u32 hits = 0;
            nCollision::cCollisionCheckResult result;
            a->checkCollision(result, b.get(), 1, &hits, countHit, nullptr, nullptr, nullptr);
            if (result.mHitNum != 0) expected.insert({a.get(), b.get()});
        }
    }
    ASSERT_FALSE(expected.empty());
    for (bool tree : {false, true}) {
        std::set<std::pair<const void*, const void*>> found;
        collider.beginFrame();
        if (tree) collider.getNodeList(0, 0)->mUseTree = true;
        for (auto& node : scene.nodes) {
            collider.registActiveNode(node.get(), 1, &found, pairCallback, 0, 1);
            collider.registPassiveNode(node.get(), 1);
        }
        collider.update();
        EXPECT_EQ(found, expected) << (tree ? "tree mode" : "cell mode");
    }
}

namespace {

// Pairs from several worker threads at once: the callback takes a lock.
struct LockedPairs {
    std::mutex mLock;
    std::set<std::pair<const void*, const void*>> mPairs;
    std::set<u32> mThreads;
};

void lockedPairCallback(void* user, u32 event, cCollisionNodeObject* node, cCollisionNodeObject* other, KxContact*,
                        s32, u32, u32, u32, bool) {
    if (event != 0) return;
    LockedPairs& pairs = *static_cast<LockedPairs*>(user);
    std::lock_guard<std::mutex> hold(pairs.mLock);
    pairs.mPairs.insert({node, other});
    pairs.mThreads.insert(nOs::threadId());
}

}  // namespace

TEST(ColliderParallelTest, WorkersPrepareAndDetectTheSamePairsAsOneThread) {
    FakeMachine machine(6);
    TestedMainPtr main = makeTestedMain();
    ASSERT_GT(main->getCurrentJobThreadNum(), 1u);
    cDynamicBVHCollision::createTraverseWork();
    Scene scene = randomScene(200, 4242);
    std::set<std::pair<const void*, const void*>> serial;
    {
        sCollision::Collider collider;
        collider.init(2);
        collider.setParallel(false, false);
        collider.beginFrame();
        for (auto& node : scene.nodes) {
            collider.registActiveNode(node.get(), 1, &serial, pairCallback, 0, 1);
            collider.registPassiveNode(node.get(), 1);
        }
        collider.update();
    }
    ASSERT_FALSE(serial.empty());
    sCollision::Collider collider;
    collider.init(2);  // more than one job thread: both phases in parallel
    LockedPairs parallel;
    collider.beginFrame();
    for (auto& node : scene.nodes) {
        collider.registActiveNode(node.get(), 1, &parallel, lockedPairCallback, 0, 1);
        collider.registPassiveNode(node.get(), 1);
    }
    collider.update();
    EXPECT_EQ(parallel.mPairs, serial);
}
