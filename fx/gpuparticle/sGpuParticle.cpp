#include "fx/gpuparticle/sGpuParticle.h"

#include <algorithm>
#include <new>

#include "app/main/KxCallTrace.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/gpuparticle/sGpuParticleInfinite.h"
#include "render/objects/DrawGeometryBuffer.h"

KX_DEFINE_CLASS(sGpuParticle, cSystem, 0);

sGpuParticle* sGpuParticle::mpInstance = nullptr;

namespace {

KxAllocator* gpuAllocator() { return kxAllocatorOf(&sGpuParticle::DTI); }

}  // namespace

sGpuParticle::sGpuParticle(u32 vertexBudget, u32 indexBudget) {
    // Drawing threads reserve space at any time.
    mThreaded = true;
    mpInstance = this;
    const u32 vertexThird = vertexBudget / 3, indexThird = indexBudget / 3;
    mVBSize = vertexThird * 2;
    mIBSize = indexThird * 2;
    mTempVBSize = vertexThird;
    mTempIBSize = indexThird;
    mTotalVBSize = mVBSize * 2;
    mTotalIBSize = mIBSize * 2;
    if (vertexThird != 0 && indexThird != 0) createBufferSet(mVBSize, mIBSize, mTempVBSize, mTempIBSize);
}

sGpuParticle::~sGpuParticle() {
    while (mpFirst != nullptr && mContextCount != 0) releaseContext(mpFirst);
    destroyBufferSet();
    if (mpInstance == this) mpInstance = nullptr;
}

void sGpuParticle::createBufferSet(u32 vertexBytes, u32 indexBytes, u32 stagingVertexBytes, u32 stagingIndexBytes) {
    void* block = gpuAllocator()->alloc(sizeof(cBufferSet), 16);
    if (block == nullptr) return;
    auto* set = ::new (block) cBufferSet();
    set->mVBSize = vertexBytes;
    set->mIBSize = indexBytes;
    for (u32 i = 0; i < 2; ++i) {
        set->mpVertexBuffers[i] = nDraw::allocate<nDraw::VertexBuffer>(vertexBytes, u32(nDraw::kUsageDynamic),
                                                                       static_cast<const void*>(nullptr));
        set->mpIndexBuffers[i] = nDraw::allocate<nDraw::IndexBuffer>(indexBytes, u32(nDraw::kUsageDynamic),
                                                                     static_cast<const void*>(nullptr));
    }
    set->mpStagingVertices = static_cast<u8*>(gpuAllocator()->alloc(stagingVertexBytes, 16));
    set->mpStagingIndices = static_cast<u8*>(gpuAllocator()->alloc(stagingIndexBytes, 16));
    set->mStagingVertexSize = set->mpStagingVertices != nullptr ? stagingVertexBytes : 0;
    set->mStagingIndexSize = set->mpStagingIndices != nullptr ? stagingIndexBytes : 0;
    set->mpStagingVertexCursor = set->mpStagingVertices;
    set->mpStagingIndexCursor = set->mpStagingIndices;
    mpBufferSet = set;
}

void sGpuParticle::destroyBufferSet() {
    cBufferSet* set = mpBufferSet;
    if (set == nullptr) return;
    for (u32 i = 0; i < 2; ++i) {
        if (set->mpVertexBuffers[i] != nullptr) {
            if (set->mVBMapped[i] != 0) set->mpVertexBuffers[i]->unlock();
            set->mpVertexBuffers[i]->release();
        }
        if (set->mpIndexBuffers[i] != nullptr) {
            if (set->mIBMapped[i] != 0) set->mpIndexBuffers[i]->unlock();
            set->mpIndexBuffers[i]->release();
        }
    }
    if (set->mpStagingVertices != nullptr) gpuAllocator()->free(set->mpStagingVertices);
    if (set->mpStagingIndices != nullptr) gpuAllocator()->free(set->mpStagingIndices);
    set->~cBufferSet();
    gpuAllocator()->free(set);
    mpBufferSet = nullptr;
}

void sGpuParticle::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    // The statistics are for looking at, never written into a file.
    constexpr u32 kStat = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    u32* const stats[] = {&mContextCount, &mContextDrawNum, &mVBSize,  &mTotalVBSize,  &mUsedVBSize, &mTempVBSize,
                          &mUsedTempVBSize, &mIBSize,      &mTotalIBSize, &mUsedIBSize, &mTempIBSize, &mUsedTempIBSize};
    static constexpr const char* kStatNames[] = {"mContextCount", "mContextDrawNum", "mVBSize",     "mTotalVBSize",
                                                 "mUsedVBSize",   "mTempVBSize",     "mUsedTempVBSize", "mIBSize",
                                                 "mTotalIBSize",  "mUsedIBSize",     "mTempIBSize", "mUsedTempIBSize"};
    for (u32 i = 0; i < 12; ++i) list.add(KxProperty::field(this, kStatNames[i], KX_PROP_TYPE_U32, stats[i], kStat));
    list.add(KxProperty::field(this, "mReductionDist", KX_PROP_TYPE_U32, &mReductionDist));
    list.add(KxProperty::field(this, "mAutoReduction", KX_PROP_TYPE_BOOL, &mAutoReduction));
    list.add(KxProperty::field(this, "mNearStart", KX_PROP_TYPE_F32, &mNearStart));
    list.add(KxProperty::field(this, "mNearEnd", KX_PROP_TYPE_F32, &mNearEnd));
    list.add(KxProperty::field(this, "mFarStart", KX_PROP_TYPE_F32, &mFarStart));
    list.add(KxProperty::field(this, "mFarEnd", KX_PROP_TYPE_F32, &mFarEnd));
    list.add(KxProperty::field(this, "mAlphaClip", KX_PROP_TYPE_F32, &mAlphaClip));
    list.add(KxProperty::field(this, "mDrawParticle", KX_PROP_TYPE_BOOL, &mDrawParticle));
}

// The frame is opened and closed by beginFrame and endFrame; only the call is traced.
void sGpuParticle::update() { kxTraceCall("sGpuParticle", "update"); }

// ---- Contexts ----

template <class Context>
Context* sGpuParticle::linkContext(u32 capacity) {
    lock();
    void* block = gpuAllocator()->alloc(sizeof(Context), 16);
    if (block == nullptr) {
        unlock();
        return nullptr;
    }
    auto* context = ::new (block) Context(capacity);
    context->resetFrame();
    context->mpPrev = mpLast;
    if (mpLast != nullptr) mpLast->mpNext = context;
    else mpFirst = context;
    mpLast = context;
    ++mContextCount;
    unlock();
    return context;
}

sGpuParticle::cBillboardContext* sGpuParticle::createContext(u32 capacity) {
    return linkContext<cBillboardContext>(capacity);
}

sGpuParticle::cPointContext* sGpuParticle::createPointContext(u32 capacity) {
    return linkContext<cPointContext>(capacity);
}

sGpuParticle::cLineContext* sGpuParticle::createLineContext(u32 capacity) {
    return linkContext<cLineContext>(capacity);
}

sGpuParticle::cPolylineContext* sGpuParticle::createPolylineContext(u32 capacity) {
    return linkContext<cPolylineContext>(capacity);
}

sGpuParticle::cInfiniteContext* sGpuParticle::createInfiniteContext(u32 capacity) {
    return linkContext<cInfiniteContext>(std::min(capacity, INFINITE_CAPACITY_MAX));
}

bool sGpuParticle::holds(const cContext* context) const {
    for (const cContext* c = mpFirst; c != nullptr; c = c->mpNext) {
        if (c == context) return true;
    }
    return false;
}

void sGpuParticle::releaseContext(cContext* context) {
    lock();
    // A context of another system, or one released already, is left alone.
    if (context == nullptr || mContextCount == 0 || !holds(context)) {
        unlock();
        return;
    }
    if (mpFirst == context) mpFirst = context->mpNext;
    if (mpLast == context) mpLast = context->mpPrev;
    context->~cContext();
    gpuAllocator()->free(context);
    --mContextCount;
    unlock();
}

// ---- Allocators ----

u8* sGpuParticle::bump(u8*& write, u32& fill, u32& used, u32 size, u32 bytes, u32* offset) {
    if (write == nullptr || u64(fill) + bytes > size) {
        if (offset != nullptr) *offset = 0;
        return nullptr;
    }
    if (offset != nullptr) *offset = fill;
    u8* at = write;
    fill += bytes;
    used += bytes;
    write += bytes;
    return at;
}

u8* sGpuParticle::bumpStaging(u8*& cursor, u32& used, u32 size, u32 bytes) {
    if (cursor == nullptr || u64(used) + bytes > size) return nullptr;
    u8* at = cursor;
    cursor += bytes;
    used += bytes;
    return at;
}

u32 sGpuParticle::allocBuffers(u32 vertexBytes, u32 indexBytes, u8** vertices, u32* vertexOffset, u8** indices,
                               u32* indexOffset) {
    if (mpBufferSet == nullptr) return 1;
    cBufferSet& s = *mpBufferSet;
    lock();
    u8* v = bump(s.mpVertexWrite, s.mVBFill, s.mVBUsed, s.mVBSize, vertexBytes, vertexOffset);
    u8* i = nullptr;
    if (v != nullptr) i = bump(s.mpIndexWrite, s.mIBFill, s.mIBUsed, s.mIBSize, indexBytes, indexOffset);
    else if (indexOffset != nullptr) *indexOffset = 0;
    unlock();
    if (vertices != nullptr) *vertices = v;
    if (indices != nullptr) *indices = i;
    return v != nullptr && i != nullptr ? 0 : 1;
}

u8* sGpuParticle::allocVertices(u32 vertexBytes, u32* vertexOffset) {
    if (mpBufferSet == nullptr) return nullptr;
    cBufferSet& s = *mpBufferSet;
    lock();
    u8* v = bump(s.mpVertexWrite, s.mVBFill, s.mVBUsed, s.mVBSize, vertexBytes, vertexOffset);
    unlock();
    return v;
}

u32 sGpuParticle::allocStagingBuffers(u32 vertexBytes, u32 indexBytes, u8** vertices, u8** indices) {
    if (mpBufferSet == nullptr) return 1;
    cBufferSet& s = *mpBufferSet;
    lock();
    u8* v = bumpStaging(s.mpStagingVertexCursor, s.mStagingVertexUsed, s.mStagingVertexSize, vertexBytes);
    u8* i = v != nullptr ? bumpStaging(s.mpStagingIndexCursor, s.mStagingIndexUsed, s.mStagingIndexSize, indexBytes)
                         : nullptr;
    unlock();
    if (vertices != nullptr) *vertices = v;
    if (indices != nullptr) *indices = i;
    return v != nullptr && i != nullptr ? 0 : 1;
}

u8* sGpuParticle::allocStagingVertices(u32 vertexBytes) {
    if (mpBufferSet == nullptr) return nullptr;
    cBufferSet& s = *mpBufferSet;
    lock();
    u8* v = bumpStaging(s.mpStagingVertexCursor, s.mStagingVertexUsed, s.mStagingVertexSize, vertexBytes);
    unlock();
    return v;
}

nDraw::VertexBuffer* sGpuParticle::currentVertexBuffer() const {
    return mpBufferSet != nullptr ? mpBufferSet->mpVertexBuffers[mpBufferSet->mCurrentVB & 1] : nullptr;
}

nDraw::IndexBuffer* sGpuParticle::currentIndexBuffer() const {
    return mpBufferSet != nullptr ? mpBufferSet->mpIndexBuffers[mpBufferSet->mCurrentIB & 1] : nullptr;
}

// ---- Frame ----

namespace {

// A frame begun twice without its end maps its buffer anew. A failed map
// gives null: every reservation of the frame fails.
template <class Buffer>
u8* mapDiscard(Buffer* buffer, u8& mapped) {
    if (buffer == nullptr) return nullptr;
    if (mapped != 0) buffer->unlock();
    u8* write = static_cast<u8*>(buffer->lock(nDraw::kLockWriteDiscard));
    mapped = write != nullptr ? 1 : 0;
    return write;
}

// The frame's written ranges, or all it handed out past the table.
template <class Buffer>
void unlockWritten(Buffer& buffer, const sGpuParticle::cWrittenRanges& written, u32 fill) {
    const u32 all[1][2] = {{0, fill}};
    if (written.mOverflow) buffer.unlockWritten(all, 1);
    else buffer.unlockWritten(written.mRanges, written.mCount);
}

}  // namespace

void sGpuParticle::noteWritten(bool index, u32 offset, u32 bytes) {
    if (mpBufferSet == nullptr || bytes == 0) return;
    lock();
    cWrittenRanges& w = index ? mpBufferSet->mIBWritten : mpBufferSet->mVBWritten;
    // A range that continues the last one extends it.
    if (w.mCount != 0 && w.mRanges[w.mCount - 1][0] + w.mRanges[w.mCount - 1][1] == offset) {
        w.mRanges[w.mCount - 1][1] += bytes;
    } else if (w.mCount < WRITTEN_RANGE_MAX) {
        w.mRanges[w.mCount][0] = offset;
        w.mRanges[w.mCount][1] = bytes;
        ++w.mCount;
    } else {
        w.mOverflow = true;
    }
    unlock();
}

void sGpuParticle::beginFrame() {
    lock();
    kxTraceCall("sGpuParticle", "beginFrame");
    if (cBufferSet* s = mpBufferSet) {
        const u32 v = s->mCurrentVB & 1, i = s->mCurrentIB & 1;
        s->mpVertexWrite = mapDiscard(s->mpVertexBuffers[v], s->mVBMapped[v]);
        s->mVBFill = 0;
        s->mpIndexWrite = mapDiscard(s->mpIndexBuffers[i], s->mIBMapped[i]);
        s->mpStagingVertexCursor = s->mpStagingVertices;
        s->mpStagingIndexCursor = s->mpStagingIndices;
        s->mIBUsed = s->mIBFill = s->mVBUsed = s->mStagingVertexUsed = s->mStagingIndexUsed = 0;
        s->mVBWritten.mCount = s->mIBWritten.mCount = 0;
        s->mVBWritten.mOverflow = s->mIBWritten.mOverflow = false;
    }
    unlock();
}

void sGpuParticle::endFrame() {
    lock();
    kxTraceCall("sGpuParticle", "endFrame");
    if (cBufferSet* s = mpBufferSet) {
        mUsedVBSize = s->mVBUsed;
        mUsedIBSize = s->mIBUsed;
        mUsedTempVBSize = s->mStagingVertexUsed;
        mUsedTempIBSize = s->mStagingIndexUsed;
        const u32 v = s->mCurrentVB & 1, i = s->mCurrentIB & 1;
        // Only what the draws wrote reaches the device.
        if (s->mVBMapped[v] != 0) unlockWritten(*s->mpVertexBuffers[v], s->mVBWritten, s->mVBFill);
        if (s->mIBMapped[i] != 0) unlockWritten(*s->mpIndexBuffers[i], s->mIBWritten, s->mIBFill);
        s->mVBMapped[v] = s->mIBMapped[i] = 0;
        // Nothing is written between frames.
        s->mpVertexWrite = s->mpIndexWrite = nullptr;
        s->mCurrentVB = v ^ 1;
        s->mCurrentIB = i ^ 1;
    }
    u32 drawn = 0;
    for (cContext* c = mpFirst; c != nullptr; c = c->mpNext) {
        for (const cThreadSlot& slot : c->mSlots) drawn += slot.mDrawn;
        c->resetFrame();
    }
    mContextDrawNum = drawn;
    unlock();
}
