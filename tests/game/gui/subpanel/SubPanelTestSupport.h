#pragma once
// The sub-panel's tests: the game's GUI, pad and pointer systems over a
// scripted window system, a QK scenario that allows the panel commands, the
// flag store, the sub-panel controller (GUI 33) and the sample data's
// sub-panel layouts held by the resource manager.
#include <memory>
#include <new>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/SubPanelLayouts.h"
#include "sampledata/TrialPanelLayouts.h"

namespace nSubPanelTest {

using Mouse = sInputAction::MouseFrame;

// The pointer at (x, y): held (`on`), pressed in this frame (`pressed`),
// or released (neither).
inline Mouse pointer(f32 x, f32 y, bool on, bool pressed = false) {
    Mouse mouse;
    mouse.mX = s32(x);
    mouse.mY = s32(y);
    mouse.mOn = on ? 1 : 0;
    mouse.mOld = on && !pressed ? 1 : (!on ? 1 : 0);
    mouse.mTrigger = pressed ? 1 : 0;
    mouse.mRelease = on ? 0 : 1;
    mouse.mChange = pressed || !on ? 1 : 0;
    return mouse;
}

// No pointer at all.
inline Mouse noPointer() {
    Mouse mouse;
    mouse.mX = mouse.mY = -100;
    return mouse;
}

// The layout built from `description`, held by the resource manager under
// `path` as a loaded resource; null when it does not load.
inline rGUI* holdLayout(sResource& resources, const char* path, const nGuiLayoutFixture::Layout& description) {
    auto* layout = static_cast<rGUI*>(resources.createEntry(&rGUI::DTI, path, 0, 0));
    if (layout == nullptr) return nullptr;
    const std::vector<uint8_t> bytes = nGuiLayoutFixture::build(description).bytes;
    if (!layout->loadImage(bytes.data(), u32(bytes.size()))) {
        resources.release(layout);
        return nullptr;
    }
    layout->addState(cResource::STATE_LOADED);
    return layout;
}

class SubPanelFixture : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    // Layouts a test's owned panels load at the controller's set-up.
    virtual void addPanelLayouts() {}
    void SetUp() override {
        AppResourceFixture::SetUp();
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mpUnits = kxNew<sAppUnit>();
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
        mpInput = sInputAction::create();
        mpFlag = kxNew<sAppFlag>();
        mpScenario = kxNew<nQK::sScenario>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpScenario->mStatus |= 1u << 1;  // the panel commands are available
        mpScenario->setRunning();
        addLayout(nSampleData::kSubPanelButtonLayout, nSampleData::subPanelButtonLayout());
        addLayout(nSampleData::kSubPanelChoiceLayout, nSampleData::subPanelChoiceLayout());
        addLayout(nSampleData::kBacklogScrollLayout, nSampleData::backlogScrollLayout());
        for (s32 kind = 0; kind < uSubPanelPageClearGUI::KIND_NUM; ++kind)
            addLayout(uSubPanelPageClearGUI::layoutOf(kind)->mpPath, nSampleData::pageClearLayout(u32(kind)));
        for (const auto& [path, layout] : nSampleData::trialPanelLayouts()) addLayout(path, layout);
        addPanelLayouts();
        openController();
    }
    // The controller opened, set up and in the message state.
    void openController() {
        gui().open(33);
        mpUnits->update();
        cUnit* unit = gui().peekGUI(33);
        ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI));
        mpCtrl = static_cast<uSubPanelCtrlGUI*>(unit);
        settleController();
    }
    // Frames until the controller's state change has ended (the set-up
    // leaves state 0 for the message state).
    void settleController() {
        for (int f = 0; f < 16 && mpCtrl->isChangingState(); ++f) {
            mpUnits->update();
            mpUnits->postMoveAll();
            mpUnits->updateAll();
        }
        ASSERT_FALSE(mpCtrl->isChangingState());
    }
    // The controller closed with its panels and opened again: a fresh one,
    // set up and in the message state.
    void reopenController() {
        gui().close(33);
        mpUnits->update();
        mpUnits->update();
        openController();
    }
    void TearDown() override {
        dropTalker();
        for (uAppGUI* panel : mPanels) kxDelete(panel);
        gui().closeAll();
        mpUnits->update();
        mpUnits->update();
        for (cResource* held : mHeld) mpResource->release(held);
        for (KxObject* object : std::vector<KxObject*>{mpScenario, mpFlag, mpInput, mpPad, mpUnits}) kxDelete(object);
        mWindows.reset();
        AppResourceFixture::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    void addLayout(const char* path, const nGuiLayoutFixture::Layout& description) {
        rGUI* layout = holdLayout(*mpResource, path, description);
        ASSERT_NE(layout, nullptr);
        mHeld.push_back(layout);
    }
    // A panel of class T over its layout, owned by the controller, set up
    // (not filed: tests step it by hand), every instance switched on.
    template <class T, class... Args>
    T* makePanel(Args... args) {
        void* block = kxAllocatorOf(&T::DTI)->allocTagged(sizeof(T), 16, T::DTI.getId());
        T* panel = ::new (block) T(mpCtrl, args...);
        panel->init();
        // The layout's start flow hands over to its resting state without
        // time passing, so that the first frame of a test is the panel's own.
        panel->advanceFrame(0.0f);
        activateAll(panel);
        place(panel);
        mPanels.push_back(panel);
        return panel;
    }
    // Every instance of the layout (ids below 128) switched on.
    static void activateAll(uAppGUI* panel) {
        for (u32 id = 0; id < 128; ++id)
            if (cGUIInstance* instance = panel->findInstance(id)) instance->setActive(true);
    }
    // The layout's world matrices on a 1920 x 1080 screen, as a draw places them.
    static void place(uAppGUI* panel) { panel->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080}); }
    // The pointer of `mouse` for this frame and the pad's step.
    void input(const Mouse& mouse) {
        mpInput->captureMouse(mouse);
        mpInput->step(mouse, false, false);
        mpPad->update();
    }
    // The pointer of `mouse`, game button `key` pressed in this frame and
    // `held` held with its repeat pulse.
    void inputWithKeys(const Mouse& mouse, u32 key, u32 held) {
        input(mouse);
        triggerOnly(key);
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) {
            reader().mOn[b] = b == held;
            reader().mRepeat[b].mRepeat = b == held;
        }
    }
    sAppPad::cPad& reader() { return mpPad->mReaders[0]; }
    // A scenario manager of `set` whose script player 0 runs with `flags`
    // (besides its running bit) and speaks as `speaker`.
    void runTalker(s32 set, s32 speaker, u32 flags = 0) {
        dropTalker();
        if (mpLauncher->getEpisodeSet() != set) useScenarioOf(set);
        if (set == sLauncher::EPISODE_VX) {
            auto* player = kxNew<nVX::uScriptPlayer>();
            player->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING | flags;
            player->mTalkChrID = speaker;
            static_cast<nVX::sScenario*>(mpScenario)->setScriptPlayer(0, player);
            mpTalker = player;
        } else {
            auto* player = kxNew<nQK::uScriptPlayer>();
            player->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING | flags;
            player->mTalkChrID = speaker;
            mpScenario->setScriptPlayer(0, player);
            mpTalker = player;
        }
    }
    void dropTalker() {
        if (mpTalker == nullptr) return;
        mpScenario->setScriptPlayer(0, nullptr);
        kxDelete(mpTalker);
        mpTalker = nullptr;
    }
    u32 talkerLabel() const {
        if (mpTalker->isKindOf(&nVX::uScriptPlayer::DTI)) return static_cast<nVX::uScriptPlayer*>(mpTalker)->mReqLabelNo;
        return static_cast<nQK::uScriptPlayer*>(mpTalker)->mReqLabelNo;
    }
    uAppGUI* mpTalker = nullptr;
    // One frame of every unit's three passes with the pointer of `mouse`;
    // app pad button `key` is pressed by program in it.
    void playFrame(u32 key = sAppPad::BUTTON_NUM, const Mouse& mouse = noPointer()) {
        input(mouse);
        triggerOnly(sAppPad::BUTTON_NUM);
        if (key < sAppPad::BUTTON_NUM) reader().mForcedTrigger[key] = true;
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
        if (key < sAppPad::BUTTON_NUM) reader().mForcedTrigger[key] = false;
    }
    // A fresh scenario manager of `set` as the current one, its panel
    // commands available.
    void useScenarioOf(s32 set) {
        mpLauncher->changeEpisodeSet(set);
        kxDelete(mpScenario);
        mpScenario = set == sLauncher::EPISODE_VX ? kxNew<nVX::sScenario>() : kxNew<nQK::sScenario>();
        mpScenario->mStatus |= 1u << 1;
        mpScenario->setRunning();
    }
    // The last of three shown choices chosen by the pointer (touched twice
    // at (960, 590), released each time; `afterFirstTouch` runs between) or by
    // the keys (up, wrapping, then button 0). `frame` runs one frame of
    // (pointer, key pressed in it, key held).
    template <class Frame, class Between>
    static void chooseLastOfThree(bool byPointer, Frame frame, Between afterFirstTouch) {
        if (!byPointer) {
            frame(noPointer(), sAppPad::BUTTON_NUM, 10);
            frame(noPointer(), sAppPad::BUTTON_NUM, sAppPad::BUTTON_NUM);
            frame(noPointer(), 0, sAppPad::BUTTON_NUM);
            return;
        }
        for (u32 touch = 0; touch < 2; ++touch) {
            frame(pointer(960.0f, 590.0f, true, true), sAppPad::BUTTON_NUM, sAppPad::BUTTON_NUM);
            frame(pointer(960.0f, 590.0f, true), sAppPad::BUTTON_NUM, sAppPad::BUTTON_NUM);
            frame(pointer(960.0f, 590.0f, false), sAppPad::BUTTON_NUM, sAppPad::BUTTON_NUM);
            if (touch == 0) afterFirstTouch();
        }
    }
    // Game button `button` pressed in this frame only (the pad's own state).
    void triggerOnly(u32 button) {
        for (bool& on : reader().mTrigger) on = false;
        if (button < sAppPad::BUTTON_NUM) reader().mTrigger[button] = true;
    }

    std::unique_ptr<nWin::System> mWindows;
    sAppUnit* mpUnits = nullptr;
    sAppPad* mpPad = nullptr;
    sInputAction* mpInput = nullptr;
    sAppFlag* mpFlag = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    uSubPanelCtrlGUI* mpCtrl = nullptr;
    std::vector<cResource*> mHeld;
    std::vector<uAppGUI*> mPanels;
};

}  // namespace nSubPanelTest
