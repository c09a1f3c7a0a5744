#pragma once
// The state bits of the script players, named once in the QK set's
// numbering: bits 0-31 of the QK player's first state word, and bit 32 for
// bit 0 of its second word. The VX player keeps one word; toVX gives a bit's
// place there (bits 0-10 alike, 12-31 one lower, 32 at 31; QK bit 11 has no
// place).
#include "platform/types.h"

namespace nScriptBits {

enum Bit : u32 {
    RUNNING = 0,
    PAGE_READ = 1,
    NO_READ_FLAG = 2,
    PAGE_END = 3,
    SKIP = 4,
    TIMED_WAIT = 5,
    REQ_CLEAR = 6,
    REQ_LABEL = 7,
    REQ_PLAYER2_LABEL = 8,
    REQ_PLAYER2_NAMED = 9,
    REQ_PLAYER1_LABEL = 10,
    REQ_PLAYER0_NAMED = 11,  // QK only
    REQ_SCENE_JUMP = 12,
    REQ_BRANCH = 13,
    REQ_LEAVE = 14,
    REQ_RESTART_CHAPTER = 15,
    REQ_RETRY = 16,
    REQ_BG_SCRIPT = 17,
    REQ_PENDING_A = 18,
    ASIDE = 19,
    ITEM_NOTICE_0 = 20,
    ITEM_NOTICE_1 = 21,
    // QK: the next speaker's name tag opens the window at once; VX: every
    // character counts as the speaker.
    QUICK_NAME_OR_ALL_TALK = 22,
    REQ_CLOSED_BG_SCRIPT = 23,
    REQ_PENDING_B = 24,
    SE_REQUESTED = 25,
    REQ_THANKS = 26,
    OVERLAY_ACCEPTS = 27,
    NO_TYPING_SE = 28,
    OVERLAY = 29,
    PENDING_SPEED = 30,
    NO_BACKLOG_LINE = 31,
    REQ_RESTART_SCENE = 32,
};

constexpr s32 NONE = -1;

// The bit's number in the VX word, NONE for QK bit 11.
constexpr s32 toVX(u32 bit) {
    if (bit <= 10) return static_cast<s32>(bit);
    if (bit == 11) return NONE;
    if (bit <= 32) return static_cast<s32>(bit - 1);
    return NONE;
}

// The mask of a bit within the QK word it lives in.
constexpr u32 qkMask(u32 bit) { return 1u << (bit & 31); }
constexpr u32 qkWord(u32 bit) { return bit >> 5; }
constexpr u32 vxMask(u32 bit) { return toVX(bit) == NONE ? 0u : 1u << toVX(bit); }

}  // namespace nScriptBits
