#include "sampledata/DialogLayouts.h"

#include <string>
#include <vector>

#include "sampledata/ExtrasLayoutParts.h"

namespace nSampleData {

namespace {

using namespace nExtrasLayout;

enum AnimationId : uint32_t {
    ANIM_BACK = 1,
    ANIM_WINDOW_S = 2,
    ANIM_WINDOW_M = 3,
    ANIM_WINDOW_L = 4,
    ANIM_WINDOW_L_ENG = 5,
    ANIM_BUTTON = 6,
    ANIM_LOADING = 7,
    ANIM_SAVING = 8,
    ANIM_SLOT = 9,
};

const std::vector<uint32_t> kBackSequences = {1, 2, 3, 10012};
const std::vector<uint32_t> kWindowSequences = {1, 2, 3, 10012};
const std::vector<uint32_t> kButtonSequences = {1, 2, 3, 5, 10006, 10009, 10012};
const std::vector<uint32_t> kLoadingSequences = {1, 1000010, 10012};
const std::vector<uint32_t> kSavingSequences = {1000009, 10012};
const std::vector<uint32_t> kSlotSequences = {1, 2, 3, 5, 1000000, 1000055, 1000056, 10012};

// Opening and closing take the style's frames; the rest stand in one.
Animation sequencedAnimation(uint32_t id, const std::string& name, const std::vector<uint32_t>& sequences,
                             const DialogStyle& style) {
    Animation animation = animationOf(id, name, sequences, 1);
    for (Sequence& sequence : animation.sequences)
        if (sequence.id == 2 || sequence.id == 3) sequence.frames = style.moveFrames;
    return animation;
}

// The face polygon of an instance at `place` (from the instance), one colour
// a sequence; off (10012) it shows none, so that an unused centre button
// leaves the two answers beside it in sight.
template <typename ColourOf>
Object faceOf(uint32_t id, const std::vector<uint32_t>& sequences, const DialogWindowPlace& place, ColourOf colourOf) {
    Object face = polygonOf(id, "pg_face", place.width, place.height, place.x, place.y, sequences.size());
    for (size_t i = 0; i < sequences.size(); ++i)
        face.sets[i].statics = {colourParam(colourOf(sequences[i])), visibleParam(sequences[i] != kDialogOffSequence)};
    return face;
}
Object faceOf(uint32_t id, DialogPart part, const std::vector<uint32_t>& sequences, float width, float height) {
    return faceOf(id, sequences, {0, 0, width, height}, [part](uint32_t sequence) { return dialogColour(part, sequence); });
}

Object sysMsgText(uint32_t id, const std::string& name, float x, float y, float width, float height, size_t sets) {
    Object text = messageOf(id, name, x, y, width, height, 22, sets);
    text.className = "cGUIObjSysMsg";
    return text;
}

Animation simpleAnimation(uint32_t id, const std::string& name, DialogPart part, const std::vector<uint32_t>& sequences,
                          float width, float height, const DialogStyle& style) {
    Animation animation = sequencedAnimation(id, name, sequences, style);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sequences.size()), faceOf(2, part, sequences, width, height)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The back panel, its face where the style puts it (i_back stands at the
// screen's top left).
Animation backAnimation(const DialogStyle& style) {
    Animation animation = sequencedAnimation(ANIM_BACK, "dialog_back", kBackSequences, style);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", kBackSequences.size()),
                         faceOf(2, kBackSequences, dialogBackPlace(style),
                                [&style](uint32_t sequence) { return dialogBackColour(style, sequence); })};
    linkUnderRoot(animation.objects);
    return animation;
}

// A window: its face, then its texts; the large windows also hold the
// chapter objects under Null_c_s.
Animation windowAnimation(uint32_t size, const DialogStyle& style) {
    static const char* const names[4] = {"dialog_window_S", "dialog_window_M", "dialog_window_L", "dialog_window_L_eng"};
    const DialogWindowPlace place = dialogWindowPlace(size);
    const size_t sets = kWindowSequences.size();
    Animation animation = sequencedAnimation(ANIM_WINDOW_S + size, names[size], kWindowSequences, style);
    std::vector<Object>& objects = animation.objects;
    objects = {objectOf(1, "root", "cGUIObjRoot", sets), faceOf(2, DialogPart::Window, kWindowSequences, place.width, place.height)};
    auto addText = [&](const std::string& name, bool system) {
        const DialogWindowPlace box = dialogTextBox(size, system);
        objects.push_back(sysMsgText(uint32_t(objects.size() + 1), name, box.x, box.y, box.width, box.height, sets));
    };
    std::vector<uint32_t> top = {1};
    switch (size) {
    case 0: addText("m_message_jpn", false); addText("m_message_eng", false); break;
    case 1: addText("m_question_jpn", false); addText("m_question_eng", false); break;
    case 2: addText("m_system_jpn", true); break;
    default: addText("m_system_eng", true); break;
    }
    for (uint32_t i = 2; i < objects.size(); ++i) top.push_back(i);
    if (size == 2) {
        // Display mode 6 sets the large texts' PosY to kDialogLargeTextY:
        // under their node that is where they stand in every mode.
        const uint32_t node = uint32_t(objects.size());
        Object textNode = objectOf(node + 1, "Null_system_L", "cGUIObjNull", sets);
        textNode.statics = {floatParam("PosX", 0), floatParam("PosY", kDialogLargeTextNodeY)};
        objects.push_back(textNode);
        std::vector<uint32_t> texts;
        for (const char* name : {"m_system_L_jpn", "m_system_L_eng"}) {
            const DialogWindowPlace box = dialogTextBox(size, false);
            texts.push_back(uint32_t(objects.size()));
            objects.push_back(sysMsgText(uint32_t(objects.size() + 1), name, box.x, box.y - kDialogLargeTextNodeY, box.width,
                                         box.height, sets));
        }
        top.push_back(node);
        linkChildren(objects, node, texts);
    }
    if (size >= 2) {
        const bool english = size == 3;
        const uint32_t node = uint32_t(objects.size());
        Object chapterNode = objectOf(node + 1, "Null_c_s", "cGUIObjNull", sets);
        chapterNode.statics = {floatParam("PosX", kDialogChapterNodeX), floatParam("PosY", kDialogChapterNodeY)};
        objects.push_back(chapterNode);
        std::vector<uint32_t> titles;
        auto addTitle = [&](const std::string& name, uint32_t line) {
            const DialogWindowPlace box = dialogTitleBox(line);
            titles.push_back(uint32_t(objects.size()));
            objects.push_back(messageOf(uint32_t(objects.size() + 1), name, box.x, box.y, box.width, box.height, 22, sets));
        };
        if (english) addTitle("m_chapter_0_eng", 0);
        addTitle(english ? "m_chapter_eng" : "m_chapter_jpn", 1);
        addTitle(english ? "m_scenario_eng" : "m_scenario_jpn", 2);
        top.push_back(node);
        linkChildren(objects, node, titles);
    }
    linkChildren(objects, 0, top);
    return animation;
}

Animation buttonAnimation(const DialogStyle& style) {
    Animation animation = sequencedAnimation(ANIM_BUTTON, "dialog_button", kButtonSequences, style);
    const size_t sets = kButtonSequences.size();
    // The label goes with the face: an unused button shows neither.
    Object label =
        messageOf(3, "m_answer", kDialogLabelBox.x, kDialogLabelBox.y, kDialogLabelBox.width, kDialogLabelBox.height, 20, sets);
    for (size_t i = 0; i < sets; ++i) label.sets[i].statics = {visibleParam(kButtonSequences[i] != kDialogOffSequence)};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets),
                         faceOf(2, DialogPart::Button, kButtonSequences, kDialogButtonWidth, kDialogButtonHeight), label};
    linkUnderRoot(animation.objects);
    return animation;
}

void addSize(InstanceList& list, std::vector<uint32_t>& groups, uint32_t size, const char* group) {
    static const char* const windows[4] = {"i_window_S", "i_window_M", "i_window_L", "i_window_L_L_eng"};
    static const char* const panels[3][3] = {{"i_panel_CHECK_l2", "i_panel_CHECK_r2", "i_panel_CHECK_c2"},
                                             {"i_panel_CHECK_l1", "i_panel_CHECK_r1", "i_panel_CHECK_c1"},
                                             {"i_panel_CHECK_l", "i_panel_CHECK_r", "i_panel_CHECK_c"}};
    static const char* const loading[3] = {"i_loading_2", "i_loading_0", "i_loading"};
    static const char* const saving[3] = {"i_saving_S", "i_saving_0", "i_saving"};
    const uint32_t null = list.add(group, 0, 0, 0);
    groups.push_back(null);
    const DialogWindowPlace place = dialogWindowPlace(size);
    std::vector<uint32_t> children = {list.add(windows[size], ANIM_WINDOW_S + size, place.x, place.y)};
    // The English large window shares the group, the buttons and the indicators.
    if (size == 2) children.push_back(list.add(windows[3], ANIM_WINDOW_L_ENG, place.x, place.y));
    for (uint32_t position = 0; position < 3; ++position) {
        const DialogWindowPlace button = dialogButtonPlace(size, position);
        children.push_back(list.add(panels[size][position], ANIM_BUTTON, button.x, button.y, 10012));
    }
    const float indicatorX = place.x + place.width - 40, indicatorY = place.y + 8;
    children.push_back(list.add(loading[size], ANIM_LOADING, indicatorX, indicatorY));
    children.push_back(list.add(saving[size], ANIM_SAVING, indicatorX - 40, indicatorY, 10012));
    if (size == 2) children.push_back(list.add("i_saving_up", ANIM_SAVING, indicatorX - 80, indicatorY, 10012));
    list.link(null, children);
}

void addInstances(Layout& layout) {
    InstanceList list(layout);
    const uint32_t all = list.add("Null_ALL", 0, 0, 0);
    std::vector<uint32_t> children = {list.add("i_back", ANIM_BACK, 0, 0)};
    addSize(list, children, 0, "Null_S");
    addSize(list, children, 1, "Null_M");
    addSize(list, children, 2, "Null_L");
    children.push_back(list.add("i_Data_slot", ANIM_SLOT, 390, 120));
    children.push_back(list.add("i_AutoData_slot", ANIM_SLOT, 390, 120));
    list.link(all, children);
    list.link(NONE, {all});
    list.finish();
}

}  // namespace

DialogWindowPlace dialogWindowPlace(uint32_t size) {
    switch (size) {
    case 0: return {400, 300, 480, 160};
    case 1: return {320, 260, 640, 200};
    default: return {240, 180, 800, 360};
    }
}

DialogWindowPlace dialogBackPlace(const DialogStyle& style) {
    if (style.cornerBack) return {8, 680, 32, 32};
    return {0, 0, 1280, 720};
}

DialogWindowPlace dialogButtonPlace(uint32_t size, uint32_t position) {
    const DialogWindowPlace place = dialogWindowPlace(size);
    const float y = place.y + place.height - kDialogButtonHeight - 16;
    const float xs[3] = {place.x + place.width / 2 - kDialogButtonWidth - 16, place.x + place.width / 2 + 16,
                         place.x + (place.width - kDialogButtonWidth) / 2};
    return {xs[position < 3 ? position : 2], y, kDialogButtonWidth, kDialogButtonHeight};
}

DialogWindowPlace dialogTextBox(uint32_t size, bool system) {
    const float width = dialogWindowPlace(size).width - 48;
    switch (size) {
    case 0: return {24, 24, width, 64};
    case 1: return {24, 32, width, 64};
    case 2: return {24, system ? 150.0f : kDialogLargeTextTop, width, 64};
    default: return {24, 150, width, 64};
    }
}

DialogWindowPlace dialogTitleBox(uint32_t line) {
    switch (line) {
    case 0: return {0, 0, 140, 32};
    case 1: return {150, 0, 300, 32};
    default: return {460, 0, 280, 32};
    }
}

// In the basic characters, so that the font needs no glyph more.
std::vector<std::pair<uint32_t, std::string>> dialogLabelMessages(const std::string& language) {
    if (language == "jpn") return {{35, "Hai"}, {36, "Iie"}, {39, "OK"}, {40, "Suru"}, {41, "Shinai"}};
    return {{35, "Yes"}, {36, "No"}, {39, "OK"}, {40, "Do"}, {41, "Do not"}};
}

std::vector<std::pair<uint32_t, std::string>> dialogTitleMessages(const std::string& language) {
    if (language == "jpn") return {{0, "Dai ichi wa"}, {1, "Saisho no shinario"}, {2, "Dai ni shou"}, {3, "Dai san"}};
    return {{0, "The first turnabout"}, {1, "The first scenario"}, {2, "Chapter two"}, {3, "Part 3"}};
}

Layout dialogLayout(const DialogStyle& style) {
    Layout layout;
    layout.animations = {backAnimation(style),
                         windowAnimation(0, style),
                         windowAnimation(1, style),
                         windowAnimation(2, style),
                         windowAnimation(3, style),
                         buttonAnimation(style),
                         simpleAnimation(ANIM_LOADING, "dialog_loading", DialogPart::Loading, kLoadingSequences, 32, 32, style),
                         simpleAnimation(ANIM_SAVING, "dialog_saving", DialogPart::Saving, kSavingSequences, 32, 32, style),
                         simpleAnimation(ANIM_SLOT, "dialog_slot", DialogPart::Slot, kSlotSequences, 500, 120, style)};
    addInstances(layout);
    activateAll(layout);
    addOpenCloseFlows(layout, style.moveFrames);
    layout.fonts = {{0, kMainFont}};
    return layout;
}

}  // namespace nSampleData
