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
#include "platform/gpu/SwapChain.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

class EnvMapModelTest : public ModelDrawFixture {
protected:
    static constexpr u32 kHalfSide = 64;
    static constexpr u32 kCubeSide = 32;
    static constexpr u32 kCubeLevels = 6;
    // One step below 1 of the targets' 10-bit float channel.
    static constexpr int kFloatStep = 8;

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
        mpCube.reset();
        mpUnits.reset();
        ModelDrawFixture::TearDown();
    }
    // A red cube of the model technique at `position`, filed with the
    // manager and drawn in viewport 0's lit passes.
    void addRedCube(const KxVector3& position) {
        nModelFixture::Model model = nModelFixture::cube();
        // Its primitive draws in the environment maps' pass as well.
        for (nModelFixture::Primitive& primitive : model.primitives) primitive.passMask |= uint32_t(nEnvMap::ENV_DRAW_MASK);
        rModel* cube = loadModel("model\\env_cube", model);
        ASSERT_NE(cube, nullptr);
        uBaseModel* unit = makeUnit(cube, {makeMaterial(1.0f, 0.0f, 0.0f)});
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
    // the red cube 4 above the centre; PNGs named with `suffix`.
    void expectTheRedCubeAbove(const uDPEnvMap& map, const std::string& suffix) {
        constexpr u8 kRed[3] = {255, 0, 0}, kBlack[3] = {0, 0, 0};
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
};

// The cube hangs 4 above the map's centre: the upper half (looking up +y)
// shows it at its centre as small as the paraboloid law makes it (the
// projection of the halves' camera would spread it over the whole half),
// the lower half sees only the clear colour, and the cube's upper face
// (face 2) takes the model's colour at its centre.
TEST_F(EnvMapModelTest, AModelShowsInTheParaboloidHalfFacingItAndInItsCubeFace) {
    addRedCube({0.0f, 4.0f, 0.0f, 0.0f});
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
    expectTheRedCubeAbove(map, "");
    map.setCubeMap(nullptr);
}

}  // namespace
