// The open back log drawn headless over the sample layout with three lines
// (one speaker twice) and read back: each line's face in the colour of its
// sequence at its place, with the name plates and texts painted from the
// generated font's glyphs, within 2 per channel. The picture goes to a PNG.
// The same painting holds the whole-program run's picture of the log over
// the QK new game's three read pages (tests/app/data/screens_backlog_en.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/support/GUIDrawPicture.h"
#include "game/app/sLauncher.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPictureSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/support/TextPicture.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "app/support/ProgramRun.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/ScriptSample.h"

namespace {

namespace sample = nSampleData;

constexpr u32 kWidth = 1920, kHeight = 1080;
constexpr u32 kItems = 2048;

std::string drawScriptPath(s32 file) { return "msg\\backlog_draw_" + std::to_string(file); }

class sBackLogDrawScenarioQK : public nQK::sScenario {
    KX_DECLARE_CLASS(sBackLogDrawScenarioQK)

public:
    const char* getScriptNameText(s32 file) const override {
        static std::string names[4];
        if (file < 1 || file > 3) return "";
        names[file] = drawScriptPath(file);
        return names[file].c_str();
    }
    s32 getScriptNo() const override { return 1; }
};

}  // namespace

KX_DEFINE_CLASS(sBackLogDrawScenarioQK, nQK::sScenario, 0);

namespace {

class BackLogGUIDrawTest : public GUIDrawPicture {
protected:
    void SetUp() override {
        GUIDrawPicture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startGUISystem(32768, kWidth, kHeight);
        mpLauncher = kxNew<sLauncher>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpFlag = kxNew<sAppFlag>();
        mpScenario = kxNew<sBackLogDrawScenarioQK>();
        mpScenario->setRunning();
        ASSERT_TRUE(nScriptPicture::useFont(*mpGUI, *mpManager, mResources, "jpn", mFonts));
        mpLayout = nSubPanelTest::holdLayout(*mpManager, sample::kBackLogLayout, sample::backLogLayout());
        ASSERT_NE(mpLayout, nullptr);
        hold(drawScriptPath(1), {{3, "Objection to that"}, {5, "Hold it right there"}});
        hold(drawScriptPath(2), {{4, "Take that"}});
        const nGuiTextFixture::MessageSet names = sample::nameMessages(true, "jpn");
        std::vector<std::pair<u32, std::string>> numbered;
        for (u32 n = 0; n < names.messages.size(); ++n) numbered.push_back({n, names.messages[n]});
        hold("QK\\msg\\name_jpn", numbered);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpLog != nullptr) kxDelete(mpLog);
        releaseGUIResources();
        if (mpLayout != nullptr) mpManager->release(mpLayout);
        for (KxObject* object : std::vector<KxObject*>{mpScenario, mpFlag, mpLauncher})
            if (object != nullptr) kxDelete(object);
        stopGUISystem();
        GUIDrawPicture::TearDown();
    }
    void hold(const std::string& path, const std::vector<std::pair<u32, std::string>>& messages) {
        nGuiTextFixture::MessageSet set;
        set.name = path.substr(path.rfind('\\') + 1);
        for (const auto& [number, text] : messages) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        }
        ASSERT_NE(mResources.load(*mpManager, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set)), nullptr) << path;
    }
    std::vector<u8> draw(uAppGUI& gui) { return drawFrame(*mpGUI, gui, kWidth, kHeight, kItems, false); }
    static std::string scratchPath(const std::string& name) { return GUIDrawPicture::scratchPath("backlog", name); }

    sLauncher* mpLauncher = nullptr;
    // Opens the log over the lines filed and waits until it is shown.
    void openShown() {
        mpLog->buildLog();
        mpLog->open();
        for (int f = 0; f < 8 && mpLog->mState != uBackLogGUI::STATE_SHOWN; ++f) {
            mpLog->move();
            mpLog->update();
        }
        ASSERT_EQ(mpLog->mState, uBackLogGUI::STATE_SHOWN);
        mpLog->move();
        mpLog->update();
        mpLog->updateLayout(uGUI::LayoutRect{0, 0, s32(kWidth), s32(kHeight)});
    }
    // The open log's `count` lines as the layout and the font paint them:
    // each line's face in its sequence's colour at 450 - 213 x its age, its
    // plate's and text's glyphs, and the newest end's marker.
    void paintOpenLog(nTextPicture::Picture& expected, u32 count, const nGuiTextFixture::GeneratedFont& font) {
        for (u32 age = 0; age < count; ++age) {
            const cBackLogLine& line = *mpLog->getLine(age);
            const f32 y = static_cast<const cGUIInstNull*>(line.mpInst)->getPosY();
            EXPECT_FLOAT_EQ(y, 450.0f - 213.0f * f32(age));
            const u32 colour = sample::backLogFaceColour(9, line.mNameIdQK == 49 ? 1 : 1000002);
            paintFace(expected, s32(sample::kBackLogLineX), s32(y), s32(sample::kBackLogLineWidth),
                      s32(sample::kBackLogLineHeight), colour);
            nTextPicture::paintShown(expected, *line.mpObjName, font, sample::kBackLogLineX + sample::kBackLogNameX,
                                     y + sample::kBackLogNameY, false);
            nTextPicture::paintShown(expected, *line.mpObjText, font, sample::kBackLogLineX + sample::kBackLogTextX,
                                     y + sample::kBackLogTextY, false);
        }
        paintFace(expected, s32(sample::kBackLogLineX), s32(mpLog->mSerifNewY + sample::kBackLogMarkerY),
                  s32(sample::kBackLogLineWidth), s32(sample::kBackLogMarkerHeight), sample::backLogFaceColour(11, 1));
    }

    sAppFlag* mpFlag = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    std::vector<nGuiTextFixture::GeneratedFont> mFonts;
    rGUI* mpLayout = nullptr;
    uBackLogGUI* mpLog = nullptr;
};

}  // namespace

TEST_F(BackLogGUIDrawTest, TheOpenLogShowsItsLinesWithTheirPlatesAndTexts) {
    void* block = kxAllocatorOf(&uBackLogGUI::DTI)->allocTagged(sizeof(uBackLogGUI), 16, uBackLogGUI::DTI.getId());
    mpLog = ::new (block) uBackLogGUI();
    mpLog->init();
    ASSERT_NE(mpLog->getLayout(), nullptr);
    mpLog->addLineQK(1, 3, 0, 3, 0, 0, 0, 0);
    mpLog->addLineQK(2, 4, 0, 1, 0, 0, 0, 0);
    mpLog->addLineQK(1, 5, 0, 1, 0, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(openShown());

    const std::vector<u8> picture = draw(*mpLog);
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's flat quads";
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(nGpu::writePng(scratchPath("backlog.png"), nGpu::Image{kWidth, kHeight, picture}));

    nTextPicture::Picture expected(kWidth, kHeight, nTextPicture::kAny);
    paintOpenLog(expected, 3, mFonts.back());
    EXPECT_EQ(nTextPicture::countDifferences(picture, expected, "backlog.png"), 0u);
}

// The whole-program run reads the three pages of the QK new game's chapter
// (ordinary pages, filed without a speaker) and opens the log on its
// 1280 x 720 window at the layout's own scale: its picture is the lines'
// faces and the main font's glyphs as painted here. The English pages are
// ASCII, which every generated font of that size draws from one table.
TEST_F(BackLogGUIDrawTest, TheRunsPictureOfTheOpenLogIsTheLayoutsFacesAndTheMainFontsGlyphs) {
    hold(drawScriptPath(3), {{0, sample::chapterScriptText(true, sample::kChapterOfThreePagesQK, "eng")}});
    void* block = kxAllocatorOf(&uBackLogGUI::DTI)->allocTagged(sizeof(uBackLogGUI), 16, uBackLogGUI::DTI.getId());
    mpLog = ::new (block) uBackLogGUI();
    mpLog->init();
    for (s32 page = 0; page < 3; ++page) mpLog->addLineQK(3, 0, page, 49, 0, 1, 0, 0);
    ASSERT_NO_FATAL_FAILURE(openShown());

    u32 width = 0, height = 0;
    const std::vector<u8> run =
        nProgramRun::pngPixels(std::string(KX_APP_TEST_DATA) + "/screens_backlog_en.png", &width, &height);
    ASSERT_EQ(width, 1280u);
    ASSERT_EQ(height, 720u);
    nTextPicture::Picture expected(width, height, nTextPicture::kAny);
    paintOpenLog(expected, 3, mFonts.back());
    EXPECT_EQ(nTextPicture::countDifferences(run, expected, "screens_backlog_en.png"), 0u);
}
