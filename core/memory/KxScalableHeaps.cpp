#include "core/memory/KxScalableHeaps.h"

#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxScalableAllocator.h"

namespace {

constexpr u64 kMiB = 1024 * 1024;

struct SlotAlias {
    u32 mFrom;
    u32 mTo;
};

constexpr SlotAlias kAliases[] = {
    {KX_SLOT_RESOURCE, KX_SLOT_COLLADA}, {KX_SLOT_RESOURCE, KX_SLOT_SOUND}, {KX_SLOT_SYSTEM, KX_SLOT_NETWORK},
    {KX_SLOT_UNIT, KX_SLOT_AI},          {KX_SLOT_UNIT, KX_SLOT_EFFECT},    {KX_SLOT_UNIT, KX_SLOT_GUI},
    {KX_SLOT_ARRAY, KX_SLOT_STRING},
};

}  // namespace

const KxScalableHeapSetting kxScalableHeapSettings[KX_SCALABLE_HEAP_COUNT] = {
    {KX_SLOT_GLOBAL, "Global", 0, 16 * kMiB, 6, 8},
    {KX_SLOT_TEMPORARY, "Temp", 0, 256 * kMiB, 6, 8},
    {KX_SLOT_RESOURCE, "Resource", 0, 256 * kMiB, 6, 8},
    {KX_SLOT_SYSTEM, "System", 4, 96 * kMiB, 0, 1},
    {KX_SLOT_UNIT, "Unit", 4, 64 * kMiB, 6, 8},
    {KX_SLOT_AREA, "Area", 3, 1 * kMiB, 6, 8},
    {KX_SLOT_ARRAY, "Array/String", 3, 64 * kMiB, 6, 8},
    {KX_SLOT_COLLISION, "Collision", 3, 4 * kMiB, 0, 8},
    {KX_SLOT_PHYSICS, "Physics", 3, 16 * kMiB, 6, 8},
    {KX_SLOT_SCRIPT_ANALYZE, "ScriptAnalyze", 2, 16 * kMiB, 6, 8},
};

bool createScalableHeaps() {
    for (const KxScalableHeapSetting& setting : kxScalableHeapSettings) {
        KxScalableAllocator* heap = kxNew<KxScalableAllocator>();
        if (heap == nullptr) {
            return false;
        }
        heap->initManaged(setting.mName, setting.mMemoryKind, setting.mSize, KX_SCALABLE_HEAP_ATTRIBUTES, setting.mSizeClass,
                          setting.mManagerCount);
        if (!heap->hasRegion()) {
            kxDelete(heap);
            return false;
        }
        kxAllocatorSlots[setting.mSlot] = heap;
    }
    for (const SlotAlias& alias : kAliases) {
        kxAllocatorSlots[alias.mTo] = kxAllocatorSlots[alias.mFrom];
    }
    return true;
}
