#pragma once
// The 64 allocator slots. A class record names the slot of its class;
// kxAllocatorOf gives the allocator that the slot holds at the time of the
// call, so replacing a slot's allocator redirects every later creation of the
// classes in that slot. Every slot holds the static default allocator from load
// on, until the application installs its heaps; after kxAllocatorShutdown only
// slot 0 holds one.
#include <array>

#include "core/object/KxDTI.h"
#include "platform/types.h"

class KxAllocator;

inline constexpr u32 KX_ALLOCATOR_SLOT_COUNT = 64;
inline constexpr u32 KX_ALLOCATOR_SLOT_NAME_SIZE = 64;  // 63 characters and the NUL

// The named slots.
enum KxAllocatorSlot : u32 {
    KX_SLOT_DEFAULT = 0,
    KX_SLOT_GLOBAL = 1,
    KX_SLOT_STRING = 2,
    KX_SLOT_ARRAY = 3,
    KX_SLOT_COLLISION = 4,
    KX_SLOT_TEMPORARY = 5,
    KX_SLOT_DEVELOP = 6,
    KX_SLOT_UI = 7,
    KX_SLOT_COLLADA = 8,
    KX_SLOT_UNDEFINED = 9,
    KX_SLOT_RESOURCE = 10,
    KX_SLOT_SYSTEM = 11,
    KX_SLOT_UNIT = 12,
    KX_SLOT_AREA = 13,
    KX_SLOT_SOUND = 14,
    KX_SLOT_PHYSICS = 15,
    KX_SLOT_NETWORK = 16,
    KX_SLOT_AI = 17,
    KX_SLOT_EFFECT = 18,
    KX_SLOT_GUI = 19,
    KX_SLOT_INSTANCING = 20,
    KX_SLOT_TEST_UNIT = 21,
};

extern std::array<KxAllocator*, KX_ALLOCATOR_SLOT_COUNT> kxAllocatorSlots;

// Display names of the slots; slots 0 to 9 are named from load on.
extern char kxAllocatorSlotNames[KX_ALLOCATOR_SLOT_COUNT][KX_ALLOCATOR_SLOT_NAME_SIZE];
extern u32 kxAllocatorSlotNameCount;

// Writes the display name of a slot, cut to 63 characters. A slot number
// outside the table is ignored.
void kxAllocatorCategoryName(u32 slot, const char* name);

// The allocator of a class: one table read. Null only after kxAllocatorShutdown.
inline KxAllocator* kxAllocatorOf(const KxDTI* record) {
    return kxAllocatorSlots[record->getAllocatorSlot()];
}

// alloc (size, alignment 16) through slot 1; null after kxAllocatorShutdown.
void* kxGlobalAlloc(u64 size);
// free through slot 1, which must still hold an allocator.
void kxGlobalFree(void* block);
// free through slot 1, or nothing once slot 1 is empty (after teardown).
void kxGlobalFreeChecked(void* block);

// The teardown at the very end of the run: empties slots 1 to 63, deletes
// every registered allocator but the static default allocator (which keeps
// slot 0) and sets the registry count to 0. The string allocator is
// retired first, unless it is the static default allocator
// (kxStringAllocatorShutdown).
void kxAllocatorShutdown();
