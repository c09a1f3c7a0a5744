#pragma once
// The particle record of the polygon-strip generator: the base node, then
// the strip's own fields, 320 bytes in all, followed by the history (N left
// points, then N right points). Values a draw blends lie in two slots;
// state bit 24 names the current one.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/PolygonStripHistory.h"

struct alignas(16) cPolygonStripRecord : cParticleNodeBase {
    static constexpr u32 BYTES = 320;
    static constexpr u32 HISTORY_ENTRY_BYTES = 32;  // a left and a right point
    static constexpr u32 FLAG2_FROZEN = 1u << 0;
    static constexpr u32 STRIP_WORD_MARK = 1u << 30;

    cParticlePatternState mPattern;
    f32 mPatternFrame[2];
    u32 mHeadColor[2];
    u32 mTailColor[2];
    u32 mHeadSource;
    u32 mTailSource;
    u16 mHeadBlend;
    u16 mTailBlend;
    u32 mStripWord;  // byte 1 N, byte 2 the entry's strip byte, bits 24-27 the tail colour mode
    f32 mPivot;      // the share of the width on the negative side
    cPolygonStripEdges mEdges[2];
    KxVector4 mRotation[2];
    KxVector4 mRotationSpeed;
    f32 mWidth[2];
    f32 mWidthRate;  // or the width curve's random input
    u16 mFill;
    u16 mFreezeCountdown;

    // The particle's 64-bit draw word, kept in the base node's kind words.
    u64 drawWord() const { return u64(mKind1[0]) | u64(mKind1[1]) << 32; }
    void setDrawWord(u64 word) { mKind1[0] = u32(word), mKind1[1] = u32(word >> 32); }
    bool frozen() const { return (mFlags2 & FLAG2_FROZEN) != 0; }
    // The history behind the record, of N entries.
    cPolygonStripRing history(u32 n) {
        auto* points = reinterpret_cast<KxVector4*>(reinterpret_cast<u8*>(this) + BYTES);
        return {points, points + n, n};
    }
};
static_assert(sizeof(cPolygonStripRecord) == cPolygonStripRecord::BYTES);

// The strip word of a new particle.
inline u32 polygonStripWord(u32 n, u32 stripByte, u32 tailMode) {
    return (n & 0xFFu) << 8 | (stripByte & 0xFFu) << 16 | (tailMode & 0xFu) << 24 | cPolygonStripRecord::STRIP_WORD_MARK;
}
