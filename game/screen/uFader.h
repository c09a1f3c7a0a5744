#pragma once
// uFader: moves a colour from a start to an end value over a number of
// frames, linearly, with an intensity that moves alongside and scales it;
// each subclass decides what the running value drives.
// uMasterFader: a full-screen quad in the "Overlay" branch whose opacity is
// the running value (the fade to and from a colour of screen changes).
#include "core/math/KxColor.h"
#include "core/math/KxVector.h"
#include "game/unit/uAppUnit.h"

class uFader : public uAppUnit {
    KX_DECLARE_CLASS(uFader)

public:
    // The saved state: 17 f32, current colour, start, end, frame, length,
    // speed and the two intensities.
    static constexpr u32 STATE_BYTES = 68;
    static constexpr u32 STATE_VALUES = 17;
    // The largest magnitude a restored value may have.
    static constexpr f32 STATE_LIMIT = 1.0e9f;

    uFader();
    void buildPropertyList(KxPropertyList& list) override;

    // A fade from `from` to `to`; over no frames (or a length that is not
    // above 0) the end value is set at once and onFinish runs.
    void start(const KxVector4& from, const KxVector4& to, f32 frames, f32 intensity);
    // One interpolation step; the shown value belongs to the frame count
    // before the step's advance.
    void move() override;
    // Runs once when a fade reaches its end, and at once on an immediate start.
    virtual void onFinish();
    virtual bool isMoving() const { return mFrame < mFrameMax; }
    // A timed fade has reached its end.
    bool isEnd() const { return mFrameMax > 0.0f && mFrame >= mFrameMax; }
    // Moving, or the current A above 0.
    bool isCovering() const { return isMoving() || mCurrent.w > 0.0f; }

    void storeState(u8* record) const;
    // A record with a value that is not finite or beyond STATE_LIMIT, a
    // negative frame or speed, or a frame past the length restores a
    // finished fade at 0: false then.
    bool restoreState(const u8* record);

    const KxVector4& getCurrent() const { return mCurrent; }

    KxVector4 mStart{};
    KxVector4 mEnd{};
    f32 mFrame = 0.0f;
    f32 mFrameMax = 0.0f;
    f32 mSpeed = 1.0f;
    f32 mStartIntensity = 1.0f;
    f32 mEndIntensity = 1.0f;

protected:
    // The end colour, R, G and B scaled by the end intensity.
    void setEndValue();
    KxVector4 mCurrent{};
};

class uMasterFader : public uFader {
    KX_DECLARE_CLASS(uMasterFader)

public:
    static constexpr u32 VIEW_OVERLAY = 1u << 8;
    static constexpr u32 SCREEN_MODE = 2;
    static constexpr u32 PRIORITY_LOW = 256;

    void buildPropertyList(KxPropertyList& list) override;
    // Drawn in the "Overlay" branch alone.
    void init() override;
    void draw(cDraw& draw) override;

    // From level `from` to `to` (0 clear, 1 covered) in `color`.
    void start(f32 from, f32 to, f32 frames, KxColor color);
    bool isActive() const { return isCovering(); }
    // While the fader moves or covers: pausing keeps the speed and stops the
    // fade, resuming gives the kept speed back. Otherwise nothing.
    void setPause(bool pause);
    void setLowPriority(bool low) { mLowPriority = low; }
    bool isLowPriority() const { return mLowPriority; }
    // The alpha byte of the current level.
    u8 getAlphaByte() const;

    KxColor mColor{};

private:
    bool mLowPriority = false;
    f32 mSavedSpeed = 1.0f;
};
