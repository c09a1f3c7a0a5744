#pragma once
// The extra-editions screen's sample layout "UI\4_menu\43_extra\extra_e_edition":
// the backdrop, the top ribbon, the list of ten entries (the eight editions
// between two rows that stay out of sight), each with its name, new mark
// (object 24) and hit quad, the thumbnail panel with its picture and the
// description in either language, and the hidden scroll bar, with the open
// and close flows. Every part sits at a fixed place in screen pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/ScreenArt.h"

namespace nSampleData {

inline constexpr uint32_t kEditionBackdropColour = 0xFF302018u;
// Entry i's face at (kEditionListX, kEditionListY + (i - 1) x pitch).
inline constexpr float kEditionListX = 64.0f, kEditionListY = 120.0f, kEditionPitch = 56.0f;
inline constexpr float kEditionRowWidth = 520.0f, kEditionRowHeight = 48.0f;
// The face's colour by the entry's sequence: 1 plain, 5 under the cursor,
// 10009 decided.
uint32_t editionRowColour(uint32_t sequence);
// The new mark's square at the face's right end.
inline constexpr float kEditionMarkX = 480.0f, kEditionMarkSize = 24.0f;
inline constexpr uint32_t kEditionMarkColour = 0xFF2020E0u;
// The thumbnail panel: its plate, the picture and the description under it.
inline constexpr float kEditionPanelX = 640.0f, kEditionPanelY = 120.0f;
inline constexpr float kEditionPanelWidth = 576.0f, kEditionPanelHeight = 456.0f;
inline constexpr float kEditionPictureWidth = 512.0f, kEditionPictureHeight = 288.0f;
inline constexpr uint32_t kEditionPanelColour = 0xFF483828u;
inline constexpr uint32_t kEditionSequenceFrames = 6;

// Edition n's picture is texture 40 + n (the screen picks it), the ribbon
// icon texture 49.
inline constexpr uint32_t kEditionFirstTexture = 41, kEditionRibbonTexture = 49;
std::vector<uint32_t> editionTextures();
std::string editionTexturePath(uint32_t texture);
Picture editionTexturePicture(uint32_t texture);

nGuiLayoutFixture::Layout extraEditionLayout();

}  // namespace nSampleData
