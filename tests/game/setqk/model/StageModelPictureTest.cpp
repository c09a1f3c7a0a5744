// The QK set's character model drawn on the headless device: a generated
// cube with one flat-colour material of the model technique in an
// nQK::uAppModel, tinted through its base colour and drawn with an opacity
// in the viewport its set-up gives it (2, the stage camera's), read back,
// written as PNG and compared with the picture of the tinted material.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/sLauncher.h"
#include "game/setqk/model/uAppModel.h"
#include "model/support/ModelDrawFixture.h"
#include "platform/gpu/SwapChain.h"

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
    // The picture a person can look at, in the test folder.
    static void keep(const std::vector<u8>& picture, const std::string& name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kSize, kSize, picture})) << path;
    }

    sLauncher* mpLauncher = nullptr;
};

u8 byteOf(f32 value) { return u8(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f)); }

}  // namespace

TEST_F(StageModelPictureTest, TheCharacterShowsItsTintedMaterialWithItsOpacity) {
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    struct Case {
        const char* name;
        KxVector4 tint;  // BaseColor
    } cases[] = {{"tint_half_opaque", {0.5f, 0.25f, 1.0f, 0.6f}},
                 {"tint_opaque", {1.0f, 0.75f, 0.0f, 1.0f}},
                 {"white_quarter", {1.0f, 1.0f, 1.0f, 0.25f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nQK::uAppModel* unit = makeCharacter(model, makeMaterial(1.0f, 0.5f, 0.25f));
        ASSERT_EQ(unit->getDrawView(), 4u) << "viewport 2 after the set-up";
        unit->setBaseColor(c.tint);
        const std::vector<u8> picture = drawOnce(unit, 2);
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        keep(picture, std::string("qk_character_") + c.name + ".png");

        // The expected picture: the cube's side 2 at distance 4 covers the
        // middle quarter; there the tinted colour with the tint's opacity as
        // its alpha, elsewhere the clear colour.
        const u8 tinted[4] = {byteOf(c.tint.x), byteOf(c.tint.y), byteOf(c.tint.z), byteOf(c.tint.w)};
        const u8 clear = byteOf(kClear);
        u32 wrong = 0;
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                // Away from the cube's edges (pixels 24-39 are inside, 0-15 and 48-63 outside).
                const bool inside = x >= 26 && x < 38 && y >= 26 && y < 38;
                const bool outside = x < 14 || x >= 50 || y < 14 || y >= 50;
                if (!inside && !outside) continue;
                for (u32 k = 0; k < 4; ++k) {
                    const int expected = inside ? tinted[k] : (k < 3 ? clear : 255);
                    if (std::abs(int(pixel(picture, x, y, k)) - expected) > 1) ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
        for (u32 k = 0; k < 4; ++k) EXPECT_NEAR(pixel(picture, kSize / 2, kSize / 2, k), tinted[k], 1) << "channel " << k;
    }
}
