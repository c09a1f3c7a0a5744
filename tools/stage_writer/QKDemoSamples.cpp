#include "stage_writer/QKDemoSamples.h"

#include <cstdio>
#include <cstring>

#include "effect_fixture/EffectFixture.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"
#include "shader_package/MaterialFileWriter.h"
#include "stage_writer/ScheduleFile.h"
#include "texture/TextureWriter.h"

namespace nStageWriter {

namespace {

// Schedule track kinds, key modes and the property types the timelines write.
constexpr uint8_t kKindNamed = 1;
constexpr uint8_t kKindUnit = 2;
constexpr uint8_t kKindObject = 5;
constexpr uint8_t kKindInt = 6;
constexpr uint8_t kKindFloat = 9;
constexpr uint8_t kTypeClass = 1;
constexpr uint8_t kTypeU32 = 6;
constexpr uint8_t kTypeS32 = 10;
constexpr uint8_t kTypeF32 = 12;
constexpr uint32_t kModeStep = 0;
constexpr uint32_t kModeLinear = 3;
// The unit line of timeline-made units.
constexpr uint32_t kSchedulerLine = 1;
// The verdict effect controller's seat property, in Shift-JIS.
constexpr const char kSeatProperty[] =
    "\x83\x47\x83\x74\x83\x46\x83\x4E\x83\x67\x82\xF0\x8D\xC4\x90\xB6\x82\xB7\x82\xE9\x90\xC8";

// The effect list's header words.

ScheduleTrack track(uint8_t kind, uint8_t type, uint32_t parent, const char* name, std::vector<ScheduleKey> keys = {}) {
    ScheduleTrack made;
    made.mKind = kind;
    made.mPropertyType = type;
    made.mLineOrParent = parent;
    made.mName = name;
    made.mKeys = std::move(keys);
    return made;
}

ScheduleTrack unitTrack(uint32_t classId, const char* name) {
    ScheduleTrack unit = track(kKindUnit, 0, kSchedulerLine, name);
    unit.mClassId = classId;
    return unit;
}

std::vector<ScheduleKey> linear(uint32_t frames, float from, float to) {
    return {{0, kModeLinear, keyValue(from)}, {frames, kModeLinear, keyValue(to)}};
}

template <class T>
std::vector<ScheduleKey> held(T value) {
    return {{0, kModeStep, keyValue(value)}};
}

std::string numbered(const char* format, int32_t number) {
    char text[64];
    std::snprintf(text, sizeof(text), format, int(number));
    return text;
}

}  // namespace

std::string qkDemoPath(int32_t row) { return numbered("demo\\qk_demo%03d", row); }

namespace {

// The scene controller of class `classId` moving character 1 and fading
// ornament 0.
std::vector<uint8_t> sceneDemoTimeline(uint32_t classId) {
    ScheduleFile file;
    file.mFrameNum = kQKSceneDemoFrames;
    const uint32_t n = kQKSceneDemoFrames;
    file.mTracks = {
        unitTrack(classId, "scene"),
        track(kKindObject, kTypeClass, 0, "mCharacter"),
        track(kKindInt, kTypeS32, 1, "mCharacter", held(int32_t(1))),
        track(kKindFloat, kTypeF32, 1, "PosX", linear(n, 0.0f, kQKSceneDemoPosX)),
        track(kKindFloat, kTypeF32, 1, "RotY", linear(n, 0.0f, kQKSceneDemoRotY)),
        track(kKindInt, kTypeU32, 1, "ActionNo", held(uint32_t(0))),
        track(kKindObject, kTypeClass, 0, "mOrnaments"),
        track(kKindInt, kTypeS32, 6, "mOrnamentIndex", held(int32_t(0))),
        track(kKindFloat, kTypeF32, 6, "Transparency", linear(n, 1.0f, 0.0f)),
    };
    return file.build();
}

}  // namespace

std::vector<uint8_t> qkSceneDemoTimeline() { return sceneDemoTimeline(kSceneCtrlClassId); }
std::vector<uint8_t> vxSceneDemoTimeline() { return sceneDemoTimeline(kVXSceneCtrlClassId); }

std::string vxDemoPath(int32_t row) { return numbered("demo\\vx_demo%03d", row); }
std::string vxOpeningDemoPath(int32_t row) { return numbered("demo\\opdemo\\vx_opdemo%02d", row); }
std::string vxOpeningDemoArchive(int32_t row) { return numbered("archive\\VX\\opdemo%02d_jpn", row); }

std::vector<uint8_t> qkVerdictDemoTimeline() {
    ScheduleFile file;
    file.mFrameNum = kQKVerdictDemoFrames;
    std::vector<ScheduleKey> seats;
    for (int32_t seat = 0; seat <= 4; ++seat) seats.push_back({uint32_t(seat) * kQKVerdictSeatStep, kModeStep, keyValue(seat)});
    file.mTracks = {unitTrack(kNotGuiltyEffectCtrlClassId, "verdict"),
                    track(kKindInt, kTypeS32, 0, kSeatProperty, std::move(seats))};
    return file.build();
}

std::vector<std::string> verdictSceneDemoPaths(bool qk) {
    std::vector<std::string> paths = {"scene\\demo\\demo030_jpn", "scene\\demo\\demo031_jpn", "scene\\demo\\demo034"};
    const std::vector<std::string> own =
        qk ? std::vector<std::string>{"scene\\demo\\demo_guilty_sce00", "scene\\demo\\demo_guilty_sce05",
                                      "scene\\demo\\demo_guilty_sce02_sce03_sce04", "scene\\demo\\demo_not_guilty_sce00",
                                      "scene\\demo\\demo_not_guilty_sce01", "scene\\demo\\demo_not_guilty_sce02",
                                      "scene\\demo\\demo_not_guilty_sce04"}
           : std::vector<std::string>{"scene\\demo\\demo030_2", "scene\\demo\\demo031_2", "scene\\demo\\demo032",
                                      "scene\\demo\\demo033", "scene\\demo\\demo035"};
    paths.insert(paths.end(), own.begin(), own.end());
    for (int32_t juror = 0; juror < 6; ++juror) paths.push_back(numbered("scene\\demo\\demo_battle_%02d", juror));
    return paths;
}

std::vector<uint8_t> verdictSceneDemoTimeline(bool qk) {
    ScheduleFile file;
    file.mFrameNum = kVerdictSceneDemoFrames;
    file.mTracks = {unitTrack(qk ? kSceneCtrlClassId : kVXSceneCtrlClassId, "scene")};
    return file.build();
}

std::string qkOpeningDemoPath(int32_t row) { return numbered("demo\\opdemo\\qk_opdemo%02d", row); }

std::string qkOpeningDemoArchive(int32_t row) { return numbered("archive\\QK\\opdemo%02d_jpn", row); }

std::vector<uint8_t> qkOpeningDemoTimeline(uint32_t frames) {
    ScheduleFile file;
    file.mFrameNum = frames;
    file.mTracks = {track(kKindNamed, 0, 0, "root")};
    return file.build();
}

std::string verdictEffectListPath(uint32_t seat) { return numbered("effect\\efc012\\qk_efc012_%03d", int32_t(10 + seat)); }

std::vector<uint8_t> effectListFile(const std::string& picture) {
    return nEffectFixture::writeList(nEffectFixture::loopingBillboard(picture, picture));
}

std::string effectPicturePath(const std::string& list) { return list.substr(0, list.rfind('\\')) + "\\picture"; }

std::vector<uint8_t> effectPictureTexture() {
    nTextureFixture::Tex tex;
    tex.version = nTextureFixture::kVersionLinear;
    tex.width = tex.height = 8;
    tex.faces = {{std::vector<uint8_t>(8 * 8 * 4, 0xFF)}};
    return nTextureFixture::writeTex(tex);
}

std::vector<uint8_t> effectPictureAnim() { return nEffectFixture::wholeTextureAnim(); }

std::string clashGlassArchivePath(const std::string& set) { return set + "\\" + kClashGlassPath; }

std::vector<uint8_t> clashGlassTimeline(const std::string& set) {
    ScheduleFile file;
    file.mFrameNum = kClashGlassTimelineFrames;
    file.mTracks = {unitTrack(set == "VX" ? kGlassModelClassIdVX : kGlassModelClassIdQK, "glass"),
                    unitTrack(kAppEffectClassId, "effect")};
    return file.build();
}

std::vector<CharacterFile> clashGlassFiles(const std::string& set) {
    nModelFixture::MotionSpec breaking;
    breaking.frames = kClashGlassFrames;
    breaking.tracks.push_back(nModelFixture::encodedTrack(3, 2, 0, {{{1, 1, 1, 0}, 0}}));
    nModelFixture::MotionListSpec motions;
    motions.motions = {breaking};
    const std::string path = clashGlassArchivePath(set);
    return {
        {path, "rModel", "mod", nModelFixture::writeModel(nModelFixture::cube("glass"))},
        {path, "rMotionList", "lmt", nModelFixture::writeMotionList(motions), "resource"},
    };
}

CharacterFile clashGlassMaterialFile(const MaterialIdentities& ids, const std::string& set) {
    nShaderPackage::MaterialRecordSpec glass;
    glass.classId = ids.materialClass;
    glass.name = "glass";
    glass.blend = ids.blend;
    glass.depthStencil = ids.depthStencil;
    glass.rasterizer = ids.rasterizer;
    glass.parameters.push_back(nShaderPackage::MaterialParameterSpec{3, ids.baseTexture, 0, 0, {}});
    nShaderPackage::MaterialFile file;
    file.packageId = ids.package;
    file.materials = {glass};
    return {clashGlassArchivePath(set), "rMaterial", "mrl", nShaderPackage::writeMaterialFile(file)};
}

}  // namespace nStageWriter
