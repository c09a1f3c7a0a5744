#pragma once
// Pictures of laid-out text for the device draw tests: the shown glyphs of a
// text instance painted from the generated font's pages over a picture (the
// picture, the painting and the comparisons are GlyphPicture.h's), and the
// plain characters of a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/GlyphPicture.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui_text/GuiTextFixture.h"

namespace nTextPicture {

// The glyphs of a laid-out tag list from `first` up to `end` (or its end)
// and no further than its first page, each from its page's texels at its
// laid-out place with the text at (`textX`, `textY`) in its laid-out quad
// (floats 6 and 7 of the tag): white with the coverage in alpha, blended
// over what `picture` holds. Answers the characters passed.
inline u32 paintTags(Picture& picture, const nGUI::MTag* first, const nGUI::MTag* end,
                     const nGuiTextFixture::GeneratedFont& font, f32 textX, f32 textY) {
    u32 shown = 0;
    for (const nGUI::MTag* tag = first; tag != nullptr && tag != end; tag = tag->mpNext) {
        if (tag != first && tag->getKind() == cGUIMessageAnalyzer::KIND_PAGE) break;
        if (tag->getKind() != cGUIMessageAnalyzer::KIND_CHAR) continue;
        ++shown;
        const auto* glyph = tag->getPointer<const rGUIFont::Glyph>(2);
        if (glyph == nullptr || (tag->mKind & cGUIMessageAnalyzer::TAG_ADVANCE) == 0) continue;
        const GlyphTexels texels{glyph->getTextureIndex(), glyph->getX(), glyph->getY(), u32(glyph->Width), u32(glyph->Height)};
        paintGlyph(picture, font, texels, textX + tag->getFloat(4), textY + tag->getFloat(5), tag->getFloat(6),
                   tag->getFloat(7));
    }
    return shown;
}

// The glyphs the text shows of its first shown page (see paintTags). A
// typing text's shown count must be the characters painted; a text that
// does not type shows all of them.
inline void paintShown(Picture& picture, const nGUI::MessageText& text, const nGuiTextFixture::GeneratedFont& font,
                       f32 textX, f32 textY, bool typing = true) {
    const u32 shown = paintTags(picture, text.getFirstShownTag(), text.getShownEndTag(), font, textX, textY);
    // A typing text counts what it has shown; a plain one shows all.
    if (typing && text.isTypingText()) {
        EXPECT_EQ(shown, text.getShownChars());
    }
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
