#pragma once
// The save and load screen's sample data: the layout "data_jpn", laid out
// on the 1920 x 1080 design screen, and its two message files.
// - "Null_data" (the list's root, centred) holds the backdrop "i_BG" (a dark
//   sheet behind the list), the info line "i_infotext" (its frame and the
//   text object 3) above the rows, the scroll bar "a_scroll" (track
//   "Null_empty" and knob "nob", each a flat bar) right of the rows and the
//   window "s_window", a scissor mask round the four rows in view, through
//   whose null "Null_rows" (back at the list's centre) the slot panel
//   "i_Data_slot" lies at Y -120 and the auto-save panel "i_AutoData_slot"
//   at Y -320: the rows scrolled out of view neither draw nor take the
//   pointer. A panel is a framed plate whose colour
//   tells its sequence (kSaveLoadSlotSequences, saveLoadFaceColour), with
//   the texts "m_number", "m_date" and "m_place", the label plate object
//   85 and the touch polygon "pg_touch"; it reacts to the pointer.
// - "msgCommon\saveload_<language>": 0 the load line, 1 the save line, 2
//   the empty slot, 3 the auto-save entry.
// - "msgCommon\title_slot_<language>": episode titles of set nVX at 0-4,
//   of set nQK at 10-14, chapter titles at 20-29.
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kSaveLoadLayout = "UI\\4_menu\\40_title\\data_jpn";
inline constexpr uint32_t kSaveLoadSequenceFrames = 4;
inline constexpr uint32_t kSaveLoadSlotSequences[] = {1,       2,       3,       5,       7,       10006,   10009,
                                                      10012,   1000000, 1000001, 1000002, 1000003, 1000009, 1000050,
                                                      1000051, 1000053, 1000054, 1000056};
inline constexpr uint32_t kSaveLoadPlainSequences[] = {1, 2, 3, 10012};
inline constexpr float kSaveLoadPanelWidth = 1200.0f, kSaveLoadPanelHeight = 180.0f;

// Where the parts lie, in design units: a rectangle's left and top edges
// and its size about its instance's place (a panel's objects about its
// row's centre), as the screen tests compute the list's pictures.
struct SaveLoadRect {
    float x, y, width, height;
};
inline constexpr SaveLoadRect kSaveLoadBackdrop{-800.0f, -500.0f, 1600.0f, 1000.0f};
inline constexpr float kSaveLoadInfoY = -470.0f;
inline constexpr SaveLoadRect kSaveLoadInfo{-700.0f, -35.0f, 1400.0f, 70.0f}, kSaveLoadInfoText{-660.0f, -20.0f, 1320.0f, 40.0f};
inline constexpr SaveLoadRect kSaveLoadLabel{-580.0f, -70.0f, 120.0f, 60.0f}, kSaveLoadNumber{-570.0f, -60.0f, 100.0f, 40.0f},
                              kSaveLoadDate{-420.0f, -66.0f, 700.0f, 40.0f}, kSaveLoadPlace{-420.0f, 10.0f, 960.0f, 40.0f};
// The window the rows show through: the four rows from Y -320 to 280 and
// half the gap between rows round them, so that a row at rest is either
// wholly inside or wholly outside it.
inline constexpr SaveLoadRect kSaveLoadWindow{-610.0f, -420.0f, 1220.0f, 800.0f};
inline constexpr uint32_t kSaveLoadLabelColour = 0xFF30A0E0u, kSaveLoadKnobColour = 0xFFE0E0E0u;
// The scroll bar's place; its track and knob are bars two units tall about
// their nulls, whose SclY cScrollGUI sets to their half lengths.
inline constexpr float kSaveLoadScrollX = 680.0f, kSaveLoadScrollY = -20.0f;
inline constexpr float kSaveLoadTrackWidth = 20.0f, kSaveLoadKnobWidth = 40.0f;

// Opaque per part (0 backdrop, 1 info line, 2 slot panel, 3 scroll bar)
// and sequence, as 0xAABBGGRR; 0 (not drawn) for the hidden sequence and,
// for the parts other than the panels, the closing one (3), which ends
// with the part gone.
// (Inline: the screen tests compute pictures from it without the writers.)
inline uint32_t saveLoadFaceColour(uint32_t part, uint32_t sequence) {
    const uint32_t* list = part == 2 ? kSaveLoadSlotSequences : kSaveLoadPlainSequences;
    const uint32_t count = part == 2 ? uint32_t(std::size(kSaveLoadSlotSequences)) : uint32_t(std::size(kSaveLoadPlainSequences));
    uint32_t index = 0;
    while (index < count && list[index] != sequence) ++index;
    if (index == count || part > 3) return 0;
    // The plain parts' closing sequence ends with the part gone.
    if (part == 2 ? sequence == 10012 : sequence == 3 || sequence == 10012) return 0;
    if (part == 0) return 0xFF302018u;
    if (part == 1) return 0xFF604020u;
    if (part == 3) return 0xFF808080u;
    // Slot panels: used looks blue, empty looks grey, selected brighter.
    const bool empty = (sequence >= 1000000 && sequence <= 1000009) || sequence == 7 || sequence == 1000053 ||
                       sequence == 1000054 || sequence == 1000056;
    const bool lit = sequence == 5 || sequence == 1000003 || sequence == 10006 || sequence == 10009;
    const uint32_t base = empty ? 0x505050u : 0x804020u;
    const uint32_t shade = lit ? 0x303030u : 0x000000u;
    return 0xFF000000u | (base + shade + 0x020202u * (index % 8));
}
nGuiLayoutFixture::Layout saveLoadLayout();
std::vector<std::pair<uint32_t, std::string>> saveLoadMessages(const std::string& language);
std::vector<std::pair<uint32_t, std::string>> titleSlotMessages(const std::string& language);

}  // namespace nSampleData
