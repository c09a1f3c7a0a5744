#pragma once
// What the area tests share: the game systems the areas reach (units,
// launcher, flags, scenario, effects, filters, the faders, the GUI registry,
// the save data and the area manager), a frame of the area manager and the
// units, and stand-ins for the GUIs the screens drive, each with the
// control the screens ask for.
#include <gtest/gtest.h>

#include <new>

#include "game/app/area/AreaGUIControls.h"
#include "game/app/area/ScreenAreas.h"
#include "game/app/area/cJumpRequest.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/support/PairCaptureSupport.h"
#include "game/app/sAppSaveData.h"
#include "game/support/ScreenTestSupport.h"

namespace nAreaTest {

using nScreenTest::Owned;

inline sAppGUI* makeAppGUI() {
    void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
    // A tag pool that holds the dialog's question beside the screens' texts.
    return ::new (block) sAppGUI(sGUI::Settings{4096, 1024, 1024, 0});
}

class AreaSystems : public nScreenTest::ScreenSystems {
public:
    AreaSystems() { mpFade->createFaders(); }
    // Frames of the area manager, each followed by the units' move pass and
    // the draw pass's share of a pair-reasoning freeze.
    void frame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mpAreas->update();
            step();
            nPairCaptureTest::drawCapture();
        }
    }
    // The stack's classes, bottom first.
    std::vector<KxDTI*> stack() const {
        std::vector<KxDTI*> classes;
        for (s32 slot = 0; slot < mpAreas->getAreaPt(); ++slot) classes.push_back(mpAreas->getArea(slot)->getDTI());
        return classes;
    }
    cJumpRequest& request() { return mpSave->getJumpRequest(); }
    uMasterFader* master() const { return mpFade->getMasterFader(); }

    Owned<sAppGUI> mpGUI{makeAppGUI()};
    Owned<sAppSaveData> mpSave{kxNew<sAppSaveData>()};
    Owned<sAppArea> mpAreas{kxNew<sAppArea>()};
};

// ---- GUI stand-ins ----

class uTestLoadingIcon : public cUnit, public cLoadingIconControl {
    KX_DECLARE_CLASS(uTestLoadingIcon)

public:
    void show(bool) override { ++mShows; }
    void hide(bool) override { ++mHides; }
    u32 mShows = 0;
    u32 mHides = 0;
};

// Set up (routine 1) at once; its sequence ends (routine 5) when started.
class uTestStartupTitle : public cUnit, public cStartupTitleControl {
    KX_DECLARE_CLASS(uTestStartupTitle)

public:
    uTestStartupTitle() { mRno = 1; }
    void start() override { mRno = 5; }
};

// Runs (routine 2) while the frames it is ticked stay within its length.
class uTestLogo : public cUnit, public cLogoControl {
    KX_DECLARE_CLASS(uTestLogo)

public:
    uTestLogo() { mRno = 1; }
    void start(f32 frames) override {
        mLength = frames;
        mElapsed = 0.0f;
        mRno = 2;
    }
    void tick() {
        if (mRno != 2) return;
        mElapsed += 1.0f;
        if (mElapsed > mLength) mRno = 1;
    }
    bool isSkippable() const override { return mElapsed >= 15.0f; }
    bool isFinished() const override { return mRno != 2; }
    f32 mLength = 0.0f;
    f32 mElapsed = 0.0f;
};

// Opens and closes at once; answers `mAnswer`.
class uTestDialog : public cUnit, public cSysMsgControl {
    KX_DECLARE_CLASS(uTestDialog)

public:
    // Mode 2 waits to be closed; the other modes are answered at once.
    void open(s32 message, s32 answerMode, s32, bool, s32) override {
        mMessages.push_back(message);
        mRno = answerMode == 2 ? 1 : 0;
    }
    s32 getResult() const override { return mAnswer; }
    void close(bool) override { mRno = 0; }
    bool isBusy() const override { return false; }
    void reloadTexts() override { ++mReloads; }
    std::vector<s32> mMessages;
    s32 mAnswer = 2;
    u32 mReloads = 0;
};

// Each request is done in the frame it is filed and recorded by its
// routine number (2 system file, 3 slot check, 9 create); a slot is found
// when its bit is set in `mFoundSlots`, the system file when `mSystemFound` is.
class uTestSaveData : public cUnit, public cSaveDataControl {
    KX_DECLARE_CLASS(uTestSaveData)

public:
    void requestLoadSystem() override { record(2, mSystemFound); }
    void requestCheckSlot(s32 slot) override { record(3, ((mFoundSlots >> slot) & 1u) != 0); }
    void requestCreateSystem() override { record(9, false); }
    bool isFailed() const override { return mFailed; }
    bool isFileFound() const override { return mFound; }
    bool isReplaced() const override { return false; }
    std::vector<u8> mRoutines;
    u32 mFoundSlots = 0;
    bool mSystemFound = false;
    bool mFound = false;
    // Every request ends as failed.
    bool mFailed = false;

private:
    void record(u8 routine, bool found) {
        mRoutines.push_back(routine);
        mFound = found;
    }
};

}  // namespace nAreaTest
