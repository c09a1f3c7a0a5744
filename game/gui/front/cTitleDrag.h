#pragma once
// The pointer drags of the title lists, as arithmetic the GUIs apply to
// their instances:
// - cCarouselDrag: the episode carousel turned by dragging its middle
//   record sideways; half a slot (533 layout units) commits a step, a flick
//   at release commits one too, and the offset eases back to rest.
// - cChapterListDrag: the chapter list pulled along its axis, one row per
//   row spacing, clamped so it never scrolls past its first or last window.
#include "platform/types.h"

class cCarouselDrag {
public:
    static constexpr s32 RECORD_NUM = 5;
    static constexpr s32 SLOT_WIDTH = 1066;
    static constexpr s32 COMMIT_DISTANCE = 533;
    static constexpr s32 DEAD_ZONE = 16;
    enum Direction : u8 { LEFT = 0, RIGHT = 1 };

    // The pointer this frame, in pixels, and what may be flicked to.
    struct Input {
        bool mOn = false;
        f32 mX = 0.0f;
        f32 mScale = 1.0f;
        bool mFlickLeft = false;
        bool mFlickRight = false;
        bool mTrigger = false;
        // A flick to the right may step left (the cursor is below the
        // highest unlocked episode); one to the left may step right.
        bool mMayStepLeft = false;
        bool mMayStepRight = false;
    };
    // What a frame's step asks of the carousel.
    struct Result {
        // -1 a left step, 1 a right step committed this frame, else 0.
        s32 mCommitted = 0;
        // The offset came to rest with a committed step: the cursor moves
        // one episode in `mDirection`.
        bool mSettled = false;
        // The offset came to rest under a new press: a new drag begins.
        bool mPressedAgain = false;
    };

    // Starts a drag at pointer x `pointerX` with the records' x positions.
    void begin(f32 pointerX, const f32 (&recordX)[RECORD_NUM]);
    void clear();
    // One frame of an active drag (nothing while not dragging).
    Result step(const Input& input);
    bool isDragging() const { return mDragging; }
    bool isHeld() const { return mHeld; }
    // Moved further than the dead zone.
    bool isDragged() const { return mOffset > DEAD_ZONE || mOffset < -DEAD_ZONE; }
    s32 getOffset() const { return mOffset; }
    u8 getDirection() const { return mDirection; }
    // Where record `index` stands this frame; 0 for other indices.
    f32 recordX(s32 index) const;
    // Where record `index` stood when the drag began; 0 for other indices.
    f32 homeX(s32 index) const;
    // Colour scale of the middle record and of its neighbours: they dim
    // towards 0.7 as the other comes in.
    f32 cursorShade() const;
    f32 neighbourShade() const;

private:
    void commit(Direction direction, f32 scale);

    bool mDragging = false;
    bool mCommitted = false;
    bool mHeld = false;
    u8 mDirection = LEFT;
    f32 mStartX = 0.0f;
    s32 mRecordX[RECORD_NUM] = {};
    f32 mHomeX[RECORD_NUM] = {};
    s32 mOffset = 0;
};

class cChapterListDrag {
public:
    static constexpr f32 START_DISTANCE = 15.0f;

    // The list's shape: the layout's axis and spacing, and its row count.
    struct Shape {
        bool mJapanese = true;
        s32 mLast = -1;
        s32 window() const { return mJapanese ? 7 : 5; }
        f32 spacing() const { return mJapanese ? 160.0f : 150.0f; }
        // The first chapter of the last window.
        s32 lastFirst() const { return mLast - window() + 1 > 0 ? mLast - window() + 1 : 0; }
        bool fits() const { return mLast < window(); }
    };

    // The pointer went down at `coord` (layout units).
    void begin(f32 coord);
    void release() { mHeld = false; }
    void clear();
    // One frame: the pointer at `coord` (read while held); `first` moves by
    // whole rows. Answers the number of rows moved this frame.
    s32 step(const Shape& shape, f32 coord, s32& first);
    bool isHeld() const { return mHeld; }
    bool isDragging() const { return mDragging; }
    // Dragging ended this frame.
    bool hasEnded() const { return mWasDragging && !mDragging; }
    f32 getOffset() const { return mOffset; }

private:
    // The pointer's offset, zero where the list cannot move that way.
    void follow(const Shape& shape, f32 coord, s32 first);
    s32 moveRows(const Shape& shape, s32& first);

    f32 mStart = 0.0f;
    f32 mOffset = 0.0f;
    bool mHeld = false;
    bool mDragging = false;
    bool mWasDragging = false;
};
