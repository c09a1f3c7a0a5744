#pragma once
// The save and load screen's sample data: the layout "data_jpn", laid out
// on the 1920 x 1080 design screen, and its two message files.
// - "Null_data" (the list's root, centred) holds the backdrop "i_BG" (a dark
//   sheet behind the list), the info line "i_infotext" (its frame and the
//   text object 3) above the rows, the scroll bar "a_scroll" (track
//   "Null_empty" and knob "nob", each a flat bar) right of the rows, the
//   slot panel "i_Data_slot" at Y -120 and the auto-save panel
//   "i_AutoData_slot" at Y -320. A panel is a framed plate whose colour
//   tells its sequence (kSaveLoadSlotSequences, saveLoadFaceColour), with
//   the texts "m_number", "m_date" and "m_place", the label plate object
//   85 and the touch polygon "pg_touch"; it reacts to the pointer.
// - "msgCommon\saveload_<language>": 0 the load line, 1 the save line, 2
//   the empty slot, 3 the auto-save entry.
// - "msgCommon\title_slot_<language>": episode titles of set nVX at 0-4,
//   of set nQK at 10-14, chapter titles at 20-29.
#include <cstdint>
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

// Opaque per part (0 backdrop, 1 info line, 2 slot panel, 3 scroll bar)
// and sequence, as 0xAABBGGRR; 0 (not drawn) for the hidden sequence and,
// for the parts other than the panels, the closing one (3), which ends
// with the part gone.
uint32_t saveLoadFaceColour(uint32_t part, uint32_t sequence);
nGuiLayoutFixture::Layout saveLoadLayout();
std::vector<std::pair<uint32_t, std::string>> saveLoadMessages(const std::string& language);
std::vector<std::pair<uint32_t, std::string>> titleSlotMessages(const std::string& language);

}  // namespace nSampleData
