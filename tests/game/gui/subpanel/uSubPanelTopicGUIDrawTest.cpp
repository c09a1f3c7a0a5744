// The topic column drawn headless over the layout the data set writes at
// the column's path (the game-over list's, whose entry animation the column
// clones) with the captions of "msg\topic_<lang>" in the main font: four
// topics, the cursor on the third; each row's face in the colour of its
// look at 960 and 540 - 150, -50, +50, +150 within 2 per channel, its
// caption's glyphs in the font's white inside the text box. The picture
// goes to a PNG file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/gui/support/GUIDrawPicture.h"
#include "game/app/sLauncher.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPictureSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/message/rGUIMessage.h"
#include "gui/support/TextPicture.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "sampledata/SubPanelLayouts.h"
#include "sampledata/VerdictSamples.h"

namespace {

namespace sample = nSampleData;

constexpr u32 kTopicDrawWidth = 1920, kTopicDrawHeight = 1080;
constexpr u32 kTopicDrawItems = 2048;
constexpr s32 kTopicDrawTopics[] = {1, 2, 6, 4};
constexpr s32 kTopicDrawCursor = 2;
// The entry's text box inside its face (VerdictSamples' game-over list).
constexpr f32 kTopicDrawTextX = -sample::kEntryWidth / 2 + 20.0f, kTopicDrawTextY = -20.0f;
constexpr f32 kTopicDrawTextWidth = sample::kEntryWidth - 40.0f, kTopicDrawTextHeight = 40.0f;

class SubPanelTopicGUIDrawTest : public GUIDrawPicture, public ::testing::WithParamInterface<s32> {
protected:
    void SetUp() override {
        GUIDrawPicture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startGUISystem(32768, kTopicDrawWidth, kTopicDrawHeight);
        mpLauncher = kxNew<sLauncher>();
        mpLauncher->changeEpisodeSet(GetParam());
        mpScenario = GetParam() == sLauncher::EPISODE_VX ? kxNew<nVX::sScenario>() : kxNew<nQK::sScenario>();
        mpScenario->mStatus |= 1u << 1 | 1u << 9;
        mpScenario->setRunning();
        ASSERT_TRUE(nScriptPicture::useFont(*mpGUI, *mpManager, mResources, "jpn", mFonts));
        mpLayout = nSubPanelTest::holdLayout(*mpManager, uSubPanelTopicGUI::LAYOUT, sample::gameOverLayout());
        ASSERT_NE(mpLayout, nullptr);
        for (const char* language : {"jpn", "eng"}) {
            nGuiTextFixture::MessageSet set;
            set.name = std::string("topic_") + language;
            for (const auto& [number, text] : sample::topicMessages(language)) {
                if (set.messages.size() <= number) set.messages.resize(number + 1);
                set.messages[number] = text;
            }
            ASSERT_NE(mResources.load(*mpManager, &rGUIMessage::DTI, std::string("msg\\") + set.name,
                                      nGuiTextFixture::writeGmd(set)),
                      nullptr);
        }
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpPanel != nullptr) kxDelete(mpPanel);
        releaseGUIResources();
        if (mpLayout != nullptr) mpManager->release(mpLayout);
        for (KxObject* object : std::vector<KxObject*>{mpScenario, mpLauncher})
            if (object != nullptr) kxDelete(object);
        stopGUISystem();
        GUIDrawPicture::TearDown();
    }
    // The scene's list over kTopicDrawTopics, none of them new.
    void listTopics() {
        auto* scenario = static_cast<nQK::sScenario*>(mpScenario);
        nQK::cPlaceTopics& list = scenario->getSceneTopicList();
        for (nQK::cTopicSlot& slot : list.mSlots) slot = nQK::cTopicSlot{};
        for (u32 i = 0; i < std::size(kTopicDrawTopics); ++i) {
            const s16 next = i + 1 < std::size(kTopicDrawTopics) ? s16(i + 1) : nQK::cTopicSlot::NEXT_END;
            list.mSlots[i] = {kTopicDrawTopics[i], 0, u16(kTopicDrawTopics[i]), 0, next, 0, 0};
        }
        scenario->setTopicAdded(false);
        *scenario->getTopicCursor() = kTopicDrawCursor;
    }
    void frame() {
        mpPanel->move();
        mpPanel->update();
        mpPanel->postMove();
        mpPanel->updateLayout(uGUI::LayoutRect{0, 0, s32(kTopicDrawWidth), s32(kTopicDrawHeight)});
    }
    std::vector<u8> draw(uAppGUI& gui) {
        return drawFrame(*mpGUI, gui, kTopicDrawWidth, kTopicDrawHeight, kTopicDrawItems, true);
    }
    static std::string scratchPath(const std::string& name) { return GUIDrawPicture::scratchPath("topic", name); }

    sLauncher* mpLauncher = nullptr;
    sScenario* mpScenario = nullptr;
    std::vector<nGuiTextFixture::GeneratedFont> mFonts;
    rGUI* mpLayout = nullptr;
    uSubPanelTopicGUI* mpPanel = nullptr;
};

}  // namespace

TEST_P(SubPanelTopicGUIDrawTest, FourTopicsShowTheirFacesAndCaptionsAtTheirRows) {
    void* block = kxAllocatorOf(&uSubPanelTopicGUI::DTI)->allocTagged(sizeof(uSubPanelTopicGUI), 16, uSubPanelTopicGUI::DTI.getId());
    mpPanel = ::new (block) uSubPanelTopicGUI();
    mpPanel->init();
    ASSERT_NE(mpPanel->getLayout(), nullptr);
    listTopics();
    mpPanel->setMode(uSubPanelTopicGUI::STATE_APPEAR_AT_ONCE);
    for (u32 f = 0; f < 30 && mpPanel->mState != uSubPanelTopicGUI::STATE_SELECT; ++f) frame();
    ASSERT_EQ(mpPanel->mState, uSubPanelTopicGUI::STATE_SELECT);
    for (u32 f = 0; f < 4; ++f) frame();
    ASSERT_EQ(mpPanel->getTopicCount(), 4u);
    ASSERT_EQ(mpPanel->getCursor(), u32(kTopicDrawCursor));

    // A few frames, so that every one of the GUI system's buffer sets has
    // taken the rows' vertices.
    std::vector<u8> picture;
    for (u32 f = 0; f < 4; ++f) {
        frame();
        picture = draw(*mpPanel);
    }
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's flat quads";
    ASSERT_EQ(picture.size(), size_t(kTopicDrawWidth) * kTopicDrawHeight * 4);
    const std::string name = std::string("topic_") + (GetParam() == sLauncher::EPISODE_VX ? "vx" : "qk") + ".png";
    EXPECT_TRUE(nGpu::writePng(scratchPath(name), nGpu::Image{kTopicDrawWidth, kTopicDrawHeight, picture}));

    // Outside the text boxes the faces and black within 2 per channel;
    // inside, the caption's glyphs in the font's opaque white (the layout
    // scales the font's 20-pixel glyphs to 32, so they are counted, not
    // painted).
    nTextPicture::Picture expected(kTopicDrawWidth, kTopicDrawHeight, 0xFF000000);
    for (u32 row = 0; row < 4; ++row) {
        const cSubPanelChoiceButton& button = mpPanel->getButton(row);
        EXPECT_FLOAT_EQ(button.getPosX(), 960.0f) << row;
        EXPECT_FLOAT_EQ(button.getPosY(), 540.0f + uSubPanelTopicGUI::rowOffset(4, s32(row))) << row;
        EXPECT_EQ(button.mCaptionNo, kTopicDrawTopics[row]) << row;
        const s32 x = s32(button.getPosX()), y = s32(button.getPosY());
        const u32 colour = sample::verdictFaceColour(sample::VerdictLayout::GameOver, s32(row) == kTopicDrawCursor ? 5u : 1u);
        paintFace(expected, x - s32(sample::kEntryWidth / 2), y - s32(sample::kEntryHeight / 2), s32(sample::kEntryWidth),
                  s32(sample::kEntryHeight), colour);
        // The text box is left to the glyph count below.
        paintFace(expected, x + s32(kTopicDrawTextX), y + s32(kTopicDrawTextY), s32(kTopicDrawTextWidth),
                  s32(kTopicDrawTextHeight), nTextPicture::kAny);
    }
    EXPECT_EQ(nTextPicture::countDifferences(picture, expected, name), 0u);
    for (u32 row = 0; row < 4; ++row) {
        const cSubPanelChoiceButton& button = mpPanel->getButton(row);
        const s32 x0 = s32(button.getPosX() + kTopicDrawTextX), y0 = s32(button.getPosY() + kTopicDrawTextY);
        u32 white = 0;
        for (s32 y = y0; y < y0 + s32(kTopicDrawTextHeight); ++y) {
            for (s32 x = x0; x < x0 + s32(kTopicDrawTextWidth); ++x) {
                const u8* pixel = &picture[(size_t(y) * kTopicDrawWidth + size_t(x)) * 4];
                white += pixel[0] >= 253 && pixel[1] >= 253 && pixel[2] >= 253 ? 1 : 0;
            }
        }
        EXPECT_GT(white, 20u) << "row " << row << "'s caption glyphs";
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SubPanelTopicGUIDrawTest, ::testing::Values(sLauncher::EPISODE_VX, sLauncher::EPISODE_QK));

