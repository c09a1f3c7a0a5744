// The VX set's place scenery drawn on the headless device: a generated
// face with one textured material in an nVX::uOrnament, tinted through its
// base colour, in the viewport the set's flags and the menu-screen switch
// choose, read back, written as PNG and compared with the tinted texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/setvx/model/uBg.h"
#include "game/setvx/model/uOrnament.h"
#include "game/support/TintedFacePicture.h"
#include "model/support/ModelDrawFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/support/QuadrantTexture.h"

namespace {

using namespace nModelFixture;

class VXScenePictureTest : public ModelDrawFixture {
protected:
    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpLauncher = kxNew<sLauncher>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        mpFlag = kxNew<sAppFlag>();
        mpCameras = kxNew<sAppCamera>();
    }
    void TearDown() override {
        kxDelete(mpCameras);
        kxDelete(mpFlag);
        kxDelete(mpLauncher);
        ModelDrawFixture::TearDown();
    }
    // A scenery model of `Unit` showing `model` with `material`, set up.
    template <class Unit>
    Unit* makeScenery(rModel* model, ModelTestMaterial* material) {
        Unit* unit = kxNew<Unit>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(model);
        unit->setMaterial(material, 0);
        unit->init();
        unit->setCacheMode(0);
        return unit;
    }

    sLauncher* mpLauncher = nullptr;
    sAppFlag* mpFlag = nullptr;
    sAppCamera* mpCameras = nullptr;
};

using nTintedFace::byteOf;
using nTintedFace::keep;
using nTintedFace::frontFace;

// The viewport the flags give a scenery model: with flags 19, 28 and 40
// clear, the stage camera's (2), or the top GUI camera's (0) while the menu
// screen shows the stage on top; flag 40 gives both stage viewports; the
// view limit cuts them.
TEST_F(VXScenePictureTest, TheOrnamentDrawsItsTintedTextureInTheViewportItsFlagsChoose) {
    rModel* model = loadModel("model\\vx_face", frontFace());
    ASSERT_NE(model, nullptr);
    const u32 quadrants[4] = {0xFF2050E0, 0xC030D040, 0xFFD02090, 0x80F0F0F0};
    nDraw::Texture* texture = nPictureTest::makeQuadrantTexture(8, quadrants);
    ASSERT_NE(texture, nullptr);
    struct Case {
        const char* name;
        bool onTop;
        bool flag40;
        s32 limit;
        u32 views;
        KxVector4 tint;
    } cases[] = {
        {"top", true, false, -1, 0x1, {0.5f, 0.25f, 1.0f, 0.6f}},
        {"stage", false, false, -1, 0x4, {1.0f, 0.75f, 0.0f, 1.0f}},
        {"both", false, true, ~0x2, 0x4, {1.0f, 1.0f, 1.0f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpCameras->mStageOnTop = c.onTop;
        mpFlag->setFlag(0, 40, c.flag40);
        auto* unit = makeScenery<nVX::uOrnament>(model, makeTexturedMaterial(texture, 1.0f, 1.0f, 1.0f));
        unit->mViewLimit = c.limit;
        unit->setBaseColor(c.tint);
        unit->move();
        ASSERT_EQ(unit->getDrawView(), c.views);
        unit->update();
        const u32 viewport = c.views == 0x1 ? 0 : 2;
        beginFrame(viewport);
        unit->draw(mDraw);
        const std::vector<u8> picture = endFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        keep(picture, std::string("vx_ornament_") + c.name + ".png");

        // The colour's own alpha is not kept: it becomes Alpha (1) x the fade (1).
        const f32 tint[4] = {c.tint.x, c.tint.y, c.tint.z, 1.0f};
        EXPECT_EQ(nTintedFace::countMisses(picture, quadrants, tint), 0u);
    }
    mpFlag->setFlag(0, 40, false);
    texture->release();
}

// A hidden ornament is not drawn at all; the background draws as the
// ornaments do.
TEST_F(VXScenePictureTest, AHiddenOrnamentLeavesTheClearColourAndTheBackgroundDraws) {
    rModel* model = loadModel("model\\vx_face", frontFace());
    ASSERT_NE(model, nullptr);
    const u32 quadrants[4] = {0xFF2050E0, 0xC030D040, 0xFFD02090, 0x80F0F0F0};
    nDraw::Texture* texture = nPictureTest::makeQuadrantTexture(8, quadrants);
    ASSERT_NE(texture, nullptr);
    auto* ornament = makeScenery<nVX::uOrnament>(model, makeTexturedMaterial(texture, 1.0f, 1.0f, 1.0f));
    ornament->setHideScript(true);
    ornament->move();
    ornament->update();
    beginFrame(2);
    ornament->draw(mDraw);
    std::vector<u8> picture = endFrame();
    EXPECT_EQ(pixel(picture, 27, 36, 0), byteOf(kClear)) << "hidden by the script";

    auto* bg = makeScenery<nVX::uBg>(model, makeTexturedMaterial(texture, 1.0f, 1.0f, 1.0f));
    bg->move();
    EXPECT_EQ(bg->getDrawView(), 0x4u);
    bg->update();
    beginFrame(2);
    bg->draw(mDraw);
    picture = endFrame();
    keep(picture, "vx_bg_stage.png");
    for (u32 k = 0; k < 4; ++k)
        EXPECT_NEAR(pixel(picture, 27, 36, k), nPictureTest::channelOf(quadrants[0], k) * 255.0f, 1.5) << k;
    texture->release();
}

}  // namespace
