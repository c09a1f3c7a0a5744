// The frame constants the scene writes into the main context of a headless
// frame, and the SMAA preset block.
#include <cstring>

#include "render/scene/SceneFixture.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

// The shader package of the draw-context fixture, the system textures in
// its data folder and a scene that loaded them.
class SceneConstantsTest : public SceneFixture {
protected:
    // The first `count` words of the block a slot points at.
    template <class Word = f32>
    static std::vector<Word> block(const cDraw& draw, u32 slot, u32 count) {
        std::vector<Word> out(count);
        if (draw.getSlot(slot).mpValue != nullptr) std::memcpy(out.data(), draw.getSlot(slot).mpValue, 4 * count);
        return out;
    }
};

}  // namespace

TEST_F(SceneConstantsTest, AHeadlessFrameCarriesTheSceneFrameConstants) {
    sScene& scene = *mpScene;
    nDraw::Texture* cube = scene.getResourceTexture(sScene::RES_DEFAULT_CUBE);
    ASSERT_NE(cube, nullptr);
    scene.mTestParam = {1, 2, 3, 4};
    scene.mTestDirection = {5, 6, 7};
    scene.mTestType = 8;
    scene.mTestColor = {9, 10, 11, 12};
    scene.mDummyColor = {13, 14, 15, 16};
    cube->mRefFrame = -1;
    render().drawFrame();
    const cDraw& draw = render().mDraw;
    std::vector<f32> expected(16);
    for (u32 i = 0; i < 16; ++i) expected[i] = f32(i + 1);
    EXPECT_EQ(block(draw, 382, 16), expected);
    EXPECT_EQ(draw.getSlot(853).mpValue, nullptr) << "no test texture";
    EXPECT_EQ(draw.getSlot(853).mWord, 0xA742C000u);
    EXPECT_EQ(block<u32>(draw, 647, 1)[0], ~0u);
    EXPECT_EQ(draw.getSlot(920).mpValue, cube);
    EXPECT_EQ(draw.getSlot(920).mWord, cube->mCRC | 0xF1D7E000u);
    EXPECT_GE(cube->mRefFrame, 0) << "the bound cube is stamped for this frame";
    EXPECT_EQ(draw.getSlot(1058).mpValue, draw.getDefault(1059)) << "sRGB on";
    EXPECT_EQ(draw.getSlot(1058).mWord, 0x45EF7423u);
}

TEST_F(SceneConstantsTest, TheTestTextureAndLinearOutputAreBound) {
    sScene& scene = *mpScene;
    rTexture* test = scene.getSystemResource(sScene::RES_COMPARE);
    ASSERT_NE(test, nullptr);
    scene.mpTestTexture = test;
    render().mSRGBEnable = false;
    scene.setupFrameConstants(mDraw);
    scene.mpTestTexture = nullptr;
    EXPECT_EQ(mDraw.getSlot(853).mpValue, test->getTexture());
    EXPECT_EQ(mDraw.getSlot(853).mWord, test->getTexture()->mCRC | 0xA742C000u);
    EXPECT_EQ(mDraw.getSlot(1058).mpValue, mDraw.getDefault(1058));
    EXPECT_EQ(mDraw.getSlot(1058).mWord, 1058u) << "sRGB off: the slot's own default";
}

TEST_F(SceneConstantsTest, SmaaQualityPicksThePresetAndLeavesTheBlocksOtherFloats) {
    const f32 before[4] = {9, 9, 9, 7};
    mDraw.setConstants(510, before, 4);
    mpScene->mSmaaQuality = 3;
    mpScene->setupSmaaConstants(mDraw);
    EXPECT_EQ(block(mDraw, 510, 4), (std::vector<f32>{0.05f, 32, 25, 7}));
    mpScene->mSmaaQuality = 0;
    mpScene->setupSmaaConstants(mDraw);
    EXPECT_EQ(block(mDraw, 510, 3), (std::vector<f32>{0.15f, 4, 100}));
}
