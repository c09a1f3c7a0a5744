// The movie chapter's talk of the generated data set, read by either set's
// script player over the real sub-panel from the page that opens it: the
// talk (state 20) lists topics 1-3; topic 3, heard, gives it the follow-up
// topic 6 and the new topic 4, so the talk comes back over 1, 2, 6 and 4;
// topic 4, heard, leaves the talk for the examination.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uScene.h"
#include "game/script/ScriptSampleSubPanelFixture.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterSamples.h"

namespace {

using C = uSubPanelCtrlGUI;
constexpr u32 kNoKey = sAppPad::BUTTON_NUM;
constexpr u32 kKeyDecide = 0;
constexpr u32 kKeyDown = 12;
// The script's topic selection waits for the player's choice in this step.
constexpr u32 kTopicChoiceStep = 2;
using Topics = std::vector<std::pair<s32, s32>>;

// The chapter's messages as its archive holds them: the page that opens
// the talk at 0, the back log's texts and the talk's labels.
nGuiTextFixture::MessageSet talkMessages() {
    nGuiTextFixture::MessageSet set;
    set.name = "talk_chapter";
    set.messages = {"<S041 1 1>はなし。<S196><PAGE>" + nSampleData::talkPassageStart()};
    nSampleData::addBackLogSystemTexts(set.messages, "jpn");
    for (std::string& label : nSampleData::talkLabelTexts("jpn")) set.messages.push_back(std::move(label));
    return set;
}

class TalkPassageTest : public nScriptTest::SamplePassageFixture {
protected:
    void TearDown() override {
        if (mpScene != nullptr) scenario().setScene(nullptr);
        kxDelete(mpScene);
        SamplePassageFixture::TearDown();
    }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(sScenario::getCurrent()); }
    // The set's scene, already standing at the talk's place (no stage is
    // loaded here), whose topics the talk lists.
    bool prepareSample() override {
        if (mpLauncher->getEpisodeSet() == sLauncher::EPISODE_QK) {
            auto* scene = kxNew<nQK::uScene>();
            scene->enterPlace(u8(nSampleData::kTalkPlace));
            mpScene = scene;
        } else {
            auto* scene = kxNew<nVX::uScene>();
            scene->enterPlace(u8(nSampleData::kTalkPlace));
            mpScene = scene;
        }
        scenario().setScene(mpScene);
        return true;
    }
    uSubPanelTopicGUI& topics() { return *mpCtrl->getTopicGUI(); }
    template <class Player, class Done>
    bool until(Player& player, u32 limit, Done done) {
        return readUntil(player, limit, done, [] {});
    }
    // The talk at rest over `count` topics, waiting for the choice.
    template <class Player>
    bool untilTheTalkWaits(Player& player, u32 count) {
        return until(player, 900, [&] {
            return mpCtrl->mState == C::STATE_TALK && !mpCtrl->isChangingState() && player.mRoutineNo == kTopicChoiceStep &&
                   topics().mState == uSubPanelTopicGUI::STATE_SELECT && !topics().isBusy() && topics().getTopicCount() == count;
        });
    }
    // The listed topics, each with its follow-up (0 without one).
    std::vector<std::pair<s32, s32>> listedTopics() {
        std::vector<std::pair<s32, s32>> ids;
        for (u32 row = 0; row < topics().getTopicCount(); ++row)
            ids.emplace_back(topics().rows()[row].mTopic, topics().rows()[row].mFollowUp);
        return ids;
    }
    // The cursor moved down to `row`, then the topic decided.
    template <class Player>
    void chooseRow(Player& player, u32 row) {
        while (topics().getCursor() != row) {
            const u32 was = topics().getCursor();
            frame(player, kNoKey, kKeyDown);
            ASSERT_NE(topics().getCursor(), was) << "the cursor moves";
        }
        frame(player, kKeyDecide);
    }

    // `saved`: the game saved while the talk waits over its four topics and
    // loaded into fresh units, the talk then played on from there.
    template <class Scenario, class Player>
    void playTheTalk(bool saved) {
        using namespace nSampleData;
        Player* player = startSampleWith<Scenario, Player>(talkMessages());
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, 0, false));
        ASSERT_TRUE(untilTheTalkWaits(*player, 3)) << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState
                                                   << ", step " << player->mRoutineNo << ", topics in " << topics().mState
                                                   << " over " << topics().getTopicCount();
        EXPECT_EQ(listedTopics(), (Topics{{1, 0}, {2, 0}, {3, 0}}));

        ASSERT_NO_FATAL_FAILURE(chooseRow(*player, 2));
        ASSERT_TRUE(until(*player, 600, [&] { return player->mLabelNo == kTalkLabelFirst + kTalkFollowedTopic - 1; }))
            << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        ASSERT_TRUE(untilTheTalkWaits(*player, 4)) << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        const Topics four{{1, 0}, {2, 0}, {s32(kTalkFollowedTopic), s32(kTalkFollowUpTopic)}, {s32(kTalkNewTopic), 0}};
        EXPECT_EQ(listedTopics(), four);

        if (saved) {
            // The talk's GUIs: the back log, which files the heard topics.
            scenario().setScene(nullptr);
            player = loadIntoFreshUnits<Scenario, Player>({2}, [this](Scenario& fresh) { fresh.setScene(mpScene); });
            ASSERT_NE(player, nullptr);
            ASSERT_TRUE(untilTheTalkWaits(*player, 4)) << "the loaded talk waits, sub-panel in " << mpCtrl->mState;
            EXPECT_EQ(listedTopics(), four) << "the talk's topics come back";
        }

        ASSERT_NO_FATAL_FAILURE(chooseRow(*player, 3));
        ASSERT_TRUE(until(*player, 600, [&] { return player->mLabelNo == kTalkLabelNew; }))
            << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        EXPECT_TRUE(until(*player, 900, [&] {
            return (mpCtrl->mState == C::STATE_INVESTIGATE || mpCtrl->mState == C::STATE_INVESTIGATE_NOBACK) && !mpCtrl->isChangingState();
        })) << "the talk gives way to the examination, sub-panel in " << mpCtrl->mState << ", step " << player->mRoutineNo;
        EXPECT_EQ(player->mLabelNo, u32(kTalkLabelNew));
    }

    cUnit* mpScene = nullptr;
};

TEST_F(TalkPassageTest, TheQKTalkComesBackOverItsNewTopicsAndEndsInTheExamination) {
    playTheTalk<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(false);
}

TEST_F(TalkPassageTest, TheVXTalkComesBackOverItsNewTopicsAndEndsInTheExamination) {
    playTheTalk<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(false);
}

TEST_F(TalkPassageTest, TheQKTalkSavedOverItsFourTopicsPlaysOnInFreshUnits) {
    playTheTalk<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(true);
}

TEST_F(TalkPassageTest, TheVXTalkSavedOverItsFourTopicsPlaysOnInFreshUnits) {
    playTheTalk<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(true);
}

}  // namespace
