#pragma once
// The ending chapters: chapter index kEndingChapter of episode kEndingEpisode
// of each set, started from the chapter list like the chapters of episode 0
// (ChapterSamples.h): a row of the set's scenario table 1 at the chapter
// start of the episode-set select's table names a script of its own in the
// episode's scenario archive "archive\XX\sce01_<language>".
//
// Set nQK's start script jumps (31) to row kEndingRowQK of scenario
// kEndingScenarioQK, filed at the set's ending position (chapter 600, scene
// 10), where the movie cut lets the credits take part in the movie's pause
// and skip; that script lies in the scenario's own archive
// "archive\QK\sce04_<language>". It changes to the set's sample place
// kEndingPlaceQK (123), whose stage camera shows the first part's view,
// fades in, shows card kEndingCardQK of
// the first part (660, 662) and waits for its end (663), closes the first
// part (661), opens the second part (665), puts it at its start (667) and
// starts it (668), lets it run kEndingLeadFramesQK frames (3), then plays
// movie row kEndingMovieRowQK (445), kEndingMovieFrames long, under it.
//
// Set nVX's script fades in, opens the staff roll's three parts (660; 665,
// which brings the background with it), puts the background at its start
// (674) and starts it (675), shows first-part page kEndingPageVX (662),
// waits for its end (663), starts the second part (668), then shows its own
// page (endingPageTextVX), which waits at its end.
#include <cstdint>
#include <string>
#include <vector>

#include "MovieWriter.h"
#include "archive/ArchiveFixture.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr uint32_t kEndingEpisode = 1;
inline constexpr uint32_t kEndingChapter = 0;
// The start row in scenario table kEndingEpisode of either set.
inline constexpr uint32_t kEndingStartRow = 0;
inline constexpr uint32_t kEndingScenarioQK = 4, kEndingRowQK = 0;
inline constexpr uint32_t kEndingChapterNoQK = 600, kEndingSceneQK = 10;
inline constexpr uint32_t kEndingPlaceQK = 2;
inline constexpr uint32_t kEndingCardQK = 1;
inline constexpr uint32_t kEndingLeadFramesQK = 60;
// The movie row the ending plays: the row without subtitles, pointed at a
// clip of its own long enough to pause in.
inline constexpr uint32_t kEndingMovieRowQK = 8;
inline constexpr uint32_t kEndingMovieFrames = 300;
inline constexpr const char* kEndingMoviePathQK = "qk_movie_ending";
inline constexpr uint32_t kEndingPageVX = 2;

// The start script's name in scenario table 1, and set nQK's ending script's.
std::string endingStartScriptName(bool qk);
std::string endingScriptNameQK();
// Message 0 of those scripts; `language` "jpn" or "eng".
std::string endingStartScriptText(bool qk, const std::string& language);
std::string endingScriptTextQK(const std::string& language);
// The page text the VX script shows last (its glyphs are the chapters').
std::string endingPageTextVX(const std::string& language);
// Every page of the ending scripts in `language` (for the font).
std::vector<std::string> endingChapterTexts(const std::string& language);

// The scenario archives the ending chapters need beyond episode 0's (engine
// paths, "_jpn" form), and the ending scripts an archive holds.
std::vector<std::string> endingChapterArchives(bool qk);
std::vector<nArchiveFixture::Entry> endingChapterEntries(bool qk, const std::string& path, const std::string& language);

// The scenario-table rows of the ending chapters and the system-script
// rows of their scenarios' check messages laid over `rows`; other tables'
// rows come back unchanged.
std::vector<nTableWriter::Row> withEndingChapterRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows);
// The QK movie table's rows with row kEndingMovieRowQK naming the ending clip.
std::vector<nTableWriter::Row> withEndingMovieRow(const std::string& tableClass, std::vector<nTableWriter::Row> rows);
// The ending clip, written beside the movie cut's under "movie\QK\".
nMovieWriter::MovieSpec endingMovieSpec();

}  // namespace nSampleData
