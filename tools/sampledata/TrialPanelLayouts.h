#pragma once
// The multi-witness states' sub-panel layouts of the sample data set: the
// pursue panel "sys_panel06" (a null over the caption part and the touch
// base), the look-around cancel panel "sys_panel09" (one part) and the
// multi-witness bar "exam_sub00". Every part shows each of its sequences as
// a flat "pg_face" quad in trialPanelFaceColour (nothing in 10012); the
// transitions last kTrialPanelSequenceFrames frames. Tests build the same
// layouts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr uint32_t kTrialPanelSequenceFrames = 3;
inline constexpr float kTrialPanelPartWidth = 200.0f, kTrialPanelPartHeight = 80.0f;

// Which layout a face colour belongs to.
enum class TrialPanel : uint32_t { PURSUE = 0, LOOK_AROUND = 1, EXAM_MULTI = 2 };

// The pursue panel's parts: 0 "i_panel06_mess", 1 "i_panel06_base" (with
// its "pg_touch"), at kPursuePartX + part * kPursuePartStep, kPursuePartY.
inline constexpr const char* kPursueLayout = "UI\\0_system\\03_panel\\sys_panel06";
inline constexpr uint32_t kPursueSequences[] = {1, 2, 3, 10009, 10012, 1000013};
inline constexpr float kPursuePartX = 1200.0f, kPursuePartStep = 240.0f, kPursuePartY = 780.0f;
nGuiLayoutFixture::Layout pursueLayout();

// The look-around cancel panel's part "i_panel09" (with "pg_touch") at
// kLookAroundX, kLookAroundY.
inline constexpr const char* kLookAroundLayout = "UI\\0_system\\03_panel\\sys_panel09";
inline constexpr uint32_t kLookAroundSequences[] = {1, 2, 3, 10012};
inline constexpr float kLookAroundX = 1680.0f, kLookAroundY = 780.0f;
nGuiLayoutFixture::Layout lookAroundLayout();

// The multi-witness bar "exam_sub00": the root "Null" over the bars
// "i_bar_2".."i_bar_6" (part 20 + count), the icons "i_icon00".."05"
// (parts 0-5, the cursor stops, at kExamIconX + i * kExamIconStep,
// kExamIconY), the state icons "i_judge00".."05" (parts 6-11, kExamJudgeRise
// above their icons) each with an "a_exclamation_mark" child (part 12), the
// cursor "i_cursor" (part 13, its face kExamCursorRise above its place), the
// talk marker "i_talk" (part 14, its face kExamTalkDrop below its place) and
// "Null_sub00". GUI sequences 3-7 are states of the layout's flow, one an
// icon count (kExamCountSequences): the icons and state icons past the
// count are not active there, so they do not draw.
inline constexpr const char* kExamMultiLayout = "UI\\3_mg\\31_exam\\exam_sub00";
// The GUI sequence that shows 2, 3, 4, 5 and 6 icons.
inline constexpr uint32_t kExamCountSequences[] = {3, 4, 6, 5, 7};
inline constexpr float kExamIconX = 360.0f, kExamIconStep = 200.0f, kExamIconY = 700.0f;
inline constexpr float kExamJudgeRise = 120.0f, kExamCursorRise = 60.0f, kExamTalkDrop = 60.0f, kExamBarDrop = 140.0f;
inline constexpr float kExamFaceSize = 50.0f;
inline constexpr uint32_t kExamBarSequences[] = {1, 2, 3, 7, 10012};
inline constexpr uint32_t kExamCursorSequences[] = {1, 10006, 10012};
inline constexpr uint32_t kExamJudgeSequences[] = {1, 7, 10012, 1000001, 1000002, 1000003, 1000004};
inline constexpr uint32_t kExamMarkSequences[] = {1, 2, 3, 10012};
nGuiLayoutFixture::Layout examMultiLayout();

// The colour of `part`'s face in `sequence` (bytes R, G, B, A as the GUI
// vertex holds them); 0 for 10012.
inline constexpr uint32_t trialPanelFaceColour(TrialPanel panel, uint32_t part, uint32_t sequence) {
    if (sequence == 10012) return 0;
    const uint32_t index = sequence >= 1000000 ? 8 + (sequence - 1000000) % 16 : sequence >= 10000 ? 6 + sequence % 2 : sequence;
    const uint32_t red = 0x40 + uint32_t(panel) * 0x40;
    const uint32_t green = 0x20 + (part % 8) * 0x1C;
    const uint32_t blue = 0x10 + (index % 24) * 0x09;
    return 0xFF000000u | blue << 16 | green << 8 | red;
}

// Every layout of this file by path.
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> trialPanelLayouts();

}  // namespace nSampleData
