#include "sampledata/SampleData.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterStage.h"
#include "sampledata/ConstrainedFigureSamples.h"
#include "sampledata/DialogLayouts.h"
#include "sampledata/KeyIconSheets.h"
#include "sampledata/PadIconSheets.h"
#include "sampledata/OptionLayouts.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/TutorialChapterSamples.h"
#include "sampledata/EffectSamples.h"
#include "sampledata/CourtRecordSamples.h"
#include "sampledata/EventcutSamples.h"
#include "sampledata/LayoutParts.h"
#include "sampledata/TextcutSamples.h"
#include "sampledata/TopViewSamples.h"
#include "sampledata/MenuPlaces.h"
#include "sampledata/ArtViewSamples.h"
#include "sampledata/ExtrasScreenSamples.h"
#include "sampledata/ExtrasListSamples.h"
#include "sampledata/CreditLayouts.h"
#include "sampledata/EndingChapterSamples.h"
#include "sampledata/MedalLayouts.h"
#include "sampledata/StartupLayouts.h"
#include "sampledata/ExtraEditionLayouts.h"
#include "sampledata/MusicLayouts.h"
#include "sampledata/ArtLayouts.h"
#include "sampledata/DressingLayouts.h"
#include "sampledata/PreviewSamples.h"
#include "sampledata/TouchPortLayouts.h"
#include "sampledata/CreditSamples.h"
#include "sampledata/GalleryMovieLayouts.h"
#include "sampledata/GalleryMovieSamples.h"
#include "sampledata/MovieSamples.h"
#include "sampledata/SkySamples.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/OverlayLayouts.h"
#include "sampledata/SampleGlyphs.h"
#include "sampledata/SaveDataMessages.h"
#include "sampledata/ScreenArt.h"
#include "sampledata/ScriptSample.h"
#include "sampledata/SubPanelLayouts.h"
#include "sampledata/TrialPanelLayouts.h"
#include "sampledata/JurySamples.h"
#include "sampledata/InvestigationSamples.h"
#include "sampledata/MoveScreenSamples.h"
#include "sampledata/SaveLoadSamples.h"
#include "sampledata/PairReasoningSamples.h"
#include "sampledata/TrialSamples.h"
#include "sampledata/VerdictSamples.h"
#include "texture/TextureWriter.h"
#include "model_fixture/FbikFigureWriter.h"
#include "MovieWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <utility>

#include "app/resource/sResource.h"
#include "archive/ArchiveFixture.h"
#include "grass_fixture/Grass2Fixture.h"
#include "grass_fixture/GrassFixture.h"
#include "camera_fixture/CameraFixture.h"
#include "sampledata/DialLockSamples.h"
#include "sampledata/EvidenceSamples.h"
#include "sampledata/FlatColourMaterials.h"
#include "core/object/KxObject.h"
#include "app/resource/sResource.h"
#include "game/gui/front/uSpecialContentsArtMovieGUI.h"
#include "game/table/sAppTable.h"
#include "render/material/DrawMaterial.h"
#include "render/material/DrawMaterialKinds.h"
#include "render/texture/rTexture.h"
#include "shader_package/Manifest.h"
#include "shader_package/PackageWriter.h"
#include "effect_fixture/EffectFixture.h"
#include "effect_fixture/Effect2DFixture.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/JuryLampSamples.h"
#include "stage_writer/PlaceSamples.h"
#include "stage_writer/WeatherFloorSamples.h"
#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/VXCourtSamples.h"
#include "table_writer/TableWriter.h"
#include "sampledata/TitleListLayouts.h"
#include "sampledata/VoiceSamples.h"

namespace nSampleData {

namespace {

using nArchiveFixture::Archive;
using nArchiveFixture::Entry;
using nArchiveFixture::entryOf;

const char* const kLanguages[] = {"jpn", "eng"};
// The main font as layouts name it.
constexpr const char* kMainFontPath = "UI\\0_system\\00_font\\font00_jpn";

// The text with its "_jpn" token turned into `language`'s.
std::string inLanguage(std::string text, const std::string& language) {
    const size_t token = text.rfind("_jpn");
    if (token != std::string::npos) text.replace(token + 1, 3, language);
    return text;
}

std::string bytesOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The host file of an engine path under the native root.
std::string nativeFile(const std::string& dataDir, std::string path, const char* extension) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return dataDir + "/nativeDX11x64/" + path + extension;
}

// A layout of one plain object in one animation; screens whose own Parts
// bring their contents replace it.
Entry layoutEntry(const std::string& path) {
    nGuiLayoutFixture::Layout layout;
    nGuiLayoutFixture::Animation animation;
    animation.id = 1;
    animation.name = "anime";
    animation.sequences.push_back({1, 30, "wait"});
    nGuiLayoutFixture::Object object;
    object.name = "root";
    object.className = "cGUIObjNull";
    object.sets.resize(1);
    animation.objects.push_back(object);
    layout.animations.push_back(animation);
    return entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes));
}

Archive layoutArchive(const std::vector<std::string>& paths, const std::string& language) {
    Archive archive;
    for (const std::string& path : paths) archive.entries.push_back(layoutEntry(inLanguage(path, language)));
    return archive;
}

nGuiLayoutFixture::Param uintParam(const std::string& name, uint32_t value) {
    nGuiLayoutFixture::Param param = nGuiLayoutFixture::typedParam(name, 7);
    param.words = {value};
    return param;
}

// A flat quad of one colour (KxColor word) in the 1280 x 720 layout.
struct Quad {
    float x, y, size;
    uint32_t color;
};

// A sequence of a quad's animation with the colour it shows the quad in.
struct QuadSequence {
    uint32_t id;
    uint32_t color;
};

// What a quad's instance draws with its quad, in the quad's sequences: a
// generated picture tinted by the sequence's colour (drawn under the quad),
// or a label the screen fills in, white with the sequence's alpha (over
// it). Placed in the layout's frame, like the quad.
struct Decoration {
    enum class Kind { Picture, Label };
    Kind kind;
    const char* name;
    float x, y, width, height;
    // A picture's layout texture, and the loose file it is read from.
    uint32_t texture = 0;
    const char* path = nullptr;
    // A label written top to bottom.
    bool vertical = false;
    // The object's layout id (0: the next free one) and a label's font size.
    uint32_t id = 0;
    float fontSize = 20.0f;
};

// An animation instance `instanceId` playing a looping animation of one
// quad, or, with sequences, one of them at a time in its own colour.
struct QuadInstance {
    uint32_t instanceId;
    const char* name;
    Quad quad;
    std::vector<QuadSequence> sequences = {};
    // Each sequence's length.
    uint32_t frames = 60;
    // The quad's place is the instance's own (which a GUI may move), not
    // its object's.
    bool placedByInstance = false;
    std::vector<Decoration> decorations = {};
};

// The objects of a quad's decorations, one parameter set per sequence.
std::vector<nGuiLayoutFixture::Object> decorationObjects(const std::vector<Decoration>& decorations, Decoration::Kind kind,
                                                         const std::vector<QuadSequence>& sequences, uint32_t& nextId) {
    using namespace nGuiLayoutFixture;
    std::vector<Object> objects;
    for (const Decoration& decoration : decorations) {
        if (decoration.kind != kind) continue;
        Object object;
        object.id = decoration.id != 0 ? decoration.id : nextId++;
        object.name = decoration.name;
        const bool picture = kind == Decoration::Kind::Picture;
        object.className = picture ? "cGUIObjTexture" : "cGUIObjMessage";
        object.statics = {vectorParam("Size", {decoration.width, decoration.height, 0, 0})};
        if (picture) {
            object.statics.push_back(uintParam("Texture", decoration.texture));
            object.statics.push_back(uintParam("SamplerState", 2));
            object.statics.push_back(vectorParam("mTextureRect", {0, 0, decoration.width, decoration.height}));
        } else {
            object.statics.push_back(vectorParam("FontSize", {decoration.fontSize, decoration.fontSize, 0, 0}));
            object.statics.push_back(uintParam("Font", 0));
            if (decoration.vertical) object.statics.push_back(uintParam("TextDirection", 1));
        }
        for (const QuadSequence& sequence : sequences) {
            ParamSet set;
            const uint32_t colour = picture ? sequence.color : (sequence.color & 0xFF000000u) | 0x00FFFFFFu;
            set.statics = {floatParam("PosX", decoration.x), floatParam("PosY", decoration.y),
                           uintParam(picture ? "VertexColor" : "Color", colour)};
            object.sets.push_back(set);
        }
        objects.push_back(object);
    }
    return objects;
}

// The root of a looping animation's objects, over its first object.
nGuiLayoutFixture::Object loopRoot() {
    nGuiLayoutFixture::Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.child = 1;
    root.sets.resize(1);
    return root;
}

nGuiLayoutFixture::Animation quadAnimation(uint32_t id, const std::string& name, const Quad& quad,
                                           const std::vector<QuadSequence>& sequences = {}, uint32_t frames = 60,
                                           const std::vector<Decoration>& decorations = {}) {
    using namespace nGuiLayoutFixture;
    Animation animation;
    animation.id = id;
    animation.name = name;
    if (!sequences.empty()) {
        Object root;
        root.name = "root";
        root.className = "cGUIObjRoot";
        root.child = 1;
        Object marker;
        marker.name = "marker";
        marker.className = "cGUIObjPolygon";
        marker.statics = {vectorParam("Size", {quad.size, quad.size, 0, 0})};
        for (const QuadSequence& sequence : sequences) {
            animation.sequences.push_back({sequence.id, frames, "seq" + std::to_string(sequence.id)});
            root.sets.emplace_back();
            ParamSet set;
            set.statics = {floatParam("PosX", quad.x), floatParam("PosY", quad.y), uintParam("VertexColor", sequence.color)};
            marker.sets.push_back(set);
        }
        // Pictures under the quad, labels over it, in that order under the root.
        uint32_t nextId = 2;
        marker.id = 1;
        animation.objects = decorationObjects(decorations, Decoration::Kind::Picture, sequences, nextId);
        animation.objects.insert(animation.objects.begin(), root);
        animation.objects.push_back(marker);
        for (Object& label : decorationObjects(decorations, Decoration::Kind::Label, sequences, nextId))
            animation.objects.push_back(label);
        for (size_t i = 1; i < animation.objects.size(); ++i)
            animation.objects[i].next = i + 1 < animation.objects.size() ? uint32_t(i + 1) : NONE;
        return animation;
    }
    animation.sequences.push_back({1, 60, "loop"});
    const Object root = loopRoot();
    Object marker;
    marker.name = "marker";
    marker.className = "cGUIObjPolygon";
    marker.statics = {vectorParam("Size", {quad.size, quad.size, 0, 0}), uintParam("VertexColor", quad.color)};
    marker.sets.resize(1);
    marker.sets[0].statics = {floatParam("PosX", quad.x), floatParam("PosY", quad.y)};
    animation.objects = {root, marker};
    return animation;
}

// The flow every quad layout plays: its start hands over to flow 3, a
// state that never ends and, on entry, makes each quad's instance active
// (a GUI's play leaves the layout's instances inactive until its flow says
// otherwise; the start-up title starts flow 3 itself). The menus' GUIs
// start flows of their own, which must end and lead to the resting flow:
// each such layout gets a one-frame flow of that id leading there (the
// launcher's layout rests in flow 4 after its intro, flow 3; the episode
// list opens through flow 5, the chapter list through flow 4).
constexpr uint32_t kShowFlow = 3;
constexpr uint32_t kNoFlow = 0;

struct FlowPlan {
    uint32_t rest = kShowFlow;
    uint32_t opening = kNoFlow;
    bool startsOpening = false;
};

FlowPlan flowPlanOf(const std::string& markerLayout) {
    if (markerLayout == "UI\\4_menu\\40_title\\title_top_quendarils_jpn") return {4, 3, true};
    if (markerLayout == "UI\\4_menu\\40_title\\title_scenario") return {kShowFlow, 5, false};
    if (markerLayout == "UI\\4_menu\\40_title\\title_chapter_jpn") return {kShowFlow, 4, false};
    return {};
}

void addShowFlow(nGuiLayoutFixture::Layout& layout, const std::vector<QuadInstance>& quads, const FlowPlan& plan) {
    using namespace nGuiLayoutFixture;
    State show;
    show.transitionKind = 2;
    if (plan.opening != kNoFlow) {
        // Flow indices: 0 the start, 1 and 2 the rest and the opening in the
        // order the start takes them.
        const uint32_t restIndex = plan.startsOpening ? 2 : 1;
        State opening;
        opening.transitionKind = 1;
        opening.transitionOperand = 1;
        opening.next = restIndex;
        const Flow rest{plan.rest, 2, "show", 0};
        const Flow open{plan.opening, 2, "open", 1};
        layout.flows = {Flow{1, 0, "start", 1}, plan.startsOpening ? open : rest, plan.startsOpening ? rest : open};
        layout.states = {show, opening};
    } else {
        layout.flows = {Flow{1, 0, "start", 1}, Flow{plan.rest, 2, "show", 0}};
        layout.states = {show};
    }
    for (const QuadInstance& quad : quads) {
        Param execute = typedParam("Execute", 3);
        execute.keys = {Key{0, 0, {}}};
        execute.bools = {1};
        execute.instanceId = quad.instanceId;
        layout.executeTracks.push_back(execute);
    }
}

// A layout whose instances each play one quad; screens mark themselves with
// a quad of their own colour in a corner no other screen uses, so a test
// reads the screen shown from a few pixels.
Entry quadLayoutEntry(const std::string& path, const std::vector<QuadInstance>& quads, const FlowPlan& plan = {},
                      const std::function<void(nGuiLayoutFixture::Layout&)>& arrange = nullptr) {
    using namespace nGuiLayoutFixture;
    Layout layout;
    layout.rootFirstChild = 0;
    uint32_t nextId = 0;
    for (size_t i = 0; i < quads.size(); ++i) {
        const QuadInstance& quad = quads[i];
        const uint32_t animationId = uint32_t(i + 1);
        const Quad object = quad.placedByInstance ? Quad{0, 0, quad.quad.size, quad.quad.color} : quad.quad;
        layout.animations.push_back(quadAnimation(animationId, quad.name, object, quad.sequences, quad.frames, quad.decorations));
        for (const Decoration& decoration : quad.decorations) {
            if (decoration.kind != Decoration::Kind::Picture) continue;
            const bool known = std::any_of(layout.textures.begin(), layout.textures.end(),
                                           [&](const Texture& texture) { return texture.id == decoration.texture; });
            if (!known)
                layout.textures.push_back(Texture{decoration.texture, 0, decoration.width, decoration.height, decoration.path, {}});
        }
        const uint32_t next = i + 1 < quads.size() ? uint32_t(i + 1) : NONE;
        std::vector<Param> start = {uintParam("AnimationId", animationId), uintParam("SequenceId", 1)};
        if (quad.placedByInstance) {
            start.push_back(floatParam("PosX", quad.quad.x));
            start.push_back(floatParam("PosY", quad.quad.y));
        }
        layout.instances.push_back(Instance{quad.instanceId, quad.name, "cGUIInstAnimation", next, NONE, start, {}});
        nextId = std::max(nextId, quad.instanceId + 1);
    }
    layout.nextInstanceId = nextId;
    const bool labelled = std::any_of(quads.begin(), quads.end(), [](const QuadInstance& quad) {
        return std::any_of(quad.decorations.begin(), quad.decorations.end(),
                           [](const Decoration& decoration) { return decoration.kind == Decoration::Kind::Label; });
    });
    if (labelled) layout.fonts = {{0, std::string(kMainFontPath)}};
    if (arrange) arrange(layout);
    addShowFlow(layout, quads, plan);
    return entryOf(path, "rGUI", bytesOf(build(layout).bytes));
}

// ---- The menus' pictures ----
// Buttons and bars as generated textures (loose files), tinted by their
// instance's sequence colour: dim while idle, bright under the cursor.
struct MenuPicture {
    uint32_t texture;
    const char* path;
    uint32_t width, height;
    PanelStyle style;
};
const MenuPicture kMenuButton = {40, "UI\\4_menu\\40_title\\tex\\sample_button", 408, 48,
                                 {0xFFB09090u, 0xFF604848u, 0xFFFFFFFFu, 16, 3}};
const MenuPicture kMenuHelpBar = {41, "UI\\4_menu\\40_title\\tex\\sample_help_bar", 752, 40,
                                  {0xFF604040u, 0xFF301818u, 0xFFFFFFFFu, 8, 2}};
const MenuPicture kMenuTitleBar = {42, "UI\\4_menu\\40_title\\tex\\sample_title_bar", 752, 56,
                                   {0xFFA0A0A0u, 0xFF404040u, 0xFFFFFFFFu, 24, 4}};
const MenuPicture* const kMenuPictures[] = {&kMenuButton, &kMenuHelpBar, &kMenuTitleBar};

Decoration pictureAt(const MenuPicture& picture, const char* name, float x, float y) {
    return {Decoration::Kind::Picture, name, x, y, float(picture.width), float(picture.height), picture.texture, picture.path};
}
Decoration labelAt(const char* name, float x, float y, float width) {
    return {Decoration::Kind::Label, name, x, y, width, 28.0f};
}

// A menu button ending in the panel's quad at (x, y), its label inside.
std::vector<Decoration> buttonAround(float x, float y) {
    const float left = x + 48.0f - float(kMenuButton.width);
    return {pictureAt(kMenuButton, "t_button", left, y - 8.0f), labelAt("m_menu", left + 28.0f, y + 4.0f, 320.0f)};
}

// The launcher's five menu panels: 32 x 32 squares in a column under its
// marker, drawn only while shown (alpha 0 hidden), grey, white under the
// cursor, green once decided; each the lamp at the end of its button.
constexpr uint32_t kLauncherPanels = 5;
const std::vector<QuadSequence> kPanelSequences = {
    {1, 0xFF606060u}, {2, 0xFF606060u}, {3, 0x00000000u}, {5, 0xFFFFFFFFu}, {10009, 0xFF00FF00u}, {10012, 0x00000000u}};
const char* const kLauncherPanelNames[kLauncherPanels] = {"i_menu_panel0", "i_menu_panel1", "i_menu_panel2",
                                                          "i_menu_panel3", "i_menu_panel4"};
Quad launcherPanelQuad(uint32_t index) { return Quad{624.0f, 120.0f + 64.0f * float(index), 32.0f, 0}; }

// The menus' sequences other than the launcher's panels are short, so the
// screens answer soon.
constexpr uint32_t kSelectSequenceFrames = 10;

// The launcher's title logo (gold, lighter once an entry is decided) and
// its help line (light blue while shown), right of its marker.
std::vector<QuadInstance> launcherTitleQuads() {
    const std::vector<QuadSequence> logo = {{1, 0xFF00A0C8u}, {10009, 0xFF00A0C8u}, {1000008, 0xFF00A0C8u}, {1000009, 0xFF80E0FFu}};
    const std::vector<QuadSequence> help = {{1, 0xFFFFC080u}, {2, 0xFFFFC080u}, {3, 0x00000000u}, {10012, 0x00000000u}};
    return {{8, "i_titlelogo", {688, 8, 32, 0}, logo, kSelectSequenceFrames, false,
             {pictureAt(kMenuTitleBar, "t_title", 264, 48)}},
            {9, "i_text", {688, 376, 32, 0}, help, kSelectSequenceFrames, false,
             {pictureAt(kMenuHelpBar, "t_help", 264, 448), labelAt("m_text", 288, 454, 700)}}};
}

// The set select's panels, logos and arrows, beside its marker: the two
// panels as the launcher's, each set's logo in its own colour at one place
// (hidden while leaving and when turned away), the arrows blue, lighter
// when pressed.
const char* const kSelectPanelNames[2] = {"i_menu_panel0", "i_menu_panel1"};
Quad selectPanelQuad(uint32_t index) { return Quad{1112.0f + 64.0f * float(index), 680.0f, 32.0f, 0}; }
std::vector<QuadSequence> logoSequences(uint32_t color) {
    return {{1, color}, {3, 0}, {10009, color}, {1000004, 0}, {1000005, 0}, {1000009, color}, {1000010, color}};
}
const std::vector<QuadSequence> kArrowSequences = {
    {1, 0xFFA04040u}, {2, 0xFFA04040u}, {3, 0x00000000u}, {7, 0xFFA04040u}, {10009, 0xFFFFA0A0u}};

// The chapter list's nine rows (instance ids by row slot), 24 x 24 squares
// by sequence: grey, white under the cursor, green once decided, not drawn
// while hidden. The rows hang under a null (TitleListLayouts.h) and the
// list places them: the Japanese list right to left, the English one top
// to bottom. Each row shows its chapter's name (under the Japanese rows,
// left of the English ones) and its number (above, or right of it).
constexpr uint32_t kChapterRowIds[9] = {26, 21, 15, 9, 3, 16, 17, 20, 25};
constexpr float kChapterRowSize = 24.0f;
const char* const kChapterRowNames[9] = {"i_row0", "i_row1", "i_row2", "i_row3", "i_row4",
                                         "i_row5", "i_row6", "i_row7", "i_row8"};
std::vector<QuadSequence> chapterRowSequences() {
    std::vector<QuadSequence> sequences = {
        {1, 0xFF606060u}, {5, 0xFFFFFFFFu}, {10006, 0xFFC0C0C0u}, {10009, 0xFF00FF00u}, {10012, 0x00000000u}};
    for (uint32_t scroll = 1000000; scroll <= 1000013; ++scroll) sequences.push_back({scroll, 0xFF606060u});
    return sequences;
}
// A row's quad in the units of the rows' null, centred on the row's place.
Quad chapterRowQuad(bool english) {
    const float size = kChapterRowSize / nSampleData::chapterRowFrame(english).scale;
    return Quad{-size / 2.0f, -size / 2.0f, size, 0};
}
// A label `dx`, `dy` pixels from the row's centre, `width` x `height` pixels.
Decoration chapterRowText(bool english, const char* name, uint32_t id, float dx, float dy, float width, float height,
                          bool vertical) {
    const float units = 1.0f / nSampleData::chapterRowFrame(english).scale;
    Decoration label{Decoration::Kind::Label, name, dx * units, dy * units, width * units, height * units, 0, nullptr, vertical};
    label.id = id;
    label.fontSize = 20.0f * units;
    return label;
}
std::vector<Decoration> chapterRowLabels(bool english) {
    using namespace nSampleData;
    if (english)
        return {chapterRowText(true, "m_chapter", kChapterTitleEnglish, -272.0f, -10.0f, 240.0f, 24.0f, false),
                chapterRowText(true, "m_number", kChapterNumber, 20.0f, -10.0f, 40.0f, 24.0f, false)};
    return {chapterRowText(false, "m_chapter", kChapterTitleJapanese, -10.0f, 18.0f, 24.0f, 100.0f, true),
            chapterRowText(false, "m_number", kChapterNumber, -12.0f, -44.0f, 28.0f, 24.0f, false)};
}
std::vector<QuadInstance> chapterRowQuads(bool english) {
    std::vector<QuadInstance> quads;
    for (uint32_t slot = 0; slot < 9; ++slot)
        quads.push_back({kChapterRowIds[slot], kChapterRowNames[slot], chapterRowQuad(english), chapterRowSequences(),
                         kSelectSequenceFrames, false, chapterRowLabels(english)});
    return quads;
}

// The episode list's five records (layout instance ids of records 0-4),
// 24 x 24 squares in a row, each with its episode's number over it: record
// i stands in slot i, slot 2 in the middle and slot 0 rightmost, where the
// carousel turns them; grey, white under the cursor, green once decided.
constexpr uint32_t kEpisodeRecordIds[5] = {3, 6, 10, 11, 12};
const char* const kEpisodeRecordNames[5] = {"i_record0", "i_record1", "i_record2", "i_record3", "i_record4"};
std::vector<QuadInstance> episodeRecordQuads() {
    std::vector<QuadSequence> sequences = {{1, 0xFF606060u},       {5, 0xFFFFFFFFu},       {10006, 0xFFC0C0C0u},
                                           {10009, 0xFF00FF00u},   {10012, 0x00000000u},   {1000000, 0xFF606060u},
                                           {1000002, 0xFF606060u}, {1000005, 0xFF606060u}, {1000006, 0xFF606060u}};
    static const std::vector<nSampleData::EpisodePicture> pictures = nSampleData::episodePictures();
    std::vector<QuadInstance> quads;
    for (uint32_t record = 0; record < 5; ++record) {
        const float x = 640.0f + 40.0f * (2.0f - float(record)) - kChapterRowSize / 2.0f;
        // The record's picture above its square; the list picks its texture.
        Decoration picture{Decoration::Kind::Picture, "t_episode", -6.0f, -56.0f, float(nSampleData::kEpisodePictureWidth),
                           float(nSampleData::kEpisodePictureHeight), 2 + record,
                           pictures[record].path.c_str()};
        picture.id = nSampleData::kEpisodePictureObject;
        quads.push_back({kEpisodeRecordIds[record], kEpisodeRecordNames[record], {x, 628.0f, kChapterRowSize, 0},
                         sequences, kSelectSequenceFrames, true, {picture}});
    }
    return quads;
}

std::vector<QuadInstance> selectQuads() {
    std::vector<QuadInstance> quads;
    // The buttons stand in a column left of their lamps, clear of the arrows.
    for (uint32_t i = 0; i < 2; ++i) {
        const float y = 456.0f + 64.0f * float(i);
        quads.push_back({3 + i, kSelectPanelNames[i], selectPanelQuad(i), kPanelSequences, kSelectSequenceFrames, false,
                         {pictureAt(kMenuButton, "t_button", 640, y), labelAt("m_menu", 668, y + 12.0f, 320.0f)}});
    }
    quads.push_back({5, "i_titlelogo1", {1240, 616, 32, 0}, logoSequences(0xFFFF4080u), kSelectSequenceFrames});
    quads.push_back({6, "i_titlelogo2", {1240, 616, 32, 0}, logoSequences(0xFF0040FFu), kSelectSequenceFrames});
    quads.push_back({7, "i_arrow_L", {1112, 616, 32, 0}, kArrowSequences, kSelectSequenceFrames});
    quads.push_back({8, "i_arrow_R", {1176, 616, 32, 0}, kArrowSequences, kSelectSequenceFrames});
    return quads;
}

}  // namespace

// The marker of a started chapter, in the script players' layout.
const ScreenMarker kChapterMarker = {kScriptPlayerLayout, 316, 344, 0xFF40C0FFu};

// The screens' marker quads (32 x 32), colours as KxColor words.
const ScreenMarker kScreenMarkers[] = {
    {"UI\\4_menu\\40_title\\title_top_quendarils_jpn", 624, 8, 0xFF00FFFFu},
    {"UI\\4_menu\\40_title\\title_top_main_jpn", 1240, 680, 0xFFFFFF00u},
    {"UI\\4_menu\\40_title\\title_scenario", 624, 680, 0xFFFF00FFu},
    {"UI\\4_menu\\40_title\\title_chapter_jpn", 8, 344, 0xFF808000u},
    {kExtrasMenuLayout, 316, 8, 0xFF8000FFu},
    {kExtrasDressingLayout, 936, 8, 0xFFFF8000u},
    {kExtrasCreditLayout, 936, 680, 0xFF8080FFu},
};

const ScreenMarker* screenMarker(const std::string& layout) {
    for (const ScreenMarker& marker : kScreenMarkers)
        if (layout == marker.layout) return &marker;
    return nullptr;
}

// The extra editions' questions 66-73, one an edition, in the basic
// characters the font has: yes or no, the cursor on yes, cancel answering
// no, the window closed after the answer.
static void addEditionQuestions(std::vector<std::pair<uint32_t, std::string>>& messages, const char* pattern) {
    for (uint32_t edition = 1; edition <= 8; ++edition) {
        char text[64];
        std::snprintf(text, sizeof text, pattern, edition);
        messages.emplace_back(65 + edition, std::string("<CHOI 2 0 1><CLS>") + text);
    }
}

static std::vector<std::pair<uint32_t, std::string>> untaggedScreenSystemMessages(const std::string& language) {
    if (language == "jpn") {
        std::vector<std::pair<uint32_t, std::string>> messages = {
            {0, "\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\x83\xE3\x83\x97\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B\xEF\xBC\x9F"},
            {1, "\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\x83\xE3\x83\x95\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\xAB\xE3\x82\x92"
                "\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\x83\xE3\x83\x97\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B\xEF\xBC\x9F"},
            {2, "\xE3\x83\xA0\xE3\x83\xBC\xE3\x83\x93\xE3\x83\xBC\xE3\x82\x92\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\x83\xE3\x83\x97"
                "\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B\xEF\xBC\x9F"},
            {6, "\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE3\x82\x92\xE7\xA2\xBA\xE8\xAA\x8D"
                "\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {34, "\xE7\xA9\xBA\xE3\x81\x8D\xE5\xAE\xB9\xE9\x87\x8F\xE3\x81\x8C\xE8\xB6\xB3\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B"
                 "\xE3\x82\x93\xE3\x80\x82"},
            {62, "\xE3\x81\x93\xE3\x81\xAE\xE3\x83\x81\xE3\x83\xA3\xE3\x83\x97\xE3\x82\xBF\xE3\x83\xBC\xE3\x81\x8B\xE3\x82\x89"
                 "\xE5\xA7\x8B\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B\xEF\xBC\x9F"},
            {76, "\xE5\xAE\x8C\xE4\xBA\x86\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82"},
            {83, "\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xA6\xE3\x81\xAE\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x81\xA7"
                 "\xE3\x81\x99\xE3\x80\x82"},
            {86, "\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE3\x82\x92\xE4\xBD\x9C\xE6\x88\x90"
                 "\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {89, "\xE3\x81\xBE\xE3\x81\xA0\xE9\x81\xB8\xE3\x81\xB9\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82"},
            {92, "\xE8\xBF\xBD\xE5\x8A\xA0\xE3\x82\xB3\xE3\x83\xB3\xE3\x83\x86\xE3\x83\xB3\xE3\x83\x84"},
            {57, "\xE3\x82\x84\xE3\x82\x8A\xE3\x81\xAA\xE3\x81\x8A\xE3\x81\x99"},
            {58, "\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x89\xE3\x81\x99\xE3\x82\x8B"},
            {59, "\xE3\x82\x84\xE3\x82\x81\xE3\x82\x8B"},
            {64, "\xE6\x9C\x80\xE5\x88\x9D\xE3\x81\x8B\xE3\x82\x89"},
            {65, "\xE3\x81\x93\xE3\x81\xAE\xE8\xA8\xBC\xE8\xA8\x80\xE3\x81\x8B\xE3\x82\x89"},
            {100, "\xE3\x81\xAF\xE3\x81\x84"},
            {101, "\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88"},
            // The options screen's questions, in the basic characters.
            {48, "Taitoru ni modorimasu ka?"},
            {50, "Seebu shite kara taitoru ni modorimasu ka?"},
            {51, "Tokuten ni modorimasu ka?"},
            {52, "Seebu shite kara tokuten ni modorimasu ka?"},
            {53, "Geemu wo owarimasu ka?"},
            {54, "Seebu shite kara owarimasu ka?"},
            {77, "Shokichi ni modoshimasu ka?"},
            {78, "Kii no henkou wo tekiyou shimasu ka?"},
            {80, "Geemu wo owarimasu ka?"},
            // The game over's and the chapter end's questions.
            {56, "Yarinaoshimasu ka?"},
            {60, "Tsugi no episoodo ni susumimasu ka?"},
            {63, "Taitoru ni modorimasu ka?"},
        };
        addEditionQuestions(messages, "Tokubetsu hen %u wo hajimemasu ka?");
        return messages;
    }
    std::vector<std::pair<uint32_t, std::string>> messages = {
        {0, "Skip this scene?"},
        {1, "Skip the credits?"},
        {2, "Skip the movie?"},
        {6, "Checking the save data."},
        {34, "There is not enough free space."},
        {62, "Start from this chapter?"},
        {76, "Done."},
        {83, "Welcome. This is your first start."},
        {86, "Save data will now be created."},
        {89, "This is locked."},
        {92, "Add-on content."},
        {57, "Retry"},
        {58, "Load"},
        {59, "Quit"},
        {64, "From the start"},
        {65, "From this testimony"},
        {100, "Yes"},
        {101, "No"},
        // The options screen's questions.
        {48, "Return to the title?"},
        {50, "Save before returning to the title?"},
        {51, "Return to the extras?"},
        {52, "Save before returning to the extras?"},
        {53, "Quit the game?"},
        {54, "Save before quitting?"},
        {77, "Restore the defaults?"},
        {78, "Apply the new keys?"},
        {80, "Quit the game?"},
        // The game over's and the chapter end's questions.
        {56, "Retry?"},
        {60, "Go on to the next episode?"},
        {63, "Return to the title?"},
    };
    addEditionQuestions(messages, "Play extra episode %u?");
    return messages;
}


// What each message asks, in the tags the dialog reads as it types: two
// answers with the cursor on the first and cancel taking the second; one
// answer; or a progress line that stays (never finishing its typing) until
// its caller moves on. The options' and the skip questions and the first
// start's notices close after the answer; the chapter question stays for
// its caller to close. The tags go before the text, the stay after it.
struct SystemMessageTags {
    uint32_t number;
    const char* tags;
    bool stays;
};
constexpr const char* kAskThenClose = "<CHOI 2 0 1><CLS>";
constexpr const char* kAsk = "<CHOI 2 0 1>";
constexpr const char* kNoticeThenClose = "<CHOI 1 0 0><CLS>";
constexpr const char* kNotice = "<CHOI 1 0 0>";
constexpr SystemMessageTags kSystemMessageTags[] = {
    {0, kAskThenClose, false},  {1, kAskThenClose, false},  {2, kAskThenClose, false},  {48, kAskThenClose, false},
    {50, kAskThenClose, false}, {51, kAskThenClose, false}, {52, kAskThenClose, false}, {53, kAskThenClose, false},
    {54, kAskThenClose, false}, {56, kAskThenClose, false}, {60, kAskThenClose, false}, {63, kAskThenClose, false},
    {77, kAskThenClose, false}, {78, kAskThenClose, false}, {80, kAskThenClose, false}, {62, kAsk, false},
    {76, kNoticeThenClose, false}, {86, kNoticeThenClose, false}, {34, kNotice, false}, {89, kNotice, false},
    {92, kNotice, false},       {6, "", true},              {83, "", true},
};

static std::vector<std::pair<uint32_t, std::string>> screenSystemMessages(const std::string& language) {
    std::vector<std::pair<uint32_t, std::string>> messages = untaggedScreenSystemMessages(language);
    // The answers' labels and the screens' titles carry none.
    for (auto& [number, text] : messages) {
        for (const SystemMessageTags& entry : kSystemMessageTags) {
            if (entry.number != number) continue;
            text = entry.tags + text;
            if (entry.stays) text += "<STAY>";
        }
    }
    return messages;
}

// The dialog's messages of the screens here, then those of the save-data
// operations, then its buttons' labels.
std::vector<std::pair<uint32_t, std::string>> systemMessages(const std::string& language) {
    std::vector<std::pair<uint32_t, std::string>> messages = screenSystemMessages(language);
    for (auto& message : saveDataSystemMessages(language)) messages.push_back(std::move(message));
    for (auto& message : dialogLabelMessages(language)) messages.push_back(std::move(message));
    return messages;
}

std::vector<std::pair<uint32_t, std::string>> specialMessages(const std::string& language) {
    if (language == "jpn") {
        return {
            // The menu's title, then one description an item.
            {0, "\xE7\x89\xB9\xE5\x88\xA5"},
            {1, "\xE9\x9B\x86\xE3\x82\x81\xE3\x81\x9F\xE3\x83\xA1\xE3\x83\x80\xE3\x83\xAB\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {2, "\xE3\x82\xA4\xE3\x83\xA9\xE3\x82\xB9\xE3\x83\x88\xE3\x81\xA8\xE3\x83\xA0\xE3\x83\xBC\xE3\x83\x93\xE3\x83\xBC\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {3, "\xE6\x9B\xB2\xE3\x81\xA8\xE3\x83\x9C\xE3\x82\xA4\xE3\x82\xB9\xE3\x82\x92\xE8\x81\xB4\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {4, "\xE8\xA1\xA3\xE8\xA3\x85\xE3\x82\x92\xE7\x9D\x80\xE3\x81\x9B\xE3\x81\x8B\xE3\x81\x88\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {5, "\xE7\x89\xB9\xE5\x88\xA5\xE7\xB7\xA8\xE3\x82\x92\xE9\x81\x8A\xE3\x81\xB3\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {6, "\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\x83\xE3\x83\x95\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\xAB\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {20, "\xE7\x89\xB9\xE5\x88\xA5\xE7\xB7\xA8"},
            {30, "\xE5\x88\xB6\xE4\xBD\x9C"},
            {31, "\xE3\x82\xB7\xE3\x83\x8A\xE3\x83\xAA\xE3\x82\xAA"},
            {32, "\xE9\x9F\xB3\xE6\xA5\xBD"},
            {33, "\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\xA0"},
            {34, "\xE3\x81\x82\xE3\x82\x8A\xE3\x81\x8C\xE3\x81\xA8\xE3\x81\x86\xE3\x81\x94\xE3\x81\x96\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F"},
            // The items' names.
            {40, "\xE3\x83\xA1\xE3\x83\x80\xE3\x83\xAB"},
            {41, "\xE3\x82\xAE\xE3\x83\xA3\xE3\x83\xA9\xE3\x83\xAA\xE3\x83\xBC"},
            {42, "\xE3\x83\x9F\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB8\xE3\x83\x83\xE3\x82\xAF"},
            {43, "\xE3\x81\x8D\xE3\x81\x9B\xE3\x81\x8B\xE3\x81\x88"},
            {44, "\xE7\x89\xB9\xE5\x88\xA5\xE7\xB7\xA8"},
            {45, "\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\x83\xE3\x83\x95\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\xAB"},
        };
    }
    return {
        // The menu's title, then one description an item.
        {0, "Special contents"},
        {1, "See the medals you have won."},
        {2, "See the pictures and the movies."},
        {3, "Listen to the music and the voices."},
        {4, "Change the costumes."},
        {5, "Play the extra edition."},
        {6, "See the staff credits."},
        {20, "Extra edition"},
        {30, "Produced by"},
        {31, "Story"},
        {32, "Music"},
        {33, "Programming"},
        {34, "Thank you for playing"},
        // The items' names.
        {40, "Medals"},
        {41, "Gallery"},
        {42, "Music"},
        {43, "Changing room"},
        {44, "Extra edition"},
        {45, "Staff credits"},
    };
}

// The common camera list of both episode sets: cut 0 of 120 frames in which
// the eye slides sideways in front of a fixed target, and cut 1, a still shot.
std::vector<uint8_t> commonCameraList() {
    kxfixture::LcmCut moving;
    moving.frameCount = 120;
    moving.eye.kind = 3;
    moving.eye.keys = kxfixture::vectorKeys({{-100, 150, -600, 119}, {100, 150, -600, 0}});
    moving.target = kxfixture::constantTrack(0, 120, 0, 0);
    moving.rotation = kxfixture::constantTrack(0, 0, 0, 1);
    moving.fov.kind = 3;
    moving.fov.keys = kxfixture::floatKeys({{40, 0}});
    moving.rotationLimits = {30, 30, 15, 15};
    kxfixture::LcmCut still = moving;
    still.frameCount = 2;
    still.eye = kxfixture::constantTrack(0, 200, -800, 0);
    return kxfixture::writeLcm({moving, still});
}

namespace {

constexpr float kMarkerSize = 32.0f;

// Every caller names a layout of the marker table.
Quad markerQuad(const std::string& layout) {
    const ScreenMarker* marker = screenMarker(layout);
    return marker != nullptr ? Quad{marker->x, marker->y, kMarkerSize, marker->color} : Quad{0, 0, 0, 0};
}

// The loading indicator: instance 2 plays a white 48 x 48 square in the
// lower right corner of the 1280 x 720 layout.
Entry loadingLayoutEntry(const std::string& path) {
    return quadLayoutEntry(path, {{2, "loading", {1208, 648, 48, 0xFFFFFFFFu}}});
}

// A screen's layout of its marker alone, played by instance 2 (the menus'
// with their panels and rows).
Entry markerLayoutEntry(const std::string& path, const std::string& markerLayout) {
    std::vector<QuadInstance> quads = {{2, "marker", markerQuad(markerLayout)}};
    if (markerLayout == "UI\\4_menu\\40_title\\title_top_quendarils_jpn") {
        for (uint32_t i = 0; i < kLauncherPanels; ++i) {
            const Quad panel = launcherPanelQuad(i);
            quads.push_back({3 + i, kLauncherPanelNames[i], panel, kPanelSequences, 60, false, buttonAround(panel.x, panel.y)});
        }
        for (const QuadInstance& quad : launcherTitleQuads()) quads.push_back(quad);
    } else if (markerLayout == "UI\\4_menu\\40_title\\title_top_main_jpn") {
        for (const QuadInstance& quad : selectQuads()) quads.push_back(quad);
    } else if (markerLayout == "UI\\4_menu\\40_title\\title_scenario") {
        for (const QuadInstance& quad : episodeRecordQuads()) quads.push_back(quad);
        // Every picture of the records' table, whichever set is shown.
        return quadLayoutEntry(path, quads, flowPlanOf(markerLayout), [](nGuiLayoutFixture::Layout& layout) {
            for (const nSampleData::EpisodePicture& picture : nSampleData::episodePictures()) {
                const bool known = std::any_of(layout.textures.begin(), layout.textures.end(),
                                               [&](const nGuiLayoutFixture::Texture& texture) { return texture.id == picture.texture; });
                if (!known)
                    layout.textures.push_back({picture.texture, 0, float(nSampleData::kEpisodePictureWidth),
                                               float(nSampleData::kEpisodePictureHeight), picture.path, {}});
            }
        });
    } else if (markerLayout == "UI\\4_menu\\40_title\\title_chapter_jpn") {
        const bool english = path.find("_eng") != std::string::npos;
        for (const QuadInstance& quad : chapterRowQuads(english)) quads.push_back(quad);
        const nSampleData::ChapterRowFrame& frame = nSampleData::chapterRowFrame(english);
        return quadLayoutEntry(path, quads, flowPlanOf(markerLayout), [&](nGuiLayoutFixture::Layout& layout) {
            nSampleData::hangInstancesUnder(layout, 1, 9, "Null_chapter_rows", 40, frame.x, frame.y, frame.scale);
        });
    }
    return quadLayoutEntry(path, quads, flowPlanOf(markerLayout));
}

Archive systemLayoutArchive(const std::string& language) {
    Archive archive;
    // The button's text before its layout, which binds it.
    for (const auto& [path, bytes] : startupMessageFiles(language))
        if (path.find("back_button") != std::string::npos) archive.entries.push_back(entryOf(path, "rGUIMessage", bytesOf(bytes)));
    archive.entries.push_back(entryOf(kBackButtonLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(backButtonLayout()).bytes)));
    archive.entries.push_back(entryOf(kDialogLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(dialogLayout(kDialogDataSetStyle)).bytes)));
    // The touch edition's screens, which no screen of the game opens.
    for (const auto& [path, layout] : {std::pair{kTouchTitleLayout, touchTitleLayout()}, std::pair{kTouchTitleMainLayout, touchTitleMainLayout()},
                                       std::pair{kTouchManualLayout, touchManualLayout()}, std::pair{kTouchEvtcutLayout, touchEvtcutLayout()}})
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    archive.entries.push_back(loadingLayoutEntry("UI\\4_menu\\40_title\\loading_main"));
    return archive;
}

// The main font of a language over the sample messages' characters and the
// basic ones: dynamic, with every glyph resident in its cache, whose images
// the GUI system copies in from the font's pages (loose files, so that no
// archive needs a render device to load).
std::vector<std::pair<uint32_t, std::string>> launcherMessages(const std::string& language);
std::vector<std::pair<uint32_t, std::string>> titleSelectMessages(const std::string& language);

nGuiTextFixture::GeneratedFont mainFont(const std::string& language) {
    using namespace nGuiTextFixture;
    std::vector<uint32_t> codes = basicCodes();
    for (const std::string& message : sampleMessages(language).messages)
        for (uint32_t code : codesOf(message)) codes.push_back(code);
    for (const auto& [number, message] : systemMessages(language))
        for (uint32_t code : codesOf(message)) codes.push_back(code);
    for (const auto& [number, message] : specialMessages(language))
        for (uint32_t code : codesOf(message)) codes.push_back(code);
    for (uint32_t code : extrasScreenCodes(language)) codes.push_back(code);
    // The speakers' names and the captions.
    for (uint32_t code : msgWndCodes()) codes.push_back(code);
    // The menus' labels, help lines and lists.
    for (const auto& [number, message] : launcherMessages(language))
        for (uint32_t code : codesOf(message)) codes.push_back(code);
    for (const auto& [number, message] : titleSelectMessages(language))
        for (uint32_t code : codesOf(message)) codes.push_back(code);
    for (uint32_t code : codesOf(language == "jpn" ? "\xE7\xAC\xAC\xE8\xA9\xB1\xE7\xAB\xA0" : "")) codes.push_back(code);
    for (const std::string& page : chapterScriptTexts(language))
        for (uint32_t code : codesOf(page)) codes.push_back(code);
    for (uint32_t code : codesOf(tutorialChapterText(language)))
        if (code >= 0x20) codes.push_back(code);  // its line break draws nothing
    // The move screen's explanations.
    for (const bool support : {false, true})
        for (const auto& [number, message] : moveExplainMessages(support, language))
            for (uint32_t code : codesOf(message)) codes.push_back(code);
    for (const MovePlace& place : movePlaces(false))
        for (uint32_t code : codesOf(moveArrivalText(false, place, language))) codes.push_back(code);
    // The save and load screen's lines, titles and dates.
    for (const auto& [number, message] : saveLoadMessages(language))
        for (uint32_t code : codesOf(message)) codes.push_back(code);
    for (const auto& [number, message] : titleSlotMessages(language))
        for (uint32_t code : codesOf(message)) codes.push_back(code);
    for (uint32_t code : codesOf("0123456789/: AMP")) codes.push_back(code);
    // The talk's topic captions.
    for (const auto& [number, caption] : topicMessages(language))
        for (uint32_t code : codesOf(caption)) codes.push_back(code);
    for (const std::string& page : trialChapterTexts(language))
        for (uint32_t code : codesOf(page)) codes.push_back(code);
    return sampleFont("UI\\0_system\\00_font\\tex\\font00_" + language, codes, kMainFontSize, 256, 0x90A3);
}

Archive fontArchive(const std::string& language) {
    Archive archive;
    archive.entries.push_back(entryOf("UI\\0_system\\00_font\\font00_" + language, "rGUIFont",
                                      bytesOf(writeGfd(nGuiTextFixture::residentDynamicFont(mainFont(language))))));
    // The font filter: a layout without filter objects, so every text draws unfiltered.
    archive.entries.push_back(layoutEntry("UI\\0_system\\00_font\\filter"));
    return archive;
}

// The common messages of a language: the sample set.
Archive commonMessageArchive(const std::string& language) {
    nGuiTextFixture::MessageSet set = nGuiTextFixture::sampleMessages(language);
    set.name = "UI_" + language;
    Archive archive;
    archive.entries.push_back(entryOf("msgCommon\\UI_" + language, "rGUIMessage", bytesOf(nGuiTextFixture::writeGmd(set))));
    return archive;
}

// A message file at `path` (engine form, language code included).
Entry messageFileEntry(const std::string& path, const std::string& label,
                       const std::vector<std::pair<uint32_t, std::string>>& messages) {
    nGuiTextFixture::MessageSet set;
    const size_t slash = path.rfind('\\');
    set.name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const auto& [number, message] : messages) {
        if (set.messages.size() <= number) set.messages.resize(number + 1);
        set.messages[number] = message;
        set.labels.push_back({label + "_" + std::to_string(number), number});
    }
    return entryOf(path, "rGUIMessage", bytesOf(nGuiTextFixture::writeGmd(set)));
}

// A message file "msgCommon\<name>_<language>" of numbered messages; the
// numbers between stay empty.
Entry numberedMessageEntry(const std::string& name, const std::string& label, const std::string& language,
                           const std::vector<std::pair<uint32_t, std::string>>& messages) {
    return messageFileEntry("msgCommon\\" + name + "_" + language, label, messages);
}

// The text pages' files "msg\txtcut<i>_<language>" (0-4) and the add-on
// files 8 and 9 of the default add-on content, Japanese only as the game
// reads them.
void addTextPageFiles(Archive& archive, const std::string& language) {
    for (uint32_t file = 0; file < kTextcutFileCount; ++file) {
        const std::string name = "txtcut" + std::to_string(file) + "_" + language;
        archive.entries.push_back(messageFileEntry("msg\\" + name, "TXTCUT", textcutMessages(file, language)));
    }
    if (language != "jpn") return;
    for (const char* addOn : kTextcutAddOnFiles)
        archive.entries.push_back(messageFileEntry(std::string("AddOnContents\\00000001\\00\\0002\\msg\\") + addOn,
                                                   "TXTCUT", textcutAddOnMessages(addOn)));
    for (const CourtRecordFile& file : courtRecordAddOnFiles("00000001"))
        archive.entries.push_back(messageFileEntry(file.path, file.label, file.messages));
}

// The questions the skip buttons of the movies and the scenes ask: the
// messages 0-2 that the dialog's demo-skip file holds, worded as the system
// file's.
std::vector<std::pair<uint32_t, std::string>> demoSkipMessages(const std::string& language) {
    std::vector<std::pair<uint32_t, std::string>> messages;
    for (auto& message : screenSystemMessages(language))
        if (message.first <= 2) messages.push_back(std::move(message));
    return messages;
}

// The system messages of a language, numbered as the dialog asks for them,
// the demo-skip questions, and the text pages' files.
Archive systemMessageArchive(const std::string& language) {
    Archive archive;
    archive.entries.push_back(numberedMessageEntry("system", "SYSTEM", language, systemMessages(language)));
    archive.entries.push_back(numberedMessageEntry("text_window", "TEXT_WINDOW", language, demoSkipMessages(language)));
    addTextPageFiles(archive, language);
    return archive;
}

// ---- The menus' texts ----
// The launcher's labels and help lines, the set select's two buttons, and
// each set's episode and chapter names, read by the title GUIs of the
// collection level.

std::vector<std::pair<uint32_t, std::string>> launcherMessages(const std::string& language) {
    if (language == "jpn") {
        return {
            {0, "\xE7\xB6\x9A\xE3\x81\x8D\xE3\x81\x8B\xE3\x82\x89"},
            {1, "\xE3\x82\xA8\xE3\x83\x94\xE3\x82\xBD\xE3\x83\xBC\xE3\x83\x89\xE9\x81\xB8\xE6\x8A\x9E"},
            {2, "\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x89"},
            {3, "\xE3\x81\x8A\xE3\x81\xBE\xE3\x81\x91"},
            {4, "\xE3\x82\xAA\xE3\x83\x97\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3"},
            {5, "\xE5\x89\x8D\xE5\x9B\x9E\xE3\x81\xAE\xE7\xB6\x9A\xE3\x81\x8D\xE3\x81\x8B\xE3\x82\x89\xE9\x81\x8A\xE3\x81\xB3\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {6, "\xE3\x82\xA8\xE3\x83\x94\xE3\x82\xBD\xE3\x83\xBC\xE3\x83\x89\xE3\x82\x92\xE9\x81\xB8\xE3\x82\x93\xE3\x81\xA7\xE9\x81\x8A\xE3\x81\xB3\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {7, "\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE3\x82\x92\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x89\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {8, "\xE3\x81\x8A\xE3\x81\xBE\xE3\x81\x91\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
            {9, "\xE8\xA8\xAD\xE5\xAE\x9A\xE3\x82\x92\xE5\xA4\x89\xE6\x9B\xB4\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
        };
    }
    return {
        {0, "Continue"},
        {1, "Episode sets"},
        {2, "Load"},
        {3, "Extras"},
        {4, "Options"},
        {5, "Carry on from the last save."},
        {6, "Choose an episode set to play."},
        {7, "Load a saved game."},
        {8, "See the extras."},
        {9, "Change the settings."},
    };
}

std::vector<std::pair<uint32_t, std::string>> titleSelectMessages(const std::string& language) {
    if (language == "jpn") {
        return {
            {0, "\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\x8B\xE3\x82\x89"},
            {1, "\xE3\x82\xA8\xE3\x83\x94\xE3\x82\xBD\xE3\x83\xBC\xE3\x83\x89\xE3\x82\x92\xE9\x81\xB8\xE3\x81\xB6"},
        };
    }
    return {
        {0, "New game"},
        {1, "Choose an episode"},
    };
}

// Chapters per episode of the VX and the QK set.
constexpr uint32_t kChapterCounts[2][5] = {{6, 6, 7, 11, 17}, {10, 20, 23, 16, 13}};
const char* const kSetFolders[2] = {"VX", "QK"};

// "<set>\msg\title_<language>": messages 0-4 name the episodes, 5-9 are
// their number texts (which label the episode list's records).
Entry episodeTitleEntry(uint32_t set, const std::string& language) {
    std::vector<std::pair<uint32_t, std::string>> names;
    for (uint32_t episode = 0; episode < 5; ++episode) {
        const std::string number = std::to_string(episode + 1);
        names.push_back({episode, std::string(kSetFolders[set]) + (language == "jpn" ? " \xE7\xAC\xAC" + number + "\xE8\xA9\xB1"
                                                                                      : " Episode " + number)});
    }
    for (uint32_t episode = 0; episode < 5; ++episode) names.push_back({5 + episode, std::to_string(episode + 1)});
    return messageFileEntry(std::string(kSetFolders[set]) + "\\msg\\title_" + language, "TITLE", names);
}

// "<set>\msg\chapter<e>_<language>": chapter c is named by message c + the
// episode's chapter count; the messages before stay empty.
Entry chapterNameEntry(uint32_t set, uint32_t episode, const std::string& language) {
    const uint32_t count = kChapterCounts[set][episode];
    std::vector<std::pair<uint32_t, std::string>> names;
    for (uint32_t chapter = 0; chapter < count; ++chapter) {
        const std::string number = std::to_string(chapter + 1);
        names.push_back({chapter + count, language == "jpn" ? "\xE7\xAC\xAC" + number + "\xE7\xAB\xA0" : "Chapter " + number});
    }
    return messageFileEntry(std::string(kSetFolders[set]) + "\\msg\\chapter" + std::to_string(episode) + "_" + language,
                            "CHAPTER", names);
}

// The set select's texts: its buttons, and the sets' episode and chapter
// names its lists show.
Archive titleSelectTexts(const std::string& language) {
    Archive archive;
    archive.entries.push_back(numberedMessageEntry("titleSelect", "TITLE_SELECT", language, titleSelectMessages(language)));
    for (uint32_t set = 0; set < 2; ++set) {
        archive.entries.push_back(episodeTitleEntry(set, language));
        for (uint32_t episode = 0; episode < 5; ++episode) archive.entries.push_back(chapterNameEntry(set, episode, language));
    }
    return archive;
}

// The options screen the launcher opens: its layout and texts.
Archive optionArchive(const std::string& language) {
    Archive archive;
    archive.entries.push_back(entryOf(kOptionLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(optionLayout()).bytes)));
    archive.entries.push_back(numberedMessageEntry("Option", "OPTION", language, optionMessages(language)));
    return archive;
}

// The launcher's labels and help lines.
Archive launcherTexts(const std::string& language) {
    Archive archive;
    archive.entries.push_back(numberedMessageEntry("title_launcher", "TITLE_LAUNCHER", language, launcherMessages(language)));
    return archive;
}

// An archive writer followed by the entries of a second one.
template <class First, class Second>
auto joined(First first, Second second) {
    return [first, second](const std::string& language) {
        Archive archive = first(language);
        for (Entry& entry : second(language).entries) archive.entries.push_back(std::move(entry));
        return archive;
    };
}

// The texts of the extra editions and the changing room (the medal file
// comes with the overlays' texts).
void addExtrasScreenMessages(Archive& archive, const std::string& language) {
    archive.entries.push_back(numberedMessageEntry("special_contents_e_edition", "E_EDITION", language, extraEditionMessages(language)));
    archive.entries.push_back(numberedMessageEntry("special_contents_dressing", "DRESSING", language, dressingMessages(language)));
}

// The music player's songs, under either language's name (the stream's
// language may not be the text's).
void addSongRequests(Archive& archive) {
    const std::string source = "sound\\stream\\special\\special_bgm_music";
    archive.entries.push_back(entryOf(source, "rSoundSourceOggVorbis", bytesOf(kxfixture::writeSngw(songSource()))));
    for (const char* language : kLanguages)
        archive.entries.push_back(entryOf(inLanguage(kSongRequests, language), "rSoundStreamRequest",
                                          bytesOf(kxfixture::writeStqr(songRequestFile(source)))));
}

// The voice panel's lines and acting schedules.
Archive voicePreviewArchive(const std::string&) {
    Archive archive;
    for (const VoiceSampleFile& file : voiceSampleFiles()) archive.entries.push_back(entryOf(file.path, file.className, bytesOf(file.bytes)));
    return archive;
}

// The extras' archive: their layouts (the menu shows its marker) and their
// messages.
Archive specialArchive(const std::string& language) {
    Archive archive;
    archive.entries.push_back(entryOf(kArtLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(galleryLayout()).bytes)));
    archive.entries.push_back(entryOf(kMusicLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(musicLayout()).bytes)));
    archive.entries.push_back(entryOf(kArtViewLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(artViewLayout()).bytes)));
    archive.entries.push_back(
        entryOf("UI\\4_menu\\43_extra\\extra_e_edition", "rGUI", bytesOf(nGuiLayoutFixture::build(extraEditionLayout()).bytes)));
    archive.entries.push_back(markerLayoutEntry(kExtrasMenuLayout, kExtrasMenuLayout));
    archive.entries.push_back(entryOf(kExtrasDressingLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(dressingLayout()).bytes)));
    archive.entries.push_back(entryOf(kExtrasCreditLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(portCreditLayout()).bytes)));
    archive.entries.push_back(entryOf(kExtrasMedalLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(medalLayout()).bytes)));
    archive.entries.push_back(numberedMessageEntry("special_contents", "SPECIAL", language, specialMessages(language)));
    addExtrasScreenMessages(archive, language);
    archive.entries.push_back(numberedMessageEntry("special_movie_window", "MOVIE_WINDOW", language, galleryWindowMessages(language)));
    archive.entries.push_back(numberedMessageEntry("special_movie_name", "MOVIE_NAME", language, galleryNameMessages(language)));
    NumberedMessages art = galleryListMessages(language);
    for (auto& page : artViewMessages(language, false)) art.push_back(std::move(page));
    archive.entries.push_back(numberedMessageEntry("special_contents_art", "ART", language, art));
    archive.entries.push_back(numberedMessageEntry("special_movie_title", "MOVIE_TITLE", language, movieTitleMessages(language)));
    archive.entries.push_back(numberedMessageEntry("special_contents_music", "MUSIC", language, musicMessages(language)));
    addSongRequests(archive);
    // The add-on commentary lies in the default add-on content's folder.
    archive.entries.push_back(messageFileEntry("AddOnContents\\00000001\\00\\0002\\msgCommon\\dlc\\special_contents_art_DLC_" + language,
                                               "ART_DLC", artViewMessages(language, true)));
    // The credits name their files as they stand; the resource layer takes
    // the job file's "_jpn" for the text language, as it does for every
    // message file, so each language's archive holds its own copy.
    archive.entries.push_back(messageFileEntry(kCreditStaffMessages, "CREDIT_STAFF", creditStaffMessages()));
    archive.entries.push_back(messageFileEntry(inLanguage(kCreditJobMessages, language), "CREDIT_JOB", creditJobMessages()));
    return archive;
}

// A mono 48 kHz MS-ADPCM tone of `frames` frames; looping over all of it when asked.
kxfixture::XsewFile adpcmTone(uint32_t frames, bool loop) {
    using namespace kxfixture;
    const std::vector<float> wave = sineWave(frames, 1, 48000);
    std::vector<int16_t> pcm(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) pcm[i] = static_cast<int16_t>(wave[i] * 32767.0f);
    XsewFile tone;
    tone.data = encodeMsAdpcm(pcm, 1);
    if (loop) tone.loopEnd = frames - 1;
    return tone;
}

// One SE request of a bank file: its number, and the duck parameters and
// flat flag of its entry.
struct SeRequestSpec {
    uint16_t number;
    uint8_t duckAttenuation = 0;
    uint8_t duckMode = 0;
    int16_t duckHold = 0;
    bool flat = false;
    bool loop = false;
};

// The entries of an SE bank "path": one request per spec, each on a group of
// one tone (the plain tone, or the looping one), written as the request file
// and the bank under the same path.
void addSeBank(Archive& archive, const std::string& path, const std::vector<SeRequestSpec>& specs) {
    using namespace kxfixture;
    const std::string tonePath = path + "_tone";
    const std::string loopPath = path + "_loop";
    SbkrFile bank;
    bank.entries.push_back(sbkrEntry(tonePath, nArchiveFixture::classId("rSoundSourceMSADPCM"), 100, 0, 99));
    bank.entries.push_back(sbkrEntry(loopPath, nArchiveFixture::classId("rSoundSourceMSADPCM"), 100, 0, 99));
    bank.ranges.push_back({1.0f, 0, 0});
    SrqrFile requests;
    requests.bankPaths = {path};
    for (uint16_t group = 0; group < specs.size(); ++group) {
        const SeRequestSpec& spec = specs[group];
        bank.groups.push_back({group, false, false, spec.loop ? 1u : 0u, 1, 100, 0});
        Record<144> entry = srqrEntry(spec.number, 1, -1, static_cast<int16_t>(group), 0);
        entry.set<uint8_t>(72, spec.duckAttenuation).set<uint8_t>(73, spec.duckMode);
        entry.set<uint8_t>(74, spec.flat ? 1 : 0).set<int16_t>(76, spec.duckHold);
        requests.entries.push_back(entry);
    }
    archive.entries.push_back(entryOf(tonePath, "rSoundSourceMSADPCM", bytesOf(writeXsew(adpcmTone(2048, false)))));
    archive.entries.push_back(entryOf(loopPath, "rSoundSourceMSADPCM", bytesOf(writeXsew(adpcmTone(2048, true)))));
    archive.entries.push_back(entryOf(path, "rSoundBank", bytesOf(writeSbkr(bank))));
    archive.entries.push_back(entryOf(path, "rSoundRequest", bytesOf(writeSrqr(requests))));
}

// A stream request's duck: attenuation (dB) and mode in user parameters 8
// and 9, the hold in hundredths of a second in parameter 12.
struct StreamDuck {
    uint16_t request = 0xFFFF;
    uint8_t attenuation = 0;
    uint8_t mode = 0;
    int16_t hold = 0;
};

// A stream bank "path" of `requests` requests 0, 1, ... over one looping
// stereo 48 kHz Ogg source: background music (category 1) at 0 dB without
// reverb or LFE; the request `duck` names ducks the music.
void addStreamBank(Archive& archive, const std::string& path, uint16_t requests, const StreamDuck& duck = {}) {
    using namespace kxfixture;
    const std::string sourcePath = path + "_music";
    SngwFile music;
    music.channels = 2;
    music.pcm = sineWave(kMusicLoopFrames, 2, 48000, kMusicToneHz, 0.5f);
    music.comments = sngwComments(0, kMusicLoopFrames);
    StqrFile file;
    file.sources.push_back({sourcePath, {0, 0, 2, 0, 0, 0, nArchiveFixture::classId("rSoundSourceOggVorbis"), 0}});
    for (uint16_t request = 0; request < requests; ++request) {
        auto entry = stqrEntry(request, 1, 0, -1, 0)
                         .set<uint32_t>(4, 1)
                         .set<float>(36, 0.0f)
                         .set<float>(40, -100.0f)
                         .set<float>(100, -100.0f);
        if (request == duck.request)
            entry.set<uint8_t>(80, duck.attenuation).set<uint8_t>(81, duck.mode).set<int16_t>(84, duck.hold);
        file.entries.push_back(entry);
    }
    archive.entries.push_back(entryOf(sourcePath, "rSoundSourceOggVorbis", bytesOf(writeSngw(music))));
    archive.entries.push_back(entryOf(path, "rSoundStreamRequest", bytesOf(writeStqr(file))));
}

// The common SE bank: the requests of the ten system sounds; system sound 4
// (request 200) ducks by 12 dB. The collection's stream banks: the menus'
// music "mp_bgm" (requests 0-5) and the SE streams in both languages.
// The QK grid's SE request (in the common sound archive).
constexpr const char* kGridSeRequest = "sound\\se\\qk_se_cmn\\qk_se_cmn_jpn";

Archive commonSoundArchive() {
    std::vector<SeRequestSpec> specs;
    for (uint16_t number : {10, 11, 12, 19, 200, 14, 15, 16, 17, 20}) specs.push_back({number});
    specs[4].duckAttenuation = 12;
    Archive archive;
    addSeBank(archive, "sound\\se\\mp\\mp_se_cmn", specs);
    // The QK grid's SE request, in both languages.
    for (const char* language : kLanguages) addSeBank(archive, inLanguage(kGridSeRequest, language), {{0}});
    addStreamBank(archive, "sound\\stream\\mp\\mp_bgm", 6);
    for (const char* language : kLanguages) addStreamBank(archive, inLanguage("sound\\stream\\mp\\mp_se_jpn", language), 1);
    return archive;
}

// The SE banks of the episode sets: the resident banks 0, 1, 2, 9, 32, 33
// and 34 and the scenario bank 4 (scenario 1), named by SE_TYPE rows. Bank
// 33 is a character bank, whose path takes the voice language.
const uint32_t kResidentSeBanks[] = {0, 1, 2, 9, 32, 33, 34};
constexpr uint32_t kScenarioSeBank = 4;

std::string lowerSet(const std::string& folder) { return folder == "VX" ? "vx" : "qk"; }

std::string seBankPath(const std::string& folder, uint32_t bank) {
    char name[64];
    if (bank == 33) {
        std::snprintf(name, sizeof(name), "sound\\se\\%s_se_chr_%03u_jpn", lowerSet(folder).c_str(), bank);
    } else {
        std::snprintf(name, sizeof(name), "sound\\se\\%s_se_%03u", lowerSet(folder).c_str(), bank);
    }
    return name;
}

// Requests 0-4 of every set bank: a plain sound, a 12 dB duck of BGM and
// environment held 2 s, a 12 dB duck of every master volume, a flat sound
// and a looping one.
std::vector<SeRequestSpec> setBankRequests() {
    return {{0}, {1, 12, 0, 200}, {2, 12, 1, 0}, {3, 0, 0, 0, true}, {4, 0, 0, 0, false, true}};
}

// The stream banks of an episode set's places 0-5 (BGM, environment,
// voices, SE streams, anime, voiced SE streams) and the voice streams of
// narration and demo voices, with their request counts. A path with a
// language token is written in both languages.
struct StreamBankSpec {
    const char* path;
    uint16_t requests;
};
const StreamBankSpec kQKStreamBanks[] = {
    {"sound\\stream\\bgm\\qk_bgm", 6},         {"sound\\stream\\env\\qk_env", 2},
    {"sound\\stream\\voice\\qk_voice_jpn", 4},   {"sound\\stream\\se\\qk_se_jpn", 2},
    {"sound\\stream\\anime\\vx_anime_jpn", 3},   {"sound\\stream\\se\\qk_se_vo_jpn", 2},
    {"sound\\stream\\voice\\qk_demo_vo_jpn", 2}, {"sound\\stream\\voice\\vx_nrt_voice", 2}};
const StreamBankSpec kVXStreamBanks[] = {
    {"sound\\stream\\bgm\\vx_bgm", 6},              {"sound\\stream\\env\\env", 2},
    {"sound\\stream\\voice\\vx_nrt_voice_jpn", 4},    {"sound\\stream\\se\\vx_se_jpn", 2},
    {"sound\\stream\\anime\\vx_anime_jpn", 3},        {"sound\\stream\\se\\vx_se_vo_jpn", 2},
    {"sound\\stream\\voice\\vx_nrt_voice", 2}};

// Request 1 of every voice stream ducks the music by 6 dB.
void addSetStreamBanks(Archive& archive, const std::string& folder) {
    auto add = [&](const StreamBankSpec& bank) {
        const std::string path = bank.path;
        const StreamDuck duck = path.find("\\voice\\") != std::string::npos ? StreamDuck{1, 6, 0, 0} : StreamDuck{};
        if (path.find("_jpn") == std::string::npos) {
            addStreamBank(archive, path, bank.requests, duck);
            return;
        }
        for (const char* language : kLanguages) addStreamBank(archive, inLanguage(path, language), bank.requests, duck);
    };
    if (folder == "QK") {
        for (const StreamBankSpec& bank : kQKStreamBanks) add(bank);
    } else {
        for (const StreamBankSpec& bank : kVXStreamBanks) add(bank);
    }
}

Archive courtSoundArchive(const std::string& folder) {
    Archive archive;
    addSetStreamBanks(archive, folder);
    for (uint32_t bank : kResidentSeBanks) {
        const std::string path = seBankPath(folder, bank);
        if (bank == 33) {
            for (const char* language : kLanguages) addSeBank(archive, inLanguage(path, language), setBankRequests());
        } else {
            addSeBank(archive, path, setBankRequests());
        }
    }
    return archive;
}

Archive scenarioSoundArchive(const std::string& folder) {
    Archive archive;
    addSeBank(archive, seBankPath(folder, kScenarioSeBank), setBankRequests());
    return archive;
}

// The stream rows of an episode set's tables (row type = stream place, no =
// request): BGM type 0 (BGM_COURT) rows 0-5 play the place-0 BGM requests
// 0-5, type 1 (BGM_DETECTIVE) rows 0-1 the environment's, type 2 (BGM_CHR)
// row 0 and type 3 (BGM_EVENT) row 0 the SE streams', type 4 (BGM_ANIME)
// rows 0-2 the anime's, QK type 6 (BGM_PAIR_REASONING) row 0 the voiced SE
// stream's. VOICE rows (type = voice file): in set QK rows 0 and 1 play
// requests 0 and 1 of file 2, row 2 request 0 of file 300 and row 3 request
// 0 of file 7; in set VX rows 0 and 1 requests 0 and 1 of file 0.
std::vector<nTableWriter::Row> streamRows(const std::string& name, const std::string& folder) {
    auto stream = [](uint32_t row, uint32_t place, uint32_t request) {
        return nTableWriter::Row{row, {{"type", std::to_string(place)}, {"no", std::to_string(request)}}};
    };
    std::vector<nTableWriter::Row> rows;
    if (name == "APP_TABLE_BGM_COURT") {
        for (uint32_t row = 0; row < 6; ++row) rows.push_back(stream(row, 0, row));
    } else if (name == "APP_TABLE_BGM_DETECTIVE") {
        rows = {stream(0, 1, 0), stream(1, 1, 1)};
    } else if (name == "APP_TABLE_BGM_CHR" || name == "APP_TABLE_BGM_EVENT") {
        rows = {stream(0, 3, 0)};
    } else if (name == "APP_TABLE_BGM_ANIME") {
        rows = {stream(0, 4, 0), stream(1, 4, 1), stream(2, 4, 2)};
    } else if (name == "APP_TABLE_BGM_PAIR_REASONING") {
        rows = {stream(0, 5, 0)};
    } else if (name == "APP_TABLE_VOICE" && folder == "QK") {
        rows = {stream(0, 2, 0), stream(1, 2, 1), stream(2, 300, 0), stream(3, 7, 0)};
    } else if (name == "APP_TABLE_VOICE") {
        rows = {stream(0, 0, 0), stream(1, 0, 1)};
    }
    return rows;
}

// The sound rows of an episode set's tables: SE_TYPE names the banks; SE
// type 0 (SE_SYS) rows 0-4 play bank 0's requests 0-4, type 1 (SE_COURT),
// 2 (SE_COM) and 9 (SE_BATTLE) row 0 request 0 of banks 1, 2 and 9, type 3
// (SE1) rows 0-2 banks 32, 33 and 34, type 4 (SE2) row 0 the scenario bank
// and row 59 bank 0; the page SE, type 0 row 20, plays bank 0's request 1.
// The VX characters' rows: positions 3 and 4 (x -60 and 60, scale 1) and
// the expression patterns 0-3 of character 1 (control id 0, animations 0-3).
std::vector<nTableWriter::Row> vxCharacterRows(const std::string& name) {
    std::vector<nTableWriter::Row> rows;
    if (name == "APP_TABLE_POSITION") {
        for (const auto& [row, x] : {std::pair<uint32_t, const char*>{3, "-60"}, {4, "60"}})
            rows.push_back({row, {{"x", x}, {"y", "0"}, {"z", "0"}, {"ang", "0"}, {"scale", "1"}, {"bustup", "0"}, {"camera", "0"}}});
    } else {
        for (uint32_t row = 0; row < 4; ++row) rows.push_back({row, {{"id", "0"}, {"no", std::to_string(row)}}});
    }
    return rows;
}

// COURT_CAMERA_POS rows 0 and 1 (eye, target, frame, field of view, depth):
// the bench from the front and the witness stand from the side.
std::vector<nTableWriter::Row> courtCameraRows() {
    auto camera = [](uint32_t row, std::vector<const char*> values) {
        static const char* const kFields[] = {"cx", "cy", "cz", "tx", "ty", "tz", "frame", "fov", "depth"};
        nTableWriter::Row made{row, {}};
        for (size_t i = 0; i < values.size(); ++i) made.values.push_back({kFields[i], values[i]});
        return made;
    };
    return {camera(0, {"0", "150", "-600", "0", "100", "0", "0", "40", "0"}),
            camera(1, {"300", "140", "-450", "0", "110", "0", "10", "30", "0"})};
}

std::vector<nTableWriter::Row> soundRows(const std::string& tableClass, const std::string& folder) {
    const std::string name = tableClass.substr(tableClass.find("::") + 2);
    auto sound = [](uint32_t row, uint32_t bank, uint32_t number) {
        return nTableWriter::Row{row, {{"type", std::to_string(bank)}, {"no", std::to_string(number)}}};
    };
    std::vector<nTableWriter::Row> rows;
    if (name == "APP_TABLE_SE_TYPE") {
        for (uint32_t bank : kResidentSeBanks) rows.push_back({bank, {{"path", seBankPath(folder, bank)}}});
        rows.push_back({kScenarioSeBank, {{"path", seBankPath(folder, kScenarioSeBank)}}});
    } else if (name == "APP_TABLE_SE_SYS") {
        for (uint32_t row = 0; row < 5; ++row) rows.push_back(sound(row, 0, row));
        // The page SE (0, 20) that a press at a page end plays.
        rows.push_back(sound(kPageSeRow, 0, kPageSeRequest));
    } else if (name == "APP_TABLE_SE_COURT") {
        rows.push_back(sound(0, 1, 0));
    } else if (name == "APP_TABLE_SE_COM") {
        rows.push_back(sound(0, 2, 0));
    } else if (name == "APP_TABLE_SE_BATTLE") {
        rows.push_back(sound(0, 9, 0));
    } else if (name == "APP_TABLE_SE1") {
        rows = {sound(0, 32, 0), sound(1, 33, 0), sound(2, 34, 0)};
    } else if (name == "APP_TABLE_SE2") {
        rows = {sound(0, kScenarioSeBank, 0), sound(59, 0, 0)};
    } else if (name == "APP_TABLE_POINTOUT") {
        for (const nStageWriter::PointOutRow& row : nStageWriter::pointOutRows(folder == "VX"))
            rows.push_back({row.row, {{"path", row.path}}});
    } else if (folder == "QK" && name == "APP_TABLE_COURT_CAMERA_POS") {
        rows = courtCameraRows();
    } else if (folder == "VX" && (name == "APP_TABLE_POSITION" || name == "APP_TABLE_MATERIAL000")) {
        rows = vxCharacterRows(name);
    } else if (name == "APP_TABLE_EVENTCUT" || name == "APP_TABLE_EVENTCUT_BG") {
        rows = eventcutRows(name, folder);
    } else if (name == "APP_TABLE_TEXTCUT") {
        rows = textcutRows(name);
    } else if (name == "APP_TABLE_DEMO" || name == "APP_TABLE_SCROLL" || name == "APP_TABLE_BIG") {
        rows = topViewRows(name, folder);
    } else if (name == "APP_TABLE_BATTLE_THRUST") {
        rows = battleThrustRows();
    } else if (name == "APP_TABLE_TALK_CHAR_LEFT" || name == "APP_TABLE_TALK_CHAR_RIGHT") {
        for (const TalkPortrait& portrait : talkPortraits(folder))
            if (portrait.row != 0 && portrait.right == (name == "APP_TABLE_TALK_CHAR_RIGHT"))
                rows.push_back({portrait.row, {{"charID", std::to_string(portrait.character)}, {"texPath", portrait.picture.path}}});
    } else {
        rows = streamRows(name, folder);
    }
    return rows;
}

// The title select's two backgrounds, VX place 1 and QK place 7, in the
// archives of its own.
const std::pair<const char*, uint32_t> kTitleSelectPlaces[] = {{"archive\\VX\\place2100", 1}, {"archive\\QK\\place2200", 47}};

Archive menuPlaceArchiveOfRow(uint32_t row) {
    for (const MenuPlace& place : menuPlaces())
        if (place.row == row) return menuPlaceArchive(place);
    return {};
}

// The menus' music: common BGM (0, 1), (1, 1), (3, 1), (3, 2), (3, 3) and
// (3, 6) play requests 0-5 of stream place 0.
std::vector<nTableWriter::Row> commonBgmRows(const std::string& tableClass) {
    auto bgm = [](uint32_t row, uint32_t request) {
        return nTableWriter::Row{row, {{"type", "0"}, {"no", std::to_string(request)}}};
    };
    if (tableClass == "nVask::APP_TABLE_BGM_COURT") return {bgm(1, 0)};
    if (tableClass == "nVask::APP_TABLE_BGM_DETECTIVE") return {bgm(1, 1)};
    if (tableClass == "nVask::APP_TABLE_BGM_EVENT") return {bgm(1, 2), bgm(2, 3), bgm(3, 4), bgm(6, 5)};
    return {};
}

// A preview character's model and archive: sample QK character `sample`.
std::vector<nTableWriter::Value> previewCharacterColumns(int sample) {
    return {{"path", nStageWriter::characterPath(sample)}, {"archive", nStageWriter::characterFolder(sample)}};
}

// The extras' rows: position 0 (the changing room's model stand), the
// changing room's characters in both costumes (by character id), three voice
// samples and the gallery's seven movies.
std::vector<nTableWriter::Row> extrasRows(const std::string& tableClass) {
    std::vector<nTableWriter::Row> rows;
    if (tableClass == "nVask::APP_TABLE_POSITION") {
        rows.push_back({0, {{"x", std::to_string(kPreviewStandX)}, {"y", std::to_string(kPreviewStandY)},
                            {"z", std::to_string(kPreviewStandZ)}, {"ang", std::to_string(kPreviewStandAngle)}, {"scale", std::to_string(kPreviewStandScale)},
                            {"bustup", "0"}, {"camera", "0"}}});
    } else if (tableClass == "nVask::APP_TABLE_DRESS_ID_CHARACTER") {
        // The normal costumes are sample character 1, the alternate ones 2.
        for (uint32_t id : {1u, 2u, 3u, 138u, 141u, 143u}) rows.push_back({id, previewCharacterColumns(id < 100 ? 1 : 2)});
    } else if (tableClass == "nVask::APP_TABLE_VOICE_ID_CHARACTER") {
        // The voice panel's six characters, alternately sample characters 1 and 2.
        for (uint32_t number : {1u, 2u, 3u, 4u, 6u, 23u}) rows.push_back({number, previewCharacterColumns(number % 2 != 0 ? 1 : 2)});
    } else if (tableClass == "nVask::APP_TABLE_SPECIAL_CONTENTS_MOVIE") {
        for (uint32_t row = 0; row < kGalleryMovieCount; ++row)
            rows.push_back({row, {{"path", galleryMoviePath(row)},
                                  {"nameMsgPath", kGalleryNameMessages},
                                  {"windowMsgPath", kGalleryWindowMessages}}});
    }
    return rows;
}

std::vector<nTableWriter::Row> commonRows(const std::string& tableClass) {
    std::vector<nTableWriter::Row> extras = extrasRows(tableClass);
    if (!extras.empty()) return extras;
    if (tableClass != "nVask::APP_TABLE_ID_PLACE") return commonBgmRows(tableClass);
    std::vector<nTableWriter::Row> rows;
    // Place archives are requested at the collection level, which maps
    // nothing, so the set folder is part of the row's archive path.
    for (const MenuPlace& place : menuPlaces()) {
        rows.push_back({place.row,
                        {{"path", menuPlaceSchedule(place)}, {"archive", menuPlaceArchivePath(place)}, {"defaultCut", "0"}}});
    }
    return rows;
}

// The seed of a set's identifier tables: their rows differ between the sets.
uint32_t identifierSeed(const std::string& folder) { return folder == "VX" ? 1 : 2; }

// The VX sample place 2 as an archive under the native root.
bool writeVXCourt(const std::string& dataDir, std::string& error);
bool writeLooseFile(const std::string& host, const std::vector<uint8_t>& bytes, std::string& error);

// The QK dial lock's drum and camera list, loose in the set's folder (the
// only set with the lock), the drum's material file beside it since it
// loads only with the shader package.
bool writeDialLock(const std::string& dataDir, std::string& error) {
    const std::string drum = std::string("QK\\") + kDialModel;
    if (!writeLooseFile(nativeFile(dataDir, drum, ".mod"), dialModel(), error) ||
        !writeLooseFile(nativeFile(dataDir, std::string("QK\\") + kLockCameraList, ".lcm"), lockCameraList(), error))
        return false;
    nStageWriter::MaterialIdentities ids;
    if (!shaderPackageIdentities(ids)) return true;
    return writeLooseFile(nativeFile(dataDir, drum, ".mrl"), dialMaterialFile(ids), error);
}

// The place's background material lies loose beside its model, since it
// loads only with the shader package; so do the weather place's floor and
// its flat-colour material.
bool writeVXStage(const std::string& dataDir, std::string& error) {
    using namespace nStageWriter;
    if (!writePlaceSample(vxPlace(), dataDir, error) ||
        !writeLooseFile(nativeFile(dataDir, kWeatherFloorModelPath, ".mod"), weatherFloorModel(), error))
        return false;
    MaterialIdentities ids;
    if (shaderPackageIdentities(ids)) {
        const CharacterFile room = placeRoomMaterialFile(ids);
        if (!writeLooseFile(nativeFile(dataDir, room.path, ".mrl"), room.bytes, error) ||
            !writeLooseFile(nativeFile(dataDir, kWeatherFloorModelPath, ".mrl"),
                            nSampleData::flatColourMaterialFile(ids, {{"floor", kWeatherFloorColour}}), error))
            return false;
    }
    return writeVXCourt(dataDir, error);
}

// The move screen's places show their pictures from their ID_PLACE rows;
// a travel to one loads the arrival script its ID_BG_SCRIPT row names.
std::vector<nTableWriter::Row> withMovePlaceRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    const bool scriptsQK = tableClass == "nQK::APP_TABLE_ID_BG_SCRIPT";
    if (scriptsQK || tableClass == "nVX::APP_TABLE_ID_BG_SCRIPT") {
        std::vector<nTableWriter::Row> scripts;
        for (const MovePlace& place : movePlaces(scriptsQK))
            scripts.push_back({place.content, {{"script", moveArrivalScript(scriptsQK, place)}}});
        return nTableWriter::withRows(std::move(rows), scripts);
    }
    const bool qk = tableClass == "nQK::APP_TABLE_ID_PLACE";
    if (!qk && tableClass != "nVX::APP_TABLE_ID_PLACE") return rows;
    std::vector<nTableWriter::Row> pictures;
    for (const MovePlace& place : movePlaces(qk))
        pictures.push_back({place.place, {{"picPath", place.picture}, {"colorPicPath", place.colourPicture}}});
    return nTableWriter::withRows(std::move(rows), pictures);
}

// The VX court place 7 and its witnesses in the VX tables: ID_PLACE row 7
// and ID_CHARACTER rows 70-74 and 66 in their archives.
std::vector<nTableWriter::Row> withVXCourtRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    using namespace nStageWriter;
    if (tableClass == "nVX::APP_TABLE_ID_PLACE")
        return nTableWriter::withRows(std::move(rows),
                                      {{kVXCourtPlace, {{"path", kVXCourtPlacePath}, {"archive", kVXCourtPlacePath}}}});
    if (tableClass != "nVX::APP_TABLE_ID_CHARACTER") return rows;
    std::vector<nTableWriter::Row> witnesses;
    for (int number : kVXWitnesses) {
        witnesses.push_back({uint32_t(number),
                             {{"path", vxCharacterPath(number)},
                              {"archive", vxCharacterFolder(number)},
                              {"iconPath", ""},
                              {"id", std::to_string(number)},
                              {"backlogNameId", "1"}}});
    }
    return nTableWriter::withRows(std::move(rows), witnesses);
}

// Every table of an episode set as "<set>\table\<name>" entries; the
// identifier and scenario tables (ID_...) have every row filled.
bool tableArchive(const KxDTI& setClass, const std::string& folder, Archive& archive, std::string& error) {
    for (const std::string& tableClass : nTableWriter::tableClassesOf(setClass)) {
        const bool identifiers = tableClass.find("::APP_TABLE_ID_") != std::string::npos;
        KxObject* table = nTableWriter::buildTable(
            tableClass, identifiers ? identifierRows(tableClass, identifierSeed(folder))
                        : withEvidenceRows(tableClass, withTrialChapterRows(tableClass, withPairReasoningRows(tableClass, soundRows(tableClass, folder)))),
            error);
        if (table == nullptr) return false;
        std::string bytes;
        const bool written = nTableWriter::fileBytes(table, bytes);
        kxDelete(table);
        if (!written) {
            error = "cannot serialise " + tableClass;
            return false;
        }
        const std::string path = folder + "\\table\\" + tableClass.substr(tableClass.find("::") + 2);
        archive.entries.push_back(entryOf(path, "rPropParam", std::move(bytes)));
    }
    // The pair-reasoning rows' spot collisions travel with the tables.
    for (const uint32_t number : {kPairSceneNumber, kPairPartnerNumber}) {
        const uint32_t mode = number == kPairSceneNumber ? 1 : 2;
        archive.entries.push_back(entryOf(folder + "\\" + pairSpotCollisionPath(number), "rCollision",
                                          bytesOf(nModelFixture::sbcFile(pairSpotMesh(mode)))));
    }
    return true;
}

// Archives written in both languages: the name with its token, and a maker
// of the contents for a language.
struct LocalisedArchive {
    const char* name;
    std::function<Archive(const std::string& language)> contents;
};

Archive emptyArchive(const std::string&) { return {}; }

// A set's title messages: the opening-demo message files of scenarios 1-4
// ("opdemo01", "opdemo02", "opdemo03", "opdemo05"), a few lines each.
std::function<Archive(const std::string&)> openingDemoArchive(const std::string& set) {
    return [set](const std::string& language) {
        Archive archive;
        for (const char* file : {"opdemo01", "opdemo02", "opdemo03", "opdemo05"}) {
            nGuiTextFixture::MessageSet messages;
            messages.name = std::string(file) + "_" + language;
            for (uint32_t line = 0; line < 3; ++line)
                messages.messages.push_back(set + " " + file + " line " + std::to_string(line));
            archive.entries.push_back(entryOf(set + "\\msg\\" + messages.name, "rGUIMessage",
                                              bytesOf(nGuiTextFixture::writeGmd(messages))));
        }
        return archive;
    };
}

// The ending credits' layouts: each set's first parts, and its second
// parts with the background both share.
Archive creditFirstArchive(const std::string& language) {
    Archive archive;
    archive.entries.push_back(entryOf(inLanguage(kQKCreditFirstLayout, language), "rGUI",
                                      bytesOf(nGuiLayoutFixture::build(qkCreditFirstLayout()).bytes)));
    archive.entries.push_back(entryOf(inLanguage(kVXCreditFirstLayout, language), "rGUI",
                                      bytesOf(nGuiLayoutFixture::build(vxCreditFirstLayout()).bytes)));
    return archive;
}

Archive creditSecondArchive(const std::string& language) {
    Archive archive;
    archive.entries.push_back(entryOf(inLanguage(kQKCreditSecondLayout, language), "rGUI",
                                      bytesOf(nGuiLayoutFixture::build(qkCreditSecondLayout(language == "jpn")).bytes)));
    archive.entries.push_back(entryOf(inLanguage(kVXCreditSecondLayout, language), "rGUI",
                                      bytesOf(nGuiLayoutFixture::build(vxCreditSecondLayout(language == "jpn")).bytes)));
    archive.entries.push_back(entryOf(kCreditBackgroundLayout, "rGUI",
                                      bytesOf(nGuiLayoutFixture::build(creditBackgroundLayout()).bytes)));
    return archive;
}

// A set's check message of scenario 0: one text of preset codes that the
// scenario start runs through the set's preset script.
std::function<Archive(const std::string&)> checkMessageArchive(const std::string& set) {
    return [set](const std::string&) {
        nGuiTextFixture::MessageSet messages;
        const std::string path = checkMessagePath(set == "VX" ? CheckSet::VX : CheckSet::QK);
        messages.name = path.substr(path.rfind('\\') + 1);
        const CheckSet checks = set == "VX" ? CheckSet::VX : CheckSet::QK;
        messages.messages.push_back(checkMessageText(checks));
        for (uint32_t label = 1; label <= kCheckRightSpotLabel; ++label) messages.messages.push_back(checkLabelText(checks, label));
        Archive archive;
        archive.entries.push_back(entryOf(path, "rGUIMessage", bytesOf(nGuiTextFixture::writeGmd(messages))));
        return archive;
    };
}

// The sub-panel's layouts: the button panel, the back log's scroll bar and
// the back log. The choice column reads the game-over list's file, which
// the overlay archive writes.
Archive subPanelArchive(const std::string&) {
    Archive archive;
    for (const auto& [path, layout] : {std::pair{kSubPanelButtonLayout, subPanelButtonLayout()},
                                       std::pair{kBacklogScrollLayout, backlogScrollLayout()},
                                       std::pair{kBackLogLayout, backLogLayout()}})
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    for (uint32_t kind = 0; kind < uint32_t(uSubPanelPageClearGUI::KIND_NUM); ++kind) {
        const char* path = uSubPanelPageClearGUI::layoutOf(s32(kind))->mpPath;
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(pageClearLayout(kind)).bytes)));
    }
    // The panels are laid out on the design screen; the multi-witness bar
    // is shown on the window as the caption is (the tests drive it in design
    // units, so only the data set's copy hangs under the screen null).
    for (const auto& [path, layout] : trialPanelLayouts()) {
        const bool scaled = std::string(path) == kExamMultiLayout;
        const auto& written = scaled ? nLayoutParts::underScreenScale(layout) : layout;
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(written).bytes)));
    }
    return archive;
}

// The button-guide bar and the overlays: their layouts (the bar's icon grids
// are loose files, as the font pages are).
Archive overlayArchive(const std::string&) {
    Archive archive;
    // The bar is laid out on the design screen, as the multi-witness bar is
    // (the tests drive it in design units, so only the data set's copy hangs
    // under the screen null).
    for (const auto& [path, layout] : overlayLayouts()) {
        const bool scaled = std::string(path) == kButtonGuideLayout;
        const auto& written = scaled ? nLayoutParts::underScreenScale(layout) : layout;
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(written).bytes)));
    }
    // The event pictures' slot is laid out on the design screen too.
    archive.entries.push_back(entryOf(kEventcutLayout, "rGUI",
                                      bytesOf(nGuiLayoutFixture::build(nLayoutParts::underScreenScale(eventcutLayout())).bytes)));
    // So is the text page's, its arrows at the screen's sides.
    archive.entries.push_back(
        entryOf(kTextcutLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(nLayoutParts::underScreenScale(textcutLayout())).bytes)));
    archive.entries.push_back(entryOf(kTopViewIconLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(topViewIconLayout()).bytes)));
    for (const auto& [path, layout] : topViewLayouts())
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    for (const auto& [path, layout] : trialLayouts())
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    for (const auto& [path, layout] : juryLayouts())
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    for (const auto& [path, layout] : pairReasoningLayouts())
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    for (const auto& [path, layout] : investigationLayouts())
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    for (const auto& [path, layout] : moveScreenLayouts())
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    archive.entries.push_back(entryOf(kSaveLoadLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(saveLoadLayout()).bytes)));
    // The court record and its new-entry plate are laid out on the design screen.
    archive.entries.push_back(entryOf(kCourtRecordLayout, "rGUI",
                                      bytesOf(nGuiLayoutFixture::build(nLayoutParts::underScreenScale(courtRecordLayout())).bytes)));
    archive.entries.push_back(entryOf(kDemoPlateLayout, "rGUI",
                                      bytesOf(nGuiLayoutFixture::build(nLayoutParts::underScreenScale(demoPlateLayout())).bytes)));
    archive.entries.push_back(entryOf(kThumbnailLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(thumbnailLayout()).bytes)));
    archive.entries.push_back(entryOf(kTalkLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(talkLayout()).bytes)));
    archive.entries.push_back(entryOf(kSampleSheetLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(sampleSheetLayout()).bytes)));
    // The trial-start title and the game-over list are laid out on the
    // design screen as well.
    for (const auto& [path, layout] : verdictLayouts()) {
        const bool design = std::string(path) != kParallaxLayout;
        const auto& written = design ? nLayoutParts::underScreenScale(layout) : layout;
        archive.entries.push_back(entryOf(path, "rGUI", bytesOf(nGuiLayoutFixture::build(written).bytes)));
    }
    // The dial lock's frame, laid out on the design screen as its hit
    // rectangles are reckoned.
    archive.entries.push_back(entryOf(kDialFrameLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(dialFrameLayout()).bytes)));
    return archive;
}

// The bar's captions, the title lines and the medal texts.
Archive overlayMessageArchive(const std::string& language) {
    Archive archive;
    archive.entries.push_back(numberedMessageEntry("Guide", "GUIDE", language, guideMessages(language)));
    archive.entries.push_back(numberedMessageEntry("system_title", "SYSTEM_TITLE", language, systemTitleMessages(language)));
    archive.entries.push_back(numberedMessageEntry("special_contents_medal", "MEDAL", language, medalMessages(language)));
    archive.entries.push_back(numberedMessageEntry("saveload", "SAVELOAD", language, saveLoadMessages(language)));
    archive.entries.push_back(numberedMessageEntry("title_slot", "TITLE_SLOT", language, titleSlotMessages(language)));
    return archive;
}

// A set's subtitles: the movie's lines and the event cuts' titles (English only).
std::function<Archive(const std::string&)> subtitleMessageArchive(const std::string& set) {
    return [set](const std::string& language) {
        Archive archive;
        archive.entries.push_back(
            messageFileEntry(set + "\\msg\\movie_subtitle_" + language, "MOVIE_SUBTITLE", movieSubtitleMessages(language)));
        if (language == "eng")
            archive.entries.push_back(messageFileEntry(set + "\\msg\\eventCutSubtitles_eng", "EVENT_TITLE", eventCutTitleMessages()));
        return archive;
    };
}

// A set's text pages "msg\txtcut<i>_<language>", in its set folder as the
// text-page GUI asks for them once a set plays.
std::function<Archive(const std::string&)> textPageArchive(const std::string& set) {
    return [set](const std::string& language) {
        Archive archive;
        for (uint32_t file = 0; file < kTextcutFileCount; ++file) {
            const std::string name = "txtcut" + std::to_string(file) + "_" + language;
            archive.entries.push_back(messageFileEntry(set + "\\msg\\" + name, "TXTCUT", textcutMessages(file, language)));
        }
        return archive;
    };
}

// A set's choice and topic captions "msg\choice_<language>" and
// "msg\topic_<language>" and the back log's name files in its set folder;
// the topic captions once more outside it, where the topic panel reads them.
std::function<Archive(const std::string&)> choiceMessageArchive(const std::string& set) {
    return [set](const std::string& language) {
        Archive archive;
        archive.entries.push_back(messageFileEntry(set + "\\msg\\choice_" + language, "CHOICE", choiceMessages(language)));
        archive.entries.push_back(messageFileEntry(set + "\\msg\\topic_" + language, "TOPIC", topicMessages(language)));
        archive.entries.push_back(messageFileEntry("msg\\topic_" + language, "TOPIC", topicMessages(language)));
        // The back log names its topics from the topic panel's captions, so
        // its own numbered topic file (its tests' stand-in) is not written.
        // The court record reads every name its tables number from the name
        // files: the back log's messages, continued in the same words.
        for (BackLogNameFile file : backLogNameFiles(set, language)) {
            if (file.label == std::string("TOPIC")) continue;
            const bool cast = file.label == std::string("CAST");
            if (cast || file.label == std::string("EVIDENCE")) {
                const CourtRecordMessages all =
                    courtRecordMessages(courtRecordNameWord(cast, language), courtRecordMessageCount(set, cast));
                for (size_t n = file.messages.size(); n < all.size(); ++n) file.messages.push_back(all[n]);
            }
            archive.entries.push_back(messageFileEntry(file.path, file.label, file.messages));
        }
        for (const CourtRecordFile& file : courtRecordCaptionFiles(set, language))
            archive.entries.push_back(messageFileEntry(file.path, file.label, file.messages));
        // Only set nVX has the blood-sample sheet.
        if (set == "VX")
            archive.entries.push_back(messageFileEntry(set + "\\msg\\blood_sample_" + language, "BLOOD_SAMPLE", bloodSampleMessages(language)));
        return archive;
    };
}

// A set's pair-reasoning name messages and its rows' hit lines in its set
// folder; set nVX names no characters.
std::function<Archive(const std::string&)> pairReasoningNameArchive(const std::string& set) {
    return [set](const std::string& language) {
        Archive archive;
        for (const bool cast : {false, true}) {
            if (cast && set == "VX") continue;
            const std::string path = set + "\\" + (cast ? kCastNames : kEvidenceNames) + language;
            archive.entries.push_back(entryOf(path, "rGUIMessage", bytesOf(nGuiTextFixture::writeGmd(pairReasoningNames(cast, language)))));
        }
        for (const bool titles : {true, false}) {
            const std::string path = set + "\\" + (titles ? kPairTopicTitles : kPairTopicTexts) + language;
            archive.entries.push_back(entryOf(path, "rGUIMessage", bytesOf(nGuiTextFixture::writeGmd(pairTopicMessages(titles, language)))));
        }
        for (const uint32_t number : {kPairSceneNumber, kPairPartnerNumber}) {
            archive.entries.push_back(entryOf(set + "\\" + pairHitMessagePath(number) + "_" + language, "rGUIMessage",
                                              bytesOf(nGuiTextFixture::writeGmd(pairHitLines(number, language)))));
        }
        return archive;
    };
}

// The message window family's layouts (the cut-in's and judges' in the
// language).
Archive msgWndArchive(const std::string& language) {
    Archive archive;
    for (const auto& [path, layout] : msgWndLayouts())
        archive.entries.push_back(entryOf(inLanguage(path, language), "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    return archive;
}

// A set's name and caption messages in its set folder.
// A set's explanations of the move screen's places.
std::function<Archive(const std::string&)> moveMessageArchive(const std::string& set) {
    return [set](const std::string& language) {
        Archive archive;
        for (const bool support : {false, true}) {
            const std::string name = std::string(support ? "explain_support_" : "explain_content_") + language;
            archive.entries.push_back(messageFileEntry(set + "\\msg\\" + name, support ? "EXPLAIN_SUPPORT" : "EXPLAIN_CONTENT",
                                                       moveExplainMessages(support, language)));
        }
        return archive;
    };
}

std::function<Archive(const std::string&)> speakerMessageArchive(const std::string& set) {
    return [set](const std::string& language) {
        Archive archive;
        for (const nGuiTextFixture::MessageSet& messages : {nameMessages(set == "QK", language), captionMessages(set == "QK", language)})
            archive.entries.push_back(entryOf(set + "\\msg\\" + messages.name, "rGUIMessage", bytesOf(nGuiTextFixture::writeGmd(messages))));
        return archive;
    };
}

// ---- A started chapter's stage ----
// What the script players' layout draws around the typed text, in screen
// pixels: the VX sample place's backdrop with speaker 1's silhouette in
// front of it, and the message window's frame (open inside, so the page
// reads on black) with the speaker's name tag and the next-page icon.
struct StagePicture {
    uint32_t texture;
    const char* name;
    float x, y;
    uint32_t width, height;
};
const StagePicture kStageBackdrop = {20, "t_backdrop", float(kChapterStageX), float(kChapterStageY),
                                     kChapterStageWidth, kChapterStageHeight};
const StagePicture kStageSpeaker = {21, "t_speaker", float(kChapterSpeakerX), float(kChapterSpeakerY),
                                    kChapterSpeakerWidth, kChapterSpeakerHeight};
const StagePicture kStageWindow = {22, "t_window", -8, 566, 1296, 146};
const StagePicture kStageNameTag = {23, "t_nametag", 24, 526, 240, 36};
const StagePicture kStageNextIcon = {24, "t_next", 1180, 676, 24, 24};
const StagePicture* const kStagePictures[] = {&kStageBackdrop, &kStageSpeaker, &kStageWindow, &kStageNameTag,
                                              &kStageNextIcon};
constexpr uint32_t kStageSpeakerColour = 0xFF4080F0u;  // VX speaker 1's
// The scene's main target, under the GUIs' pass (2).
constexpr uint32_t kStageDrawPass = 3;

std::string stagePicturePath(const StagePicture& picture, const std::string& language) {
    return std::string("UI\\0_system\\01_window\\tex\\stage_") + (picture.name + 2) + "_" + language;
}

Picture stagePicture(const StagePicture& picture, const std::string& language) {
    const std::string speaker = speakerName(false, language, 1);
    if (&picture == &kStageBackdrop) return chapterStageBackdrop(language);
    if (&picture == &kStageSpeaker) return namedSilhouette(picture.width, picture.height, kStageSpeakerColour, speaker);
    if (&picture == &kStageWindow) return panelPicture(picture.width, picture.height, {0, 0, 0xFFF0D0A0u, 18, 4});
    if (&picture == &kStageNameTag)
        return namedPlate(picture.width, picture.height, {0xFFC08040u, 0xFF603010u, 0xFFF0D0A0u, 10, 2}, speaker);
    return nextIconPicture(picture.width, 0xFF40D0FFu);
}

// The stage's animation in the layout's units (`toScreen` screen pixels each).
nGuiLayoutFixture::Animation stageAnimation(uint32_t id, float toScreen) {
    using namespace nGuiLayoutFixture;
    Animation animation;
    animation.id = id;
    animation.name = "stage";
    animation.sequences.push_back({1, 60, "loop"});
    animation.objects = {loopRoot()};
    for (const StagePicture* picture : kStagePictures) {
        Object object;
        object.id = uint32_t(animation.objects.size());
        object.name = picture->name;
        object.className = "cGUIObjTexture";
        const float w = float(picture->width), h = float(picture->height);
        object.statics = {vectorParam("Size", {w / toScreen, h / toScreen, 0, 0}), uintParam("Texture", picture->texture),
                          uintParam("SamplerState", 2), vectorParam("mTextureRect", {0, 0, w, h}),
                          uintParam("VertexColor", 0xFFFFFFFFu)};
        object.sets.resize(1);
        object.sets[0].statics = {floatParam("PosX", picture->x / toScreen), floatParam("PosY", picture->y / toScreen)};
        animation.objects.push_back(object);
    }
    for (size_t i = 1; i + 1 < animation.objects.size(); ++i) animation.objects[i].next = uint32_t(i + 1);
    return animation;
}

bool writeLooseFile(const std::string& host, const std::vector<uint8_t>& bytes, std::string& error);

bool writeStagePictures(const std::string& dataDir, std::string& error) {
    for (const char* language : kLanguages)
        for (const StagePicture* picture : kStagePictures)
            if (!writeLooseFile(nativeFile(dataDir, stagePicturePath(*picture, language), ".tex"),
                                textureOf(stagePicture(*picture, language), rTexture::expectedVersion()), error))
                return false;
    return true;
}

// The players' typed lines on the 1920 x 1080 screen: 42 pixels (28 on the
// 1280 x 720 one, where the main font's 20 would shrink to 13), three lines
// across the message window, clear of its left edge.
constexpr float kScriptLineFontSize = 42.0f;
constexpr float kScriptLineLeft = 66.0f;
constexpr float kScriptLineWidth = 1920.0f - 2 * kScriptLineLeft;
constexpr float kScriptLineBoxHeight = 3 * kScriptLineFontSize + 8;

void enlargeScriptLines(nGuiLayoutFixture::Layout& layout) {
    using namespace nGuiLayoutFixture;
    for (Animation& animation : layout.animations) {
        for (Object& object : animation.objects) {
            if (object.className != "cGUIObjScript") continue;
            for (Param& param : object.statics)
                if (param.name == "Size") param = vectorParam("Size", {kScriptLineWidth, kScriptLineBoxHeight, 0, 0});
            object.statics.push_back(vectorParam("FontSize", {kScriptLineFontSize, kScriptLineFontSize, 0, 0}));
            object.statics.push_back(floatParam("PosX", kScriptLineLeft));
        }
    }
}

// The script players' layout, whose texts take the main font: laid out on
// the 1920 x 1080 screen the players place their text on, under a null
// instance that scales it to the 1280 x 720 screen, with the chapter's
// marker (drawn while the player's window shows).
Archive scriptPlayerArchive(const std::string& language) {
    using namespace nGuiLayoutFixture;
    constexpr float kToScreen = nLayoutParts::kDesignToScreen;
    Layout layout = scriptPlayerLayout();
    enlargeScriptLines(layout);
    layout.fonts = {{0, std::string(kMainFontPath)}};
    layout.width = 1920;
    layout.height = 1080;
    const uint32_t animationId = uint32_t(layout.animations.size() + 1);
    const ScreenMarker& marker = kChapterMarker;
    layout.animations.push_back(quadAnimation(
        animationId, "marker", Quad{marker.x / kToScreen, marker.y / kToScreen, kMarkerSize / kToScreen, marker.color}));
    const uint32_t markerId = layout.nextInstanceId++;
    layout.instances.back().next = uint32_t(layout.instances.size());
    layout.instances.push_back(Instance{markerId, "marker", "cGUIInstAnimation", NONE, NONE,
                                        {uintParam("AnimationId", animationId), uintParam("SequenceId", 1)}, {}});
    Param execute = typedParam("Execute", 3);
    execute.keys = {Key{0, 0, {}}};
    execute.bools = {1};
    execute.instanceId = markerId;
    layout.executeTracks.push_back(execute);
    // The stage, drawn with the marker.
    const uint32_t stageAnimationId = uint32_t(layout.animations.size() + 1);
    layout.animations.push_back(stageAnimation(stageAnimationId, kToScreen));
    for (const StagePicture* picture : kStagePictures)
        layout.textures.push_back(Texture{picture->texture, 0, float(picture->width), float(picture->height),
                                          stagePicturePath(*picture, language), {}});
    // The stage stands in for the game's own, which draws under every GUI:
    // its null draws into the scene's main target (draw pass 3), which the
    // GUIs' pass draws over whatever their priorities.
    const uint32_t stageNullId = layout.nextInstanceId++;
    const uint32_t stageId = layout.nextInstanceId++;
    layout.instances.back().next = uint32_t(layout.instances.size());
    layout.instances.push_back(Instance{stageNullId, "Null_stage", "cGUIInstNull", NONE,
                                        uint32_t(layout.instances.size() + 1), {uintParam("DrawPass", kStageDrawPass)}, {}});
    layout.instances.push_back(Instance{stageId, "stage", "cGUIInstAnimation", NONE, NONE,
                                        {uintParam("AnimationId", stageAnimationId), uintParam("SequenceId", 1)}, {}});
    for (const uint32_t id : {stageNullId, stageId}) {
        execute.instanceId = id;
        layout.executeTracks.push_back(execute);
    }
    nLayoutParts::hangUnderScreenScale(layout);
    execute.instanceId = layout.instances.front().id;
    layout.executeTracks.push_back(execute);
    Archive archive;
    archive.entries.push_back(
        entryOf(inLanguage(kScriptPlayerLayout, language), "rGUI", bytesOf(nGuiLayoutFixture::build(layout).bytes)));
    return archive;
}

Archive soundObjectsArchive(const std::string& language) {
    Archive archive;
    archive.entries.push_back(entryOf(inLanguage(kSoundObjectsLayout, language), "rGUI",
                                      bytesOf(nGuiLayoutFixture::build(soundObjectsLayout()).bytes)));
    return archive;
}

std::vector<LocalisedArchive> localisedArchives() {
    auto layouts = [](std::vector<std::string> paths) {
        return [paths](const std::string& language) { return layoutArchive(paths, language); };
    };
    // Screens that show their marker, named by their Japanese layouts.
    auto markerLayouts = [](std::vector<std::string> paths) {
        return [paths](const std::string& language) {
            Archive archive;
            for (const std::string& path : paths)
                archive.entries.push_back(markerLayoutEntry(inLanguage(path, language), path));
            return archive;
        };
    };
    return {
        // System phases: the main font, the system messages and the system
        // layouts with the dialog and the loading indicator.
        {"archive\\font_jpn", fontArchive},
        {"archive\\msg_sys_jpn", systemMessageArchive},
        {"archive\\UI_sys_jpn", systemLayoutArchive},
        // Common phase.
        {"archive\\UI_cmn_jpn",
         joined(layouts({"UI\\7_mp\\72_auto\\auto_icon"}),
                joined(soundObjectsArchive,
                       joined(subPanelArchive, joined(msgWndArchive, joined(overlayArchive, scriptPlayerArchive)))))},
        {"archive\\msg_cmn_jpn", joined(commonMessageArchive, overlayMessageArchive)},
        // Title phase of the collection level.
        {"archive\\common\\title_select_jpn",
         joined(markerLayouts({"UI\\4_menu\\40_title\\title_top_main_jpn", "UI\\4_menu\\40_title\\title_scenario",
                               "UI\\4_menu\\40_title\\title_chapter_jpn"}),
                titleSelectTexts)},
        // The launcher with the option screen it opens, and its texts.
        {"archive\\title_launcher_jpn",
         joined(markerLayouts({"UI\\4_menu\\40_title\\title_top_quendarils_jpn"}), joined(optionArchive, launcherTexts))},
        // Title phases of the episode sets.
        {"archive\\QK\\UI_title_jpn", emptyArchive},
        {"archive\\QK\\msg_title_jpn",
         joined(openingDemoArchive("QK"),
                joined(checkMessageArchive("QK"),
                       joined(choiceMessageArchive("QK"),
                              joined(pairReasoningNameArchive("QK"),
                                     joined(speakerMessageArchive("QK"), joined(moveMessageArchive("QK"), joined(subtitleMessageArchive("QK"), textPageArchive("QK"))))))))},
        {"archive\\QK\\snd_script_jpn", [](const std::string&) { return scenarioSoundArchive("QK"); }},
        {"archive\\VX\\UI_title_jpn", emptyArchive},
        {"archive\\VX\\msg_title_jpn",
         joined(openingDemoArchive("VX"),
                joined(checkMessageArchive("VX"),
                       joined(choiceMessageArchive("VX"),
                              joined(pairReasoningNameArchive("VX"),
                                     joined(speakerMessageArchive("VX"), joined(moveMessageArchive("VX"), joined(subtitleMessageArchive("VX"), textPageArchive("VX"))))))))},
        {"archive\\VX\\snd_script_jpn", [](const std::string&) { return scenarioSoundArchive("VX"); }},
        {"archive\\VX\\movie_subtitle_jpn", emptyArchive},
        // The extras (the voice samples' archive takes the voice language)
        // and the add-on screens.
        {"archive\\special_cmn_jpn", specialArchive},
        // The ending credits' layouts, in each language's archive, which a
        // set's scenario reads from the set's folder.
        {kQKCreditFirstArchive, creditFirstArchive},
        {kQKCreditSecondArchive, creditSecondArchive},
        {"archive\\QK\\UI_credit_f_jpn", creditFirstArchive},
        {"archive\\QK\\UI_credit_s_jpn", creditSecondArchive},
        {"archive\\VX\\UI_credit_f_jpn", creditFirstArchive},
        {"archive\\VX\\UI_credit_s_jpn", creditSecondArchive},
        {"archive\\special_voice_jpn", voicePreviewArchive},
        {"archive\\dlc_jpn", emptyArchive},
        {"archive\\msg_6_jpn", emptyArchive},
    };
}

// The sets' court sound archives (no language token).
const char* const kCourtSoundSets[] = {"QK", "VX"};

// The logo screen's archive: the start-up title and the maker logo.
constexpr const char* kLogoArchive = "archive\\logo";
// The add-on screen's archive (no language token).
constexpr const char* kExtraArchive = "archive\\extra";
// Each shows its marker through instance 2 and its picture through 3. The
// title's text comes first, in both languages (the archive has no language
// token): a layout binds only the message files loaded before it.
Archive logoArchive() {
    Archive archive;
    for (const char* language : {"jpn", "eng"})
        for (const auto& [path, bytes] : startupMessageFiles(language))
            if (path.find("startup") != std::string::npos) archive.entries.push_back(entryOf(path, "rGUIMessage", bytesOf(bytes)));
    archive.entries.push_back(entryOf(kStartupTitleLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(startupTitleLayout()).bytes)));
    archive.entries.push_back(entryOf(kMakerLogoLayout, "rGUI", bytesOf(nGuiLayoutFixture::build(makerLogoLayout()).bytes)));
    return archive;
}

// The first entry of an archive that repeats an earlier one's path and
// class; null when each is there once. The loader takes the first of such
// entries, so a second one would never be read.
const Entry* repeatedArchiveEntry(const Archive& archive) {
    std::set<std::pair<std::string, std::string>> seen;
    for (const Entry& entry : archive.entries)
        if (!seen.insert({entry.path, entry.className}).second) return &entry;
    return nullptr;
}

bool writeArchive(const std::string& dataDir, const std::string& path, const Archive& archive, std::string& error) {
    if (const Entry* repeated = repeatedArchiveEntry(archive)) {
        error = path + " holds \"" + repeated->path + "\" (" + repeated->className + ") twice";
        return false;
    }
    const std::string host = nativeFile(dataDir, path, ".arc");
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
    if (nArchiveFixture::writeFile(host, nArchiveFixture::build(archive))) return true;
    error = "cannot write " + host;
    return false;
}


bool writeLooseFile(const std::string& host, const std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out.good()) return true;
    error = "cannot write " + host;
    return false;
}

// The pictures of speakers, the window's dummy and the cut-in lie loose in
// the common folder, in both languages where their path has the token.
bool writeMsgWndPictures(const std::string& dataDir, std::string& error) {
    for (const FlatPicture& picture : msgWndPictures()) {
        const std::vector<uint8_t> bytes =
            picture.portrait ? textureOf(portraitPicture(uint32_t(kSpeakerPicture.width), picture.colour), rTexture::expectedVersion())
                             : flatTexture(picture.colour, 16, rTexture::expectedVersion());
        for (const char* language : kLanguages)
            if (!writeLooseFile(nativeFile(dataDir, inLanguage(picture.path, language), ".tex"), bytes, error)) return false;
    }
    return true;
}

// The trial start's face pictures lie loose, as the speakers' do.
bool writeFaceTextures(const std::string& dataDir, std::string& error) {
    for (const auto& [path, colour] : faceTextures())
        if (!writeLooseFile(nativeFile(dataDir, path, ".tex"), flatTexture(colour, kFaceTextureSize, rTexture::expectedVersion()), error))
            return false;
    return true;
}

// The pair-reasoning banner's pictures and titles lie loose, one shade each.
bool writePairTopicTextures(const std::string& dataDir, std::string& error) {
    uint32_t shade = 0xFF406080u;
    for (const std::string& path : pairTopicTextures()) {
        if (!writeLooseFile(nativeFile(dataDir, path, ".tex"), flatTexture(shade, 16, rTexture::expectedVersion()), error))
            return false;
        shade += 0x00100804u;
    }
    return true;
}

// The menus' buttons and bars.
bool writeMenuPictures(const std::string& dataDir, std::string& error) {
    for (const MenuPicture* picture : kMenuPictures) {
        // The title bar carries the collection's name, as a logo would.
        const Picture drawn = picture == &kMenuTitleBar
                                  ? namedPlate(picture->width, picture->height, picture->style, "    QK + VX   Sample Collection")
                                  : panelPicture(picture->width, picture->height, picture->style);
        if (!writeLooseFile(nativeFile(dataDir, picture->path, ".tex"), textureOf(drawn, rTexture::expectedVersion()), error))
            return false;
    }
    for (const nSampleData::EpisodePicture& picture : nSampleData::episodePictures()) {
        const PanelStyle style{picture.top, picture.bottom, 0xFFFFFFFFu, 6, 2};
        const Picture drawn = namedPlate(nSampleData::kEpisodePictureWidth, nSampleData::kEpisodePictureHeight, style, picture.text);
        if (!writeLooseFile(nativeFile(dataDir, picture.path, ".tex"), textureOf(drawn, rTexture::expectedVersion()), error))
            return false;
    }
    return true;
}

// The medal screen's pictures (the medals, the check mark and the ribbon
// icon) and the extra editions' (their plates and the ribbon icon).
bool writeExtrasPictures(const std::string& dataDir, std::string& error) {
    for (uint32_t texture : medalTextures())
        if (!writeLooseFile(nativeFile(dataDir, medalTexturePath(texture), ".tex"),
                            textureOf(medalTexturePicture(texture), rTexture::expectedVersion()), error))
            return false;
    for (uint32_t texture : editionTextures())
        if (!writeLooseFile(nativeFile(dataDir, editionTexturePath(texture), ".tex"),
                            textureOf(editionTexturePicture(texture), rTexture::expectedVersion()), error))
            return false;
    return true;
}

// Both sets' event pictures in both languages, their big textures and the
// slots' dummy texture.
bool writeEventcutPictures(const std::string& dataDir, std::string& error) {
    const uint16_t version = rTexture::expectedVersion();
    if (!writeLooseFile(nativeFile(dataDir, kEventcutDummyTexture, ".tex"), eventcutFlatTexture(0x00000000, 16, 16, version), error))
        return false;
    for (const char* set : {"QK", "VX"}) {
        for (const EventcutPicture& picture : eventcutPictures()) {
            if (isPairStillRow(picture.row)) {
                if (picture.row != (std::string(set) == "VX" ? kPairStillRowVX : kPairStillRowQK)) continue;
                const std::string path = std::string(set) + "\\" + nStageWriter::kClashGlassPath;
                if (!writeLooseFile(nativeFile(dataDir, path, ".tex"), eventcutPictureTexture(picture, 1, version), error))
                    return false;
                continue;
            }
            const std::string japanese = eventcutPicturePath(set, picture.row);
            const std::string english = japanese.substr(0, japanese.size() - 4) + "_eng";
            const std::vector<uint8_t> bytes = eventcutPictureTexture(picture, 1, version);
            for (const std::string& path : {japanese, english})
                if (!writeLooseFile(nativeFile(dataDir, path, ".tex"), bytes, error)) return false;
            if (picture.big &&
                !writeLooseFile(nativeFile(dataDir, eventcutBigPath(set, picture.row), ".tex"),
                                eventcutPictureTexture(picture, 2, version), error))
                return false;
        }
    }
    return true;
}

// The move screen's pictures where the game reads them: "UI\\" paths are
// common to the sets, so the data root holds its defaults (written once)
// and each set's place pictures (the sets' paths differ).
bool writeMovePictures(const std::string& dataDir, std::string& error) {
    const uint16_t version = rTexture::expectedVersion();
    std::vector<std::pair<std::string, uint32_t>> pictures = moveDefaultPictures();
    for (const bool qk : {true, false}) {
        for (const MovePlace& place : movePlaces(qk)) {
            pictures.push_back({movePicturePath(qk, place.picture), place.colour});
            pictures.push_back({movePicturePath(qk, place.colourPicture), place.currentColour});
        }
    }
    for (const auto& [path, colour] : pictures)
        if (!writeLooseFile(nativeFile(dataDir, path, ".tex"), eventcutFlatTexture(colour, 64, 64, version), error))
            return false;
    return true;
}

// The court record's pictures of the sample lists, where the game reads
// them: "UI\\" paths are common to the sets, so the data root holds them
// (the sets' paths differ but for the placeholder's, which both write
// alike). The talk portraits too: their table rows name "UI\\" paths.
bool writeCourtRecordPictures(const std::string& dataDir, std::string& error) {
    const uint16_t version = rTexture::expectedVersion();
    for (const char* set : {"QK", "VX"}) {
        for (const CourtRecordPicture& picture : courtRecordPictures(set)) {
            const std::vector<uint8_t> bytes = eventcutFlatTexture(picture.colour, 64, 64, version);
            if (!writeLooseFile(nativeFile(dataDir, picture.path, ".tex"), bytes, error)) return false;
        }
        for (const TalkPortrait& portrait : talkPortraits(set)) {
            const std::vector<uint8_t> bytes = eventcutFlatTexture(portrait.picture.colour, 64, 64, version);
            if (!writeLooseFile(nativeFile(dataDir, portrait.picture.path, ".tex"), bytes, error))
                return false;
        }
    }
    return true;
}

// The top view's scroll and big pictures.
bool writeTopViewPictures(const std::string& dataDir, std::string& error) {
    const uint16_t version = rTexture::expectedVersion();
    for (const auto* pictures : {&topViewScrollPictures(), &topViewBigPictures()}) {
        for (const TopViewPicture& picture : *pictures) {
            const std::vector<uint8_t> bytes = eventcutFlatTexture(picture.colour, picture.width, picture.height, version);
            if (!writeLooseFile(nativeFile(dataDir, picture.path, ".tex"), bytes, error)) return false;
        }
    }
    return true;
}

// The bar's icon grids, each 64-pixel cell a flat colour of its own.
bool writeGuideIcons(const std::string& dataDir, std::string& error) {
    for (uint32_t texture : kGuideIconTextures) {
        const uint32_t side = 64 * kGuideGridCells;
        std::vector<uint8_t> texels(size_t(side) * side * 4);
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                const uint32_t colour = guideIconTexel(texture, x, y);
                for (uint32_t b = 0; b < 4; ++b) texels[(size_t(y) * side + x) * 4 + b] = uint8_t(colour >> (8 * b));
            }
        }
        nTextureFixture::Tex tex;
        tex.width = tex.height = side;
        tex.faces = {{texels}};
        if (!writeLooseFile(nativeFile(dataDir, guideIconTexturePath(texture), ".tex"), nTextureFixture::writeTex(tex), error))
            return false;
    }
    return true;
}

// The options screen's keyboard sheets: a key cap a cell.
bool writeKeyIconSheets(const std::string& dataDir, std::string& error) {
    for (uint32_t sheet = 0; sheet < kKeyIconSheetNum; ++sheet) {
        nTextureFixture::Tex tex;
        tex.width = tex.height = kKeyIconSheetSide;
        tex.faces = {{keyIconSheetTexels(sheet)}};
        if (!writeLooseFile(nativeFile(dataDir, keyIconSheetPath(sheet), ".tex"), nTextureFixture::writeTex(tex), error))
            return false;
    }
    return true;
}

// The main fonts' pages, named as the font names them ("%s_%02u", no suffix).
bool writeFontPages(const std::string& dataDir, std::string& error) {
    for (const char* language : kLanguages) {
        const nGuiTextFixture::GeneratedFont font = mainFont(language);
        for (size_t page = 0; page < font.pages.size(); ++page) {
            char index[8];
            std::snprintf(index, sizeof(index), "_%02u", unsigned(page));
            if (!writeLooseFile(nativeFile(dataDir, font.font.name + index, ".tex"), font.pages[page], error))
                return false;
        }
    }
    return true;
}

// The sample characters 1 and 2 of both sets, each in its archive with the
// sample state machine of its set that its resource names; their resource
// references are written through the resource manager's entries, so one
// lives while they are written when the program has none.
bool writeCharacters(const std::string& dataDir, std::string& error) {
    sResource* own = sResource::getInstance() == nullptr ? kxNew<sResource>() : nullptr;
    bool written = true;
    for (int number : {1, 2}) {
        written = written && nStageWriter::writeVXCharacterArchive(dataDir, number, error, true) &&
                  nStageWriter::writeCharacterArchive(dataDir, number, error, true);
    }
    kxDelete(own);
    return written;
}

// ---- The stages' demo material ----
// QK ID_DEMO rows 3 and 4 name the sample timelines, VX ID_DEMO row 3 its
// scene controller's and row 9 place 7's demo; ID_OPDEMO rows 0 and 1 of both sets the opening demos
// with their archives; ID_MOVIE the movie cut's rows.
std::vector<nTableWriter::Row> qkDemoRows(const std::string& tableClass) {
    using namespace nStageWriter;
    if (tableClass == "nQK::APP_TABLE_ID_DEMO")
        return {{uint32_t(kQKSceneDemoRow), {{"path", qkDemoPath(kQKSceneDemoRow)}}},
                {uint32_t(kQKVerdictDemoRow), {{"path", qkDemoPath(kQKVerdictDemoRow)}}}};
    if (tableClass == "nQK::APP_TABLE_ID_OPDEMO" || tableClass == "nVX::APP_TABLE_ID_OPDEMO") {
        const bool vx = tableClass == "nVX::APP_TABLE_ID_OPDEMO";
        std::vector<nTableWriter::Row> rows;
        for (int32_t row : {0, 1})
            rows.push_back({uint32_t(row), {{"path", vx ? vxOpeningDemoPath(row) : qkOpeningDemoPath(row)},
                                            {"archivePath", vx ? vxOpeningDemoArchive(row) : qkOpeningDemoArchive(row)}}});
        return rows;
    }
    if (tableClass == "nVX::APP_TABLE_ID_DEMO")
        return {{uint32_t(kQKSceneDemoRow), {{"path", vxDemoPath(kQKSceneDemoRow)}}},
                {uint32_t(kVXPlaceDemoRow), {{"path", vxDemoPath(kVXPlaceDemoRow)}}}};
    return withEndingMovieRow(tableClass, movieRows(tableClass));
}

// The movie cut's clips and subtitles lie loose under each set's movie
// folder, its render target in the common system folder.
bool writeMovieCutSamples(const std::string& dataDir, std::string& error) {
    const std::vector<uint8_t> clip = nMovieWriter::writeMovie(movieCutSpec());
    if (clip.empty()) {
        error = "cannot encode the movie cut's sample movie";
        return false;
    }
    const std::vector<uint8_t> ending = nMovieWriter::writeMovie(endingMovieSpec());
    if (ending.empty()) {
        error = "cannot encode the ending movie";
        return false;
    }
    if (!writeLooseFile(nativeFile(dataDir, std::string("movie\\QK\\") + kEndingMoviePathQK, ".wmv"), ending, error)) return false;
    const std::vector<uint8_t> subtitles = movieSubtitleSchedule();
    for (const bool qk : {false, true}) {
        const std::string folder = qk ? "movie\\QK\\" : "movie\\VX\\";
        for (uint32_t row = 0; row < kMovieRowCount; ++row) {
            if (!writeLooseFile(nativeFile(dataDir, folder + moviePath(qk, row), ".wmv"), clip, error)) return false;
            if (row == kMovieWithoutSubtitles) continue;
            for (const char* language : kLanguages)
                if (!writeLooseFile(nativeFile(dataDir, folder + moviePath(qk, row) + "_" + language, ".sdl"),
                                    subtitles, error))
                    return false;
        }
    }
    nTextureFixture::Rtex target;
    target.width = 4096;
    target.height = 4096;
    target.screenRelative = true;
    return writeLooseFile(nativeFile(dataDir, kMovieRenderTarget, ".rtex"), nTextureFixture::writeRtex(target), error);
}

// The gallery's clips and their subtitle schedules lie loose under the
// extras' movie folder, the render target they play into with the extras'
// layouts.
bool writeGalleryMovieSamples(const std::string& dataDir, std::string& error) {
    for (uint32_t row = 0; row < kGalleryMovieCount; ++row) {
        const std::vector<uint8_t> clip = nMovieWriter::writeMovie(galleryMovieSpec(row));
        if (clip.empty()) {
            error = "cannot encode the gallery's sample movie " + std::to_string(row + 1);
            return false;
        }
        if (!writeLooseFile(nativeFile(dataDir, galleryMoviePath(row), ".wmv"), clip, error) ||
            !writeLooseFile(nativeFile(dataDir, galleryMoviePath(row), ".sdl"), gallerySubtitleSchedule(row), error))
            return false;
    }
    nTextureFixture::Rtex target;
    target.width = kGalleryMovieTargetWidth;
    target.height = kGalleryMovieTargetHeight;
    if (!writeLooseFile(nativeFile(dataDir, uSpecialContentsArtMovieGUI::RENDER_TARGET, ".rtex"),
                        nTextureFixture::writeRtex(target), error))
        return false;
    // The credits' pictures lie loose beside their layouts' folders.
    for (const auto& [path, bytes] : creditPictures(rTexture::expectedVersion()))
        if (!writeLooseFile(nativeFile(dataDir, path, ".tex"), bytes, error)) return false;
    // The art viewer's pictures lie loose beside the extras' textures.
    for (const auto& [path, bytes] : artViewPictures(rTexture::expectedVersion()))
        if (!writeLooseFile(nativeFile(dataDir, path, ".tex"), bytes, error)) return false;
    return true;
}

// The verdict and jury-hit scene demos of a set lie loose under its folder,
// in both languages where their path has the token.
bool writeVerdictSceneDemos(const std::string& dataDir, bool qk, std::string& error) {
    using namespace nStageWriter;
    const std::vector<uint8_t> timeline = verdictSceneDemoTimeline(qk);
    for (const std::string& path : verdictSceneDemoPaths(qk))
        for (const char* language : kLanguages)
            if (!writeLooseFile(nativeFile(dataDir, std::string(qk ? "QK\\" : "VX\\") + inLanguage(path, language), ".sdl"),
                                timeline, error))
                return false;
    return true;
}

// The VX scene demo and place 7's demo lie loose under the set folder, each
// opening demo in its archive, in both languages.
bool writeVXDemoMaterial(const std::string& dataDir, std::string& error) {
    using namespace nStageWriter;
    if (!writeLooseFile(nativeFile(dataDir, "VX\\" + vxDemoPath(kQKSceneDemoRow), ".sdl"), vxSceneDemoTimeline(), error) ||
        !writeVerdictSceneDemos(dataDir, false, error))
        return false;
    if (!writeLooseFile(nativeFile(dataDir, "VX\\" + vxDemoPath(kVXPlaceDemoRow), ".sdl"),
                        qkOpeningDemoTimeline(kVXPlaceDemoFrames), error))
        return false;
    for (int32_t row : {0, 1}) {
        Archive archive;
        const std::vector<uint8_t> timeline = qkOpeningDemoTimeline();
        archive.entries.push_back(entryOf("VX\\" + vxOpeningDemoPath(row), "rScheduler", bytesOf(timeline)));
        for (const char* language : kLanguages)
            if (!writeArchive(dataDir, inLanguage(vxOpeningDemoArchive(row), language), archive, error)) return false;
    }
    return true;
}

// The VX court place 7 and the witnesses in their archives (written, like
// the sample characters, while a resource manager lives); the lamp board's
// and the seats' material files lie loose beside their models, since they
// load only with the shader package, and the balance effects' picture
// textures beside their patterns, since they load only with a render device.
bool writeVXCourt(const std::string& dataDir, std::string& error) {
    using namespace nStageWriter;
    if (!writeVXCourtPlaceSample(dataDir, error)) return false;
    sResource* own = sResource::getInstance() == nullptr ? kxNew<sResource>() : nullptr;
    bool written = true;
    for (int number : kVXWitnesses) written = written && writeVXWitnessArchive(dataDir, number, error);
    kxDelete(own);
    if (!written) return false;
    for (const CharacterFile& file : vxCourtEffectPictures())
        if (!writeLooseFile(nativeFile(dataDir, file.path, ".tex"), file.bytes, error)) return false;
    MaterialIdentities ids;
    if (!shaderPackageIdentities(ids)) return true;
    for (const CharacterFile& file : vxCourtMaterialFiles(ids))
        if (!writeLooseFile(nativeFile(dataDir, file.path, ".mrl"), file.bytes, error)) return false;
    return true;
}

// The QK sample place 2 and the court place 7, with its jury box lamps'
// material file loose beside their model, since it loads only with the
// shader package.
bool writeQKCourt(const std::string& dataDir, std::string& error) {
    using namespace nStageWriter;
    if (!writePlaceSample(qkPlace(), dataDir, error) || !writeCourtPlaceSample(dataDir, error)) return false;
    MaterialIdentities ids;
    if (!shaderPackageIdentities(ids)) return true;
    const CharacterFile lamps = juryLampMaterialFile(ids, kCourtJuryLampModelPath);
    return writeLooseFile(nativeFile(dataDir, lamps.path, ".mrl"), lamps.bytes, error);
}

// The flip-book models' materials, loose beside them since they load only
// with the shader package.
bool writeModelKindsMaterials(const std::string& dataDir, std::string& error) {
    nStageWriter::MaterialIdentities ids;
    if (!shaderPackageIdentities(ids)) return true;
    return writeLooseFile(nativeFile(dataDir, kModelKindsList, ".mrl"), modelKindsMaterialFile(ids, false), error) &&
           writeLooseFile(nativeFile(dataDir, kModelKindsToonModel, ".mrl"), modelKindsMaterialFile(ids, true), error);
}

// The 3D examination's sample evidence, loose in both sets' folders: one
// model and motion list, each set's spot collision, and set nVX's subtitle
// collision with its English lines. The boxes' material file lies beside
// the model, since it loads only with the shader package.
bool writeEvidenceSamples(const std::string& dataDir, std::string& error) {
    nStageWriter::MaterialIdentities ids;
    const bool materials = shaderPackageIdentities(ids);
    for (const bool qk : {true, false}) {
        const std::string folder = qk ? "QK\\" : "VX\\";
        if (!writeLooseFile(nativeFile(dataDir, folder + kEvidenceModel, ".mod"), evidenceModel(), error) ||
            !writeLooseFile(nativeFile(dataDir, folder + kEvidenceMotionList, ".lmt"), evidenceMotionList(), error) ||
            !writeLooseFile(nativeFile(dataDir, folder + kEvidenceCollision, ".sbc"), nModelFixture::sbcFile(evidenceSpotMesh(qk)), error))
            return false;
        if (materials && !writeLooseFile(nativeFile(dataDir, folder + kEvidenceModel, ".mrl"), evidenceMaterialFile(ids), error))
            return false;
    }
    return writeLooseFile(nativeFile(dataDir, std::string("VX\\") + kEvidenceSubtitleCollision, ".sbc"),
                          nModelFixture::sbcFile(evidenceSubtitleMesh()), error) &&
           writeLooseFile(nativeFile(dataDir, std::string("VX\\") + kEvidenceSubtitleMessagesEnglish, ".gmd"),
                          nGuiTextFixture::writeGmd(evidenceSubtitleLines()), error);
}

// The fixed 2D screen effects of both sets, with their texture and pattern
// grid, lie loose under each set's folder.
bool writeScreenEffect2DSamples(const std::string& dataDir, std::string& error) {
    for (const ScreenEffect2D& effect : kScreenEffects2D) {
        const std::string folder = std::string(effect.set) + "\\";
        const std::string picture = std::string(effect.path) + "_tex";
        if (!writeLooseFile(nativeFile(dataDir, folder + effect.path, ".e2d"), nEffectFixture::screenEffect2D(picture, picture), error) ||
            !writeLooseFile(nativeFile(dataDir, folder + picture, ".tex"), nStageWriter::effectPictureTexture(), error) ||
            !writeLooseFile(nativeFile(dataDir, folder + picture, ".ean"), nEffectFixture::gridAnim2x2(), error))
            return false;
    }
    return true;
}

// The generated grass fields (chain blades and billboard quads) with a
// green blade texture on every setting, a painted ground of the second
// kind with its setting resource, and a looping grass wind that the fields'
// winds and marks can play, lie loose.
bool writeGrassSamples(const std::string& dataDir, std::string& error) {
    const std::string folder = "effect\\sample\\";
    const std::string blade = folder + "grass_blade";
    nGrassFixture::GrsFieldShape quads;
    quads.bladeType = 0;
    const std::pair<const char*, nGrassFixture::GrsFieldShape> fields[] = {{"grass_field", {}}, {"grass_quads", quads}};
    for (const auto& [name, shape] : fields) {
        nGrassFixture::Grs field = nGrassFixture::generatedField(shape);
        for (nGrassFixture::GrsSetting& setting : field.settings) setting.textures[0] = {blade, rTexture::DTI.getId()};
        if (!writeLooseFile(nativeFile(dataDir, folder + name, ".grs"), nGrassFixture::writeGrs(field), error)) return false;
    }
    nGrassFixture::Grw wind;
    wind.maxFrame = 120;
    wind.loop = true;
    using nGrassFixture::grwKey;
    wind.sets.push_back({"mAmplification", 150.0f, 50.0f, {grwKey(0, 0), grwKey(60, 65535), grwKey(120, 0)}});
    wind.sets.push_back({"mMark", 1.0f, 0.0f, {grwKey(0, 65535), grwKey(120, 32768)}});
    // The painted ground, generated online; its two channels share one
    // setting resource.
    const std::string paintedSetting = folder + "painted_ground_setting";
    nGrassFixture::Gr2PaintShape paintShape;
    paintShape.columns = 2;
    paintShape.online = true;
    nGrassFixture::Gr2 painted = nGrassFixture::paintedGround(paintShape);
    painted.settings[0] = painted.settings[1] = paintedSetting;
    nGrassFixture::Gr2s paintedSettings;
    paintedSettings.settings[0].ratio = 1.0f;
    paintedSettings.settings[0].width = 1.0f;
    paintedSettings.settings[0].textures[0] = {blade, rTexture::DTI.getId()};
    if (!writeLooseFile(nativeFile(dataDir, folder + "painted_ground", ".gr2"), nGrassFixture::writeGr2(painted), error) ||
        !writeLooseFile(nativeFile(dataDir, paintedSetting, ".gr2s"), nGrassFixture::writeGr2s(paintedSettings), error)) {
        return false;
    }
    const std::vector<uint8_t> green = flatTexture(0xFF30A040u, 16, rTexture::expectedVersion());
    return writeLooseFile(nativeFile(dataDir, blade, ".tex"), green, error) &&
           writeLooseFile(nativeFile(dataDir, folder + "grass_wind", ".grw"), nGrassFixture::writeGrw(wind), error);
}

// The sample list of the particle generator kinds, its texture and its
// pattern grid lie loose.
bool writeParticleKindSamples(const std::string& dataDir, std::string& error) {
    return writeLooseFile(nativeFile(dataDir, kParticleKindsList, ".tex"), nStageWriter::effectPictureTexture(), error) &&
           writeLooseFile(nativeFile(dataDir, kParticleKindsList, ".ean"), nEffectFixture::gridAnim2x2(), error) &&
           writeLooseFile(nativeFile(dataDir, kParticleKindsList, ".efl"), particleKindsList(), error) &&
           writeLooseFile(nativeFile(dataDir, kPolygonKindsList, ".efl"), polygonKindsList(), error) &&
           writeLooseFile(nativeFile(dataDir, kPolylineKindsList, ".efl"), polylineKindsList(), error) &&
           writeLooseFile(nativeFile(dataDir, kTrailFlareList, ".efl"), trailFlareList(), error) &&
           writeLooseFile(nativeFile(dataDir, kPrimModelKindsList, ".efl"), primModelKindsList(), error) &&
           writeLooseFile(nativeFile(dataDir, kLineKindsList, ".efl"), lineKindsList(), error) &&
           writeLooseFile(nativeFile(dataDir, kPrimModelSpheresList, ".efl"), primModelSpheresList(), error) &&
           writeLooseFile(nativeFile(dataDir, kAdhesionKindsList, ".efl"), adhesionKindsList(), error) &&
           writeLooseFile(nativeFile(dataDir, kAdhesionGround, ".sbc"), adhesionGroundCollision(), error) &&
           writeLooseFile(nativeFile(dataDir, kModelKindsList, ".efl"), modelKindsList(), error) &&
           writeLooseFile(nativeFile(dataDir, kModelKindsList, ".mod"), modelKindsModel(), error) &&
           writeLooseFile(nativeFile(dataDir, kModelKindsToonModel, ".mod"), modelKindsToonModel(), error) &&
           writeModelKindsMaterials(dataDir, error);
}

// The demo timelines of ID_DEMO and the verdict effect lists lie loose
// under the set folder, the glass in its archive; each opening demo lies in
// its archive, in both languages.
bool writeQKDemoMaterial(const std::string& dataDir, std::string& error) {
    using namespace nStageWriter;
    const std::pair<int32_t, std::vector<uint8_t>> demos[] = {{kQKSceneDemoRow, qkSceneDemoTimeline()},
                                                               {kQKVerdictDemoRow, qkVerdictDemoTimeline()}};
    for (const auto& [row, bytes] : demos)
        if (!writeLooseFile(nativeFile(dataDir, "QK\\" + qkDemoPath(row), ".sdl"), bytes, error)) return false;
    if (!writeVerdictSceneDemos(dataDir, true, error)) return false;
    const std::string picture = effectPicturePath(verdictEffectListPath(0));
    if (!writeLooseFile(nativeFile(dataDir, "QK\\" + picture, ".tex"), effectPictureTexture(), error) ||
        !writeLooseFile(nativeFile(dataDir, "QK\\" + picture, ".ean"), effectPictureAnim(), error))
        return false;
    for (uint32_t seat = 0; seat < kVerdictEffectLists; ++seat)
        if (!writeLooseFile(nativeFile(dataDir, "QK\\" + verdictEffectListPath(seat), ".efl"),
                            effectListFile(effectPicturePath(verdictEffectListPath(seat))), error))
            return false;
    // The glass's model and motion list lie in an archive at their path, so
    // that the data folder holds no loose "resource" folder; its material
    // file lies loose beside it, since it loads only with the shader package.
    // Both sets have the glass.
    for (const char* set : {"QK", "VX"}) {
        Archive glass;
        for (const CharacterFile& file : clashGlassFiles(set))
            glass.entries.push_back(entryOf(file.path, file.className.c_str(), bytesOf(file.bytes)));
        MaterialIdentities ids;
        if (shaderPackageIdentities(ids)) {
            const CharacterFile materials = clashGlassMaterialFile(ids, set);
            if (!writeLooseFile(nativeFile(dataDir, materials.path, ".mrl"), materials.bytes, error)) return false;
        }
        if (!writeArchive(dataDir, nStageWriter::clashGlassArchivePath(set), glass, error)) return false;
        const std::string folder = std::string(set) + "\\";
        const std::string picture = effectPicturePath(kClashGlassEffectPath);
        if (!writeLooseFile(nativeFile(dataDir, folder + kClashGlassEffectPath, ".efl"), effectListFile(picture), error) ||
            !writeLooseFile(nativeFile(dataDir, folder + picture, ".tex"), effectPictureTexture(), error) ||
            !writeLooseFile(nativeFile(dataDir, folder + picture, ".ean"), effectPictureAnim(), error) ||
            !writeLooseFile(nativeFile(dataDir, folder + kClashGlassTimelinePath, ".sdl"), clashGlassTimeline(set), error))
            return false;
    }
    for (int32_t row : {0, 1}) {
        Archive archive;
        const std::vector<uint8_t> timeline = qkOpeningDemoTimeline();
        archive.entries.push_back(entryOf("QK\\" + qkOpeningDemoPath(row), "rScheduler", bytesOf(timeline)));
        for (const char* language : kLanguages)
            if (!writeArchive(dataDir, inLanguage(qkOpeningDemoArchive(row), language), archive, error)) return false;
    }
    return writeVXDemoMaterial(dataDir, error);
}

// Both sets' scenario archives of episode 0, once per language where the
// name carries one.
bool writeEpisodeZero(const std::string& dataDir, std::string& error) {
    for (const bool qk : {true, false}) {
        for (const std::string& path : episodeZeroArchives(qk)) {
            for (const char* language : kLanguages) {
                if (!writeArchive(dataDir, inLanguage(path, language), episodeZeroArchive(qk, path, language), error))
                    return false;
                if (path.find("_jpn") == std::string::npos) break;
            }
        }
    }
    return true;
}

}  // namespace

std::string checkMessagePath(CheckSet set) { return set == CheckSet::VX ? "VX\\msg\\vx_check_s00" : "QK\\msg\\qk_check_s00"; }

std::string checkMessageText(CheckSet set) {
    // Register codes belong to the QK set alone; the VX set's 751 list 1 is its cast.
    return set == CheckSet::VX ? "<P750 0 0 0><P754 0 5><P751 0 3><P751 1 4><P761 2>"
                               : "<P750 0 0 0><P754 0 5><P751 0 3><P761 2><P766 1 7>";
}

std::string checkLabelText(CheckSet set, uint32_t label) {
    const bool qk = set == CheckSet::QK;
    // The check ends (781) and so does its script (1): player 0 is cleared,
    // and the chapter's player, which waited under it, runs and draws again.
    const std::string end = scriptCommand(781, {}) + scriptCommand(1, {});
    if (label == kCheckLabel)
        return scriptCommand(780, {evidenceSampleId(qk), uint32_t(evidenceSpotPart(qk, 0)), kCheckRightSpotLabel}) + end;
    // The right spot's label shows where the jump went: the detail's camera
    // and model move to the move view, waited for.
    const std::string moved = scriptCommand(783, {kEvidenceMoveView, 1, 1, 0}) + scriptCommand(784, {});
    return label == kCheckRightSpotLabel ? moved + end : "";
}

namespace {

// Row 1 of both sets' system scripts is the check message of scenario 0.
std::vector<nTableWriter::Row> withCheckMessageRows(const std::string& tableClass, std::vector<nTableWriter::Row> rows) {
    if (tableClass == "nQK::APP_TABLE_ID_SYS_SCRIPT")
        return nTableWriter::withRows(std::move(rows), {{1, {{"script", checkMessagePath(CheckSet::QK)}}}});
    if (tableClass == "nVX::APP_TABLE_ID_SYS_SCRIPT")
        return nTableWriter::withRows(std::move(rows), {{1, {{"script", checkMessagePath(CheckSet::VX)}}}});
    return rows;
}

}  // namespace

std::vector<nTableWriter::Row> identifierRows(const std::string& tableClass, uint32_t seed) {
    std::vector<nTableWriter::Row> rows = withChapterStartRows(
        tableClass, withCheckMessageRows(tableClass, nTableWriter::sampleRows(tableClass, seed)));
    rows = withTutorialChapterRow(tableClass, std::move(rows));
    rows = withVXCourtRows(tableClass, std::move(rows));
    const std::vector<nTableWriter::Row> demos = qkDemoRows(tableClass);
    if (!demos.empty()) return nTableWriter::withRows(std::move(rows), demos);
    // The sample chapter's speakers type with SE type 0.
    if (tableClass == "nQK::APP_TABLE_ID_NAMETAG" || tableClass == "nVX::APP_TABLE_ID_NAMETAG")
        return nTableWriter::withRows(std::move(rows), {{1, {{"seType", "0"}}}, {2, {{"seType", "0"}}}});
    rows = withMovePlaceRows(tableClass, std::move(rows));
    // The QK sample place 2 (the filter chapter's) and the court place 7
    // with the jury's scales.
    if (tableClass == "nQK::APP_TABLE_ID_PLACE")
        return nTableWriter::withRows(std::move(rows), {{kFilterChapterPlace,
                                                         {{"path", nStageWriter::kPlacePath},
                                                          {"archive", nStageWriter::kPlacePath}}},
                                                        {nStageWriter::kCourtPlace,
                                                         {{"path", nStageWriter::kCourtPlacePath},
                                                          {"archive", nStageWriter::kCourtPlacePath}}}});
    const bool vx = tableClass == "nVX::APP_TABLE_ID_CHARACTER";
    if (!vx && tableClass != "nQK::APP_TABLE_ID_CHARACTER") return rows;
    std::vector<nTableWriter::Row> characters;
    for (int number : {1, 2}) {
        const std::string n = std::to_string(number);
        characters.push_back({uint32_t(number),
                              {{"path", vx ? nStageWriter::vxCharacterPath(number) : nStageWriter::characterPath(number)},
                               {"archive", vx ? nStageWriter::vxCharacterFolder(number)
                                              : nStageWriter::characterFolder(number)},
                               {"iconPath", speakerIconPath(uint32_t(number))},
                               {"id", n},
                               {"backlogNameId", n}}});
    }
    // The detective chapter's right-hand talk partner speaks as sample
    // character 2 under the right portraits' character id.
    characters.push_back({kTalkRightSpeaker,
                          {{"path", vx ? nStageWriter::vxCharacterPath(2) : nStageWriter::characterPath(2)},
                           {"archive", vx ? nStageWriter::vxCharacterFolder(2) : nStageWriter::characterFolder(2)},
                           {"iconPath", speakerIconPath(2)},
                           {"id", std::to_string(kTalkRightSpeaker)},
                           {"backlogNameId", "2"}}});
    // The QK jury: sample character 1 under the six juror numbers.
    for (uint32_t juror : {62u, 63u, 64u, 38u, 66u, 67u}) {
        if (vx) continue;
        characters.push_back({juror,
                              {{"path", nStageWriter::characterPath(1)},
                               {"archive", nStageWriter::characterFolder(1)},
                               {"iconPath", ""},
                               {"id", std::to_string(juror)},
                               {"backlogNameId", "1"}}});
    }
    return nTableWriter::withRows(std::move(rows), characters);
}

namespace {

// A layout object of one set, named and of its class.
nGuiLayoutFixture::Object layoutObject(const char* name, const char* className) {
    nGuiLayoutFixture::Object object;
    object.name = name;
    object.className = className;
    object.sets.resize(1);
    return object;
}

}  // namespace

nGuiLayoutFixture::Layout soundObjectsLayout() {
    using namespace nGuiLayoutFixture;
    Object root = layoutObject("root", "cGUIObjRoot");
    root.child = 1;
    // The BGM object plays track (0, 5) from frame 5 of the sequence.
    Object bgm = layoutObject("bgm", "cGUIObjAppBGM");
    bgm.statics = {intParam("StreamType", 0), intParam("StreamNo", 5)};
    Param play = typedParam("PlayType", 7);
    play.keys = {Key{0, 2, {}}, Key{5, 2, {}}};
    play.words = {0, 2};
    bgm.sets[0].keyed = {play};
    bgm.next = 2;
    // The SE object's event at frame 5 carries a value it keeps (neither play nor stop).
    Object se = layoutObject("se", "cGUIObjAppSE");
    Param event = typedParam("playSe", 12);
    event.keys = {Key{5, 0, {}}};
    event.words = {7};
    se.sets[0].keyed = {event};
    se.next = 3;
    Object demo = layoutObject("demo", "cGUIObjOpeningDemoMessage");
    demo.statics = {uintParam("mScenarioId", 2), uintParam("mMessageId", 1)};
    Animation animation;
    animation.id = 1;
    animation.name = "sound";
    animation.sequences = {{1, 30, "play"}};
    animation.objects = {root, bgm, se, demo};
    Layout layout;
    layout.animations.push_back(animation);
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 3;
    Param animationId = typedParam("AnimationId", 7);
    animationId.words = {1};
    layout.instances = {Instance{2, "sound", "cGUIInstAnimation", NONE, NONE, {animationId}, {}}};
    return layout;
}

std::vector<std::string> archivePaths() {
    std::vector<std::string> paths;
    paths.push_back(nStageWriter::kVXCourtPlacePath);
    for (int number : nStageWriter::kVXWitnesses) paths.push_back(nStageWriter::vxCharacterFolder(number));
    for (const LocalisedArchive& archive : localisedArchives())
        for (const char* language : kLanguages) paths.push_back(inLanguage(archive.name, language));
    for (const char* set : kCourtSoundSets) paths.push_back(std::string("archive\\") + set + "\\snd_court");
    paths.push_back("archive\\snd_cmn");
    paths.push_back(kLogoArchive);
    paths.push_back(kExtraArchive);
    paths.push_back(kSampleFigureArchive);
    paths.push_back("archive\\QK\\table");
    paths.push_back("archive\\VX\\table");
    for (const MenuPlace& place : menuPlaces()) paths.push_back(menuPlaceArchivePath(place));
    for (const auto& [path, row] : kTitleSelectPlaces) paths.push_back(path);
    for (int number : {1, 2}) paths.push_back(nStageWriter::vxCharacterFolder(number));
    paths.push_back(nStageWriter::kCourtPlacePath);
    for (int32_t row : {0, 1})
        for (const char* language : kLanguages) paths.push_back(inLanguage(nStageWriter::qkOpeningDemoArchive(row), language));
    for (const char* set : {"QK", "VX"}) paths.push_back(nStageWriter::clashGlassArchivePath(set));
    for (const bool qk : {true, false})
        for (const std::string& path : episodeZeroArchives(qk))
            for (const char* language : kLanguages) {
                paths.push_back(inLanguage(path, language));
                if (path.find("_jpn") == std::string::npos) break;
            }
    return paths;
}

std::vector<uint8_t> modelKindsMaterialFile(const nStageWriter::MaterialIdentities& ids, bool toon) {
    nShaderPackage::MaterialFile file;
    file.packageId = ids.package;
    for (uint32_t k = 0; k < 4; ++k) {
        nShaderPackage::MaterialRecordSpec material =
            nStageWriter::lampGroupMaterial(ids, (toon ? "toon" : "part") + std::to_string(k), 0);
        if (toon) material.classId = nDraw::MaterialToon::DTI.getId();
        // Their own scene target (bits 24-28) is the opaque colour target
        // 12: the primitive renderer draws an opaque model part there.
        material.word32 = 12u << 24;
        file.materials.push_back(material);
    }
    return nShaderPackage::writeMaterialFile(file);
}

bool shaderPackageIdentities(nStageWriter::MaterialIdentities& ids) {
    // The material files' rigid materials (the non-skinned class, whose
    // technique the package's model work draws) with a material's default
    // states: blend 399, depth-stencil 451 and rasterizer 464.
    constexpr uint32_t kBlendSlot = 399, kDepthSlot = 451, kRasterizerSlot = 464;
    const std::string folder = KX_SHADER_PACKAGE_SOURCE;
    std::string manifestText, namesText, error;
    nShaderPackage::Manifest manifest;
    std::map<uint32_t, std::string> names;
    if (!nShaderPackage::readFile(folder + "/manifest.txt", manifestText) ||
        !nShaderPackage::readFile(folder + "/names.txt", namesText) ||
        !nShaderPackage::parseManifest(manifestText, manifest, error) || !nShaderPackage::parseNames(namesText, names, error))
        return false;
    auto identity = [&](uint32_t slot) {
        const auto name = names.find(slot);
        return name != names.end() ? nShaderPackage::identityOf(name->second, slot) : 0u;
    };
    ids.package = manifest.id;
    ids.materialClass = nDraw::MaterialNonSkin::DTI.getId();
    ids.blend = identity(kBlendSlot);
    ids.depthStencil = identity(kDepthSlot);
    ids.rasterizer = identity(kRasterizerSlot);
    ids.baseTexture = identity(nDraw::Material::BASE_TEXTURE & 0xFFF);
    ids.constants = identity(nDraw::Material::CONSTANT_BUFFER & 0xFFF);
    return ids.blend != 0 && ids.depthStencil != 0 && ids.rasterizer != 0 && ids.baseTexture != 0 && ids.constants != 0;
}

namespace {

// Whether every character the fonts were asked for has its glyph; a text
// drawn without some would not read.
bool sampleGlyphsComplete(std::string& error) {
    const std::vector<uint32_t> missing = missingSampleGlyphs();
    if (missing.empty()) return true;
    char code[16];
    error = "the glyph file \"" + sampleGlyphFile() + "\" has no glyph for";
    for (uint32_t c : missing) {
        std::snprintf(code, sizeof(code), " U+%04X", c);
        error += code;
    }
    return false;
}

}  // namespace

bool writeDataSet(const std::string& dataDir, std::string& error) {
    if (sampleGlyphs(error) == nullptr) return false;
    for (const LocalisedArchive& archive : localisedArchives())
        for (const char* language : kLanguages)
            if (!writeArchive(dataDir, inLanguage(archive.name, language), archive.contents(language), error))
                return false;
    for (const char* set : kCourtSoundSets)
        if (!writeArchive(dataDir, std::string("archive\\") + set + "\\snd_court", courtSoundArchive(set), error))
            return false;
    if (!writeArchive(dataDir, "archive\\snd_cmn", commonSoundArchive(), error)) return false;
    if (!writeArchive(dataDir, kLogoArchive, logoArchive(), error)) return false;
    if (!writeArchive(dataDir, kExtraArchive, {}, error)) return false;
    Archive figure;
    if (!constrainedFigureArchive(figure, error) || !writeArchive(dataDir, kSampleFigureArchive, figure, error))
        return false;
    if (!writeFontPages(dataDir, error) || !writeGuideIcons(dataDir, error) || !writeKeyIconSheets(dataDir, error) || !writeEventcutPictures(dataDir, error) ||
        !writeCourtRecordPictures(dataDir, error) || !writeMovePictures(dataDir, error) ||
        !writeTopViewPictures(dataDir, error))
        return false;
    if (!writeMsgWndPictures(dataDir, error) || !writeFaceTextures(dataDir, error) || !writeMenuPictures(dataDir, error) ||
        !writeExtrasPictures(dataDir, error) || !writeStagePictures(dataDir, error))
        return false;
    if (!writePairTopicTextures(dataDir, error)) return false;
    for (const MenuPlace& place : menuPlaces()) {
        if (!writeArchive(dataDir, menuPlaceArchivePath(place), menuPlaceArchive(place), error) ||
            !writeLooseFile(nativeFile(dataDir, menuPlacePicture(place), ".tex"), menuPlacePictureBytes(place), error) ||
            !writeLooseFile(nativeFile(dataDir, menuPlaceBackdrop(place), ".tex"),
                            menuPlaceBackdropBytes(place, rTexture::expectedVersion()), error))
            return false;
    }
    for (const auto& [path, row] : kTitleSelectPlaces)
        if (!writeArchive(dataDir, path, menuPlaceArchiveOfRow(row), error)) return false;

    for (const char* folder : {"QK\\", "VX\\"}) {
        const std::string host = nativeFile(dataDir, std::string(folder) + kCommonCameraList, ".lcm");
        if (!writeLooseFile(host, commonCameraList(), error)) return false;
    }

    if (!writeVXStage(dataDir, error) || !writeQKCourt(dataDir, error)) return false;
    if (!writeDialLock(dataDir, error)) return false;

    Archive qk;
    Archive vx;
    if (!tableArchive(nQK::sAppTable::DTI, "QK", qk, error) || !writeArchive(dataDir, "archive\\QK\\table", qk, error))
        return false;
    if (!tableArchive(nVX::sAppTable::DTI, "VX", vx, error) || !writeArchive(dataDir, "archive\\VX\\table", vx, error))
        return false;
    if (!writeCharacters(dataDir, error)) return false;
    if (!writeQKDemoMaterial(dataDir, error)) return false;
    if (!writeParticleKindSamples(dataDir, error)) return false;
    if (!writeGrassSamples(dataDir, error)) return false;
    if (!writeEvidenceSamples(dataDir, error)) return false;
    // The skeleton every full-body IK unit poses; it is never drawn.
    if (!writeLooseFile(nativeFile(dataDir, "system\\fullbodyik\\FBIKHuman", ".mod"),
                        nModelFixture::writeModel(nModelFixture::fbikSkeleton()), error))
        return false;
    if (!writeScreenEffect2DSamples(dataDir, error)) return false;
    if (!writeEpisodeZero(dataDir, error)) return false;
    // The extras' sample movie: numbered frames with their code blocks, stereo ramp sound.
    nMovieWriter::MovieSpec movie;
    movie.mWidth = 320;
    movie.mHeight = 240;
    const std::vector<uint8_t> movieBytes = nMovieWriter::writeMovie(movie);
    if (movieBytes.empty()) {
        error = "cannot encode the sample movie";
        return false;
    }
    if (!writeLooseFile(nativeFile(dataDir, "movie\\sample", ".wmv"), movieBytes, error)) return false;
    if (!writeMovieCutSamples(dataDir, error)) return false;
    if (!writeGalleryMovieSamples(dataDir, error)) return false;
    for (const auto& [path, bytes] : nSampleData::previewTargets())
        if (!writeLooseFile(nativeFile(dataDir, path, ".rtex"), bytes, error)) return false;
    if (!writeLooseFile(nativeFile(dataDir, kSkySample, ".sky"), nTextureFixture::writeSky(skySample()), error) ||
        !writeLooseFile(nativeFile(dataDir, kStarCatalogSample, ".stc"),
                        nTextureFixture::writeStarCatalog(starCatalogSample()), error))
        return false;
    for (int which = 0; which < 2; ++which) {
        if (!writeLooseFile(nativeFile(dataDir, kCloudSamples[which], ".cld"),
                            nTextureFixture::writeCloud(cloudSample(which)), error))
            return false;
    }
    // The collection level has no table archive: its tables lie loose.
    if (!nTableWriter::writeSet(nVask::sAppTable::DTI, dataDir + "/nativeDX11x64/MP/table", commonRows, error))
        return false;
    return sampleGlyphsComplete(error);
}

}  // namespace nSampleData
