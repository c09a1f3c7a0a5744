#pragma once
// The engine's byte stream. Every operation has a neutral default (nothing done,
// 0 bytes, position 0, false), so a stream class overrides only what it can do.
// Positions, sizes and counts are u32; seek offsets are signed 32-bit.
#include <utility>

#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/object/KxObject.h"
#include "platform/types.h"

class KxStream : public KxObject {
    KX_DECLARE_CLASS(KxStream)
public:
    // Seek origins; from the end, the new position is the size minus the offset.
    static constexpr u32 FROM_START = 0;
    static constexpr u32 FROM_CURRENT = 1;
    static constexpr u32 FROM_END = 2;

    virtual bool canRead() const;
    virtual bool canWrite() const;
    virtual bool canSeek() const;
    virtual bool isAsync() const;
    virtual u32 tell() const;
    virtual void close();
    // Writes out what the stream holds back; false when that failed.
    virtual bool flush();
    virtual u32 read(void* pBuffer, u32 size);
    virtual u32 readAsync(void* pBuffer, u32 size);
    virtual void waitAsync();
    virtual bool isBusy() const;
    virtual u32 write(const void* pBuffer, u32 size);
    virtual void setSize(u32 size);
    virtual u32 getSize() const;
    virtual u32 seek(s32 offset, u32 whence);
    // Moves forward by count bytes: by seeking when the stream can, else by reading
    // and dropping. Nothing for a count of 0 or less.
    virtual void skip(s32 count);
    virtual bool isValid() const;

protected:
    // The seek of streams over a buffer of known size: the position stays within 0 to
    // the size (a step back past the start wraps and ends at the size). Returns the
    // new position, or 0 with the position unchanged for an unknown whence.
    static u32 seekWithin(u32& position, u32 size, s32 offset, u32 whence);
};

// Builds a stream of class T with constructor arguments, in a block from the allocator
// of T's slot, as its class record would; null when the allocator refuses. `delete`
// gives the block back.
template <class T, class... Args>
T* kxNewStream(Args&&... args)
{
    static_assert(std::is_base_of_v<KxStream, T>);
    KxAllocator* pAllocator = kxAllocatorOf(&T::DTI);
    if (pAllocator == nullptr)
        return nullptr;
    void* pBlock = pAllocator->allocTagged(T::DTI.getSize(), KX_INSTANCE_ALIGNMENT, T::DTI.getId());
    return pBlock != nullptr ? ::new (pBlock) T(std::forward<Args>(args)...) : nullptr;
}
