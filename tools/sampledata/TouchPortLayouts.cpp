#include "sampledata/TouchPortLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "sampledata/ExtrasLayoutParts.h"

namespace nSampleData {

namespace {

using namespace nExtrasLayout;

// One instance of the layout: its id, name, animation (0 for a null),
// place and the index of its parent in the list (NONE at the top).
struct Part {
    uint32_t id;
    std::string name;
    uint32_t animation;
    float x, y;
    uint32_t parent;
};

// The instances in list order (parents before their children), linked
// under their parents, every one active from the start.
Layout layoutOf(std::vector<Animation> animations, const std::vector<Part>& parts) {
    Layout layout;
    layout.animations = std::move(animations);
    uint32_t highest = 1;
    std::vector<uint32_t> lastChild(parts.size(), NONE);
    uint32_t lastTop = NONE;
    for (uint32_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        std::vector<Param> start = {floatParam("PosX", part.x), floatParam("PosY", part.y)};
        if (part.animation != 0) start.insert(start.begin(), {wordParam("AnimationId", part.animation), wordParam("SequenceId", 1)});
        layout.instances.push_back(
            Instance{part.id, part.name, part.animation != 0 ? "cGUIInstAnimation" : "cGUIInstNull", NONE, NONE, start, {}});
        uint32_t& previous = part.parent == NONE ? lastTop : lastChild[part.parent];
        if (previous == NONE) {
            if (part.parent == NONE) layout.rootFirstChild = i;
            else layout.instances[part.parent].child = i;
        } else {
            layout.instances[previous].next = i;
        }
        previous = i;
        highest = part.id > highest ? part.id : highest;
    }
    layout.nextInstanceId = highest + 1;
    activateAll(layout);
    layout.fonts = {{0, kMainFont}};
    return layout;
}

Animation quadAnimation(uint32_t id, const std::string& name, float width, float height, uint32_t colour) {
    Animation animation = animationOf(id, name, {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_face", width, height, 0, 0, colour, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// A plate with message objects of the given ids.
Animation textAnimation(uint32_t id, const std::string& name, const std::vector<uint32_t>& texts) {
    Animation animation = quadAnimation(id, name, 480, 48, 0xFF404040u);
    for (size_t i = 0; i < texts.size(); ++i)
        animation.objects.push_back(messageOf(texts[i], "m_text" + std::to_string(texts[i]), 8, 8 + 20.0f * float(i), 460, 20, 18, 1));
    linkUnderRoot(animation.objects);
    return animation;
}

}  // namespace

Layout touchTitleLayout() {
    enum : uint32_t { ANIM_PANEL = 1, ANIM_TEXTS = 2, ANIM_SUBTITLE = 3, ANIM_ITEM = 4, ANIM_PLAIN = 5 };
    std::vector<Animation> animations = {quadAnimation(ANIM_PANEL, "ios_carousel_panel", 200, 120, kTouchPanelColour),
                                         textAnimation(ANIM_TEXTS, "ios_texts", {4, 7}),
                                         textAnimation(ANIM_SUBTITLE, "ios_subtitle", {10, 12}),
                                         textAnimation(ANIM_ITEM, "ios_list_item", {8, 10, 15, 16}),
                                         quadAnimation(ANIM_PLAIN, "ios_part", 64, 32, 0xFF605040u)};
    // The carousel's panels 89, 90 and 85 side by side, 95 the slide.
    std::vector<Part> parts = {{2, "Null_ios_title", 0, 0, 0, NONE},
                               {74, "i_part74", ANIM_PLAIN, 40, 40, 0},
                               {75, "i_part75", ANIM_PLAIN, 120, 40, 0},
                               {96, "i_part96", ANIM_PLAIN, 200, 40, 0},
                               {31, "i_texts31", ANIM_TEXTS, 40, 600, 0},
                               {32, "i_part32", ANIM_PLAIN, 280, 40, 0},
                               {34, "i_texts34", ANIM_TEXTS, 40, 656, 0},
                               {95, "Null_slide", 0, kTouchSlideX, 0, 0},
                               {89, "i_panel89", ANIM_PANEL, kTouchMiddleX - 220, 240, 0},
                               {85, "i_panel85", ANIM_PANEL, kTouchMiddleX + 220, 240, 0},
                               {90, "i_panel90", ANIM_PANEL, kTouchMiddleX, 240, 0},
                               {82, "i_subtitle82", ANIM_SUBTITLE, 640, 600, 0},
                               {36, "i_part36", ANIM_PLAIN, 360, 40, 0},
                               {35, "i_part35", ANIM_PLAIN, 440, 40, 0},
                               {42, "Null_list", 0, 800, 120, 0}};
    parts.push_back({17, "i_list_item", ANIM_ITEM, 0, 0, uint32_t(parts.size() - 1)});
    return layoutOf(std::move(animations), parts);
}

Layout touchTitleMainLayout() {
    std::vector<Animation> animations = {quadAnimation(1, "ios_main_part", 96, 48, 0xFF506070u)};
    std::vector<Part> parts = {{2, "Null_ios_title_main", 0, 0, 0, NONE}};
    float x = 40;
    for (uint32_t id : {64u, 66u, 65u, 67u, 70u, 72u, 74u}) {
        parts.push_back({id, "i_part" + std::to_string(id), 1, x, 320, 0});
        x += 112;
    }
    return layoutOf(std::move(animations), parts);
}

Layout touchManualLayout() {
    // The pictures 3-5 sit in the first animation instance, the title.
    Animation title = quadAnimation(1, "manual_title", 640, 48, 0xFF304050u);
    for (uint32_t id : {3u, 4u, 5u})
        title.objects.push_back(pictureOf(id, "t_image" + std::to_string(id), 160, 120, 40 + 180.0f * float(id - 3), 80, 0, 160, 120, 1));
    linkUnderRoot(title.objects);
    std::vector<Animation> animations = {title, quadAnimation(2, "manual_part", 160, 48, 0xFF405060u)};
    std::vector<Part> parts = {{2, "i_title_hyoji", 1, 0, 0, NONE}, {3, "i_genre_hyoji", 2, 0, 300, NONE}};
    uint32_t id = 4;
    float y = 360;
    for (const char* name : {"i_panel_kihon", "i_panel_hotei", "i_panel_tantei", "i_panel_baishin", "i_panel_kyodo",
                             "i_panel_hozon", "i_panel_kenri"}) {
        parts.push_back({id++, name, 2, 40, y, NONE});
        y += 48;
    }
    for (const char* name : {"i_arrow_LEFT", "i_arrow_RIGHT", "i_page_no", "i_return_button"})
        parts.push_back({id++, name, 2, 600 + 180.0f * float(id - 12), 640, NONE});
    Layout layout = layoutOf(std::move(animations), parts);
    // The pictures the manual puts into its three images.
    for (uint32_t texture : {6u, 12u, 13u}) layout.textures.push_back(Texture{texture, 0, 160, 120, {}, {}});
    return layout;
}

Layout touchEvtcutLayout() {
    std::vector<Animation> animations = {quadAnimation(1, "evtcut_part", 128, 72, 0xFF705040u)};
    std::vector<Part> parts = {{2, "Null_ios_ex_evtcut", 0, 0, 0, NONE}};
    float x = 40;
    for (uint32_t id : {9u, 6u, 5u, 4u}) {
        parts.push_back({id, "i_part" + std::to_string(id), 1, x, 200, 0});
        x += 160;
    }
    return layoutOf(std::move(animations), parts);
}

}  // namespace nSampleData
