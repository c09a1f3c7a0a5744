#pragma once
// The 3D examination's sample evidence, one model for both sets, loose in
// each set's folder:
// - "scene\evidence\sample_boxes": three flat-coloured boxes (part k,
//   material "evidence_box" k in evidenceBoxColour(k)): box 0 left of the
//   axis, box 1 right of it, box 2 a plate in front of box 1's lower part;
// - its material file beside it ("mrl", at kEvidenceModel), giving each box
//   its colour (written when the shader package's names are readable);
// - its motion list, two motions: 0 a still pose of one frame, 1 a
//   kEvidenceTurnFrames-frame motion without loop;
// - its collision, one part a box, the part ids those of the set's spot row
//   evidenceSpotRow(qk) (set nQK row 15: 1, 2, -3; set nVX row 9: 0, -1,
//   2, 3): boxes 0 and 1 the two spots, box 2 the occluder;
// - set nVX only, the subtitle collision (parts 10 and 11 over boxes 0 and
//   1, lines 0 and 1, part 1 over the plate, no line) and its English
//   message file (kEvidenceSubtitleMessagesEnglish).
// The evidence rows (`INV_EVI` row evidenceSampleId(qk)) place the model
// at the origin before a camera at (0, 0, kEvidenceCamZ) looking down +z;
// the target-view rows (`INV_EVI_TGT`) give view 0 (the start view's
// target) and the camera-move view kEvidenceMoveView.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui_text/GuiTextFixture.h"
#include "model_fixture/CollisionWriter.h"
#include "model_fixture/ModelWriter.h"
#include "stage_writer/QKDemoSamples.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr const char* kEvidenceModel = "scene\\evidence\\sample_boxes";
inline constexpr const char* kEvidenceMotionList = "scene\\evidence\\sample_boxes_motion";
inline constexpr const char* kEvidenceCollision = "scene\\evidence\\sample_boxes_spots";
inline constexpr const char* kEvidenceSubtitleCollision = "scene\\evidence\\sample_boxes_subtitles";
// The row's path takes the Japanese code, as message paths do; only the
// English file exists, since a Japanese GUI shows no subtitles.
inline constexpr const char* kEvidenceSubtitleMessages = "msg\\sample_boxes_subtitles_jpn";
inline constexpr const char* kEvidenceSubtitleMessagesEnglish = "msg\\sample_boxes_subtitles_eng";
inline constexpr const char* kEvidenceBoxMaterial = "evidence_box";

// The spot rows of the built-in tables the sample collision is made for,
// and the evidence each names.
constexpr uint32_t evidenceSpotRow(bool qk) { return qk ? 15 : 9; }
constexpr uint32_t evidenceSampleId(bool qk) { return qk ? 14 : 8; }

inline constexpr uint32_t kEvidenceBoxCount = 3;
inline constexpr uint32_t kEvidenceOccluderBox = 2;
inline constexpr float kEvidenceCamZ = -80.0f;
inline constexpr float kEvidenceFov = 40.0f;
inline constexpr uint32_t kEvidenceMoveView = 2;
inline constexpr uint32_t kEvidenceMoveFrames = 20;
inline constexpr uint32_t kEvidenceTurnFrames = 30;
// The move view: the camera raised and nearer, the model turned a quarter
// about +y, a narrower field of view.
inline constexpr std::array<float, 3> kEvidenceMoveCam{0.0f, 20.0f, -60.0f};
inline constexpr std::array<float, 4> kEvidenceMoveQuat{0.0f, 0.70710678f, 0.0f, 0.70710678f};
inline constexpr float kEvidenceMoveFov = 30.0f;
// Subtitle regions: part id 10 + n shows line n.
inline constexpr int32_t kEvidenceSubtitleBase = 10;

// Boxes 0 and 1 either side of the axis; the plate in front of box 1's
// lower part, nearer the camera on -z.
inline constexpr nModelFixture::FlatBox kEvidenceBoxes[kEvidenceBoxCount] = {
    {{-20.0f, -6.0f, -6.0f}, {-8.0f, 6.0f, 6.0f}},
    {{8.0f, -6.0f, -6.0f}, {20.0f, 6.0f, 6.0f}},
    {{6.0f, -8.0f, -12.0f}, {22.0f, -1.0f, -10.0f}},
};
// Box k's corners in model space.
constexpr nModelFixture::FlatBox evidenceBox(uint32_t box) { return kEvidenceBoxes[box < kEvidenceBoxCount ? box : 0]; }
// Opaque and distinct per box, as 0xAABBGGRR.
constexpr uint32_t evidenceBoxColour(uint32_t box) {
    return box == 0 ? 0xFF3040E0u : box == 1 ? 0xFF40D040u : 0xFFE07030u;
}
// The collision part id of box k in the set's collision.
int32_t evidenceSpotPart(bool qk, uint32_t box);
// The subtitle part id of box k (kEvidenceSubtitleBase + k for the spots).
int32_t evidenceSubtitlePart(uint32_t box);

std::vector<uint8_t> evidenceModel();
// The boxes' materials: opaque flat colours of the package's rigid class,
// named as the model names them.
std::vector<uint8_t> evidenceMaterialFile(const nStageWriter::MaterialIdentities& ids);
std::vector<uint8_t> evidenceMotionList();
nModelFixture::SbcMesh evidenceSpotMesh(bool qk);
nModelFixture::SbcMesh evidenceSubtitleMesh();
// The subtitle lines, one per spot box.
nGuiTextFixture::MessageSet evidenceSubtitleLines();

// `rows` with the evidence's rows added when `tableClass` is an evidence or
// target-view table of a set.
std::vector<nTableWriter::Row> withEvidenceRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows);

}  // namespace nSampleData
