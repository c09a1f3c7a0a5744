#include "sampledata/SaveLoadSamples.h"

#include <iterator>

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

constexpr const char* kFont = "UI\\0_system\\00_font\\font00_jpn";
constexpr uint32_t kPartBackdrop = 0, kPartInfo = 1, kPartSlot = 2, kPartScroll = 3;

template <size_t N>
std::vector<uint32_t> listOf(const uint32_t (&sequences)[N]) {
    return {std::begin(sequences), std::end(sequences)};
}

Animation face(uint32_t id, const char* name, uint32_t part, const std::vector<uint32_t>& sequences, float width, float height,
               bool touch) {
    return faceAnimation(id, name, sequences, kSaveLoadSequenceFrames, width, height, -width / 2.0f, -height / 2.0f, touch,
                         [part](uint32_t s) { return saveLoadFaceColour(part, s); });
}

// The plain parts' closing sequence ends with the part gone, as the list
// leaves nothing of itself behind once closed.
bool plainPartShown(uint32_t sequence) { return sequence != 3 && sequence != 10012; }

// An object of a plain part shown in the sets of the sequences that show it.
Object shownAsPlainPart(Object object) {
    const std::vector<uint32_t> sequences = listOf(kSaveLoadPlainSequences);
    for (size_t i = 0; i < sequences.size() && i < object.sets.size(); ++i)
        object.sets[i].statics.push_back(visibleParam(plainPartShown(sequences[i])));
    return object;
}

// The looks an empty slot plays (its plain and selected looks, entrances,
// exits and scrolls).
bool emptySlotSequence(uint32_t sequence) {
    return sequence == 7 || (sequence >= 1000000 && sequence != 1000050 && sequence != 1000051);
}

void addObjects(Animation& animation, std::vector<Object> objects) {
    for (Object& object : objects) animation.objects.push_back(std::move(object));
    linkUnderRoot(animation.objects);
}

Object plate(uint32_t id, const char* name, float width, float height, float x, float y, uint32_t colour, size_t sets) {
    Object object = polygonOf(id, name, width, height, x, y, sets);
    object.statics.push_back(colourParam(colour));
    return object;
}

Animation slotAnimation() {
    const std::vector<uint32_t> sequences = listOf(kSaveLoadSlotSequences);
    const size_t sets = sequences.size();
    const float w = kSaveLoadPanelWidth, h = kSaveLoadPanelHeight;
    Animation slot = face(1, "slot", kPartSlot, sequences, w, h, true);
    // The label plate comes and goes with the panel's face. The empty
    // slot's sequences leave its visibility alone: the slot hides the label
    // itself when an empty look begins, and that must last through it.
    const SaveLoadRect& at = kSaveLoadLabel;
    Object label = plate(85, "pg_label", at.width, at.height, at.x, at.y, kSaveLoadLabelColour, sets);
    for (size_t i = 0; i < sets; ++i) {
        if (!emptySlotSequence(sequences[i]))
            label.sets[i].statics.push_back(visibleParam(saveLoadFaceColour(kPartSlot, sequences[i]) != 0));
    }
    const SaveLoadRect &number = kSaveLoadNumber, &date = kSaveLoadDate, &place = kSaveLoadPlace;
    addObjects(slot, {label, messageOf(3, "m_number", number.x, number.y, number.width, number.height, 32.0f, sets),
                      messageOf(4, "m_date", date.x, date.y, date.width, date.height, 32.0f, sets),
                      messageOf(5, "m_place", place.x, place.y, place.width, place.height, 32.0f, sets)});
    return slot;
}

Animation infoAnimation() {
    const std::vector<uint32_t> sequences = listOf(kSaveLoadPlainSequences);
    Animation info = face(2, "infotext", kPartInfo, sequences, kSaveLoadInfo.width, kSaveLoadInfo.height, false);
    const SaveLoadRect& text = kSaveLoadInfoText;
    addObjects(info, {shownAsPlainPart(messageOf(3, "m_info", text.x, text.y, text.width, text.height, 32.0f, sequences.size()))});
    return info;
}

Animation backdropAnimation() {
    return face(3, "bg", kPartBackdrop, listOf(kSaveLoadPlainSequences), kSaveLoadBackdrop.width, kSaveLoadBackdrop.height, false);
}

// The scroll bar: a track 20 wide under a knob 40 wide, both flat bars
// scaled along Y by cScrollGUI, which sets their nulls' SclY to half their
// lengths: each bar is two units tall about its null.
Animation scrollAnimation() {
    const std::vector<uint32_t> sequences = listOf(kSaveLoadPlainSequences);
    const size_t sets = sequences.size();
    Animation scroll = animationOf(4, "scroll", sequences, kSaveLoadSequenceFrames);
    Object null = objectOf(2, "Null", "cGUIObjNull", sets);
    Object track = objectOf(3, "Null_empty", "cGUIObjNull", sets);
    track.statics = {floatParam("SclY", 1.0f)};
    Object knob = objectOf(4, "nob", "cGUIObjNull", sets);
    knob.statics = {floatParam("SclY", 1.0f)};
    const float trackWidth = kSaveLoadTrackWidth, knobWidth = kSaveLoadKnobWidth;
    Object trackBar = shownAsPlainPart(
        plate(5, "pg_track", trackWidth, 2.0f, -trackWidth / 2.0f, -1.0f, saveLoadFaceColour(kPartScroll, 1), sets));
    Object knobBar = shownAsPlainPart(plate(6, "pg_nob", knobWidth, 2.0f, -knobWidth / 2.0f, -1.0f, kSaveLoadKnobColour, sets));
    scroll.objects = {objectOf(1, "root", "cGUIObjRoot", sets), null, track, knob, trackBar, knobBar};
    // root -> Null -> (track -> its bar, knob -> its bar).
    scroll.objects[0].child = 1;
    scroll.objects[1].child = 2;
    scroll.objects[2].next = 3;
    scroll.objects[2].child = 4;
    scroll.objects[3].child = 5;
    return scroll;
}

Param boolParam(const std::string& name, bool on) {
    Param param = typedParam(name, 3);
    param.bools = {uint8_t(on ? 1 : 0)};
    return param;
}

Instance animated(uint32_t id, const std::string& name, uint32_t animation, uint32_t next, float x, float y, bool touch) {
    Instance instance{id, name, "cGUIInstAnimation", next, NONE,
                      {intParam("AnimationId", int32_t(animation)), floatParam("PosX", x), floatParam("PosY", y)}, {}};
    if (touch) instance.start.push_back(boolParam("Mouse Reaction", true));
    return instance;
}

}  // namespace

Layout saveLoadLayout() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 300;
    layout.animations = {slotAnimation(), infoAnimation(), backdropAnimation(), scrollAnimation()};
    layout.fonts = {{0, kFont}};
    // The root null is the design screen's centre; the backdrop comes first
    // so that it draws under the rows. The window's mask clips from its
    // corner, the rows' null puts their places back about the centre.
    const SaveLoadRect& window = kSaveLoadWindow;
    layout.instances = {
        Instance{10, "Null_data", "cGUIInstNull", NONE, 1, {wordParam("Alignment", 5), wordParam("ResolutionAdjust", 5)}, {}},
        animated(20, "i_BG", 3, 2, 0.0f, 0.0f, false),
        animated(21, "i_infotext", 2, 3, 0.0f, kSaveLoadInfoY, false),
        animated(22, "a_scroll", 4, 4, kSaveLoadScrollX, kSaveLoadScrollY, false),
        Instance{25, "s_window", "cGUIInstScissorMask", NONE, 5,
                 {floatParam("PosX", window.x), floatParam("PosY", window.y), vectorParam("Size", {window.width, window.height, 0, 0})},
                 {}},
        Instance{26, "Null_rows", "cGUIInstNull", NONE, 6, {floatParam("PosX", -window.x), floatParam("PosY", -window.y)}, {}},
        animated(23, "i_AutoData_slot", 1, 7, 0.0f, -320.0f, true),
        animated(24, "i_Data_slot", 1, NONE, 0.0f, -120.0f, true),
    };
    addShowFlow(layout);
    return layout;
}

std::vector<std::pair<uint32_t, std::string>> saveLoadMessages(const std::string& language) {
    if (language == "jpn")
        return {{0, "ロードするデータをえらんでください"}, {1, "セーブするばしょをえらんでください"}, {2, "データなし"}, {3, "オートセーブ"}};
    return {{0, "Choose the data to load."}, {1, "Choose where to save."}, {2, "No data"}, {3, "Auto save"}};
}

std::vector<std::pair<uint32_t, std::string>> titleSlotMessages(const std::string& language) {
    const bool japanese = language == "jpn";
    std::vector<std::pair<uint32_t, std::string>> messages;
    for (uint32_t episode = 0; episode < 5; ++episode) {
        const std::string n = std::to_string(episode + 1);
        messages.push_back({episode, japanese ? "VX だい" + n + "わ" : "VX episode " + n});
        messages.push_back({10 + episode, japanese ? "QK だい" + n + "わ" : "QK episode " + n});
    }
    for (uint32_t chapter = 0; chapter < 10; ++chapter) {
        const std::string n = std::to_string(chapter);
        messages.push_back({20 + chapter, japanese ? "だい" + n + "しょう" : "Chapter " + n});
    }
    return messages;
}

}  // namespace nSampleData
