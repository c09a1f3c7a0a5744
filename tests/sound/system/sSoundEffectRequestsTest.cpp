#include <gtest/gtest.h>

#include <vector>

#include "sound/bank/rSoundRequest.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/support/SoundResourceManager.h"
#include "sound/system/sSound.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

class SoundEffectRequestsTest : public SoundResourceManagerTest {
protected:
    void TearDown() override {
        if (mpRequest != nullptr) mpManager->release(mpRequest);
        SoundResourceManagerTest::TearDown();
    }
    void writeSource(const char* path, u32 loopEnd) {
        const std::vector<float> tone = kxfixture::sineWave(480, 1, 48000, 300.0f, 0.5f);
        std::vector<int16_t> pcm(tone.size());
        for (size_t i = 0; i < tone.size(); ++i) pcm[i] = static_cast<int16_t>(tone[i] * 32767.0f);
        kxfixture::XsewFile source;
        source.data = kxfixture::encodeMsAdpcm(pcm, 1);
        source.loopEnd = loopEnd;
        writeResource(path, "xsew", kxfixture::writeXsew(source));
    }

    rSoundRequest* mpRequest = nullptr;
};

// Groups of a one-shot element, a looping one, both, and one without a
// source; request entries 1-4 play them, entry 5 a group the bank lacks.
TEST_F(SoundEffectRequestsTest, TheLoopKindCountsTheLoopingPlayableElements) {
    writeSource("se\\once", 0);
    writeSource("se\\loop", 100);
    const u32 adpcm = rSoundSourceMSADPCM::DTI.getId();
    kxfixture::SbkrFile bank;
    bank.entries.push_back(kxfixture::sbkrEntry("se\\once", adpcm, 1, 0, 0));
    bank.entries.push_back(kxfixture::sbkrEntry("se\\loop", adpcm, 1, 0, 0));
    bank.entries.push_back(kxfixture::sbkrEntry("", adpcm, 1, 0, 0));
    bank.groups.push_back({1, false, false, 0, 1, 1, 0});
    bank.groups.push_back({2, false, false, 1, 1, 1, 0});
    bank.groups.push_back({3, false, false, 0, 2, 2, 0});
    bank.groups.push_back({4, false, false, 2, 1, 1, 0});
    writeResource("bank\\se", "sbkr", kxfixture::writeSbkr(bank));
    kxfixture::SrqrFile file;
    for (int16_t n = 1; n <= 5; ++n) {
        file.entries.push_back(kxfixture::srqrEntry(u16(n), rSoundRequest::TYPE_PLAY, -1, n == 5 ? 9 : n, 0));
    }
    file.bankPaths = {"bank\\se"};
    writeResource("req\\se", "srqr", kxfixture::writeSrqr(file));
    mpRequest = request<rSoundRequest>("req\\se");
    ASSERT_NE(mpRequest, nullptr);
    struct Case {
        s32 number;
        u32 kind;
    };
    for (const Case c : {Case{1, 0}, Case{2, 2}, Case{3, 1}, Case{4, 3}, Case{5, 3}, Case{6, 3}, Case{-1, 3}}) {
        EXPECT_EQ(sSound::getSeLoopKind(mpRequest, c.number), c.kind) << c.number;
    }
    EXPECT_EQ(sSound::getSeLoopKind(nullptr, 1), 3u);
}

}  // namespace
