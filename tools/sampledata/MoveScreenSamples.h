#pragma once
// The move screen's and the detective menu's layouts of the sample data,
// 1920 x 1080, each sequence a flat quad of its own colour
// (moveFaceColour), transitions of kMoveSequenceFrames frames:
// - the main screen "dtc_move_main": the null "Null" (id 5, the scale
//   instance) over the picture panel "i_main_panel00" (its picture
//   "pg_picture" drawing texture entry 11, the text "m_text01", the marks
//   "Null_now" and "Null_new", the icon "t_chr_icon" drawing entry 6), the
//   text panel "i_main_panel01" ("m_text02_jpn", "m_text02_eng") and the
//   hint pop-up "i_pop_up_window" with its "Message0";
// - the list "dtc_move_sub": "i_bg", "i_black", "i_alpha", "i_wallpaper",
//   "i_wallpaper1", the arrows "i_arrow00" and "i_arrow01" (each with its
//   "pg_hit"), the panels "i_panel00"-"i_panel08" one kMovePanelPitch
//   below the other (panel 4 at the centre), each with "m_name",
//   "Null_panel_default", "Null_panel_blank", "pg_new", object 49,
//   "pg_now", "t_cursor" and the hit polygon "pg_touch", and the position
//   indicator "i_testimony" with marks 2-11;
// - the index menu "dtc_index_sub": the panels "i_panel00_0"-"i_panel00_3"
//   side by side, each with "t_icon", "t_icon_light", "t_icon_disable",
//   "m_iconName" and "pg_hit".
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kMoveMainLayout = "UI\\1_ig\\13_dtc\\dtc_move_main";
inline constexpr const char* kMoveListLayout = "UI\\1_ig\\13_dtc\\dtc_move_sub";
inline constexpr const char* kDetectiveIndexLayout = "UI\\1_ig\\13_dtc\\dtc_index_sub";
inline constexpr uint32_t kMoveSequenceFrames = 3;
inline constexpr uint32_t kMovePanelSequences[] = {1, 2, 3, 5, 7, 10009, 10012};
inline constexpr uint32_t kMoveArrowSequences[] = {1, 2, 3, 5, 10009, 10012, 1000052, 1000053};
inline constexpr uint32_t kMoveBackdropSequences[] = {1, 2, 3, 10012};
inline constexpr uint32_t kMoveIndicatorSequences[] = {10012, 1000081, 1000082, 1000083, 1000084, 1000085,
                                                       1000086, 1000087, 1000088, 1000089, 1000090};
inline constexpr uint32_t kIndexPanelSequences[] = {1, 2, 3, 5, 7, 10004, 10005, 10009, 10011};
inline constexpr uint32_t kMovePictureEntry = 11, kMoveIconEntry = 6;
// Places in design units from the layout's centre.
inline constexpr float kMovePanelWidth = 560.0f, kMovePanelHeight = 96.0f, kMovePanelPitch = 110.0f;
inline constexpr float kMoveListX = 560.0f;
inline constexpr float kMoveArrowSize = 80.0f, kMoveArrowY = 380.0f;
inline constexpr float kIndexPanelSize = 300.0f, kIndexPanelPitch = 400.0f;

// Opaque and distinct per part (0 main panels, 1 list panels, 2 arrows,
// 3 backdrop, 4 indicator, 5 index panels) and sequence, as 0xAABBGGRR; 0
// for a sequence the part does not have.
uint32_t moveFaceColour(uint32_t part, uint32_t sequence);
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> moveScreenLayouts();

// The move screen's three sample destinations of a set, each with its
// `APP_TABLE_ID_PLACE` pictures (the texts the row's picPath and
// colorPicPath hold) and the content and support message numbers its move
// entry gives. Set nVX's places reach their entries through its one move
// map, set nQK's through the map of scenario kMoveScenarioQK.
struct MovePlace {
    uint32_t place;
    uint32_t content, support;
    std::string picture, colourPicture;
    // 0xAABBGGRR of the two pictures; the current place's is brighter.
    uint32_t colour, currentColour;
    // Whether its arrival is the one page kept below (the destination under
    // the place the move list first opens on: the chapter's first travel).
    bool plainArrival = false;
};
inline constexpr uint32_t kMoveScenarioQK = 1;
inline constexpr uint32_t kMovePlaceCount = 3;
std::vector<MovePlace> movePlaces(bool qk);
// The texture a table picture text names, under the set's folder.
std::string movePicturePath(bool qk, const std::string& text);
// The screen's own pictures, as (path, colour): the default place picture
// and the character icons 00 (the default) and 01 (the partner).
std::vector<std::pair<std::string, uint32_t>> moveDefaultPictures();
// The numbered messages of "msg\explain_content_<language>" (`support`
// false) or "msg\explain_support_<language>", in glyphs the chapter's
// pages already take. Support message 0 is the fallback text.
std::vector<std::pair<uint32_t, std::string>> moveExplainMessages(bool support, const std::string& language);

// The background script a travel to `place` loads: the row of its set's
// ID_BG_SCRIPT table is the destination's content number (the move entry's
// value) and names the script "move_<set>_arrival_NN", which the episode's
// scripts hold in each language; its page fades the scene in at the
// destination, says where the player stands and brings the index menu back
// (investigation result kArrivalResult: none of the talk, the move or the
// present); the in-game menu opens while its pages wait, in either set.
inline constexpr uint32_t kArrivalResult = 4;
// While its page waits the arrival pins the picture of evidence
// kArrivalEvidence in thumbnail slot kArrivalThumbnailSlot (at once, so
// the page's timing stays), and takes it off at once once the page is read.
inline constexpr uint32_t kArrivalEvidence = 1, kArrivalThumbnailSlot = 0;
// Only the plain arrival (MovePlace::plainArrival) keeps that one page; the
// other two show a thumbnail's whole life instead: evidence kShowcaseEvidence comes in (its appearing sequence, waited for)
// in slot kArrivalThumbnailSlot while the first page waits; read, it
// cross-fades over fade row kShowcaseFadeRow (kShowcaseFadeFrames frames) to
// profile kShowcaseProfile while the second page waits; read, the thumbnail
// leaves with its disappearing sequence before the index menu comes back.
inline constexpr uint32_t kShowcaseEvidence = 2, kShowcaseProfile = 1;
inline constexpr uint32_t kShowcaseFadeRow = 3, kShowcaseFadeFrames = 30;
std::string moveArrivalScript(bool qk, const MovePlace& place);
std::string moveArrivalText(bool qk, const MovePlace& place, const std::string& language);

}  // namespace nSampleData
