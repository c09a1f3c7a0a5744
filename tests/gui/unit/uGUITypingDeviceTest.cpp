// A generated layout with a text instance typing a message of generated
// Japanese and English message sets, drawn on the headless device with the
// programs the build writes. For Language[0] = 0 and then 1, the frame
// halfway through the first page and the frame at its end are read back,
// written as PNG files, and compared with pictures painted from the laid-out
// tags and the fonts' pages; the typed characters the unit is told of must
// be the message's characters in order. A text under a gradation overlay
// shows every line's own top-to-bottom run of the overlay texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "gui/filter/cGUIFontFilter.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/message/rGUIMessage.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "gui/support/TextPicture.h"
#include "gui/support/TextTestSupport.h"
#include "platform/gpu/SwapChain.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

using namespace nGuiLayoutFixture;
using M = nGUI::MessageText;
using nTextPicture::plainCodes;

constexpr u32 kWidth = 640, kHeight = 96;
constexpr f32 kTextX = 16, kTextY = 24;
constexpr const char* kLanguages[] = {"jpn", "eng"};
constexpr const char* kFolder = "guityping";

Param uintParam(const char* name, u32 value) {
    Param p = typedParam(name, 7);
    p.words = {value};
    return p;
}

// One text instance showing "COURT" of message set 1 in font 0, typing with
// speed 4 from a state that never ends.
Layout typingLayout() {
    Layout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.rootFirstChild = 0;
    layout.instances = {Instance{40,
                                 "line",
                                 "cGUIInstText",
                                 NONE,
                                 NONE,
                                 {floatParam("PosX", kTextX), floatParam("PosY", kTextY), vectorParam("FontSize", {20, 20, 0, 0}),
                                  uintParam("SamplerState", 2), uintParam("Font", 0), floatParam("TypingSpeed", 4),
                                  uintParam("MessageId", 1), textParam("MessageIndex", "COURT")},
                                 {}}};
    layout.fonts = {{0, std::string(kFolder) + "\\font_jpn"}};
    layout.messages = {{1, std::string(kFolder) + "\\msg_jpn"}};
    layout.flows = {Flow{1, 0, "start", 1}, Flow{2, 2, "show", 0}};
    State show;
    show.transitionKind = 2;
    layout.states = {show};
    return layout;
}

class TypingDeviceTest : public RootPackageRender {
protected:
    static constexpr u32 kItems = 1024;

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        std::filesystem::create_directories(folder());
        mpDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                  static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        RootPackageRender::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder(), ignored);
    }
    static std::string folder() { return std::string("nativeDX11x64/") + kFolder + "-" + std::to_string(getpid()); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::string scratchPath(const std::string& name) {
        const char* dir = std::getenv("KX_TEST_TMP");
        const std::string out = std::string(dir != nullptr ? dir : "/tmp") + "/gui-typing-" + std::to_string(getpid());
        std::filesystem::create_directories(out);
        return out + "/" + name;
    }
    // Draws the unit into a new black target and reads it back.
    std::vector<u8> drawFrame(uGUI* unit, sGUI& gui) {
        if (mpTarget != nullptr) mpTarget->release();
        const std::vector<u8> black(size_t(kWidth) * kHeight * 4, 0);
        mpTarget = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 7u, u32(nDraw::kUsageRenderTarget), 0u,
                                                   static_cast<nDraw::Texture*>(nullptr),
                                                   static_cast<const void*>(black.data()));
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
        gui.prepareFrame();
        unit->draw(mDraw);
        gui.finishFrame();
        mPrograms = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpTarget->getHandle(), 0, kWidth * 4, kHeight);
    }

    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
    bool mPrograms = true;
};

TEST_F(TypingDeviceTest, ATextInstanceTypesTheMessageOfItsLanguage) {
    // Buffers for a page of either language's glyphs.
    ScopedGUI<TextTestGUI> gui(sGUI::Settings{4096, 0x10000, 0x4000, 1});
    std::vector<nGuiTextFixture::GeneratedFont> fonts;
    std::vector<cResource*> held;
    for (const char* language : kLanguages) {
        const nGuiTextFixture::MessageSet set = nGuiTextFixture::sampleMessages(language);
        write(std::string("msg_") + language + ".gmd", nGuiTextFixture::writeGmd(set));
        std::vector<uint32_t> codes = nGuiTextFixture::basicCodes();
        for (const std::string& message : set.messages) {
            for (uint32_t code : nGuiTextFixture::codesOf(message)) codes.push_back(code);
        }
        const std::string base = std::string(kFolder) + "-" + std::to_string(getpid()) + "\\font_" + language;
        nGuiTextFixture::GeneratedFont font = nGuiTextFixture::generateFont(base, codes, 20, 256, rTexture::expectedVersion());
        write(std::string("font_") + language + ".gfd", nGuiTextFixture::writeGfd(font.font));
        for (size_t i = 0; i < font.pages.size(); ++i) {
            write(std::string("font_") + language + "_0" + std::to_string(i) + ".tex", font.pages[i]);
        }
        fonts.push_back(std::move(font));
    }
    // The localised sets and fonts are found only when they are loaded already.
    const std::string prefix = std::string(kFolder) + "-" + std::to_string(getpid()) + "\\";
    for (const char* language : kLanguages) {
        held.push_back(mpManager->getResource(&rGUIMessage::DTI, (prefix + "msg_" + language).c_str(), sResource::OPTION_SYNC));
        held.push_back(mpManager->getResource(&rGUIFont::DTI, (prefix + "font_" + language).c_str(), sResource::OPTION_SYNC));
        ASSERT_NE(held[held.size() - 2], nullptr);
        ASSERT_NE(held.back(), nullptr);
    }

    for (u32 language = 0; language < 2; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        gui->setLanguage(language, 0);
        Layout layout = typingLayout();
        layout.fonts[0].path = prefix + "font_jpn";
        layout.messages[0].path = prefix + "msg_jpn";
        LoadedLayout loaded(layout);
        ASSERT_TRUE(loaded.ok);
        ASSERT_EQ(loaded.header().mpMessages[0].mpResource, held[2 * language]) << "the localised set";
        cTestGUIUnit* unit = kxNew<cTestGUIUnit>();
        unit->setResource(loaded.layout);
        unit->setPlay(true);
        auto* text = static_cast<cGUIInstText*>(unit->findInstance(40));
        ASSERT_NE(text, nullptr);
        text->setActive(true);
        text->raiseTypingFlags(M::TYPING_REPORT_CHARS);
        ASSERT_TRUE(text->hasText());
        ASSERT_EQ(text->getTypingState(), M::TYPING);

        const std::string message = static_cast<rGUIMessage*>(held[2 * language])->getMessage(2);
        const std::string firstPage = message.substr(0, message.find("<PAGE>"));
        const u32 pageChars = u32(plainCodes(firstPage).size());
        const std::string names[2] = {std::string("typing-") + kLanguages[language] + "-half.png",
                                      std::string("typing-") + kLanguages[language] + "-page.png"};
        // Halfway: TypingSpeed 4 shows a character every fourth frame.
        // The first frame leaves the start record, whose clock (and so the
        // tree's delta) stays at zero.
        unit->advanceFrame(1.0f);
        EXPECT_EQ(text->getElapsed(), 0.0f);
        for (u32 frame = 0; frame < 4 * (pageChars / 2); ++frame) unit->advanceFrame(1.0f);
        EXPECT_EQ(text->getShownChars(), pageChars / 2);
        for (u32 shot = 0; shot < 2; ++shot) {
            if (shot == 1) {
                for (u32 frame = 0; frame < 4 * pageChars && text->getTypingState() == M::TYPING; ++frame) {
                    unit->advanceFrame(1.0f);
                }
                EXPECT_EQ(text->getTypingState(), M::WAIT_PAGE) << "the page end waits for NextPage";
                EXPECT_EQ(text->getShownChars(), pageChars);
            }
            unit->advanceFrame(0.0f);
            const std::vector<u8> picture = drawFrame(unit, *gui.gui);
            if (!mPrograms) {
                kxDelete(unit);
                for (cResource* r : held) mpManager->release(r);
                FAIL() << "the root package has no GUI program for the point-sampled text";
            }
            ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
            // Opaque for a person to look at: the target's alpha is the text's coverage.
            std::vector<u8> opaque = picture;
            for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
            EXPECT_TRUE(nGpu::writePng(scratchPath(names[shot]), nGpu::Image{kWidth, kHeight, opaque}));
            nTextPicture::Picture expected(kWidth, kHeight, 0);
            nTextPicture::paintShown(expected, *text, fonts[language], kTextX, kTextY);
            EXPECT_EQ(nTextPicture::countDifferences(picture, expected, names[shot]), 0u);
        }
        EXPECT_EQ(unit->mTyped, plainCodes(firstPage)) << "every typed character in order";
        // The page feed starts the second page from nothing.
        text->nextPage();
        unit->advanceFrame(1.0f);
        EXPECT_EQ(text->getShownChars(), 0u);
        EXPECT_EQ(text->getCurrentPage(), 1u);
        kxDelete(unit);
    }
    for (cResource* r : held) mpManager->release(r);
    gui->setLanguage(0, 0);
}

// A two-line text drawn only through a gradation overlay of a 1 x 2
// texture, red over blue, point-sampled: each line is red in its upper half
// and blue in its lower half, so the overlay follows every line's own top
// and height from the filter block rather than the glyphs' coordinates.
TEST_F(TypingDeviceTest, AGradationOverlaySpansEachLineOfAText) {
    ScopedGUI<TextTestGUI> gui(sGUI::Settings{4096, 0x10000, 0x4000, 1});
    const std::string prefix = std::string(kFolder) + "-" + std::to_string(getpid()) + "\\";
    nGuiTextFixture::MessageSet set;
    set.messages = {"HHHH\nHHHH"};
    set.labels = {{"LINES", 0}};
    write("lines_jpn.gmd", nGuiTextFixture::writeGmd(set));
    nGuiTextFixture::GeneratedFont font =
        nGuiTextFixture::generateFont(prefix + "font_jpn", nGuiTextFixture::basicCodes(), 20, 256, rTexture::expectedVersion());
    write("font_jpn.gfd", nGuiTextFixture::writeGfd(font.font));
    for (size_t i = 0; i < font.pages.size(); ++i) write("font_jpn_0" + std::to_string(i) + ".tex", font.pages[i]);
    nTextureFixture::Tex overlay;
    overlay.version = rTexture::expectedVersion();
    overlay.kind = 1;
    overlay.width = 1;
    overlay.height = 2;
    overlay.faces = {{{0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF}}};
    write("overlay.tex", nTextureFixture::writeTex(overlay));
    std::vector<cResource*> held = {
        mpManager->getResource(&rGUIMessage::DTI, (prefix + "lines_jpn").c_str(), sResource::OPTION_SYNC),
        mpManager->getResource(&rGUIFont::DTI, (prefix + "font_jpn").c_str(), sResource::OPTION_SYNC)};
    ASSERT_NE(held[0], nullptr);
    ASSERT_NE(held[1], nullptr);

    Layout layout = typingLayout();
    layout.fonts[0].path = prefix + "font_jpn";
    layout.messages[0].path = prefix + "lines_jpn";
    std::vector<Param>& params = layout.instances[0].start;
    for (Param& param : params) {
        if (param.name == "MessageIndex") param = textParam("MessageIndex", "LINES");
    }
    params.push_back(uintParam("FontFilter0", 5));
    layout.fileObjects = {{"cGUIFontFilterGradationOverlay", 5, {{0, "rTexture", prefix + "overlay"}}}};
    LoadedLayout loaded(layout);
    ASSERT_TRUE(loaded.ok);
    auto* filter = static_cast<cGUIFontFilter*>(loaded->findFileObject(5));
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(filter->isEnabled()) << "the overlay texture loaded";
    cTestGUIUnit* unit = kxNew<cTestGUIUnit>();
    unit->setResource(loaded.layout);
    unit->setPlay(true);
    auto* text = static_cast<cGUIInstText*>(unit->findInstance(40));
    ASSERT_NE(text, nullptr);
    text->setActive(true);
    ASSERT_TRUE(text->hasText());
    for (u32 frame = 0; frame < 100 && text->getShownChars() < 8; ++frame) unit->advanceFrame(1.0f);
    ASSERT_EQ(text->getShownChars(), 8u);
    unit->advanceFrame(0.0f);
    const std::vector<u8> picture = drawFrame(unit, *gui.gui);
    if (!mPrograms) {
        kxDelete(unit);
        for (cResource* r : held) mpManager->release(r);
        FAIL() << "the root package has no GUI program for the filtered text";
    }
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    std::vector<u8> opaque = picture;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    EXPECT_TRUE(nGpu::writePng(scratchPath("gradation.png"), nGpu::Image{kWidth, kHeight, opaque}));

    // Every covered glyph texel away from a line's middle: red above it,
    // blue below it, at the glyph's coverage.
    u32 checked = 0, wrong = 0, lines = 0;
    f32 top = 0, height = 1;
    for (const nGUI::MTag* tag = text->getFirstShownTag(); tag != nullptr; tag = tag->mpNext) {
        if (tag->getKind() == cGUIMessageAnalyzer::KIND_LINE) {
            top = tag->getFloat(3);
            height = tag->getFloat(1);
            ++lines;
            continue;
        }
        const auto* glyph = tag->getPointer<const rGUIFont::Glyph>(2);
        if (tag->getKind() != cGUIMessageAnalyzer::KIND_CHAR || glyph == nullptr) continue;
        const f32 x0 = tag->getFloat(4), y0 = tag->getFloat(5);
        for (u32 dy = 0; dy < u32(glyph->Height); ++dy) {
            const f32 v = (y0 + f32(dy) + 0.5f - top) / height;
            if (std::fabs(v - 0.5f) * height < 1.0f) continue;
            for (u32 dx = 0; dx < u32(glyph->Width); ++dx) {
                const u32 a = font.pixels[glyph->getTextureIndex()][(size_t(glyph->getY() + dy) * font.pageSize + glyph->getX() + dx) * 4 + 3];
                if (a == 0) continue;
                const size_t at = (size_t(kTextY + y0) + dy) * kWidth + size_t(kTextX + x0) + dx;
                const u32 want[3] = {v < 0.5f ? a : 0, 0, v < 0.5f ? 0 : a};
                ++checked;
                for (u32 c = 0; c < 3; ++c) {
                    if (std::abs(s32(picture[at * 4 + c]) - s32(want[c])) > 2) {
                        if (++wrong <= 8) {
                            ADD_FAILURE() << "pixel " << at % kWidth << "," << at / kWidth << " channel " << c << " is "
                                          << u32(picture[at * 4 + c]) << ", the overlay gives " << want[c];
                        }
                        break;
                    }
                }
            }
        }
    }
    EXPECT_EQ(lines, 2u);
    EXPECT_GT(checked, 100u);
    EXPECT_EQ(wrong, 0u);
    kxDelete(unit);
    for (cResource* r : held) mpManager->release(r);
}

}  // namespace
