// The flag, register and scenario-state commands of both sets: the type-9
// rule, remembered flags, registers within 0-3, the late typing mute, the
// flag-linked pairs, the testimony loop and the scenario values the
// commands store.
#include <gtest/gtest.h>

#include <functional>

#include "game/app/sAchievement.h"
#include "game/app/sAppFlag.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/script/commands/CommandTestSupport.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

bool achievementFlag(s32 index) { return sAppFlag::getInstance()->mAchievementFlag.test(index); }

TEST_F(QKCommandTest, SettingATypeNineFlagObeysTheLockInEverySet) {
    nScreenTest::Owned<sAchievement> achievements{kxNew<sAchievement>()};
    for (s32 set : {sLauncher::EPISODE_VX, sLauncher::EPISODE_QK, sLauncher::EPISODE_COLLECTION}) {
        mSystems.setEpisodeSet(set);
        sAppFlag::getInstance()->mAchievementFlag.assign(40, false);
        sAppFlag::getInstance()->mAchievementFlag.assign(32, true);
        achievements->onPhase();
        achievements->mPendingEvent = -1;
        run("S028", "9 40");
        EXPECT_FALSE(achievementFlag(40)) << set;
        EXPECT_EQ(achievements->getPendingEvent(), -1) << set;
        sAppFlag::getInstance()->mAchievementFlag.assign(32, false);
        run("S028", "9 40");
        EXPECT_TRUE(achievementFlag(40)) << set;
        EXPECT_NE(achievements->getPendingEvent(), -1) << set;
    }
}

TEST_F(QKCommandTest, ARememberedFlagComesBackOnce) {
    sAppFlag& flags = *sAppFlag::getInstance();
    for (bool before : {false, true}) {
        flags.setFlag(1, 7, before);
        run("S457", before ? "1 7 0" : "1 7 1");
        EXPECT_EQ(flags.getFlag(1, 7), !before);
        run("S457", before ? "1 7 1" : "1 7 0");
        EXPECT_EQ(flags.getFlag(1, 7), !before) << "a second remember changes nothing";
        run("S458", "1 7");
        EXPECT_EQ(flags.getFlag(1, 7), before);
        run("S458", "1 7");
        EXPECT_EQ(flags.getFlag(1, 7), before);
    }
}

struct RegisterCase {
    const char* code;
    const char* words;
    u32 before[4];
    u32 after[4];
};

// Register numbers outside 0-3 touch no register.
constexpr RegisterCase kRegisterCases[] = {
    {"S020", "2 77", {1, 2, 3, 4}, {1, 2, 77, 4}},
    {"S020", "4 77", {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"S020", "-1 77", {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"S037", "0", {0xFFFFFFFFu, 2, 3, 4}, {0, 2, 3, 4}},
    {"S037", "2147483647", {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"S038", "3", {1, 2, 3, 0}, {1, 2, 3, 0xFFFFFFFFu}},
    {"S038", "-2147483648", {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"S197", "1 0 12", {1, 0x21, 3, 4}, {1, 0x21, 3, 4}},
    {"S197", "1 1 12", {1, 0x21, 3, 4}, {1, 0x2D, 3, 4}},
    {"S197", "1 0 5", {1, 0x27, 3, 4}, {1, 0x22, 3, 4}},
    {"S197", "9 0 5", {1, 0x27, 3, 4}, {1, 0x27, 3, 4}},
};

TEST_F(QKCommandTest, RegistersWithinTheirFourSlots) {
    for (const RegisterCase& c : kRegisterCases) {
        std::copy(std::begin(c.before), std::end(c.before), scenario().mReg);
        run(c.code, c.words);
        for (u32 n = 0; n < 4; ++n) EXPECT_EQ(scenario().mReg[n], c.after[n]) << c.code << " " << c.words << " reg " << n;
    }
}

TEST_F(VXCommandTest, TheRegisterBitsCommandIsNotInTheSet) {
    scenario().mReg[1] = 0x27;
    run("S197", "1 0 5");
    EXPECT_EQ(scenario().mReg[1], 0x27u);
}

template <class Fixture>
void expectLateTypingMute(Fixture& f) {
    f.scenario().mStatus = 0;
    EXPECT_TRUE(f.run("S054", "0"));
    EXPECT_EQ(f.player().mExtendRoutineLateFrame, 1);
    EXPECT_FALSE(f.scenario().isTypingSoundOff()) << "nothing in the frame of the command";
    f.player().runExtendRoutine();
    EXPECT_TRUE(f.scenario().isTypingSoundOff());
    EXPECT_FALSE(f.waits());
    f.run("S054", "1");
    f.player().runExtendRoutine();
    EXPECT_FALSE(f.scenario().isTypingSoundOff());
}

TEST_F(QKCommandTest, TheTypingMuteTakesEffectAFrameLate) { expectLateTypingMute(*this); }
TEST_F(VXCommandTest, TheTypingMuteTakesEffectAFrameLate) { expectLateTypingMute(*this); }

TEST_F(QKCommandTest, AListedFlagPairKeepsItsFirstFlag) {
    sAppFlag& flags = *sAppFlag::getInstance();
    run("S682");
    run("S683", "1 2 1 5");
    run("S683", "1 2 1 6");
    flags.setFlag(1, 6);
    EXPECT_FALSE(scenario().getLinkedFlag(1, 2));
    flags.setFlag(1, 5);
    EXPECT_TRUE(scenario().getLinkedFlag(1, 2));
    run("S684", "1 2 3 4 1 6");
    flags.clearFlag(1, 5);
    EXPECT_TRUE(scenario().getLinkedFlag(3, 4));
    EXPECT_FALSE(scenario().getLinkedFlag(1, 2));
}

template <class Fixture>
void expectOneStatementTestimony(Fixture& f) {
    f.run("S240");
    f.run("S241", "0 0 100 0 0 0");
    f.run("S242", "200");
    f.scenario().mStatus |= 1u << 22 | 1u;
    EXPECT_TRUE(f.run("S243"));
    EXPECT_EQ(f.scenario().mStatus >> 22 & 1u, 0u);
    f.player().runExtendRoutine();
    EXPECT_TRUE(f.player().testBit(nScriptBits::REQ_LABEL));
    EXPECT_EQ(f.player().mReqLabelNo, 100u);
    EXPECT_EQ(f.scenario().mStatus & 1u, 0u);
    EXPECT_EQ(f.scenario().getStatementIndex(), 0u);
}

TEST_F(QKCommandTest, ATestimonyOfOneStatementJumpsToItAsTheLast) { expectOneStatementTestimony(*this); }
TEST_F(VXCommandTest, ATestimonyOfOneStatementJumpsToItAsTheLast) { expectOneStatementTestimony(*this); }

TEST_F(QKCommandTest, ATestimonyOfTwoStatementsOffersPressAndPresentFirst) {
    auto* panel = static_cast<uSubPanelCtrlGUI*>(mSystems.mpGUI->getGUI(33));
    ASSERT_NE(panel, nullptr);
    run("S240");
    run("S241", "0 0 100 0 0 0");
    run("S241", "0 0 101 0 0 0");
    run("S242", "200");
    run("S243");
    player().runExtendRoutine();
    EXPECT_EQ(player().mReqLabelNo, 100u);
    EXPECT_EQ(scenario().mStatus & 1u, 1u);
    EXPECT_EQ(panel->mStateNext, 4);
}

struct StateCase {
    const char* code;
    const char* words;
    // The scenario value the command writes, read after it ran.
    s64 (*read)(const nQK::sScenario&);
    s64 expected;
};

s64 statusA(const nQK::sScenario& s, u32 bit) { return s.mStatus >> bit & 1u; }
s64 statusB(const nQK::sScenario& s, u32 bit) { return s.mStatusEx >> bit & 1u; }

constexpr StateCase kQKStateCases[] = {
    {"S053", "1", [](const nQK::sScenario& s) { return statusA(s, 15); }, 1},
    {"S053", "0", [](const nQK::sScenario& s) { return statusA(s, 15); }, 0},
    {"S285", "7", [](const nQK::sScenario& s) { return statusA(s, 31); }, 1},
    {"S789", "1", [](const nQK::sScenario& s) { return statusB(s, 11); }, 1},
    {"S791", "1", [](const nQK::sScenario& s) { return statusB(s, 12); }, 1},
    {"S790", "-9", [](const nQK::sScenario& s) { return s64(s.mEpisodeValue); }, -9},
    {"S207", "3", [](const nQK::sScenario& s) { return s64(s.mSceMode); }, 3},
    {"S258", "2", [](const nQK::sScenario& s) { return s64(s.mPlayer); }, 2},
    {"S681", "1", [](const nQK::sScenario& s) { return s64(s.isTmpNowPlaceId()); }, 1},
    {"S186", "", [](const nQK::sScenario& s) { return s64(s.isTmpNowPlaceId()); }, 0},
    {"S185", "", [](const nQK::sScenario& s) { return s64(s.isTmpNowPlaceId()); }, 1},
    {"S222", "11 12", [](const nQK::sScenario& s) { return s64(s.countChoices()); }, 1},
    {"S221", "", [](const nQK::sScenario& s) { return s64(s.countChoices()); }, 0},
};

TEST_F(QKCommandTest, TheScenarioValuesTheCommandsStore) {
    for (const StateCase& c : kQKStateCases) {
        run(c.code, c.words);
        EXPECT_EQ(c.read(scenario()), c.expected) << c.code << " " << c.words;
    }
}

TEST_F(VXCommandTest, TheVoiceWaitAndQuitLockOfTheSet) {
    run("S789", "1");
    EXPECT_EQ(scenario().mStatusEx, 1u << 3);
    run("S791", "1");
    EXPECT_EQ(scenario().mQuitLock, 1);
    EXPECT_EQ(scenario().mStatusEx, 1u << 3);
    run("S791", "0");
    EXPECT_EQ(scenario().mQuitLock, 0);
    run("S285", "1");
    EXPECT_EQ(scenario().mStatus >> 31, 0u) << "status bit 31 is not in the set";
}

}  // namespace
