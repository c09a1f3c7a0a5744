#pragma once
// The pitch-shift unit: shifts a mono 48,000 Hz signal by -1200 to +1200
// cents in steps of 100 without changing its duration. Each 480-frame block
// is first stretched or shrunk in time to L samples by repeating or dropping
// whole pitch periods with a crossfade, then resampled from L back to 480.
// The unit delays the signal by several blocks.
#include <vector>

#include "platform/os/CriticalSection.h"
#include "platform/types.h"

// Resamples the L stretched samples that end the unit's output area to one
// block, with three taps over linearly interpolated input.
class cSoundPitchResampler {
public:
    static constexpr u32 BLOCK = 480;

    void init(u32 stretched);
    u32 stretched() const { return mStretched; }
    // `input` points at the first of the L new samples; `history` samples
    // before it may be read as well.
    void process(const f32* input, u32 history, f32* out) const;

private:
    f32 at(const f32* input, u32 history, s32 index) const;

    u32 mTapCount = 3;
    f32 mTaps[3] = {0, 1, 0};
    f32 mWindow[3] = {1, 1, 1}; // Kaiser, beta 4, one series term: flat
    u32 mStretched = BLOCK;
    f32 mRatio = 1.0f; // BLOCK / L
};

class cSoundPitchShifter {
public:
    static constexpr u32 BLOCK = 480;
    static constexpr u32 MIN_PERIOD = 50;
    static constexpr u32 MAX_PERIOD = 250;
    static constexpr u32 HISTORY = 9 * BLOCK;
    static constexpr u32 OUTPUT = 6 * BLOCK;
    static constexpr u32 RESAMPLERS = 25; // -1200, -1100, ..., +1200 cents
    static constexpr s32 MAX_CENTS = 1200;

    struct PeriodMark {
        u32 mPosition = 0;
        u32 mPeriod = 0;
    };

    cSoundPitchShifter();
    virtual ~cSoundPitchShifter() = default;

    // Clamped to +-1200 and rounded to a multiple of 100 (halves away from 0).
    void setShift(s32 cents);
    s32 getShift() const { return mCents; }
    u32 getStretched() const { return mStretched; }
    void reset();
    // Replaces the block of BLOCK mono samples with its shifted version.
    void process(f32* samples);
    // Blocks processed since the last reset.
    u32 getBlockCount() const { return mBlockCount; }
    // The pitch periods of a stream by position; empty keeps the period.
    void setPeriodTable(const std::vector<PeriodMark>& marks);
    void setBypass(bool on) { mBypass = on; }

    nOs::CriticalSection& getLock() { return mLock; }

private:
    void estimatePeriod();
    void splice();
    f32 history(s64 index) const;

    nOs::CriticalSection mLock;
    s32 mCents = 0;
    u32 mStretched = BLOCK;
    f32 mRatio = 1.0f;
    f32 mHistory[HISTORY] = {};
    f32 mOutput[OUTPUT] = {};
    u32 mBlockCount = 0;
    u64 mStreamPosition = 0;
    std::vector<PeriodMark> mPeriods;
    u32 mPeriod = 0;
    u32 mInterval = 0;
    f32 mIntervalCarry = 0.0f;
    u32 mIntoInterval = 0;
    u32 mFade = 0;
    s64 mRead = 0; // index into the history of the next input sample
    cSoundPitchResampler mResampler[RESAMPLERS];
    const cSoundPitchResampler* mpSelected = nullptr;
    bool mBypass = false;
};
