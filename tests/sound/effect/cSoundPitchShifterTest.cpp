#include "sound/effect/cSoundPitchShifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr u32 kBlock = cSoundPitchShifter::BLOCK;

// Runs `blocks` blocks of a sine of `hz` through the unit and returns input
// and output one after the other.
struct Played {
    std::vector<f32> in, out;
};
Played play(cSoundPitchShifter& unit, f64 hz, u32 blocks) {
    Played r;
    std::vector<f32> block(kBlock);
    for (u32 b = 0; b < blocks; ++b) {
        for (u32 i = 0; i < kBlock; ++i) {
            block[i] = static_cast<f32>(0.5 * std::sin(2 * 3.14159265358979 * hz * (b * kBlock + i) / 48000.0));
        }
        r.in.insert(r.in.end(), block.begin(), block.end());
        unit.process(block.data());
        r.out.insert(r.out.end(), block.begin(), block.end());
    }
    return r;
}

u32 zeroCrossings(const std::vector<f32>& v, size_t from, size_t to) {
    u32 n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (v[i - 1] < 0) != (v[i] < 0);
    return n;
}

TEST(SoundPitchShifterTest, ShiftsRoundToWholeSemitonesWithinAnOctave) {
    cSoundPitchShifter unit;
    struct Case {
        s32 cents, shift;
        u32 stretched;
    };
    for (const Case c : {Case{49, 0, 480}, Case{50, 100, 509}, Case{-50, -100, 453}, Case{149, 100, 509},
                         Case{1300, 1200, 960}, Case{-1250, -1200, 240}, Case{0, 0, 480}}) {
        unit.setShift(c.cents);
        EXPECT_EQ(unit.getShift(), c.shift) << c.cents;
        EXPECT_EQ(unit.getStretched(), c.stretched) << c.cents;
    }
}

TEST(SoundPitchShifterTest, NoShiftDelaysTheSignalUnchanged) {
    cSoundPitchShifter unit;
    Played r = play(unit, 440.0, 12);
    for (size_t i = 0; i < 4 * kBlock; ++i) ASSERT_EQ(r.out[i], 0.0f) << i; // silence until output exists
    const size_t delay = 2 * kBlock;
    for (size_t i = 4 * kBlock; i < r.out.size(); ++i) ASSERT_NEAR(r.out[i], r.in[i - delay], 1e-6f) << i;

    unit.reset(); // history and output cleared: silence again
    std::vector<f32> block(kBlock, 0.25f);
    unit.process(block.data());
    EXPECT_EQ(unit.getBlockCount(), 1u);
    for (f32 v : block) ASSERT_EQ(v, 0.0f);
}

TEST(SoundPitchShifterTest, AnOctaveUpOrDownScalesTheFrequency) {
    for (s32 cents : {1200, -1200, 700}) {
        cSoundPitchShifter unit;
        unit.setShift(cents);
        Played r = play(unit, 960.0, 60); // a period of 50 samples, the one the unit keeps
        const size_t from = 10 * kBlock, to = r.out.size();
        const f64 ratio = static_cast<f64>(zeroCrossings(r.out, from, to)) / zeroCrossings(r.in, from, to);
        EXPECT_NEAR(ratio, std::pow(2.0, cents / 1200.0), 0.08) << cents;
        f32 peak = 0;
        for (size_t i = from; i < to; ++i) peak = std::fmax(peak, std::fabs(r.out[i]));
        EXPECT_GT(peak, 0.3f) << cents;
        EXPECT_LT(peak, 0.6f) << cents;
    }
}

} // namespace
