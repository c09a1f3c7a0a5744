// The music player's song list without its layout: the song table from the
// three category lists with its bounds, the category steps, the NEW flags
// over the seen bits, the menu music's fade and the volume an entry's kind
// asks for.
#include "game/gui/front/uSpecialContentsMusicGUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"

#include "fx/screen/uScreenSpace.h"
#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/front/PreviewCharacter.h"
#include "game/support/ScreenTestSupport.h"
#include "render/camera/uCamera.h"

namespace {

using Music = uSpecialContentsMusicGUI;

TEST(SpecialContentsSongTableTest, RowsFollowTheCategoryListsAndEndAtRowEightySeven) {
    EXPECT_EQ(Music::songCount(0), 33);
    EXPECT_EQ(Music::songCount(1), 26);
    EXPECT_EQ(Music::songCount(2), 29);
    EXPECT_EQ(Music::songCount(3), 0);
    const struct {
        s32 category;
        s32 index;
        s32 stream;
        s32 name;
    } cases[] = {
        {0, 0, 1, 3}, {0, 14, 44, 132}, {0, 32, 50, 150}, {1, 0, 9, 27}, {1, 25, 60, 180}, {2, 0, 1, 0}, {2, 28, 29, 84},
        // Beyond row 87 and outside the table: no stream, empty texts.
        {2, 29, 999, -1}, {1, 200, 999, -1}, {-1, 0, 999, -1}, {0, -1, 999, -1},
        // Past its own list, not the next category's first song.
        {0, 33, 999, -1}, {1, 26, 999, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + " " + std::to_string(c.index));
        const Music::SongRow row = Music::songRow(c.category, c.index);
        EXPECT_EQ(row.mStream, c.stream);
        EXPECT_EQ(row.mNameMessage, c.name);
        EXPECT_EQ(row.mTitleMessage, c.name < 0 ? -1 : c.name + 1);
        EXPECT_EQ(row.mTextMessage, c.name < 0 ? -1 : c.name + 2);
    }
}

TEST(SpecialContentsSongTableTest, CategoriesStepOverTheAddOnOnlyWhenItIsAvailable) {
    EXPECT_EQ(Music::songCategoryAfter(1, false), 0);
    EXPECT_EQ(Music::songCategoryAfter(1, true), 2);
    EXPECT_EQ(Music::songCategoryAfter(2, true), 0);
    EXPECT_EQ(Music::songCategoryBefore(0, false), 1);
    EXPECT_EQ(Music::songCategoryBefore(0, true), 2);
    EXPECT_EQ(Music::songCategoryBefore(2, true), 1);
}

TEST(SpecialContentsSongTableTest, NewIndicesStayInsideTheirArrays) {
    EXPECT_EQ(Music::songNewIndex(0, 32), 32);
    EXPECT_EQ(Music::songNewIndex(1, 25), 58);
    EXPECT_EQ(Music::songNewIndex(2, 28), 28);
    EXPECT_EQ(Music::songNewIndex(2, 29), -1);
    EXPECT_EQ(Music::songNewIndex(1, 26), -1);
    EXPECT_EQ(Music::songNewIndex(5, 0), -1);
}

TEST(SpecialContentsSongTableTest, SeenSongsSetTheirBitsAndClosingWritesEveryFlag) {
    Music music;
    sAppFlag* flags = kxNew<sAppFlag>();
    music.loadSongNewFlags();
    EXPECT_EQ(music.mSongNew[0], 1) << "without valid save data every song is new";
    music.markSongSeen(1, 0);
    music.markSongSeen(2, 3);
    music.markSongSeen(2, 40);
    EXPECT_EQ(music.mSongNew[33], 0);
    EXPECT_EQ(flags->mMusicSongsNewFlag.mRaw[1], 1u << 1);
    EXPECT_EQ(flags->mSongDLCNewFlag.mRaw[0], 1u << 3);
    flags->mMusicVoiceNewFlag.mRaw[0] = 0xFFu;
    music.mVoiceNew[42] = 0;
    music.storeSongNewFlags();
    EXPECT_EQ(flags->mMusicVoiceNewFlag.mRaw[0], 0u) << "flag 1 clears the seen bit";
    EXPECT_EQ(flags->mMusicVoiceNewFlag.mRaw[1], 1u << 10);
    kxDelete(flags);
}

TEST(SpecialContentsSongTableTest, TheMenuMusicHoldsFullVolumeThenFallsToItsFloorAndRisesBack) {
    Music music;
    EXPECT_LT(music.stepMenuMusicFade(0.1f), 0.0f) << "no fade runs";
    music.startMenuMusicFade(true);
    f32 volume = 0.0f;
    for (s32 step = 0; step < 45; ++step) volume = music.stepMenuMusicFade(0.01f);
    EXPECT_FLOAT_EQ(volume, 1.0f) << "held for the first 0.45 s";
    volume = music.stepMenuMusicFade(0.3f);
    EXPECT_NEAR(volume, 0.8f, 1e-4f);
    volume = music.stepMenuMusicFade(0.8f);
    EXPECT_FLOAT_EQ(volume, 0.3f) << "the floor at the end, not below";
    EXPECT_LT(music.stepMenuMusicFade(0.1f), 0.0f) << "the fade has ended";
    music.startMenuMusicFade(false);
    EXPECT_NEAR(music.stepMenuMusicFade(0.75f), 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(music.stepMenuMusicFade(0.3f), 1.0f) << "held at 1.0 from 1.05 s on";
}

TEST(SpecialContentsSongTableTest, AnEntrysKindChoosesTheVolumeAndThePlayingRowFollowsTheTop) {
    EXPECT_FLOAT_EQ(Music::volumeForEntryKind(0), 0.3f);
    EXPECT_FLOAT_EQ(Music::volumeForEntryKind(3), 0.3f);
    EXPECT_FLOAT_EQ(Music::volumeForEntryKind(1), 1.0f);
    EXPECT_LT(Music::volumeForEntryKind(2), 0.0f) << "other kinds leave the volume";
    Music music;
    music.mCursorRow = 4;
    EXPECT_FALSE(music.startSong(nullptr, 0, 5)) << "no entry: nothing to hear";
    EXPECT_EQ(music.mPlayingStream, 6);
    EXPECT_EQ(music.mPlayingRow, 4);
    music.onTopSongChanged(1);
    music.onTopSongChanged(5);
    EXPECT_EQ(music.mPlayingRow, -2) << "the row may lie above the list";
}

}  // namespace

namespace {

// ---- Song list moves ----

TEST(SpecialContentsSongListTest, SevenRowsScrollAndTheLastSongWrapsToTheFirstAtOnce) {
    Music music;
    music.openSongList();
    for (s32 song = 2; song <= 7; ++song) ASSERT_TRUE(music.moveSongDown(false, false));
    EXPECT_EQ(music.mCursorRow, 7);
    EXPECT_FALSE(music.mSongScrolling);
    ASSERT_TRUE(music.moveSongDown(false, false));
    EXPECT_EQ(music.mSelectedSong, 8);
    EXPECT_EQ(music.mCursorRow, 7);
    EXPECT_EQ(music.mTopSong, 2);
    EXPECT_TRUE(music.mSongScrolling);
    EXPECT_EQ(music.getSongRowNumber(7), 7) << "the rows wait for their refill";
    music.refreshSongRows();
    EXPECT_EQ(music.getSongRowNumber(7), 8);
    EXPECT_EQ(music.getSongRowNumber(1), 2);
    for (s32 song = 9; song <= 33; ++song) {
        ASSERT_TRUE(music.moveSongDown(true, false));
        music.refreshSongRows();
    }
    EXPECT_EQ(music.getSongRowNumber(8), 0) << "nothing below the last song";
    EXPECT_FALSE(music.moveSongDown(true, false)) << "a held key stops on song 33";
    ASSERT_TRUE(music.moveSongDown(false, false));
    EXPECT_EQ(music.mSelectedSong, 1);
    EXPECT_EQ(music.mCursorRow, 1);
    EXPECT_EQ(music.mTopSong, 1);
    EXPECT_EQ(music.mSongBarPos, 0);
    ASSERT_TRUE(music.moveSongUp(false, false));
    EXPECT_EQ(music.mSelectedSong, 33);
    EXPECT_EQ(music.mCursorRow, 7);
    EXPECT_EQ(music.mTopSong, 27);
    EXPECT_EQ(music.mSongBarPos, 26);
}

TEST(SpecialContentsSongListTest, ThePlayingRowMovesAgainstEveryChangeOfTheTop) {
    Music music;
    music.openSongList();
    for (s32 song = 2; song <= 5; ++song) music.moveSongDown(false, false);
    music.decideSong();
    EXPECT_TRUE(music.mSongPlaying);
    EXPECT_EQ(music.mPlayingRow, 5);
    EXPECT_EQ(music.mPlayingListNumber, 5);
    for (s32 song = 6; song <= 9; ++song) {
        music.moveSongDown(false, false);
        music.refreshSongRows();
    }
    EXPECT_EQ(music.mPlayingRow, 3) << "two rows of scroll";
    // A move followed by a play leaves the row to the song start.
    music.moveSongDown(false, true);
    music.refreshSongRows();
    EXPECT_EQ(music.mPlayingRow, 3);
    // The wrap to the first song takes the top back by nine.
    for (s32 song = 11; song <= 33; ++song) {
        music.moveSongDown(false, false);
        music.refreshSongRows();
    }
    const s32 before = music.mPlayingRow;
    const s32 top = music.mTopSong;
    music.moveSongDown(false, false);
    EXPECT_EQ(music.mPlayingRow, before + top - 1);
}

TEST(SpecialContentsSongListTest, DecidingThePlayingSongStopsItAndAnotherStartsInItsPlace) {
    Music music;
    music.openSongList();
    music.decideSong();
    EXPECT_TRUE(music.mSongPlaying);
    EXPECT_EQ(music.mPlayingStream, 1);
    EXPECT_EQ(music.mSongNew[0], 0);
    music.decideSong();
    EXPECT_FALSE(music.mSongPlaying) << "the same song again stops it";
    music.decideSong();
    music.moveSongDown(false, false);
    music.decideSong();
    EXPECT_TRUE(music.mSongPlaying);
    EXPECT_EQ(music.mPlayingStream, 2);
    music.nextSongCategory(false);
    EXPECT_EQ(music.mSongCategory, 1);
    music.decideSong();
    EXPECT_EQ(music.mPlayingStream, 9);
    EXPECT_EQ(music.mPlayingCategory, 1);
    music.nextSongCategory(false);
    EXPECT_EQ(music.mSongCategory, 0) << "no add-on";
    music.mAddOnSongsAvailable = true;
    music.prevSongCategory(true);
    EXPECT_EQ(music.mSongCategory, 2);
    EXPECT_EQ(music.mSongBarPos, 22) << "the bar at the end";
}

}  // namespace

namespace {

// ---- Voice preview ----

TEST(SpecialContentsVoiceTest, CharacterZeroHasSevenItemsAndTheOthersSixEachWrappingAtTheirEnd) {
    Music music;
    const struct {
        s32 character;
        s32 last;
    } cases[] = {{0, 6}, {1, 5}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        music.mCharacterIndex = c.character;
        music.mVoiceCursor = c.last;
        ASSERT_TRUE(music.moveVoiceDown());
        EXPECT_EQ(music.mVoiceCursor, 0);
        ASSERT_TRUE(music.moveVoiceUp());
        EXPECT_EQ(music.mVoiceCursor, c.last);
    }
}

TEST(SpecialContentsVoiceTest, CharacterStepsWrapAndForgetThePlayingItem) {
    Music music;
    music.mCharacterIndex = 5;
    music.mVoiceCursor = 3;
    music.mPlayingItem = 3;
    music.nextCharacter(true);
    EXPECT_EQ(music.mCharacterIndex, 0);
    EXPECT_EQ(Music::voiceCharacter(music.mCharacterIndex)->mNumber, 1);
    EXPECT_EQ(music.voiceItemCount(), 7);
    EXPECT_EQ(music.mVoiceCursor, 0);
    EXPECT_EQ(music.mPlayingItem, -1);
    EXPECT_TRUE(music.mVoicePlaying) << "the guide keeps the play keys across the change";
    music.prevCharacter(false);
    EXPECT_EQ(music.mCharacterIndex, 5);
    EXPECT_FALSE(music.mVoicePlaying);
    // With no playing item only the next key has somewhere to go.
    music.mVoiceCursor = 4;
    EXPECT_FALSE(music.jumpToNeighbourVoice(true));
    EXPECT_EQ(music.mVoiceCursor, 4);
    EXPECT_TRUE(music.jumpToNeighbourVoice(false));
    EXPECT_EQ(music.mVoiceCursor, 0);
}

TEST(SpecialContentsVoiceTest, TheItemStillPlayingIsNotRestartedUntilItsStreamAndActingEnd) {
    sAppFlag* flags = kxNew<sAppFlag>();
    Music music;
    music.loadSongNewFlags();
    music.mCharacterIndex = 1;
    music.mVoiceCursor = 2;
    ASSERT_TRUE(music.decideVoice(false));
    EXPECT_EQ(music.mPlayingItem, 2);
    EXPECT_EQ(music.mVoiceNew[10], 0);
    EXPECT_EQ(flags->mMusicVoiceNewFlag.mRaw[0], 1u << 10);
    EXPECT_FALSE(music.decideVoice(true)) << "its stream still runs";
    EXPECT_EQ(music.mActingState, 0) << "no preview character: nothing acts";
    EXPECT_TRUE(music.decideVoice(false)) << "its stream has ended";
    music.mActingState = Music::ACTING;
    EXPECT_FALSE(music.decideVoice(false)) << "the character still acts";
    music.mActingState = 0;
    EXPECT_TRUE(music.decideVoice(false));
    music.mActingState = 0;
    music.moveVoiceDown();
    EXPECT_TRUE(music.decideVoice(true)) << "another item starts over a running one";
    EXPECT_TRUE(music.jumpToNeighbourVoice(true));
    EXPECT_EQ(music.mVoiceCursor, 2);
    music.mPlayingItem = 5;
    EXPECT_FALSE(music.jumpToNeighbourVoice(false)) << "past the character's last item";
    kxDelete(flags);
}

TEST(SpecialContentsVoiceTest, TablesGiveSchedulesCamerasAndNewIndicesOnlyInsideTheirBounds) {
    char path[64];
    ASSERT_TRUE(Music::actingSchedulePath(path, sizeof path, 2, 0, false));
    EXPECT_STREQ(path, "special\\motion\\aoc03_act01_jpn");
    ASSERT_TRUE(Music::actingSchedulePath(path, sizeof path, 0, 6, true));
    EXPECT_STREQ(path, "special\\motion\\aoc01_act07_eng");
    EXPECT_FALSE(Music::actingSchedulePath(path, sizeof path, 1, 6, false)) << "character 1 has six items";
    EXPECT_FALSE(Music::actingSchedulePath(path, 8, 0, 0, false)) << "too long for the buffer";
    EXPECT_STREQ(path, "");
    const Music::PreviewCamera* rest = Music::previewCamera(0, 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_FLOAT_EQ(rest->mPosition[1], 157.3f);
    EXPECT_FLOAT_EQ(rest->mTarget[0], -116.0f);
    const Music::PreviewCamera* first = Music::previewCamera(0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->mPosition[2], -735.0f);
    EXPECT_FLOAT_EQ(first->mTarget[2], -128.0f);
    EXPECT_EQ(Music::previewCamera(0, 8), nullptr);
    EXPECT_EQ(Music::previewCamera(6, 0), nullptr);
    EXPECT_EQ(Music::voiceNewIndex(0, 6), 7);
    EXPECT_EQ(Music::voiceNewIndex(5, 5), 41);
    EXPECT_EQ(Music::voiceNewIndex(1, 6), -1);
    EXPECT_EQ(Music::voiceCharacter(-1), nullptr);
}

}  // namespace

namespace {

TEST(SpecialContentsVoiceTest, ThePreviewRendererDrawsThroughItsOwnPassOverTheDarkClearColourOnlyForTheVoices) {
    Music music;
    music.createPreviewRenderer();
    uScreenSpace* renderer = music.getPreviewRenderer();
    ASSERT_NE(renderer, nullptr);
    music.createPreviewRenderer();
    EXPECT_EQ(music.getPreviewRenderer(), renderer) << "made once";
    EXPECT_EQ(renderer->mSceneView, nPreviewCharacter::VIEW) << "the view of its characters only";
    EXPECT_EQ(renderer->mPass, 12u);
    EXPECT_EQ(renderer->mClearColor & 0xFFu, 47u);
    EXPECT_EQ(renderer->mClearColor >> 8 & 0xFFu, 41u);
    EXPECT_EQ(renderer->mClearColor >> 16 & 0xFFu, 34u);
    EXPECT_EQ(renderer->mClearColor >> 24, 0u);
    EXPECT_FALSE(renderer->isShown());
    music.openPages(Music::KIND_VOICE);
    EXPECT_TRUE(renderer->isShown());
    music.returnToCategoryScreen();
    EXPECT_FALSE(renderer->isShown());
    music.openPages(Music::KIND_TRACKS);
    EXPECT_FALSE(renderer->isShown());
}

// The voices open on character 0: once nothing loads its character is made
// (none without a model row, the panel working all the same) and the
// voice-model camera takes the character's resting camera; leaving lets it go.
TEST(SpecialContentsVoiceTest, OpeningTheVoicesFramesTheFirstCharacterWithItsRestingCamera) {
    nScreenTest::ScreenSystems systems;
    nScreenTest::Owned<sAppCamera> cameras{kxNew<sAppCamera>()};
    cameras->setupCameras();
    auto* camera = kxCast<uCamera>(cameras->getVoiceModelGUICamera());
    ASSERT_NE(camera, nullptr);
    Music music;
    music.openPages(Music::KIND_VOICE);
    EXPECT_FALSE(music.isCharacterChanging()) << "the area changes to the first character";
    music.changeCharacter();
    EXPECT_FALSE(music.isCharacterLoaded()) << "made in the next frame";
    music.stepCharacterChange();
    EXPECT_TRUE(music.isCharacterLoaded());
    EXPECT_EQ(music.getPreviewCharacter(), nullptr) << "no model row";
    const f32 eye[3] = {0.0f, 157.3f, -633.0f}, target[3] = {-116.0f, 113.0f, -111.0f};
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ((&camera->mCameraPos.x)[k], eye[k]) << k;
        EXPECT_FLOAT_EQ((&camera->mTargetPos.x)[k], target[k]) << k;
    }
    EXPECT_FLOAT_EQ(camera->mFov, 23.4375f);
    EXPECT_FLOAT_EQ(camera->mAspect, 1.7777778f);
    EXPECT_TRUE(music.moveVoiceDown()) << "the panel works without a model";
    music.returnToCategoryScreen();
    EXPECT_FALSE(music.isCharacterLoaded());
}

}  // namespace

namespace {

// ---- A playing track: neighbours, its marks, the menu music and the guide ----

// A song list of category 0 with song `playing` started from the cursor.
void playSong(Music& music, s32 playing) {
    music.openPages(Music::KIND_TRACKS);
    while (music.mSelectedSong < playing) {
        music.moveSongDown(false, false);
        music.refreshSongRows();
    }
    music.decideSong();
}

TEST(SpecialContentsSongPlayingTest, TheNeighbourOfThePlayingSongLandsOnRowOneOrSevenAndWrapsWithoutTheBar) {
    const struct {
        s32 playing;
        bool previous;
        s32 target;
        s32 row;
        s32 top;
    } cases[] = {
        // The previous key: below 7 on row 1, else row 7; song 1 goes to the last.
        {5, true, 4, 1, 4}, {20, true, 19, 7, 13}, {7, true, 6, 1, 6}, {8, true, 7, 7, 1}, {1, true, 33, 7, 27},
        // The next key: up to count - 6 on row 1, else row 7; the last goes to song 1.
        {3, false, 4, 1, 4}, {26, false, 27, 1, 27}, {27, false, 28, 7, 22}, {33, false, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.playing) + (c.previous ? " previous" : " next"));
        Music music;
        playSong(music, c.playing);
        const s32 barBefore = music.mSongBarPos;
        const s32 topBefore = music.mTopSong;
        ASSERT_TRUE(music.jumpToNeighbour(c.previous));
        EXPECT_EQ(music.mSelectedSong, c.target);
        EXPECT_EQ(music.mCursorRow, c.row);
        EXPECT_EQ(music.mTopSong, c.top);
        const bool wrapped = c.playing == 1 || c.playing == 33;
        EXPECT_EQ(music.mSongBarPos, wrapped ? barBefore : barBefore + c.top - topBefore);
        EXPECT_TRUE(music.mSongScrolling) << "the rows wait for the area's refresh";
        const s32 playingRow = music.mPlayingRow;
        music.refreshSongRows();
        EXPECT_EQ(music.getSongRowNumber(c.row), c.target);
        EXPECT_EQ(music.mPlayingRow, playingRow - (c.top - topBefore)) << "the playing row follows the top";
    }
}

TEST(SpecialContentsSongPlayingTest, ASongStartedRightAfterTheJumpKeepsItsRowThroughTheRefill) {
    for (const bool previous : {true, false}) {
        SCOPED_TRACE(previous);
        Music music;
        playSong(music, 12);
        ASSERT_TRUE(music.jumpToNeighbour(previous));
        music.decideSong();
        music.refreshSongRows();
        EXPECT_EQ(music.mPlayingRow, music.mCursorRow);
        EXPECT_EQ(music.getSongRowNumber(music.mPlayingRow), music.mPlayingListNumber);
        EXPECT_EQ(music.mPlayingListNumber, previous ? 11 : 13);
    }
}

TEST(SpecialContentsSongPlayingTest, WithNothingPlayingNeitherKeyMovesTheSelection) {
    Music music;
    music.openPages(Music::KIND_TRACKS);
    music.moveSongDown(false, false);
    EXPECT_FALSE(music.jumpToNeighbour(true));
    EXPECT_FALSE(music.jumpToNeighbour(false));
    EXPECT_EQ(music.mSelectedSong, 2);
    EXPECT_EQ(music.mCursorRow, 2);
    EXPECT_FALSE(music.mSongScrolling);
    // Stopped again: the old list number no longer counts.
    music.decideSong();
    music.decideSong();
    EXPECT_FALSE(music.jumpToNeighbour(false));
    EXPECT_EQ(music.mSelectedSong, 2);
}

TEST(SpecialContentsSongPlayingTest, TheMarkFollowsThePlayingSongUntilItsStreamEnds) {
    Music music;
    playSong(music, 3);
    EXPECT_TRUE(music.isSongPlayingMarkShown(3));
    // Scrolled by two rows: the mark moves up with its song.
    for (s32 song = 4; song <= 9; ++song) {
        music.moveSongDown(false, false);
        music.refreshSongRows();
    }
    music.followPlayingStream(true);
    for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row)
        EXPECT_EQ(music.isSongPlayingMarkShown(row), row == 1) << row;
    EXPECT_EQ(music.mPlayingRow, 1);
    // Another category shows none of the playing category's marks.
    music.nextSongCategory(false);
    music.followPlayingStream(true);
    for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row) EXPECT_FALSE(music.isSongPlayingMarkShown(row)) << row;
    EXPECT_TRUE(music.mSongPlaying);
    music.prevSongCategory(false);
    music.followPlayingStream(true);
    EXPECT_TRUE(music.isSongPlayingMarkShown(3));
    // The end of the stream clears the playing flag and every mark.
    music.followPlayingStream(false);
    EXPECT_FALSE(music.mSongPlaying);
    for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row) EXPECT_FALSE(music.isSongPlayingMarkShown(row)) << row;
}

TEST(SpecialContentsSongPlayingTest, AStoppedSongKeepsItsMarkHiddenWhileItFadesAndANewSongTakesTheMark) {
    Music music;
    playSong(music, 2);
    music.decideSong();
    EXPECT_FALSE(music.mSongPlaying);
    EXPECT_FALSE(music.isSongPlayingMarkShown(2));
    music.followPlayingStream(true);
    EXPECT_FALSE(music.isSongPlayingMarkShown(2)) << "the fading stream is no longer the playing song";
    music.decideSong();
    music.moveSongDown(false, false);
    music.decideSong();
    music.followPlayingStream(true);
    EXPECT_FALSE(music.isSongPlayingMarkShown(2));
    EXPECT_TRUE(music.isSongPlayingMarkShown(3));
    EXPECT_EQ(music.mPlayingListNumber, 3);
}

TEST(SpecialContentsSongPlayingTest, PlayingTheSelectionMarksItSeenAndStartsItOnlyOverAPlayingTrack) {
    Music music;
    music.openPages(Music::KIND_TRACKS);
    music.moveSongDown(false, false);
    music.playSelected();
    EXPECT_EQ(music.mSongNew[1], 0) << "seen";
    EXPECT_FALSE(music.mSongPlaying) << "a quiet list stays quiet";
    music.decideSong();
    music.moveSongDown(false, false);
    music.playSelected();
    EXPECT_TRUE(music.mSongPlaying);
    EXPECT_EQ(music.mPlayingListNumber, 3);
    for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row)
        EXPECT_EQ(music.isSongPlayingMarkShown(row), row == 3) << row;
}

TEST(SpecialContentsSongPlayingTest, ClosingTheSongsStopsTheTrackUnlocksTheBarAndRaisesTheMenuMusic) {
    Music music;
    playSong(music, 4);
    music.setScrollLock(true);
    ASSERT_TRUE(music.isScrollLocked());
    music.closeSongs();
    EXPECT_FALSE(music.mSongPlaying);
    EXPECT_FALSE(music.isScrollLocked());
    for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row) EXPECT_FALSE(music.isSongPlayingMarkShown(row)) << row;
    ASSERT_TRUE(music.isMenuMusicFading());
    EXPECT_NEAR(music.stepMenuMusicFade(0.75f), 0.8f, 1e-4f) << "the fade back up";
}

TEST(SpecialContentsSongPlayingTest, TheMenuMusicComesBackOnlyToAQuietSongListOrWhenForced) {
    Music music;
    EXPECT_FALSE(music.wantsMenuMusicBack(true)) << "the menu keeps its own music";
    music.openPages(Music::KIND_TRACKS);
    EXPECT_TRUE(music.wantsMenuMusicBack(false)) << "nothing plays and the idle guide is not shown";
    music.decideSong();
    EXPECT_FALSE(music.wantsMenuMusicBack(false));
    EXPECT_TRUE(music.wantsMenuMusicBack(true));
    music.openPages(Music::KIND_VOICE);
    EXPECT_TRUE(music.wantsMenuMusicBack(true)) << "the voices bring it back when forced";
    EXPECT_FALSE(music.wantsMenuMusicBack(false)) << "without a sound system there is nothing to bring back";
}

TEST(SpecialContentsSongPlayingTest, EachPanelWantsItsGuideRequestWithDefaultLabelsAndPadIcons) {
    Music music;
    music.fillButtonGuides();
    const std::vector<s32> buttons[Music::GUIDE_NUM] = {{1}, {50, 1}, {51, 36, 35, 1}, {36, 35, 1}};
    for (s32 guide = 0; guide < Music::GUIDE_NUM; ++guide) {
        SCOPED_TRACE(guide);
        const cButtonGuideRequest& request = music.getButtonGuide(guide);
        ASSERT_EQ(request.itemCount(), buttons[guide].size());
        for (u32 i = 0; i < request.itemCount(); ++i) {
            EXPECT_EQ(request.mItems[i].mAction, buttons[guide][i]);
            EXPECT_EQ(request.mItems[i].mCaption, -1);
            EXPECT_EQ(request.mItems[i].mBar[0], 3) << "a pad without an input system";
            EXPECT_EQ(request.mItems[i].mBar[4], 0);
        }
    }
    EXPECT_EQ(music.wantedButtonGuide(), Music::GUIDE_MENU);
    music.openPages(Music::KIND_TRACKS);
    EXPECT_EQ(music.wantedButtonGuide(), Music::GUIDE_IDLE);
    music.decideSong();
    EXPECT_EQ(music.wantedButtonGuide(), Music::GUIDE_SONG_PLAYING);
    music.followPlayingStream(false);
    EXPECT_EQ(music.wantedButtonGuide(), Music::GUIDE_IDLE) << "the ended song gives the play key back";
    music.openPages(Music::KIND_VOICE);
    EXPECT_EQ(music.wantedButtonGuide(), Music::GUIDE_IDLE);
    music.mVoicePlaying = true;
    EXPECT_EQ(music.wantedButtonGuide(), Music::GUIDE_VOICE_PLAYING);
}

TEST(SpecialContentsSongPlayingTest, ThePropertiesReadTheListStateByTheirOwnNamesAndTypes) {
    Music music;
    playSong(music, 9);
    KxPropertyList list;
    music.buildPropertyList(list);
    const struct {
        const char* name;
        u16 type;
        u32 value;
    } cases[] = {
        {"選択中楽曲番号", KX_PROP_TYPE_S32, 9},     {"再生中楽曲番号", KX_PROP_TYPE_S32, 9},
        {"選択中パネル番号", KX_PROP_TYPE_U8, 7},    {"再生中パネル番号", KX_PROP_TYPE_S8, 7},
        {"画面最上部楽曲番号", KX_PROP_TYPE_U32, 3}, {"パネル移動方向", KX_PROP_TYPE_BOOL, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KxProperty* property = list.findByName(c.name);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getType(), c.type);
        EXPECT_EQ(c.type == KX_PROP_TYPE_S32 || c.type == KX_PROP_TYPE_U32 ? property->getU32() : property->getU8(), c.value);
    }
    music.moveSongUp(false, false);
    EXPECT_EQ(list.findByName("パネル移動方向")->getU8(), 0);
    EXPECT_NE(list.findByName("mCameraUsage"), nullptr) << "the base's properties come first";
}

}  // namespace
