// The flow interpreter on generated layouts: state timing by frame-rate
// mode, jumps entering states in the same step, jump, branch and call
// chains, nested calls, returns, transition kinds, actions and conditions,
// Wait, flow cycles that must leave the step, and the scheduler unit.
#include <gtest/gtest.h>

#include <vector>

#include "core/property/KxPropertyList.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/instance/cGUIInstRoot.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "gui/unit/uGUIScheduler.h"
#include "gui/variable/cGUIVariable.h"

namespace {

using namespace nGuiLayoutFixture;
using nGUI::FlowRecord;

constexpr u32 kStateKind = 2, kJumpKind = 0, kReturnKind = 1, kWaitKind = 3, kBranchKind = 4, kCallKind = 5;
constexpr u32 kFrameRateMode1 = 0x4;  // header settings bit 2

// Flow record `id` of `kind` with `operand`.
Flow flow(u32 id, u32 kind, u32 operand = 0) { return Flow{id, kind, "f", operand}; }
// A state that sets variable 1 to `mark` when entered.
State state(u32 next, u32 kind, u32 endTime, u32 mark, u32 operand = 0) {
    State s;
    s.next = next;
    s.transitionKind = kind;
    s.endTime = endTime;
    s.transitionOperand = operand;
    s.actions = {Action{3, 1, mark, ""}};
    return s;
}
Variable intVariable(u32 id, const char* name, u32 max = 1000) { return Variable{id, name, "cGUIVarInt", 0, 0, max}; }

template <class Unit = cTestGUIUnit>
struct BoundUnit {
    explicit BoundUnit(const Layout& description) : loaded(description), unit(kxNew<Unit>()) {
        if (!loaded.ok) return;
        unit->setResource(loaded.layout);
        unit->setPlay(true);
    }
    ~BoundUnit() { kxDelete(unit); }
    s32 mark() {
        auto* v = static_cast<cGUIVarInt*>(unit->findVariable(1));
        return v != nullptr ? v->Value : -1;
    }
    u32 current() { return unit->getCurrentFlow() != nullptr ? unit->getCurrentFlow()->mId : 0xFFFFFFFFu; }

    LoadedLayout loaded;
    Unit* unit;
};

class FlowTest : public ::testing::Test {
protected:
    ScopedGUI<> mGui;
};

TEST_F(FlowTest, AStateEndsByItsEndTimeInGuiFrames) {
    for (const u32 settings : {0u, kFrameRateMode1}) {
        SCOPED_TRACE(settings);
        Layout layout;
        layout.settings = settings;
        layout.variables = {intVariable(1, "mark")};
        // Start 0 jumps to state 1 (end time 30), which leads to state 2.
        layout.flows = {flow(10, kJumpKind, 1), flow(11, kStateKind, 0), flow(12, kStateKind, 1)};
        layout.states = {state(2, 0, 30, 1), state(NONE, 2, 0, 2)};
        BoundUnit<> bound(layout);
        ASSERT_TRUE(bound.loaded.ok);
        // At 30 game frames a second: factor / 30 GUI frames a game frame.
        const f32 delta = bound.unit->getFrameRateFactor() / 30.0f;
        bound.unit->advanceFrame(delta);
        EXPECT_EQ(bound.current(), 11u);
        EXPECT_EQ(bound.mark(), 1) << "a jump enters its state in the same step";
        u32 frames = 0;
        while (bound.current() == 11u && frames < 100) {
            bound.unit->advanceFrame(delta);
            ++frames;
        }
        EXPECT_EQ(frames, settings == 0 ? 15u : 30u);
        EXPECT_EQ(bound.mark(), 1) << "the next state is entered in the following step";
        bound.unit->advanceFrame(delta);
        EXPECT_EQ(bound.mark(), 2);
    }
}

TEST_F(FlowTest, JumpBranchAndCallReachTheCalledStateInOneStep) {
    Layout layout;
    layout.variables = {intVariable(1, "mark")};
    // 0 jump -> 1 branch -> 2 call (called 3, continuation 4).
    layout.flows = {flow(10, kJumpKind, 1), flow(11, kBranchKind, 0), flow(12, kCallKind, 0),
                    flow(13, kStateKind, 0), flow(14, kStateKind, 1), flow(15, kReturnKind)};
    layout.branches = {{BranchEntry{0, 2, {}}}};
    layout.calls = {Call{3, 4}};
    layout.states = {state(5, 0, 0, 3), state(NONE, 2, 0, 4)};
    BoundUnit<> bound(layout);
    ASSERT_TRUE(bound.loaded.ok);
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.current(), 13u);
    EXPECT_EQ(bound.mark(), 0) << "reached by a call, the state is entered in the next step";
    EXPECT_EQ(bound.unit->getCallDepth(), 1u);
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.mark(), 3);
    EXPECT_EQ(bound.current(), 15u) << "end time 0 holds at once";
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.current(), 14u) << "the return continues after the call";
    EXPECT_EQ(bound.unit->getCallDepth(), 0u);
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.mark(), 4);
}

TEST_F(FlowTest, ANinthNestedCallGoesToItsContinuationAndAnEmptyReturnStops) {
    Layout layout;
    layout.variables = {intVariable(1, "mark")};
    // Call i (flow i, i < 9) calls flow i + 1 and continues at 10 (a return).
    for (u32 i = 0; i < 9; ++i) {
        layout.flows.push_back(flow(100 + i, kCallKind, i));
        layout.calls.push_back(Call{i + 1, 10});
    }
    layout.flows.push_back(flow(109, kStateKind, 0));  // 9: only the eighth call reaches it
    layout.flows.push_back(flow(110, kReturnKind));    // 10
    layout.states = {state(NONE, 2, 0, 9)};
    BoundUnit<> bound(layout);
    ASSERT_TRUE(bound.loaded.ok);
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.current(), 110u) << "the ninth call skipped to its continuation";
    EXPECT_EQ(bound.unit->getCallDepth(), 8u);
    for (int i = 0; i < 12; ++i) bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.mark(), 0) << "the state behind the ninth call was never reached";
    EXPECT_EQ(bound.unit->getCallDepth(), 0u) << "the returns unwound every call";
    EXPECT_FALSE(bound.unit->getPlay()) << "a return with an empty stack stops the GUI";
    EXPECT_EQ(bound.unit->getCurrentFlow(), nullptr);
    EXPECT_EQ(bound.unit->mFlowEnds, 1);
}

TEST_F(FlowTest, TransitionKind3WatchesItsVariable) {
    Layout layout;
    layout.variables = {intVariable(1, "mark"), intVariable(2, "watched")};
    layout.flows = {flow(10, kStateKind, 0), flow(11, kStateKind, 1)};
    // The entry action changes the watched variable: not counted in that step.
    State watching = state(1, 3, 0, 1, 2);
    watching.actions.push_back(Action{3, 2, 5, ""});
    layout.states = {watching, state(NONE, 2, 0, 2)};
    BoundUnit<> bound(layout);
    ASSERT_TRUE(bound.loaded.ok);
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.current(), 10u) << "the change flag is ignored in the entering step";
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.current(), 10u) << "the value equals the snapshot";
    auto* watched = static_cast<cGUIVarInt*>(bound.unit->findVariable(2));
    watched->setValue(5, true);
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.current(), 11u) << "a set change flag holds though the value equals the snapshot";
}

TEST_F(FlowTest, ActionsAndConditions) {
    Layout layout;
    layout.rootFirstChild = 0;
    layout.instances = {Instance{20, "target", "cTestGUIInst", 1, NONE, {}, {}},
                        Instance{21, "text", "cGUIInstText", NONE, NONE, {}, {}}};
    layout.variables = {intVariable(1, "mark"), Variable{2, "ratio", "cGUIVarFloat", 0x40200000u, 0, 0x42C80000u}};
    layout.flows = {flow(10, kStateKind, 0), flow(11, kBranchKind, 0), flow(12, kStateKind, 1)};
    State acting = state(1, 0, 0, 7);
    acting.actions = {Action{3, 1, 7, ""},      Action{0, 20, 0, "Level"},      Action{0, 20, 1, "Ratio"},
                      Action{0, 20, 9, "Ratio"}, Action{1, 20, 0, "Poke"},       Action{1, 21, 0, "NextPage"},
                      Action{2, 1, 0, "increment"}, Action{9, 0, 0, ""}};
    layout.states = {acting, state(NONE, 2, 0, 9)};
    // Every condition holds: 1 == 8 after the state, a missing variable, a bad operator, language 0 == 0.
    layout.branches = {{BranchEntry{1, 2, {Condition{8, 0, 1}, Condition{3, 0, 77}, Condition{0, 9, 1}}},
                        BranchEntry{2, 2, {Condition{0, 0, 0}}}}};
    BoundUnit<> bound(layout);
    ASSERT_TRUE(bound.loaded.ok);
    auto* target = static_cast<cTestGUIInst*>(bound.unit->findInstance(20));
    ASSERT_NE(target, nullptr);
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(target->Level, 7) << "the variable at position 0";
    EXPECT_FLOAT_EQ(target->Ratio, 2.5f) << "position 9 is beyond the array and does nothing";
    EXPECT_EQ(target->Pokes, 1);
    auto* text = static_cast<cGUIInstText*>(bound.unit->findInstance(21));
    EXPECT_NE(text->getTypingFlags() & nGUI::MessageText::TYPING_NEXT_PAGE, 0u) << "the instance event NextPage";
    EXPECT_EQ(bound.mark(), 8) << "set to 7, then incremented";
    EXPECT_EQ(bound.current(), 12u) << "the state left at once, its branch's conditions all held";
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.mark(), 9);
}

TEST_F(FlowTest, WaitBlocksMovesAndJumpToNextStateSkipsAState) {
    Layout layout;
    layout.variables = {intVariable(1, "mark")};
    layout.flows = {flow(10, kStateKind, 0), flow(11, kStateKind, 1), flow(12, kWaitKind, 0)};
    layout.states = {state(1, 2, 0, 1), state(2, 0, 0, 2)};
    layout.waits = {{0}};
    BoundUnit<> bound(layout);
    ASSERT_TRUE(bound.loaded.ok);
    bound.unit->advanceFrame(1.0f);
    bound.unit->setWait(true);
    EXPECT_FALSE(bound.unit->jumpToNextState());
    bound.unit->setWait(false);
    EXPECT_TRUE(bound.unit->jumpToNextState());
    EXPECT_EQ(bound.current(), 11u);
    EXPECT_EQ(bound.unit->mFlowChanges.back(), 11u);
    bound.unit->advanceFrame(1.0f);
    bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.current(), 12u);
    for (int i = 0; i < 3; ++i) bound.unit->advanceFrame(1.0f);
    EXPECT_EQ(bound.current(), 12u) << "a wait holds until the flow is moved from outside";
    EXPECT_FALSE(bound.unit->jumpToNextState());
}

TEST_F(FlowTest, CyclesLeaveTheFrameStep) {
    struct Case {
        const char* what;
        Layout layout;
    };
    std::vector<Case> cases;
    {
        Layout l;
        l.flows = {flow(10, kJumpKind, 1), flow(11, kJumpKind, 0)};
        cases.push_back({"a jump to a jump that leads back", l});
    }
    {
        Layout l;
        l.flows = {flow(10, kBranchKind, 0), flow(11, kBranchKind, 1), flow(12, kBranchKind, 2)};
        l.branches = {{BranchEntry{0, 1, {}}}, {BranchEntry{0, 2, {}}}, {BranchEntry{0, 0, {}}}};
        cases.push_back({"a ring of three branches", l});
    }
    {
        Layout l;
        l.flows = {flow(10, kCallKind, 0)};
        l.calls = {Call{0, 0}};
        cases.push_back({"a call whose continuation is itself", l});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundUnit<> bound(c.layout);
        ASSERT_TRUE(bound.loaded.ok);
        for (int i = 0; i < 3; ++i) bound.unit->advanceFrame(1.0f);
        EXPECT_TRUE(bound.unit->getPlay()) << "each step ends and the next goes on";
        EXPECT_NE(bound.unit->getCurrentFlow(), nullptr);
    }
}

TEST_F(FlowTest, TheSchedulerRunsFromItsStartAndHoldsTheFlowIdItIsGiven) {
    Layout layout;
    layout.variables = {intVariable(1, "mark")};
    layout.flows = {flow(10, kJumpKind, 1), flow(11, kStateKind, 0), flow(12, kStateKind, 1), flow(13, kStateKind, 2)};
    layout.states = {state(2, 0, 5, 1), state(3, 0, 0, 2), state(NONE, 2, 0, 3)};
    LoadedLayout loaded(layout);
    ASSERT_TRUE(loaded.ok);
    auto* scheduler = kxNew<uGUIScheduler>();
    EXPECT_EQ(scheduler->getFlowId(), 0xFFFFFFFFu);
    scheduler->setFlowId(12);
    EXPECT_EQ(scheduler->getFlowId(), 0xFFFFFFFFu) << "nothing before a layout plays";
    scheduler->setResource(loaded.layout);
    EXPECT_TRUE(scheduler->getPlay());
    EXPECT_EQ(scheduler->getFlowId(), 11u);
    EXPECT_EQ(static_cast<cGUIVarInt*>(scheduler->findVariable(1))->Value, 1) << "the start jump's state ran on binding";
    EXPECT_FALSE(scheduler->getWait());
    scheduler->setFlowId(12);
    EXPECT_TRUE(scheduler->getWait()) << "Wait set after the FlowId change";
    for (int i = 0; i < 10; ++i) scheduler->advanceFrame(1.0f);
    EXPECT_EQ(scheduler->getFlowId(), 12u) << "held there: the state's transition is blocked";
    EXPECT_EQ(static_cast<cGUIVarInt*>(scheduler->findVariable(1))->Value, 2);
    scheduler->setFlowId(99);
    EXPECT_EQ(scheduler->getFlowId(), 12u) << "an id that names no record is ignored";
    scheduler->setFlowId(13);
    EXPECT_EQ(scheduler->getFlowId(), 13u) << "a FlowId change moves even while Wait holds";
    KxPropertyList list;
    scheduler->buildPropertyList(list);
    KxProperty* flowId = list.findByName("FlowId");
    ASSERT_NE(flowId, nullptr);
    flowId->setU32(11);
    EXPECT_EQ(scheduler->getFlowId(), 11u);
    list.clear();
    kxDelete(scheduler);
}

}  // namespace
