// The jump, branch and wait commands of both sets: the timed wait, the
// register comparison and bit test, the flag gate, the weighted picks, the
// branch conditions, the one-time jump, the statement-list wait, the
// player-2 jumps and the invalid opcodes; then one row per (set, opcode),
// run with its own words and with words out of every range.
#include <gtest/gtest.h>

#include "game/support/BackLogLines.h"

#include <cstdio>
#include <string>

#include "core/system/KxErrorReporter.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/commands/CommandTestSupport.h"

namespace {

using nCommandTest::parse;
using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;
using Bit = nScriptBits::Bit;

void printFatal(const char* message, void*) { std::fputs(message, stderr); }

// Continuation runs until the wait ends, at most `limit`.
template <class Fixture>
u32 runsToEnd(Fixture& f, u32 limit) {
    for (u32 run = 1; run <= limit; ++run) {
        f.player().runExtendRoutine();
        if (!f.waits()) return run;
    }
    return 0;
}

// A fresh command: no request, no wait.
template <class Fixture>
void fresh(Fixture& f) {
    auto& p = f.player();
    p.endExtendRoutine();
    p.mFlag[0] = 1;
    p.mReqLabelNo = 0;
}

template <class Fixture>
bool jumpsTo(Fixture& f, const char* code, const char* words, u32 label) {
    fresh(f);
    if (!f.run(code, words)) return false;
    f.player().runExtendRoutine();
    return f.player().testBit(nScriptBits::REQ_LABEL) && f.player().mReqLabelNo == label;
}

// ---- Opcode 3 ----

template <class Fixture>
void timedWaitRuns(Fixture& f) {
    struct Case {
        const char* frames;
        f32 delta;
        u32 runs;
    } cases[] = {{"30", 1.0f, 31}, {"0", 1.0f, 1}, {"0", 0.25f, 1}, {"3", 0.5f, 7}, {"-1", 1.0f, 1}};
    for (const Case& c : cases) {
        fresh(f);
        f.player().mDeltaTime = c.delta;
        ASSERT_TRUE(f.run("S003", c.frames)) << c.frames;
        EXPECT_TRUE(f.player().testBit(nScriptBits::TIMED_WAIT)) << c.frames;
        EXPECT_EQ(runsToEnd(f, 100), c.runs) << c.frames;
        EXPECT_FALSE(f.player().testBit(nScriptBits::TIMED_WAIT)) << c.frames;
    }
}

TEST_F(QKCommandTest, TheTimedWaitEndsOnTheFirstRunPastItsFrames) { timedWaitRuns(*this); }
TEST_F(VXCommandTest, TheTimedWaitEndsOnTheFirstRunPastItsFrames) { timedWaitRuns(*this); }

// ---- Registers ----

// Register 1 holds 7; (test, value, jumps). Registers outside 0-3 never jump.
template <class Fixture>
void registerTests(Fixture& f, bool qk) {
    f.scenario().mReg[1] = 7;
    struct Case {
        const char* words21;
        bool jumps;
    } cases[] = {{"1 0 7 40", true},   {"1 0 8 40", false}, {"1 1 8 40", true},  {"1 1 7 40", false},
                 {"1 2 8 40", true},   {"1 2 7 40", false}, {"1 3 6 40", true},  {"1 3 7 40", false},
                 {"1 4 7 40", true},   {"1 4 6 40", false}, {"1 5 7 40", true},  {"1 5 8 40", false},
                 {"1 6 7 40", false},  {"1 -1 7 40", false}, {"4 0 0 40", false}, {"-1 0 0 40", false},
                 {"-2147483648 0 0 40", false}};
    for (const Case& c : cases) {
        fresh(f);
        const bool waits = f.run("S021", c.words21);
        // Set nVX always starts the wait and ends it on a false test.
        EXPECT_EQ(waits, qk ? c.jumps : true) << c.words21;
        if (!waits) continue;
        f.player().runExtendRoutine();
        EXPECT_EQ(f.player().testBit(nScriptBits::REQ_LABEL), c.jumps) << c.words21;
        EXPECT_EQ(f.waits(), c.jumps) << c.words21;
        if (c.jumps) {
            EXPECT_EQ(f.player().mReqLabelNo, 40u) << c.words21;
        }
    }
}

TEST_F(QKCommandTest, TheRegisterJumpComparesSigned) { registerTests(*this, true); }
TEST_F(VXCommandTest, TheRegisterJumpComparesSigned) { registerTests(*this, false); }

TEST_F(QKCommandTest, TheRegisterBitTestAndThePlayer2RegisterJumps) {
    scenario().mReg[2] = 0x0Cu;
    struct Case {
        const char* code;
        const char* words;
        bool holds;
    } cases[] = {{"S198", "2 1 12 9", true},  {"S198", "2 1 13 9", false}, {"S198", "2 0 3 9", true},
                 {"S198", "2 0 4 9", false},  {"S198", "9 0 0 9", false},  {"S261", "9 2 1 12", true},
                 {"S261", "9 -3 1 12", false}, {"S262", "9 2 0 12", true},  {"S262", "9 2 6 12", false},
                 {"S262", "9 4 0 12", false}};
    for (const Case& c : cases) {
        fresh(*this);
        EXPECT_EQ(run(c.code, c.words), c.holds) << c.code << " " << c.words;
    }
}

// ---- The flag gate ----

template <class Fixture>
void flagGate(Fixture& f) {
    f.mSystems.mpFlag->setFlag(2, 5);
    EXPECT_TRUE(jumpsTo(f, "S030", "2 5 1 11", 11));
    EXPECT_FALSE(jumpsTo(f, "S030", "2 5 0 11", 11));
    EXPECT_TRUE(jumpsTo(f, "S030", "2 6 0 11", 11));
    EXPECT_FALSE(jumpsTo(f, "S030", "2 6 -1 11", 11));
}

TEST_F(QKCommandTest, TheFlagJumpFollowsItsSense) { flagGate(*this); }
TEST_F(VXCommandTest, TheFlagJumpFollowsItsSense) { flagGate(*this); }

// ---- Weighted picks ----

// The pick of a draw over the weights, as the scripts' contract states it.
s32 expectedPick(const u32 (&w)[4], u64 draw) {
    const u64 sum = u64(w[0]) + w[1] + w[2] + w[3];
    const u64 r = sum != 0 ? draw % sum : 0;
    u64 running = 0;
    for (s32 i = 0; i < 4; ++i) {
        running += w[i];
        if (running > r) return i;
    }
    return 3;
}

template <class Fixture>
void weightedPicks(Fixture& f) {
    struct Case {
        u32 weights[4];
    } cases[] = {{{0, 5, 0, 0}}, {{2, 3, 0, 5}}, {{0, 0, 0, 0}}, {{1, 1, 1, 1}}, {{0, 0, 0, 9}}};
    for (const Case& c : cases) {
        for (u32 seed : {1u, 77u, 12345u}) {
            char words[96];
            std::snprintf(words, sizeof(words), "%u 100 %u 101 %u 102 %u 103", c.weights[0], c.weights[1], c.weights[2],
                          c.weights[3]);
            KxRandom mirror(seed);
            cScriptPlayerCore::random().setSeed(seed);
            const s32 pick = expectedPick(c.weights, mirror.next());
            EXPECT_TRUE(jumpsTo(f, "S022", words, 100u + static_cast<u32>(pick))) << words << " seed " << seed;
        }
    }
    // (0, 5, 0, 0) always takes the second pair; all zero the fourth.
    for (u32 seed = 0; seed < 8; ++seed) {
        cScriptPlayerCore::random().setSeed(seed);
        EXPECT_TRUE(jumpsTo(f, "S022", "0 100 5 101 0 102 0 103", 101));
        EXPECT_TRUE(jumpsTo(f, "S022", "0 100 0 101 0 102 0 103", 103));
    }
    // The remainder of a (2, 3, 0, 5) draw by 10: 5 takes arg[7], 4 arg[3].
    const u32 w[4] = {2, 3, 0, 5};
    EXPECT_EQ(expectedPick(w, 15), 3);
    EXPECT_EQ(expectedPick(w, 24), 1);
}

TEST_F(QKCommandTest, TheWeightedJumpPicksByTheSharedGenerator) { weightedPicks(*this); }
TEST_F(VXCommandTest, TheWeightedJumpPicksByTheSharedGenerator) { weightedPicks(*this); }

// Opcode 39: the picked name into the label-name buffer, the set's file,
// player 2's named jump on the first run and the end on the second.
template <class Fixture>
void namedPick(Fixture& f, s32 category, u32 index) {
    auto& p = f.player();
    cScriptPlayerCore::random().setSeed(3);
    fresh(f);
    ASSERT_TRUE(f.run("S039", "Alpha Beta Gamma 0 0 0"));
    p.runExtendRoutine();
    EXPECT_TRUE(p.testBit(nScriptBits::REQ_PLAYER2_NAMED));
    EXPECT_EQ(std::string(p.mJumpLabelName), "0") << "all weights 0: the fourth word";
    EXPECT_EQ(p.mJumpFileNo, static_cast<u32>(nScriptPlayerServices::globalFileNo(f.scenario(), category, index)));
    EXPECT_TRUE(f.waits());
    p.runExtendRoutine();
    EXPECT_FALSE(f.waits());
    fresh(f);
    ASSERT_TRUE(f.run("S039", "Alpha Beta Gamma 0 4 0"));
    p.runExtendRoutine();
    EXPECT_EQ(std::string(p.mJumpLabelName), "Beta");
}

TEST_F(QKCommandTest, TheNamedRandomJumpFillsTheLabelNameBuffer) { namedPick(*this, 15, 23); }
TEST_F(VXCommandTest, TheNamedRandomJumpFillsTheLabelNameBuffer) { namedPick(*this, 14, 21); }

// ---- Branch conditions and the one-time jump ----

template <class Fixture>
void branchConditions(Fixture& f) {
    auto& s = f.scenario();
    EXPECT_TRUE(jumpsTo(f, "S050", "0 21", 21)) << "none registered";
    EXPECT_TRUE(s.checkBranchFlags(true) && s.checkBranchFlags(false)) << "the table stays empty";
    f.run("S051", "3 4");
    f.run("S051", "3 5");
    f.mSystems.mpFlag->setFlag(3, 4);
    EXPECT_FALSE(jumpsTo(f, "S050", "1 21", 21)) << "one of two set";
    EXPECT_TRUE(jumpsTo(f, "S050", "1 21", 21)) << "cleared by the test before";
    s.addEvidence(8);
    f.run("S109", "0 8");
    f.run("S109", "1 9");
    EXPECT_FALSE(jumpsTo(f, "S108", "22", 22));
    EXPECT_TRUE(jumpsTo(f, "S108", "22", 22));
    s.mLife = 0;
    EXPECT_TRUE(jumpsTo(f, "S284", "23", 23)) << "no life left";
}

TEST_F(QKCommandTest, BranchConditionsAreTestedOnceAndCleared) { branchConditions(*this); }
TEST_F(VXCommandTest, BranchConditionsAreTestedOnceAndCleared) { branchConditions(*this); }

template <class Fixture>
void jumpOnce(Fixture& f) {
    f.scenario().clearPlaceTopics();
    EXPECT_TRUE(jumpsTo(f, "S384", "7 30", 30));
    EXPECT_FALSE(jumpsTo(f, "S384", "7 30", 30));
    EXPECT_TRUE(jumpsTo(f, "S384", "8 31", 31)) << "another key";
    EXPECT_FALSE(jumpsTo(f, "S384", "263 31", 31)) << "the key's low byte, 7, is done";
}

TEST_F(QKCommandTest, TheOneTimeJumpJumpsOnlyTheFirstTime) { jumpOnce(*this); }
TEST_F(VXCommandTest, TheOneTimeJumpJumpsOnlyTheFirstTime) { jumpOnce(*this); }

// ---- Testimony waits ----

// Entry (key 0, item 1/6) lists the current statement and the presented item.
template <class Fixture>
void unlistedWait(Fixture& f) {
    auto& s = f.scenario();
    auto& p = f.player();
    s.addPresentEntry(0, 1, 6);
    s.setPresentedItem(6, 1);
    fresh(f);
    ASSERT_TRUE(f.run("S249", "50 51 52"));
    for (u32 frame = 0; frame < 5; ++frame) p.runExtendRoutine();
    EXPECT_TRUE(f.waits());
    EXPECT_FALSE(p.testBit(nScriptBits::REQ_LABEL));
    s.setPresentedItem(7, 1);
    p.runExtendRoutine();
    EXPECT_TRUE(p.testBit(nScriptBits::REQ_LABEL));
    EXPECT_EQ(p.mReqLabelNo, 51u) << "only the item is unlisted";
    s.clearStatements();
    s.setStatementIndex(0);
    if (auto* statement = s.getStatement(0)) statement->mValue3 = 3;
    EXPECT_TRUE(jumpsTo(f, "S249", "50 51 52", 52)) << "both unlisted";
}

TEST_F(QKCommandTest, TheUnlistedWaitHoldsUntilATestHolds) { unlistedWait(*this); }
TEST_F(VXCommandTest, TheUnlistedWaitHoldsUntilATestHolds) { unlistedWait(*this); }

// ---- Player-2 jumps ----

template <class Fixture>
void player2Jump(Fixture& f) {
    auto& p = f.player();
    fresh(f);
    ASSERT_TRUE(f.run("S026", "14"));
    p.runExtendRoutine();
    EXPECT_TRUE(p.testBit(nScriptBits::REQ_PLAYER2_LABEL));
    EXPECT_FALSE(p.testBit(nScriptBits::REQ_LABEL));
    EXPECT_EQ(p.mReqLabelNo, 14u);
    EXPECT_TRUE(f.waits());
    p.runExtendRoutine();
    EXPECT_FALSE(f.waits());
}

TEST_F(QKCommandTest, ThePlayer2JumpTakesTwoRuns) { player2Jump(*this); }
TEST_F(VXCommandTest, ThePlayer2JumpTakesTwoRuns) { player2Jump(*this); }

// ---- The choice jump ----

// The chosen entry's line goes into the back log once, under the set's
// choice file and speaker; the jump goes to the entry's label.
template <class Fixture>
void choiceJump(Fixture& f, s32 category, s32 firstRow, s32 name) {
    nScreenTest::Owned<uBackLogGUI> owned{kxNew<uBackLogGUI>()};
    uBackLogGUI& log = *owned;
    f.mSystems.mpGUI->setGUI(2, &log);
    f.scenario().addChoice(31, 70);
    f.scenario().addChoice(32, 71);
    *f.scenario().getChoiceTable() = 1;
    fresh(f);
    ASSERT_TRUE(f.run("S223"));
    for (u32 run = 0; run < 3; ++run) f.player().runExtendRoutine();
    EXPECT_TRUE(f.player().testBit(nScriptBits::REQ_LABEL));
    EXPECT_EQ(f.player().mReqLabelNo, 71u);
    ASSERT_EQ(nBackLogTest::loggedLines(log).size(), 1u) << "once, however long the wait";
    const nBackLogTest::LoggedLine line = nBackLogTest::loggedLines(log)[0];
    EXPECT_EQ(line.script, nScriptPlayerServices::globalFileNo(f.scenario(), category, static_cast<u32>(firstRow + 1)));
    EXPECT_EQ(line.message, 26);
    EXPECT_EQ(line.name, name);
    EXPECT_EQ(line.param0, 32) << "the entry's text number";
    f.mSystems.mpGUI->setGUI(2, nullptr);
}

TEST_F(QKCommandTest, TheChoiceJumpLogsTheChosenEntryOnce) { choiceJump(*this, 15, 108, 49); }
TEST_F(VXCommandTest, TheChoiceJumpLogsTheChosenEntryOnce) { choiceJump(*this, 14, 128, 68); }

// ---- The program's ends ----

template <class Fixture>
void invalidOpcodes(Fixture& f) {
    for (const char* code : {"S730", "S731", "S732"}) {
        EXPECT_EXIT(
            {
                kxSetFatalErrorCallback(printFatal, nullptr);
                f.run(code);
            },
            ::testing::ExitedWithCode(1), "\x96\xBD\x97\xDF\x82\xCD\x96\xB3\x8C\xF8")
            << code;
    }
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            for (s32 i = 1; i <= 9; ++i) f.run("S051", (std::to_string(i) + " 1").c_str());
        },
        ::testing::ExitedWithCode(1), "\x8D\xC5\x91\xE5" "8\x8C\xC2");
    // "アイテム" in the ninth branch item's message.
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            for (s32 i = 1; i <= 9; ++i) f.run("S109", ("0 " + std::to_string(i)).c_str());
        },
        ::testing::ExitedWithCode(1), "\x83\x41\x83\x43\x83\x65\x83\x80.*\x8D\xC5\x91\xE5" "8\x8C\xC2");
}

TEST_F(QKCommandTest, InvalidOpcodesAndANinthBranchConditionEndTheProgram) { invalidOpcodes(*this); }
TEST_F(VXCommandTest, InvalidOpcodesAndANinthBranchConditionEndTheProgram) { invalidOpcodes(*this); }

// ---- One row per (set, opcode) ----

constexpr u8 kQK = 1;
constexpr u8 kVX = 2;
constexpr s32 kNoBit = -1;
constexpr const char* kOutOfRange = "-1 2147483647 -2147483648 99999 -5 0 1 2";

struct JumpRow {
    u8 sets;
    const char* code;
    const char* words;
    // Whether the handler starts the wait with these words.
    bool waits;
    // The request filed by the first run (kNoBit: none) and its target.
    s32 bit;
    u32 label;
    // Whether the first run ends the wait.
    bool endsFirst;
    // The words name a flag type: out of range they end the program by design.
    bool flagType = false;
};

constexpr JumpRow kRows[] = {
    {kQK | kVX, "S003", "0", true, kNoBit, 0, true},
    {kQK | kVX, "S004", "9", true, nScriptBits::REQ_LABEL, 9, false},
    {kQK | kVX, "S021", "0 0 0 6", true, nScriptBits::REQ_LABEL, 6, false},
    {kQK | kVX, "S022", "0 5 1 6 0 7 0 8", true, nScriptBits::REQ_LABEL, 6, false},
    {kQK | kVX, "S026", "6", true, nScriptBits::REQ_PLAYER2_LABEL, 6, false},
    {kQK | kVX, "S030", "0 1 0 6", true, nScriptBits::REQ_LABEL, 6, false, true},
    {kQK | kVX, "S039", "A B C 0 1 0", true, nScriptBits::REQ_PLAYER2_NAMED, 0, false},
    // Nothing registered: both tests hold; the registrations follow.
    {kQK | kVX, "S050", "0 6", true, nScriptBits::REQ_LABEL, 6, false},
    {kQK | kVX, "S108", "6", true, nScriptBits::REQ_LABEL, 6, false},
    {kQK | kVX, "S051", "3 4", false, kNoBit, 0, false, true},
    {kQK | kVX, "S109", "0 4", false, kNoBit, 0, false},
    {kQK | kVX, "S407", "6", false, kNoBit, 0, false},
    {kQK | kVX, "S408", "6", false, kNoBit, 0, false},
    {kQK, "S642", "6", false, kNoBit, 0, false},
    {kQK, "S198", "0 0 0 6", true, nScriptBits::REQ_LABEL, 6, false},
    {kQK, "S247", "3 5", false, kNoBit, 0, false, true},
    {kQK, "S261", "6 0 0 0", true, nScriptBits::REQ_PLAYER2_LABEL, 6, false},
    {kQK, "S262", "6 0 0 0", true, nScriptBits::REQ_PLAYER2_LABEL, 6, false},
    {kQK | kVX, "S057", "", true, kNoBit, 0, true},
    {kQK | kVX, "S500", "", true, kNoBit, 0, true},
    {kQK | kVX, "S032", "4", false, kNoBit, 0, false},
    {kQK | kVX, "S052", "0 0 3", false, kNoBit, 0, false},
    {kQK | kVX, "S058", "0 0 5", true, nScriptBits::REQ_LABEL, 5, false},
    {kQK | kVX, "S058", "0 1 5", false, kNoBit, 0, false},
    {kQK | kVX, "S107", "0 3 5", false, kNoBit, 0, false},
    {kQK | kVX, "S158", "3 5", false, kNoBit, 0, false},
    {kQK | kVX, "S223", "", true, nScriptBits::REQ_LABEL, 0, false},
    {kQK | kVX, "S226", "0 0 6 1", true, nScriptBits::REQ_LABEL, 6, true},
    {kQK | kVX, "S226", "1 0 6 1", true, kNoBit, 0, true},
    {kQK | kVX, "S248", "6", true, nScriptBits::REQ_LABEL, 6, false},
    {kQK | kVX, "S284", "6", false, kNoBit, 0, false},
    {kQK | kVX, "S340", "", true, kNoBit, 0, true},
    {kQK | kVX, "S344", "", true, kNoBit, 0, true},
    {kQK | kVX, "S355", "0 0 6", true, nScriptBits::REQ_LABEL, 6, true},
    {kQK | kVX, "S381", "0 0 6", true, nScriptBits::REQ_LABEL, 6, false},
    {kQK | kVX, "S387", "", true, nScriptBits::REQ_PENDING_B, 0, false},
    {kQK | kVX, "S393", "4 6", true, nScriptBits::REQ_BG_SCRIPT, 0, false},
    {kQK | kVX, "S394", "", true, nScriptBits::REQ_PENDING_A, 0, false},
    {kQK | kVX, "S728", "6", false, kNoBit, 0, false},
    {kQK | kVX, "S733", "", true, nScriptBits::REQ_THANKS, 0, false},
    {kQK | kVX, "S034", "1 8 0 9 0 10 0 11", true, nScriptBits::REQ_PLAYER2_LABEL, 8, false},
    {kQK | kVX, "S033", "0 0 Name", true, nScriptBits::REQ_PLAYER2_NAMED, 0, false},
    {kQK, "S236", "8 1 1 0", true, nScriptBits::REQ_PLAYER2_LABEL, 8, false, true},
    {kQK, "S237", "0 0 Name 1 1 0", true, nScriptBits::REQ_PLAYER2_NAMED, 0, false, true},
    {kQK, "S246", "8 0", true, nScriptBits::REQ_PLAYER2_LABEL, 8, false},
    {kQK, "S263", "6", false, kNoBit, 0, false},
    {kQK, "S364", "0 6", true, nScriptBits::REQ_LABEL, 6, false},
    {kQK, "S364", "1 6", true, kNoBit, 0, true},
    {kVX, "S198", "0 0 0 6", false, kNoBit, 0, false},
    {kVX, "S364", "0 6", false, kNoBit, 0, false},
};

template <class Fixture>
void runJumpRows(Fixture& f, u8 set) {
    auto& p = f.player();
    for (const JumpRow& row : kRows) {
        if ((row.sets & set) == 0) continue;
        for (const char* words : {row.words, kOutOfRange}) {
            const bool outside = words == kOutOfRange;
            if (outside && row.flagType) continue;
            const std::string name = std::string(row.code) + " " + words;
            fresh(f);
            p.mBranchSceJumpNo = p.mBgScriptjumpIndex = 0;
            p.mWork[0] = 0x5A5Au;
            const bool waits = f.run(row.code, words);
            for (u32 run = 0; run < (outside ? 20u : 1u) && f.waits(); ++run) p.runExtendRoutine();
            EXPECT_EQ(p.mWork[0], 0x5A5Au) << name;
            if (outside) continue;
            EXPECT_EQ(waits, row.waits) << name;
            if (row.bit >= 0) {
                EXPECT_TRUE(p.testBit(static_cast<Bit>(row.bit))) << name;
                if (row.label != 0) {
                    EXPECT_EQ(p.mReqLabelNo, row.label) << name;
                }
            } else {
                EXPECT_FALSE(p.testBit(nScriptBits::REQ_LABEL)) << name;
            }
            if (row.waits) {
                EXPECT_EQ(!f.waits(), row.endsFirst) << name;
            }
        }
    }
}

TEST_F(QKCommandTest, TheJumpFamilysRows) { runJumpRows(*this, kQK); }
TEST_F(VXCommandTest, TheJumpFamilysRows) { runJumpRows(*this, kVX); }

// The QK set's own jumps have no handler in set nVX: they neither wait nor
// jump there.
TEST_F(VXCommandTest, TheQKSetsOwnJumpsDoNothing) {
    for (u32 opcode : {198u, 232u, 236u, 237u, 246u, 247u, 261u, 262u, 263u, 364u, 642u}) {
        EXPECT_EQ(nVX::uScriptPlayer::getDispatch().handlerOf(opcode), nullptr) << opcode;
        fresh(*this);
        char code[8];
        std::snprintf(code, sizeof(code), "S%03u", opcode);
        EXPECT_FALSE(run(code, "0 0 0 6 0 0")) << opcode;
        EXPECT_EQ(player().mFlag[0], 1u) << opcode;
    }
}

}  // namespace
