#pragma once
// The movie cut's sample material: movie table rows 0-8 of both sets, each
// naming its own movie file and the three anime streams (BGM type 4 rows 0,
// 1 and 2) as music, effects and voice; a subtitle schedule per row but the
// last, in Japanese and English; the full-screen render target.
#include <cstdint>
#include <string>
#include <vector>

#include "MovieWriter.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr uint32_t kMovieRowCount = 9;
inline constexpr uint32_t kMovieWithoutSubtitles = 8;
inline constexpr int kMovieMusicTrack = 0;
inline constexpr int kMovieEffectsTrack = 1;
inline constexpr int kMovieVoiceTrack = 2;
inline constexpr float kMovieFadeInFrames = 15.0f;
inline constexpr float kMovieFadeInFramesSub = 10.0f;
inline constexpr uint32_t kMovieSubtitleFrames = 90;
inline constexpr const char* kMovieRenderTarget = "app_system\\movie_render\\fullscreen";

// The row's path (under "movie\"), distinct per set and row.
std::string moviePath(bool qk, uint32_t row);
// The engine path of the row's subtitles in `language` ("jpn", "eng").
std::string movieSubtitlePath(bool qk, uint32_t row, const char* language);
// Every sample movie of the cut: one second of numbered frames (160 x 120,
// wide enough for the frame code), without sound of its own.
nMovieWriter::MovieSpec movieCutSpec();
// Rows of "nQK::APP_TABLE_ID_MOVIE" and "nVX::APP_TABLE_ID_MOVIE"; none for others.
std::vector<nTableWriter::Row> movieRows(const std::string& tableClass);
// A subtitle schedule of kMovieSubtitleFrames frames.
std::vector<uint8_t> movieSubtitleSchedule();

}  // namespace nSampleData
