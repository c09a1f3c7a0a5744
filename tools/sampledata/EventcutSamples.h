#pragma once
// The event pictures of the sample data set: the slot layout
// "UI\2_doc\22_evtcut\evtcut" ("Null" over "i_evtcut" with "pg_texsize",
// "pg_Null" and "pg_texloupe"; texture entries 17, 19, 30, 31 and 32), the
// EVENTCUT and EVENTCUT_BG rows of both sets, and the flat-coloured
// pictures the rows name with the dummy texture.
#include <cstdint>
#include <string>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr const char* kEventcutLayout = "UI\\2_doc\\22_evtcut\\evtcut";
inline constexpr const char* kEventcutDummyTexture = "UI\\2_doc\\22_evtcut\\tex\\dummy_BM_NOMIP_HQ";
// The slot sequences: the three kinds, the zoomed states and the zoom steps.
inline constexpr uint32_t kEventcutSequences[] = {1000000, 1000004, 1000007, 1000008, 1000009, 1000010, 1000011};

struct EventcutPicture {
    uint32_t row;
    uint8_t kind;
    uint32_t width, height;
    uint32_t colour;  // bytes R, G, B, A
    bool big;         // with a big texture twice the size
    bool gradient = false;  // red rising along x and green along y instead of the colour
};
// The pair reasoning's still pictures: row 91 in set nVX, 124 in set nQK,
// flat 512 x 256 pictures in these colours (bytes R, G, B, A); inline, so
// the whole-program tests read them without the generator's tables.
inline constexpr uint32_t kPairStillRowVX = 91, kPairStillRowQK = 124;
inline constexpr uint32_t kPairStillColourVX = 0xFF8040A0, kPairStillColourQK = 0xFF2080A0;
// Their rows name the clash glass's texture (kClashGlassPath), without a set folder as the
// pair-reasoning controller loads it, so that the capture it hands that
// resource is what the picture shows; each set's folder holds its own
// still picture's file there.
inline bool isPairStillRow(uint32_t row) { return row == kPairStillRowVX || row == kPairStillRowQK; }
// The court record's sample evidence details: the 512 x 256 pictures of
// rows 4 and 7 (evidence 4 and 7) and set nVX's 1024 x 512 blood-sample
// pages, rows 53, 56 and 67, flat in these colours; inline as the still
// pictures' are.
inline constexpr uint32_t kEvidencePictureColour4 = 0xFF6080A0, kEvidencePictureColour7 = 0xFFA06080;
inline constexpr uint32_t kBloodSampleRows[] = {53, 56, 67};
inline constexpr uint32_t kBloodSampleColours[] = {0xFF802020, 0xFF208020, 0xFF202080};
// Rows 0-2 of kinds 0-2, the pair reasoning's still pictures 91 and 124,
// and the cut chapter's picture, a gradient whose texels tell the shown
// rectangle.
const std::vector<EventcutPicture>& eventcutPictures();
// The row's picture path (the set folder's, "_jpn" for the language) and
// its big texture's.
std::string eventcutPicturePath(const std::string& set, uint32_t row);
std::string eventcutBigPath(const std::string& set, uint32_t row);
// The row that shows top-view demo 0 instead of a picture.
inline constexpr uint32_t kEventcutTopViewRow = 3;
// The cut chapter's picture: 1024 x 512, kind 0, without a big texture.
inline constexpr uint32_t kEventcutGradientRow = 5;
// The gradient's texel at (x, y) of a picture of the size, bytes R, G, B, A:
// red round(x * 255 / (width - 1)), green round(y * 255 / (height - 1)),
// blue 128, alpha 255.
// Inline, so the whole-program tests read it without the generator's tables.
inline uint32_t eventcutGradientTexel(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const uint32_t red = width > 1 ? (x * 255 * 2 + (width - 1)) / (2 * (width - 1)) : 0;
    const uint32_t green = height > 1 ? (y * 255 * 2 + (height - 1)) / (2 * (height - 1)) : 0;
    return 0xFF000000u | 128u << 16 | green << 8 | red;
}

nGuiLayoutFixture::Layout eventcutLayout();
// EVENTCUT or EVENTCUT_BG rows of set `set` ("QK" or "VX"); empty for
// another table.
std::vector<nTableWriter::Row> eventcutRows(const std::string& tableName, const std::string& set);
// A flat texture of the size in one colour.
std::vector<uint8_t> eventcutFlatTexture(uint32_t colour, uint32_t width, uint32_t height, uint16_t version);
// The picture's texture: flat, or the gradient.
std::vector<uint8_t> eventcutPictureTexture(const EventcutPicture& picture, uint32_t scale, uint16_t version);

}  // namespace nSampleData
