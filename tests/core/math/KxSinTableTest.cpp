#include "core/math/KxSinTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

TEST(KxSinTable, QuarterTurnsAndTheSinglePrecisionHalfTurn) {
    EXPECT_EQ(0.0f, kxSinTable[0]);
    EXPECT_EQ(1.0f, kxSinTable[1024]);
    EXPECT_EQ(-1.0f, kxSinTable[3072]);
    // The f32 nearest pi is slightly below pi, so its sine is not 0.
    EXPECT_EQ(std::sin(3.14159274f), kxSinTable[2048]);
    EXPECT_NEAR(-8.74e-8f, kxSinTable[2048], 1e-9f);
    for (u32 i = 0; i < KX_SIN_TABLE_SIZE; i += 97) {
        EXPECT_NEAR(std::sin(2.0 * 3.14159265358979 * i / 4096.0), kxSinTable[i], 1e-6) << i;
        EXPECT_NEAR(std::cos(2.0 * 3.14159265358979 * i / 4096.0), kxSinTable[(i + 1024) % 4096], 1e-6) << i;
    }
}

// Every entry is the f32 nearest to the sine of its single-precision angle.
TEST(KxSinTable, EntriesAreTheNearestSinglePrecisionSines) {
    for (u32 i = 0; i < KX_SIN_TABLE_SIZE; ++i) {
        const f32 angle = static_cast<f32>(i) * 6.2831855f * 0.00024414062f;
        ASSERT_EQ(static_cast<f32>(std::sin(static_cast<long double>(angle))), kxSinTable[i]) << i;
    }
}

TEST(KxSinTable, PhaseIndexRoundsToNearestAndWraps) {
    EXPECT_EQ(3072u, kxSinTableIndex(-0.25f));
    EXPECT_EQ(0u, kxSinTableIndex(1.0f));
    EXPECT_EQ(1024u, kxSinTableIndex(0.25f));
    EXPECT_EQ(1u, kxSinTableIndex(1.4f / 4096.0f));
    EXPECT_EQ(2u, kxSinTableIndex(1.6f / 4096.0f));
    EXPECT_EQ(2u, kxSinTableIndex(2.5f / 4096.0f));  // ties go to even
    EXPECT_EQ(4u, kxSinTableIndex(3.5f / 4096.0f));
}

}  // namespace
