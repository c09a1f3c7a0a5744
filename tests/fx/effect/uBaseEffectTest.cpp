#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uBaseEffect.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

// An effect unit that counts its commands.
class uCountingEffect : public uBaseEffect {
    KX_DECLARE_CLASS(uCountingEffect)

public:
    void finish() override { ++mFinishes; }
    void keepHoldOff() override { ++mHoldOffs; }
    u32 mFinishes = 0;
    u32 mHoldOffs = 0;
};
KX_DEFINE_CLASS(uCountingEffect, uBaseEffect, 0);

// A plain placed unit to hang effects on.
class uTestParent : public uCoord {
    KX_DECLARE_CLASS(uTestParent)
};
KX_DEFINE_CLASS(uTestParent, uCoord, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

void expectPoint(const KxVector3& v, f32 x, f32 y, f32 z) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

KxVector3 row(const KxMatrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }

Owned<rEffectList> loadList(const nEffectFixture::List& fixture) {
    std::vector<uint8_t> bytes = nEffectFixture::writeList(fixture);
    Owned<rEffectList> list{kxNew<rEffectList>()};
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    EXPECT_TRUE(list->load(stream));
    return list;
}

class uBaseEffectTest : public ::testing::Test {
protected:
    Owned<sEffect> mpSystem{kxNew<sEffect>()};
    Owned<uCountingEffect> mpEffect{kxNew<uCountingEffect>()};
};

TEST_F(uBaseEffectTest, EffectsJoinTheEffectsUnitGroupOnly) {
    EXPECT_EQ(mpEffect->getDefaultUnitGroup(), 0u);
    EXPECT_EQ(mpEffect->getClassUnitGroup(), 16u);
}

TEST_F(uBaseEffectTest, TheFrameClockStepsWholeFramesAtTheListRate) {
    struct Case {
        f32 mEffectFps;
        std::vector<u16> mSteps;
    };
    const Case cases[] = {{30.0f, {1, 2, 2, 2}}, {60.0f, {1, 1, 1}}, {120.0f, {1, 0, 1, 0, 1}}};
    for (const Case& c : cases) {
        mpSystem->mEffectFpsEnable = true;
        mpSystem->mEffectFps = c.mEffectFps;
        mpEffect->mBaseFps = 60.0f;
        mpEffect->resetTime();
        u32 total = 0;
        for (u16 expected : c.mSteps) {
            mpEffect->updateDeltaTimeRate();
            mpEffect->stepFrameClock();
            mpEffect->advanceTimer();
            EXPECT_EQ(mpEffect->getFrameStep(), expected) << c.mEffectFps;
            total += expected;
        }
        EXPECT_EQ(mpEffect->getTimer(), total);
    }
    // Half a frame left over reads as 128 of 256.
    EXPECT_EQ(mpEffect->getFraction256(), 0);
    mpEffect->updateDeltaTimeRate();
    mpEffect->stepFrameClock();
    EXPECT_EQ(mpEffect->getFraction256(), 128);
}

TEST_F(uBaseEffectTest, ThePreRollStepsTheLoopFramesAndTheTimerFollowsItsMode) {
    mpEffect->setLoopFrame(600);
    mpEffect->setLoopFrame(0);
    mpEffect->setLoopFrame(601);
    EXPECT_EQ(mpEffect->getLoopFrame(), 600);
    mpEffect->mDeltaTimeRate = 7.3f;
    mpEffect->stepFrameClock();
    EXPECT_EQ(mpEffect->getFrameStep(), 600);
    mpEffect->setTimer(50);
    EXPECT_EQ(mpEffect->getTimer(), 0u);
    mpEffect->mMode |= uBaseEffect::MODE_TIMER_CONTROL;
    mpEffect->setTimer(50);
    mpEffect->advanceTimer();
    EXPECT_EQ(mpEffect->getTimer(), 50u);
}

TEST_F(uBaseEffectTest, ParticleVolumeIsLimitedByTheSystemLevelExceptLevelThree) {
    mpSystem->setParticleVolume(sEffect::VOLUME_MEDIUM);
    mpEffect->setParticleVolume(3);
    EXPECT_EQ(mpEffect->getParticleVolume(), 3u);
    mpEffect->setParticleVolume(2);
    EXPECT_EQ(mpEffect->getParticleVolume(), 1u);
    mpEffect->setParticleVolume(0);
    EXPECT_EQ(mpEffect->getParticleVolume(), 0u);
    Owned<uCountingEffect> fresh{kxNew<uCountingEffect>()};
    EXPECT_EQ(fresh->getParticleVolume(), 1u);
    EXPECT_EQ(fresh->getCullingGroup(), 8u);
    EXPECT_EQ(fresh->getBoundaryState(), 4u);
}

TEST_F(uBaseEffectTest, EndActionsFollowTheEndTypeAndSchedulerModeSleeps) {
    const u32 finishes[] = {1, 0, 0, 0};
    const u32 holdOffs[] = {0, 0, 1, 0};
    const bool ends[] = {false, true, false, false};
    for (u32 type = 0; type < 4; ++type) {
        Owned<uCountingEffect> effect{kxNew<uCountingEffect>()};
        effect->setEndType(type);
        EXPECT_EQ(effect->runEndAction(), ends[type]);
        EXPECT_EQ(effect->mFinishes, finishes[type]);
        EXPECT_EQ(effect->mHoldOffs, holdOffs[type]);
    }
    mpEffect->setBeFlag(cUnit::BE_ALIVE);
    mpEffect->mMode |= uBaseEffect::MODE_SCHEDULER | uBaseEffect::MODE_END_REQUEST;
    EXPECT_FALSE(mpEffect->endEffect());
    EXPECT_TRUE(mpEffect->isSleep());
    EXPECT_EQ(mpEffect->getBeFlag(), cUnit::BE_ALIVE);
    mpEffect->mMode &= ~uBaseEffect::MODE_SCHEDULER;
    EXPECT_TRUE(mpEffect->endEffect());
    EXPECT_EQ(mpEffect->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
}

class uBaseEffectParentTest : public uBaseEffectTest {
protected:
    void SetUp() override {
        mpParent->setBeFlag(cUnit::BE_ALIVE);
        mpParent->mPos = {10, 0, 0, 0};
        mpParent->setAngle({0, 0, 1.5707964f, 0});  // a quarter turn about z: +x becomes +y
        mpParent->updateLocalMatrix();
        mpParent->updateWorldMatrix();
    }
    Owned<uTestParent> mpParent{kxNew<uTestParent>()};
};

TEST_F(uBaseEffectParentTest, RelationTypesFollowTheParentOrOnlyItsOffsetPoint) {
    mpEffect->placeOnParent({0, 0, 0, 1}, mpParent.get(), -1, {1, 0, 0, 0}, 4);
    expectPoint(mpEffect->mPos, 10, 1, 0);
    expectPoint(row(mpEffect->getEffectMatrix(), 0), 0, 1, 0);
    mpEffect->setRelationType(uBaseEffect::RELATION_POSITION);
    mpEffect->updateWorldMatrix();
    expectPoint(mpEffect->mPos, 10, 1, 0);
    expectPoint(row(mpEffect->getEffectMatrix(), 0), 1, 0, 0);
    mpEffect->setRelationType(uBaseEffect::RELATION_NONE);
    mpEffect->mPos = {3, 3, 3, 0};
    mpEffect->updateWorldMatrix();
    expectPoint(row(mpEffect->getEffectMatrix(), 3), 3, 3, 3);
    // The world matrix carries the scale on the rotation rows only.
    mpEffect->mScale = {2, 2, 2, 0};
    mpEffect->updateWorldMatrix();
    expectPoint(row(mpEffect->worldMatrix(), 0), 2, 0, 0);
    expectPoint(row(mpEffect->worldMatrix(), 3), 3, 3, 3);
}

TEST_F(uBaseEffectParentTest, AParentThatDiesLeavesTheEffectInPlaceAndFinishesItOnce) {
    mpEffect->placeOnParent({0, 0, 0, 1}, mpParent.get(), -1, {1, 0, 0, 0}, 4);
    mpEffect->updateWorldMatrix();
    const KxMatrix44 placed = mpEffect->getEffectMatrix();
    mpParent->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    for (int frame = 0; frame < 3; ++frame) mpEffect->updateWorldMatrix();
    EXPECT_EQ(mpEffect->mFinishes, 1u);
    EXPECT_EQ(mpEffect->getParent(), nullptr);
    EXPECT_NE(mpEffect->getFlags2() & uBaseEffect::FLAG2_PARENT_LOST, 0u);
    expectPoint(mpEffect->mPos, 10, 1, 0);
    for (int r = 0; r < 4; ++r) {
        const KxVector3 expected = row(placed, r);
        expectPoint(row(mpEffect->getEffectMatrix(), r), expected.x, expected.y, expected.z);
    }
    // End type 1 asks the update to end the effect instead.
    Owned<uCountingEffect> atOnce{kxNew<uCountingEffect>()};
    atOnce->setEndType(uBaseEffect::END_AT_ONCE);
    mpParent->setBeFlag(cUnit::BE_ALIVE);
    atOnce->placeOnParent({0, 0, 0, 1}, mpParent.get(), -1, {}, 4);
    mpParent->setBeFlag(cUnit::BE_GONE);
    atOnce->updateWorldMatrix();
    EXPECT_NE(atOnce->mMode & uBaseEffect::MODE_END_REQUEST, 0u);
    EXPECT_EQ(atOnce->mFinishes, 0u);
}

TEST_F(uBaseEffectParentTest, DirectionsTurnTheAxisAndFollowTheParentSpace) {
    mpEffect->setAxisType(2);  // +Y
    mpEffect->setDir({0, -3, 0, 0});
    const KxQuaternion q = mpEffect->mQuat;
    EXPECT_NEAR(std::fabs(q.w), 0.0f, 1e-6f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-5f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);  // about an axis at right angles to +Y
    mpEffect->setDir({});
    EXPECT_EQ(mpEffect->mQuat.x, q.x);
    mpEffect->mQuat = {0, 0, 0, 1};
    mpEffect->setAxisType(6);
    EXPECT_EQ(mpEffect->mQuat.w, 1.0f);
    // +X onto a world +Y on the turned parent: +X in its space.
    mpEffect->placeOnParentAlongDir({0, 5, 0, 0}, mpParent.get(), -1, {}, 4, 0);
    EXPECT_NEAR(mpEffect->mQuat.w, 1.0f, 1e-5f);
    expectPoint(row(mpEffect->getEffectMatrix(), 0), 0, 1, 0);
    mpEffect->placeAtAlongDir({0, 0, 2, 0}, {}, 4, 0);
    expectPoint(row(mpEffect->getEffectMatrix(), 0), 0, 0, 1);
}

TEST_F(uBaseEffectTest, PlacementByMatrixKeepsItUnscaledAndReadsItsRotation) {
    KxMatrix44 m = KxMatrix44::rotationY(3.0f);  // trace below 0
    m.m[3][0] = 5;
    mpEffect->mScale = {3, 3, 3, 0};
    mpEffect->placeByMatrix(m, {1, 0, 0, 0}, 2);
    const KxMatrix44 back = uCoord::rotationOf(mpEffect->mQuat);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.m[r][c], m.m[r][c], 1e-5f);
    EXPECT_NEAR(mpEffect->mPos.x, 5 + std::cos(3.0f), 1e-5f);
    EXPECT_EQ(mpEffect->worldMatrix().m[0][0], m.m[0][0]);
    EXPECT_EQ(mpEffect->mOrder, 2);
}

class uBaseEffectBoundaryTest : public uBaseEffectTest {
protected:
    void SetUp() override {
        mpCamera->mCameraPos = {0, 0, 0, 0};
        mpCamera->mTargetPos = {0, 0, -100, 0};
        mpCameras->setViewportCamera(0, mpCamera.get());
        mpCameras->updateViewports();
    }
    void bind(u32 flags, u32 values, const nEffectFixture::Boundary& boundary = {}) {
        nEffectFixture::List fixture;
        fixture.baseFps = 60.0f;
        fixture.joints.push_back(nEffectFixture::jointBlock());  // no block may start the body
        fixture.extra = nEffectFixture::boundaryExtraBlock(flags, values, boundary);
        mpList = loadList(fixture);
        mpEffect->setResource(mpList.get());
    }
    void lookAt(f32 x, f32 z) {
        mpCamera->mTargetPos = {x, 0, z, 0};
        mpCameras->updateViewports();
    }
    void TearDown() override { mpEffect->setResource(nullptr); }

    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<uFreeCamera> mpCamera{kxNew<uFreeCamera>()};
    Owned<rEffectList> mpList;
};

TEST_F(uBaseEffectBoundaryTest, TheBoundaryStateFollowsTheCameraFrameByFrame) {
    // Viewport 0 only, boundary type 2, sphere test.
    bind(0x3, 0x1 | 2u << 16 | 1u << 20);
    EXPECT_EQ(mpEffect->getDrawView(), 1u);
    EXPECT_EQ(mpEffect->getBoundaryType(), 2u);
    EXPECT_EQ(mpEffect->mBaseFps, 60.0f);
    mpEffect->placeAt({0, 0, 0, 1}, {0, 0, -500, 0}, 4);
    const struct {
        f32 x, z;
        u32 state;
    } frames[] = {{0, -100, 4}, {0, 100, 2}, {0, 100, 2}, {-100, -10, 2}, {0, -100, 4}};
    for (const auto& frame : frames) {
        lookAt(frame.x, frame.z);
        EXPECT_EQ(mpEffect->updateBoundaryState(), frame.state) << frame.x << " " << frame.z;
        EXPECT_EQ(mpEffect->getBoundaryState(), frame.state);
    }
    // A mask without a viewport that has a camera counts as outside.
    mpEffect->setDrawView(0x2);
    EXPECT_EQ(mpEffect->updateBoundaryState(), 2u);
    // Types above 3 clear the state.
    mpEffect->setBoundaryType(5);
    EXPECT_EQ(mpEffect->updateBoundaryState(), 0u);
}

TEST_F(uBaseEffectBoundaryTest, EitherFrustumTestKeepsItAndTheDistanceLimitCutsIt) {
    nEffectFixture::Boundary boundary;
    boundary.radius = 1.0f;
    boundary.boxMin = {-1000, -1, -1};
    boundary.boxMax = {1000, 1, 1};
    boundary.distanceSq = 1e12f;
    // Sphere and box, boundary type 3: the box reaches into view while the sphere does not.
    bind(0x2, 3u << 16 | 3u << 20, boundary);
    mpEffect->setDrawView(1);
    mpEffect->placeAt({0, 0, 0, 1}, {600, 0, -100, 0}, 4);
    EXPECT_EQ(mpEffect->updateBoundaryState(), 4u);
    EXPECT_FALSE(mpEffect->isOutsideView(0));
    mpEffect->placeAt({0, 0, 0, 1}, {5000, 0, -100, 0}, 4);
    EXPECT_EQ(mpEffect->updateBoundaryState(), 3u);
    // The distance limit alone.
    boundary.distanceSq = 100.0f;
    bind(0x2, 1u << 16 | 4u << 20, boundary);
    mpEffect->placeAt({0, 0, 0, 1}, {0, 0, -5, 0}, 4);
    EXPECT_EQ(mpEffect->updateBoundaryState(), 4u);
    mpEffect->placeAt({0, 0, 0, 1}, {0, 0, -11, 0}, 4);
    EXPECT_EQ(mpEffect->updateBoundaryState(), 1u);
    // Without tests in the value word the list gives none.
    bind(0x2, 1u << 16, boundary);
    EXPECT_EQ(mpEffect->updateBoundaryState(), 4u);
}

}  // namespace
