#include "core/serial/KxSerialIndex.h"

#include "core/memory/KxTemporaryMemory.h"

namespace {

constexpr u32 kFirstSlots = 64;
constexpr u32 kSlotAlignment = 16;
constexpr u32 kMaxSlots = 1u << 30;

}  // namespace

// Fibonacci hashing: addresses differ mostly in their middle bits, which the
// multiplication spreads into the top ones.
u32 KxSerialIndex::home(u64 key) const {
    return static_cast<u32>((key * 0x9E3779B97F4A7C15ull) >> 32) & mMask;
}

s32 KxSerialIndex::find(u64 key) const {
    if (mpSlots == nullptr) {
        return -1;
    }
    for (u32 at = home(key);; at = (at + 1) & mMask) {
        const Slot& slot = mpSlots[at];
        if (slot.mValue < 0 || slot.mKey == key) {
            return slot.mValue;
        }
    }
}

void KxSerialIndex::place(u64 key, s32 value) {
    u32 at = home(key);
    while (mpSlots[at].mValue >= 0) {
        at = (at + 1) & mMask;
    }
    mpSlots[at] = {key, value};
    ++mCount;
}

bool KxSerialIndex::insert(u64 key, s32 value) {
    if (value < 0) {
        return false;
    }
    if (find(key) >= 0) {
        return true;
    }
    if ((mCount + 1) * 2 > mMask + 1 && !grow()) {
        return false;
    }
    place(key, value);
    return true;
}

bool KxSerialIndex::grow() {
    const u32 oldSlots = mpSlots != nullptr ? mMask + 1 : 0;
    const u32 slots = oldSlots == 0 ? kFirstSlots : oldSlots * 2;
    if (slots > kMaxSlots) {
        return false;
    }
    Slot* fresh = static_cast<Slot*>(kxTemporaryAlloc(u64{slots} * sizeof(Slot), kSlotAlignment));
    if (fresh == nullptr) {
        return false;
    }
    for (u32 i = 0; i < slots; ++i) {
        fresh[i] = {0, -1};
    }
    Slot* old = mpSlots;
    mpSlots = fresh;
    mMask = slots - 1;
    mCount = 0;
    for (u32 i = 0; i < oldSlots; ++i) {
        if (old[i].mValue >= 0) {
            place(old[i].mKey, old[i].mValue);
        }
    }
    kxTemporaryFree(old);
    return true;
}

void KxSerialIndex::clear() {
    if (mpSlots != nullptr && mCount != 0) {
        for (u32 i = 0; i <= mMask; ++i) {
            mpSlots[i] = {0, -1};
        }
    }
    mCount = 0;
}

void KxSerialIndex::release() {
    kxTemporaryFree(mpSlots);
    mpSlots = nullptr;
    mMask = 0;
    mCount = 0;
}
