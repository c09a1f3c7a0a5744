#include "sampledata/JurySamples.h"

#include <iterator>
#include <string>

#include "sampledata/LayoutParts.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using nGuiLayoutFixture::floatParam;
using nGuiLayoutFixture::Instance;
using nGuiLayoutFixture::intParam;
using nGuiLayoutFixture::Layout;
using nGuiLayoutFixture::NONE;

std::vector<uint32_t> jurySequencesOf(JuryLayout layout) {
    switch (layout) {
        case JuryLayout::SPOTLIGHT: return {std::begin(kSpotLightSequences), std::end(kSpotLightSequences)};
        case JuryLayout::BATTLE_SPOT: return {std::begin(kBattleSpotSequences), std::end(kBattleSpotSequences)};
        case JuryLayout::BATTLE_BG: return {std::begin(kBattleBgSequences), std::end(kBattleBgSequences)};
        case JuryLayout::BATTLE_WINDOW: return {std::begin(kBattleWindowSequences), std::end(kBattleWindowSequences)};
        case JuryLayout::BATTLE_BAR: return {std::begin(kBattleBarSequences), std::end(kBattleBarSequences)};
        case JuryLayout::BATTLE_CURSOR: return battleCursorSequences();
        case JuryLayout::BATTLE_JUROR: return {std::begin(kBattleJurorSequences), std::end(kBattleJurorSequences)};
        default: return {std::begin(kBattleHitSequences), std::end(kBattleHitSequences)};
    }
}

nGuiLayoutFixture::Animation juryFaceAnimation(uint32_t id, JuryLayout which, const char* name, float width, float height,
                                               bool touch) {
    return nLayoutParts::faceAnimation(id, name, jurySequencesOf(which), kJurySequenceFrames, width, height, 0, 0, touch,
                                       [which](uint32_t sequence) { return juryFaceColour(which, sequence); });
}

constexpr uint32_t kBattleLightFlows[] = {3, 4, 6, 7, 8, 9};

Layout juryLayoutBase() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    return layout;
}

// The root "Null" over the one part `name`, which plays the layout's own
// animation at (x, y); a screen layout hangs under the screen scale.
Layout juryOnePartLayout(JuryLayout which, const char* name, float width, float height, float x, float y, bool touch,
                         bool screen) {
    Layout layout = juryLayoutBase();
    layout.animations = {juryFaceAnimation(1, which, name, width, height, touch)};
    layout.instances = {Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                        Instance{11, name, "cGUIInstAnimation", NONE, NONE,
                                 {intParam("AnimationId", 1), floatParam("PosX", x), floatParam("PosY", y)},
                                 {}}};
    if (screen) nLayoutParts::hangUnderScreenScale(layout);
    // The play makes the part active, so that its sequences run.
    addShowFlow(layout);
    return layout;
}

}  // namespace

uint32_t juryFaceColour(JuryLayout layout, uint32_t sequence) {
    const std::vector<uint32_t> sequences = jurySequencesOf(layout);
    uint32_t index = 0;
    while (index < sequences.size() && sequences[index] != sequence) ++index;
    if (sequence == 10012 || index == sequences.size()) return 0;
    return juryFaceColourAt(layout, index);
}

Layout spotLightLayout() {
    // The light stands on the stage camera's view, not on the screen.
    return juryOnePartLayout(JuryLayout::SPOTLIGHT, "i_light", kSpotLightSize, kSpotLightSize, 0.0f, 0.0f, false, false);
}

Layout battleHitLayout() {
    return juryOnePartLayout(JuryLayout::BATTLE_HIT, "i_panel", kBattleHitWidth, kBattleHitHeight, kBattleHitX, kBattleHitY,
                             true, true);
}

Layout battleLightLayout() {
    Layout layout = juryLayoutBase();
    layout.animations = {juryFaceAnimation(1, JuryLayout::BATTLE_SPOT, "spot", kBattleLightSize, kBattleLightSize, false),
                         juryFaceAnimation(2, JuryLayout::BATTLE_BG, "bg", kBattleLightSize, kBattleLightSize, false)};
    layout.instances.push_back(Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}});
    for (uint32_t i = 0; i < 6; ++i) {
        const float x = kBattleLightX + kBattleLightStep * float(i);
        // Appended in steps: g++ 12 warns falsely on "i_spot" + a string.
        std::string spot("i_spot0"), background("i_BG0");
        spot += char('0' + i);
        background += char('0' + i);
        layout.instances.push_back(Instance{20 + i, spot, "cGUIInstAnimation", NONE, NONE,
                                            {intParam("AnimationId", 1), floatParam("PosX", x), floatParam("PosY", kBattleLightSpotY)},
                                            {}});
        layout.instances.push_back(Instance{30 + i, background, "cGUIInstAnimation", NONE, NONE,
                                            {intParam("AnimationId", 2), floatParam("PosX", x), floatParam("PosY", kBattleLightBgY)},
                                            {}});
    }
    // The parts in one sibling list under the root null.
    for (size_t i = 1; i + 1 < layout.instances.size(); ++i) layout.instances[i].next = uint32_t(i + 1);
    nLayoutParts::hangUnderScreenScale(layout);
    addShowFlow(layout);
    for (uint32_t flow : kBattleLightFlows) layout.flows.push_back(nGuiLayoutFixture::Flow{flow, 2, "juror" + std::to_string(flow), 0});
    return layout;
}

Layout battleWindowLayout() {
    Layout layout = juryOnePartLayout(JuryLayout::BATTLE_WINDOW, "i_window", kBattleWindowWidth, kBattleWindowHeight,
                                      kBattleWindowX, kBattleWindowY, false, true);
    nGuiLayoutFixture::Animation& window = layout.animations[0];
    const size_t sets = window.sequences.size();
    // The texts over the face, each under its language's null.
    window.objects.push_back(nLayoutParts::objectOf(40, "Null_window", "cGUIObjNull", sets));
    window.objects.push_back(nLayoutParts::messageOf(41, "m_window_jpn", 20.0f, 20.0f, 1100.0f, 120.0f, 20.0f, sets));
    window.objects.push_back(nLayoutParts::objectOf(42, "Null_window_eng", "cGUIObjNull", sets));
    window.objects.push_back(nLayoutParts::messageOf(43, "m_window_eng", 20.0f, 20.0f, 1100.0f, 120.0f, 20.0f, sets));
    nLayoutParts::linkUnderRoot(window.objects);
    // Without the layout's font 0 the texts would draw no glyph.
    layout.fonts = {{0, kMsgWndFont}};
    return layout;
}

std::vector<uint32_t> battleCursorSequences() {
    std::vector<uint32_t> sequences{10012};
    for (uint32_t base : {1000025u, 1000031u, 1000041u})
        for (uint32_t juror = 0; juror < 6; ++juror) sequences.push_back(base + juror);
    return sequences;
}

Layout battlePanelLayout() {
    Layout layout = juryLayoutBase();
    layout.animations = {
        juryFaceAnimation(1, JuryLayout::BATTLE_BAR, "bar", kBattleBarWidth, kBattleBarHeight, false),
        juryFaceAnimation(2, JuryLayout::BATTLE_CURSOR, "cursor", kBattleCursorWidth, kBattleCursorHeight, false),
        juryFaceAnimation(3, JuryLayout::BATTLE_BAR, "light", kBattleLampSize, kBattleLampSize, false),
        juryFaceAnimation(4, JuryLayout::BATTLE_JUROR, "juror", kBattleJurorWidth, kBattleJurorHeight, true)};
    auto part = [](uint32_t id, const std::string& name, uint32_t animation, float x, float y) {
        return Instance{id, name, "cGUIInstAnimation", NONE, NONE,
                        {intParam("AnimationId", int32_t(animation)), floatParam("PosX", x), floatParam("PosY", y)},
                        {}};
    };
    layout.instances = {Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                        part(11, "i_bar", 1, kBattleBarX, kBattleBarY),
                        part(12, "i_cursor", 2, kBattleCursorX, kBattleCursorY),
                        part(13, "i_light", 3, kBattleLampX, kBattleLampY)};
    for (uint32_t n = 0; n < 6; ++n) {
        std::string name("i_icon0");
        name += char('0' + n);
        layout.instances.push_back(part(20 + n, name, 4, kBattleJurorX + kBattleJurorStep * float(n), kBattleJurorY));
    }
    for (size_t i = 1; i + 1 < layout.instances.size(); ++i) layout.instances[i].next = uint32_t(i + 1);
    nLayoutParts::hangUnderScreenScale(layout);
    addShowFlow(layout);
    return layout;
}

BattleThrustRow battleThrustRow(uint32_t juror) {
    const float x = -180.0f + 66.0f * float(juror);
    return {x, 0.0f, -700.0f, 180.0f, x, 250.0f, -900.0f, x, 120.0f, -700.0f};
}

std::vector<nTableWriter::Row> battleThrustRows() {
    std::vector<nTableWriter::Row> rows;
    for (uint32_t juror = 0; juror < 6; ++juror) {
        const BattleThrustRow r = battleThrustRow(juror);
        const std::pair<const char*, float> fields[] = {
            {"nx", r.nx},         {"ny", r.ny},         {"nz", r.nz},
            {"nr", r.nr},         {"spotPosX", r.spotPosX}, {"spotPosY", r.spotPosY},
            {"spotPosZ", r.spotPosZ}, {"spotThrustPosX", r.spotThrustPosX}, {"spotThrustPosY", r.spotThrustPosY},
            {"spotThrustPosZ", r.spotThrustPosZ}};
        nTableWriter::Row row{juror, {}};
        for (const auto& [field, value] : fields) row.values.push_back({field, std::to_string(value)});
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::pair<const char*, Layout>> juryLayouts() {
    return {{kSpotLightLayout, spotLightLayout()},
            {kBattleHitLayout, battleHitLayout()},
            {kBattleLightLayout, battleLightLayout()},
            {kBattleWindowLayout, battleWindowLayout()},
            {kBattlePanelLayout, battlePanelLayout()}};
}

}  // namespace nSampleData
