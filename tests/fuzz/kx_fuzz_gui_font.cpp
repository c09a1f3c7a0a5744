// Loads fuzzer bytes as a GUI font (seeded with the fonts that
// kx_gui_text_fixture writes) with no resource manager, so no static page is
// found; a loaded font finds its glyphs (the index answering as the search,
// for each code and its neighbours), runs upload steps for a few glyphs
// through the GUI system's queue, and saves what loads again.
#include <cstdint>

#include "core/object/KxObject.h"
#include "gui/font/rGUIFont.h"
#include "GUITextFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    sGUI* gui = fuzzGUI();
    rGUIFont* font = kxNew<rGUIFont>();
    if (loadFuzzBytes(*font, data, size)) {
        for (u32 i = 0; i < font->getGlyphCount(); ++i) {
            const u32 code = font->getGlyphs()[i].Code;
            const rGUIFont::Glyph* glyph = font->findGlyph(code);
            if (glyph == nullptr || glyph->Code != code || glyph != font->searchGlyph(code)) __builtin_trap();
            if (font->findGlyph(code + 1) != font->searchGlyph(code + 1)) __builtin_trap();
            if (font->findGlyph(code - 1) != font->searchGlyph(code - 1)) __builtin_trap();
            (void)font->getTexture(glyph->getTextureIndex());
            (void)font->getVariant(glyph->getVariantIndex());
            (void)font->getOffset(glyph->getOffsetIndex());
        }
        for (u32 code : {0u, 0x20u, 0x41u, 0x3000u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) {
            if (font->findGlyph(code) != font->searchGlyph(code)) __builtin_trap();
        }
        for (u32 i = 0; i < 4 && i < font->getGlyphCount(); ++i) font->requestUpload(i);
        gui->queueFontUpload(font);
        for (u32 step = 0; step < 8; ++step) gui->updateFontUploads();
        while (gui->getFontUploadHead() != nullptr) gui->updateFontUploads();
        const std::vector<uint8_t> saved = saveFuzzResource(*font);
        rGUIFont* again = kxNew<rGUIFont>();
        if (!loadFuzzBytes(*again, saved.data(), saved.size())) __builtin_trap();
        kxDelete(again);
    }
    font->releaseData();
    kxDelete(font);
    return 0;
}
