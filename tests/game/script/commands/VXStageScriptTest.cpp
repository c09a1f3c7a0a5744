// The VX stage driven by a VX script over the sample data set: a place
// change waits until the stage has loaded the place's archive and made its
// layout, characters put on the place leave with the clearing, and court
// place 7 loads the same way; the demos play in the stage's timeline slot
// (ID_DEMO rows looping and once, place 7's demo 9) and the waits for them
// and for the scene's idle step hold while they play; the opening demo
// holds the idle wait through its end and its fade.
#include <gtest/gtest.h>

#include <string>

#include "app/unit/uScheduler.h"
#include "game/app/sAppGUI.h"
#include "game/script/StageScriptFixture.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/VXCourtSamples.h"

namespace {

namespace sw = nStageWriter;
using S = nVX::uScene;

constexpr s32 kSamplePlace = 2;

class VXStageScriptTest : public VXStageScriptFixture {
protected:
    sGUI* makeGUI() override { return makeScriptGUIOf<sAppGUI>(); }
    void SetUp() override {
        VXStageScriptFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadSampleSet());
        S::useTables(mpTables);
        nVX::uCharacter::useTables(mpTables);
        // The loader files what has come in after the units' frame.
        mUpdateResources = true;
        createSystems(SCRIPT_SYSTEMS);
        gui().setFontSlot(mFont.resource, 0);
        ASSERT_NO_FATAL_FAILURE(addScene());
        bindPlayer();
        step();
    }
    void TearDown() override {
        unbindPlayer();
        removeScene();
        step(3);
        mpScenario->setScene(nullptr);
        gui().closeAll();
        gui().setFontSlot(nullptr, 0);
        S::useTables(nullptr);
        nVX::uCharacter::useTables(nullptr);
        VXStageScriptFixture::TearDown();
    }
    // Frames of `script` spent in the wait of `opcode`.
    u32 framesWaiting(const std::string& script, u32 opcode) {
        u32 count = 0;
        play(script, [&] { count += mpPlayer->mExtendRoutine == opcode ? 1 : 0; });
        return count;
    }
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
