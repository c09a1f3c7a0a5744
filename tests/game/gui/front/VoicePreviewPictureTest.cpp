// The voice panel's preview on the headless device: opening the voices makes
// character 1 from its model row (the sample QK character 1, made in memory
// with flat materials) on the collection's model stand, the voice-model
// camera takes its resting camera, and the panel's camera pass draws the
// character into the preview texture over the panel's clear colour. Every
// pixel off the character's projected box keeps (47, 41, 34); the camera's
// target, the middle of the stand's figure, is covered by the character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "app/unit/rScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "fx/screen/uScreenSpace.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/front/PreviewCharacter.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/stage/rCharacter.h"
#include "game/support/TestTableLink.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rMotionList.h"
#include "model/support/ModelDrawFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/camera/uCamera.h"
#include "render/scene/sScene.h"
#include "render/texture/rRenderTargetTexture.h"
#include "sampledata/PreviewSamples.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/StageWriter.h"

namespace {

using Music = uSpecialContentsMusicGUI;

constexpr u32 kWidth = nSampleData::kPreviewTargetWidth, kHeight = nSampleData::kPreviewTargetHeight;
const u8 kClearBytes[3] = {47, 41, 34};

class VoicePreviewPictureTest : public ModelDrawFixture {
protected:
    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        // The character skins through the scene's joint palette.
        mpSceneSystem = kxNew<sScene>();
        mpSceneSystem->update();
        mpLauncher = kxNew<sLauncher>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpFlag = kxNew<sAppFlag>();
        mpScenario = kxNew<nQK::sScenario>();
        mpQKTables = kxNew<nQK::sAppTable>();
        nQK::sScenario::useTables(mpQKTables);
        // The collection's tables: character 1's model row and the stand.
        mpTables = kxNew<nVask::sAppTable>();
        mpTables->mPOSITION = &mPositions;
        mpTables->mVOICE_ID_CHARACTER = &mVoiceModels;
        auto& stand = mPositions.list[0];
        stand.x = nSampleData::kPreviewStandX;
        stand.y = nSampleData::kPreviewStandY;
        stand.z = nSampleData::kPreviewStandZ;
        stand.scale = nSampleData::kPreviewStandScale;
        stand.ang = nSampleData::kPreviewStandAngle;
        mpLink = new TestTableLink(mpTables);
        mpUnits = kxNew<sAppUnit>();
        mpCameras = kxNew<sAppCamera>();
        mpCameras->setupCameras();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        // The unit lines delete the screen and what it made.
        if (mpMusic != nullptr) mpMusic->requestDelete();
        step(3);
        kxDelete(mpCameras);
        kxDelete(mpUnits);
        for (auto it = mHeld.rbegin(); it != mHeld.rend(); ++it) mpManager->release(*it);
        mHeld.clear();
        delete mpLink;
        if (mpTables != nullptr) {
            mpTables->mPOSITION = nullptr;
            mpTables->mVOICE_ID_CHARACTER = nullptr;
        }
        kxDelete(mpTables);
        nQK::sScenario::useTables(nullptr);
        kxDelete(mpQKTables);
        kxDelete(mpScenario);
        kxDelete(mpFlag);
        kxDelete(mpLauncher);
        if (mpSceneSystem != nullptr) kxDelete(mpSceneSystem);
        render().mSRGBEnable = true;
        ModelDrawFixture::TearDown();
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            if (mpUnits != nullptr) mpUnits->update();
        }
    }
    // A resource made from `bytes` at `path`, loaded as the manager loads
    // it; the test holds it.
    cResource* loadInMemory(KxDTI* record, const std::string& path, std::vector<uint8_t> bytes) {
        cResource* resource = mpManager->createEntry(record, path.c_str(), 0, 0);
        if (resource == nullptr) return nullptr;
        mImages.push_back(std::move(bytes));
        KxMemoryStream stream;
        stream.attach(mImages.back().data(), u32(mImages.back().size()), KxMemoryStream::READABLE);
        if (!resource->load(stream) || !resource->postLoad()) {
            mpManager->release(resource);
            return nullptr;
        }
        resource->addState(cResource::STATE_LOADED);
        mHeld.push_back(resource);
        return resource;
    }
    // Sample character 1 in memory, its model's materials flat; its
    // path becomes character 1's model row.
    bool addCharacter() {
        for (const nStageWriter::CharacterFile& file : nStageWriter::characterFiles(1)) {
            KxDTI* record = file.className == "rModel"        ? &rModel::DTI
                            : file.className == "rMotionList" ? &rMotionList::DTI
                            : file.className == "rScheduler"  ? &rScheduler::DTI
                                                              : nullptr;
            cResource* resource = record != nullptr ? loadInMemory(record, file.path, file.bytes) : nullptr;
            if (resource == nullptr) {
                ADD_FAILURE() << file.path << "." << file.extension;
                return false;
            }
            if (record == &rModel::DTI) {
                auto* model = static_cast<rModel*>(resource);
                for (u32 slot = 0; slot < model->mMaterialNum; ++slot)
                    installModelMaterial(model, slot, makeMaterial(0.9f, 0.1f, 0.1f));
            }
        }
        std::string error;
        KxObject* description = nStageWriter::build(nStageWriter::sampleStageCharacter(1), error);
        std::string chr;
        const bool written = description != nullptr && nStageWriter::fileBytes(description, nStageWriter::TYPE_CHARACTER, chr);
        kxDelete(description);
        if (!written) {
            ADD_FAILURE() << error;
            return false;
        }
        const std::string path = nStageWriter::characterPath(1);
        mVoiceModels.list[1].path = KxString(path.c_str());
        return loadInMemory(&nQK::rCharacter::DTI, path, std::vector<uint8_t>(chr.begin(), chr.end())) != nullptr;
    }
    // The preview texture, a 16:9 render target as the sample data's file describes.
    rRenderTargetTexture* makePreviewTexture() {
        cResource* entry = mpManager->createEntry(&rRenderTargetTexture::DTI, Music::PREVIEW_TARGET, 0, 0);
        auto* target = kxCast<rRenderTargetTexture>(entry);
        if (target == nullptr || !target->createTexture(rRenderTargetTexture::KIND_PLAIN, kWidth, kHeight, 1, 7, false))
            return nullptr;
        target->addState(cResource::STATE_LOADED);
        mHeld.push_back(target);
        return target;
    }
    // World point `p` in preview-texture pixels under `camera`.
    static void project(uCamera& camera, const f32 (&p)[3], f32& x, f32& y) {
        const KxMatrix44 clip = camera.getViewMatrix() * camera.getProjectionMatrix();
        f32 out[4];
        for (u32 c = 0; c < 4; ++c) out[c] = p[0] * clip.m[0][c] + p[1] * clip.m[1][c] + p[2] * clip.m[2][c] + clip.m[3][c];
        x = (0.5f * out[0] / out[3] + 0.5f) * f32(kWidth);
        y = (0.5f - 0.5f * out[1] / out[3]) * f32(kHeight);
    }
    static const u8* texel(const std::vector<u8>& rgba, u32 x, u32 y) { return &rgba[(size_t(y) * kWidth + x) * 4]; }

    sScene* mpSceneSystem = nullptr;
    sLauncher* mpLauncher = nullptr;
    sAppFlag* mpFlag = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    nQK::sAppTable* mpQKTables = nullptr;
    nVask::sAppTable* mpTables = nullptr;
    nVask::APP_TABLE_POSITION mPositions{};
    nVask::APP_TABLE_VOICE_ID_CHARACTER mVoiceModels{};
    TestTableLink* mpLink = nullptr;
    sAppUnit* mpUnits = nullptr;
    sAppCamera* mpCameras = nullptr;
    Music* mpMusic = nullptr;
    std::deque<std::vector<uint8_t>> mImages;
    std::vector<cResource*> mHeld;
};

TEST_F(VoicePreviewPictureTest, ThePreviewTextureHoldsTheCharacterOverTheClearColour) {
    ASSERT_TRUE(addCharacter());
    rRenderTargetTexture* preview = makePreviewTexture();
    ASSERT_NE(preview, nullptr);
    // Filed as the GUI manager files it; its set-up makes the renderer.
    mpMusic = kxNew<Music>();
    const u64 attributes = 0x80000;
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_GUI_01, mpMusic, &attributes));
    step();
    uScreenSpace* renderer = mpMusic->getPreviewRenderer();
    ASSERT_NE(renderer, nullptr);
    // Bound as the screen binds the texture it fetches.
    renderer->setRenderTarget(preview);
    mpMusic->openPages(Music::KIND_VOICE);
    mpMusic->changeCharacter();
    mpMusic->stepCharacterChange();
    EXPECT_FALSE(renderer->isShown()) << "off while the character is made";
    // The area shows it again in every frame of the panel.
    mpMusic->showPreview(true);
    auto* character = kxCast<nQK::uFSMCharacter>(mpMusic->getPreviewCharacter());
    ASSERT_NE(character, nullptr) << "character 1 from its model row";
    EXPECT_EQ(character->getDrawView(), nPreviewCharacter::VIEW);
    EXPECT_FLOAT_EQ(character->mScale.x, nSampleData::kPreviewStandScale) << "scaled by the stand";
    mpUnits->getMoveLine(sAppUnit::LINE_CHARACTER).setDraw(true);
    step(4);
    ASSERT_TRUE(renderer->isShown());
    character->setCacheMode(0);
    character->update();
    auto* camera = kxCast<uCamera>(mpCameras->getVoiceModelGUICamera());
    ASSERT_NE(camera, nullptr);
    camera->update();

    beginFrame();
    renderer->draw(mDraw);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the character's programs are found";
    endFrame();
    nDraw::Texture* texture = renderer->getColourTexture();
    ASSERT_NE(texture, nullptr);
    const std::vector<u8> picture = readBack(texture->getHandle(), 0, kWidth * 4, kHeight);
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/voice_preview.png";
    EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kWidth, kHeight, picture})) << path;

    // The figure: two units wide from its root to its right (-x, turned
    // half round), one up and down, less than one deep, times the stand's
    // scale; its box projected.
    const f32 s = nSampleData::kPreviewStandScale;
    const f32 x0 = nSampleData::kPreviewStandX, y0 = nSampleData::kPreviewStandY, z0 = nSampleData::kPreviewStandZ;
    f32 left = f32(kWidth), right = 0.0f, top = f32(kHeight), bottom = 0.0f;
    for (f32 x : {x0 - 2.0f * s, x0})
        for (f32 y : {y0 - s, y0 + s})
            for (f32 z : {z0 - s, z0 + s}) {
                f32 px = 0.0f, py = 0.0f;
                project(*camera, {x, y, z}, px, py);
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
    u32 stray = 0, covered = 0;
    for (u32 y = 0; y < kHeight; ++y) {
        for (u32 x = 0; x < kWidth; ++x) {
            const u8* t = texel(picture, x, y);
            const bool clear = t[0] == kClearBytes[0] && t[1] == kClearBytes[1] && t[2] == kClearBytes[2];
            const bool inBox = f32(x) + 1.0f >= left && f32(x) <= right + 1.0f && f32(y) + 1.0f >= top && f32(y) <= bottom + 1.0f;
            if (!inBox) stray += clear ? 0 : 1;
            covered += clear ? 0 : 1;
        }
    }
    EXPECT_EQ(stray, 0u) << "off the character the texture keeps the clear colour";
    EXPECT_GT(covered, 1000u) << "the character is drawn";
    f32 cx = 0.0f, cy = 0.0f;
    project(*camera, {x0 - s, y0, z0}, cx, cy);
    const u8* middle = texel(picture, u32(cx), u32(cy));
    EXPECT_FALSE(middle[0] == kClearBytes[0] && middle[1] == kClearBytes[1] && middle[2] == kClearBytes[2])
        << "the camera's target, the figure's middle, is covered";
    EXPECT_EQ(texel(picture, 2, 2)[3], 0) << "the clear colour's alpha";
}

}  // namespace
