// The rows of the page-end, text, speaker, message-window and sound
// families in both sets' dispatch tables, each run with its own words and
// with words out of every range (flag types kept within 0-9, which end the
// program otherwise by design), over a sound front whose tables map
// nothing: a wait ends within its frames, and the player's own fields
// outside the command stay as they were.
#include <gtest/gtest.h>

#include "game/gui/framework/uMsgWndGUI.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/script/commands/FamilyRowSupport.h"
#include "game/sound/SteppedSoundFront.h"

namespace {

using nCommandTest::FamilyRow;
using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;
constexpr u8 kQK = nCommandTest::kRowQK;
constexpr u8 kVX = nCommandTest::kRowVX;
constexpr u8 kBoth = nCommandTest::kRowBoth;
// Flag types stay within 0-9 in the speaker condition's words.
constexpr const char* kFlagWild = "1 2147483647 -2147483648 99999 -5";

constexpr FamilyRow kRows[] = {
    // Page ends and colours.
    {kBoth, 1, "", nullptr, 0},
    {kBoth, 5, "", nullptr, 0},
    {kBoth, 6, "", nullptr, 0},
    {kBoth, 7, "", nullptr, 0},
    {kBoth, 19, "", nullptr, 0},
    {kBoth, 23, "", nullptr, 0},
    {kBoth, 24, "", nullptr, 0},
    {kQK, 48, "", nullptr, 0},
    {kBoth, 68, "", nullptr, 0},
    {kBoth, 104, "", nullptr, 0},
    {kBoth, 196, "", nullptr, 0},
    {kBoth, 206, "", nullptr, 0},
    {kBoth, 212, "", nullptr, 0},
    {kBoth, 590, "", nullptr, 0},
    // Text, speakers and the window: the window opens with its fade (its
    // routine rests in the fifth frame) and the speaker waits until it is
    // idle.
    {kBoth, 25, "50", nullptr, 0},
    {kBoth, 27, "", nullptr, 0},
    {kBoth, 601, "", nullptr, 0},
    {kBoth, 41, "1 1", nullptr, 5},
    {kQK, 59, "", nullptr, 5},
    {kBoth, 67, "", nullptr, 0},
    {kBoth, 103, "3", nullptr, 0},
    {kBoth, 105, "3 4", nullptr, 0},
    {kBoth, 110, "3", nullptr, 0},
    {kBoth, 111, "3 4", nullptr, 0},
    {kBoth, 260, "1 1", nullptr, 5},
    {kBoth, 389, "1", nullptr, 0},
    {kQK, 459, "", nullptr, 0},
    {kBoth, 521, "0 1 0 1 1", kFlagWild, 5},
    {kBoth, 541, "1 1", nullptr, 0},
    {kBoth, 563, "", nullptr, 0},
    {kVX, 564, "1", nullptr, 5},
    {kBoth, 615, "1", nullptr, 0},
    {kBoth, 616, "", nullptr, 0},
    {kBoth, 800, "12", nullptr, 0},
    // Sound: pairs the front does not map reach nothing, and no wait
    // outlasts its checks.
    {kBoth, 69, "0 1 3 0", nullptr, 0},
    {kBoth, 81, "0 1 2", nullptr, 0},
    {kBoth, 82, "", nullptr, 2},
    // 83 waits mFps / 15 frames into the wait.
    {kBoth, 83, "0 1", nullptr, 6},
    {kBoth, 84, "2 0 1", nullptr, 0},
    {kBoth, 85, "0 1", nullptr, 0},
    {kBoth, 86, "0 5", nullptr, 0},
    {kQK, 87, "", nullptr, 0},
    {kBoth, 88, "", nullptr, 0},
    {kBoth, 89, "3 2", nullptr, 0},
    {kBoth, 90, "3", nullptr, 0},
    {kBoth, 91, "0 1 2", nullptr, 0},
    {kBoth, 92, "2", nullptr, 0},
    {kBoth, 93, "0 5 2", nullptr, 0},
    {kBoth, 94, "0 5 4", nullptr, 0},
    {kBoth, 95, "3", nullptr, 0},
    {kBoth, 96, "3", nullptr, 0},
    {kBoth, 97, "0 5", nullptr, 2},
    {kBoth, 98, "0 5", nullptr, 0},
    {kBoth, 99, "0 5 3 0", nullptr, 0},
    {kBoth, 112, "0 1 3", nullptr, 0},
    {kBoth, 113, "0 1", nullptr, 2},
    {kBoth, 514, "0 1", nullptr, 2},
    {kBoth, 515, "0 1", nullptr, 0},
    {kQK, 516, "0 1 2", nullptr, 0},
    {kVX, 655, "0 1 2", nullptr, 0},
    {kBoth, 566, "", nullptr, 0},
    {kBoth, 567, "3", nullptr, 0},
    {kBoth, 568, "", nullptr, 0},
};


// Each row starts with the player's window hidden.
template <class Fixture, class Player>
void runRows(Fixture& f, u8 set) {
    SteppedSoundFront front;
    ASSERT_NE(front.mpSound, nullptr);
    nCommandTest::runFamilyRows<Fixture, Player>(f, set, kRows, [&f] {
        if (uMsgWndGUI* window = f.player().getOwnMsgWnd(true)) window->hide(true);
    });
}

TEST_F(QKCommandTest, TheTextAndSoundFamilyRowsAndTheirOutOfRangeWords) {
    runRows<QKCommandTest, nQK::uScriptPlayer>(*this, kQK);
}
TEST_F(VXCommandTest, TheTextAndSoundFamilyRowsAndTheirOutOfRangeWords) {
    runRows<VXCommandTest, nVX::uScriptPlayer>(*this, kVX);
}

}  // namespace
