#pragma once
// The movie player: decodes one movie on a thread of its own into a ring of
// 16 YV12 frames stamped with presentation times, pushes its PCM into the
// sound system's PCM voice, and hands frames to the movie unit when they are
// due against a millisecond media clock. Everything both threads share is
// guarded by the player lock; the voice is always taken after it.
#include <array>
#include <memory>
#include <optional>

#include "core/system/KxThread.h"
#include "fx/movie/uMovieStream.h"
#include "platform/media/MovieReader.h"
#include "platform/os/CriticalSection.h"

// The PCM voice as the player sees it, set up by whoever owns the sound
// system (the player lies below it). Calls of an owner that does not hold
// the voice have no effect.
class cMoviePcmOutput {
public:
    virtual ~cMoviePcmOutput() = default;
    virtual void openPcmVoice(const void* owner, u32 bitsPerSample) = 0;
    virtual void setPcmVoiceChannels(const void* owner, u32 channels) = 0;
    // Linear volume 0-1.
    virtual void setPcmVoiceVolume(const void* owner, f32 volume) = 0;
    virtual void closePcmVoice(const void* owner) = 0;
    virtual void startPcmVoice(const void* owner) = 0;
    virtual bool hasPcmVoiceRoom(const void* owner, u32 buffers) = 0;
    virtual void writePcmVoice(const void* owner, const void* bytes, u32 count) = 0;
    virtual void skipPcmVoiceSilence(const void* owner) = 0;
    // Queued PCM is still being played.
    virtual bool isPcmVoicePlaying(const void* owner) = 0;
    // A sound system with a working output device stands behind the voice.
    virtual bool isOutputWorking() = 0;
};

// The decoding thread: the body passes once a millisecond until stopped.
class uMovie::PlayerThread : public KxThread {
public:
    explicit PlayerThread(Player* player);
    ~PlayerThread() override { stop(); }

protected:
    void run(u64 userValue) override;

private:
    Player* mpPlayer;
};

class uMovie::Player {
public:
    enum State : u32 {
        STATE_OPEN_REQUESTED = 1,
        STATE_PREFETCHING = 2,
        STATE_PREFETCHED = 3,
        STATE_PLAYING = 4,
        STATE_PAUSING = 5,
        STATE_PAUSED = 6,
        STATE_CLOSE_REQUESTED = 8,
        STATE_CLOSED = 9,
    };
    static constexpr u32 RING_SIZE = 16;
    static constexpr u32 NONE = 0xFFFFFFFF;
    // The voice accepts more while fewer than 8 x 16 buffers are queued.
    static constexpr u32 PCM_ROOM_BUFFERS = 8;

    struct Setup {
        rMovie* mpMovie = nullptr;       // one reference is taken
        cMoviePcmOutput* mpPcm = nullptr;  // null: no sound
        bool mLoop = false;
        bool mAudioEnable = true;
        u32 mVolume = 127;
        f32 mStartTime = 0.0f;
        u32 (*mpClock)() = nullptr;      // milliseconds; null: the system clock
    };

    struct Frame {
        s32 mDelay = 0;  // milliseconds until due; -1 for a lost frame
        u8* mpY = nullptr;
        u8* mpU = nullptr;
        u8* mpV = nullptr;
    };

    struct Info {
        u32 mWidth = 0;
        u32 mHeight = 0;
        f32 mFrameRate = 0.0f;
        u32 mChannels = 0;
        u32 mSampleRate = 0;
        u32 mBitsPerSample = 0;
        f32 mClipDuration = 0.0f;
    };

    explicit Player(const Setup& setup);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starts the decoding thread ("uMovie::PlayerThread").
    void startThread();
    // Ends the player: close requested, waits for the close, stops the thread.
    void shutDown();
    // One pass of the thread's body (tests drive the player without a thread).
    void runOnce();
    // Whether the thread has nothing to do until its consumer acts: not
    // opening, prefetching, pausing or closing, and while playing the ring
    // full, the stream's end decoded or the voice without room.
    bool isSettled() const;
    // Waits up to `timeoutMs` for isSettled (false on the time-out); a clock
    // that stands while the thread decodes (a stepped run's) needs it to see
    // the same frames however busy the machine is.
    bool waitSettled(u32 timeoutMs) const;

    // Game-thread calls.
    bool fetchFrame(Frame& frame);
    void pause();
    // Out of a pause: playing again, the clock moved on by the time paused.
    void resume();
    void stop();
    // Only in states 3, 4, 6 and 8: restarts decoding at `seconds`.
    void seek(f32 seconds);
    void requestClose();
    void setVolume(u32 volume);
    // Kept for the caller; playback does not read it.
    void setCategory(u32 category);
    u32 getCategory() const;
    void dropStaleFrames();

    u32 getState() const;
    bool isEndOfStream() const;
    u32 getClockOrigin() const;
    u32 getDecodedEnd() const;
    // Under one lock: playing, the stream ended and the clock past the
    // decoded end (ms); gives the decoded end and the elapsed time.
    bool hasPlayedToEnd(u32 now, u32* pEnd, u32* pElapsed) const;
    // Enabled audio whose voice has been started.
    bool isAudioPlaying() const;
    // Valid once the state has reached 3.
    const Info& getInfo() const { return mInfo; }
    u32 now() const { return mpClock(); }
    bool hasAudio() const { return mAudioStream != NONE; }

private:
    struct Slot {
        u8* mpY = nullptr;
        u8* mpU = nullptr;
        u8* mpV = nullptr;
        bool mValid = false;
        u32 mTime = 0;
    };

    void open();
    bool selectOutputs();
    void configureOutput(u32 output, const nMedia::OutputFormat& format);
    bool acceptFormat(u32 output, const nMedia::OutputFormat& format);
    void resetStream();
    void step();
    bool repositionLocked();
    void takeSample(const nMedia::MediaSample& sample);
    void rewind();
    void close();
    void closeLocked();
    bool allocateRing();
    void freeRing();
    void closeVoice();
    void reopenVoice();
    bool isRingFull() const { return mProducer - mConsumer >= RING_SIZE; }

    bool mLoop = false;
    bool mAudioEnabled = false;
    rMovie* mpMovie = nullptr;
    cMoviePcmOutput* mpPcm = nullptr;
    u32 mVolume = 127;
    u32 mCategory = 1;
    Info mInfo;
    u32 mWantedChannels = 0;
    u32 mState = STATE_OPEN_REQUESTED;
    mutable nOs::CriticalSection mLock;
    u32 mClockOrigin = 0;
    bool mClockStarted = false;
    u32 mPauseTime = 0;
    u32 mDecodedEnd = 0;
    bool mEndOfStream = false;
    std::optional<PlayerThread> mpThread;
    uMovie::MovieStream mSource;
    std::array<Slot, RING_SIZE> mRing{};
    u32 mConsumer = 0;
    u32 mProducer = 0;
    u32 mFirstAudioTime = NONE;
    bool mAudioStarted = false;
    u32 mVideoStream = NONE;
    u32 mAudioStream = NONE;
    u32 mLoopOffset = 0;
    std::unique_ptr<nMedia::MovieReader> mpReader;
    u32 mVideoOutput = NONE;
    u32 mAudioOutput = NONE;
    bool mSeekPending = false;
    bool mAwaitingCleanPoint = false;
    f32 mSeekTime = 0.0f;
    f32 mStartTime = 0.0f;
    u32 (*mpClock)() = nullptr;
};
