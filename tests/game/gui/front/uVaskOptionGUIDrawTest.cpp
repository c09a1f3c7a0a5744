// The options screen's game page drawn headless over its sample layout and
// read back: inside every text's box on the menu, the page's rows and the
// description, the face the text lies on and the text's glyphs painted from
// a font generated at the texts' own size (24), within 2 per channel. The
// rest of the screen is the whole-program run's. The picture goes to a PNG.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/gui/support/GUIDrawPicture.h"
#include "game/support/FrontGUIFixture.h"
#include "game/support/InMemoryResources.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/support/TextPicture.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/gpu/SwapChain.h"
#include "platform/win/WindowSystem.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"
#include "sampledata/OptionLayouts.h"

namespace {

namespace sample = nSampleData;
using Options = uVaskOptionGUI;

constexpr u32 kWidth = 1280, kHeight = 720;
constexpr u32 kItems = 4096;
constexpr u32 kTextSize = 24;

class OptionsDrawTest : public GUIDrawPicture {
protected:
    void SetUp() override {
        GUIDrawPicture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startGUISystem(4096, kWidth, kHeight);
        mpLauncher = kxNew<sLauncher>();
        // The pad reads its repeats through the window system.
        mWindows = nFrontTest::scriptedWindows();
        mpPad = nFrontTest::readyPads();
        mpOption = kxNew<sOption>();
        const Messages messages = sample::optionMessages("jpn");
        ASSERT_TRUE(holdMessages(Options::MESSAGES, "Option_jpn", messages));
        ASSERT_TRUE(useGeneratedFont({&messages}, kTextSize));
        ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, nGameGUILayout::VASK_OPTION,
                                  nGuiLayoutFixture::build(sample::optionLayout()).bytes),
                  nullptr);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpScreen != nullptr) kxDelete(mpScreen);
        if (mpGUI != nullptr) mpGUI->closeAll();
        releaseGUIResources();
        for (KxObject* object : std::vector<KxObject*>{mpOption, mpPad, mpLauncher})
            if (object != nullptr) kxDelete(object);
        stopGUISystem();
        mWindows.reset();
        GUIDrawPicture::TearDown();
    }
    void frame() {
        mpScreen->update();
        mpScreen->move();
        mpScreen->updateLayout(uGUI::LayoutRect{0, 0, s32(kWidth), s32(kHeight)});
    }
    // The text `text` with the box it is laid out in (screen pixels) over
    // the face of `colour`: the box's face and the text's glyphs.
    void paintText(nTextPicture::Picture& picture, const cGUIObject* object, f32 x, f32 y, f32 width, f32 height,
                   u32 colour) const {
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->isKindOf(&cGUIObjMessage::DTI));
        paintFace(picture, s32(x), s32(y), s32(width), s32(height), colour);
        nTextPicture::paintShown(picture, *static_cast<const cGUIObjMessage*>(object), mFont, x, y, false);
        ++mPainted;
    }

    static u32 sequenceOf(const cGUIInstance* instance) {
        return instance != nullptr && instance->isKindOf(&cGUIInstAnimation::DTI)
                   ? static_cast<const cGUIInstAnimation*>(instance)->getSequenceId()
                   : 0;
    }
    // Everything but the texts' boxes may take any value: in each box, the
    // face under it in its sequence's colour and the text's glyphs. The
    // menu's entries (eight in a game); the game page's rows 0-4 at rest
    // (row 5 lies under the window preview), each with its name and its
    // value; the description on its panel, left of the preview, which
    // covers the panel's right part.
    nTextPicture::Picture gamePagePicture() const {
        nTextPicture::Picture expected(kWidth, kHeight, nTextPicture::kAny);
        for (u32 k = 0; k < mpScreen->mMenuNum; ++k) {
            cGUIInstance* panel = mpScreen->menuPanel(k);
            const f32 y = sample::kOptionMenuY + sample::kOptionMenuPitch * f32(k);
            paintText(expected, mpScreen->findChild(panel, "m_main_settingName"), sample::kOptionMenuX + 16, y + 12, 200, 32,
                      sample::optionMenuColour(sequenceOf(panel)));
        }
        for (u32 row = 0; row < 5; ++row) {
            cGUIInstance* panel = mpScreen->rowPanel(Options::PAGE_GAME, row);
            const f32 x = sample::kOptionPageX, y = sample::kOptionPageY + sample::kOptionRowPitch * f32(row);
            const u32 face = sample::optionPanelColour(sequenceOf(panel));
            paintText(expected, mpScreen->findChild(panel, "m_settingName"), x + 16, y + 20, 360, 32, face);
            paintText(expected, mpScreen->findChild(panel, "m_value"), x + sample::kOptionFrameX + 56, y + 20, 230, 32, face);
        }
        paintText(expected, mpScreen->findChild(mpScreen->findInstance("i_wallpaper"), "m_desctiption"), 56, 656,
                  sample::kOptionPageX - 60, 32,
                  0xFF303840u);
        return expected;
    }

    sLauncher* mpLauncher = nullptr;
    std::unique_ptr<nWin::System> mWindows;
    sAppPad* mpPad = nullptr;
    sOption* mpOption = nullptr;
    Options* mpScreen = nullptr;
    mutable u32 mPainted = 0;
};

}  // namespace

// In a QK game the menu's cursor on its third entry shows the game page:
// the menu's eight labels, the page's rows with their names and values and
// the description are the font's glyphs on their faces.
TEST_F(OptionsDrawTest, TheGamePagesTextsAreTheFontsGlyphsOnTheirFaces) {
    mpLauncher->setEpisodeSet(sLauncher::EPISODE_QK);
    void* block = kxAllocatorOf(&Options::DTI)->allocTagged(sizeof(Options), 16, Options::DTI.getId());
    mpScreen = ::new (block) Options();
    mpScreen->init();
    ASSERT_NE(mpScreen->getLayout(), nullptr);
    mpScreen->setRoutine(Options::OPEN);
    for (u32 f = 0; f < 8; ++f) frame();
    for (u32 step = 0; step < 2; ++step) {
        mpScreen->cursorNext(false);
        for (u32 f = 0; f < 4; ++f) frame();
    }
    for (u32 f = 0; f < 30; ++f) frame();
    ASSERT_EQ(mpScreen->getPage(), Options::PAGE_GAME);

    const std::vector<u8> picture = drawFrame(*mpGUI, *mpScreen, kWidth, kHeight, kItems, true);
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(nGpu::writePng(scratchPath("options", "game-page.png"), nGpu::Image{kWidth, kHeight, picture}));
    const nTextPicture::Picture expected = gamePagePicture();
    EXPECT_EQ(mPainted, 19u) << "every text has its box";
    EXPECT_EQ(mpScreen->mMenuNum, 8u);
    EXPECT_EQ(nTextPicture::countDifferences(picture, expected, "options game page"), 0u);
}

