#pragma once
// nGUI::MTag: one message tag of a laid-out text, taken from the GUI system's
// pool. The slots' meaning depends on the kind; a pointer fills two
// neighbouring slots.
#include <bit>
#include <cstring>

#include "platform/types.h"

namespace nGUI {

struct MTag {
    static constexpr u32 KIND_MASK = 0xFF;
    static constexpr u32 KIND_COMMAND = 23;  // carries a payload in s4-s5
    static constexpr u32 SLOT_NUM = 10;

    MTag* mpNext;
    u32 mSlot[SLOT_NUM];
    u32 mKind;

    u32 getKind() const { return mKind & KIND_MASK; }
    void* getPayload() const {
        void* payload;
        std::memcpy(&payload, &mSlot[4], sizeof(payload));
        return payload;
    }
    void setPayload(void* payload) { std::memcpy(&mSlot[4], &payload, sizeof(payload)); }

    // A slot read or written as f32.
    f32 getFloat(u32 slot) const { return std::bit_cast<f32>(mSlot[slot]); }
    void setFloat(u32 slot, f32 value) { mSlot[slot] = std::bit_cast<u32>(value); }
    // A pointer in slots `slot` and `slot` + 1.
    template <class T>
    T* getPointer(u32 slot) const {
        T* pointer;
        std::memcpy(&pointer, &mSlot[slot], sizeof(pointer));
        return pointer;
    }
    template <class T>
    void setPointer(u32 slot, T* pointer) {
        std::memcpy(&mSlot[slot], &pointer, sizeof(pointer));
    }
};

}  // namespace nGUI
