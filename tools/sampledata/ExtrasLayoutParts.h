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
    explicit InstanceList(Layout& layout) : mLayout(layout) {}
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
    void finish() { mLayout.nextInstanceId = mId; }

private:
    Layout& mLayout;
    // Instance id 1 is the layout's own root.
    uint32_t mId = 2;
};

// Every instance made active at the start, as the game's layouts do
// through their execute tracks.
inline void activateAll(Layout& layout) {
    for (const Instance& instance : layout.instances) {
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

}  // namespace nSampleData::nExtrasLayout
