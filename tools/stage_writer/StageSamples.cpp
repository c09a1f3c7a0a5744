// The sample stage files of the QK set.
#include "tools/stage_writer/StageWriter.h"

#include "stage_writer/ExaminationSamples.h"

namespace nStageWriter {

namespace {

// Shift-JIS names of the character file.
constexpr const char kNeckJoint[] = "\x8E\xF1\x8A\xD6\x90\xDF\x94\xD4\x8D\x86";
constexpr const char kNeckLeft[] = "\x8E\xF1\x8D\xB6\x89\xF1\x93\x5D\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67";
constexpr const char kNeckRight[] = "\x8E\xF1\x89\x45\x89\xF1\x93\x5D\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67";
constexpr const char kBodyLeft[] = "\x91\xCC\x8D\xB6\x89\xF1\x93\x5D\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67";
constexpr const char kBodyRight[] = "\x91\xCC\x89\x45\x89\xF1\x93\x5D\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67";
// Shift-JIS names of the hit-region file.
constexpr const char kFlagType[] = "\x83\x74\x83\x89\x83\x4F\x8E\xED\x97\xDE";
constexpr const char kHits[] = "\x83\x41\x83\x5E\x83\x8A";
constexpr const char kHitNum[] = "\x97\x4C\x8C\xF8\x83\x41\x83\x5E\x83\x8A\x90\x94";
constexpr const char kHitRect[] = "\x83\x41\x83\x5E\x83\x8A\x97\xCC\x88\xE6";
constexpr const char kHitFlag[] = "\x83\x41\x83\x5E\x83\x8A\x83\x74\x83\x89\x83\x4F";

Object record(const char* className, std::vector<Value> values) { return Object{className, std::move(values), {}, {}}; }

}  // namespace

Object sampleCameraPosition() {
    Object court{"nQK::rCameraPosition", {}, {}, {}};
    court.embedded.push_back({"mData", 0, {{"mCut", "0"}, {"01", "2"}}});
    court.embedded.push_back({"mData", 1, {{"mCut", "1"}, {"00", "-2"}}});
    return court;
}

Object sampleLayoutParameter() {
    Object place{"nQK::rLayoutParameter", {}, {}, {}};
    place.lists.push_back({"mPositionList", {record("nQK::rLayoutParameter::cPositionInfo", {{"mCutNo", "-1"}})}});
    place.lists.push_back({"mTalkableList",
                           {record("nQK::rLayoutParameter::cTalkableInfo", {{"mId", "1"}}),
                            record("nQK::rLayoutParameter::cTalkableInfo", {{"mId", "2"}})}});
    place.lists.push_back(examinationHitList(false));
    return place;
}

Object courtSampleCameraPosition() {
    Object court = sampleCameraPosition();
    // The third witness's camera, and one that shows no witness (the trial
    // chapter looks there while the multi-witness panel comes up).
    court.embedded.push_back({"mData", 2, {{"mCut", "1"}}});
    court.embedded.push_back({"mData", 3, {{"mCut", "0"}}});
    return court;
}

Object vxSampleCameraPosition() {
    Object court = courtSampleCameraPosition();
    court.className = "nVX::rCameraPosition";
    return court;
}

Object vxSampleLayoutParameter() {
    Object place{"nVX::rLayoutParameter", {}, {}, {}};
    place.lists.push_back({"mOrnamentList", {record("nVX::rLayoutParameter::cOrnamentInfo", {{"02", "false"}})}});
    place.lists.push_back({"mPositionList", {record("nVX::rLayoutParameter::cPositionInfo", {{"mCutNo", "-1"}})}});
    place.lists.push_back({"mTalkableList",
                           {record("nVX::rLayoutParameter::cTalkableInfo", {{"mId", "1"}}),
                            record("nVX::rLayoutParameter::cTalkableInfo", {{"mId", "2"}})}});
    place.lists.push_back(examinationHitList(true));
    return place;
}

Object sampleCharacter() {
    Object character{"nQK::rCharacter",
                     {{kNeckJoint, "1"},
                      {kNeckLeft, "30"},
                      {kNeckRight, "-30"},
                      {kBodyLeft, "15"},
                      {kBodyRight, "-15"},
                      {"mUseShadow", "false"}},
                     {{"mLeftEye", 0, {{"mControlId", "-1"}}}, {"mRightEye", 0, {{"mControlId", "-1"}}}},
                     {}};
    character.lists.push_back({"mMotion",
                               {record("nQK::rCharacter::Motion", {{"loop", "true"}}),
                                record("nQK::rCharacter::Motion", {}), record("nQK::rCharacter::Motion", {})}});
    character.lists.push_back(
        {"mFacialMotions",
         {record("nQK::rCharacter::FacialDescription", {{"mLowerWaitMotionNo", "1"}, {"mLowerTalkMotionNo", "2"}})}});
    return character;
}

Object sampleHit2D() {
    Object picture{"nQK::rHit2D", {{kFlagType, "3"}, {kHitNum, "2"}}, {}, {}};
    picture.embedded.push_back({kHits, 0, {{kHitRect, "10 20 110 120"}, {kHitFlag, "10"}}});
    picture.embedded.push_back({kHits, 1, {{kHitRect, "100 100 200 200"}, {kHitFlag, "11"}}});
    return picture;
}

std::vector<PointOutRow> pointOutRows(bool vx) {
    std::vector<PointOutRow> rows;
    for (uint32_t row = vx ? 0 : 1; row < 3; ++row) rows.push_back({row, std::string(vx ? "VX" : "QK") + "\\pointout\\po_00" + std::to_string(row)});
    return rows;
}

Object pointOutHit2D(bool vx, uint32_t row) {
    Object picture{vx ? "nVX::rHit2D" : "nQK::rHit2D", {{kFlagType, std::to_string(kPointOutFlagType)}, {kHitNum, "3"}}, {}, {}};
    if (vx) picture.values.push_back({"mPointOutType", "1"});
    picture.embedded.push_back({kHits, 0, {{kHitRect, "180 100 220 140"}, {kHitFlag, "-1"}}});
    picture.embedded.push_back({kHits, 1, {{kHitRect, "0 0 200 240"}, {kHitFlag, std::to_string(kPointOutLeftFlag + int32_t(row))}}});
    picture.embedded.push_back({kHits, 2, {{kHitRect, "200 0 400 240"}, {kHitFlag, std::to_string(kPointOutRightFlag + int32_t(row))}}});
    return picture;
}

bool writeSamples(const std::string& hostFolder, std::string& error) {
    return writeStageFile(hostFolder + "/court.cpos", TYPE_CAMERA_POSITION, sampleCameraPosition(), error) &&
           writeStageFile(hostFolder + "/place02_lpm.lpm", TYPE_LAYOUT_PARAMETER, sampleLayoutParameter(), error) &&
           writeStageFile(hostFolder + "/c001.chr", TYPE_CHARACTER, sampleCharacter(), error) &&
           writeStageFile(hostFolder + "/point00.h2d", TYPE_HIT_2D, sampleHit2D(), error);
}

}  // namespace nStageWriter
