#pragma once
// KxAllocatorNameTable: which allocator slot serves which family of classes,
// by class name, enclosing-class name or namespace. The entry applies one to
// the class tree before the heaps exist; the slots are only numbers then.
//
// The slot of a class: its own entry; else the entry of its nearest ancestor
// below KxObject; else that of its innermost enclosing scope (a namespace, or
// a class, or that class's nearest ancestor with an entry), scopes tried from
// the inside out, colons inside template brackets not counting; else whatever
// was propagated to it from above, or slot 0. A record is decided before its
// children, so a more specific entry further down wins.
#include "core/object/KxDTI.h"
#include "platform/types.h"

class KxAllocatorNameTable {
public:
    static constexpr s32 ABSENT = 0x7FFFFFFF;  // slot answer when no entry matches
    static constexpr u32 FULL = 0xFFFFFFFF;    // add answer when the table is full
    static constexpr u32 MAX_NAME_LENGTH = 511;  // longer names are never cut into scopes

    // The table's memory (entry array, entries, name copies) comes from slot 0.
    explicit KxAllocatorNameTable(u32 capacity);
    virtual ~KxAllocatorNameTable();

    KxAllocatorNameTable(const KxAllocatorNameTable&) = delete;
    KxAllocatorNameTable& operator=(const KxAllocatorNameTable&) = delete;

    // Adds a copy of `name` with `slot`; the entry's index, or FULL (nothing
    // added) when the table is full or its memory cannot be had.
    virtual u32 kxAllocatorTableAdd(const char* name, s32 slot);
    // The slot of the first entry equal to `name`, or ABSENT.
    virtual s32 kxAllocatorTableFind(const char* name) const;

    // Assigns a slot to KxObject's record and to every record below it.
    void kxAllocatorTableApply() const;
    // The assignment for one record and then for its subtree.
    void applyAllocatorTable(KxDTI& record) const;

    u32 getCapacity() const { return mCapacity; }
    u32 getCount() const { return mCount; }

private:
    struct Entry {
        char* mpName;
        s32 mSlot;
    };

    s32 slotFor(const KxDTI& record) const;
    s32 slotFromAncestry(const KxDTI* record) const;
    s32 slotFromScopes(const char* name) const;

    u32 mCapacity = 0;
    u32 mCount = 0;
    Entry** mppEntries = nullptr;
};

// Builds the start-up table of kxAllocatorNameList (capacity 256) and applies
// it to the class tree.
void kxAssignClassAllocators();
