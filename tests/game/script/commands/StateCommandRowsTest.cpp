// The rows of the flag, scenario-state, detective-part and chapter-end
// families in both sets' dispatch tables, each run with its own words and
// with words out of every range (flag types kept within 0-9, which end the
// program otherwise by design): a wait ends within its frames, and the
// player's own fields outside the command stay as they were.
#include <gtest/gtest.h>

#include "game/script/commands/CommandTestSupport.h"
#include "game/script/commands/FamilyRowSupport.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

using nCommandTest::FamilyRow;
using nCommandTest::kKeepsWaiting;
constexpr u8 kQK = nCommandTest::kRowQK;
constexpr u8 kVX = nCommandTest::kRowVX;
constexpr u8 kBoth = nCommandTest::kRowBoth;

constexpr FamilyRow kRows[] = {
    {kBoth, 20, "1 5", nullptr, 0},
    {kBoth, 37, "1", nullptr, 0},
    {kBoth, 38, "1", nullptr, 0},
    {kQK, 197, "1 1 4", nullptr, 0},
    {kBoth, 28, "1 3", "1 2147483647 -1", 0},
    {kBoth, 29, "1 3", "1 -2147483648", 0},
    {kBoth, 457, "1 3 1", "1 -1 5", 0},
    {kBoth, 458, "1 3", "1 99999", 0},
    {kQK, 655, "9 10", "9 -1", 0},
    {kVX, 48, "9 5", "9 -1", 0},
    {kBoth, 53, "1", nullptr, 0},
    {kBoth, 54, "0", nullptr, 1},
    {kQK, 285, "1", nullptr, 0},
    {kBoth, 789, "1", nullptr, 0},
    {kBoth, 791, "1", nullptr, 0},
    {kBoth, 790, "3", nullptr, 0},
    {kBoth, 207, "1", nullptr, 0},
    {kBoth, 258, "1", nullptr, 0},
    {kQK, 185, "", nullptr, 0},
    {kQK, 186, "", nullptr, 0},
    {kBoth, 681, "1", nullptr, 0},
    {kBoth, 287, "", nullptr, 0},
    {kBoth, 288, "", nullptr, 0},
    {kBoth, 338, "", nullptr, 0},
    {kBoth, 339, "", nullptr, 0},
    {kBoth, 221, "", nullptr, 0},
    {kBoth, 222, "1 2", nullptr, 0},
    {kBoth, 240, "", nullptr, 0},
    {kBoth, 241, "1 2 3 4 5 6", "1 -1 2147483647 -2147483648 99999 -5", 0},
    {kBoth, 242, "7", nullptr, 0},
    {kBoth, 244, "1 2 3", nullptr, 0},
    {kBoth, 245, "7", nullptr, 0},
    {kQK, 682, "", nullptr, 0},
    {kQK, 683, "1 2 1 3", "-1 99999 1 -5", 0},
    {kQK, 684, "1 2 3 4 1 5", "-1 99999 -2 2147483647 1 -5", 0},
    {kQK, 685, "", nullptr, 0},
    // Detective part.
    {kBoth, 377, "5 1 100", nullptr, 0},
    {kBoth, 388, "5 1 100 1 2 1", "-1 2147483647 -2147483648 1 99999 -5", 0},
    {kQK, 365, "5 1 100", nullptr, 0},
    {kBoth, 400, "5 0 1 100", nullptr, 0},
    {kBoth, 378, "5 1 2 100", nullptr, 0},
    {kBoth, 385, "5", nullptr, 0},
    {kBoth, 368, "", nullptr, 0},
    {kBoth, 202, "3 1 2", "-1 1 -2147483648", 0},
    {kQK, 203, "3", nullptr, 0},
    {kBoth, 512, "3 1", nullptr, 0},
    {kQK, 506, "3 1 1 2", "-1 2147483647 1 99999", 0},
    {kBoth, 386, "3 1 7 8", nullptr, 0},
    {kBoth, 404, "3 1 2 3", nullptr, 0},
    {kBoth, 405, "3 1 2 3 1 2 1", "-1 2147483647 -2147483648 1 1 99999 -5", 0},
    {kBoth, 369, "", nullptr, 0},
    {kBoth, 370, "", nullptr, 0},
    {kBoth, 376, "", nullptr, 0},
    {kBoth, 398, "2 1", nullptr, 0},
    {kBoth, 372, "1", nullptr, 0},
    {kBoth, 373, "1", nullptr, 0},
    {kBoth, 374, "1", nullptr, 0},
    {kBoth, 375, "1", nullptr, 0},
    {kBoth, 383, "1 2", nullptr, 0},
    {kBoth, 379, "", nullptr, 0},
    {kBoth, 380, "4", nullptr, 0},
    {kBoth, 367, "4", nullptr, 0},
    {kBoth, 402, "1 4", nullptr, 0},
    {kBoth, 403, "1", nullptr, 0},
    {kBoth, 390, "", nullptr, 0},
    {kBoth, 391, "0 1", nullptr, 0},
    {kBoth, 392, "1 1", "1 -1", 0},
    {kBoth, 406, "", nullptr, 0},
    {kBoth, 409, "1 2", "1 2147483647", 0},
    // Chapter end, game over and intermission.
    {kBoth, 395, "0", nullptr, 3},
    {kBoth, 396, "", nullptr, 2},
    {kBoth, 469, "3", nullptr, 2},
    {kBoth, 361, "", nullptr, kKeepsWaiting},
    {kBoth, 362, "1 2 3 4", nullptr, kKeepsWaiting},
    {kBoth, 363, "1 2", nullptr, kKeepsWaiting},
    {kBoth, 397, "2", nullptr, kKeepsWaiting},
};

template <class Fixture, class Player>
void runRows(Fixture& f, u8 set) {
    nCommandTest::runFamilyRows<Fixture, Player>(f, set, kRows, [] {});
}

TEST_F(QKCommandTest, TheStateFamilyRowsAndTheirOutOfRangeWords) { runRows<QKCommandTest, nQK::uScriptPlayer>(*this, kQK); }
TEST_F(VXCommandTest, TheStateFamilyRowsAndTheirOutOfRangeWords) { runRows<VXCommandTest, nVX::uScriptPlayer>(*this, kVX); }

}  // namespace
