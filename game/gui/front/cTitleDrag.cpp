#include "game/gui/front/cTitleDrag.h"

// ---- cCarouselDrag ----

void cCarouselDrag::begin(f32 pointerX, const f32 (&recordX)[RECORD_NUM]) {
    mStartX = pointerX;
    for (s32 i = 0; i < RECORD_NUM; ++i) {
        mRecordX[i] = s32(recordX[i]);
        mHomeX[i] = recordX[i];
    }
    mOffset = 0;
    mDragging = true;
    mHeld = true;
}

void cCarouselDrag::clear() {
    mOffset = 0;
    mDragging = false;
    mCommitted = false;
    mHeld = false;
}

// The stored positions move with the offset, so the records stay where they
// are this frame and slide into the new slot as the offset eases off. The
// pointer's start moves by a slot too: the offset read from the pointer next
// frame carries on from the committed one instead of committing again.
void cCarouselDrag::commit(Direction direction, f32 scale) {
    const s32 shift = direction == LEFT ? SLOT_WIDTH : -SLOT_WIDTH;
    mStartX += f32(shift) * scale;
    mOffset += shift;
    for (s32& x : mRecordX) x += shift;
    mDirection = direction;
    mCommitted = true;
}

cCarouselDrag::Result cCarouselDrag::step(const Input& input) {
    Result result;
    if (!mDragging) return result;
    const f32 scale = input.mScale > 0.0f ? input.mScale : 1.0f;
    if (mHeld && input.mOn) {
        mOffset = s32(f32(s32(mStartX - input.mX)) / scale);
        if (!isDragged()) mOffset = 0;
        if (mOffset < -COMMIT_DISTANCE) {
            commit(LEFT, scale);
            result.mCommitted = -1;
        } else if (mOffset > COMMIT_DISTANCE) {
            commit(RIGHT, scale);
            result.mCommitted = 1;
        }
        return result;
    }
    if (mHeld) {
        if (input.mFlickRight && input.mMayStepLeft) {
            commit(LEFT, scale);
            result.mCommitted = -1;
        } else if (input.mFlickLeft && input.mMayStepRight) {
            commit(RIGHT, scale);
            result.mCommitted = 1;
        }
        mHeld = false;
        return result;
    }
    mOffset /= 2;
    if (isDragged()) return result;
    mOffset = 0;
    result.mSettled = mCommitted;
    result.mPressedAgain = input.mTrigger;
    mDragging = false;
    mCommitted = false;
    return result;
}

f32 cCarouselDrag::recordX(s32 index) const {
    return index >= 0 && index < RECORD_NUM ? f32(mRecordX[index] - mOffset) : 0.0f;
}

f32 cCarouselDrag::homeX(s32 index) const { return index >= 0 && index < RECORD_NUM ? mHomeX[index] : 0.0f; }

namespace {
constexpr f32 kDimmed = 0.7f;
f32 share(s32 offset) { return f32(offset < 0 ? -offset : offset) / f32(cCarouselDrag::SLOT_WIDTH); }
}  // namespace

f32 cCarouselDrag::cursorShade() const { return 1.0f + (kDimmed - 1.0f) * share(mOffset); }
f32 cCarouselDrag::neighbourShade() const { return 1.0f + (kDimmed - 1.0f) * (1.0f - share(mOffset)); }

// ---- cChapterListDrag ----

void cChapterListDrag::begin(f32 coord) {
    mStart = coord;
    mOffset = 0.0f;
    mHeld = true;
}

void cChapterListDrag::clear() {
    mOffset = 0.0f;
    mHeld = false;
    mDragging = false;
    mWasDragging = false;
}

void cChapterListDrag::follow(const Shape& shape, f32 coord, s32 first) {
    f32 offset = coord - mStart;
    // Later chapters come in from a positive offset in the Japanese layout
    // (rows run right to left) and from a negative one in the English.
    const bool towardsLater = (offset > 0.0f) == shape.mJapanese;
    if (offset != 0.0f && (towardsLater ? first >= shape.lastFirst() : first <= 0)) offset = 0.0f;
    if (offset > START_DISTANCE || offset < -START_DISTANCE)
        mDragging = true;
    else
        offset = 0.0f;
    mOffset = offset;
}

s32 cChapterListDrag::moveRows(const Shape& shape, s32& first) {
    const f32 spacing = shape.spacing();
    s32 moved = 0;
    while (mOffset > spacing || mOffset < -spacing) {
        const bool positive = mOffset > 0.0f;
        const s32 target = positive == shape.mJapanese ? first + 1 : first - 1;
        if (target < 0 || target > shape.lastFirst()) {
            // At an end the pointer's place becomes the new start.
            mStart += mOffset;
            mOffset = 0.0f;
            break;
        }
        const f32 row = positive ? spacing : -spacing;
        mStart += row;
        mOffset -= row;
        first = target;
        ++moved;
    }
    return moved;
}

s32 cChapterListDrag::step(const Shape& shape, f32 coord, s32& first) {
    mWasDragging = mDragging;
    if (mHeld) {
        if (shape.fits()) return 0;
        follow(shape, coord, first);
    } else if (mDragging) {
        const f32 half = mOffset * 0.5f;
        if (half < 1.0f && half > -1.0f) {
            mOffset = 0.0f;
            mDragging = false;
        } else {
            mOffset = half;
        }
    }
    return mDragging ? moveRows(shape, first) : 0;
}
