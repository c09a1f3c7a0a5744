#pragma once
// The gallery's sample layout "UI\4_menu\43_extra\extra_art": the backdrop,
// the title ribbon, the top menu's two entries, the picture list's ten rows
// (rows 0 and 9 carry the scroll out of sight) with the preview panel, the
// tab bar, the arrows and the list-name plate, and the theater's nine movie
// rows with its curtain, subtitle windows and movie preview, under the four
// face nulls, with the open and close flows. Every row sequence shows a
// colour of its own (the shared list-row colours), so a picture of the
// screen tells which sequence each row plays.
#include <cstdint>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kArtLayout = "UI\\4_menu\\43_extra\\extra_art";
inline constexpr uint32_t kArtBackdropColour = 0xFF283020u;
// Picture row i (0-9) stands at (kArtListX, kArtListY + (i - 1) x pitch).
inline constexpr float kArtListX = 64.0f, kArtListY = 152.0f, kArtPitch = 56.0f;
inline constexpr float kArtRowWidth = 560.0f, kArtRowHeight = 48.0f;
inline constexpr float kArtNewMarkX = 500.0f, kArtMarkSize = 24.0f;
inline constexpr uint32_t kArtNewMarkColour = 0xFF2020E0u;
inline constexpr uint32_t kArtRowFrames = 8;
// The preview picture draws the layout's texture 56, which the screen fills
// with the selected picture.
inline constexpr uint32_t kArtPreviewTexture = 56;
// The list-name plate `i_listName_a` (its text at nExtrasLayout::kPlateTextBox).
inline constexpr float kArtPlateX = 144.0f, kArtPlateY = 80.0f;
inline constexpr float kArtPreviewX = 680.0f, kArtPreviewY = 152.0f, kArtPreviewWidth = 512.0f, kArtPreviewHeight = 288.0f;

// The theater's subtitle windows: i_window at (kArtWindowX, kArtWindowY)
// with the name plate and the first line, i_window2 below it with the
// second line. The text boxes are in layout pixels (left, top, width,
// height); each text sits on a dark plate of its own, so that white glyphs
// stand out and a picture tells whether the name plate shows.
struct ArtTextBox {
    float x, y, width, height;
};
inline constexpr float kArtWindowX = 240.0f, kArtWindowY = 560.0f, kArtWindow2Y = 620.0f, kArtWindowHeight = 48.0f;
inline constexpr float kArtWindowMargin = 16.0f, kArtWindowTextSize = 24.0f;
inline constexpr ArtTextBox kArtNameBox = {256.0f, 568.0f, 168.0f, 32.0f};
inline constexpr ArtTextBox kArtLine1Box = {472.0f, 568.0f, 552.0f, 32.0f};
inline constexpr ArtTextBox kArtLine2Box = {472.0f, 628.0f, 552.0f, 32.0f};
inline constexpr uint32_t kArtWindowColour = 0xFF202020u;

nGuiLayoutFixture::Layout artLayout();

}  // namespace nSampleData
