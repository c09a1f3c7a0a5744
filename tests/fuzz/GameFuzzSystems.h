#pragma once
// The game systems that the GUI-state fuzz targets run their controllers
// against: a scripted window system, the app GUI, launcher, resources, units,
// pad, input actions and flags, made once in that order. Each target derives
// its own systems from this and adds what its controller needs.
#include <cstdlib>
#include <memory>
#include <vector>

#include "GUITextFuzzSupport.h"
#include "app/input/sPad.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "platform/win/WindowSystem.h"

struct GameFuzzSystems {
    GameFuzzSystems() {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mpGUI = fuzzGUI<sAppGUI>();
        mpLauncher = kxNew<sLauncher>();
        mpResources = kxNew<sAppResource>();
        mpUnits = kxNew<sAppUnit>();
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
        mpInput = sInputAction::create();
        mpFlag = kxNew<sAppFlag>();
    }
    // A loaded layout built from `description`, filed under `path`.
    void holdLayout(const char* path, const nGuiLayoutFixture::Layout& description) {
        auto* layout = static_cast<rGUI*>(mpResources->createEntry(&rGUI::DTI, path, 0, 0));
        if (layout == nullptr) std::abort();
        const std::vector<uint8_t> bytes = nGuiLayoutFixture::build(description).bytes;
        if (!layout->loadImage(bytes.data(), u32(bytes.size()))) std::abort();
        layout->addState(cResource::STATE_LOADED);
    }
    std::unique_ptr<nWin::System> mWindows;
    sAppGUI* mpGUI;
    sLauncher* mpLauncher;
    sAppResource* mpResources;
    sAppUnit* mpUnits;
    sAppPad* mpPad;
    sInputAction* mpInput;
    sAppFlag* mpFlag;
};
