#include "sound/native/NativeSystemXAudio2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/effect/cSoundMultiBandEQ.h"
#include "sound/effect/cSoundPitchShifter.h"
#include "sound/source/rSoundSource.h"
#include "sound/support/ManualSound.h"

namespace {

using nAudio::DeviceInfo;
using nAudio::kQuantumFrames;

class NativeSystemTest : public ::testing::Test {
protected:
    void TearDown() override { holder.reset(); }
    void start(u32 deviceChannels, u32 outputChannels = 6) {
        holder.reset();
        holder = std::make_unique<kxtest::ManualSound>(deviceChannels, outputChannels);
        sound.p = holder->p;
        native = &holder->native();
    }
    // Plays `frames` of 16-bit PCM `value` on channel `channel` of a source
    // that feeds the main submix (or `target`), and returns the mixed quanta.
    std::vector<f32> play(u32 channel, s16 value, nAudio::Voice* target = nullptr, u32 quanta = 1, f32 hz = 0) {
        const u32 c = sound.p->mOutputChannels;
        pcm.assign(static_cast<size_t>(kQuantumFrames) * quanta * c, 0);
        for (size_t f = 0; f < kQuantumFrames * quanta; ++f) {
            pcm[f * c + channel] = static_cast<s16>(value * std::cos(2 * 3.14159265 * hz * f / 48000.0));
        }
        nAudio::SourceFormat format;
        format.channels = c;
        nAudio::Voice& to = target != nullptr ? *target : native->getMainSubmix();
        source = native->getEngine().createSourceVoice(format, 2.0f, nullptr, {to});
        std::vector<f32> identity(static_cast<size_t>(c) * c, 0.0f);
        for (u32 i = 0; i < c; ++i) identity[i * c + i] = 1.0f;
        source.setOutputMatrix(to, c, c, identity.data());
        nAudio::Buffer buffer;
        buffer.data = pcm.data();
        buffer.bytes = static_cast<u32>(pcm.size() * 2);
        buffer.endOfStream = true;
        source.submit(buffer);
        source.start();
        std::vector<f32> out;
        const u32 m = native->getMasterChannels();
        std::vector<f32> quantum(static_cast<size_t>(kQuantumFrames) * m);
        for (u32 q = 0; q < quanta; ++q) {
            EXPECT_TRUE(native->getEngine().renderQuantum(quantum.data()));
            out.insert(out.end(), quantum.begin(), quantum.end());
        }
        source.destroy();
        return out;
    }
    std::unique_ptr<kxtest::ManualSound> holder;
    struct {
        sSound* p = nullptr;
    } sound;
    sSound::NativeSystemXAudio2* native = nullptr;
    nAudio::SourceVoice source;
    std::vector<s16> pcm;
};

TEST_F(NativeSystemTest, MasterChannelsFollowTheDevice) {
    const u32 cases[][2] = {{4, 2}, {6, 6}, {7, 7}, {8, 8}, {10, 8}};
    for (const auto& c : cases) {
        start(c[0]);
        EXPECT_TRUE(native->isEngineReady()) << c[0];
        EXPECT_EQ(native->getMasterChannels(), c[1]) << c[0];
        EXPECT_EQ(sound.p->mDeviceCount, 1u);
        EXPECT_EQ(sound.p->mDefaultDeviceId, "speakers");
        holder.reset();
    }
}

TEST_F(NativeSystemTest, DownMixMatricesReachTheOutput) {
    start(2);
    std::vector<f32> out = play(2, 16384); // centre at 0.5
    EXPECT_NEAR(out[100 * 2], 0.5f * 0.70795f, 1e-4f);
    EXPECT_NEAR(out[100 * 2 + 1], 0.5f * 0.70795f, 1e-4f);
    holder.reset();

    start(8, 8); // 8 to 8: surround and enhance pairs swap places
    out = play(6, 16384);
    for (u32 ch = 0; ch < 8; ++ch) EXPECT_NEAR(out[100 * 8 + ch], ch == 4 ? 0.5f : 0.0f, 1e-4f) << ch;
    holder.reset();

    start(7); // no matrix for 7 outputs: silence
    out = play(0, 16384);
    for (f32 v : out) ASSERT_EQ(v, 0.0f);
}

TEST_F(NativeSystemTest, AnEqBandShapesTheAuxiliaryPath) {
    start(6);
    SoundEffectParams params;
    params.kind = 1;
    params.index = 0; // auxiliary EQ 0
    params.words[0] = 2; // MidLow only
    const f32 band[3] = {1000.0f, 12.0f, 1.0f};
    std::memcpy(&params.words[1 + 4 + 1], band, sizeof(band));
    native->setEffectParams(params);
    EXPECT_TRUE(native->getEq(1)->isActive());
    SoundEffectParams back;
    back.kind = 1;
    back.index = 0;
    native->getEffectParams(back);
    EXPECT_EQ(back.words[0], 2u);
    EXPECT_EQ(std::memcmp(&back.words[6], band, sizeof(band)), 0);

    // +12 dB at the band's centre, nearly nothing far below it.
    std::vector<f32> out = play(0, 4096, &native->getAuxSubmix(0), 6, 1000.0f);
    f32 peak = 0;
    for (size_t f = 3 * kQuantumFrames; f < 6 * kQuantumFrames; ++f) peak = std::fmax(peak, std::fabs(out[f * 6]));
    EXPECT_NEAR(peak, 0.125f * 3.981f, 0.01f);
    out = play(0, 4096, &native->getAuxSubmix(0), 6, 50.0f);
    peak = 0;
    for (size_t f = 3 * kQuantumFrames; f < 6 * kQuantumFrames; ++f) peak = std::fmax(peak, std::fabs(out[f * 6]));
    EXPECT_NEAR(peak, 0.125f, 0.01f);
}

TEST_F(NativeSystemTest, ReverbSlotsSendsAndPresets) {
    start(6);
    EXPECT_EQ(native->getReverbState(0), 0);
    EXPECT_EQ(native->getReverbState(1), -1);
    EXPECT_EQ(native->getReverbState(7), -1);
    for (u32 ch : {2u, 3u}) {
        native->setReverbSendChannel(0, ch, true); // centre and LFE stay off
        EXPECT_FALSE(native->isReverbSendChannel(0, ch));
    }
    native->setReverbSendChannel(0, 4, false);
    EXPECT_FALSE(native->isReverbSendChannel(0, 4));
    EXPECT_TRUE(native->isReverbSendChannel(0, 5));

    SoundEffectParams p;
    p.kind = 0;
    p.index = 2; // created on demand
    f32 mix = 0.5f;
    std::memcpy(&p.words[0], &mix, 4);
    p.words[1] = static_cast<u32>(-1000);
    native->setEffectParams(p);
    EXPECT_EQ(native->getReverbState(2), 0);
    SoundEffectParams back;
    back.kind = 0;
    back.index = 2;
    native->getEffectParams(back);
    EXPECT_EQ(static_cast<s32>(back.words[1]), -1000);
    f32 trailing[3];
    std::memcpy(trailing, &back.words[12], sizeof(trailing));
    EXPECT_EQ(trailing[0], 100.0f);
    EXPECT_EQ(trailing[1], 20000.0f);
    EXPECT_EQ(trailing[2], -400.0f);
}

TEST_F(NativeSystemTest, SendMatrixGainFollowsTheOutputChannels) {
    for (u32 c : {6u, 8u}) {
        start(c, c);
        std::vector<f32> m(c * 2, -1.0f);
        ASSERT_TRUE(native->getReverbSubmix(0).outputMatrix(native->getMasterEqSubmix(), 2, c, m.data()));
        const f32 g = c == 6 ? 1.0f : 0.8164966f;
        const f32 send[8] = {1, 1, 0, 0, 1, 1, 1, 1};
        for (u32 d = 0; d < c; ++d) {
            EXPECT_NEAR(m[d * 2 + d % 2], g * send[d], 1e-6f) << c << " " << d;
            EXPECT_EQ(m[d * 2 + (d + 1) % 2], 0.0f) << c << " " << d;
        }
        holder.reset();
    }
}

TEST_F(NativeSystemTest, CriticalErrorAndDeviceChangesRebuild) {
    start(2);
    EXPECT_FALSE(native->hasCriticalError());
    nAudio::raiseCriticalError(1);
    EXPECT_TRUE(native->hasCriticalError());
    native->resetDevice();
    EXPECT_FALSE(native->hasCriticalError());
    EXPECT_TRUE(native->isEngineReady());
    EXPECT_TRUE(native->isDeviceCheckEnabled());
    EXPECT_FALSE(sound.p->mSeRequestKill);

    // A non-default device unplugged: only the stored count changes.
    nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, 2}, {"usb", 0, 2}});
    sound.p->mDeviceCount = 2;
    nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, 2}});
    native->checkDevice();
    EXPECT_FALSE(native->isDeviceChanged());
    EXPECT_EQ(sound.p->mDeviceCount, 1u);
    // A new default device: one change, then checks stop until the rebuild.
    nAudio::setDeviceList({{"speakers", 0, 2}, {"headset", nAudio::kRoleDefaultGame, 2}});
    native->checkDevice();
    EXPECT_TRUE(native->isDeviceChanged());
    EXPECT_FALSE(native->isDeviceCheckEnabled());
    native->resetDevice();
    EXPECT_EQ(sound.p->mDefaultDeviceId, "headset");
    EXPECT_TRUE(native->isDeviceCheckEnabled());

    native->setSilenceThreshold(-59.0f);
    EXPECT_NEAR(native->getSilenceThreshold(), -59.0f, 1e-4f);
    native->setSilenceThreshold(-100.0f);
    EXPECT_EQ(native->getSilenceThreshold(), -96.0f);
}

TEST_F(NativeSystemTest, DeviceCheckThreadFindsANewDefaultDevice) {
    start(2);
    native->startDeviceCheck();
    nAudio::setDeviceList({{"speakers", 0, 2}, {"headset", nAudio::kRoleGlobalDefault, 2}});
    for (int i = 0; i < 300 && !native->isDeviceChanged(); ++i) KxThread::sleep(10);
    EXPECT_TRUE(native->isDeviceChanged());
    native->stopDeviceCheck(); // cuts the pause short
}

TEST_F(NativeSystemTest, PitchShiftUnitsExistOnlyOnRequest) {
    start(2);
    EXPECT_EQ(native->getPitchShifter(0), nullptr);
    native->setPitchShifterParams(0, 700); // nothing to set
    rSoundSourcePC mono;
    mono.mChannels = 1;
    mono.mSampleRate = 48000;
    EXPECT_FALSE(native->checkPitchShiftSource(&mono));
    EXPECT_FALSE(native->attachPitchShifter(0, 3));
    native->bindPitchShifter(0, &mono);
    native->lockPitchShifter(0);
    native->unlockPitchShifter(0);
    ASSERT_TRUE(native->createPitchShifters());
    for (u32 i = 0; i < 4; ++i) {
        ASSERT_NE(native->getPitchShifter(i), nullptr);
        EXPECT_TRUE(native->getPitchSubmix(i).valid());
    }
    EXPECT_EQ(native->getPitchShifter(4), nullptr);
    native->setPitchShifterParams(2, 1250);
    EXPECT_EQ(native->getPitchShifter(2)->getShift(), 1200);
    // A unit takes mono 48,000 Hz sources only.
    EXPECT_TRUE(native->checkPitchShiftSource(&mono));
    rSoundSourcePC stereo;
    stereo.mChannels = 2;
    stereo.mSampleRate = 48000;
    EXPECT_FALSE(native->checkPitchShiftSource(&stereo));
    mono.mSampleRate = 44100;
    EXPECT_FALSE(native->checkPitchShiftSource(&mono));
    EXPECT_TRUE(native->attachPitchShifter(1, 3));
    EXPECT_TRUE(native->isPitchAttached());
    EXPECT_EQ(native->getPitchVoice(), 3);
    std::vector<f32> block(cSoundPitchShifter::BLOCK, 0.25f);
    native->getPitchShifter(1)->process(block.data());
    native->bindPitchShifter(1, &mono);
    EXPECT_EQ(native->getPitchShifter(1)->getBlockCount(), 0u);
    native->destroyPitchShifters();
    EXPECT_EQ(native->getPitchShifter(2), nullptr);
    EXPECT_FALSE(native->getPitchSubmix(2).valid());
    ASSERT_TRUE(native->createPitchShifters()); // left for the teardown to free
}

TEST(NativeSystemBaseTest, DefaultsOfTheBase) {
    kxtest::ManualSound sound;
    sound.p->setSeMasterVol(0.5f, false);
    sound.p->setTotalMasterVol(0.5f, false);
    sSound::NativeSystem base(*sound.p);
    EXPECT_EQ(base.getReverbState(0), -1);
    EXPECT_EQ(base.getKind(), 0u);
    EXPECT_EQ(base.getMasterChannels(), 0u);
    EXPECT_EQ(base.getSilenceThreshold(), -96.0f);
    EXPECT_EQ(base.getCategoryVolume(0), 0.25f);
    EXPECT_EQ(base.getCategoryVolume(1), 0.5f);
    EXPECT_EQ(base.getCategoryVolume(6), 0.0f);
    EXPECT_FALSE(base.isDeviceChanged());
}

} // namespace
