#include "sampledata/SampleData.h"

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <iterator>
#include <utility>

#include "archive/ArchiveFixture.h"
#include "camera_fixture/CameraFixture.h"
#include "core/object/KxObject.h"
#include "game/table/sAppTable.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

namespace {

using nArchiveFixture::Archive;
using nArchiveFixture::Entry;

const char* const kLanguages[] = {"jpn", "eng"};

// The text with its "_jpn" token turned into `language`'s.
std::string inLanguage(std::string text, const std::string& language) {
    const size_t token = text.rfind("_jpn");
    if (token != std::string::npos) text.replace(token + 1, 3, language);
    return text;
}

std::string bytesOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

Entry entryOf(const std::string& path, const char* className, std::string data) {
    Entry entry;
    entry.path = path;
    entry.className = className;
    entry.data = std::move(data);
    return entry;
}

// The host file of an engine path under the native root.
std::string nativeFile(const std::string& dataDir, std::string path, const char* extension) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return dataDir + "/nativeDX11x64/" + path + extension;
}

// A layout of one plain object in one animation; screens whose own Parts
// bring their contents replace it.
Entry layoutEntry(const std::string& path) {
    nGuiLayoutFixture::Layout layout;
    nGuiLayoutFixture::Animation animation;
    animation.id = 1;
    animation.name = "anime";
    animation.sequences.push_back({1, 30, "wait"});
    nGuiLayoutFixture::Object object;
    object.name = "root";
    object.className = "cGUIObjNull";
    object.sets.resize(1);
    animation.objects.push_back(object);
    layout.animations.push_back(animation);
    return entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes));
}

Archive layoutArchive(const std::vector<std::string>& paths, const std::string& language) {
    Archive archive;
    for (const std::string& path : paths) archive.entries.push_back(layoutEntry(inLanguage(path, language)));
    return archive;
}

// The common SE bank: the requests of the ten system sounds, each on a group
// of one MS-ADPCM tone.
Archive commonSoundArchive() {
    const char* const bankPath = "sound\\se\\mp\\mp_se_cmn";
    const char* const tonePath = "sound\\se\\mp\\mp_se_cmn_tone";
    const uint16_t kSystemSounds[] = {10, 11, 12, 19, 200, 14, 15, 16, 17, 20};
    using namespace kxfixture;
    const std::vector<float> wave = sineWave(2048, 1, 48000);
    std::vector<int16_t> pcm(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) pcm[i] = static_cast<int16_t>(wave[i] * 32767.0f);
    XsewFile tone;
    tone.data = encodeMsAdpcm(pcm, 1);
    SbkrFile bank;
    bank.entries.push_back(sbkrEntry(tonePath, nArchiveFixture::classId("rSoundSourceMSADPCM"), 100, 0, 99));
    SrqrFile requests;
    requests.bankPaths = {bankPath};
    for (uint16_t group = 0; group < std::size(kSystemSounds); ++group) {
        bank.groups.push_back({group, false, false, 0, 1, 100, 0});
        requests.entries.push_back(srqrEntry(kSystemSounds[group], 1, -1, static_cast<int16_t>(group), 0));
    }
    bank.ranges.push_back({1.0f, 0, 0});
    Archive archive;
    archive.entries.push_back(entryOf(tonePath, "rSoundSourceMSADPCM", bytesOf(writeXsew(tone))));
    archive.entries.push_back(entryOf(bankPath, "rSoundBank", bytesOf(writeSbkr(bank))));
    archive.entries.push_back(entryOf(bankPath, "rSoundRequest", bytesOf(writeSrqr(requests))));
    return archive;
}

// The rows the collection's place table needs: the VX places 1 and 16 and
// the QK places 1, 7, 16 and 20 (rows 41, 47, 56, 60). Place archives are
// requested at the collection level, which maps nothing, so the set folder is
// part of the row's archive path.
struct PlaceRow {
    uint32_t row;
    const char* set;
    uint32_t place;
};
const PlaceRow kPlaceRows[] = {{1, "VX", 1}, {16, "VX", 16}, {41, "QK", 1}, {47, "QK", 7}, {56, "QK", 16}, {60, "QK", 20}};

std::string placeName(const PlaceRow& row) {
    char name[16];
    std::snprintf(name, sizeof(name), "place%03u", row.place);
    return name;
}
std::string placeArchivePath(const PlaceRow& row) { return std::string("archive\\") + row.set + "\\" + placeName(row); }

std::vector<nTableWriter::Row> commonRows(const std::string& tableClass) {
    if (tableClass != "nVask::APP_TABLE_ID_PLACE") return {};
    std::vector<nTableWriter::Row> rows;
    for (const PlaceRow& place : kPlaceRows) {
        const std::string schedule = std::string(place.set) + "\\place\\" + placeName(place) + "\\" + placeName(place);
        rows.push_back({place.row, {{"path", schedule}, {"archive", placeArchivePath(place)}, {"defaultCut", "0"}}});
    }
    return rows;
}

// The seed of a set's identifier tables: their rows differ between the sets.
uint32_t identifierSeed(const std::string& folder) { return folder == "VX" ? 1 : 2; }

// Every table of an episode set as "<set>\table\<name>" entries; the
// identifier and scenario tables (ID_...) have every row filled.
bool tableArchive(const KxDTI& setClass, const std::string& folder, Archive& archive, std::string& error) {
    for (const std::string& tableClass : nTableWriter::tableClassesOf(setClass)) {
        const bool identifiers = tableClass.find("::APP_TABLE_ID_") != std::string::npos;
        KxObject* table = nTableWriter::buildTable(
            tableClass, identifiers ? nTableWriter::fullRows(tableClass, identifierSeed(folder)) : std::vector<nTableWriter::Row>{},
            error);
        if (table == nullptr) return false;
        std::string bytes;
        const bool written = nTableWriter::fileBytes(table, bytes);
        kxDelete(table);
        if (!written) {
            error = "cannot serialise " + tableClass;
            return false;
        }
        const std::string path = folder + "\\table\\" + tableClass.substr(tableClass.find("::") + 2);
        archive.entries.push_back(entryOf(path, "rPropParam", std::move(bytes)));
    }
    return true;
}

// Archives written in both languages: the name with its token, and a maker
// of the contents for a language.
struct LocalisedArchive {
    const char* name;
    std::function<Archive(const std::string& language)> contents;
};

Archive emptyArchive(const std::string&) { return {}; }

std::vector<LocalisedArchive> localisedArchives() {
    auto layouts = [](std::vector<std::string> paths) {
        return [paths](const std::string& language) { return layoutArchive(paths, language); };
    };
    return {
        // System phases: fonts and system messages (no writers for them yet).
        {"archive\\font_jpn", emptyArchive},
        {"archive\\msg_sys_jpn", emptyArchive},
        {"archive\\UI_sys_jpn", layouts({"UI\\4_menu\\40_title\\dialog", "UI\\4_menu\\40_title\\loading_main",
                                         "UI\\4_menu\\40_title\\title_panel"})},
        // Common phase.
        {"archive\\UI_cmn_jpn", layouts({"UI\\1_common\\button_guide", "UI\\1_common\\save_icon",
                                         "UI\\1_common\\autoplay_icon", "UI\\1_common\\tutorial_icon"})},
        {"archive\\msg_cmn_jpn", emptyArchive},
        // Title phase of the collection level.
        {"archive\\common\\title_select_jpn",
         layouts({"UI\\4_menu\\40_title\\title_top_main_jpn", "UI\\4_menu\\40_title\\title_scenario",
                  "UI\\4_menu\\40_title\\title_chapter_jpn"})},
        {"archive\\title_launcher_jpn", layouts({"UI\\4_menu\\40_title\\title_top_quendarils_jpn"})},
        // Title phases of the episode sets.
        {"archive\\QK\\UI_title_jpn", emptyArchive},
        {"archive\\QK\\msg_title_jpn", emptyArchive},
        {"archive\\QK\\snd_script_jpn", emptyArchive},
        {"archive\\VX\\UI_title_jpn", emptyArchive},
        {"archive\\VX\\msg_title_jpn", emptyArchive},
        {"archive\\VX\\snd_script_jpn", emptyArchive},
        {"archive\\VX\\movie_subtitle_jpn", emptyArchive},
    };
}

// Archives without a language token.
const char* const kPlainEmptyArchives[] = {"archive\\QK\\snd_court", "archive\\VX\\snd_court"};

bool writeArchive(const std::string& dataDir, const std::string& path, const Archive& archive, std::string& error) {
    const std::string host = nativeFile(dataDir, path, ".arc");
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
    if (nArchiveFixture::writeFile(host, nArchiveFixture::build(archive))) return true;
    error = "cannot write " + host;
    return false;
}

// The common camera list of both episode sets: cut 0 of 120 frames in which
// the eye slides sideways in front of a fixed target, and cut 1, a still shot.
std::vector<uint8_t> commonCameraList() {
    kxfixture::LcmCut moving;
    moving.frameCount = 120;
    moving.eye.kind = 3;
    moving.eye.keys = kxfixture::vectorKeys({{-100, 150, -600, 119}, {100, 150, -600, 0}});
    moving.target = kxfixture::constantTrack(0, 120, 0, 0);
    moving.rotation = kxfixture::constantTrack(0, 0, 0, 1);
    moving.fov.kind = 3;
    moving.fov.keys = kxfixture::floatKeys({{40, 0}});
    moving.rotationLimits = {30, 30, 15, 15};
    kxfixture::LcmCut still = moving;
    still.frameCount = 2;
    still.eye = kxfixture::constantTrack(0, 200, -800, 0);
    return kxfixture::writeLcm({moving, still});
}

bool writeLooseFile(const std::string& host, const std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out.good()) return true;
    error = "cannot write " + host;
    return false;
}

}  // namespace

std::vector<std::string> archivePaths() {
    std::vector<std::string> paths;
    for (const LocalisedArchive& archive : localisedArchives())
        for (const char* language : kLanguages) paths.push_back(inLanguage(archive.name, language));
    paths.insert(paths.end(), std::begin(kPlainEmptyArchives), std::end(kPlainEmptyArchives));
    paths.push_back("archive\\snd_cmn");
    paths.push_back("archive\\QK\\table");
    paths.push_back("archive\\VX\\table");
    for (const PlaceRow& place : kPlaceRows) paths.push_back(placeArchivePath(place));
    return paths;
}

bool writeDataSet(const std::string& dataDir, std::string& error) {
    for (const LocalisedArchive& archive : localisedArchives())
        for (const char* language : kLanguages)
            if (!writeArchive(dataDir, inLanguage(archive.name, language), archive.contents(language), error))
                return false;
    for (const char* path : kPlainEmptyArchives)
        if (!writeArchive(dataDir, path, {}, error)) return false;
    if (!writeArchive(dataDir, "archive\\snd_cmn", commonSoundArchive(), error)) return false;
    for (const PlaceRow& place : kPlaceRows)
        if (!writeArchive(dataDir, placeArchivePath(place), {}, error)) return false;

    for (const char* folder : {"QK\\", "VX\\"}) {
        const std::string host = nativeFile(dataDir, std::string(folder) + kCommonCameraList, ".lcm");
        if (!writeLooseFile(host, commonCameraList(), error)) return false;
    }

    Archive qk;
    Archive vx;
    if (!tableArchive(nQK::sAppTable::DTI, "QK", qk, error) || !writeArchive(dataDir, "archive\\QK\\table", qk, error))
        return false;
    if (!tableArchive(nVX::sAppTable::DTI, "VX", vx, error) || !writeArchive(dataDir, "archive\\VX\\table", vx, error))
        return false;
    // The collection level has no table archive: its tables lie loose.
    return nTableWriter::writeSet(nVask::sAppTable::DTI, dataDir + "/nativeDX11x64/MP/table", commonRows, error);
}

}  // namespace nSampleData
