#pragma once
// The places the menus show behind them (VX places 1 and 16, QK places 1,
// 7, 16 and 20 of the collection's place table): each place's schedule
// plays one sprite, its picture, a flat 32 x 32 square of the place's own
// colour at a place of the 1280 x 720 screen that no screen's marker uses,
// so a test tells the places apart by one pixel, and a GUI of the lowest
// priority, its backdrop (sky, floor and a building in the place's colour,
// its name written on it) in a frame right of the menus, under every menu
// and dialog. The schedule and the backdrop's layout lie in the place's
// archive, the pictures loose beside it (as the fonts' pages: an archive
// that holds a texture loads only with a render device). VX place
// 1, the launcher's place on a first start, also has its set's layout unit
// "Layout", which takes the model fixtures' box room from the archive as the
// place's collision, so a short run loads a collision mesh.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveFixture.h"

namespace nSampleData {

struct MenuPlace {
    uint32_t row;     // of the collection's place table
    const char* set;  // "VX" or "QK"
    uint32_t place;   // in its set
    uint32_t color;   // the picture's colour, a KxColor word (red in the low byte)
    uint32_t layoutClassId = 0;  // the layout unit's class; 0: no layout
};
const std::vector<MenuPlace>& menuPlaces();

// Where every place's picture stands.
inline constexpr float kPlacePictureX = 1240.0f;
inline constexpr float kPlacePictureY = 344.0f;
inline constexpr float kPlacePictureSize = 32.0f;

// "placeNNN", the place's folder and archive name.
std::string menuPlaceName(const MenuPlace& place);
// "XX\place\placeNNN\placeNNN", the schedule the row names.
std::string menuPlaceSchedule(const MenuPlace& place);
// "archive\XX\placeNNN", the archive the row names.
std::string menuPlaceArchivePath(const MenuPlace& place);
// The picture "XX\place\placeNNN\pic" and its file ("tex").
std::string menuPlacePicture(const MenuPlace& place);
std::vector<uint8_t> menuPlacePictureBytes(const MenuPlace& place);
// Where every place's backdrop stands, and its picture
// "XX\place\placeNNN\backdrop" and file.
inline constexpr float kPlaceBackdropX = 740.0f;
inline constexpr float kPlaceBackdropY = 120.0f;
inline constexpr uint32_t kPlaceBackdropWidth = 352;
inline constexpr uint32_t kPlaceBackdropHeight = 304;
std::string menuPlaceBackdrop(const MenuPlace& place);
// "XX\place\placeNNN\backdrop_layout", the GUI layout that shows it.
std::string menuPlaceBackdropLayout(const MenuPlace& place);
std::vector<uint8_t> menuPlaceBackdropBytes(const MenuPlace& place, uint16_t version);
// "XX\place\placeNNN\placeNNN_sbc", the room a place with a layout takes as
// its collision.
std::string menuPlaceCollision(const MenuPlace& place);
// The archive's contents: the schedule, and a place with a layout its room.
nArchiveFixture::Archive menuPlaceArchive(const MenuPlace& place);

}  // namespace nSampleData
