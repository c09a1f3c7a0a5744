#include "physics/collision/cBVHCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "geometry/shape/KxGeomAABB.h"
#include "model_fixture/CollisionBlockWriter.h"
#include "physics/collision/CollisionBlockTestSupport.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nBVHCollisionTest {

using namespace nCollisionBlockTest;

struct Hierarchy {
    Hierarchy() : bvh(kxNew<cBVHCollision>()) {}
    ~Hierarchy() { kxDelete(bvh); }
    cBVHCollision* bvh;
};

s32 collectPrimitive(void* user, u32 primitive) {
    static_cast<std::vector<u32>*>(user)->push_back(primitive);
    return 1;
}

std::vector<u32> query(const cBVHCollision& bvh, const KxAABB& box) {
    std::vector<u32> found;
    bvh.traverseAABB(box, &collectPrimitive, &found, 0);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<KxAABB> rowBoxes(u32 count) {
    std::vector<KxAABB> boxes;
    for (u32 i = 0; i < count; ++i) boxes.push_back(box(f32(i), 0, 0, f32(i) + 0.5f, 1, 1));
    return boxes;
}

KxAABB boundsOf(const std::vector<KxAABB>& boxes) {
    KxAABB all = boxes.empty() ? KxAABB{} : boxes[0];
    for (const KxAABB& b : boxes) {
        all.minpos = {std::min(all.minpos.x, b.minpos.x), std::min(all.minpos.y, b.minpos.y),
                      std::min(all.minpos.z, b.minpos.z), 0};
        all.maxpos = {std::max(all.maxpos.x, b.maxpos.x), std::max(all.maxpos.y, b.maxpos.y),
                      std::max(all.maxpos.z, b.maxpos.z), 0};
    }
    return all;
}

bool sameNode(const cBVHCollision::NodeOnline& a, const cBVHCollision::NodeOnline& b) {
    return std::memcmp(&a.mBox, &b.mBox, sizeof(KxAABB)) == 0 && a.mPrimitive[0] == b.mPrimitive[0] &&
           a.mPrimitive[1] == b.mPrimitive[1] && a.mFlags == b.mFlags && a.mpChild[0] == b.mpChild[0] &&
           a.mpChild[1] == b.mpChild[1];
}

TEST(BVHCollision, StoredBlocksLoadIntoThePlacementBuffer) {
    const std::vector<uint8_t> bytes = nModelFixture::validBvhBlocks()[0].bytes;  // format 2, 3 nodes
    ASSERT_EQ(bytes.size(), 304u);
    alignas(16) std::vector<uint8_t> room(512, 0xEE);
    nCollision::cPlacementBuffer buffer{room.data(), 0, u32(room.size())};
    {
        Hierarchy h;
        Input input(bytes);
        ASSERT_TRUE(h.bvh->load(input.bounded, &buffer));
        EXPECT_EQ(input.bounded.position(), 304u);
        EXPECT_EQ(buffer.mOffset, 240u);
        EXPECT_TRUE(h.bvh->isExternal());
        EXPECT_EQ(h.bvh->getNodeNum(), 3u);
        EXPECT_EQ(h.bvh->getPrimitiveNum(), 4u);
        EXPECT_EQ(query(*h.bvh, box(1.2f, 0, 0, 2.2f, 1, 1)), (std::vector<u32>{1, 2}));
    }
    // Releasing leaves the buffer's nodes as they were.
    EXPECT_TRUE(std::equal(room.begin(), room.begin() + 240, bytes.begin() + 64));
}

TEST(BVHCollision, WrongHeadersAreRefusedWithTheHeaderCleared) {
    for (const nModelFixture::Named& file : nModelFixture::brokenBvhBlocks()) {
        if (file.name == "cyclic_root") continue;
        SCOPED_TRACE(file.name);
        Hierarchy h;
        alignas(16) uint8_t room[1024];
        nCollision::cPlacementBuffer buffer{room, 32, sizeof(room)};
        Input input(file.bytes);
        EXPECT_FALSE(h.bvh->load(input.bounded, &buffer));
        EXPECT_EQ(h.bvh->getMagic(), 0u);
        EXPECT_EQ(h.bvh->getVersion(), 0u);
        EXPECT_EQ(h.bvh->getNodeNum(), 0u);
        EXPECT_EQ(h.bvh->getNode2(), nullptr);
        EXPECT_EQ(h.bvh->getNode4(), nullptr);
        EXPECT_EQ(buffer.mOffset, 32u);
    }
}

TEST(BVHCollision, CyclicStoredNodesStillEndTheWalk) {
    for (const nModelFixture::Named& file : nModelFixture::brokenBvhBlocks()) {
        if (file.name != "cyclic_root") continue;
        Hierarchy h;
        Input input(file.bytes);
        ASSERT_TRUE(h.bvh->load(input.bounded));
        query(*h.bvh, box(-9, -9, -9, 9, 9, 9));
    }
}

TEST(BVHCollision, OnlineBuildsPairInOrder) {
    struct Case {
        u32 primitives, nodes;
        std::vector<u32> levelStart;
    };
    const Case cases[] = {{0, 1, {0, 0}}, {1, 2, {0, 1}}, {2, 2, {0, 1}}, {3, 4, {0, 2, 3}},
                          {4, 4, {0, 2, 3}}, {5, 7, {0, 3, 5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primitives);
        std::vector<KxAABB> boxes = rowBoxes(c.primitives);
        boxes.reserve(1);  // a box array even for no primitive
        Hierarchy h;
        h.bvh->setPrimitiveNum(c.primitives, true, true);
        h.bvh->buildOnlineFast(boundsOf(boxes), boxes.data(), false);
        EXPECT_EQ(h.bvh->getNodeNum(), c.nodes);
        EXPECT_EQ(cBVHCollision::onlineNodeCount(c.primitives), c.nodes);
        const cBVHCollision::cWorkBuildOnlineFast* work = h.bvh->getWork();
        EXPECT_EQ(std::vector<u32>(work->mLevelStart, work->mLevelStart + work->mLevelNum), c.levelStart);
        const cBVHCollision::NodeOnline* nodes = h.bvh->getOnlineNodes();
        EXPECT_TRUE(sameNode(nodes[0], nodes[c.nodes - 1]));
        if (c.primitives == 3) {
            EXPECT_EQ(nodes[1].mFlags, 0xC);
            EXPECT_EQ(nodes[2].mFlags, 0x4);
            EXPECT_EQ(nodes[2].mPrimitive[0], 2u);
            EXPECT_EQ(nodes[3].mpChild[0], &nodes[1]);
            EXPECT_EQ(nodes[3].mpChild[1], &nodes[2]);
        }
        if (c.primitives == 0) {
            EXPECT_EQ(nodes[0].mBox.minpos.x, 3.4028235e38f);
        }
    }
}

TEST(BVHCollision, ALaterBuildRefitsAndKeepsThePairing) {
    std::vector<KxAABB> boxes = rowBoxes(5);
    Hierarchy h;
    h.bvh->setPrimitiveNum(5, true, true);
    h.bvh->buildOnlineFast(boundsOf(boxes), boxes.data(), false);
    const cBVHCollision::NodeOnline* nodes = h.bvh->getOnlineNodes();
    const cBVHCollision::NodeOnline leaf = nodes[1];
    for (KxAABB& b : boxes) b.maxpos.y += 4.0f;
    h.bvh->buildOnlineFast(boundsOf(boxes), boxes.data(), false);
    EXPECT_EQ(nodes[1].mPrimitive[0], leaf.mPrimitive[0]);
    EXPECT_EQ(nodes[1].mFlags, leaf.mFlags);
    EXPECT_EQ(nodes[1].mBox.maxpos.y, 5.0f);
    EXPECT_EQ(nodes[6].mBox.maxpos.y, 5.0f);
    EXPECT_TRUE(sameNode(nodes[0], nodes[6]));
    EXPECT_EQ(query(*h.bvh, box(0, 4.5f, 0, 9, 6, 1)), (std::vector<u32>{0, 1, 2, 3, 4}));
}

TEST(BVHCollision, PrimitiveCountsThatWouldOutgrowTheNodesAreRefused) {
    std::vector<KxAABB> boxes = rowBoxes(9);
    Hierarchy h;
    h.bvh->setPrimitiveNum(3, true, true);
    h.bvh->buildOnlineFast(boundsOf(boxes), boxes.data(), false);
    const u16* index = h.bvh->getPrimitiveIndex();
    h.bvh->setPrimitiveNum(3, true, true);
    EXPECT_EQ(h.bvh->getPrimitiveIndex(), index);
    h.bvh->setPrimitiveNum(2, false, true);
    EXPECT_EQ(h.bvh->getPrimitiveIndex(), index);
    EXPECT_EQ(h.bvh->getPrimitiveNum(), 2u);
    h.bvh->setPrimitiveNum(9, false, true);
    h.bvh->buildOnlineFast(boundsOf(boxes), boxes.data(), true);
    EXPECT_EQ(h.bvh->getNodeNum(), 4u);  // still the first build's hierarchy
    h.bvh->setPrimitiveNum(cBVHCollision::PRIMITIVE_MAX + 1, false, true);
    EXPECT_EQ(h.bvh->getPrimitiveNum(), 9u);
}

TEST(BVHCollision, QueryWorkIsOneBlockOfStacksPerSlotAndLevel) {
    cBVHCollision::createQueryWork();
    const auto* base = reinterpret_cast<const uint8_t*>(cBVHCollision::getQueryStack(0, 0));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(cBVHCollision::getQueryStack(1, 0)) - base, 255 * 48);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(cBVHCollision::getQueryStack(40, 1)) - base, 81 * 255 * 48);
    EXPECT_EQ(cBVHCollision::getQueryStack(41, 0), nullptr);
    cBVHCollision::destroyQueryWork();
    EXPECT_EQ(cBVHCollision::getQueryStack(0, 0), nullptr);
}

// Random boxes in row order: every node form reports exactly the boxes
// that overlap the query.
TEST(BVHCollision, RandomQueriesMatchABruteForceScanInEveryForm) {
    cBVHCollision::createQueryWork();
    std::mt19937 random(1652);
    std::uniform_real_distribution<f32> coordinate(0.0f, 40.0f), size(0.1f, 3.0f);
    for (u32 count : {1u, 2u, 7u, 64u, 301u}) {
        std::vector<KxAABB> boxes;
        std::vector<nModelFixture::FixtureBox> stored;
        for (u32 i = 0; i < count; ++i) {
            const f32 x = coordinate(random), y = coordinate(random) * 0.1f, z = coordinate(random);
            const KxAABB b = box(x, y, z, x + size(random), y + size(random), z + size(random));
            boxes.push_back(b);
            stored.push_back({b.minpos.x, b.minpos.y, b.minpos.z, b.maxpos.x, b.maxpos.y, b.maxpos.z});
        }
        Hierarchy online, four, two;
        online.bvh->setPrimitiveNum(count, true, true);
        online.bvh->buildOnlineFast(boundsOf(boxes), boxes.data(), false);
        for (auto [h, format] : {std::pair{&four, 1}, std::pair{&two, 2}}) {
            const std::vector<uint8_t> bytes = nModelFixture::bvhBlock(nModelFixture::bvhOverBoxes(format, stored));
            Input input(bytes);
            ASSERT_TRUE(h->bvh->load(input.bounded));
        }
        for (int q = 0; q < 100; ++q) {
            const f32 x = coordinate(random), z = coordinate(random), r = size(random) * 2;
            const KxAABB probe = box(x - r, -1, z - r, x + r, 5, z + r);
            std::vector<u32> expected;
            for (u32 i = 0; i < count; ++i) {
                const KxAABB& b = boxes[i];
                if (b.minpos.x <= probe.maxpos.x && probe.minpos.x <= b.maxpos.x && b.minpos.y <= probe.maxpos.y &&
                    probe.minpos.y <= b.maxpos.y && b.minpos.z <= probe.maxpos.z && probe.minpos.z <= b.maxpos.z) {
                    expected.push_back(i);
                }
            }
            EXPECT_EQ(query(*online.bvh, probe), expected) << count;
            EXPECT_EQ(query(*four.bvh, probe), expected) << count;
            EXPECT_EQ(query(*two.bvh, probe), expected) << count;
        }
    }
    cBVHCollision::destroyQueryWork();
}

// A box's leaf gathering lists the leaves the callback walk reports, in its
// order, and counts on past a full list; on the stack slots and on slot 41
// (the recursive walk of four-wide trees), in every node form, and for a
// four-wide tree of one node.
TEST(BVHCollision, BoxLeafGatheringsListWhatTheWalkReports) {
    cBVHCollision::createQueryWork();
    std::mt19937 random(77);
    std::uniform_real_distribution<f32> coordinate(0.0f, 20.0f), size(0.1f, 3.0f);
    std::vector<KxAABB> boxes;
    std::vector<nModelFixture::FixtureBox> stored;
    for (u32 i = 0; i < 90; ++i) {
        const f32 x = coordinate(random), z = coordinate(random);
        const KxAABB b = box(x, 0, z, x + size(random), 1, z + size(random));
        boxes.push_back(b);
        stored.push_back({b.minpos.x, b.minpos.y, b.minpos.z, b.maxpos.x, b.maxpos.y, b.maxpos.z});
    }
    Hierarchy online, four, two, small;
    online.bvh->setPrimitiveNum(u32(boxes.size()), true, true);
    online.bvh->buildOnlineFast(boundsOf(boxes), boxes.data(), false);
    const std::vector<nModelFixture::FixtureBox> few(stored.begin(), stored.begin() + 3);
    const std::vector<nModelFixture::FixtureBox>& all = stored;
    for (auto [h, format, source] : {std::tuple{&four, 1, &all}, std::tuple{&two, 2, &all}, std::tuple{&small, 1, &few}}) {
        const std::vector<uint8_t> bytes = nModelFixture::bvhBlock(nModelFixture::bvhOverBoxes(format, *source));
        Input input(bytes);
        ASSERT_TRUE(h->bvh->load(input.bounded));
    }
    ASSERT_EQ(small.bvh->getNodeNum(), 1u);
    const auto collect = [](void* leaves, void*, u32 leaf, const cGridCollision::QueryStamp*) -> s32 {
        static_cast<std::vector<u32>*>(leaves)->push_back(leaf);
        return 0;
    };
    constexpr u32 CAPACITY = 6;
    for (int q = 0; q < 60; ++q) {
        const f32 x = coordinate(random), z = coordinate(random), r = size(random) * 1.5f;
        KxGeomAABB probe;
        probe.mAABB = box(x - r, -1, z - r, x + r, 2, z + r);
        for (const Hierarchy* h : {&online, &four, &two, &small}) {
            for (u32 slot : {0u, 41u}) {
                std::vector<u32> walked;
                h->bvh->traverse(&probe, &walked, collect, nullptr, slot);
                u32 listed[CAPACITY];
                const u32 count = h->bvh->gatherBoxLeaves(probe, slot, listed, CAPACITY);
                ASSERT_EQ(count, walked.size()) << q << " " << slot;
                for (u32 i = 0; i < std::min(count, CAPACITY); ++i) EXPECT_EQ(listed[i], walked[i]) << q << " " << i;
            }
        }
    }
    cBVHCollision::destroyQueryWork();
}

// Queries wide enough that a level of the online walk outgrows its lists
// (which then finish depth first), on the shared stacks and on the walk's
// own: every primitive once.
TEST(BVHCollision, WideOnlineQueriesFindEveryPrimitiveOnce) {
    std::vector<KxAABB> boxes;
    for (u32 row = 0; row < 100; ++row) {
        for (u32 column = 0; column < 200; ++column) boxes.push_back(box(f32(column), 0, f32(row), column + 0.8f, 1, row + 0.8f));
    }
    Hierarchy online;
    online.bvh->setPrimitiveNum(u32(boxes.size()), true, true);
    online.bvh->buildOnlineFast(boundsOf(boxes), boxes.data(), false);
    const KxAABB probes[] = {box(-1, -1, -1, 201, 2, 101), box(-1, -1, 10.5f, 201, 2, 60.5f), box(50.5f, -1, -1, 51, 2, 101),
                             box(3.5f, -1, 3.5f, 7.5f, 2, 7.5f)};
    for (bool shared : {false, true}) {
        if (shared) cBVHCollision::createQueryWork();
        for (const KxAABB& probe : probes) {
            std::vector<u32> expected;
            for (u32 i = 0; i < boxes.size(); ++i) {
                const KxAABB& b = boxes[i];
                if (b.minpos.x <= probe.maxpos.x && probe.minpos.x <= b.maxpos.x && b.minpos.z <= probe.maxpos.z &&
                    probe.minpos.z <= b.maxpos.z) {
                    expected.push_back(i);
                }
            }
            EXPECT_EQ(query(*online.bvh, probe), expected) << shared << " " << expected.size();
        }
    }
    cBVHCollision::destroyQueryWork();
}

}  // namespace nBVHCollisionTest
