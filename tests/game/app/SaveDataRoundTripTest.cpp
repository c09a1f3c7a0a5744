// The save data through its real sequences over the platform's local
// storage: every file saved, read back by a fresh save data's start-up
// sequence, and the auto save running on the test's clock into slot 20.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "app/support/TestedMain.h"
#include "core/io/KxCipherSettings.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoSave.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/DialogAnswerSupport.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/MenuTestSupport.h"
#include "platform/ScratchDir.h"
#include "platform/online/Online.h"
#include "platform/online/Storage.h"

namespace {

using namespace nSaveBlock;
using nScreenTest::Owned;

class SaveDataRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        nOnline::setProfileRoot(mDir.path().c_str());
        ASSERT_TRUE(nOnline::init());
        mpMain->mFps = 30.0f;
        mpMain->mDeltaTime = 30.0f;  // one second a frame
        makeSaveData();
        mSystems.setEpisodeSet(1);
        mpScenario = kxNew<nVX::sScenario>();
        mpPanel = static_cast<uSubPanelCtrlGUI*>(mSystems.mpGUI->getGUI(33));
        ASSERT_NE(mpPanel, nullptr);
        mSystems.step(1);  // its set-up makes its panels
        ASSERT_NE(mpPanel->getButtonGUI(), nullptr);
        mpPanel->getButtonGUI()->getButton(uSubPanelCtrlGUI::SAVE_BUTTON)->mProc = cSubPanelButton::PROC_IDLE;
    }
    void TearDown() override {
        kxDelete(mpScenario);
        mpAutoSave.reset();
        mpOption.reset();
        mSystems.mpGUI->closeAll();
        mSystems.step(2);
        nOnline::shutdown();
        nOnline::setStorageMissing(false);
        nOnline::setProfileRoot(nullptr);
    }
    // A fresh save data (the area systems' one), then the options over it.
    void makeSaveData() {
        mpOption.reset();
        mSystems.mpSave.reset();
        mSystems.mpSave.reset(kxNew<sAppSaveData>());
        save().setup();
        mpOption.reset(kxNew<sOption>());
    }
    sAppSaveData& save() { return *mSystems.mpSave; }
    // Frames of the units until `done`, waiting for the storage thread.
    bool runUntil(const std::function<bool()>& done) {
        for (u32 frame = 0; frame < 5000; ++frame) {
            if (done()) return true;
            mSystems.step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    // Auto-save frames (the save steps, then the units) until `done`.
    bool autoSaveUntil(const std::function<bool()>& done) {
        return runUntil([&] {
            mpAutoSave->update();
            return done();
        });
    }
    s32 finish(u32 code) {
        if (code != 0) return s32(code);
        while (save().isBusy()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return save().getResult();
    }
    // The save screen's sequence into slot n.
    void saveInto(u32 slot) {
        save().beginSave();
        save().storeAll(slot, 0, false);
        ASSERT_EQ(finish(save().saveSystem(true)), 0);
        ASSERT_EQ(finish(save().saveGame(slot, true)), 0);
        ASSERT_TRUE(save().copySummary(slot));
        save().commitSystemBuffer();
        save().endSave();
    }
    // The start-up sequence through the save-data check's routines.
    void startUp() {
        save().clearLiveSystem();
        save().clearGameWork();
        save().clearAllSummaries();
        auto* check = static_cast<uSaveDataGUI*>(mSystems.mpGUI->getGUI(19));
        ASSERT_NE(check, nullptr);
        mSystems.step();
        check->requestLoadSystem();
        ASSERT_TRUE(runUntil([&] { return check->isIdle(); }));
        ASSERT_TRUE(check->isFileFound());
        for (s32 slot = 0; slot < s32(sAppSaveData::SLOT_NUM); ++slot) {
            check->requestCheckSlot(slot);
            ASSERT_TRUE(runUntil([&] { return check->isIdle(); }));
            ASSERT_TRUE(check->isFileFound()) << slot;
        }
        mpOption->applyFromSystem();
    }
    // The auto save waits for a moment the scenario manager allows its menu
    // in: a QK manager with status-A bit 1 set allows it (the VX manager is
    // still a least form that never does).
    void useManagerWithMenuAllowed() {
        kxDelete(mpScenario);
        auto* manager = kxNew<nQK::sScenario>();
        manager->setStatusA01(true);
        mpScenario = manager;
    }
    void frame(bool paused = false) {
        mpMain->mPause = paused;
        mpMain->frameStep();
        mpMain->mDeltaTime = 30.0f;
        mpAutoSave->update();
        mSystems.step();
    }

    ScratchDir mDir;
    Owned<sMain> mpMain{kxNew<sTestedMain>()};
    nAreaTest::AreaSystems mSystems;
    Owned<sAchievement> mpAchievement{kxNew<sAchievement>()};
    Owned<sOption> mpOption;
    Owned<sAutoSave> mpAutoSave{kxNew<sAutoSave>()};
    sScenario* mpScenario = nullptr;
    uSubPanelCtrlGUI* mpPanel = nullptr;
};

TEST_F(SaveDataRoundTripTest, EveryFileComesBackThroughTheStartUpSequence) {
    // The state that outlives a game, and one game per slot.
    sAppFlag& flags = *mSystems.mpFlag;
    flags.mReadFlagVX.mRaw[1774] = 0x80000001u;
    flags.mReadFlagQK.mRaw[5] = 0x55u;
    flags.mArtNewFlag.mRaw[2] = 0x7u;
    mpAchievement->mUnlocked = 0x3Fu;
    mpOption->mPageTimeSetting = 4;
    mpOption->mKeyAssign[3] = 'P';
    mpScenario->mScenarioNo = 3;
    for (u32 slot = 0; slot < sAppSaveData::SLOT_NUM; ++slot) {
        mpScenario->mChapterNo = s32(100 + slot);
        flags.mSce02FlagVX.mRaw[0] = slot;
        saveInto(slot);
    }
    EXPECT_EQ(save().mLastSlot, 19u);
    std::vector<cSaveSlotInfo> summaries;
    for (u32 slot = 0; slot < sAppSaveData::SLOT_NUM; ++slot) summaries.push_back(*save().getSlotInfo(slot));
    const std::vector<u8> progress(save().getSystem() + PROGRESS_VX.mEpisodes, save().getSystem() + sys::OPTION_BGM);

    // A fresh save data and a cleared flag store read everything back.
    std::memset(&flags.mReadFlagVX.mRaw, 0, sizeof flags.mReadFlagVX.mRaw);
    std::memset(&flags.mReadFlagQK.mRaw, 0, sizeof flags.mReadFlagQK.mRaw);
    flags.mArtNewFlag.mRaw[2] = 0;
    mpAchievement->mUnlocked = 0;
    makeSaveData();
    EXPECT_EQ(mpOption->mPageTimeSetting, 1) << "defaults before the start-up";
    startUp();
    for (u32 slot = 0; slot < sAppSaveData::SLOT_NUM; ++slot) {
        EXPECT_EQ(std::memcmp(save().getSlotInfo(slot), &summaries[slot], sizeof summaries[slot]), 0) << slot;
        EXPECT_TRUE(save().isSlotUsed(slot));
    }
    EXPECT_EQ(save().getSlotInfo(7)->mChapterNo, 107);
    EXPECT_EQ(flags.mReadFlagVX.mRaw[1774], 0x80000001u);
    EXPECT_EQ(flags.mReadFlagQK.mRaw[5], 0x55u);
    EXPECT_EQ(flags.mArtNewFlag.mRaw[2], 0x7u);
    EXPECT_EQ(mpAchievement->mUnlocked, 0x3Fu);
    EXPECT_EQ(std::vector<u8>(save().getSystem() + PROGRESS_VX.mEpisodes, save().getSystem() + sys::OPTION_BGM), progress);
    EXPECT_EQ(save().countReachedEpisodes(), 3u);
    EXPECT_EQ(mpOption->mPageTimeSetting, 4);
    EXPECT_EQ(mpOption->mKeyAssign[3], u32('P'));
    EXPECT_TRUE(save().isSavedOnce());

    // A loaded slot makes its game flags live again.
    ASSERT_EQ(finish(save().loadGame(12)), 0);
    ASSERT_TRUE(save().isLoadedGameValid());
    save().applyLoadedGame();
    EXPECT_EQ(flags.mSce02FlagVX.mRaw[0], 12u);
}

TEST_F(SaveDataRoundTripTest, TheAutoSaveWritesSlot20AfterNineHundredSecondsOfPlay) {
    useManagerWithMenuAllowed();
    mpScenario->mScenarioNo = 1;
    mpAutoSave->reset();
    mpAutoSave->start();
    for (u32 i = 0; i < 899; ++i) frame();
    for (u32 i = 0; i < 50; ++i) frame(true);
    EXPECT_FLOAT_EQ(mpAutoSave->getTimer(), 899.0f) << "paused frames do not count";
    EXPECT_EQ(mpAutoSave->getMode(), sAutoSave::MODE_COUNTING);
    mpPanel->mBlocking = true;
    frame();
    frame();
    EXPECT_TRUE(mpAutoSave->isDue());
    EXPECT_EQ(mpAutoSave->getMode(), sAutoSave::MODE_COUNTING) << "waits for a safe moment";
    mpPanel->mBlocking = false;
    frame();
    EXPECT_EQ(mpAutoSave->getMode(), sAutoSave::MODE_SAVING);
    ASSERT_TRUE(autoSaveUntil([&] { return mpAutoSave->getMode() != sAutoSave::MODE_SAVING; }));
    EXPECT_EQ(mpAutoSave->getMode(), sAutoSave::MODE_COUNTING);
    EXPECT_EQ(mpAutoSave->getStatus(), sAutoSave::STATUS_CLEAN);
    EXPECT_FLOAT_EQ(mpAutoSave->getTimer(), 0.0f);
    EXPECT_TRUE(save().isSlotUsed(20));
    EXPECT_EQ(save().getSlotInfo(20)->mCallerValue, 1);
    EXPECT_EQ(save().mLastSlot, sAppSaveData::SLOT_NONE);
    EXPECT_TRUE(save().isSystemValid()) << "the written system block is committed";
    EXPECT_FALSE(save().isGameImageLocked());

    // A system-only save starts on the next frame without waiting for a safe moment.
    mpPanel->mBlocking = true;
    EXPECT_EQ(mpAutoSave->requestSystemSave(), 0);
    frame();
    EXPECT_EQ(mpAutoSave->getMode(), sAutoSave::MODE_SAVING);
    ASSERT_TRUE(autoSaveUntil([&] { return mpAutoSave->getMode() != sAutoSave::MODE_SAVING; }));
    EXPECT_EQ(mpAutoSave->getMode(), sAutoSave::MODE_COUNTING);
}

TEST_F(SaveDataRoundTripTest, AFailedAutoSaveRecoversThroughTheSaveLoadScreen) {
    useManagerWithMenuAllowed();
    nMenuTest::ScriptedWindows windows;
    Owned<sAppPad> pad{kxNew<sAppPad>()};
    pad->setup();
    mpAutoSave->reset();
    mpAutoSave->start();
    mpAutoSave->requestSaveOnContinue();
    // Without a key to encipher with, the save layer refuses the write (a
    // failed write of the auto-save slot itself counts as written).
    save().setKey("");
    frame();
    ASSERT_EQ(mpAutoSave->getMode(), sAutoSave::MODE_SAVING);
    // The failure message is acknowledged.
    auto* dialog = static_cast<uSysMsgGUI*>(mSystems.mpGUI->getGUI(20));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(autoSaveUntil([&] {
        pad->mReaders[0].mTrigger[uSysMsgGUI::BUTTON_DECIDE] = nDialogTest::takesAnswers(*dialog);
        return mpAutoSave->getMode() != sAutoSave::MODE_SAVING;
    }));
    pad->mReaders[0].mTrigger[uSysMsgGUI::BUTTON_DECIDE] = false;
    EXPECT_EQ(dialog->mMessageNo, uSaveDataGUI::MESSAGE_WRITE_FAILED);
    EXPECT_EQ(mpAutoSave->getMode(), sAutoSave::MODE_RECOVERING);
    EXPECT_EQ(mpAutoSave->getStatus(), sAutoSave::STATUS_RECOVERING);
    auto* screen = static_cast<uSaveLoadGUI*>(mSystems.mpGUI->peekGUI(54));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mMode, uSaveLoadGUI::MODE_AUTO_SAVE_ERROR);
    EXPECT_TRUE(mpOption->mOptionOpen);
    EXPECT_FALSE(save().isGameImageLocked());
    save().setKey(kxCipherSettings().mSaveKey);
    // The list offers a save of its own; counting resumes once the player
    // leaves it.
    for (u32 f = 0; f < 10; ++f) {
        mpAutoSave->update();
        mSystems.step();
    }
    EXPECT_EQ(screen->getRoutine(), u32(uSaveLoadGUI::ROUTINE_INPUT));
    EXPECT_EQ(mpAutoSave->getMode(), sAutoSave::MODE_RECOVERING);
    pad->mReaders[0].mTrigger[uSaveLoadGUI::BUTTON_CANCEL] = true;
    mSystems.step();
    pad->mReaders[0].mTrigger[uSaveLoadGUI::BUTTON_CANCEL] = false;
    EXPECT_EQ(screen->getResult(), uSaveLoadGUI::RESULT_CLOSED);
    ASSERT_TRUE(autoSaveUntil([&] { return mpAutoSave->getMode() == sAutoSave::MODE_COUNTING; }));
    EXPECT_FALSE(mpOption->mOptionOpen);
}

}  // namespace
