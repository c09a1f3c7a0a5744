#pragma once
// The chapter list's rows in the sample layouts: the list places its rows
// along its axis in design units (160 apart side by side in the Japanese
// layout, 150 apart top to bottom in the English one), so the rows hang
// under a null that centres them on the screen and scales those units to
// the sample screen's pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

struct ChapterRowFrame {
    // The middle row's centre on the screen, and pixels per design unit.
    float x, y, scale;
};
// Japanese rows 40 pixels apart around (640, 470), English 36 apart
// around (640, 464).
inline constexpr ChapterRowFrame kChapterRowsJapanese{640.0f, 470.0f, 0.25f};
inline constexpr ChapterRowFrame kChapterRowsEnglish{640.0f, 464.0f, 0.24f};
inline const ChapterRowFrame& chapterRowFrame(bool english) { return english ? kChapterRowsEnglish : kChapterRowsJapanese; }

// The layout ids of a row's title (Japanese, English) and number objects.
inline constexpr uint32_t kChapterTitleJapanese = 5;
inline constexpr uint32_t kChapterTitleEnglish = 17;
inline constexpr uint32_t kChapterNumber = 16;

// The episode carousel's pictures: one plate per texture number of the
// records' picture table (VX 2-6 and its English 14 and 15, QK 8-12),
// numbered with its episode and coloured by set, the English ones darker.
struct EpisodePicture {
    uint32_t texture;
    std::string path;
    std::string text;
    uint32_t top, bottom;
};
inline constexpr uint32_t kEpisodePictureObject = 14;
inline constexpr uint32_t kEpisodePictureWidth = 36;
inline constexpr uint32_t kEpisodePictureHeight = 48;
std::vector<EpisodePicture> episodePictures();

// Puts the `count` top-level instances from index `first` (siblings in
// order) under a new null instance `name` of id `id` at (x, y) scaled by
// `scale`, shown from the layout's start.
void hangInstancesUnder(nGuiLayoutFixture::Layout& layout, size_t first, size_t count, const std::string& name, uint32_t id,
                        float x, float y, float scale);

}  // namespace nSampleData
