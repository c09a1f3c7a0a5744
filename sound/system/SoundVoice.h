#pragma once
// The voices of the sound system, least form: what the system's start-up,
// pause, reset and teardown touch (index, kind, state, pause reasons, the
// per-voice callback, the native-voice binding). Starting, envelopes, fades
// and streaming belong to the voices themselves and are still to come.
#include "platform/os/CriticalSection.h"
#include "sound/system/sSound.h"

class sSound::Voice {
public:
    enum State : u32 { IDLE = 0, PLAYING = 1, PAUSED = 2 };
    // Pause reason of the application's pause.
    static constexpr u32 PAUSE_APP = 1u << 3;

    Voice(u32 kind, u32 index) : mKind(kind), mIndex(index) {}
    virtual ~Voice() = default;

    // Back to the defaults; the index and kind stay.
    void resetDefaults();
    virtual void stop();
    // Pauses a playing voice, noting the time of the pause.
    void pause(u32 now);
    // Acts only on a paused voice.
    virtual void resume();
    // One step of the voice's own upkeep.
    virtual void update() {}
    bool isIdle() const { return mState == IDLE; }
    void releaseNativeVoice() { mpNative = nullptr; }

    u32 mKind;
    u32 mIndex;
    u32 mState = IDLE;
    u32 mPauseReason = 0;
    u32 mPauseTime = 0;
    VoiceCallback mCallback = nullptr;
    u64 mCallbackValue = 0;
    void* mpNative = nullptr;
};

class sSound::SeVoice : public sSound::Voice {
public:
    explicit SeVoice(u32 index = 0) : Voice(0, index) {}
};

class sSound::StreamVoice : public sSound::Voice {
public:
    explicit StreamVoice(u32 index = 0) : Voice(1, index) {}
    void stop() override;
    nOs::CriticalSection mLock;
};

// The voice lent to one owner at a time for raw PCM: 16 bits, 48,000 Hz.
class sSound::PcmVoice : public sSound::Voice {
public:
    PcmVoice() : Voice(2, 0) {}
    u32 mBitsPerSample = 16;
    u32 mRate = 48000;
    u32 mCategory = 1;
};

// What a voice callback is handed.
struct sSound::VoiceHandle {
    Voice* mpVoice = nullptr;
};
