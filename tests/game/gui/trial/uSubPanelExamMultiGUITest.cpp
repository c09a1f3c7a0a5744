// The multi-witness panel over the sample data's "exam_sub00", owned by
// the controller: its set-up and icon counts, the cursor's glide, the way
// back with pad button 1, the drag threshold, the marks, the state
// requests and the saved record.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "game/app/sAutoPlay.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/setqk/stage/uScene.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using M = uSubPanelExamMultiGUI;

constexpr s32 kWitnesses[3] = {7, 9, 11};
constexpr u32 kPageEnd = uSubPanelPageClearGUI::PLAYER_PAGE_END;

class ExamMultiTest : public SubPanelFixture {
protected:
    M& multi() { return *mpCtrl->getExamMultiGUI(); }
    static u32 sequenceOf(const cGUIInstAnimation* part) { return part != nullptr ? part->getSequenceId() : 0; }
    // Three witnesses; the speaker (witness 0) waits at a page end.
    void useWitnesses(s32 set) {
        runTalker(set, kWitnesses[0], kPageEnd);
        for (u32 i = 0; i < 3; ++i) mpScenario->setStand(i, s32(i) + 1, kWitnesses[i]);
    }
    // The multi-witness state with the panel at rest on the speaker.
    void enterMultiExam() {
        mpCtrl->setState(C::STATE_MULTI_EXAM);
        for (u32 f = 0; f < 40 && (mpCtrl->isChangingState() || multi().mStat != M::STAT_REST); ++f) playFrame();
        ASSERT_EQ(mpCtrl->mState, C::STATE_MULTI_EXAM);
        ASSERT_EQ(multi().mStat, u32(M::STAT_REST));
        place(&multi());
    }
    // Frames after the one that starts a move with `key` until the cursor rests.
    u32 framesUntilRest(u32 key) {
        playFrame(key);
        u32 frames = 0;
        while (multi().mStat != M::STAT_REST && frames < 30) {
            playFrame();
            ++frames;
        }
        return frames;
    }
    void untilSettled() {
        for (int f = 0; f < 40 && mpCtrl->isChangingState(); ++f) playFrame();
    }
};

TEST_F(ExamMultiTest, SetUpFindsEveryPartAndIconCountsOutsideTwoToSixAreIgnored) {
    ASSERT_NE(multi().mpTalk, nullptr);
    ASSERT_NE(multi().mpNullSub, nullptr);
    for (u32 i = 0; i < M::SLOT_NUM; ++i) {
        ASSERT_NE(multi().mpIcons[i], nullptr) << i;
        ASSERT_NE(multi().mpMarks[i], nullptr) << i;
        EXPECT_FALSE(multi().mpMarks[i]->getVisible());
    }
    EXPECT_EQ(multi().mIconNum, 2u);
    EXPECT_EQ(multi().mpBar, multi().findInstance("i_bar_2"));
    EXPECT_FLOAT_EQ(multi().mpNullSub->getPosY(), 608.0f);
    EXPECT_FALSE(multi().isShown());
    EXPECT_EQ(multi().mStat, u32(M::STAT_HIDDEN));
    const struct {
        s32 count;
        u32 kept;
        const char* bar;
    } cases[] = {{6, 6, "i_bar_6"}, {1, 6, "i_bar_6"}, {7, 6, "i_bar_6"}, {3, 3, "i_bar_3"}, {-2, 3, "i_bar_3"}};
    for (const auto& c : cases) {
        multi().setIconCount(c.count);
        EXPECT_EQ(multi().mIconNum, c.kept) << c.count;
        EXPECT_EQ(multi().mpBar, multi().findInstance(c.bar)) << c.count;
    }
}

// From the speaker one slot right: six frames of glide, then the pursue
// state; pad button 1 glides back and asks for state 7 again. Both sets.
TEST_F(ExamMultiTest, OneSlotRightGlidesSixFramesAsksForPursueAndButtonOneComesBack) {
    for (s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        SCOPED_TRACE(set);
        useWitnesses(set);
        multi().setIconCount(3);
        enterMultiExam();
        ASSERT_EQ(multi().getCursorPos(), 0);
        playFrame(59);
        ASSERT_EQ(multi().mStat, u32(M::STAT_GLIDE));
        EXPECT_TRUE(multi().isCursorMoving());
        EXPECT_EQ(sequenceOf(multi().mpCursor), u32(M::SEQ_MOVING));
        u32 frames = 0;
        while (multi().mStat != M::STAT_REST && frames < 30) {
            playFrame();
            ++frames;
        }
        EXPECT_EQ(frames, 6u);
        EXPECT_EQ(multi().getCursorPos(), 1);
        EXPECT_FLOAT_EQ(multi().mpCursor->getPosX(), nSampleData::kExamIconX + nSampleData::kExamIconStep);
        EXPECT_TRUE(multi().mIsCursorMoving);
        untilSettled();
        EXPECT_EQ(mpCtrl->mState, C::STATE_MULTI_PURSUE);
        EXPECT_EQ(framesUntilRest(1), 6u);
        EXPECT_EQ(multi().getCursorPos(), 0);
        EXPECT_FALSE(multi().mIsCursorMoving);
        untilSettled();
        EXPECT_EQ(mpCtrl->mState, C::STATE_MULTI_EXAM);
        mpCtrl->setState(C::STATE_MESSAGE);
        untilSettled();
    }
}

// Auto clear's choice target is the witness the cursor rests on; a glide
// leaves the last one.
TEST_F(ExamMultiTest, TheRestingCursorIsAutoClearsChoiceTarget) {
    sAutoPlay* autoPlay = kxNew<sAutoPlay>();
    useWitnesses(sLauncher::EPISODE_QK);
    multi().setIconCount(3);
    enterMultiExam();
    autoPlay->mChoiceTarget = 5;
    playFrame();
    EXPECT_EQ(autoPlay->mChoiceTarget, 0) << "the speaker";
    playFrame(59);
    autoPlay->mChoiceTarget = 5;
    playFrame();
    EXPECT_TRUE(multi().mIsCursorMoving);
    EXPECT_EQ(autoPlay->mChoiceTarget, 5) << "not while the cursor moves";
    kxDelete(autoPlay);
    mpCtrl->setState(C::STATE_MESSAGE);
    untilSettled();
}

TEST_F(ExamMultiTest, TheWheelAndPadStopAtTheEndsAndNothingMovesAwayFromANonSpeaker) {
    useWitnesses(sLauncher::EPISODE_QK);
    enterMultiExam();
    playFrame(60);
    EXPECT_EQ(multi().mStat, u32(M::STAT_REST)) << "no slot left of 0";
    multi().mCursorPos = multi().mCursorPosNext = 1;
    playFrame(59);
    EXPECT_EQ(multi().mStat, u32(M::STAT_REST)) << "away from the speaker without a move: no input";
}

// A drag starts only 5 pixels from the touch point.
TEST_F(ExamMultiTest, ADragStartsOnlyFivePixelsFromTheTouchPoint) {
    useWitnesses(sLauncher::EPISODE_QK);
    enterMultiExam();
    const f32 x = nSampleData::kExamIconX + 10.0f;
    const f32 y = nSampleData::kExamIconY - nSampleData::kExamCursorRise + 10.0f;
    playFrame(sAppPad::BUTTON_NUM, pointer(x, y, false));
    playFrame(sAppPad::BUTTON_NUM, pointer(x, y, true, true));
    EXPECT_EQ(multi().mCursorTouchStartX, s32(x));
    playFrame(sAppPad::BUTTON_NUM, pointer(x + 4.0f, y, true));
    EXPECT_EQ(multi().mStat, u32(M::STAT_REST)) << "4 pixels";
    playFrame(sAppPad::BUTTON_NUM, pointer(x + 5.0f, y, true));
    EXPECT_EQ(multi().mStat, u32(M::STAT_DRAG)) << "5 pixels";
}

// Dragged a third of the way to the next icon and released: the cursor
// glides back to the nearer icon; past half way it glides on.
TEST_F(ExamMultiTest, AReleasedDragGlidesToTheNearerIcon) {
    for (const auto& c : {std::pair{0.3f, 0}, std::pair{0.7f, 1}}) {
        useWitnesses(sLauncher::EPISODE_QK);
        enterMultiExam();
        const f32 x = nSampleData::kExamIconX + 10.0f;
        const f32 y = nSampleData::kExamIconY - nSampleData::kExamCursorRise + 10.0f;
        const f32 to = nSampleData::kExamIconX + nSampleData::kExamIconStep * c.first;
        playFrame(sAppPad::BUTTON_NUM, pointer(x, y, false));
        playFrame(sAppPad::BUTTON_NUM, pointer(x, y, true, true));
        playFrame(sAppPad::BUTTON_NUM, pointer(x + 20.0f, y, true));
        ASSERT_EQ(multi().mStat, u32(M::STAT_DRAG));
        playFrame(sAppPad::BUTTON_NUM, pointer(to, y, true));
        EXPECT_FLOAT_EQ(multi().mpCursor->getPosX(), to) << "the cursor follows the pointer";
        EXPECT_NEAR(multi().mCursorMoveRate, c.first, 1e-3f);
        playFrame(sAppPad::BUTTON_NUM, pointer(to, y, false));
        EXPECT_EQ(multi().mCursorPosNext, c.second) << c.first;
        for (u32 f = 0; f < 10 && multi().mStat != M::STAT_REST; ++f) playFrame();
        EXPECT_EQ(multi().getCursorPos(), c.second) << c.first;
        EXPECT_FLOAT_EQ(multi().mpCursor->getPosX(), nSampleData::kExamIconX + nSampleData::kExamIconStep * f32(c.second));
        mpCtrl->setState(C::STATE_MESSAGE);
        untilSettled();
    }
}

// A zero screen scale or SclX leaves the dragged cursor where it is.
TEST_F(ExamMultiTest, TheDragNeverDividesByAZeroScale) {
    useWitnesses(sLauncher::EPISODE_QK);
    enterMultiExam();
    multi().mpNull->setSclX(0.0f);
    multi().mStat = M::STAT_DRAG;
    multi().mIsCursorMoving = true;
    const f32 before = multi().mpCursor->getPosX();
    playFrame(sAppPad::BUTTON_NUM, pointer(900.0f, 600.0f, true));
    EXPECT_FLOAT_EQ(multi().mpCursor->getPosX(), before);
}

TEST_F(ExamMultiTest, MarksRiseOnlyOverAWitnessAndCloseMarkWithoutOneAnswersMinusOne) {
    useWitnesses(sLauncher::EPISODE_QK);
    // Three icons: the state icons past the count stand still, their marks too.
    multi().setIconCount(3);
    enterMultiExam();
    EXPECT_EQ(multi().closeMark(), -1);
    multi().raiseMarkQK(99);
    EXPECT_EQ(multi().mMarkIndex, -1) << "no witness slot";
    EXPECT_FALSE(multi().mMarkActive);
    multi().raiseMarkVX(kWitnesses[2]);
    ASSERT_EQ(multi().mMarkIndex, 2);
    EXPECT_TRUE(multi().mMarkActive);
    EXPECT_EQ(multi().getMarkState(), u32(M::MARK_APPEARING));
    EXPECT_TRUE(multi().mpMarks[2]->getVisible());
    EXPECT_EQ(multi().mpMarks[2]->getChildSequenceId(), u32(M::SEQ_APPEAR));
    for (u32 f = 0; f < 8; ++f) playFrame();
    EXPECT_EQ(multi().mpMarks[2]->getChildSequenceId(), u32(M::SEQ_IDLE));
    EXPECT_EQ(multi().closeMark(), 0);
    for (u32 f = 0; f < 8; ++f) playFrame();
    EXPECT_EQ(multi().mMarkIndex, -1);
    EXPECT_FALSE(multi().mMarkActive);
    EXPECT_FALSE(multi().mpMarks[2]->getVisible());
}

TEST_F(ExamMultiTest, TheRecordRoundTripsAndDamagedSlotsMarksAndModesRestoreInRange) {
    struct Case {
        s32 count, cursor, next, mark, tutorial;
        s32 wantCursor, wantNext, wantMark, wantTutorial;
        const char* what;
    };
    const Case cases[] = {
        {4, 3, 2, 1, 2, 3, 2, 1, 2, "in range"},
        {4, 4, -1, 6, 3, 0, 0, -1, 0, "past the icons, mark and mode"},
        {2, 5, 1, -2, -1, 0, 1, -1, 0, "below the ranges"},
    };
    for (const Case& c : cases) {
        u8 record[M::RECORD_BYTES] = {};
        std::memcpy(record + 0, &c.count, 4);
        std::memcpy(record + 4, &c.cursor, 4);
        std::memcpy(record + 8, &c.next, 4);
        std::memcpy(record + 12, &c.mark, 4);
        std::memcpy(record + 16, &c.tutorial, 4);
        record[20] = 1;
        record[23] = 1;
        multi().restoreState(record);
        EXPECT_EQ(multi().mIconNum, u32(c.count)) << c.what;
        EXPECT_EQ(multi().mCursorPos, c.wantCursor) << c.what;
        EXPECT_EQ(multi().mCursorPosNext, c.wantNext) << c.what;
        EXPECT_EQ(multi().mMarkIndex, c.wantMark) << c.what;
        EXPECT_EQ(multi().mTutorialMode, c.wantTutorial) << c.what;
        EXPECT_EQ(multi().mStat, u32(M::STAT_REST));
        EXPECT_TRUE(multi().isShown());
        u8 out[M::RECORD_BYTES] = {};
        multi().storeState(out);
        EXPECT_EQ(std::memcmp(out + 4, &c.wantCursor, 4), 0) << c.what;
        EXPECT_EQ(out[20], 1);
        EXPECT_EQ(out[23], 1);
    }
}

// A stage that shows no witness (here one without a layout, read as a
// covered stage is): bar 7, the disabled looks, cursor and talk marker off,
// and the panel not drawn.
TEST_F(ExamMultiTest, WithoutAWitnessInViewTheBarShowsSevenAndCursorAndTalkMarkerGoOff) {
    useWitnesses(sLauncher::EPISODE_QK);
    enterMultiExam();
    auto* scene = kxNew<nQK::uScene>();
    mpScenario->setScene(scene);
    playFrame();
    EXPECT_EQ(sequenceOf(multi().mpBar), u32(M::SEQ_NO_WITNESS));
    EXPECT_EQ(sequenceOf(multi().mpCursor), u32(M::SEQ_OFF));
    EXPECT_EQ(sequenceOf(multi().mpTalk), u32(M::SEQ_OFF));
    for (u32 i = 0; i < M::SLOT_NUM; ++i) EXPECT_EQ(sequenceOf(multi().mpJudges[i]), u32(M::SEQ_NO_WITNESS)) << i;
    EXPECT_TRUE(multi().mIsIconDisable);
    EXPECT_TRUE(multi().isInactive());
    EXPECT_FALSE(multi().getDraw());
    playFrame(59);
    EXPECT_EQ(multi().mStat, u32(M::STAT_REST)) << "no cursor input while the icons are disabled";
    mpScenario->setScene(nullptr);
    kxDelete(scene);
}

TEST_F(ExamMultiTest, QueriesFollowTheCursorAndTheShownBar) {
    useWitnesses(sLauncher::EPISODE_QK);
    multi().setIconCount(3);
    EXPECT_TRUE(multi().isInactive()) << "hidden";
    EXPECT_TRUE(multi().isCursorOff());
    enterMultiExam();
    EXPECT_FALSE(multi().canMoveLeft());
    EXPECT_TRUE(multi().canMoveRight());
    multi().mCursorPos = 2;
    EXPECT_TRUE(multi().canMoveLeft());
    EXPECT_FALSE(multi().canMoveRight());
    EXPECT_FALSE(multi().isPursuing());
    multi().mIsCursorMoving = true;
    EXPECT_TRUE(multi().isPursuing());
    multi().setScriptDisable(true);
    EXPECT_TRUE(multi().isScriptDisabled());
    multi().setScriptDisable(false);
    EXPECT_TRUE(multi().mChangeDrawForceFlag) << "a re-enable forces the next refresh";
}

}  // namespace
