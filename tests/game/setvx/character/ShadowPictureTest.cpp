// A VX character's shadow double drawn on the headless device: a generated
// face of a cube with one coloured material of the model technique, drawn
// once as the character and once as its shadow, read back, written as PNG
// and compared pixel by pixel with the character's silhouette. The shadow's
// materials carry the constant-colour blend state and a black blend factor;
// the colour itself is not compared, since the headless package's state of
// that slot does not blend by the factor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/sLauncher.h"
#include "game/setvx/character/uShadowCharacter.h"
#include "game/unit/AppCharacters.h"
#include "model/support/ModelDrawFixture.h"
#include "platform/gpu/SwapChain.h"

namespace {

using namespace nModelFixture;

class ShadowPictureTest : public ModelDrawFixture {
protected:
    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpLauncher = kxNew<sLauncher>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
    }
    void TearDown() override {
        ModelDrawFixture::TearDown();
        kxDelete(mpLauncher);
    }
    // `unit` alive with its set-up's view, uncached.
    template <class T>
    T* prepare(T* unit) {
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        return unit;
    }
    static void finishSetUp(nVX::uAppModel* unit) {
        unit->init();
        unit->mUpdateDrawView = false;
        unit->setCacheMode(0);
    }
    std::vector<u8> drawOnce(nVX::uAppModel* unit) {
        beginFrame(2);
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

// The cube's face towards the camera alone.
Model frontFace() {
    Model model = cube();
    model.indices = {4, 5, 7, 4, 7, 6};
    model.polygonCount = 2;
    model.primitives[0].indexCount = 6;
    return model;
}

}  // namespace

TEST_F(ShadowPictureTest, TheShadowCoversTheCharactersSilhouette) {
    rModel* model = loadModel("model\\shadow_face", frontFace());
    ASSERT_NE(model, nullptr);
    installModelMaterial(model, 0, makeMaterial(1.0f, 0.5f, 0.25f));

    nVX::uCharacter* character = prepare(kxNew<nVX::uCharacter>());
    character->setModel(model);
    finishSetUp(character);
    character->uAppModel::move();
    const std::vector<u8> lit = drawOnce(character);
    ASSERT_EQ(lit.size(), size_t(kSize) * kSize * 4);
    keep(lit, "vx_shadow_character.png");

    nVX::uShadowCharacter* shadow = prepare(kxNew<nVX::uShadowCharacter>());
    shadow->setCharacter(character);
    finishSetUp(shadow);
    shadow->move();
    shadow->update();
    const std::vector<u8> dark = drawOnce(shadow);
    ASSERT_EQ(dark.size(), lit.size());
    keep(dark, "vx_shadow_double.png");

    // The shadow covers exactly the pixels the character covers.
    constexpr u8 clear = u8(kClear * 255.0f + 0.5f);
    auto isClear = [](const std::vector<u8>& picture, u32 x, u32 y) {
        for (u32 k = 0; k < 3; ++k) {
            if (std::abs(int(pixel(picture, x, y, k)) - clear) > 1) return false;
        }
        return true;
    };
    u32 covered = 0, wrong = 0;
    for (u32 y = 0; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) {
            const bool inside = !isClear(lit, x, y);
            covered += inside ? 1 : 0;
            if (isClear(dark, x, y) == inside) ++wrong;
        }
    }
    // Its material draws in the constant black, the character's keeps its own blend.
    ASSERT_NE(shadow->getMaterial(0), nullptr);
    EXPECT_EQ(shadow->getMaterial(0)->getBlendIdentity(), ShadowCharacterParts::SHADOW_BLEND_STATE);
    const KxVector4 factor = shadow->getMaterial(0)->getBlendFactor();
    EXPECT_EQ((std::vector<f32>{factor.x, factor.y, factor.z, factor.w}), (std::vector<f32>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_NE(character->getMaterial(0)->getBlendIdentity(), ShadowCharacterParts::SHADOW_BLEND_STATE);
    EXPECT_GE(covered, 200u) << "the face covers about 16 x 16 pixels";
    EXPECT_EQ(wrong, 0u);
}
