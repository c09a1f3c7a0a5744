// The GUI unit over generated layouts: binding and its tree check, the
// screen mapping, the instance kinds' transforms, picking, cloning, and a
// whole draw of nested null and scissor-mask instances checked against the
// helper's state log.
#include "gui/unit/uGUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstRoot.h"
#include "gui/instance/cGUIInstScissorMask.h"
#include "gui/layout/rGUI.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/cDraw.h"

namespace {

using namespace nGuiLayoutFixture;
using nGUI::DrawLogEntry;

struct ScopedUnit {
    ScopedUnit() : unit(kxNew<uGUI>()) {}
    ~ScopedUnit() { kxDelete(unit); }
    uGUI* operator->() const { return unit; }
    uGUI* unit;
};

Param sizeParam(float w, float h) { return vectorParam("Size", {w, h, 0, 0}); }
Param boolParam(const std::string& name, bool on) {
    Param param = typedParam(name, 3);
    param.bools = {u8(on ? 1 : 0)};
    return param;
}

// frame (Null at 100, 50, half alpha)
//   clip (scissor at +20, +10, 200 x 100, Mouse Reaction)
//     inner (scissor at +150, +50, 100 x 100)
//   later (scissor at 0, 0, 64 x 64)
Layout nestedLayout() {
    Layout layout;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {
        Instance{10, "frame", "cGUIInstNull", NONE, 1,
                 {floatParam("PosX", 100), floatParam("PosY", 50), intParam("ColorControl", 0),
                  vectorParam("ColorScale", {1, 1, 1, 0.5f})},
                 {}},
        Instance{11, "clip", "cGUIInstScissorMask", 3, 2,
                 {floatParam("PosX", 20), floatParam("PosY", 10), sizeParam(200, 100), boolParam("Mouse Reaction", true)},
                 {}},
        Instance{12, "inner", "cGUIInstScissorMask", NONE, NONE,
                 {floatParam("PosX", 150), floatParam("PosY", 50), sizeParam(100, 100)},
                 {}},
        Instance{13, "later", "cGUIInstScissorMask", NONE, NONE, {sizeParam(64, 64)}, {}},
    };
    return layout;
}

void activateAll(uGUI* unit, std::initializer_list<u32> ids) {
    for (u32 id : ids) {
        cGUIInstance* instance = unit->findInstance(id);
        ASSERT_NE(instance, nullptr) << id;
        instance->setActive(true);
    }
}

TEST(uGUITest, BindingBuildsTheTreeAndPlayingDrawsPicksAndLogsIt) {
    ScopedGUI<> gui;
    LoadedLayout loaded(nestedLayout());
    ASSERT_TRUE(loaded.ok);
    ScopedUnit unit;
    unit->setResource(loaded.layout);
    ASSERT_NE(unit->getRoot(), nullptr);
    EXPECT_EQ(unit->getRoot()->mId, 1u);
    unit->setPlay(true);
    // Layout instances wait for their Execute tracks (or code) to start.
    EXPECT_FALSE(unit->findInstance(10)->isActive());
    activateAll(unit.unit, {10, 11, 12, 13});
    EXPECT_EQ(unit->findInstanceByName("inner")->getParent(), unit->findInstance(11));
    for (u32 i = 0; i < 5; ++i) unit->advanceFrame(1.0f);

    cDraw context;
    context.setViewport(cDraw::Rect{0, 0, 1280, 720});
    nGUI::DrawLog log;
    unit->setDrawLog(&log);
    unit->draw(context);

    std::vector<std::vector<s32>> scissors;
    std::vector<u32> rasters;
    const DrawLogEntry* colour = nullptr;
    for (const DrawLogEntry& e : log) {
        if (e.mKind == DrawLogEntry::SCISSOR) scissors.push_back({e.mRect[0], e.mRect[1], e.mRect[2], e.mRect[3]});
        if (e.mKind == DrawLogEntry::RASTER) rasters.push_back(e.mId);
        if (e.mKind == DrawLogEntry::BLOCK && e.mId == nGUI::DrawId::COLOR_BLOCK && colour == nullptr) colour = &e;
    }
    // clip, inner within clip, back to clip, back to none; later, none.
    const std::vector<std::vector<s32>> expected = {{120, 60, 320, 160}, {270, 110, 320, 160}, {120, 60, 320, 160},
                                                    {0, 0, 0, 0},        {100, 50, 164, 114},  {0, 0, 0, 0}};
    EXPECT_EQ(scissors, expected);
    EXPECT_EQ(rasters, (std::vector<u32>{0x1CF, 0x300, 0x1CF, 0x300, 0x1CF}));
    ASSERT_NE(colour, nullptr);
    EXPECT_FLOAT_EQ(colour->mWords[3], 0.5f);
    EXPECT_EQ(context.getState().mTargets.mScissors[0][2], 0);

    struct Pick {
        f32 x, y;
        u8 mode;
        s32 id;
    };
    for (Pick p : {Pick{280, 120, 0, 12}, Pick{130, 70, 0, 13}, Pick{300, 200, 0, -1}, Pick{280, 120, 1, 11},
                   Pick{130, 70, 1, 11}, Pick{600, 600, 0, -1}}) {
        EXPECT_EQ(unit->pickInstance(KxVector2{p.x, p.y}, p.mode, 1.0f), p.id) << p.x << "," << p.y << " " << int(p.mode);
    }
    EXPECT_TRUE(unit->hitTestInstance(unit->findInstance(12), KxVector2{300, 200}, 1.0f));
    unit->releaseResource();
    EXPECT_EQ(unit->getRoot(), nullptr);
    EXPECT_EQ(unit->pickInstance(KxVector2{280, 120}, 0, 1.0f), -1);
}

TEST(uGUITest, InstanceRecordsThatAreNoTreeAreRefused) {
    ScopedGUI<> gui;
    struct Case {
        const char* what;
        std::vector<std::pair<u32, u32>> links;  // next, child per record
    };
    for (const Case& c : {Case{"cycle", {{NONE, 1}, {NONE, 0}}}, Case{"own sibling", {{0, NONE}}},
                          Case{"shared child", {{1, 2}, {NONE, 2}, {NONE, NONE}}},
                          Case{"unreached", {{NONE, NONE}, {NONE, NONE}}}}) {
        Layout layout;
        layout.rootFirstChild = 0;
        for (u32 i = 0; i < c.links.size(); ++i) {
            layout.instances.push_back(Instance{20 + i, "n", "cGUIInstNull", c.links[i].first, c.links[i].second, {}, {}});
        }
        LoadedLayout loaded(layout);
        ASSERT_TRUE(loaded.ok) << c.what;
        ScopedUnit unit;
        unit->setResource(loaded.layout);
        EXPECT_EQ(unit->getRoot(), nullptr) << c.what;
        EXPECT_EQ(unit->getLayout(), nullptr) << c.what;
    }
    // Without instance records the root is still made and plays.
    LoadedLayout empty(Layout{});
    ScopedUnit unit;
    unit->setResource(empty.layout);
    ASSERT_NE(unit->getRoot(), nullptr);
    unit->setPlay(true);
    EXPECT_TRUE(unit->getPlay());
}

TEST(uGUITest, TracksOfAbsentInstancesAreLeftOutOrDriveNothing) {
    ScopedGUI<> gui;
    Layout layout;
    layout.rootFirstChild = 0;
    layout.instances = {Instance{10, "a", "cGUIInstNull", NONE, NONE, {}, {}}};
    auto track = [](const char* name, u32 instance) {
        Param p = keyedFloat(name, {{0, 1.0f}}, 0);
        p.instanceId = instance;
        return p;
    };
    State state;
    state.tracks = {track("PosX", 99), track("PosX", 10)};
    layout.states = {state};
    layout.flows = {Flow{1, 2, "state", 0}};
    layout.executeTracks = {track("Execute", 10), track("Execute", 99)};
    LoadedLayout loaded(layout);
    ASSERT_TRUE(loaded.ok);
    ScopedUnit unit;
    unit->setResource(loaded.layout);
    ASSERT_EQ(unit->getStateCount(), 1u);
    const uGUI::StateEntry& entry = unit->getState(0);
    ASSERT_EQ(entry.mTrackCount, 1u);
    EXPECT_EQ(entry.mpTracks[0].mpTarget, unit->findInstance(10));
    ASSERT_NE(entry.mpTracks[0].mpParam->mpProperty, nullptr);
    EXPECT_STREQ(entry.mpTracks[0].mpParam->mpProperty->mpName, "PosX");
    ASSERT_EQ(unit->getExecuteTrackCount(), 2u);
    EXPECT_EQ(unit->getExecuteTrack(0).mpTarget, unit->findInstance(10));
    EXPECT_EQ(unit->getExecuteTrack(1).mpTarget, nullptr);
    EXPECT_STREQ(unit->getExecuteTrack(0).mpParam->mpProperty->mpName, "Execute");
}

TEST(uGUITest, LayoutUpdateFillsFactorsAnchorsAndTheScreenTransform) {
    ScopedGUI<> gui;
    LoadedLayout loaded(Layout{});
    ScopedUnit unit;
    unit->setResource(loaded.layout);
    unit->updateLayout({0, 0, 1920, 1080});
    struct Factor {
        u32 mode;
        f32 x, y;
    };
    for (Factor f : {Factor{2, 1.5f, 1.5f}, Factor{3, 1.5f, 1.5f}, Factor{4, 1, 1}, Factor{8, 1.5f, 1.5f},
                     Factor{10, 1, 1}, Factor{11, 1, 1}, Factor{15, 1, 1}}) {
        EXPECT_FLOAT_EQ(unit->getResolutionAdjustFactor(f.mode).x, f.x) << f.mode;
        EXPECT_FLOAT_EQ(unit->getResolutionAdjustFactor(f.mode).y, f.y) << f.mode;
    }
    EXPECT_FLOAT_EQ(unit->getAlignmentAnchor(3).x, 1920.0f);
    EXPECT_FLOAT_EQ(unit->getAlignmentAnchor(8).y, 1080.0f);
    EXPECT_FLOAT_EQ(unit->getAlignmentAnchor(12).x, 0.0f);
    // A virtual screen keeps the layout's own size: every factor is 1.
    unit->setVirtualScreen(true);
    unit->updateLayout({0, 0, 1920, 1080});
    for (u32 mode = 0; mode < 11; ++mode) EXPECT_FLOAT_EQ(unit->getResolutionAdjustFactor(mode).x, 1.0f) << mode;
    unit->setVirtualScreen(false);

    unit->mPos = KxVector3{100, 50, 0, 0};
    unit->setPlay(true);
    cDraw context;
    context.setViewport(cDraw::Rect{0, 0, 1280, 720});
    nGUI::DrawLog log;
    unit->setDrawLog(&log);
    unit->draw(context);
    const DrawLogEntry* screen = nullptr;
    for (const DrawLogEntry& e : log) {
        if (e.mKind == DrawLogEntry::BLOCK && e.mId == nGUI::DrawId::VIEW_BLOCK) screen = &e;
    }
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->mWords[0], 0.0015625f);
    EXPECT_NEAR(screen->mWords[1], -0.0027778f, 1e-7);
    EXPECT_FLOAT_EQ(screen->mWords[2], -0.84375f);
    EXPECT_NEAR(screen->mWords[3], 0.8611111f, 1e-6);
}

TEST(uGUITest, UnitAndInstancePropertiesClampAndMarkTheParentsOrder) {
    ScopedUnit unit;
    unit->setPropertyU32("Priority", 0x200000, 0);
    EXPECT_EQ(unit->getPriority(), 0xFFFFFu);
    unit->setManual3DPriority(true);
    unit->setPropertyU32("Priority", 0x200000, 0);
    EXPECT_EQ(unit->getPriority(), 0x200000u);
    unit->setPropertyU32("ScreenLayer", 300, 0);
    EXPECT_EQ(unit->getScreenLayer(), 127u);

    cGUIInstance* parent = unit->createInstance(&cGUIInstNull::DTI);
    cGUIInstance* child = unit->createInstance(&cGUIInstNull::DTI);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(unit->createInstance(&cGUIInstance::DTI), nullptr);
    EXPECT_EQ(unit->createInstance(&uGUI::DTI), nullptr);
    unit->addInstance(parent);
    parent->addChild(child);
    EXPECT_TRUE(child->isActive());
    struct Step {
        u32 value;
        u32 stored;
        bool dirty;
    };
    for (Step s : {Step{70000, 65535, true}, Step{70000, 65535, true}, Step{65535, 65535, false}, Step{3, 3, true}}) {
        parent->setBit(cGUIInstance::FLAG_ORDER_DIRTY, false);
        child->setPropertyU32("Priority", s.value, 0);
        EXPECT_EQ(child->getPriority(), s.stored) << s.value;
        EXPECT_EQ(parent->hasFlag(cGUIInstance::FLAG_ORDER_DIRTY), s.dirty) << s.value;
    }
}

TEST(uGUITest, NullTransformsFollowReferenceModesAnchorsAndFactors) {
    ScopedGUI<> gui;
    LoadedLayout loaded(Layout{});
    ScopedUnit unit;
    unit->setResource(loaded.layout);
    auto make = [&](cGUIInstance* parent) {
        cGUIInstNull* n = static_cast<cGUIInstNull*>(unit->createInstance(&cGUIInstNull::DTI));
        if (parent == nullptr) {
            unit->addInstance(n);
        } else {
            parent->addChild(n);
        }
        return n;
    };
    cGUIInstNull* parent = make(nullptr);
    parent->setPosX(100);
    parent->setSclX(2);
    cGUIInstNull* scaledPosition = make(parent);
    scaledPosition->setReferenceScaleX(1);
    scaledPosition->setPosX(10);
    cGUIInstNull* anchored = make(parent);
    anchored->setAlignment(3);
    anchored->setPosX(-10);
    anchored->setReferenceScaleX(0);
    cGUIInstNull* adjusted = make(nullptr);
    adjusted->setResolutionAdjust(2);
    adjusted->setPosX(10);
    cGUIInstNull* inherits = make(adjusted);
    inherits->setPosX(10);
    cGUIInstNull* outOfTable = make(nullptr);
    outOfTable->setResolutionAdjust(13);
    outOfTable->setPosX(10);

    unit->updateLayout({0, 0, 1920, 1080});
    EXPECT_FLOAT_EQ(parent->getWorldMatrix().m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(scaledPosition->getWorldMatrix().m[3][0], 120.0f);
    EXPECT_FLOAT_EQ(scaledPosition->getWorldMatrix().m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(anchored->getWorldMatrix().m[3][0], 1910.0f);
    EXPECT_FLOAT_EQ(adjusted->getWorldMatrix().m[3][0], 15.0f);
    EXPECT_FLOAT_EQ(adjusted->getWorldMatrix().m[0][0], 1.5f);
    EXPECT_EQ(inherits->getInheritedResolutionAdjust(), 2u);
    EXPECT_FLOAT_EQ(inherits->getWorldMatrix().m[3][0], 30.0f);
    EXPECT_FLOAT_EQ(outOfTable->getWorldMatrix().m[3][0], 10.0f);
    EXPECT_EQ(unit->getLastLayoutRect().mRight, 1920);
}

TEST(uGUITest, NullColourStepsAndClonesCopyEveryPropertyButTheId) {
    ScopedUnit unit;
    cGUIInstNull* source = static_cast<cGUIInstNull*>(unit->createInstance(&cGUIInstNull::DTI));
    unit->addInstance(source);
    EXPECT_EQ(source->getColorControl(), 2u);
    cDraw context;
    nGUI::Draw draw(&context, false);
    source->setColorScale(KxVector4{0.5f, 0.5f, 0.5f, 1.0f});
    source->beginDraw(draw);
    EXPECT_EQ(draw.getColorDepth(), 0u);
    source->setColorControl(0);
    source->setColorScale(KxVector4{1, 1, 1, 1});
    source->beginDraw(draw);
    EXPECT_EQ(draw.getColorDepth(), 0u);
    source->setSaturation(0.25f);
    EXPECT_FLOAT_EQ(source->getColorScale().w, 0.25f);
    source->beginDraw(draw);
    EXPECT_EQ(draw.getColorDepth(), 1u);
    source->endDraw(draw);
    EXPECT_EQ(draw.getColorDepth(), 0u);

    source->setPosX(12);
    source->setRotationZ(90);
    source->setPriority(7);
    source->setVisible(false);
    cGUIInstScissorMask* child = static_cast<cGUIInstScissorMask*>(unit->createInstance(&cGUIInstScissorMask::DTI));
    child->setSize(KxSize{5, 6});
    source->addChild(child);
    cGUIInstNull* clone = static_cast<cGUIInstNull*>(unit->cloneInstance(source));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->mId, source->mId);
    EXPECT_EQ(clone->mCloneSource, s32(source->mId));
    EXPECT_FLOAT_EQ(clone->getPosX(), 12.0f);
    EXPECT_NEAR(clone->getRotationZ(), 90.0f, 1e-4);
    EXPECT_EQ(clone->getPriority(), 7u);
    EXPECT_FALSE(clone->getVisible());
    EXPECT_FLOAT_EQ(clone->getSaturation(), 0.25f);
    EXPECT_TRUE(clone->hasFlag(cGUIInstance::FLAG_RUNTIME));
    ASSERT_NE(clone->getFirstChild(), nullptr);
    EXPECT_EQ(static_cast<cGUIInstScissorMask*>(clone->getFirstChild())->getSize(), (KxSize{5, 6}));
    EXPECT_NE(clone->getFirstChild()->mId, child->mId);
    delete clone;
    EXPECT_EQ(unit->cloneInstance(nullptr), nullptr);
}

TEST(uGUITest, DimensionMismatchedPicksAndRootEventsAnswerNothing) {
    ScopedGUI<> gui;
    Layout three;
    three.flags = 2;
    LoadedLayout loaded(three);
    ScopedUnit unit;
    unit->setResource(loaded.layout);
    ASSERT_TRUE(unit->is3D());
    EXPECT_EQ(unit->pickInstance(KxVector2{1, 1}, 0, 1.0f), -1);
    LoadedLayout flat(Layout{});
    unit->setResource(flat.layout);
    EXPECT_EQ(unit->pickInstance3D(KxVector2{1, 1}, 0, 0, 1.0f), -1);
    unit->getRoot()->fireEvent(3);  // no current flow: nothing
    unit->releaseResource();
}

// A camera system whose viewport 0 (1280 x 720) looks along +z from
// (0, 0, -500): view and a row-vector perspective projection.
struct ScopedCameras {
    ScopedCameras() : cameras(kxNew<sCamera>()) {
        sCamera::Viewport& v = cameras->getViewport(0);
        v.mRegion = KxRect{0, 0, 1280, 720};
        v.mView = KxMatrix44::identity();
        v.mView.m[3][2] = 500.0f;
        const f32 n = 1.0f, f = 1000.0f;
        v.mProjection = KxMatrix44{};
        v.mProjection.m[0][0] = 1.0f;
        v.mProjection.m[1][1] = 1.0f;
        v.mProjection.m[2][2] = f / (f - n);
        v.mProjection.m[2][3] = 1.0f;
        v.mProjection.m[3][2] = -n * f / (f - n);
    }
    ~ScopedCameras() { kxDelete(cameras); }
    sCamera* cameras;
};

TEST(uGUITest, ScreenRaysRunFromTheCameraThroughThePointAndIntoTheUnitsSpace) {
    ScopedCameras cameras;
    struct Case {
        f32 x, y;
        KxVector3 direction;
    };
    const f32 k = 1.0f / std::sqrt(3.0f);
    for (Case c : {Case{640, 360, {0, 0, 1, 0}}, Case{0, 0, {-k, k, k, 0}}, Case{1280, 720, {k, -k, k, 0}}}) {
        KxVector3 origin, direction;
        ASSERT_TRUE(uGUI::getScreenRay(KxVector2{c.x, c.y}, 0, origin, direction));
        EXPECT_NEAR(origin.z, -500.0f, 1e-3f);
        EXPECT_NEAR(direction.x, c.direction.x, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(direction.y, c.direction.y, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(direction.z, c.direction.z, 1e-4f) << c.x << "," << c.y;
    }
    KxVector3 origin, direction;
    EXPECT_FALSE(uGUI::getScreenRay(KxVector2{1, 1}, 1, origin, direction)) << "an empty viewport has no ray";
    EXPECT_FALSE(uGUI::getScreenRay(KxVector2{1, 1}, 8, origin, direction));

    // A unit moved by (100, 0, 0) and scaled by 2 sees the ray from (-50, 0, -250).
    ScopedUnit unit;
    unit->mPos = {100, 0, 0, 0};
    unit->mScale = {2, 2, 2, 0};
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    KxVector3 localOrigin, localDirection;
    unit->getLocalRay(KxVector3{0, 0, -500, 0}, KxVector3{k, -k, k, 0}, localOrigin, localDirection);
    EXPECT_NEAR(localOrigin.x, -50.0f, 1e-3f);
    EXPECT_NEAR(localOrigin.z, -250.0f, 1e-3f);
    EXPECT_NEAR(localDirection.x, k, 1e-4f) << "the direction is normalised again";
    EXPECT_NEAR(localDirection.y, -k, 1e-4f);
}

TEST(uGUITest, TheGUIDepthStepsForViewportsWithACamera) {
    EXPECT_FALSE(uGUI::viewportHasCamera(0)) << "no camera system";
    EXPECT_TRUE(uGUI::viewportHasCamera(8));
    ScopedCameras cameras;
    uFreeCamera* camera = kxNew<uFreeCamera>();
    cameras.cameras->setViewportCamera(2, camera);
    EXPECT_TRUE(uGUI::viewportHasCamera(2));
    EXPECT_FALSE(uGUI::viewportHasCamera(3));
    EXPECT_TRUE(uGUI::viewportHasCamera(12));
    cameras.cameras->setViewportCamera(2, nullptr);
    kxDelete(camera);
}

}  // namespace
