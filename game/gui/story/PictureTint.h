#pragma once
// The tint the event fader gives picture slots of the event-picture,
// text-page and overhead-view GUIs: one colour a slot, white by default.
#include "core/math/KxVector.h"

struct cPictureTint {
    static constexpr u32 SLOT_NUM = 4;

    // Slots outside 0-3 take nothing.
    void set(const KxVector4& colour, u32 slot) {
        if (slot < SLOT_NUM) mColours[slot] = colour;
    }
    KxVector4 get(u32 slot) const { return slot < SLOT_NUM ? mColours[slot] : KxVector4{1.0f, 1.0f, 1.0f, 1.0f}; }

    KxVector4 mColours[SLOT_NUM] = {{1.0f, 1.0f, 1.0f, 1.0f},
                                    {1.0f, 1.0f, 1.0f, 1.0f},
                                    {1.0f, 1.0f, 1.0f, 1.0f},
                                    {1.0f, 1.0f, 1.0f, 1.0f}};
};
