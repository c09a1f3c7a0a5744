#pragma once
// The native voices: each binds one voice of the sound system, by index, to
// source voices of the audio layer (one per channel count: 1, 2 and 6), its
// routing to the native system's submixes, the output matrix in the audio
// layer's layout, the frequency ratio and the per-voice filter settings.
// Creating, routing and setting matrices happen under the native system's lock.
#include <atomic>
#include <memory>

#include "platform/audio/Voice.h"
#include "platform/os/CriticalSection.h"
#include "sound/effect/cSoundLevelMeter.h"
#include "sound/effect/cSoundVoiceFilter.h"
#include "sound/native/cSoundXAPO.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/source/rSoundSourceOggVorbis.h"
#include "sound/system/sSound.h"

// A play position that ran past a loop's end, folded back into the loop.
// One poll may run past the end by more than the loop's length when the loop
// is short, so the fold takes the loop's length, not its end.
inline u32 kxSoundWrapLoopPosition(u32 position, u32 loopStart, u32 loopEnd) {
    if (loopEnd <= loopStart || position < loopEnd) return position;
    return loopStart + (position - loopStart) % (loopEnd - loopStart);
}

class sSound::NativeVoice {
public:
    using FilterBlock = cSoundVoiceFilter::Block;
    static constexpr f32 MAX_FREQUENCY_RATIO = 2.0f;

    NativeVoice() { reset(); }
    virtual ~NativeVoice();
    NativeVoice(const NativeVoice&) = delete;
    NativeVoice& operator=(const NativeVoice&) = delete;

    // No source, silent matrix, ratio 1, no destinations.
    virtual void reset();
    // Takes the source (counted), channels, reverb slot, dry output and send EQ.
    virtual void setup(const Voice& voice);
    void destroySourceVoices();
    void play();
    void stopAndFlush();
    void pause();
    void resume();
    // The platform matrix, the reverb level, the ratio and the filter settings.
    void applyVoice(const Voice& voice);
    virtual void applyOutputMatrix();
    void applyFrequencyRatio();
    void applyFilter();
    virtual bool isFinished() const;
    virtual bool isReady() const { return true; }

    // The voice's 8 x 8 matrix in the platform's layout (source s, output d
    // at s + channels x d).
    void buildOutputMatrix(const Voice& voice);
    f32 computeReverbLevel(const Voice& voice) const;

    const nAudio::SourceVoice* getSourceVoice() const { return mpInUse; }
    const f32* getPlatformMatrix() const { return mMatrix; }
    f32 getFrequencyRatio() const { return mFrequencyRatio; }
    f32 getReverbLevel() const { return mReverbLevel; }
    const FilterBlock& getFilterBlock() const { return mFilterBlock; }
    rSoundSource* getSource() const { return mpSource; }
    // The last buffer handed to the source voice.
    const nAudio::Buffer& getLastSubmitted() const { return mLastSubmitted; }
    const cSoundFilterXAPO& getFilterEffect() const { return mFilterEffect; }
    bool isFilterAttached() const { return mFilterAttached; }

protected:
    // The slot of the source voice for a channel count; 3 when none fits.
    static u32 slotOfChannels(u32 channels);
    // Picks the destinations by dry output, reverb slot and send EQ.
    void chooseDestinations();
    std::vector<nAudio::Voice> destinations() const;
    void holdSource(rSoundSource* source);
    bool submit(const nAudio::Buffer& buffer);

    nAudio::SourceVoice mSourceVoices[3];
    nAudio::SourceVoice* mpInUse = nullptr;
    nAudio::Voice mDry;
    nAudio::Voice mReverb;
    u32 mDryChannels = 0;
    u32 mReverbChannels = 0;
    rSoundSource* mpSource = nullptr;
    u32 mChannels = 0;
    u32 mReverbSlot = 0;
    s32 mDryOutput = -1;
    s32 mSendEq = -1;
    f32 mMatrix[64] = {};
    f32 mFrequencyRatio = 1.0f;
    FilterBlock mFilterSettings;
    FilterBlock mFilterBlock;
    bool mFilterChanged = false;
    bool mFilterAttached = false;
    f32 mReverbLevel = 0.0f;
    // Levels above 2 are cut on their way to the audio layer.
    bool mCapLevels = true;
    nAudio::Buffer mLastSubmitted;
    cSoundFilterXAPO mFilterEffect;
    cSoundMeterXAPO mMeterEffect;
    cSoundLevelMeter mLevelMeter;
};

// The PCM voice's native side: one 16-bit PCM source voice fed from a 6 MiB
// ring that its owner writes into; data written before the start waits in
// the ring and is submitted at the start.
class sSound::NativePcmVoice : public sSound::NativeVoice {
public:
    static constexpr u32 RING_BYTES = 0x600000;
    // Before the start a write may not take the ring past 1.5 MiB.
    static constexpr u32 PRESTART_LIMIT = 0x180001;
    static constexpr u32 SILENCE_ROOM = 0x17FFFF;
    static constexpr u32 SILENCE_BYTES = 2880;

    NativePcmVoice();
    ~NativePcmVoice() override;

    void reset() override;
    void setup(const Voice& voice) override;
    // Creates the source voice, submits what waits in the ring and starts.
    void open();
    void close();
    void markPaused();
    void markResumed();
    // The voice's gains by output from its volume and channel count, applied.
    void updateLevels();
    bool isFinished() const override;
    bool hasRoom(u32 count) const;
    void write(const void* data, u32 bytes);
    void skipSilence();
    bool isPlaying() const;
    void setChannels(u32 channels) { mChannels = channels; }
    u32 getWritePosition() const { return mWrite; }
    u32 getSubmittedPosition() const { return mSubmitted; }
    bool isOverflowing() const { return mOverflow; }
    const u8* getRing() const { return mpRing; }
    PcmVoice* getVoice() const { return mpVoice; }

private:
    // Copies at the write position, wrapping at the ring's end.
    void copyIn(const u8* data, u32 bytes);
    void submitRange(u32 from, u32 bytes);

    PcmVoice* mpVoice = nullptr;
    u8* mpRing = nullptr;
    u32 mWrite = 0;
    u32 mSubmitted = 0;
    u16 mBitsPerSample = 16;
    bool mOverflow = false;
};

class sSound::NativeSeVoice : public sSound::NativeVoice {
public:
    static constexpr u32 ADPCM_BLOCK_ALIGN = 70; // per channel
    static constexpr u32 ADPCM_SAMPLES_PER_BLOCK = 128;

    // The MS-ADPCM format of a source of `channels` and `rate`.
    static rSoundSourceMSADPCM::Format adpcmFormat(u32 channels, u32 rate);
    // Creates the source voice, routes it and submits the whole source;
    // nothing while the engine is not ready or for other than 1 or 2 channels.
    bool submitWhole();
};

// The stream kind: four 128 KiB buffers used as a ring, decoded on the load
// thread and submitted on the update thread, each with the end-of-stream
// flag. The buffer-end callback runs on the mixer thread while the library
// holds the source voice's locks: it only moves counters, and the native
// lock it takes is never held across a call into the audio layer.
class sSound::NativeStreamVoice : public sSound::NativeVoice, public nAudio::SourceListener {
public:
    static constexpr u32 BUFFERS = 4;
    static constexpr u32 BUFFER_BYTES = 128 * 1024;

    NativeStreamVoice();
    ~NativeStreamVoice() override;

    void reset() override;
    // Takes the voice's settings, creates the 16-bit source voice, routes it
    // (through the pitch-shift unit when one is named) and sets the meter.
    void setup(const Voice& voice) override;
    // Load thread: seeks to the start and fills and submits the first buffers.
    void prepare(StreamVoice& voice);
    // Load thread: decodes the buffers that have played.
    void refill(StreamVoice& voice);
    // Update thread: submits the decoded buffers.
    void submitDecoded();
    // Through the pitch-shift unit when one is attached.
    void applyOutputMatrix() override;
    // Advances the voice's play position by the samples heard since the last poll.
    void trackPosition(StreamVoice& voice);
    bool isFinished() const override;
    bool isReady() const override { return mReady.load(std::memory_order_acquire); }
    bool openDecoder();
    void closeDecoder();
    s32 getPitchShiftUnit() const { return mPitchUnit; }
    void setPitchShiftUnit(s32 unit) { mPitchUnit = unit; }
    // -1 when it cannot answer (not bound, fewer than a block played, meter
    // off), 0 below the native system's silence threshold, else 1.
    s32 querySilence();

    void onBufferEnd(void* context) override;

    u32 getBufferSamples(u32 index) const { return index < BUFFERS ? mBufferSamples[index] : 0; }
    u32 getCompletedSamples() const { return mCompleted.load(std::memory_order_acquire); }
    u32 getDecodePosition() const { return mDecodePosition; }
    bool isEndOfData() const { return mEndOfData; }
    const u8* getBuffer(u32 index) const { return mpBuffer.get() + static_cast<size_t>(index % BUFFERS) * BUFFER_BYTES; }

private:
    rSoundSourceOggVorbis* oggSource() const;
    // Decodes into buffer [decode index]; false when nothing was decoded
    // (end of data, or a failure, which sets the voice's error bit).
    bool decodeOne(StreamVoice& voice);
    void submitOne();
    // Attaches the unit named for the stream, or forgets it when it cannot take the source.
    void attachPitchUnit(const StreamVoice& voice);
    // Routes the source voice to its destinations, or to the pitch unit's submix.
    void route();

    std::unique_ptr<u8[]> mpBuffer;
    u32 mBufferSamples[BUFFERS] = {};
    u32 mDecodePosition = 0;
    bool mEndOfData = false;
    std::atomic<bool> mReady{false};
    u32 mToDecode = 0; // under mLock
    u32 mToSubmit = 0; // under mLock
    u32 mDecodeIndex = 0;
    u32 mSubmitIndex = 0;
    std::atomic<u32> mPlayIndex{0};
    std::atomic<u32> mCompleted{0};
    u32 mLastTotal = 0, mLastPlayed = 0, mLastCompleted = 0;
    rSoundSourceOggVorbis::Decoder mDecoder;
    nOs::CriticalSection mLock;
    s32 mPitchUnit = -1;
    bool mMeterOn = false;
};

class sSound::NativeVoicePool {
public:
    // The native voice of kind 0 (SE), 1 (stream) or 2 (PCM) and index; null outside.
    NativeVoice* get(u32 kind, u32 index);
    // Destroys every source voice; the native voices stay.
    void destroySourceVoices();

    NativeSeVoice mSe[SE_VOICES];
    NativeStreamVoice mStream[STREAM_VOICES];
    NativePcmVoice mPcm;
};
