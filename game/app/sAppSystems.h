#pragma once
// Least forms of the game's application layer: the systems the main system
// creates, sets up and steps. Each keeps its construction arguments and does
// what the frame relies on; the rest of their work comes later.
#include "app/area/sArea.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppTool.h"
#include "game/camera/sAppCamera.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/sCamera.h"
#include "app/unit/cUnitRef.h"
#include "game/sound/sAppSound.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/app/sAppVibration.h"
#include "game/app/sOption.h"

// The systems below do nothing yet but be stepped.
#define KX_LEAST_APP_SYSTEM(Name)            \
    class Name : public cSystem {            \
        KX_DECLARE_CLASS(Name)               \
                                             \
    public:                                  \
        void update() override;              \
    };

KX_LEAST_APP_SYSTEM(sAppGuide)
#undef KX_LEAST_APP_SYSTEM

class sAchievement : public cSystem {
    KX_DECLARE_CLASS(sAchievement)

public:
    // The first instance becomes the singleton.
    sAchievement();
    ~sAchievement() override;
    static sAchievement* getInstance() { return mpInstance; }
    void update() override;
    void setup();
    // Completes the achievements whose progress bits the flag store holds;
    // the achievements come with the online layer, so nothing is done yet.
    void checkProgress() {}

    // The achievement state the system file keeps.
    static constexpr u32 PROGRESS_BYTES = 8;
    u32 mUnlocked = 0;
    u32 mNotSeen = 0;
    u8 mProgress[PROGRESS_BYTES] = {};

private:
    static sAchievement* mpInstance;
};

