#include "sampledata/MessageWindowLayouts.h"

#include "sampledata/ScriptSample.h"
#include "texture/TextureWriter.h"

namespace nSampleData {

namespace {

using namespace nGuiLayoutFixture;

Param wordOf(const std::string& name, uint32_t value) {
    Param param = typedParam(name, 7);
    param.words = {value};
    return param;
}

Param visibleOf(bool visible) {
    Param param = typedParam("Visible", 3);
    param.bools = {uint8_t(visible ? 1 : 0)};
    return param;
}

Object objectOf(uint32_t id, const std::string& name, const std::string& className, size_t sets) {
    Object object;
    object.id = id;
    object.name = name;
    object.className = className;
    object.sets.resize(sets);
    return object;
}

// A polygon of `rect` shown in every sequence but those `hiddenIn` names;
// a set says its visibility in each sequence, since a set's statics stay
// until another changes them.
Object rectOf(uint32_t id, const std::string& name, const FlatRect& rect, size_t sets,
              const std::vector<size_t>& hiddenIn = {}) {
    Object polygon = objectOf(id, name, "cGUIObjPolygon", sets);
    polygon.statics = {vectorParam("Size", {rect.width, rect.height, 0, 0}), floatParam("PosX", rect.x),
                       floatParam("PosY", rect.y), wordOf("VertexColor", rect.colour)};
    for (size_t i = 0; i < sets; ++i) {
        bool shown = true;
        for (size_t hidden : hiddenIn) shown = shown && hidden != i;
        polygon.sets[i].statics = {visibleOf(shown)};
    }
    return polygon;
}

// A text object of the main font at (x, y), `width` wide, one line.
Object textOf(uint32_t id, const std::string& name, float x, float y, float width, size_t sets) {
    Object text = objectOf(id, name, "cGUIObjMessage", sets);
    text.statics = {vectorParam("Size", {width, kMsgWndFontSize + 8, 0, 0}), floatParam("PosX", x), floatParam("PosY", y),
                    vectorParam("FontSize", {kMsgWndFontSize, kMsgWndFontSize, 0, 0}), wordOf("Font", 0),
                    wordOf("SamplerState", 2)};
    return text;
}

Animation animationOf(uint32_t id, const std::string& name, const std::vector<uint32_t>& sequences) {
    Animation animation;
    animation.id = id;
    animation.name = name;
    for (uint32_t sequence : sequences) {
        std::string label = "s";
        label += std::to_string(sequence);
        animation.sequences.push_back({sequence, kMsgWndSequenceFrames, label});
    }
    return animation;
}

// The objects after the root hang under the root in order (or under the
// object `parents` names for them: an index into the list, 0 the root).
void link(std::vector<Object>& objects, const std::vector<uint32_t>& parents = {}) {
    std::vector<uint32_t> last(objects.size(), NONE);
    for (size_t i = 1; i < objects.size(); ++i) {
        const uint32_t parent = i - 1 < parents.size() ? parents[i - 1] : 0;
        if (last[parent] == NONE)
            objects[parent].child = uint32_t(i);
        else
            objects[last[parent]].next = uint32_t(i);
        last[parent] = uint32_t(i);
    }
}

size_t indexOf(const std::vector<uint32_t>& sequences, uint32_t sequence) {
    for (size_t i = 0; i < sequences.size(); ++i)
        if (sequences[i] == sequence) return i;
    return sequences.size();
}

Instance animationInstance(uint32_t id, const std::string& name, uint32_t animation, uint32_t sequence, uint32_t next) {
    return Instance{id, name, "cGUIInstAnimation", next, NONE, {wordOf("AnimationId", animation), wordOf("SequenceId", sequence)}, {}};
}

Layout screenLayout() {
    Layout layout;
    layout.width = kMsgWndWidth;
    layout.height = kMsgWndHeight;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    return layout;
}

// The speakers 1 and 2 of each set (VX, QK) and language (Japanese, English).
const char* const kNames[2][2][2] = {
    {{"\xE3\x82\xAA\xE3\x83\x89\xE3\x83\xAD\xE3\x82\xAD", "\xE3\x82\xAD\xE3\x82\xBA\xE3\x83\x8A"}, {"Apollo", "Athena"}},
    {{"\xE3\x83\x8A\xE3\x83\xAB\xE3\x83\x9B\xE3\x83\x89", "\xE3\x83\x9E\xE3\x83\xA8\xE3\x82\xA4"}, {"Phoenix", "Maya"}}};

}  // namespace

Layout msgWndLayout() {
    const std::vector<uint32_t> windowSequences = {1, 10012, 1000000, 1000001, 1000013, 1000014, 1000015, 1000016, 1000017};
    const size_t sets = windowSequences.size();
    Animation window = animationOf(1, "window", windowSequences);
    const size_t hidden = indexOf(windowSequences, 10012);
    std::vector<size_t> notHeld;
    for (size_t i = 0; i < sets; ++i)
        if (windowSequences[i] != 1000015) notHeld.push_back(i);
    Object exam = objectOf(9, "Null_exam", "cGUIObjNull", sets);
    exam.statics = {floatParam("PosX", 0)};
    Object picture = objectOf(6, "pg_icon", "cGUIObjTexture", sets);
    picture.statics = {vectorParam("Size", {kSpeakerPicture.width, kSpeakerPicture.height, 0, 0}),
                       floatParam("PosX", kSpeakerPicture.x), floatParam("PosY", kSpeakerPicture.y), wordOf("Texture", 1),
                       wordOf("SamplerState", 2)};
    for (size_t i = 0; i < sets; ++i) picture.sets[i].statics = {visibleOf(windowSequences[i] == 1000015)};
    // The object the window gives the manager's window alpha: an empty quad.
    Object shade = rectOf(33, "pg_shade", FlatRect{0, 0, 0, 0, 0x00000000u}, sets);
    window.objects = {objectOf(1, "root", "cGUIObjRoot", sets),
                      objectOf(2, "Null_window", "cGUIObjNull", sets),
                      objectOf(3, "Null_window_eng", "cGUIObjNull", sets),
                      rectOf(4, "window_panel", kWindowPanel, sets, {hidden}),
                      rectOf(5, "window_panel_eng", kWindowPanel, sets, {hidden}),
                      picture,
                      objectOf(7, "tail", "cGUIObjNull", sets),
                      objectOf(8, "tail_eng", "cGUIObjNull", sets),
                      exam,
                      shade};
    // Each language's panel under its window frame.
    link(window.objects, {0, 0, 1, 2, 0, 0, 0, 0, 0});

    std::vector<uint32_t> markerSequences = {10012};
    for (uint32_t n = 1000003; n <= 1000012; ++n) markerSequences.push_back(n);
    Animation marker = animationOf(2, "testimony", markerSequences);
    marker.objects = {objectOf(1, "root", "cGUIObjRoot", markerSequences.size())};
    for (uint32_t id = 5; id <= 14; ++id)
        marker.objects.push_back(objectOf(id, "statement" + std::to_string(id), "cGUIObjNull", markerSequences.size()));
    link(marker.objects);

    Animation flash = animationOf(3, "flash", {1, 10012, 1000019});
    flash.objects = {objectOf(1, "root", "cGUIObjRoot", 3), objectOf(2, "window_flash", "cGUIObjNull", 3),
                     objectOf(3, "window_flash_eng", "cGUIObjNull", 3)};
    link(flash.objects);

    Layout layout = screenLayout();
    layout.animations = {window, marker, flash};
    layout.textures = {Texture{1, 0, 16.0f, 16.0f, {}, {}}};
    // "pg_Null" over the windows, the flash and the marker.
    layout.instances = {Instance{10, "pg_Null", "cGUIInstNull", NONE, 1, {}, {}},
                        animationInstance(11, "i_window", 1, 1, 2), animationInstance(12, "i_sub_window", 1, 10012, 3),
                        animationInstance(13, "i_flash", 3, 10012, 4), animationInstance(14, "i_testimony", 2, 10012, NONE)};
    addShowFlow(layout);
    return layout;
}

Layout nameTagLayout() {
    const std::vector<uint32_t> sequences = {1, 2, 3, 1000000, 1000001, 1000002};
    const size_t sets = sequences.size();
    Animation tag = animationOf(1, "tag", sequences);
    tag.objects = {objectOf(1, "root", "cGUIObjRoot", sets), objectOf(20, "Null", "cGUIObjNull", sets),
                   rectOf(21, "pg_plate", kNamePlate, sets),
                   textOf(11, "m_name", kNameTextX, kNameTextY, kNamePlate.width - 24, sets),
                   textOf(16, "m_name_eng", kNameTextX, kNameTextY, kNamePlate.width - 24, sets)};
    link(tag.objects);
    Layout layout = screenLayout();
    layout.animations = {tag};
    layout.fonts = {{0, kMsgWndFont}};
    layout.instances = {Instance{3, "Null_position", "cGUIInstNull", NONE, 1, {}, {}},
                        animationInstance(2, "i_nametag", 1, 1, NONE)};
    addShowFlow(layout);
    return layout;
}

Layout nextIconLayout() {
    const std::vector<uint32_t> sequences = {1, 1000000, 1000001, 1000002, 1000003};
    Animation icon = animationOf(1, "next", sequences);
    icon.objects = {objectOf(1, "root", "cGUIObjRoot", sequences.size()),
                    objectOf(2, "Null_scale", "cGUIObjNull", sequences.size()),
                    objectOf(3, "Null", "cGUIObjNull", sequences.size()), rectOf(4, "pg_next", kNextIcon, sequences.size())};
    link(icon.objects);
    Animation demo = animationOf(2, "demo", {1});
    demo.objects = {objectOf(1, "root", "cGUIObjRoot", 1), objectOf(2, "Null_R1", "cGUIObjNull", 1),
                    rectOf(3, "pg_demo", FlatRect{0, 0, kNextIcon.width, kNextIcon.height, kNextIcon.colour}, 1)};
    link(demo.objects);
    Layout layout = screenLayout();
    layout.animations = {icon, demo};
    layout.instances = {animationInstance(2, "i_next", 1, 1, 1), animationInstance(3, "i_nexticon", 1, 1, 2),
                        animationInstance(4, "i_next_demo", 2, 1, NONE)};
    addShowFlow(layout);
    return layout;
}

Layout captionLayout() {
    Animation caption = animationOf(1, "caption", {1});
    caption.objects = {objectOf(1, "root", "cGUIObjRoot", 1), rectOf(2, "pg_caption", kCaptionPlate, 1),
                       textOf(4, "m_caption", kCaptionPlate.x + 10, kCaptionPlate.y + 8, kCaptionPlate.width - 20, 1),
                       textOf(26, "m_caption_eng", kCaptionPlate.x + 10, kCaptionPlate.y + 8, kCaptionPlate.width - 20, 1)};
    link(caption.objects);
    Layout layout = screenLayout();
    layout.animations = {caption};
    layout.fonts = {{0, kMsgWndFont}};
    layout.instances = {animationInstance(3, "i_caption", 1, 1, 1), Instance{5, "Null_frame", "cGUIInstNull", NONE, NONE, {}, {}}};
    addShowFlow(layout);
    return layout;
}

Layout cutInLayout() {
    const std::vector<uint32_t> sequences = {1, 10012, 1000019, 1000020, 1000021, 1000022, 1000023, 1000024};
    const size_t sets = sequences.size();
    Animation cutIn = animationOf(1, "bigfont", sequences);
    auto picture = [&](uint32_t id, const char* name, uint32_t texture, float x) {
        Object object = objectOf(id, name, "cGUIObjTexture", sets);
        object.statics = {vectorParam("Size", {256, 128, 0, 0}), floatParam("PosX", x), floatParam("PosY", 400),
                          wordOf("Texture", texture), wordOf("SamplerState", 2)};
        return object;
    };
    cutIn.objects = {objectOf(1, "root", "cGUIObjRoot", sets), picture(2, "pg_balloon", 3, 800),
                     picture(3, "pg_font_shadow", 2, 836), picture(4, "pg_font", 1, 832),
                     objectOf(5, "pg_font_line_uk", "cGUIObjNull", sets)};
    link(cutIn.objects);
    Layout layout = screenLayout();
    layout.animations = {cutIn};
    layout.textures = {Texture{1, 0, 16, 16, {}, {}}, Texture{2, 0, 16, 16, {}, {}}, Texture{3, 0, 16, 16, {}, {}}};
    layout.instances = {animationInstance(2, "i_BigFont", 1, 10012, 1), Instance{3, "Null_attribute", "cGUIInstNull", NONE, NONE, {}, {}}};
    addShowFlow(layout);
    return layout;
}

Layout judgeLayout() {
    Animation judge = animationOf(1, "judge", {10012, 1000000, 1000001});
    judge.objects = {objectOf(1, "root", "cGUIObjRoot", 3),
                     rectOf(2, "pg_judge", FlatRect{860, 300, 200, 200, 0xFF30A0A0u}, 3, {0})};
    link(judge.objects);
    Layout layout = screenLayout();
    layout.animations = {judge};
    layout.instances = {animationInstance(2, "i_judge", 1, 10012, NONE)};
    addShowFlow(layout);
    return layout;
}

Layout gaugeLayout() {
    const std::vector<uint32_t> sequences = {1, 2, 3, 10012, 1000000, 1000001};
    Animation mark = animationOf(1, "mark", sequences);
    mark.objects = {objectOf(1, "root", "cGUIObjRoot", sequences.size()),
                    rectOf(2, "pg_mark", FlatRect{0, 0, 60, 60, 0xFF2020E0u}, sequences.size(), {indexOf(sequences, 10012)})};
    link(mark.objects);
    Layout layout = screenLayout();
    layout.animations = {mark};
    layout.instances = {Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}}, animationInstance(3, "i_mark", 1, 10012, NONE)};
    addShowFlow(layout);
    return layout;
}

std::vector<std::pair<std::string, Layout>> msgWndLayouts() {
    return {{kMsgWndLayout, msgWndLayout()},   {kNameTagLayout, nameTagLayout()}, {kNextIconLayout, nextIconLayout()},
            {kCaptionLayout, captionLayout()}, {kCutInLayout, cutInLayout()},     {kJudgeLayout, judgeLayout()},
            {kJudgeUKLayout, judgeLayout()},   {kGaugeLayout, gaugeLayout()}};
}

std::string speakerName(bool qk, const std::string& language, uint32_t id) {
    const uint32_t narration = qk ? 55 : 74;
    const uint32_t noNames[2][5] = {{68, 69, 72, 73, 74}, {49, 50, 53, 54, 55}};
    const bool japanese = language == "jpn";
    if (id == narration) return japanese ? "\xE3\x83\x8A\xE3\x83\xAC" : "Narration";
    for (uint32_t noName : noNames[qk ? 1 : 0])
        if (id == noName) return "";
    if (id == 0) return "";
    if (id <= 2) return kNames[qk ? 1 : 0][japanese ? 0 : 1][id - 1];
    return (japanese ? "\xE4\xBA\xBA" : "Name ") + std::to_string(id);
}

nGuiTextFixture::MessageSet nameMessages(bool qk, const std::string& language) {
    nGuiTextFixture::MessageSet set;
    set.name = "name_" + language;
    for (uint32_t id = 0; id < (qk ? 56u : 75u); ++id) set.messages.push_back(speakerName(qk, language, id));
    return set;
}

nGuiTextFixture::MessageSet captionMessages(bool qk, const std::string& language) {
    nGuiTextFixture::MessageSet set;
    set.name = "Caption_" + language;
    const std::string word = language == "jpn" ? "\xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97" : (qk ? "Caption " : "Line ");
    for (uint32_t id = 0; id < 31; ++id) set.messages.push_back(word + std::to_string(id));
    return set;
}

std::vector<uint32_t> msgWndCodes() {
    std::string all;
    for (bool qk : {false, true}) {
        for (const char* language : {"jpn", "eng"}) {
            for (const std::string& name : nameMessages(qk, language).messages) all += name;
            for (const std::string& caption : captionMessages(qk, language).messages) all += caption;
        }
    }
    return nGuiTextFixture::codesOf(all);
}

std::string speakerIconPath(uint32_t character) { return "c00" + std::to_string(character); }

std::vector<FlatPicture> msgWndPictures() {
    std::vector<FlatPicture> pictures;
    const uint32_t colours[2][2] = {{0xFF4080F0u, 0xFF40F080u}, {0xFFF08040u, 0xFF80F040u}};
    for (uint32_t set = 0; set < 2; ++set) {
        const std::string folder = set == 0 ? "UI\\2_doc\\21_cast\\tex\\win_" : "UI\\2_doc\\21_cast_QK\\tex\\win_";
        for (uint32_t character : {1u, 2u})
            pictures.push_back({folder + speakerIconPath(character) + "_BM_NOMIP_HQ", colours[set][character - 1], true});
    }
    pictures.push_back({"UI\\2_doc\\21_cast\\tex\\win_dummy_BM_NOMIP_HQ", 0xFF808080u});
    // The cut-in's pictures and its reset picture (with their language token).
    const char* const cutIns[] = {"bigfont_default", "bigfont_uk_default", "bigfont_wait", "bigfont_uk_wait",
                                  "bigfont_gift",    "bigfont_here",       "bigfont_hay",  "bigfont_say",
                                  "bigfont_shutup",  "bigfont_hukidasi",   "bigfont_uk_hukidasi", "dummy"};
    for (const char* name : cutIns)
        pictures.push_back({std::string("UI\\1_ig\\12_cutin\\tex\\") + name + "_BM_NOMIP_jpn", 0xFFE0E0E0u});
    return pictures;
}

std::vector<uint8_t> flatTexture(uint32_t colour, uint32_t size, uint16_t version) {
    nTextureFixture::Tex tex;
    tex.version = version;
    tex.width = tex.height = size;
    std::vector<uint8_t> level(size_t(size) * size * 4);
    for (size_t i = 0; i < level.size(); ++i) level[i] = uint8_t(colour >> (8 * (i % 4)));
    tex.faces = {{level}};
    return nTextureFixture::writeTex(tex);
}

}  // namespace nSampleData
