#pragma once
// The screens that carry the program from its start to the launcher and
// every game back out:
// - aScrnCheck: the first area of the run and the hub every game leaves
//   through; behind a black screen it goes on, on its third update, to the
//   saving screen, the marked menu or (at the start of the run) the logo.
// - aScrnLogo: the start-up title and the maker's logo between fades.
// - aScrnLoading: the start-up save-data screen: the system file loaded or
//   made, the 21 game slots looked at, the free space checked, the first
//   start's dialogs; then the launcher.
// - aScrnSaving: the saving screen on the way out of a game.
// The launcher's screen, aScrnLauncher, where the start-up ends and every
// game returns, has a header of its own.
#include "app/unit/cUnitRef.h"
#include "game/app/area/HostAreas.h"
#include "game/app/area/aScrnLauncher.h"

class cUnit;
class cSaveDataControl;

class aScrnCheck : public aAppArea {
    KX_DECLARE_CLASS(aScrnCheck)

public:
    void enter() override;
    void update() override;
    bool resetsSound() override { return false; }

    u8 getStep() const { return mStep; }

private:
    u8 mStep = 0;
    u8 mSubStep = 0;
};

class aScrnLogo : public aAppArea {
    KX_DECLARE_CLASS(aScrnLogo)

public:
    static constexpr const char* ARCHIVE = "archive\\logo";
    static constexpr f32 FADE_FRAMES = 15.0f;
    static constexpr f32 LOGO_FRAMES = 45.0f;

    // Asks both GUIs to delete themselves.
    ~aScrnLogo() override;
    void enter() override;
    void update() override;
    bool requestAreaArchives() override;

    u32 getStep() const { return mRno & 0xFFu; }

private:
    void setStep(u32 step) { mRno = (mRno & ~0xFFu) | step; }

    cUnitRef mpLogoGUI;
    cUnitRef mpTitleGUI;
};

class aScrnLoading : public aAppArea {
    KX_DECLARE_CLASS(aScrnLoading)

public:
    static constexpr s32 SLOT_NUM = 21;
    static constexpr u64 SLOT_BYTES = 65536;
    static constexpr s32 STEP_IDLE = 7;

    void enter() override;
    void update() override;
    KxDTI* getParentArea() override { return &aVaskInGame::DTI; }

    s32 getStep() const { return mStep; }
    s32 getSubStep() const { return mSubStep; }
    s32 getMissingSlots() const { return mMissingSlots; }

private:
    void stepReset();
    void stepSystemFile();
    void stepCreateSystemFile();
    void stepSlots();
    void stepDone();
    void stepFirstStart();
    void stepLeave();
    // Shows `message` in the overlay view (a dialog already busy is left).
    void showMessage(s32 message, s32 answerMode, s32 windowSize);
    void closeDialog();
    bool isDialogBusy() const;
    bool isDialogIdle() const;
    // The dialog's answer; 2 without a dialog, which has no one to ask.
    s32 dialogResult() const;
    bool isSaveDataIdle() const;
    cSaveDataControl* saveData() const;
    bool isSystemFileThere() const;
    void goTo(s32 step) {
        mStep = step;
        mSubStep = 0;
    }

    s32 mStep = STEP_IDLE;
    s32 mSubStep = 0;
    cUnit* mpSaveDataGUI = nullptr;
    cUnit* mpSaveLoadGUI = nullptr;
    cUnit* mpDialog = nullptr;
    s32 mSlot = 0;
    s32 mMissingSlots = 0;
    f32 mDialogTime = 60.0f;
    f32 mTimerA = 0.0f;
    f32 mWaitTime = 30.0f;
    f32 mTimerB = 0.0f;
};

class aScrnSaving : public aAppArea {
    KX_DECLARE_CLASS(aScrnSaving)

public:
    void enter() override;
    void update() override;
    KxDTI* getParentArea() override { return &aVaskInGame::DTI; }

private:
    cUnit* mpSaveDataGUI = nullptr;
    cUnit* mpSaveLoadGUI = nullptr;
};

namespace nAreaGUI {
// Starts the save/load GUI in mode 2 as the loading and saving screens do.
void startSaveLoad(cUnit* saveLoad);
}  // namespace nAreaGUI
