// The command-button panel over the sample layout: the kind table, the
// set-up of its eleven buttons with their captions, its three move passes
// driving a button from hidden to decided, and its record.
#include "game/gui/subpanel/uSubPanelButtonGUI.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "game/gui/subpanel/SubPanelTestSupport.h"

namespace {

using namespace nSubPanelTest;
using B = cSubPanelButton;

class SubPanelButtonGUITest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        mpPanel = makePanel<uSubPanelButtonGUI>();
    }
    // One frame of the panel's three passes with game button `key` pressed.
    void frame(u32 key = sAppPad::BUTTON_NUM) {
        input(noPointer());
        triggerOnly(key);
        mpPanel->move();
        mpPanel->update();
        mpPanel->postMove();
        place(mpPanel);
    }
    uSubPanelButtonGUI* mpPanel = nullptr;
};

TEST_F(SubPanelButtonGUITest, EveryKindHasItsEntryAndOtherNumbersNone) {
    struct Case {
        s32 kind;
        s32 entry;
    };
    for (Case c : {Case{10, 0}, Case{19, 0}, Case{0, 0}, Case{31, 4}, Case{4, 5}, Case{2, 2}, Case{3, 2}, Case{1, 1},
                   Case{29, 3}, Case{6, 6}, Case{7, 7}, Case{26, 8}, Case{27, 9}, Case{28, 10}, Case{-1, -1},
                   Case{32, -1}, Case{INT_MIN, -1}, Case{INT_MAX, -1}}) {
        EXPECT_EQ(uSubPanelButtonGUI::entryOfKind(c.kind), c.entry) << c.kind;
        EXPECT_EQ(mpPanel->getButtonOfKind(c.kind), c.entry >= 0 ? mpPanel->getButton(u32(c.entry)) : nullptr);
    }
    mpPanel->setKindOf(-5);
    mpPanel->setKindDisabled(40, true);
    mpPanel->setKindOf(23);
    EXPECT_EQ(mpPanel->getButton(2)->getKind(), 23);
    mpPanel->setKindDisabled(23, true);
    EXPECT_TRUE(mpPanel->getButton(2)->isDisabled());
    EXPECT_EQ(mpPanel->getButton(11), nullptr);
}

TEST_F(SubPanelButtonGUITest, TheSetUpBindsEachEntryToItsInstanceWithItsCaptionObject) {
    EXPECT_EQ(mpPanel->getDrawView(), 1u);
    EXPECT_TRUE(mpPanel->mSetupDone);
    ASSERT_NE(mpPanel->mpInstNull, nullptr);
    EXPECT_EQ(mpPanel->mpInstNull->mId, 5u);
    EXPECT_FALSE(mpPanel->isShown());
    const s32 captions[] = {14, 14, 14, 14, 14, 14, 0, 0, 0, 14, 35};
    for (u32 i = 0; i < uSubPanelButtonGUI::BUTTON_NUM; ++i) {
        const B& button = *mpPanel->getButton(i);
        ASSERT_NE(button.mpInst, nullptr) << i;
        EXPECT_EQ(button.mpInst->mId, nSampleData::kButtonInstances[i]);
        EXPECT_TRUE(button.mpInst->getMouseReaction());
        EXPECT_NE(button.mTouch.getPolygon(), nullptr);
        EXPECT_EQ(button.mCaptionObjectNo, captions[i]) << i;
        EXPECT_EQ(button.mpObjMess != nullptr, captions[i] != 0) << i;
        EXPECT_EQ(button.getSequenceId(), 10012u) << "hidden";
        EXPECT_EQ(button.mProc, B::PROC_HIDDEN);
    }
    EXPECT_FALSE(mpPanel->isBusy());
}

TEST_F(SubPanelButtonGUITest, ThePassesStepTouchChainAndProcedureInOrder) {
    mpPanel->setKindOf(28);
    B& button = *mpPanel->getButtonOfKind(28);
    button.mProc = B::PROC_APPEAR;
    EXPECT_TRUE(mpPanel->isBusy());
    std::vector<u32> sequences;
    for (u32 f = 0; f < 14; ++f) {
        frame();
        sequences.push_back(button.getSequenceId());
    }
    // The same frames as a button stepped by hand in the panel's order.
    EXPECT_EQ(sequences, (std::vector<u32>{10012, 10012, 10012, 10012, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1}));
    EXPECT_FALSE(mpPanel->isBusy());
    frame();
    EXPECT_FALSE(button.isPressed()) << "no key";
    input(noPointer());
    triggerOnly(1);
    EXPECT_TRUE(button.isPressed());
    EXPECT_TRUE(mpPanel->getButton(10)->isDecided());
    button.mProc = B::PROC_DECIDE;
    for (u32 f = 0; f < 8; ++f) frame();
    EXPECT_EQ(button.mProc, B::PROC_DECIDED);
    EXPECT_EQ(button.getSequenceId(), 10009u);
}

TEST_F(SubPanelButtonGUITest, EachFrameClearsTheUserWordOfEntries0_2And9Only) {
    for (u32 i = 0; i < uSubPanelButtonGUI::BUTTON_NUM; ++i) {
        ASSERT_NE(mpPanel->getButton(i)->mpInst, nullptr) << i;
        mpPanel->getButton(i)->mpInst->mUserWord = 0xA5A5A5A5u;
    }
    mpPanel->mpSparePointer = mpPanel;
    frame();
    for (u32 i = 0; i < uSubPanelButtonGUI::BUTTON_NUM; ++i) {
        const bool cleared = i == 0 || i == 2 || i == 9;
        EXPECT_EQ(mpPanel->getButton(i)->mpInst->mUserWord, cleared ? 0u : 0xA5A5A5A5u) << i;
    }
    EXPECT_EQ(mpPanel->mpSparePointer, nullptr);
}

TEST_F(SubPanelButtonGUITest, ThePanelRecordHoldsTheButtonsTheRoutineAndTwoSpareWords) {
    mpPanel->setKindOf(26);
    mpPanel->getButtonOfKind(26)->mProc = B::PROC_DECIDED;
    mpPanel->setKindDisabled(26, true);
    mpPanel->mRoutineNo = 3;
    mpPanel->mSpare[0] = 0x11223344;
    mpPanel->mSpare[1] = 0x55667788;
    std::vector<u8> record(uSubPanelButtonGUI::RECORD_BYTES, 0xEE);
    mpPanel->storeState(record.data());
    s32 word = 0;
    std::memcpy(&word, record.data() + 8 * B::RECORD_BYTES, 4);
    EXPECT_EQ(word, B::PROC_DECIDED);
    std::memcpy(&word, record.data() + 484, 4);
    EXPECT_EQ(word, 3);
    std::memcpy(&word, record.data() + 976, 4);
    EXPECT_EQ(u32(word), 0x55667788u);
    EXPECT_EQ(record[500], 0xEE) << "bytes the record does not list stay";

    uSubPanelButtonGUI* other = makePanel<uSubPanelButtonGUI>();
    other->restoreState(record.data());
    EXPECT_EQ(other->getButton(8)->mProc, B::PROC_DECIDED);
    EXPECT_EQ(other->getButton(8)->getKind(), 26);
    EXPECT_TRUE(other->getButton(8)->isDisabled());
    EXPECT_EQ(other->mRoutineNo, 3);
    EXPECT_EQ(other->mSpare[0], 0x11223344u);
}

}  // namespace
