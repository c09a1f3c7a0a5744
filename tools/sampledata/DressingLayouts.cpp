#include "sampledata/DressingLayouts.h"

#include "sampledata/ExtrasLayoutParts.h"
#include "sampledata/SampleData.h"

namespace nSampleData {

namespace {

using namespace nExtrasLayout;

enum AnimationId : uint32_t {
    ANIM_BACKDROP = 1, ANIM_RIBBON = 2, ANIM_PANEL = 3, ANIM_COSTUME = 4, ANIM_NAME_LIST = 5, ANIM_PLATE = 6, ANIM_TEXT = 7,
    ANIM_MARKER = 8
};

const std::vector<uint32_t> kPanelSequences = {1, 2, 3, 5, 10009};
const std::vector<uint32_t> kCostumeSequences = {1000000, 1000001};
constexpr uint32_t kPanelChildRootId = 27;

Animation backdropAnimation() {
    Animation animation = animationOf(ANIM_BACKDROP, "changing_bg", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         plainQuad(2, "pg_bg", 1280, 720, 0, 0, kDressingBackdropColour, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation ribbonAnimation() {
    Animation animation = animationOf(ANIM_RIBBON, "changing_top_ribbon", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_ribbon", 1280, 56, 0, 24, 0xFF141008u, 1),
                         messageOf(3, "m_top", 40, 36, 600, 32, 28, 1), pictureOf(4, "t_icon", 24, 24, 0, 8, 0, 24, 24, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// A panel: its face, the name, the costume child root (object 27) and the
// hit quad.
Animation panelAnimation() {
    Animation animation = animationOf(ANIM_PANEL, "changing_panel", kPanelSequences, kDressingSequenceFrames);
    const size_t sets = kPanelSequences.size();
    Object face = polygonOf(2, "pg_face", kDressingPanelWidth, kDressingPanelHeight, 0, 0, sets);
    for (size_t set = 0; set < sets; ++set) face.sets[set].statics = {colourParam(dressingPanelColour(kPanelSequences[set]))};
    Object costume = objectOf(kPanelChildRootId, "a_costume", "cGUIObjChildAnimationRoot", sets);
    costume.statics = {floatParam("PosX", 16), floatParam("PosY", 48), wordParam("ChildSequenceId", kCostumeSequences[1])};
    costume.extra = childRootExtra(-1, ANIM_COSTUME);
    Object hit = polygonOf(4, "pg_hit", kDressingPanelWidth, kDressingPanelHeight, 0, 0, sets);
    hit.statics.push_back(colourParam(0));
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), face, messageOf(3, "m_name", 16, 8, 480, 32, 28, sets),
                         costume, hit};
    linkUnderRoot(animation.objects);
    return animation;
}

// The costume strip: its colour tells the costume; texts 5 and 6 on it.
Animation costumeAnimation() {
    Animation animation = animationOf(ANIM_COSTUME, "changing_costume", kCostumeSequences, 1);
    const size_t sets = kCostumeSequences.size();
    Object strip = polygonOf(2, "pg_costume", 488, 40, 0, 0, sets);
    strip.sets[0].statics = {colourParam(kDressingAlternateColour)};
    strip.sets[1].statics = {colourParam(kDressingNormalColour)};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), strip, messageOf(5, "m_text1", 8, 6, 230, 28, 22, sets),
                         messageOf(6, "m_text2", 250, 6, 230, 28, 22, sets)};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation nameListAnimation() {
    Animation animation = animationOf(ANIM_NAME_LIST, "changing_name_list", {1, 2}, kDressingSequenceFrames);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 2), plainQuad(2, "pg_plate", 160, 32, 0, 0, 0xFF584030u, 2),
                         messageOf(3, "m_name_list", 8, 4, 144, 24, 20, 2)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The plate: the preview picture drawing the render target and the three
// mark icons above it.
Animation plateAnimation() {
    Animation animation = animationOf(ANIM_PLATE, "changing_character", {1, 2}, kDressingSequenceFrames);
    const float previewX = kDressingPreviewX - kDressingPlateX, previewY = kDressingPreviewY - kDressingPlateY;
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 2),
                         plainQuad(2, "pg_plate", kDressingPreviewWidth + 64, kDressingPreviewHeight + 96, 0, 0, kDressingPlateColour, 2),
                         pictureOf(3, "t_preview", kDressingPreviewWidth, kDressingPreviewHeight, previewX, previewY,
                                   kDressingPreviewTexture, kDressingPreviewWidth, kDressingPreviewHeight, 2),
                         pictureOf(4, "t_markIcon_X", 32, 32, 32, 8, 0, 32, 32, 2),
                         pictureOf(5, "t_markIcon_Y", 32, 32, 80, 8, 0, 32, 32, 2),
                         pictureOf(6, "t_markIcon_Z", 32, 32, 128, 8, 0, 32, 32, 2)};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation textAnimation() {
    Animation animation = animationOf(ANIM_TEXT, "changing_help", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), messageOf(2, "m_text", 0, 0, 1152, 32, 22, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The screen's marker corner stays where the marker layout had it.
Animation markerAnimation() {
    const ScreenMarker* marker = screenMarker(kExtrasDressingLayout);
    Animation animation = animationOf(ANIM_MARKER, "changing_marker", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         plainQuad(2, "pg_marker", 32, 32, 0, 0, marker != nullptr ? marker->color : 0xFFFF8000u, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

void addInstances(Layout& layout) {
    InstanceList list(layout);
    const uint32_t root = list.add("Null_changingRoom", 0, 0, 0);
    const ScreenMarker* marker = screenMarker(kExtrasDressingLayout);
    std::vector<uint32_t> children = {list.add("i_BG", ANIM_BACKDROP, 0, 0), list.add("i_top_ribbon", ANIM_RIBBON, 0, 0)};
    for (uint32_t i = 0; i < 3; ++i)
        children.push_back(list.add(numbered("i_changingRoom_List%u", i), ANIM_PANEL, kDressingPanelX,
                                    kDressingPanelY + kDressingPitch * float(i)));
    for (uint32_t i = 0; i < 3; ++i)
        children.push_back(list.add(numbered("i_characterName%u", i), ANIM_NAME_LIST, kDressingPlateX + 176.0f * float(i), 520));
    children.push_back(list.add("i_panel_character", ANIM_PLATE, kDressingPlateX, kDressingPlateY));
    children.push_back(list.add("i_text", ANIM_TEXT, 64, 600));
    children.push_back(list.add("i_marker", ANIM_MARKER, marker != nullptr ? marker->x : 936, marker != nullptr ? marker->y : 8));
    list.link(root, children);
    list.link(NONE, {root});
    list.finish();
}

}  // namespace

Layout dressingLayout() {
    Layout layout;
    layout.animations = {backdropAnimation(), ribbonAnimation(),   panelAnimation(), costumeAnimation(),
                         nameListAnimation(), plateAnimation(),    textAnimation(),  markerAnimation()};
    addInstances(layout);
    activateAll(layout);
    addOpenCloseFlows(layout, kDressingSequenceFrames);
    // The preview's entry starts empty: the render target the character is
    // drawn into is the screen's to give (a layout naming it would hold the
    // target as long as the extras' archive stays loaded).
    layout.textures.push_back(Texture{kDressingPreviewTexture, 0, kDressingPreviewWidth, kDressingPreviewHeight, {}, {}});
    layout.fonts = {{0, kMainFont}};
    return layout;
}

}  // namespace nSampleData
