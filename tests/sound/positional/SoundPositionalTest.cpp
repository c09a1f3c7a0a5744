#include <gtest/gtest.h>

#include <cmath>

#include "sound/native/NativeVoicePool.h"
#include "sound/positional/SoundSpeakerPanner.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/speaker/SoundSpeakerData.h"
#include "sound/support/ManualSound.h"
#include "sound/support/SoundResourceTest.h"
#include "sound/system/SoundVoice.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

using Panner = sSound::SpeakerPanner;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kDeg = kPi / 180.0f;

struct Gains {
    f32 g[8] = {};
};

Gains panAt(Panner& p, u32 outputs, f32 degrees) {
    Gains out;
    EXPECT_TRUE(p.panAngle(outputs, degrees * kDeg, out.g));
    return out;
}

// The pair gains of 2D vector base panning between speakers at a and b.
void pairGains(f32 a, f32 b, f32 theta, f32* ga, f32* gb) {
    const f32 det = std::sin(a) * std::cos(b) - std::cos(a) * std::sin(b);
    f32 g1 = (std::sin(theta) * std::cos(b) - std::cos(theta) * std::sin(b)) / det;
    f32 g2 = (std::cos(theta) * std::sin(a) - std::sin(theta) * std::cos(a)) / det;
    const f32 n = std::sqrt(g1 * g1 + g2 * g2);
    *ga = (g1 / n) * (g1 / n);
    *gb = (g2 / n) * (g2 / n);
}

TEST(SoundSpeakerPannerTest, PairsAroundTheDirectionByOutputCount) {
    Panner p;
    // Straight ahead: the centre alone on 6 outputs, both fronts on 2.
    EXPECT_FLOAT_EQ(panAt(p, 6, 0).g[2], 1.0f);
    EXPECT_NEAR(panAt(p, 2, 0).g[0], 0.5f, 1e-6f);
    // Behind on the left with 2 outputs: mirrored to the front.
    const Gains behind = panAt(p, 2, 160), mirrored = panAt(p, 2, 20);
    for (u32 o = 0; o < 2; ++o) EXPECT_NEAR(behind.g[o], mirrored.g[o], 1e-6f);
    EXPECT_GT(behind.g[0], behind.g[1]);
    // Beyond the front left on 2 outputs: the left alone.
    EXPECT_FLOAT_EQ(panAt(p, 2, 50).g[0], 1.0f);
    EXPECT_FLOAT_EQ(panAt(p, 2, -50).g[1], 1.0f);

    // 8 outputs at +120 degrees: back left (+150) and surround left (+110).
    const Gains g = panAt(p, 8, 120);
    f32 back, surround;
    pairGains(150 * kDeg, 110 * kDeg, 120 * kDeg, &back, &surround);
    EXPECT_NEAR(g.g[6], back, 1e-5f);
    EXPECT_NEAR(g.g[4], surround, 1e-5f);
    EXPECT_NEAR(g.g[4] + g.g[6], 1.0f, 1e-5f);
    for (u32 o : {0u, 1u, 2u, 3u, 5u, 7u}) EXPECT_EQ(g.g[o], 0.0f) << o;
    // 4 outputs straight behind: the surround pair, equally.
    const Gains rear = panAt(p, 4, 180);
    EXPECT_NEAR(rear.g[2], 0.5f, 1e-5f);
    EXPECT_NEAR(rear.g[3], 0.5f, 1e-5f);
}

TEST(SoundSpeakerPannerTest, PositionsAreHeardInTheListenersFrame) {
    Panner p;
    Gains g;
    f32 angle = 1.0f;
    // At the listener: straight ahead.
    ASSERT_TRUE(p.panPosition(0, KxVector3{0, 5, 0, 0}, 6, &angle, g.g, 0.0f));
    EXPECT_EQ(angle, 0.0f);
    EXPECT_FLOAT_EQ(g.g[2], 1.0f);
    // A listener turned by 90 degrees to the left hears a point ahead in the
    // world on its right; panRelative does not turn it.
    KxMatrix44 turned = KxMatrix44::rotationY(-kPi / 2);
    turned.m[3][0] = 10.0f;
    p.setListener(1, turned);
    ASSERT_TRUE(p.panPosition(1, KxVector3{10, 0, 50, 0}, 6, &angle, g.g, 0.0f));
    EXPECT_NEAR(std::fabs(angle), kPi / 2, 1e-5f);
    ASSERT_TRUE(p.panRelative(1, KxVector3{10, 0, 50, 0}, 6, &angle, g.g, 0.0f));
    EXPECT_NEAR(angle, 0.0f, 1e-6f);
    // The offset angle turns the direction.
    ASSERT_TRUE(p.panRelative(1, KxVector3{10, 0, 50, 0}, 6, &angle, g.g, kPi / 2));
    EXPECT_NEAR(angle, kPi / 2, 1e-5f);
    EXPECT_FALSE(p.panPosition(4, KxVector3{}, 6, &angle, g.g, 0.0f));
    EXPECT_FALSE(p.panAngle(6, 0.0f, nullptr));
}

TEST(SoundSpeakerPannerTest, InverseOfASingularMatrixIsTheIdentity) {
    KxMatrix44 m = KxMatrix44::rotationX(0.3f);
    m.m[3][0] = 4, m.m[3][1] = -2, m.m[3][2] = 7;
    const KxMatrix44 product = m * kxSoundInverse(m);
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
    }
    const KxMatrix44 singular{};
    const KxMatrix44 inverse = kxSoundInverse(singular);
    EXPECT_EQ(inverse.m[0][0], 1.0f);
    EXPECT_EQ(inverse.m[3][3], 1.0f);
}

class SoundMixTest : public ::testing::Test {
protected:
    sSound& s() { return *mSound.p; }
    // A mono SE voice ready for its output computation.
    sSound::Voice& mono(u32 mode, s32 pan = -1) {
        sSound::Voice& v = s().getSeVoice(0);
        v.resetParams();
        v.mPositionalMode = mode;
        v.mPan = pan;
        return v;
    }
    static f32 rowSum(const sSound::Voice& v) {
        f32 sum = 0.0f;
        for (u32 o = 0; o < 8; ++o) sum += o == 3 ? 0.0f : v.mMatrix[0][o];
        return sum;
    }

    kxtest::ManualSound mSound;
};

TEST_F(SoundMixTest, PanCodesTurnAroundTheListener) {
    struct Case {
        s32 code;
        f32 degrees;
    };
    for (const Case c : {Case{0, 90}, Case{64, 0}, Case{128, -90}, Case{192, 180}}) {
        sSound::Voice& v = mono(0, c.code);
        v.computeOutput();
        const Gains expected = panAt(s().getSpeakerPanner(), 6, c.degrees);
        for (u32 o : {0u, 1u, 4u, 5u}) EXPECT_NEAR(v.mMatrix[0][o], expected.g[o], 1e-5f) << c.code << " " << o;
    }
    // Ahead the centre keeps it all; at 0 % it goes to the fronts in halves.
    sSound::Voice& v = mono(0, 64);
    v.computeOutput();
    EXPECT_FLOAT_EQ(v.mMatrix[0][2], 1.0f);
    v.mCenterPercent = 0;
    v.computeOutput();
    EXPECT_FLOAT_EQ(v.mMatrix[0][2], 0.0f);
    EXPECT_FLOAT_EQ(v.mMatrix[0][0], 0.5f);
    // Constant-power panning: the square roots of the split powers.
    s().mIsPanDepthMinus3dB = true;
    v.computeOutput();
    EXPECT_NEAR(v.mMatrix[0][0], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(v.mMatrix[0][1], std::sqrt(0.5f), 1e-6f);
}

TEST_F(SoundMixTest, InnerRadiusBlendsTowardTheFlatGains) {
    sSound::Voice& v = mono(1);
    v.mPosition[0] = 25.0f; // on the left
    v.computeOutput();
    const Gains panned = panAt(s().getSpeakerPanner(), 6, 90);
    v.mInnerRadius = 100.0f;
    v.computeOutput();
    const f32 flat[6] = {1.0f / 6, 1.0f / 6, 1.0f / 6, 0, 0.25f, 0.25f};
    for (u32 o : {0u, 1u, 2u, 4u, 5u}) EXPECT_NEAR(v.mMatrix[0][o], 0.75f * flat[o] + 0.25f * panned.g[o], 1e-5f) << o;
}

TEST_F(SoundMixTest, SeveralListenersAreNoLouderThanTheLoudest) {
    sSound::Voice& v = mono(1);
    v.mPosition[0] = 30.0f, v.mPosition[2] = 40.0f;
    v.mListenerMask = 1;
    v.computeOutput();
    f32 single[8];
    std::copy(std::begin(v.mMatrix[0]), std::end(v.mMatrix[0]), single);
    v.mListenerMask = 3; // listener 1 at the same place
    v.computeOutput();
    for (u32 o = 0; o < 8; ++o) EXPECT_NEAR(v.mMatrix[0][o], single[o], 1e-6f) << o;
    // A quieter second listener pulls the sum down to the louder one's level.
    s().setListenerPosition(KxVector3{0, 0, -500, 0}, 1);
    v.mListenerGain[1][0] = 0.25f;
    v.computeOutput();
    EXPECT_LE(rowSum(v), [&] {
        f32 sum = 0;
        for (u32 o = 0; o < 8; ++o) sum += o == 3 ? 0.0f : single[o];
        return sum;
    }() + 1e-6f);
}

TEST_F(SoundMixTest, LevelsReachingTheMatrixAreFiniteAndAtMostTwo) {
    sSound::Voice& v = mono(0, 64);
    v.mVolume = 1e30f;
    v.mReverbSend = 1.0f;
    v.mReverbScale = 1e30f;
    v.computeOutput();
    EXPECT_EQ(v.mMatrix[0][2], 2.0f);
    EXPECT_EQ(v.mReverbSends[0], 2.0f);
    v.mVolume = std::nanf("");
    v.computeOutput();
    EXPECT_EQ(v.mMatrix[0][2], 0.0f);
}

TEST_F(SoundMixTest, DopplerShiftOfAFastApproach) {
    sSound::Voice& v = mono(1);
    v.mDopplerFactor = 1.0f;
    v.mPosition[2] = 10.0f;
    v.mDistance[0][0] = 1e6f; // far away one frame ago
    v.updatePositional();
    EXPECT_EQ(v.mDopplerShift, 3986.0f);
    EXPECT_FLOAT_EQ(v.mDistance[0][0], 10.0f);
    // Receding at a tenth of the speed of sound per second.
    v.mDistance[0][0] = 10.0f - s().mSonicSpeed * 0.1f / 30.0f;
    v.updatePositional();
    EXPECT_NEAR(v.mDopplerShift, std::log(1.0f / 1.1f) * 1731.234f, 1.0f);
    v.mDopplerFactor = 0.0f;
    v.updatePositional();
    EXPECT_EQ(v.mDopplerShift, 0.0f);
}

TEST_F(SoundMixTest, ListenerSettersKeepTheInverseAndThePannerCopy) {
    EXPECT_FALSE(s().setListenerPosition(KxVector3{}, 4));
    ASSERT_TRUE(s().setListenerPosition(KxVector3{1, 2, 3, 0}, 2));
    EXPECT_EQ(s().mListeningMatrix[2].m[3][2], 3.0f);
    EXPECT_EQ(s().mListeningInverse[2].m[3][0], -1.0f);
    EXPECT_EQ(s().getSpeakerPanner().getListener(2).m[3][1], 2.0f);
    // The angle settings reach the panner; one out of range changes nothing.
    s().setFront6(45.0f);
    EXPECT_NEAR(s().getSpeakerPanner().getAngle(Panner::FRONT_LEFT), 45 * kDeg, 1e-6f);
    EXPECT_NEAR(s().getSpeakerPanner().getAngle(Panner::FRONT_RIGHT), -45 * kDeg, 1e-6f);
    s().setFront6(95.0f);
    EXPECT_NEAR(s().getSpeakerPanner().getAngle(Panner::FRONT_LEFT), 45 * kDeg, 1e-6f);
}

TEST_F(SoundMixTest, SpeakerSetLevelsAreMadeSafeOnTheirWayOut) {
    std::vector<int16_t> pcm(1280, 1000);
    kxfixture::XsewFile file;
    file.data = kxfixture::encodeMsAdpcm(pcm, 1);
    OwnedResource<rSoundSourceMSADPCM> source;
    ASSERT_TRUE(source.load(kxfixture::writeXsew(file)));
    cSoundSpeakerData speaker{{10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {}};
    speaker.mpCurve = nullptr;
    cSoundSpeakerSetData set{cSoundSpeakerSetData::FIXED_TO_LISTENER, 1, {}};
    set.mpSpeakers = &speaker;

    sSound::SeVoice& v = s().getSeVoice(0);
    v.reset();
    v.mpSource = source.p;
    v.mChannels = 1;
    v.mCommand = sSound::Voice::START;
    s().advanceManualClock(5);
    ASSERT_TRUE(s().updatePass());
    ASSERT_NE(v.getNativeVoice(), nullptr);
    v.mpSpeakerSet = &set;
    v.mVolume = 1e30f;
    v.updatePositional();
    EXPECT_FLOAT_EQ(v.mDistance[0][0], 10.0f);
    v.normaliseParams();
    s().advanceManualClock(5);
    ASSERT_TRUE(s().updatePass());
    f32 largest = 0.0f;
    for (f32 level : v.mMatrix[0]) largest = std::max(largest, level);
    EXPECT_GT(largest, 2.0f); // the speaker-set mixer itself does not cut
    const f32* platform = s().getNativeVoicePool()->mSe[0].getPlatformMatrix();
    for (u32 i = 0; i < 64; ++i) EXPECT_LE(platform[i], 2.0f) << i;
    EXPECT_EQ(platform[1], 2.0f); // the set mirrors a listener-fixed speaker: front right
}

} // namespace
