#pragma once
// The sub-panel's layouts of the sample data set: the command-button panel,
// the choice column and the back-log scroll bar, with the instances, layout
// objects and sequences their GUIs look up. Tests build the same layouts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"
#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kSubPanelButtonLayout = uSubPanelButtonGUI::LAYOUT;
inline constexpr const char* kSubPanelChoiceLayout = "UI\\0_system\\02_common\\topic";
inline constexpr const char* kBacklogScrollLayout = "UI\\0_system\\04_log\\backlog_scroll";

// Every sequence of the sub-panel layouts is this many frames long.
inline constexpr uint32_t kSubPanelSequenceFrames = 3;

// The button panel's root (instance 5 "Null") over its eleven buttons (in
// entry order: instances 9, 20, 19, 21, 22, 23, 24, 25, 42, 40, 41), each
// an animation whose "pg_touch" polygon covers kButtonSize from the
// button's place; button i stands at kButtonX + i * kButtonStep, kButtonY.
inline constexpr float kButtonX = 40.0f, kButtonStep = 110.0f, kButtonY = 900.0f;
inline constexpr float kButtonWidth = 100.0f, kButtonHeight = 60.0f;
inline constexpr uint32_t kButtonInstances[11] = {9, 20, 19, 21, 22, 23, 24, 25, 42, 40, 41};
// Each button's face, the polygon "pg_face" over the same rectangle as its
// "pg_touch", shows the look of the sequence it plays in one colour (bytes
// R, G, B, A as the GUI vertex holds them); the hidden sequence 10012 does
// not show it.
inline constexpr uint32_t kFaceNormal = 0xFF40C040;    // every other sequence
inline constexpr uint32_t kFaceDisabled = 0xFF808080;  // 7, the disabled look
inline constexpr uint32_t kFaceTouched = 0xFF40E0E0;   // 10006, the touched look
inline constexpr uint32_t kFaceDecided = 0xFF2020E0;   // 10009 and 1000010-1000012
inline constexpr uint32_t kFaceBlink = 0xFFE020E0;     // 1000013, the blink
// The face colour of `sequence`; 0 for the hidden sequence.
uint32_t buttonFaceColour(uint32_t sequence);
// The layouts are drawn on a 1920 x 1080 screen.
inline constexpr uint32_t kSubPanelWidth = 1920, kSubPanelHeight = 1080;
nGuiLayoutFixture::Layout subPanelButtonLayout();

// The choice column: instance 2 "Null" over the template choice (instance
// 3: caption message object 4, texture "pg_icon_end", polygon "pg_touch"
// of kChoiceWidth x kChoiceHeight centred on the choice's place) and
// instance 8. The topic column (root null 5 over clones of 8) and the
// game-over list (clones of 3 under 5) read the same layout.
inline constexpr float kChoiceWidth = 600.0f, kChoiceHeight = 80.0f;
nGuiLayoutFixture::Layout subPanelChoiceLayout();

// The back-log scroll bar: instance 2 "Null" and instance 3 "i_scroll"
// (sequences 1, 2, 3, 10012) whose animation holds the null objects "Null",
// "Null_empty" (the track) and "nob" (the knob), and the polygons
// "pg_hit_size", "pg_hit_old" and "pg_hit_new" (each kHitSize square at the
// bar's place).
inline constexpr float kHitSize = 40.0f;
nGuiLayoutFixture::Layout backlogScrollLayout();

// The page-clear panel's seven layouts, kinds 0-6 at the paths and with
// the part names the panel's kind table gives: per panel a null over an
// icon and a base (the base with a "pg_touch" polygon of kPageClearPartSize).
// Every part plays each of kPageClearSequences, kPageClearSequenceFrames
// frames long, as a flat "pg_face" quad in pageClearFaceColour (nothing in
// 10012); the start flow makes every part active. Part p (0 left icon, 1 left base, 2 right icon, 3 right base)
// stands at kPageClearPartX + p * kPageClearPartStep, kPageClearPartY.
inline constexpr uint32_t kPageClearSequenceFrames = 3;
inline constexpr uint32_t kPageClearSequences[] = {1,       2,       3,       7,       10006,   10009,
                                                   10012,   1000005, 1000007, 1000008, 1000009, 1000010,
                                                   1000011, 1000012, 1000013, 1000015, 1000016};
inline constexpr float kPageClearPartX = 1480.0f, kPageClearPartStep = 110.0f, kPageClearPartY = 980.0f;
inline constexpr float kPageClearPartSize = 80.0f;
uint32_t pageClearFaceColour(uint32_t kind, uint32_t part, uint32_t sequence);
nGuiLayoutFixture::Layout pageClearLayout(uint32_t kind);

// The choice captions "msg\choice_jpn" or "_eng" (UTF-8) by number.
std::vector<std::pair<uint32_t, std::string>> choiceMessages(const std::string& language);
// The topic captions "msg\topic_jpn" or "_eng" (UTF-8) by topic id; topic 6
// follows up topic 3.
std::vector<std::pair<uint32_t, std::string>> topicMessages(const std::string& language);

}  // namespace nSampleData
