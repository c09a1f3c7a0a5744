#pragma once
// Walks a scalable heap's region and checks that its headers describe it
// exactly: the chunks and pages tile the region, the blocks of every page
// tile the page, the live counts match, and the lists hold what the walk
// finds. A page without live blocks must be one its manager keeps; its
// insides are left as its last block left them and are not walked. Call it
// only while no other thread uses the heap.
#include <gtest/gtest.h>

#include "core/memory/KxScalableAllocator.h"

struct cScalableHeapCensus {
    u32 mPages = 0;      // with live blocks
    u32 mKeptPages = 0;  // empty, kept by their managers
    u64 mKeptUnits = 0;
    u32 mFreeChunks = 0;
    u32 mLiveBlocks = 0;
    u32 mFreeBlocks = 0;  // free blocks and page tails
};

inline bool isKeptScalablePage(const KxScalableAllocator& heap, const KxScalableAllocator::BlockHeader* page) {
    const u32 number = page->managerNumber();
    if (number < 1 || number > heap.getManagerCount()) {
        return false;
    }
    for (const KxScalableAllocator::BlockHeader* kept : heap.getManager(number - 1).mpKeptPages) {
        if (kept == page) {
            return true;
        }
    }
    return false;
}

inline u32 countKeptScalablePages(const KxScalableAllocator& heap) {
    u32 count = 0;
    for (u32 index = 0; index < KxScalableAllocator::MAX_MANAGERS; ++index) {
        for (const KxScalableAllocator::BlockHeader* kept : heap.getManager(index).mpKeptPages) {
            count += kept != nullptr ? 1 : 0;
        }
    }
    return count;
}

inline cScalableHeapCensus checkScalableHeap(const KxScalableAllocator& heap) {
    using Header = KxScalableAllocator::BlockHeader;
    cScalableHeapCensus census;
    if (!heap.hasRegion()) {
        return census;
    }
    const char* region = static_cast<const char*>(heap.getRegion());
    u64 regionUnits = 0;
    const Header* previous = nullptr;
    for (auto* chunk = reinterpret_cast<const Header*>(region); chunk != nullptr; chunk = chunk->mpNext) {
        EXPECT_EQ(reinterpret_cast<const char*>(chunk), region + regionUnits * 16) << "chunks must tile the region";
        EXPECT_EQ(chunk->mpPrev, previous);
        previous = chunk;
        regionUnits += chunk->units();
        if (chunk->kind() != KxScalableAllocator::KIND_PAGE) {
            EXPECT_FALSE(chunk->isHandedOut());
            EXPECT_EQ(chunk->managerNumber(), 0u);
            EXPECT_FALSE(chunk->mpPrev != nullptr && chunk->mpPrev->kind() != KxScalableAllocator::KIND_PAGE)
                << "free neighbouring chunks must have been merged";
            ++census.mFreeChunks;
            continue;
        }
        EXPECT_TRUE(chunk->isHandedOut());
        if (chunk->mLiveBlocks == 0) {
            EXPECT_TRUE(isKeptScalablePage(heap, chunk)) << "a page without live blocks goes back to the region";
            ++census.mKeptPages;
            census.mKeptUnits += chunk->units();
            continue;
        }
        ++census.mPages;
        u64 pageUnits = KxScalableAllocator::HEADER_UNITS;
        u32 live = 0;
        const Header* previousBlock = nullptr;
        for (auto* block = chunk + 1; block != nullptr; block = block->mpNext) {
            EXPECT_EQ(block->mpPage, chunk);
            EXPECT_EQ(block->mpPrev, previousBlock);
            EXPECT_EQ(block->managerNumber(), chunk->managerNumber());
            EXPECT_FALSE(previousBlock != nullptr && !previousBlock->isHandedOut() && !block->isHandedOut())
                << "free neighbours must have been merged";
            previousBlock = block;
            pageUnits += block->units();
            live += block->isHandedOut() ? 1 : 0;
            census.mFreeBlocks += block->isHandedOut() ? 0 : 1;
        }
        EXPECT_EQ(pageUnits, chunk->units());
        EXPECT_EQ(live, chunk->mLiveBlocks);
        EXPECT_GT(live, 0u) << "a page without live blocks goes back to the region";
        census.mLiveBlocks += live;
    }
    EXPECT_EQ(regionUnits * 16, heap.getTotalSize());

    u32 listedLive = 0;
    u32 listedFree = 0;
    u64 bytesInUse = 0;
    for (u32 index = 0; index < KxScalableAllocator::MAX_MANAGERS; ++index) {
        const KxScalableAllocator::Manager& manager = heap.getManager(index);
        listedLive += manager.mLive.mCount;
        listedFree += manager.mFree.mCount;
        bytesInUse += manager.mBytesInUse;
    }
    EXPECT_EQ(listedLive, census.mLiveBlocks);
    EXPECT_EQ(listedFree, census.mFreeBlocks);
    EXPECT_EQ(heap.getChunkList().mCount, census.mFreeChunks);
    EXPECT_EQ(countKeptScalablePages(heap), census.mKeptPages) << "every kept page lies in the region";
    EXPECT_EQ(heap.getKeptPageUnits(), census.mKeptUnits);
    EXPECT_EQ(bytesInUse, heap.getUsedSize());
    return census;
}

// The heap holds nothing: the free chunks and the pages the managers keep
// tile the region, and would be one chunk once those pages went back.
inline void expectScalableHeapEmpty(const KxScalableAllocator& heap) {
    const cScalableHeapCensus census = checkScalableHeap(heap);
    EXPECT_EQ(census.mPages, 0u);
    EXPECT_LE(census.mFreeChunks, census.mKeptPages + 1);
    EXPECT_GE(census.mFreeChunks + census.mKeptPages, 1u);
    EXPECT_LE(census.mKeptPages, heap.getManagerCount() * KxScalableAllocator::KEPT_PAGES_PER_MANAGER);
    EXPECT_EQ(heap.getUsedSize(), 0u);
    EXPECT_EQ((heap.getChunkList().mUnits + heap.getKeptPageUnits()) * u64{16}, heap.getTotalSize());
}
