// The joint-matrix textures: runs of blocks, the once-a-frame write claim,
// the rotation with the frames (kept while paused) and the bindings, whose
// matrices live in frame command memory.
#include <cstring>

#include "render/camera/sCamera.h"
#include "render/scene/sScene.h"
#include "render/support/DrawContextFixture.h"

namespace {

class SceneJointTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        mpScene = kxNew<sScene>();
    }
    void TearDown() override {
        kxDelete(mpScene);
        DrawContextTest::TearDown();
    }
    static u32 run(u32 count, u32 first, u32 row) { return count << 24 | first << 12 | row; }
    // The address a slot holds, without the size in its low bits.
    const f32* address(u32 slot) const {
        return reinterpret_cast<const f32*>(reinterpret_cast<uintptr_t>(mDraw.getSlot(slot).mpValue) & ~uintptr_t{15});
    }

    sScene* mpScene = nullptr;
};

}  // namespace

TEST_F(SceneJointTest, RunsTakeBlocksOfEightMatricesInOneRow) {
    sScene& scene = *mpScene;
    EXPECT_EQ(scene.allocJointBlocks(9), run(2, 0, 0));
    EXPECT_EQ(scene.allocJointBlocks(9), run(2, 2, 0));
    EXPECT_EQ(scene.allocJointBlocks(257), sScene::NO_JOINT_RUN) << "33 blocks fit no row";
    EXPECT_EQ(scene.allocJointBlocks(0), sScene::NO_JOINT_RUN) << "nothing reserved for no matrix";
    EXPECT_EQ(scene.getJointAllocation(0), 0xFu);
    for (u32 i = 0; i < 28; ++i) scene.allocJointBlocks(8);
    EXPECT_EQ(scene.allocJointBlocks(1), run(1, 0, 1)) << "a full row sends the run to the next";
    scene.freeJointBlocks(run(2, 2, 0));
    EXPECT_EQ(scene.allocJointBlocks(16), run(2, 2, 0));
    scene.freeJointBlocks(sScene::NO_JOINT_RUN);
}

TEST_F(SceneJointTest, ARunIsWrittenOnceAFrameAndTheTexturesRotate) {
    sScene& scene = *mpScene;
    const u32 id = scene.allocJointBlocks(9);
    EXPECT_EQ(scene.getJointWritePointer(id), nullptr) << "nothing mapped between frames";
    nDraw::Texture* before[3];
    for (u32 i = 0; i < 3; ++i) before[i] = scene.getJointTexture(sScene::JointTexture(i));
    scene.beginJointFrame();
    EXPECT_EQ(scene.getJointTexture(sScene::JOINT_CURRENT), before[sScene::JOINT_SPARE]);
    EXPECT_EQ(scene.getJointTexture(sScene::JOINT_PREVIOUS), before[sScene::JOINT_CURRENT]);
    f32* matrices = static_cast<f32*>(scene.getJointWritePointer(id));
    ASSERT_NE(matrices, nullptr);
    EXPECT_EQ(scene.getJointWritePointer(id), nullptr) << "the second claim of a frame";
    for (u32 i = 0; i < 9 * 12; ++i) matrices[i] = f32(i);
    scene.bindJointTextures(mDraw, id);
    scene.endJointFrame();
    EXPECT_EQ(mDraw.getSlot(879).mpValue, scene.getJointTexture(sScene::JOINT_CURRENT));
    const std::vector<f32> place(static_cast<const f32*>(mDraw.getSlot(556).mpValue),
                                 static_cast<const f32*>(mDraw.getSlot(556).mpValue) + 3);
    EXPECT_EQ(place, (std::vector<f32>{1.0f / 256.0f, 0.0f, 0.0f}));
    // 2 blocks: 48 vectors, 3 units of 16; the copy outlives the mapping.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mDraw.getSlot(557).mpValue) & 15, 3u);
    ASSERT_NE(address(557), nullptr);
    EXPECT_EQ(address(557)[9 * 12 - 1], f32(9 * 12 - 1));
    EXPECT_EQ(mDraw.getSlot(559).mpValue, mDraw.getSlot(557).mpValue);
    scene.resetJointWrites();
    EXPECT_EQ(scene.getJointWritePointer(id), nullptr) << "unmapped after the frame";

    nDraw::Texture* current = scene.getJointTexture(sScene::JOINT_CURRENT);
    scene.beginJointFrame();
    EXPECT_EQ(scene.getJointTexture(sScene::JOINT_PREVIOUS), current);
    f32* again = static_cast<f32*>(scene.getJointWritePointer(id));
    ASSERT_NE(again, nullptr) << "claimed again in the next frame";
    for (u32 i = 0; i < 9 * 12; ++i) again[i] = 100.0f + f32(i);
    scene.bindJointTextures(mDraw, id);
    ASSERT_NE(address(558), nullptr);
    EXPECT_EQ(address(558)[5], 5.0f) << "the previous frame's matrices, copied before its unmapping";
    EXPECT_EQ(address(557)[5], 105.0f);
    scene.endJointFrame();
}

TEST_F(SceneJointTest, APausedFrameKeepsThePreviousTextureAndCaptureBlends) {
    sScene& scene = *mpScene;
    sCamera* cameras = kxNew<sCamera>();
    const u32 id = scene.allocJointBlocks(8);
    scene.beginJointFrame();
    static_cast<f32*>(scene.getJointWritePointer(id))[0] = 2.0f;
    scene.endJointFrame();
    nDraw::Texture* previous = scene.getJointTexture(sScene::JOINT_PREVIOUS);
    nDraw::Texture* current = scene.getJointTexture(sScene::JOINT_CURRENT);
    cameras->mPause = true;
    scene.beginJointFrame();
    EXPECT_EQ(scene.getJointTexture(sScene::JOINT_PREVIOUS), previous) << "paused: the previous texture stays";
    EXPECT_NE(scene.getJointTexture(sScene::JOINT_CURRENT), current);
    EXPECT_EQ(scene.getJointTexture(sScene::JOINT_SPARE), current);
    f32* matrices = static_cast<f32*>(scene.getJointWritePointer(id));
    matrices[0] = 4.0f;
    cameras->mCaptureParam = 0.5f;
    scene.endJointFrame();
    cameras->mPause = false;
    scene.beginJointFrame();
    scene.resetJointWrites();
    scene.bindJointTextures(mDraw, id);
    EXPECT_EQ(address(558)[0], 3.0f) << "the captured frame is the mean of both frames";
    scene.endJointFrame();
    kxDelete(cameras);
}

TEST_F(SceneJointTest, LongRunsBindOnlyTheTexturesAndTheirPlace) {
    sScene& scene = *mpScene;
    const u32 id = scene.allocJointBlocks(88);  // 11 blocks: 17 units
    const void* before = mDraw.getSlot(557).mpValue;
    scene.beginJointFrame();
    scene.bindJointTextures(mDraw, id);
    scene.endJointFrame();
    EXPECT_NE(mDraw.getSlot(879).mpValue, nullptr);
    EXPECT_NE(mDraw.getSlot(880).mpValue, nullptr);
    EXPECT_NE(mDraw.getSlot(556).mpValue, nullptr);
    EXPECT_EQ(mDraw.getSlot(557).mpValue, before) << "no range for 17 units";
}
