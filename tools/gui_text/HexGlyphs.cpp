#include "gui_text/HexGlyphs.h"

#include <algorithm>

namespace nGuiTextFixture {

namespace {

// The value of a hex digit, -1 for any other character.
int hexGlyphDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The code of a line's first field: 4 to 6 digits, at most kHexGlyphCodeMax.
bool hexGlyphCode(std::string_view field, uint32_t& code) {
    if (field.size() < 4 || field.size() > 6) return false;
    code = 0;
    for (char c : field) {
        const int digit = hexGlyphDigit(c);
        if (digit < 0) return false;
        code = code << 4 | uint32_t(digit);
    }
    return code <= kHexGlyphCodeMax;
}

bool hexGlyphBits(std::string_view field, GlyphBitmap& glyph) {
    if (field.size() != 32 && field.size() != 64) return false;
    glyph.height = kHexGlyphHeight;
    glyph.width = field.size() == 32 ? 8 : 16;
    glyph.bits.assign(field.size() / 2, 0);
    for (size_t i = 0; i < field.size(); ++i) {
        const int digit = hexGlyphDigit(field[i]);
        if (digit < 0) return false;
        glyph.bits[i / 2] = uint8_t(glyph.bits[i / 2] | digit << (i % 2 == 0 ? 4 : 0));
    }
    return true;
}

}  // namespace

bool GlyphBitmap::covered(uint32_t x, uint32_t y) const {
    const size_t rowBytes = (size_t(width) + 7) / 8;
    const size_t at = size_t(y) * rowBytes + x / 8;
    return x < width && y < height && at < bits.size() && (bits[at] >> (7 - x % 8) & 1) != 0;
}

bool readHexGlyphs(std::string_view text, uint32_t firstCode, GlyphBitmaps& glyphs, std::string& error) {
    GlyphBitmaps read;
    size_t lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        uint32_t code = 0;
        GlyphBitmap glyph;
        if (colon == std::string_view::npos || !hexGlyphCode(line.substr(0, colon), code) ||
            !hexGlyphBits(line.substr(colon + 1), glyph)) {
            error = "line " + std::to_string(lineNumber) + " is not \"CODE:BITS\" of a 8 x 16 or 16 x 16 glyph";
            return false;
        }
        if (code >= firstCode) read[code] = std::move(glyph);
    }
    for (auto& [code, glyph] : read) glyphs[code] = std::move(glyph);
    return true;
}

}  // namespace nGuiTextFixture
