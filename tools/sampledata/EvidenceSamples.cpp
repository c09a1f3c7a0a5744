#include "sampledata/EvidenceSamples.h"

#include <utility>

#include "model_fixture/MotionWriter.h"
#include "sampledata/FlatColourMaterials.h"

namespace nSampleData {

namespace {

// Each box's twelve triangles, one collision part a box.
nModelFixture::SbcMesh boxMesh(const std::array<int32_t, kEvidenceBoxCount>& ids) {
    nModelFixture::SbcMesh mesh;
    for (uint32_t box = 0; box < kEvidenceBoxCount; ++box) {
        nModelFixture::SbcPartIn part;
        part.id = ids[box];
        for (uint32_t axis = 0; axis < 3; ++axis) {
            for (float sign : {1.0f, -1.0f}) {
                const nModelFixture::BoxFace face = nModelFixture::boxFace(kEvidenceBoxes[box].low, kEvidenceBoxes[box].high, axis, sign);
                for (const auto& [a, b, c] : {std::array<uint32_t, 3>{0, 1, 2}, std::array<uint32_t, 3>{0, 2, 3}}) {
                    nModelFixture::SbcTriangleIn triangle;
                    triangle.corners = {face[a][0], face[a][1], face[a][2], face[b][0], face[b][1], face[b][2],
                                        face[c][0], face[c][1], face[c][2]};
                    part.triangles.push_back(triangle);
                }
            }
        }
        mesh.parts.push_back(std::move(part));
    }
    return mesh;
}

std::string number(float value) { return std::to_string(value); }

// The evidence row of a set: the model at the origin, unturned, before the
// start camera.
nTableWriter::Row evidenceRow(bool qk) {
    nTableWriter::Row row{evidenceSampleId(qk),
                          {{"model", kEvidenceModel},
                           {"motion", kEvidenceMotionList},
                           {"collision", kEvidenceCollision},
                           {"archive", ""},
                           {"startCamZ", number(kEvidenceCamZ)},
                           {"level", number(kEvidenceFov)}}};
    if (qk) {
        row.values.push_back({"motNo", "0"});
        row.values.push_back({"parts", std::to_string((1u << kEvidenceBoxCount) - 1)});
    } else {
        row.values.push_back({"subtitlesCollision", kEvidenceSubtitleCollision});
        row.values.push_back({"subtitlesMessage", kEvidenceSubtitleMessages});
    }
    return row;
}

// View 0 (the start view: the target at the origin, the model unturned)
// and the move view.
std::vector<nTableWriter::Row> targetViewRows() {
    const auto [camX, camY, camZ] = kEvidenceMoveCam;
    const auto [qx, qy, qz, qw] = kEvidenceMoveQuat;
    return {{0,
             {{"frame", std::to_string(kEvidenceMoveFrames)},
              {"camX", "0"},
              {"camY", "0"},
              {"camZ", number(kEvidenceCamZ)},
              {"Qw", "1"},
              {"level", number(kEvidenceFov)},
              {"Fov", number(kEvidenceFov)}}},
            {kEvidenceMoveView,
             {{"frame", std::to_string(kEvidenceMoveFrames)},
              {"camX", number(camX)},
              {"camY", number(camY)},
              {"camZ", number(camZ)},
              {"Qx", number(qx)},
              {"Qy", number(qy)},
              {"Qz", number(qz)},
              {"Qw", number(qw)},
              {"level", number(kEvidenceMoveFov)},
              {"Fov", number(kEvidenceMoveFov)}}}};
}

}  // namespace

int32_t evidenceSpotPart(bool qk, uint32_t box) {
    // Set nQK row 15: spots 1 and 2, occluder 3; set nVX row 9: spots 2 and
    // 3, occluder 1 (its entry 0 finds no part).
    constexpr int32_t kQK[kEvidenceBoxCount] = {1, 2, 3}, kVX[kEvidenceBoxCount] = {2, 3, 1};
    return (qk ? kQK : kVX)[box < kEvidenceBoxCount ? box : 0];
}

int32_t evidenceSubtitlePart(uint32_t box) { return box == kEvidenceOccluderBox ? 1 : kEvidenceSubtitleBase + int32_t(box); }

std::vector<uint8_t> evidenceModel() {
    return nModelFixture::writeModel(
        nModelFixture::flatBoxes(std::vector<nModelFixture::FlatBox>(std::begin(kEvidenceBoxes), std::end(kEvidenceBoxes)), kEvidenceBoxMaterial));
}

std::vector<uint8_t> evidenceMaterialFile(const nStageWriter::MaterialIdentities& ids) {
    std::vector<FlatColourMaterial> materials;
    for (uint32_t k = 0; k < kEvidenceBoxCount; ++k)
        materials.push_back({kEvidenceBoxMaterial + std::to_string(k), evidenceBoxColour(k)});
    return flatColourMaterialFile(ids, materials);
}

std::vector<uint8_t> evidenceMotionList() {
    nModelFixture::MotionListSpec list;
    nModelFixture::MotionSpec still;
    still.frames = 1;
    nModelFixture::MotionSpec turn;
    turn.frames = kEvidenceTurnFrames;
    list.motions = {still, turn};
    return nModelFixture::writeMotionList(list);
}

nModelFixture::SbcMesh evidenceSpotMesh(bool qk) {
    return boxMesh({evidenceSpotPart(qk, 0), evidenceSpotPart(qk, 1), evidenceSpotPart(qk, 2)});
}

nModelFixture::SbcMesh evidenceSubtitleMesh() {
    return boxMesh({evidenceSubtitlePart(0), evidenceSubtitlePart(1), evidenceSubtitlePart(2)});
}

nGuiTextFixture::MessageSet evidenceSubtitleLines() {
    nGuiTextFixture::MessageSet set;
    const std::string path = kEvidenceSubtitleMessagesEnglish;
    set.name = path.substr(path.rfind('\\') + 1);
    set.messages = {"The red box.", "The green box."};
    return set;
}

std::vector<nTableWriter::Row> withEvidenceRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    const bool qk = tableClass.rfind("nQK::", 0) == 0;
    if (!qk && tableClass.rfind("nVX::", 0) != 0) return rows;
    const std::string table = tableClass.substr(tableClass.find("::") + 2);
    if (table == "APP_TABLE_INV_EVI") return nTableWriter::withRows(std::move(rows), {evidenceRow(qk)});
    if (table == "APP_TABLE_INV_EVI_TGT") return nTableWriter::withRows(std::move(rows), targetViewRows());
    return rows;
}

}  // namespace nSampleData
