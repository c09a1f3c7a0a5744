#include "platform/os/Memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/os/LastError.h"

namespace {

constexpr u64 kGranule = 64 * 1024;

bool allZero(const void* memory, u64 bytes) {
    const u8* p = static_cast<const u8*>(memory);
    for (u64 i = 0; i < bytes; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

uintptr_t addressOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(Memory, SizesMatchTheSystemAndWindows) {
    EXPECT_EQ(nOs::pageSize(), static_cast<u32>(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(nOs::allocationGranularity(), 65536u);
}

TEST(Memory, AllocatedRegionsAreZeroedWritableAlignedAndReleasedByPointer) {
    const u64 bytes = 3 * kGranule + 123;
    u8* region = static_cast<u8*>(nOs::allocateMemory(bytes));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(addressOf(region) % kGranule, 0u);
    EXPECT_TRUE(allZero(region, bytes));
    std::memset(region, 0xA5, bytes);
    EXPECT_EQ(region[bytes - 1], 0xA5);
    EXPECT_TRUE(nOs::releaseMemory(region));
    EXPECT_FALSE(nOs::releaseMemory(region));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorInvalidAddress);
}

TEST(Memory, FreshRegionsAreZeroAfterOthersWereDirtiedAndReleased) {
    for (int round = 0; round < 4; ++round) {
        u8* region = static_cast<u8*>(nOs::allocateMemory(kGranule));
        ASSERT_NE(region, nullptr);
        ASSERT_TRUE(allZero(region, kGranule));
        std::memset(region, 0xFF, kGranule);
        ASSERT_TRUE(nOs::releaseMemory(region));
    }
}

TEST(Memory, RefusesEmptyAndUnknownRequests) {
    EXPECT_EQ(nOs::allocateMemory(0), nullptr);
    EXPECT_EQ(nOs::lastError(), nOs::kErrorInvalidParameter);
    EXPECT_EQ(nOs::reserveMemory(0), nullptr);
    EXPECT_FALSE(nOs::releaseMemory(nullptr));

    u8* region = static_cast<u8*>(nOs::allocateMemory(kGranule));
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(nOs::releaseMemory(region + nOs::pageSize()));  // not a base
    int onTheStack = 0;
    EXPECT_FALSE(nOs::commitMemory(&onTheStack, sizeof(onTheStack)));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorInvalidAddress);
    EXPECT_FALSE(nOs::commitMemory(region, 2 * kGranule));  // runs past the region's end
    EXPECT_FALSE(nOs::commitMemory(region, 0));
    EXPECT_TRUE(nOs::releaseMemory(region));
}

TEST(Memory, CommittedPagesOfAReservationReadZeroAgainAfterDecommit) {
    const u64 reserved = 512ull * 1024 * 1024;  // address space only: nothing is backed
    u8* base = static_cast<u8*>(nOs::reserveMemory(reserved));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(addressOf(base) % kGranule, 0u);

    ASSERT_TRUE(nOs::commitMemory(base, 3 * kGranule));
    EXPECT_TRUE(allZero(base, 3 * kGranule));
    std::memset(base, 0x11, 3 * kGranule);

    ASSERT_TRUE(nOs::decommitMemory(base + kGranule, kGranule));
    ASSERT_TRUE(nOs::commitMemory(base + kGranule, kGranule));
    EXPECT_TRUE(allZero(base + kGranule, kGranule));
    // The neighbouring granules keep their contents.
    EXPECT_EQ(base[kGranule - 1], 0x11);
    EXPECT_EQ(base[2 * kGranule], 0x11);

    // A commit far into the reservation, with an unaligned start, covers the
    // whole pages it touches.
    u8* far = base + reserved - kGranule + 100;
    ASSERT_TRUE(nOs::commitMemory(far, nOs::pageSize()));
    far[-100] = 1;
    far[2 * nOs::pageSize() - 101] = 2;
    EXPECT_TRUE(nOs::releaseMemory(base));
}

TEST(MemoryDeathTest, ReservedButUncommittedPagesFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    u8* base = static_cast<u8*>(nOs::reserveMemory(2 * kGranule));
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(nOs::commitMemory(base, kGranule));
    ASSERT_TRUE(nOs::decommitMemory(base, kGranule));
    volatile u8* decommitted = base;
    volatile u8* neverCommitted = base + kGranule;
    EXPECT_DEATH(decommitted[0] = 1, "");
    EXPECT_DEATH(neverCommitted[0] = 1, "");
    EXPECT_TRUE(nOs::releaseMemory(base));
}

}  // namespace
