// The detective chapter's examining passages of the generated data set,
// read by either set's script player over the real sub-panel from their
// first label: the point-out (306, 307) puts the sub-panel into its state
// 25 and the present (button 2) decides it, which raises the decision's
// event and brings the message state back; read on, the 3D examination
// (292, 276, 293) puts it into state 39, whose present sets flag 31 and so
// jumps on; in set nQK the dial lock (250, 251) puts it into state 42,
// whose present with the dials zoomed ends the wait; the last page waits.
// The evidence chapter's examination, checked instead, replies on player 1
// from the chapter's own script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/script/ScriptSampleSubPanelFixture.h"
#include "game/support/PointOutRows.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/DetectiveSamples.h"
#include "sampledata/EvidenceSamples.h"

namespace {

using C = uSubPanelCtrlGUI;
constexpr u32 kKeyCheck = 0, kKeyPresent = 2;
constexpr s32 kFlagPresented = 31;

// The detective chapter's messages as its archive holds them: a page at 0,
// the back log's texts and the chapter's labels with the passages after them.
nGuiTextFixture::MessageSet chapterMessages(bool qk) {
    nGuiTextFixture::MessageSet set;
    set.name = "detective_chapter";
    set.messages = {"<S041 1 1>どこ?"};
    nSampleData::addBackLogSystemTexts(set.messages, "jpn");
    for (std::string& label : nSampleData::talkLabelTexts("jpn")) set.messages.push_back(std::move(label));
    for (std::string& label : nSampleData::detectivePassageTexts(qk, "jpn")) set.messages.push_back(std::move(label));
    return set;
}

// The evidence chapter's examination at message 0, the back log's texts and
// the chapter's labels from 30, as its archive holds them.
nGuiTextFixture::MessageSet evidenceChapterMessages(bool qk) {
    nGuiTextFixture::MessageSet set;
    set.name = "evidence_chapter";
    set.messages = {nSampleData::evidenceChapterPassage(qk, "jpn")};
    nSampleData::addBackLogSystemTexts(set.messages, "jpn");
    for (std::string& label : nSampleData::evidenceChapterLabelTexts(qk, "jpn")) set.messages.push_back(std::move(label));
    return set;
}

class DetectivePassageTest : public nScriptTest::SamplePassageFixture {
protected:
    void TearDown() override {
        if (uDialUnlockCtrl* dial = uDialUnlockCtrl::getInstance()) dial->requestDelete();
        mpUnits->update();
        nQK::sScenario::useTables(nullptr);
        mHits.releaseAll(*mpResource);
        SamplePassageFixture::TearDown();
        kxDelete(mpQKTables);
        kxDelete(mpVXTables);
    }
    // The set's point-out rows, which the controller's point-out reads.
    void holdPointOutRows(bool vx) {
        nPointOutTest::holdPointOutRows(*mpResource, mHits, vx, mpVXTables, mpQKTables);
        mpCtrl->getPointOutCtrl()->mpTables = mpVXTables;
    }
    // Frames until `done`, the page read on whenever it waits at its end;
    // the events of the set raised on the way are gathered.
    template <class Player, class Done>
    bool until(Player& player, bool qk, u32 limit, Done done) {
        return readUntil(player, limit, done, [&] { mEvents |= mpCtrl->getEpisodeEvent(qk); });
    }
    // The state runs at rest, its buttons settled.
    bool resting(s32 state) const {
        return mpCtrl->mState == state && !mpCtrl->isChangingState() && !mpCtrl->getButtonGUI()->isBusy();
    }
    // `savedAtThePointOut`: the game saved while the point-out waits and
    // loaded into fresh units, the passages then played on from there.
    template <class Scenario, class Player>
    void playThePassages(bool savedAtThePointOut = false) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        Player* player = startSampleWith<Scenario, Player>(chapterMessages(qk));
        ASSERT_NE(player, nullptr);
        holdPointOutRows(!qk);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, nSampleData::kPointOutLabel, false));

        // The point-out over the row's regions, decided by the present.
        uPointOutCtrl* pointOut = mpCtrl->getPointOutCtrl();
        ASSERT_TRUE(until(*player, qk, 600, [&] { return resting(C::STATE_POINT_OUT) && pointOut->getStep() == 1; }))
            << "sub-panel in " << mpCtrl->mState << ", point-out step " << pointOut->getStep();
        if (savedAtThePointOut) {
            // The fresh point-out reads the set's rows as the first did.
            player = loadIntoFreshUnits<Scenario, Player>({}, [this](Scenario&) { mpCtrl->getPointOutCtrl()->mpTables = mpVXTables; });
            ASSERT_NE(player, nullptr);
            pointOut = mpCtrl->getPointOutCtrl();
            ASSERT_TRUE(until(*player, qk, 60, [&] { return resting(C::STATE_POINT_OUT) && pointOut->getStep() == 1; }))
                << "the loaded point-out waits, sub-panel in " << mpCtrl->mState << ", step " << pointOut->getStep();
        }
        EXPECT_NE(qk ? static_cast<const void*>(pointOut->getHitAreasQK()) : pointOut->getHitAreas(), nullptr)
            << "the row's hit regions";
        mEvents = 0;
        frame(*player, kKeyPresent);
        mEvents |= mpCtrl->getEpisodeEvent(qk);
        ASSERT_TRUE(until(*player, qk, 900, [&] { return player->mLabelNo == nSampleData::kThrustLabel; }))
            << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        EXPECT_NE(mEvents & C::EVENT_POINT_OUT_DECIDED, 0u) << "the present decided the point-out";

        // The 3D examination of its row, presented.
        u3DEvidenceThrustCtrl* thrust = mpCtrl->getEvidenceThrustCtrl();
        ASSERT_NE(thrust, nullptr);
        ASSERT_TRUE(until(*player, qk, 600, [&] { return resting(C::STATE_3D_EVIDENCE); }))
            << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        EXPECT_EQ(thrust->getEvidenceId(), s32(nSampleData::evidenceSampleId(qk)));
        EXPECT_TRUE(thrust->isOpen());
        mEvents = 0;
        frame(*player, kKeyPresent);
        mEvents |= mpCtrl->getEpisodeEvent(qk);
        const u32 next = qk ? nSampleData::kDialLabel : nSampleData::kPassageEndLabel;
        ASSERT_TRUE(until(*player, qk, 900, [&] { return player->mLabelNo == next; }))
            << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        EXPECT_NE(mEvents & C::EVENT_THRUST_PICKED, 0u);
        EXPECT_TRUE(mpFlag->getFlag(0, kFlagPresented)) << "the present's flag";

        if (qk) {
            // The dial lock, its present made with the dials zoomed.
            ASSERT_TRUE(until(*player, qk, 600, [&] {
                const uDialUnlockCtrl* dial = uDialUnlockCtrl::getInstance();
                return resting(C::STATE_DIAL_UNLOCK) && dial != nullptr && dial->isZoomed() && !dial->isBusy();
            })) << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
            frame(*player, kKeyPresent);
            ASSERT_TRUE(until(*player, qk, 900, [&] { return player->mLabelNo == nSampleData::kPassageEndLabel; }))
                << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        }
        EXPECT_TRUE(until(*player, qk, 600, [&] { return resting(C::STATE_MESSAGE); }))
            << "back in the message state, not " << mpCtrl->mState;
    }

    // The evidence chapter's examination checked (button 0): its reply is
    // the chapter's label that player 1 shows, from player 3's script, and
    // the chapter plays on from there on player 1.
    template <class Scenario, class Player>
    void checkTheEvidenceChapter() {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        Player* player = startSampleWith<Scenario, Player>(evidenceChapterMessages(qk));
        ASSERT_NE(player, nullptr);
        auto* scenario = static_cast<Scenario*>(sScenario::getCurrent());
        Player* second = Player::create(1);
        second->init();
        scenario->setScriptPlayer(1, second);
        mStop = [scenario, second, stop = mStop] {
            scenario->setScriptPlayer(1, nullptr);
            second->clear();
            kxDelete(second);
            stop();
        };
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, 0, false));
        u3DEvidenceThrustCtrl* thrust = mpCtrl->getEvidenceThrustCtrl();
        ASSERT_NE(thrust, nullptr);
        ASSERT_TRUE(until(*player, qk, 600, [&] { return resting(C::STATE_3D_EVIDENCE); })) << "sub-panel in " << mpCtrl->mState;

        const auto both = [&](u32 key) {
            frame(*player, key);
            second->move();
            second->update();
        };
        both(kKeyCheck);
        for (u32 f = 0; f < 300 && !second->isRunning(); ++f) both(sAppPad::BUTTON_NUM);
        ASSERT_TRUE(second->isRunning()) << "sub-panel in " << mpCtrl->mState;
        EXPECT_EQ(second->mMessageFileNo, nScriptTest::kSampleFile) << "the reply comes from the chapter's script";
        EXPECT_EQ(second->mLabelNo, nSampleData::kEvidenceLabelMoved);
        EXPECT_EQ(scenario->getJumpRequest(), 0) << "the chapter plays on";
        EXPECT_FALSE(mpFlag->getFlag(0, kFlagPresented)) << "a check, not a present";
        // Player 1 reads on: past the camera move (218) its label waits at
        // its end; read, the next ends the examination (291), and in set nQK
        // the dial lock opens on its input (250, 251).
        const auto waits = [&] { return second->mpScriptObj->getTypingState() == u32(nGUI::MessageText::IDLE); };
        for (u32 f = 0; f < 300 && (f < 2 || !waits()); ++f) both(sAppPad::BUTTON_NUM);
        ASSERT_TRUE(waits()) << "the camera move's label typed, at label " << second->mLabelNo;
        EXPECT_EQ(second->mLabelNo, nSampleData::kEvidenceLabelMoved);
        EXPECT_TRUE(thrust->isOpen());
        both(kKeyCheck);
        const auto done = [&] { return !thrust->isOpen() && (!qk || resting(C::STATE_DIAL_UNLOCK)); };
        for (u32 f = 0; f < 600 && !done(); ++f) both(sAppPad::BUTTON_NUM);
        EXPECT_FALSE(thrust->isOpen()) << "the examination ended";
        if (qk) EXPECT_TRUE(resting(C::STATE_DIAL_UNLOCK)) << "the dial lock, not sub-panel state " << mpCtrl->mState;
    }

    InMemoryResources mHits;
    nVX::sAppTable* mpVXTables = nullptr;
    nQK::sAppTable* mpQKTables = nullptr;
    u32 mEvents = 0;
};

TEST_F(DetectivePassageTest, TheQKPassagesPointOutExamineAndUnlockTheDials) {
    playThePassages<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>();
}

TEST_F(DetectivePassageTest, TheVXPassagesPointOutAndExamine) {
    playThePassages<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>();
}

TEST_F(DetectivePassageTest, TheQKPassagesSavedAtThePointOutPlayOnInFreshUnits) {
    playThePassages<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(true);
}

TEST_F(DetectivePassageTest, TheVXPassagesSavedAtThePointOutPlayOnInFreshUnits) {
    playThePassages<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(true);
}

TEST_F(DetectivePassageTest, TheQKEvidenceChaptersCheckRepliesOnPlayerOneAndPlaysOn) {
    checkTheEvidenceChapter<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>();
}

TEST_F(DetectivePassageTest, TheVXEvidenceChaptersCheckRepliesOnPlayerOneAndPlaysOn) {
    checkTheEvidenceChapter<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>();
}

}  // namespace
