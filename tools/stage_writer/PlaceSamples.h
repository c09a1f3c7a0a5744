#pragma once
// The sample place 2 of the QK set: its schedule ("sdl": the unit "Layout"
// of class nQK::uAppLayout on the layout line, whose layout parameter it
// sets at frame 0), its layout parameter ("lpm"), the court's camera
// positions ("QK\scene\court") and a camera list ("lcm") with cuts 0 and 1,
// the resting cuts of camera positions 0 and 1, and cut 2, the transition
// between them, and the examination's collision the layout takes as the
// place's ("sbc", ExaminationSamples.h); all in the place's archive ("arc").
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "stage_writer/CharacterSamples.h"
#include "stage_writer/ScheduleFile.h"
#include "stage_writer/QKDemoSamples.h"

namespace nStageWriter {

inline constexpr const char* kPlacePath = "QK\\scene\\place02\\place02";
inline constexpr const char* kPlaceParameterPath = "QK\\scene\\place02\\place02_lpm";
inline constexpr const char* kPlaceCameraListPath = "QK\\scene\\place02\\place02_cam";
inline constexpr const char* kPlaceCollisionPath = "QK\\scene\\place02\\place02_sbc";
inline constexpr const char* kCourtPath = "QK\\scene\\court";
inline constexpr uint32_t kLayoutClassId = 0x461FBFC4;
inline constexpr uint32_t kLayoutParameterClassId = 0x2C003F02;
inline constexpr uint32_t kPlaceLayoutLine = 5;
// Frames of the cuts and the eye and target of each cut's ends.
inline constexpr uint32_t kPlaceCutFrames = 31;
inline constexpr std::array<float, 3> kPlaceEye0{0.0f, 150.0f, -600.0f};
inline constexpr std::array<float, 3> kPlaceEye1{300.0f, 150.0f, -400.0f};
inline constexpr std::array<float, 3> kPlaceTarget0{0.0f, 100.0f, 0.0f};
inline constexpr std::array<float, 3> kPlaceTarget1{60.0f, 120.0f, 0.0f};

// The VX set's sample place 2, built alike: its schedule makes the unit
// "Layout" of class nVX::uAppLayout, its layout parameter (type 10) hides
// ornament entry 0 in cut 2, and its court table is "VX\scene\court".
inline constexpr const char* kVXPlacePath = "VX\\scene\\place02\\place02";
inline constexpr const char* kVXPlaceParameterPath = "VX\\scene\\place02\\place02_lpm";
inline constexpr const char* kVXPlaceCameraListPath = "VX\\scene\\place02\\place02_cam";
inline constexpr const char* kVXPlaceCollisionPath = "VX\\scene\\place02\\place02_sbc";
inline constexpr const char* kVXCourtPath = "VX\\scene\\court";
inline constexpr uint32_t kVXLayoutClassId = 0x2A1FDF10;
inline constexpr uint32_t kVXLayoutParameterClassId = 0x7D502432;
// The background model the VX schedule gives the layout's background (the
// model writer's cube), held in the place's archive.
inline constexpr const char* kVXPlaceBgModelPath = "VX\\scene\\place02\\place02_bg";
// That model: a room (nModelFixture::room) of this half side round the
// place's cameras, whose inner faces fill what the cameras see.
inline constexpr float kVXPlaceRoomHalf = 2000.0f;
// Its walls' base colour (0xAABBGGRR), a warm tan apart from the fog's blue,
// so that the fog's share can be read off a wall's pixel.
inline constexpr uint32_t kVXPlaceRoomColour = 0xFF6080A0;
// The colour fog the VX schedule turns on in the layout (its Move and Draw
// set, shown where the background is, on viewport 1): the plain law (no
// height fog) from kVXPlaceFogStart to kVXPlaceFogEnd, of this density and
// colour, over the background's draws.
inline constexpr float kVXPlaceFogStart = 1000.0f;
inline constexpr float kVXPlaceFogEnd = 5000.0f;
inline constexpr float kVXPlaceFogDensity = 0.8f;
inline constexpr std::array<float, 3> kVXPlaceFogColor{0.25f, 0.5f, 1.0f};
inline constexpr uint32_t kVXPlaceFogView = 2;
// The viewports the sample places' neutral light lights: the set nQK
// place's 1 and 2 (the dial lock's and the 3D examination's; it has no
// models of its own), the set nVX place's 2 alone (its room and fog stay
// on viewport 1 as they were).
inline constexpr uint32_t kQKPlaceLightViews = 6, kVXPlaceLightViews = 4;
// The neutral light's unit line (the game's "ETC" line), which is not one of
// the stage's lines.
inline constexpr uint32_t kNeutralLightLine = 20;
// The model it gives ornament entry 0 (the first of the layout's ornament
// table), the same cube.
inline constexpr const char* kVXPlaceOrnamentModelPath = "VX\\scene\\place02\\place02_om00";
// The ornament entry's cut it is hidden in.
inline constexpr uint32_t kVXHiddenOrnamentCut = 2;

// The QK set's court place 7, where the jury's scales stand, built alike:
// its schedule makes the unit "Layout", whose layout parameter has 25
// ornament entries shown in every cut and whose first ornament (the vote
// board) takes its model at frame 0; the camera list and the court table
// are those of place 2. The archive also holds the models of the other
// ornaments of the scales demo (kCourtOrnaments): the scales (12) with the
// beam joint 0 above the jury and the plates 1 and 2 hanging from its ends,
// the six juror panels (16-21) and the three lamps (22-24), each a cube,
// and the jury box's lamps (10: materials "lamp1" to "lamp6" of lamp groups
// 1-6, one per juror; JuryLampSamples.h).
// The schedule names only the first element of the layout's ornament
// table, so whoever loads the place gives the others their models.
inline constexpr const char* kCourtPlacePath = "QK\\scene\\place07\\place07";
inline constexpr const char* kCourtParameterPath = "QK\\scene\\place07\\place07_lpm";
inline constexpr const char* kCourtCameraListPath = "QK\\scene\\place07\\place07_cam";
inline constexpr const char* kCourtBoardModelPath = "QK\\scene\\place07\\place07_om00";
inline constexpr const char* kCourtJuryLampModelPath = "QK\\scene\\place07\\place07_om10";
inline constexpr const char* kCourtScalesModelPath = "QK\\scene\\place07\\place07_om12";
inline constexpr const char* kCourtPanelModelPath = "QK\\scene\\place07\\place07_om16";
inline constexpr const char* kCourtLampModelPath = "QK\\scene\\place07\\place07_om22";
inline constexpr uint32_t kCourtPlace = 7;
inline constexpr uint32_t kCourtOrnamentNum = 25;
// The beam's joint in the place, and each plate's joint from it (the left
// plate at -x, the right one at +x).
inline constexpr std::array<float, 3> kScalesBeam{0.0f, 400.0f, -1200.0f};
inline constexpr std::array<float, 3> kScalesPlate{150.0f, -30.0f, 0.0f};

struct CourtOrnament {
    uint32_t ornament;
    const char* modelPath;
};
inline constexpr CourtOrnament kCourtOrnaments[] = {
    {0, kCourtBoardModelPath},   {10, kCourtJuryLampModelPath}, {12, kCourtScalesModelPath}, {16, kCourtPanelModelPath}, {17, kCourtPanelModelPath},
    {18, kCourtPanelModelPath},  {19, kCourtPanelModelPath},  {20, kCourtPanelModelPath}, {21, kCourtPanelModelPath},
    {22, kCourtLampModelPath},   {23, kCourtLampModelPath},   {24, kCourtLampModelPath}};

// What differs between the sets' sample places.
struct PlaceSet {
    const char* placePath;
    const char* parameterPath;
    const char* cameraListPath;
    const char* courtPath;
    uint32_t layoutClassId;
    uint32_t parameterClassId;
    const char* parameterClass;
    const char* courtClass;
    uint16_t parameterType;
    // The background's and ornament 0's models; none in the QK sample.
    const char* bgModelPath;
    const char* ornamentModelPath;
    // The collision the schedule gives the layout; none in the court.
    const char* collisionPath;
    // Whether the schedule turns the layout's colour fog on.
    bool colourFog;
    // The viewports (a draw-view mask) a white ambient light of the plain
    // schedule lights, so that flat-coloured models there show their own
    // colours; 0 for none.
    uint32_t neutralLightViews;
};
const PlaceSet& qkPlace();
const PlaceSet& vxPlace();

// The place's schedule, with the set's neutral light.
std::vector<uint8_t> placeSchedule();
std::vector<uint8_t> placeSchedule(const PlaceSet& set);

// The place with water: the place's schedule of either set with, on the
// background line, the unit "Water" (class uWater) its tracks turn on at
// frame 0: moving and drawn, at kWaterPlaceHeight, scaled by
// kWaterPlaceScale, reflecting the scene, with foam and lit.
inline constexpr const char* kVXWaterPlacePath = "VX\\scene\\place02\\place02_water";
inline constexpr uint32_t kWaterPlaceLine = 7;
inline constexpr float kWaterPlaceHeight = -50.0f;
inline constexpr float kWaterPlaceScale = 2.0f;
std::vector<uint8_t> waterPlaceSchedule(const PlaceSet& set);
// The place with a sky: the place's schedule of either set with, on the
// background line, the unit "Sky" (class uSky) its tracks turn on at frame
// 0: moving and drawn, over the sample sky (kSkyPlaceSky) with the sample
// catalog's stars (kSkyPlaceStars) and the moon on. The time of day is the
// caller's.
inline constexpr const char* kVXSkyPlacePath = "VX\\scene\\place02\\place02_sky";
inline constexpr const char* kSkyPlaceSky = "sample\\sky\\sky";
inline constexpr const char* kSkyPlaceStars = "sample\\sky\\stars";
std::vector<uint8_t> skyPlaceSchedule(const PlaceSet& set);
// The place with weather: the place's schedule of either set with, on the
// background line, the unit "Weather" (class uWeather) its tracks turn on
// at frame 0: moving and drawn, its sky over the sky place's sky and stars
// with the moon, its first cloud layer placing every cloud at
// kWeatherCloudCentre (a rectangle of no extent and no thickness) from its
// one candidate, the sample cloud kWeatherPlaceCloud, and firing "Preset"
// at frame 0 for kWeatherPresetNum clouds, and the projector over the
// place's floor (WeatherFloorSamples.h). The schedule runs
// kWeatherPlaceFrames frames, so that the preset comes once a loop. The
// time of day is the caller's.
inline constexpr const char* kVXWeatherPlacePath = "VX\\scene\\place02\\place02_weather";
inline constexpr const char* kWeatherPlaceCloud = "sample\\sky\\cloud0";
inline constexpr float kWeatherCloudCentre[3] = {0.0f, 3000.0f, 20000.0f};
inline constexpr uint32_t kWeatherPresetNum = 1;
inline constexpr uint32_t kWeatherPlaceFrames = 18000;
std::vector<uint8_t> weatherPlaceSchedule(const PlaceSet& set);
// The place with screen lighting: the place's schedule of either set with,
// on the background line, the units its tracks turn on at frame 0, moving
// and drawn: "AmbientShadow" (class uAmbientShadow), a blob shadow looking
// down from kScreenShadowPos on the floor y = 0 below the box that casts
// it (an orthographic box kScreenShadowSize wide, from kScreenShadowStart
// to kScreenShadowEnd with decays kScreenShadowDecay, into the ambient
// mask's group 0), and "ReflectionMap" (class uReflectionMap), the mirror
// in the floor, and "Mirage" (class uMirage), the haze over the hot plate:
// type 1 refracting by kScreenMirageRefraction without noise over what
// lies kScreenMirageNear to kScreenMirageFar away within the altitude band
// kScreenMirageBand (bound, threshold, threshold, bound). The reflection
// map's target texture is the viewer's. The unit that lights the same
// floor and wall again (the reflective shadow map) joins this list in
// addScreenUnits. The VX place archive holds this schedule.
inline constexpr const char* kVXScreenPlacePath = "VX\\scene\\place02\\place02_screen";
inline constexpr std::array<float, 3> kScreenShadowPos{-1.0f, 5.0f, 0.0f};
inline constexpr float kScreenShadowSize = 3.0f;
inline constexpr float kScreenShadowStart = 1.0f;
inline constexpr float kScreenShadowEnd = 10.0f;
inline constexpr float kScreenShadowDecay = 2.0f;
inline constexpr std::array<float, 3> kScreenMirrorPos{0.0f, 0.0f, 0.0f};
inline constexpr std::array<float, 3> kScreenMirrorNormal{0.0f, 1.0f, 0.0f};
inline constexpr float kScreenMirageNear = 8.0f;
inline constexpr float kScreenMirageFar = 11.0f;
inline constexpr std::array<float, 4> kScreenMirageBand{-1.0f, 0.0f, 1.0f, 2.0f};
inline constexpr float kScreenMirageRefraction = 0.00625f;
std::vector<uint8_t> screenPlaceSchedule(const PlaceSet& set);
// The place's schedule before it is written, for the places built on it.
ScheduleFile placeScheduleFile(const PlaceSet& set);
// Cuts 0 (resting at eye 0), 1 (resting at eye 1) and 2 (eye and target
// moving from those of cut 0 to those of cut 1).
std::vector<uint8_t> placeCameraList();
// The archive's bytes; empty, with `error` set, when a stage file cannot be
// written.
std::string placeArchive(std::string& error);
std::string placeArchive(const PlaceSet& set, std::string& error);
// The archive under the native root of `dataDir`, at the place's path.
bool writePlaceSample(const std::string& dataDir, std::string& error);
bool writePlaceSample(const PlaceSet& set, const std::string& dataDir, std::string& error);

// The material file beside the VX background's model: its one material
// "room", a lit surface of kVXPlaceRoomColour with the fog on (the record
// word's bit 29), so that the scene lends the layout's colour fog to it.
CharacterFile placeRoomMaterialFile(const MaterialIdentities& ids);

// The court place 7: its set, the scales model (a cube with the beam and
// plate joints), its archive and the archive under the native root of
// `dataDir` at kCourtPlacePath.
const PlaceSet& courtPlace();
std::vector<uint8_t> scalesModel();
std::string courtPlaceArchive(std::string& error);
bool writeCourtPlaceSample(const std::string& dataDir, std::string& error);

}  // namespace nStageWriter
