// The trial-start production over the generated layout: its set-up (off,
// hidden, priority 3000, face 5), the start indexes' sequences (unsigned,
// nothing above 5), the face chosen by set, start index and QK scenario,
// the end routine switching itself off and giving set QK its first face
// back, and setMode without a layout.
#include "game/gui/trial/uStartProductionGUI.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/GUILayoutFormat.h"
#include "render/texture/rTexture.h"
#include "sampledata/VerdictSamples.h"

namespace {

using namespace nSubPanelTest;
using S = uStartProductionGUI;

class StartProductionGUITest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        addLayout(nSampleData::kStartProductionLayoutJpn, nSampleData::startProductionLayout());
        for (const auto& [path, colour] : nSampleData::faceTextures()) {
            cResource* texture = mpResource->createEntry(&rTexture::DTI, path, 0, 0);
            ASSERT_NE(texture, nullptr);
            texture->addState(cResource::STATE_LOADED);
            mHeld.push_back(texture);
        }
        mpStart = make();
    }
    void TearDown() override {
        kxDelete(mpStart);
        SubPanelFixture::TearDown();
    }
    S* make() {
        S* start = kxNew<S>();
        start->init();
        activateAll(start);
        return start;
    }
    u32 sequence() const { return mpStart->mpStart->getSequenceId(); }
    // The path of the texture in the face entry; "" without one.
    std::string face() const {
        const nGUI::Texture* entry = mpStart->getLayout() != nullptr ? mpStart->getLayout()->findTexture(S::FACE_TEXTURE) : nullptr;
        return entry != nullptr && entry->mpTexture != nullptr ? entry->mpTexture->getPath() : "";
    }
    void frame() {
        mpStart->move();
        mpStart->update();
    }

    S* mpStart = nullptr;
};

}  // namespace

TEST_F(StartProductionGUITest, TheSetUpLeavesTheProductionOffAndHidden) {
    ASSERT_NE(mpStart->mpStart, nullptr);
    EXPECT_EQ(sequence(), S::SEQUENCE_OFF);
    EXPECT_FALSE(mpStart->isShown());
    EXPECT_FALSE(mpStart->isPlaying());
    EXPECT_EQ(mpStart->getPriority(), S::PRIORITY);
    EXPECT_EQ(mpStart->getDrawView(), 1u);
    EXPECT_EQ(mpStart->mMode, 5);
}

// In set QK the scenario overrides the face: 3 and 4 give 2, 8 gives 3, 9
// gives 4; start index 1 asks for face 1, every other index for face 0.
TEST_F(StartProductionGUITest, EachStartPlaysItsSequenceWithTheFaceOfSetIndexAndScenario) {
    const struct {
        s32 set;
        u32 scenario, index, sequence;
        s32 mode;
    } cases[] = {
        {sLauncher::EPISODE_QK, 0, 0, 1000000, 0}, {sLauncher::EPISODE_QK, 0, 1, 1000001, 1},
        {sLauncher::EPISODE_QK, 0, 2, 1000003, 0}, {sLauncher::EPISODE_QK, 0, 3, 1000002, 0},
        {sLauncher::EPISODE_QK, 0, 4, 1000004, 0}, {sLauncher::EPISODE_QK, 0, 5, 1000005, 0},
        {sLauncher::EPISODE_QK, 8, 1, 1000001, 3}, {sLauncher::EPISODE_QK, 8, 2, 1000003, 3},
        {sLauncher::EPISODE_QK, 3, 1, 1000001, 2}, {sLauncher::EPISODE_QK, 4, 0, 1000000, 2},
        {sLauncher::EPISODE_QK, 9, 1, 1000001, 4}, {sLauncher::EPISODE_VX, 8, 1, 1000001, 1},
        {sLauncher::EPISODE_VX, 0, 2, 1000003, 0},
    };
    for (const auto& c : cases) {
        useScenarioOf(c.set);
        mpScenario->mScenarioNo = c.scenario;
        kxDelete(mpStart);
        mpStart = make();
        mpStart->start(c.index);
        EXPECT_EQ(sequence(), c.sequence) << c.set << " " << c.scenario << " " << c.index;
        EXPECT_EQ(mpStart->mMode, c.mode) << c.set << " " << c.scenario << " " << c.index;
        EXPECT_EQ(face(), c.set == sLauncher::EPISODE_VX ? S::FACE_PATH_VX : S::FACE_PATHS_QK[c.mode]);
        EXPECT_TRUE(mpStart->isShown());
        EXPECT_TRUE(mpStart->isPlaying());
    }
}

TEST_F(StartProductionGUITest, AnIndexAboveFiveOrNegativePlaysNothing) {
    for (u32 index : {6u, 7u, u32(-1)}) {
        mpStart->start(index);
        EXPECT_EQ(sequence(), S::SEQUENCE_OFF) << index;
        EXPECT_FALSE(mpStart->isPlaying());
        EXPECT_EQ(mpStart->mMode, 5);
    }
}

TEST_F(StartProductionGUITest, ThePlayedProductionSwitchesItselfOffAndSetQKGetsFaceZeroBack) {
    mpScenario->mScenarioNo = 8;
    mpStart->start(1);
    EXPECT_EQ(face(), S::FACE_PATHS_QK[3]);
    u32 frames = 0;
    while (frames < 20 && mpStart->isPlaying()) ++frames, frame();
    EXPECT_FALSE(mpStart->isPlaying());
    EXPECT_GE(frames, nSampleData::kVerdictSequenceFrames);
    EXPECT_LE(frames, nSampleData::kVerdictSequenceFrames + 2);
    EXPECT_EQ(sequence(), S::SEQUENCE_OFF);
    EXPECT_FALSE(mpStart->isShown());
    EXPECT_EQ(face(), S::FACE_PATHS_QK[0]);
    EXPECT_EQ(mpStart->mMode, 3) << "the mode stays";
}

TEST_F(StartProductionGUITest, SetModeWithoutALayoutDoesNothingAndInTheCollectionOnlyKeepsTheMode) {
    S* bare = kxNew<S>();
    bare->setMode(2);
    EXPECT_EQ(bare->mMode, 5);
    kxDelete(bare);
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    const std::string before = face();
    mpStart->setMode(7);
    EXPECT_EQ(mpStart->mMode, 7);
    EXPECT_EQ(face(), before);
}

// The command's getter opens the GUI and starts it before the unit's set-up
// has run: the set-up plays that start.
TEST_F(StartProductionGUITest, AStartBeforeTheSetUpPlaysOnceTheSetUpHasRun) {
    S* start = kxNew<S>();
    start->start(2);
    start->init();
    ASSERT_NE(start->mpStart, nullptr);
    EXPECT_EQ(start->mpStart->getSequenceId(), 1000003u);
    EXPECT_TRUE(start->isShown());
    EXPECT_TRUE(start->isPlaying());
    EXPECT_EQ(start->mMode, 0);
    kxDelete(start);
}
