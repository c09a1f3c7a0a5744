#include "sound/effect/cSoundMultiBandEQ.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cSoundMultiBandEQ, KxObject, 0);

namespace {

constexpr f32 kDefaultQ = 0.70710677f;
constexpr f32 kDefaultFrequency[4] = {100.0f, 400.0f, 1000.0f, 4000.0f};
// 2 pi / 48,000
constexpr f32 kRadiansPerHz = 0.00013089970f;
constexpr f32 kFlushBelow = 1e-6f;

bool isSingleBand(u32 mask) { return mask == 1 || mask == 2 || mask == 4 || mask == 8; }

u32 singleBandOf(u32 mask) { return mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : 3; }

// One biquad stage over history (x1, x2, y1, y2).
inline f32 stage(const f32 (&coef)[5][4], u32 band, f32* h, f32 x) {
    f32 y = coef[0][band] * x + coef[1][band] * h[0] + coef[2][band] * h[1] + coef[3][band] * h[2] +
            coef[4][band] * h[3];
    if (std::fabs(y) < kFlushBelow) y = 0.0f;
    h[1] = h[0];
    h[0] = x;
    h[3] = h[2];
    h[2] = y;
    return y;
}

} // namespace

cSoundMultiBandEQ::cSoundMultiBandEQ() {
    for (u32 b = 0; b < BANDS; ++b) {
        mFreq[b] = kDefaultFrequency[b];
        mGain[b] = 0.0f;
        mQ[b] = kDefaultQ;
        setPassThrough(b);
    }
    clearHistory();
}

template <u32 Band>
void cSoundMultiBandEQ::addBand(KxPropertyList& list, const char* const names[4]) {
    using T = cSoundMultiBandEQ;
    list.add(KxProperty::accessor<&T::getBandEnableOf<Band>, &T::setBandEnableOf<Band>>(this, names[0], KX_PROP_TYPE_BOOL));
    if constexpr (Band == LOW) list.add(KxProperty::accessor<&T::getLowType, &T::setLowType>(this, "LowType", KX_PROP_TYPE_U32));
    if constexpr (Band == HIGH) list.add(KxProperty::accessor<&T::getHighType, &T::setHighType>(this, "HighType", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getFrequencyOf<Band>, &T::setFrequencyOf<Band>>(this, names[1], KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getQOf<Band>, &T::setQOf<Band>>(this, names[2], KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getGainOf<Band>, &T::setGainOf<Band>>(this, names[3], KX_PROP_TYPE_F32));
}

void cSoundMultiBandEQ::buildPropertyList(KxPropertyList& list) {
    using T = cSoundMultiBandEQ;
    list.add(KxProperty::accessor<&T::getBypass, &T::setBypass>(this, "Bypass", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getEnable, &T::setEnable>(this, "Enable", KX_PROP_TYPE_BOOL));
    static const char* const low[4] = {"LowEnable", "LowFreq", "LowQ", "LowGain"};
    static const char* const midLow[4] = {"MidLowEnable", "MidLowFreq", "MidLowQ", "MidLowGain"};
    static const char* const midHigh[4] = {"MidHighEnable", "MidHighFreq", "MidHighQ", "MidHighGain"};
    static const char* const high[4] = {"HighEnable", "HighFreq", "HighQ", "HighGain"};
    addBand<LOW>(list, low);
    addBand<MID_LOW>(list, midLow);
    addBand<MID_HIGH>(list, midHigh);
    addBand<HIGH>(list, high);
}

void cSoundMultiBandEQ::setChannels(u32 channels) {
    mChannels = channels < 1 ? 1 : channels > MAX_CHANNELS ? MAX_CHANNELS : channels;
}

void cSoundMultiBandEQ::setBypass(bool on) {
    if (mBypass && !on) clearHistory();
    mBypass = on;
}

void cSoundMultiBandEQ::setEnable(bool on) {
    mEnable = on;
    if (!on || mMask == 0) clearHistory();
}

void cSoundMultiBandEQ::setBandEnable(u32 band, bool on) {
    if (band >= BANDS) return;
    const bool wasSingle = isSingleBand(mMask);
    const u32 bit = 1u << band;
    if (on && (mMask & bit) == 0) {
        mMask |= bit;
        computeCoefficients(band);
        clearHistory();
    } else if (!on) {
        mMask &= ~bit;
        setPassThrough(band);
    }
    if (!mEnable || mMask == 0 || isSingleBand(mMask) != wasSingle) clearHistory();
}

void cSoundMultiBandEQ::setBand(u32 band, bool on, f32 freq, f32 gain, f32 q) {
    if (band >= BANDS) return;
    setBandEnable(band, on);
    mFreq[band] = freq;
    mGain[band] = gain;
    mQ[band] = q;
    if (getBandEnable(band)) computeCoefficients(band);
}

void cSoundMultiBandEQ::setLowBand(bool on, u32 kind, f32 freq, f32 gain, f32 q) {
    mLowType = kind;
    setBand(LOW, on, freq, gain, q);
}

void cSoundMultiBandEQ::setMidLowBand(bool on, f32 freq, f32 gain, f32 q) { setBand(MID_LOW, on, freq, gain, q); }

void cSoundMultiBandEQ::setMidHighBand(bool on, f32 freq, f32 gain, f32 q) { setBand(MID_HIGH, on, freq, gain, q); }

void cSoundMultiBandEQ::setHighBand(bool on, u32 kind, f32 freq, f32 gain, f32 q) {
    mHighType = kind;
    setBand(HIGH, on, freq, gain, q);
}

void cSoundMultiBandEQ::setFrequency(u32 band, f32 freq) {
    if (band >= BANDS) return;
    mFreq[band] = freq;
    if (getBandEnable(band)) computeCoefficients(band);
}

void cSoundMultiBandEQ::setGain(u32 band, f32 gain) {
    if (band >= BANDS) return;
    mGain[band] = gain;
    if (getBandEnable(band)) computeCoefficients(band);
}

void cSoundMultiBandEQ::setQ(u32 band, f32 q) {
    if (band >= BANDS) return;
    mQ[band] = q;
    if (getBandEnable(band)) computeCoefficients(band);
}

void cSoundMultiBandEQ::setLowType(u32 kind) {
    mLowType = kind;
    if (getBandEnable(LOW)) computeCoefficients(LOW);
}

void cSoundMultiBandEQ::setHighType(u32 kind) {
    mHighType = kind;
    if (getBandEnable(HIGH)) computeCoefficients(HIGH);
}

u32 cSoundMultiBandEQ::kindOf(u32 band) const {
    return band == LOW ? mLowType : band == HIGH ? mHighType : PEAKING;
}

void cSoundMultiBandEQ::setPassThrough(u32 band) {
    mCoef[0][band] = 1.0f;
    for (u32 r = 1; r < 5; ++r) mCoef[r][band] = 0.0f;
}

void cSoundMultiBandEQ::computeCoefficients(u32 band) {
    const f32 freq = mFreq[band] > MAX_FREQUENCY ? MAX_FREQUENCY : mFreq[band];
    const f32 w = freq * kRadiansPerHz;
    const f32 s = std::sin(w), c = std::cos(w);
    const f32 A = std::pow(10.0f, mGain[band] * 0.025f);
    const f32 k = s * std::sqrt(A) * 1.4142135f;
    const u32 kind = kindOf(band);
    f32 b0, b1, b2, a0, a1, a2;
    if (kind == PEAKING) {
        const f32 alpha = s * 0.5f / mQ[band];
        b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A;
        a0 = 1 + alpha / A, a1 = -2 * c, a2 = 1 - alpha / A;
    } else if (band == LOW && kind == LOW_SHELF) {
        b0 = A * ((A + 1) - (A - 1) * c + k), b1 = 2 * A * ((A - 1) - (A + 1) * c), b2 = A * ((A + 1) - (A - 1) * c - k);
        a0 = (A + 1) + (A - 1) * c + k, a1 = -2 * ((A - 1) + (A + 1) * c), a2 = (A + 1) + (A - 1) * c - k;
    } else if (band == LOW && kind == HIGH_PASS) {
        const f32 alpha = s * 0.70710677f;
        b0 = b2 = (1 + c) / 2, b1 = -(1 + c);
        a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    } else if (band == HIGH && kind == HIGH_SHELF) {
        b0 = A * ((A + 1) + (A - 1) * c + k), b1 = -2 * A * ((A - 1) + (A + 1) * c), b2 = A * ((A + 1) + (A - 1) * c - k);
        a0 = (A + 1) - (A - 1) * c + k, a1 = 2 * ((A - 1) - (A + 1) * c), a2 = (A + 1) - (A - 1) * c - k;
    } else if (band == HIGH && kind == LOW_PASS) {
        const f32 alpha = s * 0.70710677f;
        b0 = b2 = (1 - c) / 2, b1 = 1 - c;
        a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    } else {
        return; // a kind the band does not know keeps what it had
    }
    mCoef[0][band] = b0 / a0;
    mCoef[1][band] = b1 / a0;
    mCoef[2][band] = b2 / a0;
    mCoef[3][band] = -a1 / a0;
    mCoef[4][band] = -a2 / a0;
}

void cSoundMultiBandEQ::clearHistory() {
    for (auto& channel : mHistory) {
        for (f32& v : channel) v = 0.0f;
    }
}

void cSoundMultiBandEQ::process(f32* samples, u32 frames) {
    if (!isActive()) return;
    if (isSingleBand(mMask)) {
        processSingleBand(samples, frames, singleBandOf(mMask));
        return;
    }
    for (u32 f = 0; f < frames; ++f) {
        f32* frame = samples + static_cast<size_t>(f) * mChannels;
        for (u32 ch = 0; ch < mChannels; ++ch) {
            f32 x = frame[ch];
            for (u32 b = 0; b < BANDS; ++b) x = stage(mCoef, b, &mHistory[ch][b * 4], x);
            frame[ch] = x;
        }
    }
}

void cSoundMultiBandEQ::processSingleBand(f32* samples, u32 frames, u32 band) {
    if (band >= BANDS) return;
    for (u32 f = 0; f < frames; ++f) {
        f32* frame = samples + static_cast<size_t>(f) * mChannels;
        for (u32 ch = 0; ch < mChannels; ++ch) frame[ch] = stage(mCoef, band, &mHistory[ch][band * 4], frame[ch]);
    }
}
