#pragma once
// What the front-end GUI suites share: the game's GUI system over the
// resource fixture, the systems its screens reach (a suite names the ones it
// wants), and layouts and message files made in memory, held until the test
// ends. The systems are made in the order the game makes them (the window
// system before the pads that read it, the unit manager before the faders
// filed on it) and deleted in reverse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/screen/sAppFade.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/InMemoryResources.h"
#include "game/unit/sAppUnit.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/win/WindowSystem.h"

namespace nFrontTest {

// The window system without a device: the pads read it, and a test sets
// the readers' words itself.
inline std::unique_ptr<nWin::System> scriptedWindows() {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    return nWin::System::create(config);
}

// The game's pads with no device behind any of them, set up as at start-up.
inline sAppPad* readyPads() {
    sAppPad* pads = kxNew<sAppPad>();
    for (sPad::Pad& each : pads->mPad) each.Be_flag = 0;
    pads->setup();
    return pads;
}

}  // namespace nFrontTest

class FrontGUIFixture : public AppResourceFixture {
protected:
    // The systems beyond the window system, each made only when asked for:
    // a screen behaves otherwise where one is missing (no fades without the
    // faders, no saved slots without the save data).
    enum Part : u32 { UNITS = 1u << 0, FADERS = 1u << 1, PADS = 1u << 2, INPUT = 1u << 3, OPTIONS = 1u << 4, SAVE_DATA = 1u << 5 };
    explicit FrontGUIFixture(u32 parts) : mParts(parts) {}

    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        startSystems();
    }
    void TearDown() override {
        closeGUIs();
        deleteSystems();
        AppResourceFixture::TearDown();
    }
    // The three steps apart, for a suite with systems of its own: those are
    // made after startSystems and deleted between closeGUIs and
    // deleteSystems, so that the closing frames still find them.
    void startSystems() {
        mWindows = nFrontTest::scriptedWindows();
        if (has(UNITS)) mpUnits = kxNew<sAppUnit>();
        if (has(FADERS)) {
            mpFade = kxNew<sAppFade>();
            mpFade->createFaders();
        }
        if (has(PADS)) mpPad = nFrontTest::readyPads();
        if (has(INPUT)) mpInput = kxNew<sInputAction>();
        if (has(OPTIONS)) mpOption = kxNew<sOption>();
        if (has(SAVE_DATA)) mpSave = kxNew<sAppSaveData>();
    }
    // The GUIs closed and deleted by two frames of the unit manager, then
    // the held resources released.
    void closeGUIs() {
        if (mpGUI != nullptr) gui().closeAll();
        if (mpUnits != nullptr) {
            mpUnits->update();
            mpUnits->update();
        }
        if (mpResource != nullptr) mResources.releaseAll(*mpResource);
    }
    void deleteSystems() {
        for (KxObject* system : std::vector<KxObject*>{mpSave, mpOption, mpInput, mpPad, mpFade, mpUnits})
            if (system != nullptr) kxDelete(system);
        mpSave = nullptr;
        mpOption = nullptr;
        mpInput = nullptr;
        mpPad = nullptr;
        mpFade = nullptr;
        mpUnits = nullptr;
        mWindows.reset();
    }

public:
    // Open to the suites' tables of cases as well as to the tests.
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    sAppPad::cPad& pad() { return mpPad->mReaders[0]; }

    // A layout built from `description`, entered at `path`.
    void holdLayout(const std::string& path, const nGuiLayoutFixture::Layout& description) {
        ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, path, nGuiLayoutFixture::build(description).bytes), nullptr)
            << path;
    }
    // A message file of set `name` with `texts`, entered at `path`.
    void holdMessages(const std::string& path, const std::string& name, const std::vector<std::string>& texts) {
        nGuiTextFixture::MessageSet set;
        set.name = name;
        set.messages = texts;
        ASSERT_NE(mResources.load(*mpResource, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set)), nullptr) << path;
    }

    std::unique_ptr<nWin::System> mWindows;
    sAppUnit* mpUnits = nullptr;
    sAppFade* mpFade = nullptr;
    sAppPad* mpPad = nullptr;
    sInputAction* mpInput = nullptr;
    sOption* mpOption = nullptr;
    sAppSaveData* mpSave = nullptr;
    InMemoryResources mResources;

private:
    bool has(Part part) const { return (mParts & part) != 0; }

    u32 mParts;
};
