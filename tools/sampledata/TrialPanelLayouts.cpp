#include "sampledata/TrialPanelLayouts.h"

#include <algorithm>
#include <utility>

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using nGuiLayoutFixture::Animation;
using nGuiLayoutFixture::childRootExtra;
using nGuiLayoutFixture::floatParam;
using nGuiLayoutFixture::Flow;
using nGuiLayoutFixture::Instance;
using nGuiLayoutFixture::intParam;
using nGuiLayoutFixture::Key;
using nGuiLayoutFixture::Layout;
using nGuiLayoutFixture::NONE;
using nGuiLayoutFixture::Object;
using nGuiLayoutFixture::Param;
using nLayoutParts::linkUnderRoot;
using nLayoutParts::objectOf;

// One part of `panel`: its own animation whose face (width x height at
// dx, dy) shows the sequence's colour.
Animation trialPanelAnimation(uint32_t id, TrialPanel panel, uint32_t part, const std::vector<uint32_t>& sequences,
                              float width, float height, float dx, float dy, bool touch) {
    return nLayoutParts::faceAnimation(id, "part" + std::to_string(part), sequences, kTrialPanelSequenceFrames, width,
                                       height, dx, dy, touch,
                                       [=](uint32_t sequence) { return trialPanelFaceColour(panel, part, sequence); });
}

Animation trialPanelPartAnimation(uint32_t id, TrialPanel panel, uint32_t part, const std::vector<uint32_t>& sequences,
                                  bool touch) {
    return trialPanelAnimation(id, panel, part, sequences, kTrialPanelPartWidth, kTrialPanelPartHeight, 0, 0, touch);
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

namespace {

// A part of the bar whose face (kExamFaceSize square) sits (dx, dy) from its place.
Animation examPartAnimation(uint32_t id, uint32_t part, const std::vector<uint32_t>& sequences, float dx, float dy,
                            bool touch) {
    return trialPanelAnimation(id, TrialPanel::EXAM_MULTI, part, sequences, kExamFaceSize, kExamFaceSize, dx, dy, touch);
}

// The icons' and state icons' instance ids: the first, then one a slot.
constexpr uint32_t kExamIconFirstId = 30, kExamJudgeFirstId = 40;

constexpr uint32_t kExamIconAnimation = 1, kExamJudgeAnimation = 2, kExamMarkAnimation = 3, kExamCursorAnimation = 4,
                   kExamTalkAnimation = 5, kExamBarAnimation = 6;

std::vector<uint32_t> examSequences(const uint32_t* first, size_t count) { return {first, first + count}; }

// The Execute tracks are read at the entered flow's id: each icon and state
// icon is active from the start, and in a count's sequence only below the
// count (flow 3, the panel's first, is the count of 2).
void hideIconsPastTheCount(Layout& layout) {
    for (Param& track : layout.executeTracks) {
        const uint32_t id = track.instanceId;
        const bool icon = id >= kExamIconFirstId && id < kExamIconFirstId + 6;
        if (!icon && !(id >= kExamJudgeFirstId && id < kExamJudgeFirstId + 6)) continue;
        const uint32_t slot = id - (icon ? kExamIconFirstId : kExamJudgeFirstId);
        std::vector<std::pair<uint32_t, bool>> keys;
        for (uint32_t count = 2; count <= 6; ++count) keys.push_back({kExamCountSequences[count - 2], slot < count});
        std::sort(keys.begin(), keys.end());
        track.keys = {Key{0, 0, {}}};
        track.bools = {1};
        for (const auto& [flow, active] : keys) {
            track.keys.push_back(Key{flow, 0, {}});
            track.bools.push_back(active ? 1 : 0);
        }
    }
}

}  // namespace

Layout examMultiLayout() {
    Layout layout = trialPanelLayoutBase();
    layout.animations.push_back(examPartAnimation(kExamIconAnimation, 0, {1}, 0, 0, true));
    Animation judge = examPartAnimation(kExamJudgeAnimation, 6, examSequences(kExamJudgeSequences, std::size(kExamJudgeSequences)),
                                        0, -kExamJudgeRise, false);
    Object mark = objectOf(40, "a_exclamation_mark", "cGUIObjChildAnimationRoot", judge.sequences.size());
    mark.extra = childRootExtra(-1, int32_t(kExamMarkAnimation));
    judge.objects.push_back(mark);
    linkUnderRoot(judge.objects);
    layout.animations.push_back(judge);
    layout.animations.push_back(examPartAnimation(kExamMarkAnimation, 12, examSequences(kExamMarkSequences, std::size(kExamMarkSequences)),
                                                  kExamFaceSize, -kExamJudgeRise, false));
    layout.animations.push_back(examPartAnimation(kExamCursorAnimation, 13,
                                                  examSequences(kExamCursorSequences, std::size(kExamCursorSequences)), 0,
                                                  -kExamCursorRise, true));
    layout.animations.push_back(examPartAnimation(kExamTalkAnimation, 14, {1, 10012}, 0, kExamTalkDrop, false));
    for (uint32_t count = 2; count <= 6; ++count)
        layout.animations.push_back(examPartAnimation(kExamBarAnimation + count - 2, 20 + count,
                                                      examSequences(kExamBarSequences, std::size(kExamBarSequences)),
                                                      float(count - 2) * kExamFaceSize, kExamBarDrop, false));
    // The root null over every part, in one sibling list.
    layout.instances.push_back(Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}});
    auto add = [&layout](uint32_t id, const std::string& name, const std::string& className, std::vector<Param> start) {
        layout.instances.push_back(Instance{id, name, className, NONE, NONE, std::move(start), {}});
    };
    for (uint32_t count = 2; count <= 6; ++count)
        add(20 + count, "i_bar_" + std::to_string(count), "cGUIInstAnimation",
            {intParam("AnimationId", int32_t(kExamBarAnimation + count - 2)), floatParam("PosX", kExamIconX),
             floatParam("PosY", kExamIconY)});
    for (uint32_t i = 0; i < 6; ++i) {
        const float x = kExamIconX + kExamIconStep * float(i);
        add(kExamIconFirstId + i, "i_icon0" + std::to_string(i), "cGUIInstAnimation",
            {intParam("AnimationId", int32_t(kExamIconAnimation)), floatParam("PosX", x), floatParam("PosY", kExamIconY)});
        add(kExamJudgeFirstId + i, "i_judge0" + std::to_string(i), "cGUIInstAnimation",
            {intParam("AnimationId", int32_t(kExamJudgeAnimation)), floatParam("PosX", x), floatParam("PosY", kExamIconY)});
    }
    add(50, "i_cursor", "cGUIInstAnimation",
        {intParam("AnimationId", int32_t(kExamCursorAnimation)), floatParam("PosX", kExamIconX), floatParam("PosY", kExamIconY)});
    add(51, "i_talk", "cGUIInstAnimation",
        {intParam("AnimationId", int32_t(kExamTalkAnimation)), floatParam("PosX", kExamIconX), floatParam("PosY", kExamIconY)});
    add(52, "Null_sub00", "cGUIInstNull", {});
    for (size_t i = 1; i + 1 < layout.instances.size(); ++i) layout.instances[i].next = uint32_t(i + 1);
    addShowFlow(layout);
    // GUI sequences 3-7 (the icon counts' looks) are states of the flow.
    for (uint32_t flow = 4; flow <= 7; ++flow) layout.flows.push_back(Flow{flow, 2, "count" + std::to_string(flow), 0});
    hideIconsPastTheCount(layout);
    return layout;
}

std::vector<std::pair<const char*, Layout>> trialPanelLayouts() {
    return {{kPursueLayout, pursueLayout()}, {kLookAroundLayout, lookAroundLayout()}, {kExamMultiLayout, examMultiLayout()}};
}

}  // namespace nSampleData
