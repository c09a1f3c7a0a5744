#pragma once
// sSound::NativeSystem: the sound system's back end contract. The base's
// operations do nothing, sleep the thread steps' default pauses or answer the
// neutral value; the one implementation is NativeSystemXAudio2.
#include "sound/system/sSound.h"

class cSoundPitchShifter;
class rSoundSource;

// An effect parameter record: a kind (0 reverb, 1 EQ), an index and the values.
// Reverb: the mix level, then room, room HF, decay time, decay HF ratio,
// reflections, reflections delay, reverb, reverb delay, diffusion, density and
// HF reference; a get adds 100, 20000 and -400. EQ: the band-flag word, then
// per band its kind, frequency, gain and Q.
struct SoundEffectParams {
    u32 kind = 0;
    u32 index = 0;
    u32 words[17] = {};
};

class sSound::NativeSystem {
public:
    explicit NativeSystem(sSound& sound) : mSound(sound) {}
    virtual ~NativeSystem();

    // In slot order. The unnamed slots have no use in this system: they do
    // nothing or answer their fixed value.
    virtual void prepare() {}
    virtual void setUpdateThreadPriority() {}
    virtual void setLoadThreadPriority() {}
    virtual void unusedSlot0() {}
    virtual void unusedSlot1() {}
    virtual void frameStep() {}
    virtual void updateThreadStep();
    virtual void loadThreadStep();
    // The queued requests, then the voice tick.
    virtual void tickVoices();
    virtual void unusedSlot2() {}
    virtual void unusedSlot3() {}
    virtual u32 unusedQuery0() const { return 0; }
    virtual void unusedSlot4() {}
    virtual void init() {}
    virtual void shutdown() {}
    virtual void resetDevice() {}
    virtual void startDeviceCheck() {}
    virtual void stopDeviceCheck() {}
    virtual void setDeviceCheckThreadPriority() {}
    virtual void unusedSlot5() {}
    virtual void deviceCheckStep();
    virtual bool isDeviceChanged() const { return false; }
    virtual void unusedSlot6() {}
    virtual u32 unusedQuery100() const { return 100; }
    virtual void unusedSlot7(s32, s32) {}
    virtual void setEffectParams(const SoundEffectParams&) {}
    virtual void getEffectParams(SoundEffectParams&) {}
    virtual s32 getReverbState(u32) const { return -1; }
    virtual u32 getKind() const { return 0; }
    virtual f32 getCategoryVolume(u32 category) const;
    virtual void unusedSlot8() {}
    virtual bool unusedQueryTrue() const { return true; }
    virtual void setReverbSendChannel(u32, u32, bool) {}
    virtual bool isReverbSendChannel(u32, u32) const { return false; }
    virtual void updateMasterMatrix() {}
    virtual u32 getMasterChannels() const { return 0; }
    virtual void restartEngine() {}
    // The four optional pitch-shift units. Nothing in the system creates
    // them; every operation does nothing (or answers null) while they do not
    // exist.
    static constexpr u32 PITCH_UNITS = 4;
    virtual bool createPitchShifters();
    virtual void forgetPitchShifters();
    virtual void destroyPitchShifters();
    virtual void lockPitchShifter(u32 unit);
    virtual void unlockPitchShifter(u32 unit);
    virtual cSoundPitchShifter* getPitchShifter(u32 unit) const;
    virtual void resetPitchShifter(u32 unit);
    virtual void setPitchShifterParams(u32 unit, s32 cents);
    // Whether a unit can take a stream's source: mono at 48,000 Hz.
    virtual bool checkPitchShiftSource(const rSoundSource* source) const;
    // Notes the stream voice the unit now serves; false without the unit.
    virtual bool attachPitchShifter(u32 unit, u32 streamVoice);
    // Starts the unit afresh on a source, with the source's pitch periods.
    virtual void bindPitchShifter(u32 unit, const rSoundSource* source);
    bool isPitchAttached() const { return mPitchAttached; }
    s32 getPitchVoice() const { return mPitchVoice; }
    virtual f32 getSilenceThreshold() const { return -96.0f; }
    virtual void setSilenceThreshold(f32) {}
    // Set by the engine's critical-error report; the frame step rebuilds.
    virtual bool hasCriticalError() const { return false; }

protected:
    sSound& mSound;
    cSoundPitchShifter* mpPitchShifter[PITCH_UNITS] = {};
    bool mPitchAttached = false;
    s32 mPitchVoice = -1;
};
