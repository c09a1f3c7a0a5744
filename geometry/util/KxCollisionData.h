#pragma once
// Holders of the collision utility: a raw data buffer owned through the
// class's allocator, and a tree of class records.
#include "core/container/KxTree.h"
#include "core/object/KxObject.h"

namespace KxCollisionUtil {

class KxDataBuffer : public KxObject {
    KX_DECLARE_CLASS(KxCollisionUtil::KxDataBuffer)

public:
    KxDataBuffer() = default;
    // Frees the data, when there are any.
    ~KxDataBuffer() override;
    KxDataBuffer(const KxDataBuffer&) = delete;
    KxDataBuffer& operator=(const KxDataBuffer&) = delete;

    // Replaces the data by `size` bytes of the class's allocator (16-byte
    // aligned, contents undefined); null, and no data, when there is no memory
    // or `size` is 0.
    void* allocate(u32 size);
    void release();

    void* getData() const { return mpData; }
    u32 getSize() const { return mSize; }

private:
    void* mpData = nullptr;
    u32 mSize = 0;
};

// A tree of class records; the tree's rules of ownership.
class KxTreeDTI : public KxTree {
    KX_DECLARE_CLASS(KxCollisionUtil::KxTreeDTI)
};

}  // namespace KxCollisionUtil
