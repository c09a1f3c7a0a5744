#include "sampledata/MoveScreenSamples.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

constexpr const char* kMoveFont = "UI\\0_system\\00_font\\font00_jpn";
constexpr uint32_t kCentreAnchor = 5, kFitAdjust = 5;
constexpr uint32_t kPartMain = 0, kPartPanel = 1, kPartArrow = 2, kPartBackdrop = 3, kPartIndicator = 4, kPartIndex = 5;

template <size_t N>
std::vector<uint32_t> listOf(const uint32_t (&sequences)[N]) {
    return {std::begin(sequences), std::end(sequences)};
}

Animation face(uint32_t id, const char* name, uint32_t part, const std::vector<uint32_t>& sequences, float width, float height,
               bool touch) {
    return faceAnimation(id, name, sequences, kMoveSequenceFrames, width, height, -width / 2.0f, -height / 2.0f, touch,
                         [part](uint32_t s) { return moveFaceColour(part, s); });
}

// Appends `objects` after the animation's own and links them all under its root.
void addObjects(Animation& animation, std::vector<Object> objects) {
    for (Object& object : objects) animation.objects.push_back(std::move(object));
    linkUnderRoot(animation.objects);
}

// The same under a null beside the face that the part's hidden look (10012)
// hides, for a part that is gone in that look: the hint pop-up keeps its
// text while hidden, which would otherwise draw over the screen. The
// objects' own visibility stays the GUI's.
constexpr uint32_t kLookNullId = 90;
void addObjectsGoneWhenHidden(Animation& animation, std::vector<Object> objects) {
    const size_t sets = animation.sequences.size();
    Object look = objectOf(kLookNullId, "Null_look", "cGUIObjNull", sets);
    for (size_t i = 0; i < sets; ++i) look.sets[i].statics = {visibleParam(animation.sequences[i].id != 10012)};
    linkUnderRoot(animation.objects);
    animation.objects.back().next = uint32_t(animation.objects.size());
    look.child = objects.empty() ? NONE : uint32_t(animation.objects.size() + 1);
    animation.objects.push_back(std::move(look));
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i].next = i + 1 < objects.size() ? uint32_t(animation.objects.size() + 1) : NONE;
        animation.objects.push_back(std::move(objects[i]));
    }
}

Object nullOf(uint32_t id, const char* name, size_t sets) { return objectOf(id, name, "cGUIObjNull", sets); }

Object textureOf(uint32_t id, const char* name, uint32_t entry, float size, float x, float y, size_t sets) {
    Object object = objectOf(id, name, "cGUIObjTexture", sets);
    object.statics = {vectorParam("Size", {size, size, 0, 0}), wordParam("Texture", entry), floatParam("PosX", x),
                      floatParam("PosY", y)};
    for (ParamSet& set : object.sets) set.statics = {vectorParam("mTextureRect", {0, 0, 16, 16})};
    return object;
}

Object hitOf(uint32_t id, const char* name, float width, float height, size_t sets) {
    Object hit = polygonOf(id, name, width, height, -width / 2.0f, -height / 2.0f, sets);
    hit.statics.push_back(colourParam(0));
    return hit;
}

Instance rootNull(uint32_t id, uint32_t firstChild) {
    return Instance{id, "Null", "cGUIInstNull", NONE, firstChild,
                    {wordParam("Alignment", kCentreAnchor), wordParam("ResolutionAdjust", kFitAdjust)}, {}};
}

Instance animated(uint32_t id, const std::string& name, uint32_t animation, uint32_t next, float x, float y) {
    return Instance{id, name, "cGUIInstAnimation", next, NONE,
                    {intParam("AnimationId", int32_t(animation)), floatParam("PosX", x), floatParam("PosY", y)}, {}};
}

Layout layoutOf(std::vector<Animation> animations, std::vector<Instance> instances, std::vector<uint32_t> textures) {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 200;
    layout.animations = std::move(animations);
    layout.instances = std::move(instances);
    layout.fonts = {{0, kMoveFont}};
    for (uint32_t entry : textures) layout.textures.push_back(Texture{entry, 0, 16.0f, 16.0f, std::nullopt, {}});
    addShowFlow(layout);
    return layout;
}

// Instance i of `instances` is followed by i + 1, the last by none.
void chain(std::vector<Instance>& instances, size_t from) {
    for (size_t i = from; i + 1 < instances.size(); ++i) instances[i].next = uint32_t(i + 1);
}

Layout mainLayout() {
    const std::vector<uint32_t> sequences = listOf(kMoveBackdropSequences);
    const size_t sets = sequences.size();
    Animation picture = face(1, "main_panel00", kPartMain, sequences, 1000.0f, 640.0f, false);
    Object panelObject = nullOf(43, "Null_panel", sets);
    addObjects(picture, {textureOf(3, "pg_picture", kMovePictureEntry, 600.0f, -460.0f, -300.0f, sets),
                         messageOf(4, "m_text01", -460.0f, 200.0f, 900.0f, 60.0f, 28.0f, sets), nullOf(5, "Null_now", sets),
                         nullOf(6, "Null_new", sets), textureOf(7, "t_chr_icon", kMoveIconEntry, 120.0f, 300.0f, -300.0f, sets),
                         panelObject});
    Animation texts = face(2, "main_panel01", kPartMain, sequences, 1000.0f, 200.0f, false);
    addObjects(texts, {messageOf(3, "m_text02_jpn", -460.0f, -60.0f, 900.0f, 120.0f, 24.0f, sets),
                       messageOf(4, "m_text02_eng", -460.0f, -60.0f, 900.0f, 120.0f, 24.0f, sets)});
    Animation hint = face(3, "pop_up_window", kPartMain, sequences, 700.0f, 160.0f, false);
    addObjectsGoneWhenHidden(hint, {messageOf(3, "Message0", -320.0f, -20.0f, 640.0f, 40.0f, 24.0f, sets)});
    std::vector<Instance> instances = {rootNull(5, 1), animated(11, "i_main_panel00", 1, NONE, -360.0f, -100.0f),
                                       animated(12, "i_main_panel01", 2, NONE, -360.0f, 380.0f),
                                       animated(13, "i_pop_up_window", 3, NONE, 0.0f, 0.0f)};
    chain(instances, 1);
    return layoutOf({picture, texts, hint}, instances, {kMoveIconEntry, kMovePictureEntry});
}

Animation listPanelAnimation() {
    const std::vector<uint32_t> sequences = listOf(kMovePanelSequences);
    const size_t sets = sequences.size();
    Animation panel = face(1, "panel", kPartPanel, sequences, kMovePanelWidth, kMovePanelHeight, true);
    addObjects(panel, {messageOf(3, "m_name", -260.0f, -20.0f, 400.0f, 40.0f, 28.0f, sets), nullOf(4, "Null_panel_default", sets),
                       nullOf(5, "Null_panel_blank", sets), nullOf(6, "pg_new", sets), nullOf(49, "pg_new2", sets),
                       nullOf(7, "pg_now", sets), nullOf(8, "t_cursor", sets)});
    return panel;
}

Animation arrowAnimation() {
    const std::vector<uint32_t> sequences = listOf(kMoveArrowSequences);
    Animation arrow = face(2, "arrow", kPartArrow, sequences, kMoveArrowSize, kMoveArrowSize, false);
    addObjects(arrow, {hitOf(3, "pg_hit", kMoveArrowSize, kMoveArrowSize, sequences.size())});
    return arrow;
}

Animation indicatorAnimation() {
    const std::vector<uint32_t> sequences = listOf(kMoveIndicatorSequences);
    Animation indicator = face(4, "testimony", kPartIndicator, sequences, 40.0f, 400.0f, false);
    std::vector<Object> marks;
    for (uint32_t id = 2; id <= 11; ++id) marks.push_back(nullOf(id, ("mark" + std::to_string(id)).c_str(), sequences.size()));
    addObjects(indicator, marks);
    return indicator;
}

Layout listLayout() {
    Animation backdrop = face(3, "backdrop", kPartBackdrop, listOf(kMoveBackdropSequences), 1920.0f, 1080.0f, false);
    std::vector<Instance> instances = {rootNull(10, 1)};
    uint32_t id = 20;
    for (const char* name : {"i_bg", "i_black", "i_alpha", "i_wallpaper", "i_wallpaper1"})
        instances.push_back(animated(id++, name, 3, NONE, 0.0f, 0.0f));
    instances.push_back(animated(id++, "i_arrow00", 2, NONE, kMoveListX, -kMoveArrowY));
    instances.push_back(animated(id++, "i_arrow01", 2, NONE, kMoveListX, kMoveArrowY));
    for (uint32_t p = 0; p < 9; ++p) {
        char name[16];
        std::snprintf(name, sizeof(name), "i_panel%02u", p);
        instances.push_back(animated(id++, name, 1, NONE, kMoveListX, (float(p) - 4.0f) * kMovePanelPitch));
    }
    instances.push_back(animated(id++, "i_testimony", 4, NONE, kMoveListX + 340.0f, 0.0f));
    chain(instances, 1);
    // The backdrop draws under the panels: it comes first among the root's children.
    return layoutOf({listPanelAnimation(), arrowAnimation(), backdrop, indicatorAnimation()}, instances, {});
}

Layout indexLayout() {
    const std::vector<uint32_t> sequences = listOf(kIndexPanelSequences);
    const size_t sets = sequences.size();
    Animation panel = face(1, "index_panel", kPartIndex, sequences, kIndexPanelSize, kIndexPanelSize, false);
    addObjects(panel, {nullOf(3, "t_icon", sets), nullOf(4, "t_icon_light", sets), nullOf(5, "t_icon_disable", sets),
                       messageOf(6, "m_iconName", -140.0f, 100.0f, 280.0f, 40.0f, 28.0f, sets),
                       hitOf(7, "pg_hit", kIndexPanelSize, kIndexPanelSize, sets)});
    std::vector<Instance> instances = {rootNull(10, 1)};
    for (uint32_t i = 0; i < 4; ++i)
        instances.push_back(animated(20 + i, "i_panel00_" + std::to_string(i), 1, NONE, (float(i) - 1.5f) * kIndexPanelPitch, 0.0f));
    chain(instances, 1);
    return layoutOf({panel}, instances, {});
}

}  // namespace

std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> moveScreenLayouts() {
    return {{kMoveMainLayout, mainLayout()}, {kMoveListLayout, listLayout()}, {kDetectiveIndexLayout, indexLayout()}};
}

}  // namespace nSampleData
