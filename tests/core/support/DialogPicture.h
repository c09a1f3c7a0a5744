#pragma once
// The system dialog's generated layout (nSampleData::dialogLayout) as the
// open dialog shows it, computed from the generator's places and colours:
// the back panel's face, the window's and each shown button's in the
// sequence it plays, the texts' boxes left to any value; and the glyph
// pixels of a text's box. The dialog's own draw tests and the whole-program
// runs read their frames against it.
#include <cstdint>
#include <vector>

#include "core/support/GlyphPicture.h"
#include "sampledata/DialogLayouts.h"

namespace nDialogPicture {

using Box = nSampleData::DialogWindowPlace;

inline constexpr uint32_t kScreenWidth = 1280, kScreenHeight = 720;
// A glyph's pixel: brighter than any face of the dialog under it by this much.
inline constexpr int kInkLift = 64;

// `box` moved by (x, y).
inline Box onScreen(const Box& box, float x, float y) { return {x + box.x, y + box.y, box.width, box.height}; }

// The label of the button of window `size` at `position`, on the screen.
inline Box labelOf(uint32_t size, uint32_t position) {
    const Box button = nSampleData::dialogButtonPlace(size, position);
    return onScreen(nSampleData::kDialogLabelBox, button.x, button.y);
}

// A text of window `size` on the screen (nSampleData::dialogTextBox).
inline Box textOf(uint32_t size, bool system) {
    const Box window = nSampleData::dialogWindowPlace(size);
    return onScreen(nSampleData::dialogTextBox(size, system), window.x, window.y);
}

// Title line `line` of a large window with its chapter node at `nodeY`.
inline Box titleLineOf(uint32_t size, uint32_t line, float nodeY) {
    const Box window = nSampleData::dialogWindowPlace(size);
    return onScreen(nSampleData::dialogTitleBox(line), window.x + nSampleData::kDialogChapterNodeX, window.y + nodeY);
}

// The chapter question's texts in window `size` (2 Japanese, 3 English):
// the system text, the two answers' labels and the title lines under the
// chapter node, which the dialog puts 40 (Japanese) or 75 (English) down
// the window; the chapter number's line shows in English only.
inline std::vector<Box> chapterQuestionTexts(uint32_t size) {
    const bool english = size == 3;
    std::vector<Box> texts = {textOf(size, true), labelOf(size, 0), labelOf(size, 1)};
    for (uint32_t line = english ? 0 : 1; line < 3; ++line) texts.push_back(titleLineOf(size, line, english ? 75.0f : 40.0f));
    return texts;
}

// A colour (0xAABBGGRR) blended over black by its alpha.
inline uint32_t blendedOverBlack(uint32_t colour) {
    const uint32_t alpha = colour >> 24;
    uint32_t blended = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8) blended |= (((colour >> shift) & 0xFF) * alpha + 127) / 255 << shift;
    return blended;
}

// What the open dialog plays: its window size, the sequences of its back
// panel, its window and its three buttons (left, right, centre), and the
// screen boxes of the texts it shows.
struct Shown {
    uint32_t size;
    uint32_t back, window;
    uint32_t buttons[3];
    std::vector<Box> texts;
};

// The picture of `shown` in `style` over a black screen, or with `overAny`
// over a screen that is not computed (only the dialog's opaque faces are).
// Buttons that are off show no face; a text's box may take any value, four
// pixels round.
inline nTextPicture::Picture picture(const nSampleData::DialogStyle& style, const Shown& shown, bool overAny = false) {
    nTextPicture::Picture expected(kScreenWidth, kScreenHeight, overAny ? nTextPicture::kAny : 0);
    const uint32_t back = nSampleData::dialogBackColour(style, shown.back);
    const Box backPlace = nSampleData::dialogBackPlace(style);
    if (back >> 24 == 0xFF || !overAny)
        nTextPicture::paintFace(expected, int32_t(backPlace.x), int32_t(backPlace.y), int32_t(backPlace.width),
                                int32_t(backPlace.height), blendedOverBlack(back));
    const Box window = nSampleData::dialogWindowPlace(shown.size);
    nTextPicture::paintFace(expected, int32_t(window.x), int32_t(window.y), int32_t(window.width), int32_t(window.height),
                            nSampleData::dialogColour(nSampleData::DialogPart::Window, shown.window));
    for (uint32_t position = 0; position < 3; ++position) {
        if (shown.buttons[position] == nSampleData::kDialogOffSequence) continue;
        const Box box = nSampleData::dialogButtonPlace(shown.size, position);
        nTextPicture::paintFace(expected, int32_t(box.x), int32_t(box.y), int32_t(box.width), int32_t(box.height),
                                nSampleData::dialogColour(nSampleData::DialogPart::Button, shown.buttons[position]));
    }
    for (const Box& box : shown.texts)
        for (uint32_t y = uint32_t(box.y) - 4; y < uint32_t(box.y + box.height) + 4; ++y)
            for (uint32_t x = uint32_t(box.x) - 4; x < uint32_t(box.x + box.width) + 4; ++x)
                expected.pixels[size_t(y) * kScreenWidth + x] = nTextPicture::kAny;
    return expected;
}

// The pixels of `box` in a screen picture (RGBA bytes) brighter than the
// faces under them: a line's glyphs.
inline uint32_t inkIn(const std::vector<uint8_t>& picture, const Box& box) {
    uint32_t ink = 0;
    for (uint32_t y = uint32_t(box.y); y < uint32_t(box.y + box.height); ++y) {
        for (uint32_t x = uint32_t(box.x); x < uint32_t(box.x + box.width); ++x) {
            const uint8_t* pixel = &picture[(size_t(y) * kScreenWidth + x) * 4];
            if (pixel[0] > 0xF0 - kInkLift && pixel[1] > 0xF0 - kInkLift && pixel[2] > 0xF0 - kInkLift) ++ink;
        }
    }
    return ink;
}

}  // namespace nDialogPicture
