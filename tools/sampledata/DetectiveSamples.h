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

// The evidence chapter of each set (QK index 6, VX index 0), standing in
// the set's sample place kEvidenceChapterPlace, whose layout sets the stage
// camera and so shows the game's viewports (the examination's 2, the
// lock's 1) and whose white sky lights them neutrally: its page, read,
// examines the sample evidence at once: set-up, spot row and show (292,
// 275, 276), the line "Where?" whose window closes (563, the players'
// stage with it, so that the 3D views show), then the examination (293).
// Its present jumps to kEvidenceLabelMoved, and its check has player 1
// show that label as the check's reply (the chapter then plays on there,
// in the second message window): the camera move to view kEvidenceMoveView
// with the model turned (218, waited for), the label's end, which waits for
// its reading as a page end would in any sub-panel state; read, the next
// label ends the examination (291). In set nQK the dial lock follows (250,
// the closed line "Where?", 251, 252), then a flag test (30) on the lock's
// solved flag: unsolved, kEvidenceLabelUnsolved closes the window (563);
// solved, the line "The end." opens it. In set nVX that line follows the
// examination's end.
inline constexpr uint32_t evidenceChapter(bool qk) { return qk ? 6 : 0; }
inline constexpr uint32_t kEvidenceChapterPlace = 2;
enum EvidenceChapterLabel : uint32_t { kEvidenceLabelMoved = 30, kEvidenceLabelEnded, kEvidenceLabelUnsolved };
// The commands and page that follow the chapter's naming page.
std::string evidenceChapterPassage(bool qk, const std::string& language);
// Its labels from kEvidenceLabelMoved on.
std::vector<std::string> evidenceChapterLabelTexts(bool qk, const std::string& language);

}  // namespace nSampleData
