// Collision nodes: stable slots, boxes, the setup mark, copies, groups and
// the node images.
#include <gtest/gtest.h>

#include <cfloat>

#include "CollisionTestSupport.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/nCollisionNode.h"

namespace {

using namespace nCollisionTest;
using nCollision::cCollisionNode;
using nCollision::cCollisionNodeGroup;
using nCollision::cCollisionNodeObject;
using nCollision::cGeometry;
using nCollision::cGeometryExpansion;

// Slots described by the radius of their sphere, 0 for an empty slot.
std::vector<f32> radii(const cCollisionNode& node) {
    std::vector<f32> out;
    for (u32 i = 0; i < node.getGeometryNum(); ++i) {
        const KxGeometry* shape = node.getGeometry(i);
        out.push_back(node.getGeometryEntry(i) == nullptr ? 0.0f
                      : shape != nullptr                  ? static_cast<const KxGeomSphere*>(shape)->mSphere.r
                                                          : -1.0f);
    }
    return out;
}

// A node whose slots hold spheres of the radii (0: the slot emptied).
Owned<cCollisionNode> nodeOf(const std::vector<f32>& layout) {
    Owned<cCollisionNode> node = make<cCollisionNode>();
    for (f32 r : layout) node->registGeometry(sphere(vec(0, 0, 0), r > 0 ? r : 1).get(), true);
    for (u32 i = 0; i < layout.size(); ++i) {
        if (layout[i] == 0) node->removeGeometry(i, false);
    }
    return node;
}

TEST(nCollisionNode, SlotOperations) {
    Owned<KxGeomSphere> g = sphere(vec(0, 0, 0), 9);
    struct Case {
        const char* name;
        std::vector<f32> before;
        u32 (*apply)(cCollisionNode&, KxGeometry*);
        u32 index;
        std::vector<f32> after;
    };
    const Case cases[] = {
        {"regist fills the first empty slot", {1, 0, 2},
         [](cCollisionNode& n, KxGeometry* s) { return n.registGeometry(s, true); }, 1, {1, 9, 2}},
        {"regist appends", {1, 2}, [](cCollisionNode& n, KxGeometry* s) { return n.registGeometry(s, true); }, 2,
         {1, 2, 9}},
        {"set past the end registers", {1, 2},
         [](cCollisionNode& n, KxGeometry* s) { return n.setGeometryAt(s, 10, true); }, 2, {1, 2, 9}},
        {"set replaces in place", {1, 2},
         [](cCollisionNode& n, KxGeometry* s) { return n.setGeometryAt(s, 0, true); }, 0, {9, 2}},
        {"insert shifts", {1, 2}, [](cCollisionNode& n, KxGeometry* s) { return n.insertGeometry(s, 0, true); }, 0,
         {9, 1, 2}},
        {"insert fills an empty slot", {0, 2},
         [](cCollisionNode& n, KxGeometry* s) { return n.insertGeometry(s, 0, true); }, 0, {9, 2}},
        {"insert past the end registers", {0, 2},
         [](cCollisionNode& n, KxGeometry* s) { return n.insertGeometry(s, 5, true); }, 0, {9, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<cCollisionNode> node = nodeOf(c.before);
        EXPECT_EQ(c.apply(*node, g.get()), c.index);
        EXPECT_EQ(radii(*node), c.after);
    }
}

TEST(nCollisionNode, RemoveKeepsOrCompactsSlots) {
    Owned<cCollisionNode> node = nodeOf({1, 2});
    EXPECT_TRUE(node->removeGeometry(0, false));
    EXPECT_EQ(radii(*node), (std::vector<f32>{0, 2}));
    EXPECT_FALSE(node->removeGeometry(0, false));
    EXPECT_TRUE(node->removeGeometry(0, true));
    EXPECT_EQ(radii(*node), (std::vector<f32>{2}));
    EXPECT_FALSE(node->removeGeometry(1, true));
    EXPECT_EQ(node->getGeometryEntry(5), nullptr);
    EXPECT_EQ(node->getGeometry(5), nullptr);
    node->clearGeometry();
    EXPECT_EQ(node->getGeometryNum(), 0u);
}

TEST(nCollisionNode, NodesWithoutEntryClassRegisterNothing) {
    cCollisionNode node(&KxGeomSphere::DTI);
    EXPECT_EQ(node.getEditDTI(), nullptr);
    EXPECT_EQ(node.registGeometry(sphere(vec(0, 0, 0), 1).get(), true), cCollisionNode::INVALID_INDEX);
    EXPECT_EQ(node.insertGeometry(nullptr, 0, false), cCollisionNode::INVALID_INDEX);
    EXPECT_EQ(node.getGeometryNum(), 0u);
}

TEST(nCollisionNode, BoundingBoxes) {
    Owned<cCollisionNode> node = make<cCollisionNode>();
    EXPECT_EQ(node->getBoundingAABB().minpos.x, 0.0f);
    EXPECT_EQ(node->getBoundingAABB().maxpos.z, 1.0f);
    node->calcBoundingAABB();
    EXPECT_EQ(node->getBoundingAABB().minpos.y, FLT_MAX);
    EXPECT_EQ(node->getBoundingAABB().maxpos.y, -FLT_MAX);

    node->registGeometry(sphere(vec(0, 0, 0), 1).get(), true);
    node->registGeometry(sphere(vec(5, 0, 0), 1).get(), true);
    node->update();
    EXPECT_FLOAT_EQ(node->getBoundingAABB().minpos.x, -1.0f);
    EXPECT_FLOAT_EQ(node->getBoundingAABB().maxpos.x, 6.0f);

    // An inactive entry keeps its last box in update, calcBoundingAABB refreshes it.
    cGeometry* far = node->getGeometryEntry(1);
    far->mActive = false;
    static_cast<KxGeomSphere*>(far->mpGeometry)->mSphere.pos.x = 10.0f;
    node->update();
    EXPECT_FLOAT_EQ(node->getBoundingAABB().maxpos.x, 6.0f);
    node->calcBoundingAABB();
    EXPECT_FLOAT_EQ(node->getBoundingAABB().maxpos.x, 11.0f);

    // An inactive node keeps its box.
    node->mActive = false;
    static_cast<KxGeomSphere*>(far->mpGeometry)->mSphere.pos.x = 20.0f;
    node->update();
    EXPECT_FLOAT_EQ(node->getBoundingAABB().maxpos.x, 11.0f);
}

int gSetupCalls = 0;

TEST(nCollisionNode, SetupMark) {
    Owned<cCollisionNodeObject> node = make<cCollisionNodeObject>();
    EXPECT_TRUE(node->checkSetup(false));
    EXPECT_TRUE(node->checkSetup(true));
    EXPECT_FALSE(node->checkSetup(true));
    node->clearSetup();

    node->setup();  // without owner: only the mark
    EXPECT_TRUE(node->mSetupDone);
    node->clearSetup();
    Owned<KxGeomSphere> owner = sphere(vec(0, 0, 0), 1);
    node->mpOwner = owner.get();
    node->mpSetupFunc = [](KxObject*) { ++gSetupCalls; };
    gSetupCalls = 0;
    node->setup();
    node->setup();
    EXPECT_EQ(gSetupCalls, 1);
    node->clearSetup();
    node->setup();
    EXPECT_EQ(gSetupCalls, 2);
}

TEST(nCollisionNode, DeepCopySkipsEmptySourceSlots) {
    Owned<cCollisionNode> source = nodeOf({3, 0, 4});
    Owned<cCollisionNode> copy = make<cCollisionNode>();
    copy->copy(source.get());
    ASSERT_EQ(copy->getGeometryNum(), 2u);
    EXPECT_EQ(radii(*copy), (std::vector<f32>{3, -1}));
    EXPECT_NE(copy->getGeometry(0), source->getGeometry(0));

    // A longer node is cut to the source's count; its slot facing an empty one stays.
    Owned<cCollisionNode> longer = nodeOf({1, 1, 1, 1});
    longer->copy(source.get());
    EXPECT_EQ(radii(*longer), (std::vector<f32>{3, 1, 4}));
}

TEST(nCollisionNode, NodeObjectCopySharesUserObjects) {
    Owned<cCollisionNodeObject> source = make<cCollisionNodeObject>();
    source->registGeometry(sphere(vec(0, 0, 0), 1).get(), 0x4, 12, kxNew<KxGeomAABB>(), true, true);
    source->setUserDataPtr(kxNew<KxGeomAABB>());
    source->mAutoDelete = true;
    source->mGroup = 77;
    source->mMoveVector = {1, 2, 3, 9};
    Owned<cCollisionNodeObject> copy = make<cCollisionNodeObject>();
    copy->setUserDataPtr(kxNew<KxGeomSphere>());
    copy->mAutoDelete = true;
    copy->copy(source.get());
    EXPECT_EQ(copy->mGroup, 77u);
    EXPECT_EQ(copy->mMoveVector.w, 0.0f);
    EXPECT_EQ(copy->getUserDataPtr(), source->getUserDataPtr());
    EXPECT_FALSE(copy->mAutoDelete);
    EXPECT_EQ(copy->getGeometryAttribute(0), 0x4u);
    EXPECT_EQ(copy->getGeometryUserID(0), 12u);
    EXPECT_EQ(copy->getGeometryUserPtr(0), source->getGeometryUserPtr(0));
    EXPECT_FALSE(copy->getGeometryAutoDelete(0));
    EXPECT_TRUE(source->getGeometryAutoDelete(0));
    EXPECT_EQ(copy->getGeometryAttribute(3), 0u);
    EXPECT_EQ(copy->getGeometryUserPtr(3), nullptr);
}

TEST(nCollisionNode, GroupsTakeTouchingNodes) {
    auto nodeAt = [](f32 x) {
        Owned<cCollisionNodeObject> node = make<cCollisionNodeObject>();
        node->registGeometry(box(vec(x, 0, 0), vec(x + 1, 1, 1)).get(), true);
        node->calcBoundingAABB();
        return node;
    };
    Owned<cCollisionNodeObject> first = nodeAt(0), touching = nodeAt(1), apart = nodeAt(3);
    cCollisionNodeGroup group;
    EXPECT_EQ(group.mAreaAABB.minpos.x, FLT_MAX);
    EXPECT_TRUE(group.addNode(first.get()));
    EXPECT_TRUE(group.addNode(touching.get()));
    EXPECT_FALSE(group.addNode(apart.get()));
    EXPECT_EQ(group.getGroupNodeNum(), 2u);
    EXPECT_FLOAT_EQ(group.mAreaAABB.maxpos.x, 2.0f);

    touching->mMoveVector = vec(0, 5, 0);
    KxAABB area;
    group.getAreaAABB(area);
    EXPECT_FLOAT_EQ(area.maxpos.y, 6.0f);
    EXPECT_FLOAT_EQ(group.mAreaAABB.maxpos.y, 1.0f);

    group.clear();
    EXPECT_EQ(group.getGroupNodeNum(), 0u);
    EXPECT_TRUE(group.addNode(apart.get()));
    EXPECT_FLOAT_EQ(group.mAreaAABB.minpos.x, 3.0f);
}

TEST(nCollisionNode, NodeObjectImageLayout) {
    Owned<cCollisionNodeObject> node = make<cCollisionNodeObject>();
    node->registGeometry(sphere(vec(1, 2, 3), 1).get(), true);
    node->registGeometry(sphere(vec(0, 0, 0), 1).get(), true);
    node->getExpansion(1)->mAttribute = 0x5;
    node->removeGeometry(1, false);
    node->mAttribute = 0xAB;
    node->mUserData = 0xCD;
    bool saved = false;
    const std::vector<u8> image = saveImage(*node, &saved);
    EXPECT_TRUE(saved);
    ASSERT_EQ(image.size(), 118u);

    Owned<cCollisionNodeObject> loaded = make<cCollisionNodeObject>();
    u32 consumed = 0;
    EXPECT_TRUE(loadImage(*loaded, image, &consumed));
    EXPECT_EQ(consumed, 118u);
    ASSERT_EQ(loaded->getGeometryNum(), 2u);
    ASSERT_NE(loaded->getExpansion(1), nullptr);
    EXPECT_EQ(loaded->getGeometry(1), nullptr);
    EXPECT_EQ(loaded->getGeometryAttribute(1), 0xFFFFFFFFu);
    EXPECT_EQ(loaded->mAttribute, 0xABu);
    EXPECT_EQ(loaded->mUserData, 0xCDu);
    EXPECT_FLOAT_EQ(loaded->getBoundingAABB().maxpos.z, 4.0f);
}

TEST(nCollisionNode, RoundTripsGiveEqualBytesForEveryShapeKind) {
    const u32 kinds[] = {2, 5, 6, 7, 8, 9, 10, 11, 19};
    Owned<cCollisionNodeObject> node = make<cCollisionNodeObject>();
    u32 n = 0;
    for (u32 kind : kinds) {
        const u32 index = node->registGeometry(nullptr, 0x10u << n, 100 + n, nullptr, false, false);
        node->getGeometryEntry(index)->setType(kind);
        ++n;
    }
    node->getGeometryEntry(2)->mActive = false;
    node->setUserDataPtr(kxNew<KxGeomSphere>());
    node->mAutoDelete = true;
    const std::vector<u8> image = saveImage(*node);
    Owned<cCollisionNodeObject> loaded = make<cCollisionNodeObject>();
    ASSERT_TRUE(loadImage(*loaded, image));
    ASSERT_EQ(loaded->getGeometryNum(), n);
    for (u32 i = 0; i < n; ++i) EXPECT_EQ(loaded->getGeometryEntry(i)->getType(), kinds[i]);
    ASSERT_NE(loaded->getUserDataPtr(), nullptr);
    EXPECT_EQ(loaded->getUserDataPtr()->getDTI(), &KxGeomSphere::DTI);
    EXPECT_EQ(saveImage(*loaded), image);
}

TEST(nCollisionNode, BrokenImagesAreRefused) {
    Owned<cCollisionNodeObject> node = make<cCollisionNodeObject>();
    node->registGeometry(sphere(vec(0, 0, 0), 1).get(), true);
    std::vector<u8> image = saveImage(*node);

    // A slot count the rest of the data cannot hold.
    std::vector<u8> counted = image;
    const u32 huge = 0x10000000;
    std::memcpy(counted.data() + 1, &huge, 4);
    Owned<cCollisionNodeObject> refused = make<cCollisionNodeObject>();
    EXPECT_FALSE(loadImage(*refused, counted));
    EXPECT_EQ(refused->getGeometryNum(), 0u);

    // Cut short anywhere: never a read outside the data, at most a false.
    for (size_t size = 0; size < image.size(); ++size) {
        Owned<cCollisionNodeObject> cut = make<cCollisionNodeObject>();
        loadImage(*cut, std::vector<u8>(image.begin(), image.begin() + size));
        EXPECT_LE(cut->getGeometryNum(), 1u);
    }

    // A node without entry class writes and reads its active flag only.
    cCollisionNode bare(nullptr);
    bool saved = true;
    EXPECT_EQ(saveImage(bare, &saved).size(), 1u);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(loadImage(bare, image));
}

}  // namespace

namespace {

TEST(nCollisionNode, FixtureImages) {
    for (const nModelFixture::Named& file : nModelFixture::validCollisionNodes()) {
        SCOPED_TRACE(file.name);
        Owned<cCollisionNodeObject> node = make<cCollisionNodeObject>();
        u32 consumed = 0;
        EXPECT_TRUE(loadImage(*node, file.bytes, &consumed));
        EXPECT_EQ(consumed, file.bytes.size());
    }
    // How each broken image ends: the node's answer, and whether slot 0 holds a shape.
    struct Outcome {
        const char* name;
        bool loads;
        bool shapeInSlot0;
    };
    const Outcome outcomes[] = {
        {"a shape id naming a node class", true, false},
        {"a shape id no class carries", true, false},
        {"an abstract shape class", true, false},
        {"a slot count beyond the data", false, false},
        {"a user class that creates nothing", false, false},
        {"a user object without its form", true, true},
        {"cut in the middle of an entry", true, true},
    };
    const std::vector<nModelFixture::Named> broken = nModelFixture::brokenCollisionNodes();
    ASSERT_EQ(broken.size(), std::size(outcomes));
    for (size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE(broken[i].name);
        EXPECT_EQ(broken[i].name, outcomes[i].name);
        Owned<cCollisionNodeObject> node = make<cCollisionNodeObject>();
        EXPECT_EQ(loadImage(*node, broken[i].bytes), outcomes[i].loads);
        EXPECT_EQ(node->getGeometry(0) != nullptr, outcomes[i].shapeInSlot0);
    }
}

}  // namespace
