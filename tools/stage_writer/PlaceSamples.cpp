#include "stage_writer/PlaceSamples.h"

#include <cstring>
#include <filesystem>
#include <utility>

#include "archive/ArchiveFixture.h"
#include "camera_fixture/CameraFixture.h"
#include "core/object/KxObject.h"
#include "model/resource/rModel.h"
#include "model_fixture/CollisionWriter.h"
#include "model_fixture/ModelWriter.h"
#include "physics/collision/rCollision.h"
#include "render/texture/rTexture.h"
#include "render/camera/rCameraList.h"
#include "shader_package/MaterialFileWriter.h"
#include "stage_writer/ExaminationSamples.h"
#include "stage_writer/JuryLampSamples.h"
#include "stage_writer/ScheduleFile.h"
#include "stage_writer/StageWriter.h"
#include "stage_writer/WeatherFloorSamples.h"
#include "fx/environment/rCloud.h"
#include "fx/environment/rSky.h"
#include "fx/environment/rStarCatalog.h"
#include "fx/environment/uSky.h"
#include "fx/environment/uWater.h"
#include "fx/environment/uWeather.h"
#include "fx/light/uGlobalLights.h"
#include "fx/screen/uAmbientShadow.h"
#include "fx/screen/uMirage.h"
#include "fx/screen/uProjectionTexture.h"
#include "fx/screen/uReflectionMap.h"

namespace nStageWriter {

namespace {

constexpr uint8_t kKindNamed = 1;
constexpr uint8_t kKindUnit = 2;
constexpr uint8_t kKindObject = 5;
constexpr uint8_t kKindVector = 8;
constexpr uint8_t kKindFloat = 9;
constexpr uint8_t kKindBool = 11;
constexpr uint8_t kKindInt = 6;
constexpr uint8_t kKindResource = 13;
constexpr uint8_t kKindEvent = 15;
constexpr uint32_t kModeEvent = 2;
constexpr uint8_t kTypeClassRef = 2;
constexpr uint64_t kKeepGroup = 0x10000;

// A resource key's pool text: the class id, then the path.
std::string resourceText(uint32_t classId, const char* path) {
    std::string text(4, '\0');
    std::memcpy(text.data(), &classId, 4);
    return text + path;
}

kxfixture::LcmCut cut(std::array<float, 3> eyeFrom, std::array<float, 3> eyeTo, std::array<float, 3> targetFrom,
                      std::array<float, 3> targetTo) {
    kxfixture::LcmCut c;
    c.frameCount = kPlaceCutFrames;
    c.eye.kind = 3;
    c.eye.keys = kxfixture::vectorKeys({{eyeFrom[0], eyeFrom[1], eyeFrom[2], kPlaceCutFrames - 1},
                                        {eyeTo[0], eyeTo[1], eyeTo[2], 0}});
    c.target.kind = 3;
    c.target.keys = kxfixture::vectorKeys({{targetFrom[0], targetFrom[1], targetFrom[2], kPlaceCutFrames - 1},
                                           {targetTo[0], targetTo[1], targetTo[2], 0}});
    c.rotation = kxfixture::constantTrack(0, 0, 0, 1);
    c.fov.kind = 3;
    c.fov.keys = kxfixture::floatKeys({{40, 0}});
    return c;
}

// A value track below track `parent` with one key at frame 0.
template <class T>
ScheduleTrack valueTrack(uint8_t kind, uint32_t parent, const char* name, T value) {
    ScheduleTrack track;
    track.mKind = kind;
    track.mLineOrParent = parent;
    track.mName = name;
    track.mKeys = {ScheduleKey{0, 0, keyValue(value)}};
    return track;
}

// The layout's colour fog (an object track below the layout, track 1)
// turned on and set at frame 0.
void addColourFog(ScheduleFile& file) {
    ScheduleTrack fog;
    fog.mKind = kKindObject;
    fog.mPropertyType = kTypeClassRef;
    fog.mLineOrParent = 1;
    fog.mName = "mpColorFog";
    const uint32_t parent = uint32_t(file.mTracks.size());
    file.mTracks.push_back(fog);
    const std::array<float, 4> colour{kVXPlaceFogColor[0], kVXPlaceFogColor[1], kVXPlaceFogColor[2], 0.0f};
    file.mTracks.push_back(valueTrack(kKindBool, parent, "Move", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindBool, parent, "Draw", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindInt, parent, "mDrawView", int32_t(kVXPlaceFogView)));
    file.mTracks.push_back(valueTrack(kKindFloat, parent, "mStart", kVXPlaceFogStart));
    file.mTracks.push_back(valueTrack(kKindFloat, parent, "mEnd", kVXPlaceFogEnd));
    file.mTracks.push_back(valueTrack(kKindFloat, parent, "mDensity", kVXPlaceFogDensity));
    file.mTracks.push_back(valueTrack(kKindVector, parent, "mColor", colour));
}

// The unit "Water" on the background line, turned on at frame 0.
void addWater(ScheduleFile& file) {
    ScheduleTrack water;
    water.mKind = kKindUnit;
    water.mLineOrParent = kWaterPlaceLine;
    water.mName = "Water";
    water.mClassId = uWater::DTI.getId();
    water.mGroupMask = kKeepGroup;
    const uint32_t parent = uint32_t(file.mTracks.size());
    file.mTracks.push_back(water);
    const std::array<float, 4> place{0.0f, kWaterPlaceHeight, 0.0f, 0.0f};
    const std::array<float, 4> scale{kWaterPlaceScale, 1.0f, kWaterPlaceScale, 0.0f};
    file.mTracks.push_back(valueTrack(kKindBool, parent, "Move", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindBool, parent, "Draw", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindVector, parent, "mPos", place));
    file.mTracks.push_back(valueTrack(kKindVector, parent, "mScale", scale));
    file.mTracks.push_back(valueTrack(kKindBool, parent, "mDynamicReflection", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindBool, parent, "mBubbleEnable", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindBool, parent, "mLightingEnable", uint8_t(1)));
}

// A unit track named `name` of class `classId` on the background line; its index.
uint32_t addBackgroundUnit(ScheduleFile& file, const char* name, uint32_t classId, uint32_t line = kWaterPlaceLine) {
    ScheduleTrack unit;
    unit.mKind = kKindUnit;
    unit.mLineOrParent = line;
    unit.mName = name;
    unit.mClassId = classId;
    unit.mGroupMask = kKeepGroup;
    file.mTracks.push_back(unit);
    return uint32_t(file.mTracks.size() - 1);
}

// A white sky over the viewports of `views`: a hemisphere light white
// above and below, whose harmonics the model program turns into a factor
// of 1 on a material's colour for normals in the y-z plane (0.75 along x).
// It lies on a line of its own, which the game leaves drawn when it hides
// the stage (the 3D examination does), so the models shown over the hidden
// stage keep their light.
void addNeutralLight(ScheduleFile& file, uint32_t views) {
    const uint32_t light = addBackgroundUnit(file, "NeutralSky", uHemiSphereLight::DTI.getId(), kNeutralLightLine);
    const std::array<float, 4> white{1.0f, 1.0f, 1.0f, 0.0f};
    file.mTracks.push_back(valueTrack(kKindBool, light, "Move", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindBool, light, "Draw", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindInt, light, "mDrawView", int32_t(views)));
    file.mTracks.push_back(valueTrack(kKindVector, light, "mColor", white));
    file.mTracks.push_back(valueTrack(kKindVector, light, "mRevColor", white));
}

// The haze over the hot plate: the mirage refracting through its map (white,
// as no unit draws into it) over the floor between its near and far
// distances, the band holding the floor's height.
template <class TurnOn>
void addScreenMirage(ScheduleFile& file, const TurnOn& turnOn) {
    const uint32_t mirage = addBackgroundUnit(file, "Mirage", uMirage::DTI.getId());
    turnOn(mirage);
    file.mTracks.push_back(valueTrack(kKindBool, mirage, "mNoise", uint8_t(0)));
    file.mTracks.push_back(valueTrack(kKindBool, mirage, "mRefraction", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindInt, mirage, "mType", int32_t(uMirage::TYPE_REFRACTION)));
    file.mTracks.push_back(valueTrack(kKindFloat, mirage, "mNear", kScreenMirageNear));
    file.mTracks.push_back(valueTrack(kKindFloat, mirage, "mFar", kScreenMirageFar));
    file.mTracks.push_back(valueTrack(kKindFloat, mirage, "mMinAltitude", kScreenMirageBand[0]));
    file.mTracks.push_back(valueTrack(kKindFloat, mirage, "mMinThresholdAltitude", kScreenMirageBand[1]));
    file.mTracks.push_back(valueTrack(kKindFloat, mirage, "mMaxThresholdAltitude", kScreenMirageBand[2]));
    file.mTracks.push_back(valueTrack(kKindFloat, mirage, "mMaxAltitude", kScreenMirageBand[3]));
    file.mTracks.push_back(valueTrack(kKindFloat, mirage, "mRefractConst", kScreenMirageRefraction));
}

// The screen units on the background line, each moving and drawn from
// frame 0; later screen units are added here.
void addScreenUnits(ScheduleFile& file) {
    auto vector = [](std::array<float, 3> v) { return std::array<float, 4>{v[0], v[1], v[2], 0.0f}; };
    auto turnOn = [&file](uint32_t unit) {
        file.mTracks.push_back(valueTrack(kKindBool, unit, "Move", uint8_t(1)));
        file.mTracks.push_back(valueTrack(kKindBool, unit, "Draw", uint8_t(1)));
    };
    const uint32_t shadow = addBackgroundUnit(file, "AmbientShadow", uAmbientShadow::DTI.getId());
    turnOn(shadow);
    file.mTracks.push_back(valueTrack(kKindVector, shadow, "mPos", vector(kScreenShadowPos)));
    file.mTracks.push_back(valueTrack(kKindFloat, shadow, "mSize", kScreenShadowSize));
    file.mTracks.push_back(valueTrack(kKindFloat, shadow, "mStart", kScreenShadowStart));
    file.mTracks.push_back(valueTrack(kKindFloat, shadow, "mEnd", kScreenShadowEnd));
    file.mTracks.push_back(valueTrack(kKindFloat, shadow, "mStartDecay", kScreenShadowDecay));
    file.mTracks.push_back(valueTrack(kKindFloat, shadow, "mEndDecay", kScreenShadowDecay));
    const uint32_t mirror = addBackgroundUnit(file, "ReflectionMap", uReflectionMap::DTI.getId());
    turnOn(mirror);
    file.mTracks.push_back(valueTrack(kKindVector, mirror, "mPos", vector(kScreenMirrorPos)));
    file.mTracks.push_back(valueTrack(kKindVector, mirror, "mNormal", vector(kScreenMirrorNormal)));
    // The reflective shadow map, lighting the wall beside the floor, goes here.
    addScreenMirage(file, turnOn);
}

// An object track of the member `name` of track `parent`; its index.
uint32_t addMemberObject(ScheduleFile& file, uint32_t parent, const char* name) {
    ScheduleTrack member;
    member.mKind = kKindObject;
    member.mLineOrParent = parent;
    member.mName = name;
    file.mTracks.push_back(member);
    return uint32_t(file.mTracks.size() - 1);
}

// The sample sky and star catalog of the sky at track `parent`, with the moon.
void addSkyResources(ScheduleFile& file, uint32_t parent);

// The unit "Sky" on the background line, turned on at frame 0 over the
// sample sky and star catalog, with the moon.
void addSky(ScheduleFile& file) {
    const uint32_t parent = addBackgroundUnit(file, "Sky", uSky::DTI.getId());
    file.mTracks.push_back(valueTrack(kKindBool, parent, "Move", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindBool, parent, "Draw", uint8_t(1)));
    addSkyResources(file, parent);
}

// A resource track below track `parent` that gives `property` the
// resource of class `classId` at `path` at frame 0.
ScheduleTrack resourceTrack(uint32_t parent, const char* property, uint32_t classId, const char* path) {
    ScheduleTrack resource;
    resource.mKind = kKindResource;
    resource.mLineOrParent = parent;
    resource.mName = property;
    resource.mKeys = {ScheduleKey{0, 0, {}}};
    resource.mPoolValues = {resourceText(classId, path)};
    return resource;
}

// An event track below track `parent` that fires `event` once at frame 0.
ScheduleTrack eventTrack(uint32_t parent, const char* event) {
    ScheduleTrack track;
    track.mKind = kKindEvent;
    track.mLineOrParent = parent;
    track.mName = event;
    track.mKeys = {ScheduleKey{0, kModeEvent, keyValue(uint32_t(0))}};
    return track;
}

// The unit "Weather" on the background line, turned on at frame 0: its sky
// as the sky place's, its first cloud layer a rectangle of no extent and no
// thickness at kWeatherCloudCentre, so that every cloud it places stands
// there, of the sample cloud; kWeatherPresetNum of them when its "Preset"
// fires at frame 0, after the candidate is set.
void addWeather(ScheduleFile& file) {
    const uint32_t parent = addBackgroundUnit(file, "Weather", uWeather::DTI.getId());
    file.mTracks.push_back(valueTrack(kKindBool, parent, "Move", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindBool, parent, "Draw", uint8_t(1)));
    addSkyResources(file, addMemberObject(file, parent, "mSkyUnit"));
    const uint32_t layer = addMemberObject(file, parent, "mCloudUnit");
    const std::array<float, 4> centre{kWeatherCloudCentre[0], kWeatherCloudCentre[1], kWeatherCloudCentre[2], 0.0f};
    file.mTracks.push_back(valueTrack(kKindInt, layer, "mMode", int32_t(1)));
    file.mTracks.push_back(valueTrack(kKindVector, layer, "mCenter", centre));
    for (const char* extent : {"mAxis0", "mAxis1", "mThickness"}) {
        file.mTracks.push_back(valueTrack(kKindFloat, layer, extent, 0.0f));
    }
    file.mTracks.push_back(valueTrack(kKindInt, layer, "mPresetNum", int32_t(kWeatherPresetNum)));
    // Element 0 of the candidates.
    file.mTracks.push_back(resourceTrack(layer, "mpResourceArray", rCloud::DTI.getId(), kWeatherPlaceCloud));
    file.mTracks.push_back(eventTrack(layer, "Preset"));
}

// The weather place's projector over its floor (WeatherFloorSamples.h).
void addWeatherProjector(ScheduleFile& file) {
    auto vector = [](std::array<float, 3> v) { return std::array<float, 4>{v[0], v[1], v[2], 0.0f}; };
    const uint32_t projector = addBackgroundUnit(file, "Projector", uProjectionTexture::DTI.getId());
    file.mTracks.push_back(valueTrack(kKindBool, projector, "Move", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindBool, projector, "Draw", uint8_t(1)));
    file.mTracks.push_back(valueTrack(kKindVector, projector, "mCameraPos", vector(kWeatherProjectorPos)));
    file.mTracks.push_back(valueTrack(kKindVector, projector, "mCameraDir", vector(kWeatherProjectorDir)));
    file.mTracks.push_back(valueTrack(kKindVector, projector, "mUpVector", vector(kWeatherProjectorUp)));
    for (const char* size : {"mWidth", "mHeight"}) {
        file.mTracks.push_back(valueTrack(kKindFloat, projector, size, kWeatherProjectorSize));
    }
    for (const char* end : {"mNear", "mFadeInEnd"}) {
        file.mTracks.push_back(valueTrack(kKindFloat, projector, end, kWeatherProjectorNear));
    }
    for (const char* end : {"mFar", "mFadeOutStart"}) {
        file.mTracks.push_back(valueTrack(kKindFloat, projector, end, kWeatherProjectorFar));
    }
    file.mTracks.push_back(resourceTrack(projector, "mpTexture", rTexture::DTI.getId(), kWeatherCheckerTexture));
}

void addSkyResources(ScheduleFile& file, uint32_t parent) {
    file.mTracks.push_back(valueTrack(kKindBool, parent, "mMoonEnable", uint8_t(1)));
    file.mTracks.push_back(resourceTrack(parent, "mpResource", rSky::DTI.getId(), kSkyPlaceSky));
    file.mTracks.push_back(resourceTrack(parent, "mpStarCatalog", rStarCatalog::DTI.getId(), kSkyPlaceStars));
}

std::string toText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The court's layout parameters: the sample's rules and an ornament entry,
// shown in every cut, for each ornament of the scales demo.
Object courtLayoutParameter() {
    Object place = sampleLayoutParameter();
    std::vector<Object> ornaments(kCourtOrnamentNum, Object{"nQK::rLayoutParameter::cOrnamentInfo", {}, {}, {}});
    place.lists.insert(place.lists.begin(), List{"mOrnamentList", std::move(ornaments)});
    return place;
}

Object parameterOf(const PlaceSet& set) {
    if (&set == &vxPlace()) return vxSampleLayoutParameter();
    return &set == &courtPlace() ? courtLayoutParameter() : sampleLayoutParameter();
}

bool stageFileText(const Object& description, uint16_t type, std::string& out, std::string& error) {
    KxObject* root = build(description, error);
    const bool written = root != nullptr && fileBytes(root, type, out);
    kxDelete(root);
    if (!written && error.empty()) error = "cannot write " + description.className;
    return written;
}

}  // namespace

const PlaceSet& qkPlace() {
    static const PlaceSet set{kPlacePath,         kPlaceParameterPath,      kPlaceCameraListPath,
                              kCourtPath,         kLayoutClassId,           kLayoutParameterClassId,
                              "nQK::rLayoutParameter", "nQK::rCameraPosition", TYPE_LAYOUT_PARAMETER,
                              nullptr, nullptr, kPlaceCollisionPath, false, kQKPlaceLightViews};
    return set;
}

const PlaceSet& vxPlace() {
    static const PlaceSet set{kVXPlacePath,       kVXPlaceParameterPath,    kVXPlaceCameraListPath,
                              kVXCourtPath,       kVXLayoutClassId,         kVXLayoutParameterClassId,
                              "nVX::rLayoutParameter", "nVX::rCameraPosition", TYPE_VX_LAYOUT_PARAMETER,
                              kVXPlaceBgModelPath, kVXPlaceOrnamentModelPath, kVXPlaceCollisionPath, true, kVXPlaceLightViews};
    return set;
}

const PlaceSet& courtPlace() {
    static const PlaceSet set{kCourtPlacePath,    kCourtParameterPath,      kCourtCameraListPath,
                              kCourtPath,         kLayoutClassId,           kLayoutParameterClassId,
                              "nQK::rLayoutParameter", "nQK::rCameraPosition", TYPE_LAYOUT_PARAMETER,
                              nullptr, kCourtBoardModelPath, nullptr, false, 0};
    return set;
}

std::vector<uint8_t> scalesModel() {
    nModelFixture::Model model = nModelFixture::cube("scales");
    const std::array<float, 3> offsets[3] = {
        kScalesBeam, {-kScalesPlate[0], kScalesPlate[1], kScalesPlate[2]}, kScalesPlate};
    for (uint8_t i = 0; i < 3; ++i) {
        nModelFixture::Joint joint;
        joint.no = i;
        joint.parent = i == 0 ? 255 : 0;
        joint.offset = offsets[i];
        joint.local = nModelFixture::translation(offsets[i][0], offsets[i][1], offsets[i][2]);
        model.joints.push_back(joint);
    }
    return nModelFixture::writeModel(model);
}

std::vector<uint8_t> placeSchedule() { return placeSchedule(qkPlace()); }

std::vector<uint8_t> placeSchedule(const PlaceSet& set) {
    ScheduleFile file = placeScheduleFile(set);
    if (set.neutralLightViews != 0) addNeutralLight(file, set.neutralLightViews);
    return file.build();
}

ScheduleFile placeScheduleFile(const PlaceSet& set) {
    ScheduleFile file;
    file.mFrameNum = 1;
    ScheduleTrack root;
    root.mKind = kKindNamed;
    root.mName = "root";
    ScheduleTrack layout;
    layout.mKind = kKindUnit;
    layout.mLineOrParent = kPlaceLayoutLine;
    layout.mName = "Layout";
    layout.mClassId = set.layoutClassId;
    layout.mGroupMask = kKeepGroup;
    ScheduleTrack parameter;
    parameter.mKind = kKindResource;
    parameter.mLineOrParent = 1;
    parameter.mName = "mpLayoutParameter";
    parameter.mKeys = {ScheduleKey{0, 0, {}}};
    parameter.mPoolValues = {resourceText(set.parameterClassId, set.parameterPath)};
    file.mTracks = {root, layout, parameter};
    if (set.collisionPath != nullptr) {
        ScheduleTrack collision = parameter;
        collision.mName = "mpCollision";
        collision.mPoolValues = {resourceText(rCollision::DTI.getId(), set.collisionPath)};
        file.mTracks.push_back(collision);
    }
    // An object track below the layout (track 1) and the resource its unit
    // takes at frame 0 into `property`; answers the object track.
    auto give = [&file](const char* object, const char* property, uint32_t classId, const char* path) {
        if (path == nullptr) return 0u;
        ScheduleTrack unit;
        unit.mKind = kKindObject;
        unit.mPropertyType = kTypeClassRef;
        unit.mLineOrParent = 1;
        unit.mName = object;
        ScheduleTrack model;
        model.mKind = kKindResource;
        model.mLineOrParent = u32(file.mTracks.size());
        model.mName = property;
        model.mKeys = {ScheduleKey{0, 0, {}}};
        model.mPoolValues = {resourceText(classId, path)};
        file.mTracks.push_back(unit);
        file.mTracks.push_back(model);
        return model.mLineOrParent;
    };
    give("mpBg", "mpModel", rModel::DTI.getId(), set.bgModelPath);
    // An object track on the ornament table binds its first entry.
    give("mpOrnament", "mpModel", rModel::DTI.getId(), set.ornamentModelPath);
    // The places examined look through their cuts: camera 0, the stage
    // camera, takes the place's camera list and moves, so that it plays
    // them (the other places keep theirs as their scenes set them).
    if (set.collisionPath != nullptr) {
        const uint32_t camera = give("mpCamera", "mpCameraList", rCameraList::DTI.getId(), set.cameraListPath);
        file.mTracks.push_back(valueTrack(kKindBool, camera, "Move", uint8_t(1)));
    }
    if (set.colourFog) addColourFog(file);
    return file;
}

std::vector<uint8_t> waterPlaceSchedule(const PlaceSet& set) {
    ScheduleFile file = placeScheduleFile(set);
    addWater(file);
    return file.build();
}

std::vector<uint8_t> skyPlaceSchedule(const PlaceSet& set) {
    ScheduleFile file = placeScheduleFile(set);
    addSky(file);
    return file.build();
}

std::vector<uint8_t> screenPlaceSchedule(const PlaceSet& set) {
    ScheduleFile file = placeScheduleFile(set);
    addScreenUnits(file);
    return file.build();
}

std::vector<uint8_t> weatherFloorModel() { return nModelFixture::writeModel(nModelFixture::floorSquare(kWeatherFloorHalf)); }

std::vector<uint8_t> weatherPlaceSchedule(const PlaceSet& set) {
    // The layout's background is the floor, placed by its track.
    PlaceSet floored = set;
    floored.bgModelPath = kWeatherFloorModelPath;
    ScheduleFile file = placeScheduleFile(floored);
    for (uint32_t i = 0; i < file.mTracks.size(); ++i) {
        const ScheduleTrack& track = file.mTracks[i];
        if (track.mKind != kKindObject || track.mLineOrParent != 1 || track.mName != "mpBg") continue;
        const std::array<float, 4> place{kWeatherFloorPlace[0], kWeatherFloorPlace[1], kWeatherFloorPlace[2], 0.0f};
        file.mTracks.push_back(valueTrack(kKindVector, i, "mPos", place));
        // Lit by the lights of group 1, the weather's among them.
        file.mTracks.push_back(valueTrack(kKindInt, i, "mLightGroup", int32_t(1)));
        break;
    }
    file.mFrameNum = kWeatherPlaceFrames;
    addWeather(file);
    addWeatherProjector(file);
    return file.build();
}

std::vector<uint8_t> placeCameraList() {
    return kxfixture::writeLcm({cut(kPlaceEye0, kPlaceEye0, kPlaceTarget0, kPlaceTarget0),
                                cut(kPlaceEye1, kPlaceEye1, kPlaceTarget1, kPlaceTarget1),
                                cut(kPlaceEye0, kPlaceEye1, kPlaceTarget0, kPlaceTarget1)});
}

std::string placeArchive(std::string& error) { return placeArchive(qkPlace(), error); }

std::string placeArchive(const PlaceSet& set, std::string& error) {
    const bool vx = &set == &vxPlace();
    // Both QK places name the same court table, which loads once: each
    // holds the witness cameras.
    std::string lpm, court;
    if (!stageFileText(parameterOf(set), set.parameterType, lpm, error) ||
        !stageFileText(vx ? vxSampleCameraPosition() : courtSampleCameraPosition(), TYPE_CAMERA_POSITION, court, error)) {
        return {};
    }
    nArchiveFixture::Archive archive;
    auto add = [&archive](const char* path, const char* className, std::string data) {
        nArchiveFixture::Entry entry;
        entry.path = path;
        entry.className = className;
        entry.data = std::move(data);
        archive.entries.push_back(std::move(entry));
    };
    // Entries load in order: the schedule's resources come before it.
    add(set.parameterPath, set.parameterClass, std::move(lpm));
    add(set.courtPath, set.courtClass, std::move(court));
    add(set.cameraListPath, "rCameraList", toText(placeCameraList()));
    if (set.collisionPath != nullptr) {
        add(set.collisionPath, "rCollision", toText(nModelFixture::sbcFile(examinationCollision())));
    }
    if (set.bgModelPath != nullptr)
        add(set.bgModelPath, "rModel", toText(nModelFixture::writeModel(nModelFixture::room(kVXPlaceRoomHalf))));
    if (set.ornamentModelPath != nullptr)
        add(set.ornamentModelPath, "rModel", toText(nModelFixture::writeModel(nModelFixture::cube())));
    if (&set == &courtPlace()) {
        add(kCourtScalesModelPath, "rModel", toText(scalesModel()));
        add(kCourtJuryLampModelPath, "rModel", toText(juryLampModel()));
        for (const char* modelPath : {kCourtPanelModelPath, kCourtLampModelPath})
            add(modelPath, "rModel", toText(nModelFixture::writeModel(nModelFixture::cube())));
    } else {
        // The point-out rows' hit regions lie in the sample place 2 of each set.
        for (const PointOutRow& row : pointOutRows(vx)) {
            std::string hits;
            if (!stageFileText(pointOutHit2D(vx, row.row), TYPE_HIT_2D, hits, error)) return {};
            add(row.path.c_str(), vx ? "nVX::rHit2D" : "nQK::rHit2D", std::move(hits));
        }
    }
    add(set.placePath, "rScheduler", toText(placeSchedule(set)));
    if (vx) add(kVXWaterPlacePath, "rScheduler", toText(waterPlaceSchedule(set)));
    if (vx) add(kVXScreenPlacePath, "rScheduler", toText(screenPlaceSchedule(set)));
    return nArchiveFixture::build(archive);
}

bool writePlaceSample(const std::string& dataDir, std::string& error) { return writePlaceSample(qkPlace(), dataDir, error); }

bool writePlaceSample(const PlaceSet& set, const std::string& dataDir, std::string& error) {
    const std::string archive = placeArchive(set, error);
    if (archive.empty()) return false;
    const std::string host = hostFileOf(dataDir + "/nativeDX11x64", set.placePath, "arc");
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
    if (nArchiveFixture::writeFile(host, archive)) return true;
    error = "cannot write " + host;
    return false;
}

CharacterFile placeRoomMaterialFile(const MaterialIdentities& ids) {
    nShaderPackage::MaterialRecordSpec room;
    room.classId = ids.materialClass;
    room.name = "room";
    room.blend = ids.blend;
    room.depthStencil = ids.depthStencil;
    room.rasterizer = ids.rasterizer;
    room.word28 = 1u << 29;
    room.parameters.push_back(nShaderPackage::MaterialParameterSpec{1, ids.constants, 0, 0,
                                                                    nShaderPackage::baseColourConstants(kVXPlaceRoomColour)});
    nShaderPackage::MaterialFile file;
    file.packageId = ids.package;
    file.materials.push_back(room);
    return {kVXPlaceBgModelPath, "rMaterial", "mrl", nShaderPackage::writeMaterialFile(file)};
}

std::string courtPlaceArchive(std::string& error) { return placeArchive(courtPlace(), error); }

bool writeCourtPlaceSample(const std::string& dataDir, std::string& error) {
    return writePlaceSample(courtPlace(), dataDir, error);
}

}  // namespace nStageWriter
