#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/object/KxDefineClass.h"
#include "fx/effect/uCameraEffect.h"
#include "fx/particle/cParticleGenerator.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

// A concrete generator for the tests.
class cTestParticleGenerator : public cParticleGenerator {
    KX_DECLARE_CLASS(cTestParticleGenerator)
};
KX_DEFINE_CLASS(cTestParticleGenerator, cParticleGenerator, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

class CameraEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpGenerator = kxNew<cTestParticleGenerator>();
        mpGenerator->mEmitterMatrix.m[3][0] = 100.0f;  // the box centred on x = 100
        mpGenerator->mEmitterScale = {2, 1, 1, 0};
        mpGenerator->mHalfExtent = {10, 10, 10, 0};
        mpEffect->addGenerator(mpGenerator);
    }
    // A particle at local position (x, y, z) of the emitter box.
    cParticleGenerator::Particle& addParticle(f32 x, f32 y, f32 z) {
        cParticleGenerator::Particle particle;
        particle.mPos[0] = {100 + 2 * x, y, z, 0};
        particle.mPos[1] = {100 + 2 * x - 2, y, z, 0};
        mpGenerator->mParticles.push_back(particle);
        return mpGenerator->mParticles.back();
    }

    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<uCameraEffect> mpEffect{kxNew<uCameraEffect>()};
    cParticleGenerator* mpGenerator = nullptr;
};

TEST_F(CameraEffectTest, ParticlesLeavingTheBoxWrapToTheOppositeSide) {
    EXPECT_NE(mpGenerator->mFlags & cParticleGenerator::FLAG_FORCED, 0u);
    addParticle(12, 0, 0);
    addParticle(5, -3, 0);
    mpEffect->update();  // wrapping is off
    EXPECT_FLOAT_EQ(mpGenerator->mParticles[0].mPos[0].x, 124.0f);
    mpEffect->mRepeatFlag = true;
    mpEffect->update();
    // Local x 1.2 × ex becomes -0.8 × ex; the other slot moves by the same shift.
    EXPECT_FLOAT_EQ(mpGenerator->mParticles[0].mPos[0].x, 100.0f - 16.0f);
    EXPECT_FLOAT_EQ(mpGenerator->mParticles[0].mPos[1].x, 100.0f - 18.0f);
    EXPECT_FLOAT_EQ(mpGenerator->mParticles[1].mPos[0].x, 110.0f);
    EXPECT_FLOAT_EQ(mpGenerator->mParticles[1].mPos[1].x, 108.0f);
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
