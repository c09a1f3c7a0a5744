#pragma once
// The class tree of the whole system as constant data: every class's name,
// parent and registration flags. The records are built from it at start-up.
// The table itself is generated (tools/gen_class_table.py) from
// registry/class-tree.tsv.
#include "platform/types.h"

// Which episode set's copy a class is, for the names that both sets define.
enum class KxClassSet : u8 { None, QK, VX };

struct KxClassTableEntry {
    const char* mpName;
    s32 mParent;  // index of the parent's entry; -1 for KxObject
    u8 mFlags;    // 1 abstract, 2 hidden
    KxClassSet mSet;
};

inline constexpr u32 kxClassTableCount = 2219;

// Depth-first from KxObject, children in byte order of their names, so every
// parent precedes its children and the QK copy of a name precedes the VX copy.
extern const KxClassTableEntry kxClassTable[kxClassTableCount];
