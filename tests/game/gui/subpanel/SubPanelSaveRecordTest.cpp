// The sub-panel controller's saved record in both sets: the set's event word
// and the owners' rooms at their places, the two unwritten bytes and the
// bytes past the record as the block held them; scenario bit A(20) drops the
// saved characters at the moment of storing; a restore runs no enter and
// the stored step goes on; a record whose state words cannot be resumed
// restores state 1's enter phase; state 19 shows the index menu at once.
#include "game/gui/subpanel/cSubPanelSaveData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "tools/save_image/SaveBlockWriter.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using D = cSubPanelSaveData;

constexpr u8 kBlockByte = 0xAB;

class SubPanelSaveRecordTest : public SubPanelFixture, public ::testing::WithParamInterface<s32> {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        if (HasFatalFailure()) return;
        if (vx()) useScenarioOf(sLauncher::EPISODE_VX);
    }
    bool vx() const { return GetParam() == sLauncher::EPISODE_VX; }
    // A block's room: the record and a tail past it, every byte as a block holds it.
    std::vector<u8> store() {
        std::vector<u8> room(D::BYTES + 3, kBlockByte);
        vx() ? mpCtrl->storeVX(room.data()) : mpCtrl->storeQK(room.data());
        return room;
    }
    void restore(const std::vector<u8>& room) { vx() ? mpCtrl->restoreVX(room.data()) : mpCtrl->restoreQK(room.data()); }
    u32& eventWord() { return vx() ? mpCtrl->mEventFlagVX[0] : mpCtrl->mEventFlagQK[0]; }
    u32& otherEventWord() { return vx() ? mpCtrl->mEventFlagQK[0] : mpCtrl->mEventFlagVX[0]; }
    static s32 wordAt(const std::vector<u8>& room, u32 at) {
        s32 value;
        std::memcpy(&value, room.data() + at, 4);
        return value;
    }
    static s32 firstDifference(const std::vector<u8>& a, const std::vector<u8>& b) {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) return s32(i);
        return a.size() == b.size() ? -1 : s32(std::min(a.size(), b.size()));
    }
    static void setWord(std::vector<u8>& room, u32 at, s32 value) { std::memcpy(room.data() + at, &value, 4); }
    void setState(s32 state) {
        mpCtrl->setState(state);
        for (int f = 0; f < 120 && (mpCtrl->mState != state || mpCtrl->isChangingState()); ++f) playFrame();
        ASSERT_EQ(mpCtrl->mState, state);
    }
};

TEST_P(SubPanelSaveRecordTest, TheRecordHoldsTheSetsWordsAndLeavesTheUnwrittenBytesAsTheBlockHeldThem) {
    eventWord() = 0x1234;
    otherEventWord() = 0x9999;
    mpCtrl->mCourtOpenIndex = 7;
    mpCtrl->mMoveBackHidden = 1;
    mpCtrl->mSavedCameraState = 3;
    const std::vector<u8> room = store();
    EXPECT_EQ(wordAt(room, D::EVENT), 0x1234);
    EXPECT_EQ(wordAt(room, D::STATE), C::STATE_MESSAGE);
    EXPECT_EQ(wordAt(room, D::COURT_OPEN_INDEX), 7);
    EXPECT_EQ(room[D::MOVE_BACK_HIDDEN], 1);
    EXPECT_EQ(room[D::SAVED_CAMERA_STATE], 3);
    for (u32 at : {D::UNWRITTEN, D::UNWRITTEN + 1, D::BYTES, D::BYTES + 2}) EXPECT_EQ(room[at], kBlockByte) << at;

    // A second store of the restored controller gives the record byte for byte.
    std::vector<u8> fresh(room);
    mpCtrl->mCourtOpenIndex = 0;
    eventWord() = 0;
    restore(room);
    EXPECT_EQ(mpCtrl->mCourtOpenIndex, 7);
    EXPECT_EQ(eventWord(), 0x1234u);
    EXPECT_EQ(otherEventWord(), 0x9999u) << "only the record's set";
    EXPECT_EQ(firstDifference(store(), room), -1) << "the first byte that differs";
}

TEST_P(SubPanelSaveRecordTest, ScenarioBitA20DropsTheSavedCharactersAtTheMomentOfStoring) {
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop);
        mpCtrl->setSavedChrEntry(0, 12, 3, 4);
        mpCtrl->setSavedChrEntry(1, 13, 5, 6);
        ASSERT_EQ(mpCtrl->mSavedChrCount, 2);
        mpScenario->mStatus = drop ? mpScenario->mStatus | 1u << 20 : mpScenario->mStatus & ~(1u << 20);
        const std::vector<u8> room = store();
        EXPECT_EQ(wordAt(room, D::SAVED_CHR_COUNT), drop ? 0 : 2);
        EXPECT_EQ(wordAt(room, D::SAVED_CHR + 4), drop ? -1 : 13);
        EXPECT_EQ(wordAt(room, D::SAVED_CHR_POINT + 4), drop ? 0 : 6);
        EXPECT_EQ(mpCtrl->mSavedChrCount, drop ? 0 : 2) << "the running controller too";
        mpCtrl->setSavedChrEntry(0, 40, 1, 1);
        restore(room);
        EXPECT_EQ(mpCtrl->mSavedChr[0], drop ? -1 : 12);
        EXPECT_EQ(mpCtrl->mSavedChrAction[1], drop ? 0 : 5);
    }
}

// Stored in the middle of a state's run, it comes back in that step: no
// enter runs and the next frame continues the routine.
TEST_P(SubPanelSaveRecordTest, ARestoreRunsNoEnterAndTheStoredStepGoesOn) {
    setState(C::STATE_CROSS_EXAM);
    mpCtrl->mLocalRno = 1;
    const std::vector<u8> room = store();
    setState(C::STATE_MESSAGE);
    restore(room);
    EXPECT_EQ(mpCtrl->mState, C::STATE_CROSS_EXAM);
    EXPECT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
    playFrame();
    EXPECT_EQ(mpCtrl->mState, C::STATE_CROSS_EXAM);
    EXPECT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
    EXPECT_EQ(mpCtrl->mStatePrev, C::STATE_MESSAGE) << "as stored";
}

TEST_P(SubPanelSaveRecordTest, UnresumableStateWordsRestoreStateOnesEnterPhase) {
    struct Case {
        u32 at;
        s32 value;
    };
    for (Case c : {Case{D::STATE, 47}, Case{D::STATE_NEXT, -1}, Case{D::STATE_PREV, 1000}, Case{D::STATE_PROC, 3},
                   Case{D::STATE_PROC, -2}}) {
        SCOPED_TRACE(c.at);
        SCOPED_TRACE(c.value);
        std::vector<u8> room = store();
        setWord(room, D::LOCAL_RNO, 5);
        setWord(room, D::COURT_OPEN_LIST, 2);
        setWord(room, D::STATE_CFILE_PREV, 99);
        setWord(room, c.at, c.value);
        restore(room);
        EXPECT_EQ(mpCtrl->mState, C::STATE_MESSAGE);
        EXPECT_EQ(mpCtrl->mStateNext, C::STATE_MESSAGE);
        EXPECT_EQ(mpCtrl->mStateProc, C::PROC_ENTER);
        EXPECT_EQ(mpCtrl->mLocalRno, 0u) << "from its first step";
        EXPECT_TRUE(u32(mpCtrl->mStatePrev) < u32(C::STATE_NUM));
        EXPECT_EQ(mpCtrl->mCourtOpenList, 2) << "the other words from the record";
        EXPECT_EQ(mpCtrl->mStateCFilePrev, C::STATE_MESSAGE) << "a return state outside the catalogue";
        for (int f = 0; f < 60 && mpCtrl->isChangingState(); ++f) playFrame();
        EXPECT_FALSE(mpCtrl->isChangingState()) << "the enter ends";
    }
}

TEST_P(SubPanelSaveRecordTest, StoredInTheIndexStateTheMenuIsShownAtOnce) {
    uSubPanelDetectiveTopGUI* menu = mpCtrl->getDetectiveTopGUI();
    ASSERT_NE(menu, nullptr);
    std::vector<u8> room = store();
    setWord(room, D::STATE, C::STATE_DETECTIVE_TOP);
    setWord(room, D::STATE_NEXT, C::STATE_DETECTIVE_TOP);
    menu->close(true);
    restore(room);
    EXPECT_TRUE(menu->isShown());
}

// The save-image writer lays the record out on its own: a block it writes
// restores the fields it names, through the game's reading of the record.
TEST_P(SubPanelSaveRecordTest, TheSaveImageWritersRecordFieldsComeBackInTheController) {
    const std::string set = vx() ? "vx-subpanel." : "qk-subpanel.";
    const std::vector<std::string> values = {set + "event=0x40",      set + "state=4",           set + "state-next=4",
                                             set + "state-prev=1",    set + "local-rno=1",       set + "court-open-index=5",
                                             set + "saved-chr-count=2", set + "saved-chr.1=13",  set + "saved-chr-point.1=6",
                                             set + "saved-camera-state=2"};
    std::vector<u8> block;
    std::string error;
    EXPECT_FALSE(nSaveBlock::writer::gameBlock({set + "saved-chr.2=1"}, block, error)) << "past the two entries";
    ASSERT_TRUE(nSaveBlock::writer::gameBlock(values, block, error)) << error;
    const u32 at = 16 + (vx() ? D::AT_VX : D::AT_QK);
    vx() ? mpCtrl->restoreVX(block.data() + at) : mpCtrl->restoreQK(block.data() + at);
    EXPECT_EQ(eventWord(), 0x40u);
    EXPECT_EQ(mpCtrl->mState, C::STATE_CROSS_EXAM);
    EXPECT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
    EXPECT_EQ(mpCtrl->mLocalRno, 1u);
    EXPECT_EQ(mpCtrl->mCourtOpenIndex, 5);
    EXPECT_EQ(mpCtrl->mSavedChrCount, 2);
    EXPECT_EQ(mpCtrl->mSavedChr[1], 13);
    EXPECT_EQ(mpCtrl->mSavedChrPoint[1], 6);
    EXPECT_EQ(mpCtrl->mSavedCameraState, 2u);
}

// Stored at the listed points of a chapter, the record comes back in a fresh
// controller in the stored state and phase, a second store gives it byte for
// byte, and the controller plays on.
TEST_P(SubPanelSaveRecordTest, AFreshControllerResumesEachStoredStateAndStoresItAgainByteForByte) {
    for (s32 state : {C::STATE_MESSAGE, C::STATE_CROSS_EXAM, C::STATE_MULTI_PURSUE, C::STATE_TALK, C::STATE_BACKLOG,
                      C::STATE_BATTLE, C::STATE_PAIR_REASONING, C::STATE_POINT_OUT}) {
        SCOPED_TRACE(state);
        if (state != C::STATE_MESSAGE) setState(state);
        const std::vector<u8> room = store();
        const s32 proc = mpCtrl->mStateProc;
        const u32 step = mpCtrl->mLocalRno;
        ASSERT_NO_FATAL_FAILURE(reopenController());
        restore(room);
        EXPECT_EQ(mpCtrl->mState, state);
        EXPECT_EQ(mpCtrl->mStateProc, proc);
        EXPECT_EQ(mpCtrl->mLocalRno, step);
        std::vector<u8> again = store();
        EXPECT_EQ(firstDifference(again, room), -1) << "the first byte that differs";
        for (int f = 0; f < 10; ++f) playFrame();
        EXPECT_TRUE(u32(mpCtrl->mState) < u32(C::STATE_NUM));
        mpCtrl->setState(C::STATE_MESSAGE);
        for (int f = 0; f < 120 && (mpCtrl->mState != C::STATE_MESSAGE || mpCtrl->isChangingState()); ++f) playFrame();
        ASSERT_EQ(mpCtrl->mState, C::STATE_MESSAGE) << "plays on to the message state";
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SubPanelSaveRecordTest, ::testing::Values(sLauncher::EPISODE_QK, sLauncher::EPISODE_VX));

}  // namespace
