// The chain's collision: shapes of a collision model built from a "chc"
// file, attached to its joints and interpolated across the sub-steps,
// nodes pushed out of them, and the collider hits of a frame.
#include <cmath>

#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/nCollisionNode.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/collision/sCollisionNode.h"
#include "physics/chain/ChainTestSupport.h"

namespace {

using nModelFixture::ChainShapeSpec;
using nModelFixture::ChainSpec;

class ChainCollisionTest : public ChainTest {
protected:
    uCnsChain* collidingChain(uModel* model, uModel* colModel, const ChainSpec& spec,
                              const std::vector<ChainShapeSpec>& shapes) {
        rJointChain* chain = requestChain({spec});
        rChainCollision* collision = requestShapes(shapes);
        if (chain == nullptr || collision == nullptr) return nullptr;
        auto* unit = static_cast<uCnsChain*>(uCnsChain::DTI.newInstance());
        mChains.push_back(unit);
        unit->attachModel(model);
        unit->setColModel(colModel);
        unit->setChain(chain);
        unit->setCollision(collision);
        unit->move();
        return unit;
    }
    static KxVector3 shapePosition(const uCnsChain* unit, u32 index) {
        const KxMatrix44& m = unit->getColShapes()[index].mMatrix;
        return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    }
};

// A free node without links or weight: it stays where its joint put it
// unless a shape pushes it.
ChainSpec floatingNode() {
    ChainSpec spec = nModelFixture::limbChainSpec(2);
    spec.gravity = 0.0f;
    spec.nodes[1].links = {};
    spec.nodes[1].radius = 0.01f;
    spec.nodes[1].damping = 0.0f;
    return spec;
}

}  // namespace

TEST_F(ChainCollisionTest, AHangingNodeIsPushedOutOfASphereAndRestsOnIt) {
    uModel* model = makeLimb({{0.0f, -10.0f, 0.0f}});
    ChainSpec spec = nModelFixture::limbChainSpec(2);
    spec.nodes[1].radius = 0.5f;
    ChainShapeSpec sphere;
    sphere.flags = 0;  // in world space at its record position
    sphere.point0 = {0.2f, -11.0f, 0.0f};
    sphere.radius = 2.0f;
    uCnsChain* unit = collidingChain(model, model, spec, {sphere});
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->mCP.mColInfoNum, 1u);
    EXPECT_TRUE(unit->mStaticColEnable);
    for (int i = 0; i < 200; ++i) frame(unit, model);
    const KxVector3 node = unit->getNodeWork(0)[1].mPosition;
    const KxVector3 centre{0.2f, -11.0f, 0.0f, 0.0f};
    // Pushed out in every pass, the node ends a step at most one pass's
    // fall (F h^2 = 2.45 / 16) inside the surface.
    EXPECT_GE((node - centre).length(), 2.5f - 2.45f / 16.0f);
    EXPECT_LT((node - centre).length(), 2.6f);
    // Settled: it does not drift.
    for (int i = 0; i < 30; ++i) frame(unit, model);
    EXPECT_LT((unit->getNodeWork(0)[1].mPosition - node).length(), 1e-3f);
    // Without the shape resource the shape pass is off.
    unit->setCollision(nullptr);
    frame(unit, model);
    EXPECT_FALSE(unit->mStaticColEnable);
}

TEST_F(ChainCollisionTest, CapsuleEndsFollowTheirSecondJointOrStayWhenItIsNone) {
    uModel* model = makeLimb({{0.0f, -10.0f, 0.0f}, {0.0f, -5.0f, 0.0f}});
    struct Case {
        u16 second;
        f32 endY;
    };
    const Case cases[] = {{0xFFF, 3.0f}, {0xFFFF, 3.0f}, {2, 3.0f - 5.0f}};
    std::vector<ChainShapeSpec> shapes;
    for (const Case& test : cases) {
        ChainShapeSpec capsule;
        capsule.kind = 1;
        capsule.jointNo = 1;
        capsule.jointNo2 = test.second;
        capsule.point0 = {0.0f, 1.0f, 0.0f};
        capsule.point1 = {0.0f, 3.0f, 0.0f};
        capsule.radius = 0.5f;
        shapes.push_back(capsule);
    }
    // Attached to a joint the collision model lacks: left at its record position.
    ChainShapeSpec stray;
    stray.jointNo = 200;
    stray.point0 = {4.0f, 5.0f, 6.0f};
    stray.radius = 1.0f;
    shapes.push_back(stray);
    uCnsChain* unit = collidingChain(model, model, nModelFixture::limbChainSpec(2), shapes);
    ASSERT_NE(unit, nullptr);
    for (u32 i = 0; i < 3; ++i) {
        const auto* capsule = static_cast<const KxGeomCapsule*>(unit->getColShapes()[i].mpGeometry);
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->mCapsule.p0.y, 1.0f) << i;
        EXPECT_NEAR(capsule->mCapsule.p1.y, cases[i].endY, 1e-5f) << i;
    }
    const uCnsChain::ColShape& left = unit->getColShapes()[3];
    EXPECT_EQ(left.mFlags & rChainCollision::FLAG_ATTACHED, 0u);
    frame(unit, model);
    EXPECT_TRUE(sameRows(left.mMatrix, KxMatrix44::identity()));
    EXPECT_EQ(static_cast<const KxGeomSphere*>(left.mpGeometry)->mSphere.pos.y, 5.0f);
}

TEST_F(ChainCollisionTest, AttachedShapesMoveInSubStepsAndOnlyTheRotatedBoxTurns) {
    uModel* model = makeLimb({{0.0f, -10.0f, 0.0f}});
    uModel* colModel = makeLimb({{0.0f, -10.0f, 0.0f}});
    ChainShapeSpec sphere;
    sphere.jointNo = 1;
    sphere.radius = 1.0f;
    uCnsChain* unit = collidingChain(model, colModel, nModelFixture::limbChainSpec(2), {sphere});
    ASSERT_NE(unit, nullptr);
    EXPECT_NEAR(shapePosition(unit, 0).y, -10.0f, 1e-5f);
    // The joint moves by D = (4, 2, 0): half of it in the first of two sub-steps.
    colModel->getJoint(1)->mTrans = {4.0f, -8.0f, 0.0f, 0.0f};
    colModel->updateWorldMatrix();
    unit->updateShapeTransforms();
    unit->resetShapeInterpolation();
    unit->interpolateShapes();
    EXPECT_NEAR(shapePosition(unit, 0).x, 2.0f, 1e-5f);
    EXPECT_NEAR(shapePosition(unit, 0).y, -9.0f, 1e-5f);
    unit->interpolateShapes();
    EXPECT_NEAR(shapePosition(unit, 0).x, 4.0f, 1e-5f);
    EXPECT_NEAR(shapePosition(unit, 0).y, -8.0f, 1e-5f);
    unit->settleShapes();

    // A node at (0.9, 0.9) from a 2 x 2 box turned 45 degrees about Z lies
    // inside the axis-aligned box (kind 2) but outside the turned one (kind 3).
    const f32 s = std::sin(0.3926991f), c = std::cos(0.3926991f);
    for (u8 kind : {u8(2), u8(3)}) {
        uModel* shapes = makeLimb({{0.0f, -10.0f, 0.0f}});
        shapes->getJoint(1)->mQuat = {0.0f, 0.0f, s, c};
        shapes->updateWorldMatrix();
        uModel* nodes = makeLimb({{0.9f, -9.1f, 0.0f}});
        ChainShapeSpec box;
        box.kind = kind;
        box.jointNo = 1;
        box.point1 = {2.0f, 2.0f, 2.0f};
        uCnsChain* chain = collidingChain(nodes, shapes, floatingNode(), {box});
        ASSERT_NE(chain, nullptr);
        frame(chain, nodes);
        const KxVector3 node = chain->getNodeWork(0)[1].mPosition;
        if (kind == 2) {
            EXPECT_GT(std::fmax(std::fabs(node.x), std::fabs(node.y + 10.0f)), 1.0f) << "kind 2";
        } else {
            EXPECT_NEAR(node.x, 0.9f, 1e-5f) << "kind 3";
            EXPECT_NEAR(node.y, -9.1f, 1e-5f) << "kind 3";
        }
    }
}

TEST_F(ChainCollisionTest, AFrameKeepsEightColliderHitsAndTheNinthReplacesTheEighth) {
    uModel* model = makeLimb({{0.0f, -10.0f, 0.0f}});
    uCnsChain* unit = makeChain(model, requestChain({nModelFixture::limbChainSpec(2)}));
    KxGeomSphere spheres[9];
    for (KxGeomSphere& sphere : spheres) unit->addColliderHit(&sphere);
    EXPECT_EQ(unit->getColliderHitNum(), 8u);
    EXPECT_EQ(unit->getColliderHit(6), &spheres[6]);
    EXPECT_EQ(unit->getColliderHit(7), &spheres[8]);
    // The collider's callback keeps only contacts (phase 0) with a geometry.
    const u32 before = unit->getColliderHitNum();
    uCnsChain::onColliderHit(unit, 1, nullptr, nullptr, nullptr, 0, 0, 0, 0, false);
    EXPECT_EQ(unit->getColliderHitNum(), before);
    // The collider node exists only while collider collision is on.
    unit->setColliderCollision(true);
    EXPECT_TRUE(unit->isColliderCollision());
    ASSERT_NE(unit->getColliderNode(), nullptr);
    EXPECT_EQ(unit->getColliderNode()->getGeometry(0), &unit->getChainBounds());
    unit->setColliderCollision(false);
    EXPECT_EQ(unit->getColliderNode(), nullptr);
}

TEST_F(ChainCollisionTest, StaticCollisionHoldsAHangingNodeAboveAFloor) {
    // The floor y = -10.5 (normal +y) under a pair that would hang to -11.
    nQueryStage::Stage stage;
    const KxVector3 a = nQueryStage::vec(-20, -10.5f, -20), b = nQueryStage::vec(20, -10.5f, -20),
                    c = nQueryStage::vec(20, -10.5f, 20), d = nQueryStage::vec(-20, -10.5f, 20);
    ASSERT_GE(stage.addTriangles({KxTriangle{a, c, b}, KxTriangle{a, d, c}}, sCollision::ATTRIBUTE_BITS), 0);
    for (bool on : {false, true}) {
        uModel* model = makeLimb({{0.0f, -10.0f, 0.0f}});
        ChainSpec spec = nModelFixture::limbChainSpec(2);
        spec.nodes[1].radius = 0.2f;
        rJointChain* chain = requestChain({spec});
        auto* unit = static_cast<uCnsChain*>(uCnsChain::DTI.newInstance());
        mChains.push_back(unit);
        unit->mScrCollision = on;
        unit->attachModel(model);
        unit->setChain(chain);
        for (int i = 0; i < 120; ++i) frame(unit, model);
        const f32 y = unit->getNodeWork(0)[1].mPosition.y;
        if (on) {
            EXPECT_GT(unit->getStaticHits().getCount(), 0u);
            EXPECT_GT(y, -10.5f);
            EXPECT_LT(y, -10.0f);
        } else {
            EXPECT_NEAR(y, -11.0f, 1e-2f);
        }
    }
}

TEST_F(ChainCollisionTest, AColliderSphereTheCollisionSystemReportsPushesTheNodeOut) {
    nQueryStage::Stage stage;
    sCollision::Collider& collider = stage.collision->getCollider();
    collider.init(8);
    collider.setParallel(false, false);
    cDynamicBVHCollision::createTraverseWork();
    KxGeomSphere obstacle;
    obstacle.mSphere = {{0.2f, -11.0f, 0.0f}, 1.0f};
    sCollision::Node passive(&obstacle);
    for (bool on : {false, true}) {
        uModel* model = makeLimb({{0.0f, -10.0f, 0.0f}});
        ChainSpec spec = nModelFixture::limbChainSpec(2);
        spec.nodes[1].radius = 0.5f;
        uCnsChain* unit = makeChain(model, requestChain({spec}));
        unit->setColliderCollision(on);
        for (int i = 0; i < 120; ++i) {
            collider.beginFrame();
            collider.registPassiveNode(&passive, 1);
            unit->move();
            collider.update();
            model->updateWorldMatrix();
        }
        const KxVector3 node = unit->getNodeWork(0)[1].mPosition;
        const f32 distance = (node - KxVector3{0.2f, -11.0f, 0.0f, 0.0f}).length();
        if (on) {
            EXPECT_EQ(unit->getColliderHitNum(), 1u);
            EXPECT_EQ(unit->getColliderHit(0), &obstacle);
            EXPECT_GE(distance, 1.5f - 2.45f / 16.0f);
        } else {
            EXPECT_LT(distance, 0.3f);
        }
    }
}
