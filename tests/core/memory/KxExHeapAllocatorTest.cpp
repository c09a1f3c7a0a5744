#include "core/memory/KxExHeapAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr u64 kKiB = 1024;
constexpr u64 kHeader = KxExHeapAllocator::HEADER_BYTES;
constexpr u32 kDefault = KxExHeapAllocator::DEFAULT_ROW_GROUP;
using Header = KxExHeapAllocator::BlockHeader;

Header headerAt(const char* at) {
    Header header;
    std::memcpy(&header, at, sizeof(header));
    return header;
}

// The free blocks of a row in list order, checked against address order.
std::vector<const char*> freeBlocks(const KxExHeapAllocator::Row& row) {
    std::vector<const char*> blocks;
    for (const char* at = row.mpFreeHead; at != nullptr; at = headerAt(at).mpLink2) {
        EXPECT_TRUE(blocks.empty() || blocks.back() < at) << "free blocks in address order";
        blocks.push_back(at);
    }
    EXPECT_EQ(blocks.empty() ? nullptr : blocks.back(), row.mpFreeTail);
    return blocks;
}

u64 freeBytesOf(const char* at) { return headerAt(at).mSizeAndGap & KxExHeapAllocator::MAX_BLOCK_BYTES; }

class ExHeap : public ::testing::Test {
protected:
    void SetUp() override {
        mHeap.init("External", 0, 64 * kKiB, KX_ALLOC_LOCK_ALWAYS);
        ASSERT_TRUE(mHeap.hasRegion());
    }
    const KxExHeapAllocator::Row& defaultRow() const { return *mHeap.getRow(kDefault, 0); }
    void expectWhole() {
        const std::vector<const char*> blocks = freeBlocks(defaultRow());
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(freeBytesOf(blocks[0]), 64 * kKiB - kHeader);
        EXPECT_EQ(mHeap.getUsedSize(), 0u);
        EXPECT_EQ(defaultRow().mpLiveTail, nullptr);
    }

    KxExHeapAllocator mHeap;
};

}  // namespace

TEST_F(ExHeap, AOneByteRequestIsTreatedAsFour) {
    void* block = mHeap.alloc(1, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mHeap.sizeOf(block), 4u);
    EXPECT_EQ(mHeap.getUsedSize(), 4 + kHeader);
    EXPECT_EQ(mHeap.getTotalSize(), 64 * kKiB);
    mHeap.free(block);
    expectWhole();
    EXPECT_EQ(mHeap.getMaxUsedSize(), 4 + kHeader);
}

TEST_F(ExHeap, LowBlocksAscendAndTopBlocksDescend) {
    char* low1 = static_cast<char*>(mHeap.alloc(100, 16));
    char* low2 = static_cast<char*>(mHeap.alloc(100, 16));
    char* top1 = static_cast<char*>(mHeap.allocTop(100, 16));
    char* top2 = static_cast<char*>(mHeap.allocTop(100, 16));
    ASSERT_TRUE(low1 && low2 && top1 && top2);
    EXPECT_LT(low1, low2);
    EXPECT_GT(top1, top2);
    EXPECT_GT(top2, low2);
    const char* regionEnd = static_cast<const char*>(defaultRow().mpFirstBlock) + 64 * kKiB;
    EXPECT_GT(top1 + 100 + 16, regionEnd);  // from the very top, aligned down
    EXPECT_LE(top1 + 100, regionEnd);
    for (char* block : {low1, low2, top1, top2}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        std::memset(block, 0x42, 100);
    }
    KxExHeapAllocator::BlockRecord record{};
    ASSERT_TRUE(mHeap.recordOf(low1, record));
    EXPECT_TRUE(record.mLowEnd);
    ASSERT_TRUE(mHeap.recordOf(top1, record));
    EXPECT_FALSE(record.mLowEnd);
    for (char* block : {top1, low1, top2, low2}) {
        mHeap.free(block);
    }
    expectWhole();
}

TEST_F(ExHeap, FreeingTheMiddleBlockFilesItByAddressAndNeighboursMerge) {
    void* a = mHeap.alloc(200, 16);
    void* b = mHeap.alloc(200, 16);
    void* c = mHeap.alloc(200, 16);
    ASSERT_EQ(freeBlocks(defaultRow()).size(), 1u);
    mHeap.free(b);
    std::vector<const char*> blocks = freeBlocks(defaultRow());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], static_cast<char*>(a) + 200);  // b's space, its alignment gap included
    mHeap.free(a);
    blocks = freeBlocks(defaultRow());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], static_cast<char*>(a) - kHeader);  // a's space took b's place
    mHeap.free(c);
    expectWhole();
}

TEST_F(ExHeap, HeadersRecordTagInfoLabelAndSerial) {
    mHeap.setLabel(0x1234);
    void* first = mHeap.allocEx(40, 16, 0xCAFE, 0x7FFF);
    void* second = mHeap.allocTopEx(40, 16, 7, 5);
    mHeap.setLabel(9);
    void* third = mHeap.allocTagged(40, 16, 0xBEEF);
    KxExHeapAllocator::BlockRecord record{};
    ASSERT_TRUE(mHeap.recordOf(first, record));
    EXPECT_EQ(record.mTag, 0xCAFEu);
    EXPECT_EQ(record.mInfo, 0x3FFFu);  // fourteen bits
    EXPECT_EQ(record.mLabel, 0x1234u);
    EXPECT_EQ(record.mSerial, 0u);
    EXPECT_EQ(record.mGroup, kDefault);
    ASSERT_TRUE(mHeap.recordOf(second, record));
    EXPECT_EQ(record.mTag, 7u);
    EXPECT_EQ(record.mInfo, 5u);
    EXPECT_EQ(record.mSerial, 1u);
    ASSERT_TRUE(mHeap.recordOf(third, record));
    EXPECT_EQ(record.mTag, 0xBEEFu);
    EXPECT_EQ(record.mInfo, 0u);
    EXPECT_EQ(record.mLabel, 9u);
    EXPECT_EQ(record.mSerial, 2u);
    EXPECT_EQ(mHeap.getSerialCounter(), 3u);
    for (void* block : {first, second, third}) {
        mHeap.free(block);
    }
    EXPECT_FALSE(mHeap.recordOf(first, record));
    mHeap.free(first);  // already free: ignored
    expectWhole();
}

TEST_F(ExHeap, BlocksGoBackToTheirOwnRowAndGroupsAreReleasedWhenEmpty) {
    ASSERT_TRUE(mHeap.setRowGroupCount(2));
    EXPECT_FALSE(mHeap.setRowGroupCount(3));  // once
    ASSERT_TRUE(mHeap.createRowGroup(1, 2, 4 * kKiB));
    EXPECT_FALSE(mHeap.createRowGroup(1, 2, 4 * kKiB));  // already filled
    EXPECT_FALSE(mHeap.createRowGroup(2, 1, 4 * kKiB));  // no such group
    EXPECT_FALSE(mHeap.selectRow(1, 2));
    EXPECT_FALSE(mHeap.selectRow(0, 0));
    const u64 usedByTables = mHeap.getUsedSize();
    EXPECT_GT(usedByTables, 8 * kKiB);

    ASSERT_TRUE(mHeap.selectRow(1, 1));
    void* block = mHeap.alloc(300, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mHeap.getUsedSize(), usedByTables);  // another row's use
    const KxExHeapAllocator::Row& row = *mHeap.getRow(1, 1);
    EXPECT_EQ(row.mUsed, 300 + kHeader);
    EXPECT_EQ(mHeap.alloc(5 * kKiB, 16), nullptr);  // the row is full; other rows are not searched
    KxExHeapAllocator::BlockRecord record{};
    ASSERT_TRUE(mHeap.recordOf(block, record));
    EXPECT_EQ(record.mGroup, 1u);
    EXPECT_EQ(record.mRow, 1u);
    EXPECT_FALSE(mHeap.releaseGroup(1));  // a group is selected

    ASSERT_TRUE(mHeap.selectRow(kDefault, 0));
    EXPECT_FALSE(mHeap.releaseGroup(1));  // a live block in it
    mHeap.free(block);
    EXPECT_EQ(row.mUsed, 0u);
    EXPECT_EQ(row.mHighestUsed, 300 + kHeader);
    EXPECT_EQ(mHeap.getUsedSize(), usedByTables);

    EXPECT_TRUE(mHeap.releaseGroup(0));  // never filled
    EXPECT_TRUE(mHeap.releaseGroup(1));
    EXPECT_TRUE(mHeap.releaseGroup(1));  // already released
    EXPECT_FALSE(mHeap.releaseGroup(2));
    EXPECT_EQ(mHeap.getRow(1, 0), nullptr);
    EXPECT_LT(mHeap.getUsedSize(), usedByTables);
}

TEST_F(ExHeap, RandomLowAndTopWorkKeepsBlocksIntactAndMergesBack) {
    std::mt19937 random(17);
    struct Live {
        u8* block;
        u64 size;
        u8 fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 3000; ++step) {
        if (!live.empty() && random() % 2 == 0) {
            const size_t victim = random() % live.size();
            const Live& entry = live[victim];
            EXPECT_TRUE(std::all_of(entry.block, entry.block + entry.size, [&](u8 b) { return b == entry.fill; }));
            mHeap.free(entry.block);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
            continue;
        }
        const u64 size = 1 + random() % 700;
        const u32 alignment = 4u << (random() % 6);
        void* block = random() % 2 == 0 ? mHeap.alloc(size, alignment) : mHeap.allocTop(size, alignment);
        if (block == nullptr) {
            continue;
        }
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
        EXPECT_GE(mHeap.sizeOf(block), size);
        const u8 fill = static_cast<u8>(step | 1);
        std::memset(block, fill, size);
        live.push_back({static_cast<u8*>(block), size, fill});
    }
    std::shuffle(live.begin(), live.end(), random);
    for (const Live& entry : live) {
        mHeap.free(entry.block);
    }
    expectWhole();
}

TEST(KxExHeapAllocator, WithoutRegionEverythingIsNull) {
    KxExHeapAllocator heap;
    heap.init("Empty", 0, 0, 0);
    EXPECT_FALSE(heap.hasRegion());
    EXPECT_EQ(heap.alloc(4, 16), nullptr);
    EXPECT_EQ(heap.allocTop(4, 16), nullptr);
    EXPECT_FALSE(heap.setRowGroupCount(1));
    EXPECT_FALSE(heap.releaseGroup(0));
    heap.free(nullptr);
    EXPECT_EQ(heap.sizeOf(nullptr), 0u);
}
