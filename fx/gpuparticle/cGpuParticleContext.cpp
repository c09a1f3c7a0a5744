#include "fx/gpuparticle/cGpuParticleContext.h"

#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/gpuparticle/sGpuParticle.h"

cGpuParticleContext::~cGpuParticleContext() {
    for (List& list : mLists) {
        if (list.mpRecords != nullptr) kxAllocatorOf(&sGpuParticle::DTI)->free(list.mpRecords);
    }
}

cGpuParticleContext::List* cGpuParticleContext::listOf(const cDraw& draw, bool claim) {
    // Draw workers fill at once, each with its own draw context: a free list
    // is claimed by one compare-exchange, so two never share one.
    for (List& list : mLists) {
        const cDraw* owner = list.mpDraw.load(std::memory_order_acquire);
        if (owner == &draw) return &list;
        if (owner != nullptr || !claim) continue;
        if (list.mpDraw.compare_exchange_strong(owner, &draw, std::memory_order_acq_rel)) return &list;
        if (owner == &draw) return &list;
    }
    return nullptr;
}

const cGpuParticleContext::List* cGpuParticleContext::findList(const cDraw& draw) const {
    return const_cast<cGpuParticleContext*>(this)->listOf(draw, false);
}

u32 cGpuParticleContext::setupDraw(cDraw& draw, const void* texture, const u32* patternValues, u16 a, u16 b, u16 c) {
    List* list = listOf(draw, true);
    if (list == nullptr) return 0;
    list->mParams.mpTexture = texture;
    list->mParams.mpPatternValues = patternValues;
    list->mParams.mPattern[0] = a;
    list->mParams.mPattern[1] = b;
    list->mParams.mPattern[2] = c;
    return 0;
}

u32 cGpuParticleContext::beginFill(cDraw& draw) {
    List* list = listOf(draw, true);
    if (list == nullptr || list->mBegun) return 1;
    if (list->mpRecords == nullptr && mCapacity != 0) {
        const u64 bytes = u64(mCapacity) * RECORD_BYTES;
        if (bytes > 0xFFFFFFFFu) return 1;
        list->mpRecords = static_cast<u8*>(kxAllocatorOf(&sGpuParticle::DTI)->alloc(u32(bytes), 16));
        if (list->mpRecords == nullptr) return 1;
    }
    list->mBegun = true;
    list->mSubmitted = false;
    list->mHeld = 0;
    return 0;
}

u32 cGpuParticleContext::addParticle(cDraw& draw, const void* record) {
    List* list = listOf(draw, false);
    if (list == nullptr || !list->mBegun || list->mHeld >= mCapacity) return 1;
    u8* out = list->mpRecords + u64(list->mHeld) * RECORD_BYTES;
    std::memcpy(out, record, RECORD_BYTES);
    const u32 marker = RECORD_MARKER;
    std::memcpy(out + 24, &marker, 4);
    ++list->mHeld;
    return 0;
}

u32 cGpuParticleContext::submit(cDraw& draw, u32 kind, u32 count, const u32* stateWords, s32 key) {
    List* list = listOf(draw, false);
    if (list == nullptr || !list->mBegun || count == 0 || key < 0) return 1;
    list->mSubmit.mKind = kind;
    list->mSubmit.mCount = count < list->mHeld ? count : list->mHeld;
    list->mSubmit.mStateWords[0] = stateWords != nullptr ? stateWords[0] : 0;
    list->mSubmit.mStateWords[1] = stateWords != nullptr ? stateWords[1] : 0;
    list->mSubmit.mKey = key;
    list->mSubmitted = true;
    return 0;
}

void cGpuParticleContext::resetFrame() {
    for (List& list : mLists) {
        list.mBegun = false;
        list.mSubmitted = false;
        list.mHeld = 0;
        list.mParams = {};
        list.mSubmit = {};
        list.mpDraw.store(nullptr, std::memory_order_release);
    }
}
