// A model particle drawn through the game's model services on the headless
// device: the flip-book model's boxes (half sides 0.25 to 1) with white
// flat rigid materials, one particle held at the origin stepping one part an
// update, seen through the 4 x 4 orthographic view of 64 x 64 pixels; each
// frame shows the box of the part the rate gives, in the particle's colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/support/FileTestSupport.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/particle/generators/cParticleGeneratorModel.h"
#include "fx/support/ParticleEntryFixture.h"
#include "game/screen/sAppEffect.h"
#include "model/resource/rModel.h"
#include "render/material/DrawMaterialKinds.h"
#include "model_fixture/ModelWriter.h"
#include "render/support/MaterialBlocks.h"

namespace {

class ModelParticlePictureTest : public ParticleEntryFixture<cParticleGeneratorModel> {
protected:
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        uEffect::sModelServices = appEffectModelServices();
        // Without a scene the lighting block is the package's default, which
        // shows a material's own colour.
        kxDelete(mpScene);
        mpScene = nullptr;
        const std::string folder = "model_particle_" + std::to_string(::getpid());
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        mRoot = (exe.parent_path() / "data" / "nativeDX11x64" / folder).string();
        std::filesystem::create_directories(mRoot);
        const std::vector<uint8_t> bytes = nModelFixture::writeModel(nModelFixture::flipBook());
        writeHostFile(mRoot + "/flip_book.mod", std::string(bytes.begin(), bytes.end()));
        mpModel = static_cast<rModel*>(
            mpManager->getResource(&rModel::DTI, (folder + "\\flip_book").c_str(), sResource::OPTION_SYNC));
        ASSERT_NE(mpModel, nullptr);
        ASSERT_EQ(mpModel->mMaterialNum, 4u);
        for (u32 k = 0; k < 4; ++k) {
            // Of the rigid class, one the model particles draw.
            auto* white = nDraw::allocate<nDraw::MaterialNonSkin>();
            std::vector<f32> settings(44, 0.0f);
            settings[0] = settings[1] = settings[2] = settings[12] = 1.0f;
            nMaterialTest::ParameterBlock block;
            block.addConstants(0x222, settings);
            ASSERT_TRUE(block.buildInto(*white));
            if (mpModel->mpMaterials[k] != nullptr) mpModel->mpMaterials[k]->release();
            mpModel->mpMaterials[k] = white;
        }
    }
    void TearDown() override {
        if (mpList != nullptr) entryState().mpResource[rEffectList::SLOT_MODEL] = nullptr;
        release();
        if (mpModel != nullptr && mpManager) mpManager->release(mpModel);
        ParticleEntryFixture::TearDown();
        uEffect::sModelServices = cEffectModelServices{};
        std::error_code ignored;
        if (!mRoot.empty()) std::filesystem::remove_all(mRoot, ignored);
    }
    cModelRecord& particle() { return *static_cast<cModelRecord*>(mpGenerator->getLiveHead()); }
    // The particle held at the origin, unturned, at `size` in `colour`.
    void hold(f32 size, u32 colour) {
        cModelRecord& p = particle();
        for (u32 h = 0; h < 2; ++h) {
            p.mPos[h] = {}, p.mSize[h] = {size, size, size, 0.0f}, p.mColor[h] = colour;
            p.mGrowth[h] = 1.0f, p.mRotation[h] = {}, p.mFactor88[h] = 256;
        }
    }
    // The frame with the generator drawn at full view alpha.
    std::vector<u8> frame() {
        return drawFrameWith([this] { mpGenerator->drawWith(mDraw, 256); });
    }

    std::string mRoot;
    rModel* mpModel = nullptr;
};

TEST_F(ModelParticlePictureTest, EachFrameShowsTheBoxOfThePartTheRateGives) {
    nEffectFixture::ModelKind kind;
    kind.modelFlags = MODEL_PART_ANIMATE | MODEL_PART_LOOP;
    kind.partRate = 1.0f;
    nEffectFixture::Entry entry;
    entry.type = 5;
    entry.motion = 1;
    entry.common = nParticleTest::stillCommonBlock(4);
    entry.typeBlock = nEffectFixture::modelKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
    loadEntry(entry);
    if (HasFatalFailure()) return;
    entryState().mBindFlags = 0;
    entryState().mpResource[rEffectList::SLOT_MODEL] = mpModel;
    startUnit(true);
    if (HasFatalFailure()) return;
    bearOne();
    if (HasFatalFailure()) return;
    // Size 0.5: part k's box spans 2 x 0.25 (k + 1) x 0.5 world units, 16
    // pixels each, round the centre.
    constexpr u32 kRed = 0xFF0000FFu;
    std::vector<u32> parts;
    for (u32 step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        hold(0.5f, kRed);
        const u32 part = particle().partIndex();
        parts.push_back(part);
        const std::vector<u8> picture = frame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        const u32 half = 2 * (part + 1);  // pixels either side: 0.25 (k + 1) x 0.5 x 16
        for (u32 x = 0; x < kSize; ++x) {
            const u32 offset = x < kSize / 2 ? kSize / 2 - x - 1 : x - kSize / 2;  // whole pixels from the centre line
            const u32 value = pixel(picture, x, kSize / 2);
            if (offset + 1 < half) {
                EXPECT_EQ(value & 0xFFFFFFu, 0x0000FFu) << "inside at " << x;
            } else if (offset > half) {
                EXPECT_EQ(value & 0xFFu, 64u) << "outside at " << x;
            }
        }
        mpEffect->update();
        ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    }
    EXPECT_EQ(parts, (std::vector<u32>{0, 1, 2, 3})) << "one part an update from the start part";
}

}  // namespace
