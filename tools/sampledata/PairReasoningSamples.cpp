#include "sampledata/PairReasoningSamples.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "sampledata/LayoutParts.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/SampleData.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using nGuiLayoutFixture::floatParam;
using nGuiLayoutFixture::Instance;
using nGuiLayoutFixture::intParam;
using nGuiLayoutFixture::Layout;
using nGuiLayoutFixture::NONE;

// A 1920 x 1080 layout of these parts, every instance shown from the start.
Layout pairLayoutOf(std::vector<nGuiLayoutFixture::Animation> animations, std::vector<Instance> instances) {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.animations = std::move(animations);
    layout.instances = std::move(instances);
    addShowFlow(layout);
    return layout;
}

Layout pairCursorLayout() {
    const std::vector<uint32_t> sequences(std::begin(kPairCursorSequences), std::end(kPairCursorSequences));
    nGuiLayoutFixture::Animation pointer =
        nLayoutParts::faceAnimation(1, "i_cursor", sequences, kPairReasoningSequenceFrames, kPairCursorSize,
                                    kPairCursorSize, 0, 0, false, [](uint32_t s) { return pairReasoningFaceColour(s); });
    // The clamp's size: only measured, never seen.
    nGuiLayoutFixture::Object area =
        nLayoutParts::polygonOf(3, "pg_area", kPairCursorSize, kPairCursorSize, 0, 0, sequences.size());
    area.statics.push_back(nLayoutParts::colourParam(0));
    pointer.objects.push_back(area);
    nLayoutParts::linkUnderRoot(pointer.objects);
    return pairLayoutOf({pointer}, {Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                                    Instance{11, "i_cursor", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}});
}

// A null object of a part's animation (a child the sub panel only reads or
// switches frames of).
nGuiLayoutFixture::Object nullObjectOf(uint32_t id, const char* name, size_t sets) {
    return nLayoutParts::objectOf(id, name, "cGUIObjNull", sets);
}

nGuiLayoutFixture::Object textObjectOf(uint32_t id, const char* name, const char* className, float width, size_t sets) {
    nGuiLayoutFixture::Object text = nLayoutParts::messageOf(id, name, -width / 2.0f, -20.0f, width, 40.0f, 24.0f, sets);
    text.className = className;
    return text;
}

// The plate: its face, the hit polygon over it, the two text objects and
// the window and plate nulls.
nGuiLayoutFixture::Animation pairSubPlate() {
    const std::vector<uint32_t> sequences(std::begin(kPairSubPlateSequences), std::end(kPairSubPlateSequences));
    nGuiLayoutFixture::Animation plate =
        nLayoutParts::faceAnimation(1, "i_plate", sequences, kPairReasoningSequenceFrames, kPairSubPlateWidth,
                                    kPairSubPlateHeight, 0, 0, false, [](uint32_t s) { return pairSubFaceColour(0, s); });
    const size_t sets = sequences.size();
    nGuiLayoutFixture::Object hit = nLayoutParts::polygonOf(3, "pg_hit", kPairSubPlateWidth, kPairSubPlateHeight, 0, 0, sets);
    hit.statics.push_back(nLayoutParts::colourParam(0));
    plate.objects.push_back(hit);
    plate.objects.push_back(textObjectOf(4, "m_text_jpn", "cGUIObjText", kPairSubPlateWidth - 40.0f, sets));
    plate.objects.push_back(textObjectOf(5, "m_text_eng", "cGUIObjText", kPairSubPlateWidth - 40.0f, sets));
    plate.objects.push_back(nullObjectOf(6, "Null_window", sets));
    plate.objects.push_back(nullObjectOf(7, "Null_plate", sets));
    nLayoutParts::linkUnderRoot(plate.objects);
    return plate;
}

// The name label: its face, the name text and its null; the text switch
// keys event 14 on the root.
nGuiLayoutFixture::Animation pairSubName() {
    const std::vector<uint32_t> sequences(std::begin(kPairSubNameSequences), std::end(kPairSubNameSequences));
    // The face is centred on the label, as its text is.
    nGuiLayoutFixture::Animation name =
        nLayoutParts::faceAnimation(2, "i_name", sequences, kPairReasoningSequenceFrames, kPairSubNameWidth,
                                    kPairSubNameHeight, -kPairSubNameWidth / 2.0f, -kPairSubNameHeight / 2.0f, false,
                                    [](uint32_t s) { return pairSubFaceColour(1, s); });
    const size_t sets = sequences.size();
    name.objects.push_back(textObjectOf(3, "m_name", "cGUIObjMessage", kPairSubNameTextWidth, sets));
    name.objects.push_back(nullObjectOf(4, "Null", sets));
    nLayoutParts::linkUnderRoot(name.objects);
    size_t switchSet = 0;
    while (switchSet < sets && sequences[switchSet] != 1000018) ++switchSet;
    nGuiLayoutFixture::Param event = nGuiLayoutFixture::typedParam("Event14", 15);
    event.keys = {nGuiLayoutFixture::Key{kPairSubNameEventFrame, 2, {}}};
    name.objects[0].sets[switchSet].keyed = {event};
    return name;
}

// The label hangs under "Null_name", which the sub panel does not look up:
// its own PosY (-69, or 87 in the special scenes) is a place beside that
// anchor, on the screen.
Layout pairSubLayout() {
    Layout layout = pairLayoutOf(
        {pairSubPlate(), pairSubName()},
        {Instance{10, "i_plate", "cGUIInstAnimation", 1, NONE,
                  {intParam("AnimationId", 1), floatParam("PosX", kPairSubPlateX), floatParam("PosY", kPairSubPlateY)}, {}},
         Instance{12, "Null_name", "cGUIInstNull", NONE, 2,
                  {floatParam("PosX", kPairSubNameAnchorX), floatParam("PosY", kPairSubNameAnchorY)}, {}},
         Instance{11, "i_name", "cGUIInstAnimation", NONE, NONE,
                  {intParam("AnimationId", 2), floatParam("PosX", kPairSubNameX), floatParam("PosY", kPairSubNameY)}, {}}});
    // The name's glyphs and the plate's texts come from the window's font.
    layout.fonts = {{0, kMsgWndFont}};
    return layout;
}

// One topic row: its face, plate, title, base text and answer (the face
// first, so that the texts draw over it).
nGuiLayoutFixture::Animation pairTopicRow(uint32_t id, const char* name, uint32_t row) {
    nGuiLayoutFixture::Animation animation = nLayoutParts::animationOf(id, name, {1}, kPairReasoningSequenceFrames);
    nGuiLayoutFixture::Object face = nLayoutParts::polygonOf(6, "pg_face", kPairTopicFaceWidth, kPairTopicFaceHeight,
                                                             -kPairTopicFaceWidth / 2.0f, -kPairTopicFaceHeight / 2.0f, 1);
    face.sets[0].statics = {nLayoutParts::colourParam(pairTopicFaceColour(row)), nLayoutParts::visibleParam(true)};
    animation.objects = {nLayoutParts::objectOf(1, "root", "cGUIObjRoot", 1), face,
                         nLayoutParts::objectOf(2, "pg_number", "cGUIObjTexture", 1),
                         textObjectOf(3, "m_title", "cGUIObjText", 600.0f, 1), textObjectOf(4, "m_base", "cGUIObjText", 900.0f, 1),
                         textObjectOf(5, "m_answer", "cGUIObjText", 900.0f, 1)};
    nLayoutParts::linkUnderRoot(animation.objects);
    return animation;
}

// The banner's event carrier: nothing to see; in the switch sequences of
// kinds 6 and 7 its root keys the banner's events 0, 1 and 2 at
// kPairTopicEventFrames.
nGuiLayoutFixture::Animation pairTopicEvents() {
    std::vector<uint32_t> sequences = {1};
    sequences.insert(sequences.end(), std::begin(kPairTopicEventSequences), std::end(kPairTopicEventSequences));
    nGuiLayoutFixture::Animation carrier = nLayoutParts::animationOf(4, "i_event", sequences, kPairTopicStateFrames);
    carrier.objects = {nLayoutParts::objectOf(1, "root", "cGUIObjRoot", sequences.size())};
    for (size_t set = 1; set < sequences.size(); ++set) {
        for (uint32_t event = 0; event < std::size(kPairTopicEventFrames); ++event) {
            nGuiLayoutFixture::Param key = nGuiLayoutFixture::typedParam("Event0" + std::to_string(event), 15);
            key.keys = {nGuiLayoutFixture::Key{kPairTopicEventFrames[event], 2, {}}};
            carrier.objects[0].sets[set].keyed.push_back(key);
        }
    }
    return carrier;
}

Layout pairTopicLayout() {
    const std::vector<uint32_t> lines(std::begin(kPairTopicLineSequences), std::end(kPairTopicLineSequences));
    nGuiLayoutFixture::Animation line = nLayoutParts::animationOf(3, "i_line", lines, kPairReasoningSequenceFrames);
    line.objects = {nLayoutParts::objectOf(1, "root", "cGUIObjRoot", lines.size())};
    Layout layout = pairLayoutOf(
        {pairTopicRow(1, "i_topic01", 0), pairTopicRow(2, "i_topic02", 1), line, pairTopicEvents()},
        {Instance{10, "Null", "cGUIInstNull", NONE, 1, {floatParam("PosX", kPairTopicX), floatParam("PosY", kPairTopicY)}, {}},
         Instance{11, "i_topic01", "cGUIInstAnimation", 2, NONE, {intParam("AnimationId", 1), floatParam("PosY", kPairTopicRowY[0])}, {}},
         Instance{12, "i_topic02", "cGUIInstAnimation", 3, NONE, {intParam("AnimationId", 2), floatParam("PosY", kPairTopicRowY[1])}, {}},
         Instance{13, "i_line", "cGUIInstAnimation", 4, NONE, {intParam("AnimationId", 3)}, {}},
         Instance{kPairTopicEventInstance, "i_event", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 4)}, {}}});
    // Idle at the start; each topic sequence a state of its own, which puts
    // the event carrier into its own sequence (1 where it sends nothing).
    const auto eventTrack = [](uint32_t sequence) {
        const bool sends = std::find(std::begin(kPairTopicEventSequences), std::end(kPairTopicEventSequences), sequence) !=
                           std::end(kPairTopicEventSequences);
        nGuiLayoutFixture::Param track = nGuiLayoutFixture::keyedInt("SequenceId", {{0, sends ? int32_t(sequence) : 1}}, 0);
        track.instanceId = kPairTopicEventInstance;
        return track;
    };
    // Every state plays the rows' one sequence, which shows their faces.
    const auto rowTracks = [](nGuiLayoutFixture::State& state) {
        for (const uint32_t instance : {11u, 12u}) {
            nGuiLayoutFixture::Param track = nGuiLayoutFixture::keyedInt("SequenceId", {{0, 1}}, 0);
            track.instanceId = instance;
            state.tracks.push_back(track);
        }
    };
    layout.flows = {nGuiLayoutFixture::Flow{1, 0, "start", 1}, nGuiLayoutFixture::Flow{2, 2, "idle", 0}};
    nGuiLayoutFixture::State idle;
    idle.transitionKind = 2;
    idle.tracks = {eventTrack(1)};
    rowTracks(idle);
    layout.states = {idle};
    for (const uint32_t sequence : kPairTopicSequences) {
        nGuiLayoutFixture::State state;
        state.endTime = kPairTopicStateFrames;
        state.transitionKind = 2;
        state.tracks = {eventTrack(sequence)};
        rowTracks(state);
        layout.flows.push_back(nGuiLayoutFixture::Flow{sequence, 2, "topic" + std::to_string(sequence), uint32_t(layout.states.size())});
        layout.states.push_back(state);
    }
    layout.fonts = {{0, kMsgWndFont}};
    for (const uint32_t slot : kPairTopicTextureSlots) layout.textures.push_back(nGuiLayoutFixture::Texture{slot, 0, 512.0f, 256.0f, {}, {}});
    return layout;
}

Layout pairTitleLayout() {
    nGuiLayoutFixture::Animation title = nLayoutParts::animationOf(1, "i_title", {1}, kPairReasoningSequenceFrames);
    title.objects = {nLayoutParts::objectOf(1, "root", "cGUIObjRoot", 1)};
    Layout layout = pairLayoutOf({title}, {Instance{10, "i_title", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}});
    layout.variables = {nGuiLayoutFixture::Variable{1, "V_switch", "cGUIVarInt", 0, 0, 100}};
    return layout;
}

// A layout of one part whose face shows each of `sequences`.
nGuiLayoutFixture::Animation pairPart(uint32_t id, const char* name, const uint32_t* first, const uint32_t* last) {
    const std::vector<uint32_t> sequences(first, last);
    nGuiLayoutFixture::Animation part =
        nLayoutParts::faceAnimation(id, name, sequences, kPairReasoningSequenceFrames, 400.0f, 120.0f, 0, 0, false,
                                    [](uint32_t s) { return s == 10012 ? 0u : pairReasoningFaceColour(1) ^ (s & 0xFFu); });
    return part;
}

Layout pairBalloonLayout() {
    return pairLayoutOf({pairPart(1, "i_balloon", std::begin(kPairBalloonSequences), std::end(kPairBalloonSequences))},
                        {Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                         Instance{11, "i_balloon", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}});
}

Layout pairCaptionLayout() {
    return pairLayoutOf({pairPart(1, "i_caption", std::begin(kPairCaptionSequences), std::end(kPairCaptionSequences))},
                        {Instance{10, "i_caption", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1), floatParam("PosY", 400.0f)}, {}}});
}

Layout pairEvidenceLayout() {
    nGuiLayoutFixture::Animation cursor = nLayoutParts::animationOf(1, "i_cursor", {1, 10012}, kPairReasoningSequenceFrames);
    cursor.objects = {nLayoutParts::objectOf(1, "root", "cGUIObjRoot", 2), textObjectOf(2, "m_find_jpn", "cGUIObjMessage", 300.0f, 2)};
    nLayoutParts::linkUnderRoot(cursor.objects);
    return pairLayoutOf({cursor}, {Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                                   Instance{11, "Null_Pos", "cGUIInstNull", NONE, 2, {}, {}},
                                   Instance{12, "i_cursor", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}});
}

// A triangle of the spot plane around (x, y) facing the camera (corners
// clockwise as the camera sees them).
nModelFixture::SbcTriangleIn spotTriangle(float x, float y, uint16_t attribute) {
    nModelFixture::SbcTriangleIn triangle;
    triangle.corners = {x - 25, y - 13, kPairSpotDepth, x, y + 27, kPairSpotDepth, x + 25, y - 13, kPairSpotDepth};
    triangle.attribute = attribute;
    return triangle;
}

// The back face before the wrong spot: its edge passes just left (in x) of the ray
// through the spot's centre, so the ray one pixel right and down misses it.
nModelFixture::SbcTriangleIn backFaceBefore(const PairSpotPlace& spot, uint16_t attribute) {
    const float scale = kPairBackFaceDepth / kPairSpotDepth;
    const float x = spot.x * scale, y = spot.y * scale, z = kPairBackFaceDepth;
    nModelFixture::SbcTriangleIn triangle;
    triangle.corners = {x - 1.0e-4f, y - 5, z, x + 10, y, z, x - 1.0e-4f, y + 5, z};
    triangle.attribute = attribute;
    return triangle;
}

}  // namespace

// i_font starts in its appearing sequence whenever the line plays again
// (the end of a line leaves it in 10012).
Layout pairLineLayout(bool withEventState) {
    const std::vector<uint32_t> sequences(std::begin(kPairLineSequences), std::end(kPairLineSequences));
    nGuiLayoutFixture::Animation font = nLayoutParts::animationOf(1, "i_font", sequences, kPairReasoningSequenceFrames);
    font.sequences[0].frames = kPairLineAppearFrames;
    const size_t sets = sequences.size();
    nGuiLayoutFixture::Object fontRoot = nLayoutParts::objectOf(105, "font_root", "cGUIObjChildAnimationRoot", sets);
    fontRoot.extra = nGuiLayoutFixture::childRootExtra(-1, 3);
    font.objects = {nLayoutParts::objectOf(1, "root", "cGUIObjRoot", sets), nullObjectOf(2, "Null", sets), fontRoot,
                    textObjectOf(3, "m_font", "cGUIObjMessage", 900.0f, sets),
                    textObjectOf(4, "m_BigFont", "cGUIObjDemoMessage", 900.0f, sets)};
    nLayoutParts::linkUnderRoot(font.objects);
    nGuiLayoutFixture::Param event = nGuiLayoutFixture::typedParam("Event00", 15);
    event.keys = {nGuiLayoutFixture::Key{kPairLineEventFrame, 2, {}}};
    font.objects[0].sets[0].keyed = {event};
    nGuiLayoutFixture::Animation flash = nLayoutParts::animationOf(2, "i_flash", {1, 10012}, kPairReasoningSequenceFrames);
    flash.objects = {nLayoutParts::objectOf(1, "root", "cGUIObjRoot", 2)};
    const std::vector<uint32_t> fontSequences(std::begin(kPairLineFontSequences), std::end(kPairLineFontSequences));
    nGuiLayoutFixture::Animation letters = nLayoutParts::animationOf(3, "font", fontSequences, kPairReasoningSequenceFrames);
    letters.objects = {nLayoutParts::objectOf(1, "root", "cGUIObjRoot", fontSequences.size())};
    Layout layout = pairLayoutOf({font, flash, letters},
                                 {Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                                  Instance{11, "i_font", "cGUIInstAnimation", 2, NONE,
                                           {intParam("AnimationId", 1), intParam("SequenceId", 1)}, {}},
                                  Instance{12, "i_flash", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 2)}, {}}});
    layout.fonts = {{0, kMsgWndFont}};
    if (withEventState) {
        layout.flows[1].name = "Event00";
        layout.states[0].endTime = kPairLineEventEnd;
    }
    return layout;
}

std::vector<PairSpotPlace> pairSpotPlaces(uint32_t mode) {
    const uint32_t base = mode == 1 ? 64 : 0;
    return {{base + kPairWrongSpot, -35, -7}, {base + kPairRightSpot, 35, -7}, {kPairHighAttribute, 0, 37},
            {kPairPlainAttribute, 0, -53}};
}

nModelFixture::SbcMesh pairSpotMesh(uint32_t mode) {
    nModelFixture::SbcMesh mesh;
    // Trees over the part and its leaves (the static-body queries walk them).
    mesh.attributes.clear();
    mesh.parts.resize(1);
    const std::vector<PairSpotPlace> places = pairSpotPlaces(mode);
    for (const PairSpotPlace& place : places) {
        const uint16_t record = uint16_t(mesh.attributes.size());
        mesh.attributes.push_back(place.attribute);
        mesh.parts[0].triangles.push_back(spotTriangle(place.x, place.y, record));
    }
    // The back face carries the right spot's attribute: a hit on it would
    // name the other spot.
    mesh.parts[0].triangles.push_back(backFaceBefore(places[0], 1));
    return mesh;
}

std::string pairSpotCollisionPath(uint32_t number) { return "pair_reasoning\\pr00" + std::to_string(number) + "_sbc"; }

std::string pairHitMessagePath(uint32_t number) { return "msg\\pr_hit00" + std::to_string(number); }

std::string pairHitLine(uint32_t number, uint32_t spot, const std::string& language) {
    const bool japanese = language == "jpn";
    const std::string where = number == kPairSceneNumber ? (japanese ? "Koko " : "Scene spot ") : (japanese ? "Kare " : "Partner spot ");
    return where + std::to_string(spot);
}

nGuiTextFixture::MessageSet pairHitLines(uint32_t number, const std::string& language) {
    nGuiTextFixture::MessageSet messages;
    const std::string path = pairHitMessagePath(number) + "_" + language;
    messages.name = path.substr(path.rfind('\\') + 1);
    for (uint32_t spot = 0; spot < kPairSpotLineCount; ++spot)
        messages.messages.push_back(spot == kPairWrongSpot || spot == kPairRightSpot ? pairHitLine(number, spot, language) : "");
    return messages;
}

nGuiTextFixture::MessageSet pairTopicMessages(bool titles, const std::string& language) {
    const bool japanese = language == "jpn";
    nGuiTextFixture::MessageSet messages;
    const std::string path = std::string(titles ? kPairTopicTitles : kPairTopicTexts) + language;
    messages.name = path.substr(path.rfind('\\') + 1);
    if (titles) messages.messages = {"", japanese ? "Dai ichi" : "First topic", japanese ? "Dai ni" : "Second topic"};
    // Texts 1 and 2 have 8 and 12 characters in either language.
    else messages.messages = {"", japanese ? "Nazo wa1" : "Riddle 1", japanese ? "Nazo wa koko" : "Where was it",
                              japanese ? "Kotae" : "Answer"};
    return messages;
}

std::vector<nTableWriter::Row> withPairReasoningRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    const std::string table = tableClass.substr(tableClass.find("::") + 2);
    std::vector<nTableWriter::Row> pair;
    if (table == "APP_TABLE_PAIR_REASONING") {
        for (const uint32_t number : {kPairSceneNumber, kPairPartnerNumber}) {
            const bool scene = number == kPairSceneNumber;
            pair.push_back({number,
                            {{"collision", pairSpotCollisionPath(number)},
                             {"cameraList", kCommonCameraList},
                             {"cut", "0"},
                             {"mode", scene ? "1" : "2"},
                             {"chrId", scene ? "-1" : std::to_string(kPairPartnerCharacter)},
                             {"start", "0"},
                             {"msg", pairHitMessagePath(number)},
                             {"rotVUpper", scene ? "0" : "30"},
                             {"rotVLower", scene ? "0" : "-10"}}});
        }
    } else if (table == "APP_TABLE_PR_TOPIC_MSG") {
        pair.push_back({0, {{"label", "0"}, {"title", "1"}, {"message", "1"}, {"answer", "3"}}});
        pair.push_back({1, {{"label", "1"}, {"title", "2"}, {"message", "2"}, {"answer", "3"}}});
    } else if (table == "APP_TABLE_PR_TOPIC_TEX") {
        for (uint32_t row = 0; row < 2; ++row) pair.push_back({row, {{"path", kPairTopicPictures[row]}}});
    } else if (table == "APP_TABLE_PR_HIT_000" || table == "APP_TABLE_PR_HIT_001") {
        // Rows of spots without a line name message -1.
        for (uint32_t spot = 0; spot < kPairHitRowCount; ++spot) {
            const bool line = spot == kPairWrongSpot || spot == kPairRightSpot;
            pair.push_back({spot,
                            {{"messageID", line ? std::to_string(spot) : "-1"},
                             {"messagePath", ""},
                             {"answer", spot == kPairRightSpot ? "1" : "0"}}});
        }
    }
    return pair.empty() ? rows : nTableWriter::withRows(std::move(rows), pair);
}


std::vector<std::string> pairTopicTextures() {
    std::vector<std::string> paths(std::begin(kPairTopicPictures), std::end(kPairTopicPictures));
    for (const char* title : {"UI\\3_mg\\30_together\\tex\\together_topic02_BM_NOMIP_",
                              "UI\\3_mg\\30_together\\tex\\together_topic00_BM_NOMIP_",
                              "UI\\3_mg\\30_together_QK\\tex\\together_topic03_BM_NOMIP_"})
        for (const char* language : {"jpn", "eng"}) paths.push_back(std::string(title) + language);
    paths.push_back("UI\\3_mg\\30_together_QK\\tex\\together_topic04_BM_NOMIP");
    return paths;
}

std::vector<std::pair<const char*, Layout>> pairReasoningLayouts() {
    return {{kPairCursorLayout, pairCursorLayout()},
            {kPairSubLayout, pairSubLayout()},
            {kPairTopicLayout, pairTopicLayout()},
            {kPairTopicLayoutEng, pairTopicLayout()},
            {kPairLineLayout, pairLineLayout(true)},
            {kPairLinePlainLayout, pairLineLayout(false)},
            {kPairTitleLayout, pairTitleLayout()},
            {kPairBalloonLayout, pairBalloonLayout()},
            {kPairCaptionLayout, pairCaptionLayout()},
            {kPairEvidenceLayout, pairEvidenceLayout()}};
}

}  // namespace nSampleData
