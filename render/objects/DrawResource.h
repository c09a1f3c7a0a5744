#pragma once
// nDraw::Resource: the base of every draw-layer object that wraps device
// objects. An intrusive, atomically counted reference, and deletion that
// waits until no frame still in flight can use the object (mRefFrame).
// nDraw::Buffer adds what owns device memory: the usage type, the CPU copy
// of write-only locks, staging copies and the release/restore protocol of
// the render system. nDraw::ContextLock serialises the immediate context.
#include <new>
#include <utility>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxObject.h"
#include "platform/gpu/Resource.h"

class sRender;
namespace nGpu {
class Context;
}

namespace nDraw {

// Lock modes of buffers and textures.
inline constexpr s32 kLockWriteDiscard = 3;
inline constexpr s32 kLockWriteNoOverwrite = 4;

// Usage types.
enum UsageType : u32 {
    kUsageStatic = 0,
    kUsageDynamic = 1,
    kUsageRenderTarget = 2,
    kUsageStaging = 3,
    kUsageMappable = 4,
    kUsageDepthStencil = 5,
};

// An instance of T from its class's allocator, built with the arguments;
// null when the allocator has no memory.
template <class T, class... Args>
T* allocate(Args&&... args) {
    KxAllocator* allocator = kxAllocatorOf(&T::DTI);
    if (allocator == nullptr) return nullptr;
    void* block = allocator->allocTagged(sizeof(T), 16, T::DTI.getId());
    if (block == nullptr) return nullptr;
    return ::new (block) T(std::forward<Args>(args)...);
}

class Resource : public KxObject {
    KX_DECLARE_CLASS(nDraw::Resource)

public:
    Resource() = default;
    ~Resource() override = default;

    // False, leaving the count alone, when the count is negative.
    bool addRef();
    // Drops a reference; at zero the object is deleted, or queued with the
    // render system while a frame in flight may still use it.
    virtual void release();
    // Never deletes; the new count.
    s32 decRef();
    // One compare-exchange of the count from `expected` to 0.
    bool clearRefIf(u32 expected);
    bool clearLastRef() { return clearRefIf(1); }
    // CRC-32 of a descriptor into mCRC: words are read little-endian and fed
    // from their most significant byte when the length is a multiple of 4.
    void computeCRC(const void* data, u32 length);
    static u32 crcOf(const void* data, u32 length);

    s32 getRefCount() const;
    // Records that a command of frame number + latency uses the object.
    void stamp();

    void buildPropertyList(KxPropertyList& list) override;

    s32 mRefFrame = -1;
    s32 RefCount = 1;
    u32 mCRC = 0;

protected:
    // Deletes at once when no frame in flight is stamped, else queues.
    void destroyOrDefer();
};

class Buffer : public Resource {
    KX_DECLARE_CLASS(nDraw::Buffer)

public:
    Buffer() : Buffer(kUsageStatic) {}
    explicit Buffer(u32 usageType);
    ~Buffer() override;

    // The device map type a lock mode gets, or 0 when the resource cannot
    // be mapped.
    u32 getMapType(s32 mode) const;
    // A staging copy of `source` with its contents, or null.
    static nGpu::Resource* createStagingCopy(nGpu::Resource* source);
    // `kept` (made as createStagingCopy makes it when null) given `source`'s
    // contents again; answers it, or null when none could be made.
    static nGpu::Resource* refreshStagingCopy(nGpu::Resource* source, nGpu::Resource*& kept);
    virtual void releaseDeviceObjects();
    virtual void restoreDeviceObjects();
    // Whether the render system keeps the buffer in its registered list.
    static bool isRegisteredUsage(u32 usageType) {
        return usageType == kUsageDynamic || usageType == kUsageRenderTarget || usageType == kUsageDepthStencil;
    }

    void buildPropertyList(KxPropertyList& list) override;
    u32 getUsageType() const { return UsageType; }
    void setUsageType(const u32&) {}

    u32 UsageType = 0;
    u32 mSize = 0;
    void* mpCpuCopy = nullptr;
    u8 mRestorePending = 0;
    u8 mReleased = 0;
};

// Scope of one use of the immediate context, inside the render system's
// device-context lock.
class ContextLock {
public:
    ContextLock();
    ~ContextLock() { unlock(); }
    ContextLock(const ContextLock&) = delete;
    ContextLock& operator=(const ContextLock&) = delete;
    nGpu::Context* lock();
    void unlock();

private:
    bool mHeld = false;
    nGpu::Context* mpContext = nullptr;
};

// The render system's device-context lock for one scope; nothing without a
// render system.
class DeviceContextScope {
public:
    DeviceContextScope();
    ~DeviceContextScope();
    DeviceContextScope(const DeviceContextScope&) = delete;
    DeviceContextScope& operator=(const DeviceContextScope&) = delete;

private:
    sRender* mpRender;
};

}  // namespace nDraw
