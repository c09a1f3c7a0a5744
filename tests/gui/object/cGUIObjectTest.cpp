// Layout objects built from generated layouts: frames, loops and keyed
// parameters through the root's update, sequences, events to the GUI unit,
// child order, lookups, hit tests and bounds of the tree, and the checks of
// the records an animation is built from.
#include <gtest/gtest.h>

#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/object/cGUIObjScissorMask.h"
#include "gui/support/AnimationBuild.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"

namespace {

using namespace nGuiLayoutFixture;

Object object(u32 id, const char* name, const char* className, u32 next, u32 child, std::vector<Param> statics = {},
              std::vector<Param> keyed = {}) {
    Object o;
    o.id = id;
    o.name = name;
    o.className = className;
    o.next = next;
    o.child = child;
    o.statics = std::move(statics);
    o.sets.resize(1);
    o.sets[0].keyed = std::move(keyed);
    return o;
}

Layout oneAnimation(std::vector<Object> objects, u32 frames = 100) {
    Layout layout;
    Animation animation;
    animation.id = 1;
    animation.name = "anime";
    animation.sequences.push_back({1, frames, "main"});
    animation.objects = std::move(objects);
    layout.animations.push_back(animation);
    return layout;
}

Param uintParam(const char* name, u32 value) {
    Param p = typedParam(name, 7);
    p.words = {value};
    return p;
}

struct ScopedUnit {
    ScopedUnit() : unit(kxNew<cTestGUIUnit>()) {}
    ~ScopedUnit() { kxDelete(unit); }
    cTestGUIUnit* unit;
};

TEST(GUIObjectFrameTest, RootUpdatesAdvanceLoopAndStopAtTheFrameLimit) {
    ScopedGUI<> gui;
    Object null = object(10, "mover", "cGUIObjNull", NONE, NONE, {}, {keyedFloat("PosX", {{0, 0.0f}, {100, 100.0f}}, 3)});
    null.sets[0].loop = 1;
    null.sets[0].loopStart = 10;
    null.sets[0].loopEnd = 59;
    LoadedLayout loaded(oneAnimation({object(1, "root", "cGUIObjRoot", NONE, 1), null}));
    ASSERT_TRUE(loaded.ok);
    BuiltAnimation a(nullptr, loaded.layout, 1);
    ASSERT_NE(a.root, nullptr);
    a.root->setSequence(1);
    cGUIObjNull* o = a.at<cGUIObjNull>(1);
    ASSERT_TRUE(o->hasFlag(cGUIObject::FLAG_ANIMATED));
    EXPECT_FLOAT_EQ(o->getFrame(), 0.0f) << "the sequence start's update begins at 0";

    o->setFrame(59.5f, true);
    a.root->update(1.0f);
    EXPECT_FLOAT_EQ(o->getFrame(), 59.5f) << "an explicit frame is left alone by the next update";
    a.root->update(1.0f);
    EXPECT_FLOAT_EQ(o->getFrame(), 10.5f);
    EXPECT_FLOAT_EQ(o->getPosX(), 10.5f) << "keyed parameters follow the wrapped frame";
    o->setFrame(60.0f, true);
    EXPECT_FLOAT_EQ(o->getFrame(), 60.0f) << "setFrame wraps only past loop end + 1";
    o->setFrame(61.0f, true);
    EXPECT_FLOAT_EQ(o->getFrame(), 11.0f);

    o->setLoop(false);
    o->setFrame(65534.5f, true);
    a.root->update(0.0f);
    a.root->update(1.0f);
    EXPECT_FLOAT_EQ(o->getFrame(), 65535.5f);
    a.root->update(1.0f);
    EXPECT_FLOAT_EQ(o->getFrame(), 65535.5f) << "at 65535 or more the frame stays";

    o->setFixFrame(true);
    o->setFrame(20.0f, false);
    EXPECT_FLOAT_EQ(o->getFrame(), 65535.5f) << "FixFrame ignores unforced frames";
    o->setFrame(20.0f, true);
    EXPECT_FLOAT_EQ(o->getPosX(), 20.0f);
}

TEST(GUIObjectFrameTest, EventKeysReachTheUnitAndTriggerAtFrameZeroAfterARestart) {
    ScopedGUI<> gui;
    Param event = typedParam("Event05", 15);
    event.keys = {Key{0, 2, {}}, Key{10, 2, {}}};
    Object root = object(1, "root", "cGUIObjRoot", NONE, NONE, {}, {event});
    LoadedLayout loaded(oneAnimation({root}));
    ASSERT_TRUE(loaded.ok);
    ScopedUnit unit;
    BuiltAnimation a(unit.unit, loaded.layout, 1);
    ASSERT_NE(a.root, nullptr);
    a.root->setOwnerInstanceId(42);
    a.root->setSequence(1);
    ASSERT_EQ(unit.unit->mEvents.size(), 1u) << "the start's update passes the key at frame 0";
    EXPECT_EQ(unit.unit->mEvents[0].mOwner, 42u);
    EXPECT_EQ(unit.unit->mEvents[0].mAnimation, 1u);
    EXPECT_EQ(unit.unit->mEvents[0].mNumber, 5u);
    a.root->update(5.0f);
    EXPECT_EQ(unit.unit->mEvents.size(), 1u);
    a.root->update(5.0f);
    EXPECT_EQ(unit.unit->mEvents.size(), 2u) << "the key at 10 is passed from 5 to 10";
    a.root->restartAll();
    a.root->update(1.0f);
    EXPECT_EQ(unit.unit->mEvents.size(), 3u) << "after a restart the key at frame 0 fires again";
    a.root->setFrame(10.0f, true);
    EXPECT_EQ(unit.unit->mEvents.size(), 4u) << "setFrame fires an event landing on its key";
    a.root->setFrame(10.5f, true);
    EXPECT_EQ(unit.unit->mEvents.size(), 5u) << "trunc(10.5) is the key's frame";
    a.root->setFrame(10.5f, true);
    EXPECT_EQ(unit.unit->mEvents.size(), 5u) << "the same frame evaluates nothing";
}

TEST(GUIObjectFrameTest, AKeyedParameterWithOneKeyWaitsForAForcedFrame) {
    ScopedGUI<> gui;
    LoadedLayout loaded(oneAnimation({object(1, "root", "cGUIObjRoot", NONE, 1),
                                      object(10, "one", "cGUIObjNull", NONE, NONE, {}, {keyedFloat("PosX", {{10, 50.0f}}, 0)})}));
    ASSERT_TRUE(loaded.ok);
    BuiltAnimation a(nullptr, loaded.layout, 1);
    ASSERT_NE(a.root, nullptr);
    a.root->setSequence(1);
    cGUIObjNull* o = a.at<cGUIObjNull>(1);
    for (int i = 0; i < 12; ++i) a.root->update(1.0f);
    EXPECT_FLOAT_EQ(o->getPosX(), 0.0f) << "neither the start nor root updates apply it";
    o->setFrame(3.0f, true);
    EXPECT_FLOAT_EQ(o->getPosX(), 50.0f);
}

TEST(GUIObjectTreeTest, ChildrenSortStablyAndLookupsFollowTheRecords) {
    ScopedGUI<> gui;
    LoadedLayout loaded(oneAnimation({object(1, "root", "cGUIObjRoot", NONE, 1),
                                      object(10, "a", "cGUIObjNull", 2, NONE, {uintParam("Priority", 5)}),
                                      object(11, "b", "cGUIObjNull", 3, NONE, {uintParam("Priority", 70000)}),
                                      object(12, "c", "cGUIObjNull", NONE, NONE, {uintParam("Priority", 5)})}));
    ASSERT_TRUE(loaded.ok);
    BuiltAnimation a(nullptr, loaded.layout, 1);
    ASSERT_NE(a.root, nullptr);
    a.root->setSequence(1);
    EXPECT_EQ(a.at(2)->getPriority(), 65535u);
    const cGUIObject* first = a.root->getFirstChild();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mId, 10u);
    EXPECT_EQ(first->getNextSibling()->mId, 12u) << "equal priorities keep their order";
    EXPECT_EQ(first->getNextSibling()->getNextSibling()->mId, 11u);
    EXPECT_EQ(a.root->findById(1), a.root);
    EXPECT_EQ(a.root->findById(12), a.at(3));
    EXPECT_EQ(a.root->findById(99), nullptr);
    EXPECT_EQ(a.root->findByName("b"), a.at(2));
    EXPECT_EQ(a.root->findByName("root"), nullptr) << "the root is not searched by name";
    EXPECT_EQ(a.root->findSequenceId("main"), 1u);
    EXPECT_EQ(a.root->findSequenceId("none"), cGUIObject::NONE);
    EXPECT_EQ(a.at(2)->findRoot(), a.root);
}

TEST(GUIObjectTreeTest, HitTestsPreferLaterChildrenAndStopAtScissorMasks) {
    ScopedGUI<> gui;
    Param big = vectorParam("Size", {100, 100, 0, 0});
    Param clip = vectorParam("Size", {50, 50, 0, 0});
    // The root's children: under (0..100), clip (0..50) holding inside (0..100), beside (200..232).
    LoadedLayout loaded(oneAnimation({object(1, "root", "cGUIObjRoot", NONE, 1),
                                      object(21, "under", "cGUIObjPolygon", 2, NONE, {big}),
                                      object(20, "clip", "cGUIObjScissorMask", 4, 3, {clip}),
                                      object(22, "inside", "cGUIObjPolygon", NONE, NONE, {big}),
                                      object(23, "beside", "cGUIObjPolygon", NONE, NONE, {floatParam("PosX", 200)})}));
    ASSERT_TRUE(loaded.ok);
    BuiltAnimation a(nullptr, loaded.layout, 1);
    ASSERT_NE(a.root, nullptr);
    a.root->setSequence(1);
    cGUIObject::updateWorldMatrixTree(a.root, KxMatrix44::identity(), true);
    const auto hit = [&a](f32 x, f32 y, f32 scale = 1.0f) { return a.root->hitTestTree(KxVector3{x, y, 0, 0}, scale, nullptr); };
    EXPECT_EQ(hit(10, 10), 22) << "the later child first, inside the mask";
    EXPECT_EQ(hit(70, 70), 21) << "outside the mask's rectangle nothing below it is hit";
    EXPECT_EQ(hit(210, 10), 23);
    EXPECT_EQ(hit(236, 16), -1);
    EXPECT_EQ(hit(236, 16, 1.5f), 23) << "the scale grows the quad about its centre";
    a.at(4)->setVisible(false);
    EXPECT_EQ(hit(210, 10), -1) << "a hidden object is never hit";
}

TEST(GUIObjectTreeTest, TreeBoxesLeaveOutChildrenAtTheOrigin) {
    ScopedGUI<> gui;
    LoadedLayout loaded(oneAnimation({object(1, "root", "cGUIObjRoot", NONE, 1),
                                      object(30, "quad", "cGUIObjPolygon", NONE, 2, {floatParam("PosX", 10), floatParam("PosY", 20)}),
                                      object(31, "point", "cGUIObjNull", NONE, NONE, {floatParam("PosX", -10), floatParam("PosY", -20)})}));
    ASSERT_TRUE(loaded.ok);
    BuiltAnimation a(nullptr, loaded.layout, 1);
    ASSERT_NE(a.root, nullptr);
    a.root->setSequence(1);
    cGUIObject::updateWorldMatrixTree(a.root, KxMatrix44::identity(), true);
    EXPECT_FLOAT_EQ(a.at(2)->getWorldMatrix().m[3][0], 0.0f) << "ReferencePosition adds the parent's position";
    nGUI::Box box;
    a.at(1)->getTreeBoundingBox(box);
    EXPECT_FLOAT_EQ(box[0].x, 10.0f);
    EXPECT_FLOAT_EQ(box[0].y, 20.0f);
    EXPECT_FLOAT_EQ(box[1].x, 42.0f);
    EXPECT_FLOAT_EQ(box[1].y, 52.0f);
    a.at(1)->setVisible(false);
    a.at(1)->getTreeBoundingBox(box);
    EXPECT_FLOAT_EQ(box[1].x, 0.0f) << "a hidden object has the zero box";
}

TEST(GUIObjectBuildTest, RecordsThatAreNotOneTreeBuildNothing) {
    ScopedGUI<> gui;
    struct Case {
        const char* what;
        u32 rootNext, rootChild, firstNext, firstChild;
        const char* rootClass;
        const char* firstClass;
    };
    for (const Case& c : {Case{"a child of itself", NONE, 1, NONE, 1, "cGUIObjRoot", "cGUIObjNull"},
                          Case{"an unreachable object", NONE, 1, NONE, NONE, "cGUIObjRoot", "cGUIObjNull"},
                          Case{"a sibling of the root", 2, 1, NONE, NONE, "cGUIObjRoot", "cGUIObjNull"},
                          Case{"two parents", NONE, 1, 2, 2, "cGUIObjRoot", "cGUIObjNull"},
                          Case{"a root of another class", NONE, 1, 2, NONE, "cGUIObjNull", "cGUIObjNull"},
                          Case{"an instance class", NONE, 1, 2, NONE, "cGUIObjRoot", "cGUIInstNull"},
                          Case{"an abstract class", NONE, 1, 2, NONE, "cGUIObjRoot", "cGUIObj2D"}}) {
        LoadedLayout loaded(oneAnimation({object(1, "root", c.rootClass, c.rootNext, c.rootChild),
                                          object(2, "first", c.firstClass, c.firstNext, c.firstChild),
                                          object(3, "second", "cGUIObjNull", NONE, NONE)}));
        ASSERT_TRUE(loaded.ok) << c.what;
        BuiltAnimation a(nullptr, loaded.layout, 1);
        EXPECT_EQ(a.root, nullptr) << c.what;
        EXPECT_EQ(a.objects, nullptr) << c.what;
    }
    LoadedLayout good(oneAnimation({object(1, "root", "cGUIObjRoot", NONE, 1), object(2, "first", "", 2, NONE),
                                    object(3, "second", "cGUIObjNull", NONE, NONE)}));
    BuiltAnimation a(nullptr, good.layout, 1);
    ASSERT_NE(a.root, nullptr);
    EXPECT_EQ(a.at(1)->getDTI(), &cGUIObjNull::DTI) << "a record without class makes a null object";
    EXPECT_EQ(a.at(2)->getParent(), a.root);
}

// Animations 10 to 19 each hold a child root playing the next one.
Layout nestedAnimations(u32 firstId, u32 lastId, u32 loopTo) {
    Layout layout;
    for (u32 id = firstId; id <= lastId; ++id) {
        Animation animation;
        animation.id = id;
        animation.name = "level";
        animation.sequences.push_back({1, 10, "main"});
        animation.objects.push_back(object(1, "root", "cGUIObjRoot", NONE, 1));
        Object child = object(2, "child", "cGUIObjChildAnimationRoot", NONE, NONE);
        child.extra = childRootExtra(-1, s32(id == lastId ? loopTo : id + 1));
        animation.objects.push_back(child);
        layout.animations.push_back(animation);
    }
    return layout;
}

u32 nestingDepth(cGUIObjRoot* root) {
    u32 depth = 0;
    while (root != nullptr) {
        ++depth;
        root = static_cast<cGUIObjChildAnimationRoot*>(root->getObject(1))->getChildRoot();
    }
    return depth;
}

TEST(GUIObjectBuildTest, ChildAnimationsThatReachThemselvesOrNestTooDeepStop) {
    ScopedGUI<> gui;
    LoadedLayout ring(nestedAnimations(2, 3, 2));
    ASSERT_TRUE(ring.ok);
    BuiltAnimation two(nullptr, ring.layout, 2);
    ASSERT_NE(two.root, nullptr);
    EXPECT_EQ(nestingDepth(two.root), 2u) << "2 holds 3, and 3 is refused 2 again";

    LoadedLayout chain(nestedAnimations(10, 19, 999));
    ASSERT_TRUE(chain.ok);
    BuiltAnimation ten(nullptr, chain.layout, 10);
    ASSERT_NE(ten.root, nullptr);
    EXPECT_EQ(nestingDepth(ten.root), cGUIInstAnimation::NESTING_LIMIT);
}

}  // namespace
