#pragma once
// The draw layer's draw-state word, which draw requests copy, and its
// context lock.
#include "platform/os/CriticalSection.h"
#include "platform/types.h"

// Bits a draw-state word keeps when it is set up: 0-4 and 16-25. Bits 5-15
// hold an 11-bit field; bits 26 and up are cleared.
inline constexpr u64 KX_DRAW_STATE_KEPT_BITS = 0x3FF001F;
inline constexpr u32 KX_DRAW_STATE_FIELD_SHIFT = 5;
inline constexpr u64 KX_DRAW_STATE_FIELD_MASK = u64{0x7FF} << KX_DRAW_STATE_FIELD_SHIFT;

// `word` set up with `field` in bits 5-15.
constexpr u64 kxDrawStateSetUp(u64 word, u32 field) {
    return (word & KX_DRAW_STATE_KEPT_BITS) | ((u64{field} << KX_DRAW_STATE_FIELD_SHIFT) & KX_DRAW_STATE_FIELD_MASK);
}

// The state that sprites, screen frames, faders, screen-space and cloud units
// start their draw requests from: the field 1, all else 0.
inline constexpr u64 KX_DRAW_STATE_DEFAULT = kxDrawStateSetUp(0, 1);
static_assert(KX_DRAW_STATE_DEFAULT == 0x20);

// The draw layer's context lock (nDraw::ContextLock): held around every call
// on the immediate context, inside the render system's device-context lock.
// Built before every ordinary static object and destroyed after all of
// them, so buffers that are static objects may map and unmap while they are
// built or destroyed.
extern nOs::CriticalSection kxDrawBufferMapLock;
