#pragma once
// A block of bytes from the TEMPORARY allocator slot, 16-byte aligned and
// returned when the object goes. data() is null when the allocator refused.
#include "platform/types.h"

class KxTemporaryBlock {
public:
    KxTemporaryBlock() = default;
    explicit KxTemporaryBlock(u64 size) { allocate(size); }
    ~KxTemporaryBlock() { release(); }
    KxTemporaryBlock(KxTemporaryBlock&& other) noexcept;
    KxTemporaryBlock& operator=(KxTemporaryBlock&& other) noexcept;
    KxTemporaryBlock(const KxTemporaryBlock&) = delete;
    KxTemporaryBlock& operator=(const KxTemporaryBlock&) = delete;

    // Replaces the block by a new one of size bytes; false when refused, which
    // leaves the object empty.
    bool allocate(u64 size);
    void release();

    char* data() const { return mpData; }
    u64 size() const { return mSize; }

private:
    char* mpData = nullptr;
    u64 mSize = 0;
};
