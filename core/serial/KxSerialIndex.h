#pragma once
// KxSerialIndex: the serialiser's map from a 64-bit key (an object's address,
// a class id) to the index of its table entry, so that finding an entry
// takes constant expected time however many there are. Open addressing,
// at most half full; the slots come from the TEMPORARY slot like the tables
// they index, and go back with release().
#include "platform/types.h"

class KxSerialIndex {
public:
    KxSerialIndex() = default;
    ~KxSerialIndex() { release(); }
    KxSerialIndex(const KxSerialIndex&) = delete;
    KxSerialIndex& operator=(const KxSerialIndex&) = delete;

    // The value of `key`, or -1.
    s32 find(u64 key) const;
    // Enters `key` with `value` (0 or more) unless the key is in already, in
    // which case its first value stays. False without memory: the index is
    // then incomplete, and callers must no longer rely on it.
    bool insert(u64 key, s32 value);
    // Empties the index and keeps its memory.
    void clear();
    // Empties the index and frees its memory.
    void release();
    u32 size() const { return mCount; }

private:
    struct Slot {
        u64 mKey;
        s32 mValue;  // -1: the slot is free
    };

    u32 home(u64 key) const;
    bool grow();
    void place(u64 key, s32 value);

    Slot* mpSlots = nullptr;
    u32 mMask = 0;  // slots - 1; the slot count is a power of two
    u32 mCount = 0;
};
