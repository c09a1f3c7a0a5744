#pragma once
// Pictures of laid-out text for the device draw tests: the shown glyphs of a
// text instance painted from the generated font's pages over a picture,
// the comparison of a read-back picture with a painted one, and the plain
// characters of a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui_text/GuiTextFixture.h"

namespace nTextPicture {

// A painted pixel that may take any value (an edge a rasteriser may put on
// either side); no painting makes it.
inline constexpr u32 kAny = 0x00000001;

// A picture of RGB pixels (bytes R, G, B from the low byte) `width` wide.
struct Picture {
    Picture(u32 w, u32 h, u32 fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    u32 width, height;
    std::vector<u32> pixels;
};

// The glyphs the text shows of its first shown page, each from its page's
// texels at its laid-out place with the text at (`textX`, `textY`): white
// with the coverage in alpha, blended over what `picture` holds. A typing
// text's shown count must be the characters painted; a text that does not
// type shows all of them.
inline void paintShown(Picture& picture, const nGUI::MessageText& text, const nGuiTextFixture::GeneratedFont& font,
                       f32 textX, f32 textY, bool typing = true) {
    const nGUI::MTag* end = text.getShownEndTag();
    u32 shown = 0;
    for (const nGUI::MTag* tag = text.getFirstShownTag(); tag != nullptr && tag != end; tag = tag->mpNext) {
        if (tag != text.getFirstShownTag() && tag->getKind() == cGUIMessageAnalyzer::KIND_PAGE) break;
        if (tag->getKind() != cGUIMessageAnalyzer::KIND_CHAR) continue;
        ++shown;
        const auto* glyph = tag->getPointer<const rGUIFont::Glyph>(2);
        if (glyph == nullptr || (tag->mKind & cGUIMessageAnalyzer::TAG_ADVANCE) == 0) continue;
        const s32 x0 = s32(textX + tag->getFloat(4)), y0 = s32(textY + tag->getFloat(5));
        const std::vector<uint8_t>& page = font.pixels[glyph->getTextureIndex()];
        for (u32 dy = 0; dy < u32(glyph->Height); ++dy) {
            for (u32 dx = 0; dx < u32(glyph->Width); ++dx) {
                const size_t at = (size_t(glyph->getY() + dy) * font.pageSize + glyph->getX() + dx) * 4;
                const u32 a = page[at + 3];
                const s32 x = x0 + s32(dx), y = y0 + s32(dy);
                if (x < 0 || y < 0 || x >= s32(picture.width) || y >= s32(picture.height)) continue;
                u32& pixel = picture.pixels[size_t(y) * picture.width + size_t(x)];
                u32 blended = 0;
                for (u32 shift = 0; shift < 24; shift += 8) {
                    const u32 under = (pixel >> shift) & 0xFF;
                    blended |= ((255 * a + under * (255 - a) + 127) / 255) << shift;
                }
                pixel = blended;
            }
        }
    }
    // A typing text counts what it has shown; a plain one shows all.
    if (typing && text.isTypingText()) {
        EXPECT_EQ(shown, text.getShownChars());
    }
}

// Pixels of `picture` (RGBA bytes) further than 2 from `expected` in a colour
// channel, the first few reported; kAny pixels are not compared.
inline u32 countDifferences(const std::vector<u8>& picture, const Picture& expected, const std::string& what) {
    u32 wrong = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] == kAny) continue;
        for (u32 c = 0; c < 3; ++c) {
            const s32 got = picture[i * 4 + c], want = s32((expected.pixels[i] >> (8 * c)) & 0xFF);
            if (got - want > 2 || want - got > 2) {
                if (++wrong <= 8) {
                    ADD_FAILURE() << what << ": pixel " << i % expected.width << "," << i / expected.width
                                  << " channel " << c << " is " << got << ", the layout says " << want;
                }
                break;
            }
        }
    }
    return wrong;
}

// Pixels of `picture` whose brightest channel differs from the coverage
// that white glyphs painted into `expected` (over black) give it: the shapes
// and places of glyphs drawn in any bright colour. The tolerance grows with
// the coverage by 1/32, as a colour channel below 255 scales it down.
inline u32 countCoverageDifferences(const std::vector<u8>& picture, const Picture& expected, const std::string& what) {
    u32 wrong = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] == kAny) continue;
        const s32 want = s32(expected.pixels[i] & 0xFF);
        s32 got = 0;
        for (u32 c = 0; c < 3; ++c) got = picture[i * 4 + c] > got ? picture[i * 4 + c] : got;
        const s32 tolerance = 2 + want / 32;
        if (got - want > tolerance || want - got > tolerance) {
            if (++wrong <= 8) {
                ADD_FAILURE() << what << ": pixel " << i % expected.width << "," << i / expected.width << " is " << got
                              << " at its brightest, the glyphs give " << want;
            }
        }
    }
    return wrong;
}

// The characters of a message text without its tags and line ends.
inline std::vector<u32> plainCodes(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            i = text.find('>', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (text[i] != '\n') plain += text[i];
    }
    std::vector<u32> codes;
    for (uint32_t c : nGuiTextFixture::codesOf(plain)) codes.push_back(c);
    return codes;
}

}  // namespace nTextPicture
