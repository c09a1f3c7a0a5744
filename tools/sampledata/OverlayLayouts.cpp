#include "sampledata/OverlayLayouts.h"

#include "sampledata/DialogLayouts.h"
#include "sampledata/ExtrasScreenSamples.h"

#include <algorithm>
#include <iterator>

#include "sampledata/LayoutParts.h"

namespace nSampleData {

namespace {

using namespace nGuiLayoutFixture;
using namespace nLayoutParts;

constexpr const char* kMainFont = "UI\\0_system\\00_font\\font00_jpn";

Instance nullInstance(uint32_t id, const std::string& name, uint32_t next, uint32_t child) {
    return Instance{id, name, "cGUIInstNull", next, child, {}, {}};
}

Instance animationInstance(uint32_t id, const std::string& name, uint32_t animation, uint32_t next, uint32_t sequence = 0) {
    Instance instance{id, name, "cGUIInstAnimation", next, NONE, {wordParam("AnimationId", animation)}, {}};
    if (sequence != 0) instance.start.push_back(wordParam("SequenceId", sequence));
    return instance;
}

// Every instance is made active at the start, as the game's layouts do
// through their execute tracks.
Layout screenLayout(std::vector<Animation> animations, std::vector<Instance> instances) {
    Layout layout;
    for (const Instance& instance : instances) {
        Param execute = typedParam("Execute", 3);
        execute.keys = {Key{0, 0, {}}};
        execute.bools = {1};
        execute.instanceId = instance.id;
        layout.executeTracks.push_back(execute);
    }
    layout.width = 1920;
    layout.height = 1080;
    layout.animations = std::move(animations);
    layout.instances = std::move(instances);
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.fonts = {{0, kMainFont}};
    return layout;
}

// The start (flow 1) hands over to a resting flow (3): the layout's clock
// runs only past its start record.
void restingFlow(Layout& layout) {
    State rest;
    rest.transitionKind = 2;
    layout.flows = {Flow{1, 0, "start", 1}, Flow{3, 2, "show", 0}};
    layout.states = {rest};
}

Object rootOf(size_t sets) { return objectOf(1, "root", "cGUIObjRoot", sets); }

}  // namespace

// ---- The button-guide bar ----

std::string guideIconTexturePath(uint32_t texture) {
    return "UI\\0_system\\02_common\\tex\\guide_icon_" + std::to_string(texture);
}

uint32_t guideIconColour(uint32_t texture, uint32_t column, uint32_t row) {
    const uint32_t r = 30 + column * 28, g = 30 + row * 28, b = 60 + (texture - 17) * 40;
    return 0xFF000000u | b << 16 | g << 8 | r;
}

// The tutorial icons' template: the glyph object 5 of kTutorialGlyphSize
// with its top left at the instance's place, shown (1) or put away (7).
namespace {

Animation tutorialIconAnimation() {
    const std::vector<uint32_t> sequences = {1, 7};
    Animation icon = animationOf(2, "tutorial_icon", sequences, kOverlaySequenceFrames);
    Object glyph = objectOf(5, "t_glyph", "cGUIObjTexture", sequences.size());
    glyph.statics = {vectorParam("Size", {kTutorialGlyphSize, kTutorialGlyphSize, 0, 0}), wordParam("Texture", 18),
                     wordParam("SamplerState", 2), vectorParam("mTextureRect", {0, 0, 64, 64})};
    icon.objects = {rootOf(sequences.size()), glyph};
    linkUnderRoot(icon.objects);
    return icon;
}

}  // namespace

Layout buttonGuideLayout() {
    const std::vector<uint32_t> sequences = {1, 2, 3};
    Animation item = animationOf(1, "guide_item", sequences, kOverlaySequenceFrames);
    const size_t sets = sequences.size();
    Object icon = objectOf(5, "t_icon", "cGUIObjTexture", sets);
    icon.statics = {vectorParam("Size", {kGuideIconSize, kGuideIconSize, 0, 0}), wordParam("Texture", 18),
                    wordParam("SamplerState", 2), vectorParam("mTextureRect", {0, 0, 64, 64})};
    Object caption = messageOf(3, "m_caption", kGuideIconSize, 4.0f, 400.0f, 24.0f, kGuideFontSize, sets);
    // The hit rectangle stands on its bottom edge; the bar sizes and places it.
    Object hit = polygonOf(7, "pg_hit", 10.0f, 10.0f, 0.0f, 53.0f, sets);
    hit.statics.push_back(colourParam(0));
    hit.statics.push_back(wordParam("ControlPoint", 8));
    item.objects = {rootOf(sets), icon, caption, hit};
    linkUnderRoot(item.objects);
    Layout layout = screenLayout({item, tutorialIconAnimation()},
                                 {nullInstance(2, "Null_button", 2, 1), animationInstance(19, "i_guide_item", 1, NONE),
                                  nullInstance(23, "Null_guide_back", 3, NONE),
                                  animationInstance(25, "i_tutorial_icon_set", 2, 4, 1),
                                  animationInstance(26, "i_tutorial_icon_add", 2, NONE, 1)});
    for (uint32_t texture : kGuideIconTextures)
        layout.textures.push_back(Texture{texture, 0, 64.0f * kGuideGridCells, 64.0f * kGuideGridCells,
                                          guideIconTexturePath(texture), {}});
    restingFlow(layout);
    return layout;
}

Messages guideMessages(const std::string& language) {
    // Numbers 0-27: every message the buttons' caption table names.
    static const char* const kTexts[][2] = {
        {"Shisutemu", "System"}, {"Kettei", "Decide"},   {"Modoru", "Back"},     {"Rireki", "Log"},
        {"Menyu", "Menu"},       {"Auto", "Auto"},       {"Zenbu", "All"},       {"Mae", "Previous"},
        {"Tsugi", "Next"},       {"Kirikae", "Switch"},  {"Tsukitsuke", "Present"}, {"Yusaburu", "Press"},
        {"Idou", "Move"},        {"Shiraberu", "Examine"}, {"Hougu", "Records"}, {"Jidou", "Auto-play"},
        {"Hanasu", "Talk"},      {"Sukippu", "Skip"},    {"Kakudai", "Zoom"},    {"Kaiten", "Turn"},
        {"Modosu", "Reset"},     {"Hidari", "Left"},     {"Migi", "Right"},      {"Tokoro", "Point"},
        {"Hajime", "Start"},     {"Hojo", "Assist"},     {"Ue", "Up"},           {"Shita", "Down"}};
    const size_t column = language == "jpn" ? 0 : 1;
    Messages messages;
    for (uint32_t number = 0; number < std::size(kTexts); ++number) messages.emplace_back(number, kTexts[number][column]);
    return messages;
}

// ---- Page number ----

Layout pageNoLayout() {
    Animation frame = animationOf(1, "page_frame", {1, 2, 3}, kOverlaySequenceFrames);
    const size_t sets = frame.sequences.size();
    frame.objects = {rootOf(sets), messageOf(4, "m_page", 0, 0, 60, 24, 20, sets), messageOf(7, "m_slash", 60, 0, 20, 24, 20, sets),
                     messageOf(6, "m_total", 80, 0, 60, 24, 20, sets)};
    linkUnderRoot(frame.objects);
    Animation mark = animationOf(2, "page_mark", {1, 10012}, kOverlaySequenceFrames);
    mark.objects = {rootOf(mark.sequences.size())};
    Layout layout = screenLayout({frame, mark}, {nullInstance(6, "Null", NONE, 1), animationInstance(2, "i_frame", 1, 2),
                                                 animationInstance(4, "i_arrow_l", 2, 3), animationInstance(5, "i_arrow_r", 2, NONE)});
    restingFlow(layout);
    return layout;
}

// ---- Intermission ----

Layout intermissionLayout() {
    Animation title = animationOf(1, "title", {1, 1000008, 10012}, kOverlaySequenceFrames);
    title.sequences[1].frames = kIntermissionTitleFrames;
    const size_t sets = title.sequences.size();
    Object root = rootOf(sets);
    Param event = typedParam("Event00", 15);
    event.keys = {Key{kIntermissionTitleFrames - 1, 2, {}}};
    root.sets[1].keyed = {event};
    title.objects = {root, messageOf(7, "m_title", 0, 0, 800, 40, 20, sets), messageOf(9, "m_title_eng", 0, 0, 800, 40, 20, sets)};
    linkUnderRoot(title.objects);
    Animation back = animationOf(2, "back", {1, 10012}, kOverlaySequenceFrames);
    back.objects = {rootOf(back.sequences.size())};
    Layout layout = screenLayout({title, back}, {nullInstance(6, "Null", NONE, 1), animationInstance(8, "i_title", 1, 2),
                                                 animationInstance(5, "i_back", 2, NONE)});
    restingFlow(layout);
    return layout;
}

Messages systemTitleMessages(const std::string& language) {
    const bool japanese = language == "jpn";
    // The chapter question's title lines first.
    Messages messages = dialogTitleMessages(language);
    messages.push_back({4, japanese ? "Kyuukei" : "Intermission"});
    messages.push_back({5, japanese ? "Tsuzuku" : "To be continued"});
    return messages;
}

// ---- Subtitles ----

Layout movieSubtitleLayout() {
    Animation film = animationOf(1, "film", {1}, kOverlaySequenceFrames);
    film.objects = {rootOf(1), messageOf(2, "m_c", 0, 0, 1200, 60, 20, 1)};
    linkUnderRoot(film.objects);
    Layout layout = screenLayout({film}, {nullInstance(2, "Null", NONE, 1), animationInstance(3, "i_film", 1, NONE, 1)});
    restingFlow(layout);
    return layout;
}

Messages movieSubtitleMessages(const std::string& language) {
    return {{0, language == "jpn" ? "Jimaku" : "A subtitle"}, {1, language == "jpn" ? "Mou ichido" : "Another line"}};
}

Layout subtitlesLayout() {
    Animation title = animationOf(1, "title", {1, 2, 3}, kOverlaySequenceFrames);
    const size_t sets = title.sequences.size();
    title.objects = {rootOf(sets)};
    for (uint32_t id : {6u, 7u, 9u, 10u})
        title.objects.push_back(messageOf(id, "m_title" + std::to_string(id), 0, 40.0f * float(id), 800, 40, 20, sets));
    linkUnderRoot(title.objects);
    Animation line = animationOf(2, "line", {1, 2, 3}, kOverlaySequenceFrames);
    line.objects = {rootOf(sets), messageOf(6, "m_line", 0, 0, 1200, 80, 20, sets)};
    linkUnderRoot(line.objects);
    Layout layout = screenLayout({title, line}, {nullInstance(4, "i_evidence_2D", 1, NONE), nullInstance(5, "i_evidence_3D", 2, NONE),
                                                 animationInstance(3, "i_title", 1, 3), animationInstance(2, "i_line", 2, NONE)});
    restingFlow(layout);
    return layout;
}

Messages eventCutTitleMessages() { return {{0, "First title line"}, {1, "Second title line"}}; }

// ---- Medal pop-up ----

Layout switchMedalLayout() {
    Animation medal = animationOf(1, "medal", {1}, kOverlaySequenceFrames);
    Object icon = objectOf(4, "t_medalIcon", "cGUIObjTexture", 1);
    icon.statics = {vectorParam("Size", {64, 64, 0, 0}), wordParam("Texture", 7)};
    medal.objects = {rootOf(1), messageOf(2, "m_medalName", 80, 0, 600, 30, 20, 1),
                     messageOf(3, "m_getText", 80, 30, 600, 30, 20, 1), icon};
    linkUnderRoot(medal.objects);
    Layout layout = screenLayout({medal}, {nullInstance(2, "Null_switch_medal", NONE, 1),
                                           animationInstance(3, "i_switch_medal", 1, NONE, 1)});
    for (uint32_t texture = 7; texture < 11; ++texture) layout.textures.push_back(Texture{texture, 0, 64, 64, {}, {}});
    // Flow indexes: 0 the start (1), 1 hidden (2), 2 shown (3), 3 show (4, to
    // shown), 4 hide (5, to hidden).
    State rest;
    rest.transitionKind = 2;
    State show;
    show.transitionKind = 1;
    show.transitionOperand = kMedalFlowFrames;
    show.next = 2;
    State hide = show;
    hide.next = 1;
    layout.flows = {Flow{1, 0, "start", 1}, Flow{2, 2, "hidden", 0}, Flow{3, 2, "shown", 0}, Flow{4, 2, "show", 1},
                    Flow{5, 2, "hide", 2}};
    layout.states = {rest, show, hide};
    return layout;
}

Messages medalMessages(const std::string& language) {
    const bool japanese = language == "jpn";
    Messages messages = {{1, japanese ? "Medaru ichi" : "First medal"}, {2, japanese ? "Medaru ni" : "Second medal"},
                         {3, japanese ? "Medaru san" : "Third medal"}, {91, japanese ? "Kakutoku" : "Medal earned"}};
    // The medal screen's texts fill the numbers the overlay leaves.
    for (const auto& [number, text] : medalListMessages(language))
        if (number == 0 || number > 3) messages.push_back({number, text});
    std::sort(messages.begin(), messages.end());
    return messages;
}

// ---- Tutorial panel ----

Layout tutorialLayout() {
    Animation panel = animationOf(1, "panel", {1}, kTutorialFrames);
    Object first = objectOf(45, "n_text_a", "cGUIObjNull", 1);
    Object second = objectOf(44, "n_text_b", "cGUIObjNull", 1);
    Object textA = messageOf(6, "m_text_a", 0, 0, 800, 40, 20, 1);
    Object textB = messageOf(9, "m_text_b", 0, 40, 800, 40, 20, 1);
    // root -> 45 (-> 6), 44 (-> 9)
    panel.objects = {rootOf(1), first, textA, second, textB};
    panel.objects[0].child = 1;
    panel.objects[1].child = 2;
    panel.objects[1].next = 3;
    panel.objects[3].child = 4;
    Layout layout = screenLayout({panel}, {animationInstance(3, "i_panel", 1, NONE, 1)});
    restingFlow(layout);
    return layout;
}

// ---- Saving mark ----

Layout saveIconLayout() {
    Animation mark = animationOf(1, "save", {1}, kSaveIconFrames);
    Object quad = polygonOf(2, "pg_save", 48, 48, 1200, 640, 1);
    quad.sets[0].statics = {colourParam(0xFFFFFFFFu), visibleParam(true)};
    mark.objects = {rootOf(1), quad};
    linkUnderRoot(mark.objects);
    Layout layout = screenLayout({mark}, {nullInstance(2, "Null", NONE, 1), animationInstance(3, "i_save", 1, NONE, 1)});
    restingFlow(layout);
    return layout;
}

std::vector<std::pair<const char*, Layout>> overlayLayouts() {
    return {{kButtonGuideLayout, buttonGuideLayout()}, {kPageNoLayout, pageNoLayout()},
            {kIntermissionLayout, intermissionLayout()}, {kMovieSubtitleLayout, movieSubtitleLayout()},
            {kSubtitlesLayout, subtitlesLayout()}, {kSwitchMedalLayout, switchMedalLayout()},
            {kTutorialLayout, tutorialLayout()}, {kSaveIconLayout, saveIconLayout()}};
}

}  // namespace nSampleData
