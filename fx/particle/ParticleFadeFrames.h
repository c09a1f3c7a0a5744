#pragma once
// The frames fade item's step (fade modes 1, 2, 5 and 6), inline: the move
// loop of the simple kinds takes it for every live particle of the frame.
#include "fx/particle/cParticleGenerator.h"

// Node bits the fade reads and writes.
inline constexpr u32 kFadeNodeMotionEnded = 1u << 1;
inline constexpr u32 kFadeNodeChanged = 1u << 6;

[[gnu::always_inline]] inline void cParticleGenerator::enterFadeFrames(cParticleFadeFrames& item) {
    if (item.mFadeIn != 0) {
        item.mPhase = FADE_IN;
        item.mCounter = 0;
        item.mValue = 1.0f / f32(item.mFadeIn + 1);
    } else if (item.mHold == 0) {
        item.mPhase = FADE_OUT;
        item.mCounter = item.mFadeOut != 0 ? item.mFadeOut : 1;
        item.mValue = 1.0f;
    } else {
        item.mPhase = FADE_HOLD;
        item.mCounter = item.mHold;
        item.mValue = 1.0f;
    }
}

inline void cParticleGenerator::leaveFadeHold(cParticleFadeFrames& item) {
    if (item.mFadeOut != 0) {
        item.mPhase = FADE_OUT;
        item.mCounter = item.mFadeOut;
    } else {
        item.mPhase = FADE_ENDED;
    }
}

[[gnu::always_inline]] inline bool cParticleGenerator::updateFadeFrames(cParticleNodeBase* node,
                                                                    cParticleFadeFrames& item) {
    const bool hold = (mKindFlags & KIND_HOLD) != 0;
    if ((node->mFlags & kFadeNodeMotionEnded) != 0) item.mFlags &= ~1u;
    const bool holding = hold && (item.mFlags & 1u) != 0;
    const bool outNow = (mState & STATE_FADE_OUT_NOW) != 0;
    switch (item.mPhase) {
        case FADE_DELAY:
            if (item.mCounter-- == 1) enterFadeFrames(item);
            node->mFlags |= kFadeNodeChanged;
            return true;
        case FADE_IN:
            ++item.mCounter;
            if (item.mCounter < item.mFadeIn) {
                item.mValue = f32(item.mCounter + 1) / f32(item.mFadeIn + 1);
            } else {
                item.mValue = 1.0f;
                if (item.mHold != 0) {
                    item.mPhase = FADE_HOLD;
                    item.mCounter = item.mHold;
                } else if (holding) {
                    item.mPhase = FADE_HOLD;
                    item.mCounter = 1;
                } else {
                    leaveFadeHold(item);
                }
                if (outNow) leaveFadeHold(item);
            }
            node->mFlags |= kFadeNodeChanged;
            return true;
        case FADE_HOLD:
            if (holding) {
                // Repeats already at 0 hold until the motion or the generator ends.
                if (item.mRepeats != 0 && --item.mRepeats == 0) item.mCounter = 0;
            } else if (item.mCounter != 0) {
                --item.mCounter;
            }
            if (item.mCounter == 0 || outNow) leaveFadeHold(item);
            return true;
        case FADE_OUT:
            if (item.mCounter != 0) --item.mCounter;
            if (item.mCounter == 0) {
                item.mPhase = FADE_ENDED;
                item.mValue = 0.0f;
                return false;
            }
            item.mValue = f32(item.mCounter) / f32(item.mFadeOut);
            node->mFlags |= kFadeNodeChanged;
            return true;
        default:
            return false;
    }
}

[[gnu::always_inline]] inline bool cParticleGenerator::stepFadeFrames(cParticleNodeBase* node) {
    auto& item = *reinterpret_cast<cParticleFadeFrames*>(getFadeItem(node->mIndex));
    if (!updateFadeFrames(node, item)) return false;
    if ((mKindFlags & KIND_SQUARE_FADE) != 0) item.mValue *= item.mValue;
    return true;
}
