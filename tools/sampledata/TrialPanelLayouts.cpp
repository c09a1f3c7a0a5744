#include "sampledata/TrialPanelLayouts.h"

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using namespace nGuiLayoutFixture;
using nLayoutParts::colourParam;
using nLayoutParts::linkUnderRoot;
using nLayoutParts::objectOf;
using nLayoutParts::polygonOf;
using nLayoutParts::visibleParam;

// One part: its own animation whose face shows the sequence's colour; a
// touch part also carries the hit polygon.
Animation trialPanelPartAnimation(uint32_t id, TrialPanel panel, uint32_t part, const std::vector<uint32_t>& sequences,
                                  bool touch) {
    Animation animation =
        nLayoutParts::animationOf(id, "part" + std::to_string(part), sequences, kTrialPanelSequenceFrames);
    const size_t sets = sequences.size();
    Object face = polygonOf(30, "pg_face", kTrialPanelPartWidth, kTrialPanelPartHeight, 0, 0, sets);
    for (size_t i = 0; i < sets; ++i) {
        const uint32_t colour = trialPanelFaceColour(panel, part, sequences[i]);
        face.sets[i].statics = {colourParam(colour), visibleParam(colour != 0)};
    }
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), face};
    if (touch) {
        Object hit = polygonOf(2, "pg_touch", kTrialPanelPartWidth, kTrialPanelPartHeight, 0, 0, sets);
        hit.statics.push_back(colourParam(0));
        animation.objects.push_back(hit);
    }
    linkUnderRoot(animation.objects);
    return animation;
}

Instance trialPanelPart(uint32_t id, const std::string& name, uint32_t animation, float x, float y, uint32_t next) {
    return Instance{id, name, "cGUIInstAnimation", next, NONE,
                    {intParam("AnimationId", animation), floatParam("PosX", x), floatParam("PosY", y)}, {}};
}

Layout trialPanelLayoutBase() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    return layout;
}

}  // namespace

uint32_t trialPanelFaceColour(TrialPanel panel, uint32_t part, uint32_t sequence) {
    if (sequence == 10012) return 0;
    const uint32_t index = sequence >= 1000000 ? 8 + (sequence - 1000000) % 16 : sequence >= 10000 ? 6 + sequence % 2 : sequence;
    const uint32_t red = 0x40 + uint32_t(panel) * 0x40;
    const uint32_t green = 0x20 + (part % 8) * 0x1C;
    const uint32_t blue = 0x10 + (index % 24) * 0x09;
    return 0xFF000000u | blue << 16 | green << 8 | red;
}

Layout pursueLayout() {
    const std::vector<uint32_t> sequences(std::begin(kPursueSequences), std::end(kPursueSequences));
    Layout layout = trialPanelLayoutBase();
    layout.animations = {trialPanelPartAnimation(1, TrialPanel::PURSUE, 0, sequences, false),
                         trialPanelPartAnimation(2, TrialPanel::PURSUE, 1, sequences, true)};
    layout.instances = {
        Instance{10, "Null_sys_panel06", "cGUIInstNull", NONE, 1, {}, {}},
        trialPanelPart(11, "i_panel06_mess", 1, kPursuePartX, kPursuePartY, 2),
        trialPanelPart(12, "i_panel06_base", 2, kPursuePartX + kPursuePartStep, kPursuePartY, NONE),
    };
    // The panel's play makes its parts active, so that their sequences run.
    addShowFlow(layout);
    return layout;
}

Layout lookAroundLayout() {
    const std::vector<uint32_t> sequences(std::begin(kLookAroundSequences), std::end(kLookAroundSequences));
    Layout layout = trialPanelLayoutBase();
    layout.animations = {trialPanelPartAnimation(1, TrialPanel::LOOK_AROUND, 0, sequences, true)};
    layout.instances = {trialPanelPart(10, "i_panel09", 1, kLookAroundX, kLookAroundY, NONE)};
    addShowFlow(layout);
    return layout;
}

std::vector<std::pair<const char*, Layout>> trialPanelLayouts() {
    return {{kPursueLayout, pursueLayout()}, {kLookAroundLayout, lookAroundLayout()}};
}

}  // namespace nSampleData
