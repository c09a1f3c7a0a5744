#pragma once
// GUI text fixtures: message sets ("gmd"), fonts ("gfd") with their "tex"
// pages, and icon tables ("gii"), written byte for byte after the file
// formats and independently of the engine's readers. Label checksums are
// the engine's CRC-32 register without the final inversion:
//   kxCrc32(s, start) = zlib crc32(s, start ^ 0xFFFFFFFF) ^ 0xFFFFFFFF
//
// Generated fonts rasterise synthetic glyphs: a built-in 5 x 7 table for
// ASCII, scaled to the size, and for other code points a framed cell with a
// bit pattern taken from the code, or the code's bitmap glyph when the
// caller gives a set of them (HexGlyphs.h). Tests take their expectations
// from the generated metrics and pages, never from stored pictures.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui_text/HexGlyphs.h"

namespace nGuiTextFixture {

// ---- Message sets ----

struct Checksums {
    uint32_t c1, c2, c3;
};
uint32_t crc32Register(const std::string& text, uint32_t start);
Checksums labelChecksums(const std::string& label);

struct Label {
    std::string text;
    uint32_t message = 0;
};

struct MessageSet {
    std::string name;
    std::vector<std::string> messages;  // UTF-8, without their terminating zero
    std::vector<Label> labels;
    uint32_t headerWord = 0xFFFFFFFFu;
    uint64_t headerWord2 = 0;
};

// The file: labels chained into the buckets of their first checksum, bit 31
// on every label whose (c2, c3) pair occurs more than once.
std::vector<uint8_t> writeGmd(const MessageSet& set);

// ---- Fonts ----

struct Glyph {
    uint32_t code = 0;
    float width = 0, height = 0, offsetX = 0, offsetY = 0, advanceX = 0, advanceY = 0;
    uint32_t location = 0;  // bits 0-7 page, 8-19 x, 20-31 y
    uint32_t flags = 0;
};

struct CacheEntry {
    uint32_t source = 0;  // bits 0-7 source page, 8-19 x, 20-31 y
    uint16_t glyph = 0, reserved = 0, link = 0xFFFF, next = 0xFFFF;
};

inline constexpr uint32_t kAttrDynamic = 1u << 0;
inline constexpr uint32_t kAttrInsertSpace = 1u << 2;
inline constexpr uint32_t kAttrRenameTexture = 1u << 3;
inline constexpr uint32_t kGlyphResident = 1u << 4;
inline constexpr uint32_t kGlyphNoImage = 1u << 6;

struct Font {
    uint32_t version = 0x00011107;
    uint32_t attributes = kAttrRenameTexture | kAttrInsertSpace;
    uint32_t suffix = 0;
    uint32_t fontType = 0;
    uint32_t fontSize = 20;
    uint32_t textureNum = 0;
    float verticalLineWidth = 0, verticalCellHeight = 0, maxAscent = 0, maxDescent = 0;
    std::vector<float> offsets;
    std::string name;  // the pages' base name, a resource path without extension
    std::vector<Glyph> glyphs;  // sorted by code
    std::vector<Glyph> variants;
    // Dynamic fonts.
    uint32_t dynamicTextureNum = 1, dynamicTextureSize = 4, cacheFormat = 7, cacheFlags = 0;
    std::vector<CacheEntry> cacheEntries;  // one per glyph
    // Static fonts of type 1 without RenameTexture.
    std::vector<std::string> pageNames;
};

std::vector<uint8_t> writeGfd(const Font& font);

// A font with its pages: `pages[i]` is the "tex" file of page i, white with
// the coverage in alpha, format 7, one level.
struct GeneratedFont {
    Font font;
    uint32_t pageSize = 0;
    std::vector<std::vector<uint8_t>> pages;
    // Page i's pixels, RGBA rows of pageSize texels.
    std::vector<std::vector<uint8_t>> pixels;
    // With bitmap glyphs: the codes beyond ASCII they lack, which got no image.
    std::vector<uint32_t> missing;
};

// Glyphs for `codes` (duplicates dropped) at `fontSize` pixels:
// MaxAscent 0.8 of the size, MaxDescent the rest; ASCII glyphs stand on the
// baseline, other characters fill a full-width cell; space and U+3000 have
// no image. `texVersion` is the pages' version word. With `bitmaps`, the
// characters beyond ASCII take their bitmap glyphs (16 texels high, on the
// baseline two rows above their foot, centred in their advance), clipped
// to the cell of sizes below 16.
GeneratedFont generateFont(const std::string& baseName, std::vector<uint32_t> codes, uint32_t fontSize,
                           uint32_t pageSize, uint16_t texVersion, const GlyphBitmaps* bitmaps = nullptr);
// The same glyphs as a dynamic font with every glyph resident in its cache
// texture (no pages are needed to lay text out with it).
Font residentDynamicFont(const GeneratedFont& generated);

// The code points of UTF-8 text (1-4 byte sequences).
std::vector<uint32_t> codesOf(const std::string& utf8);
// U+0020-U+007E and U+3000-U+3002, which every generated font covers.
std::vector<uint32_t> basicCodes();

// ---- Icon tables ----

struct Icon {
    std::string name;
    uint32_t value = 0;
};
std::vector<uint8_t> writeGii(const std::vector<Icon>& icons, uint32_t version = 0x00010000);

// ---- Style files ----

// One style of a "gst" file; a name of nullopt is stored as 0xFFFFFFFF.
struct Style {
    uint32_t id = 0;
    std::optional<std::string> name;
    uint32_t colour = 0;  // bytes R, G, B, A from the low byte
    // The stored hash; by default kxCrc32 of the name with start 0xFFFFFFFF.
    std::optional<uint32_t> hash;
};

struct StyleFile {
    uint32_t version = 0x10000;
    uint32_t flags = 0;
    uint64_t key = 0;
    std::vector<Style> styles;
    // Overrides of the header: the count and either table's offset (0 for none).
    std::optional<uint32_t> count;
    std::optional<uint64_t> tableOffset;
    std::optional<uint64_t> poolOffset;
};

// The 48-byte header, the 24-byte records at offset 48, then the names.
std::vector<uint8_t> writeGst(const StyleFile& file);

// ---- The sample sets ----

// Message sets of one language ("jpn" or "eng") with the same labels in the
// same message order.
MessageSet sampleMessages(const std::string& language);

}  // namespace nGuiTextFixture
