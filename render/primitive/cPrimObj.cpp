#include "render/primitive/cPrimObj.h"

#include <algorithm>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/primitive/cPrim.h"

KX_DEFINE_CLASS(cPrimObj, KxObject, 0);
KX_DEFINE_CLASS(cPrimBuffer, cPrimObj, 0);
KX_DEFINE_CLASS(cPrimTexHandle, cPrimObj, 0);
KX_DEFINE_CLASS(cPrimTagManager, cPrimObj, 0);
KX_DEFINE_CLASS(cPrimBufferManager, cPrimObj, 0);
KX_DEFINE_CLASS(cPrimTexHandleManager, cPrimObj, 0);

namespace {

constexpr u32 kConfigAttributes = KX_PROP_READONLY | KX_PROP_TRANSIENT;

// An array from the allocator of `record`'s class, 16-byte aligned.
void* allocFor(const KxDTI& record, u64 bytes) {
    KxAllocator* allocator = kxAllocatorOf(&record);
    return allocator != nullptr && bytes > 0 ? allocator->allocTagged(bytes, 16, record.getId()) : nullptr;
}

void freeFor(const KxDTI& record, void* block) {
    if (block == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&record)) allocator->free(block);
}

}  // namespace

void cPrimBuffer::reset() {
    mReserved = mCapacity = mCommitted = 0;
    mpBase = mpWrite = nullptr;
}

void cPrimTexHandle::reset() {
    mpRecords = nullptr;
    mCount = mCapacity = mBaseIndex = 0;
}

// ---- Tag store ----

cPrimTagManager::~cPrimTagManager() {
    freeFor(DTI, mpEntries);
    freeFor(DTI, mpItems);
}

bool cPrimTagManager::init(u32 bytes) {
    mStoreSize = bytes;
    mTagCount = bytes / nPrim::TAG_BYTES;
    mpEntries = static_cast<nPrim::TagEntry*>(allocFor(DTI, u64(mTagCount) * sizeof(nPrim::TagEntry)));
    mpItems = static_cast<nPrim::TagItem*>(allocFor(DTI, u64(mTagCount) * sizeof(nPrim::TagItem)));
    if (mpEntries != nullptr && mpItems != nullptr) return true;
    freeFor(DTI, mpEntries);
    freeFor(DTI, mpItems);
    mpEntries = nullptr;
    mpItems = nullptr;
    mTagCount = 0;
    return false;
}

void cPrimTagManager::distribute(cPrim* const* contexts, u32 active) {
    const u32 share = active > 0 ? mTagCount / active : 0;
    for (u32 k = 0; k < active; ++k) {
        if (contexts[k] == nullptr) continue;
        const bool stored = mpEntries != nullptr && share > 0;
        contexts[k]->mpTagList->assign(stored ? mpEntries + k * share : nullptr, stored ? mpItems + k * share : nullptr,
                                       stored ? share : 0);
    }
}

// ---- Vertex buffer ----

cPrimBufferManager::~cPrimBufferManager() { freeFor(DTI, mpBase); }

void cPrimBufferManager::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mTotalSize", KX_PROP_TYPE_U32, &mTotalSize, kConfigAttributes));
}

bool cPrimBufferManager::init(u32 bytes) {
    mTotalSize = bytes;
    mpBase = static_cast<u8*>(allocFor(DTI, bytes));
    rewind();
    return mpBase != nullptr;
}

u32 cPrimBufferManager::grant(u32 bytes, u8*& start) {
    start = nullptr;
    if (mpBase == nullptr) return 0;
    const u32 granted = std::min(bytes, mTotalSize - mUsed);
    if (granted > 0) start = mpCursor;
    mpCursor += granted;
    mUsed += granted;
    return granted;
}

// ---- Record pool ----

cPrimTexHandleManager::~cPrimTexHandleManager() { freeFor(DTI, mpRecords); }

void cPrimTexHandleManager::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mTextureMax", KX_PROP_TYPE_U32, &mTextureMax, kConfigAttributes));
}

bool cPrimTexHandleManager::init(u32 capacity) {
    mpRecords = static_cast<nPrim::TexRecord*>(allocFor(DTI, u64(capacity) * sizeof(nPrim::TexRecord)));
    mTextureMax = mpRecords != nullptr ? capacity : 0;
    mNext = 1;
    if (mpRecords == nullptr) return false;
    std::memset(&mpRecords[0], 0, sizeof(nPrim::TexRecord));
    return true;
}

void cPrimTexHandleManager::grant(cPrimTexHandle& block) {
    if (mpRecords == nullptr || mNext >= mTextureMax) {
        block.mpRecords = nullptr;
        block.mBaseIndex = block.mCapacity = 0;
        return;
    }
    block.mpRecords = mpRecords + mNext;
    block.mBaseIndex = mNext;
    block.mCapacity = std::min(nPrim::RECORD_BLOCK, mTextureMax - mNext);
    mNext += nPrim::RECORD_BLOCK;
}
