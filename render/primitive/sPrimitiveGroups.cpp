// The tag groups of sPrimitive: opening pushes a tag level, closing sorts
// each context's level, merges them by descending key, draws the merged
// list in shares and pops the levels again.
#include <algorithm>

#include "app/main/sMain.h"
#include "core/memory/KxTemporaryMemory.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

using nPrim::TagItem;

u32 sPrimitive::beginContexts(cDraw& draw, cDraw*, u32 count, u8 tag) {
    if (count == 0) {
        cPrim* prim = getContext(draw.mThreadIndex);
        return prim != nullptr ? prim->pushTag(tag) : nPrim::RESULT_STACK_FULL;
    }
    u32 failed = 0;
    for (cPrim* prim : mpContexts) failed |= prim != nullptr ? prim->pushTag(tag) : 1;
    return failed != 0 ? 1 : 0;
}

u32 sPrimitive::endContexts(cDraw& draw, cDraw* threadContexts, u32 count) {
    return count == 0 ? endOneContext(draw) : endAllContexts(draw, threadContexts, count);
}

u32 sPrimitive::endOneContext(cDraw& draw) {
    cPrim* prim = getContext(draw.mThreadIndex);
    if (prim == nullptr) return nPrim::RESULT_STACK_EMPTY;
    const u32 n = prim->currentCount();
    // Without scratch memory the level's tags cannot be drawn; the pop drops them.
    if (n > 0) {
        TagItem* scratch = static_cast<TagItem*>(kxTemporaryAlloc(u64(n) * sizeof(TagItem), 16));
        if (scratch != nullptr) {
            prim->sortTags(scratch);
            std::copy(prim->currentItems(), prim->currentItems() + n, scratch);
            drawTags(draw, Share{0, scratch, n, prim->currentTag()});
            kxTemporaryFree(scratch);
        }
    }
    return prim->popTag();
}

u32 sPrimitive::endAllContexts(cDraw& draw, cDraw* threadContexts, u32 count) {
    const u8 tag = mpContexts[0] != nullptr ? mpContexts[0]->currentTag() : 0;
    u32 total = 0;
    for (cPrim* prim : mpContexts) total += prim != nullptr ? prim->currentCount() : 0;
    if (total > 0) {
        TagItem* merged = static_cast<TagItem*>(kxTemporaryAlloc(u64(total) * sizeof(TagItem), 16));
        if (merged != nullptr) {
            sortContexts(merged);
            mergeContexts(merged, total);
            drawShares(draw, threadContexts, count, merged, total, tag);
            kxTemporaryFree(merged);
        }
    }
    return popAll();
}

void sPrimitive::sortContexts(TagItem* merged) {
    SortJob jobs[CONTEXT_NUM];
    u32 jobCount = 0;
    u32 offset = 0;
    for (u32 k = 0; k < CONTEXT_NUM; ++k) {
        cPrim* prim = mpContexts[k];
        const u32 n = prim != nullptr ? prim->currentCount() : 0;
        mCursors[k] = MergeCursor{n > 0 ? prim->currentItems() : nullptr, nullptr, 0, n};
        if (n == 0) continue;
        jobs[jobCount++] = SortJob{prim, merged + offset};
        offset += n;
    }
    sMain* main = sMain::getInstance();
    for (u32 j = 0; j < jobCount; ++j) {
        if (main != nullptr) {
            main->addParallelJob(&sortJob, &jobs[j]);
        } else {
            sortJob(&jobs[j], j);
        }
    }
    if (main != nullptr && jobCount > 0) main->runParallelJobs(0);
}

void sPrimitive::sortJob(void* user, u32) {
    SortJob& job = *static_cast<SortJob*>(user);
    job.mpPrim->sortTags(job.mpScratch);
}

void sPrimitive::mergeContexts(TagItem* merged, u32 total) {
    for (u32 out = 0; out < total; ++out) {
        MergeCursor* best = nullptr;
        for (MergeCursor& cursor : mCursors) {
            if (cursor.mNext >= cursor.mCount) continue;
            // Equal keys: the later context wins.
            if (best == nullptr || cursor.mpItems[cursor.mNext].mKey >= best->mpItems[best->mNext].mKey) best = &cursor;
        }
        const TagItem& item = best->mpItems[best->mNext++];
        merged[out] = TagItem{item.mpEntry, item.mKey, 0};
    }
}

// Share j is drawn into per-thread context j, whichever job thread runs
// it, so no two jobs ever record into one context.
void sPrimitive::drawShares(cDraw& draw, cDraw* threadContexts, u32 count, TagItem* merged, u32 total, u8 tag) {
    const u32 shares = std::min(count, CONTEXT_NUM);
    const u32 share = total / shares;
    DrawJob jobs[CONTEXT_NUM];
    sMain* main = sMain::getInstance();
    const bool parallel = mParallelDraw && main != nullptr && threadContexts != nullptr;
    for (u32 j = 0; j < shares; ++j) {
        const u32 n = j + 1 < shares ? share : total - (shares - 1) * share;
        jobs[j] = DrawJob{this, parallel ? &threadContexts[j] : &draw, Share{j, merged + j * share, n, tag}};
    }
    if (!parallel) {
        for (u32 j = 0; j < shares; ++j) drawTags(draw, jobs[j].mShare);
        return;
    }
    for (u32 j = 0; j < shares; ++j) main->addParallelJob(&drawJob, &jobs[j]);
    main->runParallelJobs(0);
}

void sPrimitive::drawJob(void* user, u32) {
    DrawJob& job = *static_cast<DrawJob*>(user);
    job.mpSystem->drawTags(*job.mpDraw, job.mShare);
}

u32 sPrimitive::popAll() {
    u32 failed = 0;
    for (cPrim* prim : mpContexts) failed |= prim != nullptr ? prim->popTag() : 1;
    return failed != 0 ? 1 : 0;
}
