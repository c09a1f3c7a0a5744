#pragma once
// The gallery's movie player and its subtitles. uSpecialContentsArtMovieGUI
// owns a movie unit that decodes into the gallery's render target and a
// timeline that plays the movie's subtitle schedule; each frame it keeps the
// timeline's frame in step with the movie's play time (29.97 frames a
// second) so the subtitles follow the picture. uArtMovieSubtitlesGUI is made
// by that timeline: its operation record is written by the timeline's keys
// and handed to the gallery's two subtitle windows once a frame.
#include "app/unit/cUnitRef.h"
#include "core/object/KxObject.h"
#include "game/gui/framework/uAppGUI.h"

class rGUIMessage;
class rRenderTargetTexture;
class uMovie;
class uScheduler;
class uSpecialContentsArtGUI;

class uSpecialContentsArtMovieGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSpecialContentsArtMovieGUI)

public:
    enum Routine : u32 { ROUTINE_IDLE = 0, ROUTINE_PLAY = 1, ROUTINE_STOP = 2 };
    enum Step : u32 {
        STEP_SHOW = 0,
        STEP_WAIT_OPEN = 2,
        STEP_READY = 3,
        STEP_PLAYING = 5,
        STEP_START = 6,
    };
    static constexpr const char* RENDER_TARGET = "UI\\4_menu\\43_extra\\tex\\extra_movie";
    static constexpr u32 MOVIE_DRAW_PASS = 23;
    static constexpr u32 MOVIE_DRAW_PRIORITY = 10000;
    static constexpr u32 TIMELINE_DRAW_VIEW = 0x100;
    // Timeline frames per second of movie time.
    static constexpr f32 TIMELINE_RATE = 29.97f;
    static constexpr f32 PLAYING_MAX_FPS = 60.0f;
    static constexpr f32 NO_SAVED_FPS = -1.0f;
    // Bit 2 of an episode set's flag word: a story movie plays.
    static constexpr u32 MOVIE_FLAG_BIT = 2;

    uSpecialContentsArtMovieGUI();
    ~uSpecialContentsArtMovieGUI() override;
    uSpecialContentsArtMovieGUI(const uSpecialContentsArtMovieGUI&) = delete;
    uSpecialContentsArtMovieGUI& operator=(const uSpecialContentsArtMovieGUI&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    // Files the movie on unit line 19 and the timeline on line 1.
    void init() override;
    void move() override;
    // The movie is drawn only here: its own draw views are 0.
    void draw(cDraw& draw) override;
    // Lets the movie and the timeline go, gives anti-aliasing back.
    void requestDelete() override;

    // The movie and timeline of one movie table row's "path". Without a
    // movie file the timeline is attached and the player stays idle.
    void startMovie(const char* path);
    void pauseMovie();
    void resumeMovie();
    // Ends playback at the next move.
    void stopMovie();
    // The special-contents screen's call around a movie: off when it
    // started, on (if the user's option wants it) after it ended.
    void setAntiAlias(bool on);

    u32 routine() const { return mRno & 0xFFu; }
    u32 step() const { return mRno >> 8 & 0xFFu; }
    bool isPlaying() const;
    // Routine 1 before the movie's first play.
    bool isStarting() const;

    uMovie* getMovie() const;
    uScheduler* getTimeline() const;
    rRenderTargetTexture* getRenderTarget() const { return mpRenderTarget; }
    bool isPlayRequested() const { return mPlayRequested; }
    f32 getSavedMaxFps() const { return mSavedMaxFps; }

private:
    bool hasWaited() const { return (mRno >> 16 & 0xFFu) != 0; }
    void setWaited(bool on) { mRno = (mRno & ~0xFF0000u) | (on ? 1u << 16 : 0u); }
    void setRoutine(u32 routine, u32 step) { mRno = (routine & 0xFFu) | (step & 0xFFu) << 8; }
    void setStep(u32 step) { mRno = (mRno & ~0xFF00u) | (step & 0xFFu) << 8; }
    void runStep();
    void followMovie();
    void endMovie();
    void cleanUp();
    void releaseUnits();

    cUnitRef mMovie;
    rRenderTargetTexture* mpRenderTarget = nullptr;
    cUnitRef mTimeline;
    bool mPlayRequested = false;
    f32 mSavedMaxFps = NO_SAVED_FPS;
};

class uArtMovieSubtitlesGUI : public uAppGUI {
    KX_DECLARE_CLASS(uArtMovieSubtitlesGUI)

public:
    // What the timeline's keys write.
    class cOperation : public KxObject {
        KX_DECLARE_CLASS(cOperation)

    public:
        // MsgID's value for no line.
        static constexpr u32 NO_LINE = 999;

        void buildPropertyList(KxPropertyList& list) override;
        bool getUseName() const { return mUseName; }
        void setUseName(const bool& on) { mUseName = on; }
        bool getVisible() const { return mVisible; }
        void setVisible(const bool& on) { mVisible = on; }
        u32 getMsgID() const { return mMsgID; }
        void setMsgID(const u32& id) { mMsgID = id; }
        u32 getNameID() const { return mNameID; }
        void setNameID(const u32& id) { mNameID = id; }
        bool getSpecialWindowVisible() const { return mSpecialWindowVisible; }
        void setSpecialWindowVisible(const bool& on) { mSpecialWindowVisible = on; }
        u32 getSpecialMsgID() const { return mSpecialMsgID; }
        void setSpecialMsgID(const u32& id) { mSpecialMsgID = id; }

        bool mUseName = false;
        bool mSpecialWindowVisible = false;
        bool mVisible = false;
        u32 mMsgID = 0;
        u32 mSpecialMsgID = 0;
        u32 mNameID = 0;
    };

    // Finds the gallery on unit line 17 and takes the message files of its
    // selected movie; without a gallery it never shows anything.
    uArtMovieSubtitlesGUI();
    ~uArtMovieSubtitlesGUI() override;
    uArtMovieSubtitlesGUI(const uArtMovieSubtitlesGUI&) = delete;
    uArtMovieSubtitlesGUI& operator=(const uArtMovieSubtitlesGUI&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    // Hands the record's texts and flags to the gallery, unless the text
    // language is Japanese or no movie is active.
    void move() override;
    // The speaker's name: message NameID of the name messages, or "".
    const char* getName() override;

    uSpecialContentsArtGUI* getGallery() const;
    const rGUIMessage* getWindowMessages() const { return mpWindowMessages; }
    const rGUIMessage* getNameMessages() const { return mpNameMessages; }

    cOperation mOperationData;

private:
    static const char* messageText(const rGUIMessage* messages, u32 id);

    cUnitRef mGallery;
    rGUIMessage* mpWindowMessages = nullptr;
    rGUIMessage* mpNameMessages = nullptr;
};
