#include "core/memory/KxBlockAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "core/property/KxPropertyList.h"

namespace {

constexpr u64 kKiB = 1024;

}  // namespace

TEST(KxBlockAllocator, SixtyFourKiBOfKiBBlocksGiveSixtyThree) {
    KxBlockAllocator pool;
    pool.initBlocks("Pool", 0, 64 * kKiB, 1024, nullptr, KX_ALLOC_LOCK_ALWAYS);
    EXPECT_EQ(pool.getBlockNum(), 63u);
    EXPECT_EQ(pool.getTotalSize(), 65024u);
    EXPECT_EQ(pool.getEmptyPt(), 63u);
    EXPECT_EQ(pool.getAttr(), KX_ALLOC_LOCK_ALWAYS | KX_ALLOC_LOCK_PARALLEL);
    EXPECT_TRUE(pool.ownsMemory());

    const char* region = static_cast<const char*>(pool.getRegion());
    void* first = pool.alloc(1024, 16);
    EXPECT_EQ(first, region + 62 * 1024);
    EXPECT_EQ(pool.alloc(1025, 16), nullptr);
    EXPECT_EQ(pool.getUsedSize(), 1024u);
    EXPECT_EQ(pool.sizeOf(first), 1024u);
    EXPECT_EQ(pool.sizeOf(nullptr), 1024u);

    std::set<void*> blocks{first};
    while (void* block = pool.alloc(10, 16)) {
        std::memset(block, 0xEE, 1024);  // the free stack after the blocks survives
        blocks.insert(block);
    }
    EXPECT_EQ(blocks.size(), 63u);
    EXPECT_EQ(pool.getEmptyPt(), 0u);
    for (void* block : blocks) {
        pool.free(block);
    }
    EXPECT_EQ(pool.getEmptyPt(), 63u);
    EXPECT_EQ(pool.getUsedSize(), 0u);
}

TEST(KxBlockAllocator, IgnoresWhatIsNotOneOfItsHandedOutBlocks) {
    KxBlockAllocator pool;
    pool.init("Pool", 0, 16 * kKiB, 0);
    EXPECT_EQ(pool.getBlockSize(), 1024u);
    EXPECT_EQ(pool.getAttr(), 0u);
    const u64 blocks = pool.getBlockNum();
    void* block = pool.alloc(1, 16);
    pool.free(static_cast<char*>(block) + 8);  // inside a block
    char outside[16];
    pool.free(outside);
    pool.free(nullptr);
    EXPECT_EQ(pool.getEmptyPt(), blocks - 1);
    pool.free(block);
    pool.free(block);  // the stack is full: a second free cannot push beyond it
    EXPECT_EQ(pool.getEmptyPt(), blocks);
    EXPECT_EQ(pool.getUsedSize(), 0u);
}

TEST(KxBlockAllocator, ZeroFillsAndManagesABufferOrNothing) {
    std::vector<char> storage(4 * kKiB, '\x77');
    KxBlockAllocator pool;
    pool.initBlocks("Buffer", 0, storage.size(), 256, storage.data(), KX_ALLOC_ZERO_FILL);
    EXPECT_FALSE(pool.ownsMemory());
    EXPECT_EQ(pool.getRegion(), storage.data());
    EXPECT_EQ(pool.getBlockNum(), (4096u - 16 * 8) / 256);
    auto* block = static_cast<u8*>(pool.alloc(200, 16));
    EXPECT_TRUE(std::all_of(block, block + 200, [](u8 b) { return b == 0; }));
    EXPECT_EQ(block[200], 0x77);  // only the size asked for is cleared

    KxBlockAllocator none;
    none.initBlocks("Zero", 0, 4 * kKiB, 0, nullptr, 0);
    EXPECT_EQ(none.getBlockNum(), 0u);
    EXPECT_EQ(none.alloc(0, 16), nullptr);
    KxBlockAllocator refused;
    refused.initBlocks("Kind 8", 8, 4 * kKiB, 64, nullptr, 0);
    EXPECT_EQ(refused.alloc(1, 16), nullptr);
}

TEST(KxBlockAllocator, AddsItsOwnProperties) {
    KxBlockAllocator pool;
    pool.init("Pool", 0, 8 * kKiB, 0);
    KxPropertyList list;
    pool.buildPropertyList(list);
    ASSERT_EQ(list.count(), 13u);
    const char* names[] = {"mBlockNum", "mBlockSize", "mEmptyPt"};
    for (s32 index = 0; index < 3; ++index) {
        EXPECT_STREQ(list.get(10 + index)->mName, names[index]);
        EXPECT_EQ(list.get(10 + index)->mAttr, KX_PROP_TYPE_U64 | KX_PROP_READONLY);
    }
}
