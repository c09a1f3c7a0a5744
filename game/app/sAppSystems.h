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

// The options system: for now the settings the pads, the auto-play and the
// sound front's ducking read (sound settings: 0 on, any other value off),
// the quit flag and the text language.
class sOption : public cSystem {
    KX_DECLARE_CLASS(sOption)

public:
    sOption();
    ~sOption() override;
    static sOption* getInstance() { return mpInstance; }

    void update() override;
    void buildPropertyList(KxPropertyList& list) override;

    u8 mBgmSetting = 0;
    u8 mSeSetting = 0;
    bool mOptionOpen = false;
    bool mInSpecialContents = false;
    u8 mAutoMode = 0;  // 0 off, 1 assisted, 2 and above full auto-play
    bool mAssist = false;
    u8 mTextSetting = 0;
    bool mQuit = false;
    u32 mTextLanguage = 0;

    // From the loaded system data (sOptionSettings.cpp): the settings, and
    // the stored display language, switched to when it differs (true then).
    void takeSystemSettings();
    bool applySavedLanguage();

private:
    static sOption* mpInstance;
};

class sAchievement : public cSystem {
    KX_DECLARE_CLASS(sAchievement)

public:
    void update() override;
    void setup();
    // Completes the achievements whose progress bits the flag store holds;
    // the achievements come with the online layer, so nothing is done yet.
    void checkProgress() {}
};

// Not a system: the main system calls its frame slot and its clear and
// debug-menu slots.
class sAppVibration : public KxObject {
    KX_DECLARE_CLASS(sAppVibration)

public:
    sAppVibration();
    ~sAppVibration() override;
    static sAppVibration* getInstance() { return mpInstance; }
    // Starts vibration pattern `pattern` when vibration is on; for now the
    // request is counted and its pattern kept.
    void request(s32 pattern);
    s32 getLastPattern() const { return mLastPattern; }
    u32 getRequestCount() const { return mRequestCount; }

    bool mVibrationOn = true;

    virtual void clearState();
    virtual void step();
    virtual void buildDebugMenu(KxPropertyList& list);

private:
    static sAppVibration* mpInstance;
    s32 mLastPattern = -1;
    u32 mRequestCount = 0;
};
