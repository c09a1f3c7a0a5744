#pragma once
// Set nQK's chapter index 1 of episode 1, started from the chapter list:
// scenario 1, chapter 1, scene 0 as the episode-set select's table gives
// it, filed as row kTutorialChapterRow of the set's scenario table 1. Its
// script lies in the scenario's own archive ("archive\QK\sce01_<language>")
// and shows one page: the set and the numbers it was filed for, then a
// tutorial line whose button-icon command (kTutorialIconCommand) puts the
// glyph of app pad button kTutorialIconButton (decide) at the typing
// position, between two spaces of the line.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveFixture.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr uint32_t kTutorialChapterEpisode = 1;
inline constexpr uint32_t kTutorialChapterIndex = 1;
inline constexpr uint32_t kTutorialChapterRow = 3;
inline constexpr uint32_t kTutorialIconCommand = 690;
inline constexpr uint32_t kTutorialIconButton = 0;
inline constexpr const char* kTutorialChapterScript = "start_qk_e1_01";

// The chapter's page in `language` ("jpn" or "eng").
std::string tutorialChapterText(const std::string& language);
// The characters of the line before the icon, after the naming sentence.
std::string tutorialLineLead(const std::string& language);
// Scenario table 1 of set nQK with the chapter's row laid over `rows`,
// and its system scripts with scenario 1's check message; other tables'
// rows come back unchanged.
std::vector<nTableWriter::Row> withTutorialChapterRow(const std::string& tableClass, std::vector<nTableWriter::Row> rows);
// The script's entry when `path` is set nQK's scenario-1 archive; false
// for any other archive.
bool tutorialChapterEntry(const std::string& path, const std::string& language, nArchiveFixture::Entry& entry);

}  // namespace nSampleData
