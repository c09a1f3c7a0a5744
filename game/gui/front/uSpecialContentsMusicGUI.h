#pragma once
// uSpecialContentsMusicGUI (GUI id 59): the music player of the extras. Its
// category screen offers the voice pages, the track pages and the way back;
// a list shows pages of seven tracks. The last page of the track pages holds
// the add-on tracks. Least form: cursors, pages and flows as timed steps; a
// played track is recorded (playing it comes with the player's own work). A
// track index beyond its list is not played.
#include "game/gui/front/uSpecialContentsGUIs.h"

class uSpecialContentsMusicGUI : public cSpecialContentsGUI {
    KX_DECLARE_CLASS(uSpecialContentsMusicGUI)

public:
    enum Kind : s32 { KIND_NONE = 0, KIND_VOICE = 1, KIND_TRACKS = 2, KIND_BACK = 3 };
    static constexpr s32 ENTRY_NUM = 3;
    static constexpr s32 PAGE_TRACKS = 7;
    static constexpr s32 VOICE_TRACKS = 14;
    static constexpr s32 SET_TRACKS = 28;

    uSpecialContentsMusicGUI();

    void openPlayer() { mPlayerOpen = true; }
    void showCategoryScreen();
    bool isCategoryScreenReady() const { return mCategoryShown && !isFlowRunning(); }
    bool isReady() const { return !isFlowRunning(); }
    bool moveCursor(s32 step);
    // The two entries the pointer reaches (0 and 1).
    bool selectEntry(s32 entry);
    bool hitEntry(s32 entry);
    // The pointer on track `track` (0-6) of the shown page.
    bool hitTrack(s32 track);
    // The cursor's entry becomes the chosen kind (the third entry leaves).
    void decide() { mChosenKind = mCursor + 1; }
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
    void leave() { runFlow(3); }

    s32 trackCount() const;
    s32 getKind() const { return mKind; }
    s32 getPlaying() const { return mPlaying; }
    bool isPlayerOpen() const { return mPlayerOpen; }

    s32 mCursor = 0;
    s32 mChosenKind = KIND_NONE;
    s32 mPage = 0;
    s32 mTrack = 0;
    s32 mScroll = 0;
    bool mVoiceLocked = false;
    bool mAsked = false;

private:
    bool mPlayerOpen = false;
    bool mCategoryShown = false;
    bool mListBuilt = false;
    s32 mKind = KIND_NONE;
    s32 mPlaying = -1;
};
