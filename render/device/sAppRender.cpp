#include "render/device/sAppRender.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_RECORD(sAppRender, "sAppRender", sRender, 0, &sAppRender::create);

KxObject* sAppRender::create(const KxDTI& record) {
    constexpr u32 kMiB = 1024 * 1024;
    KxAllocator* allocator = kxAllocatorOf(&record);
    void* block = allocator != nullptr ? allocator->allocTagged(sizeof(sAppRender), 16, record.getId()) : nullptr;
    if (block == nullptr) return nullptr;
    return ::new (block) sAppRender(2, 2 * kMiB, 2 * kMiB, 4 * kMiB, kMiB, 2, 0, 574);
}
