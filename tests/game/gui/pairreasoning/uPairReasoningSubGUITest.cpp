// The evidence sub panel's least form: the name compared by pointer, its
// own copy of every text, the plate's variants and highlight by mode, and
// the plate kept out of sight in the pair-reasoning states.
#include <gtest/gtest.h>

#include <cstring>

#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/support/AreaTestSupport.h"

namespace {

class PairReasoningSubGUITest : public ::testing::Test {
protected:
    nAreaTest::AreaSystems mSystems;
    nAreaTest::Owned<uPairReasoningSubGUI> mpSub{kxNew<uPairReasoningSubGUI>()};
};

TEST_F(PairReasoningSubGUITest, TheNameIsComparedByPointerAndKeptAsACopy) {
    char text[8] = "spot";
    mpSub->setName(text);
    EXPECT_EQ(mpSub->getNameText(), "spot");
    EXPECT_TRUE(mpSub->mNameShown);
    std::strcpy(text, "moved");
    mpSub->setName(text);
    EXPECT_EQ(mpSub->getNameText(), "spot") << "the same pointer does nothing";
    std::strcpy(text, "gone");
    EXPECT_EQ(mpSub->getNameText(), "spot") << "its own copy";
    mpSub->setName(nullptr);
    EXPECT_FALSE(mpSub->mNameShown);
    mpSub->switchName("next");
    mpSub->move();
    EXPECT_EQ(mpSub->getNameText(), "next") << "the switch puts its copy in";
}

TEST_F(PairReasoningSubGUITest, ThePlateVariantsAndTheHighlightFollowTheMode) {
    mpSub->setMode(1);
    mpSub->showPlate(true, true);
    EXPECT_TRUE(mpSub->isPlateShown());
    EXPECT_EQ(mpSub->getPlateSequence(), uPairReasoningSubGUI::SEQUENCE_PAIR_FIRST) << "a stopped GUI opens with the first";
    mpSub->move();
    EXPECT_EQ(mpSub->getPlateSequence(), uPairReasoningSubGUI::SEQUENCE_PAIR_SECOND) << "and switches the next frame";
    mpSub->setPlateHighlight(true);
    EXPECT_EQ(mpSub->getPlateSequence(), uPairReasoningSubGUI::SEQUENCE_PAIR_SECOND) << "no highlight in mode 1";
    mpSub->hidePlate();
    EXPECT_FALSE(mpSub->isPlateShown());
    EXPECT_FALSE(mpSub->isShown());

    mpSub->setMode(2);
    mpSub->showPlate(false, false);
    EXPECT_EQ(mpSub->getPlateSequence(), uPairReasoningSubGUI::SEQUENCE_PAIR_PLAIN);
    mpSub->setPlateHighlight(true);
    EXPECT_EQ(mpSub->getPlateSequence(), uPairReasoningSubGUI::SEQUENCE_HIGHLIGHT);
}

TEST_F(PairReasoningSubGUITest, InThePairReasoningStatesThePlateStaysOutOfSightWhileTheNameWorks) {
    nAreaTest::Owned<uSubPanelCtrlGUI> panel{kxNew<uSubPanelCtrlGUI>()};
    mSystems.mpGUI->setGUI(33, panel.get());
    mpSub->setMode(1);
    mpSub->showPlate(true, false);
    for (s32 state : {40, 41, 43, 25, 39}) {
        panel->mState = state;
        mpSub->setName(state == 40 ? "a" : state == 41 ? "b" : "c");
        mpSub->move();
        EXPECT_EQ(mpSub->isPlateVisible(), state == 25 || state == 39) << state;
        EXPECT_TRUE(mpSub->mNameShown) << state;
        EXPECT_TRUE(mpSub->isPlateShown()) << state;
    }
    mSystems.mpGUI->setGUI(33, nullptr);
}

}  // namespace
