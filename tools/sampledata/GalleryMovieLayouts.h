#pragma once
// The gallery's sample layout "UI\4_menu\43_extra\extra_art" (1280 x 720):
// the lists of ArtLayouts.h with the movie's picture over the whole screen
// inside the theater, over the curtain and under the two subtitle windows,
// so that the lines stand over the picture while a movie plays.
#include <cstdint>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

// The player's render target, whose every texel the screen shows.
inline constexpr uint32_t kGalleryMovieTargetWidth = 320, kGalleryMovieTargetHeight = 240;

nGuiLayoutFixture::Layout galleryLayout();

}  // namespace nSampleData
