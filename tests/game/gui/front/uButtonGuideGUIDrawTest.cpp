// The button-guide bar drawn headless over its sample layout: the choice
// column's request wins the bar once a test owner's higher one withdraws,
// its three items lay out right to left with their captions measured in a
// generated font, and the read-back picture must match the one painted from
// the icon grid's cells of the items' actions and the font's glyphs of the
// captions. The picture goes to a PNG file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/app/AppKeyTable.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppGUI.h"
#include "game/gui/support/GUIDrawPicture.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/script/ScriptPictureSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/support/TextPicture.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/gpu/SwapChain.h"
#include "platform/win/WindowSystem.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"
#include "sampledata/OverlayLayouts.h"
#include "sampledata/PadIconSheets.h"
#include "texture/TextureWriter.h"

namespace {

namespace sample = nSampleData;

constexpr u32 kWidth = 1920, kHeight = 1080;
constexpr u32 kItems = 1024;
constexpr u32 kPadGrid = 18;

class ButtonGuideDrawTest : public GUIDrawPicture {
protected:
    void SetUp() override {
        GUIDrawPicture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startGUISystem(4096, kWidth, kHeight);
        mpCameras = kxNew<sCamera>();
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, s32(kWidth), s32(kHeight)};
        mpCamera = kxNew<uFreeCamera>();
        mpCameras->setViewportCamera(0, mpCamera);
        mpInput = kxNew<sInputAction>();
        mpOption = kxNew<sOption>();
        mpOption->mAssist = 2;  // every item kept
        ASSERT_TRUE(nScriptPicture::useFont(*mpGUI, *mpManager, mResources, "jpn", mFonts));
        for (u32 texture : sample::kGuideIconTextures) ASSERT_NE(loadIconGrid(texture), nullptr);
        ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, sample::kButtonGuideLayout,
                                  nGuiLayoutFixture::build(sample::buttonGuideLayout()).bytes),
                  nullptr);
        nGuiTextFixture::MessageSet captions;
        captions.name = "Guide_jpn";
        for (const auto& [number, text] : sample::guideMessages("jpn")) {
            if (captions.messages.size() <= number) captions.messages.resize(number + 1);
            captions.messages[number] = text;
        }
        ASSERT_NE(mResources.load(*mpManager, &rGUIMessage::DTI, uButtonGuideGUI::MESSAGES_JAPANESE,
                                  nGuiTextFixture::writeGmd(captions)),
                  nullptr);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        nAppKeyTable::resetCaptions();
        if (mpGUI != nullptr) mpGUI->setGUI(72, nullptr);
        for (KxObject* object : {static_cast<KxObject*>(mpBar), static_cast<KxObject*>(mpColumn), static_cast<KxObject*>(mpOwner)})
            if (object != nullptr) kxDelete(object);
        releaseGUIResources();
        if (mpCameras != nullptr) mpCameras->setViewportCamera(0, nullptr);
        for (KxObject* object : {static_cast<KxObject*>(mpCameras), static_cast<KxObject*>(mpCamera),
                                 static_cast<KxObject*>(mpOption), static_cast<KxObject*>(mpInput)})
            if (object != nullptr) kxDelete(object);
        stopGUISystem();
        GUIDrawPicture::TearDown();
    }
    // An icon grid as the sample data set writes it: the pad sheets' caps
    // with their names, the key sheets' flat cells.
    cResource* loadIconGrid(u32 texture) {
        const u32 side = 64 * sample::kGuideGridCells;
        std::vector<uint8_t> texels(size_t(side) * side * 4);
        for (u32 y = 0; y < side; ++y)
            for (u32 x = 0; x < side; ++x)
                for (u32 b = 0; b < 4; ++b)
                    texels[(size_t(y) * side + x) * 4 + b] = uint8_t(sample::guideIconTexel(texture, x, y) >> (8 * b));
        nTextureFixture::Tex tex;
        tex.version = rTexture::expectedVersion();
        tex.width = tex.height = side;
        tex.faces = {{texels}};
        return mResources.load(*mpManager, &rTexture::DTI, sample::guideIconTexturePath(texture), nTextureFixture::writeTex(tex));
    }
    // One frame of the bar: the choice, its own steps, the layout's frame
    // and its objects placed.
    void frame() {
        mpGUI->updateButtonGuide();
        mpBar->updateFrame();
        mpBar->update();
        mpBar->updateLayout(uGUI::LayoutRect{0, 0, s32(kWidth), s32(kHeight)});
    }
    std::vector<u8> draw(uAppGUI& gui) { return drawFrame(*mpGUI, gui, kWidth, kHeight, 2 * kItems, true); }
    // The bar's shown items as they compute: each icon the flat cell, in the
    // pad grid, of the lowest pad bit its action is bound to, at the item's
    // place (its edge pixels either way), each caption's glyphs right of its
    // icon, on black.
    nTextPicture::Picture barPicture() const {
        nTextPicture::Picture expected(kWidth, kHeight, 0xFF000000);
        for (u32 i = 0; i < mpBar->getShownCount(); ++i) {
            const auto& part = mpBar->getShownPart(i);
            EXPECT_NE(part.mpCaption, nullptr) << "item " << i;
            if (part.mpCaption == nullptr) continue;
            f32 cell[4];
            nAppKeyTable::getButtonIconRect(cell, nAppKeyTable::getButtonIconIndex(part.mAction, uButtonGuideGUI::DEVICE_PAD),
                                            uButtonGuideGUI::DEVICE_PAD);
            paintCell(expected, s32(part.mPos.x), s32(part.mPos.y), s32(sample::kGuideIconSize), kPadGrid, cell);
            nTextPicture::paintShown(expected, *part.mpCaption, mFonts.back(), part.mPos.x + sample::kGuideIconSize,
                                     part.mPos.y + 4.0f);
        }
        return expected;
    }
    static std::string scratchPath(const std::string& name) { return GUIDrawPicture::scratchPath("button-guide", name); }
    // Icon cell `cell` (left, top, right, bottom texels) of `texture` drawn
    // `size` pixels a side from (x0, y0): each pixel whose texels (and
    // their neighbours, which a filter may blend in) are all one colour
    // shows that colour; the rest, and the edges, may take any value.
    static void paintCell(nTextPicture::Picture& picture, s32 x0, s32 y0, s32 size, u32 texture, const f32 cell[4]) {
        paintFace(picture, x0, y0, size, size, 0);
        const f32 step = (cell[2] - cell[0]) / f32(size);
        for (s32 y = 1; y + 1 < size; ++y) {
            for (s32 x = 1; x + 1 < size; ++x) {
                const s32 u0 = s32(cell[0] + step * f32(x)) - 1, v0 = s32(cell[1] + step * f32(y)) - 1;
                const s32 u1 = s32(cell[0] + step * f32(x + 1)), v1 = s32(cell[1] + step * f32(y + 1));
                const u32 texel = sample::guideIconTexel(texture, u32(u0 + 1), u32(v0 + 1));
                bool flat = true;
                for (s32 v = v0; v <= v1 && flat; ++v)
                    for (s32 u = u0; u <= u1 && flat; ++u)
                        flat = u >= s32(cell[0]) && v >= s32(cell[1]) && u < s32(cell[2]) && v < s32(cell[3]) &&
                               sample::guideIconTexel(texture, u32(u), u32(v)) == texel;
                picture.pixels[size_t(y0 + y) * picture.width + size_t(x0 + x)] = flat ? texel & 0xFFFFFFu : nTextPicture::kAny;
            }
        }
    }

    sCamera* mpCameras = nullptr;
    uFreeCamera* mpCamera = nullptr;
    sInputAction* mpInput = nullptr;
    sOption* mpOption = nullptr;
    uButtonGuideGUI* mpBar = nullptr;
    uSubPanelChoiceGUI* mpColumn = nullptr;
    uAppGUI* mpOwner = nullptr;
    std::vector<nGuiTextFixture::GeneratedFont> mFonts;
};

}  // namespace

TEST_F(ButtonGuideDrawTest, TheBarOfTheChoiceColumnShowsTheIconCellsAndCaptionsOfItsItems) {
    nAppKeyTable::overrideCaption(28, 3);
    nAppKeyTable::overrideCaption(56, 5);
    nAppKeyTable::overrideCaption(9, 1);
    mpBar = kxNew<uButtonGuideGUI>();
    mpBar->init();
    ASSERT_NE(mpBar->getLayout(), nullptr);
    mpGUI->setGUI(72, mpBar);
    mpColumn = kxNew<uSubPanelChoiceGUI>();
    mpColumn->init();
    mpOwner = kxNew<uAppGUI>();

    // The column files its request as it comes in; a test owner's higher
    // priority takes the bar until it withdraws.
    mpColumn->setMode(uSubPanelChoiceGUI::MODE_APPEAR);
    mpColumn->postMove();
    cButtonGuideRequest other;
    other.mItems[0].mAction = 1;
    other.mCount = 1;
    other.mPriority = 5000;
    mpGUI->setButtonGuide(mpOwner, other);
    frame();
    EXPECT_EQ(mpGUI->getShownButtonGuide().mItems[0].mAction, 1);
    mpGUI->removeButtonGuide(mpOwner);
    for (u32 f = 0; f < 6; ++f) frame();
    ASSERT_EQ(mpBar->getShownCount(), 3u);
    EXPECT_EQ(mpBar->getShownPart(0).mAction, 28);

    // Right to left from 1790 with the captions' measured widths.
    f32 x = uButtonGuideGUI::RIGHT_EDGE + uButtonGuideGUI::ITEM_GAP;
    for (u32 k = 0; k < 3; ++k) {
        const auto& part = mpBar->getShownPart(2 - k);
        if (part.mAction != 56) {
            EXPECT_GT(part.mCaptionSize.x, 20.0f) << "a caption of the font";
        }
        x -= uButtonGuideGUI::ITEM_GAP + part.mIconSize.x + part.mCaptionSize.x;
        EXPECT_FLOAT_EQ(part.mPos.x, x);
    }

    const std::vector<u8> picture = draw(*mpBar);
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(nGpu::writePng(scratchPath("button-guide.png"), nGpu::Image{kWidth, kHeight, picture}));
    EXPECT_EQ(nTextPicture::countDifferences(picture, barPicture(), "button-guide.png"), 0u);
}

// The requests the sub-panel controller files in the trial's states, each
// taking the bar from the one before: the message state's court-record
// guide (request 17), the cross-examination's (0), the pursue's with the
// witness cursor free both ways (7), and the jury battle's, which keeps the
// jury cross-examination's (0). Each shows the request's items in order,
// a gap apart by their captions' widths at the layout's font size (the
// first request of five binds items the layout has not started yet), and
// as they compute.
TEST_F(ButtonGuideDrawTest, TheTrialStatesRequestsShowTheirIconCellsAndCaptions) {
    mpBar = kxNew<uButtonGuideGUI>();
    mpBar->init();
    ASSERT_NE(mpBar->getLayout(), nullptr);
    mpGUI->setGUI(72, mpBar);
    auto* ctrl = kxNew<uSubPanelCtrlGUI>();
    mpOwner = ctrl;
    ctrl->buildButtonGuides();
    struct Case {
        const char* state;
        u32 request;
        std::vector<s32> buttons;
    };
    const Case cases[] = {{"message (1)", 17, {28, 7, 48, 56, 9}},
                          {"cross-examination (4)", 0, {28, 6, 7, 56, 9}},
                          {"pursue (8)", 7, {60, 59, 31, 28, 7, 56, 9, 1}},
                          {"jury battle (10)", 0, {28, 6, 7, 56, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        mpGUI->setButtonGuide(ctrl, ctrl->mGuide[c.request]);
        for (u32 f = 0; f < 16; ++f) frame();
        ASSERT_EQ(mpBar->getShownCount(), c.buttons.size());
        for (u32 i = 0; i < mpBar->getShownCount(); ++i) EXPECT_EQ(mpBar->getShownPart(i).mAction, c.buttons[i]) << i;
        for (u32 i = 0; i + 1 < mpBar->getShownCount(); ++i) {
            const auto& part = mpBar->getShownPart(i);
            ASSERT_NE(part.mpCaption, nullptr);
            EXPECT_FLOAT_EQ(mpBar->getShownPart(i + 1).mPos.x, part.mPos.x + part.mIconSize.x +
                                                                 part.mpCaption->getExtentWidth() + uButtonGuideGUI::ITEM_GAP)
                << "item " << i;
        }
        const std::vector<u8> picture = draw(*mpBar);
        if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
        const std::string name = "trial-request-" + std::to_string(c.request) + ".png";
        EXPECT_TRUE(nGpu::writePng(scratchPath(name), nGpu::Image{kWidth, kHeight, picture}));
        EXPECT_EQ(nTextPicture::countDifferences(picture, barPicture(), name), 0u);
    }
    mpGUI->removeButtonGuide(ctrl);
}

// A tutorial icon over the same layout: under keyboard input the typed
// row's glyph at its typing position is the key sheet's cell of the key its
// button is bound to (cancel's Z, entry 29: column 5, row 3 of texture 20),
// and nothing else of the layout shows.
TEST_F(ButtonGuideDrawTest, ATutorialIconDrawsTheKeyCellOfItsButtonAtItsPlace) {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    const std::unique_ptr<nWin::System> windows = nWin::System::create(config);
    sAppPad* pads = kxNew<sAppPad>();
    mpInput->mInputMode = mpInput->mInputModeOld = sInputAction::MODE_KEYBOARD;
    auto* icons = kxNew<uTutorialButtonIconGUI>();
    mpOwner = icons;
    icons->init();
    ASSERT_NE(icons->getLayout(), nullptr);
    cTutorialButtonIconList row;
    row.add(1, 0, 400.0f, 300.0f);
    icons->addIcon(row);
    icons->move();
    icons->update();
    icons->updateLayout(uGUI::LayoutRect{0, 0, s32(kWidth), s32(kHeight)});
    const std::vector<u8> picture = draw(*icons);
    kxDelete(pads);
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    EXPECT_TRUE(nGpu::writePng(scratchPath("tutorial-icon.png"), nGpu::Image{kWidth, kHeight, picture}));
    nTextPicture::Picture expected(kWidth, kHeight, 0xFF000000);
    const f32 cell[4] = {5 * 64.0f, 3 * 64.0f, 6 * 64.0f, 4 * 64.0f};
    paintCell(expected, 400, 300, s32(sample::kTutorialGlyphSize), 20, cell);
    EXPECT_EQ(nTextPicture::countDifferences(picture, expected, "tutorial-icon.png"), 0u);
}

TEST(ButtonGuideSampleCaptions, EveryPadButtonFindsAWrittenCaptionInBothLanguages) {
    // A caption number the generated messages leave out draws no text and
    // measures 0 wide.
    nAppKeyTable::resetCaptions();
    for (const char* language : {"jpn", "eng"}) {
        const sample::Messages messages = sample::guideMessages(language);
        for (s32 button = 0; button < s32(sAppPad::BUTTON_NUM); ++button) {
            const s32 number = nAppKeyTable::getButtonCaption(button);
            bool written = false;
            for (const auto& [at, text] : messages) written |= s32(at) == number && !text.empty();
            EXPECT_TRUE(written) << language << " button " << button << " message " << number;
        }
    }
}
