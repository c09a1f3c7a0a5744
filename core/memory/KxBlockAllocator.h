#pragma once
// KxBlockAllocator: a pool of equal blocks over one region. The region holds
// the blocks, then a stack of pointers to the free ones (eight bytes per
// block); blocks are handed out from the top of the stack, so a fresh pool
// gives its highest block first.
#include "core/memory/KxAllocator.h"
#include "platform/types.h"

class KxBlockAllocator : public KxAllocator {
    KX_DECLARE_CLASS(KxBlockAllocator)

public:
    static constexpr u32 DEFAULT_BLOCK_SIZE = 1024;

    KxBlockAllocator() = default;
    // Releases the region when the allocator obtained it.
    ~KxBlockAllocator() override;

    void buildPropertyList(KxPropertyList& list) override;

    // Blocks of 1,024 bytes in a region of `size` bytes of its own.
    void init(const char* name, u16 type, u64 size, u16 attributes) override;
    // A block when `size` fits one; alignment, tag and info are not used.
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override;
    // Only blocks of this pool that are handed out may be given back; null,
    // pointers that are not a block of the pool, and frees beyond the pool's
    // block count are ignored.
    void free(void* block) override;
    // The block size, whatever the pointer.
    u64 sizeOf(const void* block) override;

    // Blocks of `blockSize` bytes in the caller's buffer (not owned; its whole
    // 16-byte units) or, when `buffer` is null, in a region of its own.
    // KX_ALLOC_LOCK_PARALLEL is added to the attributes. A block size of 0, or
    // a region the system refuses, leaves a pool without blocks.
    virtual void initBlocks(const char* name, u16 type, u64 size, u32 blockSize, void* buffer, u16 attributes);

    const void* getRegion() const { return mpRegion; }
    u64 getBlockSize() const { return mBlockSize; }
    u64 getBlockNum() const { return mBlockNum; }
    u64 getEmptyPt() const { return mEmptyPt; }

private:
    void setUp(const char* name, u16 type, u64 size, u32 blockSize, void* buffer, u16 attributes);
    void releaseRegion();
    bool isBlock(const void* block) const;

    char* mpRegion = nullptr;
    u64 mBlockSize = 0;
    u64 mBlockNum = 0;
    u64 mEmptyPt = 0;  // free blocks: the height of the free stack
    char** mpFreeStack = nullptr;
};
