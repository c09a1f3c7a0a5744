#pragma once
// The native voices: each binds one voice of the sound system, by index, to
// source voices of the audio layer (one per channel count: 1, 2 and 6), its
// routing to the native system's submixes, the output matrix in the audio
// layer's layout, the frequency ratio and the per-voice filter settings.
// Creating, routing and setting matrices happen under the native system's lock.
#include "platform/audio/Voice.h"
#include "sound/effect/cSoundVoiceFilter.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/system/sSound.h"

class sSound::NativeVoice {
public:
    using FilterBlock = cSoundVoiceFilter::Block;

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
    void applyOutputMatrix();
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

class sSound::NativeStreamVoice : public sSound::NativeVoice {};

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
