#pragma once
// aScrnSpecialContents: the collection's extras, on aLauncherInGame. A menu
// of six entries leads to the medal list, the gallery of pictures and
// movies, the music player, the changing room, the extra edition and the
// staff credits, each a GUI of its own (ids 57-64); leaving passes the
// save/load screen on the way back to the launcher. After a game of the
// extra edition the area opens the extra edition at once. Routine byte 0
// and step byte 1 of mRno: 0 set-up, 1 menu, 2 medals, 3 gallery, 4 music,
// 5 changing room, 6 extra edition, 7 credits, 8 back to the launcher.
// While the window is minimised a playing movie or the credits pause with
// their question; nothing else changes. aScrnSpecialContentsGallery.cpp
// holds the gallery's and the music player's routines.
#include "app/unit/cUnitRef.h"
#include "game/app/area/HostAreas.h"
#include "game/gui/framework/cTouchCtrl.h"

class cSysMsgControl;
class uSpecialContentsArtGUI;
class uSpecialContentsArtViewGUI;
class uSpecialContentsCreditGUI;
class uSpecialContentsDressingGUI;
class uSpecialContentsExtraGUI;
class uSpecialContentsMedalGUI;
class uSpecialContentsMenuGUI;
class uSpecialContentsMusicGUI;

class aScrnSpecialContents : public aAppArea {
    KX_DECLARE_CLASS(aScrnSpecialContents)

public:
    enum Routine : u32 {
        ROUTINE_SETUP = 0,
        ROUTINE_MENU = 1,
        ROUTINE_MEDAL = 2,
        ROUTINE_GALLERY = 3,
        ROUTINE_MUSIC = 4,
        ROUTINE_DRESSING = 5,
        ROUTINE_EXTRA = 6,
        ROUTINE_CREDIT = 7,
        ROUTINE_LEAVE = 8
    };
    static constexpr const char* COMMON_ARCHIVE = "archive\\special_cmn_jpn";
    static constexpr const char* VOICE_ARCHIVE = "archive\\special_voice_jpn";
    // The credits' and the movies' steps of their pause questions.
    // The changing room's steps.
    enum DressStep : u32 {
        DRESS_OPEN = 0, DRESS_SHOW_LIST = 1, DRESS_SETTLE = 2, DRESS_INPUT = 3, DRESS_TOGGLED = 4, DRESS_REQUEST = 5,
        DRESS_LOAD = 6, DRESS_LEAVE = 8, DRESS_CLOSE = 9
    };
    static constexpr u32 CREDIT_PAUSE_STEP = 16;
    static constexpr u32 MOVIE_PLAY_STEP = 13;
    static constexpr u32 MOVIE_PAUSE_STEP = 14;

    // Asks the eight GUIs to delete themselves; the suspend handler goes.
    ~aScrnSpecialContents() override;
    void enter() override;
    void update() override;
    void leave() override;
    KxDTI* getParentArea() override { return &aLauncherInGame::DTI; }
    bool requestAreaArchives() override;
    bool usesLoadingIcon() override { return true; }

    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getStep() const { return mRno >> 8 & 0xFFu; }
    u8 getSavedStep() const { return mSavedStep; }
    bool isSetupDone() const { return mSetupDone; }

    // The window was minimised.
    void onSuspend();

    f32 mKeyRepeatInterval = 0.125f;
    f32 mBackDelay = 0.5f;
    f32 mMusicRepeatInterval = 0.1f;
    f32 mViewerRepeatInterval = 0.075f;
    s32 mViewerDragFactor = 1000;

private:
    void setRoutine(u32 routine, u32 step = 0) { mRno = (mRno & ~0xFFFFu) | routine | step << 8; }
    void setStep(u32 step) { mRno = (mRno & ~0xFF00u) | step << 8; }
    static void suspendHandler(void* user);

    // ---- GUIs, dialog, input (aScrnSpecialContents.cpp) ----
    uSpecialContentsMenuGUI* menuGUI() const;
    uSpecialContentsMedalGUI* medalGUI() const;
    uSpecialContentsMusicGUI* musicGUI() const;
    uSpecialContentsArtGUI* artGUI() const;
    uSpecialContentsArtViewGUI* artViewGUI() const;
    uSpecialContentsDressingGUI* dressingGUI() const;
    uSpecialContentsExtraGUI* extraGUI() const;
    uSpecialContentsCreditGUI* creditGUI() const;
    cSysMsgControl* dialog() const;
    void ask(s32 message, s32 answerMode, s32 windowSize);
    // The dialog's answer once it has closed its routine; -1 before.
    s32 answer() const;
    void closeDialog();
    void showGuideBar(bool shown);
    // Key k held with the key-repeat timer run out (the timer restarts).
    bool keyHeld(u32 button);
    void countDown(f32& timer);
    void countDownTimers();
    bool isExtraReturn() const;
    // Once the master fade has ended: lifts the black and goes back to the
    // menu.
    void backToMenuOnceFaded();

    // ---- Routines ----
    void stepSetup();
    void stepMenu();
    void stepMenuInput(uSpecialContentsMenuGUI& menu);
    void stepMenuAct(uSpecialContentsMenuGUI& menu);
    void stepMedal();
    void stepDressing();
    void stepDressingInput(uSpecialContentsDressingGUI& gui);
    void stepExtra();
    void stepCredit();
    void stepCreditPages(uSpecialContentsCreditGUI& gui);
    void stepCreditQuestion(uSpecialContentsCreditGUI& gui);
    void openCreditPause();
    void stepLeave();

    // ---- Gallery and music (aScrnSpecialContentsGallery.cpp) ----
    void stepGallery();
    void stepGalleryCategories(uSpecialContentsArtGUI& art);
    void stepGalleryMovies(uSpecialContentsArtGUI& art);
    void stepGalleryMovieList(uSpecialContentsArtGUI& art);
    void stepGalleryMoviePlay(uSpecialContentsArtGUI& art);
    void openMoviePause(uSpecialContentsArtGUI& art);
    void stepGalleryGrid(uSpecialContentsArtGUI& art);
    void stepGalleryViewer(uSpecialContentsArtGUI& art, uSpecialContentsArtViewGUI& view);
    void stepViewerMoves(uSpecialContentsArtViewGUI& view);
    void stepGalleryLeaveViewer(uSpecialContentsArtGUI& art, uSpecialContentsArtViewGUI& view);
    // A picture the grid or the viewer may open.
    static bool canOpenPicture(const uSpecialContentsArtGUI& art, s32 category, s32 picture);
    // The next openable picture of the category in direction `step`; 0 when
    // there is none.
    static s32 nextViewable(const uSpecialContentsArtGUI& art, s32 category, s32 picture, s32 step);
    void askAddOn(u32 nextStep);
    void stepMusic();
    void stepMusicCategories(uSpecialContentsMusicGUI& music);
    // One step of a track list: the voice pages (steps 9-13) or the set
    // track pages (14-21).
    struct TrackSteps;
    void stepTrackList(uSpecialContentsMusicGUI& music, const TrackSteps& steps);
    void stepTrackInput(uSpecialContentsMusicGUI& music, const TrackSteps& steps);
    void stepSongInput(uSpecialContentsMusicGUI& music, const TrackSteps& steps);
    void stepSongTrackKeys(uSpecialContentsMusicGUI& music);
    void stepSongMoves(uSpecialContentsMusicGUI& music);
    // The voice panel: the cursor over the items, the character steps, the
    // decide and the next and previous voice keys.
    void stepVoiceInput(uSpecialContentsMusicGUI& music, const TrackSteps& steps);
    void stepVoiceKeys(uSpecialContentsMusicGUI& music, bool next);
    s32 clickedVoiceArrow(uSpecialContentsMusicGUI& music, bool held);
    // The preview fades out while the shown character's archive loads; the
    // voice input opens it again once the character is made.
    void changeVoiceCharacter(uSpecialContentsMusicGUI& music);

    cUnitRef mpMenuGUI;
    cUnitRef mpMedalGUI;
    cUnitRef mpMusicGUI;
    cUnitRef mpArtGUI;
    cUnitRef mpArtViewGUI;
    cUnitRef mpDressingGUI;
    cUnitRef mpExtraGUI;
    cUnitRef mpCreditGUI;
    cUnitRef mpSysMsg;
    cTouchCtrl mTouch;
    bool mPointerHeld = false;
    bool mSetupDone = false;
    u8 mSavedStep = 0;
    // Page changes of the viewer: back into an earlier page, on into a later.
    u8 mGalleryCounters[2] = {};
    f32 mKeyTimer = -1.0f;
    f32 mBackTimer = 0.0f;
    f32 mViewerTimer = 0.0f;
    f32 mMusicTimer = -1.0f;
    // A character change has closed the preview's fader.
    bool mPreviewFadedOut = false;
    bool mViewerDrag = false;
    f32 mDragX = 0.0f;
    f32 mDragY = 0.0f;
    bool mHandlerAdded = false;
};
