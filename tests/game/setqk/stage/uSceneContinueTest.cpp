// A QK game continued from the stage's block: the sample chapter typed on
// the sample place until characters 1 and 2 stand on stage in the middle of
// a page, the block stored, the stage replaced, and the block restored
// through the place change that loads the layout again; both characters
// come back at their positions, actions and facial indexes and the layout
// camera at its saved cut and frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/support/StageFixture.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "gui/font/rGUIFont.h"
#include "render/camera/rCameraList.h"
#include "sampledata/ScriptSample.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/PlaceSamples.h"

namespace {

using nQK::uCharacter;

constexpr s32 kPlace = 2;
constexpr u32 kTransitionCut = 2;
constexpr u32 kCameraFrame = 7;

template <class T>
T read(const u8* block, u32 offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

class SceneContinueTest : public QKStageFixture {
protected:
    // A GUI system whose tag pool is large enough for the sample's pages.
    sGUI* makeGUI() override {
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        return ::new (block) sAppGUI(sGUI::Settings{4096, 1024, 1024, 1});
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    void SetUp() override {
        QKStageFixture::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        std::string error;
        ASSERT_TRUE(nStageWriter::writePlaceSample(mDir.path(), error)) << error;
        for (int number : {1, 2}) ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), number, error)) << error;
        mpResource->enableArchives();
        createSystems(RUNNING | EFFECTS | FADERS);
        mpFade->createBokehFader();

        mRows.setPlace(kPlace, nStageWriter::kPlacePath);
        for (int number : {1, 2}) mRows.setSampleCharacter(number, number);
        mRows.mPositions.list[3].x = -60.0f;
        mRows.mPositions.list[4].x = 60.0f;
        mpTables = mRows.lend();

        // The layout scheduler makes the stage camera only while the
        // sub-panel controller (GUI 33) is open.
        gui().open(33);
        mpWindow = kxNew<uMsgWndGUI>();
        gui().setGUI(0, mpWindow);
        mpWindow->show(true);
        bindPlayer();
    }
    void TearDown() override {
        mpScenario->setScriptPlayer(3, nullptr);
        kxDelete(mpPlayer);
        if (mpText != nullptr) mpText->clearMessage();
        kxDelete(mpText);
        gui().setFontSlot(nullptr, 0);
        kxDelete(mpFont);
        mpScenario->setScene(nullptr);
        for (nQK::uScene* scene : mScenes) scene->requestDelete();
        mScenes.clear();
        gui().closeAll();
        step(3);
        gui().setGUI(0, nullptr);
        kxDelete(mpWindow);
        if (mpList != nullptr) mpResource->release(mpList);
        mRows.takeBack(mpTables);
        QKStageFixture::TearDown();
    }

    // A frame: the archives' loads, the units, and the place's camera list
    // on a layout camera that has none yet.
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mpResource->update();
            cUnitRefList::getInstance().update();
            mpUnits->update();
            attachCameraList();
        }
    }
    void attachCameraList() {
        nQK::uAppLayout* layout = mScenes.empty() ? nullptr : mScenes.back()->getLayout();
        uAppMotionCamera* camera = layout != nullptr ? layout->getCamera(0) : nullptr;
        if (camera == nullptr || camera->getCameraList() != nullptr) return;
        if (mpList == nullptr)
            mpList = static_cast<rCameraList*>(
                mpResource->getResource(&rCameraList::DTI, nStageWriter::kPlaceCameraListPath, sResource::OPTION_SYNC));
        if (mpList == nullptr) return;
        camera->setCameraList(mpList);
        camera->setMove(true);
    }
    // A stage on the layout line, the scenario's scene.
    nQK::uScene* makeScene() {
        auto* scene = kxNew<nQK::uScene>();
        const u64 mask = 0;
        EXPECT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
        mScenes.push_back(scene);
        mpScenario->setScene(scene);
        step();
        return scene;
    }
    // Frames, a little apart while archives load, until `done` or the bound.
    template <class Done>
    bool runUntil(Done done, u32 bound = 3000) {
        for (u32 frame = 0; frame < bound; ++frame) {
            if (done()) return true;
            step();
            if (!mpResource->isAllLoaded()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // START of the sample script typed by the running player 3.
    bool startSample() {
        std::vector<uint8_t> bytes = nSampleData::scriptSampleFont();
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        mpFont = kxNew<rGUIFont>();
        if (!mpFont->load(stream)) return false;
        gui().setFontSlot(mpFont, 0);
        const std::string start = nSampleData::scriptSampleMessages(true, "jpn").messages[0];
        mpPlayer->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING;
        mpPlayer->mDeltaTime = 1.0f;
        mpText->setText(start.c_str());
        return true;
    }
    void playerFrame() {
        mpPlayer->move();
        mpPlayer->update();
    }

    nStageTest::QKStageRows mRows;
    uMsgWndGUI* mpWindow = nullptr;
    rGUIFont* mpFont = nullptr;
    rCameraList* mpList = nullptr;
    std::vector<nQK::uScene*> mScenes;
};

TEST_F(SceneContinueTest, TheSampleChapterSavedMidPageContinuesWithItsCastAndLayoutCamera) {
    nQK::uScene* saved = makeScene();
    saved->changePlace(kPlace, true);
    ASSERT_TRUE(runUntil([&] { return saved->getStep() == nQK::uScene::STEP_IDLE && saved->getLayout() != nullptr; }));
    ASSERT_NE(saved->getLayout()->getCamera(0), nullptr);
    ASSERT_NE(saved->getLayout()->getCamera(0)->getCameraList(), nullptr);

    // The chapter up to the page that has both characters on stage, a few
    // frames into its typing.
    ASSERT_TRUE(startSample());
    u32 bothFrames = 0;
    auto onStage = [&](s32 id) { return saved->getCharacterUnit(id); };
    ASSERT_TRUE(runUntil([&] {
        playerFrame();
        if (mpText->getTypingState() == nGUI::MessageText::WAIT_PAGE) mpPlayer->clearPage(0);
        if (onStage(1) != nullptr && onStage(2) != nullptr) ++bothFrames;
        return bothFrames >= 5;
    }));
    ASSERT_EQ(mpText->getCurrentPage(), 1u);
    ASSERT_NE(mpText->getTypingState(), u32(nGUI::MessageText::WAIT_PAGE)) << "in the middle of the page";
    ASSERT_NE(mpText->getTypingState(), u32(nGUI::MessageText::IDLE));

    struct Look {
        s32 id, position;
        f32 x;
        s32 action;
        u32 upper, lower;
    };
    // The chapter's action 0 is the sample character's one action with a body
    // motion; its one facial row is index 1, and 0 is none.
    const Look looks[] = {{1, 3, -60.0f, 0, 1, 0}, {2, 4, 60.0f, 0, 0, 1}};
    for (const Look& look : looks) {
        uCharacter* character = onStage(look.id);
        ASSERT_EQ(character->mPositionNo, look.position) << look.id;
        character->setUpperFacial(look.upper);
        character->setLowerFacial(look.lower);
    }
    nQK::uAppLayout* layout = saved->getLayout();
    layout->playCameraMotion(kTransitionCut, 0);
    step(kCameraFrame);
    layout->setCameraFrame(f32(kCameraFrame));
    layout->setCameraSpeed(0.0f);  // the camera stands on its frame
    step();
    for (const Look& look : looks) {
        uCharacter* character = onStage(look.id);
        ASSERT_EQ(character->mActionNo, look.action) << look.id;
        ASSERT_EQ(character->getUpperFacial(), look.upper) << look.id;
        ASSERT_EQ(character->getLowerFacial(), look.lower) << look.id;
        ASSERT_NEAR(character->mPos.x, look.x, 1e-3f) << look.id;
    }
    ASSERT_EQ(layout->getCameraCut(), s32(kTransitionCut));
    ASSERT_EQ(layout->getCameraFrame(), f32(kCameraFrame));

    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0);
    saved->storeToSave(block.data());
    EXPECT_EQ(read<s32>(block.data(), 624), 2) << "two characters on stage";
    EXPECT_EQ(read<s32>(block.data(), 0), s32(kTransitionCut));
    EXPECT_EQ(read<f32>(block.data(), 4), f32(kCameraFrame));
    EXPECT_EQ(read<s32>(block.data(), 5136), kPlace);

    // The game ends: the stage and its place go, the chapter's text with them.
    mpText->clearMessage();
    mpPlayer->mFlag[0] = 0;
    mScenes.pop_back();
    mpScenario->setScene(nullptr);
    saved->requestDelete();
    step(3);

    // The continue: a new stage restores the block.
    nQK::uScene* scene = makeScene();
    EXPECT_FALSE(scene->hasCharacters());
    scene->restorePlaceFromSave(block.data());
    EXPECT_TRUE(scene->isChangingPlace());
    ASSERT_TRUE(runUntil([&] { return !scene->restoreFromSave(block.data()); }, 2000));
    EXPECT_FALSE(scene->isRestoring());
    EXPECT_EQ(scene->getPlace(), kPlace);
    ASSERT_NE(scene->getLayout(), nullptr) << "the place's layout loaded again";
    step(2);
    for (const Look& look : looks) {
        SCOPED_TRACE(look.id);
        uCharacter* character = scene->getCharacterUnit(look.id);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->mPositionNo, look.position);
        EXPECT_NEAR(character->mPos.x, look.x, 1e-3f);
        EXPECT_EQ(character->mActionNo, look.action);
        EXPECT_EQ(character->getUpperFacial(), look.upper);
        EXPECT_EQ(character->getLowerFacial(), look.lower);
    }
    EXPECT_EQ(scene->getLayout()->getCameraCut(), s32(kTransitionCut));
    EXPECT_EQ(scene->getLayout()->getCameraFrame(), f32(kCameraFrame));
    EXPECT_EQ(scene->getLayout()->getCameraSpeed(), 0.0f);
}

}  // namespace
