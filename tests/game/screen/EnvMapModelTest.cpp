// Models in the environment maps: a model unit of the unit manager drawn
// into the dual-paraboloid halves through the model programs' paraboloid
// placement, and from there into the cube face that looks at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/sUnit.h"
#include "fx/environment/uDPEnvMap.h"
#include "fx/environment/uEnvMapCommon.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/support/ModelDrawFixture.h"
#include "model/support/ModelTestSupport.h"
#include "model/support/SkinPictureFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/DrawCommand.h"
#include "render/scene/sScene.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

class EnvMapModelTest : public ModelDrawFixture {
protected:
    static constexpr u32 kHalfSide = 64;
    static constexpr u32 kCubeSide = 32;
    static constexpr u32 kCubeLevels = 6;
    // One step below 1 of the targets' 10-bit float channel.
    static constexpr int kFloatStep = 8;
    static constexpr u8 kRedColour[3] = {255, 0, 0};

    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpUnits.reset(kxNew<sUnit>());
        mpUnits->getMoveLine(0).setDraw(true);
        mpCube.reset(kxNew<rRenderTargetTexture>());
        ASSERT_TRUE(mpCube->createTexture(rRenderTargetTexture::KIND_CUBE, kCubeSide, kCubeSide, kCubeLevels, 7, false));
    }
    void TearDown() override {
        // The fixture deletes its units; the manager only lends them a line.
        for (uBaseModel* unit : mUnits) {
            if (mpUnits != nullptr) mpUnits->removeUnit(unit);
        }
        if (mpUnits != nullptr && mpLight != nullptr) mpUnits->removeUnit(mpLight);
        mpCube.reset();
        mpUnits.reset();
        if (mpLight != nullptr) kxDelete(mpLight);
        if (mpScene != nullptr) kxDelete(mpScene);
        ModelDrawFixture::TearDown();
    }
    // The scene system the game always runs with, lit by the white test
    // light, which the model programs show as 1. While the unit manager
    // lives the scene lights only with units it draws: the light is filed
    // with it on the drawn line, as every light of the game is.
    void startSceneSystem() {
        if (mpScene != nullptr) return;
        mpScene = kxNew<sScene>();
        ASSERT_NE(mpScene, nullptr);
        mpLight = kxNew<uSkinTestLight>();
        ASSERT_NE(mpLight, nullptr);
        mpLight->setBeFlag(cUnit::BE_ALIVE);
        mpLight->setDraw(true);
        mpLight->setShown(true);
        mpLight->setDrawView(1);
        ASSERT_TRUE(mpUnits->addUnit(0, mpLight, 0));
        mpScene->update();
    }
    // A cube at `position`, filed with the manager and drawn in viewport
    // 0's lit passes: red in the model technique, or with no material file
    // (the default material, white).
    void addRedCube(const KxVector3& position, bool materialFile = true) {
        nModelFixture::Model model = nModelFixture::cube();
        // Its primitive draws in the environment maps' pass as well.
        for (nModelFixture::Primitive& primitive : model.primitives) primitive.passMask |= uint32_t(nEnvMap::ENV_DRAW_MASK);
        rModel* cube = loadModel(materialFile ? "model\\env_cube" : "model\\env_plain_cube", model);
        ASSERT_NE(cube, nullptr);
        uBaseModel* unit = materialFile ? makeUnit(cube, {makeMaterial(1.0f, 0.0f, 0.0f)}) : makeUnit(cube, {});
        unit->setCacheMode(0);
        unit->setDraw(true);
        unit->setShown(true);
        unit->setDrawView(1);
        // The lit passes, the environment maps' among them.
        unit->setDrawMode(nModelDraw::PASS_LIT);
        unit->setVFCullLevel(0);
        unit->mPos = position;
        unit->move();
        ASSERT_TRUE(mpUnits->addUnit(0, unit, 0));
    }
    // The upper half, the lower half and the upper cube face of `map` with
    // the cube of colour `kRed` 4 above the centre; PNGs named with `suffix`.
    void expectTheRedCubeAbove(const uDPEnvMap& map, const std::string& suffix, const u8 (&kRed)[3] = kRedColour) {
        constexpr u8 kBlack[3] = {0, 0, 0};
        const u32 c = kHalfSide / 2;
        const std::vector<u8> upper = readBack(map.getParaboloidMap(0)->getHandle(), 0, kHalfSide * 4, kHalfSide);
        const std::vector<u8> lower = readBack(map.getParaboloidMap(1)->getHandle(), 0, kHalfSide * 4, kHalfSide);
        writePicture(upper, kHalfSide, "dp_env_model_half0" + suffix + ".png");
        expectColour(upper, kHalfSide, c, c, kRed, "the upper half's centre");
        // The cube's lower face reaches 1 / (sqrt(10) + 3) of the half's
        // radius out (computed from the paraboloid law: its edge at (1, 3)
        // from the centre), 5.2 texels: inside it, red; beyond, the clear colour.
        expectColour(upper, kHalfSide, c + 4, c, kRed, "inside the cube's edge");
        expectColour(upper, kHalfSide, c + 7, c, kBlack, "beyond the cube's edge");
        expectColour(upper, kHalfSide, c, c - 7, kBlack, "beyond the cube's edge, upwards");
        expectColour(lower, kHalfSide, c, c, kBlack, "the lower half sees no model");
        const std::vector<u8> face = readBack(mpCube->getTexture()->getHandle(), 2 * kCubeLevels, kCubeSide * 4, kCubeSide);
        writePicture(face, kCubeSide, "dp_env_model_face2" + suffix + ".png");
        expectColour(face, kCubeSide, kCubeSide / 2, kCubeSide / 2, kRed, "the upper face's centre");
    }
    static void expectColour(const std::vector<u8>& rgba, u32 side, u32 x, u32 y, const u8 (&colour)[3],
                             const char* what) {
        const size_t i = (size_t(y) * side + x) * 4;
        ASSERT_LT(i + 3, rgba.size()) << what;
        for (u32 c = 0; c < 3; ++c) EXPECT_NEAR(int(rgba[i + c]), int(colour[c]), kFloatStep) << what << " channel " << c;
    }
    static constexpr u32 kMainPassIndex = 12, kPrepassIndex = 3;
    // The draws a branch holds at scene-target index `index`.
    static u32 drawsAt(const nDraw::BranchCommand& branch, u32 index) {
        u32 count = 0;
        for (u32 k = 0; k < branch.mItemCount; ++k) {
            const nDraw::SortItem& item = branch.mpItems[k];
            const u32 kind = nDraw::commandKindOf(*static_cast<const u32*>(item.mpCommand));
            count += nDraw::isDrawCommandKind(kind) && item.mKey >> 27 == index;
        }
        return count;
    }
    static void writePicture(const std::vector<u8>& rgba, u32 side, const std::string& name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{side, side, rgba})) << path;
    }

    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> mpUnits;
    Owned<rRenderTargetTexture> mpCube;
    sScene* mpScene = nullptr;
    uSkinTestLight* mpLight = nullptr;
};

// The cube hangs 4 above the map's centre: the upper half (looking up +y)
// shows it at its centre as small as the paraboloid law makes it (the
// projection of the halves' camera would spread it over the whole half),
// the lower half sees only the clear colour, and the cube's upper face
// (face 2) takes the model's colour at its centre; alone, and with the
// scene system alive (the materials then light the model from the scene).
TEST_F(EnvMapModelTest, AModelShowsInTheParaboloidHalfFacingItAndInItsCubeFace) {
    addRedCube({0.0f, 4.0f, 0.0f, 0.0f});
    for (const bool sceneSystem : {false, true}) {
        SCOPED_TRACE(sceneSystem ? "with the scene system" : "alone");
        if (sceneSystem) startSceneSystem();
        uDPEnvMap map;
        map.setParaboloidMapSize(kHalfSide);
        map.setCubeMap(mpCube.get());
        map.setBeFlag(cUnit::BE_ALIVE);
        map.move();
        beginFrame();
        const u32 items = mDraw.getItemCount();
        map.draw(mDraw);
        EXPECT_GT(mDraw.getItemCount(), items);
        endFrame();
        expectTheRedCubeAbove(map, sceneSystem ? "_system" : "");
        map.setCubeMap(nullptr);
    }
}

// The same through the map's own lit scene, for a model of the model
// technique and one without a material file (the default material, white):
// the model's main pass goes into the scene's tone-mapped main target with
// a copy into its depth prepass, and the half takes the scene's finished
// picture. The cases with the scene system alive come last: it stays.
TEST_F(EnvMapModelTest, AModelShowsInTheHalfFacingItThroughTheScenePath) {
    struct Case {
        bool materialFile;
        bool sceneSystem;
        u8 colour[3];
        const char* suffix;
    };
    for (const Case& c : {Case{true, false, {255, 0, 0}, "_scene"}, Case{false, false, {255, 255, 255}, "_scene_plain"},
                          Case{true, true, {255, 0, 0}, "_scene_system"},
                          Case{false, true, {255, 255, 255}, "_scene_plain_system"}}) {
        SCOPED_TRACE(c.suffix);
        if (c.sceneSystem) startSceneSystem();
        for (uBaseModel* unit : mUnits) mpUnits->removeUnit(unit);
        addRedCube({0.0f, 4.0f, 0.0f, 0.0f}, c.materialFile);
        uDPEnvMap map;
        map.setParaboloidMapSize(kHalfSide);
        map.setSceneEnable(true);
        ASSERT_NE(map.getScene(), nullptr);
        map.setCubeMap(mpCube.get());
        map.setBeFlag(cUnit::BE_ALIVE);
        map.move();
        beginFrame();
        map.draw(mDraw);
        const nDraw::BranchCommand* upper = mDraw.getBranch(0);
        ASSERT_NE(upper, nullptr);
        EXPECT_GT(drawsAt(*upper, kMainPassIndex), 0u) << "the model in the scene's main pass";
        EXPECT_EQ(drawsAt(*upper, kPrepassIndex), drawsAt(*upper, kMainPassIndex)) << "and in its depth prepass";
        // Sorted as the frame sorts them: the scene branch's fixed work runs
        // after the units' draws it was recorded before.
        mDraw.sortItems();
        endFrame();
        expectTheRedCubeAbove(map, c.suffix, c.colour);
        map.setCubeMap(nullptr);
    }
}
}  // namespace
