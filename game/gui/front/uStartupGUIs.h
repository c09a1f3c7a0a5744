#pragma once
// The two screens that open the program, run by the logo area
// aScrnLogo (game/app/area/ScreenAreas.h).
// - uTitleStartupGUI (GUI id 26): shown two seconds or until any button;
//   routine 0 constructed, 1 set up, 2 started, 3 showing, 4 fading out,
//   5 finished.
// - uJuxlogoGUI (GUI id 28): shown for a duration in frames that the player
//   may cut short after 15; routine 1 set up or finished, 2 running.
// - uVersionGUI: a registered GUI without layout; nothing opens it.
#include "game/app/area/AreaGUIControls.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstance;

class uTitleStartupGUI : public uAppGUI, public cStartupTitleControl {
    KX_DECLARE_CLASS(uTitleStartupGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\title_startup";
    static constexpr u32 START_FLOW = 3;
    static constexpr f32 SHOW_SECONDS = 2.0f;
    static constexpr f32 FADE_FRAMES = 15.0f;
    enum Routine : u32 { CONSTRUCTED = 0, SET_UP = 1, STARTED = 2, SHOWING = 3, FADING = 4, FINISHED = 5 };

    uTitleStartupGUI();
    void buildPropertyList(KxPropertyList& list) override;
    // uAppGUI's set-up, then hidden and stopped: routine 1.
    void init() override;
    // uAppGUI's step, then the routine's.
    void move() override;
    // Plays flow 3 when the layout has it and shows the screen: routine 2.
    void start() override;
    u32 getRoutine() const { return mRno & 0xFFu; }

    // Seconds shown (from routine 3).
    f32 mTime = 0.0f;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | routine; }
};

class uJuxlogoGUI : public uAppGUI, public cLogoControl {
    KX_DECLARE_CLASS(uJuxlogoGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\juxlogo";
    static constexpr f32 SKIPPABLE_FRAMES = 15.0f;
    enum Routine : u32 { CONSTRUCTED = 0, SET_UP = 1, RUNNING = 2 };

    uJuxlogoGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    // Runs for `frames` frames of the unit's delta.
    void start(f32 frames) override;
    bool isSkippable() const override { return mTime >= SKIPPABLE_FRAMES; }
    bool isFinished() const override { return (mRno & 0xFFu) != RUNNING; }

    cGUIInstance* mpInst3 = nullptr;
    cGUIInstance* mpInst2 = nullptr;
    f32 mTime = 0.0f;
    f32 mDuration = 0.0f;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | routine; }
};

class uVersionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uVersionGUI)

public:
    // No layout: loads and shows nothing.
    void init() override {}
};
