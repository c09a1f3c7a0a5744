#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/math/KxTrackCursor.h"

namespace {

// A track record with its keys (and bounds) behind it in one image whose
// addresses are filled in as a loader would.
struct Image {
    std::vector<u8> bytes;
    explicit Image(u32 recordSize, u8 kind, const std::vector<u8>& keys, const std::vector<f32>& bounds = {}) {
        bytes.resize(recordSize + keys.size() + 4 * bounds.size());
        bytes[0] = kind;
        std::memcpy(bytes.data() + recordSize, keys.data(), keys.size());
        setAddress(16, recordSize);
        if (!bounds.empty()) {
            std::memcpy(bytes.data() + recordSize + keys.size(), bounds.data(), 4 * bounds.size());
            setAddress(40, static_cast<u32>(recordSize + keys.size()));
        }
    }
    void setAddress(u32 field, u32 offset) {
        const u64 address = reinterpret_cast<uintptr_t>(bytes.data() + offset);
        std::memcpy(bytes.data() + field, &address, sizeof(address));
    }
    template <class T>
    void set(u32 at, T value) {
        std::memcpy(bytes.data() + at, &value, sizeof(value));
    }
    const u8* end() const { return bytes.data() + bytes.size(); }
};

template <class T>
void push(std::vector<u8>& out, T value) {
    const size_t at = out.size();
    out.resize(at + sizeof(value));
    std::memcpy(out.data() + at, &value, sizeof(value));
}

TEST(KxTrackCursorTest, FloatKeysDecodeThroughScaleAndBiasAndWalkBothWays) {
    std::vector<u8> keys;
    for (u8 value : {8, 248, 128}) {
        keys.push_back(value);
        keys.push_back(value == 128 ? 0 : 20);
    }
    Image image(24, 5, keys);
    image.set<f32>(8, 1.0f);   // bias
    image.set<f32>(12, 3.0f);  // scale
    KxFloatTrackCursor cursor;
    cursor.init(image.bytes.data(), image.end());
    EXPECT_FLOAT_EQ(cursor.sample(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(cursor.sample(20.0f), 4.0f);
    EXPECT_FLOAT_EQ(cursor.sample(10.0f), 2.5f);
    EXPECT_FLOAT_EQ(cursor.sample(50.0f), 1.0f + 3.0f * 120.0f / 240.0f);
    EXPECT_FLOAT_EQ(cursor.getStart(), 40.0f);
    EXPECT_FLOAT_EQ(cursor.sample(30.0f), 2.5f + 1.5f / 2.0f);
    EXPECT_FLOAT_EQ(cursor.getStart(), 20.0f);  // walked back one key
    EXPECT_FLOAT_EQ(cursor.sample(5.0f), 1.75f);
    EXPECT_FLOAT_EQ(cursor.getStart(), 0.0f);
    KxFloatTrackCursor none;
    none.init(nullptr);
    EXPECT_FLOAT_EQ(none.sample(3.0f), 0.0f);
    image.bytes[0] = 2;
    EXPECT_FLOAT_EQ(cursor.sample(33.0f), 1.0f);
}

TEST(KxTrackCursorTest, VectorAndQuaternionKeysDecode) {
    std::vector<u8> keys;
    push<u16>(keys, 8), push<u16>(keys, 65528), push<u16>(keys, 8), push<u16>(keys, 10);
    push<u16>(keys, 65528), push<u16>(keys, 8), push<u16>(keys, 8), push<u16>(keys, 0);
    Image vectors(48, 4, keys, {2, 2, 2, 0, -1, -1, -1, 0});
    KxTrackCursor cursor;
    cursor.init(vectors.bytes.data(), vectors.end());
    KxVector4 v = cursor.sample(0.0f);
    EXPECT_FLOAT_EQ(v.x, -1.0f);
    EXPECT_FLOAT_EQ(v.y, 1.0f);
    EXPECT_FLOAT_EQ(v.w, 0.0f);
    v = cursor.sample(5.0f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);

    // Encoding 6: q then -q interpolate without passing through zero.
    const auto packed = [](s32 x, s32 y, s32 z, s32 w, u64 duration) {
        const auto field = [](s32 value) { return static_cast<u64>(value) & 0x3FFF; };
        return duration << 56 | field(x) << 42 | field(y) << 28 | field(z) << 14 | field(w);
    };
    keys.clear();
    push<u64>(keys, packed(0, 0, 0, 4096, 10));
    push<u64>(keys, packed(0, 0, 0, -4096, 0));
    Image quaternions(48, 6, keys);
    cursor.init(quaternions.bytes.data(), quaternions.end());
    v = cursor.sample(5.0f);
    EXPECT_FLOAT_EQ(v.w, 1.0f);
    v = cursor.sample(10.0f);
    EXPECT_FLOAT_EQ(v.w, -1.0f);
    for (u8 kind : {0, 10}) {
        quaternions.bytes[0] = kind;
        v = cursor.sample(3.0f);
        EXPECT_FLOAT_EQ(v.w, 1.0f);
        EXPECT_FLOAT_EQ(v.x, 0.0f);
    }
}

}  // namespace

namespace {

// Six keys of encoding 3, ten frames each, x = the key's start frame.
Image sixtyFrames() {
    std::vector<u8> keys;
    for (u32 k = 0; k < 6; ++k) {
        push<f32>(keys, 10.0f * k), push<f32>(keys, 0.0f), push<f32>(keys, 0.0f), push<u32>(keys, k < 5 ? 10 : 0);
    }
    return Image(48, 3, keys);
}

}  // namespace

TEST(KxTrackCursorTest, AJumpBackRestartsNearTheStartAndWalksBackOtherwise) {
    Image image = sixtyFrames();
    KxTrackCursor cursor;
    kxTrackCursorInitVector(cursor, image.bytes.data(), image.end());
    EXPECT_FLOAT_EQ(kxTrackEvalVector(cursor, 50.0f).x, 50.0f);
    EXPECT_FLOAT_EQ(cursor.getStart(), 50.0f);
    EXPECT_FLOAT_EQ(cursor.sample(40.0f).x, 40.0f);  // 40 is nearer 50 than 0: one key back
    EXPECT_FLOAT_EQ(cursor.getStart(), 40.0f);
    EXPECT_FLOAT_EQ(cursor.sample(55.0f).x, 50.0f);  // on the last key
    EXPECT_FLOAT_EQ(cursor.sample(10.0f).x, 10.0f);  // restarted from the first key
    EXPECT_FLOAT_EQ(cursor.getStart(), 10.0f);
    EXPECT_FLOAT_EQ(cursor.sample(14.5f).x, 14.5f);
}

TEST(KxTrackCursorTest, OnlyQuantisedEncodingsReadTheirBoundsAndZeroRotationsBecomeTheIdentity) {
    // Encoding 3 with an unrelocated offset in its bounds field: never followed.
    std::vector<u8> keys;
    push<f32>(keys, 1.0f), push<f32>(keys, 2.0f), push<f32>(keys, 3.0f), push<u32>(keys, 0);
    Image vectors(48, 3, keys);
    vectors.set<u64>(40, 0x1234);
    KxTrackCursor cursor;
    cursor.init(vectors.bytes.data(), vectors.end());
    EXPECT_FLOAT_EQ(cursor.sample(0.0f).y, 2.0f);

    // Encoding 9 keys of zero length interpolate to the identity.
    keys.clear();
    for (int k = 0; k < 2; ++k) push<f32>(keys, 0.0f), push<f32>(keys, 0.0f), push<f32>(keys, 0.0f), push<f32>(keys, 0.0f);
    Image zeros(48, 9, keys);
    cursor.init(zeros.bytes.data(), zeros.end());
    const KxVector4 q = cursor.sample(0.5f);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
}

TEST(KxTrackCursorTest, FloatConstantsNeverMoveTheCursorAndEmptyEncodingsGiveZero) {
    std::vector<u8> keys;
    push<u16>(keys, 8), push<u16>(keys, 10), push<u16>(keys, 65528), push<u16>(keys, 0);
    Image image(24, 2, keys);
    image.set<f32>(8, -2.0f);
    image.set<f32>(12, 4.0f);
    KxFloatTrackCursor cursor;
    kxTrackCursorInitFloat(cursor, image.bytes.data(), image.end());
    EXPECT_FLOAT_EQ(kxTrackEvalFloat(cursor, 25.0f), -2.0f);
    EXPECT_FLOAT_EQ(cursor.getStart(), 0.0f);
    image.bytes[0] = 4;
    EXPECT_FLOAT_EQ(cursor.sample(10.0f), 2.0f);  // on the last key, which is not interpolated
    EXPECT_FLOAT_EQ(cursor.sample(5.0f), 0.0f);
    for (u8 kind : {0, 1}) {
        image.bytes[0] = kind;
        cursor.init(reinterpret_cast<const KxFloatTrack*>(image.bytes.data()), image.end());
        EXPECT_FLOAT_EQ(cursor.sample(3.0f), 0.0f);
    }
}
