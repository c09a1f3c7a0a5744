#pragma once
// The move loop of the update kinds, inline and generic in the kind step it
// takes on each survivor: the generator's own update passes the kinds'
// virtual step, a kind whose step is known where it updates passes the step
// itself, which the loop of the simple kinds then takes without a call.
#include "fx/effect/EffectLanes.h"
#include "fx/particle/ParticleFadeFrames.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGenerator.h"

// Record bits of the simple step.
inline constexpr u8 kMoveLifeMask = 3;
inline constexpr u8 kMoveLifeParked = 0;
inline constexpr u8 kMoveLifeEnded = 3;
inline constexpr u16 kMoveOneShotReset = 0x100;
inline constexpr u16 kMoveFollowFrame = 0x200;
// Frame flags of a step.
inline constexpr u32 kMoveMoved = 0x180;
inline constexpr u32 kMoveHistoryReset = 0x800;
inline constexpr f32 kMoveEpsilon = 1.1920929e-7f;
// The motion record bytes each update kind's step reads.
inline constexpr u16 kMoveRecordBytes[12] = {64, 112, 96, 144, 112, 144, 128, 64, 160, 112, 96, 160};

inline f32 moveDot(const KxVector3& a, const KxVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline KxVector3 moveDisplacement(const cParticleMotionRecord* r) {
    return {r->mVelocity.x, r->mVelocity.y - r->mFallSpeed, r->mVelocity.z, 0.0f};
}

// The velocity change of one free-flight update: the acceleration, or the
// damping of speed and velocity; then the gravity. In lanes, each rounded
// as its scalar product or sum, w 0.
inline void moveAdvanceFlight(cParticleMotionRecord* record, bool damped) {
    const EffectLanes velocity = effectLanesOf(record->mVelocity);
    if (damped) {
        record->mSpeed *= record->mDamping;
        record->mVelocity = effectLanesPoint(velocity * effectLanesSplat(record->mDamping));
    } else {
        record->mVelocity = effectLanesPoint(velocity + effectLanesOf(record->mFourth));
    }
    record->mFallSpeed += record->mGravity;
}

// The kinds' virtual step as the loop takes it; none keeps every particle.
struct cParticleVirtualStep {
    // The step may reach the owner, which may change the generator's words.
    static constexpr bool kOwnParticleOnly = false;
    const cParticleGenerator::cKindStep* mpStep;
    bool operator()(cParticleNodeBase* node) const { return mpStep == nullptr || mpStep->step(node); }
    bool countsEnded() const { return mpStep->mCountsEnded; }
};

// A step known where the kind updates, taken inline; held by value, one
// indirection less for the loop.
template <class Step>
struct cParticleInlineStep {
    static constexpr bool kOwnParticleOnly = true;
    Step mStep;
    bool mCountsEnded;
    bool operator()(cParticleNodeBase* node) const { return mStep(node); }
    bool countsEnded() const { return mCountsEnded; }
};

// The slots swapped, the age and the frame flags of beginNodeStep, the
// flags in one store; the previous point, w cleared, which the current slot
// starts the frame at, is returned for the caller to store.
[[gnu::always_inline]] inline KxVector3 cParticleGenerator::beginNodeFrame(cParticleNodeBase* node) {
    return beginNodeFrame(node, mNodeFlagTemplate);
}

[[gnu::always_inline]] inline KxVector3 cParticleGenerator::beginNodeFrame(cParticleNodeBase* node,
                                                                          u32 flagTemplate) {
    constexpr u32 kSlots = cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_PREVIOUS_SLOT;
    node->mFlags = ((node->mFlags ^ kSlots) & ~0xFFFFu) | flagTemplate;
    ++node->mAge;
    return effectLanesPoint(effectLanesOf(node->previous()));
}

[[gnu::always_inline]] inline void cParticleGenerator::beginNodeStep(cParticleNodeBase* node) {
    // w cleared in the register: an element store into the vector that the
    // move loads whole next would stall that load.
    node->current() = beginNodeFrame(node);
}

inline bool cParticleGenerator::readyToMove(u32 kind) {
    mLiveCount = 0;
    if ((mState & STATE_UPDATING) == 0 || mpLiveHead == nullptr) return false;
    // A buffer laid out for a smaller record than the update kind reads is
    // never moved (the layout sizes records by the declared kind).
    return kind >= 12 || mMotionBytes >= kMoveRecordBytes[kind];
}

// Inline: the simple kinds end every move of the loop with it.
[[gnu::always_inline]] inline u32 cParticleGenerator::endFreeStep(cParticleNodeBase* node,
                                                                 cParticleMotionRecord* record,
                                                                 const KxVector3& next, u32 flags, bool followFrame) {
    node->current() = next;
    if ((record->mMotionFlags & kMoveOneShotReset) != 0) {
        record->mMotionFlags &= ~kMoveOneShotReset;
        flags |= kMoveHistoryReset;
    } else if (followFrame && (record->mMotionFlags & kMoveFollowFrame) != 0) {
        const KxVector3 d = frameDisplacement();
        node->mPos[0] = node->mPos[0] + d;
        node->mPos[1] = node->mPos[1] + d;
        node->mPos[0].w = node->mPos[1].w = 0.0f;
        flags |= kMoveHistoryReset;
    }
    node->mFlags |= flags & 0xFFFFu;
    return 1;
}

// Inlined into the move loops of the simple kinds, which take it for every particle.
[[gnu::always_inline]] inline u32 cParticleGenerator::moveSimple(cParticleNodeBase* node,
                                                                 cParticleMotionRecord* record, bool damped) {
    return moveSimpleFrom<false>(node, record, damped, node->current());
}

// The simple step from `from`, the current point; `Store`: the current slot
// does not hold it yet, so the step stores it unless it stores the moved point.
template <bool Store>
[[gnu::always_inline]] inline u32 cParticleGenerator::moveSimpleFrom(cParticleNodeBase* node,
                                                                     cParticleMotionRecord* record, bool damped,
                                                                     const KxVector3& from) {
    return moveSimpleFrom<Store>(node, record, damped, from, record->mLife & kMoveLifeMask);
}

// moveDisplacement in lanes, each lane as its scalar difference (x and z
// less +0 stay as they are).
[[gnu::always_inline]] inline EffectLanes moveSimpleDisplacement(const cParticleMotionRecord* record) {
    const EffectLanes fall{0.0f, record->mFallSpeed, 0.0f, 0.0f};
    return effectLanesClearW(effectLanesOf(record->mVelocity) - fall);
}

// The same with the record's life bits `life` read.
template <bool Store>
[[gnu::always_inline]] inline u32 cParticleGenerator::moveSimpleFrom(cParticleNodeBase* node,
                                                                     cParticleMotionRecord* record, bool damped,
                                                                     const KxVector3& from, u8 life) {
    if (life == kMoveLifeParked || life == kMoveLifeEnded) {
        if constexpr (Store) node->current() = from;
        return life == kMoveLifeParked ? 1 : 0;
    }
    // The sum in lanes, each lane as its scalar sum; the squares too,
    // summed in order.
    const EffectLanes d = moveSimpleDisplacement(record);
    const KxVector3 next = effectLanesPoint(effectLanesOf(from) + d);
    const EffectLanes squares = d * d;
    if (squares[0] + squares[1] + squares[2] > kMoveEpsilon) record->mDirection = effectLanesPoint(d);
    moveAdvanceFlight(record, damped);
    return endFreeStep(node, record, next, kMoveMoved, false);
}

// The step of update kind `Kind`; the loop and the
// single step share it, so the kinds move alike in both.
template <u32 Kind>
[[gnu::always_inline]] inline u32 cParticleGenerator::moveOfKind(cParticleNodeBase* n, cParticleMotionRecord* r) {
    if constexpr (Kind == 0) return moveLocal(n, r, false);
    else if constexpr (Kind == 1) return moveBallistic(n, r, false);
    else if constexpr (Kind == 2) return moveDamped(n, r, true);
    else if constexpr (Kind == 3) return moveStripPath(n, r, false);
    else if constexpr (Kind == 4) return moveChain(n, r, false);
    else if constexpr (Kind == 5) return moveCurveOffset(n, r, false);
    else if constexpr (Kind == 6) return moveAxis(n, r, false);
    else if constexpr (Kind == 7) return moveCustom(n, r, false);
    else if constexpr (Kind == 8) return moveOrbitKind(n, r);
    else if constexpr (Kind == 9) return moveSimple(n, r, false);
    else if constexpr (Kind == 10) return moveSimple(n, r, true);
    else return moveSimpleOrbitKind(n, r);
}

template <u32 Kind, cParticleGenerator::MoveLoopFade Fade, class Step>
bool cParticleGenerator::runMoveLoop(const Step& callerStep) {
    // A copy of the loop's own, which no store through a node can reach:
    // its words are read once rather than again for every particle.
    const Step step = callerStep;
    // The simple kinds read no other particle, so the ones that end stay
    // linked until a survivor (or the list's end) closes their run, which
    // then goes to the free list at once; the other kinds free each at once.
    constexpr bool kRuns = Kind == 9 || Kind == 10;
    // The generator's words each particle reads, taken once: the node
    // stores would make the compiler read them again for every particle.
    // The layout and the flag template are set before any frame; the fade
    // words and the count only stay the loop's own when the step cannot
    // reach the owner.
    constexpr bool kOwnOnly = kRuns && Step::kOwnParticleOnly;
    u8* const buffer = static_cast<u8*>(mpBuffer);
    u8* const motion = buffer != nullptr ? buffer + mMotionOffset : nullptr;
    const u32 motionBytes = mMotionBytes;
    u8* const fadeItems = buffer != nullptr ? buffer + mFadeItemOffset : nullptr;
    const u32 fadeItemBytes = mFadeItemBytes;
    const u32 flagTemplate = mNodeFlagTemplate;
    const cFadeFramesMode frameFade = fadeFramesMode();
    u32 live = 0;
    cParticleNodeBase* run = nullptr;
    bool kept = false;
    const u32 flag13 = nodeFlag13Bit();
    const auto countLive = [&] {
        if constexpr (kOwnOnly) ++live;
        else ++mLiveCount;
    };
    const auto end = [&](cParticleNodeBase* node) {
        if constexpr (kRuns) {
            particleReleaseSynchroUnit(node);
            if (run == nullptr) run = node;
        } else {
            freeParticle(node);
        }
    };
    // The frames fade of the simple kinds and their step keep to words of
    // their own (the fade item and flag bit 6; the record, the points and
    // the moved bits), so the fade goes first: a particle whose fade ends
    // then moves its point alone, its flight words, moved bits and
    // direction being for the next birth of its node to write.
    constexpr bool kFadeFirst = kRuns && Fade == MOVE_FADE_FRAMES;
    const auto stepFrameFade = [&](cParticleNodeBase* node) {
        auto& item = *reinterpret_cast<cParticleFadeFrames*>(fadeItems + node->mIndex * fadeItemBytes);
        return stepFadeFrames(node, item, kOwnOnly ? frameFade : fadeFramesMode());
    };
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr;) {
        cParticleNodeBase* next = node->mpNext;
        cParticleMotionRecord* record = reinterpret_cast<cParticleMotionRecord*>(motion + node->mIndex * motionBytes);
        u32 moved;
        bool faded = true;
        if constexpr (kFadeFirst) {
            // The simple step stores the current point once, moved or not;
            // the emit step's bit while the node is at hand: one pass less.
            const KxVector3 from = beginNodeFrame(node, flagTemplate);
            const u8 life = record->mLife & kMoveLifeMask;
            if (life != kMoveLifeEnded) {
                stampNodeFlag2(node, flag13);
                faded = stepFrameFade(node);
            }
            if (faded || life == kMoveLifeParked || life == kMoveLifeEnded) {
                moved = moveSimpleFrom<true>(node, record, Kind == 10, from, life);
            } else {
                node->current() = effectLanesPoint(effectLanesOf(from) + moveSimpleDisplacement(record));
                moved = 1;
            }
        } else if constexpr (kRuns) {
            moved = moveSimpleFrom<true>(node, record, Kind == 10, beginNodeFrame(node, flagTemplate));
        } else {
            beginNodeStep(node);
            moved = moveOfKind<Kind>(node, record);
        }
        if ((moved & 0xFFu) == 0) {
            end(node);
        } else {
            if constexpr (!kFadeFirst) {
                stampNodeFlag2(node, flag13);
                if constexpr (Fade == MOVE_FADE_FRAMES) {
                    faded = stepFrameFade(node);
                } else if constexpr (Fade == MOVE_FADE_BY_MODE) {
                    faded = stepFade(node);
                }
            }
            if (!faded) {
                end(node);
            } else {
                kept = true;
                if (step(node)) {
                    countLive();
                    if (kRuns && run != nullptr) {
                        freeParticleRun(run, node->mpPrev);
                        run = nullptr;
                    }
                } else {
                    if (step.countsEnded()) countLive();
                    end(node);
                }
            }
        }
        node = next;
    }
    if (run != nullptr) freeParticleRun(run, mpLiveTail);
    if constexpr (kOwnOnly) mLiveCount = u16(mLiveCount + live);
    mNodeFlag13Stamped = true;
    return kept;
}

template <class Step>
bool cParticleGenerator::runSimpleMoveLoop(u32 kind, const Step& step) {
    const u32 fadeMode = getFadeMode();
    const bool fades = fadeMode >= 1 && fadeMode <= 8;
    const bool framesFade = fadeMode == 1 || fadeMode == 2 || fadeMode == 5 || fadeMode == 6;
    if (kind == 9) {
        if (framesFade) return runMoveLoop<9, MOVE_FADE_FRAMES>(step);
        return fades ? runMoveLoop<9, MOVE_FADE_BY_MODE>(step) : runMoveLoop<9, MOVE_FADE_NONE>(step);
    }
    if (framesFade) return runMoveLoop<10, MOVE_FADE_FRAMES>(step);
    return fades ? runMoveLoop<10, MOVE_FADE_BY_MODE>(step) : runMoveLoop<10, MOVE_FADE_NONE>(step);
}

template <class Step>
bool cParticleGenerator::updateParticlesWith(const cKindStep& kindStep, const Step& step) {
    const u32 kind = getMotionKind();
    if ((kind != 9 && kind != 10) || !kindStep.mOwnParticleOnly) return updateParticlesThen(&kindStep);
    // What updateParticlesThen does for these kinds with the step in the
    // loop: the move, fade and step of each particle, nothing after.
    if (!readyToMove(kind)) return false;
    return runSimpleMoveLoop(kind, cParticleInlineStep<Step>{step, kindStep.mCountsEnded});
}
