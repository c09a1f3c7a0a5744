// The soft body's draw-time step: the gate of passes, pause, switch and
// culling, the state that restarts the ring, the fixed-step clock, the
// passes a draw records and the ring they leave.
#include "app/support/TestedMain.h"
#include "physics/secondary/SoftBodyPassSupport.h"

namespace {

constexpr u32 COMMON_PASS = uSimSoftBody::COMMON_UNIT_PASS;

bool isPermutation(const uSimSoftBody::Level& level) {
    u32 seen = 0;
    for (u32 index : level.mRingIndex) seen |= index < 3 ? 1u << index : 8u;
    return seen == 7;
}

}  // namespace

class SoftBodyStepTest : public SoftBodyPassTest {
protected:
    void SetUp() override {
        SoftBodyPassTest::SetUp();
        mMain = makeTestedMain();
        mMain->mFps = 60.0f;
        setFrameSeconds(1.0f / 60.0f);
    }
    void TearDown() override {
        mMain.reset();
        SoftBodyPassTest::TearDown();
    }
    void setFrameSeconds(f32 seconds) { mMain->mDeltaTime = seconds * 60.0f; }
    uSimSoftBody* makeStepBody(const nModelFixture::SoftBodySample* sample = nullptr) {
        uModel* target = makeTarget(sample != nullptr ? sample->model : nModelFixture::skinnedArm());
        if (target == nullptr) return nullptr;
        uSimSoftBody* body = makeBody(sample != nullptr ? sample->map : nModelFixture::softStrip(ROWS), target);
        if (body != nullptr && sample == nullptr) body->mSimCulling = false;
        return body;
    }
    // One draw in pass `viewport`; the number of passes it recorded.
    u32 drawOnce(uSimSoftBody& body, u32 viewport = COMMON_PASS) {
        beginFrame(viewport, 1);
        const u32 before = mDraw.getItemCount();
        body.mPassNo = 0;
        body.draw(mDraw);
        const u32 recorded = mDraw.getItemCount() - before;
        endFrame();
        return recorded != 0 ? body.mPassNo : 0;
    }
    TestedMainPtr mMain;
};

TEST_F(SoftBodyStepTest, TheFirstSimulatedDrawInitialisesTheRingAndTheNextRuns) {
    uSimSoftBody* body = makeStepBody();
    ASSERT_NE(body, nullptr);
    // A camera viewport pass only notes the target's visibility.
    body->mViewVisible[0] = 12345;
    EXPECT_EQ(drawOnce(*body, 0), 0u);
    EXPECT_NE(body->mViewVisible[0], 12345);
    EXPECT_EQ(body->mSimState, 0u);
    // The pose and the three ring initialisations, as two steps.
    EXPECT_EQ(drawOnce(*body), 4u);
    EXPECT_EQ(body->mSimState, 2u);
    EXPECT_EQ(body->mStepNum, 2u);
    EXPECT_EQ(body->mDrawRingIndex, 1u);
    EXPECT_EQ(body->mSimFrame, 1u);
    EXPECT_FALSE(body->mResetRequest);
    // One step: pose, integration, 8 relaxations, collision, two resolves.
    EXPECT_EQ(drawOnce(*body), 13u);
    EXPECT_EQ(body->mSimState, 1u);
    EXPECT_EQ(body->mStepNum, 1u);
    const uSimSoftBody::Level* level = body->getLevel(0);
    EXPECT_TRUE(isPermutation(*level));
    EXPECT_EQ(body->mDrawRingIndex, level->mRingIndex[1]);
    // Switched off it idles; back on it restarts from the target pose.
    body->stop();
    EXPECT_EQ(drawOnce(*body), 0u);
    EXPECT_EQ(body->mSimState, 0u);
    body->start();
    EXPECT_EQ(drawOnce(*body), 4u);
    EXPECT_EQ(body->mSimState, 2u);
    EXPECT_EQ(body->mDrawRingIndex, 1u);
}

TEST_F(SoftBodyStepTest, PassCountsFollowTheIterationsTheImageSpaceSwitchAndTheSteps) {
    struct Case {
        const char* name;
        f32 seconds;
        u32 iterate;
        bool imageSpace;
        u32 steps, passes;
    };
    // Pose and integration, per step 8 x iterations + 1 (+ 1), two resolves.
    for (const Case& c : {Case{"one step", 1.0f / 60.0f, 1, false, 1, 13}, Case{"three iterations", 1.0f / 60.0f, 3, false, 1, 29},
                          Case{"no iterations", 1.0f / 60.0f, 0, false, 1, 5}, Case{"image space", 1.0f / 60.0f, 1, true, 1, 14},
                          Case{"clamped to three steps", 0.1f, 1, false, 3, 31}, Case{"two steps", 1.0f / 30.0f, 1, true, 2, 24}}) {
        SCOPED_TRACE(c.name);
        uSimSoftBody* body = makeStepBody();
        ASSERT_NE(body, nullptr);
        setFrameSeconds(1.0f / 60.0f);
        drawOnce(*body);
        body->mMaxIterate = c.iterate;
        body->mImageSpaceCollision = c.imageSpace;
        setFrameSeconds(c.seconds);
        EXPECT_EQ(drawOnce(*body), c.passes);
        EXPECT_EQ(body->mStepNum, c.steps);
        EXPECT_EQ(body->mStepTimer, 0.0f);
        EXPECT_LE(body->mDeltaTime, 0.05f);
        EXPECT_EQ(body->mRelaxPassNum, c.iterate * 8);
        EXPECT_TRUE(isPermutation(*body->getLevel(0)));
    }
}

TEST_F(SoftBodyStepTest, HalfFramesStepEveryOtherDrawAndInterpolateBetween) {
    uSimSoftBody* body = makeStepBody();
    ASSERT_NE(body, nullptr);
    drawOnce(*body);
    setFrameSeconds(1.0f / 120.0f);
    for (u32 draw = 0; draw < 4; ++draw) {
        SCOPED_TRACE(draw);
        const u32 passes = drawOnce(*body);
        if (draw % 2 == 0) {
            // The pose and the interpolation; the ring stays.
            EXPECT_EQ(passes, 2u);
            EXPECT_EQ(body->mStepNum, 0u);
            EXPECT_FLOAT_EQ(body->mElapsed, 0.5f);
        } else {
            EXPECT_EQ(passes, 13u);
            EXPECT_EQ(body->mStepNum, 1u);
            EXPECT_EQ(body->mElapsed, 0.0f);
        }
    }
}

TEST_F(SoftBodyStepTest, PauseHoldsAndCullingOrMissingPartsIdle) {
    uSimSoftBody* body = makeStepBody();
    ASSERT_NE(body, nullptr);
    drawOnce(*body);
    drawOnce(*body);
    ASSERT_EQ(body->mSimState, 1u);
    // Paused without a pending step: nothing, and the state stays.
    mMain->mPause = true;
    EXPECT_EQ(drawOnce(*body), 0u);
    EXPECT_EQ(body->mSimState, 1u);
    mMain->mPause = false;
    // Culled in every viewport.
    body->mSimCulling = true;
    for (s32& code : body->mViewVisible) code = -1;
    EXPECT_EQ(drawOnce(*body), 0u);
    EXPECT_EQ(body->mSimState, 0u);
    // Visible again: the ring restarts.
    body->mViewVisible[2] = 0;
    EXPECT_EQ(drawOnce(*body), 4u);
    // No weight map: idle.
    body->mSimCulling = false;
    rDeformWeightMap* map = body->getResWeightMap();
    body->mpResWeightMap = nullptr;
    EXPECT_EQ(drawOnce(*body), 0u);
    EXPECT_EQ(body->mSimState, 0u);
    body->mpResWeightMap = map;
}

TEST_F(SoftBodyStepTest, TheSampleStripHangsOverItsSphereAsACpuRunOfTheSameProgramsAndRunsRepeatExactly) {
    const nModelFixture::SoftBodySample sample = nModelFixture::sampleSoftBody();
    const KxVector3 centre{sample.sphereCentre[0], sample.sphereCentre[1], sample.sphereCentre[2], 0.0f};
    const f32 RADIUS = sample.sphereRadius;
    constexpr f32 SIZE = 0.02f, GRAVITY = -98.0f;
    constexpr u32 STEPS = 120;
    KxGeomSphere sphere;
    sphere.mType = KX_GEOM_SPHERE;
    sphere.mSphere = {{centre.x, centre.y, centre.z}, RADIUS};
    const auto run = [&](std::vector<Texel>* pose) {
        uSimSoftBody* body = makeStepBody(&sample);
        EXPECT_NE(body, nullptr);
        if (body == nullptr) return std::vector<Texel>{};
        // The sample's map sets the gravity, the vertex size and no culling.
        EXPECT_EQ(body->mGravity[1], GRAVITY);
        EXPECT_EQ(body->mVtxColSize, SIZE);
        EXPECT_FALSE(body->mSimCulling);
        body->mColliderCollision = true;
        body->addColliderShape(&sphere);
        body->updateCollisionInputs();
        drawOnce(*body);
        if (pose != nullptr) *pose = read(body->getLevel(0)->mpRingTexture[body->mDrawRingIndex]);
        for (u32 step = 0; step < STEPS; ++step) drawOnce(*body);
        EXPECT_EQ(body->mStepNum, 1u);
        return read(body->getLevel(0)->mpRingTexture[body->mDrawRingIndex]);
    };
    std::vector<Texel> start;
    const std::vector<Texel> hung = run(&start);
    ASSERT_EQ(hung.size(), size_t(TEXELS));
    // The initialised ring holds the map's rest positions and mobilities.
    expectTexelsNear(start, sampleTwinStart(sample), 1e-6f);
    // The CPU run of the same programs.
    const std::vector<Texel> current = sampleTwinRun(sample, start, STEPS, GRAVITY, SIZE);
    const f32 length = 31.0f * 0.1f;
    expectTexelsNear(hung, current, 1e-3f * length);
    u32 draped = 0;
    for (u32 t = 0; t < TEXELS; ++t) {
        const f32 distance = (xyzOf(hung[t]) - centre).length();
        EXPECT_GE(distance, RADIUS - SIZE) << "texel " << t;
        const bool onSphere = distance < RADIUS + 2.0f * SIZE;
        draped += onSphere;
        if (t >= 32 && !onSphere) EXPECT_LT(hung[t].v[1], start[t].v[1]) << "the free row sags, texel " << t;
    }
    EXPECT_GT(draped, 0u) << "the strip rests on the sphere";
    const std::vector<Texel> again = run(nullptr);
    ASSERT_EQ(again.size(), hung.size());
    EXPECT_EQ(std::memcmp(again.data(), hung.data(), hung.size() * sizeof(Texel)), 0);
}

TEST_F(SoftBodyStepTest, ACoarserLevelStepsOnItsOwnRingAndLeavesTheLevelZeroTraceAlone) {
    DwmFile file = nModelFixture::softStrip(2, 2, 1);
    file.levelCount = 3;
    file.levels.push_back(nModelFixture::softStripLevel(1, 0.2f, 32));
    file.levels.push_back(nModelFixture::softStripLevel(1, 0.3f, 32));
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(file, target);
    ASSERT_NE(body, nullptr);
    body->mSimCulling = false;
    EXPECT_EQ(drawOnce(*body), 4u * 3) << "every level initialised";
    const std::vector<u8> trace = readBack(body->mpSoundTraceTex[0]->getHandle(), 0, 32 * 16, 2);
    // The model's last draw chose level 1 (bit 2); a value past the map's
    // levels takes the last one.
    for (u32 drawLevel : {2u, 4u, 64u}) {
        SCOPED_TRACE(drawLevel);
        body->mDrawLevel = drawLevel;
        const u32 level = drawLevel == 2 ? 1 : 2;
        const u32 before[3] = {body->getLevel(0)->mRingIndex[0], body->getLevel(0)->mRingIndex[1],
                               body->getLevel(0)->mRingIndex[2]};
        EXPECT_EQ(drawOnce(*body), 13u);
        EXPECT_TRUE(isPermutation(*body->getLevel(level)));
        EXPECT_EQ(body->mDrawRingIndex, body->getLevel(level)->mRingIndex[1]);
        EXPECT_EQ(body->getLevel(0)->mRingIndex[1], before[1]) << "level 0's ring stays";
        EXPECT_EQ(readBack(body->mpSoundTraceTex[0]->getHandle(), 0, 32 * 16, 2), trace);
    }
}
