// Generated Japanese and English message sets and fonts (with their pages as
// texture files) loaded through the resource manager on the headless
// device; the same labelled message laid out in both languages, its
// characters where the fonts' metrics put them, and its unknown tag turned
// into a command tag at its place by the GUI system's tag handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/resource/sResource.h"
#include "core/support/FileTestSupport.h"
#include "gui/font/rGUIFont.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/message/rGUIMessage.h"
#include "gui/support/TextTestSupport.h"
#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"
#include "render/texture/rTexture.h"

namespace {

using namespace nGuiTextFixture;
using A = cGUIMessageAnalyzer;

class TextLanguagesTest : public HeadlessRender {
protected:
    static constexpr const char* kLanguages[] = {"jpn", "eng"};

    void SetUp() override {
        HeadlessRender::SetUp();
        render().mSRGBEnable = false;
        std::filesystem::create_directories(mDir.host("nativeDX11x64/gui"));
        kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str());
        mpManager = kxNew<sResource>();
        for (const char* language : kLanguages) {
            const MessageSet set = sampleMessages(language);
            write("gui/msg_" + std::string(language) + ".gmd", writeGmd(set));
            std::vector<uint32_t> codes = basicCodes();
            for (const std::string& message : set.messages) {
                for (uint32_t code : codesOf(message)) codes.push_back(code);
            }
            const std::string name = "font_" + std::string(language);
            GeneratedFont font = generateFont("gui\\" + name, codes, 20, 256, 0x90A3);
            write("gui/" + name + ".gfd", writeGfd(font.font));
            for (size_t i = 0; i < font.pages.size(); ++i) {
                write("gui/" + name + "_0" + std::to_string(i) + ".tex", font.pages[i]);
            }
            mFonts.push_back(std::move(font));
        }
    }
    void TearDown() override {
        kxDelete(mpManager);
        HeadlessRender::TearDown();
    }
    void write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(mDir.host("nativeDX11x64/" + path), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    template <class T>
    T* get(const std::string& path) {
        cResource* resource = mpManager->getResource(&T::DTI, path.c_str(), sResource::OPTION_SYNC);
        return kxCast<T>(resource);
    }

    cCurrentDirectoryScope mScope;
    ScratchDir mDir;
    sResource* mpManager = nullptr;
    std::vector<GeneratedFont> mFonts;
};

TEST_F(TextLanguagesTest, TheSameLabelLaysOutInBothLanguagesByTheFontsMetrics) {
    ScopedGUI<TextTestGUI> gui(kTextGUISettings);
    static int payload = 0;
    gui->mOnTag = [](cGUIMessageAnalyzer& analyzer, u32 code, const char* argument, bool closing) {
        if (code == A::tagCode("CMD") && !closing && std::string(argument) == "7") {
            analyzer.addCommandNode(&payload, 0.0f, 0.0f);
        }
    };
    for (size_t language = 0; language < 2; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        const std::string code = kLanguages[language];
        rGUIMessage* messages = get<rGUIMessage>("gui\\msg_" + code);
        rGUIFont* font = get<rGUIFont>("gui\\font_" + code);
        ASSERT_NE(messages, nullptr);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->getTexture(0), nullptr) << "the page is a device texture";
        EXPECT_EQ(font->getTexture(0)->getWidth(), 256u);
        EXPECT_EQ(font->getPage(0)->getPath(), std::string("gui\\font_") + code + "_00");
        EXPECT_FALSE(rGUIMessage::isValidMessage(messages->getMessage(u32(messages->getMessageIndex("PLACEHOLDER")))));

        const s32 index = messages->getMessageIndex("GREETING");
        ASSERT_EQ(index, 1);
        const std::string text = messages->getMessage(u32(index));
        TestTextTarget target;
        target.fonts = {font};
        target.settings.mSizeX = 0;
        target.settings.mSizeY = 0;
        target.settings.mLetterSpace = 1;
        target.settings.mOriginX = 30;
        target.settings.mOriginY = 40;
        u32 status = 0;
        nGUI::MTag* list = analyzeText(target, text, &status);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(status, 0u);

        // The characters before and after the tag, placed by the generator's metrics.
        const size_t tagAt = text.find("<CMD 7>");
        const std::vector<uint32_t> before = codesOf(text.substr(0, tagAt));
        std::vector<uint32_t> all = before;
        for (uint32_t c : codesOf(text.substr(tagAt + 7))) all.push_back(c);
        const Font& metrics = mFonts[language].font;
        auto glyphOf = [&metrics](uint32_t c) {
            return *std::find_if(metrics.glyphs.begin(), metrics.glyphs.end(), [c](const Glyph& g) { return g.code == c; });
        };
        f32 pen = 30;
        size_t n = 0;
        f32 commandX = -1;
        for (const nGUI::MTag* tag = list; tag != nullptr; tag = tag->mpNext) {
            if (tag->getKind() == A::KIND_COMMAND) {
                EXPECT_EQ(n, before.size()) << "the command stands where its tag stood";
                EXPECT_EQ(tag->getPayload(), &payload);
                commandX = tag->getFloat(2);
                EXPECT_EQ(tag->getFloat(3), 40.0f);
                continue;
            }
            if (tag->getKind() != A::KIND_CHAR) continue;
            ASSERT_LT(n, all.size());
            const Glyph glyph = glyphOf(all[n]);
            EXPECT_EQ(tag->getPointer<const rGUIFont::Glyph>(2)->Code, all[n]);
            EXPECT_EQ(tag->getFloat(4), pen + glyph.offsetX) << n;
            EXPECT_EQ(tag->getFloat(5), 40 + glyph.offsetY) << n;
            pen += glyph.advanceX + 1;
            ++n;
        }
        EXPECT_EQ(n, all.size());
        f32 penAtTag = 30;
        for (uint32_t c : before) penAtTag += glyphOf(c).advanceX + 1;
        EXPECT_EQ(commandX, penAtTag);
        ASSERT_EQ(gui->mTagCalls.size(), language + 1);
        gui->releaseMessageTags(&list);
        mpManager->release(font);
        mpManager->release(messages);
    }
    EXPECT_EQ(gui->getFreeTagCount(), gui->getTagCount());
}

// A dynamic font over the English page: requested glyphs are copied, one
// per step, from their page into the cells their locations name, and a
// cell that would leave the cache texture is not written but still counts
// as resident.
TEST_F(TextLanguagesTest, DynamicFontsCopyRequestedGlyphsFromTheirPages) {
    ScopedGUI<TextTestGUI> gui(kTextGUISettings);
    Font dynamic = residentDynamicFont(mFonts[1]);
    auto indexOf = [&dynamic](uint32_t code) {
        return u32(std::find_if(dynamic.glyphs.begin(), dynamic.glyphs.end(), [code](const Glyph& g) { return g.code == code; }) -
                   dynamic.glyphs.begin());
    };
    const u32 a = indexOf('A');
    const u32 b = indexOf('B');
    for (Glyph& glyph : dynamic.glyphs) glyph.flags &= ~kGlyphResident;
    dynamic.glyphs[a].location = 200u << 8 | 200u << 20;
    dynamic.glyphs[b].location = 10u << 8 | 250u << 20;  // 14 rows from 250 pass 256
    LoadedResource<rGUIFont> font(writeGfd(dynamic));
    ASSERT_TRUE(font.ok);
    // The page is loaded already, so the queued request finds it.
    cResource* page = get<rTexture>("gui\\font_eng_00");
    ASSERT_NE(page, nullptr);
    nDraw::Texture* cache = font->getTexture(0);
    ASSERT_NE(cache, nullptr);
    {
        nDraw::Texture::LockedRect clear = cache->lock(0, 1, nullptr);
        ASSERT_NE(clear.mpData, nullptr);
        for (u32 row = 0; row < 256; ++row) std::memset(static_cast<u8*>(clear.mpData) + row * clear.mRowPitch, 0, 256 * 4);
        cache->unlock(0);
    }
    font->setUploadLimit(1);
    ASSERT_TRUE(font->requestUpload(a));
    ASSERT_TRUE(font->requestUpload(b));
    gui->queueFontUpload(font.resource);
    u32 steps = 0;
    for (; gui->getFontUploadHead() != nullptr && steps < 100; ++steps) gui->updateFontUploads();
    EXPECT_EQ(gui->getFontUploadHead(), nullptr);
    EXPECT_GE(steps, 3u) << "find and request the page, then one copy per step";
    for (u32 index : {a, b}) {
        EXPECT_EQ(font->getGlyphs()[index].Flags & (rGUIFont::GLYPH_RESIDENT | rGUIFont::GLYPH_UPLOAD_PENDING),
                  rGUIFont::GLYPH_RESIDENT);
    }
    const Glyph& source = mFonts[1].font.glyphs[a];
    const std::vector<uint8_t>& pixels = mFonts[1].pixels[0];
    nDraw::Texture::LockedRect copied = cache->lock(0, 0, nullptr);
    ASSERT_NE(copied.mpData, nullptr);
    const u8* texels = static_cast<const u8*>(copied.mpData);
    u32 covered = 0;
    for (u32 y = 0; y < u32(source.height); ++y) {
        for (u32 x = 0; x < u32(source.width); ++x) {
            const size_t from = (size_t((source.location >> 20) + y) * 256 + ((source.location >> 8) & 0xFFF) + x) * 4;
            ASSERT_EQ(texels[(200 + y) * copied.mRowPitch + (200 + x) * 4 + 3], pixels[from + 3]) << x << ", " << y;
            covered += pixels[from + 3] != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 0u);
    for (u32 x = 10; x < 20; ++x) EXPECT_EQ(texels[250 * copied.mRowPitch + x * 4 + 3], 0u) << "B was not copied";
    cache->unlock(0);
    mpManager->release(page);
}

}  // namespace
