// The chain job's full step and its job runs with the shape copies.
#include <cstring>

#include "core/math/KxRandom.h"
#include "core/support/RecordingAllocator.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/MatrixCompare.h"
#include "physics/secondary/ChainJobTestSupport.h"
#include "physics/secondary/ChainRotation.h"

namespace {

// A chain whose node 0 is fixed and whose other nodes hang free with no
// links: gravity 1, step time 1, one iteration, no damping.
ChainRig freeNodes(u32 nodes) {
    ChainRig rig(nodes, CHAIN_TYPE_SPRING);
    rig.mParam.mGravity = 1.0f;
    rig.mParam.mStepTime = 1.0f;
    rig.mParam.mSolve = 1;
    for (u32 i = 0; i < nodes; ++i) rig.work(i).mKind = CHAIN_KIND_ROOT;
    return rig;
}

TEST(ChainIntegrate, OneSubStepMovesAFreeNodeBySemiImplicitEuler) {
    struct Case {
        const char* name;
        f32 mass;
        KxVector3 extForce;
        KxVector3 force;
        KxVector3 velocity;  // also the displacement, h being 1
    };
    const Case cases[] = {
        {"gravity only: the mass cancels", 2.0f, {}, chainVec(0, -2, 0), chainVec(0, -1, 0)},
        {"mass 0 integrates as mass 1", 0.0f, chainVec(0, 0, 3), chainVec(0, 0, 3), chainVec(0, 0, 3)},
        {"an external force divides by the mass", 4.0f, chainVec(0, 0, 4), chainVec(0, -4, 4), chainVec(0, -1, 1)},
    };
    for (const Case& test : cases) {
        ChainRig rig = freeNodes(1);
        rig.info(0).mMass = test.mass;
        rig.work(0).mExtForce = test.extForce;
        rig.place(0, chainVec(1, 2, 3));
        rig.work(0).mPos.w = 7.0f;
        rig.mJob.integrate();
        EXPECT_TRUE(near3(rig.work(0).mForce, test.force)) << test.name;
        EXPECT_TRUE(near3(rig.work(0).mVelocity, test.velocity)) << test.name;
        EXPECT_TRUE(near3(rig.work(0).mPos, chainVec(1, 2, 3) + test.velocity)) << test.name;
        // Only x, y and z change.
        EXPECT_EQ(rig.work(0).mPos.w, 7.0f) << test.name;
    }
}

TEST(ChainIntegrate, SolveTimesNodeCountSubStepsShareTheFrameAndTheCollidersMoveOncePerIteration) {
    ChainRig rig = freeNodes(2);
    rig.info(0).mFlag = CHAIN_NODE_FIXED;
    rig.mParam.mSolve = 2;
    rig.mParam.mColInfoNum = 1;
    rig.mJob.mMoveCollider = 1;
    ChainColInfo& col = rig.mCol[0];
    col.mFlag = CHAIN_COLLIDER_MOVING;
    col.mPrevQuat = {0.0f, 0.0f, 0.0f, 1.0f};
    col.mQuat = chainArcRotation(chainVec(1, 0, 0), chainVec(0, 1, 0));
    col.mMoveRateStep = 0.5f;
    col.mMoveStep = chainVec(0, 0, 1);
    rig.mJob.integrate();
    // Four sub-steps of h = 1/4 under gravity: v = -1, moved -(1+2+3+4)/16.
    EXPECT_TRUE(near3(rig.work(1).mVelocity, chainVec(0, -1, 0)));
    EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(0, -0.625f, 0)));
    // The fixed node is neither forced nor moved.
    EXPECT_TRUE(near3(rig.work(0).mPos, chainVec(0, 0, 0)));
    EXPECT_TRUE(near3(rig.work(0).mVelocity, chainVec(0, 0, 0)));
    // Two iterations: the collider reaches parameter 1 and two position steps.
    EXPECT_FLOAT_EQ(col.mMoveRate, 1.0f);
    EXPECT_TRUE(near3(chainTranslation(col.mMatrix), chainVec(0, 0, 2)));
    EXPECT_TRUE(sameMatrix(col.mMatrix, [&] {
        KxMatrix44 m = chainQuatMatrix(col.mQuat);
        m.m[3][2] = 2.0f;
        return m;
    }()));
}

TEST(ChainIntegrate, DampingReachesFixedNodesAndRunsWithoutIterations) {
    struct Case {
        const char* name;
        u32 solve;
        u8 flag;
    };
    const Case cases[] = {
        {"a fixed node", 1, CHAIN_NODE_FIXED},
        {"no iterations", 0, 0},
    };
    for (const Case& test : cases) {
        ChainRig rig = freeNodes(1);
        rig.mParam.mSolve = test.solve;
        rig.mParam.mSpeedDump = 0.25f;
        rig.mBlock.mInfo.mDampScale = 2.0f;
        rig.mBlock.mInfo.mTimeRate = 0.5f;
        rig.info(0).mFlag = test.flag;
        rig.info(0).mDamp = 1.0f;
        rig.work(0).mVelocity = chainVec(4, 0, -8);
        rig.mJob.integrate();
        // a = 0.5: (1 - 0.5 x 1) x (1 - 0.25 x 2 x 0.5).
        EXPECT_TRUE(near3(rig.work(0).mVelocity, chainVec(1.5f, 0, -3))) << test.name;
        EXPECT_TRUE(near3(rig.work(0).mPos, chainVec(0, 0, 0))) << test.name;
    }
}

TEST(ChainIntegrate, RandomDampingDrawsOneValuePerNodeFromTheGlobalGenerator) {
    kxGlobalRandom.setSeed(1234);
    KxRandom expected = kxGlobalRandom.snapshot();
    ChainRig rig = freeNodes(3);
    rig.mParam.mSolve = 0;
    rig.mParam.mSpeedDump = 0.5f;
    rig.mParam.mRandomDumpingFlag = 1;
    for (u32 i = 0; i < 3; ++i) rig.work(i).mVelocity = chainVec(1, 2, 4);
    rig.mJob.integrate();
    for (u32 i = 0; i < 3; ++i) {
        const f32 g = 1.0f - f32(expected.next() & 0xFFFFu) * 0.5f * (1.0f / 65536.0f) * 1.0f;
        EXPECT_GE(g, 0.5f);
        EXPECT_LE(g, 1.0f);
        EXPECT_EQ(rig.work(i).mVelocity.x, g) << i;
        EXPECT_EQ(rig.work(i).mVelocity.z, 4.0f * g) << i;
    }
    EXPECT_EQ(kxGlobalRandom.next(), expected.next());
}

TEST(ChainIntegrate, WithoutNodesNothingIsIntegratedOrDampedAndNoRandomIsDrawn) {
    kxGlobalRandom.setSeed(99);
    KxRandom expected = kxGlobalRandom.snapshot();
    ChainRig rig = freeNodes(1);
    rig.mBlock.mInfo.mNodeNum = 0;
    rig.mParam.mRandomDumpingFlag = 1;
    rig.mParam.mSpeedDump = 0.5f;
    rig.work(0).mVelocity = chainVec(1, 1, 1);
    rig.mJob.integrate();
    EXPECT_TRUE(near3(rig.work(0).mVelocity, chainVec(1, 1, 1)));
    EXPECT_EQ(kxGlobalRandom.next(), expected.next());
}

// ---- Job runs ----

// The rig's buffers given to the job only through its buffer table.
void fillTable(ChainRig& rig) {
    cChainJob& job = rig.mJob;
    job.bind(nullptr, nullptr, nullptr);
    job.bindJoints(nullptr, nullptr, nullptr, ChainRig::MAX_NODES);
    job.bindColliders(nullptr, nullptr, nullptr);
    void* inputs[] = {&rig.mParam, &rig.mBlock.mInfo, rig.mMap, rig.mAttr, rig.mCol, rig.mWork};
    for (u32 k = 0; k < 6; ++k) job.getBuffer(k).mpData = inputs[k];
    job.getBuffer(CoprocessorObject::OUTPUT_BASE + cChainJob::OUTPUT_MOTION_JOINT).mpData = rig.mMotion;
    job.getBuffer(CoprocessorObject::OUTPUT_BASE + cChainJob::OUTPUT_RESULT_JOINT).mpData = rig.mResult;
}

TEST(ChainJobRun, KindsOneAndFourCollideWithShapeCopiesThatFinishFrees) {
    for (u32 kind : {u32(cChainJob::PASS_COLLIDE), u32(cChainJob::PASS_STEP)}) {
        cRecordingAllocator allocator;
        cSlotOverride slot(KX_SLOT_GLOBAL, &allocator);
        ChainRig rig = freeNodes(1);
        KxGeomSphere sphere;
        sphere.mSphere = {{0.0f, 0.0f, 0.0f}, 1.0f};
        rig.collider(0, CHAIN_COLLIDER_SPHERE, &sphere, 5);
        rig.mCol[0].mpShape = &sphere;
        rig.mShapes[0] = nullptr;  // the job finds the shape through the collider
        rig.mJob.mCollide = 1;
        rig.info(0).mRadius = 0.5f;
        rig.place(0, chainVec(0.5f, 0, 0));
        fillTable(rig);
        rig.mJob.mPassKind = kind;
        rig.mJob.prepare();
        EXPECT_EQ(rig.mJob.mppShape, nullptr);
        rig.mJob.run();
        // The array and one copy, of the sphere's values and its own class.
        EXPECT_EQ(allocator.mAllocs, 2u) << kind;
        ASSERT_NE(rig.mJob.mppShape, nullptr);
        ASSERT_NE(rig.mJob.mppShape[0], nullptr);
        EXPECT_NE(rig.mJob.mppShape[0], &sphere);
        EXPECT_EQ(rig.mJob.mppShape[0]->getDTI(), &KxGeomSphere::DTI);
        EXPECT_EQ(static_cast<KxGeomSphere*>(rig.mJob.mppShape[0])->mSphere.r, 1.0f);
        EXPECT_EQ(rig.mJob.mContactAttr, 5u) << kind;
        EXPECT_GE(rig.work(0).mPos.x, 1.5f - 1e-4f) << kind;
        rig.mJob.finish();
        EXPECT_EQ(allocator.mFrees, 2u) << kind;
        EXPECT_EQ(rig.mJob.mppShape, nullptr);
    }
}

TEST(ChainJobRun, WithoutCollidersOrOutsideKindsOneAndFourNothingIsAllocatedOrFreed) {
    struct Case {
        u32 kind;
        u32 colliders;
    };
    const Case cases[] = {
        {cChainJob::PASS_STEP, 0}, {cChainJob::PASS_COLLIDE, 0}, {cChainJob::PASS_FORCE, 1},
        {cChainJob::PASS_WRITE_BACK, 1}, {7, 1},
    };
    for (const Case& test : cases) {
        cRecordingAllocator allocator;
        cSlotOverride slot(KX_SLOT_GLOBAL, &allocator);
        ChainRig rig = freeNodes(1);
        KxGeomSphere sphere;
        if (test.colliders > 0) rig.collider(0, CHAIN_COLLIDER_SPHERE, &sphere);
        rig.mCol[0].mpShape = &sphere;
        fillTable(rig);
        rig.mJob.mPassKind = test.kind;
        rig.mJob.prepare();
        rig.mJob.run();
        rig.mJob.finish();
        EXPECT_EQ(allocator.mAllocs, 0u) << test.kind;
        EXPECT_EQ(allocator.mFrees, 0u) << test.kind;
    }
}

TEST(ChainJobRun, WithoutMemoryForTheCopiesTheStepRunsWithoutColliders) {
    cRecordingAllocator allocator;
    allocator.mRefuse = true;
    cSlotOverride slot(KX_SLOT_GLOBAL, &allocator);
    ChainRig rig = freeNodes(1);
    KxGeomSphere sphere;
    sphere.mSphere = {{0.0f, 0.0f, 0.0f}, 1.0f};
    rig.collider(0, CHAIN_COLLIDER_SPHERE, &sphere);
    rig.mCol[0].mpShape = &sphere;
    rig.mJob.mCollide = 1;
    rig.place(0, chainVec(0.5f, 0, 0));
    fillTable(rig);
    rig.mJob.mPassKind = cChainJob::PASS_STEP;
    rig.mJob.prepare();
    rig.mJob.run();
    rig.mJob.finish();
    EXPECT_EQ(allocator.mFrees, 0u);
    EXPECT_TRUE(near3(rig.work(0).mPos, chainVec(0.5f, -1.0f, 0)));
}

TEST(ChainJobRun, AStepThroughTheTableMatchesTheStepOnBoundBuffers) {
    ChainRig direct = freeNodes(2);
    direct.mParam.mSolve = 2;
    direct.work(1).mExtForce = chainVec(1, 0, 0);
    ChainRig table(direct);
    direct.mJob.integrate();
    fillTable(table);
    table.mJob.mPassKind = cChainJob::PASS_STEP;
    table.mJob.prepare();
    table.mJob.run();
    table.mJob.finish();
    for (u32 i = 0; i < 2; ++i) EXPECT_EQ(std::memcmp(&direct.work(i), &table.work(i), sizeof(ChainNodeWork)), 0) << i;
}

TEST(ChainLoadShapes, TypeThreeCopiesOnlyTheBoxCornersAndOddCollidersGetNoCopy) {
    ChainRig rig = freeNodes(1);
    KxGeomAABB box;
    box.mAABB = {chainVec(-1, -2, -3), chainVec(1, 2, 3)};
    KxGeomOBB oriented;
    rig.collider(0, CHAIN_COLLIDER_OBB, nullptr);
    rig.collider(1, CHAIN_COLLIDER_OBB, nullptr);
    rig.collider(2, 4, nullptr);
    rig.collider(3, CHAIN_COLLIDER_SPHERE, nullptr);
    rig.mCol[0].mpShape = &box;
    rig.mCol[1].mpShape = &oriented;
    rig.mCol[2].mpShape = &box;
    rig.mCol[3].mpShape = nullptr;
    rig.mJob.mPassKind = cChainJob::PASS_STEP;
    rig.mJob.prepare();
    rig.mJob.loadShapes();
    KxGeometry** shapes = rig.mJob.mppShape;
    ASSERT_NE(shapes, nullptr);
    ASSERT_NE(shapes[0], nullptr);
    const KxAABB& corners = static_cast<KxGeomAABB*>(shapes[0])->mAABB;
    EXPECT_TRUE(near3(corners.minpos, chainVec(-1, -2, -3)));
    EXPECT_TRUE(near3(corners.maxpos, chainVec(1, 2, 3)));
    // An oriented box gives its first two vectors, read as the corners.
    ASSERT_NE(shapes[1], nullptr);
    EXPECT_TRUE(near3(static_cast<KxGeomAABB*>(shapes[1])->mAABB.minpos,
                      chainVec(oriented.mOBB.coord.m[0][0], oriented.mOBB.coord.m[0][1], oriented.mOBB.coord.m[0][2])));
    EXPECT_EQ(shapes[2], nullptr);
    EXPECT_EQ(shapes[3], nullptr);
    rig.mJob.finish();
    EXPECT_EQ(rig.mJob.mppShape, nullptr);
}

}  // namespace
