#pragma once
// uMovie: plays one movie into a render-target texture. Its player decodes on
// a thread of its own; once a frame the unit takes the frame that is due,
// uploads its Y, U and V planes into the next of three texture triples and
// draws them as RGB into the target. Callers drive it through properties:
// set the target and the movie, wait for status 3, then Play, Pause, Stop,
// Seek and ShutDown.
#include "app/unit/cUnit.h"

class cMoviePcmOutput;
class cResource;
class rMovie;
namespace nDraw {
class Texture;
}

class uMovie : public cUnit {
    KX_DECLARE_CLASS(uMovie)

public:
    class Player;
    class PlayerThread;
    class MovieStream;

    enum Status : u32 {
        STATUS_NONE = 0,
        STATUS_SET = 1,
        STATUS_OPENING = 2,
        STATUS_READY = 3,
        STATUS_PLAYING = 4,
        STATUS_PAUSING = 5,
        STATUS_PAUSED = 6,
        STATUS_STOPPING = 7,
        STATUS_STOPPED = 8,
        STATUS_SHUTTING_DOWN = 9,
        STATUS_SEEKING = 10,
        STATUS_SEEK_READY = 11,
    };
    static constexpr u32 NONE = 0xFFFFFFFF;
    static constexpr u32 TRIPLE_NUM = 3;
    static constexpr u32 FETCH_MAX = 8;
    // The YUV-to-RGB program of the shader package and its three planes.
    static constexpr u32 YUV_TECHNIQUE = 2981;
    static constexpr u32 Y_TEXTURE = 2939;
    static constexpr u32 U_TEXTURE = 2940;
    static constexpr u32 V_TEXTURE = 2941;

    uMovie();
    ~uMovie() override;
    uMovie(const uMovie&) = delete;
    uMovie& operator=(const uMovie&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void draw(cDraw& draw) override;

    // Taken over at the next move; only in status 0, 3 or 8.
    void setMovie(cResource* movie);
    cResource* getMovie() const;
    void setRenderTarget(cResource* target);
    cResource* getRenderTarget() const { return mpRenderTarget; }
    void play();
    void pause();
    void stop();
    void shutDown();
    // To mSeekTime.
    void seek();
    void setVolume(u32 volume);
    u32 getVolume() const { return mVolume; }
    void setCategory(u32 category);
    u32 getCategory() const { return mCategory; }
    // Read when the next player is made.
    void setAudioEnable(bool enable) { mAudioEnable = enable; }
    // The player's state, 0 without a player.
    u32 getPlayerStatus() const;
    void setPlayerStatus(u32) {}
    bool isDelaySound() const { return mDelaySound; }
    void setDelaySound(bool) {}

    Player* getPlayer() const { return mpPlayer; }
    // The plane textures drawn last (Y, U, V); null before the media is known.
    nDraw::Texture* getPlaneTexture(u32 plane) const { return mTextures[mCurrentTriple][plane % 3]; }

    // Set at start-up by whoever owns the sound system; null: no sound.
    static void setPcmOutput(cMoviePcmOutput* output);
    static cMoviePcmOutput* getPcmOutput();
    // Milliseconds for the unit and its players; null: the system clock.
    // A clock of the caller's stands while the players decode, so each move
    // first waits for its player to settle: what a frame shows then does not
    // depend on how fast the decoding thread ran.
    static void setClock(u32 (*clock)());

    bool mLoop = false;
    bool mAudioEnable = true;
    bool mClear = true;
    // Where the owner files the movie's draw; kept for it.
    u32 mDrawPass = 0;
    u32 mDrawPriority = 0;
    u32 mDrawFrame = NONE;
    u32 mStatus = STATUS_NONE;
    u32 mPresentationMode = 0;
    u32 mVideoWidth = 0;
    u32 mVideoHeight = 0;
    f32 mVideoFrameRate = 0.0f;
    f32 mClipDuration = 0.0f;
    u32 mAudioChannels = 0;
    u32 mAudioSampleRate = 0;
    u32 mAudioBitsPerSample = 0;
    bool mDelayVideo = false;
    f32 mSeekTime = 0.0f;
    f32 mStartTime = 0.0f;
    f32 mCurrentTime = 0.0f;

private:
    static u32 now();
    bool hasMovie() const { return mpMovie != nullptr; }
    void moveOpening(u32 player);
    // False when no player could be made.
    bool startPlayer();
    void releasePlayer();
    void resetMedia();
    bool createTextures();
    void releaseTextures();
    void updateVideo();
    void uploadFrame(u32 now);
    void fetchFrames(u32 now);
    void noteEnd(u32 now);
    void clearTarget(cDraw& draw) const;
    void drawFrame(cDraw& draw) const;

    u32 mVolume = 127;
    u32 mCategory = 1;
    rMovie* mpMovie = nullptr;
    rMovie* mpPendingMovie = nullptr;
    cResource* mpRenderTarget = nullptr;
    Player* mpPlayer = nullptr;
    nDraw::Texture* mTextures[TRIPLE_NUM][3] = {};
    u8* mpStaging[3] = {};
    u32 mFetchTime = NONE;
    s32 mPendingDelay = -1;
    u32 mPauseTime = 0;
    u32 mCurrentTriple = 0;
    bool mFrameShown = false;
    bool mFramePending = false;
    bool mDelaySound = false;
};
