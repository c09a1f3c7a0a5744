#include "app/unit/sSyncPoint.h"

#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(sSyncPoint, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sSyncPoint::syncPointElement, "sSyncPoint::syncPointElement", KxObject, 0);

sSyncPoint* sSyncPoint::mpInstance = nullptr;
u32 sSyncPoint::sPoolSize = 0;

namespace {

bool isEmpty(const sSyncPoint::Entry& entry) {
    return entry.mpObject == nullptr && entry.mFunction == nullptr && entry.mArgument == 0;
}

}  // namespace

void sSyncPoint::syncPointElement::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCallbackWPtr", KX_PROP_TYPE_U32, &mCallbackWPtr));
    list.add(KxProperty::field(this, "mCallbackRPtr", KX_PROP_TYPE_U32, &mCallbackRPtr));
}

sSyncPoint::sSyncPoint() {
    mThreaded = true;
    mpInstance = this;
}

sSyncPoint::~sSyncPoint() {
    freePool();
    if (mpInstance == this) mpInstance = nullptr;
}

void sSyncPoint::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "Pool size", KX_PROP_TYPE_U32, &sPoolSize, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::fieldArray(this, "mCallbackInfo", KX_PROP_TYPE_CLASS, mCallbackInfo, RING_COUNT,
                                    KX_PROP_READONLY | KX_PROP_TRANSIENT));
}

void sSyncPoint::freePool() {
    if (mpPool == nullptr) return;
    kxAllocatorOf(&DTI)->free(mpPool);
    mpPool = nullptr;
    mRingSize = 0;
    for (syncPointElement& ring : mCallbackInfo) {
        ring.mpBuffer = nullptr;
        ring.mCallbackWPtr = 0;
        ring.mCallbackRPtr = 0;
    }
}

bool sSyncPoint::allocatePool(u32 bytes) {
    u32 count = bytes / sizeof(Entry);
    if (count == 0) return false;
    while ((count & (count - 1)) != 0) count &= count - 1;  // the highest power of two
    const u32 ringSize = count / RING_COUNT;
    if (ringSize == 0) return false;
    Entry* pool = static_cast<Entry*>(kxAllocatorOf(&DTI)->alloc(bytes, 16));
    if (pool == nullptr) return false;

    lock();
    freePool();
    mpPool = pool;
    mRingSize = ringSize;
    sPoolSize = count;
    std::memset(pool, 0, sizeof(Entry) * count);
    for (u32 r = 0; r < RING_COUNT; ++r) {
        mCallbackInfo[r].mpBuffer = pool + r * ringSize;
        mCallbackInfo[r].mCallbackWPtr = ringSize - 1;
        mCallbackInfo[r].mCallbackRPtr = 0;
    }
    mRunningRing = -1;
    unlock();
    return true;
}

void sSyncPoint::runRing(u32 ring) {
    if (ring >= RING_COUNT || mRingSize == 0) return;
    lock();
    mRunningRing = static_cast<s32>(ring);
    syncPointElement& element = mCallbackInfo[ring];
    u32 i = element.mCallbackRPtr;
    // Each pass empties an entry, so one ring's length of passes reaches an empty one.
    for (u32 passes = 0; passes < mRingSize; ++passes) {
        Entry& entry = element.mpBuffer[i];
        if (isEmpty(entry)) break;
        const Entry call = entry;
        entry = Entry{nullptr, nullptr, 0};
        i = (i + 1) % mRingSize;
        if (call.mFunction == nullptr) continue;
        if (call.mpObject != nullptr) {
            if (call.mpObject->isAlive()) reinterpret_cast<ObjectCallback>(call.mFunction)(call.mpObject, call.mArgument);
        } else {
            reinterpret_cast<PlainCallback>(call.mFunction)(call.mArgument);
        }
    }
    element.mCallbackRPtr = i;
    unlock();
}

bool sSyncPoint::file(u32 ring, KxObject* object, void (*function)(), u64 argument) {
    if (ring >= RING_COUNT || mRingSize == 0 || function == nullptr) return false;
    lock();
    syncPointElement& element = mCallbackInfo[ring];
    const u32 next = (element.mCallbackWPtr + 1) % mRingSize;
    Entry& entry = element.mpBuffer[next];
    const bool free = isEmpty(entry);
    if (free) {
        entry = Entry{object, function, argument};
        element.mCallbackWPtr = next;
    }
    unlock();
    return free;
}

bool sSyncPoint::add(u32 ring, KxObject* object, ObjectCallback function, u64 argument) {
    return file(ring, object, reinterpret_cast<void (*)()>(function), argument);
}

bool sSyncPoint::add(u32 ring, PlainCallback function, u64 argument) {
    return file(ring, nullptr, reinterpret_cast<void (*)()>(function), argument);
}
