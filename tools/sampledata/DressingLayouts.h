#pragma once
// The changing room's sample layout "UI\4_menu\43_extra\extra_changingRoom":
// the backdrop, the top ribbon, the three costume panels (each with its
// name, its costume child animation of two sequences carrying texts 5 and 6,
// and its hit quad), the three name lists, the character plate with its
// three mark icons and the preview picture (its texture entry empty: the
// render target the character is drawn into is the screen's to give), the
// help text, and the screen's marker corner,
// under "Null_changingRoom", with the open and close flows.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

inline constexpr uint32_t kDressingBackdropColour = 0xFF281C30u;
// Panel i stands at (kDressingPanelX, kDressingPanelY + i x pitch).
inline constexpr float kDressingPanelX = 64.0f, kDressingPanelY = 152.0f, kDressingPitch = 120.0f;
inline constexpr float kDressingPanelWidth = 520.0f, kDressingPanelHeight = 104.0f;
// The costume strip's colour by the child sequence: 1000000 alternate,
// 1000001 normal.
inline constexpr uint32_t kDressingAlternateColour = 0xFF40A0F0u, kDressingNormalColour = 0xFF808080u;
inline constexpr uint32_t kDressingSequenceFrames = 6;
// The character plate and the preview picture in it (screen pixels).
inline constexpr float kDressingPlateX = 640.0f, kDressingPlateY = 120.0f;
inline constexpr float kDressingPreviewX = 672.0f, kDressingPreviewY = 168.0f;
inline constexpr float kDressingPreviewWidth = 512.0f, kDressingPreviewHeight = 288.0f;
// The plate's colour around the preview picture.
inline constexpr uint32_t kDressingPlateColour = 0xFF483828u;
// The preview picture's texture entry.
inline constexpr uint32_t kDressingPreviewTexture = 61;
// The face's colour of a panel by its sequence (1, 2, 3, 5, 10009); inline
// so that the whole-program checks read it without the generator.
inline constexpr uint32_t dressingPanelColour(uint32_t sequence) {
    switch (sequence) {
    case 5:
        return 0xFF3080C0u;
    case 10009:
        return 0xFF50B0F0u;
    default:
        return 0xFF403428u;
    }
}

nGuiLayoutFixture::Layout dressingLayout();

}  // namespace nSampleData
