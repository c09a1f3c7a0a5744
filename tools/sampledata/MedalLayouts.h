#pragma once
// The medal screen's sample layout "UI\4_menu\43_extra\extra_medal": the
// backdrop, the top ribbon, the 6 x 5 grid of medal icons (each in two
// colour adjusts with its new mark and hit quad), the large medal with its
// texts, and the progress window (its backdrop, window, seven lines and
// scroll bar), with the flows the screen enters. Every part sits at a fixed
// place in screen pixels, so pictures of the screen can be computed from
// these numbers, the medal pictures and the generated font.
#include <cstdint>
#include <string>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/ScreenArt.h"

namespace nSampleData {

// The backdrop's colour (KxColor word) fills the screen behind every part.
inline constexpr uint32_t kMedalBackdropColour = 0xFF402810u;
// The grid: icon i at column i mod 6, row i / 6.
inline constexpr float kMedalGridX = 56.0f, kMedalGridY = 112.0f, kMedalPitch = 96.0f, kMedalIconSize = 80.0f;
// The frame around an icon, kMedalFrameBorder wider on every side.
inline constexpr float kMedalFrameBorder = 4.0f;
// The new mark's square at the icon's top right corner.
inline constexpr float kMedalMarkX = 60.0f, kMedalMarkY = -8.0f, kMedalMarkSize = 24.0f;
inline constexpr uint32_t kMedalMarkColour = 0xFF2020E0u;
// The frame's colour by the icon's sequence: 1 plain, 5 under the cursor.
inline constexpr uint32_t kMedalFramePlain = 0xFF808080u, kMedalFrameCursor = 0xFF30D0F0u;
// Both colour adjusts scale by 1 at frame 0 (earned), by this at frame 1 (locked).
inline constexpr float kMedalLockedScale = 0.35f;
// The large medal: its frame and icon, name and description.
inline constexpr float kBigMedalX = 760.0f, kBigMedalY = 120.0f, kBigMedalSize = 192.0f;
inline constexpr float kBigMedalTextX = 680.0f, kBigMedalNameY = 352.0f, kBigMedalTextY = 400.0f;
// The progress window: five visible lines from kProgressLineY at the pitch;
// the lines above and below the view stay hidden.
inline constexpr float kProgressWindowX = 240.0f, kProgressWindowY = 140.0f;
inline constexpr float kProgressWindowWidth = 800.0f, kProgressWindowHeight = 440.0f;
inline constexpr float kProgressLineX = 280.0f, kProgressLineY = 180.0f, kProgressLinePitch = 76.0f;
inline constexpr float kProgressLineWidth = 680.0f, kProgressLineHeight = 64.0f;
inline constexpr float kProgressCheckX = 632.0f, kProgressCheckSize = 32.0f;
inline constexpr float kProgressScrollX = 1000.0f;
inline constexpr uint32_t kProgressWindowColour = 0xFF503828u, kProgressLineColour = 0xFF705848u;
// The window's dimming leaves the guide bar's strip at the foot undimmed.
inline constexpr uint32_t kProgressAlphaColour = 0x80000000u;
inline constexpr float kProgressAlphaHeight = 648.0f;
// The sequences' length: the flows, the window's opening and closing and a
// line's scroll step.
inline constexpr uint32_t kMedalSequenceFrames = 6;

// The layout's textures: medal i's picture is texture 7 + i (the grid and
// the large medal draw it), the check mark 37, the ribbon icon 38.
inline constexpr uint32_t kMedalFirstTexture = 7, kMedalCheckTexture = 37, kMedalRibbonTexture = 38;
// The loose file of texture `texture` and its picture.
std::string medalTexturePath(uint32_t texture);
Picture medalTexturePicture(uint32_t texture);
std::vector<uint32_t> medalTextures();

nGuiLayoutFixture::Layout medalLayout();

}  // namespace nSampleData
