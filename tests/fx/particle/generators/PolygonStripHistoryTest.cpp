#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fx/particle/generators/PolygonStripHistory.h"
#include "fx/particle/generators/PolygonStripRecord.h"

namespace {

struct Ring {
    std::vector<KxVector4> left, right;
    cPolygonStripRing ring;
    explicit Ring(u32 n) : left(n), right(n), ring{left.data(), right.data(), n} {}
};

cPolygonStripEdges at(f32 x) { return {{x, 0, 0, 0}, {x, 1, 0, 0}}; }

}  // namespace

TEST(PolygonStripHistory, PivotSharesTheWidthBetweenTheSides) {
    struct Case {
        f32 l, leftY, rightY;
    };
    const Case cases[] = {{0.5f, 2.0f, -2.0f}, {0.0f, 4.0f, 0.0f}, {1.0f, 0.0f, -4.0f}, {0.25f, 3.0f, -1.0f}};
    for (const Case& c : cases) {
        const cPolygonStripEdges e = polygonStripEdgesAt({1, 0, 0, 7}, {0, 1, 0, 9}, 4.0f, c.l);
        EXPECT_EQ(e.mLeft.y, c.leftY) << c.l;
        EXPECT_EQ(e.mRight.y, c.rightY) << c.l;
        EXPECT_EQ(e.mLeft.x, 1.0f);
        EXPECT_EQ(e.mLeft.w, 0.0f) << "fourth components stay 0";
        EXPECT_EQ(e.mRight.w, 0.0f);
    }
}

TEST(PolygonStripHistory, PushesShiftFillAndFreezeOnTheCountdown) {
    Ring r(3);
    polygonStripFillHistory(r.ring, at(0));
    u16 fill = 0, countdown = 3;
    const bool frozen[5] = {false, false, true, false, false};
    const u16 fills[5] = {1, 2, 3, 3, 3};
    for (u32 k = 0; k < 5; ++k) {
        EXPECT_EQ(polygonStripPushHistory(r.ring, at(f32(k + 1)), fill, countdown), frozen[k]) << "push " << k + 1;
        EXPECT_EQ(fill, fills[k]);
    }
    // Newest first: 5, 4, 3 on both edges.
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(r.left[i].x, f32(5 - i));
        EXPECT_EQ(r.right[i].x, f32(5 - i));
        EXPECT_EQ(r.right[i].y, 1.0f);
    }

    u16 never = 0, count = 0;
    for (u32 k = 0; k < 10; ++k) EXPECT_FALSE(polygonStripPushHistory(r.ring, at(0), count, never));
    EXPECT_EQ(never, 0u);

    Ring empty(0);  // no entries: nothing is written
    EXPECT_FALSE(polygonStripPushHistory(empty.ring, at(1), count, countdown));
}

TEST(PolygonStripHistory, HeadBlendCarriesItsChangeWhenThinning) {
    struct Case {
        u32 carried;
        f32 x[4];
    };
    const Case cases[] = {
        {0, {1.5f, 1, 1, 1}},
        {1, {1.5f, 1, 1, 1}},
        {3, {1.5f, 1.5f, 1.5f, 1}},
        {9, {1.5f, 1.5f, 1.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        Ring r(4);
        polygonStripFillHistory(r.ring, at(1));
        polygonStripBlendHead(r.ring, at(1), at(2), 0.5f, c.carried);
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(r.left[i].x, c.x[i]) << c.carried << " " << i;
            EXPECT_EQ(r.right[i].x, c.x[i]) << c.carried << " " << i;
        }
    }
    Ring r(2);
    polygonStripFillHistory(r.ring, at(1));
    polygonStripTranslateHistory(r.ring, {0, 0, 3, 5});
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(r.left[i].z, 3.0f);
        EXPECT_EQ(r.right[i].z, 3.0f);
        EXPECT_EQ(r.right[i].w, 0.0f);
    }
}

TEST(PolygonStripHistory, TheRecordKeepsItsHistoryBehindItsFields) {
    constexpr u32 n = 2;
    alignas(16) u8 bytes[cPolygonStripRecord::BYTES + n * cPolygonStripRecord::HISTORY_ENTRY_BYTES] = {};
    auto* record = reinterpret_cast<cPolygonStripRecord*>(bytes);
    const cPolygonStripRing ring = record->history(n);
    u16 fill = 0, countdown = 0;
    polygonStripPushHistory(ring, {{1, 2, 3, 0}, {4, 5, 6, 0}}, fill, countdown);
    f32 left[3], right[3];
    std::memcpy(left, bytes + 320, sizeof(left));       // left entry 0
    std::memcpy(right, bytes + 320 + 32, sizeof(right));  // right entry 0, after the N left points
    EXPECT_EQ(left[2], 3.0f);
    EXPECT_EQ(right[0], 4.0f);

    record->setDrawWord(0x8000080000000123ull);
    EXPECT_EQ(record->drawWord(), 0x8000080000000123ull);
    EXPECT_EQ(polygonStripWord(8, 0x5A, 3), 0x435A0800u);
}
