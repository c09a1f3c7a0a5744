#pragma once
// nGUI::MTag: one message tag of a laid-out text, taken from the GUI system's
// pool. The slots' meaning depends on the kind; a pointer fills two
// neighbouring slots.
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
};

}  // namespace nGUI
