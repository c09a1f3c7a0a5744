#pragma once
// The sound system's log of the bank entries last played: 16 slots of (bank,
// group, entry, low half of the voice serial) and the slot written next. The
// voices record into it as they start; a bank's weighted choice reads and
// consumes the entry last played from a group so that it can avoid repeats.
#include "platform/types.h"

class cResource;

class cSoundLastEntryLog {
public:
    static constexpr u32 SLOTS = 16;

    struct Slot {
        const cResource* mpBank = nullptr; // null: empty
        u16 mGroup = 0;
        u16 mEntry = 0;
        u16 mSerial = 0;
    };

    // Empties every slot; the cursor goes back to the first.
    void clear();
    // The current slot receives the record; the next current slot is the
    // first empty one, else the one with the smallest serial (the first on
    // ties).
    void record(const cResource* bank, u16 group, u16 entry, u32 serial);
    // The entry logged for (bank, group), or -1.
    s32 find(const cResource* bank, u16 group) const;
    // Empties every slot of (bank, group); while the slot under the cursor is
    // occupied the cursor moves to an emptied one.
    void forget(const cResource* bank, u16 group);

    const Slot& slot(u32 index) const { return mSlots[index]; }
    u32 cursor() const { return mCursor; }

private:
    Slot mSlots[SLOTS];
    u32 mCursor = 0;
};
