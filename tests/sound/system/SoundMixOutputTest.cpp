// The step-mode output of played requests checked sample by sample against
// the sources' own decodes (the fixture encoder's MS-ADPCM decode and
// libvorbisfile's), scaled by the gains of the mix: master and category
// volumes, the entry volume, the panner's centre gain and the centre's
// down-mix to a 2-channel device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "sound/KxSoundLevel.h"
#include "sound/bank/rSoundRequest.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/native/NativeVoicePool.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/source/rSoundSourceOggVorbis.h"
#include "sound/support/ManualSound.h"
#include "sound/support/SoundResourceManager.h"
#include "sound/support/VorbisReference.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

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

// A mono 48,000 Hz tone of `frames` frames in MS-ADPCM; `decoded` receives
// the encoder's own decode.
kxfixture::XsewFile adpcmTone(u32 frames, std::vector<s16>* decoded) {
    const std::vector<float> tone = kxfixture::sineWave(frames, 1, 48000, 440.0f, 0.5f);
    std::vector<int16_t> pcm(tone.size());
    for (size_t i = 0; i < tone.size(); ++i) pcm[i] = static_cast<int16_t>(tone[i] * 32767.0f);
    kxfixture::XsewFile source;
    source.data = kxfixture::encodeMsAdpcm(pcm, 1);
    const std::vector<int16_t> d = kxfixture::decodeMsAdpcm(source.data, 1);
    decoded->assign(d.begin(), d.end());
    return source;
}

// Frames `from` to `to` of an interleaved reference, `times` times over.
void appendFrames(std::vector<s16>& out, const std::vector<s16>& reference, u32 channels, u32 from, u32 to,
                  u32 times = 1) {
    for (u32 t = 0; t < times; ++t) {
        out.insert(out.end(), reference.begin() + from * channels, reference.begin() + to * channels);
    }
}

class SoundMixOutputTest : public SoundResourceManagerTest {
protected:
    void SetUp() override {
        SoundResourceManagerTest::SetUp();
        mSound.emplace(2, 6, 1);
    }
    void TearDown() override {
        mSound.reset();
        if (mpSe != nullptr) mpManager->release(mpSe);
        if (mpStream != nullptr) mpManager->release(mpStream);
        SoundResourceManagerTest::TearDown();
    }
    sSound& s() { return *mSound->p; }

    // Request 1 plays bank entry 0, the given source, with its dry path
    // alone, all of it through the centre.
    void playSe(const kxfixture::XsewFile& source) {
        writeResource("se\\tone", "xsew", kxfixture::writeXsew(source));
        kxfixture::SbkrFile bank;
        bank.entries.push_back(kxfixture::sbkrEntry("se\\tone", rSoundSourceMSADPCM::DTI.getId(), 1, 0, 0));
        bank.groups.push_back({1, false, false, 0, 1, 1, 0});
        writeResource("bank\\se", "sbkr", kxfixture::writeSbkr(bank));
        kxfixture::SrqrFile file;
        file.entries.push_back(kxfixture::srqrEntry(1, rSoundRequest::TYPE_PLAY, -1, 1, 0));
        file.bankPaths = {"bank\\se"};
        writeResource("req\\se", "srqr", kxfixture::writeSrqr(file));
        mpSe = request<rSoundRequest>("req\\se");
        ASSERT_NE(mpSe, nullptr);
        s().playSe(mpSe, 1, 7);
        s().setSeParam(mpSe, 1, 7, 5, param(floatBits(0.0f)), false);
        s().setSeParam(mpSe, 1, 7, 40, param(floatBits(0.0f)), false);
        s().setSeParam(mpSe, 1, 7, 22, param(100), false);
    }

    // `quanta` steps of 10 ms: two update passes, a stream service and a
    // quantum, whose two device channels are kept.
    void render(u32 quanta) {
        std::vector<f32> quantum(nAudio::kQuantumFrames * 8);
        for (u32 q = 0; q < quanta; ++q) {
            for (u32 pass = 0; pass < 2; ++pass) {
                s().advanceManualClock(5);
                ASSERT_TRUE(s().updatePass());
            }
            s().serviceStreams();
            ASSERT_TRUE(mSound->native().getEngine().renderQuantum(quantum.data()));
            mOut.insert(mOut.end(), quantum.begin(), quantum.begin() + 2 * nAudio::kQuantumFrames);
        }
    }

    // Checks the output against `expected` (interleaved, `channels`
    // channels: a mono one reaches both device channels) times `gain`,
    // aligned on the first sound of both.
    void expectOutput(const std::vector<s16>& expected, u32 channels, f32 gain) {
        const size_t frames = expected.size() / channels;
        auto silent = [&](const auto& v, size_t frame, u32 n) {
            for (u32 c = 0; c < n; ++c) {
                if (v[frame * n + c] != 0) return false;
            }
            return true;
        };
        size_t start = 0;
        while (start < mOut.size() / 2 && silent(mOut, start, 2)) ++start;
        size_t first = 0;
        while (first < frames && silent(expected, first, channels)) ++first;
        ASSERT_LT(start, mOut.size() / 2);
        ASSERT_GE(start, first);
        start -= first;
        ASSERT_LE(start + frames, mOut.size() / 2);
        for (size_t i = 0; i < frames; ++i) {
            for (u32 c = 0; c < 2; ++c) {
                const f32 value = static_cast<f32>(expected[i * channels + (channels == 1 ? 0 : c)]) / 32768.0f;
                ASSERT_NEAR(mOut[2 * (start + i) + c], value * gain, 1e-4f) << "frame " << i << " channel " << c;
            }
        }
    }

    std::optional<kxtest::ManualSound> mSound;
    rSoundRequest* mpSe = nullptr;
    rSoundStreamRequest* mpStream = nullptr;
    std::vector<f32> mOut;
};

TEST_F(SoundMixOutputTest, SeRequestPlaysItsDecodedSamplesThroughTheCentre) {
    constexpr u32 kFrames = 128 * 40;
    std::vector<s16> decoded;
    const kxfixture::XsewFile source = adpcmTone(kFrames, &decoded);
    s().setSeMasterVol(0.8f, false);
    s().setTotalMasterVol(0.9f, false);
    playSe(source);
    render(kFrames / nAudio::kQuantumFrames + 4);
    // The mono voice panned ahead sits on the centre alone, which reaches
    // both device channels at the centre's down-mix gain.
    expectOutput(decoded, 1, 0.8f * 0.9f * 1.0f * 1.0f * s().mCenterGain);
}

TEST_F(SoundMixOutputTest, UnalignedMsAdpcmLoopLandsOnBlockMultiples) {
    // A loop over frames 200 to 999 reaches the mixer moved down to whole
    // blocks of 128 samples: its start to 128 and its length of 800 to 768,
    // so the voice plays 0-895 and then 128-895 over and over.
    std::vector<s16> decoded;
    kxfixture::XsewFile source = adpcmTone(128 * 10, &decoded);
    source.loopStart = 200;
    source.loopEnd = 999;
    playSe(source);
    render(12);
    std::vector<s16> expected;
    appendFrames(expected, decoded, 1, 0, 896);
    appendFrames(expected, decoded, 1, 128, 896, 4);
    expectOutput(expected, 1, s().mCenterGain);
}

TEST_F(SoundMixOutputTest, StereoStreamPlaysLibvorbisfileDecodeAcrossItsLoop) {
    constexpr u32 kLoopStart = 6000, kLoopEnd = 20000;
    kxfixture::SngwFile sngw;
    sngw.channels = 2;
    sngw.pcm = kxfixture::sineWave(24000, 2, 48000, 300.0f, 0.5f);
    sngw.comments = kxfixture::sngwComments(kLoopStart, kLoopEnd);
    const std::vector<u8> ogg = kxfixture::writeSngw(sngw);
    writeResource("bgm\\music", "sngw", ogg);
    kxfixture::StqrFile file;
    file.sources.push_back({"bgm\\music", {0, 0, 2, 0, 0, 0, rSoundSourceOggVorbis::DTI.getId(), 0}});
    // Category 1 (background music) at -6 dB, with neither reverb nor LFE.
    file.entries.push_back(kxfixture::stqrEntry(1, 1, rSoundStreamRequest::KIND_RESIDENT, -1, 0)
                               .set<u32>(4, 1)
                               .set<f32>(36, -6.0f)
                               .set<f32>(40, -100.0f)
                               .set<f32>(100, -100.0f));
    writeResource("req\\bgm", "stqr", kxfixture::writeStqr(file));
    mpStream = request<rSoundStreamRequest>("req\\bgm");
    ASSERT_NE(mpStream, nullptr);

    s().setBgmMasterVol(0.7f, false);
    s().setTotalMasterVol(0.9f, false);
    s().playStream(mpStream, 1, 7);
    render(110);
    // Once to the loop end, then the loop twice over: left and right stay
    // on their own device channels.
    std::vector<s16> expected;
    appendFrames(expected, kxtest::vorbisReferenceDecode(ogg, 0, kLoopEnd), 2, 0, kLoopEnd);
    appendFrames(expected, kxtest::vorbisReferenceDecode(ogg, kLoopStart, kLoopEnd - kLoopStart), 2, 0,
                 kLoopEnd - kLoopStart, 2);
    expectOutput(expected, 2, 0.7f * 0.9f * kxDecibelsToLevel(-6.0f));
}

} // namespace
