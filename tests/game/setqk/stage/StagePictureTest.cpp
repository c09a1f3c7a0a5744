// The sample chapter's QK stage drawn on the headless device with the
// programs the build writes: the stage loads the sample characters 1 and 2
// (model, motion list, timelines and character resource made in memory from
// the stage writer's files) and puts them on positions 3 and 4 as the
// chapter's first pages do; the characters skin and draw through the render
// device with flat materials of the model technique, the picture is read
// back and written as PNG, and each character covers the place its body
// projects to while the stage between them keeps the clear colour.
// A second picture has the speaker's first words typed by the script player
// in the message window over character 1 on its position: the text region
// matches the painted glyphs and the character's place stays covered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "app/unit/rScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "fx/light/uGlobalLights.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/script/ScriptPictureSupport.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/support/TextPicture.h"
#include "game/app/sLauncher.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/rCharacter.h"
#include "game/setqk/stage/uScene.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rMotionList.h"
#include "model/support/ModelDrawFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/scene/sScene.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/StageWriter.h"

namespace {

// Positions 3 and 4 of the stage, in front of the camera at (0, 0, 5).
constexpr f32 kPositionX[2] = {-2.5f, 2.5f};
// The base colours of the characters' flat materials.
const f32 kColours[2][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.2f}};

class StagePictureTest : public ModelDrawFixture {
protected:
    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The characters skin through the scene's joint palette; a white
        // hemisphere light lets the flat materials show their own colours.
        mpSceneSystem = kxNew<sScene>();
        mpLight = kxNew<uHemiSphereLight>();
        mpLight->mRevColor = mpLight->getColor();
        mpLight->setBeFlag(cUnit::BE_ALIVE);
        mpLight->setDraw(true);
        mpLight->setShown(true);
        mpLight->setDrawView(1);
        mpSceneSystem->update();
        mpLauncher = kxNew<sLauncher>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpFlag = kxNew<sAppFlag>();
        mpScenario = kxNew<nQK::sScenario>();
        mpTables = kxNew<nQK::sAppTable>();
        mpTables->mPOSITION = &mPositions;
        mpTables->mID_CHARACTER = &mCharacters;
        for (auto& row : mPositions.list) row.scale = 1.0f;
        mPositions.list[3].x = kPositionX[0];
        mPositions.list[4].x = kPositionX[1];
        nQK::sScenario::useTables(mpTables);
        mpUnits = kxNew<sAppUnit>();
        mpScene = kxNew<nQK::uScene>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        mpScenario->setScene(mpScene);
        step();
    }
    void TearDown() override {
        if (mpScenario != nullptr) mpScenario->setScene(nullptr);
        if (mpScene != nullptr) {
            mpScene->killAllCharacters(0);
            mpScene->requestDelete();
            step(3);
        }
        for (auto it = mHeld.rbegin(); it != mHeld.rend(); ++it) mpManager->release(*it);
        mHeld.clear();
        nQK::sScenario::useTables(nullptr);
        if (mpTables != nullptr) {
            mpTables->mPOSITION = nullptr;
            mpTables->mID_CHARACTER = nullptr;
        }
        kxDelete(mpUnits);
        kxDelete(mpTables);
        kxDelete(mpScenario);
        kxDelete(mpFlag);
        kxDelete(mpLauncher);
        if (mpLight != nullptr) kxDelete(mpLight);
        if (mpSceneSystem != nullptr) kxDelete(mpSceneSystem);
        ModelDrawFixture::TearDown();
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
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
    // Sample character `number` in memory, its model's materials flat in `colour`.
    bool addCharacter(int number, const f32 (&colour)[3]) {
        for (const nStageWriter::CharacterFile& file : nStageWriter::characterFiles(number)) {
            KxDTI* record = file.className == "rModel"        ? &rModel::DTI
                            : file.className == "rMotionList" ? &rMotionList::DTI
                            : file.className == "rScheduler"  ? &rScheduler::DTI
                                                              : nullptr;
            if (record == nullptr) {
                ADD_FAILURE() << "unknown class " << file.className;
                return false;
            }
            cResource* resource = loadInMemory(record, file.path, file.bytes);
            if (resource == nullptr) {
                ADD_FAILURE() << file.path << "." << file.extension;
                return false;
            }
            if (record == &rModel::DTI) {
                auto* model = static_cast<rModel*>(resource);
                for (u32 slot = 0; slot < model->mMaterialNum; ++slot)
                    installModelMaterial(model, slot, makeMaterial(colour[0], colour[1], colour[2]));
            }
        }
        std::string error;
        KxObject* description = nStageWriter::build(nStageWriter::sampleStageCharacter(number), error);
        std::string chr;
        const bool written = description != nullptr && nStageWriter::fileBytes(description, nStageWriter::TYPE_CHARACTER, chr);
        kxDelete(description);
        if (!written) {
            ADD_FAILURE() << error;
            return false;
        }
        const std::string path = nStageWriter::characterPath(number);
        mCharacters.list[number].path = KxString(path.c_str());
        return loadInMemory(&nQK::rCharacter::DTI, path, std::vector<uint8_t>(chr.begin(), chr.end())) != nullptr;
    }
    nQK::uCharacter* at(s32 id) const {
        cUnit* unit = mpScene->getCharacter(id);
        return unit != nullptr && unit->isKindOf(&nQK::uCharacter::DTI) ? static_cast<nQK::uCharacter*>(unit) : nullptr;
    }
    // The pixel column of world x at depth z under the fixture's camera
    // (at z = 5, a 90-degree field of view over kSize pixels).
    static u32 columnOf(f32 x, f32 z) {
        const f32 ndc = x / (5.0f - z);
        return u32(std::lround((ndc * 0.5f + 0.5f) * f32(kSize)));
    }
    static void keep(const std::vector<u8>& picture, const std::string& name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kSize, kSize, picture})) << path;
    }

    sScene* mpSceneSystem = nullptr;
    uHemiSphereLight* mpLight = nullptr;
    sLauncher* mpLauncher = nullptr;
    sAppFlag* mpFlag = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    nQK::sAppTable* mpTables = nullptr;
    nQK::APP_TABLE_POSITION mPositions{};
    nQK::APP_TABLE_ID_CHARACTER mCharacters{};
    sAppUnit* mpUnits = nullptr;
    nQK::uScene* mpScene = nullptr;
    std::deque<std::vector<uint8_t>> mImages;
    std::vector<cResource*> mHeld;
};

TEST_F(StagePictureTest, TheChaptersCharactersDrawAtTheirPositionsOnTheStage) {
    for (int number : {1, 2}) ASSERT_TRUE(addCharacter(number, kColours[number - 1])) << number;
    for (s32 id : {1, 2}) {
        mpScene->requestCharacterLoad(id, 0);
        ASSERT_TRUE(mpScene->pollCharacterLoad(id, 0)) << id;
        ASSERT_NE(mpScene->putCharacter(id, id + 2, 0, false, 0.0f, false), nullptr) << id;
    }
    step(6);
    nQK::uCharacter* cast[2] = {at(1), at(2)};
    for (u32 i = 0; i < 2; ++i) {
        ASSERT_NE(cast[i], nullptr) << i;
        EXPECT_NEAR(cast[i]->mPos.x, kPositionX[i], 1e-3f) << "on its position";
        ASSERT_NE(cast[i]->getModel(), nullptr);
        cast[i]->setCacheMode(0);
        cast[i]->update();
    }
    beginFrame(2);
    for (nQK::uCharacter* character : cast) character->draw(mDraw);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the characters' programs are found";
    const std::vector<u8> picture = endFrame();
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    keep(picture, "qk_stage_characters.png");

    // Each character covers the place its body projects to: its root and
    // the bar that reaches 2 units to its right, 1 unit up and down, half a
    // unit in front. Nothing else draws, so the rest keeps the clear colour.
    const u32 clear = u32(std::lround(kClear * 255.0f));
    auto drawn = [&](u32 x, u32 y) { return std::abs(s32(pixel(picture, x, y, 0)) - s32(clear)) > 3; };
    u32 covered[2] = {0, 0};
    u32 stray = 0;
    for (u32 y = 0; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) {
            if (!drawn(x, y)) continue;
            bool inside = false;
            for (u32 i = 0; i < 2; ++i) {
                KxVector4 low, high;
                const KxVector3& at = cast[i]->mPos;
                mDraw.projectToScreen(low, KxVector3{at.x, at.y + 1.0f, at.z + 0.5f, 0.0f});
                mDraw.projectToScreen(high, KxVector3{at.x + 2.0f, at.y - 1.0f, at.z + 0.5f, 0.0f});
                if (f32(x) + 1.0f >= low.x && f32(x) <= high.x + 1.0f && f32(y) + 1.0f >= low.y && f32(y) <= high.y + 1.0f) {
                    ++covered[i];
                    inside = true;
                }
            }
            stray += inside ? 0 : 1;
        }
    }
    for (u32 i = 0; i < 2; ++i) EXPECT_GT(covered[i], 60u) << "character " << i + 1 << " is drawn on its position";
    EXPECT_EQ(stray, 0u) << "nothing draws off the characters' places";
    const u32 middle = columnOf(0.0f, 0.0f);
    for (u32 y = 0; y < kSize; ++y) EXPECT_FALSE(drawn(middle, y)) << "the stage between them, row " << y;
}

// The same stage under the speaker's first words: player 3 types START of
// the sample script in the generated font into a 1920 x 1080 picture; its
// appearance command puts character 1 on position 3 while it types, and one
// frame draws the stage and then the player's text over it.
class StageLinePictureTest : public StagePictureTest {
protected:
    static constexpr u32 kWidth = 1920, kHeight = 1080;
    static constexpr f32 kAspect = f32(kWidth) / f32(kHeight);

    void SetUp() override {
        StagePictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mScreen.open(kWidth, kHeight);
        mpGUI = mScreen.gui;
        mpLineTarget = makeTarget(kWidth, kHeight);
        mpLineDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                      static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
        mpScenario->setRunning();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpScenario != nullptr) mpScenario->setScriptPlayer(3, nullptr);
        kxDelete(mpPlayer);
        mResources.releaseAll(*mpManager);
        for (nDraw::Texture* texture : {mpLineTarget, mpLineDepth})
            if (texture != nullptr) texture->release();
        mScreen.close();
        StagePictureTest::TearDown();
    }
    // The pixel column of world x at depth z under the stage camera of the
    // line's picture (at z = 5, a 90-degree vertical field of view).
    static u32 lineColumnOf(f32 x, f32 z) {
        return u32(std::lround((x / ((5.0f - z) * kAspect) * 0.5f + 0.5f) * f32(kWidth)));
    }
    // One frame: the characters under the stage camera, then the player's
    // text; empty when a draw found no program.
    std::vector<u8> drawStageAndLine(uGUI& player, nQK::uCharacter* const (&cast)[1]) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpLineTarget->getRenderTargetView(0), mpLineDepth->getDepthStencilView(0), 0);
        KxMatrix44 view, projection;
        view.setLookAtRH({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        projection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, kAspect);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setViewportNumber(2);
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)}, 5.0f);
        const f32 grey[4] = {kClear, kClear, kClear, 1.0f};
        mDraw.clear(0x31, grey, 1.0f, 0);
        mDraw.setMaterialSelector(12);
        mDraw.setPassMask(1);
        for (nQK::uCharacter* character : cast) character->draw(mDraw);
        mDraw.setViewportNumber(0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
        mpGUI->prepareFrame();
        player.draw(mDraw);
        mpGUI->finishFrame();
        const bool programs = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        std::vector<u8> picture = readBack(mpLineTarget->getHandle(), 0, kWidth * 4, kHeight);
        if (!programs) picture.clear();
        return picture;
    }

    nScriptPicture::MessageScreen mScreen;
    sAppGUI* mpGUI = nullptr;
    nQK::uScriptPlayer* mpPlayer = nullptr;
    nDraw::Texture* mpLineTarget = nullptr;
    nDraw::Texture* mpLineDepth = nullptr;
    InMemoryResources mResources;
    std::vector<nGuiTextFixture::GeneratedFont> mFonts;
};

TEST_F(StageLinePictureTest, TheSpeakersFirstWordsShowOverItsCharacterOnTheStage) {
    ASSERT_TRUE(addCharacter(1, kColours[0]));
    for (const nScriptPicture::FirstWords& l : nScriptPicture::kFirstWords) {
        SCOPED_TRACE(l.name);
        for (u32 entry = 0; entry < sGUI::LANGUAGE_SLOT_NUM; ++entry) mpGUI->setLanguage(l.language, entry);
        ASSERT_TRUE(nScriptPicture::useFont(*mpGUI, *mpManager, mResources, l.name, mFonts));
        ASSERT_TRUE(nScriptPicture::addLayout(*mpManager, mResources));
        mpPlayer = nQK::uScriptPlayer::create(3);
        mpScenario->setScriptPlayer(3, mpPlayer);
        mpPlayer->init();
        ASSERT_NE(mpPlayer->mpScriptObj, nullptr) << "the layout's text object is bound";
        cGUIInstance* box = nScriptPicture::startTyping(*mpPlayer);
        ASSERT_NE(box, nullptr);
        cGUIObjScript& text = *mpPlayer->mpScriptObj;
        text.setText(nSampleData::scriptSampleMessages(true, l.name).messages[0].c_str());
        const u32 wanted = u32(nTextPicture::plainCodes(l.words).size());
        nScriptPicture::typeUpTo(*mpPlayer, text, wanted, [this] { step(); });
        ASSERT_GE(text.getShownChars(), wanted);
        ASSERT_LE(text.getShownChars(), wanted + 1);
        mpPlayer->advanceFrame(0.0f);
        nQK::uCharacter* const cast[1] = {at(1)};
        ASSERT_NE(cast[0], nullptr) << "the appearance command put character 1 on the stage";
        EXPECT_NEAR(cast[0]->mPos.x, kPositionX[0], 1e-3f) << "on position 3";
        cast[0]->setCacheMode(0);
        cast[0]->update();
        ASSERT_TRUE(box->isKindOf(&cGUIInstNull::DTI));
        const f32 textX = static_cast<cGUIInstNull*>(box)->getPosX();
        const f32 textY = static_cast<cGUIInstNull*>(box)->getPosY();
        ASSERT_GT(textY, 800.0f) << "the window's text line";

        const std::vector<u8> picture = drawStageAndLine(*mpPlayer, cast);
        ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4) << "every draw found its program";
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/qk_stage_line_" + l.name + ".png";
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kWidth, kHeight, picture})) << path;

        // The text line shows the font's glyphs at the text object's place
        // over the clear grey; above it the stage is not compared here.
        const u32 clear = u32(std::lround(kClear * 255.0f));
        nTextPicture::Picture expected(kWidth, kHeight, clear | clear << 8 | clear << 16);
        for (u32 i = 0; i < u32(textY) * kWidth - kWidth * 40; ++i) expected.pixels[i] = nTextPicture::kAny;
        nTextPicture::paintShown(expected, text, mFonts.back(), textX, textY);
        EXPECT_EQ(nTextPicture::countDifferences(picture, expected, path), 0u);
        // The character shows on its position of the stage, and the stage
        // right of it keeps the clear grey.
        auto drawn = [&](u32 x, u32 y) {
            const size_t at = (size_t(y) * kWidth + x) * 4;
            return std::abs(s32(picture[at]) - s32(clear)) > 3;
        };
        const u32 left = lineColumnOf(cast[0]->mPos.x, cast[0]->mPos.z + 0.5f);
        const u32 right = lineColumnOf(cast[0]->mPos.x + 2.0f, cast[0]->mPos.z + 0.5f);
        u32 covered = 0;
        for (u32 y = kHeight / 2 - 60; y < kHeight / 2 + 60; ++y)
            for (u32 x = left + 4; x + 4 < right; ++x) covered += drawn(x, y) ? 1 : 0;
        EXPECT_GT(covered, (right - left - 8) * 60u) << "character 1 covers its place";
        const u32 middle = lineColumnOf(0.5f, 0.0f);
        for (u32 y = 0; y < u32(textY) - 60; y += 16) EXPECT_FALSE(drawn(middle, y)) << "the stage right of it, row " << y;

        text.clearMessage();
        mpScenario->setScriptPlayer(3, nullptr);
        kxDelete(mpPlayer);
        mpPlayer = nullptr;
        mpScene->killAllCharacters(0);
        step(3);
    }
}

}  // namespace
