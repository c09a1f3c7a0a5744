#pragma once
// The examination's layouts of the sample data, 1920 x 1080, each sequence
// a flat quad of its own colour (investigationFaceColour), transitions of
// kInvestigationSequenceFrames frames; each root null "Null" places its
// children from the screen's centre, scaled as the layout fits the screen
// (alignment 5, resolution adjust 5):
// - the pointer "invest_cursor": the root null "Null" over "i_invest_cursor",
//   whose "pg_area" and "pg_evi_area" polygons give its size;
// - the arrows "arrow_4direction": "Null" over the back and forward arrows
//   "i_arrow_L" (id 3) and "i_arrow_R" (id 6) at the sides and the up and
//   down arrows "a_arrow_U" (id 18) and "a_arrow_D" (id 19), each of the
//   last two with an "arrow" child;
// - the event plate "invest_event_sub": "i_plate" with its "m_text_jpn"
//   text and "pg_hit_window";
// - the evidence background "invest_evidence_bg": instance 3, a band
//   kInvestBackgroundBand units high along the screen's top edge.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kInvestCursorLayout = "UI\\0_system\\02_common\\invest_cursor";
inline constexpr const char* kInvestArrowLayout = "UI\\0_system\\02_common\\arrow_4direction";
inline constexpr const char* kInvestPlateLayout = "UI\\0_system\\02_common\\invest_event_sub";
inline constexpr const char* kInvestBackgroundLayout = "UI\\0_system\\02_common\\invest_evidence_bg";
inline constexpr uint32_t kInvestigationSequenceFrames = 3;
inline constexpr uint32_t kInvestCursorSequences[] = {1, 2, 10009, 10012, 1000000, 1000001};
inline constexpr uint32_t kInvestArrowSequences[] = {1, 2, 3, 10009, 10011, 10012};
inline constexpr uint32_t kInvestPlateSequences[] = {1, 2, 3, 10012};
// Sizes and places in design units from the layout's centre.
inline constexpr float kInvestCursorSize = 48.0f;
inline constexpr float kInvestArrowSize = 96.0f;
inline constexpr float kInvestArrowSideX = 880.0f;
inline constexpr float kInvestArrowSideY = 460.0f;

inline constexpr uint32_t kInvestBackgroundSequences[] = {1, 2, 3};
inline constexpr float kInvestBackgroundBand = 120.0f;

// Opaque and distinct per layout part (the pointer, the arrows, the plate,
// the background) and sequence, as 0xAABBGGRR; 0 for a sequence the part
// does not have.
constexpr uint32_t investigationFaceColour(uint32_t part, uint32_t sequence) {
    const uint32_t* lists[] = {kInvestCursorSequences, kInvestArrowSequences, kInvestPlateSequences, kInvestBackgroundSequences};
    const size_t sizes[] = {std::size(kInvestCursorSequences), std::size(kInvestArrowSequences), std::size(kInvestPlateSequences),
                            std::size(kInvestBackgroundSequences)};
    if (part >= std::size(lists)) return 0;
    uint32_t index = 0;
    while (index < sizes[part] && lists[part][index] != sequence) ++index;
    if (index == sizes[part]) return 0;
    return 0xFF000000u | (0x20u + 0x30u * part) << 16 | (0x40u + 0x1Cu * index) << 8 | (0xE0u - 0x18u * index);
}
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> investigationLayouts();

}  // namespace nSampleData
