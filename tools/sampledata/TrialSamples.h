#pragma once
// The trial's layouts of the sample data set: the testimony caption band
// "UI\1_ig\11_crt\court_caption" (the animation instance "i_caption") and
// the cross-examination balloon "UI\3_mg\31_exam\exam_balloon" (the null
// instance "Null" over the animation instance "i_balloon", whose animation
// holds the null object "Null"). Every sequence but 10012 shows one flat
// "pg_face" quad at the instance's place in trialFaceColour; 10012 shows
// nothing. Tests build the same layouts.
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr const char* kCourtCaptionLayout = "UI\\1_ig\\11_crt\\court_caption";
inline constexpr const char* kExamBalloonLayout = "UI\\3_mg\\31_exam\\exam_balloon";
// Every sequence of the trial layouts is this many frames long.
inline constexpr uint32_t kTrialSequenceFrames = 3;
inline constexpr uint32_t kCourtCaptionSequences[] = {10012, 1000000, 1000001, 1000002};
inline constexpr uint32_t kExamBalloonSequences[] = {10012, 1000001, 1000002, 1000003, 1000004, 1000005, 1000006};
// The caption band: a kCaptionWidth x kCaptionHeight quad whose top left
// corner stands at (kCaptionX, kCaptionY) of the 1920 x 1080 design.
inline constexpr float kCaptionX = 160.0f, kCaptionY = 40.0f, kCaptionWidth = 1600.0f, kCaptionHeight = 120.0f;
// The balloon: a kBalloonSize square from its anchor.
inline constexpr float kBalloonSize = 200.0f;
inline constexpr uint32_t kTrialLayoutWidth = 1920, kTrialLayoutHeight = 1080;

enum class TrialLayout : uint32_t { CourtCaption = 0, ExamBalloon = 1 };
// The face colour of `sequence` in the layout (bytes R, G, B, A from the
// low byte); 0 for 10012 and for a sequence the layout lacks. Inline, so
// tests below the game's tables read it without the generator's writers.
constexpr uint32_t trialFaceColour(TrialLayout layout, uint32_t sequence) {
    const uint32_t* sequences = layout == TrialLayout::CourtCaption ? kCourtCaptionSequences : kExamBalloonSequences;
    const uint32_t count = layout == TrialLayout::CourtCaption ? uint32_t(std::size(kCourtCaptionSequences))
                                                               : uint32_t(std::size(kExamBalloonSequences));
    uint32_t index = 0;
    while (index < count && sequences[index] != sequence) ++index;
    if (sequence == kCourtCaptionSequences[0] || index == count) return 0;
    const uint32_t red = 0x40 + uint32_t(layout) * 0x60;
    const uint32_t green = 0x20 + index * 0x20;
    const uint32_t blue = 0xC0 - index * 0x18;
    return 0xFF000000u | blue << 16 | green << 8 | red;
}

nGuiLayoutFixture::Layout courtCaptionLayout();
nGuiLayoutFixture::Layout examBalloonLayout();
// Both layouts by path.
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> trialLayouts();

// ---- The generated trial chapter ----
// The chapter script "trial_qk" / "trial_vx" of episode 0, filed under
// "<set>\script\output\_trial_<set>_<language>" in the episode's scenario
// archive. TRIAL opens the court (195 plays production 2), empties the
// court record (102) and files item kTrialRightItem in it (100), so that
// it stands under the record's cursor, turns the caption on (194)
// and files a two-statement testimony: statement 1 names
// PRESS_1 as its press label, statement 2 answers the right item (tab 0,
// kTrialRightItem) presented at its page end with RIGHT (WRONG holds the
// penalty of a wrong item); the closing entry reads LOOP, which starts the
// cross-examination again. RIGHT ends the cross-examination and leads to
// MULTI: three witnesses on the court cameras 0-2 (witness slots through
// POSITION rows 0-2), their balloons (575, in set QK also 569 on the right,
// then 576), two multi-witness statements spoken by the first witness, the
// first waiting in the multi-witness state (651), and a press label per
// witness.
inline constexpr const char* kTrialScriptQK = "trial_qk";
inline constexpr const char* kTrialScriptVX = "trial_vx";
// The labels lie past the back log's system texts (messages 7-29).
enum TrialChapterLabel : uint32_t {
    kTrialLabelTrial = 30,
    kTrialLabelStatement1,
    kTrialLabelStatement2,
    kTrialLabelPress1,
    kTrialLabelRight,
    kTrialLabelWrong,
    kTrialLabelMulti,
    kTrialLabelMultiStatement1,
    kTrialLabelMultiStatement2,
    kTrialLabelPressW1,
    kTrialLabelPressW2,
    kTrialLabelPressW3,
    kTrialLabelLoop,
    // The jury battle, the lost trial and the verdict (below). VERDICT_END
    // is the last message: read, it ends the script instead of reading on.
    kTrialLabelJury,
    kTrialLabelJuryStatement,
    kTrialLabelJuryStatement2,
    kTrialLabelJuryStatement3,
    kTrialLabelLost,
    kTrialLabelJuryAnswer,
    kTrialLabelVerdictEnd,
    kTrialLabelEnd
};
// The second witness's press (PRESS_W2) ends the multi-witness
// cross-examination and reads JURY. JURY seats the jurors (seats 0-2 on
// cameras 0-2, all in state 0) and opens the jury cross-examination (539)
// on their opinions, JURY_1 first. At its page end the hit (app pad button
// 30) on the speaking juror (seat 0, under the stage camera) brings the
// battle panel (state 10); the cursor starts on seat 1, button 18 moves it
// to seat 2, and a second hit thrusts at the juror there. The jury's label
// for that seat is JURY_ANSWER (the pursuit label of its stand's key, 534),
// which plays the not-guilty demo (201) and reads VERDICT_END, the
// chapter's last page. A wrong item that takes the last life reads LOST
// (284 in WRONG): the game-over list (361) and its choice.
// The walkthrough rows pit JURY_1 against kTrialAnsweringSeat.
inline constexpr int32_t kTrialJurorsQK[] = {62, 63, 64};
inline constexpr int32_t kTrialJurorsVX[] = {80, 81, 82};
inline constexpr uint32_t kTrialJurorSeats = 3;
inline constexpr int32_t kTrialAnsweringSeat = 2;
// The item statement 2 wants (court record tab 0), and the speaker of the
// testimony.
inline constexpr uint32_t kTrialRightItem = 6;
// The present key statement 2 files for that item, and its present entry.
inline constexpr uint32_t kTrialRightItemKey = 2;
inline constexpr uint32_t kTrialSpeaker = 12;
// The three witnesses of MULTI per set (witness slots 0-2 on cameras 0-2);
// the first one speaks the statements.
inline constexpr int32_t kTrialWitnessesQK[] = {1, 2, 3};
inline constexpr int32_t kTrialWitnessesVX[] = {70, 71, 72};
// A court camera without a witness, where MULTI_1 looks while the
// multi-witness panel comes up before it turns to the speaker's camera 0.
inline constexpr int32_t kTrialNoWitnessCamera = 3;
// Where the walkthrough rows of the chapter are filed.
inline constexpr uint32_t kTrialScenarioNo = 0, kTrialChapterNo = 1, kTrialSceneNo = 0;
// While this game flag is set the walkthrough loses the trial: statement 1
// is not pressed but presented at with statement 2's item, each time round
// until the lives are gone.
inline constexpr uint32_t kTrialLoseFlagType = 1, kTrialLoseFlagNo = 60;

// The chapter's message set in `language` ("jpn" or "eng"): its labels, and
// the back log's system texts at 7-29.
nGuiTextFixture::MessageSet trialChapterMessages(bool qk, const std::string& language);
// The script's path in the scenario archive.
std::string trialChapterScriptPath(bool qk, const std::string& language);
// Every text of the chapter in `language` (for the font).
std::vector<std::string> trialChapterTexts(const std::string& language);
// The walkthrough rows (EXAM_AND_JUROR: press statement 1 while the lose
// flag is clear and, on witness slot 1, multi-witness statement 1;
// EXAM_AND_JUROR_PRESENT: statement 2's item on statement 1 while the lose
// flag is set, the right item on statement 2; JUROR_PIT: JURY_1 against
// the answering seat) and the
// witness slots' POSITION rows, laid over `rows`;
// other tables' rows come back unchanged.
std::vector<nTableWriter::Row> withTrialChapterRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows);

}  // namespace nSampleData
