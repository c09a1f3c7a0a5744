#pragma once
// The message window family of the sample data set: the layouts of the
// window, its name tag, next-page icon and caption, of the big-font cut-in,
// the judge cut-ins and the life gauge, with the instances, layout objects
// and sequences their GUIs look up; the name and caption messages of both
// sets; the speaker pictures and the dummy picture. Tests build the same.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"

namespace nSampleData {

inline constexpr const char* kMsgWndLayout = "UI\\0_system\\01_window\\sys_msg";
inline constexpr const char* kNameTagLayout = "UI\\0_system\\01_window\\sys_nametag";
inline constexpr const char* kNextIconLayout = "UI\\0_system\\01_window\\sys_nexticon";
inline constexpr const char* kCaptionLayout = "UI\\0_system\\02_common\\caption";
inline constexpr const char* kCutInLayout = "UI\\1_ig\\12_cutin\\bigfont_2d_jpn";
inline constexpr const char* kJudgeLayout = "UI\\1_ig\\11_crt\\judge_jpn";
inline constexpr const char* kJudgeUKLayout = "UI\\1_ig\\11_crt\\judge_uk_jpn";
inline constexpr const char* kGaugeLayout = "UI\\1_ig\\11_crt\\life";

// The layouts are drawn on a 1920 x 1080 screen; every sequence of theirs
// is this many frames long.
inline constexpr uint32_t kMsgWndWidth = 1920, kMsgWndHeight = 1080;
inline constexpr uint32_t kMsgWndSequenceFrames = 3;
// The main font the text objects name (layout font 0) and its size.
inline constexpr const char* kMsgWndFont = "UI\\0_system\\00_font\\font00_jpn";
inline constexpr float kMsgWndFontSize = 20.0f;

// A flat rectangle of the layouts: place, size and colour (bytes R, G, B, A
// from the low byte, as the GUI vertex holds them).
struct FlatRect {
    float x, y, width, height;
    uint32_t colour;
};
// The window panel ("window_panel" and "window_panel_eng", the same
// rectangle) in the window instance "i_window" / "i_sub_window", which the
// window places at its base position (0, -89 for the main window); it shows
// in every window sequence but 10012.
inline constexpr FlatRect kWindowPanel = {100.0f, 920.0f, 1720.0f, 160.0f, 0xFF603010u};
// The name plate of the name tag's instance 2 (under its position instance
// 3, at 0, 0), with the name's text objects 11 and 16 at kNameTextX,
// kNameTextY; the plate shows in every tag sequence.
inline constexpr FlatRect kNamePlate = {120.0f, 780.0f, 360.0f, 44.0f, 0xFF1050A0u};
inline constexpr float kNameTextX = 132.0f, kNameTextY = 790.0f;
// The next icon's quad in "i_next" and "i_nexticon", the demo icon's in
// "i_next_demo".
inline constexpr FlatRect kNextIcon = {1780.0f, 1020.0f, 24.0f, 24.0f, 0xFF20C0F0u};
// The caption's plate in instance 3, with its text objects 4 and 26.
inline constexpr FlatRect kCaptionPlate = {760.0f, 700.0f, 400.0f, 40.0f, 0xFF404040u};
// The speaker picture "pg_icon" (texture entry 1) shows only in sequence
// 1000015, the held picture.
inline constexpr FlatRect kSpeakerPicture = {1600.0f, 930.0f, 128.0f, 128.0f, 0xFFFFFFFFu};

nGuiLayoutFixture::Layout msgWndLayout();
nGuiLayoutFixture::Layout nameTagLayout();
nGuiLayoutFixture::Layout nextIconLayout();
nGuiLayoutFixture::Layout captionLayout();
nGuiLayoutFixture::Layout cutInLayout();
nGuiLayoutFixture::Layout judgeLayout();
nGuiLayoutFixture::Layout gaugeLayout();
// Every layout above by its path (the Japanese paths of the cut-in and
// judge layouts).
std::vector<std::pair<std::string, nGuiLayoutFixture::Layout>> msgWndLayouts();

// The name messages "msg\name_<language>" of a set: 56 (set 2, QK) or 75
// (set 1, VX) messages; each set's own speakers in 1 and 2, name 0 and the
// no-name ids empty but the narration id, every other id a numbered name.
nGuiTextFixture::MessageSet nameMessages(bool qk, const std::string& language);
std::string speakerName(bool qk, const std::string& language, uint32_t id);
// The caption messages "msg\Caption_<language>": 31 numbered captions.
nGuiTextFixture::MessageSet captionMessages(bool qk, const std::string& language);
// The characters of every name and caption.
std::vector<uint32_t> msgWndCodes();

// The speaker pictures' iconPath of ID_CHARACTER rows 1 and 2.
std::string speakerIconPath(uint32_t character);
// The pictures by path (no extension) with their colours: both sets'
// speakers 1 and 2 (portraits in their colour), the dummy picture and the
// cut-in's pictures (paths with the "_jpn" token, flat 16 x 16 textures).
struct FlatPicture {
    std::string path;
    uint32_t colour;
    bool portrait = false;
};
std::vector<FlatPicture> msgWndPictures();
// A flat texture file of `colour`, `size` texels square.
std::vector<uint8_t> flatTexture(uint32_t colour, uint32_t size, uint16_t version);

}  // namespace nSampleData
