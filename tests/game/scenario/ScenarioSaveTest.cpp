// The scenario managers' records in the game block: where the QK and VX
// managers write their fields, what loading takes back and what it refuses,
// the court-record snapshots and the retry area.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/app/SaveBlocks.h"
#include "game/support/PairCaptureSupport.h"
#include "game/app/sAppGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/VXScenario.h"
#include "game/setqk/stage/uScene.h"
#include "game/support/AreaTestSupport.h"
#include "game/unit/sAppUnit.h"

namespace {

using nAreaTest::AreaSystems;
using nAreaTest::Owned;
using nSaveBlock::readU16;
using nSaveBlock::readU32;
using nSaveBlock::writeU32;

// A body of the game block the size of the block past its header.
std::vector<u8> body() { return std::vector<u8>(nSaveBlock::GAME_BYTES - nSaveBlock::game::BODY, 0); }

std::vector<u32> evidenceOf(const nQK::sScenario& s) {
    std::vector<u32> ids;
    for (u32 n = 0; n < s.getEvidenceCount(); ++n) ids.push_back(s.getEvidenceAt(n));
    return ids;
}

class ScenarioSaveTest : public ::testing::Test {
protected:
    nQK::sScenario& qk() {
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        return *static_cast<nQK::sScenario*>(mSystems.mpScenario.get());
    }
    nVX::sScenario& vx() {
        mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
        if (mpVX == nullptr) mpVX.reset(kxNew<nVX::sScenario>());
        return *mpVX;
    }

    AreaSystems mSystems;
    Owned<nVX::sScenario> mpVX;
};

TEST_F(ScenarioSaveTest, TheQKRecordKeepsTheListsInFortySlotsAndDropsZeros) {
    nQK::sScenario& s = qk();
    s.addEvidence(5);
    s.addEvidence(9);
    std::vector<u8> block = body();
    std::memset(block.data() + 14056, 0xEE, 160);
    s.storeToSave(block.data());
    EXPECT_EQ(readU32(block.data(), 416), 2u);
    EXPECT_EQ(readU32(block.data(), 14056), 5u);
    EXPECT_EQ(readU32(block.data(), 14060), 9u);
    for (u32 slot = 2; slot < 40; ++slot) EXPECT_EQ(readU32(block.data(), 14056 + 4 * slot), 0u) << slot;

    s.clearEvidence();
    s.loadFromSave(block.data());
    EXPECT_EQ(evidenceOf(s), (std::vector<u32>{5, 9}));
    EXPECT_TRUE(s.isLoadedFromSave());
    writeU32(block.data(), 14056, 0);
    writeU32(block.data(), 14064, 12);
    s.loadFromSave(block.data());
    EXPECT_EQ(evidenceOf(s), (std::vector<u32>{9, 12})) << "a zero slot is dropped";
}

TEST_F(ScenarioSaveTest, AListLongerThanFortyKeepsItsFirstFortyInSavesAndSnapshots) {
    nQK::sScenario& s = qk();
    for (u32 id = 1; id <= 45; ++id) s.addEvidence(id);
    std::vector<u8> block = body();
    s.storeToSave(block.data());
    EXPECT_EQ(readU32(block.data(), 14056 + 4 * 39), 40u);
    EXPECT_EQ(readU32(block.data(), 14216), 0u) << "the cast slots stay clear";
    s.takeSnapshot(0);
    s.clearEvidence();
    s.restoreSnapshot();
    EXPECT_EQ(s.getEvidenceCount(), 40u);
    EXPECT_EQ(s.getEvidenceAt(39), 40u);
}

TEST_F(ScenarioSaveTest, TheQKNumbersTravelInSixteenBitsWithAllOnesAsNoScript) {
    nQK::sScenario& s = qk();
    s.setScenarioNumbers(3, 101, 2, 1534);
    std::vector<u8> block = body();
    s.storeToSave(block.data());
    EXPECT_EQ(readU16(block.data(), 13030), 1534u);
    s.reset();
    s.loadFromSave(block.data());
    EXPECT_EQ(s.getScriptNo(), 1534);
    EXPECT_EQ(s.mChapterNo, 101u);
    // All ones is none: the position decides the script again.
    block[13030] = block[13031] = 0xFF;
    s.loadFromSave(block.data());
    EXPECT_EQ(s.mScriptNo, sScenario::NO_SCRIPT);
}

TEST_F(ScenarioSaveTest, LoadingRecountsTheMovesAndBoundsWhatTheBlockSays) {
    nQK::sScenario& s = qk();
    std::vector<u8> block = body();
    s.storeToSave(block.data());
    // Move entries 0 and 5 used, whatever count was kept.
    writeU32(block.data(), 15360, 1);
    writeU32(block.data(), 15364, 4);
    writeU32(block.data(), 15360 + 5 * 28, 5);
    writeU32(block.data(), 15364 + 5 * 28, 999);  // a place past the set's places
    // Counts and indexes past their tables.
    block[13624] = 200;
    block[13626] = 14;
    writeU32(block.data(), 14052, 4);
    writeU32(block.data(), 15304, 9);
    writeU32(block.data(), 13036, 7);
    writeU32(block.data(), 17556, 33);
    block[17554] = 2;
    block[13064 + 33] = 20;  // statement 0's link
    block[14420 + 12] = 9;   // place-topic entry 0, slot 0's chain link
    block[14420 + 65] = 200; // entry 0's place key
    // Flag types the store does not have: statement 1's condition, an end
    // flag, a flag link and a stacked flag.
    block[13064 + 40 + 32] = 1;
    block[13064 + 40] = 12;
    writeU32(block.data(), 15848, 40);
    writeU32(block.data(), 17556, 1);
    block[17560 + 4] = 11;
    block[16640] = 10;
    s.loadFromSave(block.data());
    EXPECT_EQ(s.getStatement(1)->mUsed, 0) << "a condition on an unknown flag type drops the statement";
    EXPECT_TRUE(s.isDetectiveEnd()) << "an end flag of an unknown type reads as free";
    EXPECT_EQ(mSystems.mpFlag->getStackEntry(0).type, -1);
    EXPECT_FALSE(s.getLinkedFlag(0, 0));
    writeU32(block.data(), 17556, 33);
    s.loadFromSave(block.data());
    EXPECT_EQ(s.getMoveCount(), 2u);
    EXPECT_EQ(s.getMovePlaceId(5), 61) << "a place outside the set reads as none";
    EXPECT_EQ(s.getStatementCount(), 0u);
    EXPECT_EQ(s.getStatementIndex(), 0u);
    EXPECT_EQ(*s.getTopicCursor(), 0);
    EXPECT_EQ(s.mPlayer, 0);
    EXPECT_FALSE(s.getLinkedFlag(0, 0)) << "an oversized link count empties the links";
    EXPECT_EQ(s.getStatement(0)->mLink, nQK::cStatement::LINK_END);
    EXPECT_EQ(s.getPlaceEntry(0).mSlots[0].mNext, nQK::cTopicSlot::NEXT_END);
    EXPECT_EQ(s.getPlaceEntry(0).mKey, 61);
    // The walks stay inside the table.
    s.gotoFirstStatement();
    s.gotoNextStatement();
    EXPECT_LT(s.getStatementIndex(), 14u);
}

TEST_F(ScenarioSaveTest, ARestoreOfASnapshotNeverTakenChangesNothing) {
    nQK::sScenario& s = qk();
    s.addEvidence(4);
    s.takeSnapshot(0);
    s.addEvidence(8);
    s.selectSnapshot(1);
    s.restoreSnapshot();
    EXPECT_EQ(evidenceOf(s), (std::vector<u32>{4, 8}));
    s.selectSnapshot(7);
    s.selectSnapshot(0);
    s.restoreSnapshot();
    EXPECT_EQ(evidenceOf(s), (std::vector<u32>{4}));
}

TEST_F(ScenarioSaveTest, TheQKSnapshotCarriesRetryAndSharedFlagsThroughTheRetryArea) {
    nQK::sScenario& s = qk();
    sAppFlag& flags = *mSystems.mpFlag;
    flags.mRetryFlagQK.mRaw[6] = 0x11u;
    flags.mSce03FlagQK.mRaw[2] = 0x22u;
    s.addCast(3);
    s.takeSnapshot(1);
    s.selectSnapshot(1);
    s.storeRetryPoint();
    u8* area = mSystems.mpSave->getRetryArea();
    EXPECT_EQ(readU32(area, 1412 + 480), 3u) << "snapshot 1's first cast id";
    flags.mRetryFlagQK.mRaw[6] = 0;
    flags.mSce03FlagQK.mRaw[2] = 0;
    s.reset();
    s.loadRetryPoint();
    EXPECT_EQ(flags.mRetryFlagQK.mRaw[6], 0x11u) << "the selected snapshot's retry flags";
    s.restoreSnapshot();
    EXPECT_EQ(s.getCastCount(), 1u);
    EXPECT_EQ(flags.mSce03FlagQK.mRaw[2], 0x22u);
    // The retry flags of the snapshot go into the live game block.
    EXPECT_EQ(readU32(mSystems.mpSave->getGame(), nSaveBlock::game::FLAGS_QK + 152 + 24), 0x11u);
}

TEST_F(ScenarioSaveTest, ALockedImageIsNotWritten) {
    nQK::sScenario& s = qk();
    s.addEvidence(5);
    std::vector<u8> block = body();
    mSystems.mpSave->beginSave();
    s.storeToSave(block.data());
    mSystems.mpSave->endSave();
    EXPECT_EQ(block, body());
    nVX::sScenario& v = vx();
    mSystems.mpSave->beginSave();
    v.storeToSave(block.data());
    mSystems.mpSave->endSave();
    EXPECT_EQ(block, body());
}

TEST_F(ScenarioSaveTest, AClosedTopViewIconIsNeitherOpenedNorRestored) {
    for (const bool qkSet : {true, false}) {
        nQK::sScenario& s = qkSet ? qk() : static_cast<nQK::sScenario&>(vx());
        const u32 icon = qkSet ? 16592 : 3872;
        mSystems.mpGUI->close(77);
        mSystems.step();
        std::vector<u8> block = body();
        s.storeToSave(block.data());
        EXPECT_EQ(s16(readU16(block.data(), icon)), -1) << qkSet;
        s.loadFromSave(block.data());
        EXPECT_FALSE(mSystems.mpGUI->isOpen(77)) << qkSet;
        // Open at save time: its record goes out whole and opens it on load.
        mSystems.mpGUI->open(77);
        auto* gui = static_cast<uTopViewIconGUI*>(mSystems.mpGUI->peekGUI(77));
        ASSERT_NE(gui, nullptr);
        gui->addIcon(3, 4, 1);
        gui->showIcons();
        s.storeToSave(block.data());
        EXPECT_EQ(block[icon], 1) << qkSet;
        EXPECT_EQ(block[icon + 2], 1) << qkSet;
        mSystems.mpGUI->close(77);
        mSystems.step();
        s.loadFromSave(block.data());
        EXPECT_TRUE(mSystems.mpGUI->isOpen(77)) << qkSet;
        mSystems.mpGUI->close(77);
        mSystems.step();
    }
}

TEST_F(ScenarioSaveTest, TheOwnersDefaultsAreWrittenBeforeAnyControllerExists) {
    nQK::sScenario& s = qk();
    std::vector<u8> block(nSaveBlock::GAME_BYTES, 0xCC);
    s.storeToSave(block.data());
    EXPECT_EQ(s8(block[34848]), -1) << "no pair-reasoning step";
    EXPECT_EQ(block[34849], 0);
    EXPECT_EQ(readU32(block.data(), 34848 + 76), 0u);
    EXPECT_EQ(readU16(block.data(), 34848 + 80 + 224 * 9), 0u);
    EXPECT_EQ(readU16(block.data(), 34848 + 2320 + 272 * 9), 0u);
    const u8 scales[14] = {0, 0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(block.data() + 40560, scales, 14), 0);
    EXPECT_EQ(block[40574], 0xCC) << "nothing past the scales record";
}

// While the pair-reasoning controller exists the QK stage adds its snapshot
// to the controller's record: the camera from byte 16, the character
// records from 2320, the thumbnail state from 5040.
TEST_F(ScenarioSaveTest, TheQKStageAddsItsSnapshotToThePairReasoningRecord) {
    nQK::sScenario& s = qk();
    auto* scene = kxNew<nQK::uScene>();
    const u64 mask = 0;
    ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
    s.setScene(scene);
    scene->mSnapshotCamera[0] = 7;
    scene->mSnapshot[0].mBytes[0] = 5;
    scene->mThumbnailState[0] = 0x42;
    std::vector<u8> block(nSaveBlock::GAME_BYTES, 0xCC);
    s.storeToSave(block.data());
    EXPECT_EQ(block[34848 + 16], 0xCC) << "no controller, no snapshot";
    ASSERT_TRUE(uPairReasoningCtrl::createInstance());
    s.storeToSave(block.data());
    EXPECT_EQ(readU32(block.data(), 34848 + 16), 7u);
    EXPECT_EQ(readU16(block.data(), 34848 + 2320), 5u);
    EXPECT_EQ(block[34848 + 5040], 0x42);
    uPairReasoningCtrl::getInstance()->requestDelete();
    s.setScene(nullptr);
    scene->requestDelete();
    mSystems.step(3);
}

// A QK game saved while a pair-reasoning sequence runs: the load makes the
// controller again, the stage shows the snapshot's cast until the
// controller has frozen it and then the block's own cast.
TEST_F(ScenarioSaveTest, AQKGameSavedInPairReasoningComesBackThroughItsSnapshot) {
    nQK::sScenario& s = qk();
    auto makeScene = [&] {
        auto* scene = kxNew<nQK::uScene>();
        const u64 mask = 0;
        EXPECT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
        s.setScene(scene);
        mSystems.step();
        return scene;
    };
    nQK::uScene* saved = makeScene();
    saved->enterPlace(12);
    for (auto [id, position] : {std::pair{1, 3}, std::pair{5, 5}}) {
        saved->requestCharacterLoad(id, 0);
        ASSERT_NE(saved->putCharacter(id, position, 0, false, 0.0f, false), nullptr);
        if (id == 1) {
            saved->takeSnapshot();
            saved->killCharacter(1, 0.0f);
            mSystems.step();
        }
    }
    uPairReasoningCtrl* pair = uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
    ASSERT_NE(pair, nullptr);
    pair->mNoQK = pair->mNoVX = 4;
    std::vector<u8> block = body();
    s.storeToSave(block.data());
    EXPECT_EQ(readU16(block.data(), 34848 + 2320), 1u) << "the snapshot's cast in the pair-reasoning record";

    pair->requestDelete();
    s.setScene(nullptr);
    saved->requestDelete();
    mSystems.step(3);
    ASSERT_EQ(uPairReasoningCtrl::getInstance(), nullptr);

    nQK::uScene* scene = makeScene();
    std::memcpy(mSystems.mpSave->getGame() + nSaveBlock::game::BODY, block.data(), block.size());
    s.loadFromSave(block.data());
    bool sawSnapshot = false;
    u32 frames = 0;
    for (; s.applyLoadedState() && frames < 200; ++frames) {
        if (scene->getRestoreStep() == 7) {
            sawSnapshot = true;
            EXPECT_NE(scene->getCharacter(1), nullptr);
            EXPECT_EQ(scene->getCharacter(5), nullptr);
        }
        mSystems.step();
        nPairCaptureTest::drawCapture();
    }
    EXPECT_LT(frames, 200u);
    EXPECT_TRUE(sawSnapshot);
    ASSERT_NE(uPairReasoningCtrl::getInstance(), nullptr) << "the load made the controller";
    EXPECT_TRUE(uPairReasoningCtrl::getInstance()->isStillTaken());
    EXPECT_EQ(scene->getCharacter(1), nullptr);
    EXPECT_NE(scene->getCharacter(5), nullptr);
    uPairReasoningCtrl::getInstance()->requestDelete();
    s.setScene(nullptr);
    scene->requestDelete();
    mSystems.step(3);
}

// ---- The VX area ----

TEST_F(ScenarioSaveTest, TheVXAreaKeepsItsOwnPlacesAndLeavesTheQKAreaAlone) {
    nVX::sScenario& s = vx();
    for (u32 id : {11u, 12u, 13u}) s.addEvidence(id);
    s.addCast(2);
    s.mScenarioNo = 2;
    s.mChapterNo = 104;
    s.mPlayer = 3;
    std::vector<u8> block = body();
    std::memset(block.data() + 13024, 0xAB, 1000);
    s.storeToSave(block.data());
    EXPECT_EQ(readU32(block.data(), 416), 1u);
    EXPECT_EQ(readU32(block.data(), 432), 2u);
    EXPECT_EQ(readU32(block.data(), 436), 104u);
    EXPECT_EQ(readU32(block.data(), 472), 3u);
    EXPECT_EQ(readU32(block.data(), 1720), 11u);
    EXPECT_EQ(readU32(block.data(), 1724), 12u);
    EXPECT_EQ(readU32(block.data(), 1728), 13u);
    for (u32 slot = 3; slot < 40; ++slot) EXPECT_EQ(readU32(block.data(), 1720 + 4 * slot), 0u) << slot;
    EXPECT_EQ(readU32(block.data(), 1880), 2u);
    for (u32 i = 0; i < 1000; ++i) ASSERT_EQ(block[13024 + i], 0xAB) << i;

    writeU32(block.data(), 1720, 5);
    writeU32(block.data(), 1724, 0);
    writeU32(block.data(), 1728, 7);
    s.reset();
    s.loadFromSave(block.data());
    EXPECT_EQ(evidenceOf(s), (std::vector<u32>{5, 7}));
    EXPECT_EQ(s.mChapterNo, 104u);
    EXPECT_EQ(s.mPlayer, 3);
}

// The VX area keeps the testimony numbers in 32 bits, so wide labels and
// values come back whole.
TEST_F(ScenarioSaveTest, TheVXTestimonyNumbersComeBackInThirtyTwoBits) {
    nVX::sScenario& s = vx();
    s.addStatement(0, 0, 0x10005u, 0x10006u, 0xFFFFFFFFu, 0x10008u);
    s.getStatement(0)->mPressKey = 0x70001u;
    s.getStatement(0)->mPressAnswer = 0x70002u;
    s.addPresentEntry(0xFFFFFFFFu, 0x10002u, 6);
    s.setPressResult(3, 0xFFFFFFFEu);
    s.addPressLabel(8, 0x20009u);
    s.setDefaultLabel(0x12345u);
    s.addChoice(1, 0x10001u);
    std::vector<u8> block = body();
    s.storeToSave(block.data());
    s.reset();
    s.loadFromSave(block.data());
    const nQK::cStatement* st = s.getStatement(0);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->mLabel, 0x10005u);
    EXPECT_EQ(st->mValue2, 0x10006u);
    EXPECT_EQ(st->mValue3, 0xFFFFFFFFu);
    EXPECT_EQ(st->mValue4, 0x10008u);
    EXPECT_EQ(st->mPressKey, 0x70001u);
    EXPECT_EQ(st->mPressAnswer, 0x70002u);
    s.setPresentedItem(6, 0x10002);
    EXPECT_TRUE(s.isCorrectPresent());
    s.setAnswered();
    EXPECT_EQ(s.getPressLabelOf(3), -2);
    EXPECT_EQ(s.getPressLabelOf(8), 0x20009);
    EXPECT_EQ(s.getPressLabel(99), 0x12345);
    EXPECT_EQ(s.getSelectedChoiceValue(), 0x10001u);
}

TEST_F(ScenarioSaveTest, TheVXMovesAndSnapshotsComeBackFromTheirPlaces) {
    nVX::sScenario& s = vx();
    s.addMove(25, 1, 4, 0);  // place 25: entry 1
    s.addMove(2, 2, 6, 0);   // place 2: entry 0
    s.setPlaceVisited(25, true);
    s.addEvidence(9);
    s.takeSnapshot(1);
    s.selectSnapshot(1);
    mSystems.mpFlag->mRetryFlagVX.mRaw[3] = 0x44u;
    s.takeSnapshot(0);
    std::vector<u8> block = body();
    s.storeToSave(block.data());
    EXPECT_EQ(readU32(block.data(), 2756 + 28 + 4), 25u);
    EXPECT_EQ(readU32(block.data(), 2980), 1u << 25);
    EXPECT_EQ(readU32(block.data(), 4144), 9u) << "snapshot 1's evidence";
    EXPECT_EQ(readU32(block.data(), 4788 + 12), 0x44u) << "snapshot 0's retry flags";
    EXPECT_EQ(block[4820], 1);
    EXPECT_EQ(block[4821], 1);
    EXPECT_EQ(block[4822], 1);
    // A saved count that differs is rebuilt from the used bits.
    s.reset();
    s.loadFromSave(block.data());
    EXPECT_EQ(s.getMoveCount(), 2u);
    EXPECT_TRUE(s.isMovePlaceVisited(1));
    s.clearEvidence();
    s.restoreSnapshot();
    EXPECT_EQ(evidenceOf(s), (std::vector<u32>{9}));
    // The retry area holds the same block from byte 1412.
    s.storeRetryPoint();
    EXPECT_EQ(std::memcmp(mSystems.mpSave->getRetryArea() + 1412, block.data() + 3984, 839), 0);
}

// ---- The detective part's and the scenario-state commands' values ----

// Each set's places of the topic labels (inside the detective-menu block,
// between the buttons and the investigation result) and their width.
struct StateValuePlaces {
    u32 mLabels;
    u32 mLabelBytes;
};

u32 numberAt(const std::vector<u8>& block, u32 at, u32 bytes) {
    return bytes == 2 ? readU16(block.data(), at) : readU32(block.data(), at);
}

// The values go into the record, a reset clears them, a load brings them
// back; a quit-lock byte other than 0 or 1 comes back as 1.
void expectStateValuesRoundTrip(nQK::sScenario& s, const StateValuePlaces& places, s32 secondLabel) {
    s.mTopicLabels[0] = 4321;
    s.mTopicLabels[1] = secondLabel;
    s.setInvestigationResult(6);
    s.mTopicEnd[0] = 77;
    s.mTopicEnd[1] = -2;
    s.mTopicEnd[2] = 3;
    s.mTopicEnd[3] = INT32_MIN;
    s.mDetectiveValue = -7;
    s.mEpisodeValue = 90000;
    s.mQuitLock = 1;
    std::vector<u8> block = body();
    s.storeToSave(block.data());
    const u32 width = places.mLabelBytes;
    EXPECT_EQ(numberAt(block, places.mLabels, width), 4321u);
    EXPECT_EQ(numberAt(block, places.mLabels + width, width), u32(secondLabel) & (width == 2 ? 0xFFFFu : ~0u));
    EXPECT_EQ(readU32(block.data(), places.mLabels + 2 * width), 6u) << "the investigation result follows the labels";
    constexpr u32 at = nQK::sScenario::STATE_VALUES;
    EXPECT_EQ(readU32(block.data(), at), 77u);
    EXPECT_EQ(s32(readU32(block.data(), at + 4)), -2);
    EXPECT_EQ(readU32(block.data(), at + 12), 0x80000000u);
    EXPECT_EQ(s32(readU32(block.data(), at + 16)), -7);
    EXPECT_EQ(readU32(block.data(), at + 20), 90000u);
    EXPECT_EQ(block[at + 24], 1);

    s.reset();
    EXPECT_EQ(s.mTopicEnd[0], 0);
    EXPECT_EQ(s.mEpisodeValue, 0);
    EXPECT_EQ(s.mQuitLock, 0);
    EXPECT_EQ(s.mTopicLabels[0], 0);
    block[at + 24] = 7;
    s.loadFromSave(block.data());
    EXPECT_EQ(s.mTopicLabels[0], 4321);
    EXPECT_EQ(s.getInvestigationResult(), 6);
    EXPECT_EQ(s.mTopicEnd[1], -2);
    EXPECT_EQ(s.mTopicEnd[2], 3);
    EXPECT_EQ(s.mTopicEnd[3], INT32_MIN);
    EXPECT_EQ(s.mDetectiveValue, -7);
    EXPECT_EQ(s.mEpisodeValue, 90000);
    EXPECT_EQ(s.mQuitLock, 1) << "any byte but 0 is the lock";
    s.clearDetectiveButtons();
    EXPECT_EQ(s.mTopicLabels[1], 0) << "the labels are cleared with the buttons";
}

TEST_F(ScenarioSaveTest, TheQKRecordKeepsTheTopicLabelsInSixteenBitsAndTheStateValues) {
    nQK::sScenario& s = qk();
    expectStateValuesRoundTrip(s, {14392, 2}, 0xFFFF);
    EXPECT_EQ(s.mTopicLabels[1], 0) << "cleared";
    std::vector<u8> block = body();
    s.mTopicLabels[1] = 0xFFFF;
    s.storeToSave(block.data());
    s.loadFromSave(block.data());
    EXPECT_EQ(s.mTopicLabels[1], 0xFFFF) << "widened without sign";
}

TEST_F(ScenarioSaveTest, TheVXRecordKeepsTheTopicLabelsInThirtyTwoBitsAndTheLeaveBytes) {
    nVX::sScenario& s = vx();
    expectStateValuesRoundTrip(s, {2056, 4}, -5);
    s.mChapterNo = 7;
    s.markLeave();
    std::vector<u8> block = body();
    s.mTopicLabels[1] = -5;
    s.storeToSave(block.data());
    EXPECT_EQ(readU32(block.data(), 2068), 4u) << "the detective-menu mode keeps its place";
    constexpr u32 leave = nQK::sScenario::STATE_VALUES + 25;
    EXPECT_EQ(block[leave], 1);
    EXPECT_EQ(block[leave + 1], 7);
    EXPECT_EQ(block[leave + 2], 1);
    s.reset();
    EXPECT_EQ(s.mLeaveBytes[0], 0);
    s.loadFromSave(block.data());
    EXPECT_EQ(s.mTopicLabels[1], -5);
    EXPECT_EQ(s.mLeaveBytes[0], 1);
    EXPECT_EQ(s.mLeaveBytes[1], 7);
    EXPECT_EQ(s.mLeaveBytes[2], 1);
}

}  // namespace
