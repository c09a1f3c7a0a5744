#include "sound/system/SoundPcmVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/native/NativeVoicePool.h"
#include "sound/support/ManualSound.h"

namespace {

using Pcm = sSound::NativePcmVoice;
constexpr u64 kOwner = 7;
constexpr u64 kOther = 9;
constexpr u32 kMiB = 1u << 20;

class SoundPcmVoiceTest : public ::testing::Test {
protected:
    sSound& s() { return *mSound.p; }
    Pcm& native() { return s().getNativeVoicePool()->mPcm; }
    sSound::PcmVoice& voice() { return s().getPcmVoice(); }
    // Opens a 16-bit voice of `channels` for the owner.
    void open(u32 channels) {
        s().openPcmVoice(kOwner, 16);
        s().setPcmVoiceChannels(kOwner, channels);
        s().setPcmVoiceVolume(kOwner, 1.0f, false);
    }
    void write(u32 bytes, u64 owner = kOwner) {
        mData.assign(bytes, 0x11);
        s().writePcmVoice(owner, mData.data(), bytes);
    }
    u32 queued() { return native().getSourceVoice()->state().buffersQueued; }

    kxtest::ManualSound mSound;
    std::vector<u8> mData;
};

TEST_F(SoundPcmVoiceTest, OneOwnerAtATime) {
    open(1);
    s().startPcmVoice(kOwner);
    ASSERT_EQ(voice().mState, sSound::Voice::PLAYING);
    s().openPcmVoice(kOther, 16); // taken
    EXPECT_EQ(voice().mOwnerKey, kOwner);
    // Everyone else's calls do nothing; the room query answers them yes.
    write(4096, kOther);
    EXPECT_EQ(native().getWritePosition(), 0u);
    EXPECT_TRUE(s().hasPcmVoiceRoom(kOther, 1));
    EXPECT_FALSE(s().isPcmVoicePlaying(kOther));
    s().closePcmVoice(kOther);
    EXPECT_EQ(voice().mState, sSound::Voice::PLAYING);
    s().closePcmVoice(kOwner);
    EXPECT_EQ(voice().mState, sSound::Voice::IDLE);
    EXPECT_EQ(native().getSourceVoice(), nullptr);
    EXPECT_EQ(voice().mOwnerKey, kOwner); // still recorded after the close
    s().openPcmVoice(kOther, 24);
    EXPECT_EQ(voice().mOwnerKey, kOther);
    EXPECT_EQ(voice().mBitsPerSample, 24u);
    s().closePcmVoice(kOther);
    s().openPcmVoice(kOwner, 20); // not a depth it takes
    EXPECT_EQ(voice().mBitsPerSample, 16u);
}

TEST_F(SoundPcmVoiceTest, DataBeforeTheStartWaitsUpToOneAndAHalfMiB) {
    open(2);
    write(kMiB);
    EXPECT_TRUE(s().hasPcmVoiceRoom(kOwner, 1));
    write(kMiB / 2 + 1); // would reach past 1.5 MiB: dropped whole
    EXPECT_TRUE(native().isOverflowing());
    EXPECT_EQ(native().getWritePosition(), kMiB);
    EXPECT_FALSE(s().hasPcmVoiceRoom(kOwner, 1));
    write(kMiB / 4); // fits
    EXPECT_FALSE(native().isOverflowing());
    EXPECT_TRUE(s().hasPcmVoiceRoom(kOwner, 1));
    s().startPcmVoice(kOwner);
    ASSERT_NE(native().getSourceVoice(), nullptr);
    EXPECT_EQ(native().getLastSubmitted().data, native().getRing());
    EXPECT_EQ(native().getLastSubmitted().bytes, kMiB + kMiB / 4);
    EXPECT_EQ(native().getSubmittedPosition(), native().getWritePosition());
    EXPECT_TRUE(s().isPcmVoicePlaying(kOwner));
}

TEST_F(SoundPcmVoiceTest, AWriteAcrossTheRingsEndIsSubmittedInRingOrder) {
    open(2);
    s().startPcmVoice(kOwner);
    for (u32 i = 0; i < 5; ++i) write(kMiB);
    const u32 before = queued();
    write(kMiB + kMiB / 2); // the last MiB of the ring, then half a MiB at its start
    EXPECT_EQ(queued(), before + 2);
    EXPECT_EQ(native().getLastSubmitted().data, native().getRing());
    EXPECT_EQ(native().getLastSubmitted().bytes, kMiB / 2);
    EXPECT_EQ(native().getWritePosition(), kMiB / 2);
    EXPECT_EQ(native().getSubmittedPosition(), kMiB / 2);
    // A write longer than the ring is cut to the ring.
    write(Pcm::RING_BYTES + 4096);
    EXPECT_EQ(native().getWritePosition(), kMiB / 2);
}

TEST_F(SoundPcmVoiceTest, LevelsByChannelCountWithoutAClamp) {
    open(1);
    s().setPcmVoiceVolume(kOwner, 12.0f, true);
    s().startPcmVoice(kOwner);
    EXPECT_NEAR(voice().mVolume, 3.981f, 1e-3f);
    const f32* m = native().getPlatformMatrix();
    for (u32 d = 0; d < 8; ++d) EXPECT_EQ(m[d], d == 2 ? voice().mVolume : 0.0f) << d; // the centre only
    s().setPcmVoiceVolume(kOwner, -96.0f, true);
    s().updatePcmVoice();
    EXPECT_EQ(native().getPlatformMatrix()[2], 0.0f);
    s().closePcmVoice(kOwner);

    open(2);
    s().setPcmVoiceVolume(kOwner, 0.5f, false);
    s().startPcmVoice(kOwner);
    EXPECT_EQ(native().getPlatformMatrix()[0], 0.5f);     // left on output 0
    EXPECT_EQ(native().getPlatformMatrix()[1 + 2], 0.5f); // right on output 1
    EXPECT_EQ(native().getPlatformMatrix()[1], 0.0f);
}

} // namespace
