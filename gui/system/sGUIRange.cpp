// The shared buffer sets of sGUI: first-fit ranges in two offset-ordered
// lists, the per-frame rotation of the three sets and compaction.
#include "gui/system/sGUI.h"

#include "render/device/sRender.h"
#include "render/objects/DrawGeometryBuffer.h"

namespace {

using Range = sGUI::Range;

constexpr s32 kLockFrameWrite = 1;

// Where the free space behind `record` ends: the next range or the buffer end.
u32 freeEnd(const Range& record, u32 bufferSize) {
    return record.mpNext != nullptr ? record.mpNext->mOffset : bufferSize;
}

u32 recordEnd(const Range& record) { return record.mOffset + record.getSize(); }

void stamp(Range& record, u32 setMask) {
    record.mWord = (record.mWord & ~Range::SET_MASK) | (setMask << Range::SET_SHIFT);
}

}  // namespace

bool sGUI::allocVertexRange(Range* range, u32 size) {
    return allocRange(mVertexHead, mVBBlankSize, mVBSize, range, size);
}

bool sGUI::allocIndexRange(Range* range, u32 size) {
    return allocRange(mIndexHead, mIBBlankSize, mIBSize, range, size);
}

void sGUI::freeVertexRange(Range* range) {
    lock();
    freeRange(mVBBlankSize, range);
    unlock();
}

void sGUI::freeIndexRange(Range* range) {
    lock();
    freeRange(mIBBlankSize, range);
    unlock();
}

bool sGUI::allocRange(Range& head, u32& blank, u32 bufferSize, Range* range, u32 size) {
    if (range == nullptr) return false;
    lock();
    if (range->isAllocated() && range->getSize() == size) {
        stamp(*range, mCreatedSetMask);
        unlock();
        return true;
    }
    freeRange(blank, range);
    Range* chosen = nullptr;
    if (size != 0 && size < Range::SIZE_MASK && blank >= size) {
        for (Range* record = &head; record != nullptr; record = record->mpNext) {
            if ((record->mWord & Range::FREE_AFTER) == 0) continue;
            const u32 start = recordEnd(*record), end = freeEnd(*record, bufferSize);
            if (end >= start && end - start >= size) {
                chosen = record;
                break;
            }
        }
    }
    if (chosen == nullptr) {
        range->mWord &= ~Range::ALLOCATED;
        unlock();
        return false;
    }
    range->mOffset = recordEnd(*chosen);
    const bool spaceLeft = range->mOffset + size < freeEnd(*chosen, bufferSize);
    range->mWord = (range->mWord & Range::PINNED) | size | Range::ALLOCATED | (mCreatedSetMask << Range::SET_SHIFT) |
                   (spaceLeft ? Range::FREE_AFTER : 0u);
    chosen->mWord &= ~Range::FREE_AFTER;
    range->mpPrev = chosen;
    range->mpNext = chosen->mpNext;
    if (chosen->mpNext != nullptr) chosen->mpNext->mpPrev = range;
    chosen->mpNext = range;
    blank -= size;
    unlock();
    return true;
}

void sGUI::freeRange(u32& blank, Range* range) {
    if (range == nullptr || !range->isAllocated()) return;
    range->mWord &= ~(Range::ALLOCATED | Range::SET_MASK);
    if (range->mpPrev != nullptr) {
        range->mpPrev->mWord |= Range::FREE_AFTER;
        range->mpPrev->mpNext = range->mpNext;
    }
    if (range->mpNext != nullptr) range->mpNext->mpPrev = range->mpPrev;
    range->mpPrev = range->mpNext = nullptr;
    blank += range->getSize();
}

void sGUI::compactRanges(Range* head) {
    for (Range* record = head; record != nullptr; record = record->mpNext) {
        Range* next = record->mpNext;
        if ((record->mWord & Range::FREE_AFTER) == 0 || next == nullptr || (next->mWord & Range::PINNED) != 0) continue;
        record->mWord &= ~Range::FREE_AFTER;
        next->mWord |= Range::FREE_AFTER;
        next->mOffset = recordEnd(*record);
        stamp(*next, mCreatedSetMask);
    }
}

void sGUI::restampRanges() {
    for (Range* head : {&mVertexHead, &mIndexHead}) {
        for (Range* record = head; record != nullptr; record = record->mpNext) stamp(*record, mCreatedSetMask);
    }
}

void sGUI::prepareFrame() {
    mCurrentSet = (mCurrentSet + 1) % BUFFER_SET_NUM;
    mCurrentSetBit = 1u << mCurrentSet;
    nDraw::VertexBuffer* vertices = mpVertexBuffers[mCurrentSet];
    nDraw::IndexBuffer* indices = mpIndexBuffers[mCurrentSet];
    mpLockedVertices = vertices != nullptr ? vertices->lock(kLockFrameWrite) : nullptr;
    mpLockedIndices = indices != nullptr ? indices->lock(kLockFrameWrite) : nullptr;
    const sRender* render = sRender::getInstance();
    // A resize or mode switch being applied: every range is written again.
    // (This draw layer's buffers have no contents-valid byte to clear.)
    if (render != nullptr && render->getPendingFlags() != 0) restampRanges();
    if ((mFlags & FLAG_COMPACTION) != 0) {
        compactRanges(&mVertexHead);
        compactRanges(&mIndexHead);
        mFlags &= ~FLAG_COMPACTION;
    }
}

void sGUI::finishFrame() {
    if (mpLockedVertices != nullptr) mpVertexBuffers[mCurrentSet]->unlock();
    if (mpLockedIndices != nullptr) mpIndexBuffers[mCurrentSet]->unlock();
    mpLockedVertices = mpLockedIndices = nullptr;
}
