#pragma once
// The gallery of the extras: uSpecialContentsArtGUI (GUI id 60) with its
// category screen (pictures or movies), the movie list and the picture grid;
// its pictures open in uSpecialContentsArtViewGUI (GUI id 61). Lists, cursors and flows are timed steps; the movies play through
// the gallery's own player (uSpecialContentsArtMovieGUI), which it makes
// and files with itself. A picture or movie index beyond its list is not
// opened.
#include <string>

#include "app/unit/cUnitRef.h"
#include "core/math/KxRandom.h"
#include "game/gui/front/uSpecialContentsGUIs.h"
#include "game/gui/front/uSpecialContentsArtViewGUI.h"
#include "game/table/AppTables.h"

class cGUIInstAnimation;
class cGUIInstance;
class cGUIInstNull;
class cGUIObjChildAnimationRoot;
class cGUIObjMessage;
class cGUIObject;
class uSpecialContentsArtMovieGUI;

class uSpecialContentsArtGUI : public cSpecialContentsGUI {
    KX_DECLARE_CLASS(uSpecialContentsArtGUI)

public:
    enum Screen : s32 { SCREEN_PICTURES = 0, SCREEN_MOVIES = 1 };
    enum Flow : s32 { FLOW_OPEN = 2, FLOW_CLOSE = 3, FLOW_PICTURES = 7, FLOW_MOVIES = 8 };
    enum Sequence : u32 { SEQ_MOVIE_IN = 10000, SEQ_MOVIE_OUT = 10001 };
    // Picture categories 0-9 (8 and 9 hold add-on pictures); pictures count
    // from 1 within their category.
    static constexpr s32 CATEGORY_NUM = 10;
    static constexpr s32 PICTURE_COUNTS[CATEGORY_NUM] = {8, 8, 8, 8, 8, 8, 18, 2, 23, 2};
    static constexpr s32 PAGE_PICTURES = 8;
    // Movie entries 1-15 (the theater's movies 0-14).
    static constexpr s32 MOVIE_NUM = 15;
    static constexpr f32 DECIDE_FRAMES = 6.0f;
    // The player's attribute flags on the gallery's unit line.
    static constexpr u64 PLAYER_ATTRIBUTES = 0x80000;
    // The first subtitle window's sequences with and without the name plate,
    // and its curtain sequences (1000028 rises and 1000029 falls plain).
    static constexpr u32 SEQ_SUBTITLE_NAME = 1;
    static constexpr u32 SEQ_SUBTITLE_PLAIN = 1000026;
    static constexpr u32 SEQ_WINDOW_OPEN = 10000;
    static constexpr u32 SEQ_WINDOW_CLOSE = 10001;
    static constexpr u32 SEQ_WINDOW_OPEN_PLAIN = 1000028;
    static constexpr u32 SEQ_WINDOW_CLOSE_PLAIN = 1000029;
    // The movie screen: the player's picture (its texture entry takes the
    // player's render target) under the theater's two subtitle windows.
    static constexpr u32 MOVIE_SCREEN_TEXTURE = 60;
    static constexpr const char* MOVIE_SCREEN_INSTANCE = "i_movie_screen";
    static constexpr const char* MOVIE_SCREEN_OBJECT = "t_movie";
    static constexpr const char* THEATER_NULL = "Null_theaterAll";
    static constexpr const char* WINDOW_INSTANCE = "i_window";
    static constexpr const char* WINDOW2_INSTANCE = "i_window2";
    static constexpr const char* NAME_OBJECT = "m_name_eng";
    static constexpr const char* LINE1_OBJECT = "m_subtitles_eng";
    static constexpr const char* LINE2_OBJECT = "m_subtitles2_eng";

    uSpecialContentsArtGUI();
    ~uSpecialContentsArtGUI() override;
    uSpecialContentsArtGUI(const uSpecialContentsArtGUI&) = delete;
    uSpecialContentsArtGUI& operator=(const uSpecialContentsArtGUI&) = delete;
    // The NEW flags and the add-on check after the base's set-up.
    void init() override;
    void move() override;

    // ---- Category screen ----
    void openCategoryScreen();
    bool isCategoryListReady() const { return mCategoryListBuilt && !isFlowRunning(); }
    void buildCategoryList() { mCategoryListBuilt = true; }
    void rebuildCategoryScreen();
    // The top menu's cursor to `entry` (0 pictures, 1 movies); true when it
    // moved.
    bool moveMenuTo(s32 entry);
    bool hitCategory(s32 category);
    void decideCategory() { mDecideTimer = DECIDE_FRAMES; }
    bool isDecisionDone() const { return !(mDecideTimer > 0.0f); }
    // Writes every NEW flag back.
    void closeScreen();

    // ---- Movies ----
    // Shown again: leaving the top menu or the list hid the whole screen.
    void openMovieList() {
        runFlow(FLOW_OPEN);
        setShown(true);
        showFace(FACE_MOVIES);
    }
    void showMovieList();
    bool moveMovie(s32 step) { return selectMovie(mMovieCursor + step); }
    bool selectMovie(s32 entry);
    bool hitMovie(s32 entry);
    // False, and nothing prepared, for an entry outside 1-7.
    bool prepareMovie();
    bool isMovieReady() const { return mMovie > 0 && !(mPrepareTimer > 0.0f); }
    // The prepared entry's row of the collection's movie table, or null.
    const nVask::APP_TABLE_SPECIAL_CONTENTS_MOVIE::LIST* getSelectedMovieRow() const;
    // Plays the prepared entry's row; without a player or a row nothing
    // starts and the movie counts as finished.
    void startSelectedMovie();
    void pauseSelectedMovie();
    void resumeSelectedMovie();
    void stopSelectedMovie();
    // The player's routine is 1 before the movie's first play.
    bool isMovieStarting() const;
    // The player is idle.
    bool isMovieFinished() const;
    bool isMovieActive() const { return mMovieActive; }
    bool isMoviePaused() const { return mMoviePaused; }
    uSpecialContentsArtMovieGUI* getMoviePlayer() const;

    // ---- Subtitle windows (null texts clear) ----
    void setSubtitleName(const char* text) { mSubtitleName = text != nullptr ? text : ""; }
    void setSubtitleLine1(const char* text) { mSubtitleLine1 = text != nullptr ? text : ""; }
    void setSubtitleLine2(const char* text) { mSubtitleLine2 = text != nullptr ? text : ""; }
    void showSubtitleWindow(bool shown) { mSubtitleWindowShown = shown; }
    void showSubtitleWindow2(bool shown) { mSubtitleWindow2Shown = shown; }
    // The first window's sequence follows the state of the previous call.
    void setSubtitleWindowState(u8 state);
    const std::string& getSubtitleName() const { return mSubtitleName; }
    const std::string& getSubtitleLine1() const { return mSubtitleLine1; }
    const std::string& getSubtitleLine2() const { return mSubtitleLine2; }
    bool isSubtitleWindowShown() const { return mSubtitleWindowShown; }
    bool isSubtitleWindow2Shown() const { return mSubtitleWindow2Shown; }
    u32 getSubtitleSequence() const { return mSubtitleSequence; }
    void setSubtitles(bool on) { mSubtitles = on; }
    bool isSubtitlesOn() const { return mSubtitles; }
    // What the movie screen shows this frame: the picture while a movie is
    // active, each subtitle window while it is visible, with the texts last
    // given.
    bool isMovieScreenShown() const;
    void enterSequence(u32 sequence);
    bool isSequenceShown(u32 sequence) const { return mSequence == sequence && !(mSequenceTimer > 0.0f); }

    // ---- Pictures ----
    // Shown again: leaving the top menu hid the whole screen.
    void openPictureList() {
        runFlow(FLOW_OPEN);
        setShown(true);
    }
    void showPictureList();
    bool isPictureListReady() const { return mPictureListShown && !isFlowRunning(); }
    void closePictureList();
    // 0 for a category outside 0-9.
    static s32 pictureCount(s32 category);
    // A picture of the list; the gallery's rules for the last categories
    // are the area's.
    bool isPictureAvailable(s32 category, s32 picture) const;
    // Within the grid, over into the neighbouring category at its ends.
    bool movePicture(s32 step);
    // The next or previous category (wrapping), from its first picture.
    bool switchCategory(s32 step);
    bool selectPicture(s32 picture);
    bool hitPicture(s32 picture);
    // -1 none, 0 the right arrow, 1 the left.
    s32 hitArrow();
    void stepGrid() { ++mGridSteps; }
    void scrollList(s32 pictures) { mScroll += pictures; }
    void resumeList() { mPictureListShown = true; }

    // ---- Picture list (categories 0-9, items counted from 1) ----
    static constexpr s32 ROW_NUM = 10;
    static constexpr s32 VISIBLE_ROWS = 8;
    static constexpr s32 NEW_NUM = 126;
    static constexpr s32 ADD_ON_NEW_BASE = 96;
    static constexpr s32 ADD_ON_CATEGORY = 8;
    static constexpr s32 MOVIE_NEW_BASE = 77;
    static constexpr u32 PREVIEW_SLOT = 56;
    enum RowSequence : u32 {
        SEQ_ROW_NORMAL = 1,
        SEQ_ROW_CURSOR = 5,
        SEQ_ROW_DOWN_IN = 1000008,
        SEQ_ROW_DOWN = 1000012,
        SEQ_ROW_DOWN_OUT = 1000014,
        SEQ_ROW_UP_IN = 1000010,
        SEQ_ROW_UP = 1000013,
        SEQ_ROW_UP_OUT = 1000015
    };
    // The gallery constants; 0 (or -1 for messages) outside categories 0-9.
    static s32 itemCount(s32 category);
    static s32 titleMessage(s32 category);
    static s32 firstItemMessage(s32 category);
    // The NEW index of item `item`; -1 outside the category.
    static s32 newIndexOf(s32 category, s32 item);
    // The category before or after (categories 8 and 9 only with the add-on).
    static s32 categoryBefore(s32 category, bool addOn);
    static s32 categoryAfter(s32 category, bool addOn);

    // NEW flags from the seen bits (every item new without valid system
    // save data), and back.
    void loadNewFlags();
    void storeNewFlags();
    bool isNew(s32 newIndex) const { return newIndex >= 0 && newIndex < NEW_NUM && mNewFlags[newIndex] != 0; }
    // The add-on pictures are available: every picture file and the message
    // file lie under the native resource root.
    void checkAddOn();

    void openPictureListRows();
    void prevCategory();
    void nextCategory();
    void selectCategory(s32 previous);
    bool moveDown(bool holding, bool force);
    bool moveUp(bool holding, bool force);
    bool moveToRow(s32 row);
    void refreshRows();
    void refillRows();
    void refreshNewMarks();
    void showPicturePreview();
    void markPictureSeen();
    // The item row `row` shows (0 for none) and whether its NEW mark shows.
    s32 getRowItem(s32 row) const { return row >= 0 && row < ROW_NUM ? mRowItems[row] : 0; }
    bool isRowNewShown(s32 row) const { return row >= 0 && row < ROW_NUM && mRowNew[row]; }
    const std::string& getPreviewPath() const { return mPreviewPath; }

    // ---- The picture list's layout parts (empty where the layout lacks them) ----
    static constexpr const char* ART_MESSAGES = "msgCommon\\special_contents_art_jpn";
    static constexpr u32 NEW_MARK_ID = 24;
    enum PartSequence : u32 { SEQ_PART_REST = 1, SEQ_PART_OPEN = 2, SEQ_PART_CLOSE = 3, SEQ_PART_DECIDED = 10009 };
    struct cPictureRow {
        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjMessage* mpName = nullptr;
        cGUIObjMessage* mpNumber = nullptr;
        cGUIObjChildAnimationRoot* mpNewMark = nullptr;
    };
    enum Face : s32 { FACE_MENU = 0, FACE_PICTURES = 1, FACE_MOVIES = 2 };
    void bindPictureRows();
    // The face's null in sight, the others out of it.
    void showFace(s32 face);
    // Row `row` plays `sequence` from its start; every new mark keeps to
    // this row's child frame, so that all blink in step.
    void setRowSequence(s32 row, u32 sequence);
    // Every row plays `rest`, the cursor row `cursor`.
    void playRows(u32 cursor, u32 rest);
    // The one-row scroll down or up over rows 0-9.
    void playRowScroll(bool down);
    void resetRowSequences() { playRows(SEQ_ROW_CURSOR, SEQ_ROW_NORMAL); }
    // Names, numbers and new marks of the rows as the list state has them.
    void showRowParts();
    // Every present row has finished its sequence.
    bool arePictureRowsIdle();
    // Every bound row plays `sequence` and has finished it.
    bool arePictureRowsInSequence(u32 sequence);
    const cPictureRow& pictureRow(s32 row) const { return mPictureRows[row >= 0 && row < ROW_NUM ? row : 0]; }
    cPictureRow mPictureRows[ROW_NUM];
    cGUIInstNull* mpFaceNulls[3] = {};
    cGUIMessageFile mArtMessages;
    // The theater's rows, bound as the picture rows are (names in `m_name2`).
    static constexpr const char* MOVIE_TITLES = "msgCommon\\special_movie_title_jpn";
    cPictureRow mMovieRows[9];
    cGUIMessageFile mMovieTitles;
    // The theater's rows in sight show their movies' titles and NEW marks,
    // the movie row under the cursor.
    void showMovieRows();

    // ---- The title ribbon and the list-name plate ----
    enum TitleMode : s32 { TITLE_MENU = 5, TITLE_PICTURES = 7, TITLE_THEATER = 8 };
    static constexpr s32 PICTURE_LIST_TITLE = 894;
    static constexpr s32 THEATER_TITLE = 895;
    // `m_top` shows the face's title (art message 0, 894 or 895 for modes 5,
    // 7 and 8) and the title icon holds the mode's frame; nothing for
    // another mode.
    void setTitle(s32 mode);
    // The title icon after the title text, at the height of the face of the
    // last title for the text language.
    void placeTitleIcon();
    // The face of the last title.
    s32 mTitleMode = TITLE_MENU;
    // The plate's `m_name_list` shows the current category's title.
    void showCategoryName();
    // Message `message` of the file that names category `category`'s
    // pictures: the add-on's for categories 8 and 9 ("" without it).
    const char* categoryText(s32 category, s32 message) const;
    cGUIObjMessage* mpTitleText = nullptr;
    cGUIObject* mpTitleIcon = nullptr;
    cGUIObjMessage* mpPlateText = nullptr;
    // The add-on's picture names, held while the add-on is there.
    cGUIMessageFile mAddOnArtMessages;

    s32 mCursorRow = 1;
    s32 mTopItem = 1;
    bool mScrolling = false;
    bool mScrollDirection = false;
    bool mAddOnAvailable = false;
    bool mAddOnIncomplete = true;
    // The picture bar's content position (first item row 1 shows, from 0).
    s32 mBarPos = 0;
    bool mBarShown = false;
    bool mBarAppearing = false;
    bool mDragging = false;
    bool mInputLock = false;
    // The art viewer shows a picture (set by the area): paging there keeps
    // the NEW marks of locked pictures.
    bool mViewerOpen = false;
    u8 mNewFlags[NEW_NUM] = {};

    // ---- Theater list (movies 0-14 on rows 1-7; rows 0 and 8 carry the
    // one-row scroll) ----
    static constexpr s32 MOVIE_ROW_NUM = 9;
    static constexpr s32 MOVIE_VISIBLE_ROWS = 7;
    enum CurtainSequence : u32 {
        SEQ_CURTAIN_OPEN = 10000,
        SEQ_CURTAIN_CLOSE = 10001,
        SEQ_CURTAIN_OPEN_B = 1000028,
        SEQ_CURTAIN_CLOSE_B = 1000029,
        SEQ_CURTAIN_OPEN_C = 1000030,
        SEQ_CURTAIN_CLOSE_C = 1000031
    };
    // One step of the theater list, down or up; `repeating` when the key
    // was held in the previous frame too (no wrap then). True when it moved.
    bool stepMovie(bool down, bool repeating);
    // The area's per-frame call: the up and down buttons of the pad.
    bool moveMovieByPad(bool allowed);
    bool moveMovieToRow(s32 row);
    // The movie row's movie loses its NEW mark and gets its seen bit; the
    // movie is the one startSelectedMovie plays.
    void decideMovie();
    // 10000 raises the curtain in one of three variants, 10001 lowers it in
    // the variant it rose with; the first subtitle window goes with it.
    void playCurtain(u32 sequence);
    // The theater's parts out of sight and the title ribbon back.
    void leaveCurtain();
    void seedCurtain(u32 seed) { mRandom.setSeed(seed); }
    // The movie row `row` shows (-1 for none).
    s32 getMovieRowMovie(s32 row) const { return row >= 0 && row < MOVIE_ROW_NUM ? mMovieRowMovies[row] : -1; }
    u32 getCurtainSequence() const { return mCurtainSequence; }

    s32 mMovieIndex = 0;
    s32 mMovieRow = 1;
    // The theater bar's position (the movie row 1 shows, from 0).
    s32 mMovieBarPos = 0;
    bool mMovieScrolling = false;

    s32 mCurrentCategory = -1;
    s32 mCategoryCursor = SCREEN_PICTURES;
    s32 mMovieCursor = 1;
    s32 mPictureCategory = 0;
    s32 mPicture = 1;
    s32 mScroll = 0;
    u32 mGridSteps = 0;
    bool mMovieLock = false;
    bool mAsked = false;
    bool mEnteredFromMenu = false;

private:
    // The movie screen's parts of the layout (none without them).
    struct MovieScreen {
        cGUIInstance* mpPicture = nullptr;
        cGUIInstance* mpWindow = nullptr;
        cGUIObjMessage* mpName = nullptr;
        cGUIObjMessage* mpLine1 = nullptr;
        cGUIInstance* mpWindow2 = nullptr;
        cGUIObjMessage* mpLine2 = nullptr;
        // The texts the objects show, so a text is laid out only when it changes.
        std::string mName;
        std::string mLine1;
        std::string mLine2;
        u32 mWindowSequence = 0;
        bool mTargetBound = false;
    };
    void bindMovieScreen();
    void bindMovieTarget();
    // Empties the entry again: the layout may outlive the gallery (it stays
    // with its archive) but the target must not outlive the render device.
    void unbindMovieTarget();
    void refreshMovieScreen();

    void fillRow(s32 row, s32 item);
    void applyLockedRule();

    void fillMovieRows(s32 shift);

    s32 mRowItems[ROW_NUM] = {};
    s32 mMovieRowMovies[MOVIE_ROW_NUM] = {};
    u32 mCurtainSequence = 0;
    KxRandom mRandom;
    bool mRowNew[ROW_NUM] = {};
    std::string mPreviewPath;
    bool mCategoryListBuilt = false;
    bool mPictureListShown = false;
    f32 mDecideTimer = 0.0f;
    s32 mMovie = 0;
    f32 mPrepareTimer = 0.0f;
    cUnitRef mPlayer;
    bool mMovieActive = false;
    bool mMoviePaused = false;
    std::string mSubtitleName;
    std::string mSubtitleLine1;
    std::string mSubtitleLine2;
    bool mSubtitleWindowShown = false;
    bool mSubtitleWindow2Shown = false;
    u8 mSubtitleWindowState = 1;
    u32 mSubtitleSequence = 0;
    bool mSubtitles = true;
    u32 mSequence = 0;
    f32 mSequenceTimer = 0.0f;
    MovieScreen mScreen;
};
