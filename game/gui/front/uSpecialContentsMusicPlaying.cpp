// uSpecialContentsMusicGUI while something plays: the jump to the track
// beside the playing one, the playing marks over the stream's life, the menu
// music's return, the button guide of each panel and the properties the
// layout's scripts read.
#include <algorithm>
#include <cstdint>

#include "app/main/sApp.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/sound/sAppSound.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/system/sSound.h"

s32 uSpecialContentsMusicGUI::panel() const {
    if (mKind == KIND_TRACKS) return PANEL_SONGS;
    if (mKind == KIND_VOICE) return PANEL_VOICES;
    return PANEL_MENU;
}

bool uSpecialContentsMusicGUI::jumpToNeighbour(bool previous) {
    if (panel() == PANEL_VOICES) return jumpToNeighbourVoice(previous);
    const s32 count = songCount(mSongCategory);
    if (panel() != PANEL_SONGS || !mSongPlaying || mPlayingListNumber < 1 || count <= 0) return false;
    // Across the category's ends the target is its last or first song; the
    // bar was put there already by the category change.
    const bool wrapped = previous ? mPlayingListNumber <= 1 : mPlayingListNumber >= count;
    s32 target = previous ? mPlayingListNumber - 1 : mPlayingListNumber + 1;
    if (wrapped) target = previous ? count : 1;
    target = std::min(target, count);
    const s32 lastRowTop = SONG_ROWS - 1;
    const bool onFirstRow = wrapped ? !previous : previous ? target < SONG_ROWS : target <= count - lastRowTop;
    const s32 top = std::max(1, onFirstRow ? target : target - lastRowTop);
    const s32 delta = top - mTopSong;
    mSelectedSong = target;
    mCursorRow = u8(onFirstRow ? 1 : SONG_ROWS);
    mTopSong = top;
    // The refill the area's next refresh runs hands this to the playing row.
    mPendingTopDelta += delta;
    if (!wrapped) mSongBarPos += delta;
    mSongScrolling = true;
    showSongDetails(target - 1);
    return true;
}

bool uSpecialContentsMusicGUI::wantsMenuMusicBack(bool force) const {
    if (panel() == PANEL_VOICES) {
        if (force) return true;
        if (mVoicePlaying) return false;
        // A running menu music goes on where it is.
        sAppSound* sound = sAppSound::getInstance();
        return sound != nullptr && !sound->isBgmPresentCommon(MENU_BGM_TYPE, MENU_BGM_NUMBER) &&
               !sound->isBgmRequestedCommon(MENU_BGM_TYPE, MENU_BGM_NUMBER);
    }
    if (panel() != PANEL_SONGS) return false;
    if (force) return true;
    if (mSongPlaying) return false;
    // A track that has just ended still shows the playing guide.
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui == nullptr || !gui->getShownButtonGuide().showsSameAs(mGuides[GUIDE_IDLE]);
}

void uSpecialContentsMusicGUI::restoreMenuMusic(bool force) {
    if (wantsMenuMusicBack(force)) startMenuMusicAtFloor();
}

void uSpecialContentsMusicGUI::startMenuMusicAtFloor() {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    sound->requestBgmCommon(MENU_BGM_TYPE, MENU_BGM_NUMBER, 1.0f, false);
    sound->setBgmMasterVol(MENU_MUSIC_FLOOR, false);
}

// Without the application shell (no window to lose) the game counts as in
// the foreground.
void uSpecialContentsMusicGUI::restartMenuMusicInForeground() {
    const sApp* app = sApp::getInstance();
    if (app == nullptr || app->isActive()) startMenuMusicAtFloor();
}

void uSpecialContentsMusicGUI::updatePlaying() {
    if (panel() == PANEL_VOICES) {
        silenceUnshownCharacter();
        followVoiceStream(isVoiceStreamActive());
        return;
    }
    if (panel() != PANEL_SONGS || !mSongPlaying) return;
    sSound* sound = sSound::getInstance();
    if (sound == nullptr) return;
    // Without its request resource the song was asked for but never sounded.
    const rSoundStreamRequest* request = mpSongRequests[mPlayingCategory == 2 ? 1 : 0];
    const bool active = request != nullptr && sound->getStreamState(request, mPlayingStream, u64(uintptr_t(this))) != 0;
    if (active) {
        mSongStartWait = 0.0f;
    } else if (mSongStartWait > 0.0f) {
        // Not yet sounding is not ended.
        mSongStartWait -= mDeltaTime;
        markPlayingRows();
        return;
    }
    followPlayingStream(active);
}

void uSpecialContentsMusicGUI::followPlayingStream(bool active) {
    // A stopped track fades out on its own; its mark went with the stop.
    if (!mSongPlaying) return;
    if (active) {
        markPlayingRows();
        return;
    }
    mSongPlaying = false;
    if (mPlayingRow < 0 || mPlayingRow >= SONG_ROW_RECORDS) return;
    std::fill(std::begin(mSongPlayingMarks), std::end(mSongPlayingMarks), false);
    showSongRowParts();
}

void uSpecialContentsMusicGUI::markPlayingRows() {
    const bool shownCategory = mSongCategory == mPlayingCategory;
    for (s32 row = 0; row < SONG_ROW_RECORDS; ++row)
        mSongPlayingMarks[row] = shownCategory && mSongRowNumbers[row] == mPlayingListNumber;
    showSongRowParts();
}

void uSpecialContentsMusicGUI::fillButtonGuides() {
    // App pad buttons: 1 back, 50 and 51 play and stop, 35 and 36 the next
    // and previous track.
    static constexpr s32 kButtons[GUIDE_NUM][4] = {{1}, {50, 1}, {51, 36, 35, 1}, {36, 35, 1}};
    static constexpr s32 kCounts[GUIDE_NUM] = {1, 2, 4, 3};
    for (s32 guide = 0; guide < GUIDE_NUM; ++guide) {
        mGuides[guide] = cButtonGuideRequest{};
        for (s32 i = 0; i < kCounts[guide]; ++i) nSpecialContents::addGuideItem(mGuides[guide], kButtons[guide][i]);
    }
}

s32 uSpecialContentsMusicGUI::wantedButtonGuide() const {
    switch (panel()) {
        case PANEL_SONGS:
            return mSongPlaying ? GUIDE_SONG_PLAYING : GUIDE_IDLE;
        case PANEL_VOICES:
            return mVoicePlaying ? GUIDE_VOICE_PLAYING : GUIDE_IDLE;
        default:
            return GUIDE_MENU;
    }
}

void uSpecialContentsMusicGUI::updateButtonGuide() {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr) return;
    const cButtonGuideRequest& wanted = mGuides[wantedButtonGuide()];
    if (panel() != PANEL_MENU && gui->getShownButtonGuide().showsSameAs(wanted)) return;
    gui->setButtonGuide(this, wanted);
}

void uSpecialContentsMusicGUI::playSelected() {
    if (panel() == PANEL_VOICES) {
        playSelectedVoice(isVoiceStreamActive());
        return;
    }
    if (panel() != PANEL_SONGS) return;
    const s32 index = mSelectedSong - 1;
    markSongSeen(mSongCategory, index);
    if (!mSongPlaying) return;
    startSong(mpSongRequests[mSongCategory == 2 ? 1 : 0], mSongCategory, index);
    // Rows still waiting for their refill show their old songs: the mark
    // goes by the song a row shows, not by the row.
    markPlayingRows();
}

void uSpecialContentsMusicGUI::closeSongs() {
    const bool fromSongs = panel() == PANEL_SONGS;
    if (mSongPlaying) stopSong();
    std::fill(std::begin(mSongPlayingMarks), std::end(mSongPlayingMarks), false);
    showSongRowParts();
    playSongRows(SEQ_CLOSE, SEQ_CLOSE);
    restartMenuMusicInForeground();
    if (fromSongs) startMenuMusicFade(false);
    mCursorRow = 0;
    mInputLock = false;
    releaseSoundResources();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

void uSpecialContentsMusicGUI::buildPropertyList(KxPropertyList& list) {
    cSpecialContentsGUI::buildPropertyList(list);
    // "Panel" in these names means a list row.
    list.add(KxProperty::field(this, "選択中楽曲番号", KX_PROP_TYPE_S32, &mSelectedSong));
    list.add(KxProperty::field(this, "再生中楽曲番号", KX_PROP_TYPE_S32, &mPlayingListNumber));
    list.add(KxProperty::field(this, "選択中パネル番号", KX_PROP_TYPE_U8, &mCursorRow));
    list.add(KxProperty::field(this, "再生中パネル番号", KX_PROP_TYPE_S8, &mPlayingRow));
    list.add(KxProperty::field(this, "画面最上部楽曲番号", KX_PROP_TYPE_U32, &mTopSong));
    list.add(KxProperty::field(this, "パネル移動方向", KX_PROP_TYPE_BOOL, &mSongMoveDown));
}
