#pragma once
// The music player's sample layout "UI\4_menu\43_extra\extra_music": the
// backdrop, the title ribbon, the two menu entries, the nine song rows (rows
// 0 and 8 carry the scroll out of sight), the seven voice rows, the category
// and character tabs, the arrows and name plates, the song panel with its
// texts, the voice panel with its preview picture and the scroll bar, under
// the three panel nulls, with the open and close flows. Every part sits at a
// fixed place in screen pixels and every row sequence shows a colour of its
// own, so a picture of the screen tells which sequence each row plays.
#include <cstdint>

#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/ExtrasLayoutParts.h"

namespace nSampleData {

inline constexpr const char* kMusicLayout = "UI\\4_menu\\43_extra\\extra_music";
inline constexpr uint32_t kMusicBackdropColour = 0xFF302820u;
// Song row i (0-8) stands at (kMusicListX, kMusicListY + (i - 1) x pitch);
// voice row i (0-6) at the same x from kMusicListY + i x pitch.
inline constexpr float kMusicListX = 64.0f, kMusicListY = 168.0f, kMusicPitch = 56.0f;
inline constexpr float kMusicRowWidth = 560.0f, kMusicRowHeight = 48.0f;
// The arrows' face and hit polygon: squares from their origin.
inline constexpr float kMusicArrowSize = 32.0f;
// The new mark (object 24) and the playing mark (object 25): squares near
// the face's right end.
inline constexpr float kMusicNewMarkX = 500.0f, kMusicPlayingMarkX = 464.0f, kMusicMarkSize = 24.0f;
inline constexpr uint32_t kMusicNewMarkColour = 0xFF2020E0u, kMusicPlayingMarkColour = 0xFF20E020u;
// A row's sequences last this many frames (the screen waits 6 of them
// before it takes the next key).
inline constexpr uint32_t kMusicRowFrames = 8;
// The face's colour by the row's sequence: 1 plain, 5 under the cursor,
// 10009 decided, the scroll sequences plain; 0 (hidden) for 10012.
uint32_t musicRowColour(uint32_t sequence);
// The song panel `i_panel_songs` with its title and text (in the panel's
// pixels), and the name plates `i_listName_s` and `i_listName` (their text
// at nExtrasLayout::kPlateTextBox).
inline constexpr float kMusicSongPanelX = 680.0f, kMusicSongPanelY = 168.0f;
inline constexpr nExtrasLayout::TextBox kMusicSongTitleBox = {24, 24, 464, 40};
inline constexpr nExtrasLayout::TextBox kMusicSongTextBox = {24, 96, 464, 280};
inline constexpr uint32_t kMusicSongPanelColour = 0xFF483828u;
inline constexpr float kMusicPlateX = 144.0f, kMusicPlateY = 88.0f;
// The voice panel's preview picture draws texture 60, left empty for the
// render target the character is drawn into.
inline constexpr uint32_t kMusicPreviewTexture = 60;
inline constexpr float kMusicPreviewX = 680.0f, kMusicPreviewY = 168.0f, kMusicPreviewWidth = 512.0f,
                       kMusicPreviewHeight = 288.0f;

nGuiLayoutFixture::Layout musicLayout();

}  // namespace nSampleData
