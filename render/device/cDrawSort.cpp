// Parallel contexts and sorting: per-thread contexts forked from a context
// record into shares of its scratch half and are joined back; at the end of
// the frame every branch is sorted in chunks on the job threads and merged,
// and the top-level items are sorted on the calling thread. The merge sort
// is stable and needs no allocation: the scratch half is its second array.
#include <algorithm>
#include <cstring>

#include "app/main/sMain.h"
#include "render/device/cDraw.h"

using nDraw::BranchCommand;
using nDraw::SortItem;

// ---- Forking and joining ----

void cDraw::forkContexts(cDraw* contexts, u32 count) const {
    if (count == 0 || contexts == nullptr) return;
    const u32 share = mMaxTag / count;
    for (u32 i = 0; i < count; ++i) {
        cDraw& context = contexts[i];
        context.resetFrame();
        context.mClears.clear();
        context.mpItems = mpSortArea != nullptr ? mpSortArea + u64(i) * share : nullptr;
        context.mpSortArea = nullptr;
        context.mTagNum = 0;
        context.mCapacity = context.mMaxTag = context.mpItems != nullptr ? share : 0;
        context.mThreadIndex = i;
        context.mState = mState;
        std::memcpy(static_cast<void*>(context.mpStore->mSlots), mpStore->mSlots, sizeof(mpStore->mSlots));
    }
}

void cDraw::joinContexts(cDraw* contexts, u32 count) {
    if (contexts == nullptr) return;
    for (u32 i = 0; i < count; ++i) {
        cDraw& context = contexts[i];
        const u32 items = context.mTagNum;
        if (u64(mTagNum) + items > mMaxTag || mpItems == nullptr) {
            noteLimit();
            continue;
        }
        if (items != 0) std::memmove(mpItems + mTagNum, context.mpItems, sizeof(SortItem) * items);
        mTagNum += items;
        for (u32 b = 0; b < context.mBranchNum; ++b) {
            BranchCommand* branch = const_cast<BranchCommand*>(context.mpStore->mBranches[b]);
            if (mBranchNum >= BRANCH_MAX || u64(mTagNum) + branch->mItemCount > mMaxTag) {
                noteLimit();
                continue;
            }
            mMaxTag -= branch->mItemCount;
            SortItem* moved = mpItems + mMaxTag;
            if (branch->mItemCount != 0) std::memmove(moved, branch->mpItems, sizeof(SortItem) * branch->mItemCount);
            branch->mpItems = branch->mItemCount != 0 ? moved : nullptr;
            mpStore->mBranches[mBranchNum++] = branch;
        }
        context.mTagNum = 0;
        context.mBranchNum = 0;
    }
}

void cDraw::forkContexts(const cDraw& source, cDraw* contexts, u32 count) {
    source.forkContexts(contexts, count);
    for (u32 k = 0; k < count; ++k) {
        cDraw& context = contexts[k];
        context.mState.mViewportNumber = source.mState.mViewportNumber;
        context.mState.mPassMask = source.mState.mPassMask;
        context.mModeFilter = source.mModeFilter;
        context.mThreadIndex = k;
        context.mRecords.clear();
    }
}

void cDraw::joinContexts(cDraw& target, cDraw* contexts, u32 count) {
    for (u32 k = 0; k < count; ++k) {
        target.mRecords.insert(target.mRecords.end(), contexts[k].mRecords.begin(), contexts[k].mRecords.end());
    }
    target.joinContexts(contexts, count);
}

// ---- Sorting ----

SortItem* cDraw::mergeSortItems(SortItem* items, u32 count, SortItem* scratch) {
    if (count <= 1) return items;
    for (u32 i = 0; i + 1 < count; i += 2) {
        const bool swap = items[i + 1].mKey < items[i].mKey;
        scratch[i] = items[swap ? i + 1 : i];
        scratch[i + 1] = items[swap ? i : i + 1];
    }
    if ((count & 1) != 0) scratch[count - 1] = items[count - 1];
    SortItem* from = scratch;
    SortItem* to = items;
    for (u64 width = 4; width / 2 < count; width *= 2) {
        const u64 half = width / 2;
        for (u64 start = 0; start < count; start += width) {
            const u64 middle = std::min<u64>(start + half, count);
            const u64 end = std::min<u64>(start + width, count);
            u64 left = start, right = middle, out = start;
            while (left < middle && right < end) to[out++] = from[right].mKey < from[left].mKey ? from[right++] : from[left++];
            while (left < middle) to[out++] = from[left++];
            while (right < end) to[out++] = from[right++];
        }
        std::swap(from, to);
    }
    return from;
}

u32 cDraw::planChunks(u32 count, u32 (&sizes)[CHUNKS_PER_BRANCH + 1]) {
    if (count == 0) return 0;
    const u32 chunks = std::clamp(count / CHUNK_UNIT, 1u, CHUNKS_PER_BRANCH);
    const u32 size = count / chunks;
    u32 planned = 0;
    for (u32 offset = 0; offset < count; offset += sizes[planned++]) {
        sizes[planned] = u64(offset) + size >= count ? count - offset : size;
    }
    return planned;
}

void cDraw::sortChunkJob(void*, u64 chunk) {
    const SortChunk& entry = *reinterpret_cast<const SortChunk*>(chunk);
    SortItem* sorted = mergeSortItems(entry.mpSource, entry.mCount, entry.mpScratch);
    if (sorted != entry.mpScratch) std::memcpy(entry.mpScratch, sorted, sizeof(SortItem) * entry.mCount);
}

void cDraw::mergeChunksJob(void*, u64 branch) {
    const SortBranch& entry = *reinterpret_cast<const SortBranch*>(branch);
    const SortChunk* chunks = entry.mpChunks + entry.mFirstChunk;
    u32 heads[CHUNKS_PER_BRANCH + 1] = {};
    for (u32 out = 0; out < entry.mCount; ++out) {
        u32 best = entry.mChunkNum;
        for (u32 c = 0; c < entry.mChunkNum; ++c) {
            if (heads[c] >= chunks[c].mCount) continue;
            // Strictly smaller: the earliest chunk wins a tie.
            if (best == entry.mChunkNum || chunks[c].mpScratch[heads[c]].mKey < chunks[best].mpScratch[heads[best]].mKey) {
                best = c;
            }
        }
        entry.mpItems[out] = chunks[best].mpScratch[heads[best]++];
    }
}

// Queues group-4 jobs on the main system, or runs them here without one.
template <class Entry>
static void runSortJobs(void (*job)(void*, u64), cDraw& context, Entry* entries, u32 count) {
    sMain* main = sMain::getInstance();
    for (u32 i = 0; i < count; ++i) {
        if (main != nullptr) {
            main->addParallelJob(job, &context, reinterpret_cast<u64>(&entries[i]), 4);
        } else {
            job(&context, reinterpret_cast<u64>(&entries[i]));
        }
    }
    if (main != nullptr) main->runParallelJobs(4);
}

u32 cDraw::sortItems() {
    SortChunk chunks[CHUNK_MAX];
    SortBranch branches[BRANCH_MAX];
    u32 chunkNum = 0;
    u32 branchNum = 0;
    u64 total = mTagNum;
    for (u32 b = 0; b < mBranchNum && mpSortArea != nullptr; ++b) {
        const BranchCommand* branch = mpStore->mBranches[b];
        SortItem* items = const_cast<SortItem*>(branch->mpItems);
        total += branch->mItemCount;
        u32 sizes[CHUNKS_PER_BRANCH + 1];
        u32 planned = planChunks(branch->mItemCount, sizes);
        if (planned == 0 || items == nullptr) continue;
        // A plan that would pass its table sorts the branch as one chunk,
        // or here when not even that fits.
        if (chunkNum + planned > CHUNK_MAX) {
            planned = 1;
            sizes[0] = branch->mItemCount;
        }
        if (chunkNum + planned > CHUNK_MAX) {
            SortItem* sorted = mergeSortItems(items, branch->mItemCount, mpSortArea + (items - mpItems));
            if (sorted != items) std::memcpy(items, sorted, sizeof(SortItem) * branch->mItemCount);
            continue;
        }
        branches[branchNum++] = SortBranch{items, branch->mItemCount, chunkNum, planned, chunks};
        for (u32 c = 0, offset = 0; c < planned; offset += sizes[c++]) {
            SortItem* source = items + offset;
            chunks[chunkNum++] = SortChunk{source, sizes[c], mpSortArea + (source - mpItems)};
        }
    }
    runSortJobs(&cDraw::sortChunkJob, *this, chunks, chunkNum);
    runSortJobs(&cDraw::mergeChunksJob, *this, branches, branchNum);
    if (mpItems != nullptr && mpSortArea != nullptr) mpItems = mergeSortItems(mpItems, mTagNum, mpSortArea);
    mSortedNum = u32(std::min<u64>(total, 0xFFFFFFFFu));
    return mTagNum;
}
