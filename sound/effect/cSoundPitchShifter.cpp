#include "sound/effect/cSoundPitchShifter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr f64 kPi = 3.14159265358979323846;

u32 stretchedLength(s32 cents) {
    return static_cast<u32>(std::lround(480.0 * std::pow(2.0, cents / 1200.0)));
}

} // namespace

// ---- Resampler ----

void cSoundPitchResampler::init(u32 stretched) {
    mStretched = stretched;
    mRatio = static_cast<f32>(BLOCK) / static_cast<f32>(stretched);
    const f64 x = kPi * stretched / BLOCK;
    f64 s = std::sin(x) / x;
    if (std::fabs(s) < 1e-9) s = 0.0; // whole multiples of the block: no side taps
    // The Kaiser window's Bessel series is cut after its first term, so the
    // window is flat; the taps are normalised to sum 1.
    const f32 raw[3] = {static_cast<f32>(s), 1.0f, static_cast<f32>(s)};
    f32 sum = 0.0f;
    for (u32 k = 0; k < mTapCount; ++k) sum += raw[k] * mWindow[k];
    for (u32 k = 0; k < mTapCount; ++k) mTaps[k] = raw[k] * mWindow[k] / sum;
}

f32 cSoundPitchResampler::at(const f32* input, u32 history, s32 index) const {
    const s32 low = -static_cast<s32>(history), high = static_cast<s32>(mStretched) - 1;
    return input[std::clamp(index, low, high)];
}

void cSoundPitchResampler::process(const f32* input, u32 history, f32* out) const {
    const f64 step = static_cast<f64>(mStretched) / BLOCK;
    for (u32 n = 0; n < BLOCK; ++n) {
        f32 sum = 0.0f;
        for (s32 k = -1; k <= 1; ++k) {
            const f64 position = (static_cast<s32>(n) + k) * step;
            const s32 i = static_cast<s32>(std::floor(position));
            const f32 frac = static_cast<f32>(position - i);
            const f32 a = at(input, history, i), b = at(input, history, i + 1);
            sum += mTaps[k + 1] * (a + (b - a) * frac);
        }
        out[n] = sum;
    }
}

// ---- Shifter ----

cSoundPitchShifter::cSoundPitchShifter() {
    for (u32 i = 0; i < RESAMPLERS; ++i) mResampler[i].init(stretchedLength(-MAX_CENTS + 100 * static_cast<s32>(i)));
    mpSelected = &mResampler[RESAMPLERS / 2];
}

void cSoundPitchShifter::setShift(s32 cents) {
    mLock.enter();
    const s32 clamped = std::clamp(cents, -MAX_CENTS, MAX_CENTS);
    mCents = static_cast<s32>(std::lround(clamped / 100.0)) * 100; // halves away from zero
    mStretched = stretchedLength(mCents);
    mRatio = static_cast<f32>(mStretched) / BLOCK;
    mpSelected = nullptr;
    for (const cSoundPitchResampler& r : mResampler) {
        if (r.stretched() == mStretched) mpSelected = &r;
    }
    mLock.leave();
}

void cSoundPitchShifter::reset() {
    mLock.enter();
    mPeriod = 0;
    mInterval = mIntoInterval = mFade = 0;
    mIntervalCarry = 0.0f;
    mRead = 0;
    mStreamPosition = 0;
    std::memset(mHistory, 0, sizeof(mHistory));
    std::memset(mOutput, 0, sizeof(mOutput));
    mBlockCount = 0;
    mLock.leave();
}

void cSoundPitchShifter::setPeriodTable(const std::vector<PeriodMark>& marks) {
    mLock.enter();
    mPeriods = marks;
    mLock.leave();
}

void cSoundPitchShifter::estimatePeriod() {
    for (const PeriodMark& m : mPeriods) {
        if (m.mPosition <= mStreamPosition) mPeriod = m.mPeriod;
    }
    mPeriod = std::clamp(mPeriod, MIN_PERIOD, MAX_PERIOD);
    // Output samples between splices, so that the stretch comes out at r:
    // repeating a period every interval gives interval / (interval - period).
    const f32 r = mRatio, p = static_cast<f32>(mPeriod);
    f32 exact = 0.0f;
    if (r > 1.0f) exact = r * p / (r - 1.0f);
    if (r < 1.0f) exact = r * p / (1.0f - r);
    const f32 total = exact + mIntervalCarry;
    mInterval = std::max(static_cast<u32>(std::lround(total)), mPeriod);
    mIntervalCarry = total - static_cast<f32>(std::lround(total));
}

f32 cSoundPitchShifter::history(s64 index) const {
    return mHistory[std::clamp<s64>(index, 0, HISTORY - 1)];
}

void cSoundPitchShifter::splice() {
    // However the splices drifted, a block's reads stay inside the history.
    mRead = std::clamp<s64>(mRead, MAX_PERIOD, HISTORY - 2 * BLOCK - MAX_PERIOD);
    const u32 length = mStretched;
    std::memmove(mOutput, mOutput + length, sizeof(f32) * (OUTPUT - length));
    f32* out = mOutput + (OUTPUT - length);
    const bool repeating = length > BLOCK;
    const s64 period = mPeriod;
    for (u32 i = 0; i < length; ++i) {
        if (length == BLOCK) {
            out[i] = history(mRead++);
            continue;
        }
        f32 value = history(mRead);
        if (mIntoInterval < mPeriod) {
            const f32 w = static_cast<f32>(mFade) / static_cast<f32>(mPeriod);
            const f32 other = history(repeating ? mRead - period : mRead + period);
            value = (1.0f - w) * value + w * other;
            if (++mFade == mPeriod) mRead += repeating ? -period : period;
        }
        out[i] = value;
        ++mRead;
        if (++mIntoInterval >= mInterval) {
            mIntoInterval = mFade = 0;
            estimatePeriod();
        }
    }
}

void cSoundPitchShifter::process(f32* samples) {
    mLock.enter();
    if (mBypass) {
        mLock.leave();
        return;
    }
    if (mBlockCount == 0) {
        std::memset(mHistory, 0, sizeof(mHistory));
        std::memset(mOutput, 0, sizeof(mOutput));
    }
    std::memmove(mHistory, mHistory + BLOCK, sizeof(f32) * (HISTORY - BLOCK));
    std::memcpy(mHistory + HISTORY - BLOCK, samples, sizeof(f32) * BLOCK);
    std::memset(samples, 0, sizeof(f32) * BLOCK);
    mRead -= BLOCK;
    if (mBlockCount == 0) {
        estimatePeriod();
        mIntoInterval = mFade = 0;
    }
    if (mBlockCount == 3) mRead = HISTORY - 3 * BLOCK; // two blocks of look-ahead
    if (mBlockCount >= 3) splice();
    if (mBlockCount >= 4 && mpSelected != nullptr) {
        mpSelected->process(mOutput + (OUTPUT - mStretched), OUTPUT - mStretched, samples);
    }
    ++mBlockCount;
    mStreamPosition += BLOCK;
    mLock.leave();
}
