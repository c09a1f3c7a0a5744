// uSpecialContentsMusicGUI's song list: the song table built from the three
// category lists, the NEW flags over the seen bits, the menu music's fade
// under a playing track and the start of a song by its stream entry.
#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/sound/sAppSound.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/system/sSound.h"

namespace {

using Music = uSpecialContentsMusicGUI;

constexpr s32 kMusicSongCounts[Music::SONG_CATEGORY_NUM] = {33, 26, 29};
// The stream request numbers of categories 0 and 1 in list order; the
// add-on's list is 1 to 29.
constexpr s32 kMusicBaseStreams[] = {
    1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 17, 18, 44, 19, 20, 23, 24, 29, 30, 31, 32, 35, 36, 37, 38, 41, 42, 47, 48, 49, 50,
    9,  10, 15, 16, 21, 22, 25, 26, 27, 28, 33, 34, 39, 40, 45, 46, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
};
constexpr s32 kMusicAddOnBase = 33 + 26;
constexpr f32 kMusicFullVolume = 1.0f;
// 60 frames.
constexpr u32 kMusicTrackFadeMs = 1000;

}  // namespace

s32 uSpecialContentsMusicGUI::songCount(s32 category) {
    return category >= 0 && category < SONG_CATEGORY_NUM ? kMusicSongCounts[category] : 0;
}

s32 uSpecialContentsMusicGUI::categoryStart(s32 category) {
    s32 start = 0;
    for (s32 c = 0; c < category && c < SONG_CATEGORY_NUM; ++c) start += kMusicSongCounts[c];
    return start;
}

uSpecialContentsMusicGUI::SongRow uSpecialContentsMusicGUI::songRow(s32 category, s32 index) {
    SongRow row;
    row.mNameMessage = row.mTitleMessage = row.mTextMessage = -1;
    // An index past its own list would name a row of the next category (or
    // the add-on's, whose texts lie in another file): it has no song either.
    if (index < 0 || index >= songCount(category)) return row;
    const s32 table = categoryStart(category) + index;
    if (table >= SONG_ROW_NUM) return row;
    // Categories 0 and 1 number their messages by stream, the add-on's file
    // from its first song.
    const s32 stream = table < kMusicAddOnBase ? kMusicBaseStreams[table] : table - kMusicAddOnBase + 1;
    const s32 first = table < kMusicAddOnBase ? 3 * stream : 3 * (stream - 1);
    row.mStream = stream;
    row.mNameMessage = first;
    row.mTitleMessage = first + 1;
    row.mTextMessage = first + 2;
    return row;
}

s32 uSpecialContentsMusicGUI::songNewIndex(s32 category, s32 index) {
    if (index < 0 || index >= songCount(category)) return -1;
    if (category == 2) return index < ADD_ON_SONG_NEW_NUM ? index : -1;
    const s32 flag = categoryStart(category) + index;
    return flag < SONG_NEW_NUM ? flag : -1;
}

s32 uSpecialContentsMusicGUI::songCategoryBefore(s32 category, bool addOn) {
    if (category <= 0) return addOn ? 2 : 1;
    return category - 1;
}

s32 uSpecialContentsMusicGUI::songCategoryAfter(s32 category, bool addOn) {
    if (category == 1) return addOn ? 2 : 0;
    if (category >= 2 || category < 0) return 0;
    return category + 1;
}

f32 uSpecialContentsMusicGUI::volumeForEntryKind(u32 kind) {
    if (kind == 0 || kind == 3) return MENU_MUSIC_FLOOR;
    if (kind == 1) return kMusicFullVolume;
    return -1.0f;
}

void uSpecialContentsMusicGUI::loadSongNewFlags() {
    nSpecialContents::loadNewFlags(mSongNew, SONG_NEW_NUM, nSpecialContents::WORD_SONGS);
    nSpecialContents::loadNewFlags(mAddOnSongNew, ADD_ON_SONG_NEW_NUM, nSpecialContents::WORD_SONG_ADD_ON);
    nSpecialContents::loadNewFlags(mVoiceNew, VOICE_NEW_NUM, nSpecialContents::WORD_VOICES);
}

void uSpecialContentsMusicGUI::storeSongNewFlags() {
    nSpecialContents::storeNewFlags(mSongNew, SONG_NEW_NUM, nSpecialContents::WORD_SONGS);
    nSpecialContents::storeNewFlags(mAddOnSongNew, ADD_ON_SONG_NEW_NUM, nSpecialContents::WORD_SONG_ADD_ON);
    nSpecialContents::storeNewFlags(mVoiceNew, VOICE_NEW_NUM, nSpecialContents::WORD_VOICES);
}

void uSpecialContentsMusicGUI::markSongSeen(s32 category, s32 index) {
    const s32 flag = songNewIndex(category, index);
    if (flag < 0) return;
    const bool addOn = category == 2;
    (addOn ? mAddOnSongNew : mSongNew)[flag] = 0;
    nSpecialContents::setSeen(addOn ? nSpecialContents::WORD_SONG_ADD_ON : nSpecialContents::WORD_SONGS, flag, true);
}

void uSpecialContentsMusicGUI::startMenuMusicFade(bool down) {
    mFadeDown = down;
    mFadeRemaining = FADE_SECONDS;
}

f32 uSpecialContentsMusicGUI::stepMenuMusicFade(f32 seconds) {
    if (!(mFadeRemaining > 0.0f)) return -1.0f;
    mFadeRemaining -= seconds;
    const f32 remaining = mFadeRemaining > 0.0f ? mFadeRemaining : 0.0f;
    const f32 part = mFadeDown ? remaining / FADE_SECONDS : (FADE_SECONDS - remaining) / FADE_SECONDS;
    const f32 volume = MENU_MUSIC_FLOOR + part < kMusicFullVolume ? MENU_MUSIC_FLOOR + part : kMusicFullVolume;
    if (sSound* sound = sSound::getInstance()) sound->setBgmMasterVol(volume, false);
    return volume;
}

bool uSpecialContentsMusicGUI::startSong(rSoundStreamRequest* request, s32 category, s32 index) {
    const SongRow row = songRow(category, index);
    const rSoundStreamRequest::Entry* entry = request != nullptr ? request->findEntry(u32(row.mStream)) : nullptr;
    sAppSound* sound = sAppSound::getInstance();
    if (entry != nullptr && sound != nullptr) {
        sound->stopBgmOfCommon(MENU_BGM_TYPE, MENU_BGM_NUMBER);
        if (mSongPlaying) {
            stopSong();
            if (mPlayingRow >= 0 && mPlayingRow < SONG_ROW_RECORDS) mSongPlayingMarks[mPlayingRow] = false;
        }
        const f32 volume = volumeForEntryKind(entry->mCategory);
        if (!(volume < 0.0f)) sound->setBgmMasterVol(volume, false);
    }
    // Without an entry the request plays nothing and the menu music runs on.
    if (sound != nullptr) sound->playStreamEntry(request, row.mStream, u64(uintptr_t(this)));
    mPlayingCategory = category;
    mPlayingStream = row.mStream;
    // The cursor row is where the song shows once the rows are refilled, so
    // a top change still waiting for that refill must not move it again.
    mPlayingRow = s8(mCursorRow);
    mPendingTopDelta = 0;
    mSongPlayingMarks[mCursorRow] = true;
    mPlayingListNumber = mSelectedSong;
    mSongPlaying = true;
    mPlayStarted = true;
    // A request without an entry sounds nothing: it ends at once.
    mSongStartWait = entry != nullptr ? SONG_START_WAIT_FRAMES : 0.0f;
    showSongRowParts();
    return entry != nullptr;
}

// ---- Song list ----

void uSpecialContentsMusicGUI::stopSong() {
    sAppSound* sound = sAppSound::getInstance();
    rSoundStreamRequest* request = mpSongRequests[mPlayingCategory == 2 ? 1 : 0];
    if (sound != nullptr && mPlayingStream >= 0)
        sound->fadeOutStream(request, mPlayingStream, u64(uintptr_t(this)), kMusicTrackFadeMs, false);
    mSongPlaying = false;
}

void uSpecialContentsMusicGUI::refillSongRows() {
    for (s32 row = 0; row < SONG_ROW_RECORDS; ++row) {
        const s32 number = mSelectedSong - mCursorRow + row;
        mSongRowNumbers[row] = number >= 1 && number <= songCount(mSongCategory) ? number : 0;
    }
    mSongScrolling = false;
    // A move followed by a play leaves the row to the song start.
    if (!mSongHeld) onTopSongChanged(mPendingTopDelta);
    mSongHeld = false;
    mPendingTopDelta = 0;
    // The rows show other songs now: the playing mark goes with its song.
    if (mSongPlaying) markPlayingRows();
    showSongRowParts();
}

void uSpecialContentsMusicGUI::refreshSongRows() {
    // A one-row scroll shows the old songs until its first frames have run.
    if (!mSongScrolling || isScrollingDown() || isScrollingUp()) return;
    refillSongRows();
    playSongRows(SEQ_CURSOR, SEQ_REST);
}

void uSpecialContentsMusicGUI::openSongList() {
    mSongScrolling = false;
    mCursorRow = 1;
    mTopSong = 1;
    mSelectedSong = 1;
    mSongBarPos = 0;
    mPendingTopDelta = 0;
    refillSongRows();
    playSongRows(SEQ_OPEN, SEQ_OPEN);
    showSongDetails(0);
    showCategoryName();
}

bool uSpecialContentsMusicGUI::moveSongDown(bool holding, bool held) {
    const s32 count = songCount(mSongCategory);
    if (mSongDragging || mSongBarAppearing || count <= 0) return false;
    if (holding && mSelectedSong == count) return false;
    mSongMoveDown = true;
    if (mCursorRow < SONG_ROWS) {
        ++mSelectedSong;
        ++mCursorRow;
        mSongScrolling = false;
        playSongRows(SEQ_CURSOR, SEQ_REST);
    } else if (mSelectedSong == count) {
        mSelectedSong = 1;
        mCursorRow = 1;
        onTopSongChanged(1 - mTopSong);
        mTopSong = 1;
        mSongScrolling = true;
        mSongBarPos = 0;
        playSongRows(SEQ_CURSOR, SEQ_REST);
    } else {
        ++mSelectedSong;
        mSongScrolling = true;
        ++mSongBarPos;
        ++mTopSong;
        ++mPendingTopDelta;
        mSongHeld = held;
        // Row 8 brings the next song in with its mark.
        showSongRowParts();
        playSongScroll(true);
    }
    showSongDetails(mSelectedSong - 1);
    return true;
}

bool uSpecialContentsMusicGUI::moveSongUp(bool holding, bool held) {
    const s32 count = songCount(mSongCategory);
    if (mSongDragging || mSongBarAppearing || count <= 0) return false;
    if (holding && mSelectedSong == 1) return false;
    mSongMoveDown = false;
    if (mCursorRow > 1) {
        --mSelectedSong;
        --mCursorRow;
        mSongScrolling = false;
        playSongRows(SEQ_CURSOR, SEQ_REST);
    } else if (mSelectedSong == 1) {
        mSelectedSong = count;
        mCursorRow = SONG_ROWS;
        onTopSongChanged(count - SONG_ROWS + 1 - mTopSong);
        mTopSong = count - SONG_ROWS + 1;
        mSongScrolling = true;
        mSongBarPos = count - SONG_ROWS;
        playSongRows(SEQ_CURSOR, SEQ_REST);
    } else {
        --mSelectedSong;
        mSongScrolling = true;
        --mSongBarPos;
        --mTopSong;
        --mPendingTopDelta;
        mSongHeld = held;
        playSongScroll(false);
    }
    showSongDetails(mSelectedSong - 1);
    return true;
}

void uSpecialContentsMusicGUI::prevSongCategory(bool toEnd) {
    mSongCategory = songCategoryBefore(mSongCategory, mAddOnSongsAvailable);
    openSongList();
    if (toEnd) mSongBarPos = songCount(mSongCategory) - SONG_ROWS;
}

void uSpecialContentsMusicGUI::nextSongCategory(bool toEnd) {
    mSongCategory = songCategoryAfter(mSongCategory, mAddOnSongsAvailable);
    openSongList();
    if (toEnd) mSongBarPos = songCount(mSongCategory) - SONG_ROWS;
}

void uSpecialContentsMusicGUI::decideSong() {
    const s32 index = mSelectedSong - 1;
    markSongSeen(mSongCategory, index);
    const SongRow row = songRow(mSongCategory, index);
    playSongRow(mCursorRow, SEQ_DECIDED);
    if (mSongPlaying && row.mStream == mPlayingStream && mSongCategory == mPlayingCategory) {
        stopSong();
        mSongPlayingMarks[mCursorRow] = false;
        showSongRowParts();
        return;
    }
    startSong(mpSongRequests[mSongCategory == 2 ? 1 : 0], mSongCategory, index);
}
