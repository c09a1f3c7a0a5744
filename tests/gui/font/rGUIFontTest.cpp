// The font resource: glyph search, page names, the dynamic cache's cells and
// textures, saving, releasing, the upload queue's step, and damaged files.
#include "gui/font/rGUIFont.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/property/KxPropertyList.h"
#include "gui/support/TextTestSupport.h"
#include "render/objects/DrawTexture.h"

namespace {

using namespace nGuiTextFixture;
using LoadedFont = LoadedResource<rGUIFont>;

template <class T>
void put(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

Font staticFont(std::vector<Glyph> glyphs) {
    Font font;
    font.name = "font\\test";
    font.glyphs = std::move(glyphs);
    return font;
}

TEST(rGUIFontTest, GlyphsAreFoundOnlyInsideTheirCodeRange) {
    LoadedFont one(writeGfd(staticFont({{0x41, 12, 16, 1, 0, 14, 16, 0, 0}})));
    ASSERT_TRUE(one.ok);
    ASSERT_NE(one->findGlyph(0x41), nullptr);
    EXPECT_EQ(one->findGlyph(0x41)->AdvanceX, 14.0f);
    for (u32 code : {0x40u, 0x42u, 0u, 0xFFFFFFFFu}) EXPECT_EQ(one->findGlyph(code), nullptr) << code;

    std::vector<Glyph> many;
    for (u32 code = 10; code < 400; code += 3) many.push_back({code, 1, 1, 0, 0, 1, 1, 0, 0});
    LoadedFont font(writeGfd(staticFont(many)));
    ASSERT_TRUE(font.ok);
    for (u32 code = 0; code < 420; ++code) {
        const rGUIFont::Glyph* glyph = font->findGlyph(code);
        const bool present = code >= 10 && code < 400 && (code - 10) % 3 == 0;
        ASSERT_EQ(glyph != nullptr, present) << code;
        if (glyph != nullptr) {
            EXPECT_EQ(glyph->Code, code);
        }
    }
    LoadedFont empty(writeGfd(staticFont({})));
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty->findGlyph(0x41), nullptr);
}

// The index built at load answers every code as the search does: each
// glyph's code and its neighbours, the edges of the 256-code blocks and of
// the indexed range, and codes past it.
TEST(rGUIFontTest, GlyphIndexAnswersAsTheSearch) {
    auto glyphsOf = [](std::vector<u32> codes) {
        std::vector<Glyph> glyphs;
        for (u32 code : codes) glyphs.push_back({code, 1, 1, 0, 0, f32(glyphs.size()), 1, 0, 0});
        return glyphs;
    };
    std::vector<u32> wide;
    for (u32 code = 0x20; code < 0x3000; code += 37) wide.push_back(code);
    std::vector<u32> full(0xFFFF);
    for (u32 i = 0; i < full.size(); ++i) full[i] = i * 2;
    const struct {
        const char* what;
        std::vector<u32> codes;
        bool indexed;
    } cases[] = {
        {"block edges", {0, 0xFF, 0x100, 0x1FF, 0x4E00, 0x4EFF}, true},
        {"equal codes", {0x41, 0x41, 0x41, 0x42, 0x3042, 0x3042}, true},
        {"blocks far apart", wide, true},
        {"the last Unicode code and past it", {0x30, 0x10FFFF, 0x110000, 0x7FFFFFFF, 0xFFFFFFFF}, true},
        {"only codes past Unicode", {0x110000, 0x200000}, false},
        {"more glyphs than 16-bit numbers", full, false},
    };
    for (const auto& c : cases) {
        LoadedFont font(writeGfd(staticFont(glyphsOf(c.codes))));
        ASSERT_TRUE(font.ok) << c.what;
        EXPECT_EQ(font->hasGlyphIndex(), c.indexed) << c.what;
        std::vector<u32> probes = {0, 1, 0xFF, 0x100, 0x10FFFF, 0x110000, 0xFFFFFFFE, 0xFFFFFFFF};
        for (u32 code : c.codes) probes.insert(probes.end(), {code - 1, code, code + 1, code | 0xFF, code & ~0xFFu});
        for (u32 code : probes) {
            const rGUIFont::Glyph* found = font->findGlyph(code);
            ASSERT_EQ(found, font->searchGlyph(code)) << c.what << " " << code;
            if (found != nullptr) {
                ASSERT_EQ(found->Code, code) << c.what;
            }
        }
    }
    // The index goes with the glyphs.
    LoadedFont font(writeGfd(staticFont(glyphsOf({0x41}))));
    font->releaseData();
    EXPECT_FALSE(font->hasGlyphIndex());
    EXPECT_EQ(font->findGlyph(0x41), nullptr);
}

TEST(rGUIFontTest, PageNamesTakeTheSuffixOfTheirCode) {
    rGUIFont font;
    LoadedFont named(writeGfd(staticFont({})));
    ASSERT_TRUE(named.ok);
    const struct {
        u32 suffix;
        const char* name;
    } cases[] = {{0, "font\\test_02"},        {1, "font\\test_02_ID"},     {3, "font\\test_02_ID_HQ"},
                 {6, "font\\test_02_AM_NOMIP"}, {7, "font\\test_02"}, {8, "font\\test_02"}, {255, "font\\test_02"}};
    for (const auto& c : cases) {
        named->setSuffix(c.suffix);
        char out[260];
        named->formatPageName(out, sizeof(out), 2);
        EXPECT_STREQ(out, c.name) << c.suffix;
    }
    // The defaults of a new font.
    EXPECT_EQ(font.getSuffix(), 3u);
    EXPECT_EQ(font.getFontSize(), 20u);
    EXPECT_TRUE(font.getRenameTexture());
    EXPECT_EQ(font.getDynamicTextureNum(), 1u);
    EXPECT_EQ(font.getDynamicTextureSize(), 4u);
    EXPECT_EQ(font.getVersion(), 0x11107u);
    EXPECT_STREQ(font.getExtension(), "gfd");
}

Font dynamicFont(u32 format, float width) {
    Font font = staticFont({{0x41, width, 10, 0, 0, 14, 16, 0, 0}, {0x42, 5, 3, 0, 0, 6, 16, 1, 0}});
    font.attributes |= kAttrDynamic;
    font.maxAscent = 7.2f;
    font.maxDescent = 2.0f;
    font.textureNum = 1;
    font.cacheFormat = format;
    font.dynamicTextureNum = 2;
    font.dynamicTextureSize = 7;
    font.cacheEntries.resize(2);
    font.cacheEntries[1].source = 0x00501000;
    return font;
}

TEST(rGUIFontTest, DynamicCellsFitTheLargestGlyphInWholeBlocks) {
    LoadedFont blocks(writeGfd(dynamicFont(24, 13)));
    ASSERT_TRUE(blocks.ok);
    EXPECT_EQ(blocks->getCellWidth(), 16u) << "13 texels in blocks of 4";
    EXPECT_EQ(blocks->getCellHeight(), 12u) << "9.7 rounds to 9, the 10-texel glyph to 12";
    EXPECT_EQ(blocks->getCacheRows(), 64u / 12u);
    LoadedFont texels(writeGfd(dynamicFont(7, 13)));
    ASSERT_TRUE(texels.ok);
    EXPECT_EQ(texels->getCellWidth(), 13u);
    EXPECT_EQ(texels->getCellHeight(), 10u);
    // Two cache textures of the 64 x 64 size; index 2 is past them.
    ASSERT_NE(texels->getTexture(0), nullptr);
    EXPECT_EQ(texels->getTexture(0)->getWidth(), 64u);
    EXPECT_NE(texels->getTexture(1), nullptr);
    EXPECT_EQ(texels->getTexture(2), nullptr);
    EXPECT_EQ(texels->getCacheEntries()[1].mGlyph, 1u);
    EXPECT_EQ(texels->getCacheEntries()[1].mNext, rGUIFont::NO_ENTRY);
    EXPECT_EQ(texels.saved(), writeGfd([] {
                  Font font = dynamicFont(7, 13);
                  font.cacheEntries[0].glyph = 0;
                  font.cacheEntries[1].glyph = 1;
                  return font;
              }()));
    // Released: the defaults again, and a second release does nothing.
    texels->releaseData();
    EXPECT_EQ(texels->getDynamicTextureNum(), 1u);
    EXPECT_EQ(texels->getTextureNum(), 0u);
    EXPECT_EQ(texels->getTexture(0), nullptr);
    EXPECT_EQ(texels->findGlyph(0x41), nullptr);
    texels->releaseData();
    EXPECT_EQ(texels->getGlyphCount(), 0u);
}

TEST(rGUIFontTest, StaticFontsWithoutTheirPagesFail) {
    // No resource manager: no page can be got.
    Font font = staticFont({{0x41, 1, 1, 0, 0, 1, 1, 0, 0}});
    font.textureNum = 1;
    LoadedFont missing(writeGfd(font));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing->getTextureNum(), 0u);
    EXPECT_EQ(missing->findGlyph(0x41), nullptr);
    EXPECT_EQ(missing->getTexture(0), nullptr);
    // Without pages a static font loads, and has no texture for any glyph.
    LoadedFont pageless(writeGfd(staticFont({{0x41, 1, 1, 0, 0, 1, 1, 0, 0}})));
    ASSERT_TRUE(pageless.ok);
    EXPECT_EQ(pageless->getTexture(0), nullptr);
    EXPECT_EQ(pageless.saved(), pageless.image);
}

TEST(rGUIFontTest, DamagedFilesAreRefused) {
    const Font good = dynamicFont(7, 13);
    const std::vector<uint8_t> bytes = writeGfd(good);
    ASSERT_TRUE(LoadedFont(bytes).ok);
    const size_t glyphsAt = 56 + 4 + good.name.size() + 1;
    const size_t dynamicAt = glyphsAt + 36 * 2;
    struct Case {
        const char* what;
        size_t at;
        u32 value;
    };
    const Case cases[] = {
        {"magic", 0, 0x00444648},
        {"version 0x11106", 4, 0x11106},
        {"glyph count past the file", 28, 1000},
        {"variant count past the file", 32, 1000},
        {"offset count past the file", 36, 0x40000000},
        {"name past the file", 56, 5000},
        {"more pages than texture indexes", 24, 257},
        {"cache size 14", dynamicAt + 4, 14},
        {"cache size 15", dynamicAt + 4, 15},
        {"unknown cache format", dynamicAt + 8, 48},
        {"cube cache flags", dynamicAt + 12, 0x8},
        {"glyphs out of order", glyphsAt + 36, 0x40},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        put<u32>(damaged, c.at, c.value);
        LoadedFont font(damaged);
        EXPECT_FALSE(font.ok) << c.what;
        EXPECT_EQ(font->getGlyphCount(), 0u) << c.what;
    }
    EXPECT_FALSE(LoadedFont(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)).ok) << "cut cache entries";
    // Named pages whose lengths leave the name block.
    Font named = staticFont({});
    named.fontType = 1;
    named.attributes &= ~kAttrRenameTexture;
    named.textureNum = 2;
    named.pageNames = {"tex\\a", "tex\\bc"};
    std::vector<uint8_t> names = writeGfd(named);
    put<u32>(names, names.size() - 4, 7);
    EXPECT_FALSE(LoadedFont(names).ok);
}

// The upload step: an entry marked for upload whose page cannot be requested
// ends the run with the entry still pending, and the GUI system's queue lets
// the font go when its step reports done.
TEST(rGUIFontTest, UploadRunsEndWhenThePageCannotBeRequested) {
    ScopedGUI<TextTestGUI> gui(kTextGUISettings);
    LoadedFont font(writeGfd(dynamicFont(7, 13)));
    ASSERT_TRUE(font.ok);
    EXPECT_TRUE(font->updateDynamicTexture()) << "nothing pending";
    EXPECT_FALSE(font->requestUpload(5)) << "no such glyph";
    ASSERT_TRUE(font->requestUpload(1));
    EXPECT_TRUE(font->isUploadPending());
    EXPECT_EQ(font->getUploadState(), u32{rGUIFont::UPLOAD_FIND_PAGE});
    gui->queueFontUpload(font.resource);
    gui->queueFontUpload(font.resource);
    EXPECT_EQ(gui->getFontUploadHead(), font.resource);
    EXPECT_EQ(font->mpNextUpload, nullptr) << "queued once";
    gui->updateFontUploads();
    EXPECT_EQ(gui->getFontUploadHead(), nullptr);
    EXPECT_FALSE(font->isUploadPending());
    EXPECT_EQ(font->getUploadState(), u32{rGUIFont::UPLOAD_IDLE});
    EXPECT_NE(font->findGlyph(0x42)->Flags & rGUIFont::GLYPH_UPLOAD_PENDING, 0u);
}

// A dynamic font's file marks glyphs resident whose images its fresh cache
// does not hold: a font in a slot has them copied in once a load, and they
// stay usable while the page is fetched, or when it cannot be.
TEST(rGUIFontTest, ResidentGlyphsOfAFontInASlotAreFilledInOnceALoad) {
    ScopedGUI<TextTestGUI> gui(kTextGUISettings);
    Font file = dynamicFont(7, 13);
    file.glyphs[0].flags = kGlyphResident;
    file.glyphs[1].flags = kGlyphResident | kGlyphNoImage;
    LoadedFont font(writeGfd(file));
    ASSERT_TRUE(font.ok);
    font->addState(cResource::STATE_LOADED);
    gui->setFontSlot(font.resource, 0);
    for (u32 pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first load" : "loaded again");
        gui->updateFontUploads();
        const rGUIFont::Glyph* image = font->findGlyph(0x41);
        const rGUIFont::Glyph* blank = font->findGlyph(0x42);
        EXPECT_NE(image->Flags & rGUIFont::GLYPH_UPLOAD_PENDING, 0u) << "marked, its page missing";
        EXPECT_NE(image->Flags & rGUIFont::GLYPH_RESIDENT, 0u) << "still usable";
        EXPECT_EQ(blank->Flags & rGUIFont::GLYPH_UPLOAD_PENDING, 0u) << "no image to copy";
        EXPECT_EQ(gui->getFontUploadHead(), nullptr) << "the run ended without its page";
        EXPECT_FALSE(font->isUploadPending());
        EXPECT_FALSE(font->requestCacheFill()) << "once a load";
        ASSERT_TRUE(font.load(writeGfd(file)));
    }
    gui->setFontSlot(nullptr, 0);
}

// A display change rebuilds the cache textures empty: the fill comes again
// for the glyphs resident by then, though only once the running upload is
// over, and once a rebuild.
TEST(rGUIFontTest, ACacheTextureMadeAnewIsFilledAgain) {
    Font file = dynamicFont(7, 13);
    file.glyphs[0].flags = kGlyphResident;
    LoadedFont font(writeGfd(file));
    ASSERT_TRUE(font.ok);
    nDraw::Texture* cache = font->getTexture(0);
    ASSERT_NE(cache, nullptr);
    rGUIFont::Glyph& glyph = font->getGlyphs()[0];
    // A finished fill: the glyph's image is in the cache.
    const auto finishRun = [&] {
        while (!font->updateDynamicTexture()) {
        }
        glyph.Flags = (glyph.Flags & ~rGUIFont::GLYPH_UPLOAD_PENDING) | rGUIFont::GLYPH_RESIDENT;
    };
    ASSERT_TRUE(font->requestCacheFill());
    finishRun();
    EXPECT_FALSE(font->requestCacheFill()) << "nothing lost";

    ASSERT_TRUE(font->requestUpload(1));
    cache->mRecreated = true;
    EXPECT_FALSE(font->requestCacheFill()) << "during a run";
    EXPECT_TRUE(cache->mRecreated) << "kept for after the run";
    finishRun();
    EXPECT_TRUE(font->requestCacheFill()) << "after the run";
    EXPECT_FALSE(cache->mRecreated);
    EXPECT_NE(glyph.Flags & rGUIFont::GLYPH_UPLOAD_PENDING, 0u);
    finishRun();
    EXPECT_FALSE(font->requestCacheFill()) << "once a rebuild";
}

TEST(rGUIFontTest, PropertiesReadTheFontWords) {
    LoadedFont font(writeGfd(dynamicFont(7, 13)));
    ASSERT_TRUE(font.ok);
    KxPropertyList list;
    font->buildPropertyList(list);
    for (const char* name : {"isDynamic", "LayoutEvenIntervals", "Suffix", "FontType", "FontSize", "TextureNum",
                             "MaxAscent", "MaxDescent", "IsInsertSpace", "RenameTexture", "DynamicTextureNum",
                             "DynamicTextureSize"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
    list.clear();
    EXPECT_TRUE(font->getIsDynamic());
    EXPECT_EQ(font->getDynamicTextureNum(), 2u);
    EXPECT_FLOAT_EQ(font->getMaxAscent(), 7.2f);
}

}  // namespace
