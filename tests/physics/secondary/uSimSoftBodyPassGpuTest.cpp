// The soft body's pose, ring-initialisation, interpolation and integration
// passes drawn on the headless device and read back against CPU twins of
// their programs (the formulas documented in the programs' sources), with
// what each pass records: its order, the variant and the wind switches.
#include "physics/secondary/SoftBodyPassSupport.h"

TEST_F(SoftBodyPassTest, TheTargetPoseEqualsItsTwinForEveryVariant) {
    struct Case {
        const char* name;
        bool rigid, eight;
    };
    for (const Case& c : {Case{"four weights", false, false}, Case{"eight weights", false, true}, Case{"rigid", true, false}}) {
        SCOPED_TRACE(c.name);
        DwmFile file = nModelFixture::softStrip(ROWS);
        DwmLevel& level = file.levels[0];
        for (u32 t = 0; t < TEXELS; ++t) {
            // Two joints shared by the texel's position along the strip.
            const f32 share = f32(t % 32) / 31.0f;
            setTexel(level, 9, t, {{1.0f - share, share, 0.0f, 0.0f}});
            setTexel(level, 12, t, {{0.0f, 1.0f, 0.0f, 0.0f}});
            // Eight weights: joint 1 again at a quarter, joint 0 at half.
            if (c.eight) setTexel(level, 11, t, {{1.125f, 0.25f, 0.0f, 0.0f}});
        }
        uModel* target = makeTarget(c.rigid ? nModelFixture::cube() : nModelFixture::skinnedArm());
        ASSERT_NE(target, nullptr);
        target->mPos = {0.5f, 1.0f, -2.0f, 0.0f};
        target->updateLocalMatrix();
        target->updateWorldMatrix();
        if (!c.rigid) target->getJoint(1)->mWorldMatrix = KxMatrix44::rotationZ(0.7f) * target->getJoint(1)->mWorldMatrix;
        uSimSoftBody* body = makeBody(file, target);
        ASSERT_NE(body, nullptr);
        body->mUse8Weight = c.eight;
        EXPECT_EQ(body->getPoseVariant(), c.rigid ? nSoftBodyShader::VARIANT_RIGID
                                          : c.eight ? nSoftBodyShader::VARIANT_EIGHT_WEIGHTS
                                                    : nSoftBodyShader::VARIANT_FOUR_WEIGHTS);
        beginFrame();
        body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
        endFrame();
        const uSimSoftBody::Level* record = body->getLevel(0);
        expectTexelsNear(read(record->mpTargetPosTexture), poseTwin(level, *target, target->worldMatrix(), c.eight), 1e-4f);
        // Two runs read back bit for bit alike.
        const std::vector<Texel> first = read(record->mpTargetAuxTexture);
        beginFrame();
        body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
        endFrame();
        const std::vector<Texel> second = read(record->mpTargetAuxTexture);
        EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Texel)), 0);
    }
}

TEST_F(SoftBodyPassTest, TheIntegrationUnderGravityWindAndARayEqualsItsTwin) {
    DwmFile file = nModelFixture::softStrip(ROWS);
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(file, target);
    ASSERT_NE(body, nullptr);
    body->mDetailedWind = true;
    body->mWindDir = {0.0f, 0.0f, 1.0f, 0.0f};
    body->mWindPower = 20.0f;
    body->mPointWind[0] = {1.5f, -0.1f, -0.5f, 1.0f};
    body->mPointWindPower[0] = 300.0f;
    body->mSbRayStartPos0 = {1.0f, 0.0f, -5.0f, 0.0f};
    body->mSbRayDirection0 = {0.0f, 0.0f, 1.0f, 0.0f};
    body->mSbRayRadius0 = 1.0f;
    body->mSbRayPower0 = 500.0f;
    body->mSbRayAttenuator0 = 0.1f;
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
    body->initPositions(mDraw, 0);
    endFrame();
    // As a step records it: the integration reads the pose pass's blocks.
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_STEP);
    body->integrate(mDraw, 0);
    endFrame();
    const uSimSoftBody::Level* record = body->getLevel(0);
    const std::vector<Texel> start = read(record->mpRingTexture[0]);
    EXPECT_EQ(std::memcmp(start.data(), read(record->mpRingTexture[1]).data(), start.size() * sizeof(Texel)), 0)
        << "the ring starts alike";
    // The ring starts at the target pose, with the initial texture's w.
    const std::vector<Texel> pose = read(record->mpTargetPosTexture);
    for (u32 t = 0; t < TEXELS; ++t) {
        const Texel init = getTexel(file.levels[0], 0, t);
        ASSERT_EQ(start[t].v[0], pose[t].v[0]);
        ASSERT_EQ(start[t].v[1], pose[t].v[1]);
        ASSERT_EQ(start[t].v[3], init.v[3]);
    }
    // The twin, in the target's (identity) base frame: no velocity yet.
    const f32 h2 = body->mTimeStepSq;
    std::vector<Texel> expected(TEXELS);
    std::vector<Texel> trace(TEXELS);
    for (u32 t = 0; t < TEXELS; ++t) {
        const KxVector3 x{start[t].v[0], start[t].v[1], start[t].v[2], 0.0f};
        KxVector3 a = KxVector3{body->mGravity[0], body->mGravity[1], body->mGravity[2], 0.0f} +
                      KxVector3{0.0f, 0.0f, 1.0f, 0.0f} * 20.0f;
        const KxVector3 d = x - KxVector3{1.5f, -0.1f, -0.5f, 0.0f};
        if (d.length() < 1.0f) a = a + d * (300.0f * (1.0f - d.length()) / d.length());
        const f32 along = x.z + 5.0f;
        const f32 e = KxVector3{x.x - 1.0f, x.y, 0.0f, 0.0f}.length();
        if (e < 1.0f) a = a + KxVector3{0.0f, 0.0f, 1.0f, 0.0f} * (500.0f * (1.0f - e) / (1.0f + 0.1f * along));
        const f32 mobility = getTexel(file.levels[0], 13, t).v[3];
        const KxVector3 next = x + a * (h2 * mobility);
        expected[t] = {{next.x, next.y, next.z, start[t].v[3]}};
        trace[t] = {{(next - x).length() / std::sqrt(h2), getTexel(file.levels[0], 13, t).v[2], 0.0f, 0.0f}};
    }
    const std::vector<Texel> next = read(record->mpRingTexture[2]);
    expectTexelsNear(next, expected, 1e-4f);
    expectTexelsNear(read(body->mpSoundTraceTex[0]), trace, 1e-3f);
    // The ring turned as a step turns it; a draw without a step half a
    // frame later carries the last step on, and a texel that would end
    // farther than the target's diameter from its target pose shows the pose.
    uSimSoftBody::Level* turned = const_cast<uSimSoftBody::Level*>(record);
    turned->mRingIndex[0] = 1, turned->mRingIndex[1] = 2, turned->mRingIndex[2] = 0;
    body->mElapsed = 0.5f;
    target->mWorldSphere.w = 0.205f;
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_NO_STEP);
    body->interpolatePositions(mDraw, 0);
    endFrame();
    std::vector<Texel> display(TEXELS);
    u32 shownAsPose = 0;
    for (u32 t = 0; t < TEXELS; ++t) {
        const KxVector3 c{next[t].v[0], next[t].v[1], next[t].v[2], 0.0f};
        const KxVector3 p = c + (c - KxVector3{start[t].v[0], start[t].v[1], start[t].v[2], 0.0f}) * (0.5f * 0.95f);
        const KxVector3 goal{pose[t].v[0], pose[t].v[1], pose[t].v[2], 0.0f};
        const KxVector3 shown = (p - goal).length() > 0.41f ? goal : p;
        shownAsPose += (p - goal).length() > 0.41f;
        display[t] = {{shown.x, shown.y, shown.z, next[t].v[3]}};
    }
    EXPECT_GT(shownAsPose, 0u);
    EXPECT_LT(shownAsPose, 32u) << "some free texels carry on";
    expectTexelsNear(read(record->mpDrawPosTexture), display, 1e-4f);
}

TEST_F(SoftBodyPassTest, PassesRecordInOrderAndADrawWithoutAStepLeavesTheRing) {
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(nModelFixture::softStrip(ROWS), target);
    ASSERT_NE(body, nullptr);
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
    body->initPositions(mDraw, 0);
    EXPECT_EQ(body->mPassNo, 4u) << "the pose and three ring initialisations";
    endFrame();
    const uSimSoftBody::Level* record = body->getLevel(0);
    const std::vector<Texel> ring = read(record->mpRingTexture[1]);
    // A draw without a step: the pose and the interpolation, which carries
    // the still ring on as it is; the ring is untouched.
    body->mPassNo = 0;
    body->mElapsed = 0.5f;
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_NO_STEP);
    body->interpolatePositions(mDraw, 0);
    endFrame();
    EXPECT_EQ(body->mPassNo, 2u);
    expectTexelsNear(read(record->mpDrawPosTexture), ring, 1e-6f);
    EXPECT_EQ(std::memcmp(ring.data(), read(record->mpRingTexture[1]).data(), ring.size() * sizeof(Texel)), 0);
    // The pass number orders the sort items, on scene target 1.
    beginFrame();
    body->mPassNo = 7;
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_NO_STEP);
    ASSERT_GT(mDraw.getItemCount(), 0u);
    const u32 pose = mDraw.getItem(mDraw.getItemCount() - 1)->mKey;
    body->interpolatePositions(mDraw, 0);
    const u32 interpolation = mDraw.getItem(mDraw.getItemCount() - 1)->mKey;
    EXPECT_EQ(pose >> 27, 1u);
    EXPECT_EQ((interpolation & 0x7FFFFFF) - (pose & 0x7FFFFFF), 1u);
    endFrame();
}

TEST_F(SoftBodyPassTest, MissingInputsRecordNothing) {
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(nModelFixture::softStrip(ROWS), target);
    ASSERT_NE(body, nullptr);
    beginFrame();
    const u32 before = mDraw.getItemCount();
    for (u32 level : {1u, 5u}) {
        body->drawTargetPose(mDraw, level, uSimSoftBody::POSE_STEP);
        body->initPositions(mDraw, level);
        body->interpolatePositions(mDraw, level);
        body->integrate(mDraw, level);
    }
    EXPECT_EQ(mDraw.getItemCount(), before);
    EXPECT_EQ(body->mPassNo, 0u);
    endFrame();
}


TEST_F(SoftBodyPassTest, RelaxationCollisionAndResolveEqualTheirTwins) {
    const DwmFile file = nModelFixture::softStrip(ROWS);
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(file, target);
    ASSERT_NE(body, nullptr);
    body->mAlpha = 0.8f;
    body->mWeightOffset = -0.1f;
    body->mVtxColSize = 0.02f;
    KxGeomSphere sphere;
    sphere.mType = KX_GEOM_SPHERE;
    sphere.mSphere = {{1.55f, -0.15f, 0.05f}, 0.1f};
    body->mColliderCollision = true;
    body->addColliderShape(&sphere);
    body->updateCollisionInputs();
    ASSERT_EQ(body->getShapeSet(uSimSoftBody::SHAPE_SPHERE).mNum, 1u);
    const uSimSoftBody::Level* record = body->getLevel(0);
    const auto ringAt = [&](u32 slot) { return read(record->mpRingTexture[record->mRingIndex[slot]]); };
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
    body->initPositions(mDraw, 0);
    endFrame();
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_STEP);
    body->integrate(mDraw, 0);
    body->rotateRing(0);
    endFrame();
    const std::vector<Texel> integrated = ringAt(1);
    const std::vector<Texel> pose = read(record->mpTargetPosTexture);
    // Eight groups in turn, each reading the one before, then the collision.
    body->mPassNo = 0;
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_NO_STEP);
    // As the step fills it before a step's relaxations.
    if (f32* rows = mDraw.setConstantBuffer(nSoftBodyShader::BLOCK_RELAX.mSlot, false, 4)) body->writeRelaxBlock(rows);
    for (u32 k = 0; k < 8; ++k) {
        body->relax(mDraw, 0, k);
        body->swapCurrentNext(0);
    }
    body->collide(mDraw, 0);
    body->swapCurrentNext(0);
    EXPECT_EQ(body->mPassNo, 10u);
    endFrame();
    std::vector<Texel> expected = integrated;
    for (u32 k = 0; k < 8; ++k) expected = relaxTwin(expected, pose, file.levels[0], k, 0.8f, -0.1f);
    const std::vector<Texel> relaxed = expected;
    expected = sphereTwin(expected, {1.55f, -0.15f, 0.05f, 0.0f}, 0.12f);
    u32 pushed = 0;
    for (u32 t = 0; t < TEXELS; ++t) pushed += std::memcmp(&expected[t], &relaxed[t], sizeof(Texel)) != 0;
    EXPECT_GT(pushed, 0u) << "the sphere meets the strip";
    const std::vector<Texel> corrected = ringAt(1);
    expectTexelsNear(corrected, expected, 1e-4f);
    // The relaxation pulled the fallen row back towards its rest lengths.
    EXPECT_GT(corrected[32 + 5].v[1], integrated[32 + 5].v[1] + 0.05f);
    // A zero image-space camera (no unit) leaves the positions as they are.
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_NO_STEP);
    body->collideImageSpace(mDraw, 0);
    body->swapCurrentNext(0);
    endFrame();
    EXPECT_EQ(std::memcmp(ringAt(1).data(), corrected.data(), corrected.size() * sizeof(Texel)), 0);
    // The resolve: slots (P, C, N) end as (C, N, P), the current positions in
    // N and the previous ones in C.
    const u32 before[3] = {record->mRingIndex[0], record->mRingIndex[1], record->mRingIndex[2]};
    const std::vector<Texel> previous = ringAt(0);
    beginFrame();
    body->resolvePositions(mDraw, 0);
    endFrame();
    EXPECT_EQ(record->mRingIndex[0], before[1]);
    EXPECT_EQ(record->mRingIndex[1], before[2]);
    EXPECT_EQ(record->mRingIndex[2], before[0]);
    EXPECT_EQ(std::memcmp(ringAt(1).data(), corrected.data(), corrected.size() * sizeof(Texel)), 0);
    EXPECT_EQ(std::memcmp(ringAt(0).data(), previous.data(), previous.size() * sizeof(Texel)), 0);
}

TEST_F(SoftBodyPassTest, NormalCollisionDrawsTheVerticesBackTowardsTheTargetPoseByItsWeight) {
    struct Case {
        const char* name;
        bool on;
        f32 weight, share;
    };
    for (const Case& c : {Case{"off", false, 1.0f, 0.0f}, Case{"half", true, 0.5f, 0.5f}, Case{"past one", true, 2.0f, 1.0f},
                          Case{"negative", true, -1.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        uModel* target = makeTarget(nModelFixture::skinnedArm());
        ASSERT_NE(target, nullptr);
        uSimSoftBody* body = makeBody(nModelFixture::softStrip(ROWS), target);
        ASSERT_NE(body, nullptr);
        body->mNCollision = c.on;
        body->mNCGlobalWeight = c.weight;
        const uSimSoftBody::Level* record = body->getLevel(0);
        beginFrame();
        body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
        body->initPositions(mDraw, 0);
        endFrame();
        beginFrame();
        body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_STEP);
        body->integrate(mDraw, 0);
        body->rotateRing(0);
        endFrame();
        const std::vector<Texel> integrated = read(record->mpRingTexture[record->mRingIndex[1]]);
        const std::vector<Texel> pose = read(record->mpTargetPosTexture);
        beginFrame();
        body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_NO_STEP);
        body->collide(mDraw, 0);
        body->swapCurrentNext(0);
        endFrame();
        std::vector<Texel> expected = integrated;
        u32 moved = 0;
        for (u32 t = 0; t < TEXELS; ++t) {
            if (!(integrated[t].v[3] > 0.0f)) continue;
            for (u32 k = 0; k < 3; ++k) expected[t].v[k] += (pose[t].v[k] - integrated[t].v[k]) * c.share;
            moved += integrated[t].v[1] != pose[t].v[1];
        }
        EXPECT_GT(moved, 0u) << "gravity took the free row off its pose";
        expectTexelsNear(read(record->mpRingTexture[record->mRingIndex[1]]), expected, 1e-5f);
    }
}
