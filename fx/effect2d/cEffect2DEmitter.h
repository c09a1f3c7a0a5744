#pragma once
// cEffect2DEmitter: the player of one entry of an rEffect2D inside a
// uEffect2D. A plain record kept in the unit's emitter storage, followed
// there by its fixed pool of particle records: a free list and a live list
// over capacity records of one size. Records are taken from the free head
// and freed to the free tail, so the oldest freed is reused first. Each
// step its lifetime says how many to spawn, and every live particle is
// advanced by its kind's update, its motion and its fade.
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "fx/effect/cEffectBlock.h"
#include "fx/effect2d/cEffect2DParticle.h"
#include "platform/types.h"

class cEffectCurve;
class cDraw;
class cPrim;
struct cEffect2DBox;

class rEffect2D;
class uEffect2D;
struct E2DEntryState;

// The frame's scratch memory of a unit's drawing (its drawing thread's
// temporary slice); strip kinds draw nothing without enough of it.
struct cEffect2DScratch {
    u8* mpData = nullptr;
    u32 mSize = 0;
};

// The scales of the screen mapping: positions per axis, sizes by the
// size-adjust type.
struct cEffect2DScreenScale {
    KxVector2 mPos;
    f32 mSize;
};

class cEffect2DEmitter {
public:
    // mFlags bits.
    static constexpr u16 ACTIVE_BITS = 0x7;  // bit 0 update, bit 1 draw
    static constexpr u16 COUNT_CURVE = 0x10;
    static constexpr u16 SHAPE_CURVE = 0x20;
    static constexpr u16 FINISHED = 0x8000;
    // mStateFlags bits.
    static constexpr u8 HOOK_NIBBLE = 0x0F;
    static constexpr u8 PARITY_OFF = 0x10;
    static constexpr u8 PARITY_ON = 0x20;
    static constexpr u8 BY_STEP = 0x40;
    static constexpr u8 KEEP_HOLD = 0x80;

    // Sets the pool over `storage` (poolBytes(capacity, recordSize) bytes:
    // the records, then from the next multiple of 8 a pass word a slot for
    // each of the three passes, pass by pass, then a curve keep and a still
    // step a slot): every record on the free list in storage order, the
    // live list empty, the emitter unbound (kind 5 draws nothing).
    // Capacity 0 leaves no records; a single record has null links.
    void initPool(uEffect2D* owner, u32 capacity, u32 recordSize, u8* storage);
    // The storage a pool of `capacity` records of `recordSize` bytes (a
    // multiple of 4) takes, rounded up to a cache line: pools that start on
    // one keep records whose size is a multiple of it on whole lines.
    static constexpr u64 POOL_ALIGN = 64;
    // A slot's pass words: one for each of the three draw passes.
    static constexpr u32 PASS_WORD_NUM = 3;
    // A still sprite's move a step (its velocity and gathered velocity
    // summed), kept beside the pool while it is still: the steady walk then
    // moves it without reading its motion block.
    using StillStep = f32[2];
    static u64 poolBytes(u64 capacity, u64 recordSize) {
        const u64 bytes = passWordsAt(capacity, recordSize) +
                          capacity * (sizeof(u64[PASS_WORD_NUM]) + sizeof(cEffect2DCurveKeep) + sizeof(StillStep));
        return (bytes + POOL_ALIGN - 1) & ~(POOL_ALIGN - 1);
    }
    static u64 passWordsAt(u64 capacity, u64 recordSize) { return (capacity * recordSize + 7) & ~u64(7); }
    // The curve keep of the particle's slot.
    cEffect2DCurveKeep& curveKeep(const cEffect2DParticle& p) const { return mpCurveKeeps[p.mSlot]; }
    // The particle's primitive word of pass 0-2: the low half the
    // primitive descriptor (the pass id in bits 5-15), the high half the
    // emitter's pass state.
    u64& passWord(const cEffect2DParticle& p, u32 pass) const { return mpPassWords[pass][p.mSlot]; }
    // The free head moved to the live tail (current key slot 0, previous
    // slot 1); null when every record is taken.
    cEffect2DParticle* takeParticle();
    // Moves a live record to the free tail; answers its former live successor.
    cEffect2DParticle* freeParticle(cEffect2DParticle* particle);
    // A walk's step past a particle it kept alive or not.
    inline cEffect2DParticle* keepOrFree(cEffect2DParticle* p, bool alive, u16& live, u32 recordSize);
    void freeAllParticles();
    cEffect2DParticle* record(u32 slot) const {
        return reinterpret_cast<cEffect2DParticle*>(mpStorage + u64(slot) * mRecordSize);
    }
    // Asks for the first `bytes` of the record a few slots after `p`: live
    // lists mostly run in pool order, and a walk over them waits on memory
    // for every record otherwise.
    void prefetchAhead(const cEffect2DParticle& p, u32 bytes) const {
        constexpr u32 kAhead = 4;
        if (u32(p.mSlot) + kAhead >= mCapacity) return;
        const u8* ahead = mpStorage + u64(p.mSlot + kAhead) * mRecordSize;
        for (u32 at = 0; at < bytes; at += 64) __builtin_prefetch(ahead + at);
    }

    // Binds entry `entry` of the effect as emitter `index` and starts it;
    // false when the entry cannot play. Strip kinds raise the owner's
    // temporary buffer size to what their drawing needs.
    bool bind(uEffect2D& owner, const rEffect2D& effect, u32 entry, u32 index);
    // Seeds and places the emitter and resets its cycle.
    void start();
    // Every particle freed, the lifetime back at its start and the emitter
    // active again; the start delay, seed, shape angle and colours of the
    // first start stay.
    void restart();
    // The counter back at the seed, the cycle accumulators and keep-hold.
    void resetCycle();
    // Fills a particle just taken (live, key slots 0 and 1, spawn number,
    // spawn word 0, age 0, life factor 1 set by the caller) from the
    // entry's records; false gives it back.
    bool spawn(cEffect2DParticle& particle);
    // A spawn colour from the curve at `curveAt` (a blend drawn now) or from
    // the pair, faded by the particle's life factor; `flag` goes into the
    // spawn word when the curve is evaluated again every step.
    // The colour before the fade and the curve's weight go to `kept` when
    // given ([0] colour, [1] weight).
    u32 spawnColor(cEffect2DParticle& particle, u32 curveAt, bool second, u32 flag, u32* kept = nullptr);
    // The type bytes an entry plays with (fade types past 8 and a missing
    // fade record as 0, motion types past 3 and a missing motion record as
    // 4) and its particle records' layout.
    static cEffect2DRecordLayout entryLayout(const rEffect2D& effect, u32 entry, u8 (&types)[4]);
    // The strip source of spread points: n points evenly from -1 to 1 along x.
    static void unitLine(u32 n, KxVector2* out);
    // What a strip kind's drawing needs of the temporary buffer.
    static u32 stripTempBytes(u32 stripWord);

    // Spawn colours from pair A or B by the colour mode; they draw from the
    // emitter's random counter as the mode asks.
    u32 pickColor0();
    u32 pickColor1();
    // The colour scaled by the factor as the fade type says: types 2, 4, 6,
    // 8 the R, G and B bytes, types 1, 3, 5, 7 the alpha, others not at all.
    u32 fadeColorByType(u32 color, f32 factor) const;
    // Strip modes 1 and 2: the particle's points in its kind block, placed
    // from `source` (spread) or along the oriented axis (line), into the
    // current key array, or into both.
    void placeSpreadPoints(cEffect2DStrip& particle, const KxVector2* source, bool bothKeys) const;
    void placeLinePoints(cEffect2DStrip& particle, bool bothKeys) const;
    // The kind block's point array of a key slot, and the values after them.
    KxVector2* points(cEffect2DParticle& particle, u32 slot) const;
    f32* stripValues(cEffect2DParticle& particle) const;
    // The keys handed to the owner's custom particle hook, by kind.
    cEffect2DHookKeys hookKeys(cEffect2DParticle& particle) const;
    // The direction at the start of the motion block ((0, 0) without one).
    KxVector2 direction(const cEffect2DParticle& particle) const;

    // ---- Drawing ----
    // Draws the live particles of the pass (0-2) into the batch `prim` of
    // `draw` with the unit's opacity `alpha` (8.8): the pass parameter block
    // first when the pass asks for it, then the routine of the kind.
    void draw(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch);
    void drawSprites(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch);
    void drawStrips(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch);
    void drawRibbons(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch);
    void drawMeshes(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch);
    void drawModels(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch);
    // (x, y, depth, w) the particles' positions are placed from: the
    // projected anchor plus the screen offset for an anchored unit, else 0.
    KxVector4 getScreenOrigin(const cDraw& draw) const;
    cEffect2DScreenScale getScreenScale(const cDraw& draw) const;
    // The size the wrap works over: the effect's design size, else the viewport's.
    KxVector2 wrapScreenSize(const cDraw& draw) const;
    // The offsets at which a particle of screen bounds `bounds` is drawn
    // (at most four, the particle itself last); its count.
    u32 addWrapCopies(KxVector2 (&copies)[4], const KxVector2& screenSize, const cEffect2DBox& bounds) const;
    // The sort priority of emitter `number` under unit priority
    // `unitPriority`: 32767 (automatic) is 0, at most 32766, -1 draws nothing.
    static s32 drawPriority(s32 number, u32 unitPriority);
    // The scratch a strip of n points and d subdivisions needs to draw
    // (`expand`: flag bit 17, which makes 2 or 3 points into 4).
    static u32 stripScratchBytes(u32 n, u32 d, bool expand);
    // The world position (in world-position mode, from the parent's joint
    // or the unit) and the screen position from the unit's; once per update.
    void refreshPosition();
    // One step: spawn what the lifetime asks, advance every live particle,
    // write the pass block's range. False once finished with no particle
    // left, the active bits then cleared.
    bool step();
    // The lifetime's count of particles to spawn in this step.
    u32 lifetimeCount();
    // Lifetime states.
    enum : u8 { LIFE_START, LIFE_DELAY, LIFE_CYCLE, LIFE_EMIT, LIFE_INTERVAL, LIFE_FINISHED };

    uEffect2D* mpOwner;
    s16 mIndex;
    u16 mEntryNo;
    u16 mFlags;
    u16 mLiveNum;
    u16 mRecordSize;
    u16 mCapacity;
    KxMatrix44 mShapeMatrix;
    KxVector4 mWorldPos;
    KxVector2 mScreenPos;
    const E2DEntryState* mpEntryState;
    u8 mEmitterType, mKind, mFadeType, mMotionType;
    cEffectBlock mRecord[4];  // emitter, particle, fade, motion
    u32 mRandom;
    u16 mSeed;
    u16 mStartDelay;
    u16 mKindAt, mFadeAt, mMotionAt;
    u8 mLifeState;
    u8 mStateFlags;
    cEffect2DParticle* mpLiveHead;
    cEffect2DParticle* mpLiveTail;
    cEffect2DParticle* mpFreeHead;
    cEffect2DParticle* mpFreeTail;
    u8* mpStorage;
    // After the records in the storage, each pass's words in slot order: a
    // draw pass reads only its own.
    u64* mpPassWords[PASS_WORD_NUM];
    cEffect2DCurveKeep* mpCurveKeeps;  // after the pass words
    StillStep* mpStillSteps;           // after the curve keeps
    u32 mPassState[3];
    u32 mAge;
    u16 mCountdown;
    u16 mCyclesLeft;
    u32 mSpawnedNum;
    u32 mSpawnStepNum;
    f32 mDurationAcc, mIntervalAcc;
    u32 mCountRandom;
    u32 mColorMode;
    u32 mColorA[2];
    u32 mColorB[2];
    const u32* mpColorA;
    const u32* mpColorB;
    u32 mWrapFlags;

private:
    u32 pickColor(const u32* pair);
    f32 drawFloat();
    u32 drawInteger();
    f32 drawRange(const cEffectBlock& record, u32 at);
    f32 curveValue(const cEffectCurve* curve, f32 blend) const;
    u32 drawRange16(const cEffectBlock& record, u32 at);
    KxVector2 spawnOffset(u32 spawnNo);
    void spawnFade(cEffect2DParticle& particle);
    void spawnMotion(cEffect2DParticle& particle, const KxVector2& offset, const KxVector2& direction);
    void spawnSprite(cEffect2DSprite& particle);
    void spawnStrip(cEffect2DStrip& particle);
    void spawnSpreadValues(cEffect2DStrip& particle, const cEffectBlock& record, u32 blockAt);
    void spawnLineValues(cEffect2DStrip& particle, const cEffectBlock& record, u32 blockAt);
    f32 stripAngle(cEffect2DStrip& particle, const cEffectBlock& record, u32 curveAt, u32 rangeAt);
    f32 stripSpin(cEffect2DStrip& particle, const cEffectBlock& record, u32 rangeAt, u32 signAt);
    void spawnModel(cEffect2DModel& particle);
    void spawnScroll(cEffect2DModel& particle);

    void drawStripKind(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch);
    void storePoints(cEffect2DStrip& particle, const KxVector2* placed, bool bothKeys) const;

    // The step (cEffect2DUpdate.cpp, cEffect2DUpdateKinds.cpp).
    u32 cycleLength(u32 at, u32 growthAt, f32& accumulator);
    void endCycle();
    u32 emitCount();
    u32 curveTime(u32 source, const cEffect2DParticle* particle) const;
    f32 stepCurve(const cEffectCurve* curve, const cEffect2DParticle& particle, f32 blend) const;
    void spawnStep(u32 count);
    // Flips the particle's key slots, `c` the one then current, and copies
    // its position into it.
    void advanceKeys(cEffect2DParticle& particle, u32 c);
    // The live particles advanced a step, dead ones freed; the count left.
    // The walk is chosen by kind once, with the kind's updates inlined.
    u16 stepLive();
    // Steady: motion type 2 with its block and no owner's hooks, tested
    // once for the walk.
    template <u32 Kind, bool Steady = false>
    u16 stepLiveOf();
    template <u32 Kind, bool Steady>
    bool updateParticleOf(cEffect2DParticle& particle, u32 c, u32 pr);
    // The steady sprite walk of an emitter without a fade block: what its
    // particles read of the emitter kept in locals, and the particles with
    // no curve, scale rate or running pattern stepped inline; the others
    // take the general step (out of line). C and Pr are the key slots
    // after advanceKeys.
    u16 stepSteadySprites();
    template <u32 C, u32 Pr>
    bool stepSteadySprite(cEffect2DSprite& particle, cEffect2DCurveKeep* keeps, f32 spinDecay);
    template <u32 C, u32 Pr>
    bool stepSpriteGenerally(cEffect2DParticle& particle);
    // The steady walk's step of a sprite flagged BODY_STILL, by its still
    // step in `steps` (mpStillSteps, held by the walk); and that step kept
    // as its motion block gives it.
    static bool moveStillSprite(cEffect2DParticle& particle, u32 flags, const StillStep* steps);
    void keepStillStep(const cEffect2DParticle& particle) const;
    // Whether the owner's custom particle hook runs after each update.
    bool hooked() const { return (mStateFlags & HOOK_NIBBLE) != 0 && mpOwner != nullptr; }
    bool moveParticle(cEffect2DParticle& particle);
    // Motion type 2 past its first step without decay and gravity: the
    // velocity never changes, nor does the direction its first step
    // normalised, and the particle only moves. False (nothing done) otherwise.
    // `c` is the particle's current key slot.
    bool moveSteadily(cEffect2DParticle& particle, u32 c) const { return moveSteadilyAt(particle, c, mMotionAt); }
    // The same with the motion block's offset from the caller.
    static bool moveSteadilyAt(cEffect2DParticle& particle, u32 c, u32 motionAt) {
        const u8* block = particle.bytes() + motionAt;
        u32 decay, gravity[2];
        std::memcpy(&decay, block + 16, sizeof decay);
        std::memcpy(gravity, block + 32, sizeof gravity);
        // Tested as bits: 1.0f has one form, and only the two zeros have
        // nothing below the sign bit (a NaN is no zero, nor 1).
        if (particle.mAge <= 1 || decay != 0x3F800000u || ((gravity[0] | gravity[1]) << 1) != 0) return false;
        placeSteadily(particle, c, c, block);
        particle.mFlags |= cEffect2DParticle::HAS_DIRECTION;
        return true;
    }
    // The steady move's position in slot `to`: the one in slot `from` plus
    // the velocity and the gathered velocity of the motion block at `block`.
    static void placeSteadily(cEffect2DParticle& particle, u32 from, u32 to, const u8* block) {
        placeBy(particle, from, to, steadyStep(block));
    }
    // Both axes at once, each lane rounded as its own sum.
    using StepPair = f32 __attribute__((vector_size(8)));
    static StepPair steadyStep(const u8* block) {
        StepPair velocity, gathered;
        std::memcpy(&velocity, block + 8, sizeof velocity);
        std::memcpy(&gathered, block + 24, sizeof gathered);
        return velocity + gathered;
    }
    static void placeBy(cEffect2DParticle& particle, u32 from, u32 to, StepPair step) {
        StepPair pos;
        std::memcpy(&pos, particle.mPos[from], sizeof pos);
        pos += step;
        std::memcpy(particle.mPos[to], &pos, sizeof pos);
    }
    bool fadeParticle(cEffect2DParticle& particle);
    bool fadeEnvelope(cEffect2DParticle& particle);
    bool fadeCurve(cEffect2DParticle& particle);
    bool fadeKeys(cEffect2DParticle& particle);
    bool releaseHold(u8& phase, u16& counter, u16 fadeOut);
    f32 releaseEnvelope(u8& phase, u16& counter, u16 fadeOut);
    void updatePassRange();
    bool updateShared(cEffect2DParticle& particle);
    // The common and kind parts take the particle's current and previous
    // key slots, fixed after advanceKeys.
    bool updateSprite(cEffect2DSprite& particle, u32 c, u32 pr);
    bool updateStrip(cEffect2DStrip& particle);
    bool updateModel(cEffect2DModel& particle);
    bool updateModelFrame(cEffect2DModel& particle);
    template <class Particle>
    [[gnu::always_inline]] inline bool updateCommon(Particle& particle, u32 c, u32 pr);
    void updateFactor(cEffect2DParticle& particle, s32* keys, u32 c, u32 pr);
    u32 stepColor(cEffect2DParticle& particle, bool second, u32 previous);
    bool stepSize(cEffect2DStrip& particle, f32& size, f32 rate, u32 curveAt, u32 curveBit, u32 rateBit);
    void stepStripAngle(cEffect2DStrip& particle, f32* angle, u32 curveAt, u32 decayAt);
    void updateScroll(cEffect2DModel& particle);
    bool updateStripPoints(cEffect2DStrip& particle, u32 blockAt);
    bool keepsHold(const cEffect2DParticle& particle) const;
};
