// The page-clear panel over the sample data's seven layouts: its set-up,
// the state setter's routine numbers, the layout kinds, the step's gate
// and hold time, the page and testimony states, the detail arrows and the
// saved record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/gui/framework/uMsgInput.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"

namespace {

using nSubPanelTest::SubPanelFixture;
using P = uSubPanelPageClearGUI;

class PageClearTest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        mpPanel = makePanel<P>();
    }
    void TearDown() override {
        kxDelete(mpMsgInput);
        SubPanelFixture::TearDown();
    }
    // The message input's word for the next steps.
    void setInput(u32 flags) {
        if (mpMsgInput == nullptr) mpMsgInput = kxNew<uMsgInput>();
        mpMsgInput->mFlags = flags;
    }
    // `frames` steps, each with the layout's animations advanced a frame.
    void steps(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mpPanel->step();
            mpPanel->update();
        }
    }
    // Sequences of the left icon, left base, right icon and right base (0 missing).
    std::array<u32, 4> looks() const {
        auto of = [](const cGUIInstAnimation* part) { return part != nullptr ? part->getSequenceId() : 0u; };
        return {of(mpPanel->mpInstIcon), of(mpPanel->mpInstBase), of(mpPanel->mpInstIconR), of(mpPanel->mpInstBaseR)};
    }
    // Three statements, the current one at `index`.
    void useStatementAt(u32 index) {
        for (u32 i = 0; i < 3; ++i) mpScenario->addStatement(0, 0, 0x10101 + i, 0x20 + i, 0, 0);
        mpScenario->mStatus |= 1u;
        mpScenario->setStatementIndex(index);
    }

    // The Move bit itself (the panel is not filed, so never alive).
    static bool moveOn(const P& panel) { return (panel.cUnit::getFlags() >> 10 & 1u) != 0; }

    P* mpPanel = nullptr;
    uMsgInput* mpMsgInput = nullptr;
};

TEST_F(PageClearTest, TheSetUpLoadsKindZeroHiddenAndPlaysTheDisappearIntoHiddenStateZero) {
    EXPECT_EQ(mpPanel->mResType, 0);
    EXPECT_EQ(mpPanel->mResTypePrev, P::KIND_NONE);
    EXPECT_EQ(mpPanel->mState, 9);
    EXPECT_EQ(mpPanel->mRoutineNo, 2);
    EXPECT_FALSE(mpPanel->isShown()) << "the display bit stays clear";
    ASSERT_NE(mpPanel->mpInstIcon, nullptr);
    ASSERT_NE(mpPanel->mpInstBase, nullptr);
    EXPECT_EQ(mpPanel->mpInstIconR, nullptr);
    EXPECT_FALSE(mpPanel->mpInstIcon->getMouseReaction()) << "only the bases take touches";
    EXPECT_EQ(mpPanel->mTouch.getInstance(), mpPanel->mpInstBase);
    EXPECT_EQ(looks()[0], u32(P::SEQ_OFF));
    steps();
    EXPECT_EQ(looks()[0], u32(P::SEQ_DISAPPEAR));
    steps(nSampleData::kPageClearSequenceFrames + 1);
    EXPECT_EQ(mpPanel->mState, 0);
    EXPECT_EQ(mpPanel->mRoutineNo, 0);
    EXPECT_FALSE(mpPanel->getDraw()) << "hidden after the disappear";
    EXPECT_FALSE(mpPanel->isShown());
}

// The setter's routine numbers; 14 and 15 keep the routine; outside 0-50
// only the state and drawing change.
TEST_F(PageClearTest, TheStateSetterChoosesTheRoutineNumber) {
    struct Case {
        s32 state;
        s32 routine;
    };
    const Case cases[] = {{0, 0},  {1, 1},  {4, 1},  {7, 2},  {9, 2},  {18, 1}, {19, 2}, {22, 1}, {23, 2},
                          {29, 1}, {37, 1}, {42, 2}, {44, 1}, {47, 1}, {48, 2}, {49, 1}, {50, 2}};
    for (const Case& c : cases) {
        mpPanel->mRoutineNo = 5;
        mpPanel->setStep(3);
        mpPanel->setPanelState(c.state);
        EXPECT_EQ(mpPanel->mRoutineNo, c.routine) << c.state;
        EXPECT_EQ(mpPanel->getStep(), 0u) << c.state;
    }
    for (s32 kept : {14, 15, 51, -1}) {
        mpPanel->mRoutineNo = 5;
        mpPanel->setStep(3);
        mpPanel->setMove(false);
        mpPanel->setPanelState(kept);
        EXPECT_EQ(mpPanel->mState, kept);
        EXPECT_EQ(mpPanel->mRoutineNo, 5) << kept;
        EXPECT_EQ(mpPanel->getStep(), 3u) << kept;
        EXPECT_TRUE(moveOn(*mpPanel));
        steps();
        EXPECT_EQ(mpPanel->mState, kept) << "no routine";
    }
}

TEST_F(PageClearTest, EachKindLoadsItsLayoutWithOneOrTwoPanels) {
    for (s32 kind = 0; kind < P::KIND_NUM; ++kind) {
        mpPanel->setResourceType(kind);
        const bool two = kind == 1 || kind == 2 || kind == 4 || kind == 6;
        EXPECT_EQ(mpPanel->mResType, kind);
        EXPECT_STREQ(mpPanel->getResourcePath(), P::layoutOf(kind)->mpPath);
        EXPECT_NE(mpPanel->mpInstNull, nullptr) << kind;
        EXPECT_NE(mpPanel->mpInstBase, nullptr) << kind;
        EXPECT_EQ(mpPanel->mpInstBaseR != nullptr, two) << kind;
        EXPECT_EQ(mpPanel->mTouchR.getInstance(), mpPanel->mpInstBaseR) << kind;
        EXPECT_FALSE(mpPanel->mpInstNull->getVisible()) << kind;
        EXPECT_FALSE(mpPanel->isShown()) << kind;
    }
    mpPanel->setResourceType(3);
    mpPanel->setResourceType(4);
    EXPECT_EQ(mpPanel->mResTypePrev, 3) << "kind 4 keeps the kind it replaces";
    mpPanel->setResourceType(9);
    EXPECT_EQ(mpPanel->mResType, 4) << "a kind above 6 only binds the touches again";
    EXPECT_EQ(mpPanel->mTouch.getInstance(), mpPanel->mpInstBase);
}

// State 9 in the back log's layout brings back the layout it replaced.
TEST_F(PageClearTest, TheDisappearInKindFourRestoresThePreviousKindFirst) {
    mpPanel->setResourceType(1);
    mpPanel->setResourceType(4);
    mpPanel->setPanelState(9);
    steps();
    EXPECT_EQ(mpPanel->mResType, 1);
    EXPECT_EQ(looks()[0], u32(P::SEQ_DISAPPEAR));
    EXPECT_NE(looks()[2], u32(P::SEQ_DISAPPEAR)) << "only kind 6 plays the right panel's disappear";
}

// A waiting panel (routine 0 or 1) skips its step while the controller
// changes state; a transition (routine 2) goes on.
TEST_F(PageClearTest, TheStepWaitsOnTheControllerOnlyWhileThePanelIsNotBusy) {
    mpPanel->setPanelState(6);
    mpCtrl->mStateProc = uSubPanelCtrlGUI::PROC_ENTER;
    steps();
    EXPECT_EQ(looks()[0], u32(P::SEQ_OFF)) << "state 6 did not run";
    mpPanel->setPanelState(8);
    steps();
    EXPECT_EQ(mpPanel->getStep(), 1u);
    EXPECT_EQ(looks()[0], u32(P::SEQ_APPEAR));
    mpCtrl->mStateProc = uSubPanelCtrlGUI::PROC_RUN;
    steps(nSampleData::kPageClearSequenceFrames + 1);
    EXPECT_EQ(mpPanel->mState, 1) << "no player: no page end";
}

TEST_F(PageClearTest, TheHoldTimeCountsInLayoutsZeroThreeAndFiveUntilTheRelease) {
    for (s32 kind : {0, 1, 3, 4, 5}) {
        mpPanel->setResourceType(kind);
        mpPanel->setPanelState(0);
        reader().mOn[0] = true;
        steps(3);
        const bool counts = kind == 0 || kind == 3 || kind == 5;
        EXPECT_EQ(mpPanel->mPageClearHoldTime, counts ? 3.0f : 0.0f) << kind;
        reader().mOn[0] = false;
        steps();
        EXPECT_EQ(mpPanel->mPageClearHoldTime, 0.0f) << kind;
    }
}

// Skipping entered from the complete page starts the icon at frame 10, from
// the waiting page at its beginning.
TEST_F(PageClearTest, TheSkipIconStartsAtFrameTenOnlyFromTheCompletePage) {
    mpPanel->setPanelState(1);
    steps();
    mpPanel->setPanelState(4);
    EXPECT_TRUE(mpPanel->mFromWait);
    mpPanel->step();
    EXPECT_EQ(looks()[0], u32(P::SEQ_SKIP));
    EXPECT_EQ(mpPanel->mpInstIcon->getFrame(), 10.0f);
    EXPECT_FALSE(mpPanel->mFromWait);

    mpPanel->setPanelState(2);
    steps();
    mpPanel->setPanelState(4);
    EXPECT_FALSE(mpPanel->mFromWait);
    mpPanel->step();
    EXPECT_EQ(mpPanel->mpInstIcon->getFrame(), 0.0f);
}

// The testimony's page end: back at the first statement does nothing;
// forward, and back elsewhere, press their panel.
TEST_F(PageClearTest, TheTestimonyPageEndPressesTheBackOrForwardPanel) {
    struct Case {
        u32 statement;
        u32 input;
        s32 state;
        std::array<u32, 4> looks;
    };
    const Case cases[] = {
        {0, 0x410, 22, {P::SEQ_IDLE, P::SEQ_IDLE, P::SEQ_NORMAL, P::SEQ_NORMAL}},
        {0, 0x002, 23, {P::SEQ_DECIDED, P::SEQ_IDLE, P::SEQ_DECIDED, P::SEQ_DECIDED}},
        {1, 0x010, 23, {P::SEQ_DECIDED, P::SEQ_DECIDED, P::SEQ_DECIDED, P::SEQ_IDLE}},
        {2, 0x000, 22, {P::SEQ_NORMAL, P::SEQ_NORMAL, P::SEQ_LAST_PAGE_END, P::SEQ_NORMAL}},
        {1, 0x200, 23, {P::SEQ_DECIDED, P::SEQ_IDLE, P::SEQ_DECIDED, P::SEQ_DECIDED}},
    };
    useStatementAt(0);
    for (const Case& c : cases) {
        mpScenario->setStatementIndex(c.statement);
        mpPanel->setResourceType(1);
        mpPanel->setPanelState(22);
        setInput(c.input);
        mpPanel->step();
        EXPECT_EQ(mpPanel->mState, c.state) << c.statement << " " << c.input;
        EXPECT_EQ(looks(), c.looks) << c.statement << " " << c.input;
        if (c.state == 23) {
            EXPECT_EQ(mpPanel->mRoutineNo, 2);
        }
    }
    setInput(0);
    steps(nSampleData::kPageClearSequenceFrames + 2);
    EXPECT_EQ(mpPanel->mState, 21) << "the pressed panel's play ends in the text state";
}

// The appear and disappear families end where the table says.
TEST_F(PageClearTest, TransitionsEndInTheirFollowingState) {
    struct Case {
        s32 state;
        s32 kind;
        s32 end;
        s32 endRoutine;
        bool drawn;
    };
    const Case cases[] = {
        {10, 0, 0, 0, true},  {11, 0, 1, 1, true},  {12, 0, 0, 0, true},  {13, 0, 1, 1, true}, {17, 0, 0, 0, false},
        {19, 1, 21, 1, true}, {20, 1, 0, 0, true},  {25, 0, 0, 0, true},  {26, 1, 21, 1, true}, {27, 2, 29, 1, true},
        {28, 0, 0, 0, true},  {33, 0, 0, 0, true},  {34, 2, 29, 1, true}, {35, 3, 1, 1, true},  {36, 0, 0, 0, false},
        {38, 0, 21, 1, true}, {39, 3, 1, 1, true},  {41, 3, 1, 1, true},  {42, 4, 44, 1, true}, {43, 0, 0, 0, true},
        {48, 6, 49, 1, true}, {50, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        mpPanel->setResourceType(0);
        mpPanel->setPanelState(c.state);
        steps(nSampleData::kPageClearSequenceFrames + 2);
        EXPECT_EQ(mpPanel->mResType, c.kind) << c.state;
        EXPECT_EQ(mpPanel->mState, c.end) << c.state;
        EXPECT_EQ(mpPanel->mRoutineNo, c.endRoutine) << c.state;
        EXPECT_EQ(mpPanel->getDraw(), c.drawn) << c.state;
    }
}

// State 16 sets up kind 5 without playing while the controller waits on
// the message (its states 2 and 3) and stays until it leaves them.
TEST_F(PageClearTest, TheKindFiveAppearWaitsWhileTheControllerWaitsOnTheMessage) {
    mpCtrl->mState = 2;
    mpPanel->setPanelState(16);
    steps(nSampleData::kPageClearSequenceFrames + 2);
    EXPECT_EQ(mpPanel->mResType, 5);
    EXPECT_EQ(mpPanel->mState, 16);
    EXPECT_EQ(mpPanel->mRoutineNo, 1);
    EXPECT_NE(looks()[0], u32(P::SEQ_APPEAR));
    mpCtrl->mState = 1;
    steps(nSampleData::kPageClearSequenceFrames + 2);
    EXPECT_EQ(mpPanel->mState, 1);
    EXPECT_EQ(looks()[0], u32(P::SEQ_IDLE));
}

// The detail's arrows: pads 13 and 11 turn the page only while their icon
// shows the held look.
TEST_F(PageClearTest, TheDetailArrowsTurnThePageOnlyFromTheHeldLook) {
    cUnit* unit = gui().peekGUI(34);
    ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uCourtRecordGUI::DTI));
    auto* record = static_cast<uCourtRecordGUI*>(unit);
    record->mDetailPage = 0;
    record->mCheckKind = 2;
    mpPanel->setPanelState(48);
    steps(nSampleData::kPageClearSequenceFrames + 2);
    ASSERT_EQ(mpPanel->mState, 49);
    steps();
    EXPECT_EQ(looks(), (std::array<u32, 4>{P::SEQ_OFF, P::SEQ_NORMAL, P::SEQ_NORMAL, P::SEQ_NORMAL}));
    triggerOnly(11);
    steps();
    EXPECT_EQ(record->mPageTurnRequest, 0) << "the right icon does not show the held look";
    mpPanel->setRight(P::SEQ_HELD, P::SEQ_HELD);
    triggerOnly(11);
    mpPanel->step();
    EXPECT_EQ(record->mPageTurnRequest, 4);
    EXPECT_EQ(looks()[2], u32(P::SEQ_DECIDED));
    EXPECT_EQ(mpPanel->getStep(), 2u);
    triggerOnly(sAppPad::BUTTON_NUM);
    record->mPageTurnRequest = 0;
    record->mDetailPage = 2;
    steps(nSampleData::kPageClearSequenceFrames + 2);
    EXPECT_EQ(looks(), (std::array<u32, 4>{P::SEQ_NORMAL, P::SEQ_NORMAL, P::SEQ_OFF, P::SEQ_NORMAL}))
        << "the arrows are evaluated again for the new page";
}

// The record: five words; a restore into state 0 leaves the panel hidden;
// kinds and states outside their ranges load nothing and run nothing.
TEST_F(PageClearTest, TheRecordRestoresKindStateAndTimes) {
    mpPanel->setResourceType(3);
    mpPanel->setPanelState(2);
    mpPanel->mAutoPageTime = 4.5f;
    mpPanel->mPageClearHoldTime = 2.0f;
    u8 record[P::RECORD_BYTES] = {};
    mpPanel->storeState(record);
    s32 words[5];
    std::memcpy(words, record, sizeof(words));
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[1], 2);
    EXPECT_EQ(words[4], 1);

    P* restored = makePanel<P>();
    restored->restoreState(record);
    EXPECT_EQ(restored->mResType, 3);
    EXPECT_EQ(restored->mState, 2);
    EXPECT_EQ(restored->mAutoPageTime, 4.5f);
    EXPECT_EQ(restored->mPageClearHoldTime, 2.0f);
    EXPECT_TRUE(restored->getDraw());

    words[1] = 0;
    std::memcpy(record, words, sizeof(words));
    restored->restoreState(record);
    EXPECT_FALSE(moveOn(*restored)) << "a restore into state 0 leaves the panel hidden";
    EXPECT_FALSE(restored->getDraw());

    words[0] = -1;
    words[1] = 200;
    std::memcpy(record, words, sizeof(words));
    restored->restoreState(record);
    EXPECT_EQ(restored->mResType, 3) << "no layout for a kind outside 0-6";
    restored->step();
    EXPECT_EQ(restored->mState, 200) << "no routine";
}

}  // namespace
