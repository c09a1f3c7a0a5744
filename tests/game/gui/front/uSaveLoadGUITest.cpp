// The save and load screen: where its cursor starts, which entries it takes,
// how the window follows the cursor, its questions and results, and the
// slot panel's texts of any summary.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/cTouchBuffer.h"
#include "game/app/sOption.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/DialogAnswerSupport.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppFade.h"
#include "game/support/FrontGUIFixture.h"
#include "game/support/MemorySaveStorage.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstScissorMask.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObject.h"
#include "gui/object/cGUIObjRoot.h"
#include "sampledata/SaveLoadSamples.h"
#include "gui_text/GuiTextFixture.h"

namespace {

using Screen = uSaveLoadGUI;

class uSaveLoadGUITest : public FrontGUIFixture {
protected:
    uSaveLoadGUITest() : FrontGUIFixture(UNITS | FADERS | PADS | OPTIONS | SAVE_DATA) {}
    void SetUp() override {
        FrontGUIFixture::SetUp();
        mpSave->setStorage(&mStorage);
        mpSave->setup();
        holdMessages(uSaveLoadGUI::TEXTS, "saveload", {"Load which game?", "Save into which slot?", "No data"});
        ASSERT_TRUE(nDialogTest::loadSystemMessages(mResources, *mpResource));
        // The sample data's layout of the screen, in place before it opens.
        if (withLayout()) holdLayout(uSaveLoadGUI::LAYOUT, nSampleData::saveLoadLayout());
        mpScreen = static_cast<Screen*>(gui().getSaveLoadGUI());
        ASSERT_NE(mpScreen, nullptr);
        step();
        mpDialog = static_cast<uSysMsgGUI*>(gui().getSysMsgGUI());
        ASSERT_NE(gui().getGUI(19), nullptr);
        step();
    }
    void TearDown() override {
        while (mpSave->isBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mpSave->setStorage(nullptr);
        mpScreen = nullptr;
        FrontGUIFixture::TearDown();
    }
    virtual bool withLayout() const { return false; }
    void step(u32 frames = 1, std::initializer_list<u32> triggered = {}) {
        for (u32 f = 0; f < frames; ++f) {
            for (u32 b : triggered) pad().mTrigger[b] = f == 0;
            // The frame's three passes: the layouts play in the update pass.
            mpUnits->update();
            mpUnits->updateAll();
            mpUnits->postMoveAll();
            // One layout unit a pixel on a 1920 x 1080 screen, the matrices
            // as a draw leaves them.
            if (withLayout() && mpScreen != nullptr) mpScreen->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
            for (u32 b : triggered) pad().mTrigger[b] = false;
        }
    }
    // One repeat pulse of a direction; `held` when it was on the frame before.
    void press(u32 button, bool held) {
        pad().mOn[button] = true;
        pad().mWasOn[button] = held;
        pad().mRepeat[button].mRepeat = true;
        step();
        pad().mOn[button] = pad().mWasOn[button] = pad().mRepeat[button].mRepeat = false;
    }
    // Slots in use with their save times (entry 20 the auto save).
    void use(std::initializer_list<std::pair<u32, s64>> entries) {
        for (u32 entry = 0; entry < sAppSaveData::SLOT_NUM; ++entry) mpSave->getSlotInfo(entry)->mTag = 0;
        for (const auto& [entry, time] : entries) {
            cSaveSlotInfo* info = mpSave->getSlotInfo(entry);
            info->mTag = nSaveBlock::SUMMARY_TAG;
            info->mTime = time;
            info->mSet = 1;
        }
    }
    // Started and stepped until the list takes input (or a frame budget ends).
    void open(s32 mode, s32 startSlot = 99) {
        mpScreen->start(mode, 0, true, false, startSlot, false, false, false);
        for (u32 frame = 0; frame < 20 && mpScreen->getRoutine() != Screen::ROUTINE_INPUT; ++frame) step();
        ASSERT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_INPUT)) << mpScreen->getStep() << " fading " << mpFade->isFading();
    }
    // The player's answer to the question on screen.
    void answer(s32 choice) {
        ASSERT_TRUE(nDialogTest::untilOpen(mpDialog, [&] { step(); })) << "no question on screen";
        mpDialog->close(true);
        mpDialog->mCursor = choice;
        mpDialog->mFlag |= uSysMsgGUI::FLAG_DECIDED;
        step();
    }
    // Steps while the routine is `routine` (the storage thread may run).
    void stepWhile(u32 routine) {
        for (u32 frame = 0; frame < 3000 && mpScreen->getRoutine() == routine; ++frame) {
            step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    f32 rowYOf(s32 entry) const { return mpScreen->panelOf(entry).getY(); }

    MemorySaveStorage mStorage;
    Screen* mpScreen = nullptr;
    uSysMsgGUI* mpDialog = nullptr;
};

TEST_F(uSaveLoadGUITest, TheCursorStartsOnTheNewestEntryInLoadModeAndOnAFreeSlotInSaveMode) {
    struct Case {
        const char* what;
        s32 mode;
        std::initializer_list<std::pair<u32, s64>> used;
        s32 startSlot;
        u32 lastSlot;
        s32 cursor;
    };
    const Case cases[] = {
        {"load, nothing used: the auto-save entry", 0, {}, 99, 99, 20},
        {"load, the newest slot", 0, {{3, 10}, {7, 30}, {20, 20}}, 99, 99, 7},
        {"load, the auto save is the newest", 0, {{3, 10}, {20, 40}}, 99, 99, 20},
        {"load, equal times: the lower slot", 0, {{5, 10}, {2, 10}, {9, 10}}, 99, 99, 2},
        {"load, a used start slot", 0, {{3, 10}, {7, 30}}, 3, 99, 3},
        {"load, a start slot outside 0-20 counts as none", 0, {{3, 10}, {7, 30}}, 123, 99, 7},
        {"load, a negative start slot counts as none", 0, {{3, 10}, {7, 30}}, -4, 99, 7},
        {"save, the first empty slot", 1, {{0, 1}, {1, 2}, {3, 3}}, 99, 99, 2},
        {"save, the slot last saved to", 1, {{0, 1}}, 99, 6, 6},
        {"save, the start slot", 1, {{0, 1}}, 11, 6, 11},
    };
    for (const Case& c : cases) {
        use(c.used);
        mpSave->mLastSlot = c.lastSlot;
        open(c.mode, c.startSlot);
        EXPECT_EQ(mpScreen->mCursor, c.cursor) << c.what;
        EXPECT_TRUE(mpScreen->panelOf(c.cursor).isSelected()) << c.what;
        step(1, {Screen::BUTTON_CANCEL});
        stepWhile(Screen::ROUTINE_CLOSING);
        EXPECT_EQ(mpScreen->getResult(), Screen::RESULT_CLOSED) << c.what;
    }
    std::initializer_list<std::pair<u32, s64>> all = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1},
                                                      {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1},
                                                      {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1}};
    use(all);
    mpSave->mLastSlot = sAppSaveData::SLOT_NONE;
    open(1);
    EXPECT_EQ(mpScreen->mCursor, 0) << "every slot used";
}

TEST_F(uSaveLoadGUITest, LoadModeWithoutAUsedEntryDecidesNothingAndCancelClosesWithResult3) {
    use({});
    open(0);
    step(1, {Screen::BUTTON_DECIDE});
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_INPUT));
    press(Screen::BUTTON_DOWN, false);
    press(Screen::BUTTON_UP, false);
    EXPECT_EQ(mpScreen->mCursor, 20);
    EXPECT_FALSE(mpDialog->isBusy());
    step(1, {Screen::BUTTON_CANCEL});
    stepWhile(Screen::ROUTINE_CLOSING);
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_IDLE));
    EXPECT_EQ(mpScreen->getResult(), Screen::RESULT_CLOSED);
    EXPECT_EQ(mpSave->mSaving, 0);
}

// Down from slot 19 wraps to slot 0 with the window back at the top; a held
// key stops at slot 19.
TEST_F(uSaveLoadGUITest, SaveModeWrapsFromTheLastSlotOnlyOnASinglePress) {
    use({});
    open(1, 19);
    ASSERT_EQ(mpScreen->mCursor, 19);
    EXPECT_EQ(mpScreen->mCursorRow, 3);
    EXPECT_FLOAT_EQ(rowYOf(0), mpScreen->mSlotRowYEnd) << "the last window";
    press(Screen::BUTTON_DOWN, true);
    EXPECT_EQ(mpScreen->mCursor, 19) << "held";
    press(Screen::BUTTON_DOWN, false);
    EXPECT_EQ(mpScreen->mCursor, 0);
    EXPECT_EQ(mpScreen->mCursorRow, 1);
    EXPECT_EQ(mpScreen->mTopRow, mpScreen->mAutoIndex);
    EXPECT_FLOAT_EQ(rowYOf(20), -320.0f);
    EXPECT_FLOAT_EQ(rowYOf(0), -120.0f);
    EXPECT_TRUE(mpScreen->mSlots[0].isSelected());
    EXPECT_FALSE(mpScreen->mSlots[19].isSelected());
    // Up from the top row above slot 0 shows the auto-save row and stays.
    press(Screen::BUTTON_DOWN, false);
    press(Screen::BUTTON_DOWN, false);
    EXPECT_EQ(mpScreen->mCursorRow, 3);
    press(Screen::BUTTON_DOWN, false);
    step();
    EXPECT_EQ(mpScreen->mCursor, 3);
    EXPECT_EQ(mpScreen->mCursorRow, 3);
    EXPECT_EQ(mpScreen->mWindowTop, 1) << "one row down";
    EXPECT_FLOAT_EQ(rowYOf(0), -320.0f);
    for (u32 i = 0; i < 3; ++i) press(Screen::BUTTON_UP, false), step();
    EXPECT_EQ(mpScreen->mCursor, 0);
    EXPECT_EQ(mpScreen->mCursorRow, 0);
    press(Screen::BUTTON_UP, false);
    step();
    EXPECT_EQ(mpScreen->mCursor, 0);
    EXPECT_EQ(mpScreen->mCursorRow, 1);
    EXPECT_FLOAT_EQ(rowYOf(20), -320.0f) << "the auto-save row in view";
}

// With an empty auto-save entry the list begins at the first used slot:
// slots above it never come into the window, whichever way the cursor goes.
TEST_F(uSaveLoadGUITest, LoadModeBeginsAtTheFirstUsedSlotAndSkipsEmptySlots) {
    use({{5, 1}, {6, 2}, {9, 3}, {12, 4}, {17, 5}});
    open(0, 5);
    EXPECT_EQ(mpScreen->mFirstUsed, 5);
    EXPECT_FLOAT_EQ(rowYOf(5), mpScreen->mAutoRowY) << "slot 5 on the first row";
    const s32 downs[] = {6, 9, 12, 17, 5, 6};
    for (s32 expected : downs) {
        press(Screen::BUTTON_DOWN, false);
        step();
        EXPECT_EQ(mpScreen->mCursor, expected);
        for (s32 hidden = 0; hidden < 5; ++hidden) EXPECT_FALSE(mpScreen->isRowVisible(rowYOf(hidden))) << hidden;
        EXPECT_TRUE(mpScreen->isRowVisible(rowYOf(expected))) << expected;
    }
    press(Screen::BUTTON_UP, false);
    press(Screen::BUTTON_UP, true);
    EXPECT_EQ(mpScreen->mCursor, 5) << "held, the cursor does not wrap";
    press(Screen::BUTTON_UP, false);
    step();
    EXPECT_EQ(mpScreen->mCursor, 17);
    for (s32 hidden = 0; hidden < 5; ++hidden) EXPECT_FALSE(mpScreen->isRowVisible(rowYOf(hidden))) << hidden;
}

TEST_F(uSaveLoadGUITest, DecidingASlotAsksToOverwriteOrToWriteAndYesWritesIt) {
    use({{4, 1}});
    mpSave->mLastSlot = 4;
    open(1);
    struct Case {
        s32 slot;
        s32 message;
    };
    for (const Case& c : {Case{4, Screen::MESSAGE_SAVE_OVER}, Case{5, Screen::MESSAGE_SAVE_EMPTY}}) {
        if (mpScreen->mCursor != c.slot) press(Screen::BUTTON_DOWN, false), step();
        ASSERT_EQ(mpScreen->mCursor, c.slot);
        step(1, {Screen::BUTTON_DECIDE});
        step(2);
        EXPECT_EQ(mpDialog->mMessageNo, c.message) << c.slot;
        answer(1);
        step(2);
        EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_INPUT)) << "declined";
        EXPECT_FALSE(mStorage.exists("gear_game05.dat"));
    }
    step(1, {Screen::BUTTON_DECIDE});
    step(2);
    answer(0);
    for (u32 frame = 0; frame < 3000 && mpDialog->mMessageNo != Screen::MESSAGE_SAVED; ++frame) {
        step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(mpDialog->mMessageNo, Screen::MESSAGE_SAVED);
    EXPECT_TRUE(mStorage.exists("gear_sys.dat"));
    EXPECT_TRUE(mStorage.exists("gear_game05.dat"));
    EXPECT_TRUE(mpSave->isSlotUsed(5));
    EXPECT_FALSE(mpScreen->mSlots[5].isEmpty());
    EXPECT_NE(mpScreen->mFlags & Screen::FLAG_SAVED, 0u);
    answer(0);
    step(3);
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_INPUT));
    EXPECT_EQ(mpScreen->mCursor, 5);
}

// Cancel with the quit request asks message 53; after the nVX ending
// (return to the extras requested) it asks 51.
TEST_F(uSaveLoadGUITest, TheLeaveAndQuitQuestionsEndAsTheirAnswersSay) {
    use({{2, 1}});
    mpOption->mQuit = true;
    open(0);
    step(1, {Screen::BUTTON_CANCEL});
    step();
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_QUIT));
    EXPECT_EQ(mpDialog->mMessageNo, Screen::MESSAGE_QUIT);
    answer(1);
    stepWhile(Screen::ROUTINE_CLOSING);
    EXPECT_EQ(mpScreen->getResult(), Screen::RESULT_CLOSED);
    EXPECT_FALSE(mpOption->mQuit) << "the quit request is withdrawn";

    mpOption->mQuit = true;
    open(0);
    step(1, {Screen::BUTTON_CANCEL});
    step();
    answer(0);
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_QUIT));
    EXPECT_EQ(mpScreen->getStep(), 2u) << "waits for the fade, then quits";
    EXPECT_TRUE(mpFade->isFading());
    mpOption->mQuit = false;
    mpScreen->mRno = 0;

    // The title request leaves through message 48 with result 1.
    mpOption->mTitleRequest = 1;
    open(0);
    step(1, {Screen::BUTTON_CANCEL});
    step();
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_LEAVE));
    EXPECT_EQ(mpDialog->mMessageNo, Screen::MESSAGE_LEAVE);
    answer(0);
    step();
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_IDLE));
    EXPECT_EQ(mpScreen->getResult(), Screen::RESULT_DONE);
    mpOption->mTitleRequest = 0;

    // After the nVX ending the return to the extras asks 51; yes ends with 1.
    mpLauncher->setEpisodeSet(sLauncher::EPISODE_VX);
    auto* story = kxNew<nVX::sScenario>();
    story->mExtraEditionReturn = 1;
    open(0);
    step(1, {Screen::BUTTON_CANCEL});
    step();
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_LEAVE));
    EXPECT_EQ(mpDialog->mMessageNo, Screen::MESSAGE_LEAVE_SPECIAL);
    answer(0);
    step();
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_IDLE));
    EXPECT_EQ(mpScreen->getResult(), Screen::RESULT_DONE);
    kxDelete(story);
}

// A failed system save starts again only once the player has answered its
// failure message, each time, silent or not: unanswered over many frames,
// the storage is asked once.
TEST_F(uSaveLoadGUITest, TheSystemSaveIsWrittenAgainOnlyAfterEachFailureIsAnswered) {
    constexpr s32 kFailedSystemWrite = 32;
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "with its messages");
        mStorage.mWriteCalls = 0;
        mStorage.mFailWrites = 2;
        mpScreen->start(Screen::MODE_SYSTEM, 0, true, false, 99, false, silent, false);
        for (u32 failure = 1; failure <= 2; ++failure) {
            // The write's progress message comes first.
            const auto asked = [&] {
                return mStorage.mWriteCalls.load() >= failure && mpDialog->getRoutine() == uSysMsgGUI::ANSWER &&
                       mpDialog->mMessageNo == kFailedSystemWrite;
            };
            for (u32 frame = 0; frame < 3000 && !asked(); ++frame) {
                step();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ASSERT_TRUE(asked()) << "failure " << failure << ": message " << mpDialog->mMessageNo;
            for (u32 frame = 0; frame < 100; ++frame) {
                step();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            EXPECT_EQ(mStorage.mWriteCalls.load(), failure) << "nothing written again before the answer";
            EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_SYSTEM_SAVE));
            step(1, {uSysMsgGUI::BUTTON_DECIDE});
        }
        stepWhile(Screen::ROUTINE_SYSTEM_SAVE);
        EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_IDLE));
        EXPECT_EQ(mpScreen->getResult(), Screen::RESULT_DONE);
        EXPECT_EQ(mStorage.mWriteCalls.load(), 3u);
        EXPECT_TRUE(mStorage.exists("gear_sys.dat"));
    }
}

TEST_F(uSaveLoadGUITest, TheNewestSlotShortcutAsksTheLoadQuestionAtOnce) {
    use({{1, 5}, {8, 9}, {20, 9}});
    mpScreen->selectNewestSlot();
    EXPECT_EQ(mpScreen->mCursor, 8) << "the auto save wins only with a later time";
    step(3);
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_LOAD));
    EXPECT_EQ(mpDialog->mMessageNo, Screen::MESSAGE_LOAD);
    answer(1);
    step(2);
    EXPECT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_INPUT)) << "declined: back to the list";
}

TEST_F(uSaveLoadGUITest, TheDeleteRequestClosesTheBackButtonAndTheDialog) {
    gui().open(38);
    step();
    mpDialog->open(7, 1, 1, true, true);
    ASSERT_TRUE(nDialogTest::untilOpen(mpDialog, [&] { step(); }));
    mpScreen->requestDelete();
    step(2);
    EXPECT_EQ(gui().peekGUI(38), nullptr);
    EXPECT_FALSE(mpDialog->isBusy());
}

class uSaveLoadGUILayoutTest : public uSaveLoadGUITest {
protected:
    bool withLayout() const override { return true; }
};

// The set-up binds the sample layout: 20 slot panels (19 clones) 200 apart
// beside the auto-save panel under the list's window, inside its root; the
// panels' looks reach their instances, an empty one's label hidden by its
// empty variant.
TEST_F(uSaveLoadGUILayoutTest, TheListBindsItsRowsAndShowsItsLooksOnTheLayout) {
    ASSERT_NE(mpScreen->mpNullData, nullptr);
    ASSERT_NE(mpScreen->mpBackground, nullptr);
    ASSERT_NE(mpScreen->mScroll.mpKnob, nullptr);
    ASSERT_NE(mpScreen->mInfo.mpText, nullptr);
    ASSERT_NE(mpScreen->mAutoSlot.mpInstBase, nullptr);
    const cGUIInstance* rows = mpScreen->mAutoSlot.mpInstBase->getParent();
    const cGUIInstance* window = rows != nullptr ? rows->getParent() : nullptr;
    ASSERT_NE(kxCast<cGUIInstScissorMask>(window), nullptr) << "the rows show through the window's mask";
    EXPECT_EQ(window->getParent(), mpScreen->mpNullData);
    for (u32 slot = 0; slot < Screen::SLOT_NUM; ++slot) {
        ASSERT_NE(mpScreen->mSlots[slot].mpInstBase, nullptr) << slot;
        EXPECT_NE(mpScreen->mSlots[slot].mpTexts[0], nullptr) << slot;
        EXPECT_EQ(mpScreen->mSlots[slot].mpInstBase->getParent(), rows) << slot;
    }
    EXPECT_NE(mpScreen->mSlots[1].mpInstBase, mpScreen->mSlots[0].mpInstBase);
    use({{3, 5}});
    mpScreen->start(0, 0, true, true, 99, false, false, false);
    for (u32 frame = 0; frame < 60 && mpScreen->getRoutine() != Screen::ROUTINE_INPUT; ++frame) step();
    ASSERT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_INPUT)) << "the entrance sequences end";
    EXPECT_TRUE(mpScreen->mpNullData->getVisible());
    EXPECT_EQ(mpScreen->mSlots[3].mpInstBase->getSequenceId(), u32(cSaveLoadBase::SEQ_SELECTED));
    EXPECT_EQ(mpScreen->mSlots[4].mpInstBase->getSequenceId(), u32(cSaveLoadBase::SEQ_EMPTY_LOOK_EMPTY));
    EXPECT_FLOAT_EQ(mpScreen->mSlots[3].mpInstBase->getPosY(), mpScreen->mAutoRowY) << "the list starts at slot 3";
    EXPECT_FLOAT_EQ(mpScreen->mSlots[4].mpInstBase->getPosY(), mpScreen->mAutoRowY + 200.0f);
    const cGUIObject* label = mpScreen->mSlots[4].mpInstBase->getRootObject()->findById(cSaveLoadBase::EMPTY_HIDDEN_OBJECT);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->getVisible()) << "hidden by the empty slot's entrance";
    EXPECT_EQ(mpScreen->mInfo.getText(), "Load which game?");
    EXPECT_EQ(mpScreen->mSlots[4].getTexts().mPlace, "No data");
    EXPECT_EQ(mpScreen->mSlots[4].getTextColour(), cSaveLoadSlot::GREY);
    EXPECT_EQ(mpScreen->mSlots[3].getTextColour(), cSaveLoadSlot::WHITE);
}

// The panel's parts are found by id and kind: the sample panel's face
// polygon (id 30) is not a date line and its label plate (85) not a place
// picture, so what the parts show never reaches them.
TEST_F(uSaveLoadGUILayoutTest, ObjectsOfAPartsIdButAnotherKindAreNotTheSlotsParts) {
    const cSaveLoadSlot& panel = mpScreen->mSlots[0];
    ASSERT_NE(panel.mpInstBase, nullptr);
    cGUIObjRoot* root = panel.mpInstBase->getRootObject();
    ASSERT_NE(root->findById(30), nullptr);
    ASSERT_NE(root->findById(85), nullptr);
    EXPECT_EQ(panel.getPart(cSaveLoadSlot::PART_DATE), nullptr);
    EXPECT_EQ(panel.getPart(cSaveLoadSlot::PART_PICTURE), nullptr);
}

// A touch reaches only the rows inside the window: slot 3 lies below it
// (Y 480). The window's mask keeps the pointer off its plate; with the mask
// opened over the whole screen the plate is picked, and the screen's own
// rule still ignores it.
TEST_F(uSaveLoadGUILayoutTest, ATouchOnARowOutsideTheWindowIsIgnored) {
    std::unique_ptr<sInputAction, void (*)(sInputAction*)> input(sInputAction::create(),
                                                                [](sInputAction* p) { kxDelete(p); });
    use({});
    open(1, 0);
    ASSERT_EQ(mpScreen->mCursor, 0);
    const auto at = [&](s32 slot) { return KxVector2{960.0f, 540.0f + rowYOf(slot)}; };
    const auto touch = [&](s32 slot) {
        cTouchBuffer::State& state = input->mpTouchNow->mState;
        state.mNow = at(slot);
        ASSERT_EQ(mpScreen->hitTest(state.mNow), s32(mpScreen->mSlots[slot].mpInstBase->mId)) << slot;
        state.mOn = 1;
        state.mTrigger = 1;
        step();
        state.mTrigger = 0;
        step();
        state.mOn = 0;
        step(2);
    };
    EXPECT_FLOAT_EQ(rowYOf(3), 480.0f);
    EXPECT_NE(mpScreen->hitTest(at(3)), s32(mpScreen->mSlots[3].mpInstBase->mId)) << "clipped by the window";
    auto* window = kxCast<cGUIInstScissorMask>(mpScreen->mSlots[0].mpInstBase->getParent()->getParent());
    ASSERT_NE(window, nullptr);
    window->setSize(KxSize{1220, 1200});
    step();
    touch(3);
    EXPECT_EQ(mpScreen->mCursor, 0) << "outside the window";
    touch(1);
    EXPECT_EQ(mpScreen->mCursor, 1) << "inside it";
}

// ---- The slot panel's texts ----

const char* titles(const void*, u32 message) {
    static const char* const kTitles[] = {"Episode A", "Episode B"};
    if (message < 2) return kTitles[message];
    if (message == 10) return "QK One";
    if (message == 21) return "Chapter 1";
    return nullptr;
}

cSaveSlotInfo summary(u32 year, u32 month, u32 day, u32 hour, u32 minute, u32 second) {
    cSaveSlotInfo info{};
    info.mTag = nSaveBlock::SUMMARY_TAG;
    info.mYear = year;
    info.mMonth = month;
    info.mDay = day;
    info.mHour = hour;
    info.mMinute = minute;
    info.mSecond = second;
    info.mSet = 1;
    info.mScenarioNo = 1;
    info.mChapterNo = 1;
    return info;
}

TEST(SaveLoadSlotText, DatesTakeTheirLanguagesFormAndPrintOutOfRangeValuesBounded) {
    using Slot = uSaveLoadGUI::cSlot;
    struct Case {
        cSaveSlotInfo info;
        Slot::TextForm form;
        const char* date;
    };
    const Case cases[] = {
        {summary(2026, 3, 9, 14, 5, 7), Slot::FORM_JAPANESE, "2026/03/09 14:05:07"},
        {summary(2026, 3, 9, 14, 5, 7), Slot::FORM_ENGLISH, "03/09/2026 02:05:07 PM"},
        {summary(2026, 3, 9, 0, 5, 7), Slot::FORM_ENGLISH, "03/09/2026 12:05:07 AM"},
        {summary(2026, 3, 9, 12, 0, 0), Slot::FORM_ENGLISH, "03/09/2026 12:00:00 PM"},
        {summary(2026, 3, 9, 11, 59, 59), Slot::FORM_ENGLISH, "03/09/2026 11:59:59 AM"},
        {summary(2026, 3, 9, 14, 5, 7), Slot::FORM_DAY_FIRST, "09/03/2026 14:05:07"},
        {summary(2026, 3, 9, 30, 5, 7), Slot::FORM_ENGLISH, "03/09/2026 30:05:07 PM"},
        {summary(2026, 3, 9, 30, 5, 7), Slot::FORM_JAPANESE, "2026/03/09 30:05:07"},
        {summary(0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 99, 61), Slot::FORM_ENGLISH,
         "2147483647/-2147483648/-001 -1:99:61 PM"},
    };
    for (const Case& c : cases) EXPECT_EQ(Slot::format(c.info, 0, c.form, titles, nullptr).mDate, c.date) << c.date;
}

TEST(SaveLoadSlotText, TitlesComeOnlyFromTheirMessageBlocksAndADamagedSummaryShowsNoText) {
    using Slot = uSaveLoadGUI::cSlot;
    cSaveSlotInfo info = summary(2026, 1, 1, 1, 1, 1);
    cSlotTexts texts = Slot::format(info, 4, Slot::FORM_JAPANESE, titles, nullptr);
    EXPECT_EQ(texts.mNumber, "5");
    EXPECT_EQ(texts.mPlace, "Episode B: Chapter 1");
    info.mSet = 2;
    info.mScenarioNo = 0;
    EXPECT_EQ(Slot::format(info, 0, Slot::FORM_JAPANESE, titles, nullptr).mPlace, "QK One: Chapter 1");
    // Numbers outside the blocks would reach other titles: no title.
    info.mScenarioNo = 200;
    info.mChapterNo = -19;
    EXPECT_EQ(Slot::format(info, 0, Slot::FORM_JAPANESE, titles, nullptr).mPlace, ": ");
    info.mSet = 7;
    texts = Slot::format(info, 19, Slot::FORM_ENGLISH, titles, nullptr);
    EXPECT_EQ(texts.mNumber, "20");
    EXPECT_TRUE(texts.mDate.empty());
    EXPECT_TRUE(texts.mPlace.empty());
}

}  // namespace
