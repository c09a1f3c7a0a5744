#pragma once
// cScalesBeam: the beam both sets' balance controllers turn alike. It stands
// at a tilt of -6..6 steps, -3 degrees a step; a turn eases in from the tilt
// to the target, then the screen quakes, the beam holds 60 frames (30 more
// at either limit) and the target becomes the tilt.
#include "platform/types.h"

class cResource;
class cUnit;
class uAppEffect;
class uModel;

namespace nQK::nBalanceDemo {

inline constexpr s32 TILT_LIMIT = 6;

class cScalesBeam {
public:
    using SeRequest = void (*)(s32 number, cUnit* unit);

    // Selector n (1..N) quakes with quakeKinds[n - 1]; any other chooses by
    // the distance turned. The SEs go through `requestSe`.
    template <u32 N>
    cScalesBeam(const s32 (&quakeKinds)[N], SeRequest requestSe)
        : mpQuakeKinds(quakeKinds), mKindCount(N), mpRequestSe(requestSe) {}

    void start(s32 selector);
    // Advances the turn or the hold by `dt` and sets the angle; true on the
    // frame a turn ends at either limit, when the caller bursts its effect.
    bool update(f32 dt);
    // Drops the turn and the hold.
    void stop();
    // The burst of `list` on the pan the beam came down on (the left at +6),
    // with its SE; null when it cannot be made.
    uAppEffect* makeBurst(cResource* list, const uModel* scales) const;

    bool isMoving() const { return mTurning || mHolding; }
    f32 degreesOf(s32 tilt) const { return f32(tilt) * DEGREES_PER_STEP; }

    s32 mTilt = 0;
    s32 mTarget = 0;
    f32 mTimer = 0.0f;
    f32 mDuration = 0.0f;
    s32 mSelector = 0;
    f32 mAngle = 0.0f;
    bool mTurning = false;
    bool mHolding = false;

private:
    static constexpr f32 DEGREES_PER_STEP = -3.0f;

    bool finish();

    const s32* mpQuakeKinds;
    u32 mKindCount;
    SeRequest mpRequestSe;
};

}  // namespace nQK::nBalanceDemo
