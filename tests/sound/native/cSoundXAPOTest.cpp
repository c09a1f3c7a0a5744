#include "sound/native/cSoundXAPO.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/Engine.h"
#include "sound/effect/cSoundLevelMeter.h"

namespace {

using namespace nAudio;

class VoiceEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        setOutput(Output::Step);
        setDeviceList({{"speakers", kRoleGlobalDefault, 2}});
        ASSERT_TRUE(engine.create());
        master = engine.createMasteringVoice(2, {});
        ASSERT_TRUE(master.valid());
        source = engine.createSourceVoice(SourceFormat{}, 2.0f, nullptr, {master});
        ASSERT_TRUE(source.valid());
        const f32 levels[2] = {1.0f, 0.0f};
        ASSERT_TRUE(source.setOutputMatrix(master, 1, 2, levels));
    }
    void TearDown() override {
        source.destroy();
        master.destroy();
        engine.release();
        setDeviceList({});
        setOutput(Output::Sdl);
    }
    // Queues a constant 0.5 and renders one quantum; the left output.
    std::vector<f32> playHalf() {
        Buffer buffer;
        buffer.data = mPcm.data();
        buffer.bytes = static_cast<u32>(mPcm.size() * 2);
        buffer.endOfStream = true;
        EXPECT_TRUE(source.submit(buffer));
        EXPECT_TRUE(source.start());
        std::vector<f32> out(kQuantumFrames * 2);
        EXPECT_TRUE(engine.renderQuantum(out.data()));
        std::vector<f32> left(kQuantumFrames);
        for (u32 f = 0; f < kQuantumFrames; ++f) left[f] = out[f * 2];
        return left;
    }
    Engine engine;
    Voice master;
    SourceVoice source;
    std::vector<s16> mPcm = std::vector<s16>(kQuantumFrames, 16384);
};

TEST_F(VoiceEffectTest, FilterTakesItsBlockOnTheSourceVoice) {
    cSoundFilterXAPO filter;
    ASSERT_TRUE(source.setEffectChain({{filter.handle(), true, 1}}));
    filter.attach(1);
    cSoundVoiceFilter::Block block;
    block.mOn = 1;
    block.mType = 0; // one-pole low-pass
    block.mFrequency = 500;
    ASSERT_TRUE(filter.setParameters(&block, sizeof(block)));
    const std::vector<f32> left = playHalf();
    EXPECT_EQ(filter.block(), block);
    // The low-pass rises towards the step instead of passing it.
    EXPECT_LT(left[0], 0.1f);
    EXPECT_GT(left[kQuantumFrames - 1], left[0]);
    EXPECT_LT(left[kQuantumFrames - 1], 0.5f);
}

TEST_F(VoiceEffectTest, MeterHandsValidBuffersToItsHolder) {
    cSoundLevelMeter holder;
    holder.enable(true, 1);
    cSoundMeterXAPO meter;
    meter.bind(&holder);
    ASSERT_TRUE(source.setEffectChain({{meter.handle(), true, 1}}));
    playHalf();
    // One block of 0.5 in the meter's 30-block window: about -21 dB.
    EXPECT_FALSE(holder.isBelow(-25.0f));
    EXPECT_TRUE(holder.isBelow(-17.0f));
    EXPECT_EQ(cSoundLevelMeter::silenceQuery(&holder, 480, -3.0f), 0);
    EXPECT_EQ(cSoundLevelMeter::silenceQuery(&holder, 479, -3.0f), -1);
}

} // namespace
