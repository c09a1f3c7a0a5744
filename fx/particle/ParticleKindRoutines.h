#pragma once
// The small routines the generator base and the generator kinds share: the
// distance-and-angle fade of an alpha, the colour fade by fade mode, the
// blended pattern frame drawn between two updates, the store of a new particle's
// pattern into a kind's record, the care of a particle's unit, strip point
// sets (moves; the layout is the chain kernels'), trail spans and the block copy of the chain kernel.
#include <cmath>
#include <cstring>

#include "core/math/KxVector.h"
#include "fx/particle/cParticleGenerator.h"

class rEffectAnim;
class cParticleGenerator;
class cSynchroLink;
class cUnit;
struct cAdhesionUnitState;
struct cParticleNodeBase;
struct cParticlePatternRequest;
struct cParticlePatternState;

// A strip point set (a chain's points): type (the chain mode), count, the
// points; the 24-byte header that particleStripSetInit fills.
struct cParticlePointSet {
    u8 mType = 0;
    u8 mCount = 0;
    u16 mPad = 0;
    u32 mPad2 = 0;
    KxVector4* mpPoints = nullptr;
    u64 mReserved = 0;
};
static_assert(sizeof(cParticlePointSet) == 24);

// The 48-byte fade block of a list entry, as stored (little-endian).
struct cParticleFadeParams {
    static constexpr u32 NEEDS_FADE_SWITCH = 1u << 1;
    static constexpr u32 PER_PARTICLE = 1u << 2;
    static constexpr u32 ANGLE_WINDOW = 1u << 7;
    static constexpr u32 TWO_SIDED = 1u << 16;
    static constexpr u32 TWO_SIDED_MIN = 1u << 28;
    static constexpr u32 DISTANCE_WINDOW = 1u << 29;
    static constexpr u32 NO_NEAR_RAMP = 1u << 30;
    static constexpr u32 NO_FAR_RAMP = 1u << 31;

    u32 mFlags;
    f32 mAngles[3];
    f32 mNearStart;
    f32 mNearFull;
    f32 mFarFull;
    f32 mFarEnd;
    f32 mFullAngle;
    f32 mZeroAngle;
    f32 mFloor;
    f32 mRecordValue;

    // The block at `bytes` (any alignment).
    static cParticleFadeParams read(const u8* bytes) {
        cParticleFadeParams p;
        std::memcpy(&p, bytes, sizeof(p));
        return p;
    }
};
static_assert(sizeof(cParticleFadeParams) == 48);

// A fade direction block: the local direction, then the world direction
// of each of the two slots (fourth component 0).
struct cParticleFadeDirection {
    KxVector4 mLocal;
    KxVector4 mWorld[2];
};
static_assert(sizeof(cParticleFadeDirection) == 48);
// The world direction blended from the slot other than `current` (0 or 1)
// to `current` by f, w = 0.
KxVector4 particleBlendFadeDirection(const cParticleFadeDirection& block, u32 current, f32 f);

// `alpha` (0..255) weighted by the block's distance and angle windows, never
// below its floor. `towardView` is the unit vector from the faded point to
// the view; `fadeDirection` may have any length.
s32 particleFadeFactor(const cParticleFadeParams& params, f32 distance, const KxVector3& towardView,
                       const KxVector3& fadeDirection, s32 alpha);

// Where a kind's record keeps the pattern fields, by byte offset from the
// node; a negative offset means the kind has no such field.
struct cParticlePatternFields {
    enum Absent : u8 {
        // Without a pattern resource: one frame, the rest stored as usual.
        ABSENT_ONE_FRAME,
        // Without a pattern resource: everything but the flags cleared.
        ABSENT_CLEAR,
        // As ABSENT_CLEAR, the flags cleared too (the model kind).
        ABSENT_CLEAR_ALL,
    };
    u16 mStateAt;
    u16 mFramesAt[2];
    s16 mRandomAt;
    // A word zeroed before the store, and its width (2 or 4 bytes).
    s16 mZeroWordAt = -1;
    u8 mZeroWordBytes = 0;
    Absent mAbsent = ABSENT_ONE_FRAME;
    // The caller's extra byte, stored after the random input.
    s16 mExtraAt = -1;
};

// The frame count of pattern `pattern` of `anim` (0 for one outside it).
u32 particleAnimFrameNum(const rEffectAnim* anim, u32 pattern);
// `value` at byte `at` of the node; nothing for a negative offset.
template <class T>
void particleStoreField(cParticleNodeBase* node, s32 at, const T& value) {
    if (at >= 0) std::memcpy(reinterpret_cast<u8*>(node) + at, &value, sizeof(T));
}
// Stores `setup` into the node's pattern fields, the frame count taken from
// `anim` (a pattern that lies outside it, or has no frames, counts as one
// frame). True when the state was cleared for want of a pattern resource.
// Inline: every birth of the pattern kinds takes it.
inline bool particleStorePattern(cParticleNodeBase* node, const rEffectAnim* anim,
                                 const cParticlePatternRequest& setup, const cParticlePatternFields& fields,
                                 u8 extra = 0) {
    if (fields.mZeroWordBytes == 2) particleStoreField(node, fields.mZeroWordAt, u16(0));
    if (fields.mZeroWordBytes == 4) particleStoreField(node, fields.mZeroWordAt, u32(0));
    cParticlePatternState state;
    state.mFlags = setup.mFlags;
    if (anim == nullptr && fields.mAbsent != cParticlePatternFields::ABSENT_ONE_FRAME) {
        if (fields.mAbsent == cParticlePatternFields::ABSENT_CLEAR_ALL) state.mFlags = 0;
        state.mFrameCount = 1;
        particleStoreField(node, fields.mStateAt, state);
        particleStoreField(node, fields.mFramesAt[0], 0.0f);
        particleStoreField(node, fields.mFramesAt[1], 0.0f);
        particleStoreField(node, fields.mRandomAt, 0.0f);
        particleStoreField(node, fields.mExtraAt, u8(0));
        node->mFlags &= ~cParticleNodeBase::FLAG_EMITTED;
        return true;
    }
    state.mPattern = u16(setup.mPattern);
    // A pattern outside the image, or one of no frames, counts as one frame.
    const u32 count = anim != nullptr ? particleAnimFrameNum(anim, state.mPattern) : 1;
    state.mFrameCount = u16(count != 0 && count <= 0xFFFF ? count : 1);
    state.mLastFrame = u16(state.mFrameCount - 1);
    state.mFrame = setup.mStartFrame;
    const f32 n = f32(state.mFrameCount);
    // Over one frame the quotient and product are the rate and its whole
    // part exactly: the division, the longest step of a birth, is left out.
    state.mRate = state.mFrameCount == 1 ? setup.mRate - std::trunc(setup.mRate)
                                         : setup.mRate - std::trunc(setup.mRate / n) * n;
    particleStoreField(node, fields.mStateAt, state);
    particleStoreField(node, fields.mFramesAt[0], setup.mStartFrame);
    particleStoreField(node, fields.mFramesAt[1], setup.mStartFrame);
    particleStoreField(node, fields.mRandomAt, setup.mCurveRandom);
    particleStoreField(node, fields.mExtraAt, extra);
    node->mFlags |= cParticleNodeBase::FLAG_EMITTED;
    return false;
}

// Asks a unit still alive to delete itself.
void particleReleaseUnit(cUnit* unit);
// Ends the node: clears its in-use bit and its unit reference; a unit still
// alive is asked to delete itself. Inline: every particle that ends takes
// it, and most have no unit.
inline void particleReleaseSynchroUnit(cParticleNodeBase* node) {
    node->mFlags &= ~cParticleNodeBase::FLAG_IN_USE;
    cUnit* unit = node->mpSynchroUnit;
    // The reference goes whatever the unit's state: a dead unit left in a
    // freed record would be read after its deletion.
    node->mpSynchroUnit = nullptr;
    if (unit != nullptr) particleReleaseUnit(unit);
}
// True while the node's unit is alive; a unit no longer alive is dropped.
bool particleCheckSynchroUnit(cParticleNodeBase* node);
// What a synchronised unit takes of its generator besides its own
// fields: the owner's per-view factors, draw view and draw mode (less bit
// 4), the cull distance and centre of the owner's culling group, and the
// generator's bounds.
void particleSynchroUnitState(const cParticleGenerator& g, cAdhesionUnitState& s);
// `unit` filed with the unit system on the effects' move line (the event
// line for event effects), inheriting the owner's groups; deleted and false
// when it cannot be.
bool particleFileSynchroUnit(const cParticleGenerator& g, cUnit* unit);
// The owner's draw mode and views, the cull test and the bounds into the
// link of a light or light-shaft unit, as every frame's write gives them.
void particleWriteSynchroLink(const cParticleGenerator& g, cSynchroLink& link);

// Adds v to x, y and z of every (16-byte) point of the set.
void particlePointSetMove(cParticlePointSet* set, const KxVector3& v);

// The counts of a trail record that its span is computed from.
struct cParticleTrailCounts {
    u16 mPointTotal;
    u16 mInterval;
    u16 mSectionLimit;
};
struct cParticleTrailSpanPair {
    u16 mFirst;
    u16 mCount;
};
// The first drawn point and the count of the trail's span for `drawn`
// points at subdivision `subdivision`; an interval of 0 gives (0, 0).
cParticleTrailSpanPair particleTrailSpan(const cParticleTrailCounts& trail, u32 drawn, u32 subdivision);

// Copies bytes 8 .. n-1 of `source` over `destination`, leaving the first
// eight (the class table pointer) alone; nothing when n is below 8.
void particleCopyBlock(void* destination, const void* source, u32 n);
