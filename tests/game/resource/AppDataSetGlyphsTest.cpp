// The sample fonts' characters beyond ASCII: drawn from the glyph file the
// build names, texel for texel, so Japanese texts read on screen.
#include <gtest/gtest.h>

#include <string>

#include "sampledata/SampleGlyphs.h"

TEST(AppDataSetGlyphsTest, KanaAndKanjiTakeTheGlyphFilesTexels) {
    std::string error;
    const nGuiTextFixture::GlyphBitmaps* glyphs = nSampleData::sampleGlyphs(error);
    ASSERT_NE(glyphs, nullptr) << error;
    // "あ", "キ", "法" and the full-width "？".
    const std::vector<uint32_t> codes = {0x3042, 0x30AD, 0x6CD5, 0xFF1F};
    const nGuiTextFixture::GeneratedFont font = nSampleData::sampleFont("font\\glyphs", codes, 20, 128, 0x90A3);
    EXPECT_TRUE(font.missing.empty());
    ASSERT_EQ(font.font.glyphs.size(), codes.size());
    for (const nGuiTextFixture::Glyph& glyph : font.font.glyphs) {
        SCOPED_TRACE(glyph.code);
        const auto bitmap = glyphs->find(glyph.code);
        ASSERT_NE(bitmap, glyphs->end());
        ASSERT_EQ(uint32_t(glyph.width), bitmap->second.width);
        ASSERT_EQ(uint32_t(glyph.height), bitmap->second.height);
        const uint32_t x = (glyph.location >> 8) & 0xFFF, y = glyph.location >> 20;
        const std::vector<uint8_t>& page = font.pixels[glyph.location & 0xFF];
        uint32_t covered = 0, differing = 0;
        for (uint32_t row = 0; row < bitmap->second.height; ++row)
            for (uint32_t column = 0; column < bitmap->second.width; ++column) {
                const bool on = page[((size_t(y) + row) * font.pageSize + x + column) * 4 + 3] != 0;
                covered += on;
                differing += on != bitmap->second.covered(column, row);
            }
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(covered, 10u) << "a glyph, not a blank";
    }
}
