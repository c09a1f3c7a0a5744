#pragma once
// The voices of the sound system: one record per sound that plays, waits to
// play or is being torn down. Voices never call the audio layer themselves;
// each is bound by its index to one native voice of the pool. The tick of
// the update thread executes the command posted into a voice and advances it.
#include <atomic>

#include "platform/os/CriticalSection.h"
#include "sound/bank/rSoundBank.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/source/rSoundSource.h"
#include "sound/system/sSound.h"

class cUnit;

class sSound::Voice {
public:
    enum State : u32 { IDLE = 0, PLAYING = 1, PAUSED = 2, PREPARING = 3, STOPPING = 4 };
    enum Command : u32 { NONE = 0, START = 1, STOP = 2, PAUSE = 3, RESUME = 4, PREPARE = 5 };
    // Pause reasons: a request or a fade, the application's pause.
    static constexpr u32 PAUSE_REQUEST = 1u << 0;
    static constexpr u32 PAUSE_APP = 1u << 3;
    // Flags.
    static constexpr u32 NATIVE_PLAYING = 1u << 0;
    static constexpr u32 RECOMPUTE = 1u << 1;
    static constexpr u32 VOLUME_CHANGES = 1u << 2;
    static constexpr u32 PITCH_ENVELOPE = 1u << 3;
    static constexpr u32 FILTER_ON = 1u << 4;
    static constexpr u32 FILTER_TYPE_SHIFT = 5;
    enum FadeMode : u32 { FADE_NONE = 0, FADE_OUT = 1, FADE_IN = 2 };
    // Gain-fade modes as requests name them (SE modes 1-3 act as 7-9).
    enum GainFadeRequest : u32 { GAIN_FADE_IN = 5, GAIN_FADE_OUT_STOP = 6, GAIN_ABSOLUTE = 7, GAIN_FACTOR = 8,
                                 GAIN_PERCENT = 9 };
    // The moving gains: volume, reverb send, LFE level. Mode 2 moves them
    // to their targets, 3 to zero and then stops the voice.
    struct GainFade {
        f32 mCurrent[3] = {};
        f32 mTarget[3] = {};
        f32 mRate[3] = {};
        u32 mMode = 0;
    };

    Voice(u32 kind, u32 index) : mKind(kind), mIndex(index) { resetParams(); }
    virtual ~Voice() = default;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    virtual void start();
    virtual void stop();
    // One tick of the voice.
    virtual void update() {}
    // Stops the native voice, gives it back and puts every parameter back.
    virtual void releaseNativeVoice();

    // Every field back to its default; kind and index stay.
    void resetParams();
    void resetDefaults() { resetParams(); }
    // When playing: state 2, the native voice paused, the time noted.
    void pause(u32 now);
    // When paused: settings reapplied, state 1, the start time moved by the pause.
    virtual void resume();
    // One parameter record; then the values are normalised.
    void applyParam(u32 code, const RequestParams& params);
    // Clamps the parameters to their ranges and marks the output for recomputation.
    void normaliseParams();
    // Sets up a gain fade; `mode` as a stream request names it.
    void setGainFade(u32 mode, u32 time, f32 volume, f32 reverb, f32 lfe);
    // Recomputes or rescales the output and hands it to the native voice.
    void updateOutput();
    // Per game frame: followed position, listener distances and Doppler shift.
    void updatePositional();
    // The output matrix and reverb sends, while the needs-update byte is set.
    void computeOutput();
    // The voice's listener mask, or the system's default when it is 0.
    u32 listenerMask() const;

    bool isIdle() const { return mState == IDLE; }
    // Plays, waits or is about to start, and no stop is pending.
    bool isActive() const { return (mState != IDLE && mCommand != STOP) || mCommand == START || mCommand == PREPARE; }
    bool isLooping() const;
    NativeVoice* getNativeVoice() const { return mpNativeVoice; }

    u32 mState = IDLE;
    u32 mCommand = NONE;
    cResource* mpRequest = nullptr; // counted
    s32 mRequestNo = -1;
    u64 mOwnerKey = ~0ull;
    u32 mMatchMode = 0;
    s32 mMatchKey[3] = {-1, -1, -1};
    u32 mPriority = 0;
    u32 mStealEqual = 0;
    u32 mMaxVoices = 0;
    s32 mSerial = -1;
    u32 mCategory = 0;
    f32 mPosition[3] = {};
    f32 mOffset[4] = {};
    f32 mOrientation[4] = {0, 0, 0, 1};
    cUnit* mpFollowed = nullptr;
    s32 mJoint = -1;
    f32 mVolume = 1.0f;
    s32 mPan = -1;
    s32 mPitch = 0;
    f32 mVolumeScale = 1.0f;
    f32 mReverbScale = 1.0f;
    f32 mReverbSend = 0.0f;
    u32 mChannels = 1;
    s32 mVolumeCurve = -1, mReverbCurve = -1, mDirectionalCurve = -1;
    u32 mRetriggerTime = 0;
    u32 mPauseReason = 0;
    u32 mPositionalMode = 0;
    f32 mFrequencyRatio = 1.0f;
    VoiceCallback mCallback = nullptr;
    u64 mCallbackValue = 0;
    f32 mDryGain = 1.0f, mReverbGain = 1.0f;
    const u32 mKind;
    const u32 mIndex;
    u32 mStartTime = 0;
    u32 mPauseTime = 0;
    u32 mDelay = 0;
    u32 mFlags = 0;
    f32 mFilterFrequency = 0, mFilterGain = 0, mFilterQ = 0, mFilterEffective = 0;
    u8 mKeepUpdating = 1, mNeedsUpdate = 1;
    f32 mReverbSends[8] = {};
    f32 mLfeLevel = 0.0f;
    f32 mLfeScale = 1.0f;
    u32 mCenterPercent = 100;
    s32 mLfeCurve = -1;
    s32 mDryOutput = -1;
    s32 mSendEq = -1;
    u32 mListenerMask = 0;
    f32 mDistance[LISTENERS][8] = {};
    f32 mMatrix[8][8] = {};
    f32 mChannelGain[8] = {};
    f32 mListenerGain[LISTENERS][8] = {};
    f32 mDopplerFactor = 0.0f;
    f32 mDopplerShift = 0.0f;
    f32 mInnerRadius = 0.0f;
    const void* mpSpeakerSet = nullptr;
    // What the positional update and the mixers keep: the panner's gains per
    // listener and, with a speaker set, per (listener, channel) the speaker's
    // position and gain and per (channel, listener) the panner's gains.
    struct Positional {
        f32 mPanGain[LISTENERS][8] = {};
        f32 mChannelPosition[LISTENERS][8][3] = {};
        f32 mSpeakerGain[LISTENERS][8] = {};
        f32 mChannelPanGain[8][LISTENERS][8] = {};
    };
    Positional mPositional;
    u32 mFadeClock = 0, mFadeDelta = 0;
    GainFade mGainFade;
    u32 mFadeMode = FADE_NONE;
    f32 mFadeLevel = 1.0f, mFadeRate = 0.0f;
    f32 mEntryVolume = 1.0f, mPrevEntryVolume = 1.0f, mEntryPitch = 0.0f;
    s8 mPanOffset = 0;
    f32 mPitchMultiplier = 1.0f;
    u32 mReverbSlot = 0;
    rSoundSource* mpSource = nullptr; // counted
    NativeVoice* mpNativeVoice = nullptr;
    u64 mUserValue[2] = {};
    void* mpUserObject = nullptr;
    u64 mUserTag = 0;

protected:
    // Binds the native voice of this voice's kind and index; null when none.
    NativeVoice* bindNativeVoice();
    // Drops the counted request and source references.
    virtual void releaseReferences();
    // The fade of pause and resume requests; true when a fade-out ended.
    bool stepFade(u32 now);
    // One step of the gain fade; false when it asks for a stop.
    void stepGainFade(u32 delta);
    // The gains of the voice's request entry (volume, reverb, LFE); false without one.
    virtual bool entryGains(f32* gains) const {
        (void)gains;
        return false;
    }

private:
    // Codes 26, 27, 47 and 48 of an idle stream voice.
    void applyStreamParam(u32 code, const RequestParams& params);
    void rescaleOutput(f32 ratio);
    void recomputeOutput(f32 cents);
};

class sSound::SeVoice : public sSound::Voice {
public:
    static constexpr u32 RELEASE_REQUESTED = 1u << 0;
    static constexpr u32 RELEASING = 1u << 1;

    explicit SeVoice(u32 index = 0) : Voice(0, index) {}

    void stop() override;
    void update() override;
    // resetParams, then flag bit 0 and the release flags cleared, envelope
    // level and pitch octaves 1; the play commands call it first.
    void reset();
    // The pitch base from the note, then the bank entry's settings.
    void setupNote(u32 group, u32 entry, u32 velocity, u32 note);
    void setupFromBankEntry(u32 group, u32 entry, u32 velocity, u32 note);
    // Starts the release of the volume envelope, or stops when the entry has none.
    void release();
    bool isReleasing() const { return mReleaseFlags != 0; }
    bool hasVolumeEnvelope() const;
    // The bank entry the voice plays, or null.
    const rSoundBank::Entry* getBankEntry() const;
    void setBank(rSoundBank* bank);

    rSoundBank* mpBank = nullptr; // counted
    u16 mGroupNo = 0, mEntryIndex = 0;
    u32 mGenerator = 0;
    f32 mEnvelopeLevel = 1.0f, mPitchEnvelope = 0.0f;
    u32 mAttack = 0, mDecay = 0, mRelease = 0;
    f32 mAttackInv = 1, mDecayInv = 1, mReleaseInv = 1;
    f32 mSustainLevel = 1.0f, mSustainSlope = 0.0f;
    u32 mPitchTime[3] = {};
    f32 mPitchLevel[4] = {};
    f32 mPitchSlope = 0.0f;
    u32 mReleaseFlags = 0;
    f32 mReleaseLevel = 0, mReleasePitch = 0;
    u32 mReleaseTime = 0;
    f32 mBaseVolume = 1.0f, mBasePitch = 0.0f;
    f32 mPitchOctaves = 1.0f;
    u32 mSpacing = 0;
    bool mAttackGiven = false; // by parameter code 1

protected:
    void releaseReferences() override;
    bool entryGains(f32* gains) const override;

private:
    // Steps both envelopes; false when the volume envelope ended the voice.
    bool stepEnvelopes(u32 now);
    void startAudibly(u32 now);
    void stopExclusive();
    void endVoice();
};

class sSound::StreamVoice : public sSound::Voice {
public:
    static constexpr u32 ERROR_LOAD = 1u << 0;
    // Start units of parameter code 27.
    enum StartUnit : u16 { START_MARKER_ID = 0, START_SAMPLE = 1, START_MARKER_INDEX = 2 };
    // Release steps: the decoder is to be closed, it is closed.
    enum ReleaseStep : u32 { RELEASE_NONE = 0, RELEASE_CLOSE = 1, RELEASE_CLOSED = 2 };

    explicit StreamVoice(u32 index = 0) : Voice(1, index) {}

    // When idle with a stream entry: binds the native voice first.
    void start() override;
    // Silences the voice and leaves the rest to the load thread (state 4).
    void stop() override;
    void update() override;
    void resume() override;
    void releaseNativeVoice() override;
    // Command 5: when idle, state 3 and the native voice bound.
    void prepare();
    // resetParams and the stream fields; the play commands call it first.
    void reset();
    // One load-thread step for this voice, under its lock.
    void service();
    NativeStreamVoice* getNativeStreamVoice() const;
    const rSoundStreamRequest::Entry* getStreamEntry() const { return mpStreamEntry; }

    u32 mStartPosition = 0;
    s32 mStartValue = -1;
    u16 mStartUnit = START_MARKER_ID;
    u16 mStartMarker = rSoundSource::NO_MARKER;
    std::atomic<u8> mDecoderOpen{0};
    std::atomic<u8> mNativeStopped{0};
    rSoundStreamRequest::Entry* mpStreamEntry = nullptr;
    u32 mPlayPosition = 0;
    u8 mMeterOn = 0;
    s32 mPitchShift = 0;
    std::atomic<u32> mError{0};
    nOs::CriticalSection mLock;
    std::atomic<u32> mReleaseStep{RELEASE_NONE};
    // Filled by a play and not yet playing.
    bool mResumeMark = false;
    // Being faded out by a play that replaces it.
    bool mReplaced = false;

private:
    void bindAndApply();
    // The source of the stream entry, its start and the native voice's set-up.
    bool loadSource();
    void load(NativeStreamVoice& native);
    void resolveStart();
    void finishRelease();
};

// What a voice callback and the voice iteration are handed.
struct sSound::VoiceHandle {
    Voice* mpVoice = nullptr;

    cResource* getRequest() const { return mpVoice->mpRequest; }
    s32 getRequestNumber() const { return mpVoice->mRequestNo; }
    u64 getOwner() const { return mpVoice->mOwnerKey; }
    bool isLooping() const { return mpVoice->isLooping(); }
    bool isSe() const { return mpVoice->mKind == 0; }
    bool isStream() const { return mpVoice->mKind == 1; }
    void setVolumeScale(f32 value) const { mpVoice->mVolumeScale = value; }
    void setReverbScale(f32 value) const { mpVoice->mReverbScale = value; }
    f32 getVolumeScale() const { return mpVoice->mVolumeScale; }
    f32 getReverbScale() const { return mpVoice->mReverbScale; }
    // Voice state: 1 playing, 2 paused.
    u32 getState() const { return mpVoice->mState; }
    VoiceCallback getCallback() const { return mpVoice->mCallback; }
    u64 getCallbackValue() const { return mpVoice->mCallbackValue; }
    void setCallback(VoiceCallback function, u64 user) const {
        mpVoice->mCallback = function;
        mpVoice->mCallbackValue = user;
    }
    u32 getGainFadeMode() const { return mpVoice->mGainFade.mMode; }
    // Parameter slot n (0-15) of the voice's request entry; 0 outside or
    // for a voice whose entry has none.
    s32 getEntryParameter(u32 n) const;
    // A release when the voice has a release time and its native voice
    // plays, else a stop posted for the next tick.
    void releaseOrStop() const;
};
