#include "sound/effect/cSoundLevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/effect/cSoundMasterStage.h"

namespace {

// Constant levels per channel give that RMS exactly.
std::vector<f32> constant(const std::vector<f32>& dbs, u32 frames) {
    std::vector<f32> out;
    for (u32 f = 0; f < frames; ++f) {
        for (f32 db : dbs) out.push_back(std::pow(10.0f, db / 20.0f));
    }
    return out;
}

TEST(cLevelMeterTest, LevelsCoverTheLastThirtyBlocks) {
    cLevelMeter meter;
    EXPECT_EQ(meter.getChannels(), 6u);
    EXPECT_EQ(meter.getMonoLevel(), -96.0f);
    // 30 blocks of -20 dB arriving in uneven pieces, then silence.
    std::vector<f32> loud = constant({-20.0f}, 14400);
    meter.accumulate(loud.data(), 1000, 1);
    meter.accumulate(loud.data() + 1000, 13400, 1);
    meter.computeLevels();
    EXPECT_NEAR(meter.getMonoLevel(), -20.0f, 0.01f);
    std::vector<f32> quiet(480 * 15, 0.0f);
    meter.accumulate(quiet.data(), static_cast<u32>(quiet.size()), 1);
    meter.computeLevels();
    EXPECT_NEAR(meter.getMonoLevel(), -20.0f - 20.0f * std::log10(std::sqrt(2.0f)), 0.01f);
    meter.accumulate(quiet.data(), static_cast<u32>(quiet.size()), 1);
    meter.computeLevels();
    // What the running sums keep of the old blocks is rounding only.
    EXPECT_LT(meter.getMonoLevel(), -80.0f);
    // Another channel count starts over.
    std::vector<f32> stereo = constant({-6.0f, -12.0f}, 480);
    meter.accumulate(stereo.data(), 480, 2);
    meter.computeLevels();
    EXPECT_EQ(meter.getChannels(), 2u);
    EXPECT_NEAR(meter.getStereoLevels()[0], -6.0f - 20 * std::log10(std::sqrt(30.0f)), 0.01f);
}

TEST(cSoundLevelMeterTest, SilenceQueryComparesTheMeanLevel) {
    struct Case {
        std::vector<f32> dbs;
        f32 threshold;
        bool below;
    };
    const Case cases[] = {
        {{-50.0f, -70.0f}, -59.0f, true}, // mean -60
        {{-50.0f, -70.0f}, -61.0f, false},
        {{-40.0f}, -39.0f, true},
        {{-10, -10, -10, -10, -10, -40}, -14.0f, true}, // mean -15
        {{-10, -10, -10, -10}, -1.0f, false},            // four channels: threshold > 0
        {{-10, -10, -10, -10}, 1.0f, true},
    };
    for (const Case& c : cases) {
        cSoundLevelMeter meter;
        meter.enable(true, static_cast<u32>(c.dbs.size()));
        std::vector<f32> s = constant(c.dbs, 14400);
        meter.accumulate(s.data(), 14400, static_cast<u32>(c.dbs.size()));
        EXPECT_EQ(cSoundLevelMeter::silenceQuery(&meter, 480, c.threshold), c.below ? 0 : 1) << c.threshold;
    }
    cSoundLevelMeter meter;
    EXPECT_EQ(meter.framesPerBlock(), 480u);
    EXPECT_EQ(cSoundLevelMeter::silenceQuery(&meter, 480, -59.0f), -1); // not enabled
    meter.enable(true, 2);
    EXPECT_EQ(cSoundLevelMeter::silenceQuery(&meter, 479, -59.0f), -1);
    EXPECT_EQ(cSoundLevelMeter::silenceQuery(nullptr, 4800, -59.0f), -1);
}

TEST(cSoundLevelMeterTest, EnableResetsOnTheNextBuffer) {
    cSoundLevelMeter meter;
    meter.enable(true, 1);
    std::vector<f32> s = constant({-20.0f}, 14400);
    meter.accumulate(s.data(), 14400, 1);
    meter.enable(true, 1);
    EXPECT_FALSE(cSoundLevelMeter::silenceQuery(&meter, 480, -30.0f) == 0); // old level until then
    std::vector<f32> quiet(480, 0.0f);
    meter.accumulate(quiet.data(), 480, 1);
    EXPECT_EQ(cSoundLevelMeter::silenceQuery(&meter, 480, -30.0f), 0);
}

TEST(cSoundMasterStageTest, BothStartOffAndPassTheMix) {
    cSoundCompressor compressor;
    cSoundClipper clipper;
    std::vector<f32> s = {1.5f, -2.0f, 0.25f, 0.0f}, in = s;
    compressor.process(s.data(), 2, 2);
    clipper.process(s.data(), 2, 2);
    EXPECT_EQ(s, in);
    EXPECT_FALSE(compressor.isEnabled());
    EXPECT_FALSE(clipper.isEnabled());
    compressor.setParams(-96.0f, 2.0f, 0.01f, 0.5f, -6.0f);
    EXPECT_EQ(compressor.getThreshold(), 0.0f);
    EXPECT_NEAR(compressor.getOutput(), 0.501187f, 1e-5f);
    EXPECT_EQ(compressor.getAttackFactor(), 0.0f);
    EXPECT_NEAR(compressor.getReleaseFactor(), 1.0f - 0.020833334f / 0.5f, 1e-6f);
    clipper.setParams(-6.0f, -3.0f);
    clipper.setEnable(true);
    clipper.process(s.data(), 2, 2);
    EXPECT_NEAR(s[0], 0.501187f * 1.412538f, 1e-4f);
    EXPECT_NEAR(s[2], 0.25f * 1.412538f, 1e-4f);
}

} // namespace
