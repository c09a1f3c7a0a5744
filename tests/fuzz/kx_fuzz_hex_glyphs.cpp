// Reads fuzzer bytes as a Unifont hex glyph file (seeded with lines of the
// installed one) and generates a small font over the glyphs it keeps, whose
// images must stay inside their cells of the font's pages.
#include <cstdint>
#include <string_view>

#include "gui_text/GuiTextFixture.h"
#include "gui_text/HexGlyphs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    nGuiTextFixture::GlyphBitmaps glyphs;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!nGuiTextFixture::readHexGlyphs(text, 0x80, glyphs, error)) {
        if (!glyphs.empty() || error.empty()) __builtin_trap();
        return 0;
    }
    std::vector<uint32_t> codes = {0x41, 0x3000};
    for (const auto& [code, glyph] : glyphs) {
        if (code < 0x80 || code > nGuiTextFixture::kHexGlyphCodeMax) __builtin_trap();
        if (glyph.bits.size() != size_t(glyph.width / 8) * glyph.height) __builtin_trap();
        (void)glyph.covered(glyph.width, glyph.height);
        if (codes.size() < 40) codes.push_back(code);
    }
    for (uint32_t fontSize : {8u, 20u}) {
        const nGuiTextFixture::GeneratedFont font =
            nGuiTextFixture::generateFont("font\\hex", codes, fontSize, 64, 0x90A3, &glyphs);
        if (!font.missing.empty()) __builtin_trap();
    }
    return 0;
}
