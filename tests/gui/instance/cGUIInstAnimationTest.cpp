// Animation instances in a GUI unit bound to generated layouts: frames and
// speed, sequences and ids, events to the unit, variable-driven frames and
// the control table's frame mode, and hit tests of single objects.
#include <gtest/gtest.h>

#include <vector>

#include "gui/instance/cGUIInstAnimControl.h"
#include "core/math/KxMatrix44.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "gui/variable/cGUIVariable.h"

namespace {

using namespace nGuiLayoutFixture;

Param uintParam(const char* name, u32 value) {
    Param p = typedParam(name, 7);
    p.words = {value};
    return p;
}

// Animation 1: a root and a polygon moving along x, sequences 1 and 2 of 30
// frames; the root fires Event05 at frame 0.
Layout animationLayout() {
    Layout layout;
    Animation animation;
    animation.id = 1;
    animation.name = "anime";
    animation.sequences = {{1, 30, "in"}, {2, 30, "out"}};
    Object root;
    root.id = 1;
    root.className = "cGUIObjRoot";
    root.child = 1;
    Param event = typedParam("Event05", 15);
    event.keys = {Key{0, 2, {}}};
    root.sets = {ParamSet{}, ParamSet{}};
    root.sets[0].keyed = {event};
    Object quad;
    quad.id = 2;
    quad.name = "quad";
    quad.className = "cGUIObjPolygon";
    quad.sets = {ParamSet{}, ParamSet{}};
    for (ParamSet& set : quad.sets) set.keyed = {keyedFloat("PosX", {{0, 0.0f}, {30, 30.0f}}, 3)};
    animation.objects = {root, quad};
    layout.animations.push_back(animation);
    layout.variables.push_back(Variable{1, "count", "cGUIVarInt", 0, u32(-10), 100});
    return layout;
}

struct UnitFixture {
    explicit UnitFixture(const Layout& layout) : loaded(layout), unit(kxNew<cTestGUIUnit>()) {
        if (loaded.ok) unit->setResource(loaded.layout);
    }
    ~UnitFixture() { kxDelete(unit); }
    template <class T>
    T* make(u32 animation) {
        T* instance = static_cast<T*>(unit->createInstance(&T::DTI));
        unit->addInstance(instance);
        instance->setAnimationId(animation);
        return instance;
    }
    cGUIVarInt* variable() { return static_cast<cGUIVarInt*>(unit->findVariable(1)); }

    ScopedGUI<> gui;
    LoadedLayout loaded;
    cTestGUIUnit* unit;
};

TEST(GUIInstAnimationTest, FramesFollowSpeedAndSequencesEndAtTheirLength) {
    UnitFixture f(animationLayout());
    ASSERT_TRUE(f.loaded.ok);
    auto* anim = f.make<cGUIInstAnimation>(1);
    ASSERT_TRUE(anim->hasObjects());
    anim->setSequenceId(1);
    anim->setSpeed(2.0f);
    anim->initOnPlay();
    std::vector<f32> frames;
    for (int i = 0; i < 3; ++i) {
        anim->update(3.0f);
        frames.push_back(anim->getFrame());
    }
    EXPECT_EQ(frames, (std::vector<f32>{0.0f, 6.0f, 12.0f}));

    anim->setFrame(29.0f, false);
    EXPECT_FALSE(anim->isFinished());
    anim->setFrame(30.0f, false);
    EXPECT_TRUE(anim->isFinished()) << "a 30-frame sequence ends at frame 30";
    anim->setSequenceId(1);
    EXPECT_EQ(anim->getFrame(), 30.0f) << "the current sequence again changes nothing";
    anim->setSequenceId(2);
    EXPECT_EQ(anim->getFrame(), 0.0f);
    EXPECT_EQ(anim->getSequenceId(), 2u);
    anim->setSequenceByName("in");
    EXPECT_EQ(anim->getSequenceId(), 1u);
    anim->setSequenceId(7);
    EXPECT_EQ(anim->getSequenceId(), cGUIObject::NONE) << "an id no sequence has";
    EXPECT_EQ(anim->getSequenceLength(), 0u);
}

TEST(GUIInstAnimationTest, IdsBuildTheTreeAndKeyedEventsReachTheUnit) {
    UnitFixture f(animationLayout());
    ASSERT_TRUE(f.loaded.ok);
    auto* anim = f.make<cGUIInstAnimation>(cGUIObject::NONE);
    EXPECT_FALSE(anim->hasObjects());
    EXPECT_EQ(anim->getSequenceId(), 1u) << "without objects";
    EXPECT_TRUE(anim->isFinished());
    anim->setResourceId(5);
    EXPECT_EQ(anim->getResourceId(), 5u) << "stored without objects";
    anim->setAnimationId(1);
    EXPECT_FALSE(anim->hasObjects()) << "no layout is referenced under 5";
    anim->setResourceId(cGUIObject::NONE);
    anim->setAnimationId(1);
    ASSERT_TRUE(anim->hasObjects());
    EXPECT_EQ(anim->getRootObject()->getOwnerInstanceId(), s32(anim->mId));
    anim->setSequenceId(1);
    ASSERT_FALSE(f.unit->mEvents.empty());
    const cTestGUIUnit::Event& e = f.unit->mEvents.back();
    EXPECT_EQ(e.mOwner, anim->mId);
    EXPECT_EQ(e.mAnimation, 1u);
    EXPECT_EQ(e.mNumber, 5u);
    anim->setAnimationId(99);
    EXPECT_FALSE(anim->hasObjects());
}

TEST(GUIInstAnimationTest, HitTestsOfOneObjectUseTheUnitsCoordinates) {
    UnitFixture f(animationLayout());
    ASSERT_TRUE(f.loaded.ok);
    auto* anim = f.make<cGUIInstAnimation>(1);
    anim->setSequenceId(1);
    f.unit->mPos = KxVector3{100, 50, 0, 0};
    f.unit->mScale = KxVector3{2, 2, 1, 0};
    anim->mFlags |= cGUIInstance::FLAG_TRANSFORM_DIRTY;
    anim->updateWorldMatrix(KxMatrix44::identity());
    cGUIObject* quad = anim->getObject(1);
    EXPECT_TRUE(anim->hitTestObject(quad, KxVector2{110, 60}, 1.0f));
    EXPECT_FALSE(anim->hitTestObject(quad, KxVector2{180, 60}, 1.0f)) << "x 40 in the unit's space";
    EXPECT_FALSE(anim->hitTestObject(nullptr, KxVector2{110, 60}, 1.0f));
    EXPECT_TRUE(anim->hitTest(KxVector3{5, 5, 0, 0}, 1.0f, nullptr, nullptr));
}

TEST(GUIInstAnimationTest, AVariableDrivesTheFrameAndNegativeValuesShowFrameZero) {
    UnitFixture f(animationLayout());
    ASSERT_TRUE(f.loaded.ok);
    auto* anim = f.make<cGUIInstAnimVariable>(1);
    anim->setSequenceId(1);
    anim->setVariable(1);
    ASSERT_NE(anim->getBoundVariable(), nullptr);
    f.variable()->setValue(-5, false);
    anim->update(1.0f);
    EXPECT_EQ(anim->getFrame(), 0.0f);
    f.variable()->setValue(7, false);
    anim->update(1.0f);
    EXPECT_EQ(anim->getFrame(), 7.0f);
    EXPECT_FLOAT_EQ(anim->getObject(1)->getFrame(), 7.0f);
    EXPECT_TRUE(anim->isFinished());
}

TEST(GUIInstAnimationTest, ALoopingFrameEntryShowsEveryFrameOfItsRangeOnce) {
    Layout layout = animationLayout();
    Instance control{5, "control", "cGUIInstAnimControl", NONE, NONE,
                     {uintParam("AnimationId", 1), uintParam("SequenceId", 1), uintParam("Variable", 1)},
                     controlTableExtra({ControlEntry{1, 0, 0.0f, 20.0f, {}}, ControlEntry{0, 3, 5.0f, 8.0f, {}}})};
    layout.instances = {control};
    layout.rootFirstChild = 0;
    UnitFixture f(layout);
    ASSERT_TRUE(f.loaded.ok);
    auto* anim = static_cast<cGUIInstAnimControl*>(f.unit->findInstance(5));
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->getEntryCount(), 2u);
    ASSERT_TRUE(anim->hasObjects());
    ASSERT_NE(anim->getBoundVariable(), nullptr);
    std::vector<f32> frames;
    for (int i = 0; i < 23; ++i) {
        anim->update(1.0f);
        f.variable()->clearChanged();
        frames.push_back(anim->getFrame());
    }
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(frames[i], f32(i)) << "update " << i;
    EXPECT_EQ(frames[21], 0.0f) << "21 frames a loop";
    EXPECT_EQ(frames[22], 1.0f);
    f.variable()->setValue(0, true);
    anim->update(1.0f);
    EXPECT_EQ(anim->getFrame(), 0.0f) << "the same value set again restarts the entry";
    f.variable()->clearChanged();

    f.variable()->setValue(3, false);
    for (int i = 0; i < 6; ++i) {
        anim->update(1.0f);
        f.variable()->clearChanged();
    }
    EXPECT_EQ(anim->getFrame(), 8.0f) << "a single run stops at its last frame";
    EXPECT_TRUE(anim->isFinished());
}

TEST(GUIInstAnimationTest, SequenceEntriesSwitchSequencesAndRestartControlGoesBackToTheStart) {
    Layout layout = animationLayout();
    ControlEntry once{0, 0, 0.0f, 0.0f, 2u};
    ControlEntry looped{1, 1, 0.0f, 0.0f, 1u};
    Param useSequence = typedParam("UseSequence", 3);
    useSequence.bools = {1};
    layout.instances = {Instance{5, "control", "cGUIInstAnimControl", NONE, NONE,
                                 {uintParam("AnimationId", 1), uintParam("Variable", 1), useSequence},
                                 controlTableExtra({once, looped})}};
    layout.rootFirstChild = 0;
    UnitFixture f(layout);
    ASSERT_TRUE(f.loaded.ok);
    auto* anim = static_cast<cGUIInstAnimControl*>(f.unit->findInstance(5));
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(anim->getUseSequence());
    ASSERT_TRUE(anim->hasObjects());
    const auto step = [&](int updates) {
        for (int i = 0; i < updates; ++i) {
            anim->update(1.0f);
            f.variable()->clearChanged();
        }
    };
    f.variable()->setValue(0, true);
    step(1);
    EXPECT_EQ(anim->getRootObject()->getCurrentSequenceId(), 2u) << "value 0 plays sequence 2";
    EXPECT_EQ(anim->getFrame(), 0.0f) << "the selecting update does not advance";
    step(29);
    EXPECT_EQ(anim->getFrame(), 29.0f);
    EXPECT_TRUE(anim->hasEntry());
    step(1);
    EXPECT_FALSE(anim->hasEntry()) << "a single run ends with its sequence";
    EXPECT_TRUE(anim->isFinished());

    f.variable()->setValue(1, false);
    step(1);
    EXPECT_EQ(anim->getRootObject()->getCurrentSequenceId(), 1u);
    step(30);
    EXPECT_EQ(anim->getFrame(), 30.0f) << "the looped sequence shows its end once";
    step(1);
    EXPECT_EQ(anim->getFrame(), 0.0f) << "and starts again";
    EXPECT_TRUE(anim->hasEntry());
    step(10);
    ASSERT_EQ(anim->getFrame(), 10.0f);
    anim->restartControl();
    EXPECT_LT(anim->getFrame(), 1e-30f) << "the entry's first field read as a frame";
    EXPECT_EQ(anim->getPosition(), anim->getFrame());
}

TEST(GUIInstAnimationTest, BillboardsFaceTheCameraOrTurnAboutTheVerticalAxis) {
    UnitFixture f(animationLayout());
    ASSERT_TRUE(f.loaded.ok);
    auto* anim = f.make<cGUIInstAnimation>(1);
    f.unit->updateLocalMatrix();
    f.unit->updateWorldMatrix();  // the unit's world: the identity
    anim->mWorld = KxMatrix44::identity();
    anim->mWorld.m[0][0] = 2.0f;  // scale 2 along x
    anim->mWorld.m[3][0] = 5.0f;  // at x 5
    // The inverse view: a camera turned 90 degrees about y, pitched down a
    // little, standing at (1, 2, 3).
    const f32 c = 0.8f, s = 0.6f;
    KxMatrix44 V = KxMatrix44::identity();
    const f32 rows[4][3] = {{0, 0, -1}, {s * 1, c, 0}, {c * 1, -s, 0}, {1, 2, 3}};
    for (u32 r = 0; r < 4; ++r) {
        for (u32 k = 0; k < 3; ++k) V.m[r][k] = rows[r][k];
    }
    const KxMatrix44 none = anim->billboardMatrix(1, nullptr);
    EXPECT_EQ(none.m[3][0], 0.0f) << "without a view: the unit's world matrix";
    const KxMatrix44 facing = anim->billboardMatrix(1, &V);
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(facing.m[0][k], 2.0f * V.m[0][k]) << "row 0 scaled by the instance's x scale";
        EXPECT_FLOAT_EQ(facing.m[1][k], V.m[1][k]);
        EXPECT_FLOAT_EQ(facing.m[2][k], V.m[2][k]);
    }
    EXPECT_EQ(facing.m[3][0], 5.0f) << "the instance's position";
    const KxMatrix44 turning = anim->billboardMatrix(2, &V);
    EXPECT_FLOAT_EQ(turning.m[1][0], 0.0f);
    EXPECT_FLOAT_EQ(turning.m[1][1], 1.0f) << "up stays up";
    EXPECT_FLOAT_EQ(turning.m[1][2], 0.0f);
    // r = normalise(up x f) with f = (0.8, -0.6, 0): (0, 0, -1).
    EXPECT_NEAR(turning.m[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(turning.m[0][2], -2.0f, 1e-6f);
    EXPECT_NEAR(turning.m[2][0], 1.0f, 1e-6f) << "r x up: along the view's horizontal forward";
    EXPECT_NEAR(turning.m[2][1], 0.0f, 1e-6f);
}

TEST(GUIInstAnimationTest, PlayFromAndStopAtSetTheFramesOfTheTreeAndThePlayBit) {
    UnitFixture f(animationLayout());
    ASSERT_TRUE(f.loaded.ok);
    auto* anim = f.make<cGUIInstAnimation>(1);
    anim->setSequenceId(1);
    cGUIObject* quad = anim->getObject(1);
    anim->stopAt(10.0f, true);
    EXPECT_FALSE(anim->getPlay());
    EXPECT_EQ(anim->getFrame(), 10.0f);
    EXPECT_FLOAT_EQ(quad->getFrame(), 10.0f);
    EXPECT_FLOAT_EQ(static_cast<cGUIObj2D*>(quad)->getPosX(), 10.0f) << "the keyed PosX at frame 10";
    anim->playFrom(20.0f, true);
    EXPECT_TRUE(anim->getPlay());
    EXPECT_FLOAT_EQ(static_cast<cGUIObj2D*>(quad)->getPosX(), 20.0f);

    // Dropping the draw buffers of the tree frees the polygon's range.
    nGUI::DrawLog log;
    nGUI::Draw draw(nullptr, false, &log);
    anim->getRootObject()->drawTree(draw);
    auto* polygon = static_cast<cGUIObjPolygon*>(quad);
    ASSERT_TRUE(polygon->getVertexRange().isAllocated());
    anim->getRootObject()->clearDrawBufferTree();
    EXPECT_FALSE(polygon->getVertexRange().isAllocated());
}

}  // namespace
