#pragma once
// The pair-reasoning layouts of the sample data: the pointer
// ("together_cursor": the root null "Null" over the pointer part "i_cursor",
// whose "pg_area" polygon gives its size) and the evidence sub panel
// ("invest_evidence_sub": the plate "i_plate" with its hit polygon, text
// objects and window nulls, and the name label "i_name" with "m_name" and
// "Null"; the label's text switch 1000018 sends event 14 at frame
// kPairSubNameEventFrame). Each sequence shows one flat colour
// (pairReasoningFaceColour, pairSubFaceColour); transitions last
// kPairReasoningSequenceFrames frames.
#include <cstdint>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kPairCursorLayout = "UI\\3_mg\\30_together\\together_cursor";
inline constexpr uint32_t kPairReasoningSequenceFrames = 3;
inline constexpr uint32_t kPairCursorSequences[] = {1, 2, 10009, 1000000, 1000001};
// The pointer's face and its "pg_area" (design units, centred on Null).
inline constexpr float kPairCursorSize = 48.0f;

inline constexpr const char* kPairSubLayout = "UI\\0_system\\02_common\\invest_evidence_sub";
inline constexpr uint32_t kPairSubPlateSequences[] = {1,       2,       3,       10006,   10012,   1000022,
                                                      1000032, 1000033, 1000034, 1000035, 1000036, 1000037};
inline constexpr uint32_t kPairSubNameSequences[] = {1, 2, 3, 7, 10012, 1000018, 1000023, 1000024, 1000025};
inline constexpr uint32_t kPairSubNameEventFrame = 2;
inline constexpr uint32_t kPairSubNameEvent = 14;
// Instance places and face sizes (design units, from the layout's centre).
inline constexpr float kPairSubPlateX = -560.0f, kPairSubPlateY = 300.0f;
inline constexpr float kPairSubPlateWidth = 600.0f, kPairSubPlateHeight = 160.0f;
inline constexpr float kPairSubNameX = 0.0f;
inline constexpr float kPairSubNameWidth = 480.0f, kPairSubNameHeight = 60.0f;

uint32_t pairReasoningFaceColour(uint32_t sequence);
// The sub panel's faces: part 0 the plate, 1 the name label.
uint32_t pairSubFaceColour(uint32_t part, uint32_t sequence);
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> pairReasoningLayouts();

}  // namespace nSampleData
