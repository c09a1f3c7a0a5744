// The sub-panel's buttons over the sample button layout: the touch state's
// hold, click, slide and repeat flags, the pointer state holder's bounds,
// the display-state chain frame by frame, the command button's procedure,
// idle look, blink, disable and press test by kind, and the saved records.
#include "game/gui/subpanel/cSubPanelButton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/gui/investigation/uMoveSubGUI.h"
#include "game/gui/subpanel/cSubPanelButtonIOS.h"
#include "game/gui/subpanel/cSubPanelChoiceButton.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/instance/cGUIInstNull.h"

// A plain sub-panel over the button layout.
class uButtonTestPanel : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uButtonTestPanel)

public:
    explicit uButtonTestPanel(uSubPanelCtrlGUI* owner = nullptr) : uSubPanelBaseGUI(owner, nSampleData::kSubPanelButtonLayout) {}
};
KX_DEFINE_CLASS(uButtonTestPanel, uSubPanelBaseGUI, 0);

namespace {

using namespace nSubPanelTest;
using B = cSubPanelButton;

class SubPanelButtonTest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        mpPanel = makePanel<uButtonTestPanel>();
        mpInst = mpPanel->findInstance(nSampleData::kButtonInstances[0]);
        ASSERT_NE(mpInst, nullptr);
        mButton.init(mpPanel, mpInst);
        mButton.mTouch.bind(mpPanel, mpInst);
    }
    // The centre of the first button.
    f32 onX() const { return nSampleData::kButtonX + nSampleData::kButtonWidth / 2; }
    f32 onY() const { return nSampleData::kButtonY + nSampleData::kButtonHeight / 2; }
    f32 offX() const { return onX() + nSampleData::kButtonStep; }
    // One frame in the panel's order: the touch update, the sequence chain,
    // the procedure, then the layout's clocks.
    void frame(const Mouse& mouse, u32 key = sAppPad::BUTTON_NUM) {
        input(mouse);
        triggerOnly(key);
        mButton.mTouch.updateHit(false);
        mButton.stepAnimation();
        mButton.update();
        mpPanel->advanceFrame(1.0f);
        place(mpPanel);
    }
    // The button shown and idle in its normal look.
    void show() {
        mButton.mProc = B::PROC_APPEAR;
        for (u32 f = 0; f < 20 && !(mButton.mProc == B::PROC_IDLE && mButton.mRno == 0); ++f) frame(noPointer());
        ASSERT_EQ(mButton.mProc, B::PROC_IDLE);
        ASSERT_EQ(mButton.getSequenceId(), 1u);
    }

    uButtonTestPanel* mpPanel = nullptr;
    cGUIInstance* mpInst = nullptr;
    B mButton;
};

TEST_F(SubPanelButtonTest, AHeldButtonRepeatsInThe32ndFrameThenEvery11) {
    std::vector<u32> pulses;
    for (u32 f = 1; f <= 60; ++f) {
        frame(pointer(onX(), onY(), true, f == 1));
        ASSERT_TRUE(mButton.mTouch.isHeld()) << f;
        if (mButton.mTouch.isRepeatPulse()) pulses.push_back(f);
        if (f == 1) {
            EXPECT_TRUE(mButton.mTouch.isPressedNow());
            EXPECT_TRUE(mButton.mTouch.isFreshPress());
        }
    }
    EXPECT_EQ(pulses, (std::vector<u32>{32, 43, 54}));
    EXPECT_TRUE(mButton.mTouch.isPointerOn()) << "a hit is what the button panel reports as touched";
    frame(pointer(onX(), onY(), false));
    EXPECT_TRUE(mButton.mTouch.isClicked());
    EXPECT_EQ(mButton.mTouch.mFlag[0], u32(cSubPanelButtonTouch::FLAG_CLICKED));
}

TEST_F(SubPanelButtonTest, AHoldSlidingOnCanClickAndOneSlidingOffCannot) {
    frame(pointer(offX(), onY(), true, true));
    EXPECT_EQ(mButton.mTouch.mFlag[0], 0u);
    frame(pointer(onX(), onY(), true));
    EXPECT_TRUE(mButton.mTouch.isHeld());
    EXPECT_TRUE(mButton.mTouch.isPressedNow()) << "sliding on counts as a first frame";
    EXPECT_FALSE(mButton.mTouch.isFreshPress());
    frame(pointer(onX(), onY(), false));
    EXPECT_TRUE(mButton.mTouch.isClicked());

    frame(pointer(onX(), onY(), true, true));
    frame(pointer(offX(), onY(), true));
    EXPECT_TRUE(mButton.mTouch.isCancelled());
    EXPECT_FALSE(mButton.mTouch.isHeld());
    frame(pointer(offX(), onY(), true));
    EXPECT_FALSE(mButton.mTouch.isCancelled()) << "bit 3 lasts one frame";
    frame(pointer(offX(), onY(), false));
    EXPECT_FALSE(mButton.mTouch.isClicked());
    // A disabled touch clears its flags at the next update.
    frame(pointer(onX(), onY(), true, true));
    mButton.setDisabled(true);
    frame(pointer(onX(), onY(), true));
    EXPECT_EQ(mButton.mTouch.mFlag[0], 0u);
}

TEST(TouchCtrlTest, ItemNumbersAreComparedUnsignedAgainst32) {
    cTouchCtrl touch;
    for (u32 item : {32u, 33u, u32(-1), u32(-32)}) {
        touch.setBit(item);
        EXPECT_EQ(touch.getMask(), 0u) << item;
        EXPECT_FALSE(touch.isClicked(item));
    }
    touch.setBit(31);
    EXPECT_EQ(touch.getMask(), 1u << 31);
    touch.clearBit(32);
    EXPECT_EQ(touch.getMask(), 1u << 31);
}

TEST_F(SubPanelButtonTest, SettingTheSameStateDoesNothingAndAStateWithoutSequencesIdlesInTheThirdFrame) {
    mButton.setState(0, false);
    EXPECT_EQ(mButton.mRno, 0);
    EXPECT_EQ(mButton.mStateOld, 0) << "state 0 again changes nothing";
    for (s32 refused : {-1, 12, 1000}) {
        mButton.setState(refused, false);
        EXPECT_EQ(mButton.getState(), 0) << refused;
    }
    show();
    mButton.mProc = B::PROC_HIDDEN;  // no procedure: the chain alone
    mButton.setState(B::STATE_NORMAL, false);
    EXPECT_EQ(mButton.mRno, 0);
    mButton.setState(B::STATE_TOUCHED, false);
    std::vector<u32> sequences;
    for (u32 f = 0; f < 3; ++f) {
        mButton.stepAnimation();
        sequences.push_back(mButton.getSequenceId());
    }
    EXPECT_EQ(sequences, (std::vector<u32>{1, 1, 10006}));
    EXPECT_EQ(mButton.mRno, 0);
}

TEST_F(SubPanelButtonTest, TheProcedureAppearsIdlesLeavesAndHides) {
    std::vector<u32> sequences;
    mButton.mProc = B::PROC_APPEAR;
    for (u32 f = 0; f < 14; ++f) {
        frame(noPointer());
        sequences.push_back(mButton.getSequenceId());
    }
    // The hidden state's leave (10012, 3 frames), the appear (2, 3 frames),
    // the state change to normal (frames 9-12), then the normal idle.
    EXPECT_EQ(sequences, (std::vector<u32>{10012, 10012, 10012, 10012, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1}));
    EXPECT_EQ(mButton.mProc, B::PROC_IDLE);
    EXPECT_TRUE(mButton.isVisible());
    EXPECT_FALSE(mButton.isBusy());
    // Held on the button the look is 4; the lock flag keeps it normal.
    frame(pointer(onX(), onY(), true, true));
    frame(pointer(onX(), onY(), true));
    EXPECT_EQ(mButton.getState(), B::STATE_TOUCHED);
    mpFlag->setFlag(0, 39, true);
    frame(pointer(onX(), onY(), true));
    EXPECT_EQ(mButton.getState(), B::STATE_NORMAL);
    mpFlag->setFlag(0, 39, false);
    mButton.mProc = B::PROC_LEAVE;
    for (u32 f = 0; f < 10 && mButton.mProc != B::PROC_HIDDEN; ++f) frame(noPointer());
    EXPECT_EQ(mButton.mProc, B::PROC_HIDDEN);
    EXPECT_EQ(mButton.getSequenceId(), 10012u);
}

TEST_F(SubPanelButtonTest, ADecidedButtonStartsItsDecideSequenceAStepEarlierFromTheTouchedLook) {
    for (bool touched : {true, false}) {
        SCOPED_TRACE(touched);
        mButton.setState(0, false);
        show();
        if (touched) {
            frame(pointer(onX(), onY(), true, true));
            frame(pointer(onX(), onY(), true));
            mButton.stepAnimation();
            ASSERT_EQ(mButton.getState(), B::STATE_TOUCHED);
        }
        mButton.mProc = B::PROC_DECIDE;
        mButton.update();
        mButton.stepAnimation();
        EXPECT_EQ(mButton.getSequenceId() == 10009u, touched);
        mButton.stepAnimation();
        EXPECT_EQ(mButton.getSequenceId(), 10009u);
        for (u32 f = 0; f < 6; ++f) frame(noPointer());
        EXPECT_EQ(mButton.mProc, B::PROC_DECIDED);
        mButton.mProc = B::PROC_HIDDEN;
    }
}

TEST_F(SubPanelButtonTest, ABlinkingButtonReturnsToTheBlinkSequenceAtItsNormalLook) {
    show();
    mButton.setBlink(true);
    EXPECT_EQ(mButton.getSequenceId(), B::SEQ_BLINK);
    for (u32 round = 0; round < 2; ++round) {
        frame(pointer(onX(), onY(), true, true));
        for (u32 f = 0; f < 3; ++f) frame(pointer(onX(), onY(), true));
        EXPECT_EQ(mButton.getSequenceId(), 10006u) << "touched";
        for (u32 f = 0; f < 4; ++f) frame(noPointer());
        EXPECT_EQ(mButton.getSequenceId(), B::SEQ_BLINK) << round;
    }
    mButton.setBlink(false);
    EXPECT_EQ(mButton.getSequenceId(), 1u);
}

TEST_F(SubPanelButtonTest, EachKindAnswersItsOwnKeysOnly) {
    struct Case {
        s32 kind;
        u32 key;
        bool pressed;
    };
    const Case cases[] = {
        {0, 6, true},   {0, 57, true},  {0, 7, false},  {1, 2, true},   {31, 2, true},  {2, 7, true},
        {3, 58, true},  {26, 7, true},  {27, 58, true}, {5, 1, true},   {11, 1, true},  {28, 1, true},
        {6, 6, false},  {6, 7, false},  {6, 9, false},  {12, 0, false}, {25, 1, false}, {19, 57, true},
        {24, 0, true},  {24, 3, true},  {22, 33, true}, {23, 34, true}, {22, 34, false}, {29, 41, true},
        {30, 42, true}, {8, 6, false},  {13, 2, false}, {21, 0, false}, {-1, 6, false}, {32, 6, false},
        {7, 9, true},   {7, 5, false},
    };
    show();
    for (const Case& c : cases) {
        mButton.setKind(c.kind);
        input(noPointer());
        triggerOnly(c.key);
        EXPECT_EQ(mButton.isPressed(), c.pressed) << "kind " << c.kind << " key " << c.key;
    }
    // Without the panel commands the command kinds do not answer.
    mpScenario->mStatus &= ~(1u << 1);
    mButton.setKind(0);
    triggerOnly(6);
    EXPECT_FALSE(mButton.isPressed());
    EXPECT_FALSE(mButton.isKindActive());
    mpScenario->mStatus |= 1u << 1;
    EXPECT_TRUE(mButton.isKindActive());
    // Disabled, the key is blocked.
    mButton.setDisabled(true);
    EXPECT_FALSE(mButton.isPressed());
    mButton.setDisabled(false);
    EXPECT_TRUE(mButton.isPressed());
    // Only shown and idle buttons answer.
    mButton.mProc = B::PROC_DECIDED;
    EXPECT_FALSE(mButton.isPressed());
}

// A QK scenario whose move entries answer the two move-place tests as a
// case asks.
class MoveTestScenario : public nQK::sScenario {
public:
    bool isCurrentPlaceMove(u32 n) const override { return n == mEntry && mCurrent; }
    bool isMoveMarked(u32 n) const override { return n == mEntry && mMarked; }
    u32 mEntry = 3;
    bool mCurrent = false;
    bool mMarked = true;
};

TEST_F(SubPanelButtonTest, Kind20ConfirmsAMoveOnlyToAnOpenPlaceAwayFromHereAndKind19FallsBackToIt) {
    uMoveCtrl* move = mpCtrl->getMoveCtrl();
    ASSERT_NE(move, nullptr) << "made by the controller's set-up";
    MoveTestScenario scenario;
    scenario.mStatus |= 1u << 1;
    ASSERT_EQ(sScenario::getCurrent(), &scenario);
    scenario.setRunning();
    show();
    struct Case {
        s32 kind;
        s32 selected;
        bool busy, current, marked;
        u32 key;
        bool pressed;
    };
    const Case cases[] = {
        {20, 3, false, false, true, 0, true},   {20, 3, false, false, true, 3, true},
        {20, 3, false, false, true, 6, false},  {20, 3, true, false, true, 0, false},
        {20, 3, false, true, true, 0, false},   {20, 3, false, false, false, 0, false},
        {20, 2, false, false, true, 0, false},  {20, -1, false, false, true, 0, false},
        {19, 3, false, false, true, 3, true},   {19, 3, false, false, false, 3, false},
        {19, 3, true, false, true, 6, true},    {19, 3, true, false, true, 57, true},
    };
    for (const Case& c : cases) {
        mButton.setKind(c.kind);
        ASSERT_NE(move->getListGUI(), nullptr);
        move->getListGUI()->mSelected = u16(c.selected);
        move->getListGUI()->setRoutine(c.busy ? uMoveSubGUI::STATE_OPENING : uMoveSubGUI::STATE_INPUT);
        scenario.mCurrent = c.current;
        scenario.mMarked = c.marked;
        input(noPointer());
        triggerOnly(c.key);
        EXPECT_EQ(mButton.isPressed(), c.pressed) << "kind " << c.kind << " entry " << c.selected << " busy " << c.busy
                                                  << " current " << c.current << " open " << c.marked << " key " << c.key;
    }
    move->getListGUI()->setRoutine(uMoveSubGUI::STATE_INPUT);
    move->getListGUI()->mSelected = 3;
    scenario.mCurrent = false;
    scenario.mMarked = true;
    mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_MOVE].set(nullptr);
    mButton.setKind(20);
    triggerOnly(0);
    EXPECT_FALSE(mButton.isPressed()) << "no move controller, no move";
    mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_MOVE].set(move);
}

// Only the pursue panel's press holds them; the look-around cancel panel has
// no such steps.
TEST_F(SubPanelButtonTest, TheMultiWitnessPressPanelsHoldTheKeysInTheirBusySteps) {
    uSubPanelPursueGUI pursue;
    uSubPanelMimawasuCancelGUI cancel;
    // The controller's own panels go back at the end, so that it deletes them.
    cUnitRef madePursue;
    cUnitRef madeCancel;
    madePursue.set(mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_PURSUE].get());
    madeCancel.set(mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_MIMAWASU_CANCEL].get());
    mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_PURSUE].set(&pursue);
    mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_MIMAWASU_CANCEL].set(&cancel);
    show();
    mButton.setKind(0);
    for (s32 step = -1; step <= 5; ++step) {
        pursue.mState = step;
        cancel.mState = 0;
        triggerOnly(6);
        EXPECT_EQ(mButton.isPressed(), step < 2 || step > 4) << "pursue step " << step;
        pursue.mState = 0;
        cancel.mState = step;
        triggerOnly(6);
        EXPECT_TRUE(mButton.isPressed()) << "look-around cancel step " << step;
    }
    mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_PURSUE].set(madePursue.get());
    mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_MIMAWASU_CANCEL].set(madeCancel.get());
}

TEST_F(SubPanelButtonTest, Kinds12And25AnswerOnlyToAClickOfThePointer) {
    show();
    for (s32 kind : {12, 25}) {
        mButton.setKind(kind);
        frame(pointer(onX(), onY(), true, true));
        EXPECT_FALSE(mButton.isPressed());
        input(pointer(onX(), onY(), false));
        mButton.mTouch.updateHit(false);
        EXPECT_TRUE(mButton.isPressed()) << kind;
        mButton.stepAnimation();
        mButton.update();
        for (u32 f = 0; f < 4; ++f) frame(noPointer());
    }
}

TEST_F(SubPanelButtonTest, TheButtonRecordTravelsAndBadStepsRestoreAsIdle) {
    show();
    mButton.setKind(26);
    mButton.setBlink(true);
    mButton.setDisabled(true);
    mButton.setPosition(123.0f, 456.0f);
    u8 record[B::RECORD_BYTES] = {};
    mButton.storeState(record);
    s32 words[11];
    std::memcpy(words, record, sizeof(words));
    EXPECT_EQ(words[0], B::PROC_IDLE);
    EXPECT_EQ(words[1], 26);
    EXPECT_EQ(words[2], 3);
    EXPECT_EQ(words[4], B::STATE_NORMAL);

    B other;
    other.init(mpPanel, mpPanel->findInstance(nSampleData::kButtonInstances[1]));
    other.restoreState(record);
    EXPECT_EQ(other.mProc, B::PROC_IDLE);
    EXPECT_EQ(other.getKind(), 26);
    EXPECT_TRUE(other.isDisabled());
    EXPECT_FALSE(other.mTouch.mEnable);
    EXPECT_TRUE(other.isBlinking());
    EXPECT_EQ(other.getState(), B::STATE_NORMAL);
    EXPECT_FLOAT_EQ(other.getPosX(), 123.0f);
    EXPECT_FLOAT_EQ(other.getPosY(), 456.0f);

    struct Bad {
        u32 offset;
        s32 value;
    };
    for (Bad bad : {Bad{0, 10}, Bad{0, -1}, Bad{12, 6}, Bad{12, -7}}) {
        u8 broken[B::RECORD_BYTES];
        std::memcpy(broken, record, sizeof(broken));
        std::memcpy(broken + bad.offset, &bad.value, 4);
        std::memcpy(broken + 16, &bad.value, 4);  // a display state outside 0-11 too
        B restored;
        restored.init(mpPanel, mpPanel->findInstance(nSampleData::kButtonInstances[2]));
        restored.restoreState(broken);
        EXPECT_GE(restored.mProc, 0);
        EXPECT_LT(restored.mProc, B::PROC_NUM);
        EXPECT_GE(restored.getState(), 0);
        EXPECT_LT(restored.getState(), s32(B::STATE_NUM));
        for (u32 f = 0; f < 12; ++f) {
            restored.stepAnimation();
            restored.update();
            mpPanel->advanceFrame(1.0f);
        }
        EXPECT_EQ(restored.mRno, 0) << "no chain stays busy: " << bad.offset << " " << bad.value;
    }
}

TEST_F(SubPanelButtonTest, AChoiceButtonEasesItsVerticalMove) {
    cSubPanelChoiceButton choice;
    choice.init(mpPanel, mpPanel->findInstance(nSampleData::kButtonInstances[3]));
    struct Case {
        s32 mode;
        f32 half;
    };
    // From 0 to 80 over 4 frames, the value after 2 of them.
    for (Case c : {Case{0, 40.0f}, Case{1, 10.0f}, Case{2, 70.0f}, Case{3, 40.0f}, Case{9, 40.0f}}) {
        choice.setPosition(5.0f, 0.0f);
        choice.startMoveY(80.0f, 4.0f, c.mode);
        EXPECT_TRUE(choice.isMovingY());
        choice.update();
        choice.update();
        EXPECT_FLOAT_EQ(choice.getPosY(), c.half) << c.mode;
        EXPECT_FLOAT_EQ(choice.getPosX(), 5.0f);
        choice.update();
        choice.update();
        EXPECT_FLOAT_EQ(choice.getPosY(), 80.0f);
        EXPECT_FALSE(choice.isMovingY()) << "at rest once the duration is reached";
    }
}

TEST_F(SubPanelButtonTest, TheTouchPortButtonStepsItsOwnMachine) {
    cSubPanelButtonIOS button;
    button.update();  // without an instance nothing happens
    EXPECT_EQ(button.mProc, 0);
    cGUIInstance* instance = mpPanel->findInstance(nSampleData::kButtonInstances[4]);
    button.init(mpPanel, instance, "msgCommon\\UI_jpn", cSubPanelButtonIOS::NO_CAPTION);
    EXPECT_EQ(button.mpCaptionObject, nullptr);
    auto* animation = static_cast<cGUIInstAnimation*>(instance);
    // mProc, the sequence it leaves playing and the next mProc, frame by frame.
    struct Step {
        s32 proc;
        u32 sequence;
        s32 next;
    };
    button.mProc = 1;
    for (Step step : {Step{1, 2, 2}, Step{2, 2, 2}, Step{2, 2, 2}, Step{2, 2, 5}, Step{5, 1, 5}}) {
        ASSERT_EQ(button.mProc, step.proc);
        button.update();
        mpPanel->advanceFrame(1.0f);
        EXPECT_EQ(animation->getSequenceId(), step.sequence) << step.proc;
        EXPECT_EQ(button.mProc, step.next) << step.proc;
    }
    EXPECT_TRUE(button.mTouch.mEnable);
    button.mProc = 3;
    button.update();
    EXPECT_EQ(animation->getSequenceId(), 1000011u);
    EXPECT_FALSE(button.mTouch.mEnable);
    button.mProc = 10;
    button.update();
    EXPECT_EQ(animation->getSequenceId(), 3u);
    for (u32 f = 0; f < 4; ++f) {
        mpPanel->advanceFrame(1.0f);
        button.update();
    }
    EXPECT_EQ(button.mProc, 0);
}

}  // namespace
