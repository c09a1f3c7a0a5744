#include "geometry/util/KxCollisionData.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(KxCollisionUtil::KxDataBuffer, KxObject, 0);
KX_DEFINE_CLASS(KxCollisionUtil::KxTreeDTI, KxTree, 0);

namespace KxCollisionUtil {

namespace {

constexpr u32 kDataAlignment = 16;

KxAllocator* dataAllocator() { return kxAllocatorOf(&KxDataBuffer::DTI); }

}  // namespace

KxDataBuffer::~KxDataBuffer() { release(); }

void KxDataBuffer::release() {
    if (mpData != nullptr) {
        if (KxAllocator* allocator = dataAllocator()) {
            allocator->free(mpData);
        }
        mpData = nullptr;
    }
    mSize = 0;
}

void* KxDataBuffer::allocate(u32 size) {
    release();
    KxAllocator* allocator = size != 0 ? dataAllocator() : nullptr;
    mpData = allocator != nullptr ? allocator->alloc(size, kDataAlignment) : nullptr;
    mSize = mpData != nullptr ? size : 0;
    return mpData;
}

}  // namespace KxCollisionUtil
