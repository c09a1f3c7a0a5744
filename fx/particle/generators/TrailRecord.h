#pragma once
// The particle record of the trail generator: the base node, the trail's
// own fields (240 bytes in all), then three arrays of n history points: H0
// and H1, the samples relative to position copy 0 and 1, and S, the
// samples in world space (S[0] the oldest, S[v - 1] the head). With a
// texture-scroll block the record ends in the 32-byte scroll state.
#include "fx/particle/cParticleGenerator.h"

struct alignas(16) cTrailRecord : cParticleNodeBase {
    static constexpr u32 BYTES = 240;
    static constexpr u32 HISTORY_POINT_BYTES = 48;  // one point in each of H0, H1 and S
    static constexpr u32 SCROLL_BYTES = 32;
    // History word: n in bits 0-15, then the recording states and the
    // entry's trail bits 24-27 moved to 18-21.
    static constexpr u32 HISTORY_RECORDING = 1u << 16;
    static constexpr u32 HISTORY_KEEP = 1u << 17;
    static constexpr u32 HISTORY_TIMING = 1u << 18;
    static constexpr u32 HISTORY_WIDTH_FIXED = 1u << 19;
    static constexpr u32 HISTORY_WHOLE_FADE = 1u << 20;
    static constexpr u16 AGE_NEVER = 0xFFF0;

    cParticlePatternState mPattern;
    f32 mPatternFrame[2];
    u32 mColor[2];
    f32 mSize[2];
    u32 mBaseColor;
    u16 mColorBlend;
    u16 mScrollOffset;  // of the scroll state in the record; 0 = none
    u32 mHistoryWord;
    u16 mInterval;
    u16 mLastSampleAge;
    u16 mGrowthStart;
    u16 mRecordEnd;  // R
    u16 mFadeStart;  // F
    u16 mEndAge;     // E
    f32 mConsumed;   // world length the tail gave up since birth
    f32 mTexScale;
    f32 mWidth;
    f32 mWidthRate;
    f32 mDriftSpeed;
    u32 mPad[3];
    KxVector3 mDrift;

    u32 historyLength() const { return mHistoryWord & 0xFFFFu; }
    bool recording() const { return (mHistoryWord & HISTORY_RECORDING) != 0; }
    // The particle's 64-bit draw word, kept in the base node's kind words.
    u64 drawWord() const { return u64(mKind1[0]) | u64(mKind1[1]) << 32; }
    void setDrawWord(u64 word) { mKind1[0] = u32(word), mKind1[1] = u32(word >> 32); }
    KxVector3* relative(u32 half) {
        return reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(this) + BYTES) + half * historyLength();
    }
    const KxVector3* relative(u32 half) const { return const_cast<cTrailRecord*>(this)->relative(half); }
    KxVector3* samples() { return relative(2); }
    const KxVector3* samples() const { return relative(2); }
};
static_assert(sizeof(cTrailRecord) == cTrailRecord::BYTES);
