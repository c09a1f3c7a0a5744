#include "sampledata/StartupLayouts.h"

#include "gui_text/GuiTextFixture.h"
#include "sampledata/LayoutParts.h"

namespace nSampleData {

namespace {

using namespace nGuiLayoutFixture;
using namespace nLayoutParts;

constexpr const char* kMainFont = "UI\\0_system\\00_font\\font00_jpn";
// The pictures loop a sequence of this length.
constexpr uint32_t kPictureFrames = 60;
constexpr uint32_t kShowFlow = 3;

Object flatQuad(uint32_t id, const std::string& name, const StartupRect& rect, size_t sets) {
    Object quad = polygonOf(id, name, rect.width, rect.height, rect.x, rect.y, sets);
    quad.statics.push_back(colourParam(rect.colour));
    return quad;
}

// An animation of flat quads over a root, one sequence (1).
Animation pictureAnimation(uint32_t id, const std::string& name, const std::vector<StartupRect>& rects) {
    Animation animation = animationOf(id, name, {1}, kPictureFrames);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1)};
    uint32_t objectId = 2;
    for (const StartupRect& rect : rects) {
        animation.objects.push_back(flatQuad(objectId, "pg_part" + std::to_string(objectId), rect, 1));
        ++objectId;
    }
    linkUnderRoot(animation.objects);
    return animation;
}

// A message object showing the message labelled `label` of the layout's
// message file 1.
Object boundText(uint32_t id, const std::string& name, const StartupRect& rect, const char* label, size_t sets) {
    Object text = messageOf(id, name, rect.x, rect.y, rect.width, rect.height, 20, sets);
    text.statics.push_back(wordParam("MessageId", 1));
    text.statics.push_back(textParam("MessageIndex", label));
    return text;
}

// The layout's texts: font 0 and message file 1.
void bindTexts(Layout& layout, const char* messages) {
    layout.fonts = {{0, kMainFont}};
    layout.messages = {{1, messages}};
}

std::string inLanguage(const char* path, const std::string& language) {
    std::string localised = path;
    localised.replace(localised.rfind("_jpn"), 4, "_" + language);
    return localised;
}

std::vector<uint8_t> labelledMessage(const std::string& path, const char* label, const std::string& text) {
    nGuiTextFixture::MessageSet set;
    set.name = path.substr(path.rfind('\\') + 1);
    set.messages = {text};
    set.labels = {{label, 0}};
    return nGuiTextFixture::writeGmd(set);
}

Instance animationInstance(uint32_t id, const std::string& name, uint32_t animation, uint32_t next) {
    return Instance{id, name, "cGUIInstAnimation", next, NONE, {wordParam("AnimationId", animation), wordParam("SequenceId", 1)}, {}};
}

// Every instance is made active when the show flow (3) is entered: the start
// record hands over to it, and the start-up title starts it itself.
Layout shownLayout(std::vector<Animation> animations, std::vector<Instance> instances) {
    Layout layout;
    for (const Instance& instance : instances) {
        Param execute = typedParam("Execute", 3);
        execute.keys = {Key{0, 0, {}}};
        execute.bools = {1};
        execute.instanceId = instance.id;
        layout.executeTracks.push_back(execute);
    }
    layout.animations = std::move(animations);
    layout.instances = std::move(instances);
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 10;
    State show;
    show.transitionKind = 2;
    layout.flows = {Flow{1, 0, "start", 1}, Flow{kShowFlow, 2, "show", 0}};
    layout.states = {show};
    return layout;
}

}  // namespace

Layout startupTitleLayout() {
    Animation title = pictureAnimation(2, "title", {kStartupPlate, kStartupBand});
    title.objects.push_back(boundText(10, "m_title", kStartupText, "TITLE", 1));
    linkUnderRoot(title.objects);
    Layout layout = shownLayout({pictureAnimation(1, "marker", {kStartupMarker}), title},
                                {animationInstance(2, "i_marker", 1, 1), animationInstance(3, "i_title", 2, NONE)});
    bindTexts(layout, kStartupMessages);
    return layout;
}

Layout makerLogoLayout() {
    return shownLayout({pictureAnimation(1, "marker", {kLogoMarker}), pictureAnimation(2, "logo", {kLogoSquare, kLogoBar})},
                       {animationInstance(2, "i_marker", 1, 1), animationInstance(3, "i_logo", 2, NONE)});
}

uint32_t backButtonColour(uint32_t sequence) {
    switch (sequence) {
    case 1: return 0xFF806040u;
    case 2: return 0xFFC08040u;
    case 3: return 0xFF403020u;
    case 10006: return 0xFF40A0FFu;
    case 10009: return 0xFFFFFFFFu;
    default: return 0;
    }
}

Layout backButtonLayout() {
    const std::vector<uint32_t> sequences = {1, 2, 3, 10006, 10009};
    const StartupRect& face = kBackButtonFace;
    // The face answers the pointer: its polygon is the hit.
    Animation button = faceAnimation(1, "back_button", sequences, kBackButtonFrames, face.width, face.height, face.x, face.y,
                                     false, backButtonColour);
    const StartupRect text{face.x + 16, face.y + 10, face.width - 32, 28, 0};
    button.objects.push_back(boundText(4, "m_text", text, "BACK", sequences.size()));
    linkUnderRoot(button.objects);
    Layout layout = shownLayout({button}, {animationInstance(2, "i_back_button", 1, NONE)});
    bindTexts(layout, kBackButtonMessages);
    return layout;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> startupMessageFiles(const std::string& language) {
    const bool japanese = language == "jpn";
    const std::string title = inLanguage(kStartupMessages, language), back = inLanguage(kBackButtonMessages, language);
    // Basic characters only, which every sample font has, and no more than
    // the box holds (about 12 pixels a character).
    return {{title, labelledMessage(title, "TITLE", japanese ? "Houtei to Tantei" : "Courtroom Files")},
            {back, labelledMessage(back, "BACK", japanese ? "Modoru" : "Back")}};
}

std::vector<std::pair<const char*, Layout>> startupLayouts() {
    return {{kStartupTitleLayout, startupTitleLayout()}, {kMakerLogoLayout, makerLogoLayout()},
            {kBackButtonLayout, backButtonLayout()}};
}

}  // namespace nSampleData
