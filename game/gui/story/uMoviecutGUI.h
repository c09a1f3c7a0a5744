#pragma once
// uMoviecutGUI: the full-screen movies of both episode sets (GUI id 6). The
// picture is a movie unit drawn into the full-screen render target and put
// on screen by a texture quad; the movie's own audio stays off and its sound
// plays as up to three BGM streams (music, effects, voice) of type 4, started
// paused and released with the picture; the subtitles are a scheduler driven
// by the movie's time. Button 43, or the window going to the background,
// asks whether to skip.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"

class rRenderTargetTexture;
class rTexture;
class uMovie;
class uMovieTextureDraw;
class uScheduler;

class uMoviecutGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMoviecutGUI)

public:
    static constexpr s32 NO_MOVIE = 9;
    static constexpr s32 MOVIE_NUM = 9;
    // The movie whose tracks outlive it: no subtitles, no track fade or stop.
    static constexpr s32 LASTING_TRACKS_MOVIE = 8;
    static constexpr u32 TRACK_NUM = 3;
    static constexpr s32 NO_TRACK = 999;
    static constexpr u32 SKIP_BUTTON = 43;
    static constexpr f32 END_FADE_FRAMES = 30.0f;
    static constexpr f32 MOVIE_MAX_FPS = 60.0f;
    static constexpr const char* RENDER_TARGET = "app_system\\movie_render\\fullscreen";
    enum Routine : u32 { ROUTINE_IDLE = 0, ROUTINE_PLAY = 1, ROUTINE_END_FADE = 2 };
    enum PlayStep : u32 {
        STEP_REQUEST_TRACKS = 0,
        STEP_WAIT_TRACKS = 1,
        STEP_WAIT_OPEN = 2,
        STEP_COVERED = 3,
        STEP_PLAYING = 5,
        STEP_START = 7,
    };

    uMoviecutGUI();
    ~uMoviecutGUI() override;
    uMoviecutGUI(const uMoviecutGUI&) = delete;
    uMoviecutGUI& operator=(const uMoviecutGUI&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;
    void requestDelete() override;

    // Movie `movie` of the set's movie table with the tracks of channels 0-2
    // (999 or -1: none).
    void playMovieVX(s32 movie, s32 music, s32 effects, s32 voice);
    void playMovieQK(s32 movie, s32 music, s32 effects, s32 voice);
    // frames > 0: the end fade over them; otherwise the movie ends at once.
    void stopMovie(f32 frames);
    bool isPlaying() const;
    // Routine 1 or 2: the movie owns the screen.
    bool isShowing() const { return routine() != ROUTINE_IDLE; }
    // The frame-rate limit back, the set's system flag 2 clear, the
    // subtitles without schedule, no current movie, routine 0.
    void finish();
    // The window went to the background: a playing movie pauses behind the
    // skip question.
    static void onSuspend(void* gui);

    s32 getMovieId(s32 set) const;
    s32 getTrackId(u32 channel) const { return channel < TRACK_NUM ? mTrackIds[channel] : -1; }
    bool areTracksRunning() const { return mTracksRunning; }
    u32 routine() const { return mRno & 0xFFu; }
    u32 step() const { return mRno >> 8 & 0xFFu; }
    bool hasStartDelay() const { return (mRno >> 16 & 0xFFu) != 0; }
    uMovie* getMovie() const;
    uScheduler* getSubtitles() const;
    uMovieTextureDraw* getTextureDraw() const;
    bool creditsTakePart() const { return mCreditsTakePart; }
    f32 getSavedMaxFps() const { return mSavedMaxFps; }
    // The movie's picture: a screen quad with `texture` filed on the GUI's
    // line (an earlier one goes); null when it cannot be made.
    uMovieTextureDraw* showTexture(rTexture* texture);

    f32 mSubTitleTime = 0.0f;

private:
    struct PlayRow;
    void playMovie(s32 set, s32 movie, const PlayRow& row, const s32 (&tracks)[TRACK_NUM]);
    void setRoutine(u32 routine, u32 step);
    void setStep(u32 step) { mRno = (mRno & ~0xFF00u) | (step & 0xFFu) << 8; }
    void stepPlay();
    void requestTracks();
    void waitTracks();
    void waitOpen();
    void startPlayback();
    void stepPlaying();
    void answerSkip(s32 answer);
    void endPlaying();
    void stepEndFade();
    void runEnd();
    // Scene viewports on, the screen fader clear, the movie-cut flag clear.
    void giveScreenBack();
    void followSubtitles();
    void askSkip();
    bool hasTracks() const;
    void pauseTracks();
    void resumeTracks();
    void stopTracks(s32 ms);
    void pauseCredits(bool pause);
    uAppGUI* credits() const;
    s32& currentMovie();
    s32 playSet() const;

    s32 mMovieIdVX = NO_MOVIE;
    s32 mMovieIdQK = NO_MOVIE;
    cUnitRef mMovie;
    rRenderTargetTexture* mpRenderTarget = nullptr;
    cUnitRef mSubtitles;
    cUnitRef mTextureDraw;
    f32 mFadeTime = 0.0f;
    f32 mFadeLength = 0.0f;
    s32 mTrackIds[TRACK_NUM] = {-1, -1, -1};
    bool mTracksRunning = false;
    f32 mSavedMaxFps = -1.0f;
    // The row's fade-ins, kept from the start.
    f32 mFadeInFrames = 0.0f;
    f32 mFadeInFramesSub = 0.0f;
    s32 mPlaySet = 0;
    bool mCreditsTakePart = false;
    bool mScreenTaken = false;
};
