#include "sound/effect/cSoundVoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Block = cSoundVoiceFilter::Block;

// The RMS of a mono sine of `hz` after the filter, over its second half.
f32 gainAt(const Block& block, f32 hz) {
    cSoundVoiceFilter filter;
    filter.lock(1, 48000);
    filter.setBlock(block);
    std::vector<f32> s(9600);
    for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(6.2831853f * hz * static_cast<f32>(i) / 48000.0f);
    filter.process(s.data(), static_cast<u32>(s.size()), 1, true);
    f32 sum = 0;
    for (size_t i = s.size() / 2; i < s.size(); ++i) sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<f32>(s.size() / 2)) / 0.70710677f;
}

TEST(cSoundVoiceFilterTest, TypesShapeTheirBands) {
    struct Case {
        const char* name;
        Block block;
        f32 hz, low, high;
    };
    const Case cases[] = {
        {"one-pole low-pass passes lows", {1, 0, 1000, 0, 0}, 50, 0.9f, 1.01f},
        {"one-pole low-pass cuts highs", {1, 0, 1000, 0, 0}, 12000, 0.0f, 0.3f},
        {"low-pass passes lows", {1, 5, 1000, 0, 0}, 100, 0.95f, 1.05f},
        {"low-pass cuts highs", {1, 5, 1000, 0, 0}, 10000, 0.0f, 0.02f},
        {"high-pass cuts lows", {1, 3, 2000, 0, 0}, 100, 0.0f, 0.01f},
        {"peaking lifts its centre by 12 dB", {1, 1, 1000, 12, 2}, 1000, 3.8f, 4.2f},
        {"low shelf lifts the lows", {1, 2, 500, 6, 0}, 50, 1.9f, 2.05f},
        {"high shelf cuts the highs", {1, 4, 2000, -6, 0}, 15000, 0.45f, 0.55f},
        {"a frequency past Nyquist is held below it", {1, 5, 60000, 0, 0}, 1000, 0.95f, 1.05f},
    };
    for (const Case& c : cases) {
        const f32 g = gainAt(c.block, c.hz);
        EXPECT_GE(g, c.low) << c.name;
        EXPECT_LE(g, c.high) << c.name;
    }
    // High-pass and low-pass ignore the gain and Q.
    EXPECT_FLOAT_EQ(gainAt({1, 5, 1000, 0, 0}, 3000), gainAt({1, 5, 1000, 20, 9}, 3000));
    EXPECT_FLOAT_EQ(gainAt({1, 3, 1000, 0, 0}, 300), gainAt({1, 3, 1000, -20, 0.5f}, 300));
    EXPECT_TRUE(std::isfinite(gainAt({1, 1, 1000, 6, 0}, 1000))); // Q 0 stays finite
}

TEST(cSoundVoiceFilterTest, LeavesBuffersAloneWhenItMustNot) {
    cSoundVoiceFilter filter;
    filter.lock(2, 48000);
    std::vector<f32> s(64, 0.5f);
    const std::vector<f32> original = s;
    filter.process(s.data(), 32, 2, true); // off
    filter.setBlock({1, 5, 200, 0, 0});
    filter.process(s.data(), 64, 1, true); // another channel count
    filter.process(s.data(), 32, 2, false); // not flagged valid
    EXPECT_EQ(s, original);
    filter.process(s.data(), 32, 2, true);
    EXPECT_NE(s, original);
    // Tiny results become 0.
    cSoundVoiceFilter fresh;
    fresh.lock(2, 48000);
    fresh.setBlock({1, 5, 200, 0, 0});
    std::vector<f32> tiny(64, 1e-8f);
    fresh.process(tiny.data(), 32, 2, true);
    for (f32 v : tiny) EXPECT_EQ(v, 0.0f);
}

} // namespace
