// The constants the soft body's passes send: the force block with its wind
// switches and blowing rays, the point-wind block and the frame block.
#include <vector>

#include "physics/secondary/SoftBodyTestSupport.h"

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
