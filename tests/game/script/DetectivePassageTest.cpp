// The detective chapter's examining passages of the generated data set,
// read by either set's script player over the real sub-panel from their
// first label: the point-out (306, 307) puts the sub-panel into its state
// 25 and the present (button 2) decides it, which raises the decision's
// event and brings the message state back; read on, the 3D examination
// (292, 276, 293) puts it into state 39, whose present sets flag 31 and so
// jumps on; in set nQK the dial lock (250, 251) puts it into state 42,
// whose present with the dials zoomed ends the wait; the last page waits.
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
constexpr u32 kKeyPresent = 2;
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

}  // namespace
