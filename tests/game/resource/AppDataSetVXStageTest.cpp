// The VX stage's material in the sample data set: the scene demo row with
// its timeline of the VX scene controller, the opening-demo rows with their
// archives, the movie row's fade-in, the characters' resources with the
// state machines of the VX command classes they name, and the court place 7
// with the balance demo's models, effect lists, material groups and
// witnesses, loaded from the generated set through the VX set's folder
// mapping; the pair-reasoning rows with their spot collisions and lines,
// and the set's copy of the clash glass.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/unit/rScheduler.h"
#include "fx/effect/rEffectList.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/setvx/stage/uBalanceDemoCtrl.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "game/resource/sAppResource.h"
#include "game/setvx/character/VXFSMCharacterCommands.h"
#include "game/setvx/stage/rCharacter.h"
#include "game/setvx/stage/uSceneCtrl.h"
#include "game/support/StageFixture.h"
#include "game/table/sAppTable.h"
#include "gui/message/rGUIMessage.h"
#include "physics/collision/rCollision.h"
#include "sampledata/PairReasoningSamples.h"
#include "sampledata/SampleData.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/VXCourtSamples.h"
#include "world/ai/cAIFSMData.h"
#include "world/ai/rAIFSM.h"

namespace {

class AppDataSetVXStageTest : public VXStageFixture {
protected:
    void SetUp() override {
        VXStageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadSampleSet());
    }
};

// Row 3 plays a timeline whose first track makes the VX scene controller;
// the opening demos lie in their rows' archives; the first movie fades in
// over its frames.
TEST_F(AppDataSetVXStageTest, TheDemoOpeningDemoAndMovieRowsNameTheirMaterial) {
    const char* path = mpTables->mID_DEMO->list[nStageWriter::kQKSceneDemoRow].path.text();
    rScheduler* timeline = load<rScheduler>(path);
    ASSERT_NE(timeline, nullptr) << path;
    EXPECT_EQ(timeline->getFrameNum(), nStageWriter::kQKSceneDemoFrames);
    ASSERT_GT(timeline->getTrackNum(), 1u);
    EXPECT_EQ(timeline->getTrack(0)->mpClass, &nVX::uSceneCtrl::DTI);
    mpResource->release(timeline);
    for (s32 row : {0, 1}) {
        SCOPED_TRACE(row);
        const auto& entry = mpTables->mID_OPDEMO->list[row];
        loadPlaceArchive(entry.archivePath.text());
        rScheduler* demo = load<rScheduler>(entry.path.text());
        ASSERT_NE(demo, nullptr) << entry.path.text();
        EXPECT_EQ(demo->getFrameNum(), nStageWriter::kQKOpeningDemoFrames);
        mpResource->release(demo);
    }
    EXPECT_EQ(mpTables->mID_MOVIE->list[0].fadeInFrame, nStageWriter::kVXMovieFadeInFrames);
}

// Both pair-reasoning rows name a spot collision and hit lines that load
// from the set's folder.
TEST_F(AppDataSetVXStageTest, ThePairReasoningRowsNameTheirSpotCollisionsAndLines) {
    loadPlaceArchive("archive\\VX\\msg_title_jpn");
    for (const u32 number : {nSampleData::kPairSceneNumber, nSampleData::kPairPartnerNumber}) {
        SCOPED_TRACE(number);
        const auto& row = mpTables->mPAIR_REASONING->list[number];
        EXPECT_EQ(u32(row.mode), number == nSampleData::kPairSceneNumber ? 1u : 2u);
        rCollision* spots = load<rCollision>(row.collision.text());
        ASSERT_NE(spots, nullptr) << row.collision.text();
        mpResource->release(spots);
        // The controller's path: the row's file in the text language.
        const std::string language = nPairReasoningRows::languageCode();
        const std::string linesPath = std::string(row.msg.text()) + "_" + language;
        rGUIMessage* lines = load<rGUIMessage>(linesPath.c_str());
        ASSERT_NE(lines, nullptr) << linesPath;
        ASSERT_GT(lines->getMessageCount(), nSampleData::kPairRightSpot);
        EXPECT_STREQ(lines->getMessage(nSampleData::kPairRightSpot),
                     nSampleData::pairHitLine(number, nSampleData::kPairRightSpot, language).c_str());
        mpResource->release(lines);
    }
}

// The glass's model and motion list in the set's own archive, its material
// file loose beside it.
TEST_F(AppDataSetVXStageTest, TheClashGlassHasTheVXCopyOfItsModelMotionsAndMaterial) { expectClashGlass("VX"); }

// Characters 1 and 2 name machines of one state whose processes carry the
// VX command classes.
TEST_F(AppDataSetVXStageTest, TheCharacterResourcesNameMachinesOfTheVXCommands) {
    for (u32 number : {1u, 2u}) {
        SCOPED_TRACE(number);
        const auto& row = mpTables->mID_CHARACTER->list[number];
        EXPECT_STREQ(row.path.text(), nStageWriter::vxCharacterPath(s32(number)).c_str());
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_CHARACTER, row.archive.text(), false));
        auto* character = load<nVX::rCharacter>(row.path.text());
        ASSERT_NE(character, nullptr);
        cResource* machine = character->getFSM();
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->isKindOf(&rAIFSM::DTI));
        const cAIFSMCluster* root = static_cast<rAIFSM*>(machine)->getRootCluster();
        ASSERT_NE(root, nullptr);
        const cAIFSMNode* state = root->findNode(root->mInitialStateId);
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(state->mProcesses.count(), 2u);
        EXPECT_EQ(state->mProcesses.at(0)->mpParameter->getDTI(), &nVX::uFSMCharacter::cSetFace::DTI);
        EXPECT_EQ(state->mProcesses.at(1)->mpParameter->getDTI(), &nVX::uFSMCharacter::cSetMotion::DTI);
        mpResource->release(character);
    }
}

// Place 7's row names its archive, which holds the layout's schedule, the
// balance demo's ornament models, the seats' motion and the demo's effect
// lists; the lamp board's and the jury lamps' (ornament 10) materials are
// lamp groups 1-6 and the seats' 1 and 2; the witnesses 70-74 and 66 have their wind-up and throw actions;
// the jury table has a row per juror and the walkthrough pits the trial
// chapter's first jury opinion.
TEST_F(AppDataSetVXStageTest, TheCourtPlaceAndItsWitnessesHoldTheBalanceScene) {
    namespace sw = nStageWriter;
    expectJuryTable();
    expectJuryWalkthroughRows();
    const auto& place = mpTables->mID_PLACE->list[sw::kVXCourtPlace];
    EXPECT_STREQ(place.path.text(), sw::kVXCourtPlacePath);
    loadPlaceArchive(place.archive.text());
    for (const char* path : {sw::kVXCourtPlacePath}) {
        rScheduler* schedule = load<rScheduler>(path);
        ASSERT_NE(schedule, nullptr) << path;
        mpResource->release(schedule);
    }
    for (const sw::VXCourtOrnament& entry : sw::kVXCourtOrnaments) {
        rModel* model = load<rModel>(entry.modelPath);
        ASSERT_NE(model, nullptr) << entry.modelPath;
        if (entry.ornament == nVX::uBalanceDemoCtrl::SCALES_ORNAMENT) {
            EXPECT_EQ(model->mJointNum, 3u) << "beam and pans";
        }
        mpResource->release(model);
        if (!entry.motions) continue;
        rMotionList* motions = load<rMotionList>(entry.modelPath);
        ASSERT_NE(motions, nullptr) << "the seat's motion 0";
        mpResource->release(motions);
    }
    for (const char* list : {nVX::uBalanceDemoCtrl::REST_LIST, nVX::uBalanceDemoCtrl::FLIGHT_LIST,
                             nVX::uBalanceDemoCtrl::PAN_LIST, nVX::uBalanceDemoCtrl::CLOSING_LIST}) {
        rEffectList* effects = load<rEffectList>(list);
        ASSERT_NE(effects, nullptr) << list;
        // One billboard entry, whose pattern the archive holds before the list.
        EXPECT_EQ(effects->getListNum(), 1u);
        EXPECT_NE(effects->getEntryState(0)->mpResource[rEffectList::SLOT_ANIMATION], nullptr) << list;
        mpResource->release(effects);
    }
    // The material files' lamp groups.
    struct Groups {
        const char* model;
        std::vector<u32> groups;
    } files[] = {{sw::kVXCourtLampModelPath, {1, 2, 3, 4, 5, 6}},
                 {sw::kVXCourtJuryLampModelPath, {1, 2, 3, 4, 5, 6}},
                 {sw::kVXCourtSeatModelPath, {1, 2}}};
    nStageWriter::MaterialIdentities ids;
    if (nSampleData::shaderPackageIdentities(ids)) {
        for (const Groups& file : files)
            EXPECT_EQ(materialGroups(file.model, u32(file.groups.size())), file.groups) << file.model;
    }
    for (int number : sw::kVXWitnesses) {
        SCOPED_TRACE(number);
        const auto& row = mpTables->mID_CHARACTER->list[number];
        EXPECT_STREQ(row.path.text(), sw::vxCharacterPath(number).c_str());
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_CHARACTER, row.archive.text(), false));
        auto* character = load<nVX::rCharacter>(row.path.text());
        ASSERT_NE(character, nullptr);
        ASSERT_EQ(character->getMotionNum(), u32(sw::kVXThrowAction) + 1);
        for (s32 action : {sw::kVXWindUpAction, sw::kVXThrowAction}) {
            const nVX::rCharacter::Motion* motion = character->getMotion(u32(action));
            ASSERT_NE(motion, nullptr) << action;
            EXPECT_NE(motion->getScheduler(), nullptr) << action;
        }
        EXPECT_NE(character->getFSM(), nullptr);
        mpResource->release(character);
    }
}

}  // namespace
