#include "sampledata/ScriptSample.h"

#include "sampledata/BackLogLayouts.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/SampleGlyphs.h"
#include "sampledata/TrialSamples.h"

namespace nSampleData {

namespace {

using namespace nGuiLayoutFixture;

constexpr float kFontSize = 20.0f;
constexpr float kBoxWidth = 24 * kFontSize;
constexpr float kBoxHeight = 2 * kFontSize + 8;

Param wordParam(const std::string& name, uint32_t value) {
    Param param = typedParam(name, 7);
    param.words = {value};
    return param;
}

Object rootObject() {
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.child = 1;
    root.sets.resize(1);
    return root;
}

Object textObject(const std::string& name, uint32_t filter0, uint32_t filter1) {
    Object text;
    text.name = name;
    text.className = "cGUIObjScript";
    text.statics = {vectorParam("Size", {kBoxWidth, kBoxHeight, 0, 0}), wordParam("FontFilter0", filter0),
                    wordParam("FontFilter1", filter1)};
    text.sets.resize(1);
    return text;
}

// An animation of the root and its text objects, the first object's
// siblings following it.
Animation textAnimation(uint32_t id, const std::string& name, std::vector<Object> texts) {
    Animation animation;
    animation.id = id;
    animation.name = name;
    animation.sequences.push_back({1, 60, "loop"});
    animation.objects.push_back(rootObject());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Links count from the animation's first object (the root).
        if (i + 1 < texts.size()) texts[i].next = uint32_t(i + 2);
        animation.objects.push_back(texts[i]);
    }
    return animation;
}

}  // namespace

void addShowFlow(Layout& layout) {
    layout.flows = {Flow{1, 0, "start", 1}, Flow{3, 2, "show", 0}};
    State show;
    show.transitionKind = 2;
    layout.states = {show};
    for (const Instance& instance : layout.instances) {
        Param execute = typedParam("Execute", 3);
        execute.keys = {Key{0, 0, {}}};
        execute.bools = {1};
        execute.instanceId = instance.id;
        layout.executeTracks.push_back(execute);
    }
}

namespace {

struct SampleTexts {
    const char* start[3];
    const char* second;
};

// The page texts of START and SECOND; "S" keeps every command tag apart
// from the display tags. Characters 1 and 2 appear on positions 3 and 4 on
// the pages where they speak and both leave on the last page.
const SampleTexts kJapanese = {
    {"<S801 100><S085 0 1><S140 1 0 3 0><S041 1 1>おはようございます。<COL FF4040FF>今日</COL>は<S007>（小声で）<S005>よろしく。<S086 0 5><S196>",
     "<S801 101><S140 2 0 4 0><S041 2 2>はい。<TIME 30>……行きましょう。<S206>", "<S141 1 0><S141 2 0><S001>"},
    "<S801 102><S041 1 1>二番目です。<S196><PAGE><S001>"};
const SampleTexts kEnglish = {
    {"<S801 100><S085 0 1><S140 1 0 3 0><S041 1 1>Good morning. <COL FF4040FF>Today</COL> is <S007>(quietly)<S005> fine.<S086 0 5><S196>",
     "<S801 101><S140 2 0 4 0><S041 2 2>Yes.<TIME 30> ... let us go.<S206>", "<S141 1 0><S141 2 0><S001>"},
    "<S801 102><S041 1 1>Second.<S196><PAGE><S001>"};

}  // namespace

Layout scriptPlayerLayout() {
    Layout layout;
    Object together = textObject("Together", 0xFFFFFFFFu, 0xFFFFFFFFu);
    together.className = "cGUIObjPairReasoning";
    layout.animations = {textAnimation(1, "script", {textObject("Script", 1, 2), together}),
                         textAnimation(2, "script_up", {textObject("Script_up_sub", 1, 2)}),
                         textAnimation(3, "script_demo", {textObject("Script_demo", 3, 4)})};
    layout.rootFirstChild = 0;
    layout.instances = {
        Instance{10, "Null_ScriptPos", "cGUIInstNull", 1, NONE, {}, {}},
        Instance{11, "pg_Null", "cGUIInstNull", 2, NONE, {}, {}},
        Instance{12, "i_script", "cGUIInstAnimation", 3, NONE, {intParam("AnimationId", 1), intParam("SequenceId", 1)}, {}},
        Instance{13, "i_script_up", "cGUIInstAnimation", 4, NONE, {intParam("AnimationId", 2), intParam("SequenceId", 1)}, {}},
        Instance{14, "i_script_demo", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 3), intParam("SequenceId", 1)}, {}},
    };
    layout.nextInstanceId = 15;
    addShowFlow(layout);
    return layout;
}

std::vector<uint8_t> scriptPlayerLayoutBytes() { return build(scriptPlayerLayout()).bytes; }

std::vector<uint32_t> scriptSampleCodes() {
    std::vector<uint32_t> codes = nGuiTextFixture::basicCodes();
    for (uint32_t code : msgWndCodes()) codes.push_back(code);
    for (const SampleTexts* texts : {&kJapanese, &kEnglish}) {
        std::string all = texts->second;
        for (const char* page : texts->start) all += page;
        for (uint32_t code : nGuiTextFixture::codesOf(all)) codes.push_back(code);
    }
    for (uint32_t code : {0x3000u, 0x3001u, 0x3002u, 0x2025u, 0xFF08u, 0xFF09u}) codes.push_back(code);
    for (const char* language : {"jpn", "eng"})
        for (const auto& [number, text] : backLogSystemTexts(language))
            for (uint32_t code : nGuiTextFixture::codesOf(text)) codes.push_back(code);
    for (const char* language : {"jpn", "eng"})
        for (const std::string& text : trialChapterTexts(language))
            for (uint32_t code : nGuiTextFixture::codesOf(text)) codes.push_back(code);
    return codes;
}

std::vector<uint8_t> scriptSampleFont() {
    const nGuiTextFixture::GeneratedFont font =
        sampleFont("font\\script_sample", scriptSampleCodes(), uint32_t(kFontSize), 256, 0x90A3);
    return nGuiTextFixture::writeGfd(nGuiTextFixture::residentDynamicFont(font));
}

nGuiTextFixture::MessageSet scriptSampleMessages(bool qk, const std::string& language) {
    const SampleTexts& texts = language == "eng" ? kEnglish : kJapanese;
    nGuiTextFixture::MessageSet set;
    set.name = std::string(qk ? kSampleScriptQK : kSampleScriptVX) + "_" + language;
    set.messages = {std::string(texts.start[0]) + "<PAGE>" + texts.start[1] + "<PAGE>" + texts.start[2], texts.second};
    addBackLogSystemTexts(set.messages, language);
    set.labels = {{"START", 0}, {"SECOND", 1}};
    return set;
}

std::string pairReasoningName(bool cast, const std::string& language, uint32_t n) {
    if (n == 0) return "";
    const bool japanese = language == "jpn";
    return std::string(cast ? (japanese ? "人物" : "Person ") : (japanese ? "証拠" : "Evidence ")) + std::to_string(n);
}

nGuiTextFixture::MessageSet pairReasoningNames(bool cast, const std::string& language) {
    nGuiTextFixture::MessageSet set;
    const std::string path = std::string(cast ? kCastNames : kEvidenceNames) + language;
    set.name = path.substr(path.rfind('\\') + 1);
    const uint32_t count = cast ? kCastNameCount : kEvidenceNameCount;
    for (uint32_t n = 0; n < count; ++n) set.messages.push_back(pairReasoningName(cast, language, n));
    return set;
}

}  // namespace nSampleData
