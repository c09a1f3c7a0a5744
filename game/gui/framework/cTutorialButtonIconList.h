#pragma once
// cTutorialButtonIconList: a list of tutorial button icons handed to the
// tutorial button-icon GUI: up to 50 entries (the icon number in the low 32
// bits, the glyph set in the high 32 bits) with their count, and up to 50
// positions in the 1920 x 1080 layout space with their count.
#include "platform/types.h"

struct cTutorialButtonIconList {
    static constexpr u32 ENTRY_MAX = 50;
    struct cPosition {
        f32 x = 0.0f;
        f32 y = 0.0f;
    };
    static u64 makeEntry(u32 icon, u32 glyphSet) { return u64(icon) | u64(glyphSet) << 32; }
    static u32 iconOf(u64 entry) { return static_cast<u32>(entry); }
    static u32 glyphSetOf(u64 entry) { return static_cast<u32>(entry >> 32); }
    // Appends one icon and its position; a full list takes no more.
    bool add(u32 icon, u32 glyphSet, f32 x, f32 y) {
        if (mEntryCount >= ENTRY_MAX || mPositionCount >= ENTRY_MAX) return false;
        mEntries[mEntryCount++] = makeEntry(icon, glyphSet);
        mPositions[mPositionCount++] = {x, y};
        return true;
    }
    void clear() { mEntryCount = mPositionCount = 0; }

    u64 mEntries[ENTRY_MAX] = {};
    u64 mEntryCount = 0;
    cPosition mPositions[ENTRY_MAX] = {};
    u64 mPositionCount = 0;
};
