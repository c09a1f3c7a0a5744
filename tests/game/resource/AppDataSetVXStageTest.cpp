// The VX stage's material in the sample data set: the scene demo row with
// its timeline of the VX scene controller, the opening-demo rows with their
// archives, the movie row's fade-in and the characters' resources with the
// state machines of the VX command classes they name, loaded from the
// generated set through the VX set's folder mapping.
#include <gtest/gtest.h>

#include <string>

#include "app/unit/rScheduler.h"
#include "game/resource/sAppResource.h"
#include "game/setvx/character/VXFSMCharacterCommands.h"
#include "game/setvx/stage/rCharacter.h"
#include "game/setvx/stage/uSceneCtrl.h"
#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "sampledata/SampleData.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/QKDemoSamples.h"
#include "world/ai/cAIFSMData.h"
#include "world/ai/rAIFSM.h"

namespace {

class AppDataSetVXStageTest : public AppResourceFixture {
protected:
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
    }
    void TearDown() override {
        kxDelete(mpTables);
        AppResourceFixture::TearDown();
    }
    template <class T>
    T* load(const char* path) {
        cResource* found = mpResource->getResource(&T::DTI, path, sResource::OPTION_SYNC);
        if (found != nullptr && !found->isKindOf(&T::DTI)) {
            mpResource->release(found);
            return nullptr;
        }
        return static_cast<T*>(found);
    }
    void loadArchive(const char* archive) {
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_PLACE, archive, false));
        ASSERT_TRUE(finish([this] {
            mpResource->update();
            return mpResource->isAllLoaded();
        }));
    }

    nVX::sAppTable* mpTables = nullptr;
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
        loadArchive(entry.archivePath.text());
        rScheduler* demo = load<rScheduler>(entry.path.text());
        ASSERT_NE(demo, nullptr) << entry.path.text();
        EXPECT_EQ(demo->getFrameNum(), nStageWriter::kQKOpeningDemoFrames);
        mpResource->release(demo);
    }
    EXPECT_EQ(mpTables->mID_MOVIE->list[0].fadeInFrame, nStageWriter::kVXMovieFadeInFrames);
}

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

}  // namespace
