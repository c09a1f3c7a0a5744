#include "sound/system/sSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "app/support/TestedMain.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "sound/support/ManualSound.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"

namespace {

using kxtest::ManualSound;

// Property n of the table, counted from 1 as registered.
struct Properties {
    explicit Properties(sSound* sound) { sound->buildPropertyList(list); }
    KxProperty& operator[](s32 n) { return *list.get(n - 1); }
    KxPropertyList list;
};

TEST(SoundSystemTest, LayoutRecordAndDefaults) {
    {
        ManualSound sound(2, 6, 0);
        EXPECT_EQ(sSound::getInstance(), sound.p);
        EXPECT_EQ(sound.p->mOutputChannels, 6u);
        EXPECT_EQ(sound.p->mReverbChannelNum, 1u);
        EXPECT_EQ(sound.p->mNativeKind, 1);
        EXPECT_TRUE(sound.native().isEngineReady());

        Properties p(sound.p);
        EXPECT_EQ(p.list.count(), 60u);
        EXPECT_STREQ(p[33].mName, "Surround");
        EXPECT_EQ(p[1].getObject(), &sound.native().getWinProperty());
        EXPECT_TRUE(p[3].getU8());   // listener 0 active
        EXPECT_FALSE(p[6].getU8());  // listener 1 not
        EXPECT_EQ(p[15].getF32(), 0.0f);
        EXPECT_EQ(p[27].getF32(), 340029.0f);
        EXPECT_NEAR(p[37].getF32(), -3.0f, 1e-4f);
        EXPECT_EQ(p[48].getU32(), 127u);
        EXPECT_EQ(p[49].getU32(), 7u);
        EXPECT_EQ(p[50].getU32(), 128u);
        EXPECT_EQ(p[51].getU32(), 8u);
        EXPECT_EQ(p[52].getU32(), 128u);
        EXPECT_EQ(p[53].getU32(), 32u);
        EXPECT_EQ(p[55].getU32(), 5u);
        EXPECT_TRUE(p[57].getU8());
        EXPECT_EQ(p[59].getF32(), -96.0f);
        EXPECT_EQ(p[60].getU32(), 1u);
        EXPECT_EQ(sound.p->getSeRing().size(), 128u);
        EXPECT_EQ(sound.p->getStreamRing().size(), 32u);

        // A second system: no engine and no rings.
        KxAllocator* allocator = kxAllocatorOf(&sSound::DTI);
        sSound* second = ::new (allocator->allocTagged(sizeof(sSound), 16, sSound::DTI.getId())) sSound(nullptr);
        EXPECT_EQ(second->getNativeSystem(), nullptr);
        EXPECT_EQ(second->getSeRing().size(), 0u);
        Properties q(second);
        EXPECT_EQ(q[55].getU32(), 5u); // no native system
        kxDelete(second);
        EXPECT_EQ(sSound::getInstance(), sound.p);
    }
    EXPECT_EQ(sSound::getInstance(), nullptr);
    ManualSound eight(8, 8, 1);
    EXPECT_EQ(eight.p->mOutputChannels, 8u);
    EXPECT_EQ(eight.p->mReverbChannelNum, 2u);
}

TEST(SoundSystemTest, PropertyWritesAreClampedOrIgnored) {
    ManualSound sound;
    Properties p(sound.p);
    struct Case {
        s32 property;
        f32 write;
        f32 read;
    };
    const Case cases[] = {
        {15, -96.0f, -96.0f},  {15, -200.0f, -96.0f}, {15, 10.0f, 6.0f},     {14, -6.0f, -6.0f},
        {26, 2.0f, 1.0f},      {26, -1.0f, 0.0f},     {28, 90.0f, 30.0f},    {28, -1.0f, 30.0f},
        {28, 89.0f, 89.0f},    {29, 179.9f, 110.0f},  {29, 90.0f, 90.0f},    {33, 170.0f, 150.0f},
        {34, 100.0f, 150.0f},  {33, 100.0f, 100.0f},  {34, 100.0f, 100.0f},  {34, 179.9f, 100.0f},
        {32, 89.95f, 30.0f},   {38, -6.0f, -6.0f},    {39, -96.0f, -96.0f},  {40, 12.0f, 12.0f},
        {59, -59.0f, -59.0f},  {59, -100.0f, -96.0f},
    };
    for (const Case& c : cases) {
        p[c.property].setF32(c.write);
        EXPECT_NEAR(p[c.property].getF32(), c.read, 1e-3f) << c.property << " " << c.write;
    }
    EXPECT_NEAR(sound.p->getMasterVolume(sSound::SE), 1.9953f, 1e-6f);
    EXPECT_NEAR(sound.native().getCategoryVolume(0), 1.9953f * 0.501187f, 1e-4f);

    for (s32 n : {4, 7, 10, 13, 46, 47}) { // "Mute", "Dry", "Wet"
        p[n].setU8(1);
        EXPECT_FALSE(p[n].getU8()) << n;
    }
    p[6].setU8(1);
    EXPECT_EQ(sound.p->mActiveListeners, 3u);

    struct Count {
        s32 property;
        u32 write;
        u32 read;
    };
    for (const Count& c : {Count{50, 0, 1}, Count{50, 500, 128}, Count{50, 64, 64}, Count{51, 0, 1},
                           Count{51, 9, 8}, Count{52, 4, 4}, Count{55, 7, 7}}) {
        p[c.property].setU32(c.write);
        EXPECT_EQ(p[c.property].getU32(), c.read) << c.property << " " << c.write;
    }

    p[30].fireEvent(); // 6-channel default angles
    EXPECT_EQ(sound.p->getFront6(), 45.0f);
    EXPECT_EQ(sound.p->getSurround6(), 135.0f);
    p[36].fireEvent(); // 8-channel ITU angles, each through the setters' checks:
    EXPECT_EQ(sound.p->getFront8(), 30.0f);
    EXPECT_EQ(sound.p->getSurround8(), 100.0f); // still capped by the old enhance (100)
    EXPECT_EQ(sound.p->getEnhance8(), 150.0f);
    p[36].fireEvent();
    EXPECT_EQ(sound.p->getSurround8(), 110.0f);
}

TEST(SoundSystemTest, DownMixGainsRebuildTheMasterMatrix) {
    ManualSound sound(2, 6);
    auto matrix = [&] {
        std::vector<f32> m(12, -1.0f);
        sound.native().getMainSubmix().outputMatrix(sound.native().getMasteringVoice(), 6, 2, m.data());
        return m;
    };
    EXPECT_NEAR(matrix()[2], 0.70795f, 1e-5f);
    sound.p->setCenterGainDb(-6.0f);
    sound.p->setSurroundGainDb(-96.0f);
    std::vector<f32> m = matrix();
    EXPECT_NEAR(m[2], 0.501187f, 1e-5f);     // out0 from centre
    EXPECT_NEAR(m[6 + 2], 0.501187f, 1e-5f); // out1 from centre
    EXPECT_EQ(m[4], 0.0f);                   // out0 from surround left
    EXPECT_EQ(m[6 + 5], 0.0f);
    sound.p->setDefaultGains();
    m = matrix();
    EXPECT_NEAR(m[2], 0.70795f, 1e-5f);
    EXPECT_NEAR(m[4], 0.70795f, 1e-5f);
}

TEST(SoundSystemTest, AnUpdatePassThatFindsTheVoiceLockTakenAddsNothing) {
    ManualSound sound;
    sSound& s = *sound.p;
    s.advanceManualClock(5);
    EXPECT_TRUE(s.updatePass());
    EXPECT_EQ(s.getSoundClock(), 5u);

    std::atomic<int> step{0};
    std::thread holder([&] {
        s.getVoiceLock().enter();
        step = 1;
        while (step.load() != 2) std::this_thread::yield();
        s.getVoiceLock().leave();
    });
    while (step.load() != 1) std::this_thread::yield();
    s.advanceManualClock(5);
    EXPECT_FALSE(s.updatePass());
    EXPECT_EQ(s.getSoundClock(), 5u);
    step = 2;
    holder.join();

    s.advanceManualClock(7);
    s.update();
    EXPECT_TRUE(s.updatePass());
    EXPECT_EQ(s.getSoundClock(), 17u); // the whole time since the last pass
    EXPECT_EQ(s.getLastTickFrame(), 1u);
}

TEST(SoundSystemTest, TheMainSystemsPauseDropsRequestsAndHoldsVoices) {
    TestedMainPtr main = makeTestedMain();
    ManualSound sound;
    sSound& s = *sound.p;
    sSound::SeVoice& playing = s.getSeVoice(0);
    sSound::SeVoice& heldByRequest = s.getSeVoice(1);
    playing.mState = sSound::Voice::PLAYING;
    heldByRequest.mState = sSound::Voice::PAUSED;
    heldByRequest.mPauseReason = 1;

    main->mPause = true;
    s.advanceManualClock(40);
    s.requestSe(sSound::Request{});
    s.requestStream(sSound::Request{});
    s.update();
    EXPECT_TRUE(s.isAppPaused());
    EXPECT_EQ(s.getSeRing().pending(), 0u);
    EXPECT_EQ(s.getStreamRing().pending(), 0u);
    EXPECT_EQ(playing.mState, sSound::Voice::PAUSED);
    EXPECT_EQ(playing.mPauseTime, 40u);
    EXPECT_EQ(heldByRequest.mPauseReason, 1u | sSound::Voice::PAUSE_APP);
    s.requestSe(sSound::Request{}); // filed during the pause: dropped next frame
    s.update();
    EXPECT_EQ(s.getSeRing().pending(), 0u);

    main->mPause = false;
    s.update();
    EXPECT_FALSE(s.isAppPaused());
    EXPECT_EQ(playing.mState, sSound::Voice::PLAYING);
    EXPECT_EQ(heldByRequest.mState, sSound::Voice::PAUSED); // its own pause stays
    EXPECT_EQ(heldByRequest.mPauseReason, 1u);
    s.requestSe(sSound::Request{});
    s.update();
    EXPECT_EQ(s.getSeRing().pending(), 1u); // kept for the next update pass
    EXPECT_TRUE(s.updatePass());
    EXPECT_EQ(s.getSeRing().pending(), 0u);
}

TEST(SoundSystemTest, ResetAndTerminate) {
    ManualSound sound;
    sSound& s = *sound.p;
    s.setSeMasterVol(-12.0f, true);
    s.mDopplerMasterScaler = 0.5f;
    s.getStreamVoice(3).mState = sSound::Voice::PLAYING;
    s.recordLastEntry(reinterpret_cast<const cResource*>(&s), 1, 2, 3);
    s.requestSe(sSound::Request{});
    s.reset();
    EXPECT_EQ(s.getMasterVolume(sSound::SE), 1.0f);
    EXPECT_EQ(s.mDopplerMasterScaler, 1.0f);
    EXPECT_TRUE(s.getStreamVoice(3).isIdle());
    EXPECT_EQ(s.findLastEntry(reinterpret_cast<const cResource*>(&s), 1), -1);
    EXPECT_EQ(s.getSeRing().pending(), 0u);

    s.terminate();
    EXPECT_TRUE(s.isTerminated());
    EXPECT_FALSE(sound.native().getMainSubmix().valid());
    EXPECT_EQ(s.getSeRing().size(), 0u);
    s.requestSe(sSound::Request{}); // no ring left: dropped
    s.terminate();                  // nothing the second time
    EXPECT_TRUE(s.isTerminated());
}

// The threaded system on SDL's dummy driver, with the library's own device list.
TEST(SoundSystemTest, StartsHeadlessAndRebuildsItsEngine) {
    nAudio::setOutput(nAudio::Output::Dummy);
    TestedMainPtr main = makeTestedMain();
    sSound* s = kxNew<sSound>();
    ASSERT_NE(s, nullptr);
    auto& native = *static_cast<sSound::NativeSystemXAudio2*>(s->getNativeSystem());
    EXPECT_TRUE(native.isEngineReady());
    EXPECT_EQ(native.getMasterChannels(), 2u);
    EXPECT_EQ(s->getUpdateThread().getState(), KxThread::STATE_RUNNING);
    EXPECT_EQ(s->getLoadThread().getState(), KxThread::STATE_RUNNING);
    for (int i = 0; i < 200 && s->getSoundClock() < 20; ++i) KxThread::sleep(5);
    EXPECT_GE(s->getSoundClock(), 20u);

    main->mPause = true;
    s->update();
    EXPECT_TRUE(s->isAppPaused());
    main->mPause = false;
    s->update();
    EXPECT_FALSE(s->isAppPaused());

    nAudio::raiseCriticalError(0x88890004);
    EXPECT_TRUE(native.hasCriticalError());
    s->update();
    EXPECT_FALSE(native.hasCriticalError());
    EXPECT_TRUE(native.isEngineReady());
    EXPECT_FALSE(s->mSeRequestKill);

    // A new default device: found by the paced check thread, rebuilt by the frame step.
    nAudio::setDeviceList({{"headset", nAudio::kRoleGlobalDefault, 6}, {"speakers", 0, 2}, {"hdmi", 0, 8}});
    for (int i = 0; i < 400 && !native.isDeviceChanged(); ++i) KxThread::sleep(10);
    ASSERT_TRUE(native.isDeviceChanged());
    s->update();
    EXPECT_FALSE(native.isDeviceChanged());
    EXPECT_EQ(s->mDefaultDeviceId, "headset");
    EXPECT_EQ(native.getMasterChannels(), 6u);
    EXPECT_EQ(s->mDeviceCount, 3u);

    kxDelete(s);
    nAudio::setDeviceList({});
    nAudio::setOutput(nAudio::Output::Sdl);
}

} // namespace
