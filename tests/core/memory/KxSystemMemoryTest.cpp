#include "core/memory/KxSystemMemory.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(KxSystemMemory, KindsZeroToSixGiveZeroedWritableMemory) {
    for (u32 kind = 0; kind < 7; ++kind) {
        const u64 size = kind == 0 ? 4096 : 1 << 20;
        auto* region = static_cast<u8*>(kxSystemMemoryAlloc(kind, size));
        ASSERT_NE(region, nullptr) << kind;
        EXPECT_TRUE(std::all_of(region, region + size, [](u8 byte) { return byte == 0; })) << kind;
        region[size - 1] = 1;
        kxSystemMemoryFree(kind, region);
    }
}

TEST(KxSystemMemory, OtherKindsGetNothing) {
    EXPECT_EQ(kxSystemMemoryAlloc(7, 4096), nullptr);
    EXPECT_EQ(kxSystemMemoryAlloc(0xFFFFFFFF, 4096), nullptr);
    void* region = kxSystemMemoryAlloc(0, 4096);
    kxSystemMemoryFree(7, region);  // the wrong kind leaves it alone
    static_cast<u8*>(region)[0] = 1;
    kxSystemMemoryFree(0, region);
    kxSystemMemoryFree(0, nullptr);
}
