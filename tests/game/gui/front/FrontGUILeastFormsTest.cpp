// The least start-up and exit GUIs the screen areas drive: the start-up
// title's two seconds and button, the logo's length and skip, the system
// dialog's answer modes and message texts.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uStartupGUIs.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/screen/sAppFade.h"
#include "game/support/FrontGUIFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/message/rGUIMessage.h"
#include "gui_text/GuiTextFixture.h"

namespace {

class FrontGUILeastFormsTest : public FrontGUIFixture {
protected:
    FrontGUILeastFormsTest() : FrontGUIFixture(UNITS | FADERS | PADS | SAVE_DATA) {}
    uMasterFader* master() const { return mpFade->getMasterFader(); }
    // Frames of the unit manager; `pressed` are triggered in the first.
    void step(u32 frames = 1, std::initializer_list<u32> pressed = {}) {
        for (u32 f = 0; f < frames; ++f) {
            for (u32 b : pressed) pad().mTrigger[b] = f == 0;
            mpUnits->update();
            for (u32 b : pressed) pad().mTrigger[b] = false;
        }
    }
    template <class T>
    T* opened(T* unit) {
        EXPECT_NE(unit, nullptr);
        EXPECT_TRUE(unit == nullptr || unit->isKindOf(&T::DTI));
        step();  // set up
        return unit;
    }
    // The system messages of the text language: `count` numbered texts.
    void addSystemMessages(u32 count) {
        std::vector<std::string> texts;
        for (u32 i = 0; i < count; ++i) texts.push_back("message " + std::to_string(i));
        addSystemMessageTexts(texts);
    }
    // Display mode 8 reads the demo-skip file: it gets the same texts.
    void addSystemMessageTexts(const std::vector<std::string>& texts) {
        for (const char* path : {uSysMsgGUI::MESSAGES, uSysMsgGUI::DEMO_SKIP_MESSAGES}) holdMessages(path, "system", texts);
    }
};

// ---- uTitleStartupGUI ----

TEST_F(FrontGUILeastFormsTest, TheStartupTitleEndsOnAButtonAtOnceOrFadesAfterTwoSeconds) {
    struct Case {
        const char* name;
        u32 pressAt;  // frame of showing to press at; 0 none
        u32 finishedBy;
        u8 alphaAtEnd;
    };
    // 2 s at 60 frames a second, then the 15-frame fade.
    const Case cases[] = {{"button", 10, 11, 255}, {"no button", 0, 120 + 16 + 2, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui().close(26);
        step();
        master()->start(0.0f, 0.0f, 0.0f, KxColor::fromWord(0xFF000000u));
        step();
        auto* title = opened(static_cast<uTitleStartupGUI*>(gui().getTitleStartupGUI()));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getRoutine(), uTitleStartupGUI::SET_UP);
        EXPECT_FALSE(title->isShown());
        title->start();
        EXPECT_TRUE(title->isShown());
        step();
        ASSERT_EQ(title->getRoutine(), uTitleStartupGUI::SHOWING);
        u32 frames = 0;
        while (title->getRoutine() != uTitleStartupGUI::FINISHED && frames < 400) {
            ++frames;
            if (c.pressAt != 0 && frames == c.pressAt) step(1, {0});
            else step();
        }
        EXPECT_EQ(title->getRoutine(), uTitleStartupGUI::FINISHED);
        EXPECT_LE(frames, c.finishedBy);
        if (c.pressAt != 0) {
            EXPECT_EQ(frames, c.pressAt) << "no fade";
        }
        else EXPECT_GE(frames, 121u);
        EXPECT_FALSE(title->isShown());
        step();  // the fader's last step
        EXPECT_EQ(master()->getAlphaByte(), c.alphaAtEnd);
    }
}

TEST_F(FrontGUILeastFormsTest, TheStartupTitleWaitsForFadesAndIgnoresButtonsWhileFadingOut) {
    auto* title = opened(static_cast<uTitleStartupGUI*>(gui().getTitleStartupGUI()));
    ASSERT_NE(title, nullptr);
    master()->start(1.0f, 0.0f, 15.0f, KxColor::fromWord(0xFF000000u));
    title->start();
    step(5, {0});
    EXPECT_EQ(title->getRoutine(), uTitleStartupGUI::STARTED) << "its seconds begin after the fade";
    step(15);
    ASSERT_EQ(title->getRoutine(), uTitleStartupGUI::SHOWING);
    step(121);
    ASSERT_EQ(title->getRoutine(), uTitleStartupGUI::FADING);
    step(1, {0});
    EXPECT_EQ(title->getRoutine(), uTitleStartupGUI::FADING) << "a button while fading out does nothing";
    EXPECT_LT(master()->getAlphaByte(), 255);
    step(20);
    EXPECT_EQ(title->getRoutine(), uTitleStartupGUI::FINISHED);
}

// ---- uJuxlogoGUI ----

TEST_F(FrontGUILeastFormsTest, TheLogoRunsItsLengthAndIsSkippableFromFifteenFrames) {
    auto* logo = opened(static_cast<uJuxlogoGUI*>(gui().getJuxlogoGUI()));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->mRno & 0xFFu, u32(uJuxlogoGUI::SET_UP));
    EXPECT_TRUE(logo->isFinished());
    logo->start(45.0f);
    EXPECT_FALSE(logo->isFinished());
    step(14);
    EXPECT_FALSE(logo->isSkippable());
    step();
    EXPECT_TRUE(logo->isSkippable());
    step(30);
    EXPECT_FALSE(logo->isFinished()) << "45 frames reached, not exceeded";
    step();
    EXPECT_TRUE(logo->isFinished());
}

// ---- uSysMsgGUI ----
// Without the layout's windows: the message's tags run as the window opens,
// and the plain window shows the text and the answers' titles.

// Sizes and modes come from callers' tables: one the window does not have
// opens as the plain message (mode 2) in the middle size (1).
TEST_F(FrontGUILeastFormsTest, TheDialogOpensAnUnknownSizeAs1AndAnUnknownModeAs2) {
    auto* dialog = opened(static_cast<uSysMsgGUI*>(gui().getSysMsgGUI()));
    ASSERT_NE(dialog, nullptr);
    struct Case {
        s32 mode, size, openedMode, openedSize;
    };
    for (const Case& c : {Case{9, 4, 2, 1}, Case{-1, -1, 2, 1}, Case{8, 3, 8, 3}, Case{0, 0, 0, 0}}) {
        dialog->open(6, c.mode, c.size, true, false);
        EXPECT_EQ(dialog->mMode, c.openedMode) << c.mode;
        EXPECT_EQ(dialog->mWindowSize, c.openedSize) << c.size;
        EXPECT_EQ(dialog->mWindowSizeShown, c.openedSize) << c.size;
        dialog->close(true);
    }
}

// A message's own tags say what it asks, whatever the display mode: its
// answers, the cursor it starts on, what cancel takes and whether the window
// closes after the answer or stays for the caller.
TEST_F(FrontGUILeastFormsTest, TheDialogAnswersAsItsMessagesTagsSay) {
    addSystemMessageTexts({"<CHOI 2 0 1><CLS>Save here?", "<CHOI 2 1 1>Skip?", "<CHOI 1 0 0>Saved.",
                           "<CHOI 0 0 0>Checked.", "<PRGS>Saving.", "<CHOI 3 0 1><CLS>Quit?", "<CHOI 7 5 9>Odd."});
    enum Outcome { CLOSES, STAYS_OPEN, WAITS, CLOSES_BY_ITSELF };
    struct Case {
        const char* name;
        s32 message, mode;
        std::vector<u32> presses;
        Outcome outcome;
        s32 result;  // -1: not looked at
    };
    using D = uSysMsgGUI;
    const Case cases[] = {
        {"yes", 0, 0, {D::BUTTON_DECIDE}, CLOSES, D::ANSWER_FIRST},
        {"no", 0, 0, {D::BUTTON_RIGHT, D::BUTTON_DECIDE}, CLOSES, D::ANSWER_SECOND},
        {"cancel only moves to no", 0, 0, {D::BUTTON_CANCEL}, WAITS, D::ANSWER_SECOND},
        {"cancel twice takes no", 0, 0, {D::BUTTON_CANCEL, D::BUTTON_CANCEL}, CLOSES, D::ANSWER_SECOND},
        {"cancel on the cancel answer takes it", 1, 8, {D::BUTTON_CANCEL}, STAYS_OPEN, D::ANSWER_SECOND},
        {"starts on its default cursor", 1, 8, {D::BUTTON_DECIDE}, STAYS_OPEN, D::ANSWER_SECOND},
        {"one answer", 2, 0, {D::BUTTON_CANCEL}, STAYS_OPEN, D::ANSWER_SINGLE},
        {"none asked", 3, 1, {}, CLOSES_BY_ITSELF, -1},
        {"progress without a choice closes by itself", 4, 0, {}, CLOSES_BY_ITSELF, -1},
        {"the other pair of answers", 5, 1, {D::BUTTON_RIGHT, D::BUTTON_LEFT, D::BUTTON_DECIDE}, CLOSES, D::ANSWER_FIRST},
        {"an unknown kind asks nothing", 6, 1, {}, CLOSES_BY_ITSELF, -1},
    };
    auto* dialog = opened(static_cast<uSysMsgGUI*>(gui().getSysMsgGUI()));
    ASSERT_NE(dialog, nullptr);
    auto until = [&](auto done) {
        for (u32 f = 0; f < 40 && !done(); ++f) step();
        return done();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->open(c.message, c.mode, 1, true, false);
        ASSERT_TRUE(until([&] { return dialog->getRoutine() == D::ANSWER || dialog->getRoutine() == D::CLOSING; }));
        if (c.outcome == CLOSES_BY_ITSELF) {
            EXPECT_EQ(dialog->getRoutine(), u32(D::CLOSING));
            ASSERT_TRUE(until([&] { return dialog->getRoutine() == D::IDLE; }));
            EXPECT_FALSE(dialog->isBusy());
            EXPECT_FALSE(dialog->isDecided());
            continue;
        }
        ASSERT_TRUE(dialog->isBusy());
        step(1 + 8);  // presented, then the input hold
        for (u32 button : c.presses) step(1, {button});
        switch (c.outcome) {
        case CLOSES:
            EXPECT_TRUE(dialog->isDecided());
            ASSERT_TRUE(until([&] { return dialog->getRoutine() == D::IDLE; }));
            EXPECT_FALSE(dialog->isBusy());
            break;
        case STAYS_OPEN:
            EXPECT_TRUE(dialog->isDecided());
            ASSERT_TRUE(until([&] { return dialog->getRoutine() == D::IDLE; }));
            step(2);
            EXPECT_TRUE(dialog->isBusy()) << "the caller closes it";
            break;
        default:
            step(2);
            EXPECT_FALSE(dialog->isDecided());
            EXPECT_EQ(dialog->getRoutine(), u32(D::ANSWER));
            EXPECT_TRUE(dialog->isBusy());
            break;
        }
        if (c.result >= 0) {
            EXPECT_EQ(dialog->getResult(), c.result);
        }
        dialog->close(true);
    }
}

// The title messages last until the next open; another message in the
// window shown opens without its sound.
TEST_F(FrontGUILeastFormsTest, TheDialogsTitleMessagesLastUntilTheNextOpen) {
    addSystemMessageTexts({"<CHOI 1 0 0>One.", "<CHOI 1 0 0>Two."});
    auto* dialog = opened(static_cast<uSysMsgGUI*>(gui().getSysMsgGUI()));
    ASSERT_NE(dialog, nullptr);
    dialog->open(0, 1, 1, true, 1);
    dialog->setTitleMessages(3, 0, 1);
    EXPECT_TRUE(dialog->getPlayOpenSound());
    EXPECT_EQ(dialog->mChpMsgNo, 0);
    step(3);
    ASSERT_TRUE(dialog->isBusy());
    dialog->open(1, 1, 1, true, 1);
    EXPECT_FALSE(dialog->getPlayOpenSound()) << "the same size";
    EXPECT_EQ(dialog->mNumMsgNo, -1);
    EXPECT_EQ(dialog->mChpMsgNo, -1);
    EXPECT_EQ(dialog->mSceMsgNo, -1);
    dialog->close(true);
    dialog->open(0, 1, 1, true, 1);
    EXPECT_TRUE(dialog->getPlayOpenSound()) << "closed, then the same size";
    dialog->close(true);
}

// The progress tags raise the loading and saving indicators' flags; the
// next message clears them.
TEST_F(FrontGUILeastFormsTest, TheDialogsProgressTagsRaiseTheirIndicators) {
    addSystemMessageTexts({"<CHOI 1 0 0><PRGI>Loading.", "<CHOI 1 0 0><PRGD>Deleting.", "<CHOI 1 0 0><PRGS>Saving.",
                           "<CHOI 1 0 0>Done."});
    auto* dialog = opened(static_cast<uSysMsgGUI*>(gui().getSysMsgGUI()));
    ASSERT_NE(dialog, nullptr);
    const u32 flags[] = {uSysMsgGUI::FLAG_LOADING, uSysMsgGUI::FLAG_LOADING, uSysMsgGUI::FLAG_SAVING, 0};
    for (s32 message = 0; message < 4; ++message) {
        dialog->open(message, 0, 2, true, false);
        step();
        EXPECT_EQ(dialog->mFlag & (uSysMsgGUI::FLAG_LOADING | uSysMsgGUI::FLAG_SAVING), flags[message]) << message;
    }
    dialog->close(true);
}

TEST_F(FrontGUILeastFormsTest, TheDialogShowsItsMessageAndTheEmptyTextBeyondTheFile) {
    addSystemMessages(3);
    auto* dialog = opened(static_cast<uSysMsgGUI*>(gui().getSysMsgGUI()));
    ASSERT_NE(dialog, nullptr);
    const std::pair<s32, const char*> cases[] = {{1, "message 1"}, {2, "message 2"}, {3, ""}, {92, ""}, {-1, ""}};
    for (const auto& [message, text] : cases) {
        dialog->open(message, 2, 0, true, false);
        step();
        EXPECT_EQ(dialog->getText(), text) << message;
        dialog->close(true);
    }
}

TEST_F(FrontGUILeastFormsTest, TheTwoAnswerQuestionsTitleTheirAnswersAndMarkTheCursor) {
    addSystemMessageTexts([] {
        std::vector<std::string> texts;
        for (s32 i = 0; i <= uSysMsgGUI::ANSWER_TITLES[1]; ++i) texts.push_back("message " + std::to_string(i));
        texts[62] = "<CHOI 2 0 1><CLS>message 62";
        texts[63] = "<CHOI 1 0 0>message 63";
        return texts;
    }());
    auto* dialog = opened(static_cast<uSysMsgGUI*>(gui().getSysMsgGUI()));
    ASSERT_NE(dialog, nullptr);
    const std::string first = "message " + std::to_string(uSysMsgGUI::ANSWER_TITLES[0]);
    const std::string second = "message " + std::to_string(uSysMsgGUI::ANSWER_TITLES[1]);
    dialog->open(62, 4, 2, false, 1);
    step(4 + 8);
    ASSERT_EQ(dialog->getRoutine(), u32(uSysMsgGUI::ANSWER));
    EXPECT_EQ(dialog->getAnswerTitle(0), "> " + first);
    EXPECT_EQ(dialog->getAnswerTitle(1), "  " + second);
    step(1, {uSysMsgGUI::BUTTON_RIGHT});
    EXPECT_EQ(dialog->getAnswerTitle(0), "  " + first);
    EXPECT_EQ(dialog->getAnswerTitle(1), "> " + second);
    step(1, {uSysMsgGUI::BUTTON_DECIDE});
    step(4);
    EXPECT_EQ(dialog->getRoutine(), u32(uSysMsgGUI::IDLE));
    EXPECT_EQ(dialog->getAnswerTitle(0), "") << "closed";
    EXPECT_EQ(dialog->getAnswerTitle(1), "");
    // A single answer has no titles.
    dialog->open(63, 1, 1, false, 1);
    step(4 + 8);
    EXPECT_EQ(dialog->getAnswerTitle(0), "");
    EXPECT_EQ(dialog->getAnswerTitle(1), "");
    dialog->close(true);
}

}  // namespace
