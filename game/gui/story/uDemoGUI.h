#pragma once
// uDemoGUI: the base of the demo GUIs, which play a scene demo (a stage
// timeline) on their own scheduler unit. The timeline's scene controllers
// of the current set get the GUI as their owner; their notifications do
// nothing here.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"

class rScheduler;
class uScheduler;

class uDemoGUI : public uAppGUI {
    KX_DECLARE_CLASS(uDemoGUI)

public:
    uDemoGUI() : uAppGUI(nullptr) {}
    ~uDemoGUI() override;

    // uAppGUI's set-up, drawn in viewport 0 only.
    void init() override;

    // Binds `timeline` (or none) at frame 0, not looping, paused as asked,
    // and runs one scheduler step so that the timeline's units exist; the
    // scheduler is made on the scheduler line the first time.
    void setDemo(rScheduler* timeline, bool pause);
    // Unpauses the bound demo from frame 0.
    void start();
    // The demo has frames left to play.
    virtual bool isBusy() const;
    // Unbinds the demo, deletes the scheduler, then the GUI unless it is fixed.
    void requestDelete() override;

    uScheduler* getScheduler() const;
    // The frame after the current one reached the demo's frame count (a
    // missing demo has none, so it holds at once).
    bool isDemoOver() const;
    // A playing routine's step: step 0 becomes 1 (the demo's first frame
    // passes); in step 1, true once the demo is played.
    bool hasPlayedAfterFirstStep();
    // The scheduler resource at `path` (language code replaced, flags 1),
    // or null for an empty path or a missing file; the caller owns its
    // reference.
    static rScheduler* loadDemo(const char* path);
    // Binds the demo at `path` and unpauses it (none when it is missing).
    void playDemoAt(const char* path);
    // The place of the current scene of either set; -1 without one.
    static s32 scenePlace();
    // A courtroom of the current set other than place 1: 7, and 23 in set QK.
    static bool isSecondCourtroom(s32 set, s32 place);
    // The first ornament of the current scene's stage layout takes `group`.
    static void setFirstOrnamentLightGroup(u32 group);
    u32 getRoutineNo() const { return mRno & 0xFFu; }
    u32 getStepNo() const { return mRno >> 8 & 0xFFu; }
    void setRoutineNo(u32 routine) { mRno = (mRno & ~0xFFFFu) | (routine & 0xFFu); }
    void setStepNo(u32 step) { mRno = (mRno & ~0xFF00u) | (step & 0xFFu) << 8; }

private:
    static void ignoreSceneEvent(cUnit* owner, u32 event, u32 first, u32 second);
    void takeSceneControllers();

    cUnitRef mpScheduler;
};
