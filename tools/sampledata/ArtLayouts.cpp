#include "sampledata/ArtLayouts.h"

#include <string>
#include <vector>

#include "sampledata/ExtrasLayoutParts.h"

namespace nSampleData {

namespace {

using namespace nExtrasLayout;

enum AnimationId : uint32_t {
    ANIM_BACKDROP = 1, ANIM_RIBBON = 2, ANIM_MENU_ENTRY = 3, ANIM_PICTURE_ROW = 4, ANIM_MOVIE_ROW = 5, ANIM_NEW_MARK = 6,
    ANIM_PREVIEW = 7, ANIM_TABS = 8, ANIM_ARROW = 9, ANIM_PLATE = 10, ANIM_SCROLL = 11, ANIM_CURTAIN = 12, ANIM_WINDOW = 13,
    ANIM_MOVIE_PREVIEW = 14, ANIM_WINDOW2 = 15
};

const std::vector<uint32_t> kRowSequences = {1,       2,       3,       5,       10009,   10012,
                                             1000008, 1000010, 1000012, 1000013, 1000014, 1000015};
const std::vector<uint32_t> kPartSequences = {1, 2, 3, 10009, 10012};

Animation rowAnimation(uint32_t id, const std::string& name, const std::string& nameText) {
    return listRowAnimation(id, name, kRowSequences, kArtRowFrames, kArtRowWidth, kArtRowHeight, nameText,
                            {{24, "a_new", kArtNewMarkX, ANIM_NEW_MARK}}, kArtMarkSize);
}

// A part with its plate and, where named, one picture or text object.
Animation partAnimation(uint32_t id, const std::string& name, float width, float height, uint32_t colour,
                        std::vector<Object> extras) {
    Animation animation = animationOf(id, name, kPartSequences, kArtRowFrames);
    const size_t sets = kPartSequences.size();
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), plainQuad(2, "pg_plate", width, height, 0, 0, colour, sets)};
    for (Object& extra : extras) {
        extra.sets.resize(sets);
        animation.objects.push_back(std::move(extra));
    }
    linkUnderRoot(animation.objects);
    return animation;
}

Animation curtainAnimation() {
    const std::vector<uint32_t> sequences = {1, 10000, 10001, 1000028, 1000029, 1000030, 1000031};
    Animation animation = animationOf(ANIM_CURTAIN, "art_theater", sequences, kArtRowFrames);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sequences.size()),
                         plainQuad(2, "pg_curtain", 512, 288, 0, 0, 0xFF2020A0u, sequences.size())};
    linkUnderRoot(animation.objects);
    return animation;
}

// The subtitle windows' sequences: the name plate shows in 1 and in the
// curtain's 10000 and 10001, not in the plain 1000026, 1000028 and 1000029.
const std::vector<uint32_t> kWindowSequences = {1, 10000, 10001, 1000026, 1000028, 1000029};

Object windowText(uint32_t id, const std::string& name, const ArtTextBox& box, float windowY, size_t sets) {
    return messageOf(id, name, box.x - kArtWindowX, box.y - windowY, box.width, box.height, kArtWindowTextSize, sets);
}

// A text's plate: kArtWindowMargin around it, left and right, and the
// window's height.
Object windowPlate(uint32_t id, const std::string& name, const ArtTextBox& box, size_t sets) {
    return plainQuad(id, name, box.width + 2 * kArtWindowMargin, kArtWindowHeight, box.x - kArtWindowX - kArtWindowMargin,
                     0, kArtWindowColour, sets);
}

Animation windowAnimation() {
    Animation animation = animationOf(ANIM_WINDOW, "art_window", kWindowSequences, kArtRowFrames);
    const size_t sets = kWindowSequences.size();
    std::vector<Object> objects = {objectOf(1, "root", "cGUIObjRoot", sets),
                                   windowPlate(2, "pg_line", kArtLine1Box, sets),
                                   windowText(3, "m_subtitles_eng", kArtLine1Box, kArtWindowY, sets),
                                   objectOf(4, "Null_name", "cGUIObjNull", sets),
                                   windowPlate(5, "pg_name", kArtNameBox, sets),
                                   windowText(6, "m_name_eng", kArtNameBox, kArtWindowY, sets)};
    for (size_t set = 0; set < sets; ++set) objects[3].sets[set].statics = {visibleParam(kWindowSequences[set] < 1000000)};
    linkChildren(objects, 0, {1, 2, 3});
    linkChildren(objects, 3, {4, 5});
    animation.objects = std::move(objects);
    return animation;
}

Animation window2Animation() {
    Animation animation = animationOf(ANIM_WINDOW2, "art_window2", kWindowSequences, kArtRowFrames);
    const size_t sets = kWindowSequences.size();
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), windowPlate(2, "pg_line", kArtLine2Box, sets),
                         windowText(3, "m_subtitles2_eng", kArtLine2Box, kArtWindow2Y, sets)};
    linkUnderRoot(animation.objects);
    return animation;
}

void addInstances(Layout& layout) {
    InstanceList list(layout);
    const uint32_t background = list.add("i_BG", ANIM_BACKDROP, 0, 0);
    const uint32_t ribbon = list.add("i_top_ribbon", ANIM_RIBBON, 0, 0);
    const uint32_t menu = list.add("Null_artMenu", 0, 0, 0);
    const std::vector<uint32_t> entries = {list.add("i_artMenu_00", ANIM_MENU_ENTRY, kArtListX, kArtListY),
                                           list.add("i_artMenu_01", ANIM_MENU_ENTRY, kArtListX, kArtListY + kArtPitch)};
    const uint32_t pictures = list.add("Null_artPicture", 0, 0, 0);
    std::vector<uint32_t> pictureParts;
    for (uint32_t i = 0; i < 10; ++i)
        pictureParts.push_back(
            list.add(numbered("i_artPicList_%02u", i), ANIM_PICTURE_ROW, kArtListX, kArtListY + kArtPitch * (float(i) - 1.0f)));
    pictureParts.push_back(list.add("i_panel_artPic", ANIM_PREVIEW, kArtPreviewX, kArtPreviewY));
    pictureParts.push_back(list.add("i_testimony", ANIM_TABS, kArtListX, 120, 1000023));
    pictureParts.push_back(list.add("i_listName_a", ANIM_PLATE, kArtPlateX, kArtPlateY));
    pictureParts.push_back(list.add("i_arrowSmall_L", ANIM_ARROW, 96, 84));
    pictureParts.push_back(list.add("i_arrowSmall_R", ANIM_ARROW, 560, 84));
    pictureParts.push_back(list.add("i_scroll", ANIM_SCROLL, 632, kArtListY));
    const uint32_t movies = list.add("Null_movie", 0, 0, 0);
    std::vector<uint32_t> movieParts;
    for (uint32_t i = 0; i < 9; ++i)
        movieParts.push_back(list.add(numbered("i_artPicList_big_%03u", 10 * i), ANIM_MOVIE_ROW, kArtListX,
                                      kArtListY + kArtPitch * (float(i) - 1.0f)));
    movieParts.push_back(list.add("i_panel_moviePic", ANIM_MOVIE_PREVIEW, kArtPreviewX, kArtPreviewY));
    movieParts.push_back(list.add("i_scroll_m", ANIM_SCROLL, 632, kArtListY));
    const uint32_t theater = list.add("Null_theaterAll", 0, 0, 0);
    const std::vector<uint32_t> theaterParts = {list.add("i_theater", ANIM_CURTAIN, kArtPreviewX, kArtPreviewY),
                                                list.add("i_window", ANIM_WINDOW, kArtWindowX, kArtWindowY),
                                                list.add("i_window2", ANIM_WINDOW2, kArtWindowX, kArtWindow2Y)};
    list.link(menu, entries);
    list.link(pictures, pictureParts);
    list.link(movies, movieParts);
    list.link(theater, theaterParts);
    list.link(NONE, {background, ribbon, menu, pictures, movies, theater});
    list.finish();
}

}  // namespace

Layout artLayout() {
    Layout layout;
    layout.animations = {
        backdropAnimation(ANIM_BACKDROP, "art_bg", kArtBackdropColour),
        ribbonAnimation(ANIM_RIBBON, "art_top_ribbon"),
        menuEntryOf(rowAnimation(ANIM_MENU_ENTRY, "art_menu_entry", "m_name")),
        rowAnimation(ANIM_PICTURE_ROW, "art_picture_row", "m_name"),
        rowAnimation(ANIM_MOVIE_ROW, "art_movie_row", "m_name2"),
        markSquareAnimation(ANIM_NEW_MARK, "art_new_mark", kArtMarkSize, kArtNewMarkColour),
        partAnimation(ANIM_PREVIEW, "art_preview", kArtPreviewWidth + 32, kArtPreviewHeight + 32, 0xFF483828u,
                      {pictureOf(3, "t_artPic", kArtPreviewWidth, kArtPreviewHeight, 16, 16, kArtPreviewTexture,
                                 kArtPreviewWidth, kArtPreviewHeight, 1)}),
        tabStripAnimation(ANIM_TABS, "art_tabs", {1, 1000023, 1000025, 10012}),
        partAnimation(ANIM_ARROW, "art_arrow", 32, 32, 0xFFC0A890u, {}),
        partAnimation(ANIM_PLATE, "art_list_name", 400, 40, 0xFF584030u,
                      {messageIn(3, "m_name_list", kPlateTextBox, 24, 1), objectOf(4, "Null", "cGUIObjNull", 1),
                       objectOf(5, "Null_DLC", "cGUIObjNull", 1)}),
        partAnimation(ANIM_SCROLL, "art_scroll", 16, 96, 0xFFC0A890u, {}),
        curtainAnimation(),
        windowAnimation(),
        window2Animation(),
        partAnimation(ANIM_MOVIE_PREVIEW, "art_movie_preview", kArtPreviewWidth + 32, kArtPreviewHeight + 32, 0xFF483828u,
                      {pictureOf(3, "t_moviePic", kArtPreviewWidth, kArtPreviewHeight, 16, 16, 0, kArtPreviewWidth,
                                 kArtPreviewHeight, 1)}),
    };
    addInstances(layout);
    activateAll(layout);
    addOpenCloseFlows(layout, kArtRowFrames);
    // The preview's texture entry starts empty: the screen fills it.
    layout.textures.push_back(Texture{kArtPreviewTexture, 0, kArtPreviewWidth, kArtPreviewHeight, {}, {}});
    layout.fonts = {{0, kMainFont}};
    return layout;
}

}  // namespace nSampleData
