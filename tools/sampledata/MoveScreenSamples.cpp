#include "sampledata/MoveScreenSamples.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "sampledata/ChapterSamples.h"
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
    addObjects(hint, {messageOf(3, "Message0", -320.0f, -20.0f, 640.0f, 40.0f, 24.0f, sets)});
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

uint32_t moveFaceColour(uint32_t part, uint32_t sequence) {
    const std::vector<uint32_t> lists[] = {listOf(kMoveBackdropSequences), listOf(kMovePanelSequences), listOf(kMoveArrowSequences),
                                           listOf(kMoveBackdropSequences), listOf(kMoveIndicatorSequences),
                                           listOf(kIndexPanelSequences)};
    if (part >= std::size(lists)) return 0;
    const std::vector<uint32_t>& list = lists[part];
    uint32_t index = 0;
    while (index < list.size() && list[index] != sequence) ++index;
    if (index == list.size() || sequence == 10012) return 0;
    return 0xFF000000u | (0x30u + 0x24u * part) << 16 | (0x50u + 0x10u * index) << 8 | (0xD0u - 0x12u * index);
}

std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> moveScreenLayouts() {
    return {{kMoveMainLayout, mainLayout()}, {kMoveListLayout, listLayout()}, {kDetectiveIndexLayout, indexLayout()}};
}

// Places with entries of their own in their set's map and none of the main
// screen's always-shown exceptions: set nVX places 2, 4 and 12 (entries 0,
// 1, 5), set nQK places 9, 13 and 14 of scenario 1 (entries 4, 5, 3).
std::vector<MovePlace> movePlaces(bool qk) {
    const uint32_t places[2][3] = {{2, 4, 12}, {9, 13, 14}};
    const char* const folder = qk ? "13_dtc_QK\\tex\\" : "";
    std::vector<MovePlace> list;
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t place = places[qk ? 1 : 0][k];
        char picture[96], colourPicture[96];
        std::snprintf(picture, sizeof picture, "%sdtc_move_pic%02u_BM_NOMIP_HQ", folder, place);
        std::snprintf(colourPicture, sizeof colourPicture, "%sdtc_move_pic_color%02u_BM_NOMIP_HQ", folder, place);
        const uint32_t red = 0x60u + 0x30u * k, green = qk ? 0x70u : 0xA0u, blue = 0x90u - 0x20u * k;
        const uint32_t colour = 0xFF000000u | blue << 16 | green << 8 | red;
        const uint32_t current = 0xFF000000u | (blue + 0x40u) << 16 | (green + 0x40u) << 8 | (red + 0x40u);
        list.push_back({place, k + 1, k + 1, picture, colourPicture, colour, current});
    }
    return list;
}

std::string movePicturePath(bool qk, const std::string& text) {
    return (qk ? "UI\\1_ig\\" : "UI\\1_ig\\13_dtc\\tex\\") + text;
}

std::vector<std::pair<std::string, uint32_t>> moveDefaultPictures() {
    return {{"UI\\1_ig\\13_dtc\\tex\\dtc_move_pic00_BM_NOMIP_HQ", 0xFF606060u},
            {"UI\\1_ig\\13_dtc\\tex\\dtc_move_chr_icon00_BM_NOMIP_HQ", 0xFF40A0E0u},
            {"UI\\1_ig\\13_dtc\\tex\\dtc_move_chr_icon01_BM_NOMIP_HQ", 0xFFE0A040u}};
}

namespace {

// What the destination with content number k + 1 is called.
std::string destinationName(uint32_t k, bool japanese) {
    const char* const names[3][2] = {{"いし", "stone"}, {"はし", "bridge"}, {"つき", "moon"}};
    return k < 3 ? names[k][japanese ? 0 : 1] : "";
}

}  // namespace

std::vector<std::pair<uint32_t, std::string>> moveExplainMessages(bool support, const std::string& language) {
    const bool japanese = language == "jpn";
    std::vector<std::pair<uint32_t, std::string>> messages = {{0, japanese ? "なし。" : "There is nothing."}};
    for (uint32_t k = 0; k < 3; ++k) {
        const std::string name = destinationName(k, japanese);
        if (japanese) messages.push_back({k + 1, name + (support ? "のつづき。" : "のはなし。")});
        else messages.push_back({k + 1, (support ? "More of the " : "About the ") + name + "."});
    }
    return messages;
}

std::string moveArrivalScript(bool qk, const MovePlace& place) {
    char name[32];
    std::snprintf(name, sizeof name, "move_%s_arrival_%02u", qk ? "qk" : "vx", place.content);
    return name;
}

// The master fader, faded out by the travel, comes back over 8 frames and is
// waited for before the window opens for speaker 1.
std::string moveArrivalText(const MovePlace& place, const std::string& language) {
    const bool japanese = language == "jpn";
    const std::string name = destinationName(place.content - 1, japanese);
    return "<S070 0 1 1><S071><S041 1 1>" + (japanese ? name + "についた。" : "At the " + name + ".") + "<S196><PAGE>" +
           scriptCommand(398, {kArrivalResult}) + "<S371>";
}

}  // namespace nSampleData
