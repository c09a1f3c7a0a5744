#pragma once
// The sample layouts and texts of the button-guide bar and the small
// overlays: the page number, the intermission title, the movie and event
// subtitles, the medal pop-up, the tutorial panel and the saving mark, with the instances,
// objects, sequences and flows their GUIs look up. Tests build the same.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

using Messages = std::vector<std::pair<uint32_t, std::string>>;

// Every sequence of these layouts is this many frames long.
inline constexpr uint32_t kOverlaySequenceFrames = 3;

// ---- The button-guide bar ----
// "Null_button" (instance 2) over the item template (instance 19: the icon
// texture object 5 of kGuideIconSize at the item's place, the caption
// message object 3 right of it in font 0 at kGuideFontSize, the hit polygon
// 7 standing on its bottom edge), instance 23, and the tutorial icons'
// templates 25 (placed list) and 26 (typed row): animation 2 with the glyph
// texture object 5 of kTutorialGlyphSize, sequences 1 and 7; the icon
// textures 17-21, each a file of its own: grids of 64-pixel cells,
// kGuideGridCells a side (the icon rule picks 18 for pads, 20 and 21 for
// keys); flow 1. The sheets themselves: PadIconSheets.h.
inline constexpr const char* kButtonGuideLayout = "UI\\0_system\\02_common\\button_guide";
inline constexpr float kGuideIconSize = 32.0f;
inline constexpr float kGuideFontSize = 20.0f;
inline constexpr float kTutorialGlyphSize = 48.0f;
inline constexpr uint32_t kGuideGridCells = 8;
inline constexpr uint32_t kGuideIconTextures[5] = {17, 19, 18, 20, 21};
std::string guideIconTexturePath(uint32_t texture);
// The flat colour of cell (column, row) of icon texture `texture` (bytes
// R, G, B, A from the low byte).
uint32_t guideIconColour(uint32_t texture, uint32_t column, uint32_t row);
nGuiLayoutFixture::Layout buttonGuideLayout();
// "msgCommon\Guide_*": the captions by guide message number.
Messages guideMessages(const std::string& language);

// ---- Page number: frame instance 2 (texts 4, 6, 7) under root 6; 4 and 5 ----
inline constexpr const char* kPageNoLayout = "UI\\0_system\\02_common\\page_no";
nGuiLayoutFixture::Layout pageNoLayout();

// ---- Intermission: instances 6, 8 (the title, texts 7 and 9) and 5; the
// title's sequence 1000008 keys "Event00" in its last frame ----
inline constexpr const char* kIntermissionLayout = "UI\\4_menu\\40_title\\intermission";
inline constexpr uint32_t kIntermissionTitleFrames = 12;
nGuiLayoutFixture::Layout intermissionLayout();
// "msgCommon\system_title_*": messages 0-3 are the chapter question's title
// lines (the dialog's), 4 and 5 the intermission lines.
Messages systemTitleMessages(const std::string& language);

// ---- Subtitles ----
inline constexpr const char* kMovieSubtitleLayout = "UI\\5_guide\\51_film\\film_sub_jpn";
nGuiLayoutFixture::Layout movieSubtitleLayout();
Messages movieSubtitleMessages(const std::string& language);
inline constexpr const char* kSubtitlesLayout = "UI\\7_mp\\71_subtitles\\subtitles_system";
nGuiLayoutFixture::Layout subtitlesLayout();
// "msg\eventCutSubtitles_eng": the two title lines.
Messages eventCutTitleMessages();

// ---- Medal pop-up: flows 4 (show, to 3) and 5 (hide, to 2) ----
inline constexpr const char* kSwitchMedalLayout = "UI\\0_system\\02_common\\switch_medal";
inline constexpr uint32_t kMedalFlowFrames = 6;
nGuiLayoutFixture::Layout switchMedalLayout();
// "msgCommon\special_contents_medal_*": names from message 1, the line 91.
Messages medalMessages(const std::string& language);

// ---- Tutorial panel: instance 3 with objects 44 and 45 holding texts 9 and 6 ----
inline constexpr const char* kTutorialLayout = "UI\\5_guide\\50_tutorial\\tutorial";
inline constexpr uint32_t kTutorialFrames = 20;
nGuiLayoutFixture::Layout tutorialLayout();

// ---- Saving mark: "Null" over "i_save", a small flat quad; flow 3 animates it ----
inline constexpr const char* kSaveIconLayout = "UI\\4_menu\\40_title\\save_icon";
inline constexpr uint32_t kSaveIconFrames = 10;
nGuiLayoutFixture::Layout saveIconLayout();

// The layouts above by path.
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> overlayLayouts();

}  // namespace nSampleData
