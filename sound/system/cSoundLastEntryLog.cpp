#include "sound/system/cSoundLastEntryLog.h"

void cSoundLastEntryLog::clear() {
    for (Slot& s : mSlots) s = Slot{};
    mCursor = 0;
}

void cSoundLastEntryLog::record(const cResource* bank, u16 group, u16 entry, u32 serial) {
    if (bank == nullptr) return; // a null bank would read as an empty slot
    mSlots[mCursor] = Slot{bank, group, entry, static_cast<u16>(serial)};
    u32 next = 0;
    for (u32 i = 0; i < SLOTS; ++i) {
        if (mSlots[i].mpBank == nullptr) {
            mCursor = i;
            return;
        }
        if (mSlots[i].mSerial < mSlots[next].mSerial) next = i;
    }
    mCursor = next;
}

s32 cSoundLastEntryLog::find(const cResource* bank, u16 group) const {
    if (bank == nullptr) return -1;
    for (const Slot& s : mSlots) {
        if (s.mpBank == bank && s.mGroup == group) return s.mEntry;
    }
    return -1;
}

void cSoundLastEntryLog::forget(const cResource* bank, u16 group) {
    if (bank == nullptr) return;
    for (u32 i = 0; i < SLOTS; ++i) {
        if (mSlots[i].mpBank != bank || mSlots[i].mGroup != group) continue;
        mSlots[i] = Slot{};
        if (mSlots[mCursor].mpBank != nullptr) mCursor = i;
    }
}
