#include "sampledata/TrialSamples.h"

#include <iterator>
#include <string>

#include "sampledata/LayoutParts.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

template <size_t N>
std::vector<uint32_t> trialSequenceList(const uint32_t (&sequences)[N]) {
    return std::vector<uint32_t>(std::begin(sequences), std::end(sequences));
}

const std::vector<uint32_t>& trialSequencesOf(TrialLayout layout) {
    static const std::vector<uint32_t> caption = trialSequenceList(kCourtCaptionSequences);
    static const std::vector<uint32_t> balloon = trialSequenceList(kExamBalloonSequences);
    return layout == TrialLayout::CourtCaption ? caption : balloon;
}

// The GUIs choose every sequence themselves: no start parameter names one,
// since turning a GUI's play on again applies its instances' start
// parameters anew.

// Root, then the face quad that shows each sequence's colour (and nothing
// in 10012); `extra` objects follow the face under the root.
Animation trialFaceAnimation(TrialLayout layout, const char* name, float width, float height, std::vector<Object> extra) {
    const std::vector<uint32_t>& sequences = trialSequencesOf(layout);
    Animation animation = animationOf(1, name, sequences, kTrialSequenceFrames);
    const size_t sets = sequences.size();
    Object face = polygonOf(2, "pg_face", width, height, 0, 0, sets);
    for (size_t i = 0; i < sets; ++i) {
        const uint32_t colour = trialFaceColour(layout, sequences[i]);
        face.sets[i].statics = {colourParam(colour), visibleParam(colour != 0)};
    }
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), face};
    for (Object& object : extra) animation.objects.push_back(object);
    linkUnderRoot(animation.objects);
    return animation;
}

}  // namespace

Layout courtCaptionLayout() {
    Layout layout;
    layout.width = kTrialLayoutWidth;
    layout.height = kTrialLayoutHeight;
    layout.animations = {trialFaceAnimation(TrialLayout::CourtCaption, "court_caption", kCaptionWidth, kCaptionHeight, {})};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 3;
    layout.instances = {Instance{2, "i_caption", "cGUIInstAnimation", NONE, NONE,
                                 {intParam("AnimationId", 1), floatParam("PosX", kCaptionX), floatParam("PosY", kCaptionY)},
                                 {}}};
    hangUnderScreenScale(layout);
    // The play makes the instances active, so that their sequences run.
    addShowFlow(layout);
    return layout;
}

Layout examBalloonLayout() {
    const size_t sets = std::size(kExamBalloonSequences);
    Layout layout;
    layout.width = kTrialLayoutWidth;
    layout.height = kTrialLayoutHeight;
    layout.animations = {trialFaceAnimation(TrialLayout::ExamBalloon, "exam_balloon", kBalloonSize, kBalloonSize,
                                            {objectOf(3, "Null", "cGUIObjNull", sets)})};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 4;
    // Instance id 1 is the root's; the balloon hangs under the anchor.
    layout.instances = {Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                        Instance{3, "i_balloon", "cGUIInstAnimation", NONE, NONE,
                                 {intParam("AnimationId", 1)},
                                 {}}};
    addShowFlow(layout);
    return layout;
}

std::vector<std::pair<const char*, Layout>> trialLayouts() {
    return {{kCourtCaptionLayout, courtCaptionLayout()}, {kExamBalloonLayout, examBalloonLayout()}};
}

// ---- The generated trial chapter ----

namespace {

std::string trialTag(uint32_t command, std::initializer_list<int64_t> args) {
    // Appended piece by piece: g++ 12 warns falsely on "<S" + to_string.
    std::string tag("<S");
    tag += std::to_string(command);
    for (int64_t arg : args) {
        tag += ' ';
        tag += std::to_string(arg);
    }
    tag += '>';
    return tag;
}

const int32_t* trialWitnessesOf(bool qk) { return qk ? kTrialWitnessesQK : kTrialWitnessesVX; }

struct TrialChapterWords {
    const char* statement1;
    const char* statement1Rest;
    const char* statement2;
    const char* pressed;
    const char* right;
    const char* wrong;
    const char* multi1;
    const char* multi2;
    const char* pressedWitness;
    const char* again;
    const char* jury[3];
    const char* juryAnswer;
    const char* verdictEnd;
    const char* lost;
};
// The jury's Japanese words use only the characters of the words before
// them, so that the font keeps its glyphs.
const TrialChapterWords kTrialWordsJapanese = {"その夜、私は家にいました。", "誰にも会っていません。", "灯りは消えていました。",
                                               "本当ですか？", "それは違います！", "ちがいます。", "私が見ました。",
                                               "私も見ました。", "答えてください。", "もう一度。",
                                               {"私は違います。", "本当に見ました。", "灯りは消えていません。"},
                                               "その答えは違います！", "それでは、また。", "答えが違います。"};
const TrialChapterWords kTrialWordsEnglish = {"That night I was at home.", "I met nobody.", "The light was off.",
                                              "Is that so?", "That is wrong!", "Wrong.", "I saw it.",
                                              "I saw it too.", "Answer me.", "Once more.",
                                              {"I find him guilty.", "The witness is to be trusted.", "The light was on."},
                                              "That view contradicts itself!",
                                              "Not guilty. Court is adjourned.", "The proof falls short..."};

// The testimony's statement rows: statement 1 presses to PRESS_1, the
// right item presented on statement 2 answers RIGHT (its present entry:
// key kTrialRightItemKey, item kTrialRightItem of tab 0); any item on
// statement 1, which files no key, and a wrong one on statement 2 answer
// WRONG (the fifth argument).
std::string trialTestimonyRows() {
    return trialTag(240, {}) + trialTag(544, {0, 0, kTrialLabelStatement1, kTrialLabelPress1, kTrialLabelWrong, 0, 0, 0}) +
           trialTag(544, {0, 0, kTrialLabelStatement2, 0, kTrialLabelWrong, kTrialRightItemKey, kTrialLabelRight, 0}) +
           trialTag(244, {kTrialRightItemKey, kTrialRightItem, 0}) + trialTag(242, {kTrialLabelLoop});
}

// Witness slots 0-2 on court cameras 0-2, a press label per witness, the
// witnesses' table and the multi-witness statements.
std::string trialMultiRows(bool qk) {
    const int32_t* witnesses = trialWitnessesOf(qk);
    std::string rows = trialTag(531, {}) + trialTag(533, {}) + trialTag(542, {});
    for (int32_t slot = 0; slot < 3; ++slot) {
        rows += trialTag(532, {slot, slot, witnesses[slot]});
        rows += trialTag(534, {witnesses[slot], kTrialLabelPressW1 + slot});
        rows += trialTag(543, {slot, witnesses[slot], 0});
    }
    // Reading past the last statement leads on to the jury.
    return rows + trialTag(240, {}) + trialTag(544, {0, 0, kTrialLabelMultiStatement1, 0, 0, 0, 0, 0}) +
           trialTag(544, {0, 0, kTrialLabelMultiStatement2, 0, 0, 0, 0, 0}) + trialTag(242, {kTrialLabelJury});
}

const int32_t* trialJurorsOf(bool qk) { return qk ? kTrialJurorsQK : kTrialJurorsVX; }

// The jurors on seats 0-2 (the POSITION rows' cameras 0-2), all in state 0,
// the pursuit label that answers a thrust at the third, and the jury
// testimony's statements; 539 opens the jury cross-examination on them.
std::string trialJuryRows(bool qk) {
    const int32_t* jurors = trialJurorsOf(qk);
    std::string rows = trialTag(531, {}) + trialTag(533, {}) + trialTag(542, {});
    for (int32_t seat = 0; seat < int32_t(kTrialJurorSeats); ++seat) {
        rows += trialTag(532, {seat, seat, jurors[seat]});
        rows += trialTag(543, {seat, jurors[seat], 0});
    }
    // The jury's label of the third seat: its stand's key in the pursuit table.
    rows += trialTag(534, {jurors[kTrialAnsweringSeat], kTrialLabelJuryAnswer});
    // The closing entry (242) keeps the last opinion from being the last.
    rows += trialTag(240, {});
    for (int32_t seat = 0; seat < int32_t(kTrialJurorSeats); ++seat)
        rows += trialTag(544, {0, 0, kTrialLabelJuryStatement + seat, 0, 0, 0, 0, 0});
    return rows + trialTag(242, {kTrialLabelJury}) + trialTag(539, {});
}

// The jury battle, the lost trial and the verdict, after the
// cross-examination's labels, in the order of their numbers.
std::vector<std::pair<const char*, std::string>> trialJuryLabels(bool qk, const TrialChapterWords& words) {
    const int32_t* jurors = trialJurorsOf(qk);
    const auto opinion = [&](uint32_t seat) {
        return trialTag(41, {jurors[seat], jurors[seat]}) + words.jury[seat] + trialTag(23, {}) + "<PAGE>" + words.jury[seat];
    };
    return {
        {"JURY", trialJuryRows(qk)},
        {"JURY_1", opinion(0)},
        {"JURY_2", opinion(1)},
        {"JURY_3", opinion(2)},
        {"LOST", std::string(words.lost) + trialTag(361, {})},
        {"JURY_ANSWER", std::string(words.juryAnswer) + trialTag(201, {0}) + trialTag(4, {kTrialLabelVerdictEnd})},
        {"VERDICT_END", std::string(words.verdictEnd)},
    };
}

// Label by label from TRIAL on.
std::vector<std::pair<const char*, std::string>> trialChapterLabels(bool qk, const TrialChapterWords& words) {
    const int32_t* witnesses = trialWitnessesOf(qk);
    const std::string speaker = trialTag(41, {kTrialSpeaker, kTrialSpeaker});
    // The first witness speaks the multi-witness statements.
    const std::string witnessSpeaker = trialTag(41, {witnesses[0], witnesses[0]});
    // The multi-witness state (7) for the statement's page end: 651 0 sets
    // it with the cursor held, 651 1 frees the cursor.
    // The camera looks away from the witnesses while the panel comes up, as
    // the entry from a single cross-examination waits for a view without a
    // witness, then turns to the speaker (130, immediate).
    const std::string multiWitnessPanel = trialTag(130, {kTrialNoWitnessCamera, 1}) + trialTag(651, {0}) +
                                          trialTag(651, {1}) + trialTag(130, {0, 1});
    // Set QK opens the third witness's balloon on the right.
    const std::string thirdBalloon = trialTag(qk ? 569 : 575, {witnesses[2]});
    std::vector<std::pair<const char*, std::string>> labels = {
        {"TRIAL", trialTag(195, {}) + trialTag(102, {}) + trialTag(100, {0, kTrialRightItem}) + trialTag(194, {1}) + trialTestimonyRows() + trialTag(280, {1}) + speaker + trialTag(529, {})},
        {"STATEMENT_1", speaker + words.statement1 + trialTag(23, {}) + "<PAGE>" + words.statement1Rest},
        {"STATEMENT_2", speaker + words.statement2 + trialTag(23, {}) + "<PAGE>" + words.statement1Rest},
        {"PRESS_1", std::string(words.pressed) + trialTag(529, {})},
        {"RIGHT", words.right + trialTag(530, {}) + trialTag(194, {0}) + trialTag(4, {kTrialLabelMulti})},
        {"WRONG", words.wrong + trialTag(279, {}) + trialTag(283, {}) + trialTag(282, {}) + trialTag(284, {kTrialLabelLost}) +
                      trialTag(529, {})},
        {"MULTI", trialMultiRows(qk) + trialTag(194, {1}) + trialTag(575, {witnesses[0]}) + trialTag(575, {witnesses[1]}) +
                      thirdBalloon + trialTag(529, {})},
        {"MULTI_1", witnessSpeaker + words.multi1 + multiWitnessPanel + trialTag(23, {}) + "<PAGE>" + words.statement1Rest},
        {"MULTI_2", witnessSpeaker + words.multi2 + trialTag(576, {witnesses[0]}) + trialTag(23, {}) + "<PAGE>" + words.statement1Rest},
        {"PRESS_W1", std::string(words.pressedWitness) + trialTag(529, {})},
        {"PRESS_W2", std::string(words.pressedWitness) + trialTag(530, {}) + trialTag(4, {kTrialLabelJury})},
        {"PRESS_W3", std::string(words.pressedWitness) + trialTag(529, {})},
        {"LOOP", std::string(words.again) + trialTag(529, {})},
    };
    for (auto& label : trialJuryLabels(qk, words)) labels.push_back(std::move(label));
    return labels;
}

const TrialChapterWords& trialWordsOf(const std::string& language) {
    return language == "eng" ? kTrialWordsEnglish : kTrialWordsJapanese;
}

}  // namespace

nGuiTextFixture::MessageSet trialChapterMessages(bool qk, const std::string& language) {
    nGuiTextFixture::MessageSet set;
    set.name = std::string(qk ? kTrialScriptQK : kTrialScriptVX) + "_" + language;
    set.messages.resize(kTrialLabelTrial);
    addBackLogSystemTexts(set.messages, language);
    uint32_t number = kTrialLabelTrial;
    for (const auto& [name, text] : trialChapterLabels(qk, trialWordsOf(language))) {
        if (set.messages.size() <= number) set.messages.resize(number + 1);
        set.messages[number] = text;
        set.labels.push_back({name, number++});
    }
    return set;
}

std::string trialChapterScriptPath(bool qk, const std::string& language) {
    return std::string(qk ? "QK" : "VX") + "\\script\\output\\_" + (qk ? kTrialScriptQK : kTrialScriptVX) + "_" + language;
}

std::vector<std::string> trialChapterTexts(const std::string& language) {
    std::vector<std::string> texts;
    for (const bool qk : {false, true})
        for (const auto& [name, text] : trialChapterLabels(qk, trialWordsOf(language))) texts.push_back(text);
    return texts;
}

namespace {

using TrialRowValues = std::vector<nTableWriter::Value>;

TrialRowValues trialStoryKey(uint32_t label) {
    return {{"scenarioNo", std::to_string(kTrialScenarioNo)},
            {"chapterNo", std::to_string(kTrialChapterNo)},
            {"sceneNo", std::to_string(kTrialSceneNo)},
            {"labelNo", std::to_string(label)}};
}

TrialRowValues trialRowWith(uint32_t label, TrialRowValues more) {
    TrialRowValues values = trialStoryKey(label);
    for (nTableWriter::Value& value : more) values.push_back(std::move(value));
    return values;
}

std::vector<nTableWriter::Row> trialWalkthroughRows(const std::string& tableClass) {
    const bool vx = tableClass.rfind("nVX::", 0) == 0;
    const std::string table = tableClass.substr(tableClass.find("::") + 2);
    const char* press = vx ? "isPressNeeded" : "isYusaNeeded";
    const char* present = vx ? "isPresentNeeded" : "isTukiNeeded";
    // Statement 1's rows: the press while the lose flag is clear, the wrong
    // present while it is set.
    const auto loseFlagReads = [](const char* check) {
        return TrialRowValues{{"flagType", std::to_string(kTrialLoseFlagType)},
                              {"flagNo", std::to_string(kTrialLoseFlagNo)},
                              {"flagCheck", check}};
    };
    TrialRowValues pressStatement1 = loseFlagReads("0");
    pressStatement1.push_back({press, "1"});
    TrialRowValues loseOnStatement1 = loseFlagReads("1");
    loseOnStatement1.insert(loseOnStatement1.end(),
                            {{present, "1"}, {"evidenceType", "0"}, {"evidenceId", std::to_string(kTrialRightItem)}});
    // Statement 2 has a row of its own (3): auto clear reads a statement's
    // present row at the index of its EXAM_AND_JUROR row.
    if (table == "APP_TABLE_EXAM_AND_JUROR")
        return {{0, trialRowWith(kTrialLabelStatement1, pressStatement1)},
                {1, trialRowWith(kTrialLabelMultiStatement1, {{press, "1"}, {"cursorPos", "1"}})},
                {2, trialRowWith(kTrialLabelJuryStatement, {})},
                {3, trialStoryKey(kTrialLabelStatement2)}};
    // Parallel to EXAM_AND_JUROR: the first jury opinion is pitted against
    // the answering seat.
    if (table == "APP_TABLE_JUROR_PIT")
        return {{0, trialStoryKey(kTrialLabelStatement1)},
                {1, trialStoryKey(kTrialLabelMultiStatement1)},
                {2, trialRowWith(kTrialLabelJuryStatement, {{vx ? "isPitNeeded" : "isButsuNeeded", "1"},
                                                           {"jurorPos", std::to_string(kTrialAnsweringSeat)}})},
                {3, trialStoryKey(kTrialLabelStatement2)}};
    // Parallel to EXAM_AND_JUROR as well.
    if (table == "APP_TABLE_EXAM_AND_JUROR_PRESENT")
        return {{0, trialRowWith(kTrialLabelStatement1, loseOnStatement1)},
                {1, trialStoryKey(kTrialLabelMultiStatement1)},
                {2, trialStoryKey(kTrialLabelJuryStatement)},
                {3, trialRowWith(kTrialLabelStatement2, {{present, "1"},
                                                         {"evidenceType", "0"},
                                                         {"evidenceId", std::to_string(kTrialRightItem)}})}};
    if (table == "APP_TABLE_POSITION") {
        std::vector<nTableWriter::Row> slots;
        for (uint32_t slot = 0; slot < 3; ++slot) slots.push_back({slot, {{"camera", std::to_string(slot)}}});
        return slots;
    }
    return {};
}

}  // namespace

std::vector<nTableWriter::Row> withTrialChapterRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    const std::vector<nTableWriter::Row> trial = trialWalkthroughRows(tableClass);
    return trial.empty() ? rows : nTableWriter::withRows(std::move(rows), trial);
}

}  // namespace nSampleData
