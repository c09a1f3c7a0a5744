#pragma once
// Least forms of the game's application layer: the systems the main system
// creates, sets up and steps. Each keeps its construction arguments and does
// what the frame relies on; the rest of their work comes later.
#include <set>

#include "app/area/sArea.h"
#include "app/input/sPad.h"
#include "fx/effect/sEffect.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppTool.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
#include "gui/system/sGUI.h"
#include "render/camera/sCamera.h"
#include "sound/system/sSound.h"

class sAppCamera : public sCamera {
    KX_DECLARE_CLASS(sAppCamera)

public:
    void update() override;
};

class sAppPad : public sPad {
    KX_DECLARE_CLASS(sAppPad)

public:
    static constexpr u32 REPEAT_START = 240;
    static constexpr u32 REPEAT_NEXT = 80;

    void update() override;
    // The repeat timing of the game's pads.
    void setup();
};

class sAppGUI : public sGUI {
    KX_DECLARE_CLASS(sAppGUI)

public:
    static constexpr u32 LANGUAGE_FLAG_NUM = 4;

    sAppGUI() = default;
    explicit sAppGUI(const Settings& settings) : sGUI(settings) {}

    void update() override;
    // The main system's frame steps: the buffer sets' rotation and lock, their
    // unlock, and the dynamic-font upload (no dynamic font is queued yet).
    void beginFrame();
    void endFrame();
    void releaseFinished();
    // The language flags follow the application's language: set when it
    // has one.
    void applyLanguage();
    bool getLanguageFlag(u32 index) const { return mLanguageFlags[index]; }

private:
    bool mLanguageFlags[LANGUAGE_FLAG_NUM] = {};
};

class sAppEffect : public sEffect {
    KX_DECLARE_CLASS(sAppEffect)

public:
    // Skipped while paused: the camera offset and the per-frame counters.
    void prepareFrame();
};

class sAppArea : public sArea {
    KX_DECLARE_CLASS(sAppArea)

public:
    void update() override;
    void requestChange(KxDTI* record) override;
};

class sAppSound : public sSound {
    KX_DECLARE_CLASS(sAppSound)

public:
    sAppSound() = default;
    sAppSound(u32 first, u32 second, Pair pair) : sSound(first, second, pair) {}
    void setup();
    // Whether a bank or stream path is a voiced one, whose language token
    // follows the voice language.
    static bool isVoiceLanguageSeBank(const char* path);
    static bool isVoiceLanguageStream(const char* path);

    // The eight set-bound bank slots: each marks, per episode-set value 1 to
    // 3, whether its bank goes when that set is asked for (mark 3).
    static constexpr u32 SET_BANK_SLOTS = 8;
    static constexpr u8 RELEASE_MARK = 3;
    struct SetBank {
        cResource* mpBank = nullptr;
        u8 mReleaseMarks[3] = {};
    };
    // Releases the banks marked for `episodeSet`; a slot whose bank went
    // has all its marks cleared.
    void releaseSetBanks(s32 episodeSet);
    // Every BGM and voice request slot back to none.
    void resetRequestSlots();

    SetBank mSetBanks[SET_BANK_SLOTS];
    static constexpr s32 REQUEST_NONE = -1;
    static constexpr u32 BGM_REQUEST_SLOTS = 4;
    static constexpr u32 VOICE_REQUEST_SLOTS = 4;
    s32 mBgmRequests[BGM_REQUEST_SLOTS] = {REQUEST_NONE, REQUEST_NONE, REQUEST_NONE, REQUEST_NONE};
    s32 mVoiceRequests[VOICE_REQUEST_SLOTS] = {REQUEST_NONE, REQUEST_NONE, REQUEST_NONE, REQUEST_NONE};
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
KX_LEAST_APP_SYSTEM(sAppFade)
KX_LEAST_APP_SYSTEM(sAppFilter)
KX_LEAST_APP_SYSTEM(sAppLight)
KX_LEAST_APP_SYSTEM(sOption)
KX_LEAST_APP_SYSTEM(sAutoPlay)
#undef KX_LEAST_APP_SYSTEM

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
