// The save data's requests, result kinds, block transfers and progress
// bytes, over a save storage in memory.
#include "game/app/sAppSaveData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>
#include <thread>

#include "game/app/SaveBlocks.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/app/sAppPad.h"
#include "game/app/sOption.h"
#include "game/scenario/VXScenario.h"
#include "game/support/MemorySaveStorage.h"
#include "core/io/KxCipherSettings.h"
#include "tools/save_image/SaveBlockWriter.h"
#include "tools/save_image/SaveImageWriter.h"

namespace {

using namespace nSaveBlock;

class AppSaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpLauncher = kxNew<sLauncher>();
        mpFlag = kxNew<sAppFlag>();
        mpAchievement = kxNew<sAchievement>();
        mpSave = kxNew<sAppSaveData>();
        mpSave->setStorage(&mStorage);
        mpSave->setup();
        mpOption = kxNew<sOption>();
    }
    void TearDown() override {
        kxDelete(mpScenario);
        kxDelete(mpOption);
        kxDelete(mpSave);
        kxDelete(mpAchievement);
        kxDelete(mpFlag);
        kxDelete(mpLauncher);
    }
    void live(s32 set) { mpLauncher->changeEpisodeSet(set); }
    // The request's result once the storage thread is done.
    s32 finish(u32 code) {
        if (code != 0) return s32(code);
        while (mpSave->isBusy()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return mpSave->getResult();
    }
    void vxAt(s32 scenario, s32 chapter, s32 scene) {
        if (mpScenario == nullptr) mpScenario = kxNew<nVX::sScenario>();
        mpScenario->mScenarioNo = scenario;
        mpScenario->mChapterNo = chapter;
        mpScenario->mSceneNo = scene;
    }
    u8* system() { return mpSave->getSystem(); }
    // A valid live system block (as after a system save was committed).
    void validSystem() {
        writeHeader(system(), SIGNATURE_SYSTEM);
        writeU32(system(), sys::BODY_TAG, BODY_TAG_SYSTEM);
    }
    u32 countSet(u32 offset, u32 bytes) {
        u32 n = 0;
        for (u32 i = 0; i < bytes; ++i) n += system()[offset + i] != 0 ? 1 : 0;
        return n;
    }

    MemorySaveStorage mStorage;
    sLauncher* mpLauncher = nullptr;
    sAppFlag* mpFlag = nullptr;
    sAchievement* mpAchievement = nullptr;
    sAppSaveData* mpSave = nullptr;
    sOption* mpOption = nullptr;
    sScenario* mpScenario = nullptr;
};

TEST_F(AppSaveDataTest, ResultCodesAreClassifiedForLoadsAndSaves) {
    struct Case {
        s32 code, load, save;
    } cases[] = {{0, 0, 0}, {2, 1, 3}, {3, 3, 1}, {4, 2, 2}, {5, 2, 2}, {6, 2, 2}, {7, 2, 2}, {8, 1, 1}, {9, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(sAppSaveData::loadKindOf(c.code), c.load) << c.code;
        EXPECT_EQ(sAppSaveData::saveKindOf(c.code), c.save) << c.code;
    }
}

TEST_F(AppSaveDataTest, SlotSavesKeepTheLastPlayerSlotAndAnEmptySlotLoadsWithoutSummary) {
    EXPECT_EQ(mpSave->saveGame(21, true), 8u);
    EXPECT_EQ(mpSave->mLastSlot, sAppSaveData::SLOT_NONE);
    EXPECT_EQ(finish(mpSave->saveGame(20, true)), 0);
    EXPECT_EQ(mpSave->mLastSlot, sAppSaveData::SLOT_NONE) << "the auto-save slot is not the player's";
    EXPECT_EQ(finish(mpSave->saveGame(3, true)), 0);
    EXPECT_EQ(mpSave->mLastSlot, 3u);
    EXPECT_TRUE(mStorage.exists("gear_game03.dat"));

    std::memset(mpSave->getGameSnapshot() + 16, 0xEE, 100);
    EXPECT_EQ(finish(mpSave->saveGame(4, false)), 0);
    mpSave->clearBuffers();
    EXPECT_EQ(finish(mpSave->loadGame(4)), 0);
    EXPECT_EQ(mpSave->getLoadResultKind(), 0);
    const u8* block = mpSave->getGameSnapshot();
    u32 nonZero = 0;
    for (u32 i = HEADER_BYTES; i < GAME_BYTES; ++i) nonZero += block[i] != 0 ? 1 : 0;
    EXPECT_EQ(nonZero, 0u);
    EXPECT_TRUE(mpSave->copySummary(4));
    EXPECT_FALSE(mpSave->isSlotUsed(4));
}

TEST_F(AppSaveDataTest, OnlySoundBlocksAreTaken) {
    u8* buffer = mpSave->getSystemSnapshot();
    writeHeader(buffer, SIGNATURE_SYSTEM);
    writeU32(buffer, HEADER_VERSION, VERSION + 1);
    buffer[sys::VX_COMPLETED] = 1;
    EXPECT_FALSE(mpSave->acceptLoadedSystem());
    EXPECT_FALSE(mpSave->isSetCleared(1));
    writeU32(buffer, HEADER_VERSION, VERSION);
    EXPECT_TRUE(mpSave->acceptLoadedSystem());
    EXPECT_TRUE(mpSave->isSetCleared(1));
    EXPECT_FALSE(mpSave->isSystemValid()) << "no body tag";

    u8* game = mpSave->getGameSnapshot();
    writeHeader(game, SIGNATURE_SYSTEM);
    writeU32(game, game::SUMMARY, SUMMARY_TAG);
    EXPECT_FALSE(mpSave->copySummary(2));
    writeHeader(game, SIGNATURE_GAME);
    EXPECT_FALSE(mpSave->copySummary(21));
    EXPECT_TRUE(mpSave->copySummary(2));
    EXPECT_TRUE(mpSave->isSlotUsed(2));
    mpSave->getSlotInfo(2)->mUnused = 7;
    mpSave->clearAllSummaries();
    EXPECT_FALSE(mpSave->isSlotUsed(2));
    EXPECT_EQ(mpSave->getSlotInfo(2)->mUnused, 7u);
}

TEST_F(AppSaveDataTest, VXProgressFollowsTheChapterRowsUpToThePosition) {
    live(1);
    vxAt(2, 5, 3);
    mpSave->storeSystem();
    EXPECT_EQ(countSet(PROGRESS_VX.mEpisodes, 5), 2u);
    EXPECT_EQ(system()[15936], 1);
    EXPECT_EQ(system()[15937], 1);
    EXPECT_EQ(countSet(15941, 12), 12u);
    EXPECT_EQ(system()[15953], 1);
    EXPECT_EQ(countSet(15953, 7), 1u);
    EXPECT_TRUE(mpFlag->getFlag(0, 43));
    EXPECT_FALSE(mpSave->isSystemValid()) << "the header comes with a save";

    // A chapter starting mid-way counts once the position reaches its scene.
    vxAt(0, 13, 4);
    std::memset(system() + PROGRESS_VX.mEpisodes, 0, 60);
    mpSave->storeSystem();
    EXPECT_EQ(countSet(15941, 6), 5u);
}

TEST_F(AppSaveDataTest, EpisodesReachedAreSetAndClearedFromACount) {
    live(1);
    vxAt(0, 0, 0);
    mpSave->setEpisodesReached(2, 1);
    EXPECT_EQ(countSet(15936, 5), 3u);
    EXPECT_EQ(countSet(15941, 6), 5u) << "episode 0's first scene byte is not one of them";
    EXPECT_EQ(system()[15947], 1) << "scene 0 of episode 1";
    EXPECT_EQ(system()[15960], 1) << "scene 0 of episode 3";
    EXPECT_EQ(countSet(15960, 11), 1u);
    mpSave->setEpisodesReached(1, 0);
    EXPECT_EQ(countSet(15936, 5), 1u);
    EXPECT_EQ(system()[15953], 0);

    // The completed byte follows the last episode while flag 94 is set.
    mpSave->markAllEpisodes(1);
    EXPECT_FALSE(mpSave->isSetCleared(1));
    mpFlag->setFlag(0, 94);
    mpSave->markAllEpisodes(1);
    EXPECT_TRUE(mpSave->isCurrentSetCleared());
    mpSave->setSceneReached(4, 17, 1);
    mpSave->setSceneReached(5, 0, 1);
    EXPECT_EQ(system()[15971 + 17], 0) << "past episode 4's scenes";

    live(3);
    u32 count = 9, scene = 9;
    validSystem();
    EXPECT_TRUE(mpSave->getResumePoint(1, &count, &scene)) << "the set asked for, not the live one";
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(scene, 0u);
    EXPECT_FALSE(mpSave->isEpisodeReached(0));
}

TEST_F(AppSaveDataTest, QKEpisodesAdvanceTheCompletionCounter) {
    live(2);
    mpSave->setEpisodesReached(2, 1);
    EXPECT_EQ(countSet(PROGRESS_QK.mEpisodes, 5), 3u);
    EXPECT_EQ(system()[15993], 0);
    EXPECT_EQ(countSet(15993, 10), 9u);
    EXPECT_EQ(countSet(16003, 20), 20u);
    EXPECT_EQ(countSet(16023, 23), 23u);
    EXPECT_EQ(countSet(16046, 16), 1u) << "scene 0 of episode 3";
    mpSave->setEpisodesReached(2, 0);
    EXPECT_EQ(countSet(PROGRESS_QK.mEpisodes, 5), 2u);
    EXPECT_EQ(system()[16023], 1) << "scene 0 of episode 2 stays";
    EXPECT_EQ(system()[16046], 0);
    EXPECT_EQ(system()[16062], 0);
    EXPECT_EQ(system()[sys::QK_COMPLETION_COUNTER], 0) << "flag 78 clear";
    mpFlag->setFlag(0, 78);
    const u8 counter[] = {1, 2, 1, 2};
    for (u8 expected : counter) {
        mpSave->setEpisodesReached(2, 0);
        EXPECT_EQ(system()[sys::QK_COMPLETION_COUNTER], expected);
    }
    EXPECT_TRUE(mpSave->isSetCleared(2));
    mpSave->setEpisodesReached(4, 1);
    EXPECT_EQ(countSet(16062, 14), 13u) << "thirteen of the fourteen bytes are scenes";
}

TEST_F(AppSaveDataTest, AGameStoredWithoutSlotHasFlagsButNoSummary) {
    live(1);
    vxAt(1, 4, 5);
    mpFlag->mSce01FlagVX.mRaw[7] = 0xA5A5A5A5u;
    mpFlag->mRetryFlagVX.mRaw[3] = 0x11u;
    mpSave->storeGame(sAppSaveData::SLOT_NONE, 1, false);
    const u8* game = mpSave->getGame();
    EXPECT_EQ(readU32(game, game::SUMMARY), 0u);
    EXPECT_EQ(readU32(game, game::FLAG_PART), 1u);
    EXPECT_EQ(readU32(game, game::FLAGS_VX + 4 * (3 + 4 + 7)), 0xA5A5A5A5u);
    EXPECT_EQ(readU32(game, game::FLAGS_VX + 176), 0x11u);
    EXPECT_EQ(system()[sys::SAVED_ONCE], 0);
    EXPECT_EQ(system()[sys::LAST_SAVE_SET], 0);
    EXPECT_EQ(readU32(system(), sys::BODY_TAG), BODY_TAG_SYSTEM);

    // Into a slot: the summary from the position and the scene unit's icon.
    mpSave->getGame()[game::VX_SCENE_ICON] = 12;
    mpScenario->mChapterNo = 4;
    mpScenario->mSceneNo = 3;
    mpSave->storeGame(5, 1, false);
    const cSaveSlotInfo* summary = reinterpret_cast<const cSaveSlotInfo*>(game + game::SUMMARY);
    EXPECT_TRUE(summary->isUsed());
    EXPECT_EQ(summary->mScenarioNo, 1);
    EXPECT_EQ(summary->mChapterNo, 4);
    EXPECT_EQ(summary->mSet, 1);
    EXPECT_EQ(summary->mCallerValue, 1);
    EXPECT_EQ(summary->mPlaceId, 12);
    EXPECT_EQ(summary->mFlagBits, 3) << "flags (2, 230) and (4, 210) clear";
    EXPECT_EQ(summary->mLabelKind, 19) << "row 4 of scenario 1 starts at chapter 4, scene 3";
    EXPECT_GE(summary->mYear, 2000u);
    EXPECT_EQ(system()[sys::SAVED_ONCE], 1);
    EXPECT_EQ(system()[sys::LAST_SAVE_PLACE_ID], 12);
    mpSave->storeGame(6, 0, true);
    EXPECT_EQ(summary->mPlaceId, 1) << "the episode icon of scenarios 0-2";
}

TEST_F(AppSaveDataTest, LoadedGameFlagsComeBackByTheirFlagPart) {
    live(1);
    u8* game = mpSave->getGameSnapshot();
    writeHeader(game, SIGNATURE_GAME);
    writeU32(game, game::FLAGS_VX, 0x1234u);
    writeU32(game, game::VX_START_CHAPTER, 105);
    writeU32(game, game::FLAG_PART, 3);
    mpSave->applyLoadedGame();
    EXPECT_EQ(mpFlag->mSysFlagVX.mRaw[0], 0u) << "an unknown flag part changes nothing";
    EXPECT_TRUE(mpSave->isGameImageLocked());
    mpSave->clearLoadedGameApplied();

    writeHeader(game, SIGNATURE_GAME);
    writeU32(game, game::FLAGS_VX, 0x1234u);
    writeU32(game, game::VX_START_CHAPTER, 105);
    writeU32(game, game::FLAG_PART, 1);
    mpSave->applyLoadedGame();
    EXPECT_EQ(mpFlag->mSysFlagVX.mRaw[0], 0x1234u);
    EXPECT_EQ(mpSave->getJumpRequest().mChapterNo, 105);
    EXPECT_EQ(mpSave->getJumpRequest().mEpisodeSet, 1);
    EXPECT_EQ(mpSave->getGameSnapshot()[0], 0) << "the buffers are cleared";

    writeHeader(game, SIGNATURE_GAME);
    game[game::QK_START_SCRIPT] = 0xFF;
    game[game::QK_START_SCRIPT + 1] = 0xFF;
    writeU32(game, game::FLAG_PART, 2);
    mpSave->applyLoadedGame();
    EXPECT_EQ(mpSave->getJumpRequest().mScriptNo, -1) << "the 16-bit none";
}

TEST_F(AppSaveDataTest, OptionsComeFromTheSystemBlockCutToTheirRanges) {
    // No valid system block: the defaults.
    const u8 sOption::*const zeros[] = {&sOption::mBgmSetting,       &sOption::mSeSetting,    &sOption::mVoiceSetting,
                                         &sOption::mVibrationSetting, &sOption::mFlashSetting, &sOption::mSubtitleSetting};
    for (auto field : zeros) EXPECT_EQ(mpOption->*field, 0);
    EXPECT_EQ(mpOption->mSkipUnreadSetting, 1);
    EXPECT_EQ(mpOption->mTransparencySetting, 1);
    EXPECT_EQ(mpOption->mPageTimeSetting, 1);
    EXPECT_EQ(mpOption->mAssist, 1);

    validSystem();
    system()[sys::OPTION_PAGE_TIME] = 7;
    system()[sys::OPTION_TRANSPARENCY] = 3;
    system()[sys::OPTION_BGM] = 200;
    system()[sys::OPTION_KEY_ASSIGN + 0] = 'K';
    system()[sys::OPTION_KEY_ASSIGN + 1] = 0xFF;  // no key
    mpOption->applyFromSystem();
    EXPECT_EQ(mpOption->mPageTimeSetting, 5);
    EXPECT_EQ(mpOption->mTransparencySetting, 2);
    EXPECT_EQ(mpOption->mBgmSetting, 1);
    EXPECT_EQ(mpOption->mSkipUnreadSetting, 0);
    EXPECT_EQ(mpOption->mKeyAssign[0], u32('K'));
    EXPECT_EQ(mpOption->mKeyAssign[1], u32('Z')) << "a byte that is no key keeps the default";

    // And back into the block.
    std::memset(system() + sys::OPTION_BGM, 0, 100);
    mpOption->mAssist = 1;
    mpSave->storeSystem();
    EXPECT_EQ(system()[sys::OPTION_PAGE_TIME], 5);
    EXPECT_EQ(system()[sys::OPTION_KEY_ASSIGN], 'K');
    EXPECT_EQ(system()[sys::OPTION_TRUMP_CARD], 1);
}

TEST_F(AppSaveDataTest, StoredKeysThatAreNotAssignableOrHeldTwiceRestoreTheirRowsDefault) {
    struct Case {
        std::vector<std::pair<u32, u8>> stored;  // row, key
        std::vector<std::pair<u32, u32>> expected;
    };
    const Case cases[] = {
        {{{0, 13}, {1, 27}, {2, 123}, {3, 0xBA}}, {{0, 32}, {1, 'Z'}, {2, 'R'}, {3, 'T'}}},  // not assignable
        {{{2, 'K'}, {6, 'K'}}, {{2, 'K'}, {6, 'G'}}},            // the later row of a pair restores
        {{{3, 'Q'}, {5, 'Q'}}, {{3, 'T'}, {5, 'Q'}, {0, 32}}},   // its default meets a kept key: all defaults
        {{{8, 'I'}, {12, 105}}, {{8, 'I'}, {12, 105}, {9, 'S'}}},
    };
    for (const Case& c : cases) {
        validSystem();
        for (u32 row = 0; row < sOption::KEY_ASSIGN_NUM; ++row)
            system()[sys::OPTION_KEY_ASSIGN + row] = u8(sAppPad::defaultKeyAssign(row));
        for (const auto& [row, key] : c.stored) system()[sys::OPTION_KEY_ASSIGN + row] = key;
        mpOption->applyFromSystem();
        for (const auto& [row, key] : c.expected) EXPECT_EQ(mpOption->mKeyAssign[row], key) << "row " << row;
    }
}

// Blocks laid out by the writer, apart from the game's code, read as meant.
TEST_F(AppSaveDataTest, WrittenBlocksAreReadAsLaidOut) {
    std::vector<u8> block;
    std::string error;
    ASSERT_TRUE(nSaveBlock::writer::systemBlock({"read-vx.1774=0x80000001", "episode-vx.2=1", "scene-vx.2.3=1",
                                                 "option.page-time=7", "option.transparency=3", "key.0=75",
                                                 "completed-vx=1", "counter-qk=2", "read-qk.0=9"},
                                                block, error))
        << error;
    std::memcpy(mpSave->getSystemSnapshot(), block.data(), block.size());
    ASSERT_TRUE(mpSave->acceptLoadedSystem());
    EXPECT_TRUE(mpSave->isSystemValid());
    EXPECT_EQ(mpFlag->mReadFlagVX.mRaw[1774], 0x80000001u);
    EXPECT_EQ(mpFlag->mReadFlagQK.mRaw[0], 9u);
    mpOption->applyFromSystem();
    EXPECT_EQ(mpOption->mPageTimeSetting, 5);
    EXPECT_EQ(mpOption->mTransparencySetting, 2);
    EXPECT_EQ(mpOption->mKeyAssign[0], 75u);
    live(1);
    EXPECT_TRUE(mpSave->isEpisodeReached(2));
    EXPECT_EQ(mpSave->countReachedEpisodes(), 1u);
    u32 count = 0, scene = 0;
    EXPECT_TRUE(mpSave->getResumePoint(2, &count, &scene));
    EXPECT_TRUE(mpSave->getResumePoint(1, &count, &scene));
    EXPECT_EQ(count, 1u);

    ASSERT_TRUE(nSaveBlock::writer::gameBlock({"chapter=105", "scenario=2", "set=1", "flags-vx.0=0x99", "flag-part=1"},
                                              block, error))
        << error;
    std::memcpy(mpSave->getGameSnapshot(), block.data(), block.size());
    ASSERT_TRUE(mpSave->copySummary(3));
    EXPECT_TRUE(mpSave->isSlotUsed(3));
    EXPECT_EQ(mpSave->getSlotInfo(3)->mChapterNo, 105);
    EXPECT_EQ(mpSave->getSlotInfo(3)->mScenarioNo, 2);
    mpSave->applyLoadedGame();
    EXPECT_EQ(mpFlag->mSysFlagVX.mRaw[0], 0x99u);

    EXPECT_FALSE(nSaveBlock::writer::systemBlock({"scene-vx.2.7=1"}, block, error)) << "past the episode's room";
    EXPECT_EQ(error, "scene-vx.2.7=1");
    EXPECT_FALSE(nSaveBlock::writer::gameBlock({"nothing=1"}, block, error));
}

// Files whose run is another file's, shortened or missing: the load after a
// sound one is damaged and leaves nothing of the previous file in the buffer.
TEST_F(AppSaveDataTest, DamagedRunsLoadDamagedAndNeverShowThePreviousFile) {
    std::vector<u8> game, system;
    std::string error;
    ASSERT_TRUE(nSaveBlock::writer::gameBlock({"chapter=105", "scenario=2", "set=1"}, game, error)) << error;
    ASSERT_TRUE(nSaveBlock::writer::systemBlock({"completed-vx=1"}, system, error)) << error;
    const char* key = kxCipherSettings().mSaveKey;
    auto stored = [key](const std::vector<nSaveImage::Run>& runs, nSaveImage::Damage damage) {
        return nSaveImage::storedFile(nSaveImage::buildImage(runs, damage), key);
    };
    auto isZero = [](const u8* block, u32 bytes) {
        return std::all_of(block, block + bytes, [](u8 byte) { return byte == 0; });
    };
    using nSaveImage::Damage;
    struct Case {
        const char* mWhat;
        bool mOwnRun;    // a run of the file's own name, else slot 0's
        bool mOtherRun;  // slot 0's run
        Damage mDamage;
    };
    const Case cases[] = {
        {"slot 0's copy", false, true, Damage::None},
        {"a shortened run", true, false, Damage::OtherLength},
        {"no run", false, false, Damage::None},
    };
    auto file = [&](const Case& c, const char* name, const std::vector<u8>& block) {
        std::vector<nSaveImage::Run> runs;
        if (c.mOtherRun) runs.push_back({"gear_game00.dat", game});
        if (c.mOwnRun) runs.push_back({name, block});
        return stored(runs, c.mDamage);
    };
    mStorage.put("gear_game00.dat", stored({{"gear_game00.dat", game}}, Damage::None));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        ASSERT_EQ(finish(mpSave->loadGame(0)), 0);
        ASSERT_TRUE(mpSave->copySummary(0));
        mStorage.put("gear_game01.dat", file(c, "gear_game01.dat", game));
        EXPECT_EQ(finish(mpSave->loadGame(1)), 4);
        EXPECT_EQ(mpSave->getLoadResultKind(), 2);
        EXPECT_TRUE(isZero(mpSave->getGameSnapshot(), GAME_BYTES));
        EXPECT_FALSE(mpSave->copySummary(1));
        EXPECT_FALSE(mpSave->isSlotUsed(1));

        mStorage.put("gear_sys.dat", stored({{"gear_sys.dat", system}}, Damage::None));
        ASSERT_EQ(finish(mpSave->loadSystem()), 0);
        mStorage.put("gear_sys.dat", file(c, "gear_sys.dat", system));
        EXPECT_EQ(finish(mpSave->loadSystem()), 4);
        EXPECT_TRUE(isZero(mpSave->getSystemSnapshot(), SYSTEM_BYTES));
        EXPECT_FALSE(mpSave->acceptLoadedSystem());
    }
    // A sound slot after a damaged one loads whole.
    mStorage.put("gear_game01.dat", stored({{"gear_game01.dat", game}}, Damage::None));
    EXPECT_EQ(finish(mpSave->loadGame(1)), 0);
    ASSERT_TRUE(mpSave->copySummary(1));
    EXPECT_EQ(mpSave->getSlotInfo(1)->mChapterNo, 105);
}

TEST_F(AppSaveDataTest, FreeSpaceIsFalseWhenTheQueryFails) {
    mpSave->setFreeSpaceQuery([](u64&) { return false; });
    EXPECT_FALSE(mpSave->hasFreeSpace(0));
    mpSave->setFreeSpaceQuery([](u64& bytes) {
        bytes = 65536 * 3;
        return true;
    });
    EXPECT_TRUE(mpSave->hasFreeSpace(65536 * 2));
    EXPECT_FALSE(mpSave->hasFreeSpace(65536 * 3));
}

}  // namespace
