// A fog volume given as a model: the filter system sets the hook through
// which the fog's depth pass draws the model's primitives; the generated
// cube's front faces leave their depth in the fog's front target.
#include <gtest/gtest.h>

#include "fx/environment/uFog.h"
#include "game/screen/sAppFilter.h"
#include "model/support/ModelDrawFixture.h"

namespace {

class FogVolumeModelTest : public ModelDrawFixture {
protected:
    void TearDown() override {
        if (mpFront != nullptr) mpFront->release();
        ModelDrawFixture::TearDown();
    }
    // The front target's red channel after the fog's depth pass over the cube.
    std::vector<u8> drawVolume(uFog& fog) {
        mpFront = makeTarget(kSize, kSize);
        fog.setTarget(uFog::TARGET_FRONT, mpFront);
        beginFrame();
        fog.drawVolumeDepth(mDraw);
        endFrame();
        fog.setTarget(uFog::TARGET_FRONT, nullptr);
        return readBack(mpFront->getHandle(), 0, kSize * 4, kSize);
    }
    nDraw::Texture* mpFront = nullptr;
};

TEST_F(FogVolumeModelTest, TheFilterSystemsHookDrawsTheModelsDepth) {
    rModel* cube = loadModel("model\\fog_volume", nModelFixture::cube());
    ASSERT_NE(cube, nullptr);
    uFog fog;
    mpManager->addRef(cube);
    fog.mpModel = cube;
    ASSERT_EQ(uFog::getVolumeModelHook(), nullptr);
    const std::vector<u8> without = drawVolume(fog);
    ASSERT_FALSE(without.empty());
    EXPECT_EQ(pixel(without, kSize / 2, kSize / 2, 0), 255u) << "no hook: the clear depth stays";
    mpFront->release();
    mpFront = nullptr;

    sAppFilter* filters = kxNew<sAppFilter>();
    ASSERT_NE(uFog::getVolumeModelHook(), nullptr);
    const std::vector<u8> drawn = drawVolume(fog);
    kxDelete(filters);
    EXPECT_EQ(uFog::getVolumeModelHook(), nullptr) << "the system takes its hook away";
    ASSERT_FALSE(drawn.empty());
    // The camera at z = 5 sees the cube's faces at distances 4 and 6 under
    // the fixture's projection (near 0.1, far 100, depth 0 to 1); the
    // centre holds the depth of one of them.
    const auto depthAt = [](f32 distance) { return 100.0f / 99.9f * (1.0f - 0.1f / distance); };
    const f32 centre = pixel(drawn, kSize / 2, kSize / 2, 0) / 255.0f;
    EXPECT_GE(centre, depthAt(4.0f) - 2.0f / 255.0f);
    EXPECT_LE(centre, depthAt(6.0f) + 2.0f / 255.0f);
    EXPECT_EQ(pixel(drawn, 0, 0, 0), 255u) << "outside the cube the clear depth stays";
}

}  // namespace
