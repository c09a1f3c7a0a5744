// The QK character's appearance and leaving, its talking bit and the
// operations the scripts call between frames on its action and fades.
#include "game/scenario/QKScenario.h"
#include "game/setqk/character/uCharacter.h"
#include "game/sound/sAppSound.h"

namespace nQK {

namespace {

// Frames a new character with a number counts before it becomes active.
constexpr u32 APPEAR_FRAMES = 3;
// The BGM a leaving character of the effect mode asks for.
constexpr s32 LEAVE_BGM_TYPE = 3;
constexpr s32 LEAVE_BGM_NO = 70;

}  // namespace

void uCharacter::stepAppearance() {
    const u32 routine = getRoutine();
    if (routine != ROUTINE_APPEARING) {
        if (routine == ROUTINE_LEAVING && !mAlphaFadeCtrl.isFading()) requestDelete();
        return;
    }
    const u32 count = (mRno >> 8) & 0xFFu;
    mRno = mId != 0 && count < APPEAR_FRAMES ? (count + 1) << 8 : ROUTINE_ACTIVE;
}

// Forced talking wins over forced silence; otherwise the bit keeps its value
// (the running script player's talking query is not asked here).
void uCharacter::stepTalking() {
    if ((mState & STATE_FORCED_TALKING) != 0) {
        mState |= STATE_TALKING;
    } else if ((mState & STATE_FORCED_SILENT) != 0) {
        mState &= ~STATE_TALKING;
    }
}

void uCharacter::stepEyeBlend() {
    if (mEyeBlendLength <= 0.0f) return;
    mEyeBlendTime += mDeltaTime;
    if (mEyeBlendTime > mEyeBlendLength) mEyeBlendTime = mEyeBlendLength = 0.0f;
}

void uCharacter::fadeOutAndKill(f32 frames) {
    if (frames <= 0.0f) {
        requestDelete();
        return;
    }
    mAlphaFadeCtrl.start(cFadeCtrl::FADE_OUT, frames);
    mRno = (mRno & ~0xFFu) | ROUTINE_LEAVING;
    if ((mState & STATE_EFFECT_MODE) == 0) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestBgmQK(LEAVE_BGM_TYPE, LEAVE_BGM_NO, 1.0f, false);
}

void uCharacter::setActionAndWait(s32 action, bool wait) {
    setAction(action);
    setStateBit(STATE_WAIT_CONTROLLER, wait);
    mState &= ~STATE_NO_RETURN_MOTION;
}

bool uCharacter::isActionEventReached() const {
    return mMotionCtrl.mEventEnable && isActionAcknowledged() && mMotionCtrl.mEvent != 0;
}

void uCharacter::resetScriptState() {
    stopScriptMoves();
    mNeckConstraint.stop();
    mAlphaFadeCtrl.start(cFadeCtrl::FADE_IN, 0.0f);
}

}  // namespace nQK
