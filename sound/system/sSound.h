#pragma once
// sSound: the sound system. Least form: the settings and device records that
// the native system reads and writes (output and reverb channels, down-mix
// gains, master volumes, the stored device list, the request kill flags and
// the master-stage processors); construction, properties, threads and voices
// are still to come.
#include <string>

#include "app/unit/cSystem.h"
#include "sound/effect/cSoundMasterStage.h"
#include "sound/system/cSoundLastEntryLog.h"

class sSound : public cSystem {
    KX_DECLARE_CLASS(sSound)

public:
    class NativeSystem;
    class NativeSystemXAudio2;

    // Master volume categories.
    static constexpr u32 CATEGORIES = 6;

    // The two counts and the pair the main system passes at creation; kept,
    // not used yet.
    struct Pair {
        u32 mFirst = 0;
        u32 mSecond = 0;
    };

    sSound();
    sSound(u32 first, u32 second, Pair pair);
    ~sSound() override;

    void update() override;

    // The bank entry last played from (bank, group), or -1; forgetting
    // empties that group's records. Called by the banks' weighted choice.
    s32 findLastEntry(const cResource* bank, u16 group) const { return mLastEntryLog.find(bank, group); }
    void forgetLastEntry(const cResource* bank, u16 group) { mLastEntryLog.forget(bank, group); }
    // Called by a voice that starts a logged bank entry.
    void recordLastEntry(const cResource* bank, u16 group, u16 entry, u32 serial) {
        mLastEntryLog.record(bank, group, entry, serial);
    }

    u32 mFirst = 0;
    u32 mSecond = 0;
    Pair mPair;

    u32 mOutputChannels = 6; // 6 or 8
    u32 mReverbChannels = 2; // 1 or 2
    // Down-mix gains (linear): centre, LFE, surround left and right, enhance
    // left and right; -3 dB by default.
    f32 mCenterGain, mLfeGain, mSurroundLeftGain, mSurroundRightGain, mEnhanceLeftGain, mEnhanceRightGain;
    f32 mMasterVolume[CATEGORIES];
    f32 mTotalMasterVolume = 1.0f;

    u32 mDeviceCount = 0;
    std::string mDefaultDeviceId;
    bool mSeRequestKill = false;
    bool mStreamRequestKill = false;

    cSoundCompressor mCompressor;
    cSoundClipper mClipper;
    cSoundLastEntryLog mLastEntryLog;
};
