#pragma once
// The art viewer's sample material: the commentary of every picture of the
// base groups (0-7) in the base file and of the add-on groups (8, 9) in the
// add-on file, one text a page as the page tables count them, and a flat
// picture for the first picture of each base group (with the cleared-set
// variant of group 7) and of each add-on group.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

// The viewer's layout "UI\4_menu\43_extra\extra_art_view" (1280 x 720):
// the picture (texture entry 56, its opening kArtViewPictureFrames long)
// and the text window with its texts, paging arrows, page count and
// markers and testimony mark; flows 4 and 5 open and close it.
inline constexpr const char* kArtViewLayout = "UI\\4_menu\\43_extra\\extra_art_view";
inline constexpr uint32_t kArtViewPictureFrames = 20;
inline constexpr float kArtViewTextX = 120.0f, kArtViewTextY = 560.0f;
// The picture's size in the layout and the viewer's greatest zoom, for the
// pictures a run expects.
inline constexpr float kArtViewPictureWidth = 1280.0f, kArtViewPictureHeight = 720.0f;
inline constexpr float kArtViewZoomMax = 1.5f;
// The sample pictures' texels a side.
inline constexpr uint32_t kArtViewPictureTexels = 4;
nGuiLayoutFixture::Layout artViewLayout();

// "Art <group>-<index> page <page>" (with "JP " before it in Japanese).
std::string artViewPageText(int group, int index, int page, const std::string& language);
// The numbered messages of the base file and of the add-on file.
std::vector<std::pair<uint32_t, std::string>> artViewMessages(const std::string& language, bool addOn);
// Engine paths (without extension) and bytes of the sample pictures (4 x 4
// texels); each picture is one flat colour, artViewPictureColour of its
// place in the list, but for its left column of texels, which is in
// artViewEdgeColour of it (each channel halved); written in the texture
// version the engine reads.
std::vector<std::pair<std::string, std::vector<uint8_t>>> artViewPictures(uint16_t texVersion);
constexpr uint32_t artViewPictureColour(uint32_t n) {
    return 0xFF000000u | (0x30u + 0x14u * n) << 16 | (0xC0u - 0x10u * n) << 8 | 0x60u;
}
constexpr uint32_t artViewEdgeColour(uint32_t colour) { return 0xFF000000u | (colour >> 1 & 0x7F7F7Fu); }

}  // namespace nSampleData
