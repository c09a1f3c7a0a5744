#include "sampledata/EndingChapterSamples.h"

#include <initializer_list>

#include "game/app/area/aScrnTitleSelect.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/MovieSamples.h"
#include "sampledata/SampleData.h"
#include "gui_text/GuiTextFixture.h"

namespace nSampleData {

namespace {

const char* setName(bool qk) { return qk ? "QK" : "VX"; }

std::string scriptFilePath(bool qk, const std::string& name, const std::string& language) {
    return std::string(setName(qk)) + "\\script\\output\\_" + name + "_" + language;
}

std::string archivePath(bool qk, const char* name) { return std::string("archive\\") + setName(qk) + "\\" + name; }

// A script of one message with the back log's system texts after it, as
// the chapters of episode 0 are filed.
nArchiveFixture::Entry scriptEntry(bool qk, const std::string& name, const std::string& text, const std::string& language) {
    nGuiTextFixture::MessageSet messages;
    messages.name = "_" + name + "_" + language;
    messages.messages = {text};
    addBackLogSystemTexts(messages.messages, language);
    const std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(messages);
    nArchiveFixture::Entry entry;
    entry.path = scriptFilePath(qk, name, language);
    entry.className = "rGUIMessage";
    entry.data.assign(bytes.begin(), bytes.end());
    return entry;
}

std::string command(uint32_t code, std::initializer_list<uint32_t> words) { return scriptCommand(code, words); }

// The master fader in over 8 frames, waited for.
const char* const kFadeIn = "<S070 0 1 1><S071>";
// Two frames for GUIs just opened to set up before they are driven: their
// set-up puts them back at rest.
const std::string kLetOpen = command(3, {2});

std::string lastPage(const std::string& language) {
    return "<S041 1 1>" + std::string(language == "jpn" ? "おわり。" : "The end.");
}

bool holds(const std::string& path, const char* archive) { return path.find(std::string("\\") + archive) != std::string::npos; }

}  // namespace

std::string endingStartScriptName(bool qk) { return std::string("start_") + (qk ? "qk" : "vx") + "_s01_00"; }
std::string endingScriptNameQK() { return "ending_qk_s04"; }

std::string endingStartScriptText(bool qk, const std::string& language) {
    if (qk) return command(31, {kEndingScenarioQK, kEndingRowQK});
    return std::string(kFadeIn) + command(660, {}) + command(665, {}) + kLetOpen + command(674, {}) + command(675, {}) +
           command(662, {kEndingPageVX}) + command(663, {}) + command(668, {}) + endingPageTextVX(language);
}

std::string endingScriptTextQK(const std::string& language) {
    return command(123, {kEndingPlaceQK}) + kFadeIn + command(660, {}) + kLetOpen + command(662, {kEndingCardQK}) + command(663, {}) +
           command(661, {}) + command(665, {}) + kLetOpen + command(667, {}) + command(668, {}) +
           command(3, {kEndingLeadFramesQK}) + command(445, {kEndingMovieRowQK, 0}) + lastPage(language);
}

std::string endingPageTextVX(const std::string& language) { return lastPage(language); }

std::vector<std::string> endingChapterTexts(const std::string& language) {
    return {endingStartScriptText(false, language), endingScriptTextQK(language)};
}

std::vector<std::string> endingChapterArchives(bool qk) {
    if (qk)
        return {archivePath(qk, "sce01_jpn"), archivePath(qk, "sce03_jpn"), archivePath(qk, "sce04_jpn"),
                archivePath(qk, "UI_thum_5"), archivePath(qk, "hit_5")};
    return {archivePath(qk, "sce01_jpn"), archivePath(qk, "snd_script_2"), archivePath(qk, "UI_thum_2"),
            archivePath(qk, "hit_2")};
}

std::vector<nArchiveFixture::Entry> endingChapterEntries(bool qk, const std::string& path, const std::string& language) {
    std::vector<nArchiveFixture::Entry> entries;
    if (holds(path, "sce01_"))
        entries.push_back(scriptEntry(qk, endingStartScriptName(qk), endingStartScriptText(qk, language), language));
    if (qk && holds(path, "sce04_"))
        entries.push_back(scriptEntry(qk, endingScriptNameQK(), endingScriptTextQK(language), language));
    return entries;
}

std::vector<nTableWriter::Row> withEndingChapterRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    const auto row = [](uint32_t index, uint32_t chapter, uint32_t scene, const std::string& script) {
        return nTableWriter::Row{
            index, {{"chapter", std::to_string(chapter)}, {"scene", std::to_string(scene)}, {"script", script}}};
    };
    const std::string episode = "::APP_TABLE_ID_SCENARIO_0" + std::to_string(kEndingEpisode);
    for (const bool qk : {true, false}) {
        if (tableClass != std::string(qk ? "nQK" : "nVX") + episode) continue;
        const aScrnTitleSelect::ChapterStart start = aScrnTitleSelect::chapterStart(qk ? 1 : 0, kEndingEpisode, kEndingChapter);
        return nTableWriter::withRows(std::move(rows), {row(kEndingStartRow, uint32_t(start.mChapter), uint32_t(start.mScene),
                                                            endingStartScriptName(qk))});
    }
    // A scenario starts only once its check message loads: the episode's
    // and set nQK's ending scenario read scenario 0's.
    if (tableClass == "nQK::APP_TABLE_ID_SYS_SCRIPT")
        return nTableWriter::withRows(std::move(rows), {{kEndingEpisode + 1, {{"script", checkMessagePath(CheckSet::QK)}}},
                                                        {kEndingScenarioQK + 1, {{"script", checkMessagePath(CheckSet::QK)}}}});
    if (tableClass == "nVX::APP_TABLE_ID_SYS_SCRIPT")
        return nTableWriter::withRows(std::move(rows), {{kEndingEpisode + 1, {{"script", checkMessagePath(CheckSet::VX)}}}});
    if (tableClass == "nQK::APP_TABLE_ID_SCENARIO_0" + std::to_string(kEndingScenarioQK))
        return nTableWriter::withRows(std::move(rows), {row(kEndingRowQK, kEndingChapterNoQK, kEndingSceneQK, endingScriptNameQK())});
    return rows;
}

std::vector<nTableWriter::Row> withEndingMovieRow(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    if (tableClass != "nQK::APP_TABLE_ID_MOVIE") return rows;
    return nTableWriter::withRows(std::move(rows), {{kEndingMovieRowQK, {{"path", kEndingMoviePathQK}}}});
}

nMovieWriter::MovieSpec endingMovieSpec() {
    nMovieWriter::MovieSpec spec = movieCutSpec();
    spec.mFrameCount = int(kEndingMovieFrames);
    return spec;
}

}  // namespace nSampleData
