// Facial animations from the fixture writer: loading and refusal, the header
// and its property labels, key lookup, segment evaluation and a byte-exact save.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/resource/rFacialAnimation.h"
#include "model_fixture/FacialWriter.h"

namespace {

using namespace nModelFixture;

struct AnimationDeleter {
    void operator()(rFacialAnimation* animation) const { kxDelete(animation); }
};
using OwnedAnimation = std::unique_ptr<rFacialAnimation, AnimationDeleter>;

OwnedAnimation loadAnimation(std::vector<u8> bytes, bool* loaded = nullptr) {
    OwnedAnimation animation(kxNew<rFacialAnimation>());
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    const bool ok = animation->load(stream);
    if (loaded != nullptr) *loaded = ok;
    return animation;
}

// Track 4 of the sample: keys at 0, 20, 40, 60, 80 of kinds 0-4, then 99.
constexpr u32 EVERY_KIND = 4;
constexpr u32 NO_KEYS = 5;

}  // namespace

TEST(rFacialAnimationTest, CreationStateAndHeaderProperties) {
    OwnedAnimation animation(kxNew<rFacialAnimation>());
    EXPECT_EQ(animation->getAttr(), 18u);
    EXPECT_EQ(animation->getFrameCount(), 100u);
    EXPECT_EQ(animation->getTrackNum(), 0u);
    EXPECT_EQ(animation->getTrack(0), nullptr);
    EXPECT_STREQ(animation->getExtension(), "fca");

    OwnedAnimation loaded = loadAnimation(writeFacial(sampleFacial()));
    KxPropertyList list;
    loaded->buildPropertyList(list);
    const std::pair<const char*, u32> labels[] = {
        {"\x83\x7D\x83\x57\x83\x62\x83\x4E", 0x00414346u},
        {"\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93", 0x77CEF6CCu},
        {"\x83\x67\x83\x89\x83\x62\x83\x4E\x90\x94", 6u},
        {"\x83\x74\x83\x8C\x81\x5B\x83\x80\x90\x94", 100u},
        {"\x96\xDA\x8A\xD6\x90\xDF\x94\xD4\x8D\x86(\x89\x45)", 2u},
        {"\x96\xDA\x8A\xD6\x90\xDF\x94\xD4\x8D\x86(\x8D\xB6)", 3u},
    };
    for (const auto& [label, value] : labels) {
        KxProperty* property = list.findByName(label);
        ASSERT_NE(property, nullptr) << label;
        EXPECT_EQ(property->getU32(), value) << label;
    }
}

TEST(rFacialAnimationTest, ValidFilesLoadAndBrokenOnesFailWithTheHeaderCleared) {
    for (const Named& file : validFacialFiles()) {
        bool loaded = false;
        loadAnimation(file.bytes, &loaded);
        EXPECT_TRUE(loaded) << file.name;
    }
    for (const Named& file : brokenFacialFiles()) {
        bool loaded = true;
        OwnedAnimation animation = loadAnimation(file.bytes, &loaded);
        EXPECT_FALSE(loaded) << file.name;
        EXPECT_EQ(animation->getTrackNum(), 0u) << file.name;
        EXPECT_EQ(animation->getFrameCount(), 0u) << file.name;
        EXPECT_EQ(animation->getTrack(0), nullptr) << file.name;
    }
    // A failed load after a good one drops the old tracks too.
    OwnedAnimation animation = loadAnimation(writeFacial(sampleFacial()));
    std::vector<u8> bad = writeFacial(sampleFacial());
    bad[4] ^= 1;
    KxMemoryStream stream;
    stream.attach(bad.data(), static_cast<u32>(bad.size()), KxMemoryStream::READABLE);
    EXPECT_FALSE(animation->load(stream));
    EXPECT_EQ(animation->getKey(0, 0), nullptr);
}

TEST(rFacialAnimationTest, NoTracksLoads) {
    bool loaded = false;
    OwnedAnimation animation = loadAnimation(writeFacial(FacialSpec{}), &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(animation->getTrackNum(), 0u);
    EXPECT_EQ(animation->getKey(0, 0), nullptr);
    EXPECT_EQ(animation->findKey(0, 5.0f, 0), 0);
    EXPECT_EQ(animation->evaluate(0, 5.0f, 0), 0.0f);
}

TEST(rFacialAnimationTest, GetKeyAnswersNullOutsideTheKeys) {
    OwnedAnimation animation = loadAnimation(writeFacial(sampleFacial()));
    ASSERT_EQ(animation->getTrackNum(), 6u);
    EXPECT_EQ(animation->getKey(EVERY_KIND, 6), nullptr);
    ASSERT_NE(animation->getKey(EVERY_KIND, 5), nullptr);
    EXPECT_EQ(animation->getKey(EVERY_KIND, 5)->frame, 99);
    EXPECT_EQ(animation->getKey(EVERY_KIND, -1), nullptr);
    EXPECT_EQ(animation->getKey(6, 0), nullptr);
    EXPECT_EQ(animation->getKey(NO_KEYS, 0), nullptr);
}

TEST(rFacialAnimationTest, FindKeyGivesTheKeyWhoseSegmentHoldsTheTime) {
    OwnedAnimation animation = loadAnimation(writeFacial(sampleFacial()));
    const struct {
        f32 time;
        s32 start;
        s32 expected;
    } cases[] = {
        {-10.0f, 0, 0}, {0.0f, 0, 0},   {19.9f, 0, 0},   {20.0f, 0, 1},  {59.0f, 1, 2}, {60.0f, 2, 3},
        {99.0f, 0, 5},  {500.0f, 3, 5}, {10.0f, 6, 5},   {10.0f, 40, 39}, {30.0f, -7, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(animation->findKey(EVERY_KIND, c.time, c.start), c.expected) << c.time << " from " << c.start;
    }
    EXPECT_EQ(animation->findKey(NO_KEYS, 10.0f, 0), 0);
}

TEST(rFacialAnimationTest, EvaluateFollowsEachKindAndHoldsTheLastValue) {
    OwnedAnimation animation = loadAnimation(writeFacial(sampleFacial()));
    // Kind 0 gives the default value, 1 holds, 2 runs linearly from 0.4 to 0.6.
    EXPECT_FLOAT_EQ(animation->evaluate(EVERY_KIND, 10.0f, 0), 0.5f);
    EXPECT_FLOAT_EQ(animation->evaluate(EVERY_KIND, 30.0f, 1), 0.2f);
    EXPECT_FLOAT_EQ(animation->evaluate(EVERY_KIND, 50.0f, 2), 0.5f);
    // The last key's value at any time.
    for (f32 time : {-100.0f, 0.0f, 99.0f, 1e6f}) EXPECT_FLOAT_EQ(animation->evaluate(EVERY_KIND, time, 5), 1.0f);
    EXPECT_FLOAT_EQ(animation->evaluate(EVERY_KIND, 0.0f, 1000), 1.0f);
    // An empty track is its default value; a negative key index is key 0.
    EXPECT_FLOAT_EQ(animation->evaluate(NO_KEYS, 10.0f, 0), 0.75f);
    EXPECT_FLOAT_EQ(animation->evaluate(EVERY_KIND, 10.0f, -3), 0.5f);
    // The eye tracks run linearly 0 -> 0.25 over frames 0-50.
    EXPECT_FLOAT_EQ(animation->evaluate(0, 25.0f, animation->findKey(0, 25.0f, 0)), 0.125f);
}

TEST(rFacialAnimationTest, SaveReproducesTheFileByteForByte) {
    const std::vector<u8> bytes = writeFacial(sampleFacial());
    OwnedAnimation animation = loadAnimation(bytes);
    std::vector<u8> saved(bytes.size() + 64, 0xEE);
    KxMemoryStream stream;
    stream.attach(saved.data(), static_cast<u32>(saved.size()), KxMemoryStream::WRITABLE);
    EXPECT_TRUE(animation->save(stream));
    EXPECT_EQ(stream.tell(), bytes.size());
    saved.resize(bytes.size());
    EXPECT_EQ(saved, bytes);
}
