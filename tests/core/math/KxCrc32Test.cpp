#include "core/math/KxCrc32.h"

#include <gtest/gtest.h>

static_assert(kxCrc32("abc", 0xFFFFFFFF) == 0xCADBBE3D, "usable when records are compiled");

TEST(KxCrc32, IsTheComplementOfTheStandardChecksum) {
    // Standard CRC-32 values: "abc" 0x352441C2, "123456789" 0xCBF43926.
    EXPECT_EQ(kxCrc32("abc", 0xFFFFFFFF), 0xCADBBE3Du);
    EXPECT_EQ(kxCrc32("123456789", 0xFFFFFFFF), ~0xCBF43926u);
}

TEST(KxCrc32, EmptyOrMissingTextKeepsTheStartValue) {
    EXPECT_EQ(kxCrc32("", 0x12345678), 0x12345678u);
    EXPECT_EQ(kxCrc32(nullptr, 0x12345678), 0x12345678u);
}

TEST(KxCrc32, AResultContinuesTheChecksumOverFurtherText) {
    EXPECT_EQ(kxCrc32("c", kxCrc32("ab", 0xFFFFFFFF)), kxCrc32("abc", 0xFFFFFFFF));
}

TEST(KxCrc32, BytesAboveAsciiAreHashedUnsigned) {
    // Shift-JIS lead bytes are >= 0x80; a signed char must not sign-extend.
    const char text[] = {static_cast<char>(0x82), static_cast<char>(0xA0), 0};
    EXPECT_EQ(kxCrc32(text, 0xFFFFFFFF), 0x6145B421u);
}
