#pragma once
// The application's ten heaps: scalable allocators placed in the allocator
// slots, with their aliases. Their regions are reserved at once but backed by
// the system only as pages are first touched.
#include "platform/types.h"

// How one heap is made.
struct KxScalableHeapSetting {
    u32 mSlot;
    const char* mName;
    u16 mMemoryKind;
    u64 mSize;
    u32 mSizeClass;
    u32 mManagerCount;
};

inline constexpr u32 KX_SCALABLE_HEAP_COUNT = 10;
// The slot of the "ScriptAnalyze" heap, which has no display name.
inline constexpr u32 KX_SLOT_SCRIPT_ANALYZE = 22;
// Attributes of every heap: locks always.
inline constexpr u16 KX_SCALABLE_HEAP_ATTRIBUTES = 0x0006;

// The ten heaps in the order they are made.
extern const KxScalableHeapSetting kxScalableHeapSettings[KX_SCALABLE_HEAP_COUNT];

// Makes the ten heaps in order, each object taken through the
// KxScalableAllocator class's allocator and initialised with its own region,
// and stores each in its slot; then copies slot 10 into slots 8 and 14, slot
// 11 into 16, slot 12 into 17, 18 and 19, and slot 3 into 2. False, at the
// first heap whose object or region cannot be had (that heap is not
// installed and no alias is copied): the caller cannot go on and reports it.
bool createScalableHeaps();
