#pragma once
// The gallery's sample layout "UI\4_menu\43_extra\extra_art" (1280 x 720):
// the lists of ArtLayouts.h with the movie screen drawn over them: the player's picture over the whole screen, the
// subtitle window with its name plate (sequence 1) or without it (1000026)
// and the special window above it. The gallery shows them while a movie
// plays and fills their texts.
#include <cstdint>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

// The subtitle window's line and the name plate's text, and the special
// window's line (left, top, width, height in layout pixels).
struct GalleryTextBox {
    float x, y, width, height;
};
inline constexpr GalleryTextBox kGallerySubtitleLine = {180.0f, 600.0f, 920.0f, 40.0f};
inline constexpr GalleryTextBox kGalleryNamePlate = {180.0f, 552.0f, 300.0f, 36.0f};
inline constexpr GalleryTextBox kGallerySpecialLine = {180.0f, 60.0f, 920.0f, 40.0f};
inline constexpr float kGalleryTextSize = 28.0f;
// The player's render target, whose every texel the screen shows.
inline constexpr uint32_t kGalleryMovieTargetWidth = 320, kGalleryMovieTargetHeight = 240;
// The windows' panels, dark enough that white glyphs stand out.
inline constexpr uint32_t kGalleryWindowColour = 0xFF202020u;

nGuiLayoutFixture::Layout galleryLayout();

}  // namespace nSampleData
