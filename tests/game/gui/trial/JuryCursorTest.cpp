// The jury's cursor rule: a juror in state 1 and the selected juror never
// take the cursor, by tap or by step; steps stop at the ends; the lamps'
// animation per juror state; selected and cursor jurors stay inside 0-5.
#include "game/gui/trial/JuryCursor.h"

#include <gtest/gtest.h>

#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/support/AreaTestSupport.h"

namespace {

using States = s32[nJuryCursor::JUROR_NUM];

TEST(JuryCursorTest, TheFirstCursorSkipsTheSelectedJurorAndStateOne) {
    const struct {
        States states;
        s32 selected, first;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, 0, 1},
        {{0, 1, 0, 0, 0, 0}, 0, 2},
        {{1, 1, 1, 2, 0, 0}, 4, 3},
        {{1, 1, 1, 1, 1, 0}, 5, 0},  // nobody selectable: juror 0
    };
    for (const auto& c : cases) EXPECT_EQ(nJuryCursor::firstCursor(c.states, c.selected), c.first) << c.selected;
}

TEST(JuryCursorTest, StepsPassOverJurorsThatMayNotTakeTheCursor) {
    const States states = {0, 1, 0, 0, 1, 0};
    const struct {
        s32 selected, cursor, step, next;
    } cases[] = {
        {3, 0, +1, 2},  // over state 1
        {3, 2, +1, 5},  // over the selected juror and state 1
        {3, 5, +1, 5},  // the top end: stays
        {3, 5, -1, 2},
        {0, 2, -1, 2},  // below only the selected juror and state 1
        {3, 2, 0, 2},
        {3, 9, -1, 0},  // a cursor outside the seats comes back to seat 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(nJuryCursor::stepCursor(states, c.selected, c.cursor, c.step), c.next)
            << c.selected << " " << c.cursor << " " << c.step;
}

TEST(JuryCursorTest, LampAnimationPerJurorState) {
    const struct {
        s32 state, animation;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {3, nJuryCursor::LAMP_KEEP}, {-1, nJuryCursor::LAMP_KEEP}};
    for (const auto& c : cases) EXPECT_EQ(nJuryCursor::lampAnimation(c.state), c.animation) << c.state;
}

TEST(JuryCursorTest, ThePanelTakesTapsAndStepsByTheRuleAndKeepsItsCursorInsideTheSeats) {
    nAreaTest::Owned<uSubPanelBattleGUI> panel{static_cast<uSubPanelBattleGUI*>(uSubPanelBattleGUI::DTI.newInstance())};
    ASSERT_NE(panel.get(), nullptr);
    const States states = {0, 1, 0, 0, 0, 0};
    panel->mSelectJurorIdx = 2;
    panel->mCursorPos = 0;
    const struct {
        s32 tap;
        s32 cursor;
    } taps[] = {{1, 0}, {2, 0}, {6, 0}, {-1, 0}, {4, 4}};
    for (const auto& t : taps) {
        panel->tapJuror(states, t.tap);
        EXPECT_EQ(panel->getCursorPos(), t.cursor) << "tap " << t.tap;
    }
    panel->stepCursor(states, -1);
    EXPECT_EQ(panel->getCursorPos(), 3);
    panel->stepCursor(states, -1);
    EXPECT_EQ(panel->getCursorPos(), 0) << "over the selected juror and state 1";
    panel->mCursorPos = 40;
    panel->stepCursor(states, +1);
    EXPECT_TRUE(nJuryCursor::isJuror(panel->getCursorPos())) << panel->getCursorPos();
    panel->mCursorPos = 0;
    panel->setDisableFlag(true);
    panel->tapJuror(states, 4);
    panel->stepCursor(states, +1);
    EXPECT_EQ(panel->getCursorPos(), 0) << "no input once the hit is made";
}

}  // namespace
