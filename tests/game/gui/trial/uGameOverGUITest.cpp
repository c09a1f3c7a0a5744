// The game-over list over the generated topic layout and system messages:
// the set-up (entries and clones under the root, all off, closed), the kinds'
// texts and places, the entries appearing two time units apart, the cursor
// wrapping both ways, the pointer selecting before a second release decides,
// the decision's sequences and mDecided, and an opening cursor outside the
// entries.
#include "game/gui/trial/uGameOverGUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/SampleData.h"
#include "sampledata/VerdictSamples.h"

namespace {

using namespace nSubPanelTest;
using G = uGameOverGUI;

class GameOverGUITest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        addLayout(nSampleData::kGameOverLayout, nSampleData::gameOverLayout());
        holdSystemMessages();
        mpList = kxNew<uGameOverGUI>();
        mpList->init();
        activateAll(mpList);
        place(mpList);
    }
    void TearDown() override {
        kxDelete(mpList);
        SubPanelFixture::TearDown();
    }
    // The sample data's system messages, numbered as the file has them.
    void holdSystemMessages() {
        nGuiTextFixture::MessageSet set;
        set.name = "system_jpn";
        for (const auto& [number, text] : nSampleData::systemMessages("jpn")) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        }
        mMessageBytes = nGuiTextFixture::writeGmd(set);
        cResource* file = mpResource->createEntry(&rGUIMessage::DTI, "msgCommon\\system_jpn", 0, 0);
        ASSERT_NE(file, nullptr);
        KxMemoryStream stream;
        stream.attach(mMessageBytes.data(), u32(mMessageBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(file->load(stream));
        file->addState(cResource::STATE_LOADED);
        mHeld.push_back(file);
    }
    void frame(const Mouse& mouse = noPointer(), u32 key = sAppPad::BUTTON_NUM, u32 held = sAppPad::BUTTON_NUM) {
        inputWithKeys(mouse, key, held);
        mpList->move();
        mpList->update();
        place(mpList);
    }
    u32 sequenceOf(u32 entry) const {
        const cGUIInstance* instance = mpList->mEntries[entry].mpInstance;
        return instance != nullptr ? static_cast<const cGUIInstAnimation*>(instance)->getSequenceId() : 0;
    }
    // Opened and brought in until it takes input.
    void openAndWait(s32 kind, s32 cursor) {
        mpList->open(kind, cursor);
        for (u32 f = 0; f < 30 && mpList->getRoutine() != G::TAKING_INPUT; ++f) frame();
        ASSERT_EQ(mpList->getRoutine(), u32(G::TAKING_INPUT));
    }
    f32 entryY(u32 entry) const { return static_cast<const cGUIInstNull*>(mpList->mEntries[entry].mpInstance)->getPosY(); }

    uGameOverGUI* mpList = nullptr;
    std::vector<u8> mMessageBytes;
};

}  // namespace

TEST_F(GameOverGUITest, TheSetUpMakesThreeEntriesUnderTheRootAllOffAndClosed) {
    ASSERT_NE(mpList->mpRoot, nullptr);
    EXPECT_EQ(mpList->mpRoot->mId, G::ROOT_INSTANCE);
    for (u32 i = 0; i < G::ENTRY_NUM; ++i) {
        ASSERT_NE(mpList->mEntries[i].mpInstance, nullptr) << i;
        EXPECT_NE(mpList->mEntries[i].mpText, nullptr) << i;
        EXPECT_EQ(sequenceOf(i), u32(G::SEQUENCE_OFF)) << i;
    }
    EXPECT_EQ(mpList->mEntries[0].mpInstance->mId, G::ENTRY_INSTANCE);
    EXPECT_EQ(mpList->mEntries[1].mpInstance->getParent(), mpList->mpRoot);
    EXPECT_EQ(mpList->mEntries[2].mpInstance->getParent(), mpList->mpRoot);
    EXPECT_FALSE(mpList->findInstance(G::HIDDEN_INSTANCE)->getVisible());
    EXPECT_EQ(mpList->getRoutine(), u32(G::IDLE));
    EXPECT_FALSE(mpList->isRnoNot7());
    EXPECT_EQ(mpList->mEntryCount, 1u);
}

TEST_F(GameOverGUITest, EachKindShowsItsMessagesAtItsPlaces) {
    const struct {
        s32 kind;
        u32 count;
        std::vector<s32> messages;
        std::vector<f32> ys;
    } cases[] = {{0, 3, {57, 58, 59}, {440, 540, 640}}, {1, 2, {65, 64}, {490, 590}}};
    const auto texts = nSampleData::systemMessages("jpn");
    for (const auto& c : cases) {
        mpList->open(c.kind, 0);
        EXPECT_EQ(mpList->mEntryCount, c.count);
        EXPECT_TRUE(mpList->isBusy());
        for (u32 i = 0; i < c.count; ++i) {
            std::string want;
            for (const auto& [number, text] : texts)
                if (s32(number) == c.messages[i]) want = text;
            ASSERT_FALSE(want.empty()) << c.messages[i];
            ASSERT_NE(mpList->mEntries[i].mpText, nullptr);
            ASSERT_NE(mpList->mpMessages, nullptr);
            const char* shown = mpList->mpMessages->getMessage(u32(c.messages[i]));
            EXPECT_EQ(std::string(shown != nullptr ? shown : ""), want) << c.kind << " " << i;
            EXPECT_FLOAT_EQ(entryY(i), c.ys[i]) << c.kind << " " << i;
        }
    }
    EXPECT_FLOAT_EQ(G::entryOffset(2, 0), -50.0f);
    EXPECT_FLOAT_EQ(G::entryOffset(2, 1), 50.0f);
    EXPECT_FLOAT_EQ(G::entryOffset(3, 0), -100.0f);
    EXPECT_FLOAT_EQ(G::entryOffset(3, 2), 100.0f);
}

TEST_F(GameOverGUITest, EntriesAppearTwoTimeUnitsApartInIndexOrder) {
    mpList->open(0, 0);
    std::vector<u32> appeared(3, 0);
    for (u32 f = 1; f <= 30 && mpList->isBusy(); ++f) {
        frame();
        for (u32 i = 0; i < 3; ++i)
            if (appeared[i] == 0 && sequenceOf(i) != u32(G::SEQUENCE_OFF)) appeared[i] = f;
    }
    EXPECT_EQ(appeared[1] - appeared[0], 2u);
    EXPECT_EQ(appeared[2] - appeared[1], 2u);
    EXPECT_EQ(mpList->getRoutine(), u32(G::TAKING_INPUT));
    EXPECT_EQ(sequenceOf(0), u32(G::SEQUENCE_SELECTED));
    EXPECT_EQ(sequenceOf(1), u32(G::SEQUENCE_NORMAL));
    EXPECT_TRUE(mpList->mEntries[2].mpInstance->getMouseReaction());
}

// A two-entry list opened after a three-entry one: the third entry, hidden,
// takes no pointer, so a press over it reaches the entry beneath.
TEST_F(GameOverGUITest, AShorterListLeavesTheHiddenEntryWithoutPointerReaction) {
    openAndWait(0, 0);
    ASSERT_TRUE(mpList->mEntries[2].mpInstance->getMouseReaction());
    openAndWait(1, 0);
    EXPECT_FALSE(mpList->mEntries[2].mpInstance->getMouseReaction());
    EXPECT_TRUE(mpList->mEntries[1].mpInstance->getMouseReaction());
}

TEST_F(GameOverGUITest, TheCursorWrapsBothWays) {
    const struct {
        s32 kind, start;
        u32 held;
        s32 cursor;
    } cases[] = {{0, 0, G::BUTTON_UP, 2}, {0, 2, G::BUTTON_DOWN, 0}, {0, 1, G::BUTTON_DOWN, 2},
                 {1, 1, G::BUTTON_DOWN, 0}, {1, 0, G::BUTTON_UP, 1}};
    for (const auto& c : cases) {
        openAndWait(c.kind, c.start);
        EXPECT_EQ(mpList->mCursor, c.start);
        frame(noPointer(), sAppPad::BUTTON_NUM, c.held);
        EXPECT_EQ(mpList->mCursor, c.cursor) << c.kind << " " << c.start << " " << c.held;
        EXPECT_EQ(sequenceOf(u32(c.cursor)), u32(G::SEQUENCE_SELECTED));
        EXPECT_EQ(sequenceOf(u32(c.start)), u32(G::SEQUENCE_NORMAL));
    }
}

TEST_F(GameOverGUITest, ACursorOutsideTheEntriesStartsAtZeroAndOtherKindsDoNothing) {
    for (s32 cursor : {3, -1, 2147483647}) {
        mpList->open(0, cursor);
        EXPECT_EQ(mpList->mCursor, cursor == 3 || cursor < 0 || cursor > 2 ? 0 : cursor) << cursor;
    }
    mpList->open(1, 2);
    EXPECT_EQ(mpList->mCursor, 0) << "two entries";
    openAndWait(0, 1);
    mpList->open(2, 0);
    mpList->open(-1, 0);
    EXPECT_EQ(mpList->getRoutine(), u32(G::TAKING_INPUT));
    EXPECT_EQ(mpList->mEntryCount, 3u);
}

TEST_F(GameOverGUITest, ButtonZeroDecidesThenTheEntriesLeaveAndTheListCloses) {
    openAndWait(0, 1);
    frame(noPointer(), G::BUTTON_DECIDE);
    EXPECT_EQ(mpList->getRoutine(), u32(G::DECIDING));
    frame();
    EXPECT_EQ(sequenceOf(1), u32(G::SEQUENCE_CHOSEN));
    EXPECT_EQ(sequenceOf(0), u32(G::SEQUENCE_LEAVE));
    EXPECT_FALSE(mpList->mDecided);
    for (u32 f = 0; f < 20 && !mpList->mDecided; ++f) frame();
    EXPECT_TRUE(mpList->mDecided);
    EXPECT_EQ(mpList->mCursor, 1);
    EXPECT_EQ(mpList->getRoutine(), u32(G::IDLE));
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(sequenceOf(i), u32(G::SEQUENCE_OFF)) << i;
    mpList->open(1, 0);
    EXPECT_FALSE(mpList->mDecided) << "an opening clears the decision";
}

// A press and release on another entry only selects it; a second press and
// release on the selected entry decides.
TEST_F(GameOverGUITest, APointerReleaseOnAnotherEntryOnlySelectsIt) {
    openAndWait(0, 0);
    const f32 y = 640.0f;
    frame(pointer(960.0f, y, true, true));
    frame(pointer(960.0f, y, true));
    frame(pointer(960.0f, y, false));
    EXPECT_EQ(mpList->mCursor, 2);
    EXPECT_EQ(mpList->getRoutine(), u32(G::TAKING_INPUT)) << "not decided";
    frame();
    frame(pointer(960.0f, y, true, true));
    frame(pointer(960.0f, y, true));
    frame(pointer(960.0f, y, false));
    EXPECT_EQ(mpList->getRoutine(), u32(G::DECIDING));
    EXPECT_EQ(mpList->mCursor, 2);
}

// The command's getter opens the GUI and opens the list before the unit's
// set-up has run: the set-up opens it again.
TEST_F(GameOverGUITest, AnOpeningBeforeTheSetUpOpensOnceTheSetUpHasRun) {
    auto* list = kxNew<uGameOverGUI>();
    list->open(1, 1);
    list->init();
    EXPECT_EQ(list->getRoutine(), u32(G::APPEARING));
    EXPECT_EQ(list->mEntryCount, 2u);
    EXPECT_EQ(list->mCursor, 1);
    EXPECT_NE(list->mEntries[2].mpInstance, nullptr);
    kxDelete(list);
}
