// The instance tree: the stable priority sort, the stack-free walks and what
// gates them, resets on hiding, and the root's events.
#include "gui/instance/cGUIInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/draw/GUIDraw.h"
#include "gui/instance/cGUIInstRoot.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "gui/unit/uGUI.h"

namespace {

std::vector<std::string> gCalls;

}  // namespace

// An instance that records every slot the walks call.
class cGUIInstTraceTest : public cGUIInstance {
    KX_DECLARE_CLASS(cGUIInstTraceTest)

public:
    cGUIInstTraceTest() { mFlags |= FLAG_UPDATE | FLAG_ACTIVE; }
    void update(f32) override { gCalls.push_back("u" + std::to_string(mId)); }
    void beginDraw(nGUI::Draw&) override { gCalls.push_back("b" + std::to_string(mId)); }
    void draw(nGUI::Draw&) override {}
    void endDraw(nGUI::Draw&) override { gCalls.push_back("e" + std::to_string(mId)); }
    void updateWorldMatrix(const KxMatrix44&) override { gCalls.push_back("m" + std::to_string(mId)); }
    void reset() override { gCalls.push_back("r" + std::to_string(mId)); }
};
KX_DEFINE_CLASS(cGUIInstTraceTest, cGUIInstance, 0);

namespace {

struct Tree {
    Tree() : unit(kxNew<uGUI>()) {}
    ~Tree() { kxDelete(unit); }
    cGUIInstTraceTest* add(cGUIInstance* parent, u32 id, u32 priority = 0) {
        auto* node = static_cast<cGUIInstTraceTest*>(unit->createInstance(&cGUIInstTraceTest::DTI));
        node->mId = id;
        node->mPriority = priority;
        if (parent == nullptr) {
            unit->addInstance(node);
        } else {
            parent->addChild(node);
        }
        return node;
    }
    std::vector<std::string> draw() {
        gCalls.clear();
        nGUI::Draw helper(nullptr, false);
        unit->getRoot()->drawTree(helper);
        return gCalls;
    }
    uGUI* unit;
};

using Calls = std::vector<std::string>;

TEST(cGUIInstanceTest, DrawOrderIsAscendingPriorityAndStableWithSubtreesBracketed) {
    Tree t;
    cGUIInstance* a = t.add(nullptr, 1, 5);
    t.add(nullptr, 2, 1);
    t.add(nullptr, 3, 5);
    t.add(a, 4);
    t.add(nullptr, 5, 1);
    EXPECT_EQ(t.draw(), (Calls{"b2", "e2", "b5", "e5", "b1", "b4", "e4", "e1", "b3", "e3"}));
    EXPECT_FALSE(t.unit->getRoot()->hasFlag(cGUIInstance::FLAG_ORDER_DIRTY));
}

TEST(cGUIInstanceTest, WalksSkipAbsentSubtreesAndPlayGatesOnlyTheUpdate) {
    Tree t;
    cGUIInstance* off = t.add(nullptr, 1);
    t.add(off, 2);
    cGUIInstance* stopped = t.add(nullptr, 3);
    t.add(stopped, 4);
    cGUIInstance* hidden = t.add(nullptr, 5);
    t.add(hidden, 6);
    off->setEnabled(false);
    stopped->setPlay(false);
    hidden->setBit(cGUIInstance::FLAG_VISIBLE, false);

    gCalls.clear();
    t.unit->getRoot()->updateTree(1.0f);
    EXPECT_EQ(gCalls, (Calls{"u5", "u6"}));
    gCalls.clear();
    t.unit->getRoot()->updateWorldMatrixTree(KxMatrix44::identity());
    EXPECT_EQ(gCalls, (Calls{"m3", "m4", "m5", "m6"}));
    EXPECT_EQ(t.draw(), (Calls{"b3", "b4", "e4", "e3"}));
    // No walk leaves a walk bit behind.
    for (u32 id = 1; id <= 6; ++id) EXPECT_FALSE(t.unit->findInstance(id)->hasFlag(cGUIInstance::FLAG_WALK)) << id;
}

TEST(cGUIInstanceTest, HidingResetsTheSubtreeOnceAndShowingCallsNothing) {
    Tree t;
    cGUIInstance* top = t.add(nullptr, 1);
    cGUIInstance* mid = t.add(top, 2);
    t.add(mid, 3);
    gCalls.clear();
    top->setVisible(false);
    EXPECT_EQ(gCalls, (Calls{"r1", "r2", "r3"}));
    gCalls.clear();
    top->setVisible(false);
    top->setVisible(true);
    top->setActive(true);
    EXPECT_TRUE(gCalls.empty());
}

TEST(cGUIInstanceTest, AlphaZeroColourStopsTheSubtreesBelowIt) {
    Tree t;
    t.add(nullptr, 1);
    gCalls.clear();
    nGUI::Draw helper(nullptr, false);
    helper.pushColor({1, 1, 1, 0}, {});
    t.unit->getRoot()->drawTree(helper);
    EXPECT_TRUE(gCalls.empty());
}

}  // namespace

// A unit that records the root's events.
class uGUIEventTest : public uGUI {
    KX_DECLARE_CLASS(uGUIEventTest)

public:
    void onInstanceEvent(u32 flowId, u32 event) override { mEvents.push_back({flowId, event}); }
    std::vector<std::pair<u32, u32>> mEvents;
};
KX_DEFINE_CLASS(uGUIEventTest, uGUI, 0);

namespace {

TEST(cGUIInstanceTest, RootEventsReachTheUnitOnlyWithACurrentFlow) {
    uGUIEventTest* unit = kxNew<uGUIEventTest>();
    unit->addInstance(unit->createInstance(&cGUIInstTraceTest::DTI));
    KxPropertyList list;
    unit->getRoot()->buildPropertyList(list);
    KxProperty* event = list.findByName("Event07");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getType(), KX_PROP_TYPE_EVENT32);
    event->fireEvent();
    EXPECT_TRUE(unit->mEvents.empty());
    EXPECT_NE(list.findByName("Visible")->mAttr & KX_PROP_READONLY, 0u);

    ScopedGUI<> gui;
    nGuiLayoutFixture::Layout layout;
    layout.flows = {nGuiLayoutFixture::Flow{42, 1, "end", 0}};
    LoadedLayout loaded(layout);
    ASSERT_TRUE(loaded.ok);
    unit->setResource(loaded.layout);
    unit->setPlay(true);
    KxPropertyList bound;
    unit->getRoot()->buildPropertyList(bound);
    bound.findByName("Event07")->fireEvent();
    EXPECT_EQ(unit->mEvents, (std::vector<std::pair<u32, u32>>{{42, 7}}));
    kxDelete(unit);
}

}  // namespace
