// The VX stage driven by a VX script over the sample data set: a place
// change waits until the stage has loaded the place's archive and made its
// layout, characters put on the place leave with the clearing, and court
// place 7 loads the same way; the demos play in the stage's timeline slot
// (ID_DEMO rows looping and once, place 7's demo 9) and the waits for them
// and for the scene's idle step hold while they play; the opening demo
// holds the idle wait through its end and its fade.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/unit/uScheduler.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/script/VXScriptPlayer.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "gui/font/rGUIFont.h"
#include "gui/support/TextTestSupport.h"
#include "sampledata/SampleData.h"
#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/VXCourtSamples.h"

namespace {

namespace sw = nStageWriter;
using S = nVX::uScene;

constexpr s32 kSamplePlace = 2;

class VXStageScriptTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeScriptGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        std::string error;
        ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
        mpResource->enableArchives();
        ASSERT_TRUE(finish([this] { return mpResource->loadSystemPhase(0); }));
        ASSERT_TRUE(finish([this] { return mpResource->loadSystemPhase(1); }));
        ASSERT_TRUE(finish([this] { return mpResource->loadSystemGUIPhase(); }));
        ASSERT_TRUE(finish([this] { return mpResource->loadCommonPhase(); }));
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        ASSERT_TRUE(finish([this] { return mpResource->loadTitlePhase(); }));
        mpTables = kxNew<nVX::sAppTable>();
        ASSERT_NE(mpTables, nullptr);
        ASSERT_TRUE(finish([this] { return mpTables->pollLoad(); }));
        S::useTables(mpTables);
        nVX::uCharacter::useTables(mpTables);

        mpFlag = kxNew<sAppFlag>();
        mpScenario = kxNew<nVX::sScenario>();
        mpScenario->setRunning();
        mpUnits = kxNew<sAppUnit>();
        mpEffect = kxNew<sAppEffect>();
        mpEffect->createScreenEffects();
        mpFade = kxNew<sAppFade>();
        mpFade->createFaders();
        mpCameras = kxNew<sAppCamera>();
        mpCameras->setupCameras();
        static_cast<sAppGUI*>(mpGUI)->setFontSlot(mFont.resource, 0);

        mpScene = kxNew<S>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        mpScenario->setScene(mpScene);
        mpPlayer = nVX::uScriptPlayer::create(3);
        mpText = kxNew<cGUIObjScript>();
        mpPlayer->bindTextObject(mpText);
        mpScenario->setScriptPlayer(3, mpPlayer);
        step();
    }
    void TearDown() override {
        mpScenario->setScriptPlayer(3, nullptr);
        kxDelete(mpPlayer);
        kxDelete(mpText);
        mpPlayer = nullptr;
        if (mpScene != nullptr) {
            mpScene->killAllCharacters(0.0f);
            mpScene->requestDelete();
        }
        step(3);
        mpScenario->setScene(nullptr);
        auto* gui = static_cast<sAppGUI*>(mpGUI);
        gui->closeAll();
        gui->setFontSlot(nullptr, 0);
        S::useTables(nullptr);
        nVX::uCharacter::useTables(nullptr);
        kxDelete(mpTables);
        kxDelete(mpCameras);
        kxDelete(mpFade);
        kxDelete(mpEffect);
        kxDelete(mpUnits);
        kxDelete(mpScenario);
        kxDelete(mpFlag);
        AppResourceFixture::TearDown();
    }
    // The player types and runs its wait, then the units move and the
    // loader files what has come in.
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            if (mpPlayer != nullptr) {
                mpPlayer->move();
                mpPlayer->update();
            }
            cUnitRefList::getInstance().update();
            mpUnits->update();
            mpResource->update();
        }
    }
    // Types `script` to its end, `each` after every frame; the loader
    // threads get a moment while the stage loads. The frames it took, or
    // none when it never ends.
    template <class Each>
    u32 play(const std::string& script, Each each, u32 limit = 3000) {
        mpPlayer->mFlag[0] = 1;
        mpText->setText(("<SPD 0>" + script + "A").c_str());
        for (u32 f = 0; f < limit; ++f) {
            if (!waits() && mpText->getTypingState() == cGUIObjText::IDLE && f > 0) return f;
            if (!mpScene->isStageReady() || mpPlayer->mExtendRoutine == 140)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step();
            each();
        }
        ADD_FAILURE() << script << " stands in " << mpPlayer->mExtendRoutine << " after opcode " << mpPlayer->mParam.id
                      << ", scene step " << mpScene->getStep();
        return 0;
    }
    u32 play(const std::string& script) {
        return play(script, [] {});
    }
    // Frames of `script` spent in the wait of `opcode`.
    u32 framesWaiting(const std::string& script, u32 opcode) {
        u32 count = 0;
        play(script, [&] { count += mpPlayer->mExtendRoutine == opcode ? 1 : 0; });
        return count;
    }
    bool waits() const { return mpPlayer->mExtendRoutine != 0; }
    const uScheduler* timeline() const { return mpScene->getTimeline(); }
    bool placeArchiveLoaded(s32 place) const {
        bool failed = false;
        return mpResource->isArchiveLoaded(mpTables->mID_PLACE->list[place].archive.text(), failed) && !failed;
    }
    // The place through 123: the wait holds while the stage loads, and when
    // it ends the place's archive is in and its layout made.
    void arrive(s32 place) {
        bool loadingSeen = false;
        bool endedEarly = false;
        play("<S123 " + std::to_string(place) + ">", [&] {
            loadingSeen = loadingSeen || (waits() && mpScene->getStep() == S::STEP_PLACE_LOADING);
            endedEarly = endedEarly || (!waits() && mpScene->getLayout() == nullptr);
        });
        EXPECT_TRUE(loadingSeen) << "the wait holds while the archive loads";
        EXPECT_FALSE(endedEarly) << "no frame without a wait and without the layout";
        ASSERT_EQ(mpScene->getPlace(), place);
        EXPECT_TRUE(placeArchiveLoaded(place));
        ASSERT_NE(mpScene->getLayout(), nullptr);
        EXPECT_NE(mpScene->getScheduler(), nullptr);
        EXPECT_TRUE(mpScene->isStageReady());
    }

    LoadedResource<rGUIFont> mFont{nGuiTextFixture::writeGfd(layoutFont({'A', 'B', ' '}))};
    nVX::sAppTable* mpTables = nullptr;
    sAppFlag* mpFlag = nullptr;
    nVX::sScenario* mpScenario = nullptr;
    sAppUnit* mpUnits = nullptr;
    sAppEffect* mpEffect = nullptr;
    sAppFade* mpFade = nullptr;
    sAppCamera* mpCameras = nullptr;
    S* mpScene = nullptr;
    nVX::uScriptPlayer* mpPlayer = nullptr;
    cGUIObjScript* mpText = nullptr;
};

TEST_F(VXStageScriptTest, APlaceChangeWaitsForThePlacesArchiveAndLayoutAndClearsTheCast) {
    arrive(kSamplePlace);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(play("<S123 2>"), 1u) << "the current place does not wait";

    // Characters 1 and 2 come on from their archives and leave with 520.
    play("<S140 1 0 3 0><S140 2 0 4 0>");
    nVX::uCharacter* one = mpScene->getCharacterUnit(1);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(mpScene->getCharacterUnit(2), nullptr);
    EXPECT_TRUE(one->isStateMachine());
    const u32 leaving = framesWaiting("<S520 3>", 520);
    EXPECT_GT(leaving, 2u) << "they fade out";
    EXPECT_FALSE(mpScene->hasCharacters());

    // The court place loads the same way; with characters on stage they go
    // at once.
    play("<S140 1 0 3 0>");
    ASSERT_NE(mpScene->getCharacterUnit(1), nullptr);
    bool killedAtOnce = false;
    play("<S120 7>", [&] { killedAtOnce = killedAtOnce || (waits() && !mpScene->hasCharacters()); });
    EXPECT_TRUE(killedAtOnce);
    EXPECT_EQ(mpScene->getPlace(), s32(sw::kVXCourtPlace));
    EXPECT_TRUE(placeArchiveLoaded(s32(sw::kVXCourtPlace)));
    ASSERT_NE(mpScene->getLayout(), nullptr);
    EXPECT_NE(mpScene->getLayout()->getOrnament(0)->getModel(), nullptr) << "the court's schedule";
    EXPECT_TRUE(mpScene->isCourtPlace());
    arrive(kSamplePlace);
}

TEST_F(VXStageScriptTest, DemosPlayInTheTimelineSlotAndTheirWaitsHoldWhileTheyPlay) {
    arrive(s32(sw::kVXCourtPlace));
    ASSERT_FALSE(HasFatalFailure());

    // Place 7's demo: row 9 once, waited for to its end.
    play("<S271>");
    ASSERT_NE(timeline()->getScheduler(), nullptr);
    EXPECT_EQ(timeline()->getFrameNum(), sw::kVXPlaceDemoFrames);
    EXPECT_FALSE(timeline()->mLoop);
    EXPECT_EQ(mpScene->getTimelineId(), -1) << "a demo once keeps no row";
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_TIMELINE));
    const u32 demo = framesWaiting("<S211>", 211);
    EXPECT_GE(demo + 2, sw::kVXPlaceDemoFrames);
    EXPECT_LE(demo, sw::kVXPlaceDemoFrames + 2);
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_IDLE));
    EXPECT_EQ(timeline()->getScheduler(), nullptr) << "detached at its end";

    // Row 3 once under the idle wait, then looping until 230 stops it.
    const u32 idle = framesWaiting("<S210 3 0 0><S228>", 228);
    EXPECT_GE(idle + 2, sw::kQKSceneDemoFrames);
    EXPECT_LE(idle, sw::kQKSceneDemoFrames + 2);
    play("<S210 3 1 1>");
    EXPECT_EQ(mpScene->getTimelineId(), 3);
    EXPECT_EQ(timeline()->getFrameNum(), sw::kQKSceneDemoFrames);
    step(sw::kQKSceneDemoFrames + 10);
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_TIMELINE)) << "a looping demo plays on";
    EXPECT_TRUE(mpScene->isTimelinePlaying());
    play("<S230 0>");
    EXPECT_EQ(timeline()->getScheduler(), nullptr);
    EXPECT_EQ(mpScene->getTimelineId(), -1);
    EXPECT_LE(framesWaiting("<S211>", 211), 1u) << "nothing plays";

    // Slots other than 0 and 1 and rows outside ID_DEMO play nothing; the
    // place demo plays only on place 7.
    for (const char* words : {"3 0 2", "16 0 0", "-1 0 0"}) {
        play(std::string("<S210 ") + words + ">");
        EXPECT_EQ(timeline()->getScheduler(), nullptr) << words;
        EXPECT_EQ(mpScene->getStep(), u32(S::STEP_IDLE)) << words;
    }
    arrive(kSamplePlace);
    play("<S271>");
    EXPECT_EQ(timeline()->getScheduler(), nullptr);

    // The opening demo of row 0 holds the idle wait through its end and
    // its fade to black.
    const u32 opening = framesWaiting("<S227 0><S228>", 228);
    EXPECT_GE(opening + 2, sw::kQKOpeningDemoFrames);
    EXPECT_LE(opening, sw::kQKOpeningDemoFrames + 12);
    EXPECT_EQ(mpScene->mOpeningDemoNo, 0);
    EXPECT_EQ(timeline()->getScheduler(), nullptr);
}

}  // namespace
