#pragma once
// uSpecialContentsMusicGUI (GUI id 59): the music player of the extras. Its
// category screen offers the voice pages, the track pages and the way back;
// a list shows pages of seven tracks. The last page of the track pages holds
// the add-on tracks. Least form: cursors, pages and flows as timed steps; a
// played track is recorded (playing it comes with the player's own work). A
// track index beyond its list is not played.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/front/uSpecialContentsGUIs.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjChildAnimationRoot;
class cGUIObjMessage;
class cGUIObject;
class cResource;
class rScheduler;
class rSoundStreamRequest;
class uScheduler;
class uScreenSpace;

class uSpecialContentsMusicGUI : public cSpecialContentsGUI {
    KX_DECLARE_CLASS(uSpecialContentsMusicGUI)

public:
    enum Kind : s32 { KIND_NONE = 0, KIND_VOICE = 1, KIND_TRACKS = 2, KIND_BACK = 3 };
    static constexpr s32 ENTRY_NUM = 3;
    static constexpr s32 PAGE_TRACKS = 7;
    static constexpr s32 VOICE_TRACKS = 14;
    static constexpr s32 SET_TRACKS = 28;

    static constexpr const char* SONG_REQUESTS = "sound\\stream\\special\\special_bgm_jpn";
    static constexpr const char* ADD_ON_SONG_REQUESTS = "sound\\stream\\dlc\\dlc_special_bgm";
    static constexpr const char* ADD_ON_SONG_NAMES_JPN = "msgCommon\\dlc\\special_contents_music_DLC_jpn";
    static constexpr const char* ADD_ON_SONG_NAMES_ENG = "msgCommon\\dlc\\special_contents_music_DLC_eng";

    uSpecialContentsMusicGUI();
    ~uSpecialContentsMusicGUI() override;
    uSpecialContentsMusicGUI(const uSpecialContentsMusicGUI&) = delete;
    uSpecialContentsMusicGUI& operator=(const uSpecialContentsMusicGUI&) = delete;
    // The NEW flags and the song requests after the base's set-up.
    void init() override;
    // The base's step, the menu music's fade, then the playing track.
    void move() override;
    // The base's request; the preview character and the acting scheduler go.
    void requestDelete() override;
    // Fetches the song stream requests (the add-on's where it is installed)
    // and the six characters' voice requests, and releases them again.
    void loadSoundResources();
    void releaseSoundResources();

    void openPlayer() { mPlayerOpen = true; }
    void showCategoryScreen();
    bool isCategoryScreenReady() const { return mCategoryShown && !isFlowRunning(); }
    bool isReady() const { return !isFlowRunning(); }
    bool moveCursor(s32 step);
    // The two entries the pointer reaches (0 and 1).
    bool selectEntry(s32 entry);
    // The pointer (or `point`) on the "pg_hit" of menu entry `entry`.
    bool hitTestMenuEntry(s32 entry);
    bool hitTestMenuEntry(s32 entry, const KxVector2& point);
    // The pointer on track `track` (0-6) of the shown page.
    bool hitTrack(s32 track);
    // The cursor's entry becomes the chosen kind (the third entry leaves).
    // Entry 0 (`i_musicMenu_00`) is the songs, entry 1 the voices, 2 back.
    void decide() {
        static constexpr s32 kKinds[] = {KIND_TRACKS, KIND_VOICE, KIND_BACK};
        mChosenKind = mCursor >= 0 && mCursor < 3 ? kKinds[mCursor] : KIND_NONE;
    }
    void closeCategoryScreen();
    // The list of `kind` (voice or set tracks), from its first page.
    void openPages(s32 kind);
    void buildTrackList() { mListBuilt = true; }
    void showTrackList() { runFlow(2); }
    bool isListReady() const { return mListBuilt && !isFlowRunning(); }
    bool moveTrack(s32 step);
    bool movePage(s32 step);
    s32 pageCount() const;
    bool isAddOnPage(s32 page) const { return mKind == KIND_TRACKS && page == pageCount() - 1; }
    // False, and nothing played, for a track beyond the list.
    bool playTrack();
    void scrollList(s32 tracks) { mScroll += tracks; }
    void returnToCategoryScreen();
    // Writes the NEW flags back.
    void leave();

    s32 trackCount() const;
    s32 getKind() const { return mKind; }
    s32 getPlaying() const { return mPlaying; }
    bool isPlayerOpen() const { return mPlayerOpen; }

    // ---- Song table (88 rows; categories 0 and 1, then the add-on's 2) ----
    static constexpr s32 SONG_CATEGORY_NUM = 3;
    static constexpr s32 SONG_ROW_NUM = 88;
    static constexpr s32 NO_STREAM = 999;
    static constexpr s32 SONG_NEW_NUM = 60;
    static constexpr s32 ADD_ON_SONG_NEW_NUM = 29;
    static constexpr s32 VOICE_NEW_NUM = 43;
    static constexpr f32 FADE_SECONDS = 1.5f;
    static constexpr f32 MENU_MUSIC_FLOOR = 0.3f;
    // The extras' menu music (common BGM type 1, number 1).
    static constexpr s32 MENU_BGM_TYPE = 1;
    static constexpr s32 MENU_BGM_NUMBER = 1;
    struct SongRow {
        s32 mNameMessage = 0;
        s32 mStream = NO_STREAM;
        s32 mTitleMessage = 0;
        s32 mTextMessage = 0;
    };
    // 0 outside categories 0-2.
    static s32 songCount(s32 category);
    static s32 categoryStart(s32 category);
    // Song `index` (from 0) of the category; stream 999 and message -1 (the
    // empty text) for an index outside the category's list, and so for any
    // row beyond the table.
    static SongRow songRow(s32 category, s32 index);
    // The NEW flag of song `index`: below 60 over categories 0-1, below 29
    // in the add-on's list; -1 outside.
    static s32 songNewIndex(s32 category, s32 index);
    static s32 songCategoryBefore(s32 category, bool addOn);
    static s32 songCategoryAfter(s32 category, bool addOn);
    // The BGM master volume a playing entry of `kind` wants; a negative
    // value leaves the volume as it is.
    static f32 volumeForEntryKind(u32 kind);

    // NEW flags from the seen bits and back (songs, add-on songs, voices).
    void loadSongNewFlags();
    void storeSongNewFlags();
    // The selected song's NEW flag cleared and its seen bit set.
    void markSongSeen(s32 category, s32 index);
    // Starts the fade of the menu music down to 0.3 or back up (1.5 s).
    void startMenuMusicFade(bool down);
    // One frame of the fade over `seconds`; the volume it set, or a negative
    // value when no fade runs.
    f32 stepMenuMusicFade(f32 seconds);
    // Requests the selected song's stream; the entry's kind sets the BGM
    // master volume. False when the song has no entry in `request` (the
    // menu music then keeps playing).
    bool startSong(rSoundStreamRequest* request, s32 category, s32 index);
    // Every change of the top song moves the playing row the other way.
    void onTopSongChanged(s32 delta) { mPlayingRow = s8(mPlayingRow - delta); }
    // The playing song fades out over 60 frames.
    void stopSong();

    // ---- Song list moves (rows 1-7 visible; rows 0 and 8 carry the scroll) ----
    static constexpr s32 SONG_ROWS = 7;
    static constexpr s32 SONG_ROW_RECORDS = 9;
    // The song list of the current category from its first song.
    void openSongList();
    bool moveSongDown(bool holding, bool held);
    bool moveSongUp(bool holding, bool held);
    // The rows show the songs of the current top once a scroll has run.
    void refreshSongRows();
    void refillSongRows();
    void prevSongCategory(bool toEnd);
    void nextSongCategory(bool toEnd);
    // Clears the selected song's NEW flag, then stops it when it is the
    // playing song, else starts it.
    void decideSong();
    // The song number row `row` shows (0 for none).
    s32 getSongRowNumber(s32 row) const { return row >= 0 && row < SONG_ROW_RECORDS ? mSongRowNumbers[row] : 0; }
    bool isSongPlayingMarkShown(s32 row) const { return row >= 0 && row < SONG_ROW_RECORDS && mSongPlayingMarks[row]; }

    // ---- The playing track, the menu music and the button guide ----
    enum Panel : s32 { PANEL_MENU = 0, PANEL_SONGS = 1, PANEL_VOICES = 2 };
    enum Guide : s32 { GUIDE_MENU = 0, GUIDE_IDLE = 1, GUIDE_SONG_PLAYING = 2, GUIDE_VOICE_PLAYING = 3, GUIDE_NUM = 4 };
    s32 panel() const;
    // The next or previous track key while a track plays: the selection goes
    // to the song after or before the playing one, across the category's
    // ends; the rows follow at the next refresh. False (nothing changed)
    // while nothing plays.
    bool jumpToNeighbour(bool previous);
    // Called by the area every frame the game may sound: brings the menu
    // music back at 0.3 once the song list has gone quiet.
    void restoreMenuMusic(bool force);
    bool wantsMenuMusicBack(bool force) const;
    // The menu music (a running one goes on) at the BGM master volume 0.3.
    void startMenuMusicAtFloor();
    // Leaving the songs or the voices: the menu music back at 0.3 while the
    // application's window is active.
    void restartMenuMusicInForeground();
    // Every frame: follows the playing stream (see followPlayingStream).
    void updatePlaying();
    // While the stream runs the rows showing the playing song carry its
    // mark; once it ends the playing flag clears and the marks go.
    void followPlayingStream(bool active);
    // The rows showing the playing song of the shown category carry its mark.
    void markPlayingRows();
    // The four guide requests: the menu's, the idle lists', a playing
    // song's and a playing voice's.
    void fillButtonGuides();
    const cButtonGuideRequest& getButtonGuide(s32 guide) const { return mGuides[guide >= 0 && guide < GUIDE_NUM ? guide : 0]; }
    // The request the current panel and playing state want.
    s32 wantedButtonGuide() const;
    // Every frame of input: the menu hands its request over each time, the
    // lists only when the bar shows something else.
    void updateButtonGuide();
    // The next or previous track key after the selection moved: the selected
    // song is marked seen and, while a track plays, takes its place.
    void playSelected();
    // While a key acts on the list the bar takes no drag.
    void setScrollLock(bool on) { mInputLock = on; }
    bool isScrollLocked() const { return mInputLock; }
    bool isMenuMusicFading() const { return mFadeRemaining > 0.0f; }
    // Leaving the song list: the track fades out, the menu music comes back
    // at 0.3 and fades up, the requests and the guide go.
    void closeSongs();
    void buildPropertyList(KxPropertyList& list) override;

    // ---- The layout's parts (each slot empty where the layout lacks it) ----
    static constexpr const char* MUSIC_MESSAGES = "msgCommon\\special_contents_music_jpn";
    static constexpr u32 NEW_MARK_ID = 24;
    static constexpr u32 PLAYING_MARK_ID = 25;
    // A row takes the next key once it has played this many frames of its
    // sequence, and a one-row scroll counts as running until then.
    static constexpr f32 ROW_SETTLE_FRAMES = 6.0f;
    enum RowSequence : u32 {
        SEQ_REST = 1, SEQ_OPEN = 2, SEQ_CLOSE = 3, SEQ_CURSOR = 5, SEQ_DECIDED = 10009, SEQ_OFF = 10012,
        SEQ_SCROLL_DOWN_FIRST = 1000008, SEQ_SCROLL_UP_LAST = 1000010, SEQ_SCROLL_DOWN = 1000012,
        SEQ_SCROLL_UP = 1000013, SEQ_SCROLL_DOWN_BELOW = 1000014, SEQ_SCROLL_UP_ABOVE = 1000015,
        // The tab bars: the songs' (with the add-on's tab) and the voices'.
        SEQ_CATEGORY_TABS = 1000017, SEQ_CATEGORY_TABS_ADD_ON = 1000018, SEQ_CHARACTER_TABS = 1000021
    };
    struct cRowParts {
        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjMessage* mpName = nullptr;
        cGUIObjMessage* mpNumber = nullptr;
        cGUIObjChildAnimationRoot* mpNewMark = nullptr;
        cGUIObjChildAnimationRoot* mpPlayingMark = nullptr;
    };
    void bindLayoutParts();
    // The instance `name` and its name, number and marks (the marks hidden).
    void bindRow(cRowParts& parts, const char* name);
    void bindTextParts();
    // The cursor entry plays 5, the other 1.
    void playMenuEntries();
    // Shows the panel's null and hides the other two.
    void showPanelNull(s32 panel);
    // Song row `row` plays `sequence`; every mark of the list keeps to the
    // child frame of this row's new mark, so that all blink in step.
    void playSongRow(s32 row, u32 sequence);
    // Every song row plays `rest`, the cursor row `cursor`.
    void playSongRows(u32 cursor, u32 rest);
    // The downward or upward one-row scroll over rows 0-8.
    void playSongScroll(bool down);
    // Names, numbers, new marks and playing marks of the rows as the list
    // state has them.
    void showSongRowParts();
    // The current panel's entries or rows play 5 (the cursor's) or 1, those
    // of the other panels 10012.
    void showPanel();
    // The entries and rows of every panel but `panel` play 10012.
    void turnOtherPanelsOff(s32 panel);
    // Panel 0, 1 or 2: every present row of it has played at least 6 frames
    // of its sequence; 3: every entry and row has finished its sequence.
    bool arePanelRowsSettled(s32 panel);
    // Some song row 1-8 rests in sequence 1 or 5.
    bool areRowsAtRest() const;
    bool isScrollingDown() const;
    bool isScrollingUp() const;
    // The pointer on the "pg_hit" of song row `row` (1-7).
    bool hitTestSongRow(s32 row);
    // The pointer (or `point`) on the "pg_hit" of the left (0) or right (1)
    // song arrow.
    bool hitTestSongArrow(s32 arrow);
    bool hitTestSongArrow(s32 arrow, const KxVector2& point);
    const cRowParts& songRowParts(s32 row) const { return mSongRowParts[row >= 0 && row < SONG_ROW_RECORDS ? row : 0]; }

    // ---- The title ribbon, the name plates and the song panel ----
    enum TextMessage : s32 {
        MSG_SONG_DETAILS = 4,
        MSG_CHARACTER_NAME = 183,
        MSG_CATEGORY_NAME = 226,
        MSG_ADD_ON_CATEGORY_NAME = 87
    };
    // `m_top` shows panel `panel`'s title (music message 0, 1 or 2), the
    // title icon holds the panel's frame and stands after the title.
    void showTitle(s32 panel);
    // The title icon after the title text, at the height of the current
    // panel for the text language.
    void placeTitleIcon();
    // The song panel shows the title and the text of song `index` (from 0)
    // of the current category; both are empty for a song beyond the table.
    void showSongDetails(s32 index);
    // The song plate shows the current category's name.
    void showCategoryName();
    // The voice plate shows the shown character's name.
    void showCharacterName();
    // The tab of the shown category or character plays child sequence 1,
    // the others 7.
    void showCategoryTabs();
    void showCharacterTabs();
    // Message `message` of the file that names category `category`'s songs:
    // the add-on's for category 2 ("" without it).
    const char* songText(s32 category, s32 message) const;
    cGUIObjMessage* mpTitleText = nullptr;
    cGUIObject* mpTitleIcon = nullptr;
    cGUIObjMessage* mpSongPlateText = nullptr;
    cGUIObjMessage* mpVoicePlateText = nullptr;
    cGUIObjMessage* mpSongTitleText = nullptr;
    cGUIObjMessage* mpSongText = nullptr;
    // The tabs of `i_testimony_s` (null where missing).
    cGUIObjChildAnimationRoot* mpCategoryTabs[SONG_CATEGORY_NUM] = {};
    // The add-on's song names, held while its file is there.
    cGUIMessageFile mAddOnMusicMessages;

    // ---- Voice preview (six characters, six or seven items each) ----
    static constexpr s32 VOICE_CHARACTER_NUM = 6;
    static constexpr s32 CAMERA_ENTRY_NUM = 8;
    static constexpr f32 PREVIEW_FOV = 23.4375f;
    static constexpr f32 PREVIEW_ASPECT = 1.7777778f;
    static constexpr const char* PREVIEW_TARGET = "UI\\4_menu\\43_extra\\tex\\extra_preview";
    struct VoiceCharacter {
        s32 mNumber;
        s32 mItems;
        s32 mFirstItemMessage;
        const char* mStreams;
        const char* mSchedule;
    };
    struct PreviewCamera {
        f32 mPosition[3];
        f32 mTarget[3];
    };
    // Null outside indices 0-5.
    static const VoiceCharacter* voiceCharacter(s32 index);
    // Entry 0 is the resting camera, entry i + 1 item i's; null outside.
    static const PreviewCamera* previewCamera(s32 index, s32 entry);
    // The NEW flag of item `item`; -1 outside the character.
    static s32 voiceNewIndex(s32 index, s32 item);
    // The item's acting schedule ("_eng" for the second language); false
    // outside the character.
    static bool actingSchedulePath(char* out, u32 size, s32 index, s32 item, bool english);

    // Red 47, green 41, blue 34 and alpha 0, red in the lowest byte.
    static constexpr u32 PREVIEW_CLEAR_COLOUR = 0x0022292Fu;
    static constexpr u32 PREVIEW_PASS = 12;
    // The camera pass that draws the voice panel's character into the
    // preview texture, seen by the camera system's voice-model camera; it
    // draws only while the voice panel shows. Made once, filed on the GUI
    // unit line (its own until then).
    void createPreviewRenderer();
    uScreenSpace* getPreviewRenderer() const;
    // The voice panel's picture of the preview texture.
    cGUIObject* previewPicture();
    void showPreview(bool shown);
    void releasePreviewRenderer();
    // The character of the shown character index: its archive is requested
    // (the one on show goes at once), and the next frames make it once the
    // archives have loaded.
    void changeCharacter();
    // Makes the character on show, looked at by the resting camera of its
    // camera table; nothing for number 0 or a character without a model row.
    void createCharacter();
    // Its archive request cancelled; the character-loaded byte cleared.
    void releaseCharacter();
    // The character on show goes at once, with its release.
    void removeCharacter();
    // Makes the pending character once nothing loads any more.
    void stepCharacterChange();
    // The voice-model camera to entry `entry` of the shown character's table.
    void setPreviewCamera(s32 entry);
    cUnit* getPreviewCharacter() const { return mPreviewCharacter.get(); }
    // A character change waits for its archive.
    bool isCharacterChanging() const { return mCharacterPending; }
    bool isCharacterLoaded() const { return mCharacterLoaded; }
    // The model path and archive of character `number` (empty without a row).
    static const char* voiceModelPath(s32 number);
    static const char* voiceArchive(s32 number);

    bool moveVoiceDown();
    bool moveVoiceUp();
    // The playing item's stream stops at once; the playing flag takes
    // `fromPlay`; the cursor goes to the new character's first item.
    void prevCharacter(bool fromPlay);
    void nextCharacter(bool fromPlay);
    void stepCharacter(s32 step, bool fromPlay);
    // Every stream of the character whose item played last stops at once
    // while another character shows.
    void silenceUnshownCharacter();
    // Nothing (false) while the cursor item is the playing item of this
    // character and its stream runs or the character still acts. Else the
    // menu music stops and the playing line fades; when no voice sounded
    // before these stops nor after them nothing more happens, else the
    // item's line plays and the character acts it.
    bool decideVoice(bool streamActive);
    bool decideVoice() { return decideVoice(isVoiceStreamActive()); }
    bool isPlayingCursorItem() const;
    // The cursor is on an item of the shown character.
    bool canStartVoiceLine() const;
    // The menu music stops with its fade; the playing line fades out.
    void stopForVoiceLine();
    // The cursor item's line starts: seen, framed, requested, playing, and
    // the character's machine and acting schedule restarted.
    void startVoiceLine();
    // The next and previous voice keys, after the cursor moved: the cursor
    // item plays unless it is the playing item with its stream running.
    bool playSelectedVoice(bool streamActive);
    // The playing item fades out over 60 frames; the playing flag clears.
    void stopVoice();
    // Leaving the voices: the item fades out, the menu music comes back at
    // 0.3 and fades up, the character and its resources go.
    void closeVoice();
    // The character whose items the panel shows and the first item.
    void openVoice();
    // Every frame in the voice panel: the playing flag follows the stream
    // (kept across a key's change of item by the keep-playing byte), the
    // acting state its end, and a character no longer shown falls silent.
    void followVoiceStream(bool active);
    bool isVoiceStreamActive();

    // ---- The voice lines and the acting ----
    static constexpr s32 VOICE_ITEM_MAX = 7;
    // 60 frames of the game's 30 a second.
    static constexpr u32 VOICE_FADE_MS = 2000;
    enum ActingState : s32 { ACTING_IDLE = 0, ACTING = 1, ACTING_FINISHED = 2 };
    // The six characters' stream requests (absent ones stay empty).
    void loadVoiceStreams();
    void releaseVoiceStreams();
    rSoundStreamRequest* voiceStreams(s32 index) const;
    // The scheduler that moves the preview character by an item's schedule,
    // on the scheduler line from set-up on.
    void createActingScheduler();
    uScheduler* getActingScheduler() const;
    void releaseActingScheduler();
    // The item's schedule in the current language into its slot.
    void loadActingSchedule(s32 item);
    void releaseActingSchedules();
    rScheduler* getActingSchedule(s32 item) const;
    // The scheduler plays the item's schedule on the preview character from
    // its first frame; false (the scheduler left detached) without either.
    bool startActing(s32 item);
    // The schedule detached with the character kept, the scheduler paused.
    void stopActing();
    // The preview character's machine is idle (or it has none).
    bool isActingDone() const;
    // The cursor to the item before or after the playing one; false (and
    // nothing changed) when there is none.
    bool jumpToNeighbourVoice(bool previous);
    s32 voiceItemCount() const;
    // Names, numbers ("01" on), new marks and playing marks of the voice
    // rows for the shown character: rows beyond its items are hidden, the
    // playing item's row shows its playing mark in place of its new mark
    // while its line plays.
    void showVoiceRowParts();
    // Voice row `row` plays `sequence` (its marks kept in step); every row
    // of the shown character's items plays `rest`, the cursor row `cursor`.
    void playVoiceRow(s32 row, u32 sequence);
    void playVoiceRows(u32 cursor, u32 rest);
    // The voice arrows, the voice plate and the preview panel play
    // `sequence` (open and close).
    void playVoiceParts(u32 sequence);
    // A character step: its arrow and the voice plate play the decided
    // sequence.
    void playCharacterStep(bool previous);
    // Once the rows have opened: the voice arrows and the plate rest in 1,
    // the arrows from their first frame.
    void showVoiceArrows();
    // The title, the voice plate and the song rows' names and numbers empty.
    void clearVoiceTexts();
    // The pointer (or `point`) on the "pg_hit" of voice row `row`, an item
    // of the shown character.
    bool hitTestVoiceRow(s32 row);
    bool hitTestVoiceRow(s32 row, const KxVector2& point);
    // The pointer (or `point`) on the "pg_hit" of the left (0) or right (1)
    // voice arrow.
    bool hitTestVoiceArrow(s32 arrow);
    bool hitTestVoiceArrow(s32 arrow, const KxVector2& point);
    const cRowParts& voiceRowParts(s32 row) const { return mVoiceRowParts[row >= 0 && row < VOICE_ITEM_MAX ? row : 0]; }

    s32 mCharacterIndex = 0;
    s32 mVoiceCursor = 0;
    s32 mPlayingItem = -1;
    s32 mPlayingCharacter = -1;
    s32 mActingState = 0;
    bool mVoicePlaying = false;
    bool mKeepPlaying = false;
    // Frames a started line still waits for its stream to sound.
    f32 mVoiceStartWait = 0.0f;
    rSoundStreamRequest* mpVoiceStreams[VOICE_CHARACTER_NUM] = {};
    rScheduler* mpActingSchedules[VOICE_ITEM_MAX] = {};
    cRowParts mVoiceRowParts[VOICE_ITEM_MAX];
    // The tabs of `i_testimony` (null where missing).
    cGUIObjChildAnimationRoot* mpCharacterTabs[VOICE_CHARACTER_NUM] = {};
    // The character whose schedules fill the slots (-1 none).
    s32 mActingCharacter = -1;
    cUnitRef mActingScheduler;

    u8 mSongNew[SONG_NEW_NUM] = {};
    u8 mAddOnSongNew[ADD_ON_SONG_NEW_NUM] = {};
    u8 mVoiceNew[VOICE_NEW_NUM] = {};
    bool mFadeDown = false;
    f32 mFadeRemaining = 0.0f;
    s8 mPlayingRow = 0;
    u8 mCursorRow = 1;
    s32 mPlayingStream = -1;
    s32 mPlayingCategory = -1;
    bool mSongPlaying = false;
    // Set by every start of a song or a voice line; nothing reads it yet.
    bool mPlayStarted = false;
    // Frames a started song still waits for its stream to sound before a
    // quiet stream counts as ended: the sound system takes requests a
    // frame or more after they are made.
    static constexpr f32 SONG_START_WAIT_FRAMES = 30.0f;
    f32 mSongStartWait = 0.0f;
    s32 mSongCategory = 0;
    s32 mSelectedSong = 1;
    s32 mTopSong = 1;
    s32 mPlayingListNumber = 0;
    bool mSongScrolling = false;
    bool mSongMoveDown = true;
    bool mSongHeld = false;
    bool mAddOnSongsAvailable = false;
    // One of the add-on's two song files is there without the other.
    bool mAddOnSongsIncomplete = false;
    bool mSongDragging = false;
    bool mSongBarAppearing = false;
    bool mInputLock = false;
    s32 mSongBarPos = 0;
    // The top's change that the next refill hands to the playing row.
    s32 mPendingTopDelta = 0;
    s32 mSongRowNumbers[SONG_ROW_RECORDS] = {};
    bool mSongPlayingMarks[SONG_ROW_RECORDS] = {};
    cButtonGuideRequest mGuides[GUIDE_NUM];
    // The song stream requests: the base list's and the add-on's.
    rSoundStreamRequest* mpSongRequests[2] = {};
    cRowParts mSongRowParts[SONG_ROW_RECORDS];
    cRowParts mEntryParts[2];
    cGUIInstNull* mpPanelNulls[3] = {};
    cGUIMessageFile mMusicMessages;
    cUnitRef mPreviewRenderer;
    cResource* mpPreviewTexture = nullptr;
    cUnitRef mPreviewCharacter;
    bool mCharacterLoaded = false;
    // A character change waits for its archive.
    bool mCharacterPending = false;

    s32 mCursor = 0;
    s32 mChosenKind = KIND_NONE;
    s32 mPage = 0;
    s32 mTrack = 0;
    s32 mScroll = 0;
    bool mVoiceLocked = false;
    bool mAsked = false;

private:
    // Arrow 0 or 1 of a pair of instance names, hit at `point`.
    bool hitTestArrow(const char* const (&names)[2], s32 arrow, const KxVector2& point);
    bool mPlayerOpen = false;
    bool mCategoryShown = false;
    bool mListBuilt = false;
    s32 mKind = KIND_NONE;
    s32 mPlaying = -1;
};
