// Motion lists from the fixture writer: loading and refusal, the lookup of
// motions, shared track arrays, and every key encoding sampled through the
// track cursors at and between keys.
#include <gtest/gtest.h>

#include <cmath>

#include "core/io/KxMemoryStream.h"
#include "core/math/KxTrackCursor.h"
#include "core/object/KxDefineClass.h"
#include "model/resource/rMotionList.h"
#include "model_fixture/MotionWriter.h"

namespace {

using namespace nModelFixture;

struct ListDeleter {
    void operator()(rMotionList* list) const { kxDelete(list); }
};
using OwnedList = std::unique_ptr<rMotionList, ListDeleter>;

OwnedList loadList(std::vector<u8> bytes, bool* loaded = nullptr) {
    OwnedList list(kxNew<rMotionList>());
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    const bool ok = list->load(stream);
    if (loaded != nullptr) *loaded = ok;
    return list;
}

KxVector4 sampleTrack(const rMotionList& list, u32 motion, u32 track, f32 frame) {
    KxTrackCursor cursor;
    cursor.init(reinterpret_cast<const u8*>(rMotionList::getTrack(list.getMotion(motion), track)), list.getImageEnd());
    return cursor.sample(frame);
}

void expectNear(const KxVector4& v, std::array<float, 4> expected, f32 tolerance) {
    EXPECT_NEAR(v.x, expected[0], tolerance);
    EXPECT_NEAR(v.y, expected[1], tolerance);
    EXPECT_NEAR(v.z, expected[2], tolerance);
    EXPECT_NEAR(v.w, expected[3], tolerance);
}

std::array<float, 4> aboutY(float angle) { return {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)}; }

}  // namespace

TEST(rMotionListTest, ValidFilesLoadAndBrokenOnesAreRefusedWithoutAnImage) {
    for (const Named& file : validMotionFiles()) {
        bool loaded = false;
        OwnedList list = loadList(file.bytes, &loaded);
        EXPECT_TRUE(loaded) << file.name;
    }
    for (const Named& file : brokenMotionFiles()) {
        bool loaded = true;
        OwnedList list = loadList(file.bytes, &loaded);
        EXPECT_FALSE(loaded) << file.name;
        EXPECT_EQ(list->getImage(), nullptr) << file.name;
        EXPECT_EQ(list->getMotion(0), nullptr) << file.name;
    }
    OwnedList list(kxNew<rMotionList>());
    KxMemoryStream stream;
    EXPECT_FALSE(list->save(stream));
    EXPECT_STREQ(list->getExtension(), "lmt");
}

TEST(rMotionListTest, MotionsAreFoundByEntryAndEmptyEntriesAnswerNull) {
    const MotionListSpec spec = sampleMotionList();
    OwnedList list = loadList(writeMotionList(spec));
    ASSERT_EQ(list->getMotionNum(), spec.motions.size());
    const rMotionList::Motion* walk = list->getMotion(16);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(rMotionList::read(walk, &rMotionList::Motion::mFrameNum), 40u);
    EXPECT_EQ(rMotionList::read(walk, &rMotionList::Motion::mLoopFrame), 0);
    EXPECT_EQ(rMotionList::getKeyFrameTrackNum(walk), 2u);
    EXPECT_EQ(list->getMotion(17), nullptr);
    EXPECT_EQ(list->getMotion(u32(spec.motions.size())), nullptr);
    EXPECT_EQ(rMotionList::getTrack(walk, 3), nullptr);

    // The sequence pages and key-frame tracks are addresses inside the image.
    const rMotionList::SequencePage* page = rMotionList::getSequencePage(walk, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(rMotionList::read(page, &rMotionList::SequencePage::mSpanNum), 3);
    const auto* spans = rMotionList::address<rMotionList::SequenceSpan>(page, &rMotionList::SequencePage::mSpans);
    EXPECT_EQ(rMotionList::read(spans + 1, &rMotionList::SequenceSpan::mBits), 2u);
    EXPECT_EQ(rMotionList::read(spans + 1, &rMotionList::SequenceSpan::mLength), 20);
    const rMotionList::KeyFrameTrack* channel = rMotionList::getKeyFrameTrack(walk, 1);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(rMotionList::read(channel, &rMotionList::KeyFrameTrack::mKind), 1u | 8u << 8);
    const auto* keys = rMotionList::address<rMotionList::KeyFrameKey>(channel, &rMotionList::KeyFrameTrack::mKeys);
    EXPECT_EQ(rMotionList::read(keys + 1, &rMotionList::KeyFrameKey::mWord) >> 8 & 0xFFFF, 39u);
    EXPECT_GE(reinterpret_cast<const u8*>(keys), list->getImage());
    EXPECT_LT(reinterpret_cast<const u8*>(keys + 2), list->getImageEnd() + 1);
    EXPECT_EQ(rMotionList::getKeyFrameTrack(walk, 2), nullptr);
}

TEST(rMotionListTest, SharedTrackArraysAreRelocatedOnceWhateverTheSharingBitsSay) {
    std::vector<std::vector<u8>> files = {writeMotionList(sampleMotionList())};
    for (const Named& file : validMotionFiles()) {
        if (file.name.rfind("sharing bit", 0) == 0) files.push_back(file.bytes);
    }
    ASSERT_EQ(files.size(), 3u);
    for (const auto& bytes : files) {
        OwnedList list = loadList(bytes);
        const rMotionList::Motion* first = list->getMotion(16);
        const rMotionList::Motion* second = list->getMotion(18);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(rMotionList::getTrack(first, 0), rMotionList::getTrack(second, 0));
        for (u32 track = 0; track < 3; ++track) {
            const rMotionList::Track* record = rMotionList::getTrack(second, track);
            const u8* keys = rMotionList::address<u8>(record, &rMotionList::Track::mKeys);
            EXPECT_GE(keys, list->getImage());
            EXPECT_LT(keys, list->getImageEnd());
        }
        expectNear(sampleTrack(*list, 18, 0, 20.0f), {0, 0, 20, 0}, 1e-5f);
    }
}

// Every encoding of the sample list at its keys and between them.
TEST(rMotionListTest, EveryEncodingSamplesItsKeysAndInterpolates) {
    OwnedList list = loadList(writeMotionList(sampleMotionList()));
    struct Case {
        u8 kind;
        f32 frame;
        std::array<float, 4> expected;
        f32 tolerance;
    };
    const std::array<float, 4> identity{0, 0, 0, 1};
    const auto mid = [](std::array<float, 4> a, std::array<float, 4> b) {
        std::array<float, 4> out{};
        float length = 0;
        for (int i = 0; i < 4; ++i) length += (out[i] = (a[i] + b[i]) / 2) * out[i];
        for (float& v : out) v /= std::sqrt(length);
        return out;
    };
    const Case cases[] = {
        {0, 7.0f, identity, 0},
        {10, 7.0f, identity, 0},
        {1, 3.0f, {0.5f, -0.5f, 0.25f, 1.0f}, 0},
        {2, 29.0f, {0.5f, -0.5f, 0.25f, 1.0f}, 0},
        {3, 0.0f, {0, 1, 2, 0}, 0},
        {3, 5.0f, {1.5f, 0, 3.5f, 0}, 1e-6f},
        {3, 29.0f, {-4 + 0.9f * 5, 0.9f, 1, 0}, 1e-5f},
        {4, 10.0f, {3, -1, 5, 0}, 1e-3f},
        {4, 15.0f, {-0.5f, -0.5f, 3, 0}, 1e-3f},
        {5, 20.0f, {-4, 0, 1, 0}, 0.05f},
        {8, 12.0f, {12, 0, -12, 0}, 0},
        {8, 12.5f, {12.5f, 0, -12.5f, 0}, 1e-5f},
        {9, 3.0f, aboutY(0.3f), 1e-6f},
        {6, 10.0f, aboutY(1.0f), 1e-3f},
        {6, 15.0f, mid(aboutY(1.0f), aboutY(2.0f)), 1e-3f},
        {7, 0.0f, identity, 0.02f},
        {7, 20.0f, aboutY(2.0f), 0.02f},
        {11, 10.0f, {std::sin(0.5f), 0, 0, std::cos(0.5f)}, 1e-3f},
        {12, 10.0f, aboutY(1.0f), 1e-3f},
        {13, 25.0f, mid({0, 0, std::sin(1.0f), std::cos(1.0f)}, {0, 0, std::sin(1.25f), std::cos(1.25f)}), 1e-3f},
        {14, 10.0f, aboutY(1.0f), 3e-3f},
        {14, 5.0f, mid(aboutY(0.0f), aboutY(1.0f)), 3e-3f},
        {15, 20.0f, aboutY(2.0f), 6e-3f},
        {15, 29.0f, aboutY(2.45f), 2e-2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "encoding " << int(c.kind) << " frame " << c.frame);
        expectNear(sampleTrack(*list, c.kind, 0, c.frame), c.expected, c.tolerance);
    }
    // Beyond the last key (duration 0) the track holds the last value.
    expectNear(sampleTrack(*list, 3, 0, 1000.0f), {1, 1, 1, 0}, 0);
}

TEST(rMotionListTest, AWalkPastTheLastKeyStopsAtTheEndOfTheImage) {
    std::vector<u8> bytes;
    for (const Named& file : validMotionFiles()) {
        if (file.name == "keys without a final key") bytes = file.bytes;
    }
    ASSERT_FALSE(bytes.empty());
    OwnedList list = loadList(bytes);
    KxTrackCursor cursor;
    cursor.init(reinterpret_cast<const u8*>(rMotionList::getTrack(list->getMotion(0), 0)), list->getImageEnd());
    expectNear(cursor.sample(2.5f), {2.5f, 3.5f, 4.5f, 0}, 1e-6f);
    // The second key is the last inside the image: it holds, not interpolating.
    expectNear(cursor.sample(99.0f), {4, 5, 6, 0}, 0);
    EXPECT_FLOAT_EQ(cursor.getStart(), 5.0f);
}
