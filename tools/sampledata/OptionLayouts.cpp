#include "sampledata/OptionLayouts.h"

#include <cstdio>

#include "sampledata/KeyIconSheets.h"
#include "sampledata/LayoutParts.h"

namespace nSampleData {

namespace {

using namespace nGuiLayoutFixture;
using nLayoutParts::animationOf;
using nLayoutParts::colourParam;
using nLayoutParts::messageOf;
using nLayoutParts::objectOf;
using nLayoutParts::polygonOf;
using nLayoutParts::visibleParam;

enum AnimationId : uint32_t {
    ANIM_PANEL = 1,
    ANIM_MENU = 2,
    ANIM_WALLPAPER = 3,
    ANIM_OKUNOTE = 4,
    ANIM_WINDOW = 5,
    ANIM_SCROLL = 6,
    ANIM_FRAME = 7,
    ANIM_KEY_FRAME = 8
};

const std::vector<uint32_t> kPanelSequences = {1,       4,       5,       10009,   1000012, 1000013, 1000014,
                                               1000015, 1000016, 1000017, 1000018, 1000024, 1000025};
const std::vector<uint32_t> kMenuSequences = {1, 4, 5, 10009};
constexpr float kTextSize = 24.0f;
// The texts draw with the main font, which the layout names as its font 0.
constexpr const char* kOptionFont = "UI\\0_system\\00_font\\font00_jpn";

// A quad coloured by sequence, each set saying its colour.
Object faceOf(uint32_t id, const std::string& name, float width, float height, float x, float y,
              const std::vector<uint32_t>& sequences, uint32_t (*colourOf)(uint32_t)) {
    Object face = polygonOf(id, name, width, height, x, y, sequences.size());
    for (size_t i = 0; i < sequences.size(); ++i) face.sets[i].statics = {colourParam(colourOf(sequences[i]))};
    return face;
}

// A quad only hit, never seen.
Object hitOf(uint32_t id, const std::string& name, float width, float height, float x, float y, size_t sets) {
    Object hit = polygonOf(id, name, width, height, x, y, sets);
    hit.statics.push_back(colourParam(0));
    return hit;
}

Object plainQuad(uint32_t id, const std::string& name, float width, float height, float x, float y, uint32_t colour,
                 size_t sets) {
    Object quad = polygonOf(id, name, width, height, x, y, sets);
    quad.statics.push_back(colourParam(colour));
    return quad;
}

// Links `children` (indexes into `objects`) in order under `parent`.
void linkChildren(std::vector<Object>& objects, uint32_t parent, const std::vector<uint32_t>& children) {
    objects[parent].child = children.empty() ? NONE : children.front();
    for (size_t i = 0; i < children.size(); ++i)
        objects[children[i]].next = i + 1 < children.size() ? children[i + 1] : NONE;
}

// Rows, default buttons, the save and load panels and the key rows: a
// face, the label texts of each kind of row, the hit quad and the value
// frame (child 13: decrease mark 4, value 6, increase mark 5, their hit
// areas 11 and 12); child 19 is the key rows' frame.
Animation panelAnimation() {
    Animation animation = animationOf(ANIM_PANEL, "option_panel", kPanelSequences, 1);
    const size_t sets = kPanelSequences.size();
    Object frame = objectOf(13, "Null_frame", "cGUIObjChildAnimationRoot", sets);
    frame.statics = {floatParam("PosX", kOptionFrameX), floatParam("PosY", 0)};
    frame.extra = childRootExtra(-1, ANIM_FRAME);
    Object keyFrame = objectOf(19, "Null_key_frame", "cGUIObjChildAnimationRoot", sets);
    keyFrame.statics = {floatParam("PosX", kOptionFrameX), floatParam("PosY", 0)};
    keyFrame.extra = childRootExtra(-1, ANIM_KEY_FRAME);
    const float upX = kOptionUpMarkX;
    animation.objects = {
        objectOf(1, "root", "cGUIObjRoot", sets),                                                       // 0
        faceOf(2, "pg_face", kOptionRowWidth, kOptionRowHeight, 0, 0, kPanelSequences, optionPanelColour),  // 1
        hitOf(3, "pg_hit", kOptionRowWidth, kOptionRowHeight, 0, 0, sets),                               // 2
        messageOf(7, "m_settingName", 16, 20, 360, 32, kTextSize, sets),                                 // 3
        messageOf(8, "m_settingName_i", 16, 20, 360, 32, kTextSize, sets),                               // 4
        messageOf(9, "m_settingName_sl", 16, 20, 360, 32, kTextSize, sets),                              // 5
        plainQuad(10, "t_panelIcon", 8, 40, 0, 16, 0xFFFFFFFFu, sets),                                   // 6
        frame,                                                                                           // 7
        plainQuad(4, "pg_down", kOptionMarkSize, kOptionMarkSize, 0, kOptionMarkY, 0xFF40A0FFu, sets),    // 8
        messageOf(6, "m_value", 56, 20, 230, 32, kTextSize, sets),                                       // 9
        plainQuad(5, "pg_up", kOptionMarkSize, kOptionMarkSize, upX, kOptionMarkY, 0xFF40A0FFu, sets),    // 10
        hitOf(11, "pg_hit_down", kOptionMarkSize, kOptionMarkSize, 0, kOptionMarkY, sets),               // 11
        hitOf(12, "pg_hit_up", kOptionMarkSize, kOptionMarkSize, upX, kOptionMarkY, sets),               // 12
        keyFrame,                                                                                        // 13
        plainQuad(14, "ts_panel_cursor", 8, 40, 752, 16, 0xFFFFFFFFu, sets),                             // 14
    };
    linkChildren(animation.objects, 0, {1, 2, 3, 4, 5, 6, 7, 13, 14});
    linkChildren(animation.objects, 7, {8, 9, 10, 11, 12});
    return animation;
}

Animation menuAnimation() {
    Animation animation = animationOf(ANIM_MENU, "option_menu", kMenuSequences, 1);
    const size_t sets = kMenuSequences.size();
    animation.objects = {
        objectOf(1, "root", "cGUIObjRoot", sets),
        faceOf(2, "pg_face", kOptionMenuWidth, kOptionMenuHeight, 0, 0, kMenuSequences, optionMenuColour),
        hitOf(3, "pg_hit", kOptionMenuWidth, kOptionMenuHeight, 0, 0, sets),
        messageOf(4, "m_main_settingName", 16, 12, 200, 32, kTextSize, sets),
    };
    nLayoutParts::linkUnderRoot(animation.objects);
    return animation;
}

// The title and the description box.
Animation wallpaperAnimation() {
    Animation animation = animationOf(ANIM_WALLPAPER, "option_wallpaper", {1}, 1);
    animation.objects = {
        objectOf(1, "root", "cGUIObjRoot", 1),
        messageOf(3, "m_option", 40, 32, 240, 40, 32, 1),
        plainQuad(4, "pg_description", 1100, 64, 40, 640, 0xFF303840u, 1),
        messageOf(5, "m_desctiption", 56, 656, 1060, 32, kTextSize, 1),
    };
    nLayoutParts::linkUnderRoot(animation.objects);
    return animation;
}

Animation okunoteAnimation() {
    Animation animation = animationOf(ANIM_OKUNOTE, "option_okunote", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), messageOf(2, "m_okunote_text", 16, 0, 720, 96, kTextSize, 1)};
    nLayoutParts::linkUnderRoot(animation.objects);
    return animation;
}

// The message-window preview: child 3 holds the two windows, child 4 the
// sample line "Script".
Animation windowAnimation() {
    const std::vector<uint32_t> sequences = {1, 1000014, 1000015};
    Animation animation = animationOf(ANIM_WINDOW, "option_window", sequences, 1);
    const size_t sets = sequences.size();
    animation.objects = {
        objectOf(1, "root", "cGUIObjRoot", sets),                                    // 0
        objectOf(3, "Null_windows", "cGUIObjNull", sets),                            // 1
        objectOf(20, "Null_window", "cGUIObjNull", sets),                            // 2
        plainQuad(21, "window_panel", kOptionRowWidth, 120, 0, 0, 0xFF604020u, sets),  // 3
        objectOf(22, "Null_window_eng", "cGUIObjNull", sets),                        // 4
        plainQuad(23, "window_panel_eng", kOptionRowWidth, 120, 0, 0, 0xFF206040u, sets),  // 5
        objectOf(4, "Null_script", "cGUIObjNull", sets),                             // 6
        messageOf(24, "Script", 24, 40, 600, 32, kTextSize, sets),                   // 7
    };
    linkChildren(animation.objects, 0, {1, 6});
    linkChildren(animation.objects, 1, {2, 4});
    linkChildren(animation.objects, 2, {3});
    linkChildren(animation.objects, 4, {5});
    linkChildren(animation.objects, 6, {7});
    animation.objects[5].statics.push_back(visibleParam(false));
    return animation;
}

// The game page's bar: track and knob as cScrollGUI reads them.
Animation scrollAnimation() {
    Animation animation = animationOf(ANIM_SCROLL, "option_scroll", {1, 2, 3, 10012}, 1);
    const size_t sets = animation.sequences.size();
    Object track = objectOf(3, "Null_empty", "cGUIObjNull", sets);
    track.statics = {floatParam("SclY", 260.0f)};
    Object knob = objectOf(4, "nob", "cGUIObjNull", sets);
    knob.statics = {floatParam("SclY", 1.0f)};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets),
                         objectOf(2, "Null", "cGUIObjNull", sets),
                         track,
                         knob,
                         // Two units tall: the knob's null scales it to the knob's length.
                         plainQuad(5, "pg_knob", 24, 2, -12, -1, 0xFFC0C0C0u, sets),
                         hitOf(6, "pg_hit_size", 40, 400, -20, -200, sets),
                         hitOf(7, "pg_hit_old", 40, 400, -20, -200, sets),
                         hitOf(8, "pg_hit_new", 40, 400, -20, -200, sets)};
    linkChildren(animation.objects, 0, {1});
    linkChildren(animation.objects, 1, {2, 3, 5, 6, 7});
    linkChildren(animation.objects, 3, {4});
    return animation;
}

Animation frameAnimation() {
    Animation animation = animationOf(ANIM_FRAME, "option_frame", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1)};
    return animation;
}

// A key row's frame: the icon of its key (object 13), a cell of the key
// sheets drawn at its own size.
Animation keyFrameAnimation() {
    Animation animation = animationOf(ANIM_KEY_FRAME, "option_key_frame", {1}, 1);
    Object icon = objectOf(13, "t_key_icon", "cGUIObjTexture", 1);
    const float cell = float(kKeyIconCell);
    // The sheet and the cell are the list's to set; statics would put them
    // back each frame.
    icon.statics = {floatParam("PosX", kOptionKeyIconX), floatParam("PosY", kOptionKeyIconY),
                    nLayoutParts::vectorParam("Size", {cell, cell, 0, 0})};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), icon};
    nLayoutParts::linkUnderRoot(animation.objects);
    return animation;
}

class InstanceList {
public:
    explicit InstanceList(Layout& layout) : mLayout(layout) {}
    // Adds an instance after `previous` (or as the first child of `parent`);
    // returns its index.
    uint32_t add(const std::string& name, uint32_t animation, float x, float y) {
        std::vector<Param> start = {floatParam("PosX", x), floatParam("PosY", y)};
        const bool null = animation == 0;
        if (!null) start.insert(start.begin(), intParam("AnimationId", int32_t(animation)));
        mLayout.instances.push_back(
            Instance{mId++, name, null ? "cGUIInstNull" : "cGUIInstAnimation", NONE, NONE, start, {}});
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

private:
    Layout& mLayout;
    // Id 1 is the GUI's own root instance: a layout instance with it would
    // be found as the root, its animation never drawn.
    uint32_t mId = 2;
};

std::string numbered(const char* pattern, uint32_t k) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, k);
    return name;
}

// A page container at the page's place and its rows at the row pitch; the
// default button `defaultButton` (empty for none) at `defaultRow`.
uint32_t addPage(InstanceList& list, const std::string& container, const char* pattern, uint32_t rows,
                 const std::string& defaultButton, uint32_t defaultRow, std::vector<uint32_t> extra = {}) {
    const uint32_t page = list.add(container, 0, kOptionPageX, kOptionPageY);
    std::vector<uint32_t> children;
    for (uint32_t k = 0; k < rows; ++k) children.push_back(list.add(numbered(pattern, k), ANIM_PANEL, 0, kOptionRowPitch * float(k)));
    if (!defaultButton.empty()) children.push_back(list.add(defaultButton, ANIM_PANEL, 0, kOptionRowPitch * float(defaultRow)));
    children.insert(children.end(), extra.begin(), extra.end());
    list.link(page, children);
    return page;
}

}  // namespace

uint32_t optionPanelColour(uint32_t sequence) {
    switch (sequence) {
    case 5:
        return 0xFF4080C0u;  // selected
    case 4:
        return 0xFF406080u;
    case 10009:
        return 0xFF60A0E0u;  // decided
    default:
        return 0xFF303C48u;  // plain and the moves
    }
}

uint32_t optionMenuColour(uint32_t sequence) {
    switch (sequence) {
    case 5:
        return 0xFF40A060u;  // the cursor in menu focus
    case 4:
        return 0xFF306040u;  // the cursor while the items have focus
    case 10009:
        return 0xFF60C080u;
    default:
        return 0xFF304030u;
    }
}

Layout optionLayout() {
    Layout layout;
    layout.animations = {panelAnimation(),  menuAnimation(),   wallpaperAnimation(), okunoteAnimation(),
                         windowAnimation(), scrollAnimation(), frameAnimation(), keyFrameAnimation()};
    layout.fonts = {{0, kOptionFont}};
    for (uint32_t sheet = 0; sheet < kKeyIconSheetNum; ++sheet)
        layout.textures.push_back(Texture{kOptionKeySheetTextures[sheet], 0, float(kKeyIconSheetSide), float(kKeyIconSheetSide),
                                          keyIconSheetPath(sheet), {}});
    InstanceList list(layout);
    std::vector<uint32_t> top;
    // Parents stand before their children.
    top.push_back(list.add("i_wallpaper", ANIM_WALLPAPER, 0, 0));
    for (uint32_t k = 0; k < 8; ++k)
        top.push_back(list.add(numbered("i_main_panel%u", k), ANIM_MENU, kOptionMenuX, kOptionMenuY + kOptionMenuPitch * float(k)));
    top.push_back(addPage(list, "Null_panel_SL", "i_panel_SL%u", 2, "", 0));
    top.push_back(addPage(list, "Null_panel_sound", "i_panel%us", 4, "i_panel_is", 3));
    // The game page's preview sits below its rows; the code places both.
    const uint32_t monitor = list.add("Null_pane_monitor", 0, kOptionPageX, kOptionPageY);
    std::vector<uint32_t> monitorRows;
    for (uint32_t k = 0; k < 6; ++k) monitorRows.push_back(list.add(numbered("i_panel%um", k), ANIM_PANEL, 0, kOptionRowPitch * float(k)));
    monitorRows.push_back(list.add("i_panel_i_m", ANIM_PANEL, 0, 680));
    monitorRows.push_back(list.add("i_msg_window", ANIM_WINDOW, 0, 539));
    list.link(monitor, monitorRows);
    top.push_back(monitor);
    top.push_back(addPage(list, "Null_pane_languge1", "i_panel%ul_1", 2, "i_panel_i_l_1", 2));
    top.push_back(list.add("Null_pane_languge", 0, kOptionPageX, kOptionPageY));
    top.push_back(addPage(list, "Null_panel", "i_panel%u", 10, "i_panel_i", 4));
    const uint32_t okunote = list.add("Null_pane_okunote", 0, kOptionPageX, kOptionPageY);
    const uint32_t okunoteRow = list.add("i_panel0o", ANIM_PANEL, 0, 0);
    const uint32_t okunoteDefault = list.add("i_panel_io", ANIM_PANEL, 0, kOptionRowPitch);
    const uint32_t okunoteText = list.add("i_okunote_text", ANIM_OKUNOTE, 0, 2 * kOptionRowPitch);
    list.link(okunote, {okunoteRow, okunoteDefault, okunoteText});
    top.push_back(okunote);
    top.push_back(list.add("i_scroll", ANIM_SCROLL, kOptionScrollX, kOptionPageY + 240));
    list.link(NONE, top);
    layout.nextInstanceId = uint32_t(layout.instances.size() + 2);
    return layout;
}

std::vector<std::pair<uint32_t, std::string>> optionMessages(const std::string& language) {
    // Numbers 0-102; each pair is the Japanese reading and the English text.
    static const std::pair<uint32_t, const char*> kTexts[][2] = {
        {{0, "Opushon"}, {0, "Options"}},
        {{1, "Seebu / Roodo"}, {1, "Save / Load"}},
        {{2, "Saundo"}, {2, "Sound"}},
        {{3, "Geemu"}, {3, "Game"}},
        {{4, "Gengo"}, {4, "Language"}},
        {{5, "Okunote"}, {5, "Trump card"}},
        {{6, "Gamen"}, {6, "Display"}},
        {{7, "Kii settei"}, {7, "Keys"}},
        {{8, "Tokuten e"}, {8, "Back to extras"}},
        {{9, "Taitoru e"}, {9, "Back to title"}},
        {{10, "Shuuryou"}, {10, "Quit"}},
        {{11, "Seebu"}, {11, "Save"}},
        {{12, "Roodo"}, {12, "Load"}},
        {{13, "BGM"}, {13, "BGM"}},
        {{14, "SE"}, {14, "Sound effects"}},
        {{15, "Koe"}, {15, "Voices"}},
        {{16, "Shindou"}, {16, "Vibration"}},
        {{17, "Furasshu"}, {17, "Flashes"}},
        {{18, "Uindou"}, {18, "Window"}},
        {{19, "Jimaku"}, {19, "Subtitles"}},
        {{20, "Moji gengo"}, {20, "Text language"}},
        {{21, "Koe gengo"}, {21, "Voice language"}},
        {{22, "Midoku sukippu"}, {22, "Skip unread"}},
        {{23, "Peeji okuri"}, {23, "Page time"}},
        {{24, "Okunote"}, {24, "Trump card"}},
        {{25, "Okunote wo tsukau to jidou de susumimasu."}, {25, "With the trump card the story plays itself."}},
        {{26, "Kaizoudo"}, {26, "Resolution"}},
        {{27, "Gamen moodo"}, {27, "Screen mode"}},
        {{28, "V-Sync"}, {28, "V-Sync"}},
        {{29, "Anchi eiriasu"}, {29, "Anti-aliasing"}},
    };
    static const std::pair<uint32_t, const char*> kRest[][2] = {
        {{55, "Shokichi ni modosu"}, {55, "Restore defaults"}},
        {{56, "Seebu to roodo wo shimasu."}, {56, "Save or load the game."}},
        {{57, "Oto no settei desu."}, {57, "Sound settings."}},
        {{58, "Geemu no settei desu."}, {58, "Game settings."}},
        {{59, "Gengo no settei desu."}, {59, "Language settings."}},
        {{60, "Okunote no settei desu."}, {60, "Trump card setting."}},
        {{61, "Geemu wo seebu shimasu."}, {61, "Save the game."}},
        {{62, "Geemu wo roodo shimasu."}, {62, "Load a game."}},
        {{63, "BGM no on / ofu."}, {63, "Music on or off."}},
        {{64, "SE no on / ofu."}, {64, "Sound effects on or off."}},
        {{65, "Koe no on / ofu."}, {65, "Voices on or off."}},
        {{66, "Kono peeji wo shokichi ni modoshimasu."}, {66, "Restore this page's defaults."}},
        {{67, "Shindou no on / ofu."}, {67, "Vibration on or off."}},
        {{68, "Furasshu no on / ofu."}, {68, "Flashes on or off."}},
        {{69, "Uindou no toukado."}, {69, "Window transparency."}},
        {{70, "Jimaku no on / ofu."}, {70, "Subtitles on or off."}},
        {{71, "Moji no gengo."}, {71, "The language of the texts."}},
        {{72, "Koe no gengo."}, {72, "The language of the voices."}},
        {{73, "Midoku mo sukippu shimasu."}, {73, "Skip unread text too."}},
        {{74, "Jidou peeji okuri no jikan."}, {74, "Time before a page turns itself."}},
        {{75, "Okunote no on / ofu."}, {75, "Trump card on or off."}},
        {{76, "Gamen no settei desu."}, {76, "Display settings."}},
        {{77, "Kii no settei desu."}, {77, "Key settings."}},
        {{78, "Gamen no ookisa."}, {78, "Screen size."}},
        {{79, "Uindou ka zen gamen."}, {79, "Window or full screen."}},
        {{80, "Suichoku douki."}, {80, "Vertical sync."}},
        {{81, "Fuchi no nameraka sa."}, {81, "Smooth edges."}},
        {{82, "Kii wo erande kudasai."}, {82, "Choose a key."}},
        {{83, "Tokuten ni modorimasu."}, {83, "Back to the extras."}},
        {{84, "Taitoru ni modorimasu."}, {84, "Back to the title."}},
        {{85, "Geemu wo owarimasu."}, {85, "Quit the game."}},
        {{86, "ON"}, {86, "ON"}},
        {{87, "OFF"}, {87, "OFF"}},
        {{88, "Uindou"}, {88, "Window"}},
        {{90, "Zen gamen"}, {90, "Full screen"}},
        {{91, "Nashi"}, {91, "None"}},
        {{92, "Sukoshi"}, {92, "Light"}},
        {{93, "Tsuyoi"}, {93, "Strong"}},
        {{94, "Nihongo"}, {94, "Japanese"}},
        {{95, "Eigo"}, {95, "English"}},
        {{96, "0.5 byou"}, {96, "0.5 s"}},
        {{97, "1.0 byou"}, {97, "1.0 s"}},
        {{98, "1.5 byou"}, {98, "1.5 s"}},
        {{99, "2.0 byou"}, {99, "2.0 s"}},
        {{100, "2.5 byou"}, {100, "2.5 s"}},
        {{101, "3.0 byou"}, {101, "3.0 s"}},
        {{102, "Kore wa uindou no mihon desu."}, {102, "This is how the window looks."}},
    };
    const size_t column = language == "jpn" ? 0 : 1;
    std::vector<std::pair<uint32_t, std::string>> messages;
    for (const auto& text : kTexts) messages.emplace_back(text[column].first, text[column].second);
    // The twenty key rows' labels, 30-49.
    static const char* const kKeyRows[] = {"Decide", "Back",  "Log",    "Menu",  "Auto",   "Skip",  "Records",
                                           "Up",     "Down",  "Left",   "Right", "Prev",   "Next",  "Present",
                                           "Press",  "Zoom",  "Turn",   "Reset", "Assist", "System"};
    for (uint32_t k = 0; k < 20; ++k) messages.emplace_back(30 + k, std::string(column == 0 ? "Kii " : "Key ") + kKeyRows[k]);
    for (const auto& text : kRest) messages.emplace_back(text[column].first, text[column].second);
    return messages;
}

}  // namespace nSampleData
