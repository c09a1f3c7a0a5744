#pragma once
// The trial's layouts of the sample data set: the testimony caption band
// "UI\1_ig\11_crt\court_caption" (the animation instance "i_caption") and
// the cross-examination balloon "UI\3_mg\31_exam\exam_balloon" (the null
// instance "Null" over the animation instance "i_balloon", whose animation
// holds the null object "Null"). Every sequence but 10012 shows one flat
// "pg_face" quad at the instance's place in trialFaceColour; 10012 shows
// nothing. Tests build the same layouts.
#include <cstdint>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kCourtCaptionLayout = "UI\\1_ig\\11_crt\\court_caption";
inline constexpr const char* kExamBalloonLayout = "UI\\3_mg\\31_exam\\exam_balloon";
// Every sequence of the trial layouts is this many frames long.
inline constexpr uint32_t kTrialSequenceFrames = 3;
inline constexpr uint32_t kCourtCaptionSequences[] = {10012, 1000000, 1000001, 1000002};
inline constexpr uint32_t kExamBalloonSequences[] = {10012, 1000001, 1000002, 1000003, 1000004, 1000005, 1000006};
// The caption band: a kCaptionWidth x kCaptionHeight quad whose top left
// corner stands at (kCaptionX, kCaptionY) of the 1920 x 1080 design.
inline constexpr float kCaptionX = 160.0f, kCaptionY = 40.0f, kCaptionWidth = 1600.0f, kCaptionHeight = 120.0f;
// The balloon: a kBalloonSize square from its anchor.
inline constexpr float kBalloonSize = 200.0f;
inline constexpr uint32_t kTrialLayoutWidth = 1920, kTrialLayoutHeight = 1080;

enum class TrialLayout : uint32_t { CourtCaption = 0, ExamBalloon = 1 };
// The face colour of `sequence` in the layout (bytes R, G, B, A from the
// low byte); 0 for 10012 and for a sequence the layout lacks.
uint32_t trialFaceColour(TrialLayout layout, uint32_t sequence);

nGuiLayoutFixture::Layout courtCaptionLayout();
nGuiLayoutFixture::Layout examBalloonLayout();
// Both layouts by path.
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> trialLayouts();

}  // namespace nSampleData
