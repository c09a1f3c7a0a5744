// The tiny chain and the collision system: the groups' collision nodes and
// their geometry slots, the collider pass and its callback, and the scroll
// pass's ground plane.
#include "app/support/TestedMain.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/chain/TinyChainTestSupport.h"
#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/cBVHCollision.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/collision/sCollisionNode.h"

namespace {

using ColNode = uCnsTinyChain::cChainNode;
using ColGroup = uCnsTinyChain::cChainGroup;

// Joints 1-4 along +X, ten apart.
const std::vector<std::array<float, 3>> COLLISION_LIMB = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 0}};

class TinyChainCollisionTest : public TinyChainTest {
protected:
    uCnsTinyChain* chain(u32 nodes, u32 collide, const std::vector<u8>& shapes = {}) {
        CtcSpec spec = oneChain(1, nodes);
        spec.groups[0].attr = collide;
        for (u32 i = 0; i < shapes.size(); ++i) spec.groups[0].nodes[i].shapeObject = shapes[i];
        for (auto& node : spec.groups[0].nodes) node.r = 1.0f;
        return applied(makeLimb(COLLISION_LIMB), spec);
    }
};

}  // namespace

TEST_F(TinyChainCollisionTest, GeometrySlotsFollowTheNodesAndATrailingCapsuleHasNone) {
    uCnsTinyChain* unit = chain(4, ColGroup::COLLIDE_PUBLISH, {1, 0, 2, 2});
    ColGroup& group = *unit->getChainGroup(0);
    group.mColAttribute = 0x55;
    group.mColGroup = 0x6;
    group.updateCollisionShapes();
    sCollision::Node& node = group.mCollisionNode;
    ASSERT_EQ(node.getGeometryNum(), 3u);
    EXPECT_EQ(node.getGeometry(0), &group.getChainNode(0)->mSphere);
    EXPECT_EQ(node.getGeometry(1), nullptr);
    EXPECT_EQ(node.getGeometry(2), &group.getChainNode(2)->mCapsule);
    EXPECT_EQ(node.mAttribute, 0x55u);
    EXPECT_EQ(node.mGroup, 0x6u);
    EXPECT_EQ(node.mpOwner, &group);
    EXPECT_EQ(group.getChainNode(0)->mSphere.mSphere.r, 1.0f);
    EXPECT_EQ(group.getChainNode(2)->mCapsule.mCapsule.p1.x, 30.0f);
    // A changed shape rebuilds the slots once.
    group.getChainNode(1)->setShapeObject(1);
    group.updateCollisionShapes();
    EXPECT_EQ(node.getGeometry(1), &group.getChainNode(1)->mSphere);
    EXPECT_EQ(group.mShapeDirty, 0);
    // Without the collider or publish bits nothing is touched.
    group.setAttrCollision(0);
    group.getChainNode(0)->mSphere.mSphere.r = 7.0f;
    group.updateCollisionShapes();
    EXPECT_EQ(group.getChainNode(0)->mSphere.mSphere.r, 7.0f);
}

TEST_F(TinyChainCollisionTest, ColliderContactsPushTheirNodesAndStrayIndicesAreIgnored) {
    uCnsTinyChain* unit = chain(3, ColGroup::COLLIDE_COLLIDER, {1, 2, 1});
    ColGroup& group = *unit->getChainGroup(0);
    group.updateCollisionShapes();
    KxContact contact;
    contact.normal = {0.0f, 1.0f, 0.0f, 0.0f};
    contact.separation = 0.5f;  // handed over with its sign inverted: into the other shape
    sCollision::Node stranger;
    struct Case {
        const char* name;
        u32 event;
        nCollision::cCollisionNodeObject* node;
        u32 index;
        f32 push[3];
    } cases[] = {
        {"a sphere node", 0, &group.mCollisionNode, 0, {-0.5f, 0, 0}},
        {"a capsule pushes both ends", 0, &group.mCollisionNode, 1, {0, -0.5f, -0.5f}},
        {"past the group's nodes", 0, &group.mCollisionNode, 3, {0, 0, 0}},
        {"another event", 1, &group.mCollisionNode, 0, {0, 0, 0}},
        {"a node of someone else", 0, &stranger, 0, {0, 0, 0}},
    };
    for (const Case& test : cases) {
        for (u32 i = 0; i < 3; ++i) {
            group.getChainNode(i)->mPush = {};
            group.getChainNode(i)->mHitFlags = 0;
        }
        unit->onColliderHit(test.event, test.node, nullptr, &contact, 0, test.index);
        for (u32 i = 0; i < 3; ++i) {
            EXPECT_EQ(group.getChainNode(i)->mPush.y, test.push[i]) << test.name << " " << i;
            EXPECT_EQ(group.getChainNode(i)->mHitFlags, test.push[i] != 0.0f ? 0x20u : 0u) << test.name << " " << i;
        }
    }
}

TEST_F(TinyChainCollisionTest, AColliderSphereKeepsTheFallingNodeOut) {
    TestedMainPtr main = makeTestedMain();
    main->mFps = 30.0f;
    nQueryStage::Stage stage;
    sCollision::Collider& collider = stage.collision->getCollider();
    collider.init(8);
    collider.setParallel(false, false);
    cDynamicBVHCollision::createTraverseWork();
    // A ball under the free node's path.
    KxGeomSphere obstacle;
    obstacle.mSphere = {{10.0f, -3.0f, 0.0f}, 1.5f};
    sCollision::Node passive(&obstacle);
    for (bool on : {false, true}) {
        uCnsTinyChain* unit = chain(2, on ? ColGroup::COLLIDE_COLLIDER : 0);
        uModel* model = unit->getModel();
        for (int f = 0; f < 10; ++f) {
            collider.beginFrame();
            collider.registPassiveNode(&passive, 1);
            unit->move();
            collider.update();
            model->updateWorldMatrix();
        }
        const KxVector3 tip = nodePosition(*unit->getChainGroup(0)->getChainNode(1));
        const f32 distance = (tip - KxVector3{10.0f, -3.0f, 0.0f, 0.0f}).length();
        if (on) {
            EXPECT_GT(distance, 2.0f) << tip.x << " " << tip.y;
        } else {
            EXPECT_LT(tip.y, -4.0f);
        }
    }
}

TEST_F(TinyChainCollisionTest, TheGroundPlaneLiftsSpheresAndSetsCapsuleEnds) {
    const f32 ground = 2.0f;
    {
        uCnsTinyChain* unit = chain(2, ColGroup::COLLIDE_SCROLL);
        unit->mAttr |= uCnsTinyChain::ATTR_GROUND_PLANE;
        unit->mGroundLevel = ground;
        ColGroup& group = *unit->getChainGroup(0);
        ColNode& node = *group.getChainNode(1);
        node.mR = 5.0f;
        // Its underside a unit below the plane, falling by 1.
        placeNode(node, {10.0f, ground + 4.0f, 0.0f, 0.0f});
        node.mPrevPos = {10.0f, ground + 5.0f, 0.0f, 0.0f};
        group.solveScrollCollision();
        EXPECT_FLOAT_EQ(nodePosition(node).y, ground + 5.0f);
        EXPECT_EQ(node.mHitFlags, 0x4u);
        // The fall reflected with 0.1 of its speed: the node now rises by 0.1.
        EXPECT_NEAR(nodePosition(node).y - node.mPrevPos.y, 0.1f, 1e-5f);
    }
    uCnsTinyChain* unit = chain(2, ColGroup::COLLIDE_SCROLL);
    unit->mAttr |= uCnsTinyChain::ATTR_GROUND_PLANE;
    unit->mGroundLevel = ground;
    ColGroup& group = *unit->getChainGroup(0);
    ColNode& a = *group.getChainNode(0);
    ColNode& b = *group.getChainNode(1);
    a.ShapeScroll = 2;
    a.mR = 1.0f;
    placeNode(a, {0.0f, 2.5f, 0.0f, 0.0f});
    placeNode(b, {10.0f, -3.0f, 0.0f, 0.0f});
    b.mPrevPos = {10.0f, -2.0f, 0.0f, 0.0f};
    b.mR = 0.0f;  // only the capsule of node 0 reaches node 1
    group.solveScrollCollision();
    EXPECT_FLOAT_EQ(a.mMat.m[3][1], ground + 1.0f);
    EXPECT_FLOAT_EQ(b.mMat.m[3][1], ground + 1.0f);
    EXPECT_EQ(b.mPrevPos.y, -2.0f);
    EXPECT_EQ(a.mHitFlags, 0x4u);
    // Without the plane bit nothing is lifted.
    unit->mAttr &= ~uCnsTinyChain::ATTR_GROUND_PLANE;
    placeNode(b, {10.0f, -3.0f, 0.0f, 0.0f});
    group.solveScrollCollision();
    EXPECT_EQ(b.mMat.m[3][1], -3.0f);
}

TEST_F(TinyChainCollisionTest, AFloorOfTheStaticWorldHoldsTheFallingNode) {
    TestedMainPtr main = makeTestedMain();
    main->mFps = 30.0f;
    nQueryStage::Stage stage;
    // The floor y = -3 under the free node's swing.
    const KxVector3 a = nQueryStage::vec(-30, -3, -30), b = nQueryStage::vec(30, -3, -30),
                    c = nQueryStage::vec(30, -3, 30), d = nQueryStage::vec(-30, -3, 30);
    ASSERT_GE(stage.addTriangles({KxTriangle{a, c, b}, KxTriangle{a, d, c}}, sCollision::ATTRIBUTE_BITS), 0);
    // Off, direct queries, and queries over one collection.
    const u32 prefetch = ColGroup::COLLIDE_SCROLL | ColGroup::COLLIDE_PREFETCH;
    for (u32 collide : {0u, u32(ColGroup::COLLIDE_SCROLL), prefetch}) {
        uCnsTinyChain* unit = chain(2, collide);
        uModel* model = unit->getModel();
        for (int f = 0; f < 30; ++f) {
            unit->move();
            model->updateWorldMatrix();
        }
        const ColNode& tip = *unit->getChainGroup(0)->getChainNode(1);
        if (collide == 0) {
            EXPECT_LT(nodePosition(tip).y, -5.0f);
        } else {
            EXPECT_GT(nodePosition(tip).y, -2.1f) << collide;
            EXPECT_LT(nodePosition(tip).y, -1.5f) << collide;
            EXPECT_TRUE(finiteMatrix(model->findJoint(2)->mWorldMatrix));
        }
    }
}
