#include "platform/audio/Effect.h"
#include "platform/audio/Engine.h"
#include "platform/audio/FrameCapture.h"
#include "platform/audio/Reverb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/platform/ScratchDir.h"

namespace {

using namespace nAudio;

// Scales the buffer; remembers what it saw.
class GainEffect : public Effect {
public:
    GainEffect() : Effect(Guid{1, 2, 3}) {}
    void process(f32* samples, bool valid, u32 frames, u32 channels, bool&) override {
        sawChannels = channels;
        if (!valid) ++silentBuffers;
        for (u32 i = 0; valid && i < frames * channels; ++i) samples[i] *= gain;
    }
    f32 gain = 2.0f;
    u32 sawChannels = 0;
    int silentBuffers = 0;
};

// Takes a 20-byte block and adds its first word, as a float, to every sample.
class OffsetEffect : public Effect {
public:
    struct Block {
        f32 offset = 0;
        u32 rest[4] = {};
    };
    OffsetEffect() : Effect(Guid{4, 5, 6}, sizeof(Block)) {}
    void parameters(const void* data, u32 bytes) override {
        sawBytes = bytes;
        std::memcpy(&block, data, sizeof(block));
    }
    void process(f32* samples, bool valid, u32 frames, u32 channels, bool&) override {
        sawRate = rate();
        for (u32 i = 0; valid && i < frames * channels; ++i) samples[i] += block.offset;
    }
    Block block;
    u32 sawBytes = 0;
    u32 sawRate = 0;
};

class EndCounter : public SourceListener {
public:
    void onBufferEnd(void* context) override { ends.push_back(context); }
    std::vector<void*> ends;
};

class AudioStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        setOutput(Output::Step);
        setDeviceList({{"speakers", kRoleGlobalDefault, 2}});
        ASSERT_TRUE(engine.create());
    }
    void TearDown() override {
        engine.release();
        setDeviceList({});
        setOutput(Output::Sdl);
    }
    std::vector<f32> render() {
        std::vector<f32> out(kQuantumFrames * engine.masterChannels(), -1.0f);
        EXPECT_TRUE(engine.renderQuantum(out.data()));
        return out;
    }
    Engine engine;
};

TEST_F(AudioStepTest, MixesPcmThroughSubmixMatrixAndEffect) {
    GainEffect gain;
    Voice master = engine.createMasteringVoice(2, {{gain.handle(), true, 2}});
    ASSERT_TRUE(master.valid());
    Voice submix = engine.createSubmixVoice(1, 1, {master}, {});
    ASSERT_TRUE(submix.valid());
    const f32 levels[2] = {0.25f, 0.75f};
    ASSERT_TRUE(submix.setOutputMatrix(master, 1, 2, levels));

    std::vector<s16> pcm(kQuantumFrames * 2, 16384); // 0.5
    EndCounter counter;
    SourceVoice source = engine.createSourceVoice(SourceFormat{}, 2.0f, &counter, {submix});
    ASSERT_TRUE(source.valid());
    int tag = 7;
    Buffer buffer;
    buffer.data = pcm.data();
    buffer.bytes = static_cast<u32>(pcm.size() * 2);
    buffer.endOfStream = true;
    buffer.context = &tag;
    ASSERT_TRUE(source.submit(buffer));
    ASSERT_TRUE(source.start());

    for (int q = 0; q < 2; ++q) {
        std::vector<f32> out = render();
        for (u32 f = 0; f < kQuantumFrames; ++f) {
            ASSERT_NEAR(out[f * 2], 2 * 0.5f * 0.25f, 1e-4) << q << " " << f;
            ASSERT_NEAR(out[f * 2 + 1], 2 * 0.5f * 0.75f, 1e-4) << q << " " << f;
        }
    }
    EXPECT_EQ(gain.sawChannels, 2u);
    // With nothing left the output is zero again, not what the last call
    // left; the buffer's end is reported inside the render call.
    std::vector<f32> out = render();
    for (f32 v : out) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(counter.ends, std::vector<void*>{&tag});
    EXPECT_EQ(source.state().buffersQueued, 0u);
    source.destroy();
    submix.destroy();
    master.destroy();
}

TEST_F(AudioStepTest, SourceVoiceEffectChainTakesALargerParameterBlock) {
    Voice master = engine.createMasteringVoice(2, {});
    ASSERT_TRUE(master.valid());
    std::vector<s16> pcm(kQuantumFrames * 4, 8192); // 0.25
    SourceVoice source = engine.createSourceVoice(SourceFormat{}, 2.0f, nullptr, {master});
    ASSERT_TRUE(source.valid());
    const f32 levels[2] = {1.0f, 0.0f};
    ASSERT_TRUE(source.setOutputMatrix(master, 1, 2, levels));
    OffsetEffect offset;
    ASSERT_TRUE(source.setEffectChain({{offset.handle(), true, 1}}));
    OffsetEffect::Block block;
    block.offset = 0.5f;
    block.rest[3] = 9;
    EXPECT_FALSE(offset.setParameters(&block, 4));
    ASSERT_TRUE(offset.setParameters(&block, sizeof(block)));
    Buffer buffer;
    buffer.data = pcm.data();
    buffer.bytes = static_cast<u32>(pcm.size() * 2);
    buffer.endOfStream = true;
    ASSERT_TRUE(source.submit(buffer));
    ASSERT_TRUE(source.start());
    std::vector<f32> out = render();
    EXPECT_NEAR(out[0], 0.75f, 1e-4);
    EXPECT_EQ(offset.sawBytes, 20u);
    EXPECT_EQ(offset.block.rest[3], 9u);
    EXPECT_EQ(offset.sawRate, kSampleRate);
    // An empty chain removes the effect.
    ASSERT_TRUE(source.setEffectChain({}));
    out = render();
    EXPECT_NEAR(out[0], 0.25f, 1e-4);
    source.destroy();
    master.destroy();
}

TEST_F(AudioStepTest, EffectRegistersMatchingInPlaceFormats) {
    GainEffect gain;
    EXPECT_EQ(gain.registrationFlags(), 0x3Fu);
}

TEST_F(AudioStepTest, ReverbTakesAnI3DL2Preset) {
    Voice master = engine.createMasteringVoice(2, {});
    ASSERT_TRUE(master.valid());
    void* reverb = createReverb();
    ASSERT_NE(reverb, nullptr);
    Voice submix = engine.createSubmixVoice(2, 2, {master}, {{reverb, true, 2}});
    ASSERT_TRUE(submix.valid());
    I3DL2 preset;
    preset.room = -1000;
    preset.reverb = 200;
    EXPECT_TRUE(applyI3DL2(reverb, preset));
    EXPECT_FALSE(applyI3DL2(nullptr, preset));
    render();
    releaseEffect(reverb);
    submix.destroy();
    master.destroy();
}

TEST(AudioDevices, TestListReplacesTheLibrarysAndRestores) {
    setOutput(Output::Dummy);
    Engine engine;
    ASSERT_TRUE(engine.create());
    const std::vector<DeviceInfo> devices = {{"a", 0, 4}, {"b", kRoleDefaultGame, 10}};
    setDeviceList(devices);
    EXPECT_EQ(engine.deviceCount(), 2u);
    DeviceInfo details;
    ASSERT_TRUE(engine.deviceDetails(1, details));
    EXPECT_EQ(details.id, "b");
    EXPECT_EQ(details.channels, 10u);
    EXPECT_FALSE(engine.deviceDetails(2, details));
    setDeviceList({{"c", kRoleGlobalDefault, 6}}); // a new default device
    ASSERT_TRUE(engine.deviceDetails(0, details));
    EXPECT_EQ(details.id, "c");
    setDeviceList({});
    // The dummy driver's own list: a default device that is not named "0".
    EXPECT_GE(engine.deviceCount(), 1u);
    ASSERT_TRUE(engine.deviceDetails(0, details));
    EXPECT_EQ(details.role, kRoleGlobalDefault);
    setOutput(Output::Sdl);
}

TEST(AudioDevices, NoDeviceGivesNoMasteringVoice) {
    setOutput(Output::Step);
    Engine engine;
    ASSERT_TRUE(engine.create());
    setDeviceList({});
    setDeviceList(std::vector<DeviceInfo>{});
    // An overridden empty list cannot be told from "no override"; an engine
    // without its library has no devices.
    Engine none;
    EXPECT_EQ(none.deviceCount(), 0u);
    EXPECT_FALSE(none.createMasteringVoice(2, {}).valid());
    f32 out[kQuantumFrames * 2];
    EXPECT_FALSE(none.renderQuantum(out));
    setOutput(Output::Sdl);
}

TEST(AudioDevices, CriticalErrorReachesEveryLiveEngine) {
    Engine first, second;
    u32 seenFirst = 0, seenSecond = 0;
    first.setCriticalErrorListener([&](u32 e) { seenFirst = e; });
    second.setCriticalErrorListener([&](u32 e) { seenSecond = e; });
    raiseCriticalError(0x88890004);
    EXPECT_EQ(seenFirst, 0x88890004u);
    EXPECT_EQ(seenSecond, 0x88890004u);
}

// The data size a WAV file's header names, checked against the file's length
// and against whole stereo quanta.
u32 expectWholeStereoQuanta(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return 0;
    u8 header[44] = {};
    const size_t read = std::fread(header, 1, 44, f);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    EXPECT_EQ(read, 44u);
    EXPECT_EQ(std::memcmp(header, "RIFF", 4), 0);
    u32 dataBytes;
    std::memcpy(&dataBytes, header + 40, 4);
    EXPECT_EQ(dataBytes, static_cast<u32>(size - 44));
    EXPECT_EQ(dataBytes % (kQuantumFrames * 2 * 4), 0u);
    return dataBytes;
}

TEST(AudioWav, WriterTapRecordsTheMix) {
    ScratchDir dir;
    std::string path = dir.host("mix.wav");
    setOutput(Output::Wav, path);
    {
        Engine engine;
        ASSERT_TRUE(engine.create());
        Voice master = engine.createMasteringVoice(2, {});
        ASSERT_TRUE(master.valid());
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        master.destroy();
        engine.release();
    }
    setOutput(Output::Sdl);
    const u32 dataBytes = expectWholeStereoQuanta(path);
    EXPECT_GT(dataBytes, 0u);
}

// The tap is opened and closed on the calling thread while the engine's output
// thread writes quanta into it; the last file still agrees with its header.
TEST(AudioWav, TapOpensAndClosesWhileTheOutputThreadWrites) {
    ScratchDir dir;
    const std::string path = dir.host("tap.wav");
    WavWriter tap;
    const std::vector<f32> quantum(kQuantumFrames * 2, 0.25f);
    std::atomic<bool> stop{false};
    std::thread output([&] {
        while (!stop) tap.write(quantum.data(), kQuantumFrames);
    });
    bool opened = true;
    for (int round = 0; round < 20 && opened; ++round) {
        opened = tap.open(path, 2, kSampleRate);
        tap.close();
    }
    stop = true;
    output.join();
    ASSERT_TRUE(opened);
    expectWholeStereoQuanta(path);
}

// The samples of a float WAV file the frame capture wrote, and its header's rate and channels.
struct WavSamples {
    u32 rate = 0;
    u32 channels = 0;
    std::vector<f32> samples;
};
WavSamples readFloatWav(const std::string& path) {
    WavSamples wav;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return wav;
    u8 header[44] = {};
    if (std::fread(header, 1, 44, f) == 44) {
        u16 channels = 0;
        u32 bytes = 0;
        std::memcpy(&channels, header + 22, 2);
        std::memcpy(&wav.rate, header + 24, 4);
        std::memcpy(&bytes, header + 40, 4);
        wav.channels = channels;
        wav.samples.resize(bytes / 4);
        wav.samples.resize(std::fread(wav.samples.data(), 4, wav.samples.size(), f));
    }
    std::fclose(f);
    return wav;
}

// Frames before the engine has a mastering voice are silence; from then on
// the file holds the mix, as long as the frames shown to the next quantum,
// a mono mix on both sides.
TEST(AudioFrameCapture, KeepsTheMixInStepWithTheFrames) {
    ScratchDir dir;
    const std::string path = dir.host("audio.wav");
    setDeviceList({{"speakers", kRoleGlobalDefault, 1}});
    FrameCapture capture;
    ASSERT_TRUE(capture.open(path, 30));
    EXPECT_EQ(output(), Output::Step);
    capture.advanceTo(3); // no engine yet
    std::vector<s16> pcm(kQuantumFrames * 8, 16384);
    {
        Engine engine;
        ASSERT_TRUE(engine.create());
        Voice master = engine.createMasteringVoice(1, {});
        ASSERT_TRUE(master.valid());
        SourceVoice source = engine.createSourceVoice(SourceFormat{}, 2.0f, nullptr, {master});
        ASSERT_TRUE(source.valid());
        Buffer buffer;
        buffer.data = pcm.data();
        buffer.bytes = static_cast<u32>(pcm.size() * 2);
        ASSERT_TRUE(source.submit(buffer));
        ASSERT_TRUE(source.start());
        capture.advanceTo(5);
        source.destroy();
        master.destroy();
    }
    capture.advanceTo(7); // the engine gone again
    capture.close();
    setDeviceList({});
    setOutput(Output::Sdl);

    const WavSamples wav = readFloatWav(path);
    EXPECT_EQ(wav.rate, kSampleRate);
    ASSERT_EQ(wav.channels, 2u);
    const size_t frames = wav.samples.size() / 2;
    const size_t perFrame = kSampleRate / 30;
    EXPECT_GE(frames, 7 * perFrame);
    EXPECT_LT(frames, 7 * perFrame + kQuantumFrames);
    for (size_t i = 0; i < 3 * perFrame; ++i) ASSERT_EQ(wav.samples[i * 2], 0.0f) << i;
    // Frames 4 and 5 mix the source: a whole number of quanta from frame 3's end.
    for (size_t i = 3 * perFrame; i < 5 * perFrame; ++i) {
        ASSERT_NEAR(wav.samples[i * 2], 0.5f, 1e-4) << i;
        ASSERT_EQ(wav.samples[i * 2 + 1], wav.samples[i * 2]) << i;
    }
    for (size_t i = 5 * perFrame + kQuantumFrames; i < frames; ++i) ASSERT_EQ(wav.samples[i * 2], 0.0f) << i;
}

} // namespace
