#pragma once
// A four-band biquad equaliser at 48,000 Hz over interleaved f32 samples of up
// to 8 channels. Band 0 (Low) is peaking, low shelf or high-pass, band 3
// (High) peaking, high shelf or low-pass, bands 1 and 2 peaking. Each band's
// output feeds the next; one enabled band runs alone. Takes no lock: its
// owner changes settings between processing passes.
#include "core/object/KxObject.h"

class cSoundMultiBandEQ : public KxObject {
    KX_DECLARE_CLASS(cSoundMultiBandEQ)

public:
    static constexpr u32 BANDS = 4;
    static constexpr u32 MAX_CHANNELS = 8;
    static constexpr u32 LOW = 0, MID_LOW = 1, MID_HIGH = 2, HIGH = 3;
    // Band kinds.
    static constexpr u32 PEAKING = 0, LOW_SHELF = 1, HIGH_PASS = 2, HIGH_SHELF = 3, LOW_PASS = 4;
    static constexpr f32 MAX_FREQUENCY = 23900.0f;

    cSoundMultiBandEQ();
    void buildPropertyList(KxPropertyList& list) override;

    void setChannels(u32 channels);
    u32 getChannels() const { return mChannels; }
    void setBypass(bool on);
    void setEnable(bool on);
    void setBandEnable(u32 band, bool on);
    void setLowBand(bool on, u32 kind, f32 freq, f32 gain, f32 q);
    void setMidLowBand(bool on, f32 freq, f32 gain, f32 q);
    void setMidHighBand(bool on, f32 freq, f32 gain, f32 q);
    void setHighBand(bool on, u32 kind, f32 freq, f32 gain, f32 q);

    // Single values; a change recomputes an enabled band.
    void setFrequency(u32 band, f32 freq);
    void setGain(u32 band, f32 gain);
    void setQ(u32 band, f32 q);
    void setLowType(u32 kind);
    void setHighType(u32 kind);

    bool getBypass() const { return mBypass; }
    bool getEnable() const { return mEnable; }
    bool getBandEnable(u32 band) const { return band < BANDS && (mMask & (1u << band)) != 0; }
    u32 getBandMask() const { return mMask; }
    f32 getFrequency(u32 band) const { return mFreq[band]; }
    f32 getGain(u32 band) const { return mGain[band]; }
    f32 getQ(u32 band) const { return mQ[band]; }
    u32 getLowType() const { return mLowType; }
    u32 getHighType() const { return mHighType; }
    // Row r (b0, b1, b2, then the feedback factors of y[n-1] and y[n-2]).
    f32 getCoefficient(u32 row, u32 band) const { return mCoef[row][band]; }

    bool isActive() const { return !mBypass && mEnable && mMask != 0; }
    void process(f32* samples, u32 frames);
    void processSingleBand(f32* samples, u32 frames, u32 band);
    void clearHistory();

private:
    template <u32 Band> bool getBandEnableOf() const { return getBandEnable(Band); }
    template <u32 Band> void setBandEnableOf(bool on) { setBandEnable(Band, on); }
    template <u32 Band> f32 getFrequencyOf() const { return mFreq[Band]; }
    template <u32 Band> void setFrequencyOf(f32 v) { setFrequency(Band, v); }
    template <u32 Band> f32 getGainOf() const { return mGain[Band]; }
    template <u32 Band> void setGainOf(f32 v) { setGain(Band, v); }
    template <u32 Band> f32 getQOf() const { return mQ[Band]; }
    template <u32 Band> void setQOf(f32 v) { setQ(Band, v); }
    template <u32 Band> void addBand(KxPropertyList& list, const char* const names[4]);

    void setBand(u32 band, bool on, f32 freq, f32 gain, f32 q);
    void computeCoefficients(u32 band);
    void setPassThrough(u32 band);
    u32 kindOf(u32 band) const;

    f32 mCoef[5][BANDS];
    f32 mHistory[MAX_CHANNELS][BANDS * 4];
    f32 mFreq[BANDS];
    f32 mGain[BANDS];
    f32 mQ[BANDS];
    u32 mChannels = 1;
    bool mBypass = false;
    bool mEnable = false;
    u32 mMask = 0;
    u32 mLowType = PEAKING;
    u32 mHighType = PEAKING;
};
