#pragma once
// Bitmap glyphs of a GNU Unifont ".hex" file: one glyph a line,
// "CODE:BITS" with CODE 4 to 6 hex digits and BITS 32 hex digits (8 x 16
// texels) or 64 (16 x 16), rows from the top, the leftmost texel the highest
// bit. The generated fonts draw their characters beyond ASCII from them.
#include <cstdint>
#include <map>
#include <string_view>
#include <string>
#include <vector>

namespace nGuiTextFixture {

struct GlyphBitmap {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bits;  // rows of width / 8 bytes
    bool covered(uint32_t x, uint32_t y) const;
};
using GlyphBitmaps = std::map<uint32_t, GlyphBitmap>;

inline constexpr uint32_t kHexGlyphHeight = 16;
// The highest code a hex file may name.
inline constexpr uint32_t kHexGlyphCodeMax = 0x10FFFF;

// Adds the glyphs of hex file `text` from code `firstCode` on to `glyphs`
// (a later line of a code replaces an earlier one); false with `error`
// naming the first malformed line, and nothing added. Empty lines are
// skipped, a line may end in "\r".
bool readHexGlyphs(std::string_view text, uint32_t firstCode, GlyphBitmaps& glyphs, std::string& error);

}  // namespace nGuiTextFixture
