#pragma once
// The pair-reasoning layouts of the sample data: the pointer
// ("together_cursor": the root null "Null" over the pointer part "i_cursor",
// whose "pg_area" polygon gives its size). Each sequence shows one flat
// colour (pairReasoningFaceColour); transitions last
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

uint32_t pairReasoningFaceColour(uint32_t sequence);
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> pairReasoningLayouts();

}  // namespace nSampleData
