#pragma once
// aScrnLauncher: the collection's main menu, at the collection level on
// aLauncherInGame. It shows a place of the newest save's episode set behind
// the title (VX place 1 without saves), takes the title press on the first
// visit and offers, through the launcher GUI (uTitleLauncherGUI), continue,
// the episode sets, load, the extras and the options; returns from those
// show the menu at once. Routine byte 0 and step byte 1 of mRno: routine 1
// the title and the menu, 2 loading a game, 3 the options, 5 a jump is
// pending.
#include "app/unit/cUnitRef.h"
#include "game/app/area/HostAreas.h"
#include "game/gui/framework/cTouchCtrl.h"

class uSaveLoadGUI;
class uTitleLauncherGUI;
class uVaskOptionGUI;

class aScrnLauncher : public aAppArea {
    KX_DECLARE_CLASS(aScrnLauncher)

public:
    enum Routine : u32 { ROUTINE_START = 0, ROUTINE_MENU = 1, ROUTINE_LOAD = 2, ROUTINE_OPTIONS = 3, ROUTINE_WAIT = 5 };
    enum MenuStep : u32 { STEP_WAIT_GUI = 0, STEP_TITLE_WAIT = 1, STEP_TITLE = 2, STEP_MENU = 3, STEP_DECIDED = 4, STEP_ACT = 5 };
    static constexpr f32 TITLE_WAIT_FRAMES = 20.0f;
    // A place id at or beyond these is unknown to its set: place 1 is shown.
    static constexpr u32 VX_PLACE_NUM = 32;
    static constexpr u32 QK_PLACE_NUM = 61;

    // The background units that are present are asked to delete themselves.
    ~aScrnLauncher() override;
    bool loadStep() override;
    void enter() override;
    void update() override;
    void leave() override;
    KxDTI* getParentArea() override { return &aLauncherInGame::DTI; }

    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getStep() const { return mRno >> 8 & 0xFFu; }
    cUnit* getVXBackground() const { return mpVXBackground.get(); }
    cUnit* getQKBackground() const { return mpQKBackground.get(); }
    // The place the background shows: its set (1 VX, 2 QK) and place id,
    // whether or not its schedule could be had.
    u32 getBackgroundSet() const { return mBackgroundSet; }
    u32 getBackgroundPlace() const { return mBackgroundPlace; }
    u32 getNewestSlot() const { return mNewestSlot; }
    u32 getNewestSet() const { return mNewestSet; }

private:
    void setRoutine(u32 routine, u32 step = 0) { mRno = (mRno & ~0xFFFFu) | routine | step << 8; }
    void setStep(u32 step) { mRno = (mRno & ~0xFF00u) | step << 8; }
    uTitleLauncherGUI* launcherGUI() const;
    uVaskOptionGUI* optionGUI() const;

    // ---- Background (aScrnLauncherBackground.cpp) ----
    void chooseBackground();
    void chooseQKPlace(u32 place);
    void showVXPlace(u32 place);
    void showQKPlace(u32 place);
    void deleteBackgrounds();
    // The background's screen sprites draw over every GUI: the options
    // screen, which has no backdrop of its own, hides them while it shows.
    void showBackgroundSprites(bool on);

    // ---- Routines ----
    void stepMenu(uTitleLauncherGUI& gui);
    void waitForGUI(uTitleLauncherGUI& gui);
    void stepTitle(uTitleLauncherGUI& gui);
    void stepMenuInput(uTitleLauncherGUI& gui);
    void stepDecided(uTitleLauncherGUI& gui);
    void act(uTitleLauncherGUI& gui);
    void stepLoad(uTitleLauncherGUI& gui, uSaveLoadGUI* saveLoad);
    void stepOptions(uTitleLauncherGUI& gui);
    // The menu entry under the cursor as the five-entry numbering.
    s32 entryOfCursor(const uTitleLauncherGUI& gui) const;

    cUnitRef mpLauncherGUI;
    cUnitRef mpOptionGUI;
    cUnitRef mpVXBackground;
    cUnitRef mpQKBackground;
    cTouchCtrl mTouch;
    bool mPressTaken = false;
    f32 mTitleWait = TITLE_WAIT_FRAMES;
    u32 mNewestSlot = 0;
    u32 mNewestSet = 0;
    u32 mBackgroundSet = 0;
    u32 mBackgroundPlace = 0;
};
