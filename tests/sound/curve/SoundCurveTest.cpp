#include "sound/curve/rSoundCurveSet.h"
#include "sound/curve/rSoundCurveXml.h"
#include "sound/curve/rSoundDirectionalSet.h"
#include "sound/speaker/SoundSpeakerData.h"
#include "sound/speaker/rSoundSpeakerSetXml.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/io/KxMemoryStream.h"
#include "sound/support/SoundResourceTest.h"
#include "sound_fixture/SoundResourceFixture.h"

namespace {

constexpr f32 kPi = static_cast<f32>(M_PI);

kxfixture::ScsrFile curveSetFile() {
    kxfixture::ScsrFile file;
    file.index = {{0, 0, 1, -1}, {0, 1, -1, 2}, {0, 7, 0, 0}};
    file.curves.push_back({100.0f, 1.0f, 0.0f, {}});                        // straight line
    file.curves.push_back({10.0f, 1.0f, 0.25f, {{0.0f, 0.8f}, {0.5f, 0.4f}}}); // a point at 0 takes over
    file.curves.push_back({50.0f, 2.0f, 3.0f, {{0.2f, 2.0f}}});
    return file;
}

} // namespace

TEST(rSoundCurveSetTest, EvaluatesTheThreeCurvesOfAnIndexRecord) {
    OwnedResource<rSoundCurveSet> set(kxfixture::writeScsr(curveSetFile()));
    ASSERT_TRUE(set.load());
    EXPECT_EQ(set->getIndexCount(), 3u);
    EXPECT_EQ(set->getCurveCount(), 3u);
    struct Case {
        f32 (rSoundCurveSet::*evaluate)(u32, f32) const;
        u32 index;
        f32 distance, expected;
    };
    const Case cases[] = {
        {&rSoundCurveSet::evaluateVolume, 0, 0.0f, 1.0f},
        {&rSoundCurveSet::evaluateVolume, 0, 25.0f, 0.75f},
        {&rSoundCurveSet::evaluateVolume, 0, 100.0f, 0.0f},   // exactly the maximum: the end value
        {&rSoundCurveSet::evaluateVolume, 0, 500.0f, 0.0f},
        {&rSoundCurveSet::evaluateVolume, 0, -50.0f, 1.5f},   // no lower clamp
        {&rSoundCurveSet::evaluateReverb, 0, 5.0f, 0.8f - 0.4f * (0.5f / 0.5f) + 0.0f},
        {&rSoundCurveSet::evaluateReverb, 0, 0.0f, 0.8f},
        {&rSoundCurveSet::evaluateReverb, 0, 7.5f, 0.4f + (0.25f - 0.4f) * 0.5f},
        {&rSoundCurveSet::evaluateLfe, 0, 30.0f, 1.0f},       // no LFE curve
        {&rSoundCurveSet::evaluateReverb, 1, 123.0f, 1.0f},   // reverb curve -1: 1 at any distance
        {&rSoundCurveSet::evaluateReverb, 1, 0.0f, 1.0f},
        {&rSoundCurveSet::evaluateLfe, 1, 5.0f, 2.0f},
        {&rSoundCurveSet::evaluateLfe, 1, 30.0f, 2.0f + (3.0f - 2.0f) * (0.6f - 0.2f) / 0.8f},
        {&rSoundCurveSet::evaluateVolume, 2, 1.0f, 1.0f},     // curve 7 does not exist
        {&rSoundCurveSet::evaluateVolume, 3, 1.0f, 1.0f},     // no such record
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(((*set.p).*c.evaluate)(c.index, c.distance), c.expected, 1e-5f) << c.index << " " << c.distance;
    }

    bool saved = false;
    const std::vector<u8> bytes = savedBytes(*set.p, &saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(bytes, kxfixture::writeScsr(curveSetFile()));
}

TEST(rSoundCurveSetTest, BadFilesLeaveAnEmptySet) {
    std::vector<u8> good = kxfixture::writeScsr(curveSetFile());
    std::vector<std::vector<u8>> bad(5, good);
    bad[0][0] = 'X';
    bad[1][4] = 3;
    bad[2].resize(bad[2].size() - 4);            // the last curve's point runs past the end
    bad[3][8] = 0xFF;                            // index records past the file
    bad[4][16 + 24] = 0xF1;                      // a curve offset past the file
    for (size_t i = 0; i < bad.size(); ++i) {
        OwnedResource<rSoundCurveSet> set(bad[i]);
        EXPECT_FALSE(set.load()) << i;
        EXPECT_EQ(set->evaluateVolume(0, 25.0f), 1.0f) << i;
    }
}

TEST(rSoundDirectionalSetTest, EvaluatesNumberedCurvesAndSavesThem) {
    kxfixture::SdsrFile file;
    file.index = {{3, 0}, {9, 1}, {4, -1}, {0xFFFF, 1}};
    file.curves.push_back({1.0f, 0.2f, {}});
    file.curves.push_back({0.9f, 0.1f, {{0.5f, 0.5f}}});
    OwnedResource<rSoundDirectionalSet> set(kxfixture::writeSdsr(file));
    ASSERT_TRUE(set.load());
    EXPECT_EQ(set->getNumberTable().size(), 10u);
    const std::tuple<u32, f32, f32> cases[] = {
        {3, 0.0f, 1.0f}, {3, -1.0f, 1.0f}, {3, 1.0f, 0.2f}, {3, 0.5f, 0.6f}, {9, 0.25f, 0.7f},
        {9, 0.75f, 0.3f}, {9, 1.0f, 0.1f}, {4, 0.5f, 1.0f}, {5, 0.5f, 1.0f}, {0xFFFF, 0.5f, 1.0f},
    };
    for (const auto& [number, x, expected] : cases) EXPECT_NEAR(set->evaluate(number, x), expected, 1e-6f) << number << " " << x;

    OwnedResource<rSoundDirectionalSet> again(savedBytes(*set.p));
    ASSERT_TRUE(again.load());
    ASSERT_EQ(again->getIndexCount(), 4u);
    for (const auto& [number, x, expected] : cases) EXPECT_EQ(again->evaluate(number, x), set->evaluate(number, x));

    // References outside the file, or curves overlapping the index records.
    for (size_t at : {size_t(24), size_t(16 + 64 + 16)}) {
        std::vector<u8> bytes = kxfixture::writeSdsr(file);
        bytes[at] = at == 24 ? 0x10 : 0xF0;
        OwnedResource<rSoundDirectionalSet> bad(bytes);
        EXPECT_FALSE(bad.load()) << at;
        EXPECT_EQ(bad->evaluate(3, 0.5f), 1.0f);
    }
}

TEST(cSoundDirectionalCurveDataTest, DbCurveGivesGainsByCosine) {
    const cSoundCurvePoint points[] = {{0.5f, -6.0f}};
    cSoundDirectionalCurveData curve{};
    curve.mPointNum = 1;
    curve.mZeroValue = 0.0f;
    curve.mPiValue = -96.0f;
    curve.mpPoints = points;
    const f32 half = std::pow(10.0f, -6.0f * 0.05f);
    EXPECT_FLOAT_EQ(curve.evaluateDb(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.evaluateDb(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.evaluateDb(-1.0f), 0.0f);  // -96 dB is silent
    EXPECT_NEAR(curve.evaluateDb(0.0f), half, 1e-6f); // 90 degrees: the point
    // Interpolation in gains: from the point towards 0 at pi.
    EXPECT_NEAR(curve.evaluateDb(std::cos(0.75f * kPi)), half * 0.5f, 1e-5f);
    EXPECT_NEAR(curve.evaluateDb(std::cos(0.25f * kPi)), (1.0f + half) * 0.5f, 1e-5f);
    EXPECT_EQ(kxSoundDbCurveGain(-120.0f), 0.0f);
}

TEST(cSoundSpeakerSetDataTest, EvaluatesSpeakersByMode) {
    cSoundDirectionalCurveData curve{};
    curve.mZeroValue = 0.0f;     // gain 1 facing the listener
    curve.mPiValue = -20.0f;     // gain 0.1 facing away
    curve.mpPoints = nullptr;
    cSoundSpeakerData speakers[3]{};
    // In front of the listener, facing it (turned by pi about Y).
    speakers[0] = {{0.0f, 0.0f, 5.0f}, {0.0f, kPi, 0.0f}, {}};
    speakers[0].mpCurve = &curve;
    // The same place facing away; the X and Z angles do not count in mode 0.
    speakers[1] = {{0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 2.0f}, {}};
    speakers[1].mpCurve = &curve;
    // At the listener's position.
    speakers[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {}};
    speakers[2].mpCurve = &curve;
    cSoundSpeakerSetData set{};
    set.mCoordinate = cSoundSpeakerSetData::FIXED_TO_LISTENER;
    set.mSpeakerNum = 3;
    set.mpSpeakers = speakers;
    const KxMatrix44 identity = KxMatrix44::identity();
    const KxVector3 origin{};

    KxVector4 facing = cSoundSpeakerSetData::evaluateSpeaker(&set, 0, identity, identity, origin);
    EXPECT_NEAR(facing.w, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(facing.x, 0.0f);
    EXPECT_FLOAT_EQ(facing.z, -5.0f); // mode 0 returns (-x, y, -z)
    EXPECT_NEAR(cSoundSpeakerSetData::evaluateSpeaker(&set, 1, identity, identity, origin).w, 0.1f, 1e-5f);
    EXPECT_EQ(cSoundSpeakerSetData::evaluateSpeaker(&set, 2, identity, identity, origin).w, 1.0f);
    const KxVector4 neutral = cSoundSpeakerSetData::evaluateSpeaker(&set, 3, identity, identity, origin);
    EXPECT_EQ(neutral.w, 1.0f);
    EXPECT_EQ(neutral.z, 0.0f);
    EXPECT_EQ(cSoundSpeakerSetData::evaluateSpeaker(nullptr, 0, identity, identity, origin).w, 1.0f);

    // Mode 1: the X angle turns the facing axis; a speaker turned by pi about
    // X faces -Z, towards the listener at the origin, behind it at +Z.
    set.mCoordinate = cSoundSpeakerSetData::FIXED_IN_WORLD;
    speakers[1].mAngle[0] = kPi;
    speakers[1].mAngle[2] = 0.0f;
    const KxVector4 world = cSoundSpeakerSetData::evaluateSpeaker(&set, 1, identity, identity, origin);
    EXPECT_NEAR(world.w, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(world.z, 5.0f);
    // Mode 2 places the speaker through the emitter's matrix.
    set.mCoordinate = cSoundSpeakerSetData::ATTACHED_TO_EMITTER;
    KxMatrix44 emitter = identity;
    emitter.m[3][0] = 10.0f;
    const KxVector4 attached = cSoundSpeakerSetData::evaluateSpeaker(&set, 1, identity, emitter, origin);
    EXPECT_FLOAT_EQ(attached.x, 10.0f);
    EXPECT_FLOAT_EQ(attached.z, 5.0f);
    // Mode 3 turns the speakers towards the listener.
    set.mCoordinate = cSoundSpeakerSetData::AROUND_EMITTER;
    emitter.m[3][0] = 0.0f;
    emitter.m[3][2] = 10.0f;
    speakers[0].mAngle[1] = 0.0f;
    const KxVector4 around = cSoundSpeakerSetData::evaluateSpeaker(&set, 0, identity, emitter, origin);
    EXPECT_NEAR(around.z, 15.0f, 1e-4f);
}

TEST(SoundCurveXmlTest, CurvesAndSpeakerSetsSaveAndLoadBack) {
    OwnedResource<rSoundCurveXml> curve;
    curve->mEnable = true;
    curve->mCurve.mMaxDistance = 250.0f;
    curve->mCurve.mZeroDistValue = -3.0f;
    for (f32 distance : {0.25f, 1.5f}) {
        rSoundCurveXml::Element* point = kxNew<rSoundCurveXml::Element>();
        point->mDistance = distance;
        point->mValue = distance * 2.0f;
        ASSERT_TRUE(curve->mCurve.mPoints.push(point));
    }
    OwnedResource<rSoundCurveXml> curveBack(savedBytes(*curve.p));
    EXPECT_EQ(curve->mCurve.getPoint(1)->mDistance, 1.5f); // kept in memory
    ASSERT_TRUE(curveBack.load());
    EXPECT_TRUE(curveBack->mEnable);
    EXPECT_EQ(curveBack->mCurve.mMaxDistance, 250.0f);
    EXPECT_EQ(curveBack->mCurve.mZeroDistValue, -3.0f);
    EXPECT_EQ(curveBack->mCurve.mMaxDistValue, -96.0f);
    ASSERT_EQ(curveBack->mCurve.mPoints.getLength(), 2u);
    EXPECT_EQ(curveBack->mCurve.getPoint(1)->mDistance, 1.0f); // written as 1
    EXPECT_EQ(curveBack->mCurve.getPoint(1)->mValue, 3.0f);

    OwnedResource<rSoundDirectionalCurveXml> directional;
    ASSERT_EQ(directional->mCurves.getLength(), 4u);
    directional->getCurve(2)->mEnable = true;
    directional->getCurve(2)->mPiRadianValue = -12.0f;
    rSoundDirectionalCurveXml::Element* element = kxNew<rSoundDirectionalCurveXml::Element>();
    element->mAngle = 0.5f;
    element->mValue = -4.0f;
    ASSERT_TRUE(directional->getCurve(2)->mElements.push(element));
    OwnedResource<rSoundDirectionalCurveXml> directionalBack(savedBytes(*directional.p));
    ASSERT_TRUE(directionalBack.load());
    ASSERT_EQ(directionalBack->mCurves.getLength(), 4u);
    EXPECT_TRUE(directionalBack->getCurve(2)->mEnable);
    EXPECT_EQ(directionalBack->getCurve(2)->mPiRadianValue, -12.0f);
    ASSERT_NE(directionalBack->getCurve(2)->getPoint(0), nullptr);
    EXPECT_EQ(directionalBack->getCurve(2)->getPoint(0)->mValue, -4.0f);

    OwnedResource<rSoundSpeakerSetXml> speakers;
    speakers->mCoordinate = 3;
    speakers->mSpeakerPosition[4] = {1.0f, 2.0f, 3.0f, 0.0f};
    speakers->mSpeakerOrientation[5] = {0.5f, 0.0f, -0.5f, 0.0f};
    OwnedResource<rSoundSpeakerSetXml> speakersBack(savedBytes(*speakers.p));
    ASSERT_TRUE(speakersBack.load());
    EXPECT_EQ(speakersBack->mCoordinate, 3u);
    EXPECT_EQ(speakersBack->mSpeakerPosition[4].z, 3.0f);
    EXPECT_EQ(speakersBack->mSpeakerOrientation[5].x, 0.5f);
    EXPECT_EQ(speakersBack->mpDirectionalCurve[0], nullptr);

    for (const char* text : {"", "not xml"}) {
        OwnedResource<rSoundCurveXml> broken(std::vector<u8>(text, text + std::strlen(text)));
        EXPECT_FALSE(broken.load()) << text;
    }
}
