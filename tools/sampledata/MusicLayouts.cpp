#include "sampledata/MusicLayouts.h"

#include <string>
#include <vector>

#include "sampledata/ExtrasLayoutParts.h"

namespace nSampleData {

namespace {

using namespace nExtrasLayout;

enum AnimationId : uint32_t {
    ANIM_BACKDROP = 1, ANIM_RIBBON = 2, ANIM_ENTRY = 3, ANIM_ROW = 4, ANIM_NEW_MARK = 5, ANIM_PLAYING_MARK = 6,
    ANIM_SONG_PANEL = 7, ANIM_VOICE_PANEL = 8, ANIM_PLATE = 9, ANIM_ARROW = 10, ANIM_CATEGORY_TABS = 11, ANIM_SCROLL = 12,
    ANIM_CHARACTER_TABS = 13, ANIM_FIRST_TAB = 14
};
// The song list's three category tabs, then the voice panel's six
// character tabs, each with a colour of its own.
constexpr uint32_t kCategoryTabs = 3, kCharacterTabs = 6;
std::vector<uint32_t> tabSequences() { return {1, 1000017, 1000018, 1000021}; }

// Open 2, rest 1, close 3, cursor 5, decided 10009, off 10012 and the six
// one-row scroll sequences.
const std::vector<uint32_t> kRowSequences = {1,       2,       3,       5,       10009,  10012,
                                             1000008, 1000010, 1000012, 1000013, 1000014, 1000015};
const std::vector<uint32_t> kPartSequences = {1, 2, 3, 10009};

// A song or voice row (and a menu entry): its face in the sequence's
// colour, name and number, the new mark (object 24), the playing mark
// (object 25) and the hit quad.
Animation rowAnimation(uint32_t id, const std::string& name) {
    return listRowAnimation(id, name, kRowSequences, kMusicRowFrames, kMusicRowWidth, kMusicRowHeight, "m_name",
                            {{24, "a_new", kMusicNewMarkX, ANIM_NEW_MARK}, {25, "a_playing", kMusicPlayingMarkX, ANIM_PLAYING_MARK}},
                            kMusicMarkSize);
}

Animation songPanelAnimation() {
    Animation animation = animationOf(ANIM_SONG_PANEL, "music_song_panel", kPartSequences, kMusicRowFrames);
    const size_t sets = kPartSequences.size();
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), plainQuad(2, "pg_panel", 512, 400, 0, 0, kMusicSongPanelColour, sets),
                         messageIn(3, "m_name_s_jpn", kMusicSongTitleBox, 28, sets),
                         messageIn(4, "m_text_s_jpn", kMusicSongTextBox, 22, sets)};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation voicePanelAnimation() {
    Animation animation = animationOf(ANIM_VOICE_PANEL, "music_voice_panel", kPartSequences, kMusicRowFrames);
    const size_t sets = kPartSequences.size();
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets),
                         pictureOf(2, "t_preview", kMusicPreviewWidth, kMusicPreviewHeight, 0, 0, kMusicPreviewTexture,
                                   kMusicPreviewWidth, kMusicPreviewHeight, sets)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The name plates: the song plate also holds the base and add-on nulls.
Animation plateAnimation() {
    Animation animation = animationOf(ANIM_PLATE, "music_list_name", kPartSequences, kMusicRowFrames);
    const size_t sets = kPartSequences.size();
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), plainQuad(2, "pg_plate", 400, 40, 0, 0, kPlateColour, sets),
                         messageIn(3, "m_name_list", kPlateTextBox, 24, sets), objectOf(4, "Null", "cGUIObjNull", sets),
                         objectOf(5, "Null_DLC", "cGUIObjNull", sets)};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation arrowAnimation() {
    Animation animation = animationOf(ANIM_ARROW, "music_arrow", kPartSequences, kMusicRowFrames);
    const size_t sets = kPartSequences.size();
    Object hit = polygonOf(3, "pg_hit", kMusicArrowSize, kMusicArrowSize, 0, 0, sets);
    hit.statics.push_back(colourParam(0));
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets),
                         plainQuad(2, "pg_arrow", kMusicArrowSize, kMusicArrowSize, 0, 0, 0xFFC0A890u, sets), hit};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation scrollAnimation() {
    Animation animation = animationOf(ANIM_SCROLL, "music_scroll", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), plainQuad(2, "pg_knob", 16, 96, 0, 0, 0xFFC0A890u, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

void addInstances(Layout& layout) {
    InstanceList list(layout);
    const uint32_t background = list.add("i_BG", ANIM_BACKDROP, 0, 0);
    const uint32_t ribbon = list.add("i_top_music", ANIM_RIBBON, 0, 0);
    const uint32_t menu = list.add("Null_musicMenu", 0, 0, 0);
    std::vector<uint32_t> entries;
    for (uint32_t i = 0; i < 2; ++i)
        entries.push_back(list.add(numbered("i_musicMenu_%02u", i), ANIM_ENTRY, kMusicListX, kMusicListY + kMusicPitch * float(i)));
    const uint32_t songs = list.add("Null_songs", 0, 0, 0);
    std::vector<uint32_t> songParts;
    for (uint32_t i = 0; i < 9; ++i)
        songParts.push_back(
            list.add(numbered("i_musicList_%02u_s", i), ANIM_ROW, kMusicListX, kMusicListY + kMusicPitch * (float(i) - 1.0f)));
    songParts.push_back(list.add("i_testimony_s", ANIM_CATEGORY_TABS, kMusicListX, 136, 1000017));
    songParts.push_back(list.add("i_panel_songs", ANIM_SONG_PANEL, kMusicSongPanelX, kMusicSongPanelY));
    songParts.push_back(list.add("i_listName_s", ANIM_PLATE, kMusicPlateX, kMusicPlateY));
    songParts.push_back(list.add("i_arrowSmall_L_s", ANIM_ARROW, 96, 92));
    songParts.push_back(list.add("i_arrowSmall_R_s", ANIM_ARROW, 560, 92));
    songParts.push_back(list.add("i_scroll", ANIM_SCROLL, 632, kMusicListY));
    const uint32_t voices = list.add("Null_voice", 0, 0, 0);
    std::vector<uint32_t> voiceParts;
    for (uint32_t i = 0; i < 7; ++i)
        voiceParts.push_back(list.add(numbered("i_musicList_%02u", i), ANIM_ROW, kMusicListX, kMusicListY + kMusicPitch * float(i)));
    voiceParts.push_back(list.add("i_testimony", ANIM_CHARACTER_TABS, kMusicListX, 136, 1000021));
    voiceParts.push_back(list.add("i_panel_voice", ANIM_VOICE_PANEL, kMusicPreviewX, kMusicPreviewY));
    voiceParts.push_back(list.add("i_listName", ANIM_PLATE, kMusicPlateX, kMusicPlateY));
    voiceParts.push_back(list.add("i_arrowSmall_L", ANIM_ARROW, 96, 92));
    voiceParts.push_back(list.add("i_arrowSmall_R", ANIM_ARROW, 560, 92));
    list.link(menu, entries);
    list.link(songs, songParts);
    list.link(voices, voiceParts);
    list.link(NONE, {background, ribbon, menu, songs, voices});
    list.finish();
}

}  // namespace

uint32_t musicRowColour(uint32_t sequence) { return listRowColour(sequence); }

Layout musicLayout() {
    Layout layout;
    layout.animations = {backdropAnimation(ANIM_BACKDROP, "music_bg", kMusicBackdropColour),
                         ribbonAnimation(ANIM_RIBBON, "music_top"),
                         menuEntryOf(rowAnimation(ANIM_ENTRY, "music_menu_entry")),
                         rowAnimation(ANIM_ROW, "music_list_row"),
                         markSquareAnimation(ANIM_NEW_MARK, "music_new_mark", kMusicMarkSize, kMusicNewMarkColour),
                         markSquareAnimation(ANIM_PLAYING_MARK, "music_playing_mark", kMusicMarkSize, kMusicPlayingMarkColour),
                         songPanelAnimation(),
                         voicePanelAnimation(),
                         plateAnimation(),
                         arrowAnimation(),
                         tabBarAnimation(ANIM_CATEGORY_TABS, "music_category_tabs", tabSequences(), ANIM_FIRST_TAB, kCategoryTabs),
                         scrollAnimation(),
                         tabBarAnimation(ANIM_CHARACTER_TABS, "music_character_tabs", tabSequences(), ANIM_FIRST_TAB + kCategoryTabs,
                                         kCharacterTabs)};
    for (uint32_t tab = 0; tab < kCategoryTabs + kCharacterTabs; ++tab)
        layout.animations.push_back(tabAnimation(ANIM_FIRST_TAB + tab, numbered("music_tab_%02u", tab), tab));
    addInstances(layout);
    activateAll(layout);
    addOpenCloseFlows(layout, kMusicRowFrames);
    // The preview's entry starts empty, as the changing room's does.
    layout.textures.push_back(Texture{kMusicPreviewTexture, 0, kMusicPreviewWidth, kMusicPreviewHeight, {}, {}});
    layout.fonts = {{0, kMainFont}};
    return layout;
}

}  // namespace nSampleData
