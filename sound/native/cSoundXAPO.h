#pragma once
// The program's effects on the native graph: the master effect (the master
// compressor and clipper over the final mix) and the EQ effect (a
// four-band equaliser over a submix).
#include "platform/audio/Effect.h"

class cSoundCompressor;
class cSoundClipper;
class cSoundMultiBandEQ;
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
