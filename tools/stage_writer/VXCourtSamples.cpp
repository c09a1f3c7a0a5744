#include "stage_writer/VXCourtSamples.h"

#include <filesystem>

#include "archive/ArchiveFixture.h"
#include "core/object/KxObject.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"
#include "shader_package/MaterialFileWriter.h"
#include "stage_writer/JuryLampSamples.h"
#include "stage_writer/PlaceSamples.h"
#include "stage_writer/StageWriter.h"

namespace nStageWriter {

namespace {

const PlaceSet& courtSet() {
    static const PlaceSet set{kVXCourtPlacePath,      kVXCourtParameterPath,    kVXCourtCameraListPath,
                              kVXCourtPath,           kVXLayoutClassId,         kVXLayoutParameterClassId,
                              "nVX::rLayoutParameter", "nVX::rCameraPosition", TYPE_VX_LAYOUT_PARAMETER,
                              nullptr,                kVXCourtLampModelPath,    nullptr, false, 0};
    return set;
}

// The place 2 rules with an ornament entry, shown in every cut, for each
// ornament of the balance demo.
Object courtParameter() {
    Object place = vxSampleLayoutParameter();
    std::vector<Object> ornaments(kVXCourtOrnamentNum, Object{"nVX::rLayoutParameter::cOrnamentInfo", {}, {}, {}});
    for (List& list : place.lists)
        if (list.property == "mOrnamentList") list.elements = ornaments;
    return place;
}

std::string seatLampName(uint32_t group) { return "seat_lamp" + std::to_string(group); }

nModelFixture::Model seat() {
    nModelFixture::Model model = nModelFixture::cube(seatLampName(1));
    model.materials.push_back(seatLampName(2));
    return model;
}

nModelFixture::Model scales() {
    nModelFixture::Model model = nModelFixture::cube("scales");
    const std::array<float, 3> offsets[3] = {kVXScalesBeam, {-kVXScalesPan[0], kVXScalesPan[1], kVXScalesPan[2]},
                                             kVXScalesPan};
    for (uint8_t i = 0; i < 3; ++i) {
        nModelFixture::Joint joint;
        joint.no = i;
        joint.parent = i == 0 ? 255 : 0;
        joint.offset = offsets[i];
        joint.local = nModelFixture::translation(offsets[i][0], offsets[i][1], offsets[i][2]);
        model.joints.push_back(joint);
    }
    return model;
}

// Motion 0 of the seats: the seat's root turning once.
std::vector<uint8_t> seatMotions() {
    nModelFixture::MotionSpec turn;
    turn.frames = kVXSeatTurnFrames;
    turn.tracks.push_back(nModelFixture::encodedTrack(3, 2, 0, {{{1, 1, 1, 0}, 0}}));
    nModelFixture::MotionListSpec motions;
    motions.motions = {turn};
    return nModelFixture::writeMotionList(motions);
}

bool stageText(const Object& description, uint16_t type, std::string& out, std::string& error) {
    KxObject* root = build(description, error);
    const bool written = root != nullptr && fileBytes(root, type, out);
    kxDelete(root);
    if (!written && error.empty()) error = "cannot write " + description.className;
    return written;
}

std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool writeArchiveAt(const std::string& dataDir, const std::string& path, const std::string& archive, std::string& error) {
    if (archive.empty()) return false;
    const std::string host = hostFileOf(dataDir + "/nativeDX11x64", path, "arc");
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
    if (nArchiveFixture::writeFile(host, archive)) return true;
    error = "cannot write " + host;
    return false;
}

}  // namespace

std::string vxCourtPlaceArchive(std::string& error) {
    const PlaceSet& set = courtSet();
    std::string lpm, court;
    if (!stageText(courtParameter(), set.parameterType, lpm, error) ||
        !stageText(vxSampleCameraPosition(), TYPE_CAMERA_POSITION, court, error)) {
        return {};
    }
    nArchiveFixture::Archive archive;
    auto add = [&archive](const std::string& path, const char* className, std::string data) {
        nArchiveFixture::Entry entry;
        entry.path = path;
        entry.className = className;
        entry.data = std::move(data);
        archive.entries.push_back(std::move(entry));
    };
    // Entries load in order: the schedule's resources come before it.
    add(set.parameterPath, set.parameterClass, std::move(lpm));
    add(set.courtPath, set.courtClass, std::move(court));
    add(set.cameraListPath, "rCameraList", textOf(placeCameraList()));
    add(kVXCourtLampModelPath, "rModel", textOf(juryLampModel()));
    add(kVXCourtJuryLampModelPath, "rModel", textOf(juryLampModel()));
    add(kVXCourtScalesModelPath, "rModel", textOf(nModelFixture::writeModel(scales())));
    add(kVXCourtSeatModelPath, "rModel", textOf(nModelFixture::writeModel(seat())));
    add(kVXCourtSeatModelPath, "rMotionList", textOf(seatMotions()));
    add(kVXCourtIndicatorModelPath, "rModel", textOf(nModelFixture::writeModel(nModelFixture::cube("indicator"))));
    // Each list's pattern comes before it, so that the list binds it from
    // the archive; the lists name it as the game asks, without the set
    // folder. Lists of one folder share their picture, held once. The
    // picture's texture lies loose beside the archive (vxCourtEffectPictures),
    // since it loads only with a render device.
    std::string lastPicture;
    for (const char* list : kVXBalanceEffectLists) {
        const std::string picture = effectPicturePath(std::string(list).substr(3));
        if (picture != lastPicture) add("VX\\" + picture, "rEffectAnim", textOf(effectPictureAnim()));
        lastPicture = picture;
        add(list, "rEffectList", textOf(effectListFile(picture)));
    }
    add(set.placePath, "rScheduler", textOf(placeSchedule(set)));
    return nArchiveFixture::build(archive);
}

bool writeVXCourtPlaceSample(const std::string& dataDir, std::string& error) {
    return writeArchiveAt(dataDir, kVXCourtPlacePath, vxCourtPlaceArchive(error), error);
}

std::vector<CharacterFile> vxCourtEffectPictures() {
    std::vector<CharacterFile> files;
    for (const char* list : kVXBalanceEffectLists) {
        const std::string path = "VX\\" + effectPicturePath(std::string(list).substr(3));
        if (files.empty() || files.back().path != path) files.push_back({path, "rTexture", "tex", effectPictureTexture()});
    }
    return files;
}

std::vector<CharacterFile> vxCourtMaterialFiles(const MaterialIdentities& ids) {
    nShaderPackage::MaterialFile seats;
    seats.packageId = ids.package;
    for (uint32_t group : {1u, 2u}) seats.materials.push_back(lampGroupMaterial(ids, seatLampName(group), group));
    return {juryLampMaterialFile(ids, kVXCourtLampModelPath), juryLampMaterialFile(ids, kVXCourtJuryLampModelPath),
            {kVXCourtSeatModelPath, "rMaterial", "mrl", nShaderPackage::writeMaterialFile(seats)}};
}

// ---- The witnesses ----

std::vector<CharacterFile> vxWitnessFiles(int number) {
    std::vector<CharacterFile> files = vxCharacterFiles(number, true);
    const std::string folder = vxCharacterFolder(number);
    files.push_back({folder + "\\windup", "rScheduler", "sdl", characterTimeline("MotionNo", 0, kVXWindUpFrames, 0, true)});
    files.push_back({folder + "\\throw", "rScheduler", "sdl", characterTimeline("MotionNo", 0, kVXThrowFrames, 0, true)});
    return files;
}

Object vxWitnessCharacter(int number) {
    Object character = sampleVXStageCharacter(number, true);
    const std::string folder = vxCharacterFolder(number);
    const Object none{"nVX::rCharacter::Motion", {}, {}, {}};
    for (List& list : character.lists) {
        if (list.property != "mMotion") continue;
        list.elements.resize(size_t(kVXThrowAction) + 1, none);
        list.elements[size_t(kVXWindUpAction)] =
            Object{"nVX::rCharacter::Motion", {{"scheduler", "rScheduler " + folder + "\\windup"}}, {}, {}};
        list.elements[size_t(kVXThrowAction)] =
            Object{"nVX::rCharacter::Motion", {{"scheduler", "rScheduler " + folder + "\\throw"}}, {}, {}};
    }
    return character;
}

std::string vxWitnessArchive(int number, std::string& error) {
    return characterArchiveOf(vxWitnessFiles(number), vxCharacterPath(number), "nVX::rCharacter", TYPE_VX_CHARACTER,
                              vxWitnessCharacter(number), error);
}

bool writeVXWitnessArchive(const std::string& dataDir, int number, std::string& error) {
    return writeArchiveAt(dataDir, vxCharacterFolder(number), vxWitnessArchive(number, error), error);
}

}  // namespace nStageWriter
