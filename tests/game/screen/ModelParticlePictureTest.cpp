// Model particles drawn through the game's model services on the headless
// device: the flip-book model's boxes (half sides 0.25 to 1) with white
// flat rigid materials, particles held in place stepping one part an update,
// seen through the 4 x 4 orthographic view of 64 x 64 pixels; each frame
// shows the box of the part the rate gives, in the particle's colour, drawn
// by the generator or, in unit mode, by the unit manager drawing the
// particles' model units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/unit/sUnit.h"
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
        whiteMaterials();
    }
    // White flat materials of the rigid class, one the model particles draw,
    // in place of the model's own (a unit recolours the one it shows).
    void whiteMaterials() {
        for (u32 k = 0; k < 4; ++k) {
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
        // After the particles, which delete their units.
        if (mpUnitManager != nullptr) kxDelete(mpUnitManager);
        mpUnitManager = nullptr;
        if (mpModel != nullptr && mpManager) mpManager->release(mpModel);
        ParticleEntryFixture::TearDown();
        uEffect::sModelServices = cEffectModelServices{};
        std::error_code ignored;
        if (!mRoot.empty()) std::filesystem::remove_all(mRoot, ignored);
    }
    cModelRecord& particle() { return *static_cast<cModelRecord*>(mpGenerator->getLiveHead()); }
    // Particle `p` held at `at`, unturned, at `size` in `colour`.
    static void hold(cModelRecord& p, const KxVector3& at, f32 size, u32 colour) {
        for (u32 h = 0; h < 2; ++h) {
            p.mPos[h] = at, p.mSize[h] = {size, size, size, 0.0f}, p.mColor[h] = colour;
            p.mGrowth[h] = 1.0f, p.mRotation[h] = {}, p.mFactor88[h] = 256;
        }
        // A changed colour, which a particle's unit takes only when marked.
        p.mMode |= MODEL_MODE_CHANGED;
    }
    // The frame with the generator drawn at full view alpha.
    std::vector<u8> frame() {
        return drawFrameWith([this] { mpGenerator->drawWith(mDraw, 256); });
    }

    // The entry of the flip-book model stepping one part an update from part
    // 0 and looping, its particles still; `perFrame` born each update over
    // `window` updates, in unit mode with `units`.
    void loadFlipBook(u16 perFrame, u16 window, bool units) {
        nEffectFixture::ModelKind kind;
        kind.modelFlags = MODEL_PART_ANIMATE | MODEL_PART_LOOP;
        kind.partRate = 1.0f;
        kind.unitMode = units;
        nEffectFixture::Entry entry;
        entry.type = 5;
        entry.motion = 1;
        entry.common = nParticleTest::stillCommonBlock(4).u16(72, perFrame).u16(80, window);
        entry.typeBlock = nEffectFixture::modelKindBlock(kind);
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        entryState().mBindFlags = 0;
        entryState().mpResource[rEffectList::SLOT_MODEL] = mpModel;
        startUnit(true);
    }

    struct Box {
        KxVector3 at;
        f32 half;  // world units either side of the centre
        u32 colour;
    };
    // The picture of flat boxes facing the view, the later over the earlier,
    // on the background: a pixel shows a box where its centre lies inside.
    static std::vector<u8> boxesPicture(const std::vector<Box>& boxes) {
        std::vector<u8> picture(size_t(kSize) * kSize * 4);
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                const f32 wx = (f32(x) + 0.5f - 32.0f) / 16.0f, wy = (32.0f - f32(y) - 0.5f) / 16.0f;
                u32 colour = 0xFF404040u;
                for (const Box& b : boxes) {
                    if (std::fabs(wx - b.at.x) < b.half && std::fabs(wy - b.at.y) < b.half) colour = b.colour;
                }
                std::memcpy(&picture[(size_t(y) * kSize + x) * 4], &colour, 4);
            }
        }
        return picture;
    }
    // The pixels whose colours differ (alpha aside).
    static u32 mismatches(const std::vector<u8>& a, const std::vector<u8>& b) {
        u32 count = 0;
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) count += ((pixel(a, x, y) ^ pixel(b, x, y)) & 0xFFFFFFu) != 0 ? 1 : 0;
        }
        return count;
    }
    // The unit manager's frame, which makes new units live; the units are
    // written again from the particles the test has held since the update
    // and take that in their update pass, as after an owner's update.
    void unitFrame() {
        mpUnitManager->update();
        mpUnitManager->postMoveAll();
        mpGenerator->updateUnits();
        mpUnitManager->updateAll();
    }

    std::string mRoot;
    rModel* mpModel = nullptr;
    sUnit* mpUnitManager = nullptr;
};

TEST_F(ModelParticlePictureTest, EachFrameShowsTheBoxOfThePartTheRateGives) {
    loadFlipBook(1, 1, false);
    if (HasFatalFailure()) return;
    bearOne();
    if (HasFatalFailure()) return;
    // Size 0.5: part k's box spans 2 x 0.25 (k + 1) x 0.5 world units, 16
    // pixels each, round the centre.
    constexpr u32 kRed = 0xFF0000FFu;
    std::vector<u32> parts;
    for (u32 step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        hold(particle(), {}, 0.5f, kRed);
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

// Four flip-book particles, one born each update, held at the four quarter
// centres (+-1, +-1) in four colours: at update u the particle born at
// update b shows part (u - b) mod 4, whose box spans 0.25 (part + 1) x 0.5
// world units either side of its centre. Each frame is matched pixel for
// pixel against the picture computed from those boxes, drawn by the
// generator and, in unit mode, by the unit manager drawing the particles'
// model units.
TEST_F(ModelParticlePictureTest, FourFlipBooksShowThePicturesOfTheirPartsBoxes) {
    struct Place {
        KxVector3 at;
        u32 colour;
    };
    const Place places[4] = {{{-1.0f, 1.0f, 0.0f, 0.0f}, 0xFF0000FFu},
                             {{1.0f, 1.0f, 0.0f, 0.0f}, 0xFF00FF00u},
                             {{-1.0f, -1.0f, 0.0f, 0.0f}, 0xFFFF0000u},
                             {{1.0f, -1.0f, 0.0f, 0.0f}, 0xFF00FFFFu}};
    constexpr u32 kUpdates = 6;  // the first particle loops back to part 0
    for (const bool units : {false, true}) {
        SCOPED_TRACE(units ? "unit mode" : "drawn by the generator");
        whiteMaterials();
        if (HasFatalFailure()) return;
        if (units) mpUnitManager = kxNew<sUnit>();
        loadFlipBook(1, 4, units);
        if (HasFatalFailure()) return;
        // The owner's draw mode, which its units take: the scene pass; its
        // units are drawn while it is, on a drawn move line.
        mpEffect->setDrawMode(1);
        if (units) {
            mpUnitManager->getMoveLine(5).setDraw(true);
            mpEffect->setMoveLine(5);
        }
        std::vector<cModelRecord*> born;  // in birth order, the place index
        for (u32 update = 1; update <= kUpdates; ++update) {
            SCOPED_TRACE(update);
            mpEffect->update();
            for (cParticleNodeBase* n = mpGenerator->getLiveHead(); n != nullptr; n = n->mpNext) {
                auto* p = static_cast<cModelRecord*>(n);
                if (std::find(born.begin(), born.end(), p) == born.end()) born.push_back(p);
            }
            ASSERT_EQ(born.size(), std::min<size_t>(update, 4));
            ASSERT_EQ(mpGenerator->getLiveCount(), born.size());
            std::vector<Box> boxes;
            for (u32 j = 0; j < born.size(); ++j) {
                const u32 part = (update - 1 - j) % 4;
                EXPECT_EQ(born[j]->partIndex(), part) << "particle " << j;
                hold(*born[j], places[j].at, 0.5f, places[j].colour);
                boxes.push_back({places[j].at, 0.125f * f32(part + 1), places[j].colour});
            }
            if (units) unitFrame();
            for (const cModelRecord* p : born) EXPECT_EQ(p->mpSynchroUnit != nullptr, units);
            const std::vector<u8> drawn = units ? drawFrameWith([this] { mpUnitManager->draw(mDraw); }) : frame();
            const std::vector<u8> computed = boxesPicture(boxes);
            ASSERT_EQ(drawn.size(), computed.size());
            const u32 wrong = mismatches(drawn, computed);
            EXPECT_EQ(wrong, 0u);
            if (wrong != 0) {
                const std::string name =
                    std::string("model_flip_books_") + (units ? "units_" : "") + std::to_string(update);
                keep(drawn, name + ".png");
                keep(computed, name + "_computed.png");
            }
        }
        if (mpList != nullptr) entryState().mpResource[rEffectList::SLOT_MODEL] = nullptr;
        release();
    }
}

}  // namespace
