#pragma once
// What the extras screens' sample layouts share: flat quads, square
// pictures, instances listed parent first, every instance active from the
// start, and the flows the screens enter (4 open and 5 close, each ending
// in its resting flow 3 shown or 2 closed).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sampledata/LayoutParts.h"

namespace nSampleData::nExtrasLayout {

using namespace nGuiLayoutFixture;
using namespace nLayoutParts;

inline constexpr const char* kMainFont = "UI\\0_system\\00_font\\font00_jpn";

inline Object plainQuad(uint32_t id, const std::string& name, float width, float height, float x, float y, uint32_t colour,
                        size_t sets) {
    Object quad = polygonOf(id, name, width, height, x, y, sets);
    quad.statics.push_back(colourParam(colour));
    return quad;
}

// A picture of `width` x `height` showing all `texelWidth` x `texelHeight`
// texels of its texture; texture 0 leaves the texture to the screen.
inline Object pictureOf(uint32_t id, const std::string& name, float width, float height, float x, float y, uint32_t texture,
                        float texelWidth, float texelHeight, size_t sets) {
    Object picture = objectOf(id, name, "cGUIObjTexture", sets);
    picture.statics = {vectorParam("Size", {width, height, 0, 0}), floatParam("PosX", x), floatParam("PosY", y),
                       wordParam("SamplerState", 2), vectorParam("mTextureRect", {0, 0, texelWidth, texelHeight})};
    if (texture != 0) picture.statics.push_back(wordParam("Texture", texture));
    return picture;
}

// Links `children` (indexes into `objects`) in order under `parent`.
inline void linkChildren(std::vector<Object>& objects, uint32_t parent, const std::vector<uint32_t>& children) {
    objects[parent].child = children.empty() ? NONE : children.front();
    for (size_t i = 0; i < children.size(); ++i)
        objects[children[i]].next = i + 1 < children.size() ? children[i + 1] : NONE;
}

inline std::string numbered(const char* pattern, uint32_t k) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, k);
    return name;
}

class InstanceList {
public:
    // Numbering goes on after the instances the layout already has.
    explicit InstanceList(Layout& layout) : mLayout(layout), mId(layout.nextInstanceId > 2 ? layout.nextInstanceId : 2) {}
    // An instance (a null for animation 0) at (x, y); returns its index.
    uint32_t add(const std::string& name, uint32_t animation, float x, float y, uint32_t sequence = 1) {
        std::vector<Param> start = {floatParam("PosX", x), floatParam("PosY", y)};
        const bool null = animation == 0;
        if (!null) {
            start.insert(start.begin(), wordParam("AnimationId", animation));
            start.push_back(wordParam("SequenceId", sequence));
        }
        mLayout.instances.push_back(Instance{mId++, name, null ? "cGUIInstNull" : "cGUIInstAnimation", NONE, NONE, start, {}});
        return uint32_t(mLayout.instances.size() - 1);
    }
    // Links `children` in order under `parent` (NONE: the layout's top).
    void link(uint32_t parent, const std::vector<uint32_t>& children) {
        const uint32_t first = children.empty() ? NONE : children.front();
        if (parent == NONE) mLayout.rootFirstChild = first;
        else mLayout.instances[parent].child = first;
        for (size_t i = 0; i < children.size(); ++i)
            mLayout.instances[children[i]].next = i + 1 < children.size() ? children[i + 1] : NONE;
    }
    // Links `children` in order after the layout's last top-level instance.
    void appendTop(const std::vector<uint32_t>& children) {
        if (children.empty()) return;
        uint32_t last = mLayout.rootFirstChild;
        if (last == NONE) return link(NONE, children);
        while (mLayout.instances[last].next != NONE) last = mLayout.instances[last].next;
        mLayout.instances[last].next = children.front();
        for (size_t i = 0; i + 1 < children.size(); ++i) mLayout.instances[children[i]].next = children[i + 1];
        mLayout.instances[children.back()].next = NONE;
    }
    void finish() { mLayout.nextInstanceId = mId; }

private:
    Layout& mLayout;
    // Instance id 1 is the layout's own root.
    uint32_t mId;
};

// Every instance (from index `first` on) made active at the start, as the
// game's layouts do through their execute tracks.
inline void activateAll(Layout& layout, size_t first = 0) {
    for (size_t i = first; i < layout.instances.size(); ++i) {
        const Instance& instance = layout.instances[i];
        Param execute = typedParam("Execute", 3);
        execute.keys = {Key{0, 0, {}}};
        execute.bools = {1};
        execute.instanceId = instance.id;
        layout.executeTracks.push_back(execute);
    }
}

// Flow indexes: 0 the start (1), 1 closed (2), 2 shown (3), 3 open (4, to
// shown after `frames`), 4 close (5, to closed after `frames`).
inline void addOpenCloseFlows(Layout& layout, uint32_t frames) {
    State rest;
    rest.transitionKind = 2;
    State open;
    open.transitionKind = 1;
    open.transitionOperand = frames;
    open.next = 2;
    State close = open;
    close.next = 1;
    layout.flows = {Flow{1, 0, "start", 1}, Flow{2, 2, "closed", 0}, Flow{3, 2, "shown", 0}, Flow{4, 2, "open", 1},
                    Flow{5, 2, "close", 2}};
    layout.states = {rest, open, close};
}

// The screen's backdrop: one quad of `colour` over the whole 1280 x 720.
inline Animation backdropAnimation(uint32_t id, const std::string& name, uint32_t colour) {
    Animation animation = animationOf(id, name, {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_bg", 1280, 720, 0, 0, colour, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// A text object's box (left, top, width, height) in its instance's pixels.
struct TextBox {
    float x, y, width, height;
};
inline Object messageIn(uint32_t id, const std::string& name, const TextBox& box, float size, size_t sets) {
    return messageOf(id, name, box.x, box.y, box.width, box.height, size, sets);
}

// The title ribbon (placed at the screen's corner): its band, the title
// text `m_top` and the title icon.
inline constexpr TextBox kRibbonTitleBox = {40, 36, 600, 32};
inline constexpr uint32_t kRibbonColour = 0xFF141008u;
inline Animation ribbonAnimation(uint32_t id, const std::string& name) {
    Animation animation = animationOf(id, name, {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_ribbon", 1280, 56, 0, 24, kRibbonColour, 1),
                         messageIn(3, "m_top", kRibbonTitleBox, 28, 1), pictureOf(4, "t_icon", 24, 24, 0, 8, 0, 24, 24, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// A list-name plate's text, in the plate's pixels, and the plate's colour.
inline constexpr TextBox kPlateTextBox = {16, 6, 368, 28};
inline constexpr uint32_t kPlateColour = 0xFF584030u;

// A tab bar's strip by the sequence that names the shown set of tabs: the
// pictures' (1000023, 1000025 with the add-on), the songs' (1000017,
// 1000018 with the add-on) and the voices' (1000021); the rest plain.
inline uint32_t tabStripColour(uint32_t sequence) {
    static constexpr uint32_t kColours[][2] = {
        {1000017, 0xFF806040u}, {1000018, 0xFF40A0C0u}, {1000021, 0xFF807060u}, {1000023, 0xFF508060u}, {1000025, 0xFFA06080u}};
    for (const auto& entry : kColours)
        if (entry[0] == sequence) return entry[1];
    return 0xFF706050u;
}
inline constexpr float kTabStripWidth = 560.0f, kTabStripHeight = 24.0f;

inline Animation tabStripAnimation(uint32_t id, const std::string& name, const std::vector<uint32_t>& sequences) {
    Animation animation = animationOf(id, name, sequences, 1);
    const size_t sets = sequences.size();
    Object strip = polygonOf(2, "pg_tabs", kTabStripWidth, kTabStripHeight, 0, 0, sets);
    for (size_t set = 0; set < sets; ++set) strip.sets[set].statics = {colourParam(tabStripColour(sequences[set]))};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), strip};
    linkUnderRoot(animation.objects);
    return animation;
}

// A tab of a tab bar: a flat colour of its own, at full strength in child
// sequence 1 (the shown tab) and at half in 7 (the others).
inline uint32_t tabColour(uint32_t tab, uint32_t sequence) {
    static constexpr uint32_t kColours[] = {0xFF2040E0u, 0xFF20C040u, 0xFFE04020u, 0xFFE0C020u, 0xFFC020C0u,
                                            0xFF20C0C0u, 0xFFE08040u, 0xFF8040E0u, 0xFF40E080u, 0xFFA0A0A0u};
    const uint32_t colour = kColours[tab % (sizeof kColours / sizeof kColours[0])];
    return sequence == 1 ? colour : (colour & 0xFF000000u) | (colour >> 1 & 0x007F7F7Fu);
}
// Tab k stands at (kTabX + k x kTabPitch, kTabY) of its bar; the tabs leave
// the strip's middle free.
inline constexpr float kTabX = 8.0f, kTabY = 4.0f, kTabPitch = 44.0f, kTabWidth = 40.0f, kTabHeight = 16.0f;

// Tab `tab`'s own animation: its face in sequences 1 and 7.
inline Animation tabAnimation(uint32_t id, const std::string& name, uint32_t tab) {
    Animation animation = animationOf(id, name, {1, 7}, 1);
    Object face = polygonOf(2, "pg_tab", kTabWidth, kTabHeight, 0, 0, 2);
    face.sets[0].statics = {colourParam(tabColour(tab, 1))};
    face.sets[1].statics = {colourParam(tabColour(tab, 7))};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 2), face};
    linkUnderRoot(animation.objects);
    return animation;
}

// A tab bar: the strip and `tabs` tabs "a_child_testimony01" on, tab k a
// child root playing animation `firstTab` + k (see tabAnimation).
inline Animation tabBarAnimation(uint32_t id, const std::string& name, const std::vector<uint32_t>& sequences,
                                 uint32_t firstTab, uint32_t tabs) {
    Animation animation = tabStripAnimation(id, name, sequences);
    const size_t sets = sequences.size();
    for (uint32_t k = 0; k < tabs; ++k) {
        Object tab = objectOf(3 + k, numbered("a_child_testimony%02u", k + 1), "cGUIObjChildAnimationRoot", sets);
        tab.statics = {floatParam("PosX", kTabX + kTabPitch * float(k)), floatParam("PosY", kTabY)};
        tab.extra = childRootExtra(-1, int32_t(firstTab + k));
        animation.objects.push_back(tab);
    }
    linkUnderRoot(animation.objects);
    return animation;
}

// The colour of a list row's face by its sequence: 1 and the scrolls plain,
// 5 under the cursor, 10009 decided, 0 (hidden) for 10012.
inline uint32_t listRowColour(uint32_t sequence) {
    switch (sequence) {
    case 5:
        return 0xFF3080C0u;
    case 10009:
        return 0xFF50B0F0u;
    case 10012:
        return 0;
    default:
        return 0xFF403428u;
    }
}

// A mark of a list row: a child animation root that plays `animation`
// (its one sequence) at (x, y) of the row.
inline Object listMarkOf(uint32_t id, const std::string& name, float x, float y, uint32_t animation, size_t sets) {
    Object mark = objectOf(id, name, "cGUIObjChildAnimationRoot", sets);
    mark.statics = {floatParam("PosX", x), floatParam("PosY", y), wordParam("ChildSequenceId", 1)};
    mark.extra = childRootExtra(-1, animation);
    return mark;
}

// The marks a list row carries: object id, name, x and the mark's own
// animation.
struct ListRowMark {
    uint32_t id;
    std::string name;
    float x;
    uint32_t animation;
};

// A list row: its face (`width` x `height`) in the sequence's colour, the
// number and the name text (`nameText`), the marks and the hit quad.
inline Animation listRowAnimation(uint32_t id, const std::string& name, const std::vector<uint32_t>& sequences,
                                  uint32_t frames, float width, float height, const std::string& nameText,
                                  const std::vector<ListRowMark>& marks, float markSize) {
    Animation animation = animationOf(id, name, sequences, frames);
    const size_t sets = sequences.size();
    Object face = polygonOf(2, "pg_face", width, height, 0, 0, sets);
    for (size_t set = 0; set < sets; ++set) {
        const uint32_t colour = listRowColour(sequences[set]);
        face.sets[set].statics = {colourParam(colour), visibleParam(colour != 0)};
    }
    Object hit = polygonOf(7, "pg_hit", width, height, 0, 0, sets);
    hit.statics.push_back(colourParam(0));
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), face, messageOf(3, "m_number", 12, 10, 40, 32, 24, sets),
                         messageOf(4, nameText, 60, 10, width - 180, 32, 24, sets)};
    for (const ListRowMark& mark : marks)
        animation.objects.push_back(listMarkOf(mark.id, mark.name, mark.x, (height - markSize) / 2, mark.animation, sets));
    animation.objects.push_back(hit);
    linkUnderRoot(animation.objects);
    return animation;
}

// A menu entry: a list row that also keeps its kind's picture and icon.
inline Animation menuEntryOf(Animation row) {
    const size_t sets = row.sequences.size();
    row.objects.push_back(pictureOf(8, "t_musicType", 32, 32, 440, 8, 0, 32, 32, sets));
    row.objects.push_back(pictureOf(9, "t_musicIcon", 32, 32, 400, 8, 0, 32, 32, sets));
    linkUnderRoot(row.objects);
    return row;
}

// A mark's own one-sequence animation: a square of its colour.
inline Animation markSquareAnimation(uint32_t id, const std::string& name, float size, uint32_t colour) {
    Animation animation = animationOf(id, name, {1}, 30);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_mark", size, size, 0, 0, colour, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

}  // namespace nSampleData::nExtrasLayout
