// The geo3 and geog resources: groups by index and by unique id, reloads,
// contained geo2 resources and their parent, and refused headers.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/io/KxMemoryStream.h"
#include "physics/collision/CollisionTestSupport.h"
#include "physics/collision/nCollisionGeometryJointGroup.h"
#include "physics/static/rGeometry2.h"
#include "physics/static/rGeometry2Group.h"
#include "physics/static/rGeometry3.h"

namespace {

using nCollision::cGeometryJointGroup;
using nCollisionTest::make;

template <class R>
std::vector<u8> graphSaved(R& resource) {
    KxMemoryStream stream;
    EXPECT_TRUE(resource.save(stream));
    return std::vector<u8>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

template <class R>
bool graphLoads(R& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

std::vector<u8> headerWith(std::vector<u8> bytes, u32 offset, u32 value) {
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

// Groups A, B, C told apart by their first free word (1, 2, 3), each with a
// sphere; the id table [2, 0].
nCollisionTest::Owned<rGeometry3> threeGroups() {
    nCollisionTest::Owned<rGeometry3> resource = make<rGeometry3>();
    for (u32 i = 0; i < 3; ++i) {
        auto* group = kxNew<cGeometryJointGroup>();
        group->mFree[0] = i + 1;
        nCollisionTest::Owned<KxGeomSphere> ball = nCollisionTest::sphere(nCollisionTest::vec(f32(i), 0, 0), 0.5f);
        group->registGeometry(ball.get(), true);
        EXPECT_TRUE(resource->addGroup(group));
    }
    resource->resizeUniqueIDTable(2);
    resource->setUniqueIDTable(2, 0);
    resource->setUniqueIDTable(0, 1);
    return resource;
}

u32 markOf(const cGeometryJointGroup* group) { return group != nullptr ? group->mFree[0] : 0; }

}  // namespace

TEST(rGeometry3, GroupsAreFoundByIndexAndByIdAcrossASaveAndReloads) {
    nCollisionTest::Owned<rGeometry3> source = threeGroups();
    const std::vector<u8> bytes = graphSaved(*source);
    nCollisionTest::Owned<rGeometry3> read = make<rGeometry3>();
    for (int pass = 0; pass < 2; ++pass) {
        // A second load replaces the groups rather than appending them.
        ASSERT_TRUE(graphLoads(*read, bytes));
        ASSERT_EQ(read->getGroupCount(), 3u);
    }
    EXPECT_EQ(markOf(read->getGroupById(0)), 3u);
    EXPECT_EQ(markOf(read->getGroupById(1)), 1u);
    EXPECT_EQ(read->getGroupById(2), nullptr);
    EXPECT_EQ(read->getGroup(3), nullptr);
    const cGeometryJointGroup& c = *read->getGroup(2);
    ASSERT_NE(c.getJointEntry(0), nullptr);
    EXPECT_NE(c.getWorldGeometry(0), nullptr);

    // An entry past the groups names none; entries not set name none.
    read->setUniqueIDTable(7, 1);
    EXPECT_EQ(read->getGroupById(1), nullptr);
    read->resizeUniqueIDTable(3);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(read->getUniqueIDTable(i), rGeometry3::NO_GROUP);

    EXPECT_FALSE(graphLoads(*read, headerWith(bytes, 4, rGeometry2::VERSION)));
    EXPECT_FALSE(graphLoads(*read, headerWith(bytes, 0, rGeometry2Group::MAGIC)));
    EXPECT_EQ(read->getGroupCount(), 0u);
}

TEST(rGeometry2Group, ContainedResourcesBelongToTheGroupAndWrongHeadersAreRefused) {
    nCollisionTest::Owned<rGeometry2Group> source = make<rGeometry2Group>();
    for (u32 i = 0; i < 3; ++i) {
        auto* resource = kxNew<rGeometry2>();
        resource->setGeometryArray(kxNew<rGeometry2::cGeometryArray>());
        for (u32 k = 0; k <= i; ++k) {
            nCollisionTest::Owned<KxGeomSphere> ball = nCollisionTest::sphere(nCollisionTest::vec(f32(k), 0, 0), 0.5f);
            resource->getGeometryArray()->registGeometry(ball.get(), true);
        }
        ASSERT_TRUE(source->addGeometry(resource));
    }
    const std::vector<u8> bytes = graphSaved(*source);
    nCollisionTest::Owned<rGeometry2Group> read = make<rGeometry2Group>();
    ASSERT_TRUE(graphLoads(*read, bytes));
    ASSERT_EQ(read->getGeometryCount(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        const rGeometry2* resource = read->getGeometry(i);
        ASSERT_NE(resource, nullptr);
        EXPECT_TRUE(resource->hasParentResource());
        EXPECT_EQ(resource->getGeometryCount(), i + 1);
        EXPECT_NE(resource->getGeometryArray()->getWorldGeometry(0), nullptr);
    }
    EXPECT_EQ(read->getGeometry(3), nullptr);
    EXPECT_FALSE(graphLoads(*read, headerWith(bytes, 0, rGeometry2::MAGIC)));
    EXPECT_EQ(read->getGeometryCount(), 0u);
    EXPECT_FALSE(graphLoads(*read, headerWith(bytes, 4, rGeometry2::VERSION)));
}
