#include "sampledata/ChapterSamples.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "game/app/area/aScrnTitleSelect.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/CourtRecordSamples.h"
#include "sampledata/DetectiveSamples.h"
#include "sampledata/EndingChapterSamples.h"
#include "sampledata/EventcutSamples.h"
#include "sampledata/EvidenceSamples.h"
#include "sampledata/MoveScreenSamples.h"
#include "sampledata/PairReasoningSamples.h"
#include "sampledata/TrialSamples.h"
#include "sampledata/TutorialChapterSamples.h"
#include "stage_writer/ExaminationSamples.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "gui_text/GuiTextFixture.h"

namespace nSampleData {

namespace {

// Set index 0 is the VX set, 1 the QK set.
s32 setIndexOf(bool qk) { return qk ? 1 : 0; }
const char* setName(bool qk) { return qk ? "QK" : "VX"; }

std::string scriptFilePath(bool qk, const std::string& name, const std::string& language) {
    return std::string(setName(qk)) + "\\script\\output\\_" + name + "_" + language;
}

std::string scriptPath(bool qk, uint32_t index, const std::string& language) {
    return scriptFilePath(qk, chapterScriptName(qk, index), language);
}

// A chapter script: its page at message 0, the back log's system texts and
// `labels` from message 30 on.
nArchiveFixture::Entry messageEntry(const std::string& path, const std::string& text, const std::string& language,
                                    const std::vector<std::string>& labels) {
    nGuiTextFixture::MessageSet messages;
    messages.name = path.substr(path.rfind('\\') + 1);
    messages.messages = {text};
    addBackLogSystemTexts(messages.messages, language);
    messages.messages.insert(messages.messages.end(), labels.begin(), labels.end());
    const std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(messages);
    nArchiveFixture::Entry entry;
    entry.path = path;
    entry.className = "rGUIMessage";
    entry.data.assign(bytes.begin(), bytes.end());
    return entry;
}

// The generated trial chapter beside the chapter scripts, started at its
// naming page.
nArchiveFixture::Entry trialChapterEntry(bool qk, const std::string& language) {
    const std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(trialChapterScript(qk, language));
    nArchiveFixture::Entry entry;
    entry.path = trialChapterScriptPath(qk, language);
    entry.className = "rGUIMessage";
    entry.data.assign(bytes.begin(), bytes.end());
    return entry;
}

std::string command(uint32_t code, std::initializer_list<uint32_t> words) { return scriptCommand(code, words); }

// A move entry's mode that offers the destination on the move screen.
constexpr uint32_t kMoveShown = 2;

// Sets the talk's result value and opens it (376, 371).
const char* const kOpenTalk = "<S376><S371>";

std::string talkStart(bool qk) { return "<S196><PAGE>" + command(638, {}) + talkPassageStart(qk); }

// The talk portraits come in (637): left row kTalkPartnerRows[0], right row kTalkPartnerRows[1].
std::string talkPartners() { return command(637, {kTalkPartnerRows[0], kTalkPartnerRows[1]}); }

// The examination's set-up, then the examination (324); `subView` starts
// it in the sub-view of cut 2 from cut 0. The page that leads into it is
// read: its window closes first (563), and the players' stage with it, so
// that the examination is seen and not the talk.
std::string examination(bool subView) {
    std::string text = command(563, {}) + command(311, {kExamineLabelNothing});
    for (const uint32_t cut : {0u, 1u, 2u}) text += command(312, {0, cut});
    for (uint32_t k = 0; k < kExamineSpotNum; ++k) {
        const uint32_t first = kExamineLabelSpots + 2 * k;
        text += command(313, {0, nStageWriter::kExamineSpots[k].spot, first, first + 1, kExamineFlagType, kExamineFlagIndex + k});
    }
    text += command(318, {0, nStageWriter::kExamineSpots[kExamineSpotNum - 1].spot, 1});
    text += command(322, {kExamineFlagType, kExamineFlagIndex + kExamineSpotNum - 1}) + command(325, {kExamineLabelDone});
    if (subView) text += command(315, {0, 0, 2, kExamineLabelSubView});
    return text + "<S324>";
}

// Its label pages, in the glyphs the chapter's other pages already take.
std::vector<std::string> examineLabelTexts(bool japanese) {
    const auto page = [](const std::string& text, const std::string& next) { return "<S041 1 1>" + text + "<S196><PAGE>" + next; };
    const char* const spotNames[kExamineSpotNum][2] = {{"いし", "stone"}, {"はし", "bridge"}, {"つき", "moon"}, {"あし", "feet"}};
    std::vector<std::string> labels = {page(japanese ? "なし。" : "There is nothing.", examination(false))};
    for (uint32_t k = 0; k < kExamineSpotNum; ++k) {
        const std::string name = spotNames[k][japanese ? 0 : 1];
        labels.push_back(page(japanese ? name + "のはなし。" : "About the " + name + ".", examination(k == 1)));
        labels.push_back(page(japanese ? name + "のつづき。" : "More of the " + name + ".", examination(false)));
    }
    labels.push_back(page(japanese ? "おわり。" : "All is seen.", kOpenTalk));
    labels.push_back(page(japanese ? "よるのつき。" : "A closer look.", examination(false)));
    return labels;
}

// The pair-reasoning passage up to its pointing: both banner rows filled,
// presented with kinds 0, 8 and 3 (585, each waited for with 586), the
// caption (608) around a balloon (580, 581, each waited for with 582), the
// two spots' hits enabled (578), then the pointing (510).
std::string pairPassage(bool japanese) {
    std::string text = command(508, {kPairSceneNumber}) + command(587, {0, 0, 0}) + command(587, {1, 1, 1});
    for (const auto& [row, kind] : {std::pair{0u, 0u}, std::pair{1u, 8u}, std::pair{0u, 3u}})
        text += command(585, {row, kind}) + "<S586>";
    text += "<S608 0><S580 0 400 240 0><S582><S581 0><S582><S608 1>";
    text += command(578, {0, kPairWrongSpot, 1}) + command(578, {0, kPairRightSpot, 1});
    return text + "<S041 1 1>" + (japanese ? "どこ?" : "Where?") + command(510, {4, 0, kPairLabelJudge});
}

}  // namespace

std::string scriptCommand(uint32_t code, std::initializer_list<uint32_t> words) {
    std::string text = "<S" + std::to_string(code);
    for (const uint32_t word : words) {
        text += ' ';
        text += std::to_string(word);
    }
    return text + ">";
}

std::string courtRecordNoticePages(const std::string& language) {
    const bool japanese = language == "jpn";
    return "<S196><PAGE>" + command(103, {kCourtRecordNoticeEvidence}) + (japanese ? "つきのつづき。" : "More of the moon.") +
           "<S104><PAGE><S041 1 1>" + (japanese ? "おわり。" : "The end.");
}

std::string courtRecordPresentPage(bool qk, const std::string& language) {
    const bool japanese = language == "jpn";
    const std::string page = "<S196><PAGE><S041 1 1>" + std::string(japanese ? "だれ?" : "Who?") + command(224, {1, kCourtRecordPresentList});
    // The check of the present closes the record (the panel goes back to
    // reading) before the blood sample is asked for, whichever profile came;
    // its held cut-in is taken down (192) as every check's answer does.
    const std::string check = command(225, {kCourtRecordPresentList, 0, kSamplePresentLabelAsk, 0}) + command(192, {});
    return qk ? page : page + check + command(4, {kSamplePresentLabelAsk});
}

std::vector<std::string> samplePresentLabelTexts(const std::string& language) {
    const bool japanese = language == "jpn";
    const std::string ask = "<S041 1 1>" + std::string(japanese ? "どれ?" : "Which blood?") +
                            command(224, {1, kSamplePresentList}) +
                            command(225, {kSamplePresentList, kSamplePresentRightPage, kSamplePresentLabelRight, 0});
    // Each answer first takes the check's held cut-in down: the blood-sample
    // pages close only once it has gone.
    const std::string hideCutIn = command(192, {});
    return {ask + hideCutIn + "<S041 1 1>" + (japanese ? "ちがう。" : "No.") + "<S196><PAGE>" + command(4, {kSamplePresentLabelAsk}),
            hideCutIn + "<S041 1 1>" + std::string(japanese ? "そう、それだ。まちがいない。" : "Yes, that is the blood I was looking for.")};
}

std::string courtRecordStartLists() {
    std::string text = command(102, {});
    for (uint32_t id = 1; id <= kCourtRecordSampleEvidence; ++id) text += command(100, {0, id});
    for (uint32_t id = 1; id <= kCourtRecordSampleProfiles; ++id) text += command(100, {1, id});
    return text;
}

std::string courtRecordDetailStartLists(bool qk) {
    std::string text = courtRecordStartLists();
    // Set nVX's model evidence lies inside the sample lists.
    if (qk) text += command(100, {0, evidenceSampleId(qk)});
    return text;
}

std::vector<std::string> pairLabelTexts(const std::string& language) {
    const bool japanese = language == "jpn";
    return {// The judgement: the right spot jumps on; any other ends its page on
            // the together page end (590), then points again on cut 0.
            command(589, {0, kPairRightSpot, kPairLabelRight}) + "<S612><S041 1 1>" + (japanese ? "ちがう。" : "Not there.") +
                "<S590><PAGE>" + command(574, {0, 0}) + "<S041 1 1>" + (japanese ? "もういちど。" : "Once more.") +
                command(510, {4, 0, kPairLabelJudge}),
            "<S612><S511><S041 1 1>" + std::string(japanese ? "そこだ!" : "There!") + "<S196><PAGE>" +
                command(4, {kPairLabelEnd}),
            std::string("<S041 1 1>") + (japanese ? "おわり。" : "The end.")};
}

// The detective tables cleared and the part started (369, 370) at the
// talk's place (123), the index menu's four panels offered (373, 372, 374,
// 375) with the set's three move destinations (386, each shown), its three
// topics (377), answer and end labels (383, 380), then the talk.
std::string talkPassageStart(bool qk) {
    std::string text = command(123, {kTalkPlace}) + "<S369><S370>";
    for (const uint32_t code : {372u, 373u, 374u, 375u}) text += command(code, {1});
    for (const MovePlace& place : movePlaces(qk)) text += command(386, {place.place, kMoveShown, place.content, place.support});
    for (const uint32_t topic : kTalkTopics) text += command(377, {kTalkPlace, topic, kTalkLabelFirst + topic - 1});
    return text + command(383, {kTalkLabelEnd, kTalkLabelEnd}) + command(380, {kTalkLabelEnd}) + kOpenTalk;
}

namespace {

// Player 1's conversation: a label for each speaker's line, then one whose
// window closes (563) and whose script ends (1), which hands the text back
// to player 2.
std::vector<std::string> talkConversation(bool japanese) {
    return {command(41, {kTalkLeftSpeaker, 1}) + (japanese ? "ひがいしゃのはなし。" : "About the victim."),
            command(41, {kTalkRightSpeaker, 2}) + (japanese ? "あのよるのつづき。" : "More of that night."),
            command(563, {}) + command(1, {})};
}

}  // namespace

std::vector<std::string> talkLabelTexts(const std::string& language) {
    const bool japanese = language == "jpn";
    // A topic's page is a conversation: the two portraits come in (637);
    // read, they leave (638) as the talk comes back.
    const auto page = [](const std::string& text) {
        return talkPartners() + "<S041 1 1>" + text + "<S196><PAGE>" + command(638, {}) + kOpenTalk;
    };
    // Topic 2's portraits come in and its conversation plays on player 1;
    // once player 1 has ended, they leave as the talk comes back.
    const std::string conversation = talkPartners() + command(469, {kTalkLabelConversation}) + command(638, {}) + kOpenTalk;
    std::vector<std::string> labels = {page(japanese ? "じけんのはなし。" : "About the incident."),
                                       conversation,
                                       // Topic 3 gains its follow-up (378) and a new topic joins (377).
                                       command(378, {kTalkPlace, kTalkFollowedTopic, kTalkFollowUpTopic, kTalkLabelFollowUp}) +
                                           command(377, {kTalkPlace, kTalkNewTopic, kTalkLabelNew}) +
                                           page(japanese ? "あのよるのはなし。" : "About that night."),
                                       page(japanese ? "あのよるのつづき。" : "More of that night."),
                                       // Topic 4 goes on to the examination.
                                       "<S041 1 1>" + std::string(japanese ? "アリバイのはなし。" : "About the alibi.") +
                                           "<S196><PAGE>" + examination(false),
                                       page(japanese ? "はなしはおわり。" : "The talk is over.")};
    for (std::string& label : talkConversation(japanese)) labels.push_back(std::move(label));
    for (std::string& label : examineLabelTexts(japanese)) labels.push_back(std::move(label));
    return labels;
}

nGuiTextFixture::MessageSet trialChapterScript(bool qk, const std::string& language) {
    nGuiTextFixture::MessageSet messages = trialChapterMessages(qk, language);
    messages.messages.at(0) = chapterScriptText(qk, kTrialChapter, language);
    return messages;
}

std::vector<ChapterStartRow> episodeZeroStarts(bool qk) {
    std::vector<ChapterStartRow> starts;
    const s32 count = appTitleChapterCount(setIndexOf(qk), 0);
    for (s32 index = 0; index < count; ++index) {
        const aScrnTitleSelect::ChapterStart start = aScrnTitleSelect::chapterStart(setIndexOf(qk), 0, index);
        starts.push_back({uint32_t(start.mChapter), uint32_t(start.mScene)});
    }
    return starts;
}

std::string chapterScriptName(bool qk, uint32_t index) {
    if (index == kTrialChapter) return qk ? kTrialScriptQK : kTrialScriptVX;
    char name[32];
    std::snprintf(name, sizeof name, "start_%s_%02u", qk ? "qk" : "vx", unsigned(index));
    return name;
}

std::string chapterScriptText(bool qk, uint32_t index, const std::string& language) {
    if (qk && index == kMovieChapter) return command(31, {kMoveScenarioQK, kDetectiveRowQK});
    return chapterPageText(qk, index, language);
}

std::string chapterPageText(bool qk, uint32_t index, const std::string& language) {
    const std::vector<ChapterStartRow> starts = episodeZeroStarts(qk);
    const ChapterStartRow start = index < starts.size() ? starts[index] : ChapterStartRow{0, 0};
    const std::string chapter = std::to_string(start.chapter), scene = std::to_string(start.scene);
    // The page fades the master fader in over 8 frames, waits for it and
    // opens the message window for speaker 1.
    std::string fadeIn = "<S070 0 1 1><S071><S041 1 1>";
    // The cut: the VX set first changes to its sample place 2, whose layout
    // sets the stage camera and so shows viewport 2, where the pictures
    // draw; then the picture at once, then its pan and zoom, waited for
    // before the window opens (the QK set reads the zoom as 1 + n / 10).
    if (index == kCutChapter) {
        const std::string place = qk ? "" : "<S123 2>";
        const std::string zoom = qk ? "10" : "2";
        fadeIn.insert(fadeIn.find("<S041"), place + "<S300 " + std::to_string(kEventcutGradientRow) + " 0><S440 100 60 " +
                                                zoom + " " + std::to_string(kCutChapterPanFrames) + " 0><S441>");
    }
    // The filter chapter stands in the sample place 2, whose stage camera
    // shows viewports 0-3, and puts the gradient picture up at once: the
    // scene the bokeh and the TV noise act on, under the players' window.
    if (qk && index == kFilterChapterQK)
        fadeIn.insert(fadeIn.find("<S041"), "<S123 " + std::to_string(kFilterChapterPlace) + "><S300 " +
                                                std::to_string(kEventcutGradientRow) + " 0>");
    // The pair-reasoning chapter stands in the sample place 2: the
    // reasoning starts only on a stage with a layout.
    if (index == pairChapter(qk)) fadeIn.insert(fadeIn.find("<S041"), "<S123 " + std::to_string(kPairChapterPlace) + ">");
    // The evidence chapter too: only a stage camera shows the game's viewports.
    if (index == evidenceChapter(qk)) fadeIn.insert(fadeIn.find("<S041"), "<S123 " + std::to_string(kEvidenceChapterPlace) + ">");
    if (index == (qk ? kMovieChapterQK : kMovieChapter)) fadeIn.insert(fadeIn.find("<S041"), "<S445 " + std::to_string(kMovieChapterRow) + " 0>");
    // Set nQK's detective chapter's page is spoken with the talk portraits
    // shown; they leave as the talk opens. Set nVX's page plays the movie,
    // which nothing may cover.
    if (qk && index == kMovieChapter) fadeIn.insert(fadeIn.find("<S041"), talkPartners());
    // The trial chapter's page stands in the court, place 7, where the
    // testimony caption has its sequence and the witness cameras are.
    if (index == kTrialChapter) fadeIn.insert(fadeIn.find("<S041"), "<S123 7>");
    if (index == courtRecordChapter(qk)) fadeIn.insert(0, courtRecordStartLists());
    if (qk && index == kCourtRecordDetailChapterQK) fadeIn.insert(0, courtRecordDetailStartLists(qk));
    const bool japanese = language == "jpn";
    std::string text = fadeIn + setName(qk) +
                       (japanese ? "の第0話、第" + chapter + "章、場面" + scene + "。"
                                 : ": scenario 0, chapter " + chapter + ", scene " + scene + ".");
    // The filter chapter's page, typed out, fades the bokeh in and out, each
    // waited for, then turns the TV noise on.
    if (qk && index == kFilterChapterQK) {
        const std::string fade = std::to_string(kFilterChapterBokehFade);
        return text + "<S630 " + fade + " 10><S632><S631 " + fade + "><S632><S617 1>";
    }
    // The trial chapter's page, once read, goes on to the trial.
    if (index == kTrialChapter) return text + "<S196><PAGE><S4 " + std::to_string(kTrialLabelTrial) + ">";
    if (index == kMovieChapter) return text + talkStart(qk);
    if (index == pairChapter(qk)) return text + "<S196><PAGE>" + pairPassage(japanese);
    if (index == evidenceChapter(qk)) return text + "<S196><PAGE>" + evidenceChapterPassage(qk, language);
    if (index == courtRecordChapter(qk)) return text + courtRecordNoticePages(language) + courtRecordPresentPage(qk, language);
    if (!qk || index != kChapterOfThreePagesQK) return text;
    // Three ordinary pages, the second and third by speaker 2, whose reading
    // files three back-log lines; a last page of speaker 1 waits at its end.
    text += "<S196><PAGE><S041 2 2>";
    text += japanese ? "二ページ目です。" : "Page two.";
    text += "<S196><PAGE><S041 2 2>";
    text += japanese ? "三ページ目です。" : "Page three.";
    text += "<S196><PAGE><S041 1 1>";
    return text + (japanese ? "最後のページです。" : "The last page.");
}

std::vector<std::string> chapterScriptTexts(const std::string& language) {
    std::vector<std::string> texts;
    for (const bool qk : {false, true}) {
        for (uint32_t index = 0; index < episodeZeroStarts(qk).size(); ++index)
            texts.push_back(chapterPageText(qk, index, language));
    }
    for (const std::string& label : talkLabelTexts(language)) texts.push_back(label);
    for (const std::string& label : pairLabelTexts(language)) texts.push_back(label);
    for (const std::string& label : samplePresentLabelTexts(language)) texts.push_back(label);
    for (const bool qk : {false, true}) {
        for (const std::string& label : detectivePassageTexts(qk, language)) texts.push_back(label);
        for (const std::string& label : evidenceChapterLabelTexts(qk, language)) texts.push_back(label);
    }
    for (const std::string& page : endingChapterTexts(language)) texts.push_back(page);
    return texts;
}

std::vector<nTableWriter::Row> withChapterStartRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    rows = withEndingChapterRows(tableClass, std::move(rows));
    if (tableClass == "nQK::APP_TABLE_ID_SCENARIO_0" + std::to_string(kMoveScenarioQK))
        return nTableWriter::withRows(std::move(rows), {{kDetectiveRowQK, {{"chapter", "0"}, {"scene", "0"}, {"script", kDetectiveScriptQK}}}});
    const bool qk = tableClass == "nQK::APP_TABLE_ID_SCENARIO_00";
    if (!qk && tableClass != "nVX::APP_TABLE_ID_SCENARIO_00") return rows;
    std::vector<nTableWriter::Row> starts;
    const std::vector<ChapterStartRow> chapters = episodeZeroStarts(qk);
    for (uint32_t index = 0; index < chapters.size(); ++index) {
        starts.push_back({index,
                          {{"chapter", std::to_string(chapters[index].chapter)},
                           {"scene", std::to_string(chapters[index].scene)},
                           {"script", chapterScriptName(qk, index)}}});
    }
    return nTableWriter::withRows(std::move(rows), starts);
}

std::vector<std::string> episodeZeroArchives(bool qk) {
    const std::string folder = std::string("archive\\") + setName(qk) + "\\";
    std::vector<std::string> archives = {folder + "sce00_jpn", folder + "snd_script_1", folder + "UI_thum_1", folder + "hit_1"};
    // The scenario the QK detective chapter jumps to adds its own.
    if (qk)
        for (const char* name : {"sce01_jpn", "UI_thum_2", "hit_2"}) archives.push_back(folder + name);
    for (const std::string& path : endingChapterArchives(qk))
        if (std::find(archives.begin(), archives.end(), path) == archives.end()) archives.push_back(path);
    return archives;
}

nArchiveFixture::Archive episodeZeroArchive(bool qk, const std::string& path, const std::string& language) {
    nArchiveFixture::Archive archive;
    archive.entries = endingChapterEntries(qk, path, language);
    nArchiveFixture::Entry tutorial;
    if (tutorialChapterEntry(path, language, tutorial)) archive.entries.push_back(tutorial);
    if (path.find("\\sce00_") == std::string::npos) return archive;
    for (uint32_t index = 0; index < episodeZeroStarts(qk).size(); ++index)
        if (index != kTrialChapter) {
            std::vector<std::string> labels = index == kMovieChapter         ? talkLabelTexts(language)
                                              : index == pairChapter(qk)     ? pairLabelTexts(language)
                                              : index == evidenceChapter(qk) ? evidenceChapterLabelTexts(qk, language)
                                              : !qk && index == courtRecordChapter(qk) ? samplePresentLabelTexts(language)
                                                                             : std::vector<std::string>{};
            // The examining passages follow the detective chapter's labels.
            if (index == kMovieChapter)
                for (std::string& label : detectivePassageTexts(qk, language)) labels.push_back(std::move(label));
            archive.entries.push_back(messageEntry(scriptPath(qk, index, language), chapterScriptText(qk, index, language), language, labels));
            // The start script of set nQK's detective chapter jumps to the chapter's own.
            if (qk && index == kMovieChapter)
                archive.entries.push_back(messageEntry(scriptFilePath(qk, kDetectiveScriptQK, language),
                                                       chapterPageText(qk, index, language), language, labels));
        }
    // The move destinations' arrival scripts.
    for (const MovePlace& place : movePlaces(qk))
        archive.entries.push_back(
            messageEntry(scriptFilePath(qk, moveArrivalScript(qk, place), language), moveArrivalText(qk, place, language), language, {}));
    archive.entries.push_back(trialChapterEntry(qk, language));
    return archive;
}

}  // namespace nSampleData
