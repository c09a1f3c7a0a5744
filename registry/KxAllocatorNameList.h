#pragma once
// The class and scope names that the entry maps to allocator slots before the
// heaps exist. Generated (tools/gen_class_table.py) from
// registry/allocator-names.tsv.
#include "platform/types.h"

struct KxAllocatorNameAssignment {
    const char* mpName;
    s32 mSlot;
};

inline constexpr u32 kxAllocatorNameListCount = 111;

// In the order they are added: where a name repeats, the first one counts.
extern const KxAllocatorNameAssignment kxAllocatorNameList[kxAllocatorNameListCount];
