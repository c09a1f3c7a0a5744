#pragma once
// The screen-effect units of the effect system's two slots, and the speed
// lines:
//   uFlashEffect: flashes the screen through the master fader (a count of
//     flashes falling from a peak to clear, or a slow glow).
//   uQuakeEffect: for a number of frames writes a random offset, scaled by
//     the quake type's amplitude, into its slot of sAppEffect.
//   uLineFilter: speed lines through a radial blur for a few frames, after
//     which it deletes itself and its filter.
#include "app/unit/cUnitRef.h"
#include "core/math/KxColor.h"
#include "core/math/KxRandom.h"
#include "core/math/KxVector.h"
#include "game/unit/uAppUnit.h"

class uRadialBlurFilter;

class uFlashEffect : public uAppUnit {
    KX_DECLARE_CLASS(uFlashEffect)

public:
    enum State : u32 { STATE_IDLE = 0, STATE_FALL = 1, STATE_HOLD = 2, STATE_GLOW = 3 };
    // The peak level of a flash, one value for the class.
    static f32 mBias;

    // Slot 0.
    uFlashEffect();
    // A new unit of `slot` (0 or 1); null without memory.
    static uFlashEffect* create(s32 slot);
    void buildPropertyList(KxPropertyList& list) override;

    // `count` flashes, each falling to clear over `fadeTime` frames and
    // held clear for `holdTime`.
    void start(s32 count, f32 fadeTime, f32 holdTime);
    void startGlow();
    // The glow in white, as the script's white flash asks.
    void startWhite() {
        mColor = KxColor::WHITE;
        startGlow();
    }
    // Idle, with the master fader cleared at once.
    void stop();
    void move() override;

    u32 getState() const { return mRno & 0xFF; }
    s32 getSlot() const { return mSlot; }
    // The slot and its draw view.
    void setSlot(s32 slot);

    f32 mFadeTime = 1.0f;
    f32 mHoldTime = 0.0f;
    f32 mTime = 0.0f;
    s32 mCount = 0;
    KxColor mColor = KxColor::WHITE;

private:
    void setState(u32 state) { mRno = (mRno & ~0xFFu) | state; }
    // Sets the master fader to this frame's level at once.
    void apply();
    s32 mSlot = 0;
};

class uQuakeEffect : public uAppUnit {
    KX_DECLARE_CLASS(uQuakeEffect)

public:
    static constexpr s32 TYPE_NUM = 8;
    static constexpr s32 VIBRATION_PATTERN = 2;
    static constexpr f32 EVENT_FRAMES = 60.0f;
    static constexpr f32 ENDLESS_FRAMES = 999999.0f;

    // Slot 0.
    uQuakeEffect();
    // A new unit of `slot` (0 or 1); null without memory.
    static uQuakeEffect* create(s32 slot);
    void buildPropertyList(KxPropertyList& list) override;

    // A quake of `type` (0-7) for `length` frames.
    void start(s32 type, f32 length);
    void stop();
    // The "Start" event of data.
    void onStartEvent(s32 n);
    void move() override;

    // The shake radius of a type; 0 outside 0-7.
    static f32 amplitudeOf(s32 type);
    s32 getSlot() const { return mSlot; }
    void setSlot(s32 slot);

    bool mPause = false;
    s32 mPower = 0;
    f32 mFrame = 0.0f;
    f32 mFrameMax = 0.0f;
    f32 mSpeed = 1.0f;
    KxVector3 mQuakeOffset{};

private:
    KxRandom mRandom;
    s32 mSlot = 0;
};

class uLineFilter : public uAppUnit {
    KX_DECLARE_CLASS(uLineFilter)

public:
    static constexpr f32 BLEND_START = 0.4f;

    // Creates its radial blur and files it on the filter line.
    uLineFilter();
    void buildPropertyList(KxPropertyList& list) override;
    // The line's screen position and a tenth of its third coordinate.
    void setParams(f32 first, f32 second, f32 third);
    void init() override;
    void move() override;
    // Deletes the filter with the unit.
    void requestDelete() override;

    uRadialBlurFilter* getFilter() const;
    bool isFinished() const { return (mRno & 0xFF) != 0; }

    f32 mBlendRate = BLEND_START;

private:
    void setFinished(bool finished) { mRno = (mRno & ~0xFFu) | (finished ? 1u : 0u); }
    // Switches the lines off and deletes the unit.
    void finish();
    cUnitRef mpRadialBlurFilter;
    f32 mFirst = 0.0f;
    f32 mSecond = 0.0f;
    f32 mThird = 0.0f;
};
