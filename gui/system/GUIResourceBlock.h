#pragma once
// Data blocks of the GUI resources (16-byte aligned, from the allocator of
// the class that owns them) and the bounded reader their loaders read with.
#include "core/io/KxBinaryReader.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDTI.h"

namespace nGUI {

inline void* allocClassBlock(const KxDTI& owner, u64 size) {
    if (size == 0 || size > 0xFFFFFFFFu) return nullptr;
    KxAllocator* allocator = kxAllocatorOf(&owner);
    return allocator != nullptr ? allocator->allocTagged(static_cast<u32>(size), 16, owner.getId()) : nullptr;
}

inline void freeClassBlock(const KxDTI& owner, void* block) {
    if (block == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&owner)) allocator->free(block);
}

// A stream read through a 4,096-byte buffer, never past the stream's end:
// counts and sizes are checked against `remaining` before anything is
// allocated. The stream is left right after the last byte consumed.
class ResourceReader {
public:
    explicit ResourceReader(KxStream& stream)
        : mSize(stream.getSize()), mStart(stream.tell()), mReader(&stream, 4096),
          mIn(mReader, mSize > mStart ? mSize - mStart : 0) {}
    KxBoundedReader& in() { return mIn; }
    // Reads the magic word; false when it differs.
    bool readMagic(u32 magic) { return mIn.readU32() == magic && !mIn.hasFailed(); }

private:
    u32 mSize;
    u32 mStart;
    KxBinaryReader mReader;
    KxBoundedReader mIn;
};

}  // namespace nGUI
