// The step-mode output of a played SE request checked sample by sample
// against the fixture encoder's own MS-ADPCM decode, scaled by the gains of
// the mix: master and category volumes, the entry volume, the panner's
// centre gain and the centre's down-mix to a 2-channel device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "sound/bank/rSoundRequest.h"
#include "sound/native/NativeVoicePool.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/support/ManualSound.h"
#include "sound/support/SoundResourceManager.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

constexpr u32 kFrames = 128 * 40;

sSound::RequestParams param(u32 x) {
    sSound::RequestParams p;
    p.mX = x;
    return p;
}

u32 floatBits(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class SoundMixOutputTest : public SoundResourceManagerTest {
protected:
    void TearDown() override {
        mSound.reset();
        if (mpRequest != nullptr) mpManager->release(mpRequest);
        SoundResourceManagerTest::TearDown();
    }
    sSound& s() { return *mSound->p; }

    std::optional<kxtest::ManualSound> mSound;
    rSoundRequest* mpRequest = nullptr;
};

TEST_F(SoundMixOutputTest, SeRequestPlaysItsDecodedSamplesThroughTheCentre) {
    mSound.emplace(2, 6, 1);
    const std::vector<float> tone = kxfixture::sineWave(kFrames, 1, 48000, 440.0f, 0.5f);
    std::vector<int16_t> pcm(tone.size());
    for (size_t i = 0; i < tone.size(); ++i) pcm[i] = static_cast<int16_t>(tone[i] * 32767.0f);
    kxfixture::XsewFile source;
    source.data = kxfixture::encodeMsAdpcm(pcm, 1);
    const std::vector<int16_t> decoded = kxfixture::decodeMsAdpcm(source.data, 1);
    writeResource("se\\tone", "xsew", kxfixture::writeXsew(source));
    kxfixture::SbkrFile bank;
    bank.entries.push_back(kxfixture::sbkrEntry("se\\tone", rSoundSourceMSADPCM::DTI.getId(), 1, 0, 0));
    bank.groups.push_back({1, false, false, 0, 1, 1, 0});
    writeResource("bank\\se", "sbkr", kxfixture::writeSbkr(bank));
    kxfixture::SrqrFile file;
    file.entries.push_back(kxfixture::srqrEntry(1, rSoundRequest::TYPE_PLAY, -1, 1, 0));
    file.bankPaths = {"bank\\se"};
    writeResource("req\\se", "srqr", kxfixture::writeSrqr(file));
    mpRequest = request<rSoundRequest>("req\\se");
    ASSERT_NE(mpRequest, nullptr);

    s().setSeMasterVol(0.8f, false);
    s().setTotalMasterVol(0.9f, false);
    s().playSe(mpRequest, 1, 7);
    // The dry path alone, all of it through the centre.
    s().setSeParam(mpRequest, 1, 7, 5, param(floatBits(0.0f)), false);
    s().setSeParam(mpRequest, 1, 7, 40, param(floatBits(0.0f)), false);
    s().setSeParam(mpRequest, 1, 7, 22, param(100), false);
    std::vector<f32> out;
    std::vector<f32> quantum(nAudio::kQuantumFrames * 8);
    for (u32 q = 0; q < kFrames / nAudio::kQuantumFrames + 4; ++q) {
        for (u32 pass = 0; pass < 2; ++pass) {
            s().advanceManualClock(5);
            ASSERT_TRUE(s().updatePass());
        }
        ASSERT_TRUE(mSound->native().getEngine().renderQuantum(quantum.data()));
        out.insert(out.end(), quantum.begin(), quantum.begin() + 2 * nAudio::kQuantumFrames);
    }

    // The mono voice panned ahead sits on the centre alone, which reaches
    // both device channels at the centre's down-mix gain.
    const f32 gain = 0.8f * 0.9f * 1.0f * 1.0f * s().mCenterGain;
    size_t start = 0;
    while (start < out.size() / 2 && out[2 * start] == 0.0f) ++start;
    size_t first = 0;
    while (first < decoded.size() && decoded[first] == 0) ++first;
    ASSERT_LT(start, out.size() / 2);
    ASSERT_GE(start, first);
    start -= first;
    ASSERT_LE(start + decoded.size(), out.size() / 2);
    for (size_t i = 0; i < decoded.size(); ++i) {
        const f32 expected = static_cast<f32>(decoded[i]) / 32768.0f * gain;
        ASSERT_NEAR(out[2 * (start + i)], expected, 1e-4f) << i;
        ASSERT_NEAR(out[2 * (start + i) + 1], expected, 1e-4f) << i;
    }
}

} // namespace
