#include "sampledata/SubPanelLayouts.h"

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using namespace nGuiLayoutFixture;
using nLayoutParts::colourParam;
using nLayoutParts::linkUnderRoot;
using nLayoutParts::objectOf;
using nLayoutParts::polygonOf;
using nLayoutParts::visibleParam;

// The sequences of the buttons and choices (every id a default table names).
const uint32_t kButtonSequences[] = {1,       2,       3,       5,       7,       10006,   10009,   10012,
                                     1000000, 1000001, 1000002, 1000004, 1000010, 1000011, 1000012, 1000013};

Animation animationOf(uint32_t id, const std::string& name, const std::vector<uint32_t>& sequences) {
    return nLayoutParts::animationOf(id, name, sequences, kSubPanelSequenceFrames);
}

// The face: the sequence's colour in each set, hidden in the hidden sequence.
Object faceOf(uint32_t id, const std::vector<uint32_t>& sequences) {
    Object face = polygonOf(id, "pg_face", kButtonWidth, kButtonHeight, 0, 0, sequences.size());
    for (size_t i = 0; i < sequences.size(); ++i) {
        const uint32_t colour = buttonFaceColour(sequences[i]);
        // A set's statics stay until another set changes them: each set says both.
        face.sets[i].statics = {colourParam(colour), visibleParam(colour != 0)};
    }
    return face;
}

}  // namespace

uint32_t buttonFaceColour(uint32_t sequence) {
    switch (sequence) {
    case 10012: return 0;
    case 7: return kFaceDisabled;
    case 10006: return kFaceTouched;
    case 10009: case 1000010: case 1000011: case 1000012: return kFaceDecided;
    case 1000013: return kFaceBlink;
    default: return kFaceNormal;
    }
}

Layout subPanelButtonLayout() {
    const std::vector<uint32_t> sequences(std::begin(kButtonSequences), std::end(kButtonSequences));
    Animation animation = animationOf(1, "button", sequences);
    const size_t sets = sequences.size();
    // The touch polygon is only hit, never seen.
    Object touch = polygonOf(2, "pg_touch", kButtonWidth, kButtonHeight, 0, 0, sets);
    touch.statics.push_back(colourParam(0));
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), faceOf(30, sequences), touch};
    for (uint32_t caption : {14u, 22u, 23u, 25u, 28u, 35u})
        animation.objects.push_back(objectOf(caption, "m_caption" + std::to_string(caption), "cGUIObjMessage", sets));
    for (uint32_t part : {24u, 26u, 27u})
        animation.objects.push_back(objectOf(part, "n_part" + std::to_string(part), "cGUIObjNull", sets));
    linkUnderRoot(animation.objects);

    Layout layout;
    layout.width = kSubPanelWidth;
    layout.height = kSubPanelHeight;
    layout.animations = {animation};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances.push_back(Instance{5, "Null", "cGUIInstNull", NONE, 1, {}, {}});
    for (uint32_t i = 0; i < 11; ++i) {
        const uint32_t next = i + 1 < 11 ? i + 2 : NONE;
        layout.instances.push_back(Instance{kButtonInstances[i], "i_button" + std::to_string(i), "cGUIInstAnimation", next,
                                            NONE,
                                            {intParam("AnimationId", 1), floatParam("PosX", kButtonX + kButtonStep * float(i)),
                                             floatParam("PosY", kButtonY)},
                                            {}});
    }
    // The panel's play makes its buttons active, so that their sequences run.
    addShowFlow(layout);
    return layout;
}

Layout subPanelChoiceLayout() {
    const std::vector<uint32_t> sequences(std::begin(kButtonSequences), std::end(kButtonSequences));
    Animation animation = animationOf(1, "choice", sequences);
    const size_t sets = sequences.size();
    Object icon = objectOf(5, "pg_icon_end", "cGUIObjTexture", sets);
    icon.statics = {vectorParam("Size", {16, 16, 0, 0})};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), objectOf(4, "m_choice", "cGUIObjMessage", sets), icon,
                         polygonOf(6, "pg_touch", kChoiceWidth, kChoiceHeight, -kChoiceWidth / 2, -kChoiceHeight / 2, sets)};
    linkUnderRoot(animation.objects);

    Layout layout;
    layout.animations = {animation};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {
        Instance{2, "Null", "cGUIInstNull", 2, 1, {}, {}},
        Instance{3, "i_choice", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}},
        // The topic panel's column: its buttons are clones of instance 8
        // under instance 5; the choice column hides instance 8.
        Instance{5, "Null_topic", "cGUIInstNull", NONE, 3, {}, {}},
        Instance{8, "i_topic", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}},
    };
    // The game-over list plays its entries only once the layout shows.
    addShowFlow(layout);
    return layout;
}

Layout backlogScrollLayout() {
    Animation animation = animationOf(1, "scroll", {1, 2, 3, 10012});
    const size_t sets = animation.sequences.size();
    std::vector<Object> objects = {objectOf(1, "root", "cGUIObjRoot", sets), objectOf(2, "Null", "cGUIObjNull", sets)};
    Object track = objectOf(3, "Null_empty", "cGUIObjNull", sets);
    track.statics = {floatParam("SclY", 300.0f)};
    Object knob = objectOf(4, "nob", "cGUIObjNull", sets);
    knob.statics = {floatParam("SclY", 100.0f)};
    objects.push_back(track);
    objects.push_back(knob);
    objects.push_back(polygonOf(5, "pg_hit_size", kHitSize, kHitSize, 0, 0, sets));
    objects.push_back(polygonOf(6, "pg_hit_old", kHitSize, kHitSize, 0, 0, sets));
    objects.push_back(polygonOf(7, "pg_hit_new", kHitSize, kHitSize, 0, 0, sets));
    // "Null" holds the rest: root -> Null -> (track, knob, hits).
    objects[0].child = 1;
    objects[1].child = 2;
    for (size_t i = 2; i < objects.size(); ++i) objects[i].next = i + 1 < objects.size() ? uint32_t(i + 1) : NONE;
    animation.objects = objects;

    Layout layout;
    layout.animations = {animation};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {
        Instance{2, "Null", "cGUIInstNull", 1, NONE, {}, {}},
        Instance{3, "i_scroll", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}},
    };
    return layout;
}

uint32_t pageClearFaceColour(uint32_t kind, uint32_t part, uint32_t sequence) {
    if (sequence == 10012) return 0;
    uint32_t index = 0;
    while (index + 1 < std::size(kPageClearSequences) && kPageClearSequences[index] != sequence) ++index;
    const uint32_t red = 0x30 + kind * 0x20;
    const uint32_t green = 0x30 + part * 0x30;
    const uint32_t blue = 0x20 + index * 0x0C;
    return 0xFF000000u | blue << 16 | green << 8 | red;
}

namespace {

// One part of a page-clear panel: its own animation whose face shows the
// sequence's colour; a base also carries the touch polygon.
Animation pageClearPartAnimation(uint32_t id, uint32_t kind, uint32_t part, bool base) {
    const std::vector<uint32_t> sequences(std::begin(kPageClearSequences), std::end(kPageClearSequences));
    return nLayoutParts::faceAnimation(id, "panel" + std::to_string(part), sequences, kPageClearSequenceFrames,
                                       kPageClearPartSize, kPageClearPartSize, 0, 0, base,
                                       [=](uint32_t sequence) { return pageClearFaceColour(kind, part, sequence); });
}

}  // namespace

Layout pageClearLayout(uint32_t kind) {
    const uSubPanelPageClearGUI::cKindLayout* names = uSubPanelPageClearGUI::layoutOf(s32(kind));
    Layout layout;
    if (names == nullptr) return layout;
    layout.width = kSubPanelWidth;
    layout.height = kSubPanelHeight;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    const uint32_t panels = names->mTwoPanels ? 2 : 1;
    for (uint32_t panel = 0; panel < panels; ++panel) {
        const uint32_t first = uint32_t(layout.instances.size());
        const uint32_t next = panel + 1 < panels ? first + 3 : NONE;
        layout.instances.push_back(Instance{10 + panel * 10, names->mpNull[panel], "cGUIInstNull", next, first + 1, {}, {}});
        for (uint32_t slot = 0; slot < 2; ++slot) {
            const uint32_t part = panel * 2 + slot;
            const uint32_t animationId = part + 1;
            layout.animations.push_back(pageClearPartAnimation(animationId, kind, part, slot == 1));
            const char* name = slot == 0 ? names->mpIcon[panel] : names->mpBase[panel];
            layout.instances.push_back(Instance{11 + panel * 10 + slot, name, "cGUIInstAnimation", slot == 0 ? first + 2 : NONE,
                                                NONE,
                                                {intParam("AnimationId", animationId),
                                                 floatParam("PosX", kPageClearPartX + kPageClearPartStep * float(part)),
                                                 floatParam("PosY", kPageClearPartY)},
                                                {}});
        }
    }
    // The panel's play makes its parts active, so that their sequences run.
    addShowFlow(layout);
    return layout;
}

std::vector<std::pair<uint32_t, std::string>> choiceMessages(const std::string& language) {
    const bool japanese = language == "jpn";
    return {{0, japanese ? "せんたくし" : "Choice"},
            {1, japanese ? "はい" : "Yes"},
            {2, japanese ? "いいえ" : "No"},
            {3, japanese ? "わからない" : "Not sure"},
            {4, japanese ? "もういちど" : "Once more"}};
}

std::vector<std::pair<uint32_t, std::string>> topicMessages(const std::string& language) {
    const bool japanese = language == "jpn";
    return {{0, japanese ? "はなす" : "Talk"},
            {1, japanese ? "じけんのこと" : "The incident"},
            {2, japanese ? "ひがいしゃ" : "The victim"},
            {3, japanese ? "あのよる" : "That night"},
            {4, japanese ? "アリバイ" : "Alibi"},
            {5, japanese ? "もくげきしゃ" : "The witness"},
            {6, japanese ? "あのよる・つづき" : "That night, more"}};
}

}  // namespace nSampleData
