#pragma once
// The back log's layout of the sample data set, "UI\0_system\04_log\backlog":
// instance 7 (bound only), the list parent 12 over the line template 9,
// and the markers 11 (newest end) and 13 (oldest end). A line holds the
// name plate (object 3) and the text in Japanese (15) and in any other
// language (18). Flows: 1 idle, 3 opening (flow 4 after kBackLogFlowFrames),
// 4 opened, 5 closing (the flow ends after kBackLogFlowFrames).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kBackLogLayout = "UI\\0_system\\04_log\\backlog";
inline constexpr uint32_t kBackLogFlowFrames = 4;
// Every line's face is a quad of this size from the line's place, the
// markers' a thin bar; both at x = kBackLogLineX.
inline constexpr float kBackLogLineX = 160.0f;
inline constexpr float kBackLogLineWidth = 1500.0f, kBackLogLineHeight = 180.0f, kBackLogMarkerHeight = 8.0f;
// A marker's bar lies this far from its place, clear of the line there.
inline constexpr float kBackLogMarkerY = -16.0f;
// The text and the plate inside a line.
// Both at the generated font's size, sampled by point, so that a picture
// shows the font's glyphs as they are.
inline constexpr float kBackLogTextX = 220.0f, kBackLogTextY = 20.0f, kBackLogTextSize = 20.0f;
inline constexpr float kBackLogNameX = 10.0f, kBackLogNameY = 10.0f, kBackLogNameSize = 20.0f;
// The face colour of a back-log instance in a sequence (bytes R, G, B, A
// as the GUI vertex holds them); 0 for the hidden sequence 10012.
uint32_t backLogFaceColour(uint32_t instance, uint32_t sequence);
nGuiLayoutFixture::Layout backLogLayout();

// The name files the back log formats lines with, in a set's folder
// (`set` "QK" or "VX"): "msg\topic_", "msg\evidence_name_" and
// "msg\cast_name_" in the language, and "msg\place_jpn" (the back log
// reads it in every language). Cast name 1 carries the back log's cut tag.
struct BackLogNameFile {
    std::string path;
    std::string label;
    std::vector<std::pair<uint32_t, std::string>> messages;
};
std::vector<BackLogNameFile> backLogNameFiles(const std::string& set, const std::string& language);

// The back log's system texts that every script file carries at messages
// 7-29 in the language, "%s" where a line kind formats names (two at 12).
std::vector<std::pair<uint32_t, std::string>> backLogSystemTexts(const std::string& language);
// Fills messages 7-29 of `messages` with them (growing it as needed).
void addBackLogSystemTexts(std::vector<std::string>& messages, const std::string& language);

}  // namespace nSampleData
