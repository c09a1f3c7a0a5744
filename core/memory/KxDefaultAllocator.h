#pragma once
// KxDefaultAllocator: blocks from the C runtime's malloc. The 16 bytes before a
// block hold the address malloc returned and the requested size. It always
// locks; `mUsedSize` and `mTotalSize` both count the bytes handed out.
#include "core/memory/KxAllocator.h"

class KxDefaultAllocator : public KxAllocator {
    KX_DECLARE_CLASS(KxDefaultAllocator)

public:
    // Registers the allocator and names it "Default".
    KxDefaultAllocator();

    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override;
    void free(void* block) override;
    u64 sizeOf(const void* block) override;
};

// Serves every slot until the application installs its heaps, and slot 0 for
// good. Constructed before any other static object of the program and
// destroyed after all of them.
extern KxDefaultAllocator kxStaticDefaultAllocator;
