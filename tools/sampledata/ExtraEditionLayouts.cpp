#include "sampledata/ExtraEditionLayouts.h"

#include "sampledata/ExtrasLayoutParts.h"

namespace nSampleData {

namespace {

using namespace nExtrasLayout;

enum AnimationId : uint32_t { ANIM_BACKDROP = 1, ANIM_RIBBON = 2, ANIM_ENTRY = 3, ANIM_OUTER_ENTRY = 4, ANIM_MARK = 5,
                              ANIM_PANEL = 6, ANIM_SCROLL = 7 };

const std::vector<uint32_t> kEntrySequences = {1, 2, 3, 5, 10006, 10009, 10012};
constexpr float kPictureTexelWidth = 256.0f, kPictureTexelHeight = 144.0f;

Animation backdropAnimation() {
    Animation animation = animationOf(ANIM_BACKDROP, "e_edition_bg", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_bg", 1280, 720, 0, 0, kEditionBackdropColour, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation ribbonAnimation() {
    Animation animation = animationOf(ANIM_RIBBON, "e_edition_top_ribbon", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_ribbon", 1280, 56, 0, 24, 0xFF141008u, 1),
                         messageOf(3, "m_top", 40, 36, 600, 32, 28, 1),
                         pictureOf(4, "t_icon", 24, 24, 0, 8, kEditionRibbonTexture, 24, 24, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// An entry: its face in the sequence's colour, the name, the new mark
// (object 24) and the hit quad; the rows before the first and after the
// last edition show none of it.
Animation entryAnimation(uint32_t id, const std::string& name, bool outer) {
    // One frame a sequence: the list settles, and so follows the cursor, at once.
    Animation animation = animationOf(id, name, kEntrySequences, 1);
    const size_t sets = kEntrySequences.size();
    Object group = objectOf(2, "Null_entry", "cGUIObjNull", sets);
    for (size_t set = 0; set < sets; ++set) group.sets[set].statics = {visibleParam(!outer && kEntrySequences[set] != 10012)};
    Object face = polygonOf(3, "pg_face", kEditionRowWidth, kEditionRowHeight, 0, 0, sets);
    for (size_t set = 0; set < sets; ++set) face.sets[set].statics = {colourParam(editionRowColour(kEntrySequences[set]))};
    Object mark = objectOf(24, "a_new", "cGUIObjChildAnimationRoot", sets);
    mark.statics = {floatParam("PosX", kEditionMarkX), floatParam("PosY", (kEditionRowHeight - kEditionMarkSize) / 2),
                    // its own animation starts on its one sequence, which gives its quad colour and size
                    wordParam("ChildSequenceId", 1)};
    mark.extra = childRootExtra(-1, ANIM_MARK);
    Object hit = polygonOf(5, "pg_hit", kEditionRowWidth, kEditionRowHeight, 0, 0, sets);
    hit.statics.push_back(colourParam(0));
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), group, face,
                         messageOf(4, "m_name", 20, 10, 440, 32, 24, sets), mark, hit};
    linkChildren(animation.objects, 0, {1, 5});
    linkChildren(animation.objects, 1, {2, 3, 4});
    return animation;
}

Animation markAnimation() {
    Animation animation = animationOf(ANIM_MARK, "e_edition_new_mark", {1}, 30);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         plainQuad(2, "pg_new", kEditionMarkSize, kEditionMarkSize, 0, 0, kEditionMarkColour, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The thumbnail: a plate, the edition's picture (the screen picks it) and
// the description in the GUI's language.
Animation panelAnimation() {
    Animation animation = animationOf(ANIM_PANEL, "e_edition_panel", {1}, 1);
    const float pictureX = (kEditionPanelWidth - kEditionPictureWidth) / 2;
    const float textY = pictureX + kEditionPictureHeight + 24;
    const float textWidth = kEditionPanelWidth - 2 * pictureX;
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         plainQuad(2, "pg_panel", kEditionPanelWidth, kEditionPanelHeight, 0, 0, kEditionPanelColour, 1),
                         pictureOf(3, "t_icon", kEditionPictureWidth, kEditionPictureHeight, pictureX, pictureX, 0,
                                   kPictureTexelWidth, kPictureTexelHeight, 1),
                         messageOf(4, "m_text_jpn", pictureX, textY, textWidth, 96, 22, 1),
                         messageOf(5, "m_text_eng", pictureX, textY, textWidth, 96, 22, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The list never scrolls: the screen keeps its bar hidden.
Animation scrollAnimation() {
    Animation animation = animationOf(ANIM_SCROLL, "e_edition_scroll", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_knob", 16, 96, 0, 0, 0xFFC0A890u, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

void addInstances(Layout& layout) {
    InstanceList list(layout);
    const uint32_t root = list.add("Null_extra_eEdition", 0, 0, 0);
    std::vector<uint32_t> children = {list.add("i_BG", ANIM_BACKDROP, 0, 0), list.add("i_top_ribbon", ANIM_RIBBON, 0, 0)};
    for (uint32_t i = 0; i < 10; ++i) {
        const bool outer = i == 0 || i == 9;
        children.push_back(list.add(numbered("i_eEdition_List_%02u", i), outer ? ANIM_OUTER_ENTRY : ANIM_ENTRY, kEditionListX,
                                    kEditionListY + kEditionPitch * (float(i) - 1.0f)));
    }
    children.push_back(list.add("i_panel_eIcon", ANIM_PANEL, kEditionPanelX, kEditionPanelY));
    children.push_back(list.add("i_scroll", ANIM_SCROLL, 600, kEditionListY));
    list.link(root, children);
    list.link(NONE, {root});
    list.finish();
}

}  // namespace

uint32_t editionRowColour(uint32_t sequence) {
    switch (sequence) {
    case 5:
        return 0xFF3080C0u;
    case 10006:
    case 10009:
        return 0xFF50B0F0u;
    default:
        return 0xFF403428u;
    }
}

std::vector<uint32_t> editionTextures() {
    std::vector<uint32_t> textures;
    for (uint32_t n = 0; n < 8; ++n) textures.push_back(kEditionFirstTexture + n);
    textures.push_back(kEditionRibbonTexture);
    return textures;
}

std::string editionTexturePath(uint32_t texture) {
    if (texture == kEditionRibbonTexture) return "UI\\4_menu\\43_extra\\tex\\sample_e_edition_ribbon";
    return "UI\\4_menu\\43_extra\\tex\\" + numbered("sample_e_edition_%u", texture - kEditionFirstTexture + 1);
}

Picture editionTexturePicture(uint32_t texture) {
    if (texture == kEditionRibbonTexture) return panelPicture(24, 24, {0xFF40D0F0u, 0xFF2080A0u, 0xFF101010u, 12, 2});
    // A plate naming its edition, shaded by the number.
    const uint32_t n = texture - kEditionFirstTexture + 1;
    const uint32_t top = 0xFF000000u | (0x30u + 0x10u * n) << 16 | 0x60u << 8 | (0xC0u - 0x10u * n);
    return namedPlate(uint32_t(kPictureTexelWidth), uint32_t(kPictureTexelHeight), {top, 0xFF201810u, 0xFFFFFFFFu, 12, 3},
                      "Extra Edition " + std::to_string(n));
}

Layout extraEditionLayout() {
    Layout layout;
    layout.animations = {backdropAnimation(),
                         ribbonAnimation(),
                         entryAnimation(ANIM_ENTRY, "e_edition_entry", false),
                         entryAnimation(ANIM_OUTER_ENTRY, "e_edition_entry_outer", true),
                         markAnimation(),
                         panelAnimation(),
                         scrollAnimation()};
    addInstances(layout);
    activateAll(layout);
    addOpenCloseFlows(layout, kEditionSequenceFrames);
    for (uint32_t texture : editionTextures()) {
        const Picture picture = editionTexturePicture(texture);
        layout.textures.push_back(Texture{texture, 0, float(picture.width), float(picture.height), editionTexturePath(texture), {}});
    }
    layout.fonts = {{0, kMainFont}};
    return layout;
}

}  // namespace nSampleData
