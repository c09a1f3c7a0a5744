#pragma once
// The chapters of episode 0 that the menus start: every chapter start of
// the episode-set select's table for episode 0 of each set is a row of the
// set's scenario table 0 naming a script of its own, "start_qk_NN" or
// "start_vx_NN" (NN the chapter index), whose first page names the set and
// the scenario, chapter and scene it was filed for; the scripts lie in
// the episode's scenario archive "archive\XX\sce00_<language>", beside the
// episode's other scenario archives (empty). So a started chapter shows
// which start the scenario manager received. The scenario archive also
// holds the generated trial chapter (TrialSamples.h).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "archive/ArchiveFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/CourtRecordSamples.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

// Where a chapter index of episode 0 starts.
struct ChapterStartRow {
    uint32_t chapter;
    uint32_t scene;
};
std::vector<ChapterStartRow> episodeZeroStarts(bool qk);

// The script of chapter index `index` of episode 0, as the table names it
// (the trial chapter's own for kTrialChapter).
std::string chapterScriptName(bool qk, uint32_t index);
// The QK chapter index whose script reads three pages (the new game's).
inline constexpr uint32_t kChapterOfThreePagesQK = 0;
// The chapter index of each set whose script shows the gradient picture
// and pans and zooms it (command 440: x 100, y 60, zoom 2 over
// kCutChapterPanFrames frames), then opens its page.
inline constexpr uint32_t kCutChapter = 1;
inline constexpr uint32_t kCutChapterPanFrames = 60;
// The chapter index of each set that starts the generated trial chapter:
// its table row names "trial_qk" / "trial_vx", whose message 0 is the
// chapter's naming page; read, it jumps to the chapter's first label.
inline constexpr uint32_t kTrialChapter = 2;
// The QK chapter index whose page, once typed out, fades the bokeh fader
// in to level 1 and out again over fade-time index
// kFilterChapterBokehFade, each waited for, then turns the TV-noise filter
// (the second screen filter) on.
inline constexpr uint32_t kFilterChapterQK = 3;
inline constexpr uint32_t kFilterChapterBokehFade = 2;
// The place it stands in: the set's sample place 2, whose layout sets the
// stage camera, so the gradient picture (viewport 2) is the scene under
// the filters.
inline constexpr uint32_t kFilterChapterPlace = 2;
// The chapter index of each set whose page, after its fade-in, plays movie
// row kMovieChapterRow with the row's three tracks (command 445) under the
// page (the VX set's page; the QK set's command also closes the sub-panel,
// which would leave the page unread); the movie takes the screen until its
// end fade is over.
inline constexpr uint32_t kMovieChapter = 5;
inline constexpr uint32_t kMovieChapterRow = 1;
// The QK set plays that movie in a chapter of its own: the command closes
// its sub-panel first, so the page after it is never read on.
inline constexpr uint32_t kMovieChapterQK = 9;
// Set nQK's detective chapter (kMovieChapter) plays in scenario
// kMoveScenarioQK (MoveScreenSamples.h), whose move map gives the set's
// move destinations their entries: its start script only jumps (31) to row
// kDetectiveRowQK of that scenario's table, which names the chapter's script
// kDetectiveScriptQK. The script lies in the episode's scenario archive,
// which the scenario's archives include; the archives the scenario adds
// are empty but for the ending chapter's (EndingChapterSamples.h), whose
// start takes row 0 at chapter 0, scene 0 of the chapter list.
inline constexpr uint32_t kDetectiveRowQK = 120;
inline constexpr const char* kDetectiveScriptQK = "detective_qk_s01";
// Once the movie is over and the page read, the chapter talks at place
// kTalkPlace: topics 1-3 (the incident, the victim, that night) lead to
// labels kTalkLabelFirst + topic - 1; each label's page, read, opens the
// talk again. Topic 3's label gives it the follow-up topic 6 (label
// kTalkLabelFollowUp) and adds the new topic 4 (label kTalkLabelNew), so
// the talk comes back over four topics: 1, 2, 6 and 4.
inline constexpr uint32_t kTalkPlace = 2;
inline constexpr uint32_t kTalkTopics[] = {1, 2, 3};
inline constexpr uint32_t kTalkFollowedTopic = 3, kTalkFollowUpTopic = 6, kTalkNewTopic = 4;
// Each topic's page and set nQK's chapter page (set nVX's plays the movie)
// show the talk portraits of rows kTalkPartnerRows (left, right;
// CourtRecordSamples.h) while they are read, and they leave as the talk
// comes.
inline constexpr uint32_t kTalkPartnerRows[2] = {1, 1};
// The labels lie past the back log's system texts (messages 7-29).
enum TalkLabel : uint32_t {
    kTalkLabelFirst = 30,
    kTalkLabelFollowUp = kTalkLabelFirst + 3,
    kTalkLabelNew,
    // Where a talk's present or end would go: back to the talk.
    kTalkLabelEnd,
    // Topic 2's conversation, which its page hands to script player 1 (469):
    // of the players only 0 and 1 light the speaker's portrait. A label a
    // line: player 1's page ends are read only in sub-panel states it does
    // not take, its label ends in any.
    kTalkLabelConversation,
    kTalkLabelConversationRight,
    kTalkLabelConversationEnd,
    kTalkLabelCount = kTalkLabelConversationEnd + 1 - kTalkLabelFirst,
};
// The conversation's lines: character kTalkLeftSpeaker (the left
// portrait's, row 1) speaks first, then kTalkRightSpeaker (the right
// portrait's); each line's label end is read, then the window closes and
// player 1 ends its script, and topic 2's page goes on: the portraits leave
// as the talk comes back.
inline constexpr uint32_t kTalkLeftSpeaker = 1, kTalkRightSpeaker = 11;
// Topic 4's page, read, starts the chapter's examination at the talk's
// place (command 324): views of cuts 0, 1 and 2, the default label
// kExamineLabelNothing, spots 0, 1, 40 and 70 of the place's collision
// (stage_writer/ExaminationSamples.h; spot 70 enabled by the script) with
// the first label kExamineLabelSpots + 2 k and the repeat label one past
// it for the k-th of them, examined by flag (kExamineFlagType,
// kExamineFlagIndex + k), and one condition: once spot 70 is examined the
// examination goes to kExamineLabelDone instead, whose page opens the talk
// again. Every other label's page, read, examines again; spot 1's first
// label's examination starts in the sub-view of cut 2 from cut 0, whose
// label is kExamineLabelSubView.
inline constexpr uint32_t kExamineSpotNum = 4;
inline constexpr uint32_t kExamineFlagType = 2, kExamineFlagIndex = 200;
enum ExamineLabel : uint32_t {
    kExamineLabelNothing = kTalkLabelFirst + kTalkLabelCount,
    kExamineLabelSpots,
    kExamineLabelDone = kExamineLabelSpots + 2 * kExamineSpotNum,
    kExamineLabelSubView,
    kExamineLabelLast = kExamineLabelSubView,
};
// The chapter index of each set (3 in set VX, 4 in set QK: the chapter
// choice's run reads VX index 4 as a plain page) whose page, once read,
// plays the
// pair-reasoning passage over row kPairSceneNumber (PairReasoningSamples.h):
// the banner presents row 0 (kind 0), rests on the whole banner with row 1
// (kind 8) and closes (kind 3), each waited for; the caption comes up, a
// balloon opens and closes and the caption goes; then the pointing (510).
// A present jumps to kPairLabelJudge, which judges the hit spot: the right
// one leads to kPairLabelRight, which waits for the result (the glass) and
// ends the reasoning; any other page ends on the together page end, which
// freezes the scene into the still picture, fixes cut 0 and points again.
// Each page ends with a line of its own, after which the chapter's last
// page waits.
inline constexpr uint32_t kPairChapterVX = 3, kPairChapterQK = 4;
// The place it stands in: the set's sample place 2, whose layout lets the
// reasoning start.
inline constexpr uint32_t kPairChapterPlace = 2;
inline constexpr uint32_t pairChapter(bool qk) { return qk ? kPairChapterQK : kPairChapterVX; }
enum PairLabel : uint32_t { kPairLabelJudge = 30, kPairLabelRight, kPairLabelEnd };
// The chapter index of each set that starts with a filled court record:
// before its fade-in the record is emptied (102) and given the sample
// lists (100), evidence 1-9 and profiles 1-3 (CourtRecordSamples.h), so
// that its evidence makes two pages; its naming page waits at its end,
// where the lower panel opens the record. Read, the notice pages follow,
// then the present page. (Set nVX's chapter is also the chapter-choice
// run's, which reads only the naming page: its text and its wait are the
// same with the pages after it.)
inline constexpr uint32_t courtRecordChapter(bool qk) { return qk ? 7 : 4; }
// Those commands.
std::string courtRecordStartLists();
// The court-record detail chapter of each set: set nQK's index 8, whose
// record starts with those lists and the sample evidence in 3D
// (EvidenceSamples.h) after them, and set nVX's court-record chapter,
// whose lists hold that evidence already. Either record holds evidence 4
// (a picture and a text page), the model evidence and, in set nVX, the
// blood sample 5 with its three sheet pages; the naming page waits at its
// end, where the lower panel opens the record.
inline constexpr uint32_t kCourtRecordDetailChapterQK = 8;
inline constexpr uint32_t courtRecordDetailChapter(bool qk) { return qk ? kCourtRecordDetailChapterQK : courtRecordChapter(qk); }
// The evidence of those roles.
inline constexpr uint32_t kCourtRecordPictureEvidence = 4, kCourtRecordBloodSampleEvidence = 5;
std::string courtRecordDetailStartLists(bool qk);
// The notice pages: read, the naming page is followed by one announcing
// evidence kCourtRecordNoticeEvidence (103, CourtRecordSamples.h), whose plate shows until that
// page's court-record page end (104) is read; a last page waits.
std::string courtRecordNoticePages(const std::string& language);
// The present page: read, the last notice page is followed by a question
// to present from list kCourtRecordPresentList (224), the profiles, which
// the record opens on; the in-game menu may open over it (the scenario is
// presenting), so a game can be saved with the record open.
inline constexpr uint32_t kCourtRecordPresentList = 1;
std::string courtRecordPresentPage(bool qk, const std::string& language);
// In set nVX a profile presented there is checked (225), which closes the
// record, and leads to label kSamplePresentLabelAsk,
// which asks to present from the blood-sample pages (list 2), the record
// opening straight into them; the check takes page kSamplePresentRightPage
// to kSamplePresentLabelRight, whose page waits; any other page answers no
// and, read, asks again.
enum SamplePresentLabel : uint32_t { kSamplePresentLabelAsk = 30, kSamplePresentLabelRight };
inline constexpr uint32_t kSamplePresentList = 2, kSamplePresentRightPage = 2;
std::vector<std::string> samplePresentLabelTexts(const std::string& language);
// The pages of the passage from kPairLabelJudge on.
std::vector<std::string> pairLabelTexts(const std::string& language);
// A script control code with its words: "<Scode w0 w1 ...>".
std::string scriptCommand(uint32_t code, std::initializer_list<uint32_t> words);
// Its message; `language` "jpn" or "eng".
std::string chapterScriptText(bool qk, uint32_t index, const std::string& language);
// The chapter's own page, which its script shows (set nQK's detective
// chapter's from the script it jumps to).
std::string chapterPageText(bool qk, uint32_t index, const std::string& language);
// The commands of the movie chapter's second page, which open the talk; the
// talk's back leads to the index menu, all four panels offered, whose move
// panel opens the move screen over the set's move destinations
// (MoveScreenSamples.h; set nQK's scenario 0 has no move map, so there
// the move panel stays disabled: the set's chapter plays in scenario
// kMoveScenarioQK).
std::string talkPassageStart(bool qk);
// The talk's and the examination's label pages of the movie chapter, from
// kTalkLabelFirst on.
std::vector<std::string> talkLabelTexts(const std::string& language);
// The trial chapter's script as the scenario archive holds it: the
// chapter's messages (TrialSamples.h) with its naming page at 0, which
// waits at its end and then reads TRIAL.
nGuiTextFixture::MessageSet trialChapterScript(bool qk, const std::string& language);
// Every chapter script page of both sets in `language` (for the font).
std::vector<std::string> chapterScriptTexts(const std::string& language);

// The rows of scenario table 0 of a set ("nQK::APP_TABLE_ID_SCENARIO_00" or
// the VX one) laid over `rows`; other tables' rows come back unchanged.
std::vector<nTableWriter::Row> withChapterStartRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows);

// The scenario archives of episode 0 of a set (engine paths, "_jpn" form
// where they carry a language), and the contents of one in `language`.
std::vector<std::string> episodeZeroArchives(bool qk);
nArchiveFixture::Archive episodeZeroArchive(bool qk, const std::string& path, const std::string& language);

}  // namespace nSampleData
