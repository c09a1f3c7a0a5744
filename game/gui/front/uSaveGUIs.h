#pragma once
// The save-data GUI in the form the start-up and exit areas use it (the
// save and load screen is uSaveLoadGUI.h).
// - uSaveDataGUI (GUI id 19): the save-data check. Storage routines set
//   through runRoutine, polled over the save layer: 2 loads the system file
//   and takes it when it is sound, 3 loads game slot n and takes its
//   summary, 9 creates the system file (slot 99). A routine writes only a
//   file that its existence test reports missing, so a damaged file is
//   never overwritten; routine 3 creates a missing slot file empty. Idle
//   (routine 0) again it offers three results: redo, found (the file was
//   there and sound), error shown (a damaged file was met). Its save jobs
//   write the system file or a game slot from the save data's buffers
//   without dialogs: a failed write asks for the retry form once, a failed
//   retry fails the job.
#include "game/app/area/AreaGUIControls.h"
#include "game/gui/framework/uAppGUI.h"

class uSaveDataGUI : public uAppGUI, public cSaveDataControl {
    KX_DECLARE_CLASS(uSaveDataGUI)

public:
    enum Routine : u8 { IDLE = 0, LOAD_SYSTEM = 2, LOAD_SLOT = 3, CREATE_SYSTEM = 9 };
    static constexpr s32 SYSTEM_SLOT = 99;

    void buildPropertyList(KxPropertyList& list) override;
    // No layout of its own.
    void init() override {}
    void move() override;

    void runRoutine(u8 routine, s32 slot) override;
    bool isRedo() const override { return mRedo; }
    bool isFound() const override { return mFound; }
    bool isErrorShown() const override { return mErrorShown; }

    // ---- Save jobs (no dialogs) ----
    void startSaveSystem(bool retry);
    void startSaveGame(u32 slot, bool retry);
    bool isJobDone() const { return mJob == JOB_DONE; }
    bool isJobFailed() const { return mJobFailed; }
    bool isRetryRequested() const { return mRetryRequested; }

    s32 mSlot = SYSTEM_SLOT;
    bool mRedo = false;
    bool mFound = false;
    bool mErrorShown = false;

private:
    enum Job : u8 { JOB_NONE = 0, JOB_RUNNING = 1, JOB_DONE = 2 };
    enum Phase : u8 { PHASE_REQUEST = 0, PHASE_LOADING = 1, PHASE_CREATING = 2 };
    void stepRoutine(u8 routine);
    void startLoad(u8 routine);
    void finishLoad(u8 routine);
    void endRoutine();
    void stepJob();

    u8 mPhase = PHASE_REQUEST;
    u8 mJob = JOB_NONE;
    bool mJobRetry = false;
    bool mJobFailed = false;
    bool mRetryRequested = false;
};
