#include "sound/effect/cSoundVoiceFilter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr f32 kTwoPi = 6.2831853f;
constexpr f32 kFloor = 1e-6f;

f32 flush(f32 v) { return std::fabs(v) < kFloor ? 0.0f : v; }

} // namespace

void cSoundVoiceFilter::lock(u32 channels, u32 sampleRate) {
    mChannels = channels;
    mSampleRate = sampleRate != 0 ? sampleRate : 48000;
}

void cSoundVoiceFilter::setBlock(const Block& block) {
    if ((block.mOn != 0 && mBlock.mOn == 0) || block.mType != mBlock.mType) {
        mHistory[0] = mHistory[1] = History{};
    }
    mBlock = block;
    if (mBlock.mOn != 0) computeCoefficients();
}

void cSoundVoiceFilter::computeCoefficients() {
    const f32 rate = static_cast<f32>(mSampleRate);
    const f32 w = std::min(static_cast<f32>(mBlock.mFrequency), rate / 2.0f - 100.0f) * kTwoPi / rate;
    const f32 cs = std::cos(w), sn = std::sin(w);
    const f32 a = std::pow(10.0f, mBlock.mGain / 40.0f);
    const f32 shelf = 1.4142135f * std::sqrt(a) * sn; // 2 sqrt(A) alpha at slope 1
    const f32 butterworth = sn * 0.70710677f;
    Coefficients k;
    f32 a0 = 1.0f;
    switch (mBlock.mType) {
    case 0: {
        const f32 d = 2.0f - cs;
        k.c = d - std::sqrt(d * d - 1.0f);
        break;
    }
    case 1: {
        const f32 alpha = mBlock.mQ != 0.0f ? sn / (2.0f * mBlock.mQ) : sn;
        k.b0 = 1 + alpha * a, k.b1 = -2 * cs, k.b2 = 1 - alpha * a;
        a0 = 1 + alpha / a, k.a1 = -2 * cs, k.a2 = 1 - alpha / a;
        break;
    }
    case 2:
        k.b0 = a * ((a + 1) - (a - 1) * cs + shelf), k.b1 = 2 * a * ((a - 1) - (a + 1) * cs);
        k.b2 = a * ((a + 1) - (a - 1) * cs - shelf);
        a0 = (a + 1) + (a - 1) * cs + shelf, k.a1 = -2 * ((a - 1) + (a + 1) * cs);
        k.a2 = (a + 1) + (a - 1) * cs - shelf;
        break;
    case 3:
        k.b0 = (1 + cs) / 2, k.b1 = -(1 + cs), k.b2 = (1 + cs) / 2;
        a0 = 1 + butterworth, k.a1 = -2 * cs, k.a2 = 1 - butterworth;
        break;
    case 4:
        k.b0 = a * ((a + 1) + (a - 1) * cs + shelf), k.b1 = -2 * a * ((a - 1) + (a + 1) * cs);
        k.b2 = a * ((a + 1) + (a - 1) * cs - shelf);
        a0 = (a + 1) - (a - 1) * cs + shelf, k.a1 = 2 * ((a - 1) - (a + 1) * cs);
        k.a2 = (a + 1) - (a - 1) * cs - shelf;
        break;
    case 5:
        k.b0 = (1 - cs) / 2, k.b1 = 1 - cs, k.b2 = (1 - cs) / 2;
        a0 = 1 + butterworth, k.a1 = -2 * cs, k.a2 = 1 - butterworth;
        break;
    default: return; // 6 and 7 keep what they find
    }
    k.b0 /= a0, k.b1 /= a0, k.b2 /= a0, k.a1 /= a0, k.a2 /= a0;
    mCoefficients[0] = mCoefficients[1] = k;
}

f32 cSoundVoiceFilter::step(u32 channel, f32 x) {
    const Coefficients& k = mCoefficients[channel];
    History& h = mHistory[channel];
    f32 y;
    if (mBlock.mType == 0) {
        y = flush(x + k.c * (h.y1 - x));
    } else {
        y = flush(k.b0 * x + k.b1 * h.x1 + k.b2 * h.x2 - k.a1 * h.y1 - k.a2 * h.y2);
        h.x2 = h.x1, h.x1 = x, h.y2 = h.y1;
    }
    h.y1 = y;
    return y;
}

void cSoundVoiceFilter::process(f32* samples, u32 frames, u32 channels, bool valid) {
    if (mBlock.mOn == 0 || channels != mChannels || channels == 0 || channels > 2 || !valid) return;
    if (mBlock.mType > 5) return;
    for (u32 f = 0; f < frames; ++f) {
        for (u32 c = 0; c < channels; ++c) samples[f * channels + c] = step(c, samples[f * channels + c]);
    }
}
