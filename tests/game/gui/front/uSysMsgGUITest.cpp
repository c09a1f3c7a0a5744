// The system dialog on the sample data set's layout: the routines a
// message runs through (opening, typing, answer, after the answer, the
// closings), what the message's tags make of it, the input hold after the
// answers appear, the page-end wait, the pointer on the buttons, the
// dialog's sounds and the chapter titles of display mode 4.
#include "game/gui/front/uSysMsgGUI.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/framework/cGUIObjSysMsg.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/InMemoryResources.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/message/rGUIMessage.h"
#include "gui/text/GUIMessageText.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/DialogLayouts.h"

namespace {

using D = uSysMsgGUI;

class SysMsgDialogTest : public AppResourceFixture {
protected:
    // A tag pool for the texts of every window at once.
    sGUI* makeGUI() override { return makeScriptGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpUnits = kxNew<sAppUnit>();
        mpFade = kxNew<sAppFade>();
        mpFade->createFaders();
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
        mpSave = kxNew<sAppSaveData>();
        ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, D::LAYOUT, nGuiLayoutFixture::build(nSampleData::dialogLayout()).bytes),
                  nullptr);
    }
    void TearDown() override {
        gui().closeAll();
        step(2);
        mResources.releaseAll(*mpResource);
        kxDelete(mpSave);
        kxDelete(mpPad);
        mWindows.reset();
        kxDelete(mpFade);
        kxDelete(mpUnits);
        AppResourceFixture::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    sAppPad::cPad& pad() { return mpPad->mReaders[0]; }
    // A message file's path in the text language.
    std::string localised(const char* path) const {
        char out[uAppGUI::PATH_SIZE];
        mpGUI->replaceLanguageCode(out, path, 0);
        return out;
    }
    // The system file (and the demo-skip file, the same texts) and the title
    // file, in the text language.
    void addMessages(const std::vector<std::string>& system, const std::vector<std::string>& titles = {}) {
        nGuiTextFixture::MessageSet set;
        set.name = "system";
        set.messages = system;
        // The buttons' labels are messages of the system file too.
        if (set.messages.size() < 42) set.messages.resize(42);
        for (s32 label : {35, 36, 39, 40, 41}) set.messages[size_t(label)] = "label " + std::to_string(label);
        for (const char* path : {D::MESSAGES, D::DEMO_SKIP_MESSAGES})
            ASSERT_NE(mResources.load(*mpResource, &rGUIMessage::DTI, localised(path), nGuiTextFixture::writeGmd(set)), nullptr);
        nGuiTextFixture::MessageSet title;
        title.name = "system_title";
        title.messages = titles;
        ASSERT_NE(mResources.load(*mpResource, &rGUIMessage::DTI, localised(D::TITLE_MESSAGES), nGuiTextFixture::writeGmd(title)),
                  nullptr);
    }
    D* dialog() {
        if (mpDialog == nullptr) {
            mpDialog = kxCast<D>(gui().getSysMsgGUI());
            step();  // set up
        }
        return mpDialog;
    }
    // Frames: the units' move, then the layout's step; `pressed` are
    // triggered in the first.
    void step(u32 frames = 1, std::initializer_list<u32> pressed = {}) {
        for (u32 f = 0; f < frames; ++f) {
            for (u32 b : pressed) pad().mTrigger[b] = f == 0;
            mpUnits->update();
            for (u32 b : pressed) pad().mTrigger[b] = false;
            if (mpDialog != nullptr) {
                mpDialog->mDeltaTime = 1.0f;
                mpDialog->update();
            }
        }
    }
    template <class Done>
    bool stepUntil(Done&& done, u32 limit = 100) {
        for (u32 f = 0; f < limit && !done(); ++f) step();
        return done();
    }
    bool reach(u32 routine) {
        return stepUntil([&] { return mpDialog->getRoutine() == routine; });
    }
    // Opened and typed until the answers take input (the hold passed).
    void openToAnswers(s32 message, s32 mode = 1, s32 size = 1, s32 decideSound = D::SOUND_DECIDE) {
        dialog()->open(message, mode, size, true, decideSound);
        ASSERT_TRUE(reach(D::ANSWER));
        step();  // presented: the hold starts
        ASSERT_TRUE(stepUntil([&] { return mpDialog->getInputDelay() >= D::INPUT_DELAY; }));
        step(2);  // the buttons' appearing sequences end
    }
    cGUIInstAnimation* instance(const char* name) { return kxCast<cGUIInstAnimation>(mpDialog->findInstance(name)); }
    u32 sequenceOf(const char* name) {
        cGUIInstAnimation* found = instance(name);
        return found != nullptr ? found->getSequenceId() : 0;
    }

    sAppUnit* mpUnits = nullptr;
    sAppFade* mpFade = nullptr;
    std::unique_ptr<nWin::System> mWindows;
    sAppPad* mpPad = nullptr;
    sAppSaveData* mpSave = nullptr;
    InMemoryResources mResources;
    D* mpDialog = nullptr;
};

TEST_F(SysMsgDialogTest, ANoticeWithoutChoiceOpensTypesAndClosesByItself) {
    addMessages({"Checking."});
    D* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getResult(), D::ANSWER_NONE) << "before any answer";
    d->open(0, 1, 1, true, D::SOUND_DECIDE);
    EXPECT_EQ(d->getRoutine(), u32(D::OPENING));
    step();
    EXPECT_EQ(sequenceOf("i_window_M"), 2u) << "the window opens";
    EXPECT_EQ(sequenceOf("i_back"), 2u);
    EXPECT_FALSE(d->isBusy()) << "open once the window has played its opening";
    EXPECT_EQ(d->getLastSound(), D::SOUND_OPEN);
    ASSERT_TRUE(reach(D::TYPING));
    EXPECT_TRUE(d->isBusy());
    EXPECT_EQ(sequenceOf("i_window_M"), 1u);
    ASSERT_TRUE(reach(D::CLOSING)) << "typed, nothing to answer";
    step();
    EXPECT_EQ(sequenceOf("i_window_M"), 3u);
    ASSERT_TRUE(reach(D::IDLE));
    EXPECT_FALSE(d->isBusy());
    EXPECT_FALSE(d->isDecided());
    EXPECT_EQ(d->getResult(), D::ANSWER_NONE);
    EXPECT_EQ(d->mWindowSizeShown, 5);
}

// What the answers and cancel do, by the message's tags.
TEST_F(SysMsgDialogTest, TheAnswersAndCancelFollowTheChoiceTag) {
    addMessages({"<CHOI 2 1 1>Skip?", "<CHOI 2 0 1>Quit?", "<CHOI 1 0 0>Saved.", "<CHOI 3 0 1><CLS>Load?",
                 "<CHOI 2 0 1><CLS>Save?"});
    struct Case {
        const char* name;
        s32 message;
        std::vector<u32> presses;
        s32 result;
        std::vector<s32> sounds;  // of each press
        bool staysOpen;
        s32 labels[3];
    };
    const Case cases[] = {
        {"cancel on the cancel answer takes it", 0, {D::BUTTON_CANCEL}, 1, {D::SOUND_CANCEL}, true, {35, 36, -1}},
        {"a first cancel moves, the second takes", 1, {D::BUTTON_CANCEL, D::BUTTON_CANCEL}, 1, {D::SOUND_CURSOR, D::SOUND_CANCEL},
         true, {35, 36, -1}},
        {"right then decide", 1, {D::BUTTON_RIGHT, D::BUTTON_DECIDE}, 1, {D::SOUND_CURSOR, D::SOUND_CANCEL}, true, {35, 36, -1}},
        {"left on the left moves nothing", 1, {D::BUTTON_LEFT, D::BUTTON_DECIDE}, 0, {-1, D::SOUND_SAVE}, true, {35, 36, -1}},
        {"cancel takes the single answer", 2, {D::BUTTON_CANCEL}, 2, {D::SOUND_SAVE}, true, {-1, -1, 39}},
        {"the other labels, closed after", 3, {D::BUTTON_DECIDE}, 0, {D::SOUND_SAVE}, false, {40, 41, -1}},
        {"closed after", 4, {D::BUTTON_RIGHT, D::BUTTON_DECIDE}, 1, {D::SOUND_CURSOR, D::SOUND_CANCEL}, false, {35, 36, -1}},
    };
    D* d = dialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openToAnswers(c.message, 1, 0, D::SOUND_SAVE));
        for (s32 position = 0; position < D::POS_NUM; ++position) {
            const D::cButton& button = d->buttonAt(position);
            EXPECT_EQ(button.getState() != D::cButton::HIDDEN ? button.getLabelMsgNo() : -1, c.labels[position]) << position;
        }
        for (size_t i = 0; i < c.presses.size(); ++i) {
            d->clearLastSound();
            step(1, {c.presses[i]});
            EXPECT_EQ(d->getLastSound(), c.sounds[i]) << "press " << i;
            EXPECT_EQ(d->isDecided(), i + 1 == c.presses.size()) << "press " << i;
            if (i + 1 < c.presses.size()) step(2);
        }
        EXPECT_EQ(d->getResult(), c.result);
        EXPECT_EQ(sequenceOf(c.result == 2 ? "i_panel_CHECK_c2" : c.result == 0 ? "i_panel_CHECK_l2" : "i_panel_CHECK_r2"),
                  10009u);
        ASSERT_TRUE(reach(D::IDLE));
        EXPECT_EQ(d->isBusy(), c.staysOpen) << "CLS closes the window";
        EXPECT_FALSE(d->isDecided()) << "until the routine ends";
        EXPECT_EQ(d->getResult(), c.result);
        d->close(true);
        EXPECT_FALSE(d->isBusy());
    }
}

TEST_F(SysMsgDialogTest, InputInTheFirstEightUnitsAfterTheAnswersAppearIsIgnored) {
    addMessages({"<CHOI 2 0 1>Quit?"});
    D* d = dialog();
    d->open(0, 1, 1, true, D::SOUND_DECIDE);
    ASSERT_TRUE(reach(D::ANSWER));
    step();  // the answers presented: the hold starts
    for (u32 frame = 0; frame < 8; ++frame) {
        step(1, {D::BUTTON_DECIDE});
        EXPECT_FALSE(d->isDecided()) << frame;
    }
    EXPECT_FLOAT_EQ(d->getInputDelay(), 8.0f);
    step(1, {D::BUTTON_DECIDE});
    EXPECT_TRUE(d->isDecided());
    EXPECT_EQ(d->getResult(), D::ANSWER_FIRST);
}

// Without CHOI and CLS a question's window waits; kinds, cursors and cancel
// answers outside the dialog's own fall back to them.
TEST_F(SysMsgDialogTest, ChoiceArgumentsOutsideTheDialogsOwnFallBack) {
    struct Case {
        const char* tag;
        s32 kind, cursor, cancel;
    };
    const Case cases[] = {
        {"<CHOI 7 5 9>", 0, 0, 1}, {"<CHOI -1 1 0>", 0, 1, 0}, {"<CHOI 2 5 9>", 2, 0, 1}, {"<CHOI 3 -4 7>", 3, 0, 1},
        {"<CHOI>", 0, 0, 1},       {"<CHOI 2>", 2, 0, 1},      {"<CHOI 2 1>", 2, 1, 1},    {"<CHOI 3 1 0>", 3, 1, 0},
        {"<CHOI x y z>", 0, 0, 1},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(std::string(c.tag) + "Odd?");
    addMessages(texts);
    D* d = dialog();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.tag);
        d->open(s32(i), 7, 1, true, D::SOUND_DECIDE);
        ASSERT_TRUE(stepUntil([&] { return d->getRoutine() == D::ANSWER || d->getRoutine() == D::CLOSING; }));
        EXPECT_EQ(d->getAnswerKind(), c.kind);
        EXPECT_EQ(d->getDefaultCursor(), c.cursor);
        EXPECT_EQ(d->getCancelAnswer(), c.cancel);
        EXPECT_EQ(d->getRoutine(), c.kind == 0 ? u32(D::CLOSING) : u32(D::ANSWER));
        step();
        if (c.kind != 0) {
            EXPECT_EQ(d->getResult(), c.cursor);
            EXPECT_TRUE(d->buttonAt(c.cursor).isFocused());
        }
        // At once: the window goes, and so does the answer routine.
        d->close(true);
        EXPECT_FALSE(d->isBusy());
        EXPECT_EQ(d->getRoutine(), u32(D::IDLE));
        step(1, {D::BUTTON_DECIDE});
        EXPECT_FALSE(d->isDecided()) << "no press reaches a window closed at once";
    }
}

TEST_F(SysMsgDialogTest, APageEndWaitShowsTheCentreButtonWhichTypesTheNextPageInTheSameWindow) {
    addMessages({"<CHOI 1 0 0>First page<PAGE>Second page"});
    D* d = dialog();
    d->open(0, 2, 0, true, D::SOUND_DECIDE);
    ASSERT_TRUE(reach(D::ANSWER));
    EXPECT_TRUE(d->isPageClear());
    step(12);
    const D::cButton& centre = d->buttonAt(D::POS_CENTRE);
    EXPECT_EQ(centre.getLabelMsgNo(), D::LABEL_SINGLE);
    EXPECT_EQ(centre.getState(), D::cButton::FOCUSED);
    EXPECT_EQ(d->getResult(), D::ANSWER_SINGLE);
    const auto* text = kxCast<cGUIObjSysMsg>(d->findChild(instance("i_window_S"), "m_message_jpn"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getCurrentPage(), 0u);
    step(1, {D::BUTTON_DECIDE});
    ASSERT_TRUE(reach(D::TYPING));
    EXPECT_FALSE(d->isPageClear());
    EXPECT_FALSE(d->isDecided());
    EXPECT_EQ(centre.getState(), D::cButton::HIDDEN);
    EXPECT_TRUE(d->isBusy()) << "the same window";
    ASSERT_TRUE(reach(D::ANSWER)) << "the second page asks its answer";
    EXPECT_FALSE(d->isPageClear());
    EXPECT_EQ(text->getCurrentPage(), 1u);
    EXPECT_EQ(text->getTypingState(), u32(nGUI::MessageText::IDLE));
}

// Another message in the window shown keeps it: no open sound, no opening
// sequence. Another size shows that window, again without its opening.
TEST_F(SysMsgDialogTest, OpeningInTheWindowShownPlaysNeitherTheOpenSoundNorTheOpeningSequence) {
    addMessages({"<CHOI 1 0 0>One.", "<CHOI 1 0 0>Two."});
    D* d = dialog();
    ASSERT_NO_FATAL_FAILURE(openToAnswers(0, 1, 1));
    d->clearLastSound();
    d->open(1, 1, 1, true, D::SOUND_DECIDE);
    EXPECT_FALSE(d->getPlayOpenSound());
    step();
    EXPECT_NE(d->getLastSound(), D::SOUND_OPEN);
    EXPECT_EQ(sequenceOf("i_window_M"), 1u) << "no opening";
    ASSERT_TRUE(reach(D::ANSWER));
    d->open(0, 1, 0, true, D::SOUND_DECIDE);
    step();
    EXPECT_EQ(d->getLastSound(), D::SOUND_OPEN) << "another size";
    EXPECT_NE(sequenceOf("i_window_S"), 2u);
    auto* small = instance("i_window_S");
    auto* middle = instance("i_window_M");
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->getVisible());
    EXPECT_FALSE(middle->getVisible());
}

TEST_F(SysMsgDialogTest, TheDecideSoundFollowsTheSoundEffectSettingButAlwaysPlaysInTheSpecialContents) {
    addMessages({"<CHOI 1 0 0>Done."});
    std::unique_ptr<sOption, void (*)(sOption*)> option(kxNew<sOption>(), [](sOption* o) { kxDelete(o); });
    struct Case {
        u8 se;
        bool special;
        s32 sound;
    };
    D* d = dialog();
    for (const Case& c : {Case{0, false, D::SOUND_SAVE}, Case{1, false, -1}, Case{1, true, D::SOUND_SAVE}}) {
        SCOPED_TRACE(testing::Message() << "SE " << int(c.se) << (c.special ? ", special contents" : ""));
        option->mSeSetting = c.se;
        option->mInSpecialContents = c.special;
        ASSERT_NO_FATAL_FAILURE(openToAnswers(0, 1, 1, D::SOUND_SAVE));
        d->clearLastSound();
        step(1, {D::BUTTON_DECIDE});
        EXPECT_TRUE(d->isDecided());
        EXPECT_EQ(d->getLastSound(), c.sound);
        ASSERT_TRUE(reach(D::IDLE));
        d->close(true);
    }
}

// An open fade would cover the question: it is lifted at once, but for the
// demo-skip question of mode 8.
TEST_F(SysMsgDialogTest, OpeningUncoversAMasterFadeButInModeEight) {
    addMessages({"<CHOI 2 0 1>Skip?"});
    D* d = dialog();
    uMasterFader* master = mpFade->getMasterFader();
    for (s32 mode : {1, 8}) {
        SCOPED_TRACE(mode);
        master->start(0.0f, 1.0f, 0.0f, KxColor::fromWord(0xFF000000u));
        step(2);
        ASSERT_TRUE(master->isActive());
        d->open(0, mode, 1, true, D::SOUND_DECIDE);
        step(2);
        EXPECT_EQ(master->isActive(), mode == 8);
        d->close(false);
        ASSERT_TRUE(reach(D::IDLE)) << "closed through its sequences";
        EXPECT_FALSE(d->isBusy());
    }
}

// The pointer: a press on the other button only moves the cursor there; a
// press held on the cursor's button shows it pressed, and its release there
// decides it.
TEST_F(SysMsgDialogTest, APressReleasedOnTheCursorsButtonDecidesItAPressOnTheOtherMovesTheCursor) {
    addMessages({"<CHOI 2 0 1>Quit?"});
    std::unique_ptr<sInputAction, void (*)(sInputAction*)> input(kxNew<sInputAction>(), [](sInputAction* i) { kxDelete(i); });
    ASSERT_NO_FATAL_FAILURE(openToAnswers(0, 1, 1));
    const nSampleData::DialogWindowPlace place = nSampleData::dialogWindowPlace(1);
    const s32 y = s32(place.y + place.height - 16 - nSampleData::kDialogButtonHeight / 2);
    const s32 leftX = s32(place.x + place.width / 2 - 16 - nSampleData::kDialogButtonWidth / 2);
    const s32 rightX = s32(place.x + place.width / 2 + 16 + nSampleData::kDialogButtonWidth / 2);
    // One frame of the pointer at (x, y): pressed this frame, held, or released.
    enum Touch { PRESS, HOLD, RELEASE };
    auto pointer = [&](s32 x, Touch touch) {
        mpDialog->updateLayout(uGUI::LayoutRect{0, 0, 1280, 720});
        sInputAction::MouseFrame mouse;
        mouse.mX = x;
        mouse.mY = y;
        mouse.mOn = touch != RELEASE ? 1u : 0u;
        mouse.mOld = touch != PRESS ? 1u : 0u;
        mouse.mTrigger = touch == PRESS ? 1u : 0u;
        mouse.mRelease = touch == RELEASE ? 1u : 0u;
        mouse.mChange = 1u;
        input->captureMouse(mouse);
        input->step(mouse, false, false);
        pad().mOn[D::BUTTON_POINTER] = touch != RELEASE;
        pad().mTrigger[D::BUTTON_POINTER] = touch == PRESS;
        pad().mRelease[D::BUTTON_POINTER] = touch == RELEASE;
        step();
        pad().mOn[D::BUTTON_POINTER] = pad().mTrigger[D::BUTTON_POINTER] = pad().mRelease[D::BUTTON_POINTER] = false;
    };
    ASSERT_EQ(mpDialog->getResult(), D::ANSWER_FIRST);
    mpDialog->clearLastSound();
    pointer(rightX, PRESS);
    EXPECT_EQ(mpDialog->getResult(), D::ANSWER_SECOND) << "moved to the pressed button";
    EXPECT_EQ(mpDialog->getLastSound(), D::SOUND_CURSOR);
    pointer(rightX, RELEASE);
    EXPECT_FALSE(mpDialog->isDecided()) << "a release after a move decides nothing";
    pointer(leftX, PRESS);
    EXPECT_EQ(mpDialog->getResult(), D::ANSWER_FIRST);
    pointer(leftX, PRESS);
    pointer(leftX, HOLD);
    EXPECT_EQ(sequenceOf("i_panel_CHECK_l1"), 10006u) << "pressed";
    EXPECT_FALSE(mpDialog->isDecided());
    pointer(leftX, RELEASE);
    EXPECT_TRUE(mpDialog->isDecided());
    EXPECT_EQ(mpDialog->getResult(), D::ANSWER_FIRST);
}

// For a language without texts in the layout the message shows nowhere: its
// tags run as the window opens, and it counts as typed unless it holds a
// stay, which keeps the dialog typing until its caller moves on. A stay
// tag cut short by the text's end is dropped, and is no stay.
TEST_F(SysMsgDialogTest, WithoutTheModesTextTheTagsRunAtOnceAndOnlyAStayTagKeepsTheDialogTyping) {
    mpGUI->setLanguage(2, 0);
    addMessages({"Checking.<STAY>", "Done.", "<CHOI 1 0 0>Saved.", "Cut short <STAY"});
    struct Case {
        s32 message;
        u32 routine;  // once opened and settled
    };
    D* d = dialog();
    for (const Case& c : {Case{0, D::TYPING}, Case{1, D::IDLE}, Case{2, D::ANSWER}, Case{3, D::IDLE}}) {
        SCOPED_TRACE(c.message);
        d->open(c.message, 2, 0, true, D::SOUND_DECIDE);
        step(30);
        EXPECT_EQ(d->getRoutine(), c.routine);
        d->close(true);
    }
}

// The chapter question 62 with its title lines: Japanese in size 2 shows
// the chapter and scenario titles, no chapter number.
TEST_F(SysMsgDialogTest, TheChapterQuestionWritesItsTitleLines) {
    std::vector<std::string> system(63);
    system[62] = "<CHOI 2 0 1>Start from this chapter?";
    addMessages(system, {"Number", "Scenario", "Chapter two", "Number three"});
    D* d = dialog();
    d->open(62, 4, 2, false, D::SOUND_DECIDE);
    d->setTitleMessages(-1, 2, 1);
    ASSERT_TRUE(reach(D::ANSWER));
    cGUIInstAnimation* window = instance("i_window_L");
    auto text = [&](const char* name) -> std::string {
        const auto* message = kxCast<cGUIObjMessage>(d->findChild(window, name));
        return message != nullptr && message->getVisible() && message->hasText() ? "shown" : "";
    };
    EXPECT_EQ(text("m_chapter_jpn"), "shown");
    EXPECT_EQ(text("m_scenario_jpn"), "shown");
    EXPECT_EQ(text("m_system_jpn"), "shown");
    EXPECT_EQ(text("m_system_L_jpn"), "") << "only the mode's text";
    EXPECT_EQ(d->getAnswerKind(), D::KIND_YES_NO);
    EXPECT_EQ(d->getLastSound(), -1) << "no open sound asked";
}

}  // namespace
