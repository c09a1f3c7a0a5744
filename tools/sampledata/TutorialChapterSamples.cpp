#include "sampledata/TutorialChapterSamples.h"

#include "game/app/area/aScrnTitleSelect.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/SampleData.h"

namespace nSampleData {

namespace {

// Set index 1 of the title screens is the QK set.
constexpr s32 kSetIndexQK = 1;
constexpr const char* kScenarioTable = "nQK::APP_TABLE_ID_SCENARIO_01";
constexpr const char* kScenarioArchive = "archive\\QK\\sce01_jpn";
constexpr const char* kSystemScriptTable = "nQK::APP_TABLE_ID_SYS_SCRIPT";
constexpr uint32_t kCheckMessageRow = 2;

aScrnTitleSelect::ChapterStart chapterStart() {
    return aScrnTitleSelect::chapterStart(kSetIndexQK, s32(kTutorialChapterEpisode), s32(kTutorialChapterIndex));
}

std::string scriptPath(const std::string& language) {
    return std::string("QK\\script\\output\\_") + kTutorialChapterScript + "_" + language;
}

}  // namespace

std::string tutorialLineLead(const std::string& language) { return language == "jpn" ? " " : "Press "; }

std::string tutorialChapterText(const std::string& language) {
    const aScrnTitleSelect::ChapterStart start = chapterStart();
    const std::string episode = std::to_string(kTutorialChapterEpisode), chapter = std::to_string(start.mChapter),
                      scene = std::to_string(start.mScene);
    const bool japanese = language == "jpn";
    // The master fader in over 8 frames, waited for; the window for speaker 1.
    std::string text = "<S070 0 1 1><S071><S041 1 1>QK";
    text += japanese ? "の第" + episode + "話、第" + chapter + "章、場面" + scene + "。"
                     : ": scenario " + episode + ", chapter " + chapter + ", scene " + scene + ".";
    // The icon stands where typing has come to, so the spaces round the
    // command leave it room on the line.
    text += "\n" + tutorialLineLead(language) + scriptCommand(kTutorialIconCommand, {}) + "  ";
    return text + (japanese ? "でつづき。" : "to read on.");
}

std::vector<nTableWriter::Row> withTutorialChapterRow(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    // A chapter of scenario 1 starts only once the scenario's check message
    // (system script row scenario + 1) loads: it is scenario 0's.
    if (tableClass == kSystemScriptTable)
        return nTableWriter::withRows(std::move(rows), {{kCheckMessageRow, {{"script", checkMessagePath(CheckSet::QK)}}}});
    if (tableClass != kScenarioTable) return rows;
    const aScrnTitleSelect::ChapterStart start = chapterStart();
    return nTableWriter::withRows(std::move(rows), {{kTutorialChapterRow,
                                                     {{"chapter", std::to_string(start.mChapter)},
                                                      {"scene", std::to_string(start.mScene)},
                                                      {"script", kTutorialChapterScript}}}});
}

bool tutorialChapterEntry(const std::string& path, const std::string& language, nArchiveFixture::Entry& entry) {
    if (path != kScenarioArchive) return false;
    const std::string script = scriptPath(language);
    nGuiTextFixture::MessageSet messages;
    messages.name = script.substr(script.rfind('\\') + 1);
    messages.messages = {tutorialChapterText(language)};
    // The back log reads its system texts from the chapter's script.
    addBackLogSystemTexts(messages.messages, language);
    const std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(messages);
    entry.path = script;
    entry.className = "rGUIMessage";
    entry.data.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace nSampleData
