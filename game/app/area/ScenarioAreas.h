#pragma once
// The scenario areas of both episode sets, each stacked on its set's host
// (aQKInGame or aVXInGame):
// - aScenarioPreJump: six updates of black screen under the loading
//   indicator while the set's host settles; the change to the set's
//   aScenario is filed on the sixth.
// - aScenario: drives the scenario manager's start steps, then keeps the
//   pause, the in-game menu (the options screen), the in-game load, the
//   auto-play toggle and the scenario's exit requests in order.
// The two sets' copies share their names and class ids; the area manager
// reaches each through its class record. Both keep the sound running for a
// default start of their set (jump request kind 0xF0000000).
#include "app/unit/cUnitRef.h"
#include "game/app/area/HostAreas.h"

class uVaskOptionGUI;

// What both sets' pre-jump areas do.
class cScenarioPreJumpArea : public aAppArea {
public:
    static constexpr s32 LAST_UPDATE = 5;
    void enter() override;
    void update() override;
    bool resetsSound() override;
    s32 getCounter() const { return mCounter; }

protected:
    // The set: 1 VX, 2 QK.
    virtual s32 episodeSet() const = 0;

private:
    s32 mCounter = 0;
};

// What both sets' scenario areas do.
class cScenarioArea : public aAppArea {
public:
    enum Step : s32 {
        STEP_WAIT_SCENE = 0,
        STEP_RESET_START = 1,
        STEP_START = 2,
        STEP_PLAY = 3,
        STEP_MENU = 4,
        STEP_LOAD = 5,
        STEP_SAVE_SCREEN = 6,
        STEP_LEAVING = 7,
        STEP_START_PAUSED = 8,
        STEP_START_DIALOG = 9,
        STEP_PLAY_PAUSED = 10,
        STEP_PLAY_DIALOG = 11,
        STEP_EXIT = 13
    };
    static constexpr u32 AUTO_PLAY_BUTTON = 8;
    // The bits of the scenario manager's status word B that hold a paused
    // start or play.
    static constexpr u32 BUSY_STATUS = 0x2a0;

    bool loadStep() override;
    void enter() override;
    void update() override;
    void leave() override;
    bool resetsSound() override;

    // One step of the in-game menu (step 4) and of the in-game load (step 5).
    virtual void runMenuSequence();
    virtual void runLoadSequence();
    // Fades to black, marks the options open and the save data's load screen,
    // starts the save/load GUI in mode 1 and enters step 5.
    virtual void openLoadScreen();

    s32 getStep() const { return mStep; }
    s32 getSubStep() const { return mSubStep; }

protected:
    virtual s32 episodeSet() const = 0;

private:
    void stepPlay();
    void toggleAutoPlay();
    void stepPausedDialog(s32 resume);
    // The set's episode flag word loses bit 3.
    void clearSoundFlag();
    uVaskOptionGUI* optionGUI() const;
    void goTo(s32 step, s32 subStep = 0) {
        mStep = step;
        mSubStep = subStep;
    }

    u8 mAutoSaveMark = 5;
    s32 mStep = STEP_WAIT_SCENE;
    s32 mSubStep = 0;
    s32 mCounter = 0;
    cUnitRef mpOptionGUI;
    f32 mTimer = 0.0f;
    bool mAutoSaveBusy = false;
};

namespace nQK {
class aScenarioPreJump : public cScenarioPreJumpArea {
    KX_DECLARE_CLASS(aScenarioPreJump)

public:
    KxDTI* getParentArea() override { return &aQKInGame::DTI; }

protected:
    s32 episodeSet() const override { return 2; }
};

class aScenario : public cScenarioArea {
    KX_DECLARE_CLASS(aScenario)

public:
    KxDTI* getParentArea() override { return &aQKInGame::DTI; }

protected:
    s32 episodeSet() const override { return 2; }
};
}  // namespace nQK

namespace nVX {
class aScenarioPreJump : public cScenarioPreJumpArea {
    KX_DECLARE_CLASS(aScenarioPreJump)

public:
    KxDTI* getParentArea() override { return &aVXInGame::DTI; }

protected:
    s32 episodeSet() const override { return 1; }
};

class aScenario : public cScenarioArea {
    KX_DECLARE_CLASS(aScenario)

public:
    // The scene whose place 16 shows the override texture.
    static constexpr u32 OVERRIDE_SCENARIO = 6;
    static constexpr u32 OVERRIDE_CHAPTER = 5;
    static constexpr u32 OVERRIDE_SCENE = 0;

    KxDTI* getParentArea() override { return &aVXInGame::DTI; }
    // Keeps the override texture of place 16 on the stage of that scene
    // from the start on.
    void update() override;
    // The set's names of the options flow, the save flow and the opening of
    // the save screen from the menu.
    void updateOptionsMenu() { runMenuSequence(); }
    void updateSaveMenu() { runLoadSequence(); }
    void openSaveMenu() { openLoadScreen(); }

protected:
    s32 episodeSet() const override { return 1; }
};
}  // namespace nVX
