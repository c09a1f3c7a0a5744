// The system dialog drawn headless over the sample data set's generated
// layout, with the set's own system and title messages, and read back: the
// dimming back panel, the window of the size and the answer buttons each in
// the face of the sequence it plays (the focused button in the focused
// colour, the decided one in the decided colour), the texts' boxes left out
// of the comparison but holding the glyphs of their lines. The first start's
// notice and a two-answer question in its window, answered; the chapter
// question 62 in size 2 under Japanese and in size 3 under English with its
// title lines. The pictures go to PNG files.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/support/GUIDrawPicture.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/support/TextPicture.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "core/support/DialogPicture.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/gpu/SwapChain.h"
#include "platform/win/WindowSystem.h"
#include "render/texture/rTexture.h"
#include "sampledata/DialogLayouts.h"
#include "sampledata/OverlayLayouts.h"
#include "sampledata/SampleData.h"

namespace {

constexpr u32 kSysMsgDrawWidth = 1280, kSysMsgDrawHeight = 720;
constexpr u32 kSysMsgDrawItems = 4096;
using SysMsgBox = nDialogPicture::Box;
using nDialogPicture::inkIn;
using nDialogPicture::labelOf;

class SysMsgDrawTest : public GUIDrawPicture {
protected:
    void SetUp() override {
        GUIDrawPicture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startGUISystem(kSysMsgDrawItems, kSysMsgDrawWidth, kSysMsgDrawHeight);
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpDialog != nullptr) kxDelete(mpDialog);
        releaseGUIResources();
        if (mpPad != nullptr) kxDelete(mpPad);
        mWindows.reset();
        stopGUISystem();
        GUIDrawPicture::TearDown();
    }
    // The language's system and title files and its main font, then the
    // layout, which finds its font as it loads, and the dialog set up over
    // them.
    void openDialogIn(const std::string& language, const nSampleData::DialogStyle& style = nSampleData::kDialogFullStyle) {
        const u32 index = language == "jpn" ? 0 : 1;
        static_cast<sGUI*>(mpGUI)->setLanguage(index, 0);
        static_cast<sGUI*>(mpGUI)->setLanguage(index, 1);
        const Messages system = nSampleData::systemMessages(language);
        const Messages titles = nSampleData::systemTitleMessages(language);
        ASSERT_TRUE(holdMessages("msgCommon\\system_" + language, "system_" + language, system));
        ASSERT_TRUE(holdMessages("msgCommon\\system_title_" + language, "system_title_" + language, titles));
        ASSERT_TRUE(useFont(language, {&system, &titles}));
        ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, uSysMsgGUI::LAYOUT,
                                  nGuiLayoutFixture::build(nSampleData::dialogLayout(style)).bytes),
                  nullptr);
        void* block = kxAllocatorOf(&uSysMsgGUI::DTI)->allocTagged(sizeof(uSysMsgGUI), 16, uSysMsgGUI::DTI.getId());
        mpDialog = ::new (block) uSysMsgGUI();
        mpDialog->init();
        ASSERT_NE(mpDialog->getLayout(), nullptr);
        frame();
    }
    // The main font of the language, generated over the messages' characters.
    bool useFont(const std::string& language, const std::vector<const Messages*>& texts) {
        std::vector<u32> codes = nGuiTextFixture::basicCodes();
        for (const Messages* messages : texts)
            for (const auto& [number, text] : *messages)
                for (u32 code : nGuiTextFixture::codesOf(text)) codes.push_back(code);
        mFont = nGuiTextFixture::generateFont("UI\\0_system\\00_font\\tex\\font00_" + language, codes, 20, 512,
                                              rTexture::expectedVersion());
        for (size_t i = 0; i < mFont.pages.size(); ++i)
            if (mResources.load(*mpManager, &rTexture::DTI, mFont.font.name + "_0" + std::to_string(i), mFont.pages[i]) == nullptr)
                return false;
        if (mResources.load(*mpManager, &rGUIFont::DTI, "UI\\0_system\\00_font\\font00_" + language,
                            nGuiTextFixture::writeGfd(mFont.font)) == nullptr)
            return false;
        for (u32 step = 0; step < 4 && !mpGUI->updateFontLoad(); ++step) {
        }
        if (!mpGUI->updateFontLoad()) return false;
        mpGUI->activateFonts();
        return true;
    }
    // One frame: the routine (with `pressed` app pad buttons triggered), then
    // the layout's step.
    void frame(std::initializer_list<u32> pressed = {}) {
        sAppPad::cPad& pad = mpPad->mReaders[0];
        for (u32 button : pressed) pad.mTrigger[button] = true;
        mpDialog->mDeltaTime = 1.0f;
        mpDialog->move();
        for (u32 button : pressed) pad.mTrigger[button] = false;
        mpDialog->update();
        mpDialog->updateLayout(uGUI::LayoutRect{0, 0, s32(kSysMsgDrawWidth), s32(kSysMsgDrawHeight)});
    }
    // Opened and typed until the answers take input, their buttons at rest.
    void openToAnswers(s32 message, s32 mode, s32 size) {
        mpDialog->open(message, mode, size, true, uSysMsgGUI::SOUND_DECIDE);
        for (u32 f = 0; f < 60 && mpDialog->getRoutine() != uSysMsgGUI::ANSWER; ++f) frame();
        ASSERT_EQ(mpDialog->getRoutine(), u32(uSysMsgGUI::ANSWER));
        for (u32 f = 0; f < 20; ++f) frame();
        for (s32 position = 0; position < uSysMsgGUI::POS_NUM; ++position)
            ASSERT_TRUE(mpDialog->buttonAt(position).isResting()) << position;
    }
    std::vector<u8> draw(const std::string& name) {
        std::vector<u8> picture = drawFrame(*mpGUI, *mpDialog, kSysMsgDrawWidth, kSysMsgDrawHeight, kSysMsgDrawItems, true);
        if (picture.empty()) return picture;
        EXPECT_TRUE(nGpu::writePng(GUIDrawPicture::scratchPath("sysmsg", name),
                                   nGpu::Image{kSysMsgDrawWidth, kSysMsgDrawHeight, picture}));
        return picture;
    }
    u32 sequenceOf(cGUIInstAnimation* instance) const { return instance != nullptr ? instance->getSequenceId() : 0; }
    cGUIInstAnimation* instance(const char* name) const { return kxCast<cGUIInstAnimation>(mpDialog->findInstance(name)); }

    // What the layout paints of the open dialog of `size` in the sequences
    // its parts play: the back panel's face blended over black, the
    // window's face and each button's face, but for the buttons that are
    // off. `texts` (screen boxes) may take any value: the glyphs are read apart.
    nTextPicture::Picture dialogPicture(u32 size, const char* window, const std::vector<SysMsgBox>& texts) const {
        nDialogPicture::Shown shown{size, sequenceOf(instance("i_back")), sequenceOf(instance(window)), {}, texts};
        for (u32 position = 0; position < u32(uSysMsgGUI::POS_NUM); ++position)
            shown.buttons[position] = sequenceOf(mpDialog->buttonAt(s32(position)).getPanel());
        return nDialogPicture::picture(nSampleData::kDialogFullStyle, shown);
    }

    struct ChapterQuestion {
        const char* language;
        s32 size;
        const char* window;
        s32 titles[3];
    };
    void expectChapterQuestion(const ChapterQuestion& c) {
        ASSERT_NO_FATAL_FAILURE(openDialogIn(c.language));
        mpDialog->open(62, 4, c.size, false, uSysMsgGUI::SOUND_DECIDE);
        mpDialog->setTitleMessages(c.titles[0], c.titles[1], c.titles[2]);
        for (u32 f = 0; f < 60 && mpDialog->getRoutine() != uSysMsgGUI::ANSWER; ++f) frame();
        for (u32 f = 0; f < 20; ++f) frame();
        ASSERT_EQ(mpDialog->getRoutine(), u32(uSysMsgGUI::ANSWER));

        const std::vector<SysMsgBox> texts = nDialogPicture::chapterQuestionTexts(u32(c.size));
        const std::string name = std::string("chapter-question-") + c.language + ".png";
        const std::vector<u8> picture = draw(name);
        if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
        EXPECT_EQ(sequenceOf(mpDialog->buttonAt(0).getPanel()), 5u);
        EXPECT_EQ(sequenceOf(mpDialog->buttonAt(1).getPanel()), 1u);
        EXPECT_EQ(nTextPicture::countDifferences(picture, dialogPicture(u32(c.size), c.window, texts), name), 0u);
        for (const SysMsgBox& box : texts) EXPECT_GT(inkIn(picture, box), 0u) << "a line at " << box.x << ", " << box.y;
    }

    void expectModeSixQuestion(const std::string& language) {
        ASSERT_NO_FATAL_FAILURE(openDialogIn(language));
        ASSERT_NO_FATAL_FAILURE(openToAnswers(66, 6, 2));
        const std::vector<SysMsgBox> texts = {nDialogPicture::textOf(2, false), labelOf(2, uSysMsgGUI::POS_LEFT),
                                              labelOf(2, uSysMsgGUI::POS_RIGHT)};
        const std::string name = "mode-6-" + language + ".png";
        const std::vector<u8> picture = draw(name);
        if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
        EXPECT_EQ(nTextPicture::countDifferences(picture, dialogPicture(2, "i_window_L", texts), name), 0u);
        for (const SysMsgBox& box : texts) EXPECT_GT(inkIn(picture, box), 0u) << "a line at " << box.x << ", " << box.y;
    }

    // Notice 86 opened in `style`: the frames its opening takes, then the
    // picture at its answer against the one the style computes.
    void expectOpenedInStyle(const nSampleData::DialogStyle& style, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(openDialogIn("jpn", style));
        mpDialog->open(86, 1, 0, true, uSysMsgGUI::SOUND_DECIDE);
        u32 opening = 0;
        for (; opening < 30 && mpDialog->getRoutine() == u32(uSysMsgGUI::OPENING); ++opening) frame();
        EXPECT_EQ(opening, style.moveFrames + 1);
        for (u32 f = 0; f < 30 && mpDialog->getRoutine() != uSysMsgGUI::ANSWER; ++f) frame();
        for (u32 f = 0; f < 20; ++f) frame();
        ASSERT_EQ(mpDialog->getRoutine(), u32(uSysMsgGUI::ANSWER));
        EXPECT_EQ(sequenceOf(instance("i_back")), 2u) << "the back holds its opening";
        const std::vector<u8> picture = draw(name);
        if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
        const nDialogPicture::Shown shown{0, 2, 1, {nSampleData::kDialogOffSequence, nSampleData::kDialogOffSequence, 5},
                                          {nDialogPicture::textOf(0, false), labelOf(0, uSysMsgGUI::POS_CENTRE)}};
        EXPECT_EQ(nTextPicture::countDifferences(picture, nDialogPicture::picture(style, shown), name), 0u);
    }

    std::unique_ptr<nWin::System> mWindows;
    sAppPad* mpPad = nullptr;
    uSysMsgGUI* mpDialog = nullptr;
};

}  // namespace

// The first start's notice (message 86, mode 1 in the small window) asks
// its one answer on the focused centre button; a two-answer question in the
// same window (message 56) shows the left button focused and the right one
// plain. Deciding shows the answer's button decided; both close after
// their answer.
TEST_F(SysMsgDrawTest, TheFirstStartsQuestionsShowTheirButtonsFocusedAndTheAnswerDecided) {
    ASSERT_NO_FATAL_FAILURE(openDialogIn("jpn"));
    const SysMsgBox text = nDialogPicture::textOf(0, false);
    struct Case {
        const char* name;
        s32 message;
        std::vector<u32> buttons;  // the positions shown, the focused one first
    };
    for (const Case& c : {Case{"notice 86", 86, {uSysMsgGUI::POS_CENTRE}},
                          Case{"question 56", 56, {uSysMsgGUI::POS_LEFT, uSysMsgGUI::POS_RIGHT}}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openToAnswers(c.message, 1, 0));
        EXPECT_EQ(sequenceOf(mpDialog->buttonAt(s32(c.buttons[0])).getPanel()), 5u) << "focused";
        if (c.buttons.size() > 1) EXPECT_EQ(sequenceOf(mpDialog->buttonAt(s32(c.buttons[1])).getPanel()), 1u) << "plain";
        std::vector<SysMsgBox> texts = {text};
        for (u32 position : c.buttons) texts.push_back(labelOf(0, position));
        const std::string name = std::string("question-") + std::to_string(c.message) + ".png";
        const std::vector<u8> picture = draw(name);
        if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
        EXPECT_EQ(nTextPicture::countDifferences(picture, dialogPicture(0, "i_window_S", texts), name), 0u);
        EXPECT_GT(inkIn(picture, text), 0u) << "the message's line";
        for (u32 position : c.buttons) EXPECT_GT(inkIn(picture, labelOf(0, position)), 0u) << "label of " << position;

        frame({uSysMsgGUI::BUTTON_DECIDE});
        ASSERT_TRUE(mpDialog->isDecided());
        const u32 answered = c.buttons[0];
        const s32 answer = answered == uSysMsgGUI::POS_CENTRE ? uSysMsgGUI::ANSWER_SINGLE : uSysMsgGUI::ANSWER_FIRST;
        EXPECT_EQ(mpDialog->getResult(), answer);
        const std::string decidedName = std::string("answered-") + std::to_string(c.message) + ".png";
        const std::vector<u8> decided = draw(decidedName);
        EXPECT_EQ(sequenceOf(mpDialog->buttonAt(s32(answered)).getPanel()), 10009u);
        EXPECT_EQ(nTextPicture::countDifferences(decided, dialogPicture(0, "i_window_S", texts), decidedName), 0u);
        for (u32 f = 0; f < 30 && mpDialog->getRoutine() != uSysMsgGUI::IDLE; ++f) frame();
        EXPECT_EQ(mpDialog->getRoutine(), u32(uSysMsgGUI::IDLE));
        EXPECT_FALSE(mpDialog->isBusy()) << "closed after its answer";
    }
}

// The chapter question 62 of the episode-set select: Japanese in size 2
// with the chapter and scenario titles (2, 1), English in size 3 with the
// chapter number, chapter and scenario titles (3, 0, 1), each line where the
// chapter node stands at the language's height; the question's line in the
// system text and its two buttons, the first focused, below.
TEST_F(SysMsgDrawTest, TheChapterQuestionShowsItsTitleLinesInTheJapaneseLargeWindow) {
    expectChapterQuestion({"jpn", 2, "i_window_L", {-1, 2, 1}});
}

TEST_F(SysMsgDrawTest, TheChapterQuestionShowsItsTitleLinesInTheEnglishLargeWindow) {
    expectChapterQuestion({"eng", 3, "i_window_L_L_eng", {3, 0, 1}});
}

// Either style: the back panel holds its opening sequence's face while the
// dialog stands (the data set's as the opaque corner square, leaving the
// screen round the window as it was), and the window opens in the style's
// frames and the one that starts them.
TEST_F(SysMsgDrawTest, TheFullStyleDimsTheScreenAndOpensOverItsMoveFrames) {
    expectOpenedInStyle(nSampleData::kDialogFullStyle, "style-full.png");
}

TEST_F(SysMsgDrawTest, TheDataSetsStyleShowsTheBackPanelInTheCornerAndOpensInOneFrame) {
    expectOpenedInStyle(nSampleData::kDialogDataSetStyle, "style-data-set.png");
}

// The extra editions' question 66 in display mode 6, which moves the large
// system text to its low place: the line shows inside the large window in
// either language, with both answers' labels.
TEST_F(SysMsgDrawTest, TheLargeTextMovedByModeSixShowsInsideTheJapaneseWindow) { expectModeSixQuestion("jpn"); }

TEST_F(SysMsgDrawTest, TheLargeTextMovedByModeSixShowsInsideTheEnglishWindow) { expectModeSixQuestion("eng"); }
