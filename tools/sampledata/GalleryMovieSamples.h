#pragma once
// The gallery's movies: seven clips of 2 s at 30 frames a second, each a run
// of flat colours that change every 15 frames, with a tone of its own; per
// clip a subtitle schedule whose unit track makes the gallery's subtitle
// unit and whose keys write its operation record, and the message files of
// the lines and the speakers' names.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MovieWriter.h"

namespace nSampleData {

inline constexpr uint32_t kGalleryMovieCount = 7;
inline constexpr int kGalleryMovieFrames = 60;
inline constexpr int kGalleryColourFrames = 15;
inline constexpr const char* kGalleryWindowMessages = "msgCommon\\special_movie_window_jpn";
inline constexpr const char* kGalleryNameMessages = "msgCommon\\special_movie_name_jpn";
// The schedule's keys: the first line from frame 0 (with the name plate),
// the second from kGallerySecondLineFrame (without it), no line from
// kGalleryNoLineFrame; the second window from kGallerySpecialFrame on.
inline constexpr uint32_t kGallerySecondLineFrame = 20;
inline constexpr uint32_t kGalleryNoLineFrame = 40;
inline constexpr uint32_t kGallerySpecialFrame = 30;

// Flat colours (Y, U, V) far apart from each other, so a decoded frame
// tells which one it shows; a clip shows kGalleryClipColourCount of them in
// turn, from a colour of its own.
inline constexpr std::array<std::array<uint8_t, 3>, 6> kGalleryClipColours{{
    {82, 90, 240},    // red
    {145, 54, 34},    // green
    {41, 240, 110},   // blue
    {210, 16, 146},   // yellow
    {170, 166, 16},   // cyan
    {107, 202, 222},  // magenta
}};
inline constexpr uint32_t kGalleryClipColourCount = 4;
constexpr std::array<uint8_t, 3> galleryClipColour(uint32_t row, uint32_t k) {
    return kGalleryClipColours[(row + k) % kGalleryClipColours.size()];
}

// "movie\special\movie_<row + 1>", the row's path of both the clip and its schedule.
std::string galleryMoviePath(uint32_t row);
nMovieWriter::MovieSpec galleryMovieSpec(uint32_t row);
// The numbers of the row's first and second lines and of its special line in
// the window messages, and of its speaker in the name messages.
uint32_t galleryFirstLine(uint32_t row);
uint32_t gallerySecondLine(uint32_t row);
uint32_t gallerySpecialLine(uint32_t row);
uint32_t gallerySpeaker(uint32_t row);
std::vector<uint8_t> gallerySubtitleSchedule(uint32_t row);
// The numbered messages of both files in `language`.
std::vector<std::pair<uint32_t, std::string>> galleryWindowMessages(const std::string& language);
std::vector<std::pair<uint32_t, std::string>> galleryNameMessages(const std::string& language);

}  // namespace nSampleData
