// The constants the soft body's passes send: the force block with its wind
// switches and blowing rays, the point-wind block and the frame block; the
// relaxation, collision and projection blocks.
#include <cstring>
#include <vector>

#include "physics/secondary/SoftBodyTestSupport.h"
#include "physics/secondary/uISC.h"

TEST_F(SoftBodyTest, TheForceBlockCarriesWindsAndRaysAndApproximateCollisionSwitchesTheWindsOff) {
    uModel* arm = nullptr;
    uSimSoftBody* body = attached(nModelFixture::softStrip(), &arm);
    ASSERT_NE(body, nullptr);
    arm->mWorldSphere = {0.0f, 0.0f, 0.0f, 1.0f};
    body->mWindDir = {0.0f, 1.0f, 0.0f, 0.0f};
    body->mWindPower = 20.0f;
    body->mGrassWind = body->mDetailedWind = body->mPseudoWind = true;
    body->mSbRayStartPos1 = {0.0f, 3.0f, 4.0f, 0.0f};
    body->mSbRayRadius1 = 2.0f;
    body->mSbRayAttenuator0 = 0.25f;
    for (bool approximate : {false, true}) {
        SCOPED_TRACE(approximate ? "approximate screen collision" : "plain");
        body->mApproxScrCollision = approximate;
        std::vector<f32> rows(28, -1.0f);
        body->writeForceBlock(rows.data(), 3);
        const f32 on = approximate ? 0.0f : 1.0f;
        EXPECT_EQ(std::vector<f32>(rows.begin(), rows.begin() + 8), (std::vector<f32>{0, 1, 0, on, 3, 20, on, on}));
        // The rays as set, with both powers 0: the defaults' start (0, 0, -700) is 700 from the centre.
        EXPECT_EQ(std::vector<f32>(rows.begin() + 8, rows.begin() + 24),
                  (std::vector<f32>{0, 0, 1, 0, 0, 0, -700, 0, 0, 0, 1, 2, 0, 3, 4, 0}));
        EXPECT_EQ(std::vector<f32>(rows.begin() + 24, rows.end()), (std::vector<f32>{0.25f, 0, 700, 5}));
    }
}

TEST_F(SoftBodyTest, ThePointWindAndFrameBlocksHoldWhatTheSamplingAndTheFrameLeft) {
    uSimSoftBody* body = makeBody();
    body->mPointWind[0] = {1.0f, 2.0f, 3.0f, 4.0f};
    body->mPointWindPower[0] = 80.0f;
    body->mPointWindPower[7] = 5.0f;
    std::vector<f32> rows(64, -1.0f);
    body->writePointWindBlock(rows.data());
    std::vector<f32> expected(64, 0.0f);
    expected[0] = 1, expected[1] = 2, expected[2] = 3, expected[3] = 4;
    expected[32] = 80;
    expected[60] = 5;
    EXPECT_EQ(rows, expected);
    body->mBaseMatrix.m[3][0] = 6.0f;
    body->computeFrame(uSimSoftBody::POSE_NO_STEP);
    std::vector<f32> frame(48, -1.0f);
    body->writeFrameBlock(frame.data());
    // Rows 0-2 the inverse base, 3-5 and 6-8 the identity motion, 9-11 the base.
    EXPECT_EQ(frame[3], -6.0f);
    EXPECT_EQ(std::vector<f32>(frame.begin() + 12, frame.begin() + 24),
              (std::vector<f32>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(frame[39], 6.0f);
}

TEST_F(SoftBodyTest, TheRelaxAndCollisionBlocksCarryTheSettingsAndZerosWhereNothingSetsThem) {
    uSimSoftBody* body = makeBody();
    body->mAlpha = 0.75f;
    body->mWeightOffset = -0.25f;
    std::vector<f32> relax(4, -1.0f);
    body->writeRelaxBlock(relax.data());
    EXPECT_EQ(relax, (std::vector<f32>{0.75f, -0.25f, 1.0f, 0.0f}));
    body->mShapeSet[uSimSoftBody::SHAPE_SPHERE].mNum = 2;
    body->mShapeSet[uSimSoftBody::SHAPE_TRIANGLE].mNum = 3;
    body->mShapeSet[uSimSoftBody::SHAPE_BOX].mNum = 4;
    body->mShapeSet[uSimSoftBody::SHAPE_CAPSULE].mNum = 5;
    body->mNCollision = true;
    body->mNCGlobalWeight = 0.5f;
    body->mVtxColSize = 2.0f;
    body->mAvoidZFight = 0.125f;
    for (u32 ready : {0u, 1u}) {
        body->mIsApproxScrReady = ready;
        std::vector<f32> words(20, -1.0f);
        body->writeCollisionBlock(words.data());
        const f32 step = 0.015625f;
        EXPECT_EQ(words, (std::vector<f32>{step, 2, step, 3, step, 4, step, 0, step, 5, 0, f32(ready), 0, 0, 0, 0, 1,
                                           0.5f, 2.0f, 0.125f}));
    }
}

TEST_F(SoftBodyTest, TheProjectionBlockTakesTheImageSpaceUnitOnlyWhileItLives) {
    uSimSoftBody* body = makeBody();
    body->mApproxLocalViewProj = KxMatrix44::rotationY(0.5f);
    body->mApproxLocalDepthAxis = {0.0f, 7.0f, 0.0f, 0.0f};
    auto* isc = kxNew<uISC>();
    isc->setBeFlag(cUnit::BE_ALIVE);
    // Its world camera, the base matrix the identity.
    isc->mViewProj = KxMatrix44::rotationX(0.25f);
    isc->mDepthAxis = {1.0f, 2.0f, 3.0f, 0.0f};
    body->setISC(isc);
    const auto words = [&] {
        std::vector<f32> block(136, -1.0f);
        body->writeProjectionBlock(block.data());
        return block;
    };
    const auto matrixAt = [](const std::vector<f32>& block, u32 first) {
        KxMatrix44 m;
        for (u32 i = 0; i < 16; ++i) m.m[i / 4][i % 4] = block[first + i];
        return m;
    };
    std::vector<f32> alive = words();
    EXPECT_EQ(body->getAliveISC(), isc);
    EXPECT_EQ(std::memcmp(matrixAt(alive, 0).m, isc->mViewProj.m, 64), 0);
    EXPECT_EQ(std::memcmp(matrixAt(alive, 16).m, body->mApproxLocalViewProj.m, 64), 0);
    EXPECT_EQ(std::vector<f32>(alive.begin() + 128, alive.begin() + 136), (std::vector<f32>{1, 2, 3, -1, 0, 7, 0, -1}));
    EXPECT_EQ(alive[32], -1.0f) << "rows the passes do not own keep what the block held";
    // A unit that died gives the fallback: a zero matrix and axis.
    isc->setBeFlag(cUnit::BE_DELETING);
    std::vector<f32> dead = words();
    EXPECT_EQ(body->getAliveISC(), nullptr);
    EXPECT_EQ(std::vector<f32>(dead.begin(), dead.begin() + 16), std::vector<f32>(16, 0.0f));
    EXPECT_EQ(std::vector<f32>(dead.begin() + 128, dead.begin() + 131), std::vector<f32>(3, 0.0f));
    EXPECT_EQ(std::memcmp(matrixAt(dead, 16).m, body->mApproxLocalViewProj.m, 64), 0);
    body->setISC(nullptr);
    kxDelete(isc);
}
