#include "sampledata/BackLogLayouts.h"

#include "sampledata/LayoutParts.h"

namespace nSampleData {

namespace {

using namespace nGuiLayoutFixture;
using nLayoutParts::colourParam;
using nLayoutParts::linkUnderRoot;
using nLayoutParts::messageOf;
using nLayoutParts::objectOf;
using nLayoutParts::polygonOf;
using nLayoutParts::visibleParam;
using nLayoutParts::wordParam;

constexpr const char* kBackLogFont = "UI\\0_system\\00_font\\font00_jpn";

// The face polygon of an animation: the colour of each sequence.
Object backLogFaceOf(uint32_t instance, const std::vector<uint32_t>& sequences, float height, float y) {
    Object face = polygonOf(2, "pg_face", kBackLogLineWidth, height, 0, y, sequences.size());
    for (size_t i = 0; i < sequences.size(); ++i) {
        const uint32_t colour = backLogFaceColour(instance, sequences[i]);
        face.sets[i].statics = {colourParam(colour), visibleParam(colour != 0)};
    }
    return face;
}

Animation backLogLineAnimation() {
    const std::vector<uint32_t> sequences = {1, 1000002, 10012};
    Animation line = nLayoutParts::animationOf(1, "line", sequences, kBackLogFlowFrames);
    const size_t sets = sequences.size();
    line.objects = {objectOf(1, "root", "cGUIObjRoot", sets), backLogFaceOf(9, sequences, kBackLogLineHeight, 0),
                    messageOf(3, "m_name", kBackLogNameX, kBackLogNameY, 200, 40, kBackLogNameSize, sets),
                    messageOf(15, "m_text", kBackLogTextX, kBackLogTextY, 1250, 140, kBackLogTextSize, sets),
                    messageOf(18, "m_text_eng", kBackLogTextX, kBackLogTextY, 1250, 140, kBackLogTextSize, sets)};
    for (Object& object : line.objects)
        if (object.className == "cGUIObjMessage") object.statics.push_back(wordParam("SamplerState", 2));
    linkUnderRoot(line.objects);
    return line;
}

Animation backLogMarkerAnimation() {
    const std::vector<uint32_t> sequences = {1, 10012};
    Animation marker = nLayoutParts::animationOf(2, "marker", sequences, kBackLogFlowFrames);
    marker.objects = {objectOf(1, "root", "cGUIObjRoot", sequences.size()), backLogFaceOf(11, sequences, kBackLogMarkerHeight, kBackLogMarkerY)};
    linkUnderRoot(marker.objects);
    return marker;
}

Instance backLogAnimationInstance(uint32_t id, const std::string& name, uint32_t animation, uint32_t next) {
    return Instance{id,   name, "cGUIInstAnimation", next, NONE, {wordParam("AnimationId", animation), floatParam("PosX", kBackLogLineX)},
                    {}};
}

}  // namespace

uint32_t backLogFaceColour(uint32_t instance, uint32_t sequence) {
    if (sequence == 10012) return 0;
    if (instance == 11 || instance == 13) return 0xFF20A0A0;
    return sequence == 1000002 ? 0xFF603018 : 0xFF183060;
}

Layout backLogLayout() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.animations = {backLogLineAnimation(), backLogMarkerAnimation()};
    // Table order: 7, 12 (over 9), 11, 13.
    layout.instances = {
        Instance{7, "Null_bound", "cGUIInstNull", 1, NONE, {}, {}},
        Instance{12, "Null_list", "cGUIInstNull", 3, 2, {}, {}},
        backLogAnimationInstance(9, "i_line", 1, NONE),
        backLogAnimationInstance(11, "i_serif_new", 2, 4),
        backLogAnimationInstance(13, "i_serif_old", 2, NONE),
    };
    for (const Instance& instance : layout.instances) {
        Param execute = typedParam("Execute", 3);
        execute.keys = {Key{0, 0, {}}};
        execute.bools = {1};
        execute.instanceId = instance.id;
        layout.executeTracks.push_back(execute);
    }
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.fonts = {{0, kBackLogFont}};
    // Flow indexes: 0 the start, 1 idle (1), 2 opening (3), 3 opened (4),
    // 4 closing (5), 5 the end.
    State rest;
    rest.transitionKind = 2;
    State opening;
    opening.transitionKind = 1;
    opening.transitionOperand = kBackLogFlowFrames;
    opening.next = 3;
    State closing = opening;
    closing.next = 5;
    layout.flows = {Flow{100, 0, "start", 1}, Flow{1, 2, "idle", 0}, Flow{3, 2, "open", 1},
                    Flow{4, 2, "opened", 0},  Flow{5, 2, "close", 2}, Flow{6, 1, "end", 0}};
    layout.states = {rest, opening, closing};
    return layout;
}

std::vector<BackLogNameFile> backLogNameFiles(const std::string& set, const std::string& language) {
    const bool japanese = language == "jpn";
    const auto numbered = [](const std::string& word, uint32_t count) {
        std::vector<std::pair<uint32_t, std::string>> messages;
        for (uint32_t n = 0; n < count; ++n) messages.push_back({n, word + std::to_string(n)});
        return messages;
    };
    std::vector<BackLogNameFile> files = {
        {set + "\\msg\\topic_" + language, "TOPIC", numbered(japanese ? "Wadai " : "Topic ", 8)},
        {set + "\\msg\\evidence_name_" + language, "EVIDENCE", numbered(japanese ? "Shouko " : "Evidence ", 8)},
        {set + "\\msg\\cast_name_" + language, "CAST", numbered(japanese ? "Jinbutsu " : "Person ", 8)},
    };
    files[2].messages[1].second += "<BLCT></BLCT> (full title)";
    // The back log asks for "place_jpn" in every language; the resource
    // manager's language replacement turns it into the text language's file.
    files.push_back({set + "\\msg\\place_" + language, "PLACE", numbered(japanese ? "Basho " : "Place ", 8)});
    return files;
}

std::vector<std::pair<uint32_t, std::string>> backLogSystemTexts(const std::string& language) {
    const bool japanese = language == "jpn";
    // Labels 7-14 and, for the remapped lines, the same at 15-22.
    const char* const kJapaneseTexts[8] = {"記録を更新した", "%sをつきつけた", "%sを受け取った", "指摘した",
                                           "証言が加わった", "%sと%s",          "%sをゆさぶった", "証拠を調べた"};
    const char* const kEnglishTexts[8] = {"The record was updated.", "Presented %s.", "Received %s.",
                                          "Pointed it out.",         "The testimony grew.", "%s and %s",
                                          "Pressed %s.",             "Examined the evidence."};
    std::vector<std::pair<uint32_t, std::string>> texts;
    for (uint32_t i = 0; i < 8; ++i) texts.push_back({7 + i, japanese ? kJapaneseTexts[i] : kEnglishTexts[i]});
    for (uint32_t i = 0; i < 8; ++i) texts.push_back({15 + i, std::string(japanese ? "もう一度: " : "Again: ") + texts[i].second});
    for (uint32_t n = 23; n < 26; ++n) texts.push_back({n, (japanese ? "システム " : "System ") + std::to_string(n)});
    texts.push_back({26, japanese ? "%sを選んだ" : "Chose %s."});
    texts.push_back({27, japanese ? "%sについて聞いた" : "Asked about %s."});
    texts.push_back({28, japanese ? "%sへ移動した" : "Moved to %s."});
    texts.push_back({29, japanese ? "まだ何もない" : "Nothing read yet."});
    return texts;
}

void addBackLogSystemTexts(std::vector<std::string>& messages, const std::string& language) {
    if (messages.size() < 30) messages.resize(30);
    for (const auto& [number, text] : backLogSystemTexts(language)) messages[number] = text;
}

}  // namespace nSampleData
