// The players' save blocks: where they lie in the scenario's block, the
// widths of their numbers, the bounds a block from a save file meets, and
// the tutorial icons a restored page gives again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/script/ScriptPlayerState.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/support/TutorialIconsSupport.h"
#include "render/camera/sCamera.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;
namespace save = nScenarioSave;

TEST(ScriptPlayerBlocks, FourBlocksOfEachSetBeforeTheMessageWindows) {
    const u32 qk[] = {0x5A00, 0x5DD4, 0x61A8, 0x657C};
    const u32 vx[] = {0x23B0, 0x277C, 0x2B48, 0x2F14};
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_EQ(save::PLACES_QK.mPlayers + nQK::uScriptPlayer::STATE_BYTES * k, qk[k]);
        EXPECT_EQ(save::PLACES_VX.mPlayers + nVX::uScriptPlayer::STATE_BYTES * k, vx[k]);
    }
    EXPECT_EQ(save::PLACES_QK.mPlayers + 4 * nQK::uScriptPlayer::STATE_BYTES, save::MSG_WINDOW);
    EXPECT_EQ(save::MSG_WINDOW, 0x6950u);
}

u32 wordAt(const std::vector<u8>& block, u32 at) {
    u32 value;
    std::memcpy(&value, block.data() + at, sizeof(value));
    return value;
}

TEST_F(QKCommandTest, TheFileNumberKeepsSixteenBits) {
    player().mMessageFileNo = 70000;
    player().mLabelNo = 70001;
    std::vector<u8> block(nQK::uScriptPlayer::STATE_BYTES);
    player().storeState(block.data());
    EXPECT_EQ(wordAt(block, 0x00C) & 0xFFFFu, 4464u);
    EXPECT_EQ(wordAt(block, 0x00C) >> 16, 4465u);
}

TEST_F(VXCommandTest, TheFileNumberKeepsThirtyTwoBits) {
    player().mMessageFileNo = 70000;
    player().mLabelNo = 70001;
    std::vector<u8> block(nVX::uScriptPlayer::STATE_BYTES);
    player().storeState(block.data());
    EXPECT_EQ(wordAt(block, 0x008), 70000u);
    EXPECT_EQ(wordAt(block, 0x00C), 70001u);
}

// A block from a save file: ring count and head within the ring, the
// record's words terminated, the player's own number kept.
template <class Fixture, class Player>
void expectBoundedBlock(Fixture& f, u32 tail) {
    std::vector<u8> block(Player::STATE_BYTES, 'x');
    const u32 stopped = 0;
    std::memcpy(block.data() + 4, &stopped, sizeof(stopped));
    const u16 head = 300;
    const u16 count = 500;
    std::memcpy(block.data() + tail + 0x37C, &head, sizeof(head));
    std::memcpy(block.data() + tail + 0x37E, &count, sizeof(count));
    f.player().restoreState(block.data(), 0);
    EXPECT_EQ(f.player().mID, 3);
    EXPECT_EQ(f.player().mRingHead, 300 % 128);
    EXPECT_EQ(f.player().getRingCount(), 128u);
    for (const auto& word : f.player().mParam.str) EXPECT_EQ(word[cScriptParam::STR_SIZE - 1], '\0');
    EXPECT_FALSE(f.player().isRunning());
}

TEST_F(QKCommandTest, ABlockFromASaveFileStaysInItsTables) { expectBoundedBlock<QKCommandTest, nQK::uScriptPlayer>(*this, 0x4C); }
TEST_F(VXCommandTest, ABlockFromASaveFileStaysInItsTables) { expectBoundedBlock<VXCommandTest, nVX::uScriptPlayer>(*this, 0x44); }

struct IconCase {
    u32 code;
    s32 icon;
};

// The button and icon kind of the row's icon a restored command gives.
template <class Fixture>
std::vector<s32> restoredIcons(Fixture& f, u32 code) {
    auto* icons = kxCast<uTutorialButtonIconGUI>(f.mSystems.mpGUI->getGUI(73));
    if (icons == nullptr) return {};
    f.mSystems.step();
    icons->clearList(1);
    if (!f.player().restoreTutorialIcons(code)) return {};
    const std::vector<nTutorialIconsTest::Icon> row = nTutorialIconsTest::iconsOf(*icons, 1);
    if (row.size() != 1) return {-1};
    return {row[0].mButton, row[0].mIconKind};
}

// The icons let their layout go before the test's hold on it ends.
template <class Fixture>
void closeIcons(Fixture& f) {
    f.mSystems.mpGUI->close(73);
    f.mSystems.step(2);
}

// The restore tables, where they differ from the typed icons and around them.
constexpr IconCase kQKIcons[] = {{708, 23}, {712, 52}, {709, 21}, {711, 54}, {687, 7}, {690, 0}, {698, 60}, {710, 59}};
constexpr IconCase kVXIcons[] = {{707, 54}, {708, 52}, {683, 7}, {686, 0}, {694, 60}, {706, 59}};

TEST_F(QKCommandTest, RestoredTutorialIconsOfTheSet) {
    nTutorialIconsTest::HeldLayout layout;
    for (const IconCase& c : kQKIcons) EXPECT_EQ(restoredIcons(*this, c.code), (std::vector<s32>{c.icon, 3})) << c.code;
    for (u32 code : {686u, 692u, 713u, 0u}) EXPECT_TRUE(restoredIcons(*this, code).empty()) << code;
    closeIcons(*this);
}

TEST_F(VXCommandTest, RestoredTutorialIconsOfTheSet) {
    nTutorialIconsTest::HeldLayout layout;
    for (const IconCase& c : kVXIcons) EXPECT_EQ(restoredIcons(*this, c.code), (std::vector<s32>{c.icon, 3})) << c.code;
    for (u32 code : {682u, 688u, 709u, 712u}) EXPECT_TRUE(restoredIcons(*this, code).empty()) << code;
    scenario().mScenarioNo = 1;
    scenario().mChapterNo = 0;
    scenario().mSceneNo = 5;
    EXPECT_EQ(restoredIcons(*this, 694), (std::vector<s32>{55, 3}));
    EXPECT_EQ(restoredIcons(*this, 706), (std::vector<s32>{53, 3}));
    closeIcons(*this);
}

// A page given again after a load puts its glyph where typing put it: on a
// text whose window stands away from the screen's corner, on a screen that
// is not the icons' 1920 x 1080.
TEST_F(QKCommandTest, ARestoredGlyphStandsWhereTypingPutIt) {
    nTutorialIconsTest::HeldLayout layout;
    auto* icons = kxCast<uTutorialButtonIconGUI>(mSystems.mpGUI->getGUI(73));
    ASSERT_NE(icons, nullptr);
    mSystems.step();
    sCamera* cameras = sCamera::getInstance();
    const KxRect saved = cameras->mScreenRect;
    cameras->mScreenRect = KxRect{0, 0, 1280, 720};
    mpText->setText("<SPD 0>AB<S708>CD");
    mpText->setPosX(40.0f);
    mpText->setPosY(30.0f);
    KxMatrix44 world = KxMatrix44::identity();
    world.m[3][0] = 300.0f;
    world.m[3][1] = 500.0f;
    mpText->updateWorldMatrix(world);
    s32 at = 0;
    for (const nGUI::MTag* tag = mpText->getTags(); tag != nullptr && tag->getKind() != cGUIMessageAnalyzer::KIND_COMMAND;
         tag = tag->mpNext)
        ++at;
    mpText->setTypingPosition(at, nGUI::MessageText::TYPING);
    const KxVector2 typed = player().getTutorialIconPosition();
    EXPECT_GE(typed.x, 450.0f) << "the window's 300 pixels of 1280";

    icons->clearList(1);
    nScriptPlayerState::restorePageIcons(player());
    const std::vector<nTutorialIconsTest::Icon> row = nTutorialIconsTest::iconsOf(*icons, 1);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].mButton, 23);
    EXPECT_EQ(row[0].mX, typed.x);
    EXPECT_EQ(row[0].mY, typed.y);
    cameras->mScreenRect = saved;
    closeIcons(*this);
}

}  // namespace
