#pragma once
// The VX set's court place 7, where the balance scene stands. Its schedule
// makes the unit "Layout" of class nVX::uAppLayout, whose layout parameter
// has 25 ornament entries shown in every cut and whose first ornament, the
// lamp board, takes its model at frame 0. The archive also holds the models
// of the other ornaments of the balance demo (kVXCourtOrnaments): the scales
// (12: the beam joint 0 above the bench, the pans 1 and 2 hanging from its
// ends), the six witness seats (16-21, with their motion list: motion 0,
// the seat turning) and the three indicators (22-24), the court table and
// camera list of place 2, and the demo's four effect lists. The schedule
// names only the first element of the layout's ornament table, so whoever
// loads the place gives the others their models.
//
// The lamp board's materials "lamp1" to "lamp6" are lamp groups 1-6 and the
// seats' "seat_lamp1" and "seat_lamp2" groups 1 and 2 (bits 22-29 of their
// attribute word): their material files lie loose beside the models, since
// they load only with the shader package.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "stage_writer/CharacterSamples.h"
#include "stage_writer/QKDemoSamples.h"

namespace nStageWriter {

inline constexpr uint32_t kVXCourtPlace = 7;
inline constexpr const char* kVXCourtPlacePath = "VX\\scene\\place07\\place07";
inline constexpr const char* kVXCourtParameterPath = "VX\\scene\\place07\\place07_lpm";
inline constexpr const char* kVXCourtCameraListPath = "VX\\scene\\place07\\place07_cam";
inline constexpr const char* kVXCourtLampModelPath = "VX\\scene\\place07\\place07_om00";
// The jury box's lamps (ornament 10): made like the lamp board, materials
// "lamp1" to "lamp6" of lamp groups 1-6, one per juror.
inline constexpr const char* kVXCourtJuryLampModelPath = "VX\\scene\\place07\\place07_om10";
inline constexpr const char* kVXCourtScalesModelPath = "VX\\scene\\place07\\place07_om12";
inline constexpr const char* kVXCourtSeatModelPath = "VX\\scene\\place07\\place07_om16";
inline constexpr const char* kVXCourtIndicatorModelPath = "VX\\scene\\place07\\place07_om22";
inline constexpr uint32_t kVXCourtOrnamentNum = 25;
inline constexpr uint32_t kVXCourtLampGroups = 6;
inline constexpr uint32_t kVXSeatTurnFrames = 20;
// The beam's joint in the place, and each pan's joint from it (the left
// pan at -x, the right one at +x).
inline constexpr std::array<float, 3> kVXScalesBeam{0.0f, 400.0f, -1200.0f};
inline constexpr std::array<float, 3> kVXScalesPan{150.0f, -30.0f, 0.0f};

struct VXCourtOrnament {
    uint32_t ornament;
    const char* modelPath;
    // Whether the ornament takes the model's motion list (the seats).
    bool motions;
};
inline constexpr VXCourtOrnament kVXCourtOrnaments[] = {
    {0, kVXCourtLampModelPath, false},       {10, kVXCourtJuryLampModelPath, false},
    {12, kVXCourtScalesModelPath, false},
    {16, kVXCourtSeatModelPath, true},       {17, kVXCourtSeatModelPath, true},
    {18, kVXCourtSeatModelPath, true},       {19, kVXCourtSeatModelPath, true},
    {20, kVXCourtSeatModelPath, true},       {21, kVXCourtSeatModelPath, true},
    {22, kVXCourtIndicatorModelPath, false}, {23, kVXCourtIndicatorModelPath, false},
    {24, kVXCourtIndicatorModelPath, false}};

// The balance demo's effect lists (weight at rest, in flight, pan marks
// and splash, closing burst) under the set folder: one looping billboard
// entry each, its picture beside it in the archive.
inline constexpr const char* kVXBalanceEffectLists[] = {
    "VX\\effect\\efc009\\ef009_000", "VX\\effect\\efc009\\ef009_001", "VX\\effect\\efc009\\ef009_002",
    "VX\\effect\\efc010\\efc010_000"};

// The place's archive; empty, with `error` set, when a stage file cannot be
// written (they need the resource manager).
std::string vxCourtPlaceArchive(std::string& error);
// The archive under the native root of `dataDir`, at kVXCourtPlacePath.
bool writeVXCourtPlaceSample(const std::string& dataDir, std::string& error);
// The material files ("mrl") of the lamp board and the seats, at their
// models' paths.
std::vector<CharacterFile> vxCourtMaterialFiles(const MaterialIdentities& ids);
// The textures ("tex") of the balance effect lists' pictures, at the paths
// their patterns have in the place's archive.
std::vector<CharacterFile> vxCourtEffectPictures();

// ---- The witnesses ----
// Characters 70-74 and 66, the first six rows of the balance demo's witness
// table: copies of the VX sample character (with its machine) under their
// own folders, whose actions 101 (wind-up) and 102 (throw) play the body
// motion once.
inline constexpr int kVXWitnesses[] = {70, 71, 72, 73, 74, 66};
inline constexpr int32_t kVXWindUpAction = 101;
inline constexpr int32_t kVXThrowAction = 102;
inline constexpr uint32_t kVXWindUpFrames = 12;
inline constexpr uint32_t kVXThrowFrames = 8;
std::vector<CharacterFile> vxWitnessFiles(int number);
Object vxWitnessCharacter(int number);
std::string vxWitnessArchive(int number, std::string& error);
bool writeVXWitnessArchive(const std::string& dataDir, int number, std::string& error);

}  // namespace nStageWriter
