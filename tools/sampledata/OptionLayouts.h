#pragma once
// The options screen's sample layout "UI\7_mp\70_option\mp_option" and its
// option texts "msgCommon\Option_jpn" / "_eng": flat quads for every panel,
// message objects for the texts, hit quads for the pointer and the game
// page's scroll bar. Every part sits at a fixed place, so pictures of the
// screen can be computed from these numbers and the generated font.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr const char* kOptionLayout = "UI\\7_mp\\70_option\\mp_option";
inline constexpr const char* kOptionMessagesJapanese = "msgCommon\\Option_jpn";

// Where the parts sit (screen pixels, top left of each quad). The screen
// has no backdrop and leaves the middle of the screens' marker places free,
// so the scene it opens over stays in sight around its panels.
inline constexpr float kOptionMenuX = 40.0f, kOptionMenuY = 96.0f, kOptionMenuPitch = 64.0f;
inline constexpr float kOptionMenuWidth = 260.0f, kOptionMenuHeight = 56.0f;
inline constexpr float kOptionPageX = 400.0f, kOptionPageY = 96.0f, kOptionRowPitch = 84.0f;
inline constexpr float kOptionRowWidth = 760.0f, kOptionRowHeight = 72.0f;
// The value frame inside a row: the decrease mark, the value, the increase mark.
inline constexpr float kOptionFrameX = 400.0f, kOptionMarkSize = 40.0f, kOptionMarkY = 16.0f, kOptionUpMarkX = 300.0f;
inline constexpr float kOptionScrollX = 1200.0f;
// A key row's icon inside its frame, and the layout's textures of the two
// keyboard sheets (KeyIconSheets.h).
inline constexpr float kOptionKeyIconX = 120.0f, kOptionKeyIconY = 4.0f;
inline constexpr uint32_t kOptionKeySheetTextures[2] = {19, 20};

// Colours of the flat quads by part and sequence (1 plain, 5 selected, ...).
uint32_t optionPanelColour(uint32_t sequence);
uint32_t optionMenuColour(uint32_t sequence);

nGuiLayoutFixture::Layout optionLayout();

// The option texts by number, "jpn" or "eng" (ASCII in both, so the
// generated font shows them).
std::vector<std::pair<uint32_t, std::string>> optionMessages(const std::string& language);

}  // namespace nSampleData
