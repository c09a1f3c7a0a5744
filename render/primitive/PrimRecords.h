#pragma once
// The plain records of the primitive renderer: the 56-byte tag entry, the
// 16-byte sort item that points at it, the 40-byte texture record, and the
// result codes and bit masks that producers and the renderer share.
#include "platform/types.h"

class cPrimBuffer;

namespace nPrim {

// Result codes of the tag stack and tag lists.
inline constexpr u32 RESULT_OK = 0;
inline constexpr u32 RESULT_STACK_FULL = 9;
inline constexpr u32 RESULT_STACK_EMPTY = 10;
inline constexpr u32 RESULT_LIST_FULL = 12;

// Bytes one tag takes of the tag store: its entry and its sort item.
inline constexpr u32 TAG_BYTES = 72;
inline constexpr u32 VERTEX_BYTES = 32;
// The vertex type whose texture coordinates are 4.12 fixed point (the
// screen-space unit's quad).
inline constexpr u32 VERTEX_TYPE_FIXED_UV = 11;
// The vertex memory a context takes from the shared buffer at a time.
inline constexpr u32 VERTEX_CHUNK = 0x20000;
inline constexpr u32 RECORD_BLOCK = 64;
inline constexpr u32 RECORD_CAPACITY = 1025;
// The state word's record field holds 10 bits.
inline constexpr u32 RECORD_INDEX_LIMIT = 1024;
inline constexpr u32 PARAM_NUM = 10;
// High-half feature flags that need the parameter block.
inline constexpr u32 PARAM_FLAGS = 0xF88900A0;

// State-word fields.
inline constexpr u64 STATE_TYPE_MASK = 0x1F;
inline constexpr u32 STATE_BLEND_SHIFT = 5;
inline constexpr u64 STATE_BLEND_MASK = 0x7FF;
inline constexpr u32 STATE_RECORD_SHIFT = 16;
inline constexpr u64 STATE_RECORD_MASK = 0x3FF;
inline constexpr u64 STATE_ADD_CLEARED = 0xC0000000ull;

struct TagEntry {
    u64 mStateWord;
    u32 mSortKey;
    u32 mSpareWord;
    cPrimBuffer* mpBuffer;
    const void* const* mpParams;  // a copy of P0..P9 in command memory, or null
    const void* mpVertices;
    const void* mpSpare;
    u32 mVertexCount;
    u32 mIndexCount;
};
static_assert(sizeof(TagEntry) == 56);

struct TagItem {
    TagEntry* mpEntry;
    u32 mKey;
    u32 mSpare;
};
static_assert(sizeof(TagItem) == 16);

// Flags: bit 0 e0 is a texture resource, bit 1 e0 is a device texture,
// bits 2-4 e1-e3 present.
struct TexRecord {
    u64 mFlags;
    const void* mpEntries[4];
    bool operator==(const TexRecord&) const = default;
};
static_assert(sizeof(TexRecord) == 40);

inline constexpr u64 RECORD_E0_RESOURCE = 0x1;
inline constexpr u64 RECORD_E0_DEVICE = 0x2;
inline constexpr u64 RECORD_E1 = 0x4;
inline constexpr u64 RECORD_E2 = 0x8;
inline constexpr u64 RECORD_E3 = 0x10;

}  // namespace nPrim
