#include "core/math/KxRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string text(const KxRect& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

long long area(const KxRect& r) {
    return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

bool overlap(const KxRect& a, const KxRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool contains(const KxRect& outer, const KxRect& inner) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

// The pieces lie in A, miss the cut and each other, are not empty, and cover
// exactly the area of A that the cut leaves.
void expectPartition(const KxRect& a, const KxRect& cut) {
    KxRect pieces[4];
    const int count = a.subtract(cut, pieces);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, 4);
    long long covered = 0;
    for (int i = 0; i < count; ++i) {
        EXPECT_GT(area(pieces[i]), 0) << text(pieces[i]);
        EXPECT_TRUE(contains(a, pieces[i])) << text(pieces[i]);
        EXPECT_FALSE(overlap(pieces[i], cut)) << text(pieces[i]);
        for (int j = 0; j < i; ++j) {
            EXPECT_FALSE(overlap(pieces[i], pieces[j])) << text(pieces[i]) << " " << text(pieces[j]);
        }
        covered += area(pieces[i]);
    }
    KxRect clipped{std::max(a.left, cut.left), std::max(a.top, cut.top), std::min(a.right, cut.right),
                   std::min(a.bottom, cut.bottom)};
    const long long removed = overlap(a, cut) ? area(clipped) : 0;
    EXPECT_EQ(area(a) - removed, covered);
}

TEST(KxRect, SubtractTheCases) {
    const KxRect a{0, 0, 8, 6};
    KxRect pieces[4];
    EXPECT_EQ(1, a.subtract({8, 0, 10, 6}, pieces));  // touches the right edge only
    EXPECT_EQ(a, pieces[0]);
    EXPECT_EQ(1, a.subtract({0, -3, 8, 0}, pieces));  // touches the top edge only
    EXPECT_EQ(a, pieces[0]);
    EXPECT_EQ(0, a.subtract({-1, -1, 9, 7}, pieces));
    EXPECT_EQ(0, a.subtract(a, pieces));
    ASSERT_EQ(4, a.subtract({2, 1, 5, 4}, pieces));  // strictly inside
    EXPECT_EQ((KxRect{0, 0, 2, 6}), pieces[0]);       // left strip
    EXPECT_EQ((KxRect{5, 0, 8, 6}), pieces[1]);       // right strip
    EXPECT_EQ((KxRect{2, 0, 5, 1}), pieces[2]);       // top
    EXPECT_EQ((KxRect{2, 4, 5, 6}), pieces[3]);       // bottom
    EXPECT_LE(a.subtract({-2, 2, 3, 4}, pieces), 4);
    expectPartition(a, {-2, 2, 3, 4});  // area 42
}

TEST(KxRect, SubtractPartitionsForEveryPlacementOfTheCut) {
    const KxRect a{0, 0, 4, 3};
    for (int l = -2; l <= 5; ++l) {
        for (int r = l; r <= 6; ++r) {
            for (int t = -1; t <= 4; ++t) {
                for (int b = t; b <= 5; ++b) {
                    SCOPED_TRACE(text(KxRect{l, t, r, b}));
                    expectPartition(a, {l, t, r, b});
                }
            }
        }
    }
}

}  // namespace
