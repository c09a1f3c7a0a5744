#include "fx/gpuparticle/cGpuStripContext.h"

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/gpuparticle/sGpuParticle.h"

namespace {

KxAllocator* stripAllocator() { return kxAllocatorOf(&sGpuParticle::DTI); }

// Drawing threads of several draw contexts map at once: the system's lock
// guards its allocator.
void* stripAllocLocked(u64 bytes) {
    sGpuParticle* gpu = sGpuParticle::getInstance();
    if (gpu != nullptr) gpu->lock();
    void* block = bytes != 0 ? stripAllocator()->alloc(bytes, 16) : nullptr;
    if (gpu != nullptr) gpu->unlock();
    return block;
}

}  // namespace

cGpuStripContext::~cGpuStripContext() {
    for (Space& space : mSpace) {
        if (space.mpVertices != nullptr) stripAllocator()->free(space.mpVertices);
        if (space.mpIndices != nullptr) stripAllocator()->free(space.mpIndices);
        space = {};
    }
}

u32 cGpuStripContext::beginFill(cDraw& draw) {
    const u32 slot = slotOf(draw);
    cRibbonMapping& mapping = mMappings[slot];
    if (mapping.mState != 0) return BEGIN_AGAIN;
    const u64 vertexCapacity = 2ull * mCapacity;
    const u64 indexCapacity = vertexCapacity + INDEX_SLACK;
    Space& space = mSpace[slot];
    if (space.mpVertices == nullptr && vertexCapacity <= 0xFFFFFFFFull / VERTEX_BYTES) {
        space.mpVertices = static_cast<u8*>(stripAllocLocked(vertexCapacity * VERTEX_BYTES));
    }
    if (space.mpIndices == nullptr) space.mpIndices = static_cast<u16*>(stripAllocLocked(indexCapacity * 2));
    if ((space.mpVertices == nullptr && vertexCapacity != 0) || space.mpIndices == nullptr) {
        mapping.mState = 2;
        return BEGIN_NO_SPACE;
    }
    mapping = {space.mpVertices, space.mpIndices, 0, 1};
    mRecords[slot] = {0, u32(indexCapacity), 0, u32(vertexCapacity), 0, &mapping};
    return BEGIN_OK;
}

u32 cGpuStripContext::submit(cDraw& draw, u32 primitiveKind, u32, const u32* stateWords, s32 sortKey) {
    const u32 slot = slotOf(draw);
    if (mMappings[slot].mState != 1) return 1;
    Submit& s = mSubmits[slot];
    s.mPrimitiveKind = primitiveKind;
    s.mRibbonCount = mMappings[slot].mRibbonCount;
    s.mStateWords[0] = stateWords != nullptr ? stateWords[0] : 0;
    s.mStateWords[1] = stateWords != nullptr ? stateWords[1] : 0;
    s.mSortKey = sortKey;
    ++s.mSubmitNum;
    return 0;
}

void cGpuStripContext::beginFrame() {
    cGpuParticleContext::beginFrame();
    for (u32 i = 0; i < THREAD_SLOT_NUM; ++i) {
        mMappings[i] = {};
        mRecords[i] = {};
        mSubmits[i] = {};
    }
}
