// The dual-paraboloid environment map: depth terms, targets and their mip
// chains, the centre's placement, the scene switch, the recorded passes,
// and on the headless device a room of six coloured walls rendered into
// both halves and converted into the cube, whose face centres show their
// walls.
#include "fx/environment/uDPEnvMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/unit/uCoord.h"
#include "core/property/KxPropertyList.h"
#include "fx/support/environment/EnvMapPictureFixture.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/DrawCommand.h"

// The room unit's class record (the cube map's tests share the unit).
KX_DEFINE_CLASS(uTestRoomWalls, cUnit, 0);

namespace {

TEST(DPEnvMapTest, DepthTermsOfNearAndFar) {
    f32 terms[2];
    uDPEnvMap::depthTerms(1.0f, 500000.0f, terms);
    EXPECT_NEAR(terms[0], 1.000002f, 1e-6f);
    EXPECT_NEAR(terms[1], -1.000002f, 1e-6f);
}

TEST(DPEnvMapTest, CentreFollowsParentCameraAndOffsets) {
    uDPEnvMap map;
    map.mCenterPos = {1.0f, 2.0f, 3.0f, 0.0f};
    map.move();
    EXPECT_EQ(map.getWorldCenter().y, 2.0f);

    uFreeCamera camera;
    camera.setBeFlag(cUnit::BE_ALIVE);
    camera.mTargetPos = {5.0f, 6.0f, 7.0f, 0.0f};
    map.mpCamera.set(&camera);
    map.move();
    EXPECT_EQ(map.getWorldCenter().x, 5.0f) << "the camera's target point";

    uCoord parent;
    parent.setBeFlag(cUnit::BE_ALIVE);
    parent.mPos = {10.0f, 0.0f, 0.0f, 0.0f};
    parent.updateLocalMatrix();
    parent.updateWorldMatrix();
    map.mpParent.set(&parent);
    map.move();
    EXPECT_EQ(map.getWorldCenter().x, 11.0f) << "the parent wins over the camera";
    map.addPosition({1.0f, 1.0f, 1.0f, 0.0f}, {});
    EXPECT_EQ(map.getWorldCenter().x, 12.0f);
    EXPECT_EQ(map.mCenterPos.x, 1.0f) << "with a parent the local centre stays";

    parent.setBeFlag(cUnit::BE_DELETING);
    map.move();
    EXPECT_EQ(map.mpParent.get(), nullptr) << "a dead parent is dropped";
    EXPECT_EQ(map.getWorldCenter().x, 1.0f) << "the local centre, not the camera's target, that frame";
    map.addPosition({1.0f, 0.0f, 0.0f, 0.0f}, {});
    EXPECT_EQ(map.mCenterPos.x, 2.0f);
    map.mpCamera.set(nullptr);
}

using DPEnvMapPictureTest = EnvMapPictureFixture;

TEST_F(DPEnvMapPictureTest, TargetsChainsAndSceneSwitch) {
    uDPEnvMap map;
    map.init();
    ASSERT_NE(map.getParaboloidMap(0), nullptr);
    EXPECT_EQ(map.getParaboloidMap(0)->getWidth(), 256u);
    EXPECT_EQ(map.getParaboloidMap(0)->getLevelCount(), 9u) << "256 down to 1";
    EXPECT_EQ(map.getDepthStencil()->getFormat(), 15u);
    EXPECT_TRUE(map.getTempMap()->isShared());
    nDraw::Texture* before = map.getParaboloidMap(1);
    map.setParaboloidMapSize(256);
    EXPECT_EQ(map.getParaboloidMap(1), before) << "the same size rebuilds nothing";
    map.setSceneEnable(true);
    map.setParaboloidMapSize(64);
    EXPECT_EQ(map.getParaboloidMap(1)->getWidth(), 64u);
    EXPECT_EQ(map.getParaboloidMap(1)->getLevelCount(), 7u);
    EXPECT_NE(map.getScene(), nullptr) << "the scene target set at the new size";
    KxPropertyList options;
    render().buildPropertyList(options);
    KxProperty* option = options.findByName("SceneAttribute");
    ASSERT_NE(option, nullptr);
    const u32 attribute = render().getSceneAttributeBits();
    option->setU32(attribute & ~0x4000u);
    map.postMove();
    EXPECT_FALSE(map.getSceneEnable()) << "the attribute bit holds at the next third pass";
    EXPECT_EQ(map.getScene(), nullptr);
    option->setU32(attribute | 0x4000u);
    map.postMove();
    EXPECT_TRUE(map.getSceneEnable());
    EXPECT_NE(map.getScene(), nullptr);
    option->setU32(attribute);
}

TEST_F(DPEnvMapPictureTest, NoCubeOrAMissingTargetRecordsNothing) {
    uDPEnvMap map;
    map.setParaboloidMapSize(32);
    recordFrame([&](cDraw& draw) {
        const u32 items = draw.getItemCount();
        map.draw(draw);
        EXPECT_EQ(draw.getItemCount(), items) << "no cube map: no branch";
        map.setCubeMap(mpCube.get());
        map.setParaboloidMapSize(0);
        map.draw(draw);
        EXPECT_EQ(draw.getItemCount(), items) << "missing targets: the draw is skipped";
    });
    map.setCubeMap(nullptr);
}

TEST_F(DPEnvMapPictureTest, SixWallsReachTheCubeFacesThroughBothHalves) {
    uDPEnvMap map;
    map.setParaboloidMapSize(128);
    map.setCubeMap(mpCube.get());
    map.setBeFlag(cUnit::BE_ALIVE);
    map.move();
    recordFrame([&](cDraw& draw) {
        map.draw(draw);
        u32 branches = 0;
        while (draw.getBranch(branches) != nullptr) ++branches;
        ASSERT_EQ(branches, 3u) << "two halves and the conversion";
        const nDraw::BranchCommand& convert = *draw.getBranch(2);
        ASSERT_EQ(convert.mItemCount, 6u * kCubeLevels) << "one quad a face and level";
        nDraw::Texture* cube = mpCube->getTexture();
        for (u32 k = 0; k < convert.mItemCount; ++k) {
            const u32 level = k / 6, face = k % 6;
            const auto& quad = *static_cast<const nDraw::DrawCommand*>(convert.mpItems[k].mpCommand);
            EXPECT_EQ(quad.mpTargets->mViewports[0][2], s32(kCubeSide >> level)) << k;
            EXPECT_EQ(quad.mpTargets->mpColour[0], cube->getRenderTargetView(face * kCubeLevels + level)) << k;
        }
    });
    for (u32 half = 0; half < 2; ++half) {
        const std::vector<u8> texels = readBack(map.getParaboloidMap(half)->getHandle(), 0, 128 * 4, 128);
        writePicture(texels, 128, "dp_env_half" + std::to_string(half) + ".png");
        expectColour(texels, 128, 64, 64, uTestRoomWalls::kColours[2 + half], "the wall straight ahead");
    }
    for (u32 face = 0; face < 6; ++face) {
        const std::vector<u8> texels = readFace(face, 0);
        writePicture(texels, kCubeSide, "dp_env_face" + std::to_string(face) + ".png");
        const u32 c = kCubeSide / 2;
        expectColour(texels, kCubeSide, c, c, uTestRoomWalls::kColours[face], "face centre");
        const std::vector<u8> level = readFace(face, 3);
        expectColour(level, kCubeSide >> 3, 2, 2, uTestRoomWalls::kColours[face], "level 3 centre");
    }
    map.setCubeMap(nullptr);
}

// The lit scene path: each half renders through the map's own frame target
// set and is copied from its main picture, so the walls reach the halves
// and the cube faces as on the forward path.
TEST_F(DPEnvMapPictureTest, SixWallsReachTheHalvesThroughTheScenePath) {
    uDPEnvMap map;
    map.setParaboloidMapSize(128);
    map.setSceneEnable(true);
    ASSERT_NE(map.getScene(), nullptr);
    map.setCubeMap(mpCube.get());
    map.setBeFlag(cUnit::BE_ALIVE);
    map.move();
    recordFrame([&](cDraw& draw) { map.draw(draw); });
    for (u32 half = 0; half < 2; ++half) {
        const std::vector<u8> texels = readBack(map.getParaboloidMap(half)->getHandle(), 0, 128 * 4, 128);
        writePicture(texels, 128, "dp_env_scene_half" + std::to_string(half) + ".png");
        expectColour(texels, 128, 64, 64, uTestRoomWalls::kColours[2 + half], "the wall straight ahead", kFloatStep);
        expectColour(texels, 128, 64, 12, uTestRoomWalls::kColours[4], "the +Z wall towards the rim", kFloatStep);
    }
    for (u32 face = 0; face < 6; ++face) {
        const std::vector<u8> texels = readFace(face, 0);
        writePicture(texels, kCubeSide, "dp_env_scene_face" + std::to_string(face) + ".png");
        expectColour(texels, kCubeSide, kCubeSide / 2, kCubeSide / 2, uTestRoomWalls::kColours[face], "face centre",
                     kFloatStep);
    }
    map.setCubeMap(nullptr);
}

// The lit scene path records the walls in its scene's main pass and copies
// them into its depth prepass, each draw with a program of the paraboloid
// placement for that target (the scene's tone-mapped main target and the
// prepass's colour-less one), in both halves.
TEST_F(DPEnvMapPictureTest, TheScenePathDrawsTheWallsInItsMainPassAndDepthPrepass) {
    uDPEnvMap map;
    map.setParaboloidMapSize(32);
    map.setSceneEnable(true);
    ASSERT_NE(map.getScene(), nullptr);
    map.setCubeMap(mpCube.get());
    map.setBeFlag(cUnit::BE_ALIVE);
    map.move();
    constexpr u32 kPrepassIndex = 3;
    recordFrame([&](cDraw& draw) {
        map.draw(draw);
        u32 sceneBranches = 0;
        for (u32 b = 0; draw.getBranch(b) != nullptr; ++b) {
            const nDraw::BranchCommand& branch = *draw.getBranch(b);
            if (std::string(branch.mpName) != "SceneParaboloid") continue;
            ++sceneBranches;
            u32 main = 0, prepass = 0;
            for (u32 k = 0; k < branch.mItemCount; ++k) {
                const nDraw::SortItem& item = branch.mpItems[k];
                const u32 kind = nDraw::commandKindOf(*static_cast<const u32*>(item.mpCommand));
                if (!nDraw::isDrawCommandKind(kind)) continue;
                const auto& command = *static_cast<const nDraw::DrawCommand*>(item.mpCommand);
                const u32 index = item.mKey >> 27;
                if (index != uTestRoomWalls::kMainPassIndex && index != kPrepassIndex) continue;
                EXPECT_NE(command.mpShader, nullptr) << "index " << index;
                ++(index == kPrepassIndex ? prepass : main);
            }
            EXPECT_GT(main, 0u) << "the walls in the scene's main pass";
            EXPECT_EQ(prepass, main) << "each main-pass draw copied into the depth prepass";
        }
        EXPECT_EQ(sceneBranches, 2u) << "one scene branch a half";
    });
    map.setCubeMap(nullptr);
}

}  // namespace
