#include "stage_writer/CharacterSamples.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "archive/ArchiveFixture.h"
#include "core/object/KxObject.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"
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
// The class ids of nQK::uCharacter and nVX::uCharacter.
constexpr uint32_t kCharacterClassId = 0x34180075;
constexpr uint32_t kVXCharacterClassId = 0x581860A1;
// "首関節番号" of the character resource.
constexpr const char kVXNeckJoint[] = "\x8E\xF1\x8A\xD6\x90\xDF\x94\xD4\x8D\x86";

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

std::string characterFolder(int number, CharacterSet set) {
    return std::string(set == CharacterSet::VX ? "VX" : "QK") + "\\chr\\c" + number3(number);
}
std::string characterPath(int number, CharacterSet set) {
    return characterFolder(number, set) + "\\c" + number3(number);
}

std::vector<uint8_t> characterTimeline(const char* property, int32_t value, uint32_t frames, uint32_t characterLine,
                                       CharacterSet set) {
    ScheduleFile file;
    file.mFrameNum = frames;
    ScheduleTrack root;
    root.mKind = kKindNamed;
    root.mName = "root";
    ScheduleTrack character;
    character.mKind = kKindUnit;
    character.mLineOrParent = characterLine;
    character.mName = "chr";
    character.mClassId = set == CharacterSet::VX ? kVXCharacterClassId : kCharacterClassId;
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

std::vector<CharacterFile> characterFiles(int number, CharacterSet set) {
    const std::string folder = characterFolder(number, set);
    const std::string path = characterPath(number, set);
    return {
        {path, "rModel", "mod", nModelFixture::writeModel(characterModel())},
        {path, "rMotionList", "lmt", nModelFixture::writeMotionList(characterMotions()), "resource"},
        {folder + "\\idle", "rScheduler", "sdl", characterTimeline("MotionNo", 0, kSampleIdleFrames, 0, set)},
        {folder + "\\wait", "rScheduler", "sdl", characterTimeline("BlendNo1", 1, kSampleFaceFrames, 0, set)},
        {folder + "\\talk", "rScheduler", "sdl", characterTimeline("BlendNo1", 2, kSampleFaceFrames, 0, set)},
    };
}

Object sampleStageCharacter(int number) {
    const std::string folder = characterFolder(number);
    Object character = sampleCharacter();
    character.values.push_back({"mpModel", "rModel " + characterPath(number)});
    character.values.push_back({"mpMotionList", "rMotionList " + characterPath(number)});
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

Object vxSampleStageCharacter(int number) {
    const std::string folder = characterFolder(number, CharacterSet::VX);
    const std::string path = characterPath(number, CharacterSet::VX);
    Object character{"nVX::rCharacter",
                     {{"mpModel", "rModel " + path}, {"mpMotionList", "rMotionList " + path}, {kVXNeckJoint, "1"}},
                     {},
                     {}};
    auto motion = [&folder](const char* name, bool loop) {
        Object entry{"nVX::rCharacter::Motion", {{"scheduler", "rScheduler " + folder + "\\" + name}}, {}, {}};
        if (loop) entry.values.push_back({"loop", "true"});
        return entry;
    };
    character.lists.push_back({"mMotion", {motion("idle", true), motion("wait", false), motion("talk", false)}});
    character.lists.push_back({"mFacialMotions",
                               {Object{"nVX::rCharacter::FacialDescription",
                                       {{"mUpperWaitMotionNo", "-1"},
                                        {"mUpperTalkMotionNo", "-1"},
                                        {"mLowerWaitMotionNo", "1"},
                                        {"mLowerTalkMotionNo", "2"}},
                                       {},
                                       {}}}});
    return character;
}

namespace {

Object stageCharacterOf(int number, CharacterSet set) {
    return set == CharacterSet::VX ? vxSampleStageCharacter(number) : sampleStageCharacter(number);
}
uint16_t characterTypeOf(CharacterSet set) { return set == CharacterSet::VX ? TYPE_VX_CHARACTER : TYPE_CHARACTER; }

}  // namespace

std::string characterArchive(int number, std::string& error, CharacterSet set) {
    nArchiveFixture::Archive archive;
    for (const CharacterFile& file : characterFiles(number, set)) {
        nArchiveFixture::Entry entry;
        entry.path = file.path;
        entry.className = file.className;
        entry.data.assign(file.bytes.begin(), file.bytes.end());
        archive.entries.push_back(std::move(entry));
    }
    KxObject* root = build(stageCharacterOf(number, set), error);
    std::string chr;
    const bool written = root != nullptr && fileBytes(root, characterTypeOf(set), chr);
    kxDelete(root);
    if (!written) {
        if (error.empty()) error = "cannot write the character resource";
        return {};
    }
    nArchiveFixture::Entry entry;
    entry.path = characterPath(number, set);
    entry.className = set == CharacterSet::VX ? "nVX::rCharacter" : "nQK::rCharacter";
    entry.data = std::move(chr);
    archive.entries.push_back(std::move(entry));
    return nArchiveFixture::build(archive);
}

bool writeCharacterSample(const std::string& dataDir, int number, std::string& error, CharacterSet set) {
    const std::string nativeRoot = dataDir + "/nativeDX11x64";
    for (const CharacterFile& file : characterFiles(number, set)) {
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
    if (!writeStageFile(hostFileOf(nativeRoot, characterPath(number, set), "chr"), characterTypeOf(set),
                        stageCharacterOf(number, set), error)) {
        return false;
    }
    const std::string archive = characterArchive(number, error, set);
    return !archive.empty() &&
           nArchiveFixture::writeFile(hostFileOf(nativeRoot, characterFolder(number, set), "arc"), archive);
}

}  // namespace nStageWriter
