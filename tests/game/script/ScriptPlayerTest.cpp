// The script players of both sets: the command record built from tags, the
// hand-over from the text object with its skip byte, the acceptance test,
// the dispatch and wait mechanism with the VX set's short continuations,
// the opcode table of the record family, the typing sound, the talking
// rule, the request pass, the colour, frame and transition tables, and a
// sweep of every opcode through both players.
#include <gtest/gtest.h>

#include "game/support/BackLogLines.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/system/KxErrorReporter.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AreaTestSupport.h"
#include "gui/font/rGUIFont.h"
#include "gui/support/TextTestSupport.h"
#include "game/script/ScriptPlayerFixture.h"

namespace {

using nAreaTest::AreaSystems;
using nScriptTest::QKPlayerTest;
using nScriptTest::VXPlayerTest;
using M = nGUI::MessageText;
using nScriptBits::Bit;

cScriptParam parse(const char* code, const char* argument) {
    cScriptParam param;
    sAppGUI::parseTagArguments(cGUIMessageAnalyzer::tagCode(code), argument, param);
    return param;
}

TEST(ScriptParamTest, TagsBuildTheirRecords) {
    const cScriptParam a = parse("S120", "7 -3 0.25");
    EXPECT_EQ(a.id, 120u);
    const s32 args[8] = {7, -3, 0, 0, 0, 0, 0, 0};
    const f32 fargs[8] = {7.0f, -3.0f, 0.25f, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a.arg[i], args[i]) << i;
        EXPECT_EQ(a.farg[i], fargs[i]) << i;
    }
    EXPECT_STREQ(a.str[0], "7");
    EXPECT_STREQ(a.str[1], "-3");
    EXPECT_STREQ(a.str[2], "0.25");
    EXPECT_STREQ(a.str[3], "");

    const cScriptParam b = parse("S005", "5  6");
    EXPECT_STREQ(b.str[0], "5");
    EXPECT_STREQ(b.str[1], "") << "single blanks split: a double blank leaves an empty word";
    EXPECT_STREQ(b.str[2], "6");
    EXPECT_EQ(b.arg[2], 6);

    const struct {
        const char* code;
        u32 id;
    } codes[] = {{"X041", 41}, {"X", 0}, {"RDFG", 801}, {"MCRS", 802}, {"MCRE", 803}, {"S 12", 0}, {"S-03", 0}, {"SAB1", 0}};
    for (const auto& c : codes) EXPECT_EQ(parse(c.code, "").id, c.id) << c.code;

    const cScriptParam empty = parse("S001", "");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(empty.arg[i], 0);
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(empty.str[i], "");
    EXPECT_EQ(parse("S001", nullptr).arg[0], 0);
}

TEST(ScriptParamTest, LongWordsAndBoundsKeepTheRecordWhole) {
    const std::string longWord(70, '9');
    const cScriptParam p = parse("S001", (longWord + " 5 2147483647 -2147483648 99999999999 x 1e3 8 9 10").c_str());
    EXPECT_EQ(std::string(p.str[0]), std::string(63, '9')) << "63 characters and the terminator";
    EXPECT_EQ(p.arg[0], INT32_MAX) << "a long word reads as far as it is kept, held at the bound";
    EXPECT_EQ(p.arg[1], 5) << "the rest of the long word is skipped: the next word keeps its place";
    EXPECT_EQ(p.arg[2], INT32_MAX);
    EXPECT_EQ(p.arg[3], INT32_MIN);
    EXPECT_EQ(p.arg[4], INT32_MAX);
    EXPECT_EQ(p.arg[5], 0);
    EXPECT_EQ(p.farg[5], 0.0f) << "a word that does not start like a number";
    EXPECT_EQ(p.farg[6], 1000.0f);
    EXPECT_EQ(p.arg[7], 8) << "at most eight words";
    EXPECT_EQ(parse("S001", "inf nan 0x10").farg[0], 0.0f);
    EXPECT_EQ(parse("S001", "0x10").farg[0], 0.0f) << "hexadecimal is read only to its leading zero";
}

TEST(ScriptBitsTest, TheMapBetweenTheStateWords) {
    for (u32 bit = 0; bit <= 10; ++bit) EXPECT_EQ(nScriptBits::toVX(bit), static_cast<s32>(bit));
    EXPECT_EQ(nScriptBits::toVX(11), nScriptBits::NONE);
    for (u32 bit = 12; bit <= 31; ++bit) EXPECT_EQ(nScriptBits::toVX(bit), static_cast<s32>(bit) - 1);
    EXPECT_EQ(nScriptBits::toVX(nScriptBits::REQ_RESTART_SCENE), 31);
    EXPECT_EQ(nScriptBits::vxMask(nScriptBits::OVERLAY), 0x10000000u);
}

// Prints a fatal message as it is (Shift-JIS) for the death tests.
void printFatal(const char* message, void*) { std::fputs(message, stderr); }

TEST_F(QKPlayerTest, TheTextObjectHandsCommandsOverWithTheSkipRule) {
    nQK::uScriptPlayer& p = player(3);
    cGUIObjScript& t = text(3);
    p.mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING;
    t.setText("<SPD 0>A<S801 100>B<S802 2 3 4>C");
    t.update(1.0f);
    EXPECT_EQ(p.mReadFlgPageNo, 100u) << "801 keeps the page's read-flag number";
    EXPECT_EQ(p.mMacroLabel, 4u);
    EXPECT_EQ(p.mMacroFileNo, static_cast<u32>(scenario().toGlobalScriptNo(2, 3)));
    EXPECT_EQ(p.mParam.id, 802u);

    // While skipping, every record is dropped until MCRE, which runs and clears the byte.
    t.setText("<SPD 0>A<S801 7><MCRE>B<S801 9>");
    t.mSkip = 1;
    p.mReadFlgPageNo = 0;
    t.update(1.0f);
    EXPECT_EQ(t.mSkip, 0);
    EXPECT_EQ(p.mMacroFileNo, 0u) << "803 ran";
    EXPECT_EQ(p.mReadFlgPageNo, 9u) << "801 before MCRE was dropped, the one after ran";

    // A block left without its 803 does not take the next text's commands.
    t.mSkip = 1;
    t.setText("<SPD 0><S801 55>");
    EXPECT_EQ(t.mSkip, 0);
    t.update(1.0f);
    EXPECT_EQ(p.mReadFlgPageNo, 55u);
}

TEST_F(QKPlayerTest, TwoWindowModeAcceptsOnlyItsCommands) {
    nQK::uScriptPlayer& p = player(3);
    p.mFlag[0] = 0x20000000u;
    EXPECT_TRUE(p.isCommandAccepted(67));
    EXPECT_FALSE(p.isCommandAccepted(41));
    text(3).setText("<SPD 0><S801 3>");
    text(3).update(1.0f);
    EXPECT_EQ(p.mParam.id, 0u) << "a refused record is dropped";
    text(3).update(1.0f);
    EXPECT_EQ(p.mParam.id, 0u) << "and never retried";
    p.mFlag[0] = 0x28000000u;
    EXPECT_TRUE(p.isCommandAccepted(41));
}

TEST_F(VXPlayerTest, OverlayModeAcceptsOnlyItsCommands) {
    nVX::uScriptPlayer& p = player(3);
    p.mFlag[0] = 0x10000000u;
    EXPECT_TRUE(p.isCommandAccepted(67));
    EXPECT_FALSE(p.isCommandAccepted(41));
    p.mFlag[0] = 0x14000000u;
    EXPECT_TRUE(p.isCommandAccepted(41));
}

TEST_F(QKPlayerTest, ExecuteReplacesTheRecordAndTheNameTagMarkLastsOneCommand) {
    nQK::uScriptPlayer& p = player(3);
    for (u32 op : {0u, 900u, 0xFFFFFFFFu, 5u}) {
        p.mExtendRoutine = 77;
        p.setBit(nScriptBits::QUICK_NAME_OR_ALL_TALK);
        p.mWork[0] = 3;
        cScriptParam r = parse("S000", "1 2");
        r.id = op;
        p.execCommand(r);
        EXPECT_EQ(p.mExtendRoutine, 0u) << op;
        EXPECT_EQ(p.mParam.id, op);
        EXPECT_EQ(p.mParam.arg[1], 2);
        EXPECT_FALSE(p.testBit(nScriptBits::QUICK_NAME_OR_ALL_TALK)) << op;
        EXPECT_EQ(p.mWork[0], 3u) << "nothing else changes";
    }
    for (u32 op : {2u, 41u, 521u, 800u, 802u}) {
        p.setBit(nScriptBits::QUICK_NAME_OR_ALL_TALK);
        cScriptParam r = parse("S000", "");
        r.id = op;
        p.execCommand(r);
        EXPECT_TRUE(p.testBit(nScriptBits::QUICK_NAME_OR_ALL_TALK)) << op;
    }
}

TEST_F(VXPlayerTest, WaitsStartedAtOnceRunInTheSameUpdateAndLateOnesLater) {
    nVX::uScriptPlayer& p = player(3);
    cGUIObjScript& t = text(3);
    p.mFlag[0] = 1;
    // 026: step 0 files player 2's label request in the update that typed it;
    // the request pass serves it and lets this player's typing go on.
    t.setText("<SPD 0>A<S026 7>B");
    frame(3);
    EXPECT_EQ(t.getTypingState(), M::WAIT_STAY) << "the wait holds the typing";
    EXPECT_EQ(p.mExtendRoutine, 26u);
    EXPECT_EQ(p.mRoutineNo, 1u) << "step 0 ran in the same update";
    EXPECT_EQ(p.mReqLabelNo, 7u);
    EXPECT_FALSE(p.testBit(nScriptBits::REQ_PLAYER2_LABEL)) << "served by the pass";
    EXPECT_EQ(t.getShownChars(), 1u);
    frame(3, 2);
    EXPECT_EQ(t.getShownChars(), 2u) << "the pass's resume lets typing go on";

    // A late start: the continuation first runs three updates later with one frame counted.
    t.setText("<SPD 0>A<S781>B");
    p.mFlag[0] = 1;
    t.update(1.0f);
    p.mParam.id = 781;
    t.setTypingState(M::WAIT_STAY);
    p.startExtendRoutine(3);
    for (int i = 0; i < 3; ++i) {
        frame(3);
        EXPECT_EQ(p.mRoutineTimer, 0.0f) << i;
    }
    frame(3);
    EXPECT_EQ(p.mRoutineTimer, 1.0f);
    EXPECT_EQ(p.mExtendRoutine, 781u) << "781 waits while fewer than two frames passed";
    frame(3);
    EXPECT_EQ(p.mExtendRoutine, 0u);
    frame(3);
    EXPECT_EQ(t.getShownChars(), 2u) << "the end of the wait lets typing go on";
}

TEST_F(VXPlayerTest, ShortContinuationsFileTheirRequests) {
    nVX::uScriptPlayer& p = player(3);
    const struct {
        const char* tag;
        Bit bit;
        u32 nVX::uScriptPlayer::*field;
        u32 value;
        bool waits;
    } rows[] = {
        {"<S004 5 6 7 8>", nScriptBits::REQ_LABEL, &nVX::uScriptPlayer::mReqLabelNo, 5, true},
        {"<S387>", nScriptBits::REQ_PENDING_B, nullptr, 0, true},
        {"<S733>", nScriptBits::REQ_THANKS, nullptr, 0, true},
        {"<S057>", nScriptBits::RUNNING, nullptr, 0, false},
        {"<S500>", nScriptBits::RUNNING, nullptr, 0, false},
    };
    for (const auto& row : rows) {
        text(3).setText((std::string("<SPD 0>A") + row.tag + "B").c_str());
        p.mFlag[0] = 1;
        p.mReqLabelNo = 0;
        text(3).update(1.0f);
        p.runExtendRoutine();
        EXPECT_TRUE(p.testBit(row.bit)) << row.tag;
        if (row.field != nullptr) {
            EXPECT_EQ(p.*row.field, row.value) << row.tag;
        }
        EXPECT_EQ(p.mExtendRoutine != 0, row.waits) << row.tag;
    }
}

// The opcode table of the record and dispatch family: one row per (set,
// opcode). A row sets a field first when it needs one, runs the record
// (`start` begins the wait as the opcode's own family will), steps the
// continuation `steps` times and checks the bit filed, a field and whether
// the wait still holds. Each row then runs again with out-of-range words:
// nothing outside the player's own fields changes, and a wait the row says
// ends still ends.
constexpr u8 kQK = 1;
constexpr u8 kVX = 2;
using Field = u32 cScriptPlayerCore::*;

struct OpcodeRow {
    u8 sets;
    const char* code;
    const char* words;
    bool start;
    u32 steps;
    s32 bit;  // -1: none
    Field field;
    u32 value;
    bool waits;
    bool endsOutOfRange;
    Field prepField = nullptr;
    u32 prepValue = 0;
    // The words name a flag type: out of range they end the program by design.
    bool flagType = false;
};

constexpr OpcodeRow kOpcodeRows[] = {
    // 801-803 in both sets.
    {kQK | kVX, "RDFG", "100", false, 0, -1, &cScriptPlayerCore::mReadFlgPageNo, 100, false, true},
    {kQK | kVX, "MCRS", "0 3 4", false, 0, -1, &cScriptPlayerCore::mMacroLabel, 4, false, true},
    {kQK | kVX, "MCRE", "", false, 0, -1, &cScriptPlayerCore::mMacroFileNo, 0, false, true, &cScriptPlayerCore::mMacroFileNo, 9},
    // Waits that only start, with the continuations of their families.
    {kQK, "S004", "5", false, 3, nScriptBits::REQ_LABEL, &cScriptPlayerCore::mReqLabelNo, 5, true, false},
    {kQK, "S733", "", false, 3, -1, nullptr, 0, true, false},
    // No effect.
    {kQK, "S002", "5 6", false, 1, -1, &cScriptPlayerCore::mReqLabelNo, 0, false, true},
    {kQK, "S419", "5", false, 1, -1, &cScriptPlayerCore::mReqLabelNo, 0, false, true},
    {kVX, "S507", "5", false, 1, -1, &cScriptPlayerCore::mReqLabelNo, 0, false, true},
    // The VX set's short continuations, from its own waits.
    {kVX, "S004", "5 6 7 8", false, 1, nScriptBits::REQ_LABEL, &cScriptPlayerCore::mReqLabelNo, 5, true, false},
    {kVX, "S026", "7", false, 2, nScriptBits::REQ_PLAYER2_LABEL, &cScriptPlayerCore::mReqLabelNo, 7, false, true},
    {kVX, "S057", "", false, 1, -1, nullptr, 0, false, true},
    {kVX, "S340", "1", false, 1, -1, nullptr, 0, false, true},
    {kVX, "S344", "1", false, 1, -1, nullptr, 0, false, true},
    {kVX, "S355", "1 2", false, 1, -1, &cScriptPlayerCore::mReqLabelNo, 0, false, true},
    {kVX, "S387", "", false, 1, nScriptBits::REQ_PENDING_B, nullptr, 0, true, false},
    {kVX, "S500", "", false, 1, -1, nullptr, 0, false, true},
    {kVX, "S733", "", false, 1, nScriptBits::REQ_THANKS, nullptr, 0, true, false},
    // ... and from the waits their families start.
    {kVX, "S003", "2", true, 3, -1, nullptr, 0, false, false},
    {kVX, "S003", "2", true, 2, -1, nullptr, 0, true, false},
    {kVX, "S781", "", true, 2, -1, nullptr, 0, false, true},
    {kVX, "S030", "1 2 3 4", true, 1, nScriptBits::REQ_LABEL, &cScriptPlayerCore::mReqLabelNo, 4, true, false, nullptr, 0, true},
    {kVX, "S032", "6", true, 1, nScriptBits::REQ_BRANCH, &cScriptPlayerCore::mBranchSceJumpNo, 6, true, false},
    {kVX, "S050", "1 2", true, 1, nScriptBits::REQ_LABEL, &cScriptPlayerCore::mReqLabelNo, 2, true, false},
    {kVX, "S052", "1 2 3", true, 1, nScriptBits::REQ_LABEL, &cScriptPlayerCore::mReqLabelNo, 3, true, false},
    {kVX, "S327", "1 2 3", true, 1, nScriptBits::REQ_LABEL, &cScriptPlayerCore::mReqLabelNo, 3, false, true},
    // 270 holds its wait while the 2D effect it starts is there; here no
    // effect resource is to be had, so there is nothing to wait for (the
    // effect playing and ending the wait: the screen-effect commands' tests).
    {kVX, "S270", "", true, 1, -1, nullptr, 0, false, false},
    {kVX, "S393", "5", true, 1, nScriptBits::REQ_BG_SCRIPT, &cScriptPlayerCore::mBgScriptjumpIndex, 5, true, false},
    {kVX, "S394", "", true, 1, nScriptBits::REQ_PENDING_A, nullptr, 0, true, false},
    {kVX, "S260", "", true, 3, -1, nullptr, 0, true, false},
};

template <class Fixture>
void runOpcodeRows(Fixture& f, u8 set) {
    auto& p = f.player(3);
    auto& other = f.player(2);
    for (const OpcodeRow& row : kOpcodeRows) {
        if ((row.sets & set) == 0) continue;
        for (const char* words : {row.words, "-1 2147483647 -2147483648 99999 -5 0 1 2"}) {
            const bool outside = words != row.words;
            if (outside && row.flagType) continue;
            const std::string name = std::string(row.code) + " " + words;
            p.clear();
            p.mFlag[0] = 1;
            p.mReqLabelNo = p.mBranchSceJumpNo = p.mBgScriptjumpIndex = 0;
            p.mWork[0] = 0x5A5Au;
            if (row.prepField != nullptr) p.*row.prepField = row.prepValue;
            f.text(3).setText("<SPD 0>AB");
            p.execCommand(parse(row.code, words));
            if (row.start) p.startExtendRoutine(0);
            for (u32 step = 0; step < (outside ? 20 : row.steps); ++step) p.runExtendRoutine();
            EXPECT_EQ(p.mWork[0], 0x5A5Au) << name;
            EXPECT_EQ(other.mFlag[0], 0u) << name;
            EXPECT_EQ(other.mReqLabelNo, 0u) << name;
            if (outside) {
                if (row.endsOutOfRange) {
                    EXPECT_EQ(p.mExtendRoutine, 0u) << name;
                }
                continue;
            }
            if (row.bit >= 0) {
                EXPECT_TRUE(p.testBit(static_cast<Bit>(row.bit))) << name;
            }
            if (row.field != nullptr) {
                EXPECT_EQ(p.*row.field, row.value) << name;
            }
            EXPECT_EQ(p.mExtendRoutine != 0, row.waits) << name;
        }
    }
}

TEST_F(QKPlayerTest, TheOpcodeTableOfTheRecordFamily) { runOpcodeRows(*this, kQK); }
TEST_F(VXPlayerTest, TheOpcodeTableOfTheRecordFamily) { runOpcodeRows(*this, kVX); }

// A block taken back and stored again keeps its fields in their places
// (the ring, the command record and the jump fields included) and leaves
// the unwritten word as the buffer held it; a running block whose message
// does not load comes back stopped, and the player keeps its own number.
template <class Fixture, class Player>
void recordTravelsWhole(Fixture& f, u32 tail, u32 unwritten) {
    Player& p = f.player(3);
    std::vector<u8> in(Player::STATE_BYTES);
    for (size_t i = 0; i < in.size(); ++i) in[i] = u8(i * 7 + 1);
    const u32 running = 1;
    std::memcpy(in.data() + 4, &running, sizeof(running));
    const u32 file = 99;
    std::memcpy(in.data() + 8, &file, sizeof(file));
    std::memcpy(in.data() + 0xC, &file, sizeof(file));
    p.restoreState(in.data(), 99);
    EXPECT_FALSE(p.isRunning()) << "file 99 has no message";
    EXPECT_EQ(p.mID, 3);
    std::vector<u8> out(Player::STATE_BYTES, 0xEE);
    p.storeState(out.data());
    s32 id = -1;
    std::memcpy(&id, out.data(), sizeof(id));
    EXPECT_EQ(id, 3);
    const auto same = [&](u32 from, u32 to) { return std::equal(in.begin() + from, in.begin() + to, out.begin() + from); };
    EXPECT_TRUE(same(0x014, 0x040)) << "the fields after the page";
    EXPECT_TRUE(same(tail, tail + 0x0C + 68)) << "the wait and the record's numbers";
    EXPECT_TRUE(same(tail + 0x150, tail + 0x37C)) << "work, routine, jumps and the ring";
    EXPECT_EQ(out[unwritten], 0xEE);
    EXPECT_EQ(out[unwritten + 3], 0xEE);
}

TEST_F(QKPlayerTest, TheSaveRecordTravelsWhole) { recordTravelsWhole<QKPlayerTest, nQK::uScriptPlayer>(*this, 0x4C, 0x48); }
TEST_F(VXPlayerTest, TheSaveRecordTravelsWhole) { recordTravelsWhole<VXPlayerTest, nVX::uScriptPlayer>(*this, 0x44, 0x40); }

TEST_F(QKPlayerTest, OneTypingSoundAFrameAndTheBlankStaysSilent) {
    nQK::uScriptPlayer& p = player(3);
    EXPECT_EQ(p.mTalkTextSE, 12) << "the QK default is silent";
    p.mFlag[0] = 1;
    text(3).setText("ABC");
    p.pushTypedChar('A');
    EXPECT_TRUE(p.testBit(nScriptBits::SE_REQUESTED)) << "kind 12 requests nothing but counts the frame";
    p.mFlag[0] = 1;
    p.mTalkTextSE = 3;
    p.pushTypedChar('B');
    EXPECT_FALSE(p.testBit(nScriptBits::SE_REQUESTED)) << "kind 3 leaves the bit clear";
    p.mTalkTextSE = 12;
    p.clearRing();
    p.pushTypedChar(0x3000);
    EXPECT_FALSE(p.testBit(nScriptBits::SE_REQUESTED)) << "a leading blank neither sounds nor blocks";
    p.pushTypedChar(0x3042);
    EXPECT_TRUE(p.testBit(nScriptBits::SE_REQUESTED));
}

TEST_F(VXPlayerTest, ANewPlayerTypesWithSoundKindZero) { EXPECT_EQ(player(3).mTalkTextSE, 0); }

TEST_F(QKPlayerTest, The129thCharacterOfAPageEndsTheProgram) {
    nQK::uScriptPlayer& p = player(3);
    for (u32 i = 0; i < 128; ++i) p.pushTypedChar('A');
    EXPECT_EQ(p.getRingCount(), 128u);
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            p.pushTypedChar('A');
        },
        ::testing::ExitedWithCode(1), "これ以上プッシュできません。");
}

TEST_F(QKPlayerTest, TheRequestPassServesTheFirstRequestOnly) {
    nQK::uScriptPlayer& p = player(3);
    ASSERT_NE(window(0), nullptr);
    p.mFlag[0] = 1u | 0x8000u | 0x20000u;
    frame(3);
    EXPECT_FALSE(p.testBit(nScriptBits::REQ_BG_SCRIPT)) << "bit 17 is cleared by the pass";
    EXPECT_TRUE(p.testBit(nScriptBits::REQ_RESTART_CHAPTER)) << "bit 15 stays until it is served away";
    // Label 7 wins over the branch of bit 13: the branch label is never asked for.
    p.mFlag[0] = 1u | 0x80u | 0x2000u;
    p.mReqLabelNo = 2;
    p.mBranchSceJumpNo = 9;
    frame(3);
    EXPECT_EQ(p.mFlag[0] & 0x2000u, 0u) << "the pass clears the branch bit unserved";
}

TEST_F(VXPlayerTest, TheRequestPassClearsItsMaskEveryFrame) {
    nVX::uScriptPlayer& p = player(3);
    ASSERT_NE(window(0), nullptr);
    p.mFlag[0] = 0xFFFFFFFFu & ~(1u << 6) & ~(1u << 7) & ~(1u << 8) & ~(1u << 10) & ~(1u << 11) & ~(1u << 12);
    p.mFlag[0] &= ~(1u << 13) & ~(1u << 14) & ~(1u << 15) & ~(1u << 31) & ~(1u << 16) & ~(1u << 22) & ~(1u << 23) & ~(1u << 17);
    p.mFlag[0] |= 1u | 0x200u;
    frame(3);
    EXPECT_EQ(p.mFlag[0] & ~0xFDFCE03Fu, 0u);
}

TEST_F(QKPlayerTest, TextColoursFollowTheRunningPlayer) {
    u32 colour = 0;
    player(1).mFlag[0] = 1;
    player(3).getTextColor(colour, 6, false);
    EXPECT_EQ(colour, 0xFF0028E8u) << "(232, 40, 0, 255)";
    player(3).getTextColor(colour, 6, true);
    EXPECT_EQ(colour, 0xFF186DFFu) << "ignoring the player";
    player(1).mFlag[0] = 0;
    player(2).mFlag[0] = 1;
    player(3).getTextColor(colour, 6, false);
    EXPECT_EQ(colour, 0xFF186DFFu) << "(255, 109, 24, 255)";
    player(2).mFlag[0] = 0;
    player(3).mFlag[0] = 1;
    player(3).getTextColor(colour, 7, false);
    EXPECT_EQ(colour, cScriptPlayerCore::ASIDE_COLOR);
    player(3).getTextColor(colour, 99, false);
    EXPECT_EQ(colour, 0xFFFFFFFFu);

    // Under the aside colour the fullwidth parentheses mark the aside.
    player(3).mTextColor = colour = cScriptPlayerCore::ASIDE_COLOR;
    player(3).pushTypedChar(0xFF08);
    EXPECT_TRUE(player(3).testBit(nScriptBits::ASIDE));
    player(3).pushTypedChar(0xFF09);
    EXPECT_FALSE(player(3).testBit(nScriptBits::ASIDE));
}

TEST(ScriptTablesTest, FramesAndTransitionsKeepToTheirTables) {
    const f32 scale = cScriptPlayerCore::getFps() / 60.0f;
    EXPECT_EQ(cScriptPlayerCore::getMoveFrames(4), 15.0f * scale);
    EXPECT_EQ(cScriptPlayerCore::getFadeFrames(9), 240.0f * scale);
    EXPECT_EQ(cScriptPlayerCore::getEffectFrames(1), 8.0f * scale);
    for (s32 n : {-1, 10, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(cScriptPlayerCore::getMoveFrames(n), 0.0f) << n;
        EXPECT_EQ(cScriptPlayerCore::getFadeFramesChecked(n), 0.0f) << n;
    }
    s32 kind = -1, index = -1;
    ASSERT_TRUE(cScriptPlayerCore::getTransition(6, 0, kind, index));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(cScriptPlayerCore::getTransition(13, 1, kind, index));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(cScriptPlayerCore::getTransition(14, 0, kind, index));
    EXPECT_FALSE(cScriptPlayerCore::getTransition(-1, 0, kind, index));
    EXPECT_FALSE(cScriptPlayerCore::getTransition(0, 2, kind, index));
}

TEST_F(VXPlayerTest, TheTransitionTableFadesWithItsKindAndFrames) {
    uMasterFader* fader = mSystems.master();
    ASSERT_NE(fader, nullptr);
    player(3).fadeByTransitionTable(6, 0);
    EXPECT_EQ(fader->mColor, (KxColor{255, 255, 255, 255})) << "kind 2: the second fade colour";
    EXPECT_TRUE(fader->isMoving());
    const f32 frames = cScriptPlayerCore::getFadeFrames(1);
    for (int i = 0; i < static_cast<int>(frames); ++i) fader->move();
    EXPECT_FALSE(fader->isMoving()) << "over getFadeFrames (1) frames";
    player(3).fadeByTransitionTable(14, 0);
    player(3).fadeByTransitionTable(-3, 1);
    EXPECT_FALSE(fader->isMoving()) << "rows outside the table do nothing";
}

TEST_F(QKPlayerTest, TheSpeakerStopsTalkingAtTheTwoDotLeader) {
    nQK::uScriptPlayer& p = player(3);
    uMsgWndGUI* w = window(0);
    ASSERT_NE(w, nullptr);
    w->show(true);
    p.mFlag[0] = 1;
    p.mTalkChrID = 1;
    text(3).setText("ABC");
    p.pushTypedChar(0x3042);
    p.pushTypedChar(0x3044);
    p.onCharsTyped(2);
    EXPECT_TRUE(p.isCharacterTalking(1));
    EXPECT_FALSE(p.isCharacterTalking(2)) << "only the speaker";
    p.pushTypedChar(0x2025);
    EXPECT_FALSE(p.isCharacterTalking(1));
    p.pushTypedChar(0x3002);
    EXPECT_FALSE(p.isCharacterTalking(1)) << "a full stop after the leader";
    p.pushTypedChar(0x3042);
    EXPECT_TRUE(p.isCharacterTalking(1));
    w->hide(true);
    EXPECT_FALSE(p.isCharacterTalking(1)) << "the window must be shown";
}

TEST_F(QKPlayerTest, BackLogLinesKeepTheLastFifty) {
    cUnit* unit = mSystems.mpGUI->getGUI(2);
    ASSERT_NE(unit, nullptr);
    auto* log = static_cast<uBackLogGUI*>(unit);
    for (u32 i = 0; i < 53; ++i) {
        player(3).mPageNo = i;
        player(3).addBackLogLine();
    }
    const std::vector<nBackLogTest::LoggedLine> lines = nBackLogTest::loggedLines(*log);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0].page, 3) << "the oldest three made room";
    EXPECT_EQ(lines[49].page, 52);
    // The line carries the set, the player's file and label, the page and
    // the name tag.
    EXPECT_EQ(lines[49].set, 2);
    EXPECT_EQ(lines[49].script, player(3).mMessageFileNo);
    EXPECT_EQ(lines[49].message, static_cast<s32>(player(3).mLabelNo));
    EXPECT_EQ(lines[49].name, player(3).mTalkNameTagID);
}

// Every opcode 0-1023 with five argument vectors through both players,
// continuations stepped 20 frames; the sanitizers watch every access.
// Flag types outside 0-9 end the program by design: the commands that take
// a flag type from a word get one within, from the vector's value.
struct FlagTypeWord {
    u32 opcode;
    u32 word;
};
constexpr FlagTypeWord kFlagTypeWords[] = {{28, 0},  {29, 0},  {30, 0},  {51, 0},  {202, 1}, {236, 1}, {237, 3},
                                           {241, 0}, {247, 0}, {388, 3}, {392, 0}, {405, 3}, {405, 4}, {409, 0}, {457, 0},
                                           {458, 0}, {506, 2}, {535, 0}, {536, 0}, {537, 0}, {538, 0}, {544, 0}};
template <class Fixture>
void sweep(Fixture& f, bool withWindow) {
    if (withWindow) f.window(0);
    KxRandom random(99);
    for (u32 op = 0; op < 1024; ++op) {
        if (op >= 730 && op <= 732) continue;
        for (int vector = 0; vector < 5; ++vector) {
            auto& p = f.player(3);
            p.clear();
            p.mFlag[0] = 1;
            cScriptParam r{};
            r.id = op;
            for (s32& a : r.arg) a = vector == 0 ? 0 : vector == 1 ? -1 : vector == 2 ? INT32_MAX : vector == 3 ? INT32_MIN : s32(random.next());
            for (auto& word : r.str) std::memset(word, 'x', sizeof(word));
            for (const FlagTypeWord& t : kFlagTypeWords) {
                if (t.opcode == op) r.arg[t.word] = static_cast<s32>(static_cast<u32>(r.arg[t.word]) % 10);
            }
            f.text(3).setText("<SPD 0>AB");
            p.execCommand(r);
            f.frame(3, 20);
        }
    }
}

TEST_F(QKPlayerTest, EveryOpcodeStaysInsideItsTables) {
    sweep(*this, false);
    sweep(*this, true);
}

TEST_F(VXPlayerTest, EveryOpcodeStaysInsideItsTables) {
    sweep(*this, false);
    sweep(*this, true);
}

}  // namespace
