#include "core/memory/KxAllocator.h"

#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxStartupOrder.h"
#include "core/text/KxStringBufferCache.h"
#include "platform/os/Thread.h"

KX_DEFINE_CLASS_NO_CREATE(KxAllocator, KxObject, KxDTI::ABSTRACT);

constinit KxAllocator* kxAllocatorRegistry[KX_ALLOCATOR_REGISTRY_SIZE] = {};
constinit u32 kxAllocatorRegistryCount = 0;
KX_STARTUP_LOCKS nOs::CriticalSection kxAllocatorRegistryLock;
constinit std::atomic<bool> kxAllocatorParallelFlag{false};

namespace {

class RegistryHold {
public:
    RegistryHold() { kxAllocatorRegistryLock.enter(); }
    ~RegistryHold() { kxAllocatorRegistryLock.leave(); }
    RegistryHold(const RegistryHold&) = delete;
    RegistryHold& operator=(const RegistryHold&) = delete;
};

}  // namespace

bool kxAllocatorRegister(KxAllocator* allocator) {
    RegistryHold hold;
    for (u32 index = 1; index < kxAllocatorRegistryCount; ++index) {
        if (kxAllocatorRegistry[index] == nullptr) {
            kxAllocatorRegistry[index] = allocator;
            allocator->mRegistryIndex = index;
            return true;
        }
    }
    if (kxAllocatorRegistryCount == KX_ALLOCATOR_REGISTRY_SIZE) {
        allocator->mRegistryIndex = KX_ALLOCATOR_UNREGISTERED;
        return false;
    }
    kxAllocatorRegistry[kxAllocatorRegistryCount] = allocator;
    allocator->mRegistryIndex = kxAllocatorRegistryCount++;
    return true;
}

void kxAllocatorUnregister(KxAllocator* allocator) {
    RegistryHold hold;
    for (u32 index = 1; index < kxAllocatorRegistryCount; ++index) {
        if (kxAllocatorRegistry[index] == allocator) {
            kxAllocatorRegistry[index] = nullptr;
            return;
        }
    }
}

KxAllocator::~KxAllocator() { kxAllocatorUnregister(this); }

void KxAllocator::init(const char* name, u16 type, u64, u16 attributes) {
    if (mRegistryIndex == KX_ALLOCATOR_UNREGISTERED) {
        kxAllocatorRegister(this);
    }
    setName(name);
    mAttr = attributes;
    mTotalSize = 0;
    mUsedSize = 0;
    mMaxUsedSize = 0;
    mType = type;
    mCreatorThread = nOs::threadId();
    mOwnsMemory = true;
}

void KxAllocator::setName(const char* name) {
    std::snprintf(mNameBuffer, sizeof(mNameBuffer), "%s", name != nullptr ? name : "");
    mName = mNameBuffer;
}

u64 KxAllocator::getUsedSize() const {
    if (!countsBlockSizes()) {
        return handedOutSize();
    }
    // Parked blocks leave the parked count before the allocator's, so the
    // parked bytes read first never exceed the handed-out bytes read next
    // by more than what other threads change in between.
    const u64 parked = kxStringBlocksParked(this);
    const u64 handedOut = handedOutSize();
    return handedOut > parked ? handedOut - parked : 0;
}

void* KxAllocator::allocTopEx(u64, u32, u32, u32) { return nullptr; }

bool KxAllocator::locksNow() const {
    return (mAttr & KX_ALLOC_LOCK_ALWAYS) != 0 ||
           ((mAttr & KX_ALLOC_LOCK_PARALLEL) != 0 && kxAllocatorParallelFlag.load(std::memory_order_relaxed));
}

KxAllocator::ScopedLock::ScopedLock(KxAllocator& allocator)
    : mpLock(allocator.locksNow() ? &allocator.mLock : nullptr) {
    if (mpLock != nullptr) {
        mpLock->enter();
    }
}

KxAllocator::ScopedLock::~ScopedLock() {
    if (mpLock != nullptr) {
        mpLock->leave();
    }
}

void KxAllocator::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_CSTRING, &mName, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U16, &mType, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mAttr", KX_PROP_TYPE_U16, &mAttr));
    list.add(KxProperty::field(this, "mTotalSize", KX_PROP_TYPE_U64, &mTotalSize, KX_PROP_READONLY));
    if (countsUsedSizeApart()) {
        list.add(KxProperty::accessor<&KxAllocator::getUsedSize>(this, "mUsedSize", KX_PROP_TYPE_U64, KX_PROP_READONLY));
    } else {
        list.add(KxProperty::field(this, "mUsedSize", KX_PROP_TYPE_U64, &mUsedSize, KX_PROP_READONLY));
    }
    list.add(KxProperty::field(this, "mMaxUsedSize", KX_PROP_TYPE_U64, &mMaxUsedSize, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&KxAllocator::getTotalSize>(this, "Total", KX_PROP_TYPE_U64, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&KxAllocator::getUsedSize>(this, "Used", KX_PROP_TYPE_U64, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&KxAllocator::getAvailSize>(this, "Avail", KX_PROP_TYPE_U64, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&KxAllocator::getMap, &KxAllocator::setMap>(this, "Map", KX_PROP_TYPE_U32));
}
