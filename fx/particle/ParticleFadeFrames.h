#pragma once
// The frames fade item's step (fade modes 1, 2, 5 and 6), inline: the move
// loop of the simple kinds takes it for every live particle of the frame;
// and the birth of the fade items, inline for the combined birth.
#include "fx/particle/EffectCurveEval.h"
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
    return updateFadeFrames(node, item, fadeFramesMode());
}

[[gnu::always_inline]] inline bool cParticleGenerator::updateFadeFrames(cParticleNodeBase* node,
                                                                    cParticleFadeFrames& item,
                                                                    const cFadeFramesMode& mode) {
    if ((node->mFlags & kFadeNodeMotionEnded) != 0) item.mFlags &= ~1u;
    // The fade-out first, asked alone: most steps of most particles are in it.
    if (item.mPhase == FADE_OUT) {
        // A counter at 0 or 1 ends the fade now; one above counts down.
        const u16 counter = item.mCounter;
        if (counter <= 1) {
            item.mCounter = 0;
            item.mPhase = FADE_ENDED;
            item.mValue = 0.0f;
            return false;
        }
        item.mCounter = u16(counter - 1);
        item.mValue = f32(counter - 1) / f32(item.mFadeOut);
        node->mFlags |= kFadeNodeChanged;
        return true;
    }
    const bool holding = mode.mHold && (item.mFlags & 1u) != 0;
    const bool outNow = mode.mOutNow;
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
        default:
            return false;
    }
}

[[gnu::always_inline]] inline bool cParticleGenerator::stepFadeFrames(cParticleNodeBase* node) {
    return stepFadeFrames(node, *reinterpret_cast<cParticleFadeFrames*>(getFadeItem(node->mIndex)), fadeFramesMode());
}

[[gnu::always_inline]] inline bool cParticleGenerator::stepFadeFrames(cParticleNodeBase* node,
                                                                  cParticleFadeFrames& item,
                                                                  const cFadeFramesMode& mode) {
    if (!updateFadeFrames(node, item, mode)) return false;
    if (mode.mSquare) item.mValue *= item.mValue;
    return true;
}

// Frame counts at the owner's life-frame volume: 2 keeps them, 1 halves
// them, 0 quarters them; a non-zero count stays at least 1.
inline u16 fadeScaleFramesAt(u32 count, u32 volume) {
    if (count == 0 || volume == 2) return u16(count);
    const u32 scaled = count >> (volume == 0 ? 2 : 1);
    return u16(scaled != 0 ? scaled : 1);
}

[[gnu::always_inline]] inline void cParticleGenerator::setFadeFrames(cParticleFadeFrames& item, u32 fadeIn, u32 hold,
                                                                   u32 fadeOut) const {
    const cParticleBirthTable& t = mBirthTable;
    item.mFadeIn = fadeScaleFramesAt(fadeIn & 0xFFFFu, t.mLifeFrameVolume);
    item.mHold = fadeScaleFramesAt(hold & 0xFFFFu, t.mLifeFrameVolume);
    item.mFadeOut = fadeScaleFramesAt(fadeOut & 0xFFFFu, t.mLifeFrameVolume);
    item.mRepeats = u16(t.mHoldWord >> 16);
    item.mFlags = (mKindFlags & KIND_HOLD) != 0 ? 1 : 0;
}

// Inlined into the frames items' births (ParticleFade.cpp and the combined birth).
[[gnu::always_inline]] inline void cParticleGenerator::drawFadeFrames(cParticleNodeBase* node,
                                                                    cParticleFadeFrames& item) {
    (void)node;
    const cParticleBirthTable& t = birthTable();
    const u16 fadeIn = u16(effectDrawInteger(t.mFadeIn[0], t.mFadeIn[1], effectRandomInteger(mRandomCounter)));
    const u32 draw = effectRandomInteger(mRandomCounter);
    u32 hold;
    if (const cEffectCurve* curve = t.mpHoldCurve) {
        const s32 value = particleEvalIntCurve(curve, ownCurveTime(curve), draw);
        hold = value > 0 ? u32(value) : 0;
    } else {
        hold = effectDrawInteger(t.mHold[0], t.mHold[1], draw);
    }
    const u16 fadeOut = u16(effectDrawInteger(t.mFadeOut[0], t.mFadeOut[1], effectRandomInteger(mRandomCounter)));
    setFadeFrames(item, fadeIn, hold, fadeOut);
}

// The fade item of a new particle by fade mode, and its first value;
// inline for the combined birth, out of line as startFadeItem.
[[gnu::always_inline]] inline f32 cParticleGenerator::beginFadeItem(cParticleNodeBase* node) {
    u8* item = getFadeItem(node->mIndex);
    switch (getFadeMode()) {
        case 1:
        case 2: {
            // initFadeFrames, its two inline steps taken here: every birth of these modes comes this way.
            auto& frames = *reinterpret_cast<cParticleFadeFrames*>(item);
            drawFadeFrames(node, frames);
            enterFadeFrames(frames);
            break;
        }
        case 3:
        case 4: initFadeCurve(node, *reinterpret_cast<cParticleFadeCurve*>(item)); break;
        case 5:
        case 6: initFadeDelayed(node, *reinterpret_cast<cParticleFadeFrames*>(item)); break;
        case 7:
        case 8: initFadeEnvelope(node, *reinterpret_cast<cParticleFadeEnvelope*>(item)); break;
        default: *reinterpret_cast<f32*>(item) = 1.0f; break;
    }
    auto* value = reinterpret_cast<f32*>(item);
    if ((mKindFlags & KIND_SQUARE_FADE) != 0) *value *= *value;
    return *value;
}
