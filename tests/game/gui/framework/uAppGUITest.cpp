// The game GUI base over layouts held by the game's resource manager: the
// set-up and its language, lookups by name, whole-pixel hit tests, the
// screen test, texture replacement, sequences, the awaited-flow handlers and
// the debug action.
#include "game/gui/framework/uAppGUI.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "game/support/AppResourceFixture.h"
#include "core/property/KxPropertyList.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObject.h"
#include "gui/variable/cGUIVariable.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/texture/rTexture.h"

namespace {

using namespace nGuiLayoutFixture;

constexpr const char* kPanel = "UI\\test\\panel_jpn";
constexpr u32 kFlowWaiting = 100, kFlowPassing = 101, kFlowEnd = 102;

Param uintParam(const std::string& name, u32 value) {
    Param param = typedParam(name, 7);
    param.words = {value};
    return param;
}

Param boolParam(const std::string& name, bool on) {
    Param param = typedParam(name, 3);
    param.bools = {u8(on ? 1 : 0)};
    return param;
}

// "Null0" (a null instance) over "button", an animation instance (Mouse
// Reaction) whose polygon "box" covers x -0.25..12.5 and y 0..40.5; the
// layout's texture entry 5; a variable "count"; three states: 100 waits for
// 10 frames, 101 hands over at once, 102 stays. `marker` names the button
// instance, so the two languages' layouts differ.
Layout panelLayout(const std::string& marker) {
    Layout layout;
    Animation animation;
    animation.id = 1;
    animation.name = "anime";
    animation.sequences = {{1, 30, "idle"}, {2, 30, "push"}};
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.child = 1;
    root.sets.resize(2);
    Object box;
    box.name = "box";
    box.className = "cGUIObjTexture";
    box.statics = {vectorParam("Size", {12.75f, 40.5f, 0, 0}), floatParam("PosX", -0.25f), uintParam("Texture", 5)};
    box.sets.resize(2);
    animation.objects = {root, box};
    layout.animations.push_back(animation);

    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {
        Instance{10, "Null0", "cGUIInstNull", NONE, 1, {}, {}},
        Instance{11, marker, "cGUIInstAnimation", NONE, NONE,
                 {intParam("AnimationId", 1), boolParam("Mouse Reaction", true)}, {}},
    };
    layout.flows = {Flow{kFlowWaiting, 2, "waiting", 0}, Flow{kFlowPassing, 2, "passing", 1}, Flow{kFlowEnd, 2, "end", 2}};
    layout.states = {State{10, 0, 0, 1, {}, {}}, State{0, 0, 0, 2, {}, {}}, State{0, 2, 0, NONE, {}, {}}};
    layout.variables = {Variable{7, "count", "cGUIVarInt", 3, 0, 10}};
    layout.textures = {Texture{5, 0, 32, 32, std::string("UI\\test\\pic"), std::nullopt}};
    return layout;
}

// A GUI on `path`, made as the GUI system makes its GUIs.
uAppGUI* newGUI(const char* path) {
    void* block = kxAllocatorOf(&uAppGUI::DTI)->allocTagged(sizeof(uAppGUI), 16, uAppGUI::DTI.getId());
    return ::new (block) uAppGUI(path);
}

class AppGUITest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpJapanese = addLayout(kPanel, panelLayout("button"));
        mpEnglish = addLayout("UI\\test\\panel_eng", panelLayout("button_eng"));
    }
    void TearDown() override {
        for (cResource* resource : mHeld) mpResource->release(resource);
        AppResourceFixture::TearDown();
    }

    // A loaded layout entry of the manager at `path`.
    rGUI* addLayout(const char* path, const Layout& description) {
        auto* layout = static_cast<rGUI*>(mpResource->createEntry(&rGUI::DTI, path, 0, 0));
        EXPECT_NE(layout, nullptr);
        const std::vector<uint8_t> bytes = build(description).bytes;
        EXPECT_TRUE(layout->loadImage(bytes.data(), u32(bytes.size())));
        layout->addState(cResource::STATE_LOADED);
        mHeld.push_back(layout);
        return layout;
    }
    rTexture* addTexture(const char* path) {
        auto* texture = static_cast<rTexture*>(mpResource->createEntry(&rTexture::DTI, path, 0, 0));
        texture->addState(cResource::STATE_LOADED);
        mHeld.push_back(texture);
        return texture;
    }
    // A GUI on `path`, set up, its instances switched on.
    uAppGUI* makePanelGUI(const char* path = kPanel) {
        auto* gui = newGUI(path);
        gui->init();
        for (u32 id : {10u, 11u})
            if (cGUIInstance* instance = gui->findInstance(id)) instance->setActive(true);
        // The first sequence puts the objects' values in place.
        gui->setInstanceSequence(gui->findInstance("button"), 1);
        gui->advanceFrame(0.0f);
        return gui;
    }

    rGUI* mpJapanese = nullptr;
    rGUI* mpEnglish = nullptr;
    std::vector<cResource*> mHeld;
};

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
using OwnedGUI = std::unique_ptr<uAppGUI, Deleter>;
using OwnedRender = std::unique_ptr<sRender, Deleter>;

TEST_F(AppGUITest, AGUIMadeThroughItsClassRecordBindsNothingAndAnswersNothing) {
    sAppUnit units;
    auto* gui = static_cast<uAppGUI*>(uAppGUI::DTI.newInstance());
    ASSERT_NE(gui, nullptr);
    EXPECT_STREQ(gui->getResourcePath(), "");
    ASSERT_TRUE(units.addUnit(15, gui, nullptr));
    units.update();
    EXPECT_EQ(gui->getBeFlag(), cUnit::BE_ALIVE);
    EXPECT_EQ(gui->getLayout(), nullptr);
    EXPECT_EQ(gui->getDrawView(), 1u);
    EXPECT_EQ(gui->getDrawMode(), 1u);
    EXPECT_EQ(gui->findInstance("button"), nullptr);
    EXPECT_EQ(gui->hitTest(KxVector2{1, 1}), -1);
    EXPECT_EQ(gui->replaceTexture(5, "UI\\test\\pic"), nullptr);
    EXPECT_FALSE(gui->startSequence(kFlowWaiting));
    // The move step counts the unit's time.
    const f32 before = gui->getElapsedTime();
    units.update();
    EXPECT_FLOAT_EQ(gui->getElapsedTime(), before + 1.0f);
}

TEST_F(AppGUITest, SetUpBindsTheLayoutOfTheTextLanguageAndKeepsOneReference) {
    const s32 before = mpJapanese->getRefCount();
    {
        // The GUI keeps its own copy of the path.
        std::string path = kPanel;
        OwnedGUI gui(newGUI(path.c_str()));
        path.assign(path.size(), 'x');
        gui->init();
        EXPECT_EQ(gui->getLayout(), mpJapanese);
        EXPECT_TRUE(gui->getPlay());
        EXPECT_EQ(mpJapanese->getRefCount(), before + 1);
        EXPECT_NE(gui->findInstance("button"), nullptr);

        mpGUI->setLanguage(1, 0);
        gui->reload(false);
        EXPECT_EQ(gui->getLayout(), mpEnglish);
        EXPECT_FALSE(gui->getPlay());
        EXPECT_NE(gui->findInstance("button_eng"), nullptr);
        EXPECT_EQ(mpJapanese->getRefCount(), before);

        // A path too long for the buffers loads nothing.
        gui->loadLayout(std::string(300, 'a').c_str());
        EXPECT_EQ(gui->getLayout(), nullptr);
        EXPECT_STREQ(gui->getResourcePath(), "");
        gui->loadLayout("UI\\test\\missing");
        EXPECT_EQ(gui->getLayout(), nullptr);
        mpGUI->setLanguage(0, 0);
        gui->loadLayout(kPanel);
        EXPECT_EQ(gui->getLayout(), mpJapanese);
        EXPECT_TRUE(gui->getPlay());
    }
    EXPECT_EQ(mpJapanese->getRefCount(), before);
}

TEST_F(AppGUITest, LookupsFindInstancesObjectsAndVariablesByName) {
    OwnedGUI gui(makePanelGUI());
    cGUIInstance* button = gui->findInstance("button");
    ASSERT_NE(button, nullptr);
    cGUIObject* box = gui->findChild(button, "box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(gui->findChild(button, "none"), nullptr);
    EXPECT_EQ(gui->findChild(nullptr, "box"), nullptr);
    // A null instance has no animation.
    EXPECT_EQ(gui->findChild(gui->findInstance("Null0"), "box"), nullptr);
    ASSERT_NE(gui->findVariable("count"), nullptr);
    EXPECT_EQ(gui->findVariable("count"), gui->findVariable(7u));
    EXPECT_EQ(gui->findVariable("none"), nullptr);
    EXPECT_EQ(gui->findInstance("none"), nullptr);
}

TEST_F(AppGUITest, HitTestsTruncatePointsToWholePixels) {
    OwnedGUI gui(makePanelGUI());
    cGUIInstance* button = gui->findInstance("button");
    struct Case {
        f32 x, y;
        s32 id;
    };
    const f32 inf = std::numeric_limits<f32>::infinity();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    for (Case c : {Case{12.9f, 40.99f, 11}, Case{-0.5f, 3.0f, 11}, Case{12.5f, 40.5f, 11}, Case{13.0f, 3.0f, -1},
                   Case{3.0f, 41.0f, -1}, Case{-1.0f, 3.0f, -1}, Case{nan, 3.0f, -1}, Case{3.0f, inf, -1},
                   Case{-3.0e9f, 3.0f, -1}, Case{3.0f, 1.0e30f, -1}}) {
        EXPECT_EQ(gui->hitTest(KxVector2{c.x, c.y}), c.id) << c.x << ", " << c.y;
        EXPECT_EQ(gui->hitTestInstance(button, KxVector2{c.x, c.y}), c.id != -1) << c.x << ", " << c.y;
    }
    // A flat GUI is not hit in 3D.
    EXPECT_EQ(gui->hitTest3D(KxVector2{3, 3}), -1);
}

TEST_F(AppGUITest, ThePointIsOnTheScreenOfViewportZero) {
    EXPECT_FALSE(uAppGUI::isPointInScreen(0, 0)) << "no camera or render system";
    sCamera cameras;
    cameras.getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
    // The device-less render system; only its screen size is read.
    OwnedRender render(kxNew<sRender>());
    render->mScreenSize[1] = 1080;
    struct Case {
        s32 x, y;
        bool in;
    };
    for (Case c : {Case{0, 0, true}, Case{1920, 1080, true}, Case{1921, 0, false}, Case{0, -1, false},
                   Case{0, 1081, false}, Case{-1, 0, false}}) {
        EXPECT_EQ(uAppGUI::isPointInScreen(c.x, c.y), c.in) << c.x << ", " << c.y;
    }
}

TEST_F(AppGUITest, ReplacingATextureHandsBackThePreviousOneAndLeavesMissingEntriesAlone) {
    OwnedGUI gui(makePanelGUI());
    rTexture* first = addTexture("UI\\test\\pic");
    rTexture* second = addTexture("UI\\test\\pic2");
    const s32 firstCount = first->getRefCount();

    EXPECT_EQ(gui->replaceTexture(6, "UI\\test\\pic"), nullptr);
    EXPECT_EQ(first->getRefCount(), firstCount);
    EXPECT_EQ(gui->replaceTexture(5, "UI\\test\\absent"), nullptr);

    const nGUI::Texture* entry = gui->getLayout()->findTexture(5);
    ASSERT_NE(entry, nullptr);
    cResource* initial = entry->mpTexture;
    EXPECT_EQ(gui->replaceTexture(5, "UI\\test\\pic"), initial);
    EXPECT_EQ(entry->mpTexture, first);
    EXPECT_EQ(first->getRefCount(), firstCount + 1);
    // Through the object that draws with entry 5.
    cGUIObject* box = gui->findChild(gui->findInstance("button"), "box");
    EXPECT_EQ(gui->replaceObjectTexture(box, "UI\\test\\pic2"), first);
    EXPECT_EQ(entry->mpTexture, second);
    mpResource->release(first);
    EXPECT_EQ(first->getRefCount(), firstCount);
    EXPECT_EQ(gui->replaceObjectTexture(nullptr, "UI\\test\\pic"), nullptr);
    // The entry's reference goes back before the layout dies.
    EXPECT_EQ(gui->replaceTexture(5, "UI\\test\\pic"), second);
    mpResource->release(second);
    mpJapanese->setTexture(5, nullptr);
    mpResource->release(first);
}

TEST_F(AppGUITest, StartSequenceAndInstanceSequences) {
    OwnedGUI gui(makePanelGUI());
    gui->setPlay(false);
    EXPECT_FALSE(gui->startSequence(999));
    EXPECT_FALSE(gui->getPlay());
    ASSERT_TRUE(gui->startSequence(kFlowEnd));
    EXPECT_TRUE(gui->getPlay());
    ASSERT_NE(gui->getCurrentFlow(), nullptr);
    EXPECT_EQ(gui->getCurrentFlow()->mId, kFlowEnd);

    auto* button = static_cast<cGUIInstAnimation*>(gui->findInstance("button"));
    button->setSequenceId(1);
    button->setFrame(5.0f, true);
    gui->setInstanceSequence(button, 1);
    EXPECT_FLOAT_EQ(button->getFrame(), 5.0f);
    gui->setInstanceSequence(button, 2);
    EXPECT_EQ(button->getSequenceId(), 2u);
    EXPECT_FLOAT_EQ(button->getFrame(), 0.0f);
    gui->setInstanceSequence(nullptr, 1);
    gui->setInstanceSequence(gui->findInstance("Null0"), 1);
}

struct HandlerLog {
    static inline std::vector<std::pair<char, u32>> calls;
    static void entered(uAppGUI*, const nGUI::FlowRecord* record) { calls.push_back({'e', record->mId}); }
    static void left(uAppGUI*, const nGUI::FlowRecord* record) { calls.push_back({'l', record->mId}); }
};

TEST_F(AppGUITest, AwaitedFlowHandlersFireOnce) {
    OwnedGUI gui(makePanelGUI());
    HandlerLog::calls.clear();
    const nGUI::FlowRecord* waiting = gui->findFlow(kFlowWaiting);
    const nGUI::FlowRecord* passing = gui->findFlow(kFlowPassing);
    ASSERT_TRUE(waiting != nullptr && passing != nullptr);

    // A state that stays: the entry handler, once.
    gui->awaitFlow(kFlowWaiting, &HandlerLog::entered, &HandlerLog::left);
    ASSERT_TRUE(gui->gotoFlow(waiting, false));
    EXPECT_FALSE(gui->enterState(waiting));
    EXPECT_FALSE(gui->enterState(waiting));
    EXPECT_EQ(gui->getWaitFlowId(), -1);
    EXPECT_EQ(gui->mpOnFlowEntered, nullptr);
    // Entered again: nothing, as the wait is spent.
    gui->gotoFlow(waiting, false);
    gui->enterState(waiting);
    EXPECT_EQ(HandlerLog::calls, (std::vector<std::pair<char, u32>>{{'e', kFlowWaiting}}));

    // A state that hands over in the step that enters it: the leave handler,
    // with the new record; a wait on another id fires nothing.
    HandlerLog::calls.clear();
    gui->awaitFlow(kFlowEnd, &HandlerLog::entered, &HandlerLog::left);
    gui->gotoFlow(passing, false);
    EXPECT_TRUE(gui->enterState(passing));
    EXPECT_TRUE(HandlerLog::calls.empty());
    gui->awaitFlow(kFlowPassing, &HandlerLog::entered, &HandlerLog::left);
    gui->gotoFlow(passing, false);
    EXPECT_TRUE(gui->enterState(passing));
    gui->gotoFlow(passing, false);
    EXPECT_TRUE(gui->enterState(passing));
    EXPECT_EQ(HandlerLog::calls, (std::vector<std::pair<char, u32>>{{'l', kFlowEnd}}));
    EXPECT_EQ(gui->mpOnFlowLeft, nullptr);
    // The entry handler of that wait was never called and stays armed.
    EXPECT_NE(gui->mpOnFlowEntered, nullptr);
}

TEST_F(AppGUITest, TheEpilogueActionSetsTheDrawWordOfNull0) {
    OwnedGUI gui(makePanelGUI());
    auto* null = static_cast<cGUIInstNull*>(gui->findInstance("Null0"));
    ASSERT_NE(null, nullptr);
    null->setDrawPass(5);
    null->setDepthState(6);
    gui->onEpilogueAction(7);
    EXPECT_EQ(null->getDrawPass(), 5u);
    gui->onEpilogueAction(1);
    EXPECT_EQ(null->getDrawPass(), 1u);
    EXPECT_EQ(null->getDepthState(), 3u);
    gui->onEpilogueAction(2);
    EXPECT_EQ(null->getDrawPass(), 0u);
    EXPECT_EQ(null->getDepthState(), 0u);
    // Through the property list, and on a layout without "Null0".
    KxPropertyList list;
    gui->buildPropertyList(list);
    ASSERT_NE(list.findByName("Epilogue for 2"), nullptr);
    ASSERT_NE(list.findByName("mCameraUsage"), nullptr);
    OwnedGUI empty(kxNew<uAppGUI>());
    empty->init();
    empty->onEpilogueAction(1);
}

}  // namespace
