// The QK stage's material in the sample data set: the demo and opening-demo
// rows with the timelines they name, the court camera rows, the verdict
// effect lists and the pair-reasoning glass with its material file, loaded from
// the generated set through the QK set's folder mapping, and the skip
// question of the system messages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/unit/cUnitRef.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "fx/effect/rEffectList.h"
#include "gui/message/rGUIMessage.h"
#include "game/gui/story/uBattleHitDemoGUI.h"
#include "game/gui/story/uGuilty2DemoGUI.h"
#include "game/gui/story/uVerdictDemoGUIs.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/uScene.h"
#include "game/unit/sAppUnit.h"
#include "game/setqk/stage/rCharacter.h"
#include "game/setqk/stage/uNotGuiltyEffectCtrl.h"
#include "game/setqk/stage/uSceneCtrl.h"
#include "game/support/StageFixture.h"
#include "game/table/sAppTable.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "sampledata/PairReasoningSamples.h"
#include "sampledata/SampleData.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/StageWriter.h"
#include "world/ai/cAIFSMData.h"
#include "world/ai/rAIFSM.h"

namespace {

class AppDataSetQKStageTest : public QKStageFixture {
protected:
    void SetUp() override {
        QKStageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadSampleSet());
    }
};

// The two demo rows name timelines whose first track makes the unit that
// plays them, with the tracks that unit's properties take.
TEST_F(AppDataSetQKStageTest, TheDemoRowsNameTimelinesOfTheSceneAndVerdictControllers) {
    struct Demo {
        s32 row;
        const KxDTI* unit;
        u32 frames;
        u32 tracks;
    };
    const Demo demos[] = {{nStageWriter::kQKSceneDemoRow, &nQK::uSceneCtrl::DTI, nStageWriter::kQKSceneDemoFrames, 9},
                          {nStageWriter::kQKVerdictDemoRow, &uNotGuiltyEffectCtrl::DTI, nStageWriter::kQKVerdictDemoFrames, 2}};
    for (const Demo& demo : demos) {
        SCOPED_TRACE(demo.row);
        const char* path = mpTables->mID_DEMO->list[demo.row].path.text();
        ASSERT_NE(path, nullptr);
        rScheduler* timeline = load<rScheduler>(path);
        ASSERT_NE(timeline, nullptr) << path;
        EXPECT_EQ(timeline->getFrameNum(), demo.frames);
        ASSERT_EQ(timeline->getTrackNum(), demo.tracks);
        const rScheduler::Track* unit = timeline->getTrack(0);
        EXPECT_EQ(unit->mKind, rScheduler::KIND_UNIT);
        EXPECT_EQ(unit->mpClass, demo.unit);
        // Every value track names a property its parent's object has.
        for (u32 n = 1; n < timeline->getTrackNum(); ++n) EXPECT_LT(timeline->getTrack(n)->mLineOrParent, n) << n;
        mpResource->release(timeline);
    }
}

// The opening demos lie in their rows' archives, in the text language.
TEST_F(AppDataSetQKStageTest, TheOpeningDemoRowsFindTheirTimelinesOnceTheirArchivesAreIn) {
    for (s32 row : {0, 1}) {
        SCOPED_TRACE(row);
        const auto& entry = mpTables->mID_OPDEMO->list[row];
        const std::string archive = entry.archivePath.text();
        EXPECT_NE(archive.find("_jpn"), std::string::npos);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_PLACE, archive.c_str(), false));
        ASSERT_TRUE(finish([this] {
            mpResource->update();
            return mpResource->isAllLoaded();
        }));
        rScheduler* timeline = load<rScheduler>(entry.path.text());
        ASSERT_NE(timeline, nullptr) << entry.path.text();
        EXPECT_EQ(timeline->getFrameNum(), nStageWriter::kQKOpeningDemoFrames);
        mpResource->release(timeline);
    }
}

// The stage plays an opening demo from its row alone: it loads the row's
// archive in the text language for the start, and the timeline it attached
// stays once the archive is let go.
TEST_F(AppDataSetQKStageTest, TheStagePlaysAnOpeningDemoFromTheArchiveOfItsRow) {
    nQK::sScenario::useTables(mpTables);
    auto* units = kxNew<sAppUnit>();
    auto* scene = kxNew<nQK::uScene>();
    const u64 mask = 0;
    ASSERT_TRUE(units->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
    units->update();
    for (u32 language : {0u, 1u}) {
        for (u32 entry = 0; entry < sGUI::LANGUAGE_SLOT_NUM; ++entry) mpGUI->setLanguage(language, entry);
        for (s32 row : {0, 1}) {
            SCOPED_TRACE(std::to_string(language) + " " + std::to_string(row));
            scene->playOpeningDemo(row);
            const uScheduler* slot = scene->getTimeline(0);
            ASSERT_NE(slot, nullptr);
            ASSERT_NE(slot->getScheduler(), nullptr) << "found in the row's archive";
            EXPECT_EQ(slot->getScheduler()->getFrameNum(), nStageWriter::kQKOpeningDemoFrames);
            EXPECT_EQ(scene->getStep(), u32(nQK::uScene::STEP_OPENING_DEMO));
            scene->getTimeline(0)->setScheduler(nullptr);
        }
    }
    scene->requestDelete();
    for (u32 f = 0; f < 3; ++f) {
        cUnitRefList::getInstance().update();
        units->update();
    }
    kxDelete(units);
    nQK::sScenario::useTables(nullptr);
}

TEST_F(AppDataSetQKStageTest, TheCourtCameraRowsHoldBothPositions) {
    const auto& front = mpTables->mCOURT_CAMERA_POS->list[0];
    const auto& side = mpTables->mCOURT_CAMERA_POS->list[1];
    EXPECT_EQ(front.cz, -600.0f);
    EXPECT_EQ(front.fov, 40.0f);
    EXPECT_EQ(side.cx, 300.0f);
    EXPECT_EQ(side.ty, 110.0f);
    EXPECT_EQ(side.frame, 10.0f);
    EXPECT_EQ(side.fov, 30.0f);
}

// The court place 7 holds the jury box's lamps (ornament 10), whose material
// file tags lamp groups 1-6; the jury table has a row per juror and the
// walkthrough pits the trial chapter's first jury opinion.
TEST_F(AppDataSetQKStageTest, TheJuryBoxLampsAndTheJuryTable) {
    namespace sw = nStageWriter;
    const auto& place = mpTables->mID_PLACE->list[sw::kCourtPlace];
    ASSERT_STREQ(place.path.text(), sw::kCourtPlacePath);
    loadPlaceArchive(place.archive.text());
    rModel* box = load<rModel>(sw::kCourtJuryLampModelPath);
    ASSERT_NE(box, nullptr);
    mpResource->release(box);
    sw::MaterialIdentities ids;
    if (nSampleData::shaderPackageIdentities(ids))
        EXPECT_EQ(materialGroups(sw::kCourtJuryLampModelPath, 6), (std::vector<u32>{1, 2, 3, 4, 5, 6}));
    expectJuryTable();
    expectJuryWalkthroughRows();
}

// The verdict effect's five lists, with the picture their entry draws, and
// the glass's model and motion list load under the paths the stage asks for.
TEST_F(AppDataSetQKStageTest, TheVerdictEffectListsAndTheGlassLoad) {
    for (const char* path : uNotGuiltyEffectCtrl::EFFECT_PATHS) {
        rEffectList* list = load<rEffectList>(path);
        ASSERT_NE(list, nullptr) << path;
        EXPECT_EQ(list->getListNum(), 1u);
        EXPECT_EQ(list->getJointNum(), 1u);
        EXPECT_EQ(list->getBaseFps(), 30.0f);
        EXPECT_NE(list->getBody(), nullptr);
        // The billboard entry names the picture and its pattern beside the
        // list; without a render system only the texture cannot be made.
        const u32 textureFailed = 1u | rEffectList::MISSING_TEXTURE0;
        EXPECT_EQ(list->getEntryState(0)->mBindFlags & ~textureFailed, 0u);
        EXPECT_NE(list->getEntryState(0)->mpResource[rEffectList::SLOT_ANIMATION], nullptr);
        mpResource->release(list);
    }
    expectClashGlass("QK");
}

// The pair-reasoning banner's pictures and the titles of every variant and
// language lie loose in the data set, where the banner's texture slots ask.
TEST_F(AppDataSetQKStageTest, TheTopicBannerFindsItsPicturesAndTitles) {
    const std::vector<std::string> paths = nSampleData::pairTopicTextures();
    EXPECT_EQ(paths.size(), 9u);
    for (const std::string& path : paths)
        EXPECT_TRUE(std::ifstream(nStageWriter::hostFileOf(mDir.host("nativeDX11x64"), path, "tex")).good()) << path;
}

// System message 0, the skip question the stage asks before a skip, read
// back from the set's system messages in both languages: the two system
// phases hold both languages' archives, the text language picks one.
TEST_F(AppDataSetQKStageTest, SystemMessageZeroAsksTheSkipQuestionInBothLanguages) {
    const struct {
        u32 language;
        std::string expected;
    } languages[] = {{0, nSampleData::systemMessages("jpn").front().second}, {1, "<CHOI 2 0 1><CLS>Skip this scene?"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        for (u32 entry = 0; entry < sGUI::LANGUAGE_SLOT_NUM; ++entry) mpGUI->setLanguage(l.language, entry);
        rGUIMessage* messages = load<rGUIMessage>("msgCommon\\system_jpn");
        ASSERT_NE(messages, nullptr);
        ASSERT_GT(messages->getMessageCount(), 0u);
        EXPECT_EQ(std::string(messages->getMessage(0)), l.expected);
        mpResource->release(messages);
    }
}

// The rows of characters 1 and 2 name the sample characters, whose archives
// hold each resource with the state machine it names: one state setting the
// face and the motion.
TEST_F(AppDataSetQKStageTest, TheCharacterRowsNameResourcesWithTheirMachines) {
    ASSERT_NE(mpTables->mID_CHARACTER, nullptr);
    for (u32 number : {1u, 2u}) {
        SCOPED_TRACE(number);
        const auto& row = mpTables->mID_CHARACTER->list[number];
        EXPECT_STREQ(row.path.text(), nStageWriter::characterPath(s32(number)).c_str());
        EXPECT_EQ(row.id, number);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_CHARACTER, row.archive.text(), false));
        auto* character = load<nQK::rCharacter>(row.path.text());
        ASSERT_NE(character, nullptr);
        EXPECT_TRUE(character->isLoaded());
        cResource* machine = character->getFSM();
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->isKindOf(&rAIFSM::DTI));
        const cAIFSMCluster* root = static_cast<rAIFSM*>(machine)->getRootCluster();
        ASSERT_NE(root, nullptr);
        const cAIFSMNode* state = root->findNode(root->mInitialStateId);
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(state->mProcesses.count(), 2u);
        EXPECT_STREQ(state->mProcesses.at(0)->mContainerName.text(), "SetFace");
        EXPECT_STREQ(state->mProcesses.at(1)->mContainerName.text(), "SetMotion");
        mpResource->release(character);
    }
}

}  // namespace

namespace {

// The verdict and jury-hit demos the demo GUIs ask for in set QK: each a
// timeline of kVerdictSceneDemoFrames frames whose unit is the set's scene
// controller.
TEST_F(AppDataSetQKStageTest, TheDemoGUIsFindTheirSceneDemosWithTheSetsSceneController) {
    std::vector<const char*> paths = {uGuiltyDemoGUI::demoPath(2, 1), uGuiltyDemoGUI::demoPath(2, 23),
                                      uGuilty2DemoGUI::demoPath(2, 1, 0), uGuilty2DemoGUI::demoPath(2, 7, 4),
                                      uGuilty2DemoGUI::demoPath(2, 7, 3)};
    for (s32 type : {0, 1, 2, 3, 4}) paths.push_back(uNotGuiltyDemoGUI::demoPath(2, type));
    for (s32 juror = 0; juror < uBattleHitDemoGUI::JUROR_NUM; ++juror) paths.push_back(uBattleHitDemoGUI::demoPath(juror));
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        rScheduler* timeline = load<rScheduler>(path);
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->getFrameNum(), nStageWriter::kVerdictSceneDemoFrames);
        ASSERT_EQ(timeline->getTrackNum(), 1u);
        EXPECT_EQ(timeline->getTrack(0)->mpClass, &nQK::uSceneCtrl::DTI);
        mpResource->release(timeline);
    }
}

// The game-over list's entries in both languages.
TEST_F(AppDataSetQKStageTest, TheGameOverListsMessagesAreInBothLanguages) {
    for (u32 language : {0u, 1u}) {
        SCOPED_TRACE(language);
        for (u32 entry = 0; entry < sGUI::LANGUAGE_SLOT_NUM; ++entry) mpGUI->setLanguage(language, entry);
        rGUIMessage* messages = load<rGUIMessage>(uGameOverGUI::MESSAGES);
        ASSERT_NE(messages, nullptr);
        for (const auto& kind : uGameOverGUI::KIND_MESSAGES)
            for (s32 message : kind) {
                if (message < 0) continue;
                const char* text = messages->getMessage(u32(message));
                ASSERT_NE(text, nullptr) << message;
                EXPECT_GT(std::string(text).size(), 0u) << message;
            }
        mpResource->release(messages);
    }
}

}  // namespace
