#include "sampledata/MenuPlaces.h"

#include <cstdio>
#include <cstring>

#include "game/screen/Sprites.h"
#include "gui/layout/rGUI.h"
#include "gui/unit/uGUI.h"
#include "sampledata/ExtrasLayoutParts.h"
#include "sampledata/ScreenArt.h"
#include "sampledata/ScriptSample.h"
#include "game/unit/sAppUnit.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/rCollision.h"
#include "render/texture/rTexture.h"
#include "stage_writer/PlaceSamples.h"
#include "stage_writer/ScheduleFile.h"
#include "texture/TextureWriter.h"

namespace nSampleData {

namespace {

constexpr uint8_t kKindNamed = 1;
constexpr uint8_t kKindUnit = 2;
constexpr uint8_t kKindInt = 6;
constexpr uint8_t kKindFloat = 9;
constexpr uint8_t kKindBool = 11;
constexpr uint8_t kKindResource = 13;
// The picture's texels: a small flat square stretched over the sprite.
constexpr uint32_t kPictureTexels = 4;
constexpr uint32_t kPictureFormat = 7;

std::string bytesOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::string menuPlacePicture(const MenuPlace& place) {
    const std::string schedule = menuPlaceSchedule(place);
    return schedule.substr(0, schedule.rfind('\\')) + "\\pic";
}

std::vector<uint8_t> menuPlacePictureBytes(const MenuPlace& place) {
    const uint32_t color = place.color;
    nTextureFixture::Tex tex;
    tex.version = nTextureFixture::kVersionLinear;
    tex.width = tex.height = kPictureTexels;
    tex.format = kPictureFormat;
    std::vector<uint8_t> level;
    for (uint32_t texel = 0; texel < kPictureTexels * kPictureTexels; ++texel)
        for (uint32_t channel = 0; channel < 4; ++channel) level.push_back(uint8_t(color >> (8 * channel)));
    tex.faces = {{level}};
    return nTextureFixture::writeTex(tex);
}

std::string menuPlaceBackdrop(const MenuPlace& place) {
    const std::string schedule = menuPlaceSchedule(place);
    return schedule.substr(0, schedule.rfind('\\')) + "\\backdrop";
}

std::string menuPlaceBackdropLayout(const MenuPlace& place) { return menuPlaceBackdrop(place) + "_layout"; }

std::vector<uint8_t> menuPlaceBackdropBytes(const MenuPlace& place, uint16_t version) {
    const std::string number = std::to_string(place.place);
    const Picture picture = namedBackdrop(kPlaceBackdropWidth, kPlaceBackdropHeight, place.color,
                                          {std::string(place.set) + " place " + number,
                                           std::string(place.set) + " \xE5\xA0\xB4\xE6\x89\x80 " + number});
    return textureOf(picture, version);
}

namespace {

// A resource key's pool text: the class id, then the path.
std::string resourceText(uint32_t classId, const std::string& path) {
    std::string text(4, '\0');
    std::memcpy(text.data(), &classId, 4);
    return text + path;
}

ScheduleTrack valueTrack(uint8_t kind, const char* name, std::vector<uint8_t> value, uint32_t parent = 1) {
    ScheduleTrack track;
    track.mKind = kind;
    track.mLineOrParent = parent;
    track.mName = name;
    track.mKeys = {ScheduleKey{0, 0, std::move(value)}};
    return track;
}

// The backdrop's layout: its picture, one texel a pixel, at its place of
// the 1280 x 720 screen, shown from the start.
nGuiLayoutFixture::Layout backdropLayout(const MenuPlace& place) {
    using namespace nExtrasLayout;
    Layout layout;
    layout.width = 1280;
    layout.height = 720;
    constexpr uint32_t kTexture = 1;
    const float width = float(kPlaceBackdropWidth), height = float(kPlaceBackdropHeight);
    Animation animation = animationOf(1, "place_backdrop", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         pictureOf(2, "tex_backdrop", width, height, 0, 0, kTexture, width, height, 1)};
    linkUnderRoot(animation.objects);
    layout.animations = {animation};
    InstanceList instances(layout);
    instances.link(NONE, {instances.add("backdrop", 1, kPlaceBackdropX, kPlaceBackdropY)});
    instances.finish();
    addShowFlow(layout);
    layout.textures = {Texture{kTexture, 0, width, height, menuPlaceBackdrop(place), {}}};
    return layout;
}

// One unit track, the sprite on the layout line, with its picture, place
// and source size set at frame 0.
std::vector<uint8_t> scheduleBytes(const MenuPlace& place) {
    ScheduleFile file;
    file.mFrameNum = 1;
    ScheduleTrack root;
    root.mKind = kKindNamed;
    root.mName = "root";
    ScheduleTrack sprite;
    sprite.mKind = kKindUnit;
    sprite.mLineOrParent = sAppUnit::LINE_LAYOUT;
    sprite.mName = "Picture";
    sprite.mClassId = uIdSprite::DTI.getId();
    ScheduleTrack picture = valueTrack(kKindResource, "mpTexture", {});
    picture.mPoolValues = {resourceText(rTexture::DTI.getId(), menuPlacePicture(place))};
    file.mTracks = {root,
                    sprite,
                    picture,
                    valueTrack(kKindFloat, "mDestX", keyValue(kPlacePictureX)),
                    valueTrack(kKindFloat, "mDestY", keyValue(kPlacePictureY)),
                    valueTrack(kKindFloat, "mDestW", keyValue(kPlacePictureSize)),
                    valueTrack(kKindFloat, "mDestH", keyValue(kPlacePictureSize)),
                    valueTrack(kKindInt, "mSrcW", keyValue(int32_t(kPictureTexels))),
                    valueTrack(kKindInt, "mSrcH", keyValue(int32_t(kPictureTexels)))};
    // The backdrop is a GUI of the lowest priority, so every menu and the
    // system dialog draw over it; a screen sprite would sort above them.
    ScheduleTrack backdrop;
    backdrop.mKind = kKindUnit;
    backdrop.mLineOrParent = sAppUnit::LINE_LAYOUT;
    backdrop.mName = "Backdrop";
    backdrop.mClassId = uGUI::DTI.getId();
    const uint32_t parent = uint32_t(file.mTracks.size());
    ScheduleTrack backdropLayout = valueTrack(kKindResource, "mpResource", {}, parent);
    backdropLayout.mPoolValues = {resourceText(rGUI::DTI.getId(), menuPlaceBackdropLayout(place))};
    file.mTracks.push_back(backdrop);
    file.mTracks.push_back(backdropLayout);
    file.mTracks.push_back(valueTrack(kKindBool, "Play", {1}, parent));
    if (place.layoutClassId != 0) {
        ScheduleTrack layout;
        layout.mKind = kKindUnit;
        layout.mLineOrParent = sAppUnit::LINE_LAYOUT;
        layout.mName = "Layout";
        layout.mClassId = place.layoutClassId;
        const uint32_t layoutTrack = uint32_t(file.mTracks.size());
        ScheduleTrack collision = valueTrack(kKindResource, "mpCollision", {}, layoutTrack);
        collision.mPoolValues = {resourceText(rCollision::DTI.getId(), menuPlaceCollision(place))};
        file.mTracks.push_back(layout);
        file.mTracks.push_back(collision);
    }
    return file.build();
}

}  // namespace

const std::vector<MenuPlace>& menuPlaces() {
    static const std::vector<MenuPlace> places = {
        {1, "VX", 1, 0xFF0080FFu, nStageWriter::kVXLayoutClassId},  {16, "VX", 16, 0xFF004080u}, {41, "QK", 1, 0xFF800040u},
        {47, "QK", 7, 0xFFFF0080u}, {56, "QK", 16, 0xFF004000u}, {60, "QK", 20, 0xFF00C0C0u}};
    return places;
}

std::string menuPlaceName(const MenuPlace& place) {
    char name[16];
    std::snprintf(name, sizeof(name), "place%03u", unsigned(place.place));
    return name;
}

std::string menuPlaceSchedule(const MenuPlace& place) {
    return std::string(place.set) + "\\place\\" + menuPlaceName(place) + "\\" + menuPlaceName(place);
}

std::string menuPlaceCollision(const MenuPlace& place) {
    return menuPlaceSchedule(place) + "_sbc";
}

std::string menuPlaceArchivePath(const MenuPlace& place) {
    return std::string("archive\\") + place.set + "\\" + menuPlaceName(place);
}

nArchiveFixture::Archive menuPlaceArchive(const MenuPlace& place) {
    nArchiveFixture::Archive archive;
    auto add = [&archive](const std::string& path, const char* className, std::string data) {
        archive.entries.push_back(nArchiveFixture::entryOf(path, className, std::move(data)));
    };
    add(menuPlaceBackdropLayout(place), "rGUI", bytesOf(nGuiLayoutFixture::build(backdropLayout(place)).bytes));
    add(menuPlaceSchedule(place), "rScheduler", bytesOf(scheduleBytes(place)));
    if (place.layoutClassId != 0) {
        add(menuPlaceCollision(place), "rCollision", bytesOf(nModelFixture::sbcFile(nModelFixture::sbcBoxRoom())));
    }
    return archive;
}

}  // namespace nSampleData
