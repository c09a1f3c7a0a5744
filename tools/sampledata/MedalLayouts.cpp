#include "sampledata/MedalLayouts.h"

#include <algorithm>
#include <cstdio>

#include "sampledata/ExtrasLayoutParts.h"

namespace nSampleData {

namespace {

using namespace nExtrasLayout;

enum AnimationId : uint32_t {
    ANIM_BACKDROP = 1,
    ANIM_RIBBON = 2,
    ANIM_ICON = 3,
    ANIM_MARK = 4,
    ANIM_BIG_MEDAL = 5,
    ANIM_ALPHA = 6,
    ANIM_WINDOW = 7,
    ANIM_LINE = 8,
    ANIM_OUTER_LINE = 9,
    ANIM_SCROLL = 10
};

const std::vector<uint32_t> kIconSequences = {1, 5};
const std::vector<uint32_t> kWindowSequences = {1, 2, 3, 10012};
const std::vector<uint32_t> kLineSequences = {1, 2, 3, 10012, 1000015, 1000016, 1000017, 1000018, 1000019, 1000020};

// The side of texture `texture`'s square picture.
float texelsOf(uint32_t texture) {
    if (texture == kMedalCheckTexture) return 32.0f;
    return texture == kMedalRibbonTexture ? 24.0f : 64.0f;
}

// A square picture of `size` showing all of texture `texture`; a medal's
// picture leaves the texture to the screen, which picks it by medal.
Object pictureObjectOf(uint32_t id, const std::string& name, float size, float x, float y, uint32_t texture, size_t sets) {
    const bool fixed = texture == kMedalCheckTexture || texture == kMedalRibbonTexture;
    const float texels = texelsOf(texture);
    return pictureOf(id, name, size, size, x, y, fixed ? texture : 0, texels, texels, sets);
}

// A colour adjust whose frame 0 leaves its children as they are and whose
// frame 1 darkens them: the screen pins the frame by the earned bit.
Object lockAdjustOf(uint32_t id, const std::string& name, size_t sets) {
    Object adjust = objectOf(id, name, "cGUIObjColorAdjust", sets);
    const float locked = kMedalLockedScale;
    for (ParamSet& set : adjust.sets)
        set.keyed = {keyedVector("ColorScale", {{0, {1, 1, 1, 1}}, {1, {locked, locked, locked, 1}}}, 0)};
    return adjust;
}

Animation backdropAnimation() {
    Animation animation = animationOf(ANIM_BACKDROP, "medal_bg", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_bg", 1280, 720, 0, 0, kMedalBackdropColour, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The caption on its band, the ribbon icon after it (the screen places it).
Animation ribbonAnimation() {
    Animation animation = animationOf(ANIM_RIBBON, "medal_top_ribbon", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_ribbon", 1280, 56, 0, 24, 0xFF201408u, 1),
                         messageOf(3, "m_top", 40, 36, 600, 32, 28, 1), pictureObjectOf(4, "t_icon", 24, 0, 8, kMedalRibbonTexture, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// A grid icon: the frame and the picture each under a colour adjust, the
// new mark over the corner, the hit quad over the icon.
Animation iconAnimation() {
    Animation animation = animationOf(ANIM_ICON, "medal_icon", kIconSequences, 1);
    const size_t sets = kIconSequences.size();
    const float border = kMedalFrameBorder;
    Object frame = polygonOf(3, "pg_frame", kMedalIconSize + 2 * border, kMedalIconSize + 2 * border, -border, -border, sets);
    frame.sets[0].statics = {colourParam(kMedalFramePlain)};
    frame.sets[1].statics = {colourParam(kMedalFrameCursor)};
    Object mark = objectOf(6, "a_mark", "cGUIObjChildAnimationRoot", sets);
    mark.statics = {floatParam("PosX", kMedalMarkX), floatParam("PosY", kMedalMarkY),
                    // its own animation starts on its one sequence, which gives its quad colour and size
                    wordParam("ChildSequenceId", 1)};
    mark.extra = childRootExtra(-1, ANIM_MARK);
    Object hit = polygonOf(7, "pg_hit", kMedalIconSize, kMedalIconSize, 0, 0, sets);
    hit.statics.push_back(colourParam(0));
    animation.objects = {
        objectOf(1, "root", "cGUIObjRoot", sets),                                                    // 0
        lockAdjustOf(2, "ColorAdjust_color", sets),                                                  // 1
        frame,                                                                                       // 2
        lockAdjustOf(4, "ColorAdjust_icon", sets),                                                   // 3
        pictureObjectOf(5, "t_medalIcon", kMedalIconSize, 0, 0, kMedalFirstTexture, sets),                // 4
        mark,                                                                                        // 5
        hit,                                                                                         // 6
    };
    linkChildren(animation.objects, 0, {1, 3, 5, 6});
    linkChildren(animation.objects, 1, {2});
    linkChildren(animation.objects, 3, {4});
    return animation;
}

Animation markAnimation() {
    Animation animation = animationOf(ANIM_MARK, "medal_new_mark", {1}, 30);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         plainQuad(2, "pg_new", kMedalMarkSize, kMedalMarkSize, 0, 0, kMedalMarkColour, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The large medal in screen pixels (its instance stands at the origin).
Animation bigMedalAnimation() {
    Animation animation = animationOf(ANIM_BIG_MEDAL, "medal_big", {1}, 1);
    const float border = kMedalFrameBorder;
    const float textWidth = 1280.0f - 56.0f - kBigMedalTextX;
    animation.objects = {
        objectOf(1, "root", "cGUIObjRoot", 1),                                                                      // 0
        lockAdjustOf(2, "ColorAdjust_color", 1),                                                                    // 1
        plainQuad(3, "pg_frame", kBigMedalSize + 2 * border, kBigMedalSize + 2 * border, kBigMedalX - border,
                  kBigMedalY - border, kMedalFramePlain, 1),                                                        // 2
        lockAdjustOf(4, "ColorAdjust_icon", 1),                                                                     // 3
        pictureObjectOf(5, "t_medalIcon_big", kBigMedalSize, kBigMedalX, kBigMedalY, kMedalFirstTexture, 1),              // 4
        messageOf(6, "m_name", kBigMedalTextX, kBigMedalNameY, textWidth, 32, 28, 1),                               // 5
        messageOf(7, "m_mText_jpn", kBigMedalTextX, kBigMedalTextY, textWidth, 160, 22, 1),                         // 6
        messageOf(8, "m_mText_eng", kBigMedalTextX, kBigMedalTextY, textWidth, 160, 22, 1),                         // 7
    };
    linkChildren(animation.objects, 0, {1, 3, 5, 6, 7});
    linkChildren(animation.objects, 1, {2});
    linkChildren(animation.objects, 3, {4});
    return animation;
}

Animation alphaAnimation() {
    Animation animation = animationOf(ANIM_ALPHA, "medal_alpha", kWindowSequences, kMedalSequenceFrames);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 4),
                         plainQuad(2, "pg_alpha", 1280, kProgressAlphaHeight, 0, 0, kProgressAlphaColour, 4)};
    animation.objects[1].sets[3].statics = {visibleParam(false)};
    for (size_t set = 0; set < 3; ++set) animation.objects[1].sets[set].statics = {visibleParam(true)};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation windowAnimation() {
    Animation animation = animationOf(ANIM_WINDOW, "medal_p_window", kWindowSequences, kMedalSequenceFrames);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 4),
                         plainQuad(2, "pg_window", kProgressWindowWidth, kProgressWindowHeight, kProgressWindowX,
                                   kProgressWindowY, kProgressWindowColour, 4)};
    for (size_t set = 0; set < 4; ++set) animation.objects[1].sets[set].statics = {visibleParam(set != 3)};
    linkUnderRoot(animation.objects);
    return animation;
}

// A line: its plate, text and check mark under one null, hidden in 10012
// (a line past the list's end) and, for the lines above and below the
// view, in every sequence.
Animation lineAnimation(uint32_t id, const std::string& name, bool outer) {
    Animation animation = animationOf(id, name, kLineSequences, kMedalSequenceFrames);
    const size_t sets = kLineSequences.size();
    Object group = objectOf(2, "Null_line", "cGUIObjNull", sets);
    for (size_t set = 0; set < sets; ++set) group.sets[set].statics = {visibleParam(!outer && kLineSequences[set] != 10012)};
    const float checkY = (kProgressLineHeight - kProgressCheckSize) / 2;
    animation.objects = {
        objectOf(1, "root", "cGUIObjRoot", sets),
        group,
        plainQuad(3, "pg_line", kProgressLineWidth, kProgressLineHeight, 0, 0, kProgressLineColour, sets),
        messageOf(4, "m_proText", 16, 18, 560, 32, 22, sets),
        pictureObjectOf(5, "t_checkMark", kProgressCheckSize, kProgressCheckX, checkY, kMedalCheckTexture, sets),
    };
    linkChildren(animation.objects, 0, {1});
    linkChildren(animation.objects, 1, {2, 3, 4});
    return animation;
}

// The window's bar: track and knob as the scroll bar reads them.
Animation scrollAnimation() {
    Animation animation = animationOf(ANIM_SCROLL, "medal_scroll", kWindowSequences, 1);
    const size_t sets = animation.sequences.size();
    Object track = objectOf(3, "Null_empty", "cGUIObjNull", sets);
    track.statics = {floatParam("SclY", 260.0f)};
    Object knob = objectOf(4, "nob", "cGUIObjNull", sets);
    knob.statics = {floatParam("SclY", 100.0f)};
    Object hit = polygonOf(6, "pg_hit_size", 40, 320, -20, -160, sets);
    hit.statics.push_back(colourParam(0));
    Object oldHit = hit, newHit = hit;
    oldHit.id = 7, oldHit.name = "pg_hit_old";
    newHit.id = 8, newHit.name = "pg_hit_new";
    // The bar shows in every sequence but 10012.
    Object bar = objectOf(2, "Null", "cGUIObjNull", sets);
    for (size_t set = 0; set < sets; ++set) bar.sets[set].statics = {visibleParam(kWindowSequences[set] != 10012)};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets),
                         bar,
                         track,
                         knob,
                         // One unit tall: the knob's scale is its length.
                         plainQuad(5, "pg_knob", 16, 1, -8, -0.5f, 0xFFC0A890u, sets),
                         hit,
                         oldHit,
                         newHit};
    linkChildren(animation.objects, 0, {1});
    linkChildren(animation.objects, 1, {2, 3, 5, 6, 7});
    linkChildren(animation.objects, 3, {4});
    return animation;
}

// Parents stand before their children.
void addInstances(Layout& layout) {
    InstanceList list(layout);
    const uint32_t root = list.add("Null_extra_medal", 0, 0, 0);
    const uint32_t backdrop = list.add("i_BG", ANIM_BACKDROP, 0, 0);
    const uint32_t ribbon = list.add("i_top_ribbon", ANIM_RIBBON, 0, 0);
    const uint32_t grid = list.add("Null_medalIcon", 0, kMedalGridX, kMedalGridY);
    std::vector<uint32_t> icons;
    for (uint32_t i = 0; i < 30; ++i)
        icons.push_back(list.add(numbered("i_medalIcon_%02u", i), ANIM_ICON, kMedalPitch * float(i % 6), kMedalPitch * float(i / 6)));
    list.link(grid, icons);
    const uint32_t bigMedal = list.add("i_bigMedal", ANIM_BIG_MEDAL, 0, 0);
    const uint32_t progress = list.add("Null_progress", 0, 0, 0);
    std::vector<uint32_t> parts = {list.add("i_alpha", ANIM_ALPHA, 0, 0, 10012), list.add("i_p_window", ANIM_WINDOW, 0, 0, 10012)};
    for (uint32_t k = 0; k < 7; ++k) {
        const float y = kProgressLineY + kProgressLinePitch * (float(k) - 1.0f);
        parts.push_back(list.add(numbered("i_progress_box%u", k), k == 0 || k == 6 ? ANIM_OUTER_LINE : ANIM_LINE, kProgressLineX, y, 10012));
    }
    parts.push_back(list.add("i_scroll", ANIM_SCROLL, kProgressScrollX, kProgressLineY + 2 * kProgressLinePitch + kProgressLineHeight / 2,
                             10012));
    list.link(progress, parts);
    list.link(root, {backdrop, ribbon, grid, bigMedal, progress});
    list.link(NONE, {root});
    list.finish();
}

// Medal i's colour: hues around the wheel, six a row.
uint32_t medalColour(uint32_t medal) {
    static const uint32_t kHues[6] = {0xFF3040E0u, 0xFF30A0F0u, 0xFF40C060u, 0xFFC0A030u, 0xFFD04080u, 0xFF8040C0u};
    const uint32_t hue = kHues[medal % 6];
    // Later rows are lighter.
    const uint32_t lift = 0x0A0A0Au * (medal / 6);
    uint32_t colour = 0xFF000000u;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = std::min<uint32_t>(0xFF, ((hue >> shift) & 0xFF) + ((lift >> shift) & 0xFF));
        colour |= channel << shift;
    }
    return colour;
}

}  // namespace

std::vector<uint32_t> medalTextures() {
    std::vector<uint32_t> textures;
    for (uint32_t i = 0; i < 30; ++i) textures.push_back(kMedalFirstTexture + i);
    textures.push_back(kMedalCheckTexture);
    textures.push_back(kMedalRibbonTexture);
    return textures;
}

std::string medalTexturePath(uint32_t texture) {
    if (texture == kMedalCheckTexture) return "UI\\4_menu\\43_extra\\tex\\sample_medal_check";
    if (texture == kMedalRibbonTexture) return "UI\\4_menu\\43_extra\\tex\\sample_medal_ribbon";
    return "UI\\4_menu\\43_extra\\tex\\" + numbered("sample_medal_%02u", texture - kMedalFirstTexture);
}

Picture medalTexturePicture(uint32_t texture) {
    const uint32_t texels = uint32_t(texelsOf(texture));
    if (texture == kMedalCheckTexture) return panelPicture(texels, texels, {0xFF60E060u, 0xFF209020u, 0xFFFFFFFFu, 6, 3});
    if (texture == kMedalRibbonTexture) return panelPicture(texels, texels, {0xFF40D0F0u, 0xFF2080A0u, 0xFF101010u, 12, 2});
    // A round medal, light at the top, with a white rim.
    const uint32_t colour = medalColour(texture - kMedalFirstTexture);
    const uint32_t dark = 0xFF000000u | ((colour & 0xFEFEFEu) >> 1);
    return panelPicture(texels, texels, {colour, dark, 0xFFFFFFFFu, texels / 2, 4});
}

Layout medalLayout() {
    Layout layout;
    layout.animations = {backdropAnimation(), ribbonAnimation(),   iconAnimation(),
                         markAnimation(),     bigMedalAnimation(), alphaAnimation(),
                         windowAnimation(),   lineAnimation(ANIM_LINE, "medal_progress_box", false),
                         lineAnimation(ANIM_OUTER_LINE, "medal_progress_box_outer", true), scrollAnimation()};
    addInstances(layout);
    activateAll(layout);
    addOpenCloseFlows(layout, kMedalSequenceFrames);
    for (uint32_t texture : medalTextures()) {
        const Picture picture = medalTexturePicture(texture);
        layout.textures.push_back(Texture{texture, 0, float(picture.width), float(picture.height), medalTexturePath(texture), {}});
    }
    layout.fonts = {{0, kMainFont}};
    return layout;
}

}  // namespace nSampleData
