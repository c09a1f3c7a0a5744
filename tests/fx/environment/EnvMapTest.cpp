// The cube environment map: the blur radius, the refresh's counters under
// every interval, time sharing and the SLI seam, the cross-fade's weights
// and sources, robustness of the settings and the parent, and on the
// headless device the six-walls room rendered face by face into the cube,
// agreeing with the dual-paraboloid map.
#include "fx/environment/uEnvMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "app/unit/uCoord.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uDPEnvMap.h"
#include "fx/support/environment/EnvMapPictureFixture.h"

namespace {

TEST(EnvMapTest, BlurRadiusFollowsThePowerAndRaisesItToOne) {
    EXPECT_NEAR(uEnvMap::blurRadius(4096.0f), 0.0056336f, 2e-7f);
    EXPECT_NEAR(uEnvMap::blurRadius(4096.0f), std::sqrt(std::pow(8.0f, 1.0f / 4096.0f) - 1.0f) / 4.0f, 1e-7f);
    EXPECT_EQ(uEnvMap::blurRadius(0.25f), uEnvMap::blurRadius(1.0f)) << "a power below 1 is 1";
    EXPECT_EQ(uEnvMap::blurRadius(-3.0f), uEnvMap::blurRadius(1.0f));
    EXPECT_NEAR(uEnvMap::blurRadius(1.0f), std::sqrt(7.0f) / 4.0f, 1e-6f);
}

// The flag bits both maps' property tables carry beside the type code.
TEST(EnvMapTest, PropertiesCarryTheirTypeWords) {
    struct Row {
        const char* name;
        u32 word;
    };
    const Row cube[] = {{"mpParent", 0x100002},        {"mTimeSharedRendering", 0x800003},
                        {"mUpdateInterval", 0x800006}, {"mpCubeMapFace", 0x20002},
                        {"mpScene", 0x20002},          {"mpCubeMapSource", 0x220002},
                        {"mSceneEnable", 0x830003},    {"mCubicBlurPow", 0xC}};
    const Row paraboloid[] = {{"mpCamera", 0x100002},          {"mpParent", 0x100002},
                              {"mpParaboloidMap", 0x230002},   {"mParaboloidMapSize", 0x800006},
                              {"mSceneEnable", 0x830003},      {"mpScene", 0x20002}};
    const auto check = [](KxObject& unit, const Row* rows, size_t count) {
        KxPropertyList list;
        unit.buildPropertyList(list);
        for (size_t i = 0; i < count; ++i) {
            const KxProperty* property = list.findByName(rows[i].name);
            ASSERT_NE(property, nullptr) << rows[i].name;
            EXPECT_EQ(property->mAttr, rows[i].word) << rows[i].name;
        }
    };
    uEnvMap cubeMap;
    uDPEnvMap paraboloidMap;
    check(cubeMap, cube, std::size(cube));
    check(paraboloidMap, paraboloid, std::size(paraboloid));
}

TEST(EnvMapTest, IntervalSetsTheCycleAndZeroIsOne) {
    uEnvMap map;
    map.setUpdateInterval(0);
    EXPECT_EQ(map.getUpdateInterval(), 1u);
    EXPECT_EQ(map.getCycleLength(), 1u);
    EXPECT_EQ(map.getCyclePhase(), 0u);
    map.setUpdateInterval(4);
    EXPECT_EQ(map.getCycleLength(), 4u);
    EXPECT_EQ(map.getCyclePhase(), 3u);
    uEnvMap::setSLIForTest(true);
    map.setUpdateInterval(3);
    EXPECT_EQ(map.getCycleLength(), 2u) << "SLI halves the interval, rounding up";
    uEnvMap::setSLIForTest(false);
}

TEST(EnvMapTest, ADeadParentIsDroppedAtTheNextMove) {
    uEnvMap map;
    uCoord parent;
    parent.setBeFlag(cUnit::BE_ALIVE);
    map.mpParent.set(&parent);
    map.move();
    EXPECT_EQ(map.mpParent.get(), &parent);
    parent.setBeFlag(cUnit::BE_DELETING);
    map.move();
    EXPECT_EQ(map.mpParent.get(), nullptr);
    map.addPosition({1.0f, 2.0f, 3.0f, 0.0f}, {});
    EXPECT_EQ(map.mCenterPos.z, 3.0f) << "without a parent the offset moves the local centre too";
}

using EnvMapPictureTest = EnvMapPictureFixture;

TEST_F(EnvMapPictureTest, TimeSharedRefreshDoesThreeThreeFourFourItems) {
    Owned<rRenderTargetTexture> cube(kxNew<rRenderTargetTexture>());
    ASSERT_TRUE(cube->createTexture(rRenderTargetTexture::KIND_CUBE, 256, 256, 9, 7, false));
    uEnvMap map;
    map.setCubeMap(cube.get());
    map.setUpdateInterval(4);
    map.setTimeSharedRendering(true);
    // The first draw ends the refresh the interval's setting left open.
    recordFrame([&](cDraw& draw) { map.draw(draw); });
    // 14 items: faces 0-2, faces 3-5, blur levels 1-4, blur levels 5-8.
    struct Step {
        u32 faces, levels, facesAfter, levelsAfter;
    };
    const Step steps[4] = {{3, 0, 3, 0}, {3, 0, 6, 0}, {0, 4, 6, 4}, {0, 4, 0, 0}};
    for (const Step& step : steps) {
        const uEnvMap::Work work = map.planWork(9);
        EXPECT_EQ(work.mFaces, step.faces);
        EXPECT_EQ(work.mLevels, step.levels);
        recordFrame([&](cDraw& draw) { map.draw(draw); });
        EXPECT_EQ(map.getFacesDone(), step.facesAfter) << "the last draw starts the next refresh";
        EXPECT_EQ(map.getBlurLevelsDone(), step.levelsAfter);
    }
    EXPECT_EQ(map.getCycleCount(), 2u);
    map.setCubeMap(nullptr);
}

TEST_F(EnvMapPictureTest, CountersWeightsAndSourcesThroughTheRefreshes) {
    uEnvMap map;
    map.setCubeMap(mpCube.get());
    // Interval 1: every draw is a whole refresh straight into the cube map.
    std::vector<u32> counts;
    recordFrame([&](cDraw& draw) {
        for (u32 k = 0; k < 8; ++k) {
            EXPECT_EQ(map.refreshTarget(), mpCube->getTexture());
            map.draw(draw);
            counts.push_back(map.getCycleCount());
        }
    });
    EXPECT_EQ(counts, (std::vector<u32>{1, 2, 3, 4, 5, 3, 4, 5}));

    // Interval 4 without time sharing: one full refresh, then three draws
    // that only cross-fade.
    uEnvMap faded;
    faded.setCubeMap(mpCube.get());
    faded.setUpdateInterval(4);
    std::vector<f32> weights;
    std::vector<u32> faces;
    recordFrame([&](cDraw& draw) {
        for (u32 k = 0; k < 6; ++k) {
            weights.push_back(faded.crossFadeWeight());
            const nDraw::Texture* target = faded.refreshTarget();
            EXPECT_EQ(target, faded.getSource(faded.getCycleCount() % 3));
            faded.draw(draw);
            faces.push_back(faded.getFacesDone());
        }
    });
    EXPECT_EQ(weights, (std::vector<f32>{0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f}));
    EXPECT_EQ(faces, (std::vector<u32>{0, 6, 6, 6, 0, 6})) << "whole refreshes on the first draw of each";
    EXPECT_EQ(faded.getCycleCount(), 2u);
    EXPECT_EQ(faded.crossFadeSource(false), faded.getSource(0)) << "(2 + 1) mod 3: the older refresh";
    EXPECT_EQ(faded.crossFadeSource(true), faded.getSource(1)) << "(2 + 2) mod 3: the newer one";

    // SLI: interval 3 runs cycles of 2, and after the first refresh no new one starts.
    uEnvMap::setSLIForTest(true);
    uEnvMap sli;
    sli.setCubeMap(mpCube.get());
    sli.setUpdateInterval(3);
    recordFrame([&](cDraw& draw) {
        for (u32 k = 0; k < 5; ++k) sli.draw(draw);
    });
    uEnvMap::setSLIForTest(false);
    EXPECT_EQ(sli.getCycleLength(), 2u);
    EXPECT_EQ(sli.getCycleCount(), 0u);
    EXPECT_EQ(sli.getFacesDone(), 6u) << "the first refresh stays; only the cross-fade goes on";
    map.setCubeMap(nullptr);
    faded.setCubeMap(nullptr);
    sli.setCubeMap(nullptr);
}

TEST_F(EnvMapPictureTest, TogglingTimeSharingRestartsTheRefreshWithoutMovingTheCentre) {
    uEnvMap map;
    map.setCubeMap(mpCube.get());
    map.setUpdateInterval(4);
    map.mCameraTarget = false;
    map.mCenterPos = {1.0f, 0.0f, 0.0f, 0.0f};
    recordFrame([&](cDraw& draw) {
        map.draw(draw);
        map.draw(draw);
    });
    EXPECT_EQ(map.getFacesDone(), 6u);
    map.mCenterPos = {5.0f, 0.0f, 0.0f, 0.0f};
    map.setTimeSharedRendering(true);
    EXPECT_EQ(map.getFacesDone(), 0u);
    EXPECT_EQ(map.getBlurLevelsDone(), 0u);
    EXPECT_EQ(map.getWorldCenter().x, 1.0f);
    map.setCubeMap(nullptr);
}

TEST_F(EnvMapPictureTest, NoCubeDrawsNothingAndANullCubeKeepsTheTargets) {
    uEnvMap map;
    EXPECT_EQ(map.getFaceTarget(), nullptr) << "no cube: no targets";
    recordFrame([&](cDraw& draw) {
        const u32 items = draw.getItemCount();
        map.draw(draw);
        EXPECT_EQ(draw.getItemCount(), items);
        map.setCubeMap(mpCube.get());
        nDraw::Texture* face = map.getFaceTarget();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getWidth(), kCubeSide);
        EXPECT_EQ(face->getLevelCount(), kCubeLevels);
        EXPECT_TRUE(face->isShared());
        EXPECT_EQ(map.getSource(2)->getArrayCount(), 6u);
        map.setCubeMap(nullptr);
        EXPECT_EQ(map.getFaceTarget(), face) << "the old size's targets stay";
        map.draw(draw);
        EXPECT_EQ(draw.getItemCount(), items);
    });
}

TEST_F(EnvMapPictureTest, BothMapsStartWithTheSystemCube) {
    uEnvMap cube;
    uDPEnvMap paraboloid;
    cube.init();
    paraboloid.init();
    for (cResource* resource : {cube.getCubeMap(), paraboloid.getCubeMap()}) {
        ASSERT_NE(resource, nullptr) << "system\\texture\\KfEnvCube";
        ASSERT_TRUE(resource->isKindOf(&rRenderTargetTexture::DTI));
        const nDraw::Texture* texture = static_cast<rRenderTargetTexture*>(resource)->getTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getKind(), u32(nDraw::Texture::kKindCube));
        EXPECT_EQ(texture->getArrayCount(), 6u);
        EXPECT_GT(texture->getLevelCount(), 1u);
    }
    EXPECT_EQ(cube.getCubeMap(), paraboloid.getCubeMap()) << "one resource, two holders";
    ASSERT_NE(cube.getFaceTarget(), nullptr) << "the cube sized the targets";
    cube.setCubeMap(nullptr);
    paraboloid.setCubeMap(nullptr);
}

TEST_F(EnvMapPictureTest, TheSceneSetFollowsTheSwitchOnlyWithACube) {
    uEnvMap map;
    map.setSceneEnable(!map.getSceneEnable());
    map.setSceneEnable(true);
    EXPECT_EQ(map.getScene(), nullptr) << "no cube, no scene target set";
    map.setCubeMap(mpCube.get());
    ASSERT_NE(map.getScene(), nullptr);
    EXPECT_EQ(map.getScene()->mpMainTarget->getWidth(), kCubeSide);
    KxPropertyList options;
    render().buildPropertyList(options);
    KxProperty* option = options.findByName("SceneAttribute");
    ASSERT_NE(option, nullptr);
    const u32 attribute = render().getSceneAttributeBits();
    option->setU32(attribute & ~0x4000u);
    map.postMove();
    EXPECT_FALSE(map.getSceneEnable());
    EXPECT_EQ(map.getScene(), nullptr);
    option->setU32(attribute);
    map.setCubeMap(nullptr);
}

TEST_F(EnvMapPictureTest, SixWallsReachTheCubeFacesAndAgreeWithTheParaboloidPath) {
    uEnvMap map;
    map.mCameraTarget = false;
    map.setCubeMap(mpCube.get());
    recordFrame([&](cDraw& draw) { map.draw(draw); });
    std::vector<std::vector<u8>> faces;
    for (u32 face = 0; face < 6; ++face) {
        faces.push_back(readFace(face, 0));
        writePicture(faces.back(), kCubeSide, "env_cube_face" + std::to_string(face) + ".png");
        const u32 c = kCubeSide / 2;
        expectColour(faces.back(), kCubeSide, c, c, uTestRoomWalls::kColours[face], "face centre");
        // The blurred levels of a flat wall keep its colour at the centre,
        // to the precision of the 11-11-10-bit float face target.
        const std::vector<u8> level = readFace(face, 2);
        expectColour(level, kCubeSide >> 2, 4, 4, uTestRoomWalls::kColours[face], "level 2 centre", kFloatStep);
    }
    map.setCubeMap(nullptr);

    uDPEnvMap paraboloid;
    paraboloid.setParaboloidMapSize(128);
    paraboloid.setCubeMap(mpCube.get());
    paraboloid.move();
    recordFrame([&](cDraw& draw) { paraboloid.draw(draw); });
    for (u32 face = 0; face < 6; ++face) {
        const std::vector<u8> other = readFace(face, 0);
        const size_t centre = (size_t(kCubeSide / 2) * kCubeSide + kCubeSide / 2) * 4;
        for (u32 c = 0; c < 3; ++c) {
            EXPECT_NEAR(int(other[centre + c]), int(faces[face][centre + c]), 2) << "face " << face;
        }
    }
    paraboloid.setCubeMap(nullptr);
}

// The lit scene path: every face renders through the map's own frame
// target set and is copied from its finished picture, so the face centres
// and their blurred levels show their walls as on the forward path.
TEST_F(EnvMapPictureTest, SixWallsReachTheCubeFacesThroughTheScenePath) {
    uEnvMap map;
    map.mCameraTarget = false;
    map.setCubeMap(mpCube.get());
    map.setSceneEnable(true);
    ASSERT_NE(map.getScene(), nullptr);
    recordFrame([&](cDraw& draw) { map.draw(draw); });
    for (u32 face = 0; face < 6; ++face) {
        const std::vector<u8> texels = readFace(face, 0);
        writePicture(texels, kCubeSide, "env_cube_scene_face" + std::to_string(face) + ".png");
        const u32 c = kCubeSide / 2;
        expectColour(texels, kCubeSide, c, c, uTestRoomWalls::kColours[face], "face centre", kFloatStep);
        const std::vector<u8> level = readFace(face, 2);
        expectColour(level, kCubeSide >> 2, 4, 4, uTestRoomWalls::kColours[face], "level 2 centre", kFloatStep);
    }
    map.setCubeMap(nullptr);
}

}  // namespace
