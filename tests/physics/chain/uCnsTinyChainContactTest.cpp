// The tiny chain's contact passes: self and chain-to-chain contacts, the
// capsule push split, the model-collision shapes from a chain-collision file,
// and the reflection and friction of the responses.
#include "app/support/TestedMain.h"
#include "physics/chain/TinyChainTestSupport.h"

namespace {

using ContactNode = uCnsTinyChain::cChainNode;
using ContactGroup = uCnsTinyChain::cChainGroup;

// Joints 1-4 along +X, ten apart.
const std::vector<std::array<float, 3>> CONTACT_LIMB = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 0}};

class TinyChainContactTest : public TinyChainTest {
protected:
    // A group of `nodes` free spheres of radius 1 (scale 1), node 0 attached or not.
    ContactGroup& spheres(u32 nodes, u8 rootAttach = 0) {
        CtcSpec spec = oneChain(1, nodes);
        for (auto& node : spec.groups[0].nodes) node.r = 1.0f;
        uCnsTinyChain* unit = applied(makeLimb(CONTACT_LIMB), spec);
        ContactGroup& group = *unit->getChainGroup(0);
        group.getChainNode(0)->mAttach = rootAttach;
        return group;
    }
};

}  // namespace

TEST_F(TinyChainContactTest, SelfContactsSkipNeighboursAndSplitByMass) {
    struct Case {
        const char* name;
        u32 nodes;
        u8 rootAttach;
        f32 massA, massC;
        KxVector3 b, c;  // node 0 at the origin
        f32 endA, endC;  // x of nodes 0 and 2 after the pass
        u32 flags;
    } cases[] = {
        {"two apart, equal masses", 3, 0, 1, 1, {0, 10, 0, 0}, {1, 0, 0, 0}, -0.5f, 1.5f, 1},
        {"two apart, massless", 3, 0, 0, 0, {0, 10, 0, 0}, {1, 0, 0, 0}, -0.5f, 1.5f, 1},
        {"two apart, heavier partner", 3, 0, 1, 3, {0, 10, 0, 0}, {1, 0, 0, 0}, -0.75f, 1.25f, 1},
        {"neighbours never touch", 3, 0, 1, 1, {1, 0, 0, 0}, {0, 10, 0, 0}, 0.0f, 0.0f, 0},
        {"an attached node keeps its place and its share", 3, 1, 1, 1, {0, 10, 0, 0}, {1, 0, 0, 0}, 0.0f, 1.5f, 1},
        {"two nodes have no pair", 2, 0, 1, 1, {1, 0, 0, 0}, {}, 0.0f, 0.0f, 0},
    };
    for (const Case& test : cases) {
        ContactGroup& group = spheres(test.nodes, test.rootAttach);
        ContactNode& a = *group.getChainNode(0);
        a.mMass = test.massA;
        placeNode(a, {});
        placeNode(*group.getChainNode(1), test.b);
        if (test.nodes > 2) {
            group.getChainNode(2)->mMass = test.massC;
            placeNode(*group.getChainNode(2), test.c);
        }
        group.solveSelfCollision();
        EXPECT_NEAR(nodePosition(a).x, test.endA, 1e-5f) << test.name;
        EXPECT_EQ(a.mHitFlags, test.flags) << test.name;
        if (test.nodes > 2) {
            EXPECT_NEAR(nodePosition(*group.getChainNode(2)).x, test.endC, 1e-5f) << test.name;
        }
        EXPECT_TRUE(near3(nodePosition(*group.getChainNode(1)), test.b, 0.0f)) << test.name;
    }
}

TEST_F(TinyChainContactTest, ChainsPushEachOtherAsTheFirstNodesShape) {
    CtcSpec spec;
    spec.groups = {nModelFixture::ctcChain(1, 2), nModelFixture::ctcChain(3, 2), nModelFixture::CtcGroup{}};
    for (auto& group : spec.groups)
        for (auto& node : group.nodes) node.r = 1.0f;
    // The first group's node 0 is a capsule to its next node; the partner
    // nodes count as capsules too, whatever their own shape.
    spec.groups[0].nodes[0].shapeObject = 2;
    uCnsTinyChain* unit = applied(makeLimb(CONTACT_LIMB), spec);
    ContactGroup& first = *unit->getChainGroup(0);
    ContactGroup& second = *unit->getChainGroup(1);
    for (ContactGroup* group : {&first, &second})
        for (u32 i = 0; i < 2; ++i) group->getChainNode(i)->mAttach = 0;
    placeNode(*first.getChainNode(0), {0, 0, 0, 0});
    placeNode(*first.getChainNode(1), {10, 0, 0, 0});
    placeNode(*second.getChainNode(0), {5, 1.5f, -5, 0});
    placeNode(*second.getChainNode(1), {5, 1.5f, 5, 0});
    first.solveChainCollision(second);
    // Crossing capsules 0.5 too close: each side moves a quarter at the
    // middle of its axis, half to each end.
    EXPECT_NEAR(nodePosition(*first.getChainNode(0)).y, -0.125f, 1e-5f);
    EXPECT_NEAR(nodePosition(*first.getChainNode(1)).y, -0.125f, 1e-5f);
    EXPECT_NEAR(nodePosition(*second.getChainNode(0)).y, 1.625f, 1e-5f);
    EXPECT_EQ(first.getChainNode(0)->mHitFlags, 1u);
    EXPECT_EQ(second.getChainNode(0)->mHitFlags, 1u);
    // A group without nodes takes no part.
    first.solveChainCollision(*unit->getChainGroup(2));
    unit->getChainGroup(2)->solveChainCollision(first);
    EXPECT_NEAR(nodePosition(*first.getChainNode(0)).y, -0.125f, 1e-5f);
}

TEST_F(TinyChainContactTest, CapsulePushesGoToTheNearerEnd) {
    struct Case {
        const char* name;
        f32 bx;
        bool record;
        f32 pointX;
        f32 shareA, shareB;
    } cases[] = {
        {"at one end", 10, true, 0, 1, 0},
        {"in the middle", 10, true, 5, 0.5f, 0.5f},
        {"inside both end spheres", 0.5f, true, 0.25f, 0, 0},
        {"no record", 10, false, 0, 0.5f, 0.5f},
    };
    ContactGroup& group = spheres(2);
    ContactNode& a = *group.getChainNode(0);
    ContactNode& b = *group.getChainNode(1);
    for (const Case& test : cases) {
        placeNode(a, {});
        placeNode(b, {test.bx, 0, 0, 0});
        KxContact record;
        record.point = {test.pointX, 0, 0, 0};
        group.pushCapsule(a, b, 1.0f, {0, 2, 0, 0}, test.record ? &record : nullptr);
        EXPECT_NEAR(nodePosition(a).y, 2 * test.shareA, 1e-5f) << test.name;
        EXPECT_NEAR(nodePosition(b).y, 2 * test.shareB, 1e-5f) << test.name;
    }
}

TEST_F(TinyChainContactTest, ModelShapesPushNodesOut) {
    // Joint 2 sits at (10, 0, 0) on the limb; joint 99 does not exist.
    struct Case {
        const char* name;
        nModelFixture::ChainShapeSpec shape;
        KxVector3 node;
        KxVector3 end;
    } cases[] = {
        {"sphere on joint 2", {1, 2, 0xFFF, 0, {0, 1, 0}, {}, 2.0f, {}}, {10, 3, 0, 0}, {10, 4, 0, 0}},
        {"capsule from joint 1 to joint 2", {1, 1, 2, 1, {}, {}, 1.0f, {}}, {5, 1.5f, 0, 0}, {5, 2, 0, 0}},
        {"box turned a quarter about Z", {1, 2, 0xFFF, 3, {}, {1, 3, 1}, 0, {0, 0, 1.5707964f}}, {10, 1.5f, 0, 0},
         {10, 2, 0, 0}},
        {"plain boxes are not read", {1, 2, 0xFFF, 2, {}, {5, 5, 5}, 0, {}}, {10, 0, 0, 0}, {10, 0, 0, 0}},
        {"a missing joint takes the model's matrix", {1, 99, 0xFFF, 0, {3, 0, 0}, {}, 1.0f, {}}, {3, 1.5f, 0, 0},
         {3, 2, 0, 0}},
    };
    for (const Case& test : cases) {
        CtcSpec spec = oneChain(1, 2);
        spec.groups[0].attr = ContactGroup::COLLIDE_MODEL;
        spec.groups[0].reflectCoef = 0.0f;
        for (auto& node : spec.groups[0].nodes) node.r = 1.0f;
        uCnsTinyChain* unit = applied(makeLimb(CONTACT_LIMB), spec);
        ASSERT_NE(unit, nullptr);
        unit->setModelColRes(requestShapes({test.shape}));
        ContactGroup& group = *unit->getChainGroup(0);
        ContactNode& node = *group.getChainNode(1);
        placeNode(node, test.node);
        group.solveModelCollision();
        EXPECT_TRUE(near3(nodePosition(node), test.end)) << test.name;
        EXPECT_EQ(node.mHitFlags, test.end.y != test.node.y ? 2u : 0u) << test.name;
        // Without a reflection the push becomes velocity.
        EXPECT_TRUE(near3(node.mPrevPos, test.node, 0.0f)) << test.name;
    }
}

TEST_F(TinyChainContactTest, ResponsesReflectTheApproachAndRubAcrossTheSurface) {
    struct Case {
        const char* name;
        f32 reflect, friction;
        KxVector3 prev;  // the node at the origin, pushed by (0, 0.1, 0)
        KxVector3 endPrev;
    } cases[] = {
        {"no reflection", 0, 0, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {"mirrored approach", 1, 0, {0.5f, 1, 0, 0}, {0.5f, -0.9f, 0, 0}},
        {"half the approach", 0.5f, 0, {0, 1, 0, 0}, {0, -0.4f, 0, 0}},
        {"moving away is not reflected", 1, 0, {0, -1, 0, 0}, {0, -1, 0, 0}},
        {"friction across the surface", 0, 0.5f, {-1, 0, 0, 0}, {-1 + 0.9005f * 0.5f * 1.0049876f, 0, 0, 0}},
        {"friction along the normal", 0, 0.5f, {0, -1, 0, 0}, {0, -1, 0, 0}},
    };
    ContactGroup& group = spheres(2);
    ContactNode& node = *group.getChainNode(1);
    for (const Case& test : cases) {
        group.mReflectCoef = test.reflect;
        group.mFrictionCoef = test.friction;
        placeNode(node, {});
        node.mPrevPos = test.prev;
        group.respondSphere(node, {0, 0.1f, 0, 0});
        EXPECT_TRUE(near3(nodePosition(node), {0, 0.1f, 0, 0})) << test.name;
        EXPECT_TRUE(near3(node.mPrevPos, test.endPrev, 2e-4f)) << test.name;
    }
    // An attached node is never pushed.
    ContactNode& root = *group.getChainNode(0);
    root.mAttach = 1;
    placeNode(root, {});
    group.respondSphere(root, {0, 1, 0, 0});
    EXPECT_TRUE(near3(nodePosition(root), {}, 0.0f));
}

TEST_F(TinyChainContactTest, AFallingNodeRestsOnAModelBoxUnlessCollisionIsOff) {
    TestedMainPtr main = makeTestedMain();
    main->mFps = 30.0f;
    for (u32 attr : {0u, u32(uCnsTinyChain::ATTR_NO_COLLISION)}) {
        CtcSpec spec = oneChain(1, 2);
        spec.attr = attr;
        spec.groups[0].attr = ContactGroup::COLLIDE_MODEL;
        for (auto& node : spec.groups[0].nodes) node.r = 1.0f;
        uModel* model = makeLimb(CONTACT_LIMB);
        uCnsTinyChain* unit = applied(model, spec);
        // A box under the free node, its top at y = -1 (on the root joint).
        nModelFixture::ChainShapeSpec box{1, 0, 0xFFF, 3, {10, -2, 0}, {3, 1, 3}, 0, {}};
        unit->setModelColRes(requestShapes({box}));
        for (int f = 0; f < 60; ++f) {
            unit->move();
            model->updateWorldMatrix();
        }
        const f32 y = jointPosition(model, 2).y;
        if (attr == 0) {
            EXPECT_GT(y, -0.3f);
        } else {
            EXPECT_LT(y, -5.0f);
        }
    }
}
