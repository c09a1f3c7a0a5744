#pragma once
// Least forms of the game's application layer: the systems the main system
// creates, sets up and steps. Each keeps its construction arguments and does
// what the frame relies on; the rest of their work comes later.
#include "app/area/sArea.h"
#include "app/input/sPad.h"
#include "fx/effect/sEffect.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppTool.h"
#include "game/camera/sAppCamera.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/sCamera.h"
#include "app/unit/cUnitRef.h"
#include "game/sound/sAppSound.h"

class sAppPad : public sPad {
    KX_DECLARE_CLASS(sAppPad)

public:
    static constexpr u32 REPEAT_START = 240;
    static constexpr u32 REPEAT_NEXT = 80;

    void update() override;
    // The repeat timing of the game's pads.
    void setup();
};

class sAppEffect : public sEffect {
    KX_DECLARE_CLASS(sAppEffect)

public:
    static constexpr u32 QUAKE_SLOT_NUM = 2;
    static constexpr s32 QUAKE_NONE = -1;

    sAppEffect();
    ~sAppEffect() override;
    static sAppEffect* getInstance() { return mpInstance; }
    // This frame's screen-quake offset of a slot (0 for other slots).
    KxVector3 getQuakeOffset(u32 slot) const { return slot < QUAKE_SLOT_NUM ? mQuakeOffset[slot] : KxVector3{}; }
    // The quake type of the slot's quake unit; QUAKE_NONE without one.
    s32 getQuakeType(u32 slot) const { return slot < QUAKE_SLOT_NUM ? mQuakeType[slot] : QUAKE_NONE; }

    // Written by the quake units.
    KxVector3 mQuakeOffset[QUAKE_SLOT_NUM] = {};
    s32 mQuakeType[QUAKE_SLOT_NUM] = {QUAKE_NONE, QUAKE_NONE};

    // Skipped while paused: the camera offset and the per-frame counters.
    void prepareFrame();

private:
    static sAppEffect* mpInstance;
};

class sAppArea : public sArea {
    KX_DECLARE_CLASS(sAppArea)

public:
    void update() override;
    void requestChange(KxDTI* record) override;
};

// The systems below do nothing yet but be stepped.
#define KX_LEAST_APP_SYSTEM(Name)            \
    class Name : public cSystem {            \
        KX_DECLARE_CLASS(Name)               \
                                             \
    public:                                  \
        void update() override;              \
    };

KX_LEAST_APP_SYSTEM(sAppGuide)
KX_LEAST_APP_SYSTEM(sAutoSave)
KX_LEAST_APP_SYSTEM(sAppLight)
KX_LEAST_APP_SYSTEM(sAutoPlay)
#undef KX_LEAST_APP_SYSTEM

// The options system: for now the sound settings, which the sound front's
// ducking reads (0 on, any other value off).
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

private:
    static sOption* mpInstance;
};

// The fade system: the program's one sAppFade. It holds no faders until the
// game area creates them; the faders come with the fade units.
class sAppFade : public cSystem {
    KX_DECLARE_CLASS(sAppFade)

public:
    // Five slots of 96 bytes, one per saved fader.
    static constexpr u32 SAVE_BLOCK_SIZE = 480;

    sAppFade();
    ~sAppFade() override;
    static sAppFade* getInstance() { return mpInstance; }

    void update() override;
    // The fade save block of a game save: each fader that exists writes and
    // reads its own slot; a slot without its fader keeps what the save image
    // holds. No fader exists yet, so both leave the block as it is.
    void storeState(u8 (&block)[SAVE_BLOCK_SIZE]) const;
    void loadState(const u8 (&block)[SAVE_BLOCK_SIZE]);

private:
    static sAppFade* mpInstance;
};

// The filter system: for now only the switch of its TV-noise filter, which
// the character factory reads; the filter units come with the filters.
class sAppFilter : public cSystem {
    KX_DECLARE_CLASS(sAppFilter)

public:
    // The display modes of the display filter's three slots (s32 each), then
    // the noise filter's switch (0 or 1).
    static constexpr u32 SAVE_RECORD_SIZE = 13;

    sAppFilter();
    ~sAppFilter() override;
    static sAppFilter* getInstance() { return mpInstance; }

    void update() override;
    bool isTVNoiseOn() const { return mTVNoiseOn; }
    void setTVNoise(bool on) { mTVNoiseOn = on; }
    // The filter record of a game save. Without a display filter its three
    // modes store as 0 and load into nothing.
    void storeState(u8 (&record)[SAVE_RECORD_SIZE]) const;
    void loadState(const u8 (&record)[SAVE_RECORD_SIZE]);

private:
    static sAppFilter* mpInstance;
    bool mTVNoiseOn = false;
};

class sAchievement : public cSystem {
    KX_DECLARE_CLASS(sAchievement)

public:
    void update() override;
    void setup();
};

class sInputAction : public cSystem {
    KX_DECLARE_CLASS(sInputAction)

public:
    void update() override;
    // Clears the system and marks it ready.
    void setup();
    // Follows the keyboard's action bits; none are read yet.
    void postUpdate();
    bool isReady() const { return mReady; }

private:
    bool mReady = false;
};

// Not a system: the main system calls its frame slot and its clear and
// debug-menu slots.
class sAppVibration : public KxObject {
    KX_DECLARE_CLASS(sAppVibration)

public:
    virtual void clearState();
    virtual void step();
    virtual void buildDebugMenu(KxPropertyList& list);
};
