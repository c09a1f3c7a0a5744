#include "fx/gpuparticle/cGpuLineContext.h"

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/gpuparticle/sGpuParticle.h"

namespace {

KxAllocator* lineAllocator() { return kxAllocatorOf(&sGpuParticle::DTI); }

// Drawing threads of several draw contexts reserve at once: the system's
// lock guards its allocator.
void* lineAllocLocked(u64 bytes) {
    sGpuParticle* gpu = sGpuParticle::getInstance();
    if (gpu != nullptr) gpu->lock();
    void* block = bytes != 0 ? lineAllocator()->alloc(bytes, 16) : nullptr;
    if (gpu != nullptr) gpu->unlock();
    return block;
}

}  // namespace

cGpuLineContext::~cGpuLineContext() {
    for (SegmentArea& area : mAreas) {
        if (area.mpRecords != nullptr) lineAllocator()->free(area.mpRecords);
        area = {};
    }
}

u32 cGpuLineContext::reserve(cDraw& draw) {
    SegmentArea& area = mAreas[slotOf(draw)];
    if (area.mState != 0) return RESERVE_AGAIN;
    const u64 bytes = u64(mCapacity) * SEGMENT_BYTES;
    if (area.mpRecords == nullptr && bytes != 0 && bytes <= 0xFFFFFFFFull) {
        area.mpRecords = static_cast<u8*>(lineAllocLocked(bytes));
    }
    if (area.mpRecords == nullptr) {
        area.mState = 2;
        return RESERVE_NO_MEMORY;
    }
    area.mState = 1;
    area.mCount = 0;
    ++area.mReserveNum;
    return RESERVE_OK;
}

u8* cGpuLineContext::nextRecord(cDraw& draw) {
    SegmentArea& area = mAreas[slotOf(draw)];
    if (area.mState != 1 || area.mCount >= mCapacity) return nullptr;
    return area.mpRecords + u64(area.mCount++) * SEGMENT_BYTES;
}

void cGpuLineContext::drawSegments(cDraw& draw, u32 primitiveKind, u32 count, const u64* stateWord, s32 sortKey) {
    SegmentArea& area = mAreas[slotOf(draw)];
    SegmentDraw& d = area.mLastDraw;
    d.mPrimitiveKind = primitiveKind;
    d.mCount = count;
    d.mDrawn = count < area.mCount ? count : area.mCount;
    d.mStateWord = stateWord != nullptr ? *stateWord : 0;
    d.mSortKey = sortKey;
    ++d.mDrawNum;
}

void cGpuLineContext::beginFrame() {
    cGpuParticleContext::beginFrame();
    for (SegmentArea& area : mAreas) {
        area.mState = 0;
        area.mCount = 0;
        area.mReserveNum = 0;
        area.mLastDraw = {};
    }
}
