#pragma once
// The QK set's sample demo material: the event timelines of ID_DEMO rows 3
// (a scene controller moving character 1 and fading ornament 0) and 4 (the
// verdict effect's seat from 0 to 4), the opening-demo timelines of
// ID_OPDEMO rows 0 and 1 with their archives, the five verdict effect lists
// and the pair-reasoning glass (model and motion list with motion 0).
// Paths are in engine form before the set mapping adds "QK\".
#include <cstdint>
#include <string>
#include <vector>

#include "stage_writer/CharacterSamples.h"

namespace nStageWriter {

// ID_DEMO row 3: kQKSceneDemoFrames frames; the controller's character relay
// 0 names character 1 (mCharacter, at frame 0), moves PosX from 0 to
// kQKSceneDemoPosX and RotY from 0 to kQKSceneDemoRotY linearly and sets
// ActionNo 0; its ornament relay 0 names ornament 0 and takes Transparency
// from 1 to 0 linearly.
inline constexpr int32_t kQKSceneDemoRow = 3;
inline constexpr uint32_t kQKSceneDemoFrames = 60;
inline constexpr float kQKSceneDemoPosX = 120.0f;
inline constexpr float kQKSceneDemoRotY = 90.0f;
// ID_DEMO row 4: the verdict effect controller's seat steps 0, 1, 2, 3, 4
// at frames 0, 10, 20, 30 and 40 of kQKVerdictDemoFrames.
inline constexpr int32_t kQKVerdictDemoRow = 4;
inline constexpr uint32_t kQKVerdictDemoFrames = 50;
inline constexpr uint32_t kQKVerdictSeatStep = 10;
// ID_OPDEMO rows 0 and 1: timelines of kQKOpeningDemoFrames frames.
inline constexpr uint32_t kQKOpeningDemoFrames = 200;

// The class ids of nQK::uSceneCtrl and uNotGuiltyEffectCtrl.
inline constexpr uint32_t kSceneCtrlClassId = 0x6FD708AA;
inline constexpr uint32_t kNotGuiltyEffectCtrlClassId = 0x2024FBE1;

// "demo\qk_demo003" for row 3.
std::string qkDemoPath(int32_t row);
std::vector<uint8_t> qkSceneDemoTimeline();
std::vector<uint8_t> qkVerdictDemoTimeline();

// "demo\opdemo\qk_opdemo00" for row 0, and its archive
// "archive\QK\opdemo00_jpn" (the row's `archivePath`, language token kept).
// The verdict and jury-hit scene demos both sets' demo GUIs play
// ("scene\demo\...", "_jpn" where the language is replaced): each
// kVerdictSceneDemoFrames frames long with one scene-controller track of
// its set (kSceneCtrlClassId or kVXSceneCtrlClassId).
inline constexpr uint32_t kVerdictSceneDemoFrames = 30;
std::vector<std::string> verdictSceneDemoPaths(bool qk);
std::vector<uint8_t> verdictSceneDemoTimeline(bool qk);
std::string qkOpeningDemoPath(int32_t row);
std::string qkOpeningDemoArchive(int32_t row);
// A timeline of `frames` frames with one named track.
std::vector<uint8_t> qkOpeningDemoTimeline(uint32_t frames = kQKOpeningDemoFrames);

// The verdict effect lists "effect\efc012\qk_efc012_010" to "_014".
inline constexpr uint32_t kVerdictEffectLists = 5;
std::string verdictEffectListPath(uint32_t seat);
// An effect list of one looping billboard entry that draws the texture at
// `picture` animated by the "ean" at the same path (paths as the game asks
// for them); the picture of a list lies beside it, named "picture".
std::vector<uint8_t> effectListFile(const std::string& picture);
std::string effectPicturePath(const std::string& list);
// The picture: an 8 x 8 white texture, and one pattern of one frame over it.
std::vector<uint8_t> effectPictureTexture();
std::vector<uint8_t> effectPictureAnim();

// The VX set's: ID_DEMO row 3 keys the first character relay of
// nVX::uSceneCtrl as the QK row does; ID_OPDEMO rows 0 and 1 name opening
// demos of the same timeline ("demo\opdemo\vx_opdemo00", archive
// "archive\VX\opdemo00_jpn"); ID_MOVIE row 0 fades in over
// kVXMovieFadeInFrames. Paths before the set mapping adds "VX\".
inline constexpr uint32_t kVXSceneCtrlClassId = 0x03D7687E;
inline constexpr float kVXMovieFadeInFrames = 15.0f;
// ID_DEMO row 9, the demo court place 7 plays: a timeline of
// kVXPlaceDemoFrames frames with one named track.
inline constexpr int32_t kVXPlaceDemoRow = 9;
inline constexpr uint32_t kVXPlaceDemoFrames = 40;
std::string vxDemoPath(int32_t row);
std::vector<uint8_t> vxSceneDemoTimeline();
std::string vxOpeningDemoPath(int32_t row);
std::string vxOpeningDemoArchive(int32_t row);

// "scene\pair_reasoning\ClashGlass": the model and the motion list (motion 0,
// kClashGlassFrames frames), under the set folder ("QK" or "VX": both sets
// have the same glass).
inline constexpr const char* kClashGlassPath = "scene\\pair_reasoning\\ClashGlass";
inline constexpr uint32_t kClashGlassFrames = 30;
std::vector<CharacterFile> clashGlassFiles(const std::string& set = "QK");
// The archive that holds them in the data set: "<set>\scene\pair_reasoning\ClashGlass".
std::string clashGlassArchivePath(const std::string& set = "QK");

// The clash glass's effect list (one looping billboard over the picture
// beside it) and its timeline: kClashGlassTimelineFrames frames, unit track
// 0 for the set's glass model and track 1 for the effect unit.
inline constexpr const char* kClashGlassEffectPath = "effect\\efc011\\efc011_000";
inline constexpr const char* kClashGlassTimelinePath = "effect\\efc011\\efc011_00";
inline constexpr uint32_t kClashGlassTimelineFrames = 30;
inline constexpr uint32_t kGlassModelClassIdQK = 0x2FB8317D;
inline constexpr uint32_t kGlassModelClassIdVX = 0x7A9B9F32;
inline constexpr uint32_t kAppEffectClassId = 0x05CABACD;
std::vector<uint8_t> clashGlassTimeline(const std::string& set = "QK");

// What a material file names of the shader package it is read with: the
// package, the material class, the default blend, depth-stencil and
// rasterizer states, the base texture parameter (the one the stage
// points at "system\texture\NullWhite") and the material constant block
// that holds the base colour.
struct MaterialIdentities {
    uint32_t package = 0;
    uint32_t materialClass = 0;
    uint32_t blend = 0;
    uint32_t depthStencil = 0;
    uint32_t rasterizer = 0;
    uint32_t baseTexture = 0;
    uint32_t constants = 0;
};
// The glass's material file ("mrl", at kClashGlassPath): its one material
// "glass" with the base texture parameter on the package's default texture.
CharacterFile clashGlassMaterialFile(const MaterialIdentities& ids, const std::string& set = "QK");

}  // namespace nStageWriter
