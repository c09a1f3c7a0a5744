#include "sound/effect/cSoundMultiBandEQ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

namespace {

constexpr f32 kPi = 3.14159265f;

std::vector<f32> sine(f32 hz, u32 frames, u32 channels) {
    std::vector<f32> out(frames * channels);
    for (u32 f = 0; f < frames; ++f) {
        for (u32 c = 0; c < channels; ++c) out[f * channels + c] = 0.5f * std::sin(2 * kPi * hz * f / 48000.0f);
    }
    return out;
}

f32 peak(const std::vector<f32>& s, u32 from) {
    f32 m = 0;
    for (u32 i = from; i < s.size(); ++i) m = std::fmax(m, std::fabs(s[i]));
    return m;
}

// Leaves a trace in the history without changing coefficients.
void dirty(cSoundMultiBandEQ& eq) {
    std::vector<f32> s = sine(300, 64, eq.getChannels());
    eq.process(s.data(), 64);
}

bool historyClear(cSoundMultiBandEQ& eq) {
    // A clear history makes the first output sample depend on the first
    // input only: b0 x.
    std::vector<f32> probe(eq.getChannels(), 0.25f);
    std::vector<f32> before = probe;
    eq.process(probe.data(), 1);
    u32 band = 0;
    f32 expect = before[0];
    for (band = 0; band < 4; ++band) {
        if (eq.getBandMask() == 0) break;
        expect = eq.getCoefficient(0, band) * expect;
        if (std::fabs(expect) < 1e-6f) expect = 0;
    }
    return std::fabs(probe[0] - expect) < 1e-6f;
}

TEST(cSoundMultiBandEQTest, ZeroDecibelPeakingPassesButClearsHistory) {
    cSoundMultiBandEQ eq;
    eq.setChannels(2);
    eq.setEnable(true);
    eq.setMidLowBand(true, 400, 6, 0.7f);
    dirty(eq);
    eq.setMidHighBand(true, 1000, 0, 0.7f); // second band on: clears
    EXPECT_TRUE(historyClear(eq));
    EXPECT_NEAR(eq.getCoefficient(0, 2), 1.0f, 1e-6f);
    EXPECT_NEAR(eq.getCoefficient(1, 2), -eq.getCoefficient(3, 2), 1e-6f);
    EXPECT_NEAR(eq.getCoefficient(2, 2), -eq.getCoefficient(4, 2), 1e-6f);

    cSoundMultiBandEQ flat;
    flat.setChannels(2);
    flat.setEnable(true);
    flat.setLowBand(true, cSoundMultiBandEQ::PEAKING, 100, 0, 0.7071068f);
    std::vector<f32> in = sine(440, 480, 2), out = in;
    flat.process(out.data(), 480);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 1e-4f) << i;
}

TEST(cSoundMultiBandEQTest, UnknownKindKeepsCoefficients) {
    cSoundMultiBandEQ eq;
    eq.setEnable(true);
    eq.setLowBand(true, cSoundMultiBandEQ::LOW_SHELF, 200, 6, 0.7f);
    f32 before[5];
    for (u32 r = 0; r < 5; ++r) before[r] = eq.getCoefficient(r, 0);
    eq.setLowType(cSoundMultiBandEQ::HIGH_SHELF);
    for (u32 r = 0; r < 5; ++r) EXPECT_EQ(eq.getCoefficient(r, 0), before[r]);
    EXPECT_EQ(eq.getLowType(), cSoundMultiBandEQ::HIGH_SHELF);
}

TEST(cSoundMultiBandEQTest, HistoryClearsOnlyWhereTheBandPathChanges) {
    cSoundMultiBandEQ eq;
    eq.setChannels(1);
    eq.setEnable(true);
    eq.setLowBand(true, 0, 100, 6, 0.7f);
    eq.setMidLowBand(true, 400, 6, 0.7f);
    eq.setMidHighBand(true, 1000, 6, 0.7f);
    dirty(eq);
    eq.setBandEnable(2, false); // three to two: the history stays
    EXPECT_FALSE(historyClear(eq));
    dirty(eq);
    eq.setBandEnable(1, false); // two to one: the single-band path starts
    EXPECT_TRUE(historyClear(eq));
    dirty(eq);
    eq.setBypass(true);
    eq.setBypass(false); // leaving bypass clears
    EXPECT_TRUE(historyClear(eq));
    // A disabled band holds pass-through values.
    for (u32 r = 0; r < 5; ++r) EXPECT_EQ(eq.getCoefficient(r, 1), r == 0 ? 1.0f : 0.0f);
}

TEST(cSoundMultiBandEQTest, BandResponsesMatchTheirKinds) {
    struct Case {
        u32 band, kind;
        f32 freq, gain, probeHz, low, high; // expected output peak range for a 0.5 input
    };
    const Case cases[] = {
        {0, cSoundMultiBandEQ::HIGH_PASS, 1000, 0, 100, 0.0f, 0.01f},
        {0, cSoundMultiBandEQ::HIGH_PASS, 1000, 0, 10000, 0.49f, 0.51f},
        {3, cSoundMultiBandEQ::LOW_PASS, 1000, 0, 10000, 0.0f, 0.01f},
        {3, cSoundMultiBandEQ::HIGH_SHELF, 2000, 12, 15000, 1.9f, 2.05f},
        {0, cSoundMultiBandEQ::LOW_SHELF, 2000, -12, 50, 0.12f, 0.13f},
        {1, cSoundMultiBandEQ::PEAKING, 1000, 6, 1000, 0.99f, 1.0f},
        {2, cSoundMultiBandEQ::PEAKING, 30000, 6, 23900, 0.9f, 1.01f}, // frequency cut at 23,900 Hz
    };
    for (const Case& c : cases) {
        cSoundMultiBandEQ eq;
        eq.setEnable(true);
        if (c.band == 0) eq.setLowBand(true, c.kind, c.freq, c.gain, 0.7071068f);
        if (c.band == 1) eq.setMidLowBand(true, c.freq, c.gain, 1.0f);
        if (c.band == 2) eq.setMidHighBand(true, c.freq, c.gain, 1.0f);
        if (c.band == 3) eq.setHighBand(true, c.kind, c.freq, c.gain, 0.7071068f);
        std::vector<f32> s = sine(c.probeHz, 9600, 1);
        eq.process(s.data(), 9600);
        const f32 p = peak(s, 4800);
        EXPECT_GE(p, c.low) << c.band << " " << c.kind << " " << c.probeHz;
        EXPECT_LE(p, c.high) << c.band << " " << c.kind << " " << c.probeHz;
    }
}

TEST(cSoundMultiBandEQTest, InactiveLeavesSamplesAndPropertiesReachTheSetters) {
    cSoundMultiBandEQ eq;
    eq.setMidLowBand(true, 400, 12, 1);
    std::vector<f32> s = sine(400, 480, 1), in = s;
    eq.process(s.data(), 480); // not enabled
    EXPECT_EQ(s, in);
    EXPECT_FALSE(eq.isActive());

    KxPropertyList list;
    eq.buildPropertyList(list);
    EXPECT_EQ(list.count(), 20u);
    KxProperty* gain = list.find(KX_PROP_TYPE_F32, "MidLowGain");
    ASSERT_NE(gain, nullptr);
    const f32 before = eq.getCoefficient(0, 1);
    gain->setF32(0.0f); // through the setter: an enabled band recomputes
    EXPECT_EQ(eq.getGain(1), 0.0f);
    EXPECT_NE(eq.getCoefficient(0, 1), before);
}

} // namespace
