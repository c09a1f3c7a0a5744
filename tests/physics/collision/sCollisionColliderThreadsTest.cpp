// Filing from several threads at once, each into its own thread slot, then
// one pairing on this thread: the same pairs as filing from one thread; and
// nodes filed in two groups prepared by the main system's workers. Runs in
// the ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/collision/sCollisionNode.h"
#include "platform/os/Thread.h"

namespace {

using Pairs = std::set<std::pair<const void*, const void*>>;

void collectPair(void* user, u32 event, nCollision::cCollisionNodeObject* node, nCollision::cCollisionNodeObject* other,
                 KxContact*, s32, u32, u32, u32, bool) {
    if (event == 0) static_cast<Pairs*>(user)->insert({node, other});
}

struct Spheres {
    std::vector<KxGeomSphere*> shapes;
    std::vector<sCollision::Node*> nodes;
    ~Spheres() {
        for (sCollision::Node* node : nodes) delete node;
        for (KxGeomSphere* shape : shapes) delete shape;
    }
};

struct SetupCounter : KxObject {
    std::atomic<u32> mCalls{0};
};

void countSetup(KxObject* owner) { ++static_cast<SetupCounter*>(owner)->mCalls; }

}  // namespace

TEST(sCollisionColliderThreads, FilingFromManyThreadsPairsAsFromOne) {
    constexpr u32 THREADS = 6;
    constexpr u32 PER_THREAD = 30;
    Spheres scene;
    std::mt19937 engine(77);
    std::uniform_real_distribution<f32> at(-8, 8), radius(0.4f, 1.5f);
    for (u32 i = 0; i < THREADS * PER_THREAD; ++i) {
        scene.shapes.push_back(kxNew<KxGeomSphere>());
        scene.shapes.back()->mSphere = {{at(engine), at(engine), at(engine)}, radius(engine)};
        scene.nodes.push_back(sCollision::Node::create(scene.shapes.back()));
    }
    cDynamicBVHCollision::createTraverseWork();
    sCollision::Collider collider;
    collider.init(2);
    collider.setParallel(false, false);

    Pairs alone;
    collider.beginFrame();
    for (sCollision::Node* node : scene.nodes) {
        collider.registActiveNode(node, 1, &alone, collectPair, 0, 1);
        collider.registPassiveNode(node, 1);
    }
    collider.update();
    ASSERT_FALSE(alone.empty());

    Pairs together;
    collider.beginFrame();
    std::vector<std::thread> threads;
    for (u32 t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            const u32 self = nOs::threadId();
            const u32 slot = nCollision::registerThreadSlot(self);
            EXPECT_LT(slot, 40u);
            for (u32 i = t * PER_THREAD; i < (t + 1) * PER_THREAD; ++i) {
                collider.registActiveNode(scene.nodes[i], 1, &together, collectPair, 0, 1);
                collider.registPassiveNode(scene.nodes[i], 1);
            }
            nCollision::unregisterThreadSlot(self);
        });
    }
    for (std::thread& thread : threads) thread.join();
    collider.update();
    EXPECT_EQ(collider.getNodeList(0, 0)->getPassiveNum(), THREADS * PER_THREAD);
    EXPECT_EQ(together, alone);
}

// Every node filed active and passive in both groups: the parallel
// preparation sets each up once a frame, on one worker.
TEST(sCollisionColliderThreads, ANodeInTwoGroupsIsPreparedOnceAFrame) {
    constexpr u32 NODES = 48;
    constexpr u32 FRAMES = 3;
    FakeMachine machine(8);
    TestedMainPtr main = makeTestedMain();
    main->setJobThreadNum(4);
    main->update();
    Spheres scene;
    SetupCounter counters[NODES];
    for (u32 i = 0; i < NODES; ++i) {
        scene.shapes.push_back(kxNew<KxGeomSphere>());
        scene.shapes.back()->mSphere = {{f32(i % 8) * 1.5f, f32(i / 8) * 1.5f, 0.0f}, 1.0f};
        scene.nodes.push_back(sCollision::Node::create(scene.shapes.back()));
        scene.nodes.back()->mpOwner = &counters[i];
        scene.nodes.back()->mpSetupFunc = countSetup;
    }
    cDynamicBVHCollision::createTraverseWork();
    sCollision::Collider collider;
    collider.init(2);
    collider.setParallel(true, false);
    Pairs pairs;
    for (u32 frame = 0; frame < FRAMES; ++frame) {
        collider.beginFrame();
        for (sCollision::Node* node : scene.nodes) {
            collider.registActiveNode(node, 3, &pairs, collectPair, 0, 1);
            collider.registPassiveNode(node, 3);
        }
        collider.update();
    }
    EXPECT_FALSE(pairs.empty());
    for (u32 i = 0; i < NODES; ++i) EXPECT_EQ(counters[i].mCalls.load(), FRAMES) << "node " << i;
}
