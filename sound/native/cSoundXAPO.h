#pragma once
// The program's effects on the native graph: the master effect (the master
// compressor and clipper over the final mix) and the EQ effect (a
// four-band equaliser over a submix).
#include <atomic>

#include "platform/audio/Effect.h"
#include "sound/effect/cSoundVoiceFilter.h"

class cSoundCompressor;
class cSoundClipper;
class cSoundMultiBandEQ;
class cSoundLevelMeter;
class cSoundPitchShifter;

class cSoundMasterXAPO : public nAudio::Effect {
public:
    cSoundMasterXAPO();
    void bind(cSoundCompressor* compressor, cSoundClipper* clipper);
    void process(f32* samples, bool valid, u32 frames, u32 channels, bool& validOut) override;

private:
    cSoundCompressor* mpCompressor = nullptr;
    cSoundClipper* mpClipper = nullptr;
};

class cSoundEqXAPO : public nAudio::Effect {
public:
    cSoundEqXAPO();
    void bind(cSoundMultiBandEQ* eq) { mpEq = eq; }
    // Nothing while the EQ is off; a silent buffer clears its history.
    void process(f32* samples, bool valid, u32 frames, u32 channels, bool& validOut) override;

private:
    cSoundMultiBandEQ* mpEq = nullptr;
};

class cSoundPitchXAPO : public nAudio::Effect {
public:
    cSoundPitchXAPO();
    void bind(cSoundPitchShifter* unit) { mpUnit = unit; }
    // Runs the unit on a valid buffer and while its delayed output drains;
    // after that a silent buffer is cleared once.
    void process(f32* samples, bool valid, u32 frames, u32 channels, bool& validOut) override;

private:
    static constexpr u32 DRAIN_BLOCKS = 6;
    cSoundPitchShifter* mpUnit = nullptr;
    u32 mDrain = 0;
    bool mCleared = false;
};

// The SE voice's filter on its source voice: takes each new 20-byte block and
// filters the buffers in place on the processing thread.
class cSoundFilterXAPO : public nAudio::Effect {
public:
    cSoundFilterXAPO();
    // Attached to a new source voice of `channels`: the block, coefficients
    // and history are cleared before its first buffer.
    void attach(u32 channels);
    void parameters(const void* block, u32 bytes) override;
    void process(f32* samples, bool valid, u32 frames, u32 channels, bool& validOut) override;
    // The block last taken (processing thread; for checks once it is idle).
    const cSoundVoiceFilter::Block& block() const { return mFilter.block(); }

private:
    void applyAttach();

    cSoundVoiceFilter mFilter;
    std::atomic<u32> mAttachChannels{0}; // 0: nothing pending
    u32 mRate = 0;
};

// The stream voice's meter: hands every buffer not flagged silent to the
// native voice's level-meter holder.
class cSoundMeterXAPO : public nAudio::Effect {
public:
    cSoundMeterXAPO();
    void bind(cSoundLevelMeter* holder) { mpHolder = holder; }
    void process(f32* samples, bool valid, u32 frames, u32 channels, bool& validOut) override;

private:
    cSoundLevelMeter* mpHolder = nullptr;
};
