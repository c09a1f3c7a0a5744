#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uCameraEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

class CameraEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One billboard entry whose emission box has half extents 10.
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = 0;
        nEffectFixture::Block common = nEffectFixture::commonBlock(8, 1);
        common.u32(0, 1).u32(4, 1).u32(8, 1u << 2).f32(96, 10.0f).f32(104, 10.0f).f32(112, 10.0f);
        entry.common = common;
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes = nEffectFixture::writeList(fixture);
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpList->load(stream));
        mpEffect->setEffectList(mpList.get());
        ASSERT_TRUE(mpEffect->createGenerators());
        ASSERT_TRUE(mpEffect->allocateJoints());
        mpGenerator = static_cast<cParticleGenerator*>(mpEffect->getGeneratorList());
        // The box centred on x = 100, stretched twice along x.
        mpGenerator->mMatrix.m[0][0] = 2.0f;
        mpGenerator->mMatrix.m[3][0] = 100.0f;
    }
    void TearDown() override { mpEffect->setEffectList(nullptr); }
    // A particle at local position (x, y, z) of the box; the previous slot
    // one local unit further back along x.
    cParticleNodeBase* addParticle(f32 x, f32 y, f32 z) {
        cParticleNodeBase* node = mpGenerator->takeFreeNode();
        node->mFlags |= cParticleNodeBase::FLAG_CURRENT_SLOT;  // slot 1 current, slot 0 previous
        node->current() = {100 + 2 * x, y, z, 0};
        node->previous() = {100 + 2 * x - 2, y, z, 0};
        return node;
    }

    Owned<sEffect> mpSystem{kxNew<sEffect>()};
    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<rEffectList> mpList{kxNew<rEffectList>()};
    Owned<uCameraEffect> mpEffect{kxNew<uCameraEffect>()};
    std::vector<uint8_t> mBytes;
    cParticleGenerator* mpGenerator = nullptr;
};

TEST_F(CameraEffectTest, ParticlesLeavingTheBoxWrapToTheOppositeSide) {
    EXPECT_NE(mpEffect->mMode & uBaseEffect::MODE_CONST_UPDATE, 0u);
    mpEffect->updateJointFlags();
    EXPECT_NE(mpEffect->getJoint(0)->mFlags & cEffectJoint::FLAG_PER_FRAME, 0u);
    cParticleNodeBase* outside = addParticle(12, 0, 0);
    cParticleNodeBase* inside = addParticle(5, -3, 0);
    mpEffect->update();  // wrapping is off
    EXPECT_FLOAT_EQ(outside->current().x, 124.0f);
    mpEffect->mRepeatFlag = true;
    mpEffect->update();
    // Local x 1.2 × ex becomes -0.8 × ex; the other slot moves by the same shift.
    EXPECT_FLOAT_EQ(outside->current().x, 100.0f - 16.0f);
    EXPECT_FLOAT_EQ(outside->previous().x, 100.0f - 18.0f);
    EXPECT_FLOAT_EQ(inside->current().x, 110.0f);
    EXPECT_FLOAT_EQ(inside->previous().x, 108.0f);
    // An effect that owns a unit generator wraps nothing.
    mpEffect->mMode |= uEffect::MODE_UNIT_GENERATOR;
    outside->current().x = 124.0f;
    mpEffect->update();
    EXPECT_FLOAT_EQ(outside->current().x, 124.0f);
    mpEffect->mMode &= ~uEffect::MODE_UNIT_GENERATOR;
}

TEST_F(CameraEffectTest, TheEffectFollowsTheFirstViewportCameraTurnedAboutTheVertical) {
    mpEffect->mOfs = {0, 0, 50, 0};
    mpEffect->update();
    EXPECT_FLOAT_EQ(mpEffect->mPos.z, 50.0f);  // no camera: the offset as it is

    Owned<uFreeCamera> camera(kxNew<uFreeCamera>());
    camera->mCameraPos = {10, 0, 0, 0};
    camera->mTargetPos = {10, -50, -100, 0};
    camera->update();
    mpCameras->setViewportCamera(2, camera.get());
    mpEffect->setDrawView(1u << 2);
    mpEffect->update();
    // Looking along -z: half a turn about y, the offset ends up behind the eye's view.
    EXPECT_NEAR(mpEffect->mPos.x, 10.0f, 1e-3f);
    EXPECT_NEAR(mpEffect->mPos.y, 0.0f, 1e-3f);
    EXPECT_NEAR(mpEffect->mPos.z, -50.0f, 1e-3f);
    mpEffect->mYAngleFlag = true;
    mpEffect->mOfs = {0, 0, 100, 0};
    mpEffect->update();
    // The offset follows the full viewing direction (0, -1, -2) normalised.
    EXPECT_NEAR(mpEffect->mPos.x, 10.0f, 1e-2f);
    EXPECT_NEAR(mpEffect->mPos.y, -100.0f / std::sqrt(5.0f), 1e-2f);
    EXPECT_NEAR(mpEffect->mPos.z, -200.0f / std::sqrt(5.0f), 1e-2f);
    mpCameras->setViewportCamera(2, nullptr);
}

}  // namespace
