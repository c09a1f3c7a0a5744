#pragma once
// The gallery of the extras: uSpecialContentsArtGUI (GUI id 60) with its
// category screen (pictures or movies), the movie list and the picture grid;
// its pictures open in uSpecialContentsArtViewGUI (GUI id 61). Lists, cursors and flows are timed steps; the movies play through
// the gallery's own player (uSpecialContentsArtMovieGUI), which it makes
// and files with itself. A picture or movie index beyond its list is not
// opened.
#include <string>

#include "app/unit/cUnitRef.h"
#include "game/gui/front/uSpecialContentsGUIs.h"
#include "game/gui/front/uSpecialContentsArtViewGUI.h"
#include "game/table/AppTables.h"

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
    static constexpr s32 PICTURE_COUNTS[CATEGORY_NUM] = {12, 12, 12, 12, 12, 12, 18, 4, 6, 6};
    static constexpr s32 PAGE_PICTURES = 8;
    // Movie entries 1-7.
    static constexpr s32 MOVIE_NUM = 7;
    static constexpr f32 DECIDE_FRAMES = 6.0f;
    // The player's attribute flags on the gallery's unit line.
    static constexpr u64 PLAYER_ATTRIBUTES = 0x80000;
    // The subtitle window's sequences with and without the name plate.
    static constexpr u32 SEQ_SUBTITLE_NAME = 1;
    static constexpr u32 SEQ_SUBTITLE_PLAIN = 1000026;

    uSpecialContentsArtGUI();
    ~uSpecialContentsArtGUI() override;
    uSpecialContentsArtGUI(const uSpecialContentsArtGUI&) = delete;
    uSpecialContentsArtGUI& operator=(const uSpecialContentsArtGUI&) = delete;
    void move() override;

    // ---- Category screen ----
    void openCategoryScreen() { runFlow(FLOW_OPEN); }
    bool isCategoryListReady() const { return mCategoryListBuilt && !isFlowRunning(); }
    void buildCategoryList() { mCategoryListBuilt = true; }
    void rebuildCategoryScreen();
    bool selectCategory(s32 category);
    bool hitCategory(s32 category);
    void decideCategory() { mDecideTimer = DECIDE_FRAMES; }
    bool isDecisionDone() const { return !(mDecideTimer > 0.0f); }
    void closeScreen() { runFlow(FLOW_CLOSE); }

    // ---- Movies ----
    void openMovieList() { runFlow(FLOW_OPEN); }
    void showMovieList() { runFlow(FLOW_MOVIES); }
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

    // ---- Subtitle window (null texts clear) ----
    void setSubtitleName(const char* text) { mSubtitleName = text != nullptr ? text : ""; }
    void setSubtitleText(const char* text) { mSubtitleText = text != nullptr ? text : ""; }
    void setSpecialText(const char* text) { mSpecialText = text != nullptr ? text : ""; }
    void setSubtitleVisible(bool on) { mSubtitleVisible = on; }
    void setSpecialWindowVisible(bool on) { mSpecialWindowVisible = on; }
    // The window's sequence follows the flag of the previous call.
    void setSubtitleUseName(bool on);
    const std::string& getSubtitleName() const { return mSubtitleName; }
    const std::string& getSubtitleText() const { return mSubtitleText; }
    const std::string& getSpecialText() const { return mSpecialText; }
    bool isSubtitleVisible() const { return mSubtitleVisible; }
    bool isSpecialWindowVisible() const { return mSpecialWindowVisible; }
    u32 getSubtitleSequence() const { return mSubtitleSequence; }
    void setSubtitles(bool on) { mSubtitles = on; }
    bool isSubtitlesOn() const { return mSubtitles; }
    void enterSequence(u32 sequence);
    bool isSequenceShown(u32 sequence) const { return mSequence == sequence && !(mSequenceTimer > 0.0f); }

    // ---- Pictures ----
    void openPictureList() { runFlow(FLOW_OPEN); }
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
    bool mCategoryListBuilt = false;
    bool mPictureListShown = false;
    f32 mDecideTimer = 0.0f;
    s32 mMovie = 0;
    f32 mPrepareTimer = 0.0f;
    cUnitRef mPlayer;
    bool mMovieActive = false;
    bool mMoviePaused = false;
    std::string mSubtitleName;
    std::string mSubtitleText;
    std::string mSpecialText;
    bool mSubtitleVisible = false;
    bool mSpecialWindowVisible = false;
    bool mSubtitleUseName = false;
    u32 mSubtitleSequence = 0;
    bool mSubtitles = true;
    u32 mSequence = 0;
    f32 mSequenceTimer = 0.0f;
};
