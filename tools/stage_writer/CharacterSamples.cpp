#include "stage_writer/CharacterSamples.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "archive/ArchiveFixture.h"
#include "core/object/KxObject.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"
#include "stage_writer/FsmSamples.h"
#include "stage_writer/ScheduleFile.h"

namespace nStageWriter {

namespace {

// Schedule track kinds and the property types the timelines write.
constexpr uint8_t kKindNamed = 1;
constexpr uint8_t kKindUnit = 2;
constexpr uint8_t kKindObject = 5;
constexpr uint8_t kKindInt = 6;
constexpr uint8_t kTypeClass = 1;
constexpr uint8_t kTypeU32 = 6;
// The class id of nQK::uCharacter (CRC-32 of the name, low 31 bits).
constexpr uint32_t kCharacterClassId = 0x34180075;
// The class id of nVX::uCharacter.
constexpr uint32_t kVXCharacterClassId = 0x581860a1;
// The VX character file's type.
constexpr uint16_t kVXCharacterType = 19;

// The arm of the model writer with joint numbers 0 (root), 1 (neck) and 2
// (jaw), a head joint 4 on the neck, and four parts of one material each.
nModelFixture::Model characterModel() {
    nModelFixture::Model model = nModelFixture::arm();
    const uint8_t numbers[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) model.joints[i].no = numbers[i];
    nModelFixture::Joint head;
    head.no = 4;
    head.parent = 1;
    head.offset = {0, 1, 0};
    head.local = nModelFixture::translation(0, 1, 0);
    model.joints.push_back(head);
    model.materials = {"face", "jaw", "body", "hair"};
    const auto primitives = model.primitives;
    const auto bounds = model.bounds;
    for (uint32_t i = 0; i < 2; ++i) {
        model.primitives.push_back(primitives[i]);
        model.bounds.push_back(bounds[i]);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        model.primitives[i].material = i;
        model.primitives[i].parts = i;
    }
    model.parts = {0, 1, 2, 3};
    return model;
}

// A constant unit scale of one joint: every motion holds one track.
nModelFixture::TrackSpec unitScale(uint8_t joint) { return nModelFixture::encodedTrack(3, 2, joint, {{{1, 1, 1, 0}, 0}}); }

nModelFixture::MotionListSpec characterMotions() {
    nModelFixture::MotionSpec idle;
    idle.tracks.push_back(unitScale(0));
    idle.frames = kSampleIdleFrames;
    idle.loopFrame = 0;
    nModelFixture::MotionSpec closed;
    closed.frames = kSampleFaceFrames;
    closed.tracks.push_back(unitScale(2));
    nModelFixture::MotionSpec moving;
    moving.frames = kSampleJawMovingFrames;
    moving.tracks.push_back(unitScale(2));
    moving.loopFrame = 0;
    nModelFixture::MotionListSpec list;
    list.motions = {idle, closed, moving};
    return list;
}

std::string number3(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", number % 1000);
    return text;
}

}  // namespace

std::string characterFolder(int number) { return "QK\\chr\\c" + number3(number); }
std::string characterPath(int number) { return characterFolder(number) + "\\c" + number3(number); }

std::vector<uint8_t> characterTimeline(const char* property, int32_t value, uint32_t frames, uint32_t characterLine,
                                       bool vx) {
    ScheduleFile file;
    file.mFrameNum = frames;
    ScheduleTrack root;
    root.mKind = kKindNamed;
    root.mName = "root";
    ScheduleTrack character;
    character.mKind = kKindUnit;
    character.mLineOrParent = characterLine;
    character.mName = "chr";
    character.mClassId = vx ? kVXCharacterClassId : kCharacterClassId;
    ScheduleTrack controller;
    controller.mKind = kKindObject;
    controller.mPropertyType = kTypeClass;
    controller.mLineOrParent = 1;
    controller.mName = "mMotionCtrl";
    ScheduleTrack write;
    write.mKind = kKindInt;
    write.mPropertyType = kTypeU32;
    write.mLineOrParent = 2;
    write.mName = property;
    write.mKeys = {ScheduleKey{0, 0, keyValue(value)}};
    file.mTracks = {root, character, controller, write};
    return file.build();
}

namespace {

std::vector<CharacterFile> filesUnder(const std::string& folder, const std::string& path, bool vx) {
    return {
        {path, "rModel", "mod", nModelFixture::writeModel(characterModel())},
        {path, "rMotionList", "lmt", nModelFixture::writeMotionList(characterMotions()), "resource"},
        {folder + "\\idle", "rScheduler", "sdl", characterTimeline("MotionNo", 0, kSampleIdleFrames, 0, vx)},
        {folder + "\\wait", "rScheduler", "sdl", characterTimeline("BlendNo1", 1, kSampleFaceFrames, 0, vx)},
        {folder + "\\talk", "rScheduler", "sdl", characterTimeline("BlendNo1", 2, kSampleFaceFrames, 0, vx)},
    };
}

bool writeFiles(const std::string& dataDir, const std::vector<CharacterFile>& files, std::string& error) {
    for (const CharacterFile& file : files) {
        const std::string host = hostFileOf(dataDir + "/" + file.root, file.path, file.extension);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
        std::ofstream out(host, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        if (!out) {
            error = "cannot write " + host;
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The files under `folder`, with the set's sample machine at `path` when asked.
std::vector<CharacterFile> filesWithMachine(const std::string& folder, const std::string& path, bool vx,
                                            bool withMachine) {
    std::vector<CharacterFile> files = filesUnder(folder, path, vx);
    if (withMachine) {
        std::string ignored;
        files.push_back({path, "rAIFSM", "fsm", sampleFsm(vx, ignored)});
    }
    return files;
}

}  // namespace

std::vector<CharacterFile> characterFiles(int number, bool withMachine) {
    return filesWithMachine(characterFolder(number), characterPath(number), false, withMachine);
}

Object sampleStageCharacter(int number, bool withMachine) {
    const std::string folder = characterFolder(number);
    Object character = sampleCharacter();
    character.values.push_back({"mpModel", "rModel " + characterPath(number)});
    character.values.push_back({"mpMotionList", "rMotionList " + characterPath(number)});
    if (withMachine) character.values.push_back({"mpFSM", "rAIFSM " + characterPath(number)});
    auto motion = [&folder](const char* name, bool loop) {
        Object entry{"nQK::rCharacter::Motion", {{"scheduler", "rScheduler " + folder + "\\" + name}}, {}, {}};
        if (loop) entry.values.push_back({"loop", "true"});
        return entry;
    };
    for (List& list : character.lists) {
        if (list.property == "mMotion") list.elements = {motion("idle", true), motion("wait", false), motion("talk", false)};
    }
    return character;
}

namespace {

// An archive of `files` and the character resource `description` (stage
// file type `type`, class `className`) at `path`.
std::string archiveOf(const std::vector<CharacterFile>& files, const std::string& path, const char* className,
                      uint16_t type, const Object& description, std::string& error) {
    nArchiveFixture::Archive archive;
    for (const CharacterFile& file : files) {
        nArchiveFixture::Entry entry;
        entry.path = file.path;
        entry.className = file.className;
        entry.data.assign(file.bytes.begin(), file.bytes.end());
        archive.entries.push_back(std::move(entry));
    }
    KxObject* root = build(description, error);
    std::string chr;
    const bool written = root != nullptr && fileBytes(root, type, chr);
    kxDelete(root);
    if (!written) {
        if (error.empty()) error = "cannot write the character resource";
        return {};
    }
    nArchiveFixture::Entry entry;
    entry.path = path;
    entry.className = className;
    entry.data = std::move(chr);
    archive.entries.push_back(std::move(entry));
    return nArchiveFixture::build(archive);
}

}  // namespace

std::string characterArchive(int number, std::string& error, bool withMachine) {
    return archiveOf(characterFiles(number, withMachine), characterPath(number), "nQK::rCharacter", TYPE_CHARACTER,
                     sampleStageCharacter(number, withMachine), error);
}

bool writeCharacterSample(const std::string& dataDir, int number, std::string& error, bool withMachine) {
    const std::string nativeRoot = dataDir + "/nativeDX11x64";
    if (!writeFiles(dataDir, characterFiles(number, withMachine), error)) return false;
    if (!writeStageFile(hostFileOf(nativeRoot, characterPath(number), "chr"), TYPE_CHARACTER,
                        sampleStageCharacter(number, withMachine), error)) {
        return false;
    }
    const std::string archive = characterArchive(number, error, withMachine);
    return !archive.empty() && nArchiveFixture::writeFile(hostFileOf(nativeRoot, characterFolder(number), "arc"), archive);
}

// ---- VX ----

std::string vxCharacterFolder(int number) { return "VX\\chr\\c" + number3(number); }
std::string vxCharacterPath(int number) { return vxCharacterFolder(number) + "\\c" + number3(number); }

std::vector<CharacterFile> vxCharacterFiles(int number, bool withMachine) {
    return filesWithMachine(vxCharacterFolder(number), vxCharacterPath(number), true, withMachine);
}

Object sampleVXStageCharacter(int number, bool withMachine) {
    const std::string folder = vxCharacterFolder(number);
    auto motion = [&folder](const char* name, bool loop) {
        Object entry{"nVX::rCharacter::Motion", {{"scheduler", "rScheduler " + folder + "\\" + name}}, {}, {}};
        if (loop) entry.values.push_back({"loop", "true"});
        return entry;
    };
    Object character{"nVX::rCharacter",
                     {{"mpModel", "rModel " + vxCharacterPath(number)},
                      {"mpMotionList", "rMotionList " + vxCharacterPath(number)},
                      {"\x8E\xF1\x8A\xD6\x90\xDF\x94\xD4\x8D\x86", "1"},
                      {"mReverseFlagType", "4"},
                      {"mReverseFlagNo", std::to_string(100 + number)}},
                     {},
                     {}};
    if (withMachine) character.values.push_back({"mpFSM", "rAIFSM " + vxCharacterPath(number)});
    character.lists.push_back({"mMotion", {motion("idle", true), motion("wait", false), motion("talk", false)}});
    auto facial = [](const char* wait, const char* talk) {
        return Object{"nVX::rCharacter::FacialDescription", {{"mLowerWaitMotionNo", wait}, {"mLowerTalkMotionNo", talk}}, {}, {}};
    };
    character.lists.push_back({"mFacialMotions", {facial("1", "2"), facial("2", "1")}});
    // Positions 3 and 4 of place 2 and 1-2 of the court (place 1), seen
    // from every camera position.
    auto coordinate = [](int place, int position, const char* point, const char* angle) {
        return Object{"nVX::rCharacter::cCoordinateByPosition",
                      {{"mPlaceId", std::to_string(place)},
                       {"mPosition", std::to_string(position)},
                       {"mCameraPosition", "-1"},
                       {"mCoordinate", point},
                       {"mRotY", angle},
                       {"mScale", "1.5"}},
                      {},
                      {}};
    };
    character.lists.push_back({"mCoordinates",
                               {coordinate(2, 3, "-50 0 10", "30"), coordinate(2, 4, "50 0 10", "-30"),
                                coordinate(1, 1, "-20 0 0", "90"), coordinate(1, 2, "20 0 0", "-90")}});
    return character;
}

std::string vxCharacterArchive(int number, std::string& error, bool withMachine) {
    return archiveOf(vxCharacterFiles(number, withMachine), vxCharacterPath(number), "nVX::rCharacter",
                     kVXCharacterType, sampleVXStageCharacter(number, withMachine), error);
}

namespace {

// A built character archive (empty: not built, `error` set) at its folder.
bool writeArchiveAt(const std::string& dataDir, const std::string& folder, const std::string& archive,
                    std::string& error) {
    if (archive.empty()) return false;
    const std::string host = hostFileOf(dataDir + "/nativeDX11x64", folder, "arc");
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
    if (nArchiveFixture::writeFile(host, archive)) return true;
    error = "cannot write " + host;
    return false;
}

}  // namespace

bool writeCharacterArchive(const std::string& dataDir, int number, std::string& error, bool withMachine) {
    return writeArchiveAt(dataDir, characterFolder(number), characterArchive(number, error, withMachine), error);
}

std::string characterArchiveOf(const std::vector<CharacterFile>& files, const std::string& path, const char* className,
                               uint16_t type, const Object& description, std::string& error) {
    return archiveOf(files, path, className, type, description, error);
}

bool writeVXCharacterArchive(const std::string& dataDir, int number, std::string& error, bool withMachine) {
    return writeArchiveAt(dataDir, vxCharacterFolder(number), vxCharacterArchive(number, error, withMachine), error);
}

bool writeVXCharacterSample(const std::string& dataDir, int number, std::string& error, bool withMachine) {
    if (!writeFiles(dataDir, vxCharacterFiles(number, withMachine), error)) return false;
    return writeStageFile(hostFileOf(dataDir + "/nativeDX11x64", vxCharacterPath(number), "chr"), kVXCharacterType,
                          sampleVXStageCharacter(number, withMachine), error);
}

}  // namespace nStageWriter
