// The testimony caption: its set-up (off sequence, hidden, five-item guide),
// the sequence each kind and place choose per set, the guide pushed on a
// show and withdrawn on a hide, setShown leaving sequence and guide, the
// two-byte record and the hide path without the caption part.
#include <gtest/gtest.h>

#include "game/app/sInputAction.h"
#include "game/gui/trial/TrialGUITestSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/trial/uTestimonyGUI.h"

namespace {

using nTrialGUITest::Owned;
using nTrialGUITest::sequenceOf;

class TestimonyGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        mTrial.useScene(sLauncher::EPISODE_QK, 5);
        mpCaption.reset(kxNew<uTestimonyGUI>());
        mpCaption->init();
        ASSERT_NE(mpCaption->mpCaption, nullptr);
    }
    void TearDown() override { mpCaption.reset(); }
    // Filed with the GUI manager (withdrawing needs the bar open, which these tests leave closed).
    bool guidePushed() { return gui().getButtonGuideCount() == 1; }
    // The move switch itself; getMove also asks for a live unit.
    static bool moveSwitch(const cUnit& unit) { return (unit.getFlags() >> 10 & 1u) != 0; }
    sAppGUI& gui() { return *mTrial.mSystems.mpGUI; }

    nTrialGUITest::TrialSystems mTrial;
    Owned<uTestimonyGUI> mpCaption;
};

}  // namespace

TEST_F(TestimonyGUITest, SetUpLeavesTheCaptionOffWithItsFiveItemGuide) {
    uTestimonyGUI& c = *mpCaption;
    EXPECT_EQ(sequenceOf(c.mpCaption), uTestimonyGUI::SEQUENCE_OFF);
    EXPECT_FALSE(c.isShown());
    EXPECT_FALSE(c.getPlay());
    EXPECT_FALSE(moveSwitch(c));
    EXPECT_EQ(c.getPriority(), uTestimonyGUI::PRIORITY);
    EXPECT_EQ(c.getDrawView(), 1u);
    ASSERT_EQ(c.mButtonGuide.itemCount(), 5u);
    const s32 buttons[5] = {28, 7, 48, 56, 9};
    for (u32 i = 0; i < 5; ++i) {
        const cButtonGuideRequest::Item& item = c.mButtonGuide.mItems[i];
        EXPECT_EQ(item.mAction, buttons[i]) << i;
        EXPECT_EQ(item.mCaption, -1) << i;
        EXPECT_EQ(item.mBar[uTestimonyGUI::GUIDE_KIND_OFFSET], 3) << "a pad shows kind 3";
    }
    EXPECT_EQ(c.mButtonGuide.mPriority, cButtonGuideRequest::PRIORITY_OF_OWNER);
}

TEST_F(TestimonyGUITest, PointerAndKeyboardGuidesShowKind4) {
    Owned<sInputAction> input(kxNew<sInputAction>());
    for (s32 mode : {sInputAction::MODE_POINTER, sInputAction::MODE_KEYBOARD}) {
        input->mInputMode = mode;
        Owned<uTestimonyGUI> caption(kxNew<uTestimonyGUI>());
        caption->init();
        EXPECT_EQ(caption->mButtonGuide.mItems[4].mBar[uTestimonyGUI::GUIDE_KIND_OFFSET], 4) << mode;
    }
}

// Each show runs from the off sequence; any other kind or place keeps it,
// and set 3 chooses nothing, yet every show is shown and pushes the guide.
TEST_F(TestimonyGUITest, KindAndPlaceChooseTheSequencePerSet) {
    const struct {
        s32 set, place;
        u8 kind;
        u32 sequence;
    } cases[] = {
        {sLauncher::EPISODE_QK, 1, 0, 1000000},  {sLauncher::EPISODE_VX, 1, 0, 1000000},
        {sLauncher::EPISODE_QK, 7, 0, 1000001},  {sLauncher::EPISODE_VX, 7, 0, 1000001},
        {sLauncher::EPISODE_QK, 23, 0, 1000001}, {sLauncher::EPISODE_VX, 23, 0, 10012},
        {sLauncher::EPISODE_QK, 5, 0, 10012},    {sLauncher::EPISODE_VX, 5, 1, 1000002},
        {sLauncher::EPISODE_QK, 1, 1, 1000002},  {sLauncher::EPISODE_QK, 1, 2, 10012},
        {sLauncher::EPISODE_COLLECTION, 1, 0, 10012},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " place " << c.place << " kind " << int(c.kind));
        mpCaption->setCaption(0, 0);
        mpCaption->mpCaption->setSequenceId(uTestimonyGUI::SEQUENCE_OFF);
        mTrial.useScene(c.set, c.place);
        mpCaption->setCaption(c.kind, 1);
        EXPECT_EQ(sequenceOf(mpCaption->mpCaption), c.sequence);
        EXPECT_TRUE(mpCaption->isShown());
        EXPECT_TRUE(mpCaption->getPlay());
        EXPECT_TRUE(moveSwitch(*mpCaption));
        EXPECT_TRUE(guidePushed());
        EXPECT_EQ(mpCaption->mKind, c.kind);
    }
}

TEST_F(TestimonyGUITest, AHideAfterASecondCaptionSavesAHiddenTestimonyCaption) {
    mpCaption->setCaption(uTestimonyGUI::KIND_SECOND, 1);
    u8 record[uTestimonyGUI::RECORD_BYTES] = {};
    mpCaption->storeState(record);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[1], 1);
    mpCaption->setCaption(uTestimonyGUI::KIND_TESTIMONY, 0);
    EXPECT_FALSE(mpCaption->isShown());
    EXPECT_FALSE(mpCaption->getPlay());
    EXPECT_FALSE(moveSwitch(*mpCaption));
    mpCaption->storeState(record);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[1], 0);

    // Restoring a shown second caption runs the show.
    const u8 shown[uTestimonyGUI::RECORD_BYTES] = {1, 1};
    mpCaption->restoreState(shown);
    EXPECT_TRUE(mpCaption->isShown());
    EXPECT_EQ(sequenceOf(mpCaption->mpCaption), uTestimonyGUI::SEQUENCE_SECOND);
    EXPECT_TRUE(guidePushed());
}

TEST_F(TestimonyGUITest, SetShownLeavesTheSequenceAndTheGuide) {
    mTrial.useScene(sLauncher::EPISODE_QK, 1);
    mpCaption->setCaption(0, 1);
    mpCaption->setShown(0);
    EXPECT_FALSE(mpCaption->isShown());
    EXPECT_FALSE(mpCaption->getPlay());
    EXPECT_TRUE(guidePushed()) << "the court record hides the band, not its guide";
    mpCaption->setShown(1);
    EXPECT_TRUE(mpCaption->isShown());
    EXPECT_EQ(sequenceOf(mpCaption->mpCaption), uTestimonyGUI::SEQUENCE_PLACE_1);
}

TEST_F(TestimonyGUITest, WithoutTheCaptionPartEveryShowHides) {
    mpCaption.reset();
    mTrial.mResources.releaseAll(*mTrial.mpManager);
    Owned<uTestimonyGUI> bare(kxNew<uTestimonyGUI>());
    bare->init();
    ASSERT_EQ(bare->mpCaption, nullptr);
    bare->setCaption(1, 1);
    EXPECT_FALSE(bare->isShown());
    EXPECT_EQ(bare->mKind, 1) << "the kind is stored first";
    EXPECT_EQ(gui().getButtonGuideCount(), 0u) << "a hide files nothing";
    bare->setShown(1);
    EXPECT_FALSE(bare->isShown());
}

TEST_F(TestimonyGUITest, TheScenariosCaptionHiddenBitIsItsOwn) {
    sScenario& scenario = *mTrial.mSystems.mpScenario;
    scenario.setDisplayFlag(sScenario::DISPLAY_CAPTION_HIDDEN, true);
    EXPECT_TRUE(scenario.isCaptionHidden());
    EXPECT_FALSE(scenario.isBalloonHidden());
    scenario.setDisplayFlag(sScenario::DISPLAY_CAPTION_HIDDEN, false);
    EXPECT_FALSE(scenario.isCaptionHidden());
}

// The court record hides a shown caption while it is open and shows it
// again on either way of closing; a caption hidden before the opening
// stays hidden.
TEST_F(TestimonyGUITest, TheCourtRecordHidesTheShownCaptionWhileItIsOpen) {
    mTrial.useScene(sLauncher::EPISODE_QK, 1);
    Owned<uCourtRecordGUI> record(kxNew<uCourtRecordGUI>());
    gui().setGUI(3, mpCaption.get());
    const struct {
        bool shownBefore;
        bool atOnce;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shownBefore << " " << c.atOnce);
        mpCaption->setCaption(0, c.shownBefore ? 1 : 0);
        record->requestOpen();
        record->postMove();
        EXPECT_FALSE(mpCaption->isShown());
        c.atOnce ? record->closeNow() : record->requestClose();
        EXPECT_EQ(mpCaption->isShown(), c.shownBefore);
        EXPECT_EQ(mpCaption->getPlay(), c.shownBefore);
    }
    gui().setGUI(3, nullptr);
}
