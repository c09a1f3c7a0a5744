#pragma once
// Key-track cursors. A track record (48 bytes for vector and quaternion
// tracks, 24 for float tracks) lies in a loaded file image whose offsets the
// owning resource has turned into addresses; its keys lie back to back with a
// stride fixed by the key encoding, each carrying its duration in frames (a
// duration of 0 ends the track). A cursor remembers the current key and its
// start frame, so playing forward reads one duration per frame.
//
// Records and keys are read byte-wise, so images need no alignment. A cursor
// given the end of its image never reads a key that does not lie wholly
// before it: a walk that would leave the image stops on the last key inside.
#include <cstddef>

#include "core/math/KxVector.h"

// Offsets within a vector track record.
struct KxTrackLayout {
    static constexpr u32 KIND = 0;
    static constexpr u32 WEIGHT = 4;
    static constexpr u32 KEYS = 16;
    static constexpr u32 CONSTANT = 24;
    static constexpr u32 BOUNDS = 40;
    static constexpr u32 SIZE = 48;
    static constexpr u32 BOUNDS_SIZE = 32;
};

// A float track record as it lies in its owner's image (24 bytes): encoding
// 0-5, bias (encoding 2: the constant), scale and the address of the first
// key, which the owner's loader relocates. Cursors read it byte-wise.
struct KxFloatTrack {
    u8 mKind;
    u8 mUnused[7];
    f32 mBias;
    f32 mScale;
    u64 mKeys;
};
static_assert(sizeof(KxFloatTrack) == 24);

// Offsets within a float track record.
struct KxFloatTrackLayout {
    static constexpr u32 KIND = 0;
    static constexpr u32 BIAS = 8;
    static constexpr u32 SCALE = 12;
    static constexpr u32 KEYS = 16;
    static constexpr u32 SIZE = 24;
};
static_assert(offsetof(KxFloatTrack, mBias) == KxFloatTrackLayout::BIAS);
static_assert(offsetof(KxFloatTrack, mScale) == KxFloatTrackLayout::SCALE);
static_assert(offsetof(KxFloatTrack, mKeys) == KxFloatTrackLayout::KEYS);

class KxTrackCursor {
public:
    // The key stride of a vector encoding (0 for encodings without keys).
    static u32 keyStride(u32 kind);

    // Sets the cursor on a track record (null for none), reading no key past
    // `imageEnd` (null: the track's keys are trusted to end).
    void init(const u8* track, const u8* imageEnd = nullptr);
    // The track's value at `frame`: vectors with w = 0, quaternions
    // normalised; (0, 0, 0, 1) without a track.
    KxVector4 sample(f32 frame);

    const u8* getTrack() const { return mpTrack; }
    f32 getStart() const { return mStart; }
    // The track's weight; the motion layers give some channels full weight
    // whether or not they have a track.
    f32 getWeight() const { return mWeight; }
    void setWeight(f32 weight) { mWeight = weight; }

private:
    // Pointers first: the cursor is 32 bytes, as the motion layers' records lay it out.
    const u8* mpTrack = nullptr;
    const u8* mpKey = nullptr;
    const u8* mpEnd = nullptr;
    f32 mStart = 0.0f;
    f32 mWeight = 0.0f;
};
static_assert(sizeof(KxTrackCursor) == 32);

class KxFloatTrackCursor {
public:
    static u32 keyStride(u32 kind);

    void init(const u8* track, const u8* imageEnd = nullptr);
    void init(const KxFloatTrack* track, const u8* imageEnd) {
        init(reinterpret_cast<const u8*>(track), imageEnd);
    }
    // The track's value at `frame`; 0 without a track.
    f32 sample(f32 frame);

    f32 getStart() const { return mStart; }

private:
    const u8* mpTrack = nullptr;
    f32 mStart = 0.0f;
    const u8* mpKey = nullptr;
    const u8* mpEnd = nullptr;
};

// The names the camera lists use for the same cursors.
inline void kxTrackCursorInitVector(KxTrackCursor& cursor, const u8* track, const u8* imageEnd = nullptr) {
    cursor.init(track, imageEnd);
}
inline void kxTrackCursorInitFloat(KxFloatTrackCursor& cursor, const u8* track, const u8* imageEnd = nullptr) {
    cursor.init(track, imageEnd);
}
inline KxVector4 kxTrackEvalVector(KxTrackCursor& cursor, f32 frame) { return cursor.sample(frame); }
inline f32 kxTrackEvalFloat(KxFloatTrackCursor& cursor, f32 frame) { return cursor.sample(frame); }
