// The hex glyph reader the sample fonts take their characters beyond ASCII
// from, and fonts generated over its glyphs.
#include <gtest/gtest.h>

#include <string>

#include "gui_text/GuiTextFixture.h"
#include "gui_text/HexGlyphs.h"

namespace {

using namespace nGuiTextFixture;

// The rows of a 16 x 16 frame.
std::string frameRows() {
    std::string rows = "FFFF";
    for (int i = 0; i < 14; ++i) rows += "8001";
    return rows + "FFFF";
}

TEST(HexGlyphsTest, ReadsNarrowAndWideGlyphsFromTheFirstCodeOn) {
    const std::string text = "0041:" + std::string(32, '0') + "\n00E9:" + std::string(16, '8') + std::string(16, '0') +
                             "\r\n\n3042:" + frameRows() + "\n";
    GlyphBitmaps glyphs;
    std::string error;
    ASSERT_TRUE(readHexGlyphs(text, 0x80, glyphs, error)) << error;
    EXPECT_EQ(glyphs.count(0x41), 0u);
    ASSERT_EQ(glyphs.size(), 2u);
    const GlyphBitmap& narrow = glyphs.at(0xE9);
    EXPECT_EQ(narrow.width, 8u);
    EXPECT_EQ(narrow.height, 16u);
    EXPECT_TRUE(narrow.covered(0, 0));
    EXPECT_TRUE(narrow.covered(0, 7));
    EXPECT_FALSE(narrow.covered(1, 0));
    EXPECT_FALSE(narrow.covered(0, 8));
    const GlyphBitmap& wide = glyphs.at(0x3042);
    EXPECT_EQ(wide.width, 16u);
    EXPECT_TRUE(wide.covered(15, 0));
    EXPECT_TRUE(wide.covered(0, 15));
    EXPECT_TRUE(wide.covered(15, 8));
    EXPECT_FALSE(wide.covered(7, 8));
    // Outside the glyph nothing is covered.
    EXPECT_FALSE(wide.covered(16, 0));
    EXPECT_FALSE(wide.covered(0, 16));
}

TEST(HexGlyphsTest, RefusesMalformedLinesAndAddsNothing) {
    const std::string bits(32, '0');
    const char* const lines[] = {
        "3042",                                  // no colon
        ":00",                                   // no code
        "304:00000000000000000000000000000000",  // code too short
        "1234567:00000000000000000000000000000000",
        "110000:00000000000000000000000000000000",  // past the last code
        "30G2:00000000000000000000000000000000",    // not a hex digit
        "3042:0000000000000000000000000000000",     // 31 digits
        "3042:000000000000000000000000000000000000000000000000",  // 48 digits
        "3042:0000000000000000000000000000000X",
    };
    for (const char* line : lines) {
        GlyphBitmaps glyphs;
        std::string error;
        EXPECT_FALSE(readHexGlyphs("00E9:" + bits + "\n" + line + "\n", 0, glyphs, error)) << line;
        EXPECT_TRUE(glyphs.empty()) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << line << ": " << error;
    }
}

TEST(HexGlyphFontTest, DrawsBitmapGlyphsAndNamesTheMissing) {
    GlyphBitmaps glyphs;
    std::string error;
    ASSERT_TRUE(readHexGlyphs("3042:" + frameRows() + "\n", 0x80, glyphs, error)) << error;
    const GeneratedFont font = generateFont("font\\hex", {0x41, 0x3042, 0x3044, 0x3000}, 20, 128, 0x90A3, &glyphs);
    EXPECT_EQ(font.missing, std::vector<uint32_t>{0x3044});
    const auto glyphOf = [&](uint32_t code) {
        for (const Glyph& glyph : font.font.glyphs)
            if (glyph.code == code) return glyph;
        ADD_FAILURE() << "no glyph " << code;
        return Glyph{};
    };
    const Glyph wide = glyphOf(0x3042);
    EXPECT_EQ(wide.width, 16.0f);
    EXPECT_EQ(wide.height, 16.0f);
    EXPECT_EQ(wide.advanceX, 20.0f);
    EXPECT_EQ(wide.offsetX, 2.0f);
    // Its foot two rows under the baseline (the ascent of 16).
    EXPECT_EQ(wide.offsetY + wide.height, font.font.maxAscent + 2.0f);
    const uint32_t x = (wide.location >> 8) & 0xFFF, y = wide.location >> 20;
    const auto alpha = [&](uint32_t dx, uint32_t dy) {
        return font.pixels[wide.location & 0xFF][((size_t(y) + dy) * font.pageSize + x + dx) * 4 + 3];
    };
    EXPECT_EQ(alpha(0, 0), 0xFF);
    EXPECT_EQ(alpha(15, 15), 0xFF);
    EXPECT_EQ(alpha(7, 8), 0);
    EXPECT_NE(glyphOf(0x3044).flags & kGlyphNoImage, 0u);
    // ASCII keeps the built-in glyphs: 5 x 7 scaled by 2.
    EXPECT_EQ(glyphOf(0x41).width, 10.0f);
    EXPECT_NE(glyphOf(0x3000).flags & kGlyphNoImage, 0u);
}

}  // namespace
