#pragma once
// The parts the sample layouts are built from: objects with one parameter
// set per sequence, animations whose sequences share one length, polygons,
// colours, visibility and a root over a list of objects.
#include <cstdint>
#include <string>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData::nLayoutParts {

using namespace nGuiLayoutFixture;

inline Object objectOf(uint32_t id, const std::string& name, const std::string& className, size_t sequences) {
    Object object;
    object.id = id;
    object.name = name;
    object.className = className;
    object.sets.resize(sequences);
    return object;
}

// Links `objects` as the root's children in order.
inline void linkUnderRoot(std::vector<Object>& objects) {
    objects[0].child = objects.size() > 1 ? 1 : NONE;
    for (size_t i = 1; i < objects.size(); ++i) objects[i].next = i + 1 < objects.size() ? uint32_t(i + 1) : NONE;
}

inline Animation animationOf(uint32_t id, const std::string& name, const std::vector<uint32_t>& sequences, uint32_t frames) {
    Animation animation;
    animation.id = id;
    animation.name = name;
    for (uint32_t sequence : sequences) {
        std::string label = "s";
        label += std::to_string(sequence);
        animation.sequences.push_back({sequence, frames, label});
    }
    return animation;
}

inline Object polygonOf(uint32_t id, const std::string& name, float width, float height, float x, float y, size_t sets) {
    Object polygon = objectOf(id, name, "cGUIObjPolygon", sets);
    polygon.statics = {vectorParam("Size", {width, height, 0, 0}), floatParam("PosX", x), floatParam("PosY", y)};
    return polygon;
}

inline Param wordParam(const std::string& name, uint32_t value) {
    Param param = typedParam(name, 7);
    param.words = {value};
    return param;
}

inline Param colourParam(uint32_t colour) { return wordParam("VertexColor", colour); }

inline Param visibleParam(bool visible) {
    Param param = typedParam("Visible", 3);
    param.bools = {uint8_t(visible ? 1 : 0)};
    return param;
}

// A message object at (x, y) of `width` x `height` in layout font 0 at `size`.
inline Object messageOf(uint32_t id, const std::string& name, float x, float y, float width, float height, float size,
                        size_t sets) {
    Object text = objectOf(id, name, "cGUIObjMessage", sets);
    text.statics = {floatParam("PosX", x), floatParam("PosY", y), vectorParam("Size", {width, height, 0, 0}),
                    vectorParam("FontSize", {size, size, 0, 0}), wordParam("Font", 0)};
    return text;
}

// A part's own animation whose "pg_face" polygon (width x height at dx, dy)
// shows each sequence in the colour `colourOf(sequence)` gives (hidden for
// 0); a touch part also carries a "pg_touch" polygon over the face.
template <class ColourOf>
Animation faceAnimation(uint32_t id, const std::string& name, const std::vector<uint32_t>& sequences, uint32_t frames,
                        float width, float height, float dx, float dy, bool touch, ColourOf colourOf) {
    Animation animation = animationOf(id, name, sequences, frames);
    const size_t sets = sequences.size();
    Object face = polygonOf(30, "pg_face", width, height, dx, dy, sets);
    for (size_t i = 0; i < sets; ++i) {
        const uint32_t colour = colourOf(sequences[i]);
        // A set's statics stay until another set changes them: each set says both.
        face.sets[i].statics = {colourParam(colour), visibleParam(colour != 0)};
    }
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), face};
    if (touch) {
        // The touch polygon is only hit, never seen.
        Object hit = polygonOf(2, "pg_touch", width, height, dx, dy, sets);
        hit.statics.push_back(colourParam(0));
        animation.objects.push_back(hit);
    }
    linkUnderRoot(animation.objects);
    return animation;
}

// A layout laid out on the 1920 x 1080 design screen shows on the
// 1280 x 720 one under a null instance that scales its instances by
// kDesignToScreen (the GUIs draw a layout one unit a pixel). The null comes
// first, as a parent stands before its children, and holds every instance
// that stood at the top; call it before the layout's flows name the
// instances.
inline constexpr float kDesignToScreen = 1280.0f / 1920.0f;
inline void hangUnderScreenScale(Layout& layout) {
    for (Instance& instance : layout.instances) {
        if (instance.next != NONE) ++instance.next;
        if (instance.child != NONE) ++instance.child;
    }
    const uint32_t first = layout.rootFirstChild == NONE ? NONE : layout.rootFirstChild + 1;
    layout.instances.insert(layout.instances.begin(),
                            Instance{layout.nextInstanceId++, "Null_Screen", "cGUIInstNull", NONE, first,
                                     {floatParam("SclX", kDesignToScreen), floatParam("SclY", kDesignToScreen)}, {}});
    layout.rootFirstChild = 0;
}

// The same for a layout whose flows are already built: the null gets its own
// Execute track, as an inactive parent would keep its children from drawing.
inline Layout underScreenScale(Layout layout) {
    hangUnderScreenScale(layout);
    Param execute = typedParam("Execute", 3);
    execute.keys = {Key{0, 0, {}}};
    execute.bools = {1};
    execute.instanceId = layout.instances.front().id;
    layout.executeTracks.push_back(execute);
    return layout;
}

}  // namespace nSampleData::nLayoutParts
