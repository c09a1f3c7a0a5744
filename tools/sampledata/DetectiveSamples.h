#pragma once
// The detective chapter's examining passages, labels of the movie chapter's
// script past its examination (ChapterSamples.h), reached only by a jump to
// kPointOutLabel, so that the chapter's own run never reads them:
//  - the point-out (306, 307) over row kPointOutId of the set's point-out
//    table (stage_writer's hit regions), waiting for the flag of the left
//    half; read on, it jumps to kThrustLabel;
//  - the 3D examination (292, 275, 276, 293) of the sample evidence
//    (EvidenceSamples.h) with its spot row; a present ends it at kDialLabel
//    in set nQK, kPassageEndLabel in set nVX (the dial lock is set nQK's);
//  - set nQK's dial lock (250, 251, 252) waiting for its end, flag
//    (kDialFlagType, kDialFlagIndex) telling whether it was solved; read on,
//    it jumps to kPassageEndLabel, whose page waits.
// The pages use only glyphs the chapter's other pages take.
#include <cstdint>
#include <string>
#include <vector>

#include "sampledata/ChapterSamples.h"

namespace nSampleData {

enum DetectiveLabel : uint32_t {
    kPointOutLabel = kExamineLabelLast + 1,
    kThrustLabel,
    kDialLabel,
    kPassageEndLabel,
};
inline constexpr uint32_t kPointOutId = 1;
// The flag row of the point-out's regions: row id 1 of set nVX, id + 1 of set nQK.
inline constexpr uint32_t pointOutFlagRow(bool qk) { return qk ? kPointOutId + 1 : kPointOutId; }
inline constexpr uint32_t kDialFlagType = 2, kDialFlagIndex = 210;

// The passages' pages from kPointOutLabel on, in `language` ("jpn" or "eng").
std::vector<std::string> detectivePassageTexts(bool qk, const std::string& language);

}  // namespace nSampleData
