#pragma once
// The game systems that the GUI-state fuzz targets run their controllers
// against: a scripted window system, the app GUI, launcher, resources, units,
// pad, input actions and flags, made once in that order. Each target derives
// its own systems from this and adds what its controller needs.
#include <memory>

#include "GUITextFuzzSupport.h"
#include "app/input/sPad.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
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
    std::unique_ptr<nWin::System> mWindows;
    sAppGUI* mpGUI;
    sLauncher* mpLauncher;
    sAppResource* mpResources;
    sAppUnit* mpUnits;
    sAppPad* mpPad;
    sInputAction* mpInput;
    sAppFlag* mpFlag;
};
