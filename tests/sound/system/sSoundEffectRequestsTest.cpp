#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "app/unit/uCoord.h"
#include "core/object/KxObject.h"

#include "sound/bank/rSoundRequest.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/support/ManualSound.h"
#include "sound/support/SoundResourceManager.h"
#include "sound/system/SoundRequestRing.h"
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

void effectRequestVoiceCallback(const sSound::VoiceHandle&, u64) {}

// The effects' two requests file ordinary plays: at a position (mode 1, the
// coordinates as bits) and on a unit's joint (mode 2).
TEST(SoundEffectRequestForwarders, FileAPlayAtThePositionOrOnTheUnitsJoint) {
    kxtest::ManualSound sound;
    sSound& s = *sound.p;
    uCoord* unit = kxNew<uCoord>();
    s.requestSeAt(nullptr, 7, 42, {1.5f, -2.0f, 3.0f, 9.0f}, effectRequestVoiceCallback, 99);
    s.requestSeOnUnit(nullptr, 8, 43, unit, 4, effectRequestVoiceCallback, 5);
    std::vector<sSound::Request> filed;
    s.getSeRing().forEachPending([&](const sSound::Request& r) { filed.push_back(r); });
    ASSERT_EQ(filed.size(), 2u);
    const sSound::Request& at = filed[0];
    EXPECT_EQ(at.mNumber, 7);
    EXPECT_EQ(at.mOwner, 42u);
    EXPECT_EQ(at.mCommand, 1);
    EXPECT_EQ(at.mMode, 1);
    EXPECT_EQ(at.mParams.mX, std::bit_cast<u32>(1.5f));
    EXPECT_EQ(at.mParams.mY, std::bit_cast<u32>(-2.0f));
    EXPECT_EQ(at.mParams.mZ, std::bit_cast<u32>(3.0f));
    EXPECT_EQ(at.mParams.mW, 0u);
    EXPECT_EQ(at.mParams.mpObject, nullptr);
    EXPECT_EQ(at.mVoiceCallback, &effectRequestVoiceCallback);
    EXPECT_EQ(at.mVoiceCallbackValue, 99u);
    const sSound::Request& on = filed[1];
    EXPECT_EQ(on.mNumber, 8);
    EXPECT_EQ(on.mOwner, 43u);
    EXPECT_EQ(on.mCommand, 1);
    EXPECT_EQ(on.mMode, 2);
    EXPECT_EQ(on.mParams.mpObject, unit);
    EXPECT_EQ(on.mParams.mJoint, 4);
    EXPECT_EQ(on.mVoiceCallbackValue, 5u);
    EXPECT_EQ(on.mFollowChain, 0u);
    s.getSeRing().clear();
    kxDelete(unit);
}

}  // namespace
