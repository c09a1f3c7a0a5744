#pragma once
// The top view's layouts and rows of the sample data set: the icon layout
// "UI\2_doc\24_demo\demo5_01_00" ("Null" over the icon instance "i_demo",
// whose animation holds the texture object "icon", texture entry 0, a quad
// of kTopViewIconSize); the demo layouts the DEMO rows name ("Null" over
// "i_demo", whose sequences each draw one flat quad of their own colour;
// the tutorial one also holds the frame art of both languages); the scroll
// and big layouts with their picture on texture entry 7 and 17; and the
// DEMO, SCROLL and (set QK) BIG rows with the pictures they name.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr const char* kTopViewIconLayout = "UI\\2_doc\\24_demo\\demo5_01_00";
inline constexpr float kTopViewIconSize = 64.0f;
nGuiLayoutFixture::Layout topViewIconLayout();

inline constexpr const char* kTopViewScrollLayout = "UI\\2_doc\\24_demo\\demo_scroll";
inline constexpr const char* kTopViewBigLayout = "UI\\2_doc\\24_demo_QK\\demo_big";
inline constexpr uint32_t kTopViewScrollEntry = 7;
inline constexpr uint32_t kTopViewBigEntry = 17;
// The demo sequences (index 1 is the tutorial's frame sequence) and their
// shared length.
inline constexpr uint32_t kTopViewDemoSequences[] = {1000000, 1000008, 1000001};
inline constexpr uint32_t kTopViewDemoFrames = 30;
// The demo quad: its size, centred on the instance's place.
inline constexpr float kTopViewDemoWidth = 640.0f, kTopViewDemoHeight = 360.0f;

struct TopViewDemoRow {
    uint32_t row;
    const char* path;  // as the row writes it ("_jpn" for the language)
    bool hide;
};
// Row 0 (the event picture's demo), row 1 the tutorial ("tutorial_sce2",
// in both languages), row 9 drawn on the virtual screen, row 11 with hide.
const std::vector<TopViewDemoRow>& topViewDemoRows();
// The colour (bytes R, G, B, A) of the demo quad of `row` in sequence
// index `sequence`.
inline uint32_t topViewDemoColour(uint32_t row, uint32_t sequence) {
    return 0xFF000000u | (40u + 20u * sequence) << 16 | (60u + 8u * row) << 8 | 200u;
}
// Every layout the rows and the top view load, by path ("_eng" copies
// included).
std::vector<std::pair<std::string, nGuiLayoutFixture::Layout>> topViewLayouts();
nGuiLayoutFixture::Layout topViewDemoLayout(uint32_t row, bool tutorial);
nGuiLayoutFixture::Layout topViewPictureLayout(uint32_t entry);
// The scroll and big pictures: path, size and colour.
struct TopViewPicture {
    const char* path;
    uint32_t width, height;
    uint32_t colour;
};
const std::vector<TopViewPicture>& topViewScrollPictures();
const std::vector<TopViewPicture>& topViewBigPictures();
// DEMO, SCROLL or BIG rows of set `set` ("QK" or "VX"); empty for another
// table (BIG only in QK).
std::vector<nTableWriter::Row> topViewRows(const std::string& tableName, const std::string& set);

}  // namespace nSampleData
