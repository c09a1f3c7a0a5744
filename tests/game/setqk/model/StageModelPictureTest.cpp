// The QK set's character model drawn on the headless device: a generated
// cube with one textured material of the model technique in an
// nQK::uAppModel, tinted through its base colour and drawn with an opacity
// in the viewport its set-up gives it (2, the stage camera's), read back,
// written as PNG and compared with the picture of the tinted texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/sLauncher.h"
#include "game/setqk/model/uAppModel.h"
#include "game/support/TintedFacePicture.h"
#include "model/support/ModelDrawFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/support/QuadrantTexture.h"

namespace {

using namespace nModelFixture;

class StageModelPictureTest : public ModelDrawFixture {
protected:
    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpLauncher = kxNew<sLauncher>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    }
    void TearDown() override {
        kxDelete(mpLauncher);
        ModelDrawFixture::TearDown();
    }
    // A character model showing `model` with `material`, set up and moved once.
    nQK::uAppModel* makeCharacter(rModel* model, ModelTestMaterial* material) {
        nQK::uAppModel* unit = kxNew<nQK::uAppModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(model);
        unit->setMaterial(material, 0);
        unit->init();
        unit->mUpdateDrawView = false;  // the view its set-up gave it
        unit->setCacheMode(0);
        unit->move();
        return unit;
    }
    std::vector<u8> drawOnce(nQK::uAppModel* unit, u32 viewport) {
        beginFrame(viewport);
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the model finds its program";
        return endFrame();
    }

    sLauncher* mpLauncher = nullptr;
};

using nTintedFace::byteOf;
using nTintedFace::keep;
using nTintedFace::frontFace;

}  // namespace

TEST_F(StageModelPictureTest, TheCharacterShowsItsTintedTextureWithItsOpacity) {
    rModel* model = loadModel("model\\face", frontFace());
    ASSERT_NE(model, nullptr);
    // Texel rows from v = 0 (the cube's lower half on the screen): left and
    // right half of the first row, then of the last.
    const u32 quadrants[4] = {0xFF2050E0, 0xC030D040, 0xFFD02090, 0x80F0F0F0};
    nDraw::Texture* texture = nPictureTest::makeQuadrantTexture(8, quadrants);
    ASSERT_NE(texture, nullptr);
    struct Case {
        const char* name;
        KxVector4 tint;  // BaseColor
    } cases[] = {{"tint_half_opaque", {0.5f, 0.25f, 1.0f, 0.6f}},
                 {"tint_opaque", {1.0f, 0.75f, 0.0f, 1.0f}},
                 {"white_quarter", {1.0f, 1.0f, 1.0f, 0.25f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nQK::uAppModel* unit = makeCharacter(model, makeTexturedMaterial(texture, 1.0f, 0.5f, 0.25f));
        ASSERT_EQ(unit->getDrawView(), 4u) << "viewport 2 after the set-up";
        unit->setBaseColor(c.tint);
        const std::vector<u8> picture = drawOnce(unit, 2);
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        keep(picture, std::string("qk_character_") + c.name + ".png");

        // The expected picture: the face of side 2 at distance 4 covers
        // pixels 24-39, its texture coordinates running from 0 to 1 across
        // it, upwards in v, two pixels a texel. Inside each quadrant, away
        // from the texture's middle and edges, the texel times the tint;
        // away from the cube, the clear colour.
        const f32 tint[4] = {c.tint.x, c.tint.y, c.tint.z, c.tint.w};
        EXPECT_EQ(nTintedFace::countMisses(picture, quadrants, tint), 0u);
        // The lower left quadrant: the first texel row's left half.
        for (u32 k = 0; k < 4; ++k) {
            EXPECT_NEAR(pixel(picture, 27, 36, k), byteOf(nPictureTest::channelOf(quadrants[0], k) * tint[k]), 1)
                << "channel " << k;
        }
    }
    texture->release();
}
